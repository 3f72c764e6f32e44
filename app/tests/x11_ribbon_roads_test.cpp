// The roads a person takes in the default ribbon layout to the parts that had none: the panes of
// the View tab, the settings, profiles, libraries and tips of the Home tab, the find-command box
// of the Edit tab, the running command's parameters on the Command tab, and the typed keys.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

} // namespace

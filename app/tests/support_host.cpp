// Makes one technical-support request, as the program's command does, and ends with 0 when
// the request answered 1, else 1. Run from a folder of its own, where the test puts the mail
// program the request starts.
//   support_host FORM [CATALOGUE]
// FORM is the request's template; CATALOGUE, when given, the texts of the language (the
// fallback page's address among them).
#include "app/SupportRequest.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Settings.h"
#include "pal/sandbox.h"
#include "pal/text.h"

#include "afxwin.h"

namespace {

CWinApp theApp(L"DravikCad");

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !pal::sandbox::prepare("support_host"))
        return 2;
    NativeSettings::Settings& settings = GetSettings();
    settings.supportFormPath = pal::text::fromUtf8(argv[1]);
    settings.userName = L"Иван Петров";
    settings.organization = L"ООО \"Ромашка\"";
    if (argc > 2)
        Dravik::I18n::LoadCatalogue(pal::text::fromUtf8(argv[2]).c_str());
    return SendSupportRequest() == 1 ? 0 : 1;
}

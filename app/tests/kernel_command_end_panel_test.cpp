// A kernel command's end leaves the system panel reset: the font the text command gave the panel
// is gone once it ends, whoever ends it.
#include "main_initialisation_fixture.h"

#include "DravikKernel/Document.h"
#include "app/DocumentOpening.h"
#include "frame/MainFrame.h"
#include "panels/DataExchange.h"
#include "panels/SysPanelToolbar.h"

namespace dvapp::test {
namespace {

class KernelCommandEndPanel : public MainInitialisation {};

TEST_F(KernelCommandEndPanel, TheTextCommandsFontLeavesThePanelWithTheCommand) {
    ASSERT_TRUE(start());
    pal::test::pump();
    auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(copySample("ending.grb").c_str()));
    ASSERT_NE(document, nullptr);
    pal::test::pump();
    CSysPanelToolbar* panel = onlyFrame()->GetSysPanelToolbar();
    ASSERT_NE(panel, nullptr);
    const auto font = [&] {
        const SysPanelValue* value = panel->GetControlValue(914);
        return value != nullptr ? value->Text : std::wstring(L"none");
    };
    onlyFrame()->SendMessage(WM_COMMAND, 1791, 0);
    ASSERT_TRUE(document->IsInCommand());
    EXPECT_EQ(font(), L"Dravik Type A") << "the command gives the panel the drawing's font";
    document->TerminateCommand();
    app->OnIdle(0);
    pal::test::pump();
    EXPECT_EQ(font(), L"") << "its end resets the panel";
}

} // namespace
} // namespace dvapp::test

// The ways a person ends the leaders command: Escape or a right click in the drawing's view, the
// auto menu's end button, and the kernel asking it to end; and the auto menu's two buttons.
#include "techreq_fixture.h"

#include "techreq/LeadersCmd.h"

#include "DravikUI/AutoMenu.h"

#include <functional>

namespace techreq::test {
namespace {

// Each test starts with a drawing named "ending" that has one page and one requirement on it, set
// into the pane before the test body runs, so a command started later has a view to work in.
class LeadersEnding : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        doc = open("ending", {true}, {{L"One.", 1, {0}}});
        pane().SetDocument(doc);
    }
    // The tests read the command's buttons from this controller after Run and again after
    // Terminate.
    Dravik::UI::AutoMenuController menu;
    CDvw32Doc* doc = nullptr;
};

// Button order matters: the pane's command comes first and the end button second. Terminate must
// take both buttons away, which the last check shows as an empty list.
TEST_F(LeadersEnding, ItsAutoMenuShowsThePanesCommandAndTheEnd) {
    const auto command = TechRequirementDialog::LeadersCmd::Run(dialog());
    ASSERT_NE(command, nullptr);
    const auto& buttons = menu.GetButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].id, TechRequirementDialog::LeadersCmd::kShowPaneCommand);
    EXPECT_EQ(buttons[0].iconId, 1480);
    EXPECT_EQ(buttons[0].key, TechRequirementDialog::LeadersCmd::kShowWindowKey);
    EXPECT_EQ(buttons[1].id, 6001u);
    EXPECT_EQ(buttons[1].iconId, 33);
    EXPECT_EQ(buttons[1].key, kKernelKeyEndCommand);
    EXPECT_FALSE(buttons[1].hint.empty());
    // The end button's hint is checked only for not naming macros, so any other wording passes.
    EXPECT_EQ(buttons[1].hint.find(L"macro"), std::wstring::npos) << "not the program's Edit macros";
    // Ending the command directly here also stands for the cleanup each ending path in the next
    // test has to match.
    command->Terminate();
    EXPECT_TRUE(menu.GetButtons().empty());
}

// Each case starts a fresh command in the same view. A 'Q' key is sent first to prove that a key
// the command ignores leaves it running. The case's action must then clear both the document's
// command state and the dialog's pointer to the command.
TEST_F(LeadersEnding, EscapeARightClickTheEndButtonOrTheKernelEndIt) {
    struct Case {
        const char* what;
        std::function<void(CDVView&)> act;
    };
    const Case cases[] = {
        {"Escape in the view", [](CDVView& view) { view.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"a right click in the view",
         [](CDVView& view) { view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(40, 40)); }},
        {"the auto menu's end button",
         [this](CDVView&) { app_.main()->SendMessage(WM_COMMAND, MAKEWPARAM(6001, 0), 0); }},
        {"the kernel asked it to end",
         [](CDVView& view) {
             // The kernel's end is a request followed by a test of that request. Sending only the
             // request is not what this case checks.
             view.RequestTerminateCommand();
             view.TestTerminateCommand(1);
         }},
    };
    for (const Case& c : cases) {
        // The view is fetched again on every pass because each case may change what the document's
        // view is doing.
        CDVView* view = viewOf(doc);
        ASSERT_NE(view, nullptr);
        const auto command = TechRequirementDialog::LeadersCmd::Run(dialog());
        ASSERT_NE(command, nullptr) << c.what;
        view->SendMessage(WM_KEYDOWN, 'Q', 0);
        ASSERT_TRUE(doc->IsInCommand()) << c.what << ": a key of no meaning to the command leaves it running";
        c.act(*view);
        EXPECT_FALSE(doc->IsInCommand()) << c.what;
        EXPECT_EQ(dialog().GetLeadersCommand(), nullptr) << c.what;
        // If a case failed and the command is still live, it is ended here so the next case's Run
        // does not start on top of it.
        if (doc->IsInCommand())
            command->Terminate();
    }
}

} // namespace
} // namespace techreq::test

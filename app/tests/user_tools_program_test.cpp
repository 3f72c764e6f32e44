// DravikCad on the null display: the user-tools button of the ribbon opens the user-tools dialog
// over the program's own user commands, and a command run from there reaches the main frame once
// the dialog has gone. The picture is kept for a person to look at (DV_PAL_SNAPSHOTS).
#include "main_initialisation_fixture.h"

#include "frame/CommandBars.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "ribbon/UserCommands.h"
#include "ribbon/UserToolsPage.h"
#include "xtp/RibbonBar.h"
#include "xtp/RibbonGroup.h"
#include "xtp/RibbonTab.h"

#include <functional>
#include <utility>

namespace dvapp::test {
namespace {

constexpr int kUserToolsCommand = 1215;

// What runs once while a modal dialog of the main frame is up: the frame hears WM_ENTERIDLE
// when the dialog's loop goes idle, and the step runs there.
std::function<void(HWND)>& userToolsWhileModal() {
    static std::function<void(HWND)> step;
    return step;
}
WNDPROC& userToolsProgramFrameProc() {
    static WNDPROC proc = nullptr;
    return proc;
}
// The user commands the frame was told to run, and whether the dialog was still there then.
std::vector<std::pair<UINT, bool>>& heard() {
    static std::vector<std::pair<UINT, bool>> commands;
    return commands;
}
HWND& shownDialog() {
    static HWND dialog = nullptr;
    return dialog;
}
LRESULT userToolsProgramFrameHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE)
        if (auto step = std::exchange(userToolsWhileModal(), {}))
            step(reinterpret_cast<HWND>(lParam));
    if (message == WM_COMMAND && LOWORD(wParam) >= CDVUserCommands::CM_USER_COMMAND_FIRST &&
        LOWORD(wParam) <= CDVUserCommands::CM_USER_COMMAND_LAST)
        heard().emplace_back(LOWORD(wParam), ::IsWindow(shownDialog()) != FALSE);
    return ::CallWindowProcW(userToolsProgramFrameProc(), hwnd, message, wParam, lParam);
}

// A command as the dialog sees it: a caption, a kind and an icon.
class ShownCommand : public CDVUserCommand {
public:
    ShownCommand(int type, std::wstring prompt, std::wstring icon) : type_(type) {
        Prompt = std::move(prompt);
        Icon = std::move(icon);
    }
    bool Execute() override { return true; }
    int GetType() const override { return type_; }
    bool Edit(CWnd*) override { return false; }
    std::wstring GetDescription() const override { return Prompt + L" (" + std::to_wstring(type_) + L")"; }

private:
    int type_;
};

using UserToolsProgram = MainInitialisation;

TEST_F(UserToolsProgram, TheRibbonsUserToolsButtonOpensTheDialogOverTheProgramsCommands) {
    ASSERT_TRUE(start());
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    CDVUserCommands* commands = app->GetUserCommands();
    ASSERT_NE(commands, nullptr);
    struct Made {
        int type;
        const wchar_t* prompt;
        const wchar_t* icon;
    };
    for (const Made& made :
         {Made{3, L"Bracket drawing", L"run.ico"}, Made{4, L"Project folder", L"folder.ico"},
          Made{2, L"Calculator", L"stop.ico"}}) {
        std::unique_ptr<CDVUserCommand> command =
            std::make_unique<ShownCommand>(made.type, made.prompt, made.icon);
        ASSERT_NE(commands->AddUserCommand(command), 0u);
    }

    // The button as a person finds it on the ribbon.
    frame->GetRibbonCommandBars()->SetRibbonMode(true);
    frame->RecalcLayout();
    pal::test::pump();
    auto* ribbon = DYNAMIC_DOWNCAST(CXTPRibbonBar, frame->GetRibbonBar());
    ASSERT_NE(ribbon, nullptr);
    CXTPControl* button = nullptr;
    for (int t = 0; button == nullptr && t < ribbon->GetTabCount(); ++t) {
        CXTPRibbonTab* tab = ribbon->GetTab(t);
        for (int g = 0; button == nullptr && g < tab->GetGroups()->GetCount(); ++g)
            for (CXTPControl* control : *tab->GetGroups()->GetAt(g)->GetControls())
                if (control->GetID() == kUserToolsCommand) {
                    ribbon->GetControlTab()->SetSelectedItem(tab);
                    button = control;
                }
    }
    ASSERT_NE(button, nullptr) << "a ribbon tab holds the user-tools button";
    frame->RecalcLayout();
    pal::test::pump();
    ASSERT_TRUE(button->GetEnabled());

    std::vector<std::wstring> listed;
    UINT run = 0;
    userToolsWhileModal() = [&](HWND dialog) {
        shownDialog() = dialog;
        auto* page = dynamic_cast<CDVUserToolsPage*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(page, nullptr);
        const HWND list = ::GetDlgItem(dialog, static_cast<int>(CDVUserToolsPage::kCommandList));
        for (int i = 0; i < static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
            wchar_t text[256] = {};
            ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        for (const UINT id :
             {CDVUserToolsPage::kAddButton, CDVUserToolsPage::kExportButton, CDVUserToolsPage::kImportButton})
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, static_cast<int>(id))))
                << "the program's kinds " << id;
        EXPECT_TRUE(pal::test::keepSnapshot(dialog, "program-user-tools-dialog"));
        // The folder command.
        for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
            ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CDVUserToolsPage::kCommandList, LBN_SELCHANGE), 0);
            if (page->GetSelectedCommand()->GetType() == 4)
                break;
        }
        run = page->GetSelectedCommand()->id;
        ::SendMessageW(::GetDlgItem(dialog, static_cast<int>(CDVUserToolsPage::kRunButton)), BM_CLICK, 0, 0);
    };
    heard().clear();
    userToolsProgramFrameProc() = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&userToolsProgramFrameHook)));
    CRect rect = button->GetRect();
    button->GetParent()->ClientToScreen(&rect);
    pal::test::click(rect.CenterPoint());
    pal::test::pump();
    ::SetWindowLongPtrW(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(userToolsProgramFrameProc()));
    userToolsWhileModal() = {};

    std::vector<std::wstring> described;
    for (const auto& [id, command] : commands->GetCommands())
        described.push_back(command->GetDescription());
    EXPECT_EQ(listed, described);
    ASSERT_NE(run, 0u);
    EXPECT_EQ(heard(), (std::vector<std::pair<UINT, bool>>{{run, false}})) << "run after the dialog closed";
}

} // namespace
} // namespace dvapp::test

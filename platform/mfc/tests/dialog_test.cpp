// Dialogs run their real modal loop; the test drives the live dialog through ordinary
// messages from its owner, which the loop tells when it is idle (WM_ENTERIDLE).
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"

#include <functional>

namespace {

// Ids of the settings template and its controls. The tests reach each control through GetDlgItem
// with these, and IDOK and IDCANCEL are the ids of the two push buttons, so clicking one ends the
// dialog with that id.
constexpr UINT IDD_SETTINGS = 200;
constexpr UINT IDC_NAME = 1001;
constexpr UINT IDC_COUNT = 1002;
constexpr UINT IDC_FLAG = 1003;

// Each row gives a control's class, text, id, style and rectangle. OK carries BS_DEFPUSHBUTTON, so
// a Return key pressed in an edit ends the dialog with IDOK.
const AFX_DLGITEM kSettingsItems[] = {
    {L"Edit", L"", IDC_NAME, WS_TABSTOP, 7, 7, 120, 12},
    {L"Edit", L"", IDC_COUNT, WS_TABSTOP, 7, 24, 120, 12},
    {L"Button", L"Flag", IDC_FLAG, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 41, 120, 10},
    {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 58, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 64, 58, 50, 14},
};
// Both DoModal and DialogBoxParamW build the settings dialog from this one template; an id that is
// not listed, such as 999, makes DoModal return -1.
const AFX_DLGTEMPLATE kDialogs[] = {
    {IDD_SETTINGS, L"Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 140, 80, kSettingsItems,
     std::size(kSettingsItems)},
};
AFX_DIALOG_TEMPLATES(kDialogs);

// The name is exchanged as text, the count as an integer and the flag as a check state. The
// members keep their initial values unless an OK passes the exchange, and that is how the cancel
// test sees that nothing was taken.
class SettingsDialog : public CDialog {
public:
    explicit SettingsDialog(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}
    CString name = L"initial";
    int count = 1;
    int flag = 0;
    int initCalls = 0;
    // The base call moves the members into the controls, which is why the first script step reads
    // "initial" and "1".
    BOOL OnInitDialog() override {
        ++initCalls;
        return CDialog::OnInitDialog();
    }
    // The same calls serve both directions, and pDX chooses which. Going to the members, a count
    // that is not an integer is refused with a prompt and the dialog stays open; " 42 " is taken
    // as 42.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, name);
        DDX_Text(pDX, IDC_COUNT, count);
        DDX_Check(pDX, IDC_FLAG, flag);
    }
};

// The owner: each time the dialog goes idle it runs the next step of the test's script.
class Owner : public CWnd {
public:
    // One step runs for each WM_ENTERIDLE, in order. Once every step has run, later idle
    // notifications do nothing, so the last step has to end the dialog. Tests that reuse the owner
    // reset next and replace the script.
    std::vector<std::function<void(HWND dialog)>> script;
    size_t next = 0;
    std::vector<std::wstring> shownOnEntry;
    // next is advanced before the step runs, so no step runs twice, even if the dialog goes idle
    // again while it is running.
    LRESULT OnEnterIdle(WPARAM, LPARAM lParam) {
        const HWND dialog = reinterpret_cast<HWND>(lParam);
        if (next < script.size())
            script[next++](dialog);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Owner, CWnd)
ON_MESSAGE(WM_ENTERIDLE, &Owner::OnEnterIdle)
END_MESSAGE_MAP()

std::wstring text(HWND dialog, UINT id) {
    // Texts of up to 127 characters fit; the zeroed buffer gives an empty string when nothing is
    // copied.
    wchar_t buffer[128] = {};
    ::GetWindowTextW(::GetDlgItem(dialog, static_cast<int>(id)), buffer, 128);
    return buffer;
}

// BM_CLICK is sent, not posted, so the button's command reaches the dialog before the step goes
// on; clicking IDOK runs the exchange inside the step.
void click(HWND dialog, UINT id) {
    ::SendMessageW(::GetDlgItem(dialog, static_cast<int>(id)), BM_CLICK, 0, 0);
}

class DialogTest : public pal::test::SandboxTest {
protected:
    CWinApp app{L"Dialogs"};
    Owner owner;
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr));
        app.m_pMainWnd = &owner;
    }
    // Messages a test posted, such as the WM_USER below, are drained here so that they do not
    // reach the next test.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        owner.DestroyWindow();
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        SandboxTest::TearDown();
    }
};

TEST_F(DialogTest, ModalDialogReturnsOkWithTheTypedValues) {
    SettingsDialog dialog(&owner);
    bool ownerDisabled = false;
    owner.script = {
        [&](HWND d) {
            // The members reached the controls before the dialog showed.
            owner.shownOnEntry = {text(d, IDC_NAME), text(d, IDC_COUNT)};
            // Read while the loop runs, because a modal dialog keeps its owner disabled; once
            // DoModal returns, the owner is expected to be enabled again.
            ownerDisabled = !::IsWindowEnabled(owner.m_hWnd);
            EXPECT_TRUE(::IsWindowVisible(d));
            ::SetWindowTextW(::GetDlgItem(d, IDC_NAME), L"Sheet 1");
            ::SetWindowTextW(::GetDlgItem(d, IDC_COUNT), L" 42 ");
            // An auto check box toggles on each click, so flag goes from 0 to 1.
            click(d, IDC_FLAG);
            click(d, IDOK);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(owner.shownOnEntry, (std::vector<std::wstring>{L"initial", L"1"}));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(dialog.name, L"Sheet 1");
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.flag, 1);
    // By the time DoModal returns, the dialog window is destroyed and detached from the object.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, BadNumberIsRefusedUntilCorrected) {
    SettingsDialog dialog(&owner);
    owner.script = {
        [&](HWND d) {
            ::SetWindowTextW(::GetDlgItem(d, IDC_COUNT), L"many");
            // The reply is queued before the click because the refusal prompt comes up during the
            // click.
            answer(IDOK); // the message that asks for a number
            click(d, IDOK);
            ::PostMessageW(d, WM_USER, 0, 0); // go idle again for the next step
        },
        [&](HWND d) {
            EXPECT_TRUE(::IsWindowVisible(d)) << "the dialog stays after a refused OK";
            ::SetWindowTextW(::GetDlgItem(d, IDC_COUNT), L"-7");
            click(d, IDOK);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.count, -7);
    // Only the refused OK asked a question; the accepted second OK added no prompt.
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].get("text"), "Please enter an integer.");
}

TEST_F(DialogTest, EscapeAndCloseCancelWithoutTakingValues) {
    for (const bool useClose : {false, true}) {
        SettingsDialog dialog(&owner);
        // The owner outlives each pass, so its step counter starts over for each new dialog.
        owner.next = 0;
        owner.script = {
            [&](HWND d) {
                ::SetWindowTextW(::GetDlgItem(d, IDC_NAME), L"discarded");
                if (useClose) {
                    ::PostMessageW(d, WM_CLOSE, 0, 0);
                } else {
                    ::PostMessageW(::GetDlgItem(d, IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0);
                }
            },
        };
        // Neither Escape nor WM_CLOSE exchanges values back, so name keeps its initial value even
        // though its control was changed.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.name, L"initial");
    }
}

TEST_F(DialogTest, ReturnKeyPressesOk) {
    SettingsDialog dialog(&owner);
    owner.script = {[&](HWND d) { ::PostMessageW(::GetDlgItem(d, IDC_NAME), WM_KEYDOWN, VK_RETURN, 0); }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The owner is enabled before the ending dialog hides, so activation goes back to it and the
// control that had the focus takes the keys again, without a click.
TEST_F(DialogTest, AnEndedDialogGivesActivationAndTheFocusBackToTheOwner) {
    // An edit child of the owner; it gets the focus before each dialog so the test can see the
    // focus come back to it.
    const HWND edit = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, owner.m_hWnd,
                                        nullptr, nullptr, nullptr);
    // Another window of the program, which would take the activation from a dialog hiding while
    // its owner is still disabled.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 0, 200, 200,
                               nullptr, nullptr));
    const std::function<void(HWND)> endings[] = {
        [](HWND d) { ::PostMessageW(::GetDlgItem(d, IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0); },
        [](HWND d) { click(d, IDOK); },
    };
    for (const auto& end : endings) {
        ::SetActiveWindow(owner.m_hWnd);
        ::SetFocus(edit);
        SettingsDialog dialog(&owner);
        owner.next = 0;
        owner.script = {end};
        // The result is not checked here, only where the activation and the focus land afterwards.
        dialog.DoModal();
        EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
        EXPECT_EQ(::GetFocus(), edit);
    }
}

// Ends the dialog with the button's id as its result. Returning TRUE for WM_INITDIALOG lets the
// dialog manager set the first focus; FALSE leaves every other message to default handling.
INT_PTR plainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// Nobody at a display and no script of the owner's: the loop that would wait for a person for
// ever asks the responder, as a message box does, whichever loop runs the dialog.
TEST_F(DialogTest, WithNobodyAtADisplayTheResponderAnswersTheModalLoop) {
    struct Loop {
        const char* name;
        std::function<INT_PTR()> run;
    };
    // Each row runs one modal dialog from the same template: one through the class library, the
    // other directly through the dialog manager with plainDialogProc.
    const Loop loops[] = {
        {"class library", [&] { return SettingsDialog(&owner).DoModal(); }},
        {"dialog manager",
         [&] {
             return ::DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_SETTINGS), owner.m_hWnd, &plainDialogProc,
                                      0);
         }},
    };
    struct Case {
        const char* answer;
        std::function<void()> give;
        INT_PTR result;
        const char* journaled;
    };
    nobodyAtADisplay();
    allowUnansweredPrompts = true;
    // A reply given as a button's text is matched to that button, so "cancel" gives IDCANCEL; with
    // no reply at all, IDCANCEL is expected along with an unanswered record.
    const Case cases[] = {
        {"a button's id", [&] { answer(IDOK); }, IDOK, "prompt"},
        {"a button's text", [&] { answer(std::wstring(L"cancel")); }, IDCANCEL, "prompt"},
        {"none", [] {}, IDCANCEL, "prompt.unanswered"},
    };
    for (const Loop& loop : loops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loop.name) + ", " + c.answer);
            // The journal keeps the records of earlier passes, so each pass counts from here and
            // expects exactly one new record.
            const size_t before = journal(c.journaled).size();
            c.give();
            EXPECT_EQ(loop.run(), c.result);
            const auto prompts = journal(c.journaled);
            ASSERT_EQ(prompts.size(), before + 1);
            EXPECT_EQ(prompts.back().get("kind"), "Dialog");
            EXPECT_EQ(prompts.back().get("caption"), "Settings");
            EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
        }
    }
}

TEST_F(DialogTest, MissingTemplateFailsWithoutALoop) {
    CDialog dialog(999, &owner);
    // Without a template no dialog is made and no loop runs, so the owner is never left disabled.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
}

TEST_F(DialogTest, ModelessDialogStaysAfterCreate) {
    SettingsDialog dialog(&owner);
    dialog.name = L"modeless";
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS, &owner));
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(text(dialog.m_hWnd, IDC_NAME), L"modeless");
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
    ::SetWindowTextW(::GetDlgItem(dialog.m_hWnd, IDC_NAME), L"edited");
    // UpdateData(TRUE) pulls the edited text back into name, as an OK would.
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.name, L"edited");
    dialog.DestroyWindow();
}

} // namespace

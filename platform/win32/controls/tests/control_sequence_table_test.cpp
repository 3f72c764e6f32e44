// The platform's whole message order around dialogs and controls, as they and their owners hear
// it: a modal dialog disables its owner before it is made and enables it again before it hides,
// the dialog's own focus handling, a list box's click. Only the messages each row speaks of are
// compared, so painting and the layer's queries of itself stay out.
#include "recorder.h"

#include "pal/test/hooks.h"
#include "pal/test/pump.h"
#include "pal/test/user_hooks.h"
#include "win/controls.h"

#include <gtest/gtest.h>

#include <set>

namespace controlstest {
namespace {

using usertest::optional;
using Seq = std::vector<std::string>;

constexpr WORD kEmptyTemplate = 330, kEditsTemplate = 331, kNoDefaultTemplate = 332, kOneEditTemplate = 333,
               kVisibleEmptyTemplate = 334, kApplyDefaultTemplate = 335;
// Two edits whose procedure writes down what they hear, as "edit1" and "edit2".
const pal::win::DialogItem kEdits[] = {
    {L"SequenceEdit", L"one", 1, WS_TABSTOP | WS_BORDER, 7, 7, 80, 14},
    {L"SequenceEdit", L"two", 2, WS_TABSTOP | WS_BORDER, 7, 25, 80, 14},
};
const pal::win::DialogItem kOneEdit[] = {
    {L"SequenceEdit", L"", 200, WS_TABSTOP | WS_BORDER, 7, 7, 80, 14},
};
// A default push button that is not OK, after one that is not the default.
const pal::win::DialogItem kApplyDefault[] = {
    {L"button", L"OK", IDOK, WS_TABSTOP | BS_PUSHBUTTON, 7, 7, 40, 14},
    {L"Button", L"Apply", 7, WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 7, 40, 14},
};
// An edit and two push buttons, none of them the default.
const pal::win::DialogItem kNoDefault[] = {
    {L"Edit", L"", 100, WS_TABSTOP | WS_BORDER, 7, 7, 80, 14},
    {L"Button", L"OK", IDOK, WS_TABSTOP | BS_PUSHBUTTON, 7, 25, 40, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 50, 25, 40, 14},
};
const pal::win::DialogTemplate kSequenceTemplates[] = {
    {kEmptyTemplate, L"Empty", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 10, 10, 100,
     50, nullptr, 0, L"MS Shell Dlg", 8},
    {kEditsTemplate, L"Edits", WS_POPUP | WS_CAPTION | DS_SETFONT, 10, 10, 100, 50, kEdits, std::size(kEdits),
     L"MS Shell Dlg", 8},
    {kOneEditTemplate, L"One edit", WS_POPUP | WS_CAPTION | DS_SETFONT, 10, 10, 100, 50, kOneEdit,
     std::size(kOneEdit), L"MS Shell Dlg", 8},
    {kVisibleEmptyTemplate, L"Visible", WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 10, 10, 100, 50,
     nullptr, 0, L"MS Shell Dlg", 8},
    {kApplyDefaultTemplate, L"Apply", WS_POPUP | WS_CAPTION | DS_SETFONT, 10, 10, 100, 50, kApplyDefault,
     std::size(kApplyDefault), L"MS Shell Dlg", 8},
    {kNoDefaultTemplate, L"No default", WS_POPUP | WS_CAPTION | DS_SETFONT, 10, 10, 100, 50, kNoDefault,
     std::size(kNoDefault), L"MS Shell Dlg", 8},
};
const pal::win::DialogTemplateSet sequenceTemplates(kSequenceTemplates, std::size(kSequenceTemplates));

// The dialog's procedure writes down all it hears, as the window layer's recorder does; its
// timer ends it.
INT_PTR recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (auto* r = usertest::Recorder::current;
        r && r->recording && message != WM_GETTEXTLENGTH && message != WM_GETTEXT && message != WM_GETICON)
        r->log.push_back("dialog:" + usertest::messageName(message));
    if (message == WM_TIMER) {
        KillTimer(dialog, wParam);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

WNDPROC baseEditProc = nullptr;

LRESULT sequenceEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* r = usertest::Recorder::current; r && r->recording)
        r->log.push_back("edit" + std::to_string(GetDlgCtrlID(hwnd)) + ":" + usertest::messageName(message));
    return CallWindowProcW(baseEditProc, hwnd, message, wParam, lParam);
}

class DialogSequence : public usertest::RecordedTest {
protected:
    void SetUp() override {
        RecordedTest::SetUp();
        InitCommonControls();
        WNDCLASSW wc{};
        ASSERT_TRUE(GetClassInfoW(nullptr, L"Edit", &wc));
        baseEditProc = wc.lpfnWndProc;
        wc.lpfnWndProc = &sequenceEditProc;
        wc.lpszClassName = L"SequenceEdit";
        ASSERT_NE(RegisterClassW(&wc), 0);
        parent = create("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    }

    // The rows `got` holds of the messages `expected` speaks of, with the same windows, and of
    // those `also` names (rows the platform does not send).
    static Seq spokenOf(const Seq& got, const Seq& expected, const Seq& also = {}) {
        std::set<std::string> spoken(also.begin(), also.end());
        for (std::string row : expected) {
            if (const size_t mark = row.find(" ("); mark != std::string::npos)
                row.resize(mark);
            spoken.insert(row);
        }
        Seq out;
        for (const std::string& row : got)
            if (spoken.count(row))
                out.push_back(row);
        return out;
    }

    HWND parent = nullptr;
};

TEST_F(DialogSequence, AModalDialogDisablesItsOwnerFirstAndEnablesItBeforeItHides) {
    // The first idle moment starts the dialog's timer and lets it fall due.
    bool timed = false;
    recorder.hook = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (hwnd == parent && message == WM_ENTERIDLE && !timed) {
            timed = true;
            SetTimer(reinterpret_cast<HWND>(lParam), 1, 10, nullptr);
            pal::test::advanceClock(10);
        }
        return false;
    };
    take();
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kEmptyTemplate), parent, &recordingProc, 0), IDOK);
    recorder.hook = nullptr;
    const Seq expected = {"parent:WM_CANCELMODE",
                          "parent:WM_KILLFOCUS",
                          "parent:WM_ENABLE",
                          "dialog:WM_SETFONT",
                          "dialog:WM_INITDIALOG",
                          "dialog:WM_SHOWWINDOW",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_NCACTIVATE",
                          "dialog:WM_ACTIVATE",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_WINDOWPOSCHANGED",
                          optional("dialog:WM_NCCALCSIZE"),
                          optional("parent:WM_ENTERIDLE"),
                          optional("parent:WM_ENTERIDLE"),
                          "dialog:WM_TIMER",
                          "parent:WM_ENABLE",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_WINDOWPOSCHANGED",
                          "dialog:WM_NCACTIVATE",
                          "dialog:WM_ACTIVATE",
                          optional("dialog:WM_WINDOWPOSCHANGING"),
                          optional("dialog:WM_WINDOWPOSCHANGED"),
                          "parent:WM_SETFOCUS",
                          "dialog:WM_DESTROY",
                          "dialog:WM_NCDESTROY"};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
}

// The dialog's default handling of WM_SETFOCUS gives the focus to its first edit, selected
// first; it does not look for the default button, as only the dialog manager's own moves of the
// focus do.
TEST_F(DialogSequence, DefDlgProcSetFocusSelectsAndFocusesTheFirstEditAndAsksNoDefault) {
    const HWND dialog =
        CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kEditsTemplate), parent, &recordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    SetFocus(nullptr);
    const Seq notSent = {"dialog:WM_USER", "edit2:WM_GETDLGCODE"};
    const Seq nowhere = {"edit1:WM_GETDLGCODE", "edit1:EM_SETSEL", "edit1:WM_SETFOCUS", "dialog:WM_COMMAND"};
    take();
    DefDlgProcW(dialog, WM_SETFOCUS, 0, 0);
    Seq got = spokenOf(take(), nowhere, notSent);
    EXPECT_TRUE(usertest::sameOrder(got, nowhere))
        << "with the focus nowhere" << usertest::describeOrder(got, nowhere);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));

    const Seq again = {"edit1:WM_GETDLGCODE", "edit1:EM_SETSEL"};
    DefDlgProcW(dialog, WM_SETFOCUS, 0, 0);
    got = spokenOf(take(), nowhere, notSent);
    EXPECT_TRUE(usertest::sameOrder(got, again))
        << "with the first edit focused" << usertest::describeOrder(got, again);
    DestroyWindow(dialog);
}

// CreateDialogParam of a hidden dialog whose WM_INITDIALOG asks for the focus: the first tab
// stop is asked what it is only once the dialog is made, selected, then focused, which
// activates the dialog; the default is looked up after the focus came.
TEST_F(DialogSequence, CreateDialogParamFocusesTheFirstTabStopAfterWmInitDialog) {
    ShowWindow(parent, SW_HIDE);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    take();
    const HWND dialog = CreateDialogParamW(
        nullptr, MAKEINTRESOURCEW(kOneEditTemplate), parent,
        [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
            recordingProc(nullptr, message, wParam, lParam);
            return message == WM_INITDIALOG;
        },
        0);
    ASSERT_NE(dialog, nullptr);
    const Seq expected = {"dialog:WM_SETFONT",
                          "dialog:WM_INITDIALOG",
                          "edit200:WM_GETDLGCODE",
                          "edit200:EM_SETSEL",
                          optional("edit200:EM_SETSEL"),
                          optional("edit200:EM_SETSEL"),
                          optional("edit200:EM_SETSEL"),
                          optional("dialog:WM_WINDOWPOSCHANGING"),
                          optional("dialog:WM_WINDOWPOSCHANGING"),
                          optional("dialog:WM_WINDOWPOSCHANGED"),
                          optional("dialog:WM_WINDOWPOSCHANGED"),
                          optional("dialog:WM_NCCALCSIZE"),
                          optional("dialog:WM_MOVE"),
                          optional("dialog:WM_SIZE"),
                          "dialog:WM_ACTIVATEAPP",
                          "dialog:WM_NCACTIVATE",
                          "dialog:WM_ACTIVATE",
                          "edit200:WM_SETFOCUS",
                          "dialog:WM_COMMAND",
                          "edit200:WM_GETDLGCODE",
                          "dialog:WM_USER"};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 200));
    DestroyWindow(dialog);
}

// The template's default push button is the dialog's default, known without asking it.
TEST_F(DialogSequence, TheTemplatesDefaultPushButtonIsTheDefaultWithoutAskingTheControls) {
    const HWND dialog =
        CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kApplyDefaultTemplate), parent, &recordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(7, DC_HASDEFID));
    DestroyWindow(dialog);
}

// A visible dialog without controls whose WM_INITDIALOG answers 0 is shown, activated and
// given the focus itself, then raised.
TEST_F(DialogSequence, AVisibleDialogWithoutControlsTakesTheFocusItselfWhenActivated) {
    ShowWindow(parent, SW_HIDE);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    take();
    const HWND dialog =
        CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kVisibleEmptyTemplate), parent, &recordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    const Seq expected = {"dialog:WM_SETFONT",
                          "dialog:WM_INITDIALOG",
                          "dialog:WM_SHOWWINDOW",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_ACTIVATEAPP",
                          "dialog:WM_NCACTIVATE",
                          "dialog:WM_ACTIVATE",
                          "dialog:WM_SETFOCUS",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_WINDOWPOSCHANGED",
                          optional("dialog:WM_NCCALCSIZE"),
                          optional("dialog:WM_MOVE"),
                          optional("dialog:WM_SIZE")};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
    EXPECT_EQ(GetFocus(), dialog);
    DestroyWindow(dialog);
}

// A dialog without a default button names OK as its default, and Enter ends it with OK.
TEST_F(DialogSequence, ADialogWithoutADefaultButtonNamesOkAndEnterEndsItWithOk) {
    LRESULT named = 0;
    recorder.hook = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (hwnd == parent && message == WM_ENTERIDLE && named == 0) {
            named = SendMessageW(reinterpret_cast<HWND>(lParam), DM_GETDEFID, 0, 0);
            pal::test::pressKey(VK_RETURN);
        }
        return false;
    };
    const INT_PTR ended = DialogBoxParamW(
        nullptr, MAKEINTRESOURCEW(kNoDefaultTemplate), parent,
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        },
        0);
    recorder.hook = nullptr;
    EXPECT_EQ(named, MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(ended, IDOK);
}

// A click on a list box's first item: the focus comes, the parent hears where the press began,
// and the selection is told after the release.
TEST_F(DialogSequence, AListBoxClickFocusesTellsThePressAndTheSelectionAfterTheRelease) {
    SetFocus(parent);
    const HWND list =
        CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10, 200, 100,
                        parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(15)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"second"));
    recorder.watch(list, "listbox");
    pal::test::pump();
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &at);
    take();
    pal::test::click(at);
    pal::test::pump();
    const Seq expected = {"listbox:WM_LBUTTONDOWN",    "parent:WM_KILLFOCUS",    "listbox:WM_SETFOCUS",
                          "parent:WM_COMMAND",         "parent:WM_LBTRACKPOINT", "listbox:WM_LBUTTONUP",
                          "listbox:WM_CAPTURECHANGED", "parent:WM_COMMAND"};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
}

// BM_CLICK on an auto radio button is a press and a release: the pushed state shows through
// BM_SETSTATE, the button checks itself and clears the rest of its group while it holds the
// capture, and the parent hears BN_CLICKED once it let go.
TEST_F(DialogSequence, BmClickOnAnAutoRadioButtonChecksItClearsTheGroupAndTellsTheParentLast) {
    const auto make = [&](const wchar_t* cls, const char* name, DWORD style, int id, int y) {
        const HWND h = CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 10, y, 120, 20, parent,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        recorder.watch(h, name);
        return h;
    };
    const HWND radio1 = make(L"Button", "radio1", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 501, 10);
    const HWND radio2 = make(L"Button", "radio2", BS_AUTORADIOBUTTON, 502, 35);
    const HWND radio3 = make(L"Button", "radio3", BS_AUTORADIOBUTTON, 503, 60);
    make(L"Static", "text", 0, 504, 85);
    SendMessageW(radio1, BM_SETCHECK, BST_CHECKED, 0);
    take();
    SendMessageW(radio2, BM_CLICK, 0, 0);
    const Seq expected = {"radio2:BM_CLICK",          "radio2:WM_LBUTTONDOWN", "radio2:BM_SETSTATE",
                          "radio2:WM_LBUTTONUP",      "radio2:BM_SETSTATE",    "radio2:WM_GETDLGCODE",
                          "radio2:BM_SETCHECK",       "radio1:WM_GETDLGCODE",  "radio1:BM_SETCHECK",
                          "radio3:WM_GETDLGCODE",     "radio3:BM_SETCHECK",    "text:WM_GETDLGCODE",
                          "radio2:WM_CAPTURECHANGED", "parent:WM_COMMAND"};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
    EXPECT_EQ(SendMessageW(radio2, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(radio1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(radio3, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// Down on a closed drop-down list: the list tells the box of its new selection, then the parent
// hears the choice made (CBN_SELENDOK) and the selection changed.
TEST_F(DialogSequence, DownOnAClosedDropDownListTellsTheBoxThenTheParentSelEndOkAndSelChange) {
    const HWND combo =
        CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 120,
                        parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(15)), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const wchar_t* text : {L"first", L"second"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    recorder.watch(combo, "combo");
    std::vector<WPARAM> told;
    recorder.hook = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (hwnd == parent && message == WM_COMMAND)
            told.push_back(wParam);
        return false;
    };
    pal::test::pump();
    take();
    told.clear();
    pal::test::pressKey(VK_DOWN);
    pal::test::pump();
    recorder.hook = nullptr;
    const Seq expected = {"combo:WM_KEYDOWN", "combo:WM_COMMAND", "parent:WM_COMMAND", "parent:WM_COMMAND",
                          "combo:WM_KEYUP"};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
    EXPECT_EQ(told, (std::vector<WPARAM>{MAKEWPARAM(15, CBN_SELENDOK), MAKEWPARAM(15, CBN_SELCHANGE)}));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

} // namespace
} // namespace controlstest

// Dialogs: templates in dialog units, WM_INITDIALOG, the dialog keyboard (Tab, arrows, mnemonics,
// Enter and Escape), the default button, and the modal loop.
#include "notifications.h"

#include "pal/test/hooks.h"
#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace controlstest {
namespace {

// Tests the dialog layer with one registered template of thirteen controls, driven through
// settingsProc, which writes what it hears into the DialogHeard that dialogHeard points at. The
// fixture sets that pointer before any dialog is made and clears it after, because settingsProc
// dereferences it unchecked. Modeless dialogs come from open() and get their keys through a pump
// that offers each message to IsDialogMessageW first. Modal dialogs run inside DialogBoxParamW,
// and the test acts from the owner's WM_ENTERIDLE through the fixture's answer hook or from queued
// responder answers. The ids run from 101, so kApply is 110, which the logged rows such as
// "command 110" rely on.
enum : WORD { kName = 101, kCount, kFlag, kRadioA, kRadioB, kRadioC, kList, kCombo, kLabel, kApply };

// Items are in dialog units and in tab and z order. The label comes just before kName, so its &N
// mnemonic hands the focus to the edit. The group box has id 0 and no WS_TABSTOP, so Tab skips it.
// WS_GROUP on kRadioA opens the radio group and WS_GROUP on kList closes it, so arrows cycle
// through A, B and C only. OK is the only BS_DEFPUSHBUTTON, which makes DM_GETDEFID report IDOK.
const pal::win::DialogItem kItems[] = {
    {L"Static", L"&Name:", kLabel, SS_LEFT, 7, 9, 40, 8},
    {L"Edit", L"Sheet", kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 7, 100, 14},
    {L"Edit", L"3", kCount, WS_TABSTOP | WS_BORDER | ES_NUMBER, 50, 25, 40, 14},
    {L"Button", L"&Flag", kFlag, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 43, 60, 10},
    {L"Button", L"Mode", 0, BS_GROUPBOX, 7, 56, 150, 40},
    {L"Button", L"&A", kRadioA, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 14, 66, 40, 10},
    {L"Button", L"&B", kRadioB, BS_AUTORADIOBUTTON, 14, 78, 40, 10},
    {L"Button", L"&C", kRadioC, BS_AUTORADIOBUTTON, 60, 66, 40, 10},
    {L"ListBox", L"", kList, WS_GROUP | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 7, 100, 70, 40},
    {L"ComboBox", L"", kCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 85, 100, 70, 60},
    {L"Button", L"Apply", kApply, WS_TABSTOP | BS_PUSHBUTTON, 7, 150, 50, 14},
    {L"Button", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 150, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 113, 150, 50, 14},
};

// Tests open this template by number with a null instance; 999, which no template here carries,
// makes DialogBoxParamW fail with -1.
constexpr WORD kDialogId = 300;
// 170 by 170 dialog units with DS_SETFONT and an 8 point face; the first test derives the client
// size in pixels from these numbers.
const pal::win::DialogTemplate kTemplates[] = {
    {kDialogId, L"Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 10, 10, 170,
     170, kItems, std::size(kItems), L"MS Shell Dlg", 8},
};
// Kept at namespace scope so the template stays findable for every test in the file.
const pal::win::DialogTemplateSet registered(kTemplates, std::size(kTemplates));

// Everything the dialog procedure observed during one test; the fixture owns one and settingsProc
// reaches it through dialogHeard.
struct DialogHeard {
    // Rows such as "WM_INITDIALOG focus=101" and "command 1", plus "panel command 77" from
    // panelProc and "opened" pushed by a test, which that test filters out again.
    std::vector<std::string> log;
    LPARAM initParam = 0;
    // Returned from WM_INITDIALOG; TRUE lets the dialog give the focus to the control it passed in
    // wParam, the first tab stop.
    bool focusByDialog = true;
    // The font the dialog was given, whether it came before WM_INITDIALOG, and how many controls
    // answered it to WM_GETFONT by then.
    HFONT font = nullptr;
    bool fontBeforeInit = false;
    size_t controlsWithFont = 0;
    // The part of the name's text the dialog selects when the name gets the focus.
    bool selectOnFocus = false;
};
// Global because a dialog procedure has no context pointer of its own, and the WM_INITDIALOG
// lParam is used by the tests for the value 42.
DialogHeard* dialogHeard = nullptr;

// Returns FALSE for everything it leaves to the dialog's default handling, and TRUE only where it
// acted.
INT_PTR settingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Records the font but returns FALSE, so the dialog's own handling still keeps and hands out
    // that font.
    case WM_SETFONT:
        dialogHeard->font = reinterpret_cast<HFONT>(wParam);
        return FALSE;
    case WM_INITDIALOG:
        // With DS_SETFONT the font arrives before WM_INITDIALOG, so a non-null font here proves
        // that order.
        dialogHeard->fontBeforeInit = dialogHeard->font != nullptr;
        // Walks the children in z order and counts those answering WM_GETFONT with the dialog's
        // handle; a full count equals the thirteen items.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            dialogHeard->controlsWithFont +=
                reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)) == dialogHeard->font ? 1 : 0;
        dialogHeard->initParam = lParam;
        // wParam is the control the dialog intends to focus; logged by id, so the first test
        // expects 101.
        dialogHeard->log.push_back("WM_INITDIALOG focus=" +
                                   std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))));
        return dialogHeard->focusByDialog;
    case WM_COMMAND:
        // Selects characters 1 to 3 when the name edit gains the focus; the test then expects this
        // selection to survive, which means the dialog's own select-all must happen before the
        // edit reports EN_SETFOCUS.
        if (LOWORD(wParam) == kName && HIWORD(wParam) == EN_SETFOCUS && dialogHeard->selectOnFocus) {
            SendMessageW(reinterpret_cast<HWND>(lParam), EM_SETSEL, 1, 3);
            return TRUE;
        }
        // Only clicks of these four buttons are logged; Escape and the close box arrive here as
        // IDCANCEL clicks, Enter as the default button's id.
        if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL ||
                                             LOWORD(wParam) == kApply || LOWORD(wParam) == kFlag)) {
            dialogHeard->log.push_back("command " + std::to_string(LOWORD(wParam)));
            // EndDialog with the button's id is what makes DialogBoxParamW return IDOK or
            // IDCANCEL; Apply and Flag leave the dialog running.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// parent, answer, make, pump and Log come from ControlTest; this fixture adds the template's
// dialog and its keyboard.
class DialogTest : public ControlTest {
public:
    void SetUp() override {
        ControlTest::SetUp();
        dialogHeard = &heardHere;
    }
    void TearDown() override {
        // Cleared before the base teardown so no later dialog message writes into a destroyed
        // DialogHeard.
        dialogHeard = nullptr;
        ControlTest::TearDown();
    }
    // Creates a modeless dialog with init value 42, shows it, brings it forward and pumps, so the
    // first focus and activation are settled before the test reads them.
    HWND open() {
        const HWND dialog =
            CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kDialogId), parent, &settingsProc, 42);
        EXPECT_TRUE(dialog);
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        keys(dialog);
        return dialog;
    }
    // The keyboard as a modeless dialog's loop gives it: through IsDialogMessageW.
    void keys(HWND dialog) {
        pal::test::PumpOptions o;
        // IsDialogMessageW turns Tab, arrows, Enter, Escape and mnemonics into dialog navigation
        // instead of ordinary key input for the focused control.
        o.preTranslate = [dialog](MSG& msg) { return IsDialogMessageW(dialog, &msg) != FALSE; };
        pal::test::pump(o);
    }
    // Each key is followed by a pump through the dialog, so focusId() read afterwards sees the
    // key's effect.
    void key(HWND dialog, int vk, std::initializer_list<int> modifiers = {}) {
        pal::test::pressKey(vk, modifiers);
        keys(dialog);
    }
    // GetDlgCtrlID of a null focus gives 0, which no step in the tables expects.
    int focusId() { return GetDlgCtrlID(GetFocus()); }

    DialogHeard heardHere;
};

TEST_F(DialogTest, TemplateInDialogUnitsGivesWindowsInPixelsOfTheDialogFont) {
    const HWND dialog = open();
    EXPECT_EQ(heardHere.initParam, 42);
    EXPECT_EQ(heardHere.log.front(), "WM_INITDIALOG focus=" + std::to_string(kName));
    const SIZE base = pal::win::dialogBaseUnits(dialog);
    RECT client{};
    GetClientRect(dialog, &client);
    // Dialog units convert with rounding to nearest: with a base width of 6 pixels, (170 * 6 + 2)
    // / 4 = 255; with a base height of 13, (170 * 13 + 4) / 8 = 276.
    EXPECT_EQ(client.right, (170 * base.cx + 2) / 4);
    EXPECT_EQ(client.bottom, (170 * base.cy + 4) / 8);
    // The name edit's item rectangle: left 50, top 7, right 50 + 100, bottom 7 + 14.
    RECT units{50, 7, 150, 21};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    RECT edit{};
    GetWindowRect(GetDlgItem(dialog, kName), &edit);
    // Converts the edit's screen rectangle to the dialog's client coordinates, where
    // MapDialogRect's result lives.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, units.left);
    EXPECT_EQ(edit.top, units.top);
    EXPECT_EQ(edit.right, units.right);
    EXPECT_EQ(edit.bottom, units.bottom);
    // Low word is the default id, high word DC_HASDEFID.
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, TheTemplatesFontReachesTheDialogAndEveryControlBeforeInitDialogAndGoesWithIt) {
    const HWND dialog = open();
    ASSERT_NE(heardHere.font, nullptr);
    EXPECT_TRUE(heardHere.fontBeforeInit);
    EXPECT_EQ(heardHere.controlsWithFont, std::size(kItems));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), heardHere.font);
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(heardHere.font, sizeof font, &font), static_cast<int>(sizeof font));
    EXPECT_STREQ(font.lfFaceName, L"MS Shell Dlg");
    EXPECT_EQ(font.lfHeight, -11) << "8 points at 96 dots per inch";
    DestroyWindow(dialog);
    // GetObjectW answering 0 shows the handle no longer names a font.
    EXPECT_EQ(GetObjectW(heardHere.font, sizeof font, &font), 0) << "the dialog's font goes with it";
}

// The controls were given the template's font and keep drawing with it, so a later font given to
// the dialog changes what the dialog answers, not the life of the font its controls hold.
TEST_F(DialogTest, AnotherFontGivenToTheDialogLeavesItsControlsTheTemplatesFontUntilTheDialogGoes) {
    const HWND dialog = open();
    const HFONT made = heardHere.font;
    ASSERT_NE(made, nullptr);
    const HFONT other =
        CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
    // FALSE asks for no redraw; the label's font is checked next, unaffected by this call.
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(other), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), other);
    const HWND label = GetDlgItem(dialog, kLabel);
    ASSERT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), made);
    LOGFONTW font{};
    EXPECT_EQ(GetObjectW(made, sizeof font, &font), static_cast<int>(sizeof font))
        << "the label's font is still alive";
    // Painting now makes the controls draw while the other font is set, with the template's font
    // they still hold.
    UpdateWindow(dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetObjectW(made, sizeof font, &font), 0) << "the template's font goes with the dialog";
    EXPECT_EQ(GetObjectW(other, sizeof font, &font), static_cast<int>(sizeof font))
        << "the font the caller gave stays the caller's";
    // The dialog never took this font over, so the test deletes it itself.
    DeleteObject(other);
}

TEST_F(DialogTest, TheFirstFocusSelectsTheEditsTextBeforeTheEditHearsOfIt) {
    // Set before open, since the selection must be made during the first focus inside dialog
    // creation.
    heardHere.selectOnFocus = true;
    const HWND dialog = open();
    EXPECT_EQ(focusId(), kName);
    DWORD from = 0, to = 0;
    SendDlgItemMessageW(dialog, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                        reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1u) << "the selection the dialog made on EN_SETFOCUS stands";
    EXPECT_EQ(to, 3u);
}

// The rows of `control` in which some pixel of the picture differs from the colour `ground`.
int inkedRows(const pal::gdi::Surface& picture, HWND dialog, HWND control, COLORREF ground) {
    // The picture's origin is the dialog window's top-left corner, so the control's screen
    // rectangle is shifted by the window's origin.
    RECT r{};
    GetWindowRect(control, &r);
    RECT window{};
    GetWindowRect(dialog, &window);
    OffsetRect(&r, -window.left, -window.top);
    int rows = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        bool ink = false;
        for (int x = r.left; x < r.right && !ink; ++x)
            ink = picture.pixel(x, y) != ground;
        // A bool adds 0 or 1, so each row counts once however many of its pixels differ.
        rows += ink;
    }
    return rows;
}

TEST_F(DialogTest, TheOpenedDialogShowsItsTemplatesFontAndItsFirstFocusWithTheTextSelected) {
    const HWND dialog = open();
    ASSERT_EQ(focusId(), kName);
    // Lets pending paints run before the snapshot.
    pump();
    const auto picture = pal::test::snapshot(dialog);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(pal::test::keepSnapshot(picture, "dialog-font-first-focus.png"));

    // The first tab stop shows its whole text selected, as the focus arrived with it.
    RECT r{};
    const HWND name = GetDlgItem(dialog, kName);
    GetWindowRect(name, &r);
    RECT window{};
    GetWindowRect(dialog, &window);
    int selected = 0;
    // Counts highlight-coloured pixels inside the name edit, in the same window-relative
    // coordinates as inkedRows.
    for (int y = r.top - window.top; y < r.bottom - window.top; ++y)
        for (int x = r.left - window.left; x < r.right - window.left; ++x)
            selected += picture.pixel(x, y) == GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GE(selected, 40) << "the selected text of the name";
    // The label is written in the template's 8 points (11 pixels with its descent), not in the
    // system font's 16.
    const int rows = inkedRows(picture, dialog, GetDlgItem(dialog, kLabel), GetSysColor(COLOR_3DFACE));
    // An 8 point label gives 11 pixel rows at most with its descent; fewer than 6 would mean
    // nothing legible was drawn.
    EXPECT_GE(rows, 6);
    EXPECT_LE(rows, 11);
}

TEST_F(DialogTest, TabAndShiftTabVisitTheTabStopsInOrderAndArrowsStayInTheGroup) {
    const HWND dialog = open();
    EXPECT_EQ(focusId(), kName);
    DWORD from = 0, to = 0;
    SendDlgItemMessageW(dialog, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                        reinterpret_cast<LPARAM>(&to));
    // "Sheet" has 5 characters, so a whole selection ends at 5.
    EXPECT_EQ(to, 5u) << "an edit reached by the dialog has its text selected";
    // Tab goes from Flag to A, the group's first tab stop; Down wraps C to A and Up wraps A to C;
    // Tab from the group lands on the list, the group box having no tab stop; Tab from Cancel
    // wraps to the name, and Shift+Tab walks back.
    const struct {
        int key;
        std::initializer_list<int> modifiers;
        int focus;
    } steps[] = {
        {VK_TAB, {}, kCount},       {VK_TAB, {}, kFlag},
        {VK_TAB, {}, kRadioA},      {VK_DOWN, {}, kRadioB},
        {VK_DOWN, {}, kRadioC},     {VK_DOWN, {}, kRadioA},
        {VK_UP, {}, kRadioC},       {VK_TAB, {}, kList},
        {VK_TAB, {}, kCombo},       {VK_TAB, {}, kApply},
        {VK_TAB, {}, IDOK},         {VK_TAB, {}, IDCANCEL},
        {VK_TAB, {}, kName},        {VK_TAB, {VK_SHIFT}, IDCANCEL},
        {VK_TAB, {VK_SHIFT}, IDOK},
    };
    for (const auto& s : steps) {
        key(dialog, s.key, s.modifiers);
        EXPECT_EQ(focusId(), s.focus) << "after key " << s.key;
    }
    // The last arrow landed on C, and an automatic radio button checks itself and clears the rest
    // of its group.
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioC), BST_CHECKED) << "arrows check automatic radio buttons";
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_UNCHECKED);
}

TEST_F(DialogTest, TabReachesTheCheckedRadioButtonOnly) {
    const HWND dialog = open();
    // Moves the check from A, which carries WS_TABSTOP, to B, which does not; Tab into the group
    // must still land on the checked one.
    CheckDlgButton(dialog, kRadioA, BST_UNCHECKED);
    CheckDlgButton(dialog, kRadioB, BST_CHECKED);
    SetFocus(GetDlgItem(dialog, kFlag));
    key(dialog, VK_TAB);
    EXPECT_EQ(focusId(), kRadioB);
}

TEST_F(DialogTest, MnemonicsPressButtonsAndLabelsPassTheFocusOn) {
    const HWND dialog = open();
    // Starts on a push button, where a plain letter is not typed into anything.
    SetFocus(GetDlgItem(dialog, kApply));
    keys(dialog);
    // Drops the WM_INITDIALOG row so only clicks remain.
    heardHere.log.clear();
    // The Flag box toggles with each press: the first 'f' checks it, Alt+F unchecks it. 'n'
    // reaches the edit through its label and selects "Sheet", so the typed 'f' replaces it,
    // leaving "f".
    const struct {
        wchar_t key;
        bool alt;
        int focus;
        bool flag;
    } steps[] = {
        {L'f', false, kFlag, true}, // a letter on a button is a mnemonic
        {L'n', false, kName, true}, // the label hands the focus to the edit after it
        {L'f', false, kName, true}, // in an edit a letter is typed
        {L'F', true, kFlag, false}, // with Alt it is a mnemonic again
    };
    for (const auto& s : steps) {
        // Posted to the focused control so that the pump, and thus IsDialogMessageW, sees the
        // character as the keyboard would deliver it.
        PostMessageW(GetFocus(), s.alt ? WM_SYSCHAR : WM_CHAR, s.key, 0);
        keys(dialog);
        EXPECT_EQ(focusId(), s.focus) << static_cast<char>(s.key);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kFlag), s.flag ? BST_CHECKED : BST_UNCHECKED)
            << static_cast<char>(s.key);
    }
    EXPECT_EQ(textOf(GetDlgItem(dialog, kName)), L"f");
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeCancels) {
    const struct {
        const char* name;
        std::function<void(DialogTest&, HWND)> setup;
        int key;
        std::string command;
    } cases[] = {
        {"enter in an edit", [](DialogTest&, HWND) {}, VK_RETURN, "command 1"},
        {"escape", [](DialogTest&, HWND) {}, VK_ESCAPE, "command 2"},
        {"enter on a focused push button",
         [](DialogTest& t, HWND d) {
             SetFocus(GetDlgItem(d, kApply));
             t.keys(d);
         },
         VK_RETURN, "command " + std::to_string(kApply)},
        {"another default button", [](DialogTest&, HWND d) { SendMessageW(d, DM_SETDEFID, kApply, 0); },
         VK_RETURN, "command " + std::to_string(kApply)},
    };
    for (const auto& c : cases) {
        // A fresh modeless dialog per case, destroyed at the end, since nothing here ends it.
        const HWND dialog = open();
        c.setup(*this, dialog);
        // Clears the init row so the log holds only the key's command.
        heardHere.log.clear();
        key(dialog, c.key);
        EXPECT_EQ(heardHere.log, std::vector<std::string>{c.command}) << c.name;
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, TheDefaultFrameFollowsTheFocusAmongPushButtons) {
    const HWND dialog = open();
    const auto isDefault = [&](int id) {
        return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    EXPECT_TRUE(isDefault(IDOK));
    // lParam TRUE means wParam is the control's handle; focusing a push button moves the default
    // frame onto it.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kApply)), TRUE);
    EXPECT_TRUE(isDefault(kApply));
    EXPECT_FALSE(isDefault(IDOK));
    // Focusing a control that is not a push button gives the frame back to the default id.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kName)), TRUE);
    EXPECT_TRUE(isDefault(IDOK));
    EXPECT_FALSE(isDefault(kApply));
    // DM_SETDEFID moves the default itself, so the frame goes to Cancel too.
    SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_TRUE(isDefault(IDCANCEL));
    EXPECT_FALSE(isDefault(IDOK));
}

TEST_F(DialogTest, ModalDialogRunsUntilEndDialogAndGivesItsResult) {
    // The owner, told the dialog is idle, closes it with the keyboard as a person would.
    int idle = 0;
    // Runs for the owner's messages while the modal loop runs; only the first WM_ENTERIDLE acts,
    // and its lParam is the dialog.
    answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_ENTERIDLE && idle++ == 0) {
            EXPECT_FALSE(IsWindowEnabled(parent)) << "the owner is disabled while the dialog runs";
            EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(lParam)));
            // Escape becomes IDCANCEL in settingsProc, which ends the dialog with that result.
            pal::test::pressKey(VK_ESCAPE);
        }
        return false;
    };
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kDialogId), parent, &settingsProc, 0), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(parent));
    // No template carries 999, so DialogBoxParamW fails with -1 and never starts a loop.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), parent, &settingsProc, 0), -1);
}

// A panel inside a dialog, as a form's tool bar is: it hears its buttons' clicks itself.
LRESULT panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // dialogHeard is checked here because panel windows are not limited to this fixture's
    // lifetime.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && dialogHeard != nullptr)
        dialogHeard->log.push_back("panel command " + std::to_string(LOWORD(wParam)));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// With nobody at the display the responder presses the button an answer names, the dialog's
// own or one inside a panel of it (a picture button by the label it carries unseen); its
// parent hears the click, and the dialog goes on to the next answer.
TEST_F(DialogTest, TheResponderPressesTheButtonAnAnswerNamesWhereverItStandsInTheDialog) {
    WNDCLASSW panelClass{};
    panelClass.lpfnWndProc = &panelProc;
    panelClass.lpszClassName = L"DialogTestPanel";
    RegisterClassW(&panelClass);
    struct Case {
        const char* what;
        std::vector<std::wstring> answers;
        INT_PTR result;
        std::vector<std::string> log;
    };
    // "add" must find the button whose text is "&Add"; "Add a type" is the text of a BS_ICON
    // button, which shows a picture instead of it.
    const Case cases[] = {
        {"the dialog's own", {L"Apply", L"OK"}, IDOK, {"command 110", "command 1"}},
        {"in the panel, by a mnemonic-free label",
         {L"add", L"Cancel"},
         IDCANCEL,
         {"panel command 77", "command 2"}},
        {"the picture button's unseen label",
         {L"Add a type", L"OK"},
         IDOK,
         {"panel command 78", "command 1"}},
    };
    for (const Case& c : cases) {
        heardHere.log.clear();
        bool made = false;
        // The panel and its two buttons, 77 and 78, are made once, at the first idle moment,
        // inside the running dialog.
        answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            const auto dialog = reinterpret_cast<HWND>(lParam);
            if (message != WM_ENTERIDLE || made)
                return false;
            made = true;
            const HWND panel = CreateWindowExW(0, L"DialogTestPanel", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200,
                                               30, dialog, nullptr, nullptr, nullptr);
            CreateWindowExW(0, L"Button", L"&Add", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 24, panel,
                            reinterpret_cast<HMENU>(77), nullptr, nullptr);
            CreateWindowExW(0, L"Button", L"Add a type", WS_CHILD | WS_VISIBLE | BS_ICON, 64, 0, 24, 24,
                            panel, reinterpret_cast<HMENU>(78), nullptr, nullptr);
            return false;
        };
        // Queued before the dialog opens; the responder takes one answer each time the dialog
        // waits, in order.
        for (const std::wstring& a : c.answers)
            pal::test::pushAnswer(a);
        heardHere.log.push_back("opened");
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kDialogId), parent, &settingsProc, 0), c.result)
            << c.what;
        std::vector<std::string> log;
        // Keeps only click rows, dropping "opened" and the WM_INITDIALOG row.
        for (const std::string& line : heardHere.log)
            if (line.rfind("command", 0) == 0 || line.rfind("panel", 0) == 0)
                log.push_back(line);
        EXPECT_EQ(log, c.log) << c.what;
        // Every answer must have been used, so none leaks into the next case.
        EXPECT_EQ(pal::test::pendingAnswers(), 0u) << c.what;
    }
    answer = nullptr;
}

// However a modal dialog ends, its owner is enabled while the dialog still shows, so that the
// activation the closing dialog passes on reaches the owner, and the control that had the focus
// before the dialog opened has it again: keys go on where they went.
TEST_F(DialogTest, AModalDialogGivesActivationAndTheFocusBackToItsOwner) {
    const struct {
        const char* name;
        std::function<void(HWND owner)> run;
        int key;
    } cases[] = {
        {"a dialog box closed by Escape",
         [](HWND owner) { DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kDialogId), owner, &settingsProc, 0); },
         VK_ESCAPE},
        {"a dialog box closed by Enter",
         [](HWND owner) { DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kDialogId), owner, &settingsProc, 0); },
         VK_RETURN},
        {"a message box", [](HWND owner) { MessageBoxW(owner, L"Replace?", L"DravikCad", MB_OKCANCEL); },
         VK_ESCAPE},
    };
    // Id 900 in the owner; it holds the focus that each dialog must give back.
    const HWND edit = make(L"Edit", L"typed", WS_BORDER, {10, 10, 110, 30}, 900);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refocused per case, since a failing case may leave the focus elsewhere.
        SetFocus(edit);
        Log order;
        HWND dialog = nullptr;
        answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
            // Only the first idle moment presses the key and records the dialog, whose visibility
            // the WM_ENABLE branch then checks.
            if (message == WM_ENTERIDLE && !dialog) {
                dialog = reinterpret_cast<HWND>(lParam);
                pal::test::pressKey(c.key);
            } else if (message == WM_ENABLE && wParam) {
                order.push_back(IsWindowVisible(dialog) ? "owner enabled, dialog shown"
                                                        : "owner enabled late");
            } else if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
                order.push_back("owner activated");
            }
            return false;
        };
        c.run(parent);
        answer = nullptr;
        EXPECT_EQ(order, (Log{"owner enabled, dialog shown", "owner activated"}));
        EXPECT_EQ(GetActiveWindow(), parent);
        EXPECT_EQ(GetFocus(), edit);
    }
}

// TRUE lets the dialog set its default focus.
INT_PTR placedProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A dialog whose template names no place opens centred on its owner, or on the screen without
// one; a place the template names is in the owner's client area; either way the dialog stays
// on the screen's work area.
TEST_F(DialogTest, ADialogOpensCentredOnItsOwnerOrWhereItsTemplateSaysAndStaysOnTheScreen) {
    // The primary monitor's work area, the bounds every case checks.
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    const auto centreOf = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const POINT screenCentre = centreOf(work);
    const struct {
        const char* what;
        short x, y;
        RECT owner; // empty: no owner
        bool centred;
    } cases[] = {
        {"no place, an owner", 0, 0, {300, 200, 1100, 800}, true},
        {"no place, no owner", 0, 0, {}, true},
        {"a place, an owner", 20, 16, {300, 200, 1100, 800}, false},
        {"no place, an owner half off the screen", 0, 0, {-700, -500, 100, 300}, true},
        {"a place past the screen's far corner",
         20,
         16,
         {work.right - 10, work.bottom - 10, work.right + 790, work.bottom + 590},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND owner = nullptr;
        // An all-zero rectangle has no width, so that case runs without an owner.
        if (c.owner.right > c.owner.left)
            owner = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, c.owner.left,
                                    c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top,
                                    nullptr, nullptr, nullptr, nullptr);
        // No items and no DS_SETFONT; x and y of 0 mean no place, so the dialog is centred.
        const pal::win::DialogTemplate t{
            0, L"Placed", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, c.x, c.y, 170, 100, nullptr, 0};
        const HWND dialog = pal::win::createDialog(t, owner, &placedProc, 0);
        ASSERT_TRUE(dialog);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        const bool onScreenWhole = c.owner.left >= work.left && c.owner.top >= work.top &&
                                   c.owner.right <= work.right && c.owner.bottom <= work.bottom;
        // An owner partly off the screen cannot be centred on once the dialog is kept on the work
        // area; for the owner at 300, 200 to 1100, 800 the dialog's centre must be within a pixel
        // of 700, 500.
        if (c.centred && (owner == nullptr || onScreenWhole)) {
            const POINT want = owner ? centreOf(c.owner) : screenCentre;
            EXPECT_LE(std::abs(centreOf(r).x - want.x), 1);
            EXPECT_LE(std::abs(centreOf(r).y - want.y), 1);
        } else if (!c.centred && onScreenWhole) {
            POINT corner{0, 0};
            ClientToScreen(owner, &corner);
            EXPECT_GT(r.left, corner.x) << "the template's place, within the owner's client area";
            EXPECT_GT(r.top, corner.y);
        }
        DestroyWindow(dialog);
        if (owner)
            DestroyWindow(owner);
    }
}

TEST_F(DialogTest, CloseBoxAsksForCancel) {
    const HWND dialog = open();
    heardHere.log.clear();
    // The dialog's default handling turns WM_CLOSE into an IDCANCEL click, logged as "command 2".
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    keys(dialog);
    EXPECT_EQ(heardHere.log, std::vector<std::string>{"command 2"});
}

// Leading and trailing spaces are accepted; a minus sign is refused when unsigned; 4294967295 fits
// a UINT and 4294967296 does not; 2147483648 overflows when signed.
TEST_F(DialogTest, NumbersInControls) {
    const HWND dialog = open();
    const struct {
        const wchar_t* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {
        {L"42", FALSE, TRUE, 42},
        {L"  -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
        {L"-7", FALSE, FALSE, 0},
        {L"4x", TRUE, FALSE, 0},
        {L"", TRUE, FALSE, 0},
        {L"4294967295", FALSE, TRUE, 4294967295u},
        {L"4294967296", FALSE, FALSE, 0},
        {L"2147483648", TRUE, FALSE, 0},
    };
    for (const auto& c : cases) {
        SetDlgItemTextW(dialog, kName, c.text);
        // 2 is neither TRUE nor FALSE, so the check shows GetDlgItemInt wrote the flag.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, kName, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    BOOL ok = TRUE;
    // No control carries 9999; the result is 0 and the flag FALSE.
    EXPECT_EQ(GetDlgItemInt(dialog, 9999, &ok, TRUE), 0u);
    EXPECT_FALSE(ok);
}

TEST_F(DialogTest, ControlColoursComeFromTheParentOrTheSystem) {
    const HWND dialog = open();
    const HWND edit = GetDlgItem(dialog, kName);
    // HDC 0 is passed; only the returned brush handle is compared, never drawn with.
    const auto brush = SendMessageW(dialog, WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(edit));
    const auto face =
        SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(GetDlgItem(dialog, kLabel)));
    EXPECT_NE(brush, 0);
    EXPECT_NE(face, 0);
    EXPECT_NE(brush, face) << "edits take the window colour, labels the face colour";
}

} // namespace
} // namespace controlstest

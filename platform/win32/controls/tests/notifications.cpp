/*
 * Gives control tests a parent window whose procedure, parentProc, writes the notifications of
 * child controls into a log as readable "id:NAME" entries. SetUp points the static current at the
 * running fixture and creates the parent window. parentProc reaches the fixture through current,
 * offers each message to its answer hook first, and otherwise logs WM_COMMAND, WM_NOTIFY and
 * scroll messages. Tests create children with make and drive them with clicks, keys and typed
 * characters, each of which pumps the queue. take pumps once more and hands over the log, emptied.
 * TearDown clears current, after which parentProc passes everything to DefWindowProcW.
 */
#include "notifications.h"

#include <gtest/gtest.h>

#include <map>

namespace controlstest {

// Set in SetUp and cleared in TearDown. While it is null, parentProc logs nothing.
ControlTest* ControlTest::current = nullptr;

namespace {

// Lowercases ASCII and turns any character from 128 up into '?', so "Button" becomes "button",
// which is a key of commandName's table.
std::string lower(std::wstring s) {
    std::string out;
    for (wchar_t c : s)
        out += static_cast<char>(c < 128 ? std::tolower(static_cast<int>(c)) : '?');
    return out;
}

// Notification codes overlap between classes, so they are named by the class that sends them.
std::string commandName(const std::string& cls, UINT code) {
    // Built once, on the first call. Lookup goes by class first and then by code within that
    // class.
    static const std::map<std::string, std::map<UINT, std::string>> names = {
        {"button",
         {{BN_CLICKED, "BN_CLICKED"},
          {BN_HILITE, "BN_HILITE"},
          {BN_UNHILITE, "BN_UNHILITE"},
          {BN_DISABLE, "BN_DISABLE"},
          {BN_DOUBLECLICKED, "BN_DOUBLECLICKED"},
          {BN_SETFOCUS, "BN_SETFOCUS"},
          {BN_KILLFOCUS, "BN_KILLFOCUS"}}},
        {"edit",
         {{EN_SETFOCUS, "EN_SETFOCUS"},
          {EN_KILLFOCUS, "EN_KILLFOCUS"},
          {EN_CHANGE, "EN_CHANGE"},
          {EN_UPDATE, "EN_UPDATE"},
          {EN_MAXTEXT, "EN_MAXTEXT"}}},
        {"static", {{STN_CLICKED, "STN_CLICKED"}, {STN_DBLCLK, "STN_DBLCLK"}}},
        {"listbox",
         {{LBN_SELCHANGE, "LBN_SELCHANGE"},
          {LBN_DBLCLK, "LBN_DBLCLK"},
          {LBN_SETFOCUS, "LBN_SETFOCUS"},
          {LBN_KILLFOCUS, "LBN_KILLFOCUS"}}},
        {"combobox",
         {{CBN_SELCHANGE, "CBN_SELCHANGE"},
          {CBN_DBLCLK, "CBN_DBLCLK"},
          {CBN_SETFOCUS, "CBN_SETFOCUS"},
          {CBN_KILLFOCUS, "CBN_KILLFOCUS"},
          {CBN_EDITCHANGE, "CBN_EDITCHANGE"},
          {CBN_EDITUPDATE, "CBN_EDITUPDATE"},
          {CBN_DROPDOWN, "CBN_DROPDOWN"},
          {CBN_CLOSEUP, "CBN_CLOSEUP"},
          {CBN_SELENDOK, "CBN_SELENDOK"},
          {CBN_SELENDCANCEL, "CBN_SELENDCANCEL"}}},
    };
    auto c = names.find(cls);
    if (c != names.end()) {
        auto n = c->second.find(code);
        if (n != c->second.end())
            return n->second;
    }
    // An unknown class or code falls back to the class name and the number, for example
    // "listbox#99".
    return cls + "#" + std::to_string(code);
}

std::string notifyName(UINT code) {
    static const std::map<UINT, std::string> names = {
        {NM_CLICK, "NM_CLICK"},           {NM_RETURN, "NM_RETURN"},   {NM_SETFOCUS, "NM_SETFOCUS"},
        {MCN_SELCHANGE, "MCN_SELCHANGE"}, {MCN_SELECT, "MCN_SELECT"}, {MCN_VIEWCHANGE, "MCN_VIEWCHANGE"},
        {BCN_DROPDOWN, "BCN_DROPDOWN"}};
    auto n = names.find(code);
    // WM_NOTIFY codes are negative values held in a UINT. The cast to int prints them with their
    // sign, for example "WM_NOTIFY#-5", instead of as a large unsigned number.
    return n == names.end() ? "WM_NOTIFY#" + std::to_string(static_cast<int>(code)) : n->second;
}

std::string scrollName(WORD code) {
    static const char* const names[] = {"SB_LINEUP",   "SB_LINEDOWN",      "SB_PAGEUP",
                                        "SB_PAGEDOWN", "SB_THUMBPOSITION", "SB_THUMBTRACK",
                                        "SB_TOP",      "SB_BOTTOM",        "SB_ENDSCROLL"};
    // SB_LINEUP through SB_ENDSCROLL are 0 through 8 in this order, so the code indexes the array
    // directly. Any other code gives "SB#" and the number.
    return code < 9 ? names[code] : "SB#" + std::to_string(code);
}

// Reads at most 63 characters of the class name before lowercasing it.
std::string classOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return lower(name);
}

LRESULT parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlTest* t = ControlTest::current;
    // The answer hook runs before logging. When it returns true, its result is returned and the
    // message is neither logged nor passed on.
    if (t && t->answer) {
        LRESULT result = 0;
        if (t->answer(message, wParam, lParam, result))
            return result;
    }
    if (t) {
        switch (message) {
        case WM_COMMAND:
            // A non-null lParam is the handle of the control that sent the command, so the code is
            // named by that control's class. A null lParam is logged with only the id.
            if (lParam)
                t->log.push_back(std::to_string(LOWORD(wParam)) + ":" +
                                 commandName(classOf(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)));
            else
                t->log.push_back("WM_COMMAND " + std::to_string(LOWORD(wParam)));
            return 0;
        case WM_NOTIFY: {
            const auto* h = reinterpret_cast<const NMHDR*>(lParam);
            t->log.push_back(std::to_string(h->idFrom) + ":" + notifyName(h->code));
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL: {
            std::string entry = std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) + ":" +
                                (message == WM_HSCROLL ? "WM_HSCROLL " : "WM_VSCROLL ") +
                                scrollName(LOWORD(wParam));
            // Only the two thumb codes carry a position in the high word, so the position is
            // appended only for them, as in "3:WM_HSCROLL SB_THUMBTRACK 40".
            if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)
                entry += " " + std::to_string(HIWORD(wParam));
            t->log.push_back(entry);
            return 0;
        }
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// Reads at most 511 characters; any longer text is cut.
std::wstring textOf(HWND hwnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

// current is set before the window is created, so parentProc sees the fixture even for messages
// sent during creation. CS_DBLCLKS lets the parent receive double-click messages. The final pump
// delivers creation and activation messages before the test starts.
void ControlTest::SetUp() {
    UserTest::SetUp();
    current = this;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &parentProc;
    wc.lpszClassName = L"ControlParent";
    // Registration fails if the class name is already registered, and this assertion turns that
    // into a test failure.
    ASSERT_TRUE(RegisterClassExW(&wc));
    parent = CreateWindowExW(0, L"ControlParent", L"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600,
                             400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    SetForegroundWindow(parent);
    pump();
}

void ControlTest::TearDown() {
    current = nullptr;
    UserTest::TearDown();
}

// WS_CHILD and WS_VISIBLE are always added. The control id travels in the menu parameter, where a
// child window takes its id, and r is converted to a width and height in the parent's client
// coordinates. A failure is only an EXPECT, so the test goes on with a null handle.
HWND ControlTest::make(LPCWSTR className, LPCWSTR text, DWORD style, RECT r, int id) {
    const HWND hwnd = CreateWindowExW(0, className, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, parent,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    EXPECT_TRUE(hwnd) << "cannot create a control of its class";
    return hwnd;
}

// Pumping first lets pending notifications reach the log. The swap then hands them over and leaves
// log empty for the next call.
Log ControlTest::take() {
    pump();
    Log out;
    out.swap(log);
    return out;
}

// x and y are in the control's client coordinates and are mapped to the screen for the simulated
// click.
void ControlTest::clickAt(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    pal::test::click(p);
    pump();
}

// The hook answers NM_RCLICK with taken and records the point of any WM_CONTEXTMENU that names
// this control. It returns true for every WM_CONTEXTMENU, so none of them reaches DefWindowProcW.
// The hook is removed after the pump because it captures the local asked by reference. The result
// is empty when no context menu was asked for.
std::optional<POINT> contextMenuAfterRightClick(ControlTest& t, HWND control, POINT at, LRESULT taken) {
    std::optional<POINT> asked;
    t.answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_RCLICK) {
            result = taken;
            return true;
        }
        if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == control)
            asked = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return message == WM_CONTEXTMENU;
    };
    POINT screen = at;
    ClientToScreen(control, &screen);
    pal::test::click(screen, pal::test::MouseButton::Right);
    t.pump();
    t.answer = nullptr;
    return asked;
}

// When NM_RCLICK is answered with 0, the control must ask for a context menu at the screen point
// of the click. When it is answered with 1, the click counts as handled and no request may arrive.
void expectRightClickAsksForTheContextMenu(ControlTest& t, HWND control, POINT at) {
    POINT screen = at;
    ClientToScreen(control, &screen);
    const std::optional<POINT> left = contextMenuAfterRightClick(t, control, at, 0);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->x, screen.x);
    EXPECT_EQ(left->y, screen.y);
    EXPECT_FALSE(contextMenuAfterRightClick(t, control, at, 1).has_value());
}

void ControlTest::doubleClickAt(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    pal::test::doubleClick(p);
    pump();
}

void ControlTest::press(int key, std::initializer_list<int> modifiers) {
    pal::test::pressKey(key, modifiers);
    pump();
}

// Each UTF-16 unit is posted as WM_CHAR with a repeat count of 1 to whatever window has the focus
// at that moment. The characters take effect only when pump delivers them.
void ControlTest::type(const std::wstring& text) {
    for (wchar_t c : text)
        PostMessageW(GetFocus(), WM_CHAR, c, 1);
    pump();
}

void ControlTest::pump() {
    pal::test::pump();
}

} // namespace controlstest

/*
 * Records which named window received which message, and compares recorded sequences with expected
 * tables. Windows of the Recorded class run Recorder::proc, which learns each window's name from
 * its creation parameter or from pending, appends "name:message" to the log while recording is on,
 * and lets an optional hook answer before DefWindowProcW. Windows of other classes can be
 * subclassed with watch; their procedure logs and then forwards to the procedure it replaced. Both
 * procedures reach the recorder through the static current, which SetUp points at the fixture's
 * recorder and TearDown clears, so messages outside a test fall through to default handling.
 */
#include "recorder.h"

#include "pal/format.h"
#include "pal/text.h"

#include <algorithm>

namespace usertest {

// Null outside a test; both window procedures then pass messages straight to default handling.
Recorder* Recorder::current = nullptr;

namespace {

struct Name {
    UINT message;
    const char* name;
};
// Searched in order by messageName, so a value listed twice would take its first name.
constexpr Name kNames[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_CANCELMODE, "WM_CANCELMODE"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_STYLECHANGING, "WM_STYLECHANGING"},
    {WM_STYLECHANGED, "WM_STYLECHANGED"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_SYSCHAR, "WM_SYSCHAR"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
    {WM_MDIACTIVATE, "WM_MDIACTIVATE"},
    {WM_USER, "WM_USER"},
    // The dialog manager's, the menus' and the controls' messages of the tables.
    {WM_SETFONT, "WM_SETFONT"},
    {WM_INITDIALOG, "WM_INITDIALOG"},
    {WM_ENTERIDLE, "WM_ENTERIDLE"},
    {WM_GETDLGCODE, "WM_GETDLGCODE"},
    {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
    {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
    {WM_INITMENU, "WM_INITMENU"},
    {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
    {WM_UNINITMENUPOPUP, "WM_UNINITMENUPOPUP"},
    {WM_MENUSELECT, "WM_MENUSELECT"},
    {WM_MDICREATE, "WM_MDICREATE"},
    {WM_MDIDESTROY, "WM_MDIDESTROY"},
    {WM_MDIREFRESHMENU, "WM_MDIREFRESHMENU"},
    {0x0131, "WM_LBTRACKPOINT"},
    {0x00B1, "EM_SETSEL"},
    {0x00F1, "BM_SETCHECK"},
    {0x00F3, "BM_SETSTATE"},
    {0x00F5, "BM_CLICK"},
};

} // namespace

std::string messageName(UINT message) {
    for (const Name& n : kNames) {
        if (n.message == message)
            return n.name;
    }
    // Values strictly between WM_USER and WM_APP are shown relative to WM_USER, e.g. 0x0405
    // becomes WM_USER+5; WM_USER itself is found in the table first.
    if (message > WM_USER && message < WM_APP)
        return pal::format("WM_USER+%u", message - WM_USER);
    // Anything else prints as four hex digits.
    return pal::format("0x%04X", message);
}

namespace {

constexpr const char* kOptional = " (optional)";

// A row is optional only if it ends in the mark and has something before it.
bool isOptional(const std::string& row) {
    const std::string mark(kOptional);
    return row.size() > mark.size() && row.compare(row.size() - mark.size(), mark.size(), mark) == 0;
}

std::string bare(const std::string& row) {
    return isOptional(row) ? row.substr(0, row.size() - std::string(kOptional).size()) : row;
}

// Matches got[i..] against expected[j..]; an optional row may match or be passed over.
bool matchFrom(const std::vector<std::string>& got, size_t i, const std::vector<std::string>& expected,
               size_t j) {
    // With every expected row used, the match holds only if every recorded row is used too.
    if (j == expected.size())
        return i == got.size();
    const bool may = isOptional(expected[j]);
    // Tries the expected row as present first; if the rest then fails, an optional row is tried as
    // absent, so each way of passing over optional rows is tried.
    if (i < got.size() && got[i] == bare(expected[j]) && matchFrom(got, i + 1, expected, j + 1))
        return true;
    // A required row that does not match ends this path.
    return may && matchFrom(got, i, expected, j + 1);
}

} // namespace

// Marks a row as one that may be missing from the recording.
std::string optional(const std::string& row) {
    return row + kOptional;
}

bool sameOrder(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    return matchFrom(got, 0, expected, 0);
}

std::vector<std::string>
keptRows(const std::vector<std::string>& rows,
         const std::function<bool(const std::string& who, const std::string& message)>& keep) {
    std::vector<std::string> out;
    for (const std::string& row : rows) {
        // Rows are split at their first colon into window name and message; a row without a colon
        // is dropped.
        const size_t colon = row.find(':');
        if (colon != std::string::npos && keep(row.substr(0, colon), row.substr(colon + 1)))
            out.push_back(row);
    }
    return out;
}

std::string describeOrder(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    std::string out = "\n     got                              expected\n";
    // Runs to the longer of the two lists, leaving the shorter side blank.
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        std::string left = i < got.size() ? got[i] : "";
        // Pads the left column to 33 characters, or adds one space when the row is longer, so the
        // two columns never touch.
        left.resize(std::max<size_t>(left.size() + 1, 33), ' ');
        out += pal::format("%3zu  ", i) + left + (i < expected.size() ? expected[i] : "") + "\n";
    }
    return out;
}

LRESULT Recorder::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder* r = current;
    if (!r)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The name is settled at WM_NCCREATE; any message before it takes pending in the branch below,
    // but only when no name is known yet.
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A document window's creation parameter is the client's, not a name.
        if (cs->lpCreateParams && !(cs->dwExStyle & WS_EX_MDICHILD))
            r->names[hwnd] = static_cast<const char*>(cs->lpCreateParams);
        else if (r->pending)
            r->names[hwnd] = r->pending;
    } else if (r->pending && !r->names.count(hwnd)) {
        r->names[hwnd] = r->pending;
    }
    // Logged before the hook runs, so a message the hook answers is still recorded.
    r->note(hwnd, message);
    if (r->hook) {
        LRESULT result = 0;
        // A true from the hook replaces default handling with the result it set.
        if (r->hook(hwnd, message, wParam, lParam, result))
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Recorder::note(HWND hwnd, UINT message) {
    // Queries the layer makes of itself are not part of the sequences.
    const bool quiet = message == WM_GETTEXT || message == WM_GETTEXTLENGTH || message == WM_NCHITTEST ||
                       message == WM_SETCURSOR || message == WM_GETICON;
    if (recording && !quiet) {
        auto it = names.find(hwnd);
        // A window with no known name is logged as ?.
        log.push_back((it == names.end() ? std::string("?") : it->second) + ":" + messageName(message));
    }
}

void Recorder::watch(HWND hwnd, const char* name) {
    names[hwnd] = name;
    // Keeps the procedure SetWindowLongPtrW replaced, so watchedProc can forward to it.
    watched[hwnd] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::watchedProc)));
}

LRESULT Recorder::watchedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder* r = current;
    // The iterator is only compared when r is non-null; a null r ends the condition first.
    auto it = r ? r->watched.find(hwnd) : decltype(r->watched)::iterator{};
    if (!r || it == r->watched.end())
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const WNDPROC own = it->second;
    r->note(hwnd, message);
    return CallWindowProcW(own, hwnd, message, wParam, lParam);
}

void RecordedTest::SetUp() {
    UserTest::SetUp();
    // Set before registering the class, so the messages of any window created later in the test
    // are recorded.
    Recorder::current = &recorder;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Recorder::proc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = L"Recorded";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(6));
    ASSERT_NE(RegisterClassExW(&wc), 0);
}

void RecordedTest::TearDown() {
    // Stops recording and drops the hook before the base teardown, so messages sent during it are
    // neither logged nor handed to a hook that captures this test's locals.
    recorder.recording = false;
    recorder.hook = nullptr;
    UserTest::TearDown();
    // Cleared last, so messages during the base teardown still reach the recorder's procedures.
    Recorder::current = nullptr;
}

HWND RecordedTest::create(const char* name, DWORD style, HWND parent, RECT r, int id, DWORD exStyle) {
    // pending names the window for messages that arrive before WM_NCCREATE; the name is also
    // passed as the creation parameter, which proc reads at WM_NCCREATE.
    recorder.pending = name;
    HWND h =
        CreateWindowExW(exStyle, L"Recorded", pal::text::fromUtf8(name).c_str(), style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, const_cast<char*>(name));
    // Cleared so windows created elsewhere later are not given this name.
    recorder.pending = nullptr;
    EXPECT_NE(h, nullptr) << name;
    return h;
}

HWND RecordedTest::win(const std::string& name) const {
    // Returns a live window with that name; names of destroyed windows stay in the map but fail
    // IsWindow.
    for (auto& [h, n] : recorder.names) {
        if (n == name && IsWindow(h))
            return h;
    }
    return nullptr;
}

std::vector<std::string> RecordedTest::take() {
    // Moving out and then clearing leaves the log empty whatever state the move left it in.
    auto out = std::move(recorder.log);
    recorder.log.clear();
    return out;
}

} // namespace usertest

/*
 * Keeps a top-level window with an edit control that shows the log, read through the reader it was
 * given. Each showing calls Refresh, which passes the count of bytes shown so far, replaces the
 * text only for a fresh snapshot and scrolls to the end. Closing hides the window, so its text
 * stays. SetTheme sets the brush and text colour that the colour messages hand to the edit.
 */
#include "frame/LogWindow.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikUI/Themes.h"
#include "windows.h"

#include <climits>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace Dravik::UI {

namespace {

constexpr DWORD kWindowStyle = 0x16CF0000;
constexpr DWORD kWindowExStyle = 0x40000;
constexpr DWORD kEditStyle = 0x50300804;
constexpr UINT kClassStyle = 67;

} // namespace

// Both colour messages go to OnEditColor, so the edit takes the theme's colours whichever of them
// it sends.
BEGIN_MESSAGE_MAP(LogWindow, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_WINDOWPOSCHANGED()
ON_MESSAGE(WM_CTLCOLORSTATIC, &LogWindow::OnEditColor)
ON_MESSAGE(WM_CTLCOLOREDIT, &LogWindow::OnEditColor)
END_MESSAGE_MAP()

LogWindow::LogWindow(Reader reader) : m_reader(std::move(reader)) {}

LogWindow::~LogWindow() {
    if (m_hWnd != nullptr)
        DestroyWindow();
}

bool LogWindow::Create() {
    const LPCWSTR windowClass = AfxRegisterWndClass(kClassStyle);
    return CreateEx(kWindowExStyle, windowClass, Dravik::I18n::Translate("log_window").c_str(), kWindowStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr) != FALSE;
}

void LogWindow::SetTheme(int theme) {
    m_theme = theme;
    m_ground.DeleteObject();
    const ThemeInfo* info = Dravik::UI::GetTheme(theme);
    // The default control theme makes no brush, so OnEditColor falls back to Default and any text
    // colour kept from an earlier theme goes unused.
    if (info != nullptr && info->ControlTheme != xtpControlThemeDefault) {
        const XTP_CONTROL_THEME_COLORS colours = GetListColors(theme);
        m_ground.CreateSolidBrush(colours.clrFace);
        m_textColour = colours.clrText;
    }
    if (m_edit.m_hWnd != nullptr)
        m_edit.Invalidate();
}

LRESULT LogWindow::OnEditColor(WPARAM wParam, LPARAM lParam) {
    if (m_ground.m_hObject == nullptr)
        return Default();
    LOGBRUSH ground{};
    m_ground.GetLogBrush(&ground);
    const auto dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, m_textColour);
    ::SetBkColor(dc, ground.lbColor);
    // For these messages, the returned brush paints the control's background.
    return reinterpret_cast<LRESULT>(m_ground.m_hObject);
}

void LogWindow::Refresh() {
    if (m_edit.m_hWnd == nullptr)
        return;
    LogSnapshot snapshot;
    try {
        snapshot = m_reader(m_shown);
    } catch (const std::system_error& e) {
        // Refresh runs inside the window's own show messages: a log gone bad must not end the
        // program, and the window keeps what it showed.
        DVLog_Write(DVLogWarning, "The log window could not read the log: %s", e.what());
        return;
    } catch (const std::bad_alloc&) {
        DVLog_Write(DVLogWarning, "The log window could not read the log: it does not fit in memory");
        return;
    }
    if (!snapshot.fresh)
        return;
    m_edit.SetWindowText(LogTextForEdit(snapshot.bytes).c_str());
    // Scrolling by INT_MAX lines brings the last line into view.
    m_edit.SendMessage(EM_LINESCROLL, 0, INT_MAX);
    // The next Refresh passes this count to the reader.
    m_shown = snapshot.bytes.size();
}

int LogWindow::OnCreate(LPCREATESTRUCTW lpcs) {
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    if (!m_edit.Create(kEditStyle, client, this, kEditId))
        return -1;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The stock GUI font is the fallback when the message font cannot be had. m_font is a member,
    // so the handle given to the edit stays valid as long as the window does.
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
        m_font.CreateFontIndirect(&metrics.lfMessageFont))
        font = m_font.GetSafeHandle();
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return 0;
}

void LogWindow::OnClose() {
    // Hiding the window in place of the default close keeps the window and its text for the next
    // showing.
    ShowWindow(SW_HIDE);
}

void LogWindow::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_edit.m_hWnd != nullptr)
        m_edit.MoveWindow(0, 0, cx, cy);
}

void LogWindow::OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    if (show)
        Refresh();
}

void LogWindow::OnWindowPosChanged(WINDOWPOS* pos) {
    CWnd::OnWindowPosChanged(pos);
    if (pos != nullptr && (pos->flags & SWP_SHOWWINDOW) != 0)
        Refresh();
}

} // namespace Dravik::UI

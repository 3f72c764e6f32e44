/*
 * Opens help pages in a pop-up frame beside the application's main frame. CreateHelpWindow gives
 * the help window the right quarter of the main frame's area and shrinks the main frame to the
 * rest, saving the main frame's rectangle and maximised state for closing to give back. While the
 * keep-beside toggle is on, moving or sizing the help window resizes the main frame to meet its
 * left edge, and KeepBesideMainFrame does the reverse; m_adjusting stops these moves from
 * answering each other. Navigate stores the address so a window created later opens on it. The
 * frame deletes its view and tells its owning engine when destroyed.
 */
#include "ribbon/EmbeddedHelpFrame.h"

#include "ribbon/EmbeddedHtmlView.h"
#include "ribbon/FrameToolsEngine.h"

#include "DravikKernel/KernelServices.h"
#include "DravikUI/GenericMainFrame.h"

#include <iterator>

namespace {

// A minimised or maximised window's rectangle is no normal placement to line another window up
// with, so every alignment step skips such windows.
bool minimisedOrMaximised(HWND window) {
    return ::IsIconic(window) || ::IsZoomed(window);
}

} // namespace

IMPLEMENT_DYNAMIC(CEmbeddedHelpFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CEmbeddedHelpFrame, CFrameWnd)
ON_WM_SYSCOMMAND()
ON_WM_MOVE()
ON_WM_SIZE()
ON_COMMAND(CEmbeddedHelpFrame::kKeepBesideCommand, &CEmbeddedHelpFrame::OnKeepBeside)
ON_UPDATE_COMMAND_UI(CEmbeddedHelpFrame::kKeepBesideCommand, &CEmbeddedHelpFrame::OnUpdateKeepBeside)
ON_COMMAND(CEmbeddedHelpFrame::kBackCommand, &CEmbeddedHelpFrame::OnBack)
ON_COMMAND(CEmbeddedHelpFrame::kForwardCommand, &CEmbeddedHelpFrame::OnForward)
END_MESSAGE_MAP()

CEmbeddedHelpFrame::CEmbeddedHelpFrame(CFrameToolsEngine* owner) : m_owner(owner) {}

CEmbeddedHelpFrame::~CEmbeddedHelpFrame() {
    // The view's window went with the frame's; the view itself is the frame's to delete.
    delete m_view;
    // The owner is told from the destructor, so it hears of every deletion, including one on a
    // failed CreateHelpWindow.
    if (m_owner != nullptr)
        m_owner->OnEmbeddedHelpDestroyed();
}

bool CEmbeddedHelpFrame::CreateToolBar() {
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, 0x50002830, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return false;
    // Back, forward and the pin that keeps the windows together, drawn as plain glyphs.
    constexpr int kSide = 16;
    // Three 16-pixel glyphs go side by side into one 48 by 16 bitmap: back at x 0 to 15, forward
    // at 16 to 31 and the pin at 32 to 47. The toolbar takes images in button order and a
    // separator uses none, so the fourth button gets the third glyph.
    CClientDC screen(this);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    m_toolBarImages.CreateCompatibleBitmap(&screen, 3 * kSide, kSide);
    CBitmap* old = dc.SelectObject(&m_toolBarImages);
    dc.FillSolidRect(CRect(0, 0, 3 * kSide, kSide), ::GetSysColor(COLOR_BTNFACE));
    CBrush ink(RGB(40, 70, 140));
    CPen edge(PS_SOLID, 1, RGB(40, 70, 140));
    CBrush* oldBrush = dc.SelectObject(&ink);
    CPen* oldPen = dc.SelectObject(&edge);
    const POINT back[] = {{3, 8}, {9, 2}, {9, 6}, {13, 6}, {13, 10}, {9, 10}, {9, 14}};
    const POINT forward[] = {{kSide + 13, 8}, {kSide + 7, 2},  {kSide + 7, 6}, {kSide + 3, 6},
                             {kSide + 3, 10}, {kSide + 7, 10}, {kSide + 7, 14}};
    dc.Polygon(back, static_cast<int>(std::size(back)));
    dc.Polygon(forward, static_cast<int>(std::size(forward)));
    dc.Rectangle(2 * kSide + 3, 3, 2 * kSide + 7, 13);  // the left window
    dc.Rectangle(2 * kSide + 9, 3, 2 * kSide + 13, 13); // the right one, beside it
    // The original objects are selected back before the brush, pen and memory DC go out of scope,
    // which also frees the bitmap from the DC before the toolbar takes its handle.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
    // Buttons are 7 by 6 pixels larger than the 16-pixel images, the margin MFC toolbars require
    // around an image.
    m_toolBar.SetSizes(CSize(kSide + 7, kSide + 6), CSize(kSide, kSide));
    m_toolBar.SetBitmap(static_cast<HBITMAP>(m_toolBarImages.GetSafeHandle()));
    const UINT buttons[] = {kBackCommand, kForwardCommand, ID_SEPARATOR, kKeepBesideCommand};
    return m_toolBar.SetButtons(buttons, static_cast<int>(std::size(buttons))) != FALSE;
}

bool CEmbeddedHelpFrame::CreateHelpWindow() {
    // A second call on a created window does nothing more.
    if (::IsWindow(m_hWnd))
        return true;
    Dravik::UI::GenericMainFrame* main = m_owner != nullptr ? m_owner->GetMainFrame() : nullptr;
    if (main == nullptr || !::IsWindow(main->m_hWnd))
        return false;
    // The main frame's rectangle and maximised state are kept so that closing the help window can
    // give them back.
    m_mainFrame = main->m_hWnd;
    ::GetWindowRect(m_mainFrame, &m_mainRect);
    m_mainWasMaximised = ::IsZoomed(m_mainFrame) != FALSE;

    // The room the two windows share: the help window takes its right quarter.
    CRect room = m_mainRect;
    // A minimised or maximised main frame has no usable rectangle, so the windows share the screen
    // instead. Example: a room 1600 wide starting at 0 gives split = 1600 - 400 = 1200, so help
    // spans 1200 to 1600 and the main frame 0 to 1200.
    if (minimisedOrMaximised(m_mainFrame))
        room = CRect(0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
    const int split = room.right - room.Width() / 4;
    const CRect help(split, room.top, room.right, room.bottom);
    m_adjusting = true; // the main frame is placed below, once the window stands
    const BOOL created =
        Create(nullptr, DVLoadString(kCaptionStringId).c_str(), WS_POPUP | WS_OVERLAPPEDWINDOW, help);
    m_adjusting = false;
    if (!created)
        return false; // the frame deleted itself
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(1))));
    m_view = new CEmbeddedHtmlView;
    // Marks the view as this frame's: its PostNcDestroy then leaves the object for this destructor
    // to delete, and page titles become this frame's caption.
    m_view->SetInHelpFrame(true);
    if (!CreateToolBar() ||
        !m_view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
        DestroyWindow(); // deletes the frame, which tells its owner
        return false;
    }
    // An address passed to Navigate before the window existed is opened now.
    if (!m_url.empty())
        m_view->Navigate2(m_url.c_str());

    m_adjusting = true;
    // Restored first so that the move below sets the main frame's normal size.
    if (minimisedOrMaximised(m_mainFrame))
        ::ShowWindow(m_mainFrame, SW_RESTORE);
    ::MoveWindow(m_mainFrame, room.left, room.top, split - room.left, room.Height(), TRUE);
    m_adjusting = false;
    // Places the toolbar and the view, created as the first pane, before the frame is shown.
    RecalcLayout();
    ShowWindow(SW_SHOW);
    return true;
}

bool CEmbeddedHelpFrame::Navigate(const std::wstring& url) {
    // The address is kept even when no view exists yet, for CreateHelpWindow to open; the result
    // is always true.
    m_url = url;
    if (m_view != nullptr && ::IsWindow(m_view->m_hWnd))
        m_view->Navigate2(url.c_str());
    return true;
}

void CEmbeddedHelpFrame::OnKeepBeside() {
    m_keepBeside = !m_keepBeside;
    // Turning the toggle on lines the main frame up at once rather than at the next move.
    KeepMainFrameBeside();
}

void CEmbeddedHelpFrame::OnUpdateKeepBeside(CCmdUI* ui) {
    ui->SetCheck(m_keepBeside ? 1 : 0);
}

void CEmbeddedHelpFrame::OnBack() {
    if (m_view != nullptr)
        m_view->GoBack();
}

void CEmbeddedHelpFrame::OnForward() {
    if (m_view != nullptr)
        m_view->GoForward();
}

void CEmbeddedHelpFrame::OnMove(int x, int y) {
    CFrameWnd::OnMove(x, y);
    // While the toggle is on, every move of the help window drags the main frame along; OnSize
    // does the same for resizing.
    KeepMainFrameBeside();
}

void CEmbeddedHelpFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    KeepMainFrameBeside();
}

void CEmbeddedHelpFrame::KeepMainFrameBeside() {
    if (m_adjusting || !m_keepBeside || !::IsWindow(m_hWnd) || !::IsWindow(m_mainFrame) ||
        minimisedOrMaximised(m_mainFrame) || minimisedOrMaximised(m_hWnd))
        return;
    CRect main, help;
    ::GetWindowRect(m_mainFrame, &main);
    GetWindowRect(&help);
    // The main frame keeps its left edge and is stretched to end at the help window's left edge,
    // with the help window's top and height; if it starts at or right of that edge it would get no
    // width, so nothing moves. Example: main.left 100 and help.left 900 give x 100, width 800.
    if (main.left >= help.left)
        return;
    // m_adjusting is set around each move this class makes, so OnMove, OnSize and both alignment
    // methods return early instead of answering a move made here.
    m_adjusting = true;
    ::MoveWindow(m_mainFrame, main.left, help.top, help.left - main.left, help.Height(), TRUE);
    m_adjusting = false;
}

void CEmbeddedHelpFrame::KeepBesideMainFrame() {
    if (m_adjusting || !m_keepBeside || !::IsWindow(m_hWnd) || !::IsWindow(m_mainFrame) ||
        minimisedOrMaximised(m_mainFrame))
        return;
    CRect main, help;
    ::GetWindowRect(m_mainFrame, &main);
    GetWindowRect(&help);
    // The reverse direction: the help window starts at the main frame's right edge, takes its top
    // and bottom and keeps its own right edge, unless that leaves it no width.
    if (main.right >= help.right)
        return;
    m_adjusting = true;
    MoveWindow(CRect(main.right, main.top, help.right, main.bottom));
    m_adjusting = false;
}

// The SC_ value is masked with 0xFFF0 because the system uses its low four bits; the main frame is
// restored only when the toggle is on and the main frame is neither minimised nor maximised, after
// the help window is hidden.
void CEmbeddedHelpFrame::OnSysCommand(UINT id, LPARAM lParam) {
    // Closing gives the main frame back the room it had before the help came.
    if ((id & 0xFFF0) == SC_CLOSE && m_keepBeside && ::IsWindow(m_mainFrame) &&
        !minimisedOrMaximised(m_mainFrame)) {
        ShowWindow(SW_HIDE);
        m_adjusting = true;
        ::MoveWindow(m_mainFrame, m_mainRect.left, m_mainRect.top, m_mainRect.Width(), m_mainRect.Height(),
                     TRUE);
        if (m_mainWasMaximised)
            ::ShowWindow(m_mainFrame, SW_MAXIMIZE);
        m_adjusting = false;
    }
    CFrameWnd::OnSysCommand(id, lParam);
}

/*
 * Implements a status bar that owns a list of panes, lays them out, paints them and routes the
 * bar's window text to the first pane. Each pane keeps its text, width, style, icon and an
 * optional hosted child window. Changes that affect geometry call back into the bar's
 * RecalcLayout, which recomputes every pane rectangle through layout() and moves the hosted
 * windows. Rectangles are not stored, so GetItemRect, paint and RecalcLayout each recompute them
 * from the current client size. Idle command updates reach text panes through a private CCmdUI
 * subclass that records the handler's enable state and text.
 */
#include "xtp/StatusBar.h"

#include "afx/wndmsg.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"

#include <algorithm>
#include <numeric>

IMPLEMENT_DYNAMIC(CXTPStatusBar, CControlBar)

namespace {

constexpr int kGap = 2;             // between panes
constexpr int kStatusBarMargin = 2; // at the bar's left and right ends
// Inner horizontal padding of pane content; it is also added on both sides of a text pane's
// starting width.
constexpr int kTextPad = 4;

// A pane's update handler's answer.
class PaneCmdUI : public CCmdUI {
public:
    // Starts as enabled, so a pane stays enabled unless a handler, or DoUpdate's no-handler
    // fallback, calls Enable(FALSE).
    bool enabled = true;
    bool textGiven = false;
    CString text;
    void Enable(BOOL bOn) override {
        enabled = bOn != FALSE;
        // An override of Enable must set m_bEnableChanged as the base version does, because
        // DoUpdate reads it to decide whether to apply its disable-if-no-handler fallback.
        m_bEnableChanged = TRUE;
    }
    // Check state means nothing for a pane and is ignored.
    void SetCheck(int) override {}
    void SetText(LPCTSTR lpszText) override {
        text = lpszText;
        // textGiven separates a handler that set empty text from one that set no text, so
        // OnUpdateCmdUI overwrites pane text only after a SetText call.
        textGiven = true;
    }
};

} // namespace

// CXTPStatusBarPane ---------------------------------------------------------------------------

CXTPStatusBarPane::CXTPStatusBarPane(CXTPStatusBar* pBar, UINT nID) : bar_(pBar), id_(nID) {}

// Destroys the icon copy the pane owns. The hosted window is destroyed and deleted only when it
// was added with auto-delete; otherwise its owner keeps it.
CXTPStatusBarPane::~CXTPStatusBarPane() {
    if (icon_ != nullptr)
        ::DestroyIcon(icon_);
    if (control_ != nullptr && autoDelete_) {
        if (control_->m_hWnd != nullptr)
            control_->DestroyWindow();
        delete control_;
    }
}

// Searches the bar's list by identity and returns -1 if this pane is not in it.
int CXTPStatusBarPane::GetIndex() const {
    for (int i = 0; i < bar_->GetPaneCount(); ++i) {
        if (bar_->GetPane(i) == this)
            return i;
    }
    return -1;
}

void CXTPStatusBarPane::redraw() {
    if (bar_->m_hWnd != nullptr)
        bar_->Invalidate();
}

void CXTPStatusBarPane::SetText(LPCWSTR lpszText) {
    // Null counts as empty text. Unchanged text returns early, so repeated idle updates with the
    // same text cause no repaint.
    const CString text = lpszText != nullptr ? lpszText : L"";
    if (text == text_)
        return;
    text_ = text;
    // Only this pane's rectangle is invalidated. Nothing is invalidated when the bar has no window
    // or the pane is hidden.
    if (bar_->m_hWnd != nullptr && visible_) {
        const CRect r = GetRect();
        bar_->InvalidateRect(&r);
    }
}

void CXTPStatusBarPane::SetWidth(int nWidth) {
    // A negative width is clamped to zero; for example, -5 becomes 0.
    width_ = std::max(nWidth, 0);
    bar_->RecalcLayout();
}

void CXTPStatusBarPane::SetStyle(UINT nStyle) {
    style_ = nStyle;
    bar_->RecalcLayout();
}

void CXTPStatusBarPane::SetVisible(BOOL bVisible) {
    if (visible_ == bVisible)
        return;
    visible_ = bVisible;
    bar_->RecalcLayout();
}

void CXTPStatusBarPane::SetTextAlignment(UINT nAlign) {
    // Keeps only the horizontal alignment bits, because DrawPane adds the vertical and single-line
    // flags itself; DT_RIGHT | DT_BOTTOM keeps just DT_RIGHT.
    align_ = nAlign & (DT_CENTER | DT_RIGHT);
    redraw();
}

void CXTPStatusBarPane::SetTextColor(COLORREF clr) {
    textColor_ = clr;
    redraw();
}

void CXTPStatusBarPane::SetIcon(HICON hIcon) {
    if (icon_ != nullptr)
        ::DestroyIcon(icon_);
    // The pane keeps its own copy of the icon, so the caller still owns hIcon. A handle icon and
    // an image-manager id exclude each other, so setting the handle clears the id.
    icon_ = hIcon != nullptr ? ::CopyIcon(hIcon) : nullptr;
    iconId_ = 0;
    redraw();
}

void CXTPStatusBarPane::SetIconId(UINT nIconId) {
    // Order matters here: SetIcon resets iconId_ to zero, so the id is stored after it. DrawPane
    // then looks the id up in the image manager.
    SetIcon(nullptr);
    iconId_ = nIconId;
    redraw();
}

void CXTPStatusBarPane::SetControl(CWnd* pWnd, BOOL bAutoDelete) {
    control_ = pWnd;
    autoDelete_ = bAutoDelete;
    bar_->RecalcLayout();
}

// Recomputes the whole layout to get this one rectangle; when the bar has no window, the result is
// an empty rectangle.
CRect CXTPStatusBarPane::GetRect() const {
    CRect r;
    bar_->GetItemRect(GetIndex(), &r);
    return r;
}

// CXTPStatusBar -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPStatusBar, CControlBar)
END_MESSAGE_MAP()

CXTPStatusBar::CXTPStatusBar() = default;

CXTPStatusBar::~CXTPStatusBar() {
    // Hosted windows that the panes delete go before the bar's own window.
    panes_.clear();
}

// layout() and CalcFixedLayout both use these borders. WS_CLIPCHILDREN keeps the bar's own
// painting off hosted windows.
BOOL CXTPStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_cyTopBorder = 3;
    m_cyBottomBorder = 2;
    return CreateBar(pParentWnd, dwStyle | WS_CLIPCHILDREN, nID, nullptr);
}

BOOL CXTPStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    RemoveAll();
    // A null array or a non-positive count leaves the bar empty, and only a count of exactly zero
    // reports success.
    if (lpIDArray == nullptr || nIDCount <= 0)
        return nIDCount == 0;
    for (int i = 0; i < nIDCount; ++i)
        AddIndicator(lpIDArray[i]);
    return TRUE;
}

CXTPStatusBarPane* CXTPStatusBar::AddIndicator(UINT nID, int nIndex) {
    auto pane = std::make_unique<CXTPStatusBarPane>(this, nID);
    // Separator panes stretch and start with 100 as their weight in the stretch share. Other panes
    // load the string resource with the same id and are sized to it.
    if (nID == ID_SEPARATOR) {
        pane->style_ = SBPS_STRETCH | SBPS_NOBORDERS;
        pane->width_ = 100;
    } else {
        pane->text_.LoadString(nID);
        // Estimates 7 pixels per character, counts at least three characters, and adds padding on
        // both sides: a 10-character string gives 10*7+8 = 78, and an empty or missing string
        // gives 3*7+8 = 29.
        pane->width_ = std::max(pane->text_.GetLength(), 3) * 7 + 2 * kTextPad;
    }
    // The raw pointer is taken before the move, and from then on the vector entry owns the pane.
    CXTPStatusBarPane* added = pane.get();
    // A negative or too large index appends; for example, index 7 in a bar of 3 panes inserts at
    // 3.
    const size_t at = nIndex < 0 || nIndex > GetPaneCount() ? panes_.size() : static_cast<size_t>(nIndex);
    panes_.insert(panes_.begin() + static_cast<std::ptrdiff_t>(at), std::move(pane));
    RecalcLayout();
    return added;
}

BOOL CXTPStatusBar::RemoveIndicator(UINT nID) {
    // Only the first pane with this id is removed. Erasing it destroys the pane and, with
    // auto-delete, its hosted window.
    const int i = CommandToIndex(nID);
    if (i < 0)
        return FALSE;
    panes_.erase(panes_.begin() + i);
    RecalcLayout();
    return TRUE;
}

void CXTPStatusBar::RemoveAll() {
    panes_.clear();
    RecalcLayout();
}

CXTPStatusBarPane* CXTPStatusBar::AddControl(CWnd* pWnd, UINT nID, BOOL bAutoDelete) {
    // The window must already exist, because its current width becomes the pane's width.
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr)
        return nullptr;
    // Reparents the window to the bar, because layout rectangles are in the bar's client
    // coordinates and MoveWindow places the window by them.
    if (m_hWnd != nullptr && pWnd->GetParent() != this)
        ::SetParent(pWnd->m_hWnd, m_hWnd);
    CXTPStatusBarPane* pane = AddIndicator(nID);
    CRect r;
    pWnd->GetWindowRect(&r);
    // The text loaded for the id is dropped, because a control pane draws no text. Without
    // SBPS_STRETCH, the window's width stays fixed.
    pane->text_.Empty();
    pane->width_ = r.Width();
    pane->style_ = SBPS_NOBORDERS;
    // SetControl runs RecalcLayout, which moves the window into its new pane.
    pane->SetControl(pWnd, bAutoDelete);
    return pane;
}

CXTPStatusBarPane* CXTPStatusBar::GetPane(int nIndex) const {
    // Checks bounds, so the -1 that CommandToIndex gives for an unknown id yields null.
    return nIndex >= 0 && nIndex < GetPaneCount() ? panes_[static_cast<size_t>(nIndex)].get() : nullptr;
}

CXTPStatusBarPane* CXTPStatusBar::FindPane(UINT nID) const {
    return GetPane(CommandToIndex(nID));
}

// The first match wins when ids repeat, as with several ID_SEPARATOR panes.
int CXTPStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetPaneCount(); ++i) {
        if (panes_[static_cast<size_t>(i)]->id_ == nIDFind)
            return i;
    }
    return -1;
}

UINT CXTPStatusBar::GetItemID(int nIndex) const {
    const CXTPStatusBarPane* pane = GetPane(nIndex);
    // Zero is also the answer for an invalid index.
    return pane != nullptr ? pane->id_ : 0;
}

// Fixed panes keep their widths; the room left over (or missing) goes to the stretching panes
// in proportion to their widths, none below zero. Panes that reach past the right end are cut
// there.
std::vector<CRect> CXTPStatusBar::layout() const {
    // Returns one rectangle per pane, in pane order. Hidden panes keep an empty rectangle, and
    // without a window every rectangle is empty.
    std::vector<CRect> rects(panes_.size());
    if (m_hWnd == nullptr)
        return rects;
    CRect client;
    GetClientRect(&client);
    // bottom never rises above top, so a bar shorter than its borders gives zero-height rectangles
    // rather than inverted ones.
    const int top = m_cyTopBorder, bottom = std::max(top, static_cast<int>(client.bottom) - m_cyBottomBorder);
    const int right = static_cast<int>(client.right) - kStatusBarMargin;
    // The first pass totals the widths of visible panes only, keeping fixed and stretching panes
    // apart.
    int fixed = 0, stretchWidths = 0, visible = 0;
    for (const auto& p : panes_) {
        if (!p->visible_)
            continue;
        ++visible;
        if (p->style_ & SBPS_STRETCH)
            stretchWidths += p->width_;
        else
            fixed += p->width_;
    }
    const int gaps = std::max(visible - 1, 0) * kGap;
    // Example: client right 500 gives right = 498. With three visible panes (stretching weights
    // 100 and 50, then a fixed 100), gaps = 4 and room = 498-2-4-100 = 392. The first pane gets
    // 392*100/150 = 261, the second 392-261 = 131. The rectangles are 2–263, 265–396 and 398–498.
    const int room = right - kStatusBarMargin - gaps - fixed; // for the stretching panes
    int stretchCount = 0;
    // Counts the visible stretching panes so the last one can be recognised and given the
    // remainder.
    for (const auto& p : panes_)
        stretchCount += p->visible_ && (p->style_ & SBPS_STRETCH) ? 1 : 0;
    int given = 0, seen = 0, x = kStatusBarMargin;
    for (size_t i = 0; i < panes_.size(); ++i) {
        const CXTPStatusBarPane& p = *panes_[i];
        if (!p.visible_)
            continue;
        int w = p.width_;
        if (p.style_ & SBPS_STRETCH) {
            ++seen;
            // With no room, every stretching pane gets zero width. A zero total weight splits the
            // room evenly. The 64-bit product keeps room*width from overflowing int.
            const int share =
                room <= 0 ? 0
                : seen == stretchCount
                    ? room - given // the last one takes the rounding
                    : (stretchWidths > 0
                           ? static_cast<int>(static_cast<long long>(room) * p.width_ / stretchWidths)
                           : room / stretchCount);
            w = std::max(share, 0);
            given += w;
        }
        // Clips to the right end: a pane that starts beyond it collapses to zero width. paint then
        // skips it, and RecalcLayout hides its control.
        const int l = std::min(x, right), r = std::min(x + w, right);
        rects[i] = CRect(l, top, r, bottom);
        // x advances by the unclipped width, so later panes also fall past the right end.
        x += w + kGap;
    }
    return rects;
}

// An invalid index gives an empty rectangle.
void CXTPStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (lpRect == nullptr)
        return;
    const std::vector<CRect> rects = layout();
    *lpRect = nIndex >= 0 && nIndex < GetPaneCount() ? rects[static_cast<size_t>(nIndex)] : CRect(0, 0, 0, 0);
}

BOOL CXTPStatusBar::SetPaneText(int nIndex, LPCWSTR lpszNewText, BOOL bUpdate) {
    CXTPStatusBarPane* pane = GetPane(nIndex);
    if (pane == nullptr)
        return FALSE;
    // When bUpdate is FALSE, the text is stored without comparing or invalidating, so it shows
    // only at the next repaint.
    if (bUpdate) {
        pane->SetText(lpszNewText);
    } else {
        pane->text_ = lpszNewText != nullptr ? lpszNewText : L"";
    }
    return TRUE;
}

CString CXTPStatusBar::GetPaneText(int nIndex) const {
    const CXTPStatusBarPane* pane = GetPane(nIndex);
    return pane != nullptr ? pane->text_ : CString();
}

void CXTPStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    CXTPStatusBarPane* pane = GetPane(nIndex);
    if (pane == nullptr)
        return;
    pane->id_ = nID;
    pane->style_ = nStyle;
    pane->width_ = std::max(cxWidth, 0);
    RecalcLayout();
}

void CXTPStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const CXTPStatusBarPane* pane = GetPane(nIndex);
    // Every output is written, and an invalid index gives zeros.
    nID = pane != nullptr ? pane->id_ : 0;
    nStyle = pane != nullptr ? pane->style_ : 0;
    cxWidth = pane != nullptr ? pane->width_ : 0;
}

void CXTPStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (CXTPStatusBarPane* pane = GetPane(nIndex))
        pane->SetStyle(nStyle);
}

UINT CXTPStatusBar::GetPaneStyle(int nIndex) const {
    const CXTPStatusBarPane* pane = GetPane(nIndex);
    return pane != nullptr ? pane->style_ : 0;
}

void CXTPStatusBar::SetPaneWidth(int nIndex, int cxWidth) {
    if (CXTPStatusBarPane* pane = GetPane(nIndex))
        pane->SetWidth(cxWidth);
}

CXTPImageManager* CXTPStatusBar::GetImageManager() const {
    // Falls back to the manager returned by XTPImageManager() when none was set.
    return images_ != nullptr ? images_ : XTPImageManager();
}

// Moves each hosted window into its pane and shows it without activating it. A window is hidden
// when its pane is hidden or clipped to nothing. The whole bar is then repainted.
void CXTPStatusBar::RecalcLayout() {
    if (m_hWnd == nullptr)
        return;
    const std::vector<CRect> rects = layout();
    for (size_t i = 0; i < panes_.size(); ++i) {
        CWnd* control = panes_[i]->control_;
        if (control == nullptr || control->m_hWnd == nullptr)
            continue;
        const bool shown = panes_[i]->visible_ && !rects[i].IsRectEmpty();
        if (shown)
            control->MoveWindow(&rects[i], TRUE);
        control->ShowWindow(shown ? SW_SHOWNA : SW_HIDE);
    }
    Invalidate();
}

// 32767 asks for as wide as possible. The height is 18 DPI-scaled pixels plus the top and bottom
// borders.
CSize CXTPStatusBar::CalcFixedLayout(BOOL, BOOL) {
    const int text = CXTPDpi::ScaleY(18);
    return CSize(32767, text + m_cyTopBorder + m_cyBottomBorder);
}

// Draws the border first, then, for panes with no control that are not disabled, the icon and then
// the text.
void CXTPStatusBar::DrawPane(CDC* pDC, CXTPStatusBarPane* pPane, CRect rc) {
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    const XTP_THEME_COLORS& colors = pm->GetColors();
    if (!(pPane->style_ & SBPS_NOBORDERS)) {
        // Border shades are blended from the theme's bar face, toward the text colour for the dark
        // edge and toward white for the light edge. SBPS_POPOUT swaps them to look raised;
        // otherwise the pane looks sunken.
        const COLORREF shadow = CXTPDrawHelpers::BlendColors(colors.clrBarFace, colors.clrText, 0.35);
        const COLORREF light = CXTPDrawHelpers::BlendColors(colors.clrBarFace, RGB(255, 255, 255), 0.6);
        if (pPane->style_ & SBPS_POPOUT)
            pDC->Draw3dRect(&rc, light, shadow);
        else
            pDC->Draw3dRect(&rc, shadow, light);
    }
    // A disabled pane keeps its border but shows no icon or text, which is how a pane whose
    // handler disables it goes blank.
    if (pPane->control_ != nullptr || (pPane->style_ & SBPS_DISABLED))
        return;
    CRect content = rc;
    content.DeflateRect(kTextPad, 1);
    HICON icon = pPane->icon_;
    CXTPImageManagerIcon* managed = nullptr;
    // An icon handle wins over an image-manager id, and the id is looked up only at 16 pixels.
    if (icon == nullptr && pPane->iconId_ != 0)
        managed = GetImageManager()->GetImage(pPane->iconId_, 16);
    if (icon != nullptr || managed != nullptr) {
        const int side = 16;
        const int y = content.top + (content.Height() - side) / 2;
        if (managed != nullptr)
            managed->Draw(pDC, CPoint(content.left, y), CSize(side, side));
        else
            ::DrawIconEx(pDC->GetSafeHdc(), content.left, y, icon, side, side, 0, nullptr, DI_NORMAL);
        // Text starts 3 pixels after the 16-pixel icon.
        content.left += side + 3;
    }
    if (pPane->text_.IsEmpty())
        return;
    // CLR_DEFAULT means the pane follows the theme's text colour.
    pDC->SetTextColor(pPane->textColor_ != CLR_DEFAULT ? pPane->textColor_ : colors.clrText);
    CString shown = pPane->text_;
    // Draws on one line, centred vertically and cut with an ellipsis; DT_NOPREFIX shows &
    // literally.
    pDC->DrawText(shown, shown.GetLength(), &content,
                  pPane->align_ | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

// Fills the bar with the face colour and draws a one-pixel border line along the top. Then draws
// each visible pane whose rectangle is not empty, with the regular font selected and the previous
// font restored afterwards.
void CXTPStatusBar::paint(CDC* pDC) {
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    const XTP_THEME_COLORS& colors = pm->GetColors();
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, colors.clrBarFace);
    pDC->FillSolidRect(0, 0, client.Width(), 1, colors.clrBarBorder);
    CFont* old = pDC->SelectObject(pm->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    const std::vector<CRect> rects = layout();
    for (size_t i = 0; i < panes_.size(); ++i) {
        if (panes_[i]->visible_ && !rects[i].IsRectEmpty())
            DrawPane(pDC, panes_[i].get(), rects[i]);
    }
    pDC->SelectObject(old);
}

// The window text is the first pane's, so the frame's prompt reaches it by WM_SETTEXT.
LRESULT CXTPStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        paint(&dc);
        return 0;
    }
    // Painting covers every pixel, so background erasing is skipped.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE: {
        // Base handling runs first so the layout reads the new client size.
        const LRESULT r = CControlBar::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return r;
    }
    case WM_SETTEXT:
        if (GetPaneCount() > 0) {
            // The text is kept in the first pane, and the message is not passed on, so WM_GETTEXT
            // below answers from the same pane.
            SetPaneText(0, reinterpret_cast<LPCWSTR>(lParam));
            return TRUE;
        }
        break;
    case WM_GETTEXTLENGTH:
        if (GetPaneCount() > 0)
            return panes_.front()->text_.GetLength();
        break;
    case WM_GETTEXT:
        if (GetPaneCount() > 0) {
            const CString& text = panes_.front()->text_;
            // wParam is the buffer size including the terminator. A buffer of 6 with the text
            // "Ready now" copies 5 characters. A zero-size buffer gives -1 and returns 0 without
            // writing.
            const int n = std::min(static_cast<int>(wParam) - 1, text.GetLength());
            if (n < 0)
                return 0;
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            std::copy_n(static_cast<LPCWSTR>(text), n, out);
            out[n] = 0;
            return n;
        }
        break;
    case WM_COMMAND:
        // Hosted buttons' commands go on to the frame.
        if (lParam != 0 && GetParent() != nullptr)
            return GetParent()->SendMessage(WM_COMMAND, wParam, lParam);
        break;
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Indicators follow their update handlers; one that no handler enables shows no text.
void CXTPStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    for (int i = 0; i < GetPaneCount(); ++i) {
        CXTPStatusBarPane& pane = *panes_[static_cast<size_t>(i)];
        if (pane.id_ == ID_SEPARATOR || pane.control_ != nullptr)
            continue;
        // m_pOther points at the bar, and m_nIndexMax is the pane count, for handlers that read
        // them.
        PaneCmdUI ui;
        ui.m_nID = pane.id_;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(GetPaneCount());
        ui.m_pOther = this;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
        // Only the SBPS_DISABLED bit follows the handler; a change repaints the whole bar.
        const UINT style = ui.enabled ? pane.style_ & ~SBPS_DISABLED : pane.style_ | SBPS_DISABLED;
        if (style != pane.style_) {
            pane.style_ = style;
            Invalidate();
        }
        if (ui.textGiven)
            pane.SetText(ui.text);
    }
}

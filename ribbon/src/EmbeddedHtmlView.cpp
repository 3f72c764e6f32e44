#include "ribbon/EmbeddedHtmlView.h"

#include "afxwin.h"

namespace {

CEmbeddedHtmlView::LinkHandler linkHandler = nullptr;

HRESULT TakeNothing(DWORD* effect) {
    if (effect == nullptr)
        return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    return S_OK;
}

} // namespace

HRESULT CEmbeddedHtmlView::DropTarget::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IDropTarget ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT CEmbeddedHtmlView::DropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) {
    return TakeNothing(effect);
}

HRESULT CEmbeddedHtmlView::DropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    return TakeNothing(effect);
}

HRESULT CEmbeddedHtmlView::DropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) {
    return TakeNothing(effect);
}

IMPLEMENT_DYNCREATE(CEmbeddedHtmlView, CHtmlView)

BEGIN_MESSAGE_MAP(CEmbeddedHtmlView, CHtmlView)
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

void CEmbeddedHtmlView::SetLinkHandler(LinkHandler handler) {
    linkHandler = handler;
}

CEmbeddedHtmlView::CEmbeddedHtmlView() = default;

BOOL CEmbeddedHtmlView::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                               CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    if (!CHtmlView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // The page keeps a target of its own that takes nothing: without one, a file dragged onto a
    // page would fall through to the frame behind it and be opened there.
    SetRegisterAsDropTarget(TRUE);
    return TRUE;
}

void CEmbeddedHtmlView::OnBeforeNavigate2(LPCWSTR lpszURL, DWORD, LPCWSTR, CByteArray&, LPCWSTR,
                                          BOOL* pbCancel) {
    if (pbCancel != nullptr && linkHandler != nullptr && linkHandler(lpszURL))
        *pbCancel = TRUE;
}

void CEmbeddedHtmlView::OnNavigateComplete2(LPCWSTR strURL) {
    CHtmlView::OnNavigateComplete2(strURL);
    m_needsRedraw = true;
}

void CEmbeddedHtmlView::OnNavigateError(LPCWSTR, LPCWSTR, DWORD, BOOL* pbCancel) {
    // The browser's own error page says nothing a person could act on.
    if (pbCancel != nullptr)
        *pbCancel = TRUE;
}

void CEmbeddedHtmlView::OnTitleChange(LPCWSTR lpszText) {
    if (!m_inHelpFrame || lpszText == nullptr)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(lpszText);
}

HRESULT CEmbeddedHtmlView::OnGetDropTarget(LPDROPTARGET, LPDROPTARGET* ppDropTarget) {
    if (ppDropTarget == nullptr)
        return E_POINTER;
    *ppDropTarget = &m_dropTarget;
    return S_OK;
}

void CEmbeddedHtmlView::RedrawIfPending() {
    if (!m_needsRedraw)
        return;
    m_needsRedraw = false;
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CEmbeddedHtmlView::PostNcDestroy() {
    if (!m_inHelpFrame)
        CHtmlView::PostNcDestroy();
}

int CEmbeddedHtmlView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // The help window's view activates as the view of its frame; a tab's view leaves activation
    // to the platform, as the tab's own frame handles it.
    if (m_inHelpFrame)
        return CHtmlView::OnMouseActivate(pDesktopWnd, nHitTest, message);
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

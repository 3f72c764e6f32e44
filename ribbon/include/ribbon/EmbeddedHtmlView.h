// The view that help pages, tutorials and the start page's pages are shown in. Before every
// navigation the program's link handler may take the link over; nothing can be dropped on a page;
// and a page that finished loading is redrawn at the next idle time, since its content may have
// grown after its first paint.
#pragma once

#include "afx/htmlview.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CEmbeddedHtmlView : public CHtmlView {
    DECLARE_DYNCREATE(CEmbeddedHtmlView)
public:
    // Takes whatever is dragged over a page and does nothing with it: the effect is always
    // none, so the source never deletes what it offered.
    class DropTarget final : public IDropTarget {
    public:
        HRESULT QueryInterface(REFIID iid, void** object) override;
        // The view owns it: no counting.
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
        HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
        HRESULT DragLeave() override { return S_OK; }
        HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    };

    // Answers whether the link was the program's to carry out (the view then does not navigate).
    using LinkHandler = bool (*)(const wchar_t* url);
    static void SetLinkHandler(LinkHandler handler);

    CEmbeddedHtmlView();

    // The help window's view belongs to that window, which deletes it.
    void SetInHelpFrame(bool inHelpFrame) { m_inHelpFrame = inHelpFrame; }
    bool IsInHelpFrame() const { return m_inHelpFrame; }
    bool NeedsRedraw() const { return m_needsRedraw; }
    // Redraws the view and its children when a navigation completed since the last time.
    void RedrawIfPending();
    DropTarget& GetDropTarget() { return m_dropTarget; }

    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    void OnBeforeNavigate2(LPCWSTR lpszURL, DWORD nFlags, LPCWSTR lpszTargetFrameName,
                           CByteArray& baPostedData, LPCWSTR lpszHeaders, BOOL* pbCancel) override;
    void OnNavigateComplete2(LPCWSTR strURL) override;
    void OnNavigateError(LPCWSTR lpszURL, LPCWSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;
    void OnTitleChange(LPCWSTR lpszText) override;
    HRESULT OnGetDropTarget(LPDROPTARGET pDropTarget, LPDROPTARGET* ppDropTarget) override;

protected:
    void PostNcDestroy() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    bool m_inHelpFrame = false;
    DropTarget m_dropTarget;
    bool m_needsRedraw = false;
};

DV_EXPORTS_END

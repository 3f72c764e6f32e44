/*
 * Draws a flat button with a small down arrow and reports clicks to its owner. A left press
 * captures the mouse and shows the pressed colour. The release ends the capture and counts as a
 * click only inside the button, and only while it is enabled.
 */
#include "DravikUI/ListButtonXP.h"

BOOL CListButtonXP::Create(CListButtonXPParent* owner, CWnd* parent, const RECT& rect, UINT id) {
    m_owner = owner;
    return CWnd::Create(AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

void CListButtonXP::Click() {
    if (m_owner != nullptr && IsWindowEnabled())
        m_owner->OnListButtonClicked();
}

LRESULT CListButtonXP::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Painting fills the whole client area, so erasing first is skipped.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        // Capture sends the release here even when the pointer has left the button, so the pressed
        // state is cleared.
        m_pressed = true;
        ::SetCapture(m_hWnd);
        Invalidate();
        return 0;
    case WM_LBUTTONUP:
        if (m_pressed) {
            m_pressed = false;
            ::ReleaseCapture();
            Invalidate();
            CRect client;
            GetClientRect(&client);
            // A press taken off the button before it is released is no click.
            if (client.PtInRect(
                    CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))))
                Click();
        }
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        const bool enabled = IsWindowEnabled() != FALSE;
        dc.FillSolidRect(&client, ::GetSysColor(m_pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        dc.Draw3dRect(&client, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
        // A small triangle pointing down.
        const COLORREF arrow = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        const CPoint centre = client.CenterPoint();
        for (int row = 0; row < 3; ++row)
            dc.FillSolidRect(centre.x - 2 + row, centre.y - 1 + row, 5 - 2 * row, 1, arrow);
        return 0;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

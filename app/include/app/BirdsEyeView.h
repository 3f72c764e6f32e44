// The overview pane: the active drawing's page in miniature with the part the drawing's view
// shows marked over it. A rubber band dragged in it zooms the view to that part; in frame mode a
// frame of the last band's size follows the mouse and zooms the view while the button is held.
#pragma once

#include "app/PaneWindowSlots.h"

#include "DravikUI/DockingPane.h"
#include "pal/visibility.h"

#include <memory>

DV_EXPORTS_BEGIN

class CDVView;
class DVEmptyGC;

namespace Dravik {
class DVDocument;
}

class DVBEView : public CWnd {
public:
    DVBEView();
    ~DVBEView() override;

    // The window class: double clicks reach the view.
    static LPCWSTR WindowClass();

    // Follows a drawing view (null: none). The same view on the same page changes nothing.
    void SetActiveView(CDVView* view);
    // The followed view's visible part changed: the old mark goes, the new one is taken.
    void UpdateViewArea();
    // Repaints at once.
    void Redraw();

    // The followed view, or null (also once its window is gone).
    CDVView* GetActiveView() const;
    int GetPage() const { return m_page; }
    bool IsAreaShown() const { return m_areaShown; }
    const double* GetVisibleArea() const { return m_area; }
    bool IsDragging() const { return m_dragging; }
    bool IsFrameMode() const { return m_frameMode; }
    // Frame mode on or off; refused (false) while dragging. Off erases a tracked frame and
    // releases the mouse.
    bool SetFrameMode(bool on);
    int GetOption() const { return m_option; }
    void SetOption(int option) { m_option = option; }
    CSize GetHalfSize() const { return CSize(m_halfWidth, m_halfHeight); }
    // The pixel rectangle the visible part is marked with; empty when it is not shown.
    CRect GetAreaRect() const;
    void SetBackground(COLORREF color);
    COLORREF GetBackground() const { return m_background; }

    // Draws the page laid out in the client as the overview shows it (no mark, no ground).
    static void PaintPage(HDC dc, const CRect& client, const Dravik::DVDocument& document, int page,
                          COLORREF background);

    // Right button or a pane command: no frame is tracked any more, and in frame mode the frame
    // is erased.
    void StopTracking();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnCaptureChanged(HWND other);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(CWnd* window, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    const Dravik::DVDocument* document() const;
    bool hasView() const { return GetActiveView() != nullptr; }
    // The page laid over the client as a repaint lays it; null without a page.
    std::unique_ptr<DVEmptyGC> mapping() const;
    bool frameDrawn() const { return m_frame != CRect(-1, -1, -1, -1); }
    void takeArea();
    void xorArea();
    void xorRect(const CRect& rect);
    void zoomTo(CPoint a, CPoint b);
    CRect frameAt(CPoint centre) const;
    void takeFrameSize(CPoint start, CPoint end);

    CDVView* m_view = nullptr;
    HWND m_viewWindow = nullptr;
    const Dravik::DVDocument* m_document = nullptr;
    int m_page = 0;
    CPoint m_dragStart;
    CPoint m_dragLast;
    CRect m_frame{-1, -1, -1, -1};
    int m_halfWidth;
    int m_halfHeight;
    bool m_dragging = false;
    bool m_frameMode = false;
    bool m_tracking = false;
    bool m_areaShown = false;
    double m_area[4] = {0, 0, 0, 0};
    int m_option = 1;
    COLORREF m_background;
};

class DVBEV : public Dravik::UI::DockingPaneChildWindow, public dvapp::ActiveDocumentFollower {
public:
    static constexpr int kPaneId = 1003;
    // The pane's commands: its settings, closing it, showing it, frame mode on and off, repaint.
    static constexpr UINT kSettingsCommand = 2178;
    static constexpr UINT kCloseCommand = 2179;
    static constexpr UINT kShowCommand = 782;
    static constexpr UINT kFrameModeOnCommand = 2180;
    static constexpr UINT kFrameModeOffCommand = 2181;
    static constexpr UINT kRepaintCommand = 2182;

    DVBEView& GetView() { return m_view; }

    // Frame mode and the option under keys of their own.
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    using Dravik::UI::DockingPaneChildWindow::DoPropExchange;
    void SetTheme(int theme, CXTPDockingPane* pane) override;
    using Dravik::UI::DockingPaneChildWindow::SetTheme;
    // A drawing closed or another document became active: the view that is active now.
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override;

    // The pane menu at a screen point; nothing when the point lies outside the client.
    void ShowPaneMenu(CPoint screen);
    void OnSettings();

protected:
    int OnCreate(LPCREATESTRUCTW create);
    void OnSize(UINT type, int cx, int cy);
    void OnContextMenu(CWnd* window, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    DVBEView m_view;
};

DV_EXPORTS_END

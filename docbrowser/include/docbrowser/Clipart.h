// User-added panes that show other views (cliparts), in one list for the process. A clipart is
// the content window of a docking pane; the pane's layout exchange stores its kind and lets the
// clipart store its own state.
#pragma once

#include "DravikKernel/UniqueIdentifier.h"
#include "DravikUI/DockingPane.h"
#include "xtp/ImageManager.h"

#include "pal/visibility.h"

#include <functional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik::UI {
class GenericMainFrame;
}

class CClipartView : public Dravik::UI::DockingPaneChildWindow {
public:
    // Every clipart is in the global list from its construction to its destruction; the list
    // owns none of them.
    CClipartView();
    ~CClipartView() override;
    CClipartView(const CClipartView&) = delete;
    CClipartView& operator=(const CClipartView&) = delete;

    using DockingPaneChildWindow::DoPropExchange;
    // The view state; stored with a pane, it is first taken from the pane. A stored state that is
    // none of the four is logged and leaves the state as it was.
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    virtual bool IsApplicationClipart() const { return false; }
    // A view that goes with its pane when the pane is closed or removed; an add-on's view stays
    // for its application to show again.
    virtual bool IsDestroyedWithPane() const { return !IsApplicationClipart(); }

    // In all of these a null pane means the pane that hosts the view now; a given pane counts
    // only while it shows this view.
    // The content, made when the view is shown in a pane and dropped when its window goes. A
    // kind without content of its own makes none.
    virtual bool CreateContent(CXTPDockingPane* pane) { return false; }
    virtual void DestroyContent() {}
    virtual HWND GetContentWindow() const { return nullptr; }
    // The pane's title and icon from the content.
    virtual void UpdateTitle(CXTPDockingPane* pane) {}
    virtual void UpdateIcon(CXTPDockingPane* pane) {}

    // The pane that hosts the view in the main frame its window lies in, and that frame; null
    // when the view has no window or no pane shows it.
    CXTPDockingPane* GetDockingPane(Dravik::UI::GenericMainFrame** frameOut = nullptr) const;
    // The pane's state for the saved layout: closed, else hidden (auto-hide), else selected, else
    // shown. Without a pane nothing changes.
    enum ViewState : int { Shown = 0, Closed = 1, Selected = 2, Hidden = 3 };
    void StoreViewState(CXTPDockingPane* pane);
    // Puts the pane back in the recorded state; a view shown normally shows its pane (without
    // the focus) only when asked to.
    void RestoreViewState(CXTPDockingPane* pane, bool showWhenNormal);
    int GetViewState() const { return m_viewState; }
    // The program closes the view's pane for a while (the PDM connection away, a recorded closed
    // state): unlike a person's close, which ends the view, the view stays for the pane to open
    // again. The frame asks while the pane closes.
    void ClosePaneKeepingView(CXTPDockingPane* pane);
    bool IsKeptThroughClose() const { return m_keptThroughClose; }
    // The content over the whole client area.
    void FitContent();
    // The pane's title and tab caption.
    void SetPaneTitle(const CString& title, CXTPDockingPane* pane);
    // The icon, registered under the view's id in the image manager of the pane's manager (else
    // of the frame that holds the view) at its own size. The caller keeps its icon.
    void SetPaneIcon(HICON icon, CXTPDockingPane* pane);
    // A vector icon, registered the same way; an invalid one changes nothing.
    void SetPaneVectorIcon(const CXTPImageManagerVectorImageHandle& icon, CXTPDockingPane* pane);
    // The icon from the bytes of an SVG picture, else of an icon file (every size it holds);
    // other bytes change nothing.
    void setIcon(const void* data, size_t size, CXTPDockingPane* pane);
    // The content's icon again, unless the pane shows an icon of its own.
    void RefreshPaneIcon(CXTPDockingPane* pane);

    // Set while the main frame that holds the view closes.
    bool IsMarked() const { return m_marked; }

protected:
    // Null stays null only when the view has no pane.
    CXTPDockingPane* paneOrOwn(CXTPDockingPane* pane) const;
    // The same, but a given pane counts only while it shows this view (else null): a pane that
    // shows another view keeps its own title and icon.
    CXTPDockingPane* showingPane(CXTPDockingPane* pane) const;
    // The pane manager whose image manager holds the view's icon (the pane's, else that of the
    // frame holding the view); `pane` becomes the pane that hosts the view when null.
    CXTPDockingPaneManager* iconPanes(CXTPDockingPane*& pane) const;
    static void redrawIcon(CXTPDockingPaneManager* manager, CXTPDockingPane* pane);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    friend void MarkFrameClipartViews(CWnd* frame);
    friend class ClipartList;
    int m_viewState = Shown;
    CClipartView* m_prev = nullptr; // the global list's links
    CClipartView* m_next = nullptr;
    bool m_marked = false;
    bool m_keptThroughClose = false;
};

// The cliparts from the oldest to the newest, as they are now.
std::vector<CClipartView*> ClipartViews();
// Calls `action` for every clipart from the oldest; the clipart at hand may be destroyed by it.
void ForEachClipartView(const std::function<void(CClipartView*)>& action);
// The first clipart whose window's control id is the pane id; null when none.
CClipartView* FindClipartById(int paneId);
// Cliparts take pane ids from this range; other code knows a clipart's pane by it.
inline constexpr int kFirstClipartPaneId = 11000;
inline constexpr int kLastClipartPaneId = 20999;
inline bool IsClipartPaneId(int id) {
    return id >= kFirstClipartPaneId && id <= kLastClipartPaneId;
}

// A pane of `frame` (null: the main frame) for the view: the view's window and pane are made
// when missing (its id is the first free one of the range). Docked as a tab beside `anchor` when
// that lies in a group, else floating at `position` and `size` (screen; 100,100 and 320x240 when
// not given). `direction` is where a new pane docks first. Null when there is no frame, no free
// id, or the window or pane cannot be made. The view is attached when the frame shows the pane.
CXTPDockingPane* CreateClipartPane(CClipartView* view, Dravik::UI::GenericMainFrame* frame,
                                   CXTPDockingPane* anchor, const POINT* position, const SIZE* size,
                                   int direction, bool createClosed, bool listed);
// Creation flags: beside the first of the model tree, materials, documents browser and overview
// panes; docked right rather than left; closed; kept out of the pane lists; floating at a stored
// rectangle (add-on cliparts).
enum ClipartPaneFlags : unsigned {
    kClipartBesideAnchor = 1,
    kClipartDockRight = 2,
    kClipartClosed = 4,
    kClipartUnlisted = 8,
    kClipartStoredRect = 16,
};
CXTPDockingPane* CreateClipartPaneByFlags(CClipartView* view, Dravik::UI::GenericMainFrame* frame,
                                          const RECT* rect, unsigned flags);

// A closing main frame marks its cliparts (add-ons' excepted; every other mark is cleared), and
// destroys them when its window goes.
void MarkFrameClipartViews(CWnd* frame);
void DestroyMarkedClipartViews();
// Before a frame's layout is replaced: its clipart panes go, and with them the cliparts that go
// with their panes.
void RemoveFrameClipartPanes(Dravik::UI::GenericMainFrame* frame);
// Destroys every clipart's window and deletes it, the newest first; the list is empty afterwards.
void DestroyAllClipartViews();

DV_EXPORTS_END

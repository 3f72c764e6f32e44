// User-added panes that show other views (cliparts), in one list for the process. A clipart is
// the content window of a docking pane; the pane's layout exchange stores its kind and lets the
// clipart store its own state.
#pragma once

#include "DravikKernel/UniqueIdentifier.h"
#include "DravikUI/DockingPane.h"

#include "pal/visibility.h"

#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik::UI {
class GenericMainFrame;
}

class CClipartView : public Dravik::UI::DockingPaneChildWindow {
public:
    // Every clipart is in the global list from its construction to its destruction.
    CClipartView();
    ~CClipartView() override;
    CClipartView(const CClipartView&) = delete;
    CClipartView& operator=(const CClipartView&) = delete;

    using DockingPaneChildWindow::DoPropExchange;
    // The view state; stored with a pane, it is first taken from the pane.
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    virtual bool IsApplicationClipart() const { return false; }
    // Asked before its pane closes; a view with unfinished work keeps the pane open.
    virtual bool CanClose() { return true; }

    // The content, made when the view is shown in a pane (null: the pane that hosts it now) and
    // dropped when its window goes. A kind without content of its own makes none.
    virtual bool CreateContent(CXTPDockingPane* pane) { return false; }
    virtual void DestroyContent() {}
    virtual HWND GetContentWindow() const { return nullptr; }
    // The pane's title from the content (null: the pane that hosts the view now).
    virtual void UpdateTitle(CXTPDockingPane* pane) {}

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
    // The pane's title and tab caption (null: the pane that hosts the view now).
    void SetPaneTitle(const CString& title, CXTPDockingPane* pane);

protected:
    // Null stays null only when the view has no pane; a given pane counts only while it shows
    // this view.
    CXTPDockingPane* paneOrOwn(CXTPDockingPane* pane) const;
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    int m_viewState = Shown;
    bool m_keptThroughClose = false;
};

class DocumentsMenuClipart : public CClipartView {};

// The cliparts in the order they were made.
const std::vector<CClipartView*>& ClipartViews();
// The clipart whose window's control id is the pane id; null when none.
CClipartView* FindClipartById(int paneId);
// Destroys every clipart's window and deletes it; the list is empty afterwards.
void DestroyAllClipartViews();

class CXTPDockingPane;
namespace DocumentsMenu {
class ILibrary;
class ILibrariesGroup;
} // namespace DocumentsMenu

// A library, or a libraries group, shown in a floating documents-browser pane of its own, docked
// by `anchor` when given and placed at `position` (screen) when given. The browser's own panes
// for one library come later; until then none is made and the answer is null.
CClipartView* OpenLibraryClipart(DocumentsMenu::ILibrary* library, CXTPDockingPane* anchor,
                                 const POINT* position);
CClipartView* OpenLibrariesGroupClipart(DocumentsMenu::ILibrariesGroup* group, CXTPDockingPane* anchor,
                                        const POINT* position);

DV_EXPORTS_END

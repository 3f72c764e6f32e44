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

class CDvw32Doc;

// The model tree of a document in a pane of its own; it follows the active document.
class ModelTreeClipart : public CClipartView {
public:
    CDvw32Doc* GetDocument() const { return document_; }
    // None empties the tree.
    void SetDocument(CDvw32Doc* document) { document_ = document; }

private:
    CDvw32Doc* document_ = nullptr;
};
class DVPDMReferenceControl;

// A PDM reference (work-mix) control in a pane of its own. Its content comes from the PDM
// connection: it goes when the connection ends and is made again when it comes back.
class WorkmixClipart : public CClipartView {
public:
    WorkmixClipart() = default;
    explicit WorkmixClipart(const Dravik::UniqueIdentifier& reference) : m_reference(reference) {}
    ~WorkmixClipart() override;

    const Dravik::UniqueIdentifier& GetReference() const { return m_reference; }
    DVPDMReferenceControl* GetReferenceControl() const { return m_control; }

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    bool IsOrsaPane() const override { return true; }
    // Always true: without a connection, or when the system fails, the pane stays empty.
    bool CreateContent(CXTPDockingPane* pane) override;
    void DestroyContent() override;
    HWND GetContentWindow() const override;
    void UpdateTitle(CXTPDockingPane* pane) override;

private:
    DVPDMReferenceControl* m_control = nullptr; // one reference held
    Dravik::UniqueIdentifier m_reference;
};
class DocumentsMenuClipart : public CClipartView {};
class ExpandedFormClipart : public CClipartView {};

// A pane that an add-on application asked for: it is known by the application's key and the
// application's own window id, which it keeps in the layout.
class ApplicationClipart : public CClipartView {
public:
    std::wstring appKey;
    int windowId = -1;

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    bool IsApplicationClipart() const override { return true; }
};

// The cliparts in the order they were made.
const std::vector<CClipartView*>& ClipartViews();
// The clipart whose window's control id is the pane id; null when none.
CClipartView* FindClipartById(int paneId);
// The application clipart with this window id and application key (exact); null when none.
ApplicationClipart* FindApplicationClipart(const std::wstring& appKey, int windowId);
// Destroys every clipart's window and deletes it; the list is empty afterwards.
void DestroyAllClipartViews();
// The PDM reference cliparts' contents: made again for every one when the connection comes back,
// dropped for those whose windows lie in `frame` when it goes.
void RecreateWorkmixClipartContents();
void DestroyWorkmixClipartContents(CWnd* frame);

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

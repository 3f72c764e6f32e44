// The hosts of pane contents that the kernel and its modules draw: the materials (the 3D
// module's window), the model elements and the assembly structure (the UI library's sites) and
// the product structure (the kernel's editor). Each is a thin window in its pane that makes or
// attaches the content, sizes it, and passes the theme, the pane and the documents on.
#pragma once

#include "app/PaneWindowSlots.h"

#include "DravikUI/DockingPane.h"
#include "DravikUI/PaneControlSites.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CDVCom_Is3D;

class CMaterial3DWnd : public Dravik::UI::DockingPaneChildWindow, public dvapp::ActiveDocumentFollower {
public:
    // Posted to ask for the content to be brought up to date, and to be drawn again; either,
    // posted many times before the window gets to it, is carried out once.
    static constexpr UINT kUpdateMessage = 0x500;
    static constexpr UINT kRefreshMessage = 0x501;
    // The module's own notification for its content.
    static constexpr UINT kNotifyMessage = 0x400;

    // `contentId` is the id the content is made with.
    explicit CMaterial3DWnd(int contentId);
    // A host deleted with its window still there (its pane torn down with the program) hears no
    // end of its window: the content goes here all the same.
    ~CMaterial3DWnd() override;
    CWnd* GetContent() const { return m_content; }

    void InitializeContent();
    // The same update as a posted kUpdateMessage, at once.
    int UpdateContent();
    void SetActiveDocument(CDvw32Doc* document);
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override { SetActiveDocument(document); }
    int ReloadContent();
    void SaveContentState();

    void OnAttachedToPane(CXTPDockingPane* pane) override;
    using DockingPaneChildWindow::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    using DockingPaneChildWindow::SetTheme;
    void SetTheme(int theme, CXTPDockingPane* pane) override;

protected:
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnNotify3D(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Makes the content when there is none (or its window is gone); false without a 3D module.
    bool EnsureContent();
    // Takes the further copies of `message` out of this window's queue.
    void DropQueued(UINT message);
    // The content goes through the module that made it, even one detached since.
    void ReleaseContent();
    const int m_contentId;
    CWnd* m_content = nullptr;
    CDVCom_Is3D* m_maker = nullptr;
    CDvw32Doc* m_document = nullptr;
};

// The model-elements pane and the assembly-structure pane: a site of the UI library shown in a
// child window (id 100) over the whole host.
class StructureSiteWindow : public Dravik::UI::DockingPaneChildWindow, public dvapp::ActiveDocumentFollower {
public:
    // `paneId` and `command` are the pane the window shows in and the command that shows it.
    StructureSiteWindow(Dravik::UI::PaneContentSite& site, DWORD childStyle, int paneId, UINT command);
    ~StructureSiteWindow() override;
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override {
        m_site.SetDocument(document);
    }
    using DockingPaneChildWindow::SetTheme;
    void SetTheme(int theme, CXTPDockingPane* pane) override;

protected:
    int OnCreate(LPCREATESTRUCTW lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

    // The site hears that its pane shows or hides.
    virtual void OnSiteShown(bool shown) = 0;

    Dravik::UI::PaneContentSite& m_site;
    const DWORD m_childStyle;
    const int m_paneId;
    const UINT m_command;
};

class CModelElementsListWnd : public StructureSiteWindow {
public:
    CModelElementsListWnd();

protected:
    void OnSiteShown(bool shown) override;
};

class AssemblyStructureWindow : public StructureSiteWindow {
public:
    AssemblyStructureWindow();

protected:
    void OnSiteShown(bool shown) override;
};

class CProductStructWnd : public Dravik::UI::DockingPaneChildWindow, public dvapp::ActiveDocumentFollower {
public:
    CProductStructWnd() = default;
    // The editor lets go of its window.
    ~CProductStructWnd() override;
    // While the host has a window: the editor's idle work.
    void OnIdle();
    // Shows the document unless the editor shows it already.
    void SetActiveDocument(CDvw32Doc* document);
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override { SetActiveDocument(document); }
    void OnDocumentClosed(CDvw32Doc* document);

    void OnAttachedToPane(CXTPDockingPane* pane) override;
    using DockingPaneChildWindow::SetTheme;
    void SetTheme(int theme, CXTPDockingPane* pane) override;

protected:
    int OnCreate(LPCREATESTRUCTW lpcs);
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

DV_EXPORTS_END

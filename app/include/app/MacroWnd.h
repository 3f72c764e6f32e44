// The macros pane: a tree that the kernel's macro manager fills and answers. The pane makes the
// tree once it is first shown with room for it, and hands the tree's input to the manager.
#pragma once

#include "app/PaneWindowSlots.h"

#include "DVGC/DocumentImageCallback.h"
#include "DravikUI/DockingPane.h"
#include "pal/visibility.h"
#include "xtp/ThemedControls.h"

#include <memory>

DV_EXPORTS_BEGIN

class IMacroTreeController;

// Tells the macro manager the document's new icon whenever the document's image changes.
class CMacroWndImageCallback : public CDVDocumentImageCallback {
public:
    explicit CMacroWndImageCallback(CDvw32Doc* document);
    void OnImageChanged() override;
    CDvw32Doc* GetDocument() const { return m_document; }

private:
    CDvw32Doc* m_document;
};

class CMacroWnd : public Dravik::UI::DockingPaneChildWindow, public dvapp::ActiveDocumentFollower {
public:
    class Tree : public CXTPTreeCtrl {
    public:
        IMacroTreeController* m_controller = nullptr;

    protected:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    CMacroWnd() = default;
    ~CMacroWnd() override;

    // Makes the tree when there is none yet, the pane is visible and has room.
    void EnsureTree();
    // Tells the macro manager the document (none: the application's macros alone).
    void SetActiveDocument(bool flag, CDvw32Doc* document);
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override;
    // The pane's ground first, then the tree's colours.
    void SetTheme(int theme, CXTPDockingPane* pane) override;
    using Dravik::UI::DockingPaneChildWindow::SetTheme;

    Tree& GetTree() { return m_tree; }
    // The callback over the active document's image; none without a document.
    CMacroWndImageCallback* GetImageCallback() const { return m_imageCallback.get(); }
    bool HasTree() const { return m_tree.m_hWnd != nullptr; }

protected:
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    bool hasRoom() const;
    void takeTheme(int theme);
    void makeTree();
    Tree m_tree;
    std::unique_ptr<CMacroWndImageCallback> m_imageCallback;
};

DV_EXPORTS_END

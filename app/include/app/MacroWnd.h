// The macros pane: a tree that the kernel's macro manager fills and answers. The pane makes the
// tree once it is first shown with room for it, and hands the tree's input to the manager.
#pragma once

#include "app/PaneWindowSlots.h"

#include "DravikUI/DockingPane.h"
#include "pal/visibility.h"
#include "xtp/ThemedControls.h"

DV_EXPORTS_BEGIN

class IMacroTreeController;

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

    // Makes the tree when there is none yet, the pane is visible and has room.
    void EnsureTree();
    // Tells the macro manager the document (none: the application's macros alone).
    void SetActiveDocument(bool flag, CDvw32Doc* document);
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override;
    // The pane's ground first, then the tree's colours.
    void SetTheme(int theme, CXTPDockingPane* pane) override;
    using Dravik::UI::DockingPaneChildWindow::SetTheme;

    Tree& GetTree() { return m_tree; }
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
};

DV_EXPORTS_END

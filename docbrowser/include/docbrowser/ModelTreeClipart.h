// The model tree of a document in a pane of its own.
#pragma once

#include "docbrowser/Clipart.h"

#include "pal/visibility.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CDVModelTreeWindow;

// The model tree of the 3D module for one group of elements, in a pane of its own; it follows
// the active document. Its content is made by the 3D module from the window state it keeps.
class ModelTreeClipart : public CClipartView {
public:
    ModelTreeClipart();
    ModelTreeClipart(std::vector<std::uint8_t> windowState, int groupType, std::wstring specType);
    ~ModelTreeClipart() override;

    CDvw32Doc* GetDocument() const { return document_; }
    // The tree lists the document (none empties it); the pane's icon and title follow.
    void SetDocument(CDvw32Doc* document);
    void OnDocumentClosed(CDvw32Doc* document);

    const std::vector<std::uint8_t>& GetWindowState() const { return windowState_; }
    const std::wstring& GetSpecType() const { return specType_; }
    int GetGroupType() const { return groupType_; }
    int GetIconId() const { return iconId_; }
    const CDVModelTreeWindow* GetTree() const { return tree_.get(); }

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    // False without the 3D module: the pane stays empty.
    bool CreateContent(CXTPDockingPane* pane) override;
    void DestroyContent() override;
    HWND GetContentWindow() const override;
    void UpdateTitle(CXTPDockingPane* pane) override;
    void UpdateIcon(CXTPDockingPane* pane) override;
    void OnAttachedToPane(CXTPDockingPane* pane) override;
    void SetTheme(int theme, CXTPDockingPane* pane) override;

private:
    void releaseTree();

    std::unique_ptr<CDVModelTreeWindow> tree_;
    CWnd treeWindow_;
    std::vector<std::uint8_t> windowState_;
    std::wstring specType_;
    int groupType_ = 0;
    int iconId_ = 0;
    CDvw32Doc* document_ = nullptr;
};

// A new model-tree clipart in a floating pane of the main frame; null (and nothing kept) when no
// pane can be made.
ModelTreeClipart* OpenModelTreeClipart(const std::vector<std::uint8_t>& windowState,
                                       const std::wstring& specType, int groupType);

DV_EXPORTS_END

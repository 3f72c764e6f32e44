// The items the command tree's and the pop-up tool-bar view's builders make: a file button or a
// library gallery finds its icon when its row is first drawn. Private to the ribbon library.
#pragma once

#include "RibbonTreeItems.h"

#include "ribbon/CommandTree.h"
#include "ribbon/PopupToolBarButtonSets.h"

#include <vector>

namespace Dravik::UI {
class FileButton;
class LibraryGallery;
} // namespace Dravik::UI

namespace RibbonTreeItems {

// A file button for a document; its icon is the document's, looked up once.
class FileButtonItem : public ObjectItem {
public:
    explicit FileButtonItem(Dravik::UI::FileButton* button);
    std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const override;
    Dravik::UI::FileButton* GetFileButton() const;

protected:
    void OnFirstDraw() override;
};

// A gallery of a libraries group or of a library; its icon is the library's own, looked up once.
class LibraryGalleryItem : public ObjectItem {
public:
    explicit LibraryGalleryItem(Dravik::UI::LibraryGallery* gallery);
    std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const override;
    Dravik::UI::LibraryGallery* GetGallery() const;

protected:
    void OnFirstDraw() override;
};

// The builder's nodes as items at the end of `target`: plain items for folders and headings,
// separators, object items for controls, file buttons and galleries; check boxes, icons and
// expanded states as the nodes have them.
void AddCommandTreeItems(CXTPCoreTreeItems* target, const std::vector<Dravik::UI::CommandTreeNode>& nodes);

// The sets of the pop-up tool-bar view as top-level set items, each with its buttons.
void AddPopupToolBarSetItems(CXTPCoreTreeItems* target,
                             const std::vector<Dravik::UI::PopupToolBarSetNode>& sets);

// The key a set item stands for, with its flags.
Dravik::UI::ButtonSetKey KeyOf(const PopupToolBarButtonSetItem& set);

} // namespace RibbonTreeItems

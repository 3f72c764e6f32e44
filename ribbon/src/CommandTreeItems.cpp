/*
 * Turns the ribbon's command-tree and pop-up tool-bar node lists into tree-control items, and
 * defines the item types for file buttons and library galleries. Those two items keep the control
 * as their object and fill in their icon on the first draw of their row. AddCommandTreeItems walks
 * the nodes depth first, adding each item to its target before filling its children. KeyOf reads
 * back a set item's key in the order AddPopupToolBarSetItems built it.
 */
#include "CommandTreeItems.h"

#include "ribbon/FileButton.h"

#include "docbrowser/LibraryGallery.h"
#include "xtp/Controls.h"

namespace RibbonTreeItems {

using Dravik::UI::CommandTreeNode;

FileButtonItem::FileButtonItem(Dravik::UI::FileButton* button) : ObjectItem(button) {}

Dravik::UI::FileButton* FileButtonItem::GetFileButton() const {
    return static_cast<Dravik::UI::FileButton*>(GetControl());
}

// The copy points at the same file button and takes this item's caption; its icon is found again
// on its own first draw.
std::unique_ptr<CXTPCoreTreeItem> FileButtonItem::MakeCopy() const {
    auto copy = std::make_unique<FileButtonItem>(GetFileButton());
    copy->SetCaption(GetCaption());
    return copy;
}

void FileButtonItem::OnFirstDraw() {
    CXTPCoreTreeControl* tree = GetTreeControl();
    Dravik::UI::FileButton* button = GetFileButton();
    if (tree == nullptr || button == nullptr)
        return;
    // An icon id below 1 leaves whatever icon the item already had, such as the one the builder
    // set from the node.
    if (const int icon = Dravik::UI::ResolveFileButtonIcon(*button, tree->GetImageManager()); icon >= 1)
        SetIconId(icon);
}

LibraryGalleryItem::LibraryGalleryItem(Dravik::UI::LibraryGallery* gallery) : ObjectItem(gallery) {}

Dravik::UI::LibraryGallery* LibraryGalleryItem::GetGallery() const {
    return static_cast<Dravik::UI::LibraryGallery*>(GetControl());
}

std::unique_ptr<CXTPCoreTreeItem> LibraryGalleryItem::MakeCopy() const {
    auto copy = std::make_unique<LibraryGalleryItem>(GetGallery());
    copy->SetCaption(GetCaption());
    return copy;
}

void LibraryGalleryItem::OnFirstDraw() {
    if (Dravik::UI::LibraryGallery* gallery = GetGallery())
        SetIconId(gallery->GetGalleryIconId());
}

void AddCommandTreeItems(CXTPCoreTreeItems* target, const std::vector<CommandTreeNode>& nodes) {
    for (const CommandTreeNode& node : nodes) {
        CXTPCoreTreeItem* item = nullptr;
        switch (node.kind) {
        case CommandTreeNode::Kind::Plain:
            item = new CXTPCoreTreeItem;
            break;
        case CommandTreeNode::Kind::Separator:
            item = new SeparatorItem;
            break;
        case CommandTreeNode::Kind::Control:
            item = new ObjectItem(node.control.get());
            break;
        case CommandTreeNode::Kind::FileButton:
            item = new FileButtonItem(static_cast<Dravik::UI::FileButton*>(node.control.get()));
            break;
        case CommandTreeNode::Kind::LibraryGallery:
            item = new LibraryGalleryItem(static_cast<Dravik::UI::LibraryGallery*>(node.control.get()));
            break;
        }
        // Every kind gets the node's caption, icon, check box and checked state, so a gallery's or
        // file button's builder icon shows until its first draw replaces it.
        item->SetCaption(node.caption);
        item->SetIconId(node.iconId);
        item->ShowCheckbox(node.hasCheckBox ? TRUE : FALSE);
        item->SetChecked(node.checked ? TRUE : FALSE);
        target->AddItem(item);
        // Recursion fills the item's own child collection, so nesting depth follows the node tree
        // exactly.
        if (!node.children.empty())
            AddCommandTreeItems(item->GetChildren(), node.children);
        // Expansion comes after the children exist.
        if (node.expanded)
            item->SetExpanded(TRUE);
    }
}

void AddPopupToolBarSetItems(CXTPCoreTreeItems* target,
                             const std::vector<Dravik::UI::PopupToolBarSetNode>& sets) {
    for (const Dravik::UI::PopupToolBarSetNode& set : sets) {
        auto* item = new PopupToolBarButtonSetItem(set.key.viewType, set.key.objectType,
                                                   set.key.objectSubType, set.key.flags);
        item->SetCaption(set.caption);
        target->AddItem(item);
        for (const auto& button : set.buttons) {
            // The panel flag is passed as 1 or 0.
            auto* child = new PopupToolBarButtonItem(button.button.id, button.button.showInPanel ? 1 : 0);
            child->SetCaption(button.caption);
            item->GetChildren()->AddItem(child);
        }
    }
}

// Fields go in the order the set item was constructed with: view type, object type, subtype,
// flags.
Dravik::UI::ButtonSetKey KeyOf(const PopupToolBarButtonSetItem& set) {
    return {set.GetViewType(), set.GetObjectType(), set.GetObjectSubType(), set.GetFlags()};
}

} // namespace RibbonTreeItems

/*
 * Builds the browser's context-menu entries and the lookups they rely on. Each entry translates
 * its caption once, when it is constructed, and when chosen it runs the toolkit's own handling
 * before its Execute. Targets are kept as keys (an identifier, plus a path for configurations) and
 * resolved again in the global configuration group through the FindTarget overloads, where the
 * unused second argument chooses the type. Several entries fix their caption or enabled state from
 * the panel, the clipboard or the active view at construction, so a menu shows the state of the
 * moment it was built.
 */
#include "docbrowser/ContextMenuItems.h"

#include "docbrowser/DocumentNamesEditor.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/FileClipboard.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/Record.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/View.h"
#include "DravikUI/ClipboardManager.h"
#include "afxwin.h"
#include "xtp/PopupBar.h"

namespace DocumentsMenu {

namespace {

// True as soon as any file on the file clipboard has a document file name; an empty clipboard
// gives false.
bool clipboardOffersDrawing() {
    std::vector<std::wstring> files;
    FileClipboard::Instance().GetFiles(files);
    for (const std::wstring& f : files)
        if (IsDocumentFileName(f))
            return true;
    return false;
}

} // namespace

CDVView* ActiveDrawingView() {
    // Null when the main window is not an MDI frame, no child is active, or the active view is not
    // a drawing view.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child != nullptr ? dynamic_cast<CDVView*>(child->GetActiveView()) : nullptr;
}

TargetKey KeyOf(const ILibraryItem* item) {
    // For a null item the key stays as constructed; held and id are set only from a real item.
    TargetKey key;
    if (item != nullptr) {
        key.held = true;
        key.id = item->GetGuid();
    }
    return key;
}

TargetKey KeyOf(const IConfiguration* configuration) {
    // A configuration's key is its item key plus its file path, which FindTarget prefers when the
    // path is not empty.
    TargetKey key = KeyOf(static_cast<const ILibraryItem*>(configuration));
    if (configuration != nullptr)
        key.path = configuration->GetPath();
    return key;
}

ILibrary* FindTarget(const TargetKey& key, ILibrary*) {
    return key.held ? FindLibrary(GlobalCfgGroup(), key.id) : nullptr;
}

ILibrariesGroup* FindTarget(const TargetKey& key, ILibrariesGroup*) {
    return key.held ? FindLibrariesGroup(GlobalCfgGroup(), key.id) : nullptr;
}

// A configuration with a file is found by the file (a reload gives its objects new identities);
// one without, by its own identifier.
IConfiguration* FindTarget(const TargetKey& key, IConfiguration*) {
    if (!key.held)
        return nullptr;
    if (!key.path.empty())
        return FindConfigurationByPath(GlobalCfgGroup(), key.path.c_str());
    // Without a path, the group is scanned in order and the first configuration with the same
    // identifier is returned.
    for (std::size_t i = 0; i < GlobalCfgGroup().GetCount(); ++i)
        if (IConfiguration* c = GlobalCfgGroup().GetAt(i); c->GetGuid() == key.id)
            return c;
    return nullptr;
}

ContextMenuItem::ContextMenuItem(const char* captionKey, int iconId, bool beginGroup) : key_(captionKey) {
    SetCaption(Dravik::I18n::Translate(captionKey).c_str());
    SetBeginGroup(beginGroup);
    SetIconId(iconId);
}

void ContextMenuItem::OnExecute() {
    CXTPControlButton::OnExecute();
    Execute();
}

namespace ConfigurationMenuItems {
void AlterNames::Execute() {
    // Nothing happens when GetOne gives no configuration; otherwise the names editor runs modally
    // on the one it gives.
    if (IConfiguration* configuration = GetOne()) {
        DocumentNamesEditor editor(configuration);
        editor.DoModal();
    }
}
} // namespace ConfigurationMenuItems

namespace DocumentsMenuDlgMenuItems {
bool ShowsTree(const DocumentsMenuDlg& panel) {
    return !panel.IsLibrariesListShown();
}
bool ShowsLibrariesList(const DocumentsMenuDlg& panel) {
    return panel.IsLibrariesListShown();
}
bool HasNoPreview(const DocumentsMenuDlg& panel) {
    return panel.GetSplitMode() == DocumentsMenuDlg::SplitMode::None;
}
bool HasPreviewBeside(const DocumentsMenuDlg& panel) {
    return panel.GetSplitMode() == DocumentsMenuDlg::SplitMode::Horizontal;
}
bool HasPreviewBelow(const DocumentsMenuDlg& panel) {
    return panel.GetSplitMode() == DocumentsMenuDlg::SplitMode::Vertical;
}
ShowHidden::ShowHidden(DocumentsMenuDlg* panel, bool beginGroup)
    : DocumentsMenuDlgMenuItem(panel != nullptr && panel->IsShowHidden() ? Entries::kHideInvisible
                                                                         : Entries::kShowInvisible,
                               panel, beginGroup) {}
ShowExcluded::ShowExcluded(DocumentsMenuDlg* panel, bool beginGroup)
    : DocumentsMenuDlgMenuItem(panel != nullptr && panel->IsShowExcluded() ? Entries::kHideExclusions
                                                                           : Entries::kShowExclusions,
                               panel, beginGroup) {}
void ShowHidden::Execute() {
    // Flips the panel's current setting, which matches the caption chosen when the entry was
    // built; a null panel makes the entry do nothing.
    if (panel_ != nullptr)
        panel_->SetShowHidden(!panel_->IsShowHidden());
}
void ShowExcluded::Execute() {
    if (panel_ != nullptr)
        panel_->SetShowExcluded(!panel_->IsShowExcluded());
}
void ShowTree(DocumentsMenuDlg& panel) {
    panel.ShowLibrariesList(false);
}
void ShowList(DocumentsMenuDlg& panel) {
    panel.ShowLibrariesList(true);
}
void NoPreview(DocumentsMenuDlg& panel) {
    panel.SetSplitMode(DocumentsMenuDlg::SplitMode::None);
}
void PreviewBeside(DocumentsMenuDlg& panel) {
    panel.SetSplitMode(DocumentsMenuDlg::SplitMode::Horizontal);
}
void PreviewBelow(DocumentsMenuDlg& panel) {
    panel.SetSplitMode(DocumentsMenuDlg::SplitMode::Vertical);
}
} // namespace DocumentsMenuDlgMenuItems

namespace LibrariesGroupMenuItems {
Paste::Paste(ILibrariesGroup* group, bool beginGroup) : MenuCommand(group, beginGroup) {
    // Enabled only if the libraries clipboard can paste at the moment the menu is built.
    SetEnabled(LibrariesClipboard::Instance().CanPaste());
}
} // namespace LibrariesGroupMenuItems

namespace LibraryMenuItems {
Paste::Paste(ILibrary* library, bool beginGroup) : MenuCommand(library, beginGroup) {
    // Enabled when the file clipboard holds at least one drawing file.
    SetEnabled(clipboardOffersDrawing());
}
} // namespace LibraryMenuItems

namespace FolderMenuItems {
Paste::Paste(std::vector<std::wstring> folders, bool beginGroup)
    : MenuCommand(std::move(folders), beginGroup) {
    SetEnabled(clipboardOffersDrawing());
}
} // namespace FolderMenuItems

namespace DocumentMenuItems {
Insert::Insert(std::wstring path, bool beginGroup, ILibrary* library)
    : MenuCommand(std::move(path), beginGroup, library) {
    // Needs an active drawing view when the menu is built; the insertion checks for one again when
    // it runs.
    SetEnabled(ActiveDrawingView() != nullptr);
}
InsertAsImage::InsertAsImage(std::wstring path, bool beginGroup, ILibrary* library)
    : MenuCommand(std::move(path), beginGroup, library) {
    SetEnabled(ActiveDrawingView() != nullptr);
}
} // namespace DocumentMenuItems

namespace RecordContextMenuItems {
Rename::Rename(Record* record, bool beginGroup)
    : RecordContextMenuItem(Entries::kRename, record, beginGroup) {}
void Rename::Execute() {
    if (record_ != nullptr)
        record_->BeginRename();
}
} // namespace RecordContextMenuItems

ContextMenuPopupItem::ContextMenuPopupItem(const char* captionKey, int iconId, CXTPCommandBars* commandBars) {
    m_controlType = xtpControlPopup;
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(commandBars);
    SetCommandBar(bar);
    // InternalRelease gives up the reference the bar was created with, leaving the bar to the
    // control it was just set on.
    bar->InternalRelease();
    SetFlags(1);
    SetCaption(Dravik::I18n::Translate(captionKey).c_str());
    SetBeginGroup(TRUE);
    SetIconId(iconId);
}

} // namespace DocumentsMenu

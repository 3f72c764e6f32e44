// The entries of the browser's context menus: each a command-bar button that knows its
// caption key, icon, whether a separator precedes it, its targets and whether it is enabled or
// ticked. Menus are made again each time they open, so all of that is decided when an entry is
// made. What an entry does is one action of its family (the configuration, library and
// document commands in their own sources).
#pragma once

#include "DravikKernel/DocumentsMenu.h"

#include "pal/visibility.h"
#include "xtp/Controls.h"

#include <string>
#include <type_traits>
#include <vector>

DV_EXPORTS_BEGIN

class CDVView;
class CXTPCommandBars;
class CXTPPopupBar;

namespace DocumentsMenu {

class DocumentsMenuDlg;
class Record;

class ContextMenuItem : public CXTPControlButton {
public:
    // The caption is the key's translation now; icon -1 is none.
    ContextMenuItem(const char* captionKey, int iconId, bool beginGroup);
    virtual void Execute() = 0;
    void OnExecute() override;
    const char* GetCaptionKey() const { return key_; }

private:
    const char* key_;
};

// The main frame's active view when it is a drawing view; null otherwise (a text or picture
// window, or none).
CDVView* ActiveDrawingView();
// The translation of a message key, used as a format for one name: only "%s" takes the name, any
// other "%" sequence stays as it is (a translation is no format a program should trust).
std::wstring FormatWithName(const char* key, const std::wstring& name);

// A caption key and an icon: what tells one command of a family from another.
struct MenuEntry {
    const char* key;
    int icon;
};

namespace Entries {
inline constexpr MenuEntry kActive{"docs_menu.ctx_menu.active_configuration", 4309};
inline constexpr MenuEntry kOpenInExplorer{"docs_menu.ctx_menu.open_in_explorer", 40819};
inline constexpr MenuEntry kSave{"docs_menu.ctx_menu.save", 1029};
inline constexpr MenuEntry kSaveAs{"docs_menu.ctx_menu.save_as", 1093};
inline constexpr MenuEntry kClose{"docs_menu.ctx_menu.close", 40820};
inline constexpr MenuEntry kUpdate{"docs_menu.ctx_menu.update", 43207};
inline constexpr MenuEntry kExclude{"docs_menu.ctx_menu.exclude", -1};
inline constexpr MenuEntry kInclude{"docs_menu.ctx_menu.include", -1};
inline constexpr MenuEntry kStandardElements{"docs_menu.ctx_menu.standard_elements", -1};
inline constexpr MenuEntry kSymbolElements{"docs_menu.ctx_menu.symbol", -1};
inline constexpr MenuEntry kAlterNames{"docs_menu.ctx_menu.alter_names", -1};
inline constexpr MenuEntry kOpenWindow{"docs_menu.ctx_menu.open_window", 1059};
inline constexpr MenuEntry kAddFolder{"docs_menu.ctx_menu.add_folder", 4302};
inline constexpr MenuEntry kAddGroup{"docs_menu.ctx_menu.add_group", 446};
inline constexpr MenuEntry kCut{"docs_menu.ctx_menu.cut", 8002};
inline constexpr MenuEntry kCopy{"docs_menu.ctx_menu.copy", 1735};
inline constexpr MenuEntry kPaste{"docs_menu.ctx_menu.paste", 1736};
inline constexpr MenuEntry kRemove{"docs_menu.ctx_menu.delete", 1032};
inline constexpr MenuEntry kCreateToolBar{"docs_menu.ctx_menu.create_toolbar", 40817};
inline constexpr MenuEntry kReplace{"docs_menu.ctx_menu.replace", -1};
inline constexpr MenuEntry kToRelative{"docs_menu.ctx_menu.use_relative_path", -1};
inline constexpr MenuEntry kToAbsolute{"docs_menu.ctx_menu.use_absolute_path", -1};
inline constexpr MenuEntry kPart2D{"docs_menu.ctx_menu.Part2D", 1065};
inline constexpr MenuEntry kPart3D{"docs_menu.ctx_menu.Part3D", 1064};
inline constexpr MenuEntry kAssembly2D{"docs_menu.ctx_menu.Assembly2D", 2044};
inline constexpr MenuEntry kAssembly3D{"docs_menu.ctx_menu.Assembly3D", 2043};
inline constexpr MenuEntry kDeleteFromDisc{"docs_menu.ctx_menu.delete_from_disc", 40818};
inline constexpr MenuEntry kCopyFullPath{"docs_menu.ctx_menu.copy_full_path", 1735};
inline constexpr MenuEntry kOpen{"docs_menu.ctx_menu.open", 1001};
inline constexpr MenuEntry kInsert{"docs_menu.ctx_menu.insert_as_fragment", 1026};
inline constexpr MenuEntry kInsertAsImage{"docs_menu.ctx_menu.insert_as_picture", 1077};
inline constexpr MenuEntry kProperties{"docs_menu.ctx_menu.properties", 1113};
inline constexpr MenuEntry kRename{"docs_menu.ctx_menu.rename", 8011};
inline constexpr MenuEntry kNewCfg{"docs_menu.ctx_menu.new", 1119};
inline constexpr MenuEntry kOpenCfg{"docs_menu.ctx_menu.open", 1109};
inline constexpr MenuEntry kOpenCfgFromOrsa{"docs_menu.ctx_menu.open_from_Orsa", 1912};
inline constexpr MenuEntry kSaveAllCfgs{"docs_menu.ctx_menu.save_all", 1201};
inline constexpr MenuEntry kCloseAllCfgs{"docs_menu.ctx_menu.close_all", 1127};
inline constexpr MenuEntry kTreeView{"docs_menu.ctx_menu.tree", -1};
inline constexpr MenuEntry kLibrariesList{"docs_menu.ctx_menu.libraries_only", -1};
inline constexpr MenuEntry kSplitModeNone{"docs_menu.ctx_menu.none", -1};
inline constexpr MenuEntry kSplitModeHorizontal{"docs_menu.ctx_menu.horizontal_split", 1231};
inline constexpr MenuEntry kSplitModeVertical{"docs_menu.ctx_menu.vertical_split", 1232};
inline constexpr MenuEntry kShowInvisible{"docs_menu.ctx_menu.show_invisible", 40753};
inline constexpr MenuEntry kHideInvisible{"docs_menu.ctx_menu.hide_invisible", 40754};
inline constexpr MenuEntry kShowExclusions{"docs_menu.ctx_menu.show_exclusions", -1};
inline constexpr MenuEntry kHideExclusions{"docs_menu.ctx_menu.hide_exclusions", -1};
} // namespace Entries

// How a command keeps a model object: by identity (a configuration with a file also by that
// file), so that it is looked up again before each act and one gone meanwhile is skipped. A
// group chosen with its own sub-group no longer reaches the sub-group after deleting the group.
struct TargetKey {
    bool held = false;
    Guid id;
    std::wstring path;
};
TargetKey KeyOf(const ILibraryItem* item);
TargetKey KeyOf(const IConfiguration* configuration);
// The object of a key among the open configurations; null when it is gone. The second argument
// only chooses the kind.
ILibrary* FindTarget(const TargetKey& key, ILibrary*);
ILibrariesGroup* FindTarget(const TargetKey& key, ILibrariesGroup*);
IConfiguration* FindTarget(const TargetKey& key, IConfiguration*);

template <class Target> class TargetsMenuItem : public ContextMenuItem {
public:
    using Key = std::conditional_t<std::is_pointer_v<Target>, TargetKey, Target>;
    TargetsMenuItem(const MenuEntry& entry, const std::vector<Target>& targets, bool beginGroup)
        : ContextMenuItem(entry.key, entry.icon, beginGroup) {
        for (const Target& t : targets)
            keys_.push_back(MakeKey(t));
    }
    std::size_t GetTargetCount() const { return keys_.size(); }
    // The target at an index as it is now: null (empty) when it is gone.
    Target GetTarget(std::size_t index) const { return Resolve(keys_.at(index)); }
    // The targets still there, in order.
    std::vector<Target> GetTargets() const {
        std::vector<Target> out;
        for (const Key& k : keys_)
            if (Target t = Resolve(k); IsHeld(t))
                out.push_back(t);
        return out;
    }
    // The one target of a command that acts on exactly one; null (empty) otherwise.
    Target GetOne() const { return keys_.size() == 1 ? Resolve(keys_.front()) : Target{}; }
    // Calls the action for each target still there when its turn comes.
    template <class F> void ForEachTarget(F&& f) const {
        for (const Key& k : keys_)
            if (Target t = Resolve(k); IsHeld(t))
                f(t);
    }

private:
    static Key MakeKey(const Target& t) {
        if constexpr (std::is_pointer_v<Target>)
            return KeyOf(t);
        else
            return t;
    }
    static Target Resolve(const Key& k) {
        if constexpr (std::is_pointer_v<Target>)
            return FindTarget(k, Target{});
        else
            return k;
    }
    static bool IsHeld(const Target& t) {
        if constexpr (std::is_pointer_v<Target>)
            return t != nullptr;
        else
            return !t.empty();
    }
    std::vector<Key> keys_;
};

using ConfigurationMenuItem = TargetsMenuItem<IConfiguration*>;
using LibrariesGroupMenuItem = TargetsMenuItem<ILibrariesGroup*>;
using LibraryMenuItem = TargetsMenuItem<ILibrary*>;
using FolderMenuItem = TargetsMenuItem<std::wstring>;

// Document commands hold full paths (Include and Exclude: names within the library); Insert,
// InsertAsImage, Include and Exclude also the library.
class DocumentMenuItem : public TargetsMenuItem<std::wstring> {
public:
    DocumentMenuItem(const MenuEntry& entry, const std::vector<std::wstring>& paths, bool beginGroup,
                     ILibrary* library = nullptr)
        : TargetsMenuItem(entry, paths, beginGroup), library_(KeyOf(library)) {}
    // The library as it is now; null without one or when it is gone.
    ILibrary* GetLibrary() const { return FindTarget(library_, static_cast<ILibrary*>(nullptr)); }
    bool HasLibrary() const { return library_.held; }

protected:
    TargetKey library_;
};

// The action of an entry that only shows.
template <class Base> void NoAction(Base&) {}

// A command of a family, told apart by its entry and its action.
template <class Base, const MenuEntry& Entry, void (*Act)(Base&) = &NoAction<Base>>
class MenuCommand : public Base {
public:
    template <class T, class... More>
    MenuCommand(T targets, bool beginGroup = false, More... more)
        : Base(Entry, ToList(std::move(targets)), beginGroup, more...) {}
    void Execute() override { Act(*this); }

private:
    template <class T> static auto ToList(std::vector<T> list) { return list; }
    template <class T> static std::vector<T*> ToList(T* one) { return {one}; }
    static std::vector<std::wstring> ToList(std::wstring one) { return {std::move(one)}; }
};

// Check entries: ticked when every target has the flag; choosing one gives every target the
// opposite of the tick, so a mixed selection becomes uniform.
template <class Base, const MenuEntry& Entry, auto Get, auto Set>
class FlagCommand : public MenuCommand<Base, Entry> {
public:
    template <class T>
    FlagCommand(T targets, bool beginGroup = false)
        : MenuCommand<Base, Entry>(std::move(targets), beginGroup) {
        const auto now = this->GetTargets();
        bool all = !now.empty();
        for (auto* t : now)
            all = all && (t->*Get)();
        this->SetChecked(all);
    }
    void Execute() override {
        const bool to = !this->GetChecked();
        this->ForEachTarget([to](auto* t) { (t->*Set)(to); });
    }
};

// The actions, each acting on the targets that are still there.
namespace Actions {
void SetActive(ConfigurationMenuItem&);
void ShowConfigurationFile(ConfigurationMenuItem&);
void Save(ConfigurationMenuItem&);
void SaveAs(ConfigurationMenuItem&);
void Close(ConfigurationMenuItem&);
void Update(ConfigurationMenuItem&);
void Exclude(ConfigurationMenuItem&);
void Include(ConfigurationMenuItem&);
void OpenClipart(LibrariesGroupMenuItem&);
void AddFolder(LibrariesGroupMenuItem&);
void AddGroup(LibrariesGroupMenuItem&);
void Cut(LibrariesGroupMenuItem&);
void Copy(LibrariesGroupMenuItem&);
void Paste(LibrariesGroupMenuItem&);
void Remove(LibrariesGroupMenuItem&);
void Exclude(LibrariesGroupMenuItem&);
void Include(LibrariesGroupMenuItem&);
void OpenClipart(LibraryMenuItem&);
void CreateToolBar(LibraryMenuItem&);
void Remove(LibraryMenuItem&);
void Cut(LibraryMenuItem&);
void Copy(LibraryMenuItem&);
void Paste(LibraryMenuItem&);
void Update(LibraryMenuItem&);
void Replace(LibraryMenuItem&);
void ToRelative(LibraryMenuItem&);
void ToAbsolute(LibraryMenuItem&);
void Exclude(LibraryMenuItem&);
void Include(LibraryMenuItem&);
void NewPart2D(FolderMenuItem&);
void NewPart3D(FolderMenuItem&);
void NewAssembly2D(FolderMenuItem&);
void NewAssembly3D(FolderMenuItem&);
void DeleteFolders(FolderMenuItem&);
void ShowFolder(FolderMenuItem&);
void OpenClipart(FolderMenuItem&);
void Paste(FolderMenuItem&);
void ShowDocument(DocumentMenuItem&);
void CopyFullPath(DocumentMenuItem&);
void Open(DocumentMenuItem&);
void Insert(DocumentMenuItem&);
void InsertAsImage(DocumentMenuItem&);
void DeleteDocuments(DocumentMenuItem&);
void Properties(DocumentMenuItem&);
void Cut(DocumentMenuItem&);
void Copy(DocumentMenuItem&);
void Update(DocumentMenuItem&);
void Exclude(DocumentMenuItem&);
void Include(DocumentMenuItem&);
} // namespace Actions

namespace ConfigurationMenuItems {
using Active = MenuCommand<ConfigurationMenuItem, Entries::kActive, &Actions::SetActive>;
using OpenInExplorer =
    MenuCommand<ConfigurationMenuItem, Entries::kOpenInExplorer, &Actions::ShowConfigurationFile>;
using Save = MenuCommand<ConfigurationMenuItem, Entries::kSave, &Actions::Save>;
using SaveAs = MenuCommand<ConfigurationMenuItem, Entries::kSaveAs, &Actions::SaveAs>;
using Close = MenuCommand<ConfigurationMenuItem, Entries::kClose, &Actions::Close>;
using Update = MenuCommand<ConfigurationMenuItem, Entries::kUpdate, &Actions::Update>;
using Exclude = MenuCommand<ConfigurationMenuItem, Entries::kExclude, &Actions::Exclude>;
using Include = MenuCommand<ConfigurationMenuItem, Entries::kInclude, &Actions::Include>;
using StandardElements = FlagCommand<ConfigurationMenuItem, Entries::kStandardElements,
                                     &ILibraryItem::IsStandardElements, &ILibraryItem::SetStandardElements>;
// Opens the names editor of the one configuration it holds.
class AlterNames : public MenuCommand<ConfigurationMenuItem, Entries::kAlterNames> {
public:
    using MenuCommand::MenuCommand;
    void Execute() override;
};
} // namespace ConfigurationMenuItems

namespace LibrariesGroupMenuItems {
using OpenClipart = MenuCommand<LibrariesGroupMenuItem, Entries::kOpenWindow, &Actions::OpenClipart>;
using AddFolder = MenuCommand<LibrariesGroupMenuItem, Entries::kAddFolder, &Actions::AddFolder>;
using AddGroup = MenuCommand<LibrariesGroupMenuItem, Entries::kAddGroup, &Actions::AddGroup>;
using Cut = MenuCommand<LibrariesGroupMenuItem, Entries::kCut, &Actions::Cut>;
using Copy = MenuCommand<LibrariesGroupMenuItem, Entries::kCopy, &Actions::Copy>;
using Remove = MenuCommand<LibrariesGroupMenuItem, Entries::kRemove, &Actions::Remove>;
using Exclude = MenuCommand<LibrariesGroupMenuItem, Entries::kExclude, &Actions::Exclude>;
using Include = MenuCommand<LibrariesGroupMenuItem, Entries::kInclude, &Actions::Include>;
using StandardElements = FlagCommand<LibrariesGroupMenuItem, Entries::kStandardElements,
                                     &ILibraryItem::IsStandardElements, &ILibraryItem::SetStandardElements>;
// Enabled only while the libraries clipboard holds a copy or cut of libraries or groups.
class Paste : public MenuCommand<LibrariesGroupMenuItem, Entries::kPaste, &Actions::Paste> {
public:
    Paste(ILibrariesGroup* group, bool beginGroup = false);
};
} // namespace LibrariesGroupMenuItems

namespace LibraryMenuItems {
using OpenClipart = MenuCommand<LibraryMenuItem, Entries::kOpenWindow, &Actions::OpenClipart>;
using CreateToolBar = MenuCommand<LibraryMenuItem, Entries::kCreateToolBar, &Actions::CreateToolBar>;
using Remove = MenuCommand<LibraryMenuItem, Entries::kRemove, &Actions::Remove>;
using Cut = MenuCommand<LibraryMenuItem, Entries::kCut, &Actions::Cut>;
using Copy = MenuCommand<LibraryMenuItem, Entries::kCopy, &Actions::Copy>;
using Update = MenuCommand<LibraryMenuItem, Entries::kUpdate, &Actions::Update>;
using Replace = MenuCommand<LibraryMenuItem, Entries::kReplace, &Actions::Replace>;
using ConvertPathToRelative = MenuCommand<LibraryMenuItem, Entries::kToRelative, &Actions::ToRelative>;
using ConvertPathToAbsolute = MenuCommand<LibraryMenuItem, Entries::kToAbsolute, &Actions::ToAbsolute>;
using Exclude = MenuCommand<LibraryMenuItem, Entries::kExclude, &Actions::Exclude>;
using Include = MenuCommand<LibraryMenuItem, Entries::kInclude, &Actions::Include>;
using StandardElements = FlagCommand<LibraryMenuItem, Entries::kStandardElements,
                                     &ILibraryItem::IsStandardElements, &ILibraryItem::SetStandardElements>;
using SymbolElements = FlagCommand<LibraryMenuItem, Entries::kSymbolElements, &ILibrary::IsSymbolElements,
                                   &ILibrary::SetSymbolElements>;
// Enabled only while the clipboard offers a drawing; pastes the drawings into the folder.
class Paste : public MenuCommand<LibraryMenuItem, Entries::kPaste, &Actions::Paste> {
public:
    Paste(ILibrary* library, bool beginGroup = false);
};
} // namespace LibraryMenuItems

namespace FolderMenuItems {
using OpenClipart = MenuCommand<FolderMenuItem, Entries::kOpenWindow, &Actions::OpenClipart>;
using Part2D = MenuCommand<FolderMenuItem, Entries::kPart2D, &Actions::NewPart2D>;
using Part3D = MenuCommand<FolderMenuItem, Entries::kPart3D, &Actions::NewPart3D>;
using Assembly2D = MenuCommand<FolderMenuItem, Entries::kAssembly2D, &Actions::NewAssembly2D>;
using Assembly3D = MenuCommand<FolderMenuItem, Entries::kAssembly3D, &Actions::NewAssembly3D>;
using Delete = MenuCommand<FolderMenuItem, Entries::kDeleteFromDisc, &Actions::DeleteFolders>;
using OpenInExplorer = MenuCommand<FolderMenuItem, Entries::kOpenInExplorer, &Actions::ShowFolder>;
class Paste : public MenuCommand<FolderMenuItem, Entries::kPaste, &Actions::Paste> {
public:
    Paste(std::vector<std::wstring> folders, bool beginGroup = false);
};
} // namespace FolderMenuItems

namespace DocumentMenuItems {
using OpenInExplorer = MenuCommand<DocumentMenuItem, Entries::kOpenInExplorer, &Actions::ShowDocument>;
using CopyFullPath = MenuCommand<DocumentMenuItem, Entries::kCopyFullPath, &Actions::CopyFullPath>;
using Open = MenuCommand<DocumentMenuItem, Entries::kOpen, &Actions::Open>;
using Delete = MenuCommand<DocumentMenuItem, Entries::kRemove, &Actions::DeleteDocuments>;
using Properties = MenuCommand<DocumentMenuItem, Entries::kProperties, &Actions::Properties>;
using Update = MenuCommand<DocumentMenuItem, Entries::kUpdate, &Actions::Update>;
using Cut = MenuCommand<DocumentMenuItem, Entries::kCut, &Actions::Cut>;
using Copy = MenuCommand<DocumentMenuItem, Entries::kCopy, &Actions::Copy>;
// Names within the library (not paths) and the library.
using Exclude = MenuCommand<DocumentMenuItem, Entries::kExclude, &Actions::Exclude>;
using Include = MenuCommand<DocumentMenuItem, Entries::kInclude, &Actions::Include>;
// Enabled only while the main frame's active view is a drawing view.
class Insert : public MenuCommand<DocumentMenuItem, Entries::kInsert, &Actions::Insert> {
public:
    Insert(std::wstring path, bool beginGroup, ILibrary* library);
};
class InsertAsImage : public MenuCommand<DocumentMenuItem, Entries::kInsertAsImage, &Actions::InsertAsImage> {
public:
    InsertAsImage(std::wstring path, bool beginGroup, ILibrary* library);
};
} // namespace DocumentMenuItems

// Entries that act on a row.
class RecordContextMenuItem : public ContextMenuItem {
public:
    RecordContextMenuItem(const MenuEntry& entry, Record* record, bool beginGroup)
        : ContextMenuItem(entry.key, entry.icon, beginGroup), record_(record) {}

protected:
    Record* record_;
};

namespace RecordContextMenuItems {
class Rename : public RecordContextMenuItem {
public:
    Rename(Record* record, bool beginGroup);
    void Execute() override;
};
} // namespace RecordContextMenuItems

// Commands on all the open configurations.
namespace ConfigurationsGroupMenuItems {
template <const MenuEntry& Entry, void (*Act)(ContextMenuItem&)> class Command : public ContextMenuItem {
public:
    explicit Command(bool beginGroup = false) : ContextMenuItem(Entry.key, Entry.icon, beginGroup) {}
    void Execute() override { Act(*this); }
};
void New(ContextMenuItem&);
void Open(ContextMenuItem&);
// Its parent is the site window of the bar that holds the entry.
void OpenFromOrsa(ContextMenuItem&);
void SaveAll(ContextMenuItem&);
void CloseAll(ContextMenuItem&);
using NewCfg = Command<Entries::kNewCfg, &New>;
using OpenCfg = Command<Entries::kOpenCfg, &Open>;
using OpenCfgFromORSA = Command<Entries::kOpenCfgFromOrsa, &OpenFromOrsa>;
using SaveAllCfgs = Command<Entries::kSaveAllCfgs, &SaveAll>;
using CloseAllCfgs = Command<Entries::kCloseAllCfgs, &CloseAll>;
} // namespace ConfigurationsGroupMenuItems

// Entries that act on the browser's panel: its view, its preview and its two switches, each
// ticked or captioned as the panel stands when the menu is made.
class DocumentsMenuDlgMenuItem : public ContextMenuItem {
public:
    DocumentsMenuDlgMenuItem(const MenuEntry& entry, DocumentsMenuDlg* panel, bool beginGroup)
        : ContextMenuItem(entry.key, entry.icon, beginGroup), panel_(panel) {}
    DocumentsMenuDlg* GetPanel() const { return panel_; }

protected:
    DocumentsMenuDlg* panel_;
};

namespace DocumentsMenuDlgMenuItems {
// Whether the panel stands as the entry offers.
bool ShowsTree(const DocumentsMenuDlg& panel);
bool ShowsLibrariesList(const DocumentsMenuDlg& panel);
bool HasNoPreview(const DocumentsMenuDlg& panel);
bool HasPreviewBeside(const DocumentsMenuDlg& panel);
bool HasPreviewBelow(const DocumentsMenuDlg& panel);

// What the entries make of the panel.
void ShowTree(DocumentsMenuDlg& panel);
void ShowList(DocumentsMenuDlg& panel);
void NoPreview(DocumentsMenuDlg& panel);
void PreviewBeside(DocumentsMenuDlg& panel);
void PreviewBelow(DocumentsMenuDlg& panel);

template <const MenuEntry& Entry, bool (*Ticked)(const DocumentsMenuDlg&), void (*Act)(DocumentsMenuDlg&)>
class Command : public DocumentsMenuDlgMenuItem {
public:
    explicit Command(DocumentsMenuDlg* panel, bool beginGroup = false)
        : DocumentsMenuDlgMenuItem(Entry, panel, beginGroup) {
        SetChecked(panel != nullptr && Ticked(*panel));
    }
    void Execute() override {
        if (panel_ != nullptr)
            Act(*panel_);
    }
};
using TreeView = Command<Entries::kTreeView, &ShowsTree, &ShowTree>;
using LibrariesList = Command<Entries::kLibrariesList, &ShowsLibrariesList, &ShowList>;
using SplitModeNone = Command<Entries::kSplitModeNone, &HasNoPreview, &NoPreview>;
using SplitModeHorizontal = Command<Entries::kSplitModeHorizontal, &HasPreviewBeside, &PreviewBeside>;
using SplitModeVertical = Command<Entries::kSplitModeVertical, &HasPreviewBelow, &PreviewBelow>;
// "Show hidden" or, while hidden objects show, "Hide hidden".
class ShowHidden : public DocumentsMenuDlgMenuItem {
public:
    ShowHidden(DocumentsMenuDlg* panel, bool beginGroup = false);
    void Execute() override;
};
class ShowExcluded : public DocumentsMenuDlgMenuItem {
public:
    ShowExcluded(DocumentsMenuDlg* panel, bool beginGroup = false);
    void Execute() override;
};
} // namespace DocumentsMenuDlgMenuItems

// A sub-menu entry: its own popup bar, beginning a group.
class ContextMenuPopupItem : public CXTPControlPopup {
public:
    ContextMenuPopupItem(const char* captionKey, int iconId, CXTPCommandBars* commandBars);
};

} // namespace DocumentsMenu

DV_EXPORTS_END

// What the ribbon page's command tree offers: the categories of its combo, the commands of each
// kept once per page, and the tree of a category (commands, menus, file buttons for documents,
// library galleries), narrowed to what a search finds. The tree comes as plain nodes that the
// page turns into its items; the same walk over controls fills the page's ribbon tree, never
// narrowed.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDVUserCommands;
class CFrameToolsEngine;
class CXTPCommandBar;
class CXTPCommandBars;
class CXTPControl;
class CXTPControls;
class CXTPImageManager;
class CXTPMenuBar;
class IApplicationCommand;
namespace DocumentsMenu {
class IConfigurationsGroup;
class ILibrariesGroup;
class ILibrary;
} // namespace DocumentsMenu

namespace Dravik::UI {

class FileButton;
class LibraryGallery;

// A counted reference to a command-bar control: it holds one reference of its own.
class ControlRef {
public:
    ControlRef() = default;
    // Takes over a reference the caller holds (a control just made).
    static ControlRef Adopt(CXTPControl* control);
    // Adds a reference of its own.
    static ControlRef Share(CXTPControl* control);
    ControlRef(const ControlRef& other);
    ControlRef(ControlRef&& other) noexcept;
    ControlRef& operator=(ControlRef other) noexcept;
    ~ControlRef();

    CXTPControl* get() const { return control_; }
    CXTPControl* operator->() const { return control_; }
    explicit operator bool() const { return control_ != nullptr; }

private:
    CXTPControl* control_ = nullptr;
};

// The category combo: one entry per top-level control of the main menu bar (its index as data),
// then the fixed categories with negative data.
enum CommandCategory : int {
    kSystemCommands = -1,
    kApplicationCommands = -2,
    kUserCommands = -3,
    kAllCommands = -4,
    kTextMenu = -5,
    kNewDocumentCommands = -6,
    kFragmentCommands = -7,
};
struct CommandCategoryEntry {
    CString caption; // without mnemonics
    int data = 0;
};
std::vector<CommandCategoryEntry> CommandCategoryEntries(CXTPMenuBar* menuBar);

// The commands of a file button or a gallery of the new-document and fragment categories.
inline constexpr int kNewDocumentCommand = 1072;
inline constexpr int kFragmentCommand = 1026;

// One item of the tree.
struct CommandTreeNode {
    enum class Kind {
        Plain,          // a folder or a heading: a caption only
        Control,        // a command-bar control
        Separator,      // stands before a control that begins a group
        FileButton,     // a Dravik::UI::FileButton for a document
        LibraryGallery, // a Dravik::UI::LibraryGallery bound to a group or a library
    };
    Kind kind = Kind::Plain;
    CString caption;
    int iconId = 0;
    bool hasCheckBox = false;
    bool checked = false;
    bool expanded = false;
    ControlRef control; // Control, FileButton and LibraryGallery
    std::vector<CommandTreeNode> children;
};

// Where the commands come from: the frame's menu bar, the kernel's commands, the application's
// and the person's own.
struct CommandSources {
    CXTPMenuBar* menuBar = nullptr;
    // The ids of the kernel's global command container, in its order.
    std::vector<unsigned> commandIds;
    // Ids no customisation list offers.
    std::function<bool(unsigned)> isSpecial;
    // The frame's control for a command (one reference for the caller); null when none.
    std::function<CXTPControl*(unsigned)> createControl;
    // The application's command table, in its order.
    std::vector<const IApplicationCommand*> applicationCommands;
    CDVUserCommands* userCommands = nullptr;
    CXTPCommandBars* commandBars = nullptr;
    // Gives an empty caption of a control the text its command's own update sets; none leaves it.
    std::function<void(CXTPControl*)> refreshCaption;
    // The folder the new-document category scans (the settings' template folder, full path).
    std::wstring templateFolder;
    // The libraries' configurations; null: the browser's.
    DocumentsMenu::IConfigurationsGroup* configurations = nullptr;
};

// The frame's main menu bar among its command bars: in the ribbon layout the command bars answer
// the ribbon when asked for their menu bar, and the menus of the text layout stay a bar of
// their own. Null when there is none.
CXTPMenuBar* MainMenuBarOf(CXTPCommandBars* bars);

// The sources of a main frame: its menu bar and command bars, the kernel's commands (each made
// into the frame's control), the application's and the person's commands, the settings'
// template folder and the browser's configurations. `isSpecial` names the ids no list offers.
CommandSources CommandSourcesOf(CFrameToolsEngine& frame, std::function<bool(unsigned)> isSpecial);

// The commands of the categories, each cache made the first time it is asked for and kept:
// ordered by caption, a caption that two commands share keeping both. Controls with the
// transient mark are filed nowhere.
class CommandCaches {
public:
    using Cache = std::multimap<CString, ControlRef>;

    explicit CommandCaches(const CommandSources& sources) : sources_(sources) {}

    // The kernel's commands that have a caption.
    const Cache& SystemCommands();
    // The application's commands by the name of their application ("#<id>" without a caption);
    // those of an application nobody knows are left out.
    const std::map<std::wstring, Cache>& ApplicationCommands();
    // The person's commands ("#<id>" without a caption).
    const Cache& UserCommands();
    // The three together, a command that two of them hold once.
    const Cache& AllCommands();

private:
    const CommandSources& sources_;
    std::unique_ptr<Cache> system_, user_, all_;
    std::unique_ptr<std::map<std::wstring, Cache>> application_;
};

// Builds the tree of a category. With a search text (in searchable form) the tree holds only
// what matches and what leads to it, expanded; `narrow` false lists everything whatever the
// text (the ribbon tree's builders).
class CommandTreeBuilder {
public:
    CommandTreeBuilder(std::wstring searchText, bool narrow = true);

    std::vector<CommandTreeNode> Build(int category, const CommandSources& sources,
                                       CommandCaches& caches) const;

    // The items of controls: a separator before a control that begins a group, the controls of
    // a customisable pop-up below it; special ids and transient controls left out.
    void AddControlItems(std::vector<CommandTreeNode>& target, CXTPControls* controls,
                         const CommandSources& sources) const;
    // The item of one control (its caption without mnemonics, its icon, the check box of one
    // that can be optional); `children` adds the controls of its customisable pop-up.
    CommandTreeNode MakeControlItem(CXTPControl* control, const CommandSources& sources, bool children) const;

    // The documents ".grb"/".grs" below `root` as file buttons of `command`, in folders as the
    // file system has them. Links are not followed, and the walk stops at a depth no real
    // folder tree reaches.
    void ScanFolder(std::vector<CommandTreeNode>& target, const std::wstring& root, int command) const;
    // The configurations' libraries groups as galleries (a group with libraries) or folders,
    // each library a gallery with its documents as file buttons of `command`.
    void AddLibraries(std::vector<CommandTreeNode>& target,
                      DocumentsMenu::IConfigurationsGroup& configurations, int command) const;

    bool IsNarrowing() const { return narrow_ && !search_.empty(); }
    bool Matches(const CString& caption) const;

    // The deepest folder the scan enters below its root.
    static constexpr int kMaxFolderDepth = 32;

private:
    void scanFolder(std::vector<CommandTreeNode>& target, const std::wstring& root,
                    const std::wstring& relative, int depth, int command) const;
    void addCache(std::vector<CommandTreeNode>& target, const CommandCaches::Cache& cache) const;

    std::wstring search_;
    bool narrow_;
};

// A file button for a document: captioned with the file name without its folder and extension,
// its parameter "<library>path" with a library name, else the path.
FileButton* MakeFileButton(int command, const std::wstring& path, const std::wstring& libraryName);
// A gallery of `command` captioned `caption`, bound to a group or a library.
LibraryGallery* MakeLibraryGallery(int command, const CString& caption, DocumentsMenu::ILibrariesGroup* group,
                                   DocumentsMenu::ILibrary* library);

// The icon an item of a file button shows, found the first time it is drawn: the icon of the
// document the parameter names, from the image manager of the tree; the control takes it too
// when it uses the same image manager. 0 when the path names nothing.
int ResolveFileButtonIcon(FileButton& button, CXTPImageManager* treeImages);

} // namespace Dravik::UI

DV_EXPORTS_END

/*
 * Builds the tree of commands, folders, file buttons and library galleries that the command
 * customisation lists show, one category at a time. CommandSourcesOf gathers from a frame what the
 * builder reads, and CommandCaches creates the controls of each command category once and keeps
 * them for later builds. CommandTreeBuilder then walks menus, caches, the template folder or the
 * document libraries; while narrowing, a node whose caption matches keeps everything below it, one
 * that does not keeps only matching descendants, and the finished tree is expanded. ControlRef
 * holds the controls through the controls' own reference counts, so nodes, caches and trees can
 * share one control.
 */
#include "ribbon/CommandTree.h"

#include "ribbon/FileButton.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/UserCommands.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UniqueIdentifier.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/ImageManager.h"
#include "DravikUI/Ribbon.h"
#include "docbrowser/LibraryGallery.h"
#include "win/system/file.h"
#include "win/system/reparse_points.h"
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"
#include "xtp/Controls.h"
#include "xtp/MenuBar.h"
#include "xtp/PaintManager.h"
#include "xtp/RibbonBar.h"

#include <set>
#include <utility>

namespace Dravik::UI {

// ControlRef --------------------------------------------------------------------------------------

ControlRef ControlRef::Adopt(CXTPControl* control) {
    // Takes over a reference the caller already holds, e.g. a freshly created control, without
    // adding one; the destructor releases it.
    ControlRef ref;
    ref.control_ = control;
    return ref;
}

// Adds a reference for this holder, so the control outlives it only while others also hold it.
ControlRef ControlRef::Share(CXTPControl* control) {
    if (control != nullptr)
        control->InternalAddRef();
    return Adopt(control);
}

// Each copy holds its own reference.
ControlRef::ControlRef(const ControlRef& other) : control_(other.control_) {
    if (control_ != nullptr)
        control_->InternalAddRef();
}

// The source is left empty, so only one of the two releases the reference.
ControlRef::ControlRef(ControlRef&& other) noexcept : control_(std::exchange(other.control_, nullptr)) {}

// Copy-and-swap: `other` carries the new control in and the old one out, releasing it when it goes
// out of scope; self-assignment is harmless.
ControlRef& ControlRef::operator=(ControlRef other) noexcept {
    std::swap(control_, other.control_);
    return *this;
}

// Releases the one reference this holder owns; an empty holder does nothing.
ControlRef::~ControlRef() {
    if (control_ != nullptr)
        control_->InternalRelease();
}

namespace {

using DocumentsMenu::IConfigurationsGroup;
using DocumentsMenu::ILibrariesGroup;
using DocumentsMenu::ILibrary;
using Cache = CommandCaches::Cache;

// A caption without its mnemonic markers, as the lists and caches key it.
CString withoutMnemonics(const CString& caption) {
    return CXTPDrawHelpers::StripMnemonics(caption.GetString());
}

CXTPCommandBar* commandBarOf(const CXTPControl* control) {
    // Null for a control that is no popup; the cast drops const because DYNAMIC_DOWNCAST takes a
    // non-const object.
    auto* popup = DYNAMIC_DOWNCAST(CXTPControlPopup, const_cast<CXTPControl*>(control));
    return popup != nullptr ? popup->GetCommandBar() : nullptr;
}

// An id of 0 or below is never special, nor is any id when no predicate was given.
bool isSpecial(const CommandSources& sources, int id) {
    return id > 0 && sources.isSpecial && sources.isSpecial(static_cast<unsigned>(id));
}

// A control's caption as the lists show it; "#<id>" for an empty one where asked.
CString captionOf(CXTPControl* control, const CommandSources& sources, bool numberWhenEmpty) {
    // An empty caption gets one chance to be refreshed before it is read.
    if (control->GetCaption().IsEmpty() && sources.refreshCaption)
        sources.refreshCaption(control);
    CString caption = withoutMnemonics(control->GetCaption());
    // E.g. a control of id 1234 with no caption becomes "#1234"; without numberWhenEmpty an empty
    // caption stays empty.
    if (caption.IsEmpty() && numberWhenEmpty)
        caption.Format(L"#%d", control->GetID());
    return caption;
}

// A cache takes the control under its caption; one the program made for its own menus stays
// out.
void file(Cache& cache, ControlRef control, const CString& caption) {
    // Null, temporary and captionless controls are left out; the control takes the cache's
    // caption, so its own caption loses its mnemonics.
    if (!control || control->IsTemporary() || caption.IsEmpty())
        return;
    control->SetCaption(caption);
    cache.emplace(caption, std::move(control));
}

// The application of a command: the classic manager's add-on by name, else (a command of the
// managed manager) the add-on of its key; the program keeps both kinds in one manager.
std::wstring applicationNameOf(const IApplicationCommand& command) {
    // Empty when the command is of neither class or the manager knows no application by that name
    // or key.
    const CDVApplicationManager& manager = CDVApplicationManager::Instance();
    CDVBaseApplication* application = nullptr;
    if (const auto* classic = dynamic_cast<const CDVAppCommand*>(&command))
        application = manager.GetApplication(classic->GetAddOnName().c_str());
    else if (const auto* managed = dynamic_cast<const ApplicationCommand*>(&command))
        application = manager.GetApplication(UniqueIdentifierToString(managed->GetKeyID()).c_str());
    return application != nullptr ? application->GetName() : std::wstring();
}

// A group's or a library's GUID as a gallery's subject: 36 characters, without braces.
CString subjectOf(const Dravik::UniqueIdentifier& id) {
    std::wstring text = UniqueIdentifierToString(id);
    // A text of another length or without both braces is used as it stands.
    if (text.size() == 38 && text.front() == L'{' && text.back() == L'}')
        text = text.substr(1, 36);
    return CString(text.c_str());
}

std::wstring lowerExtension(const std::wstring& name) {
    // The last dot starts the extension, dot included, in lower case: "Plan.V2.GRB" gives ".grb",
    // a name without a dot gives an empty text.
    const auto dot = name.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(towlower(c));
    return extension;
}

// The file's name without its folder and its last extension.
std::wstring documentCaption(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // E.g. "C:\Parts\Plan.v2.grb" gives "Plan.v2"; a leading dot is kept, so ".grb" stays ".grb".
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    return name;
}

CommandTreeNode separatorNode() {
    CommandTreeNode node;
    node.kind = CommandTreeNode::Kind::Separator;
    node.caption = Dravik::I18n::Translate("panels.separator").c_str();
    return node;
}

// A plain, case-sensitive substring test; an empty search is found in every text.
bool searchContains(const std::wstring& searchable, const std::wstring& search) {
    return searchable.find(search) != std::wstring::npos;
}

// Marks every node at every depth expanded, children included.
void expandAll(std::vector<CommandTreeNode>& nodes) {
    for (CommandTreeNode& node : nodes) {
        node.expanded = true;
        expandAll(node.children);
    }
}

// The libraries a search shows: a group whose name matches with all below it; otherwise its
// sub-groups by the same rule and its libraries whose names match; a group with anything found
// below it joins too.
struct LibraryMatches {
    // Groups and libraries share one set of addresses, since only their identity is asked.
    std::set<const void*> members;
    bool in(const void* object) const { return members.count(object) != 0; }
};

void addWhole(LibraryMatches& matches, const ILibrariesGroup& group) {
    matches.members.insert(&group);
    // Every sub-group at any depth and every library below the group join.
    for (std::size_t i = 0; i < group.GetSubGroupsCount(); ++i)
        addWhole(matches, *group.GetSubGroup(i));
    for (std::size_t i = 0; i < group.GetLibrariesCount(); ++i)
        matches.members.insert(group.GetLibrary(i));
}

bool collect(LibraryMatches& matches, const ILibrariesGroup& group, const std::wstring& search) {
    if (searchContains(group.GetSearchName(), search)) {
        addWhole(matches, group);
        return true;
    }
    bool any = false;
    for (std::size_t i = 0; i < group.GetSubGroupsCount(); ++i)
        any = collect(matches, *group.GetSubGroup(i), search) || any;
    for (std::size_t i = 0; i < group.GetLibrariesCount(); ++i) {
        const ILibrary* library = group.GetLibrary(i);
        if (searchContains(library->GetSearchName(), search)) {
            matches.members.insert(library);
            any = true;
        }
    }
    // A group joins when anything below it matched, so the path down to a match stays visible.
    if (any)
        matches.members.insert(&group);
    return any;
}

} // namespace

// Categories --------------------------------------------------------------------------------------

std::vector<CommandCategoryEntry> CommandCategoryEntries(CXTPMenuBar* menuBar) {
    // The menu bar's top entries come first, each carrying its index in the bar; the fixed
    // categories follow with their own constants.
    std::vector<CommandCategoryEntry> entries;
    if (menuBar != nullptr && menuBar->GetControls() != nullptr) {
        int index = 0;
        for (CXTPControl* top : *menuBar->GetControls())
            entries.push_back({withoutMnemonics(top->GetCaption()), index++});
    }
    static constexpr std::pair<int, const char*> kFixed[] = {
        {kSystemCommands, "command_categories.system_commands"},
        {kApplicationCommands, "command_categories.application_commands"},
        {kUserCommands, "command_categories.user_commands"},
        {kAllCommands, "command_categories.all_commands"},
        {kTextMenu, "command_categories.text_menu"},
        {kNewDocumentCommands, "command_categories.new_document_commands"},
        {kFragmentCommands, "command_categories.fragment_commands"},
    };
    for (const auto& [data, key] : kFixed)
        entries.push_back({CString(Dravik::I18n::Translate(key).c_str()), data});
    return entries;
}

CXTPMenuBar* MainMenuBarOf(CXTPCommandBars* bars) {
    if (bars == nullptr)
        return nullptr;
    // A ribbon also derives from the menu bar class, so it is skipped both here and in the loop;
    // the first other menu bar among the bars is used, or null when there is none.
    CXTPMenuBar* asked = bars->GetMenuBar();
    if (asked != nullptr && dynamic_cast<CXTPRibbonBar*>(asked) == nullptr)
        return asked;
    for (int i = 0; i < bars->GetCount(); ++i)
        if (auto* menu = dynamic_cast<CXTPMenuBar*>(bars->GetAt(i));
            menu != nullptr && dynamic_cast<CXTPRibbonBar*>(menu) == nullptr)
            return menu;
    return nullptr;
}

CommandSources CommandSourcesOf(CFrameToolsEngine& frame, std::function<bool(unsigned)> isSpecial) {
    CommandSources sources;
    GenericMainFrame* mainFrame = frame.GetMainFrame();
    sources.commandBars = mainFrame != nullptr ? mainFrame->GetCommandBars() : nullptr;
    sources.menuBar = MainMenuBarOf(sources.commandBars);
    sources.commandIds = DVCommandContainer::Instance().GetCommandIds();
    sources.isSpecial = std::move(isSpecial);
    // The frame is captured by reference: it must outlive the sources and any caches built from
    // them.
    sources.createControl = [&frame](unsigned id) { return frame.CreateCommandControl(id); };
    // Without the application instance the lists of application and user commands stay empty.
    if (FrameToolsApplication* application = FrameToolsApplication::Instance()) {
        sources.applicationCommands = application->ListApplicationCommands();
        sources.userCommands = application->GetUserCommands();
    }
    sources.templateFolder = TemplateFolderToFullPath(GetSettings().templateFolder.c_str());
    return sources;
}

// Caches ------------------------------------------------------------------------------------------

const Cache& CommandCaches::SystemCommands() {
    // Built once: an empty cache made while no control factory was set is kept, and later calls do
    // not try again.
    if (system_)
        return *system_;
    system_ = std::make_unique<Cache>();
    if (!sources_.createControl)
        return *system_;
    for (const unsigned id : sources_.commandIds) {
        if (isSpecial(sources_, static_cast<int>(id)))
            continue;
        // The factory's control is adopted, so the cache's copy holds the only reference; a null
        // control is passed over.
        ControlRef control = ControlRef::Adopt(sources_.createControl(id));
        if (control)
            file(*system_, control, withoutMnemonics(control->GetCaption()));
    }
    return *system_;
}

const std::map<std::wstring, Cache>& CommandCaches::ApplicationCommands() {
    if (application_)
        return *application_;
    application_ = std::make_unique<std::map<std::wstring, Cache>>();
    if (!sources_.createControl)
        return *application_;
    for (const IApplicationCommand* command : sources_.applicationCommands) {
        // Null, internal and special commands are passed over, and so is any command whose
        // application has no name.
        if (command == nullptr || command->IsInternal() || isSpecial(sources_, command->GetID()))
            continue;
        const std::wstring application = applicationNameOf(*command);
        if (application.empty())
            continue;
        ControlRef control =
            ControlRef::Adopt(sources_.createControl(static_cast<unsigned>(command->GetID())));
        if (control)
            file((*application_)[application], control, captionOf(control.get(), sources_, true));
    }
    return *application_;
}

const Cache& CommandCaches::UserCommands() {
    if (user_)
        return *user_;
    user_ = std::make_unique<Cache>();
    if (sources_.userCommands == nullptr)
        return *user_;
    for (const auto& [id, command] : sources_.userCommands->GetCommands()) {
        if (!command)
            continue;
        ControlRef control =
            ControlRef::Adopt(CDVUserCommand::CreateControl(command.get(), false, sources_.commandBars));
        if (control)
            file(*user_, control, captionOf(control.get(), sources_, true));
    }
    return *user_;
}

const Cache& CommandCaches::AllCommands() {
    if (all_)
        return *all_;
    all_ = std::make_unique<Cache>();
    // The kernel's container holds the application's commands too: a command comes once.
    std::set<std::pair<CString, int>> seen;
    // The first control seen for a caption and id enters; the same caption under another id enters
    // as well, as the cache allows.
    auto take = [&](const Cache& cache) {
        for (const auto& [caption, control] : cache)
            if (seen.emplace(caption, control->GetID()).second)
                all_->emplace(caption, control);
    };
    // Asking the other caches builds them too, so this call fills the system, application and user
    // caches as well.
    take(SystemCommands());
    for (const auto& [application, cache] : ApplicationCommands())
        take(cache);
    take(UserCommands());
    return *all_;
}

// Builder -----------------------------------------------------------------------------------------

CommandTreeBuilder::CommandTreeBuilder(std::wstring searchText, bool narrow)
    : search_(std::move(searchText)), narrow_(narrow) {}

bool CommandTreeBuilder::Matches(const CString& caption) const {
    // While not narrowing every caption matches; otherwise the caption's searchable equivalent
    // must contain the search text as it was given.
    return !IsNarrowing() || searchContains(Dravik::GetSearchableEquivalent(caption.GetString()), search_);
}

CommandTreeNode CommandTreeBuilder::MakeControlItem(CXTPControl* control, const CommandSources& sources,
                                                    bool children) const {
    CommandTreeNode node;
    node.kind = CommandTreeNode::Kind::Control;
    node.caption = captionOf(control, sources, false);
    node.iconId = control->GetIconId();
    // Shared, so the node and the menu hold the control together.
    node.control = ControlRef::Share(control);
    // A control that can be optional gets a check box, ticked while the control is not optional.
    if (CanBeOptional(control)) {
        node.hasCheckBox = true;
        node.checked = !IsOptionalControl(control);
    }
    if (children && HasCustomizableCommandBar(control))
        AddControlItems(node.children, commandBarOf(control)->GetControls(), sources);
    return node;
}

void CommandTreeBuilder::AddControlItems(std::vector<CommandTreeNode>& target, CXTPControls* controls,
                                         const CommandSources& sources) const {
    if (controls == nullptr)
        return;
    for (CXTPControl* control : *controls) {
        // Temporary and special controls never appear, nor anything below them.
        if (control->IsTemporary() || isSpecial(sources, control->GetID()))
            continue;
        CommandTreeNode node = MakeControlItem(control, sources, false);
        const bool own = Matches(node.caption);
        // A pop-up that matches keeps everything below it; one that does not keeps what
        // matches below it.
        if (HasCustomizableCommandBar(control)) {
            // A non-narrowing copy of the builder lists a matching pop-up's whole content; a
            // non-matching one is searched further.
            const CommandTreeBuilder all(search_, false);
            (own ? all : *this).AddControlItems(node.children, commandBarOf(control)->GetControls(), sources);
        }
        // A control is dropped only when neither it nor anything below it matched.
        if (!own && node.children.empty())
            continue;
        // The separator goes in only before a kept control, so a dropped control leaves no
        // separator behind.
        if (control->GetBeginGroup())
            target.push_back(separatorNode());
        target.push_back(std::move(node));
    }
}

void CommandTreeBuilder::addCache(std::vector<CommandTreeNode>& target, const Cache& cache) const {
    for (const auto& [caption, control] : cache) {
        if (!Matches(caption))
            continue;
        CommandTreeNode node;
        node.kind = CommandTreeNode::Kind::Control;
        node.caption = caption;
        node.iconId = control->GetIconId();
        // The node copies the cached reference, so both keep the control alive.
        node.control = control;
        target.push_back(std::move(node));
    }
}

FileButton* MakeFileButton(int command, const std::wstring& path, const std::wstring& libraryName) {
    // The new button carries its creator's reference, which the caller takes over, e.g. by
    // ControlRef::Adopt.
    auto* button = new FileButton;
    button->SetID(command);
    button->SetCaption(documentCaption(path).c_str());
    button->SetDescription(L"");
    button->SetShortcutText(L"");
    // With a library the parameter takes the library form, e.g. library "Parts" and path
    // "Bolts\M6.grb" give "<Parts>Bolts\M6.grb" and the caption "M6".
    const std::wstring parameter = libraryName.empty() ? path : L"<" + libraryName + L">" + path;
    button->SetParameter(parameter.c_str());
    return button;
}

LibraryGallery* MakeLibraryGallery(int command, const CString& caption, ILibrariesGroup* group,
                                   ILibrary* library) {
    auto* gallery = new LibraryGallery;
    gallery->SetID(command);
    gallery->SetCaption(caption);
    // A group's GUID wins when both are given; with neither the gallery gets no subject.
    if (group != nullptr)
        gallery->SetLibrariesGroupId(subjectOf(group->GetGuid()));
    else if (library != nullptr)
        gallery->SetLibrariesGroupId(subjectOf(library->GetGuid()));
    return gallery;
}

void CommandTreeBuilder::ScanFolder(std::vector<CommandTreeNode>& target, const std::wstring& root,
                                    int command) const {
    // An empty root lists nothing rather than searching a folder relative to the current one.
    if (!root.empty())
        scanFolder(target, root, std::wstring(), 0, command);
}

void CommandTreeBuilder::scanFolder(std::vector<CommandTreeNode>& target, const std::wstring& root,
                                    const std::wstring& relative, int depth, int command) const {
    // Links are passed over, so no folder is entered twice through one; the depth stops what
    // the file system might still loop through.
    if (depth > kMaxFolderDepth) {
        DVLog_Write(6, "Command tree: a folder lies too deep below its root to be listed");
        return;
    }
    std::wstring folder = root;
    // The root gets a separator when it lacks one, then the relative part follows; the pattern
    // adds another separator only below the root, e.g. "T" and "A\B" give "T\A\B\*.*".
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    folder += relative;
    const std::wstring pattern = (relative.empty() ? folder : folder + L"\\") + L"*.*";
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        // Hidden entries and reparse points are skipped along with "." and "..".
        if (name == L"." || name == L".." ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        // Paths stay relative to the root, e.g. "A\Plan.grb", and file buttons keep them so.
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            CommandTreeNode folderNode;
            folderNode.caption = withoutMnemonics(CString(name.c_str()));
            // A folder node has no control; a matching folder keeps everything below it, another
            // only what matches below it, and an empty non-matching one is left out.
            const bool own = Matches(folderNode.caption);
            const CommandTreeBuilder all(search_, false);
            (own ? all : *this).scanFolder(folderNode.children, root, path, depth + 1, command);
            if (own || !folderNode.children.empty())
                target.push_back(std::move(folderNode));
            continue;
        }
        const std::wstring extension = lowerExtension(name);
        // Only ".grb" and ".grs" documents, in any case, become buttons.
        if (extension != L".grb" && extension != L".grs")
            continue;
        ControlRef button = ControlRef::Adopt(MakeFileButton(command, path, std::wstring()));
        // The search tests the document's caption; an unmatched button is released when `button`
        // goes out of scope.
        if (!Matches(button->GetCaption()))
            continue;
        CommandTreeNode node;
        node.kind = CommandTreeNode::Kind::FileButton;
        node.caption = button->GetCaption();
        node.iconId = button->GetIconId();
        node.control = std::move(button);
        target.push_back(std::move(node));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

namespace {

struct LibraryWalk {
    const CommandTreeBuilder& builder;
    // A search's matches; while null every group and library is shown.
    const LibraryMatches* matches; // null: everything
    int command;

    bool shown(const void* object) const { return matches == nullptr || matches->in(object); }

    CommandTreeNode gallery(const CString& caption, ILibrariesGroup* group, ILibrary* library) const {
        CommandTreeNode node;
        node.kind = CommandTreeNode::Kind::LibraryGallery;
        node.caption = caption;
        // Adopted: the node owns the gallery's creator reference.
        node.control = ControlRef::Adopt(MakeLibraryGallery(command, caption, group, library));
        node.iconId = node.control->GetIconId();
        return node;
    }

    void group(std::vector<CommandTreeNode>& target, ILibrariesGroup& group) const {
        if (!shown(&group))
            return;
        const CString caption(group.GetName().c_str());
        CommandTreeNode node;
        // A group holding at least one library becomes a gallery node; one with only sub-groups is
        // a plain heading without a control.
        if (group.GetLibrariesCount() >= 1)
            node = gallery(caption, &group, nullptr);
        else
            node.caption = caption;
        // Sub-groups come before the group's own libraries, each filtered by the same matches.
        for (std::size_t i = 0; i < group.GetSubGroupsCount(); ++i)
            this->group(node.children, *group.GetSubGroup(i));
        for (std::size_t i = 0; i < group.GetLibrariesCount(); ++i)
            library(node.children, *group.GetLibrary(i));
        target.push_back(std::move(node));
    }

    void library(std::vector<CommandTreeNode>& target, ILibrary& library) const {
        if (!shown(&library))
            return;
        CommandTreeNode node = gallery(CString(library.GetName().c_str()), nullptr, &library);
        const std::wstring name = library.GetName();
        // Every document of a shown library is listed, whether it matches the search or not;
        // excluded documents are left out.
        DocumentsMenu::ForEachLibraryDocument(
            &library, [&](const std::wstring& document, ILibrary*, bool excluded) {
                if (excluded)
                    return true;
                CommandTreeNode file;
                file.kind = CommandTreeNode::Kind::FileButton;
                // The button's parameter carries the library's name, so it takes the "<name>path"
                // form.
                file.control = ControlRef::Adopt(MakeFileButton(command, document, name));
                file.caption = file.control->GetCaption();
                file.iconId = file.control->GetIconId();
                node.children.push_back(std::move(file));
                return true;
            });
        target.push_back(std::move(node));
    }
};

} // namespace

void CommandTreeBuilder::AddLibraries(std::vector<CommandTreeNode>& target,
                                      IConfigurationsGroup& configurations, int command) const {
    LibraryMatches matches;
    // Matches are collected only while narrowing; otherwise the walk gets null and shows all.
    if (IsNarrowing())
        for (std::size_t i = 0; i < configurations.GetCount(); ++i)
            collect(matches, *configurations.GetAt(i), search_);
    const LibraryWalk walk{*this, IsNarrowing() ? &matches : nullptr, command};
    for (std::size_t i = 0; i < configurations.GetCount(); ++i)
        walk.group(target, *configurations.GetAt(i));
}

std::vector<CommandTreeNode> CommandTreeBuilder::Build(int category, const CommandSources& sources,
                                                       CommandCaches& caches) const {
    std::vector<CommandTreeNode> tree;
    // Without a menu bar every category gives an empty tree.
    if (sources.menuBar == nullptr)
        return tree;
    IConfigurationsGroup& configurations =
        sources.configurations != nullptr ? *sources.configurations : DocumentsMenu::GlobalCfgGroup();
    switch (category) {
    case kSystemCommands:
        addCache(tree, caches.SystemCommands());
        break;
    case kApplicationCommands:
        for (const auto& [application, cache] : caches.ApplicationCommands()) {
            CommandTreeNode heading;
            heading.caption = application.c_str();
            const CommandTreeBuilder all(search_, false);
            (Matches(heading.caption) ? all : *this).addCache(heading.children, cache);
            if (!heading.children.empty())
                tree.push_back(std::move(heading));
        }
        break;
    case kUserCommands:
        addCache(tree, caches.UserCommands());
        break;
    case kAllCommands:
        // The only source of separators for the ribbon.
        tree.push_back(separatorNode());
        addCache(tree, caches.AllCommands());
        break;
    case kTextMenu:
        // Each top menu whose caption matches keeps its whole content; another keeps only matching
        // items and is dropped when none matched.
        if (CXTPControls* tops = sources.menuBar->GetControls())
            for (CXTPControl* top : *tops) {
                if (top->IsTemporary() || isSpecial(sources, top->GetID()))
                    continue;
                CommandTreeNode node = MakeControlItem(top, sources, false);
                const bool own = Matches(node.caption);
                if (CXTPCommandBar* bar = commandBarOf(top)) {
                    const CommandTreeBuilder all(search_, false);
                    (own ? all : *this).AddControlItems(node.children, bar->GetControls(), sources);
                }
                if (own || !node.children.empty())
                    tree.push_back(std::move(node));
            }
        break;
    case kNewDocumentCommands:
        // Templates of the template folder come before the libraries' documents.
        ScanFolder(tree, sources.templateFolder, kNewDocumentCommand);
        AddLibraries(tree, configurations, kNewDocumentCommand);
        break;
    case kFragmentCommands:
        AddLibraries(tree, configurations, kFragmentCommand);
        break;
    default: {
        CXTPControls* tops = sources.menuBar->GetControls();
        // Any other category is the index of a top menu entry, as CommandCategoryEntries gives it;
        // a negative index, no controls or no entry gives an empty tree.
        CXTPControl* top = category >= 0 && tops != nullptr ? tops->GetAt(category) : nullptr;
        if (top == nullptr)
            break;
        if (CXTPCommandBar* bar = commandBarOf(top)) {
            // A pop-up lists its items at the top level; a plain top control is a node of its own
            // when it matches.
            AddControlItems(tree, bar->GetControls(), sources);
        } else if (!top->IsTemporary() && !isSpecial(sources, top->GetID())) {
            CommandTreeNode node = MakeControlItem(top, sources, false);
            if (Matches(node.caption))
                tree.push_back(std::move(node));
        }
        break;
    }
    }
    // While narrowing every node at every depth opens, so all matches are visible.
    if (IsNarrowing())
        expandAll(tree);
    return tree;
}

int ResolveFileButtonIcon(FileButton& button, CXTPImageManager* treeImages) {
    auto* images = dynamic_cast<ImageManager*>(treeImages);
    const std::wstring parameter = button.GetParameter().GetString();
    // 0 means no icon: the tree's images are not the program's image manager, the button names no
    // document, the document's path cannot be found, or it has no icon.
    if (images == nullptr || parameter.empty())
        return 0;
    const std::wstring path = DravikDocument2::FindPathName(parameter);
    if (path.empty())
        return 0;
    const int icon = static_cast<int>(images->GetPathIconId(path, true));
    if (icon < 1)
        return 0;
    // The button takes the icon only when its command bars use this same image manager, since the
    // icon id belongs to that manager.
    if (button.GetCommandBars() != nullptr && button.GetCommandBars()->GetImageManager() == treeImages)
        button.SetIconId(icon);
    return icon;
}

} // namespace Dravik::UI

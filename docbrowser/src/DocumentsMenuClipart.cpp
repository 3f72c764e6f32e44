/*
 * A docking-pane view that shows one place in a PreviewWnd page: a configuration, a libraries
 * group, a library or a plain folder. The clipart keeps only what names the place: a configuration
 * path, an identifier or a folder path. These names are set through the Keep methods and saved or
 * restored by DoPropExchange. The live object is found again when the page is created. When the
 * named place is not open yet, the clipart registers with the global configurations group and
 * retries on each added configuration until the page shows something. SyncFromPreview copies back
 * wherever the page has moved to, and the Open functions create a clipart and dock it in the main
 * frame.
 */
#include "docbrowser/DocumentsMenuClipart.h"

#include "docbrowser/PreviewWnd.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/PropExchangeIds.h"
#include "xtp/PropExchange.h"

#include <cstdarg>

namespace {

using namespace DocumentsMenu;

// Used when a stored icon size is not one of 16, 32, 64 or 128.
constexpr int kDefaultIconSize = 32;

// One warning line; the wide format takes the model's texts as they are.
void warn(const wchar_t* format, ...) {
    // Passes the variadic arguments as a va_list to the log's wide-character writer.
    va_list args;
    va_start(args, format);
    DVLog_WriteWV(DVLogWarning, format, args);
    va_end(args);
}

// True only for an existing directory; a missing path and a plain file both give false.
bool folderExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A clipart made for a place goes into a pane of the main frame, or is not kept.
DocumentsMenuClipart* openClipart(std::unique_ptr<DocumentsMenuClipart> clipart, CXTPDockingPane* anchor,
                                  const POINT* position) {
    // On every early return the unique_ptr still owns the clipart and deletes it, so a caller only
    // ever gets a pointer to a clipart that has a pane.
    auto* frame = dynamic_cast<Dravik::UI::GenericMainFrame*>(UIModuleProxy::Instance().GetMainWindow());
    if (frame == nullptr || clipart->GetContentType() == DocumentsMenuClipart::ContentType::None)
        return nullptr;
    if (CreateClipartPane(clipart.get(), frame, anchor, position, nullptr, xtpPaneDockLeft, false, true) ==
        nullptr)
        return nullptr;
    return clipart.release(); // the pane's frame destroys it with the pane
}

} // namespace

DocumentsMenuClipart::DocumentsMenuClipart() = default;

// Each constructor starts from Forget's empty state through the matching Keep call.
DocumentsMenuClipart::DocumentsMenuClipart(const std::wstring& folderPath) {
    KeepFolder(folderPath);
}

// A group that is also a configuration is kept as a configuration, by path and identifier, so it
// is looked up among configurations later. Any other group, or null, goes to Keep(group).
DocumentsMenuClipart::DocumentsMenuClipart(ILibrariesGroup* group) {
    if (group != nullptr && group->AsConfiguration() != nullptr)
        Keep(group->AsConfiguration());
    else
        Keep(group);
}

DocumentsMenuClipart::DocumentsMenuClipart(ILibrary* library) {
    Keep(library);
}

DocumentsMenuClipart::~DocumentsMenuClipart() {
    // The page goes while the clipart is whole: its lists tell it nothing after.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    // Also deregisters from the configurations group, through DestroyContent's
    // WaitForConfigurations(false).
    DestroyContent();
}

// Returns to ContentType::None with every name cleared. Each Keep calls this first, so no name
// from an earlier place lingers.
void DocumentsMenuClipart::Forget() {
    type_ = ContentType::None;
    configurationPath_.clear();
    placeId_ = {};
    folder_.clear();
}

// A configuration is named both by its file path and by its identifier; FindConfiguration uses the
// path when there is one and the identifier otherwise.
void DocumentsMenuClipart::Keep(IConfiguration* configuration) {
    Forget();
    if (configuration == nullptr)
        return;
    type_ = ContentType::Configuration;
    configurationPath_ = configuration->GetPath();
    placeId_ = configuration->GetGuid();
}

// Groups, like libraries, are named by identifier only.
void DocumentsMenuClipart::Keep(ILibrariesGroup* group) {
    Forget();
    if (group == nullptr)
        return;
    type_ = ContentType::LibrariesGroup;
    placeId_ = group->GetGuid();
}

void DocumentsMenuClipart::Keep(ILibrary* library) {
    Forget();
    if (library == nullptr)
        return;
    type_ = ContentType::Library;
    placeId_ = library->GetGuid();
}

// An empty folder path leaves the clipart empty.
void DocumentsMenuClipart::KeepFolder(const std::wstring& folder) {
    Forget();
    if (folder.empty())
        return;
    type_ = ContentType::Folder;
    folder_ = folder;
}

// Null for other content types. With a path, only the path lookup is tried; without one, the
// configurations are scanned for the stored identifier, and a null identifier matches nothing.
IConfiguration* DocumentsMenuClipart::FindConfiguration() const {
    if (type_ != ContentType::Configuration)
        return nullptr;
    const IConfigurationsGroup& all = GlobalCfgGroup();
    // The file names the configuration across sessions; one not saved yet is known by its
    // identifier while the session lasts.
    if (!configurationPath_.empty())
        return FindConfigurationByPath(all, configurationPath_.c_str());
    for (std::size_t i = 0; i < all.GetCount(); ++i)
        if (IConfiguration* configuration = all.GetAt(i);
            configuration != nullptr && !placeId_.IsNull() && configuration->GetGuid() == placeId_)
            return configuration;
    return nullptr;
}

ILibrariesGroup* DocumentsMenuClipart::FindLibrariesGroup() const {
    // Null for another type or a null identifier; otherwise the group is searched for under all
    // open configurations.
    if (type_ != ContentType::LibrariesGroup || placeId_.IsNull())
        return nullptr;
    return DocumentsMenu::FindLibrariesGroup(GlobalCfgGroup(), placeId_);
}

ILibrary* DocumentsMenuClipart::FindLibrary() const {
    if (type_ != ContentType::Library || placeId_.IsNull())
        return nullptr;
    return DocumentsMenu::FindLibrary(GlobalCfgGroup(), placeId_);
}

// Writes or reads the icon size and the content type as ints, then the one name field that type
// uses: CfgPath, GroupID, LibID or FolderPath. A configuration's identifier is not written, so a
// restored configuration is found by path alone.
BOOL DocumentsMenuClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    // On load the current value stays when the layout has no entry.
    PX_Int(pPX, L"IconSize", iconSize_, iconSize_);
    int type = static_cast<int>(type_);
    PX_Int(pPX, L"ContentType", type, type);
    if (pPX->IsStoring()) {
        switch (type_) {
        case ContentType::Configuration: {
            CString path = configurationPath_.c_str();
            PX_String(pPX, L"CfgPath", path, L"");
            break;
        }
        case ContentType::LibrariesGroup:
            PX_UniqueIdentifier(pPX, L"GroupID", placeId_);
            break;
        case ContentType::Library:
            PX_UniqueIdentifier(pPX, L"LibID", placeId_);
            break;
        case ContentType::Folder: {
            CString path = folder_.c_str();
            PX_String(pPX, L"FolderPath", path, L"");
            break;
        }
        case ContentType::None:
            break;
        }
        return TRUE;
    }

    // What the layout names is looked up when the page shows it: the configurations may open
    // after the layout is read.
    Guid id;
    CString text;
    switch (type) {
    case static_cast<int>(ContentType::Configuration):
        PX_String(pPX, L"CfgPath", text, configurationPath_.c_str());
        // An empty stored path leaves the clipart empty rather than kept as a configuration with
        // no name.
        Forget();
        if (!text.IsEmpty()) {
            type_ = ContentType::Configuration;
            configurationPath_ = text.GetString();
        }
        break;
    case static_cast<int>(ContentType::LibrariesGroup):
    case static_cast<int>(ContentType::Library):
        // The two identifier types share this reading: the key follows the stored type, and a null
        // identifier leaves the clipart empty.
        PX_UniqueIdentifier(pPX, type == static_cast<int>(ContentType::Library) ? L"LibID" : L"GroupID", id);
        Forget();
        if (!id.IsNull()) {
            type_ = static_cast<ContentType>(type);
            placeId_ = id;
        }
        break;
    case static_cast<int>(ContentType::Folder):
        PX_String(pPX, L"FolderPath", text, folder_.c_str());
        KeepFolder(text.GetString());
        break;
    case static_cast<int>(ContentType::None):
        Forget();
        break;
    // A type number outside the known values is logged, and the clipart is left empty.
    default:
        DVLog_Write(DVLogWarning, "A documents clipart's content type %d is not known; it shows nothing",
                    type);
        Forget();
        break;
    }
    // Only the four sizes are accepted; for example, a stored 48 becomes 32.
    if (iconSize_ != 16 && iconSize_ != 32 && iconSize_ != 64 && iconSize_ != 128)
        iconSize_ = kDefaultIconSize;
    return TRUE;
}

// Creates the page once; later calls return true at once. Fails while the clipart has no window or
// when the page cannot be created.
bool DocumentsMenuClipart::CreateContent(CXTPDockingPane* pane) {
    if (content_)
        return true;
    if (!::IsWindow(m_hWnd))
        return false;
    auto page = std::make_unique<PreviewWnd>(true);
    if (!page->Create(this, 0))
        return false;
    // The page takes the restored icon size, and the matching list theme when a theme is set,
    // before the place is shown.
    page->SetIconSize(iconSize_);
    if (GetTheme() >= 0)
        page->ApplyTheme(ListThemeOfProgramTheme(GetTheme()));
    content_ = std::move(page);
    FitContent();

    // The place is found again by what names it; what is gone leaves the pane empty.
    if (ShowPlace(true))
        return true;
    // Only places looked up through the configurations group can appear later, so waiting starts
    // for configurations, groups and libraries but not for folders or an empty clipart. The call
    // still returns false.
    WaitForConfigurations(type_ != ContentType::None && type_ != ContentType::Folder);
    return false;
}

// Shows the kept place in the page and returns whether it was found; with say set, a miss also
// writes a warning line. An empty clipart returns false silently. content_ must exist.
bool DocumentsMenuClipart::ShowPlace(bool say) {
    switch (type_) {
    case ContentType::Configuration:
        if (IConfiguration* configuration = FindConfiguration()) {
            content_->ShowConfiguration(configuration, true);
            return true;
        }
        if (say)
            warn(L"A documents clipart's configuration \"%s\" is not open", configurationPath_.c_str());
        return false;
    case ContentType::LibrariesGroup:
        if (ILibrariesGroup* group = FindLibrariesGroup()) {
            content_->ShowLibrariesGroup(group, true);
            return true;
        }
        if (say)
            warn(L"A documents clipart's libraries group %s is not open",
                 UniqueIdentifierToString(placeId_).c_str());
        return false;
    case ContentType::Library:
        if (ILibrary* library = FindLibrary()) {
            content_->ShowLibrary(library, true);
            return true;
        }
        if (say)
            warn(L"A documents clipart's library %s is not open", UniqueIdentifierToString(placeId_).c_str());
        return false;
    case ContentType::Folder:
        if (folderExists(folder_)) {
            content_->ShowFolder(folder_, true);
            return true;
        }
        if (say)
            warn(L"A documents clipart's folder \"%s\" does not exist", folder_.c_str());
        return false;
    case ContentType::None:
        break;
    }
    return false;
}

// waiting_ mirrors registration with the global configurations group, so repeated calls with the
// same value register or remove the client only once.
void DocumentsMenuClipart::WaitForConfigurations(bool wait) {
    if (wait == waiting_)
        return;
    waiting_ = wait;
    if (wait)
        GlobalCfgGroup().AddClient(this);
    else
        GlobalCfgGroup().RemoveClient(this);
}

// Called for each configuration added while waiting. Each retry is silent, since CreateContent has
// already warned once.
void DocumentsMenuClipart::OnConfigurationAdded(IConfigurationsGroup*, IConfiguration*) {
    // Only a page that still shows nothing takes the place up.
    if (!content_ || content_->GetLevel() != PreviewLevel::None) {
        // Stops waiting when the page is gone or already shows something, for example after it was
        // moved to another place.
        WaitForConfigurations(false);
        return;
    }
    if (ShowPlace(false))
        WaitForConfigurations(false);
}

void DocumentsMenuClipart::DestroyContent() {
    // Waiting stops first, so no configuration event reaches a clipart without a page; a second
    // call finds no page and returns.
    WaitForConfigurations(false);
    if (!content_)
        return;
    // Taken out first: the page's going tells the clipart nothing more.
    std::unique_ptr<PreviewWnd> page = std::move(content_);
    // The window is destroyed only while it still exists; the object itself is deleted when page
    // goes out of scope.
    if (::IsWindow(page->GetSafeHwnd()))
        page->DestroyWindow();
}

HWND DocumentsMenuClipart::GetContentWindow() const {
    return content_ ? content_->GetSafeHwnd() : nullptr;
}

void DocumentsMenuClipart::UpdateTitle(CXTPDockingPane* pane) {
    if (!content_)
        return;
    // The title goes only to a pane that showingPane accepts; a null result changes nothing.
    if (CXTPDockingPane* shown = showingPane(pane))
        SetPaneTitle(content_->GetBrowserTitle().c_str(), shown);
}

void DocumentsMenuClipart::UpdateIcon(CXTPDockingPane* pane) {
    // With a null pane the icon is still fetched and passed on; a given pane must be one that
    // showingPane accepts.
    if (!content_ || (pane != nullptr && showingPane(pane) == nullptr))
        return;
    // The page hands out an icon of its own for each call.
    if (HICON icon = content_->GetBrowserIcon()) {
        SetPaneIcon(icon, pane);
        ::DestroyIcon(icon);
    }
}

void DocumentsMenuClipart::SetTheme(int theme, CXTPDockingPane* pane) {
    // The base view takes the theme too; the page's list theme is derived from the program theme.
    CClipartView::SetTheme(theme, pane);
    if (content_)
        content_->ApplyTheme(ListThemeOfProgramTheme(theme));
}

// Takes the place the page now shows as the clipart's own, checking configuration, group, library
// and folder in that order. A page at level None empties the clipart, and any other page leaves
// the kept place unchanged. The pane's icon and title, and the icon size, follow.
void DocumentsMenuClipart::SyncFromPreview() {
    if (!content_)
        return;
    if (IConfiguration* configuration = content_->GetShownConfiguration())
        Keep(configuration);
    else if (ILibrariesGroup* group = content_->GetShownLibrariesGroup())
        Keep(group);
    else if (ILibrary* library = content_->GetShownLibrary())
        Keep(library);
    else if (std::wstring folder = content_->GetShownFolder(); !folder.empty())
        KeepFolder(folder);
    else if (content_->GetLevel() == PreviewLevel::None)
        Forget();
    RefreshPaneIcon(nullptr);
    UpdateTitle(nullptr);
    iconSize_ = content_->GetIconSize();
}

// An empty path gives null without creating anything; otherwise the result is openClipart's, which
// is null when no pane could be made.
DocumentsMenuClipart* OpenFolderClipart(const std::wstring& folderPath, CXTPDockingPane* anchor,
                                        const POINT* position) {
    if (folderPath.empty())
        return nullptr;
    return openClipart(std::make_unique<DocumentsMenuClipart>(folderPath), anchor, position);
}

DocumentsMenuClipart* OpenLibrariesGroupClipart(ILibrariesGroup* group, CXTPDockingPane* anchor,
                                                const POINT* position) {
    // A null group gives null before any clipart is built.
    if (group == nullptr)
        return nullptr;
    return openClipart(std::make_unique<DocumentsMenuClipart>(group), anchor, position);
}

DocumentsMenuClipart* OpenLibraryClipart(ILibrary* library, CXTPDockingPane* anchor, const POINT* position) {
    // A null library gives null before any clipart is built.
    if (library == nullptr)
        return nullptr;
    return openClipart(std::make_unique<DocumentsMenuClipart>(library), anchor, position);
}

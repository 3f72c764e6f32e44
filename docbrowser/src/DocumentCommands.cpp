// The commands on folders and drawing files: new drawings from prototypes, deletion to the
// trash, shell windows, opening, inserting, properties and the PDM update.
#include "CommandSupport.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DirectoryChanges.h"
#include "docbrowser/DocumentsMenuClipart.h"
#include "docbrowser/FileClipboard.h"

#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/View.h"
#include "DravikUI/ClipboardManager.h"
#include "ListPaths.h"
#include "afxwin.h"
#include "win/system/file.h"
#include "win/system/shell.h"

namespace DocumentsMenu {

namespace {

constexpr FILEOP_FLAGS kNoConfirmMkdir = 0x0200;

bool isFolder(const std::wstring& path) {
    // A path that does not exist or cannot be read counts as no folder.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A list of paths as the shell takes it: each ends with a terminator, the list with another.
std::wstring shellList(const std::vector<std::wstring>& paths) {
    // For {"a", "b"} the result is "a\0b\0\0". An empty list gives a single terminator in the
    // string, which the terminator c_str adds makes double.
    std::wstring list;
    for (const std::wstring& p : paths)
        list.append(p).push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

void newFromPrototype(FolderMenuItem& item, int kind) {
    // An empty folder from GetOne makes nothing.
    const std::wstring folder = item.GetOne();
    if (folder.empty())
        return;
    const std::wstring proto = GetSettings().files.GetPrototypeName(kind);
    const std::wstring name = listpaths::fileNameOf(proto);
    const std::size_t dot = name.rfind(L'.');
    // For a prototype named "part.dwg" the base is "part" and the extension ".dwg". A name without
    // a dot keeps all of it as the base, with no extension.
    const std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
    const std::wstring ext = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    std::wstring candidate;
    for (int n = 1;; ++n) {
        // The folder is joined without a separator, so it is expected to end with one. Numbering
        // starts at 1 and takes the first name not yet on disk: "part 1.dwg" if it is free,
        // otherwise "part 2.dwg", and so on.
        candidate = folder + base + L" " + std::to_wstring(n) + ext;
        if (!exists(candidate))
            break;
    }
    // Silent: a missing prototype makes nothing, and the folder's watch shows the new file.
    const std::wstring from = shellList({proto});
    const std::wstring to = shellList({candidate});
    SHFILEOPSTRUCTW op{};
    // No entry is given here, so the owner is whatever OwnerOf finds for none: the main window or
    // null.
    op.hwnd = OwnerOf(nullptr);
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    // The target is the new file's own path, not a folder to copy into.
    op.fFlags = FOF_MULTIDESTFILES | FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | kNoConfirmMkdir |
                FOF_NOERRORUI;
    ::SHFileOperationW(&op);
}

void insert(DocumentMenuItem& item, bool asImage) {
    const std::wstring path = item.GetOne();
    CDVView* view = ActiveDrawingView();
    if (path.empty() || view == nullptr)
        return;
    CFragmentPath& fragment = CFragmentPath::InitInstance();
    // A menu's insertion was dropped nowhere: a drop point left from an earlier drag would
    // place it there.
    fragment.Reset();
    fragment.path = path;
    // The insertion reads the library's name of the file; a file of no library has none.
    ILibrary* library = item.GetLibrary();
    // The library name in angle brackets is followed by what fileNameOf gives for the path.
    fragment.libraryPath =
        library != nullptr ? L"<" + library->GetName() + L">" + listpaths::fileNameOf(path) : std::wstring();
    if (asImage)
        view->InsertFragmentAsImage(fragment);
    else
        view->InsertFragment(fragment);
}

void markExcluded(DocumentMenuItem& item, bool excluded) {
    ILibrary* library = item.GetLibrary();
    if (library == nullptr)
        return;
    // Each target name is marked in the item's library; without a library nothing changes.
    item.ForEachTarget([&](const std::wstring& name) { library->SetDocumentExcluded(name, excluded); });
}

} // namespace

namespace Actions {

void NewPart2D(FolderMenuItem& item) {
    // The number passed selects which prototype the settings give for the new drawing.
    newFromPrototype(item, 0);
}
void NewPart3D(FolderMenuItem& item) {
    newFromPrototype(item, 1);
}
void NewAssembly2D(FolderMenuItem& item) {
    newFromPrototype(item, 3);
}
void NewAssembly3D(FolderMenuItem& item) {
    newFromPrototype(item, 4);
}

void DeleteFolders(FolderMenuItem& item) {
    struct Watched {
        std::wstring folder;
        std::vector<DirectoryChangesHandler*> observers;
    };
    std::vector<Watched> watched;
    std::vector<std::wstring> folders;
    CDirectoryChangeWatcher& watcher = GetDirectoryWatcher();
    // Targets that are not existing folders are skipped. For each folder, the observers of its
    // dispatcher are saved before its watch is dropped, so they can be put back if the folder
    // survives.
    item.ForEachTarget([&](const std::wstring& folder) {
        if (!isFolder(folder))
            return;
        const SharedPathName name(folder);
        Watched w{folder, {}};
        if (auto* dispatcher =
                dynamic_cast<DirectoryChangeDispatcher*>(watcher.FindDirectoryChangeHandler(name)))
            w.observers = dispatcher->GetObservers();
        UnwatchDirectory(watcher, name);
        watched.push_back(std::move(w));
        folders.push_back(folder);
    });
    // When no target is a folder, the shell is not called.
    if (folders.empty())
        return;
    const std::wstring from = shellList(folders);
    SHFILEOPSTRUCTW op{};
    op.hwnd = OwnerOf(&item);
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // FOF_ALLOWUNDO sends the folders to the recycle bin where it can, and the shell may ask for
    // confirmation.
    op.fFlags = FOF_ALLOWUNDO;
    ::SHFileOperationW(&op);
    // Whatever the shell says, a cancel or a failure part way leaves some folders: only the
    // libraries of folders that are gone point nowhere, the others are followed again.
    for (const Watched& w : watched) {
        if (isFolder(w.folder)) {
            for (DirectoryChangesHandler* observer : w.observers)
                WatchDirectory(watcher, SharedPathName(w.folder), observer);
            continue;
        }
        // Every library in the global group whose path is this folder gets an empty path.
        for (ILibrary* library : CollectAllLibrariesByPath(GlobalCfgGroup(), w.folder.c_str()))
            library->SetPath(L"");
    }
}

void ShowFolder(FolderMenuItem& item) {
    if (const std::wstring folder = item.GetOne(); !folder.empty())
        ShowInFileManager(folder, {});
}

void OpenClipart(FolderMenuItem& item) {
    if (const std::wstring folder = item.GetOne(); !folder.empty())
        OpenFolderClipart(folder, nullptr, nullptr);
}

void Paste(FolderMenuItem& item) {
    // Each target folder receives the file clipboard's paste in turn.
    item.ForEachTarget([](const std::wstring& folder) { FileClipboard::Instance().Paste(folder); });
}

void ShowDocument(DocumentMenuItem& item) {
    if (const std::wstring path = item.GetOne(); !path.empty())
        ShowInFileManager(FolderOf(path), path);
}

void CopyFullPath(DocumentMenuItem& item) {
    if (item.GetTargetCount() == 0)
        return;
    // Only the first target is copied, as text, to the clipboard, owned by the main window or by
    // none.
    const SharedPathName path(item.GetTarget(0));
    CWnd* main = AfxGetMainWnd();
    Dravik::ClipboardManager::setText(main != nullptr ? main->GetSafeHwnd() : nullptr, path.asCString());
}

void Open(DocumentMenuItem& item) {
    if (const std::wstring path = item.GetOne(); !path.empty())
        if (CWinApp* app = AfxGetApp())
            app->OpenDocumentFile(path.c_str());
}

void Insert(DocumentMenuItem& item) {
    insert(item, false);
}

void InsertAsImage(DocumentMenuItem& item) {
    insert(item, true);
}

void DeleteDocuments(DocumentMenuItem& item) {
    // All targets are deleted in one shell operation, to the recycle bin where the shell allows
    // it; an empty selection does nothing.
    const std::vector<std::wstring> paths = item.GetTargets();
    if (paths.empty())
        return;
    const std::wstring from = shellList(paths);
    SHFILEOPSTRUCTW op{};
    op.hwnd = OwnerOf(&item);
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO;
    ::SHFileOperationW(&op);
}

void Properties(DocumentMenuItem& item) {
    const std::wstring path = item.GetOne();
    if (path.empty())
        return;
    // A temporary document only carries the properties dialog for the file and is closed partially
    // right after.
    CDvw32Doc document;
    document.UpdateProperties(AfxGetMainWnd(), path);
    document.OnClosePartialDocument();
}

void Cut(DocumentMenuItem& item) {
    FileClipboard::Instance().Cut(item.GetTargets());
}

void Copy(DocumentMenuItem& item) {
    FileClipboard::Instance().Copy(item.GetTargets());
}

void Update(DocumentMenuItem& item) {
    // As for configurations, the flag is read once and the first PDM failure ends the remaining
    // files; a path the work mix does not know is skipped.
    const bool flag = PdmUpdateFlag();
    RunPdm([&] {
        item.ForEachTarget([&](const std::wstring& path) {
            if (auto file = DVPDMWorkMix::Instance().FindFile(path))
                file->Update(flag);
        });
    });
}

void Exclude(DocumentMenuItem& item) {
    markExcluded(item, true);
}

void Include(DocumentMenuItem& item) {
    markExcluded(item, false);
}

} // namespace Actions

} // namespace DocumentsMenu

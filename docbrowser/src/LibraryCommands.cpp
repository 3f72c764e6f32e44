// The commands on libraries groups and libraries, above all the import of folder trees.
#include "CommandSupport.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DocumentsMenuClipart.h"
#include "docbrowser/FileClipboard.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/LibraryImport.h"
#include "docbrowser/LibraryToolBarHost.h"
#include "docbrowser/ReplaceDlg.h"

#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/SelectFolders.h"
#include "afxwin.h"
#include "win/system/file.h"
#include "win/system/reparse_points.h"

namespace DocumentsMenu {

namespace {

// Both slash kinds count, so paths written either way are trimmed and split alike.
bool isFolderSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

// The separator the folder text already uses.
wchar_t separatorFolderUses(const std::wstring& folder) {
    // Any forward slash makes '/' the separator, otherwise a backslash is used: for
    // "D:/Parts\Nuts" the answer is '/'.
    return folder.find(L'/') != std::wstring::npos ? L'/' : L'\\';
}

// A sub-folder's name, and whether it is a reparse point that importFolder will not list.
struct SubFolder {
    std::wstring name;
    bool link;
};

// The folder's direct sub-folders in the order the listing gives them; "." and ".." are not
// sub-folders. A listing that fails ends with what was found.
std::vector<SubFolder> subFoldersOf(const std::wstring& folder) {
    // The folder text must end in a separator, because the listing pattern is the folder plus "*";
    // files are passed over.
    std::vector<SubFolder> out;
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &found);
    // A failed first search gives no entries, and a failing next search ends the loop.
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(find, &found)) {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            continue;
        out.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    }
    if (find != INVALID_HANDLE_VALUE)
        ::FindClose(find);
    return out;
}

void importFolder(ILibrariesGroup* parent, const std::wstring& folder, bool descend) {
    // Trailing separators are dropped before the last component is taken: "D:\Parts\Nuts\\" gives
    // the name "Nuts", while a text made only of separators gives an empty name and nothing is
    // imported.
    std::wstring trimmed = folder;
    while (!trimmed.empty() && isFolderSeparator(trimmed.back()))
        trimmed.pop_back();
    const std::size_t cut = trimmed.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? trimmed : trimmed.substr(cut + 1);
    if (name.empty())
        return;
    // The separator is taken from the untrimmed text; each sub-folder path is built with it and
    // ends in it.
    const wchar_t separator = separatorFolderUses(folder);
    const std::wstring withSeparator = trimmed + separator;
    // A linked folder is taken as it stands, never listed: a link back up the tree would
    // otherwise import the tree again and again.
    const std::vector<SubFolder> subs = descend ? subFoldersOf(withSeparator) : std::vector<SubFolder>{};
    // A folder with sub-folders becomes a group with one entry per sub-folder; a folder with none,
    // or one not listed, becomes a library.
    if (!subs.empty()) {
        ILibrariesGroup* group = parent->AddSubGroup(CreateLibrariesGroup(name.c_str()));
        // A group the parent did not add ends this branch of the tree.
        if (group == nullptr)
            return;
        for (const SubFolder& sub : subs)
            importFolder(group, withSeparator + sub.name + separator, !sub.link);
        return;
    }
    // The library is named after the folder, and once it has been added its path is set to the
    // form GetLibraryRelativePath gives.
    auto made = CreateLibrary(withSeparator.c_str());
    made->SetName(name);
    if (ILibrary* library = parent->AddLibrary(std::move(made)))
        library->SetPath(GetLibraryRelativePath(library));
}

// Each target of the menu item is deleted in turn, for groups and libraries alike.
template <class Item> void removeAll(Item& item) {
    item.ForEachTarget([](auto* target) { delete target; });
}

} // namespace

void ImportFolder(ILibrariesGroup* parent, const std::wstring& folder) {
    // A null parent or an empty folder text does nothing.
    if (parent == nullptr || folder.empty())
        return;
    // The chosen folder itself may be a link: it is still the person's choice, so it is listed,
    // but links below it are not.
    importFolder(parent, folder, true);
}

namespace Actions {

void OpenClipart(LibrariesGroupMenuItem& item) {
    if (ILibrariesGroup* group = item.GetOne())
        OpenLibrariesGroupClipart(group, nullptr, nullptr);
}

void AddFolder(LibrariesGroupMenuItem& item) {
    // The picker is shown only when the item has one group.
    if (item.GetOne() == nullptr)
        return;
    const std::vector<std::wstring> folders =
        SelectFolders(nullptr, nullptr, DVLoadString(2267).c_str(), true, true);
    // The picker is modal: the group is looked up again after it.
    for (const std::wstring& folder : folders)
        if (ILibrariesGroup* group = item.GetOne())
            ImportFolder(group, folder);
}

void AddGroup(LibrariesGroupMenuItem& item) {
    // The new group's name comes from a string resource.
    if (ILibrariesGroup* group = item.GetOne())
        group->AddSubGroup(CreateLibrariesGroup(DVLoadString(2268).c_str()));
}

void Cut(LibrariesGroupMenuItem& item) {
    LibrariesClipboard::Instance().Cut(item.GetTargets());
}

void Copy(LibrariesGroupMenuItem& item) {
    LibrariesClipboard::Instance().Copy(item.GetTargets());
}

void Paste(LibrariesGroupMenuItem& item) {
    // Pastes the libraries and groups held by LibrariesClipboard into the one chosen group, as a
    // move after a cut or a copy after a copy.
    if (ILibrariesGroup* group = item.GetOne())
        LibrariesClipboard::Instance().Paste(group);
}

void Remove(LibrariesGroupMenuItem& item) {
    removeAll(item);
}

void Exclude(LibrariesGroupMenuItem& item) {
    // Sets the excluded flag on every target; Include clears it.
    item.ForEachTarget([](ILibrariesGroup* g) { g->SetExcluded(true); });
}

void Include(LibrariesGroupMenuItem& item) {
    item.ForEachTarget([](ILibrariesGroup* g) { g->SetExcluded(false); });
}

void OpenClipart(LibraryMenuItem& item) {
    if (ILibrary* library = item.GetOne())
        OpenLibraryClipart(library, nullptr, nullptr);
}

// Does nothing unless the main window hosts library toolbars and the item has one library.
void CreateToolBar(LibraryMenuItem& item) {
    ILibrary* library = item.GetOne();
    if (auto* engine = dynamic_cast<LibraryToolBarHost*>(AfxGetMainWnd());
        engine != nullptr && library != nullptr)
        engine->CreateLibraryToolBar(library);
}

void Remove(LibraryMenuItem& item) {
    removeAll(item);
}

void Cut(LibraryMenuItem& item) {
    LibrariesClipboard::Instance().Cut(item.GetTargets());
}

void Copy(LibraryMenuItem& item) {
    LibrariesClipboard::Instance().Copy(item.GetTargets());
}

void Paste(LibraryMenuItem& item) {
    // Pastes files from the file clipboard into the library's folder, given as an absolute path.
    if (ILibrary* library = item.GetOne())
        FileClipboard::Instance().Paste(GetLibraryAbsolutePath(library));
}

void Update(LibraryMenuItem& item) {
    // The update flag is read once, before the work runs, and applies to every target.
    const bool flag = PdmUpdateFlag();
    RunPdm([&] {
        item.ForEachTarget([&](ILibrary* library) {
            const std::wstring folder = GetLibraryAbsolutePath(library);
            // A library with no absolute path is skipped, as is a folder that FindFolder does not
            // find.
            if (folder.empty())
                return;
            if (auto found = DVPDMWorkMix::Instance().FindFolder(folder))
                found->Update(flag);
        });
    });
}

// Cancelling the dialog changes nothing; otherwise every match of the find text in each target's
// path is replaced.
void Replace(LibraryMenuItem& item) {
    CReplaceDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    item.ForEachTarget([&](ILibrary* library) {
        library->SetPath(ReplaceAll(library->GetPath(), dialog.m_findWhat, dialog.m_replaceWith));
    });
}

void ToRelative(LibraryMenuItem& item) {
    // ToRelative and ToAbsolute rewrite each target's stored path in the chosen form.
    item.ForEachTarget([](ILibrary* library) { library->SetPath(GetLibraryRelativePath(library)); });
}

void ToAbsolute(LibraryMenuItem& item) {
    item.ForEachTarget([](ILibrary* library) { library->SetPath(GetLibraryAbsolutePath(library)); });
}

void Exclude(LibraryMenuItem& item) {
    item.ForEachTarget([](ILibrary* library) { library->SetExcluded(true); });
}

void Include(LibraryMenuItem& item) {
    item.ForEachTarget([](ILibrary* library) { library->SetExcluded(false); });
}

} // namespace Actions

} // namespace DocumentsMenu

// The folder chooser: the sandbox's drives as the roots of a tree whose folders are read when
// first opened, the folder the caller names opened and chosen, a line below naming what is
// chosen, and New folder, OK and Cancel. With several allowed, a folder reached with Ctrl held
// (clicked, or walked to by the arrows) joins those chosen; without Ctrl it replaces them.
#include "modal.h"

#include "pal/folder_dialog.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace pal::ctl {
namespace {

// Control ids that command and notify use to tell the tree, the chosen line and the New folder
// button apart from OK and Cancel.
constexpr int kTree = 0x0460;
constexpr int kChosenLine = 0x0461;
constexpr int kMakeFolder = 0x0462;

// The first name of a folder made here, and the number added while it is taken.
constexpr wchar_t kNewFolderName[] = L"New folder";

// Appends a backslash unless the text already ends in one or in a slash, so "C:\Work" becomes
// "C:\Work\"; empty text stays empty.
std::wstring withSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder.push_back(L'\\');
    return folder;
}

// Splits on '|' and drops empty pieces, so "a||b|" gives "a" and "b", and empty text gives
// nothing.
std::vector<std::wstring> splitAtBars(const std::wstring& text) {
    std::vector<std::wstring> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // find returns npos after the last bar; clamping it to the size makes the final piece end
        // at the text's end and then moves start past the end, which ends the loop.
        const std::size_t bar = std::min(text.find(L'|', start), text.size());
        if (bar > start)
            out.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return out;
}

// Subfolders as a person looks for them: by name, without regard to case; the hidden ones left out.
std::vector<fs::path> subfoldersOf(const fs::path& folder) {
    // Only names starting with '.' count as hidden. Entries whose kind cannot be read count as not
    // folders, and a read error ends the listing with what was gathered so far.
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(kindError))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        return pal::text::compareNoCase(pal::path::textOf(a.filename()), pal::path::textOf(b.filename())) < 0;
    });
    return out;
}

// Same test as subfoldersOf, but stops at the first folder found, so insert can set the expand
// button without reading the whole folder.
bool hasSubfolder(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(kindError))
            return true;
    }
    return false;
}

class FolderDialog : public ModalDialog {
public:
    // The prompt reports this dialog to the responder; with no answer it is treated as Cancel.
    explicit FolderDialog(const pal::folderdialog::Request& request) : request_(request) {
        prompt_.kind = "FolderDialog";
        prompt_.caption = request.title;
        prompt_.text = request.initial;
        prompt_.defaultAnswer = IDCANCEL;
    }

    // Returns the chosen folders, each ending in a separator, or nothing when the dialog ends any
    // way but OK.
    std::vector<std::wstring> show() {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&init);
        const std::wstring caption = !request_.title.empty() ? request_.title
                                     : request_.multiple     ? L"Choose folders"
                                                             : L"Choose a folder";
        if (run(request_.owner, caption) != IDOK)
            return {};
        return result_;
    }

    SIZE clientSize() const override { return SIZE{420, 400}; }

    // Each letter from C to Z becomes a root when the sandbox root holds a matching folder: 'D'
    // looks for "drive_d". Selecting the start item raises TVN_SELCHANGED, so the initial folder
    // is already chosen when the dialog shows.
    void build() override {
        const HWND tree =
            addControl(WC_TREEVIEWW, L"", kTree,
                       WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_SHOWSELALWAYS | TVS_EDITLABELS | TVS_DISABLEDRAGDROP,
                       RECT{12, 12, 408, 316});
        addControl(L"Static", L"", kChosenLine, SS_NOPREFIX | SS_PATHELLIPSIS, RECT{12, 326, 408, 344});
        addControl(L"Button", L"&New folder", kMakeFolder, WS_TABSTOP | BS_PUSHBUTTON,
                   RECT{12, 360, 112, 386});
        addControl(L"Button", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{232, 360, 316, 386});
        addControl(L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, RECT{324, 360, 408, 386});
        SendMessageW(hwnd_, DM_SETDEFID, IDOK, 0);
        std::error_code ec;
        for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
            const std::string folder = std::string("drive_") + static_cast<char>(std::tolower(letter));
            if (fs::is_directory(pal::sandbox::root() / folder, ec))
                insert(TVI_ROOT, pal::sandbox::drive(letter), std::wstring(1, letter) + L":");
        }
        fs::path start;
        if (!request_.initial.empty())
            start = pal::path::toNative(request_.initial);
        // An empty or missing initial folder falls back to the documents folder.
        if (start.empty() || !fs::is_directory(start, ec))
            start = pal::folders::documents();
        if (const HTREEITEM item = reveal(start))
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }

    void command(int id, WORD code, HWND) override {
        switch (id) {
        case kMakeFolder:
            if (code == BN_CLICKED)
                makeFolder();
            return;
        case IDOK:
            accept();
            return;
        case IDCANCEL:
            // journaled_ keeps a Cancel from being recorded again after a responder answer or
            // refusal has already been recorded.
            if (!journaled_)
                pal::responder::answered(prompt_, "cancel", answering_ ? "responder" : "input");
            journaled_ = true;
            end(IDCANCEL);
            return;
        default:
            return;
        }
    }

    LRESULT notify(const NMHDR* h) override {
        if (h->idFrom != kTree)
            return 0;
        switch (h->code) {
        // Subfolders are read only on the first expansion; returning FALSE lets the expansion go
        // ahead.
        case TVN_ITEMEXPANDINGW: {
            const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(h);
            if (nm->action & TVE_EXPAND)
                fill(nm->itemNew.hItem);
            return FALSE;
        }
        case TVN_SELCHANGEDW:
            chosenChanged(reinterpret_cast<const NMTREEVIEWW*>(h)->itemNew.hItem);
            return 0;
        case TVN_BEGINLABELEDITW:
            // Only the folder just made takes a name here; the others keep theirs.
            return reinterpret_cast<const NMTVDISPINFOW*>(h)->item.hItem != naming_;
        case TVN_ENDLABELEDITW:
            return named(reinterpret_cast<const NMTVDISPINFOW*>(h)->item);
        case NM_CUSTOMDRAW:
            return paintChosen(reinterpret_cast<const NMTVCUSTOMDRAW*>(h));
        default:
            return 0;
        }
    }

protected:
    HWND initialFocus() override { return GetDlgItem(hwnd_, kTree); }

    // The responder answers with folders (several separated by '|'), or OK (the initial folder)
    // or Cancel.
    void respond() override {
        // Without an answer, the dialog ends as cancelled and is recorded as unanswered.
        const std::optional<pal::responder::Answer> answer = pal::responder::take();
        if (!answer) {
            pal::responder::unanswered(prompt_, "cancel");
            journaled_ = true;
            end(IDCANCEL);
            return;
        }
        std::vector<std::wstring> folders;
        // A button answer: OK yields the initial folder, and Cancel yields nothing, which ends the
        // dialog as cancelled below. Any other number, or OK with no initial folder, is refused.
        if (answer->number) {
            if (*answer->number == IDOK && !request_.initial.empty())
                folders.push_back(request_.initial);
            else if (*answer->number != IDCANCEL)
                return refuse(*answer, "no such button");
        } else {
            folders = splitAtBars(answer->text);
        }
        // "C:\a|D:\b" is refused unless several folders are allowed; with mustExist, every piece
        // must be an existing folder.
        if (folders.size() > 1 && !request_.multiple)
            return refuse(*answer, "one folder is chosen here");
        for (std::wstring& f : folders) {
            std::error_code ec;
            if (request_.mustExist && !fs::is_directory(pal::path::toNative(f), ec))
                return refuse(*answer, "no such folder: " + pal::text::toUtf8(f));
            f = withSeparator(f);
        }
        pal::responder::answered(prompt_, answer->describe(), "responder");
        journaled_ = true;
        result_ = std::move(folders);
        end(result_.empty() ? IDCANCEL : IDOK);
    }

private:
    // A refusal is recorded and ends the dialog as cancelled, leaving result_ empty.
    void refuse(const pal::responder::Answer& answer, const std::string& reason) {
        pal::responder::refused(prompt_, answer, reason);
        journaled_ = true;
        end(IDCANCEL);
    }

    HWND tree() const { return GetDlgItem(hwnd_, kTree); }

    // lParam holds the item's index into folders_ and filled_. Both vectors grow together here, so
    // one index serves both. cChildren is set ahead of reading, so the expand button shows only
    // where a subfolder exists.
    HTREEITEM insert(HTREEITEM parent, const fs::path& folder, const std::wstring& label) {
        folders_.push_back(folder);
        filled_.push_back(false);
        TVINSERTSTRUCTW in{};
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        in.item.pszText = const_cast<LPWSTR>(label.c_str());
        in.item.lParam = static_cast<LPARAM>(folders_.size() - 1);
        in.item.cChildren = hasSubfolder(folder) ? 1 : 0;
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    }

    // Returns folders_.size() as "no folder" for a null item, a failed query or an index out of
    // range. Callers compare against the size instead of checking a separate flag.
    std::size_t indexOf(HTREEITEM item) const {
        TVITEMW it{};
        it.mask = TVIF_PARAM;
        it.hItem = item;
        if (!item || !SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)) || it.lParam < 0 ||
            static_cast<std::size_t>(it.lParam) >= folders_.size())
            return folders_.size();
        return static_cast<std::size_t>(it.lParam);
    }

    fs::path folderOf(HTREEITEM item) const {
        const std::size_t i = indexOf(item);
        return i < folders_.size() ? folders_[i] : fs::path();
    }

    // Lists a folder's subfolders below its item, once.
    void fill(HTREEITEM item) {
        // filled_ makes a second expansion, or a call from childNamed, list nothing again.
        const std::size_t i = indexOf(item);
        if (i >= folders_.size() || filled_[i])
            return;
        filled_[i] = true;
        const fs::path folder = folders_[i];
        for (const fs::path& sub : subfoldersOf(folder))
            insert(item, sub, pal::path::textOf(sub.filename()));
    }

    // Fills the parent first so its children exist, then matches by full path, not by label.
    HTREEITEM childNamed(HTREEITEM parent, const fs::path& folder) {
        fill(parent);
        for (auto child = reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
             child; child = reinterpret_cast<HTREEITEM>(
                        SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
            if (folderOf(child) == folder)
                return child;
        return nullptr;
    }

    // The item of a folder of the sandbox's drives, its parents opened; none when the folder
    // lies on none of them.
    HTREEITEM reveal(const fs::path& folder) {
        std::error_code ec;
        // Both sides are made canonical, so spellings that differ only in separators or "." and
        // ".." parts still match a drive.
        const fs::path wanted = fs::weakly_canonical(folder, ec);
        for (auto drive = reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
             drive; drive = reinterpret_cast<HTREEITEM>(
                        SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(drive)))) {
            const fs::path top = fs::weakly_canonical(folderOf(drive), ec);
            const fs::path rest = wanted.lexically_relative(top);
            // An empty result (another root) or a leading ".." means the folder is not under this
            // drive. For the drive itself the result is ".", which is skipped below, so the
            // drive's own item is returned.
            if (rest.empty() || *rest.begin() == "..")
                continue;
            HTREEITEM item = drive;
            // Paths are built from the stored drive path, not the canonical one, so they equal
            // what fill stored and childNamed can match them.
            fs::path at = folderOf(drive);
            for (const fs::path& part : rest) {
                if (part == ".")
                    continue;
                at /= part;
                const HTREEITEM child = childNamed(item, at);
                // A part not listed, such as a hidden folder, stops the walk; the deepest item
                // found is returned.
                if (!child)
                    break;
                // The child is looked up before expanding, so the expansion's fill call finds the
                // folder already read.
                SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
                item = child;
            }
            return item;
        }
        return nullptr;
    }

    void chosenChanged(HTREEITEM now) {
        if (!now)
            return;
        // A negative key state means Ctrl is down. Without Ctrl, or when only one folder is
        // allowed, the new item replaces the choice; an item already chosen is not added twice.
        const bool adding = request_.multiple && GetKeyState(VK_CONTROL) < 0;
        if (!adding)
            chosen_.clear();
        if (std::find(chosen_.begin(), chosen_.end(), now) == chosen_.end())
            chosen_.push_back(now);
        std::wstring line;
        for (HTREEITEM item : chosen_)
            line += (line.empty() ? L"" : L"; ") + pal::path::fromNative(folderOf(item));
        SetDlgItemTextW(hwnd_, kChosenLine, line.c_str());
        // Repaints the whole tree so paintChosen marks, or stops marking, the items chosen besides
        // the selected one.
        InvalidateRect(tree(), nullptr, TRUE);
    }

    // The folders chosen besides the one the tree shows selected look selected too.
    LRESULT paintChosen(const NMTVCUSTOMDRAW* cd) {
        // Asking for item notifications in the prepaint stage is what makes the control send
        // CDDS_ITEMPREPAINT for each item. The selected item is left to the control's own
        // highlight.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT || (cd->nmcd.uItemState & CDIS_SELECTED))
            return CDRF_DODEFAULT;
        const auto item = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
        if (std::find(chosen_.begin(), chosen_.end(), item) == chosen_.end())
            return CDRF_DODEFAULT;
        // The tree reads the colours back from this structure after the notification, so writing
        // them here recolours the item.
        auto* colours = const_cast<NMTVCUSTOMDRAW*>(cd);
        colours->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        colours->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        return CDRF_DODEFAULT;
    }

    // Makes a folder in the one selected, under the first free name, and lets the person name it.
    void makeFolder() {
        const HTREEITEM parent =
            reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
        const fs::path where = folderOf(parent);
        if (where.empty())
            return;
        std::error_code ec;
        std::wstring name = kNewFolderName;
        // Tries "New folder", then "New folder (2)", "New folder (3)", and so on, until no file or
        // folder has that name.
        for (int n = 2; fs::exists(where / pal::text::toUtf8(name), ec); ++n)
            name = std::wstring(kNewFolderName) + L" (" + std::to_wstring(n) + L")";
        const fs::path made = where / pal::text::toUtf8(name);
        if (!fs::create_directory(made, ec)) {
            MessageBoxW(hwnd_, (pal::path::fromNative(made) + L"\nThe folder cannot be made.").c_str(),
                        prompt_.caption.c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
        // If the parent was never read, filling it now lists the new folder too and childNamed
        // finds it. If it was read before, the folder is inserted by hand. The parent is marked as
        // having children so it gets an expand button even when it had none.
        fill(parent);
        TVITEMW withChildren{};
        withChildren.mask = TVIF_CHILDREN;
        withChildren.hItem = parent;
        withChildren.cChildren = 1;
        SendMessageW(tree(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&withChildren));
        HTREEITEM item = childNamed(parent, made);
        if (!item)
            item = insert(parent, made, name);
        SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        // naming_ is the one item TVN_BEGINLABELEDIT lets through; setting it before
        // TVM_EDITLABELW lets the edit begin.
        naming_ = item;
        SetFocus(tree());
        SendMessageW(tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
    }

    // The name typed over a new folder's; true keeps it on the item.
    LRESULT named(const TVITEMW& item) {
        // Returning FALSE leaves the label as it was, so a cancelled edit (null text) or a name
        // left blank keeps "New folder".
        if (item.hItem != naming_)
            return FALSE;
        naming_ = nullptr;
        if (item.pszText == nullptr)
            return FALSE;
        std::wstring name = item.pszText;
        // Trims spaces at both ends; all spaces leave an empty name, which is rejected next.
        name.erase(0, name.find_first_not_of(L' '));
        name.erase(name.find_last_not_of(L' ') + 1);
        const std::size_t i = indexOf(item.hItem);
        if (i >= folders_.size() || name.empty())
            return FALSE;
        const fs::path was = folders_[i];
        const fs::path target = was.parent_path() / pal::text::toUtf8(name);
        if (target == was)
            return FALSE;
        std::error_code ec;
        std::wstring problem;
        // Checked in order: forbidden characters or "." and "..", then an existing name, then the
        // rename itself. The first failure is shown and the label keeps the old name.
        if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos || name == L"." || name == L"..")
            problem = L"A folder cannot be given this name.";
        else if (fs::exists(target, ec))
            problem = L"A file or folder of this name exists already.";
        else if (fs::rename(was, target, ec); ec)
            problem = L"The folder cannot be renamed.";
        if (!problem.empty()) {
            MessageBoxW(hwnd_, (pal::path::fromNative(target) + L"\n" + problem).c_str(),
                        prompt_.caption.c_str(), MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        folders_[i] = target;
        // Updates the stored path, then makes the renamed folder chosen (alone unless Ctrl is
        // held), so the line below shows its new path.
        chosenChanged(item.hItem);
        return TRUE;
    }

    void accept() {
        std::vector<std::wstring> folders;
        for (HTREEITEM item : chosen_)
            folders.push_back(withSeparator(pal::path::fromNative(folderOf(item))));
        // With nothing chosen, OK does nothing and the dialog stays open.
        if (folders.empty())
            return;
        std::wstring answer;
        // Joined with '|', the same form a responder's text answer has and splitAtBars reads.
        for (const std::wstring& f : folders)
            answer += (answer.empty() ? L"" : L"|") + f;
        pal::responder::answered(prompt_, pal::text::toUtf8(answer), answering_ ? "responder" : "input");
        journaled_ = true;
        result_ = std::move(folders);
        end(IDOK);
    }

    // Held by reference: choose keeps the caller's request alive for the dialog's whole life.
    const pal::folderdialog::Request& request_;
    // The folder of each item, by the item's number, and whether its subfolders are listed.
    std::vector<fs::path> folders_;
    std::vector<bool> filled_;
    // Items in the order they were chosen, each at most once; accept returns their folders in this
    // order.
    std::vector<HTREEITEM> chosen_;
    // The item whose label may be edited, set by makeFolder and cleared when that edit ends.
    HTREEITEM naming_ = nullptr;
    std::vector<std::wstring> result_;
    // Set once an answer, refusal or cancel has been recorded, so each run records one outcome.
    bool journaled_ = false;
};

} // namespace
} // namespace pal::ctl

// Runs the dialog modally; an empty vector means it was cancelled.
std::vector<std::wstring> pal::folderdialog::choose(const Request& request) {
    pal::ctl::FolderDialog dialog(request);
    return dialog.show();
}

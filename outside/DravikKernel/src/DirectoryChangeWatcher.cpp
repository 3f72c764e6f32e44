// The folder watcher over inotify. One reader thread takes the system's events, pairs the two
// halves of a rename and queues what it read; a message-only window of the watcher's own thread
// wakes on the first queued notice and hands the whole queue to the handlers. The reader never
// touches handlers, so the only shared state is the queue.
#include "DravikKernel/DirectoryChangeWatcher.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/base.h"
#include "win/error.h"
#include "win/user.h"

#include <cerrno>
#include <deque>
#include <fnmatch.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------

long CDirectoryChangeHandler::AddRef() {
    // Returns the count after the increment, so the first AddRef on a new handler returns 1.
    return ++references_;
}

// When the count falls to zero the handler deletes itself, so a caller must not touch the object
// after the Release that took the last reference.
long CDirectoryChangeHandler::Release() {
    const long left = --references_;
    if (left == 0)
        delete this;
    return left;
}

CDirectoryChangeHandler::~CDirectoryChangeHandler() = default;
// The defaults do nothing, so a handler overrides only the notices it cares about.
void CDirectoryChangeHandler::OnFileAdded(const SharedPathName&) {}
void CDirectoryChangeHandler::OnFileRemoved(const SharedPathName&) {}
void CDirectoryChangeHandler::OnFileNameChanged(const SharedPathName&, const SharedPathName&) {}
void CDirectoryChangeHandler::OnFileModified(const SharedPathName&) {}
void CDirectoryChangeHandler::OnReadDirectoryChangesError(DWORD, const SharedPathName&) {}
void CDirectoryChangeHandler::OnWatchStarted(DWORD, const SharedPathName&) {}
void CDirectoryChangeHandler::OnWatchStopped(const SharedPathName&) {}
// Returning false here makes tell skip the matching OnFile call; the default lets every notice
// through.
bool CDirectoryChangeHandler::OnFilterNotification(DWORD, const SharedPathName&, const SharedPathName&) {
    return true;
}

// ---------------------------------------------------------------------------------------------

// What the reader hands to the window's thread; named, since the watcher's state holds a queue of
// them.
namespace directory_watch {

// tell indexes kActions by this enum's value, so Added, Removed, Renamed and Modified must keep
// the same order as that table; Overflow never reaches tell, because enqueue empties the queue on
// it instead of storing it.
enum class Kind { Added, Removed, Renamed, Modified, Overflow };

// For a rename, newWd and newName hold the second half; for every other kind they stay -1 and
// empty. Names carry a leading 'd' or 'f' tag set by the reader.
struct Notice {
    Kind kind;
    int wd = -1;
    std::string name;
    int newWd = -1;
    std::string newName;
};

} // namespace directory_watch

namespace {

using directory_watch::Kind;
using directory_watch::Notice;

// Posted to the message-only window to run deliver on the thread that owns the window.
constexpr UINT kWake = WM_USER + 1;
constexpr wchar_t kClassName[] = L"DVDirectoryChangeWatcher";
// Notices waiting for the loop beyond this many are dropped, and the folders are told to list
// themselves again instead.
constexpr std::size_t kLongestQueue = 1u << 16;

// A handler held for as long as a call into it lasts.
struct Held {
    // A handler that unwatches itself inside its own callback drops the watch's reference; this
    // extra reference keeps it alive until the call returns.
    explicit Held(CDirectoryChangeHandler* h) : handler(h) { handler->AddRef(); }
    ~Held() { handler->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    CDirectoryChangeHandler* handler;
};

// Maps the errno left by inotify_add_watch to a Win32 code; for example, ENOSPC (the system's
// watch limit reached) becomes ERROR_TOO_MANY_OPEN_FILES, and any code not listed becomes
// ERROR_INVALID_FUNCTION.
DWORD errorOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EMFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// Splits on ';', skipping spaces before each pattern and dropping empty pieces; trailing spaces
// stay. For example, " *.txt; ;*.log" gives "*.txt" and "*.log". A null pointer gives an empty
// list.
std::vector<std::string> patternsOf(LPCWSTR text) {
    std::vector<std::string> patterns;
    if (text == nullptr)
        return patterns;
    std::string current;
    for (const char c : pal::text::toUtf8(text)) {
        if (c == ';') {
            if (!current.empty())
                patterns.push_back(current);
            current.clear();
        } else if (c != ' ' || !current.empty()) {
            current += c;
        }
    }
    if (!current.empty())
        patterns.push_back(current);
    return patterns;
}

// The match ignores case, so "*.TXT" matches "a.txt". An empty list never matches, so an empty
// exclude list excludes nothing.
bool matchesAny(const std::vector<std::string>& patterns, const std::string& name) {
    for (const std::string& p : patterns)
        if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

} // namespace

struct CDirectoryChangeWatcher::Impl {
    struct Watch {
        SharedPathName folder;
        CDirectoryChangeHandler* handler; // one reference held
        DWORD mask;
        std::vector<std::string> include;
        std::vector<std::string> exclude;
    };

    HWND window = nullptr;
    int inotify = -1;
    // An eventfd; a write to it wakes the reader's poll and ends the thread.
    int stop = -1;
    std::thread reader;
    std::map<int, Watch> watches; // by watch descriptor; the owning thread only
    // The same watches by their folder's hash, taken as they were added: a browser watches hundreds
    // of folders and asks after one at every find. A name is shared and follows its folder's
    // renaming, so a hash may have gone stale: a walk finds such a watch and puts it under its
    // hash of now.
    std::unordered_multimap<size_t, int> byFolder;

    void index(int wd, const SharedPathName& folder) { byFolder.emplace(folder.hash(), wd); }
    // Scans the whole map rather than one hash bucket, because the hash the descriptor was filed
    // under may no longer be its folder's current hash.
    void unindex(int wd) {
        for (auto it = byFolder.begin(); it != byFolder.end();)
            it = it->second == wd ? byFolder.erase(it) : std::next(it);
    }
    void add(int wd, Watch watch) {
        index(wd, watch.folder);
        watches.emplace(wd, std::move(watch));
    }
    // Tries the bucket of the folder's current hash first; if the name was renamed after indexing,
    // the entry sits under an older hash, so the full scan in unindex finds it instead.
    void erase(std::map<int, Watch>::iterator it) {
        const int wd = it->first;
        const size_t hash = it->second.folder.hash();
        watches.erase(it);
        bool found = false;
        for (auto [at, end] = byFolder.equal_range(hash); at != end; ++at)
            if (at->second == wd) {
                byFolder.erase(at);
                found = true;
                break;
            }
        if (!found)
            unindex(wd);
    }

    std::mutex mutex; // guards the queue
    std::deque<Notice> queue;
    // While this is set, enqueue stores nothing, and the next deliver tells every folder to list
    // itself again.
    bool overflowed = false;

    // The destructor clears GWLP_USERDATA before destroying the window, so a kWake still in the
    // message queue finds null and does nothing.
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kWake) {
            if (auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                impl->deliver();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // The class is registered once per process. The window is created on the constructing thread,
    // and posted messages go to that thread, so that thread becomes the owning thread on which
    // deliver and the handlers run.
    Impl() {
        static std::once_flag registered;
        std::call_once(registered, [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &Impl::WindowProc;
            wc.lpszClassName = kClassName;
            RegisterClassExW(&wc);
        });
        window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (window)
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    // Unwatching first gives each handler its OnWatchStopped call and its reference back. The
    // eventfd write is needed before join, because the reader may be blocked in a poll with no
    // timeout. The descriptors close only after join, so the reader never polls a closed
    // descriptor.
    ~Impl() {
        unwatchAll();
        if (reader.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(stop, &one, sizeof one);
            reader.join();
        }
        if (inotify >= 0)
            ::close(inotify);
        if (stop >= 0)
            ::close(stop);
        if (window) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }

    // Called from every WatchDirectory; after the first success it returns at once. The reader
    // thread starts only when the inotify descriptor, the eventfd and the window all exist.
    bool start() {
        if (inotify >= 0)
            return true;
        inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (inotify < 0 || stop < 0 || window == nullptr)
            return false;
        reader = std::thread([this] { read(); });
        return true;
    }

    // The reader thread.
    void read() {
        // Events are read by casting into this buffer, so it is aligned for inotify_event.
        alignas(inotify_event) char buffer[64 * 1024];
        // Holds an IN_MOVED_FROM while it waits for an IN_MOVED_TO with the same cookie.
        std::optional<Notice> movedFrom;
        std::uint32_t movedCookie = 0;
        for (;;) {
            pollfd fds[2] = {{inotify, POLLIN, 0}, {stop, POLLIN, 0}};
            // A rename's second half follows its first at once; when it does not come, the
            // entry left the folder.
            const int ready = ::poll(fds, 2, movedFrom ? 20 : -1);
            // EINTR just goes round the loop again; any other poll failure ends the reader.
            if (ready < 0 && errno != EINTR)
                return;
            // Any activity on the eventfd ends the thread, and a pending half rename is dropped.
            if (fds[1].revents != 0)
                return;
            std::vector<Notice> read;
            // The wait for the second half timed out, so the entry is reported as removed.
            if (ready == 0 && movedFrom) {
                movedFrom->kind = Kind::Removed;
                read.push_back(std::move(*movedFrom));
                movedFrom.reset();
            }
            // A failed read gives -1, which skips the loop below.
            const ssize_t length = fds[0].revents != 0 ? ::read(inotify, buffer, sizeof buffer) : 0;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Each record is a fixed header followed by len bytes of padded name, so the
                // offset moves past both before the record is used.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                const bool directory = (event->mask & IN_ISDIR) != 0;
                if (event->mask & IN_Q_OVERFLOW) {
                    read.push_back({Kind::Overflow, -1, {}, -1, {}});
                    continue;
                }
                // Any event other than the matching IN_MOVED_TO ends the wait. The pending half is
                // queued as Removed first, so it keeps its place ahead of this event.
                if (movedFrom && !((event->mask & IN_MOVED_TO) && event->cookie == movedCookie)) {
                    movedFrom->kind = Kind::Removed;
                    read.push_back(std::move(*movedFrom));
                    movedFrom.reset();
                }
                // The tag keeps the entry's kind after the mask is gone. For example, directory
                // "docs" becomes "ddocs", and file "a.txt" becomes "fa.txt".
                const std::string tagged = (directory ? "d" : "f") + name;
                if (event->mask & IN_CREATE)
                    read.push_back({Kind::Added, event->wd, tagged, -1, {}});
                else if (event->mask & IN_DELETE)
                    read.push_back({Kind::Removed, event->wd, tagged, -1, {}});
                else if (event->mask & (IN_CLOSE_WRITE | IN_MODIFY))
                    read.push_back({Kind::Modified, event->wd, tagged, -1, {}});
                else if (event->mask & IN_MOVED_FROM) {
                    // The first half is held rather than queued, until its partner, another event
                    // or the timeout decides what it was.
                    movedFrom = Notice{Kind::Renamed, event->wd, tagged, -1, {}};
                    movedCookie = event->cookie;
                } else if (event->mask & IN_MOVED_TO) {
                    // Because of the check above, movedFrom survives to this point only if its
                    // cookie matches. A IN_MOVED_TO with no partner came from outside the watched
                    // folders, so it counts as added.
                    if (movedFrom) {
                        movedFrom->newWd = event->wd;
                        movedFrom->newName = tagged;
                        read.push_back(std::move(*movedFrom));
                        movedFrom.reset();
                    } else {
                        read.push_back({Kind::Added, event->wd, tagged, -1, {}});
                    }
                }
            }
            // A whole read batch is queued under one lock.
            if (!read.empty())
                enqueue(std::move(read));
        }
    }

    // Posts kWake only when the queue was empty and no overflow is pending. A non-empty queue
    // already has a wake on its way, and that wake takes the whole queue.
    void enqueue(std::vector<Notice> notices) {
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            wake = queue.empty() && !overflowed;
            for (Notice& n : notices) {
                // For example, once 65536 notices are waiting, the next one clears the queue and
                // sets overflowed. Later notices are thrown away until deliver resets the flag.
                if (n.kind == Kind::Overflow || queue.size() >= kLongestQueue) {
                    overflowed = true;
                    queue.clear();
                } else if (!overflowed) {
                    queue.push_back(std::move(n));
                }
            }
        }
        // Posted outside the lock, so the owning thread never waits on the reader.
        if (wake)
            PostMessageW(window, kWake, 0, 0);
    }

    // Uses a backslash if the folder already contains one, and '/' otherwise. It adds a separator
    // unless one ends the path, and drops the tag. For example, "/home/x" with "ddocs" gives
    // "/home/x/docs".
    static std::wstring childPath(const SharedPathName& folder, const std::string& tagged) {
        std::wstring path = folder.asCString();
        const wchar_t separator = path.find(L'\\') != std::wstring::npos ? L'\\' : L'/';
        if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
            path += separator;
        return path + pal::text::fromUtf8(std::string_view(tagged).substr(1));
    }

    // Whether the watch follows this entry at all.
    static bool follows(const Watch& watch, const std::string& tagged) {
        // Files need FILE_NOTIFY_CHANGE_FILE_NAME and directories need
        // FILE_NOTIFY_CHANGE_DIR_NAME. This holds even for Modified notices, so a mask with only
        // LAST_WRITE follows nothing.
        const bool directory = tagged.front() == 'd';
        if (!(watch.mask & (directory ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME)))
            return false;
        const std::string name = tagged.substr(1);
        // A non-empty include list must match. The exclude list is checked either way and wins
        // over include.
        if (!watch.include.empty() && !matchesAny(watch.include, name))
            return false;
        return !matchesAny(watch.exclude, name);
    }

    // The owning thread: hands what was read to the handlers, in the order it happened.
    void deliver() {
        // The queue is swapped out under the lock and delivered without it. The reader can keep
        // queuing, and handlers can call back into the watcher.
        std::deque<Notice> notices;
        bool lost = false;
        {
            std::lock_guard lock(mutex);
            notices.swap(queue);
            // Resetting the flag along with the emptied queue lets the next enqueue post a new
            // wake.
            lost = std::exchange(overflowed, false);
        }
        for (const Notice& n : notices)
            deliver(n);
        if (lost) {
            // The pairs are copied first, because a handler may unwatch folders during its call
            // and erase entries from the map being walked.
            std::vector<std::pair<SharedPathName, CDirectoryChangeHandler*>> told;
            for (const auto& [wd, watch] : watches)
                told.emplace_back(watch.folder, watch.handler);
            for (auto& [folder, handler] : told) {
                if (!isWatched(handler))
                    continue; // unwatched by an earlier handler meanwhile
                Held held(handler);
                handler->OnReadDirectoryChangesError(ERROR_NOTIFY_ENUM_DIR, folder);
            }
        }
    }

    // A linear walk over the watches; it is true if any watch still uses this handler.
    bool isWatched(CDirectoryChangeHandler* handler) const {
        for (const auto& [wd, watch] : watches)
            if (watch.handler == handler)
                return true;
        return false;
    }

    // A notice whose descriptor is no longer in watches is dropped, because its folder was
    // unwatched after the event was read.
    void deliver(const Notice& n) {
        auto it = watches.find(n.wd);
        // If only one of the two folders is watched, only that half is told.
        if (n.kind == Kind::Renamed && n.newWd != n.wd) {
            // Moved between two folders: it left the one and came into the other.
            if (it != watches.end())
                tell(it->second, Kind::Removed, n.name, {});
            if (auto to = watches.find(n.newWd); to != watches.end())
                tell(to->second, Kind::Added, n.newName, {});
            return;
        }
        if (it != watches.end())
            tell(it->second, n.kind, n.name, n.newName);
    }

    void tell(const Watch& watch, Kind kind, const std::string& name, const std::string& newName) {
        const bool old = follows(watch, name);
        const bool now = kind == Kind::Renamed && follows(watch, newName);
        // For example, with include "*.txt", renaming a.txt to a.bak gives old true and now false,
        // so only Removed for a.txt is sent.
        if (kind == Kind::Renamed && old != now) {
            // Renamed out of (or into) what the watch follows.
            if (old)
                tell(watch, Kind::Removed, name, {});
            else
                tell(watch, Kind::Added, newName, {});
            return;
        }
        // A rename where neither name is followed sends nothing.
        if (!old)
            return;
        // Modified also needs the LAST_WRITE bit, on top of the name bit checked in follows.
        if (kind == Kind::Modified && !(watch.mask & FILE_NOTIFY_CHANGE_LAST_WRITE))
            return;
        Held held(watch.handler);
        CDirectoryChangeHandler* handler = watch.handler;
        const SharedPathName path(childPath(watch.folder, name));
        const SharedPathName renamed(kind == Kind::Renamed ? childPath(watch.folder, newName)
                                                           : std::wstring());
        // Indexed by Kind; a rename reports the old-name action.
        static constexpr DWORD kActions[] = {FILE_ACTION_ADDED, FILE_ACTION_REMOVED,
                                             FILE_ACTION_RENAMED_OLD_NAME, FILE_ACTION_MODIFIED};
        // For any notice other than a rename, the filter gets an empty second path.
        if (!handler->OnFilterNotification(kActions[static_cast<int>(kind)], path, renamed))
            return;
        switch (kind) {
        case Kind::Added:
            handler->OnFileAdded(path);
            break;
        case Kind::Removed:
            handler->OnFileRemoved(path);
            break;
        case Kind::Renamed:
            handler->OnFileNameChanged(path, renamed);
            break;
        case Kind::Modified:
            handler->OnFileModified(path);
            break;
        case Kind::Overflow:
            break;
        }
    }

    // The indexed bucket and the fallback walk in ascending descriptor order both give the lowest
    // matching descriptor. A watch found only by the walk is filed again under its current hash,
    // so the next lookup hits the index.
    std::map<int, Watch>::iterator find(const SharedPathName& folder) {
        // The lowest descriptor of the folder, as a walk in descriptor order finds it.
        auto found = watches.end();
        for (auto [at, end] = byFolder.equal_range(folder.hash()); at != end; ++at)
            if (const auto it = watches.find(at->second);
                it != watches.end() && (found == watches.end() || it->first < found->first) &&
                it->second.folder == folder)
                found = it;
        if (found != watches.end())
            return found;
        for (auto it = watches.begin(); it != watches.end(); ++it)
            if (it->second.folder == folder) {
                unindex(it->first);
                index(it->first, it->second.folder);
                return it;
            }
        return watches.end();
    }

    // The watch is copied before erase destroys the map entry. OnWatchStopped runs before Release,
    // so the handler is alive during its callback.
    bool unwatch(std::map<int, Watch>::iterator it) {
        if (it == watches.end())
            return false;
        Watch watch = it->second;
        inotify_rm_watch(inotify, it->first);
        erase(it);
        watch.handler->OnWatchStopped(watch.folder);
        watch.handler->Release();
        return true;
    }

    // Each unwatch erases the first entry, so the loop always takes begin and ends once the map is
    // empty.
    void unwatchAll() {
        while (!watches.empty())
            unwatch(watches.begin());
    }
};

// Both arguments are ignored. Impl creates the window, so the constructing thread becomes the
// thread handlers are called on.
CDirectoryChangeWatcher::CDirectoryChangeWatcher(bool, DWORD) : impl_(std::make_unique<Impl>()) {}

CDirectoryChangeWatcher::~CDirectoryChangeWatcher() = default;

// Any existing watch of the same folder is removed first, and its handler gets OnWatchStopped, so
// watching a folder again replaces the old watch. The BOOL argument is ignored.
DWORD CDirectoryChangeWatcher::WatchDirectory(const SharedPathName& folder, DWORD changeMask,
                                              CDirectoryChangeHandler* handler, BOOL, LPCWSTR include,
                                              LPCWSTR exclude) {
    if (handler == nullptr || folder.empty())
        return ERROR_INVALID_PARAMETER;
    impl_->unwatch(impl_->find(folder));
    DWORD error = ERROR_SUCCESS;
    int wd = -1;
    if (!impl_->start()) {
        error = ERROR_INVALID_FUNCTION;
    } else {
        const std::filesystem::path native = pal::path::toNative(folder.asCString());
        // IN_ONLYDIR makes a non-directory fail with ENOTDIR, which becomes ERROR_PATH_NOT_FOUND.
        // IN_EXCL_UNLINK stops events from children after they are unlinked.
        std::uint32_t events =
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;
        if (changeMask & FILE_NOTIFY_CHANGE_LAST_WRITE)
            events |= IN_CLOSE_WRITE;
        // An empty native path counts as not found, with no system call made.
        wd = native.empty() ? -1 : inotify_add_watch(impl_->inotify, native.c_str(), events);
        if (wd < 0)
            error = native.empty() ? ERROR_PATH_NOT_FOUND : errorOf(errno);
    }
    if (error == ERROR_SUCCESS) {
        // Two names of one folder share the system's watch: the later takes it over.
        if (auto same = impl_->watches.find(wd); same != impl_->watches.end()) {
            Impl::Watch old = same->second;
            impl_->erase(same);
            old.handler->OnWatchStopped(old.folder);
            old.handler->Release();
        }
        // The watch keeps this reference until unwatch or a takeover releases it.
        handler->AddRef();
        impl_->add(wd, Impl::Watch{folder, handler, changeMask, patternsOf(include), patternsOf(exclude)});
    } else {
        DVLog_Write(DVLogWarning, "Folder watch of \"%s\" failed with error %u",
                    pal::text::toUtf8(folder.asCString()).c_str(), static_cast<unsigned>(error));
    }
    // OnWatchStarted is called with the result on success and failure alike, under a held
    // reference.
    Held held(handler);
    handler->OnWatchStarted(error, folder);
    return error;
}

// find may file a watch again under a new hash, so even this const query can change byFolder
// through impl_.
BOOL CDirectoryChangeWatcher::IsWatchingDirectory(const SharedPathName& folder) const {
    return impl_->find(folder) != impl_->watches.end();
}

// The returned pointer carries no added reference.
CDirectoryChangeHandler*
CDirectoryChangeWatcher::FindDirectoryChangeHandler(const SharedPathName& folder) const {
    const auto it = impl_->find(folder);
    return it != impl_->watches.end() ? it->second.handler : nullptr;
}

BOOL CDirectoryChangeWatcher::UnwatchDirectory(const SharedPathName& folder) {
    return impl_->unwatch(impl_->find(folder));
}

// Returns whether any watch existed before the call.
BOOL CDirectoryChangeWatcher::UnwatchAllDirectories() {
    const bool any = !impl_->watches.empty();
    impl_->unwatchAll();
    return any;
}

// Counts entries keyed by descriptor, so two names of one folder count once.
int CDirectoryChangeWatcher::GetWatchedDirectoryCount() const {
    return static_cast<int>(impl_->watches.size());
}

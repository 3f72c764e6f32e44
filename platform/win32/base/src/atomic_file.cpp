/*
 * Replaces a file's contents by writing a hidden temporary beside it, flushing it, linking the old
 * file to a ".bak" name and renaming the temporary over the target, then syncing the folder so the
 * rename lasts. The temporary's name carries the writer's process id and a per-process counter,
 * which lets the sweep functions remove leftovers once that process no longer exists. A test hook,
 * armed through the detail functions, makes one chosen step of the next write fail with a chosen
 * errno; the first matching step disarms it. writeFileUnlessSame reads the current file first and
 * skips the write when the bytes already match.
 */
#include "pal/atomic_file.h"
#include "pal/share_lock.h"

#include "pal/detail/control.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pal {
namespace {

// One pending injected failure, guarded by its mutex; the first matching step clears armed, so an
// injection fires at most once.
struct Injection {
    std::mutex mutex;
    bool armed = false;
    detail::WriteStep step{};
    int error = 0;
};

// Allocated once and never deleted, so the hook stays valid even when consulted during static
// destruction.
Injection& injection() {
    static Injection* i = new Injection;
    return *i;
}

// True (with errno set) when a test asked this step of the next write to fail.
bool injected(detail::WriteStep step) {
    auto& i = injection();
    std::lock_guard lock(i.mutex);
    if (!i.armed || i.step != step)
        return false;
    i.armed = false;
    errno = i.error;
    return true;
}

// Captures errno before any other call can change it, giving a message such as "cannot write
// 'a/b': No space left on device".
WriteOutcome failure(const char* what, const fs::path& file) {
    WriteOutcome r;
    r.error = errno;
    r.message = std::string("cannot ") + what + " '" + file.string() + "': " + std::strerror(r.error);
    return r;
}

// Writes every byte, retrying after EINTR and continuing after short writes; a write that reports
// 0 bytes is turned into EIO so the caller always has an errno.
bool writeAll(int fd, std::string_view bytes) {
    if (injected(detail::WriteStep::Write))
        return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    // Simulates a partial write: for 10 bytes, 5 are written and then ENOSPC is reported, leaving
    // a truncated temporary for the caller to delete.
    if (left > 0 && injected(detail::WriteStep::DiskFull)) {
        // Half the bytes reach the disk, then it is full.
        const size_t half = left / 2;
        if (half && ::write(fd, p, half) < 0)
            return false;
        errno = ENOSPC;
        return false;
    }
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes the directory entry so a rename or creation inside it survives a crash; an empty parent
// means the current folder, and failures are ignored.
void syncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The previous good file becomes "<name>.bak" through a hard link renamed into place, so
// the target itself is never absent.
void keepBackup(const fs::path& target) {
    // Only an existing regular target gets a backup; a first write has nothing to keep.
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const fs::path bak = fs::path(target.string() + ".bak");
    const fs::path bakTmp = fs::path(target.string() + ".bak.tmp");
    ::unlink(bakTmp.c_str());
    if (::link(target.c_str(), bakTmp.c_str()) == 0) {
        // rename() between two links of one file succeeds and does nothing, so the
        // temporary name is removed in every case.
        ::rename(bakTmp.c_str(), bak.c_str());
        ::unlink(bakTmp.c_str());
        return;
    }
    std::error_code ec; // file systems without hard links: a copy
    fs::copy_file(target, bak, fs::copy_options::overwrite_existing, ec);
}

constexpr std::string_view kTemporaryMark = ".tmp.";

// Example: target "cfg/app.json", pid 4242 and n 7 give ".app.json.tmp.4242.7"; the pid and
// counter keep the name unique for the O_EXCL open.
std::string temporaryName(const fs::path& target, pid_t pid, unsigned n) {
    return "." + target.filename().string() + std::string(kTemporaryMark) + std::to_string(pid) + "." +
           std::to_string(n);
}

// The writing process of a temporary's name (".<name>.tmp.<pid>.<n>"); 0 when it is not one.
pid_t writerOf(const std::string& name) {
    // rfind takes the last ".tmp.", so a name that itself contains ".tmp." still parses; the name
    // must start with a dot.
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0)
        return 0;
    const std::string rest = name.substr(mark + kTemporaryMark.size());
    const size_t dot = rest.find('.');
    // At most 10 digits keeps stoll from overflowing; the pid must also be positive and fit pid_t,
    // so ".a.tmp.0.3" gives 0.
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1)))
        return 0;
    const long long pid = std::stoll(rest.substr(0, dot));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 only tests existence: ESRCH means no such process, while EPERM (the process exists
// under another owner) keeps the file. Non-regular entries and symlinks are never removed.
void removeIfWriterGone(const fs::directory_entry& entry) {
    std::error_code ec;
    const pid_t pid = writerOf(entry.path().filename().string());
    if (pid == 0 || !entry.is_regular_file(ec) || entry.is_symlink(ec))
        return;
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        fs::remove(entry.path(), ec);
}

// With `held`, the new file is locked before it is renamed into place and its descriptor is
// kept open as the hold (-1 on failure).
WriteOutcome writeReplacing(const fs::path& target, std::string_view bytes, int* held) {
    // Shared by all threads, so two writers in one process never pick the same temporary name.
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path();
    const fs::path tmp = folder / temporaryName(target, ::getpid(), counter++);

    const int fd = injected(detail::WriteStep::Open)
                       ? -1
                       : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure("create a temporary file for", target);

    // The replacement keeps the old file's permissions: a private file stays private.
    if (struct stat old{};
        ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
        // Fails before any data is written; this and each later failure path closes the descriptor
        // and unlinks the temporary, so nothing is left behind.
        WriteOutcome r = failure("keep the permissions of", target);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }

    if (!writeAll(fd, bytes)) {
        WriteOutcome r = failure("write", target);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    // The bytes reach the disk before the target's name can point at them; without this a crash
    // could leave the target empty.
    if (injected(detail::WriteStep::Fsync) || ::fsync(fd) != 0) {
        WriteOutcome r = failure("flush", target);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    // The lock is taken on the temporary, so the new file is already held when it appears under
    // the target's name.
    if (held != nullptr && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        WriteOutcome r = failure("hold", target);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    if (held == nullptr)
        ::close(fd);

    // The backup is taken from the file about to be replaced, just before the rename; its failures
    // do not stop the write.
    keepBackup(target);
    // The rename swaps the name in one step, so readers see either the old contents or the new,
    // never a mix.
    if (injected(detail::WriteStep::Rename) || ::rename(tmp.c_str(), target.c_str()) != 0) {
        WriteOutcome r = failure("replace", target);
        if (held != nullptr)
            ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    syncFolder(folder);
    // The descriptor is handed over only after a successful rename; the caller then owns it and
    // releases the lock by closing it.
    if (held != nullptr)
        *held = fd;
    WriteOutcome ok;
    ok.ok = true;
    return ok;
}

} // namespace

WriteOutcome writeFileAtomically(const fs::path& target, std::string_view bytes) {
    return writeReplacing(target, bytes, nullptr);
}

WriteOutcome writeFileAtomicallyHeld(const fs::path& target, std::string_view bytes, int& lock) {
    // Reset first, so that on any failure the caller holds no stale descriptor.
    lock = -1;
    return writeReplacing(target, bytes, &lock);
}

WriteOutcome writeFileUnlessSame(const fs::path& target, std::string_view bytes) {
    // O_NONBLOCK keeps the open from stalling on a FIFO at the target path; such files then fail
    // the S_ISREG check.
    if (const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0) {
        struct stat st {};
        bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<std::size_t>(st.st_size) == bytes.size();
        // A size mismatch skips reading entirely; a read error or early end of file sets same to
        // false, ends the loop and falls through to a full write.
        std::string held(same ? bytes.size() : 0, '\0');
        for (std::size_t got = 0; same && got < held.size();) {
            const ssize_t n = ::read(fd, held.data() + got, held.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            same = n > 0;
            got += same ? static_cast<std::size_t>(n) : 0;
        }
        ::close(fd);
        if (same && held == bytes) {
            WriteOutcome ok;
            ok.ok = true;
            return ok;
        }
    }
    // A missing or unreadable target also falls through to the atomic write.
    return writeFileAtomically(target, bytes);
}

void sweepWriterTemporariesOf(const fs::path& file) {
    // Only names beginning ".<name>.tmp." are considered, so the temporaries of sibling files are
    // left to their own sweep.
    const std::string prefix = "." + file.filename().string() + std::string(kTemporaryMark);
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            removeIfWriterGone(*it);
}

// depth limits recursion: 0 scans only the folder, 1 also its direct subfolders. Symlinked folders
// are not followed, and removeIfWriterGone ignores names not shaped like temporaries.
void sweepWriterTemporariesIn(const fs::path& folder, int depth) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec))
            continue;
        if (it->is_directory(ec)) {
            if (depth > 0)
                sweepWriterTemporariesIn(it->path(), depth - 1);
            continue;
        }
        removeIfWriterGone(*it);
    }
}

// Renames the file to "<name>.bad", replacing any earlier one; returns an empty path when the
// rename fails.
fs::path setAsideBadFile(const fs::path& file) {
    const fs::path aside = fs::path(file.string() + ".bad");
    if (::rename(file.c_str(), aside.c_str()) != 0)
        return {};
    syncFolder(file.parent_path());
    return aside;
}

} // namespace pal

namespace pal::detail {

// Arms a single failure for the next write that reaches step; a second call replaces the first.
void injectWriteFailure(WriteStep step, int error) {
    auto& i = injection();
    std::lock_guard lock(i.mutex);
    i.armed = true;
    i.step = step;
    i.error = error;
}

void clearWriteFailure() {
    auto& i = injection();
    std::lock_guard lock(i.mutex);
    i.armed = false;
}

} // namespace pal::detail

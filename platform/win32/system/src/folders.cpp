// Finding, copying, moving and removing files and folders by path.
#include "win/system/file.h"
#include "win/system/reparse_points.h"

#include "file_object.h"
#include "pal/clock.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using pal::sys::errorForMissing;
using pal::sys::errorFromErrno;
using pal::sys::toNativeChecked;

bool folderCallFailed(DWORD error) {
    SetLastError(error);
    return false;
}

// * and ? over whole names, without case.
bool matches(std::wstring_view mask, std::wstring_view name) {
    // Greedy wildcard match with one point to fall back to: starM holds the last star seen in the
    // mask and starN the name position it was tried at. On a mismatch the star takes one more name
    // character and matching resumes just after it. For example, "a*c" against "abxc" matches 'a',
    // then fails 'c' against 'b' and 'x', moving starN each time, and finally matches 'c' against
    // 'c'.
    size_t m = 0, n = 0, starM = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        // Each new star replaces the fall-back point, so a retry always restarts from the most
        // recent star, which is enough when the only wildcards are * and ?.
        if (m < mask.size() && mask[m] == L'*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() &&
                   (mask[m] == L'?' || pal::text::equalsNoCase(mask.substr(m, 1), name.substr(n, 1)))) {
            ++m;
            ++n;
        } else if (starM != std::wstring_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Once the name is used up, only trailing stars may remain in the mask: "ab*" matches "ab",
    // but "ab?" does not.
    while (m < mask.size() && mask[m] == L'*')
        ++m;
    return m == mask.size();
}

// Builds find attributes from the stat mode and the entry name. Folders get DIRECTORY, and
// non-folders with no owner write bit get READONLY. Dot-names other than "." and ".." get HIDDEN.
// When none of these apply the result is NORMAL, which is only ever returned alone.
DWORD attributesOf(const struct stat& st, std::string_view name) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    // A folder never gets READONLY here, in line with SetFileAttributesW, which leaves folders
    // untouched.
    if (!(st.st_mode & S_IWUSR) && !S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        a |= FILE_ATTRIBUTE_HIDDEN;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// The state of a search: FindFirstFileW gathers every matching entry up front, and next indexes
// the entry FindNextFileW hands out next. An open search therefore does not see later changes to
// the folder.
class FindObject : public pal::KernelObject {
public:
    pal::ObjectKind kind() const override { return pal::ObjectKind::Find; }
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// Fills one find record for the entry named `name` at `file`. Sizes and times come from stat,
// which follows links, so they describe the target; only the reparse bit comes from lstat.
WIN32_FIND_DATAW findData(const fs::path& file, const std::string& name) {
    WIN32_FIND_DATAW d{};
    struct stat st {};
    ::stat(file.c_str(), &st);
    d.dwFileAttributes = attributesOf(st, name);
    // The link itself is what the folder holds; what it points at keeps its own attributes.
    if (struct stat link{}; ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        d.dwFileAttributes = (d.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_REPARSE_POINT;
    // The modification time serves as both the creation and the last-write time.
    d.ftCreationTime = pal::sys::toFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    d.ftLastAccessTime = pal::sys::toFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    d.ftLastWriteTime = d.ftCreationTime;
    if (!S_ISDIR(st.st_mode)) {
        // Splits the 64-bit size into two 32-bit halves: a 5 GiB file (0x140000000) gives high 1
        // and low 0x40000000. Folders keep size zero.
        d.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
        d.nFileSizeLow = static_cast<DWORD>(st.st_size);
    }
    const std::wstring w = pal::text::fromUtf8(name);
    // Names are cut to MAX_PATH - 1 wide characters; the record was zero-initialised, so a
    // terminator always follows.
    const size_t n = std::min<size_t>(w.size(), MAX_PATH - 1);
    std::copy_n(w.begin(), n, d.cFileName);
    return d;
}

// True when the folder, after an optional drive prefix such as "C:", holds only separators. "C:\"
// and "/" qualify; a bare "C:" is empty after the prefix and does not, and neither does "C:\x".
bool isDriveRoot(std::wstring_view folder) {
    if (folder.size() >= 2 && folder[1] == L':')
        folder.remove_prefix(2);
    return folder.find_first_not_of(L"\\/") == std::wstring_view::npos && !folder.empty();
}

// Uses lstat, so a link counts as present even when its target is missing.
bool existsNoFollow(const fs::path& p, struct stat& st) {
    return ::lstat(p.c_str(), &st) == 0;
}

bool isReadOnlyFile(const struct stat& st) {
    return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// Copies `from` into a new temporary file beside `to`, with its permissions and times, flushed.
// Returns the temporary file, or empty with the last error set.
fs::path copyToTemporary(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastError(errorFromErrno(errno));
        return {};
    }
    struct stat st {};
    ::fstat(in, &st);
    // The temporary ".~<target name>.XXXXXX" is created in the target's own folder, so the later
    // rename stays on one file system and replaces the target in a single step.
    std::string pattern = (to.parent_path() / (".~" + to.filename().string() + ".XXXXXX")).string();
    // mkostemp fills in the six X's in place and creates the file exclusively, so afterwards
    // pattern holds the real name.
    const int out = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        // A missing target folder is reported as a path error rather than a file error.
        SetLastError(e == ENOENT ? ERROR_PATH_NOT_FOUND : errorFromErrno(e));
        return {};
    }
    char buffer[1 << 16];
    int error = 0;
    // Copies in 64 KiB blocks until end of file. EINTR retries the same call, and a short write
    // resumes from where it stopped.
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 is end of file and leaves error at 0; a negative read keeps errno.
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                error = errno;
                break;
            }
            done += w;
        }
        // Also leaves the outer loop when the inner write loop failed.
        if (error)
            break;
    }
    // Data is flushed before the caller renames the file, so the target name never lands on a file
    // whose contents have not reached the disk.
    if (!error && ::fsync(out) != 0)
        error = errno;
    // Access and modification times and the permission bits are applied only after the last write,
    // because writing would change the modification time again.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, st.st_mode & 07777);
    ::close(out);
    ::close(in);
    // On any error the partial temporary is removed, and the caller sees an empty path.
    if (error) {
        ::unlink(pattern.c_str());
        SetLastError(errorFromErrno(error));
        return {};
    }
    return pattern;
}

bool renameTo(const fs::path& from, const fs::path& to, bool replace) {
    // With replace, rename overwrites an existing target. Without it, renameat2 with
    // RENAME_NOREPLACE has the kernel refuse an existing target with EEXIST, leaving no gap
    // between checking and renaming.
    const int rc = replace ? ::rename(from.c_str(), to.c_str())
                           : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc == 0)
        return true;
    // ENOENT is reported against `to`, whose folder is the likely missing part.
    return folderCallFailed(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                            : errno == ENOENT ? errorForMissing(to)
                                              : errorFromErrno(errno));
}

// Flushes a folder's entries so that a finished rename persists. An empty parent, as for a bare
// file name, means the current folder. A folder that fails to open is skipped silently.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    fs::path nativePattern;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!toNativeChecked(pattern, nativePattern, true))
        return INVALID_HANDLE_VALUE;
    const std::wstring_view p(pattern);
    const size_t sep = p.find_last_of(L"\\/");
    // Without a separator only a drive prefix forms the folder: "C:*.txt" gives folder "C:" and
    // mask "*.txt", while "*.txt" gives an empty folder, meaning the current one. With a separator
    // the folder keeps it, so "dir\*.c" gives "dir\".
    std::wstring folder(sep == std::wstring_view::npos
                            ? (p.size() >= 2 && p[1] == L':' ? p.substr(0, 2) : L"")
                            : p.substr(0, sep + 1));
    std::wstring mask(p.substr(folder.size()));
    // A pattern ending in a separator leaves an empty mask, and it finds nothing.
    if (mask.empty() || (mask.find_first_of(L"\\/") != std::wstring::npos)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // "*.*" is widened to "*" so that names without a dot also match.
    if (mask == L"*.*")
        mask = L"*";
    const fs::path nativeFolder = folder.empty() ? fs::path(".") : pal::path::toNative(folder);
    std::error_code ec;
    if (!fs::is_directory(nativeFolder, ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    std::vector<std::string> names;
    // directory_iterator does not yield "." and "..", so they are added first, except at a drive
    // root or at "/".
    if (!isDriveRoot(folder) && nativeFolder != "/") {
        names.push_back(".");
        names.push_back("..");
    }
    std::vector<std::string> others;
    // A listing error ends the loop but keeps the names read so far.
    for (fs::directory_iterator it(nativeFolder, ec), end; !ec && it != end; it.increment(ec))
        others.push_back(it->path().filename().string());
    // Sorting without case makes the order independent of the order the file system returns names
    // in.
    std::sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
        return pal::text::compareNoCase(pal::text::fromUtf8(a), pal::text::fromUtf8(b)) < 0;
    });
    names.insert(names.end(), others.begin(), others.end());
    for (const auto& name : names) {
        if (matches(mask, pal::text::fromUtf8(name)))
            find->entries.push_back(findData(nativeFolder / name, name));
    }
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[0];
    // The first match is returned now, so the search continues from index 1.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return pal::handles::insert(std::move(find));
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
    auto find = pal::handles::getAs<FindObject>(handle);
    if (!find || !data)
        return folderCallFailed(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    // Once every entry has been returned, each further call fails with ERROR_NO_MORE_FILES.
    if (find->next >= find->entries.size())
        return folderCallFailed(ERROR_NO_MORE_FILES);
    *data = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // Only search handles are closed here; handles of any other kind are refused.
    if (!pal::handles::getAs<FindObject>(handle))
        return folderCallFailed(ERROR_INVALID_HANDLE);
    return pal::handles::close(handle);
}

// Copies through a temporary file that is then renamed, so the target holds either its old
// contents or the complete new ones.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
    fs::path from, to;
    if (!toNativeChecked(existing, from) || !toNativeChecked(target, to))
        return FALSE;
    struct stat st {
    }, tt{};
    // stat follows links, so copying a link copies its target's contents.
    if (::stat(from.c_str(), &st) != 0)
        return folderCallFailed(errorForMissing(from));
    if (S_ISDIR(st.st_mode))
        return folderCallFailed(ERROR_ACCESS_DENIED);
    // The checks on an existing target come before any data is written, so a refused copy leaves
    // no temporary file behind.
    if (::stat(to.c_str(), &tt) == 0) {
        if (failIfExists)
            return folderCallFailed(ERROR_FILE_EXISTS);
        if (S_ISDIR(tt.st_mode) || isReadOnlyFile(tt))
            return folderCallFailed(ERROR_ACCESS_DENIED);
        // Matching device and inode catches the same file reached under another name or through a
        // hard link, not only identical path strings.
        if (tt.st_dev == st.st_dev && tt.st_ino == st.st_ino)
            return folderCallFailed(ERROR_SHARING_VIOLATION); // a file copied onto itself
    }
    const fs::path temporary = copyToTemporary(from, to);
    if (temporary.empty())
        return FALSE;
    // When failIfExists is set, the rename still refuses to overwrite, so a target that appears
    // after the check is not replaced.
    if (!renameTo(temporary, to, !failIfExists)) {
        const DWORD e = GetLastError();
        ::unlink(temporary.c_str());
        // The no-replace rename reports ERROR_ALREADY_EXISTS, which is turned into
        // ERROR_FILE_EXISTS, the same code the earlier check returns.
        return folderCallFailed(e == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : e);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Renames in place, and falls back to copy-then-delete across file systems only when
// MOVEFILE_COPY_ALLOWED is set. A null target is refused before any path is converted.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    fs::path from, to;
    if (!target)
        return folderCallFailed(ERROR_INVALID_PARAMETER); // moves at the next restart are not supported
    if (!toNativeChecked(existing, from) || !toNativeChecked(target, to))
        return FALSE;
    struct stat st {
    }, tt{};
    // Uses lstat, so moving a link moves the link itself.
    if (!existsNoFollow(from, st))
        return folderCallFailed(errorForMissing(from));
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    // A target that is the source itself, by device and inode (for example a hard link or another
    // spelling of the same path), skips the existing-target checks.
    if (existsNoFollow(to, tt) && !(tt.st_dev == st.st_dev && tt.st_ino == st.st_ino)) {
        if (!replace)
            return folderCallFailed(ERROR_ALREADY_EXISTS);
        // A folder neither replaces nor is replaced.
        if (S_ISDIR(tt.st_mode) || S_ISDIR(st.st_mode) || isReadOnlyFile(tt))
            return folderCallFailed(ERROR_ACCESS_DENIED);
    }
    const int rc = replace ? ::rename(from.c_str(), to.c_str())
                           : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // EXDEV means the paths lie on different file systems, where rename cannot work. Folders are
    // never copied over.
    if (rc != 0 && errno == EXDEV) {
        if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(st.st_mode))
            return folderCallFailed(ERROR_NOT_SAME_DEVICE);
        const fs::path temporary = copyToTemporary(from, to);
        if (temporary.empty())
            return FALSE;
        // The copy is renamed into place before the source is removed, so a failure at any step
        // leaves the source intact.
        if (!renameTo(temporary, to, replace)) {
            const DWORD e = GetLastError();
            ::unlink(temporary.c_str());
            return folderCallFailed(e);
        }
        ::unlink(from.c_str());
    } else if (rc != 0) {
        return folderCallFailed(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                                : errno == ENOENT ? errorForMissing(to)
                                                  : errorFromErrno(errno));
    }
    // Write-through flushes the target's folder so the new entry is durable.
    if (flags & MOVEFILE_WRITE_THROUGH)
        syncFolder(to.parent_path());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    // Allows copying across file systems but never replaces an existing target.
    return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED);
}

// Removes files and links. lstat makes a link be removed itself, and the read-only check is
// skipped for links; folders are refused.
BOOL DeleteFileW(LPCWSTR path) {
    fs::path native;
    if (!toNativeChecked(path, native))
        return FALSE;
    struct stat st {};
    if (!existsNoFollow(native, st))
        return folderCallFailed(errorForMissing(native));
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && isReadOnlyFile(st)))
        return folderCallFailed(ERROR_ACCESS_DENIED);
    if (::unlink(native.c_str()) != 0)
        return folderCallFailed(errorFromErrno(errno));
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    fs::path native;
    if (!toNativeChecked(path, native))
        return FALSE;
    // A trailing separator names the same folder.
    while (native.has_relative_path() && native.filename().empty())
        native = native.parent_path();
    // The mode 0777 is narrowed by the process umask. EEXIST is also what an existing file of the
    // same name gives, and ENOENT means a missing parent.
    if (::mkdir(native.c_str(), 0777) != 0)
        return folderCallFailed(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                                : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                  : errorFromErrno(errno));
    return TRUE;
}

// Removes only empty folders. Because lstat is used, a link to a folder fails with ERROR_DIRECTORY
// rather than removing anything.
BOOL RemoveDirectoryW(LPCWSTR path) {
    fs::path native;
    if (!toNativeChecked(path, native))
        return FALSE;
    while (native.has_relative_path() && native.filename().empty())
        native = native.parent_path();
    struct stat st {};
    if (!existsNoFollow(native, st))
        return folderCallFailed(errorForMissing(native));
    if (!S_ISDIR(st.st_mode))
        return folderCallFailed(ERROR_DIRECTORY);
    if (::rmdir(native.c_str()) != 0)
        return folderCallFailed(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                                      : errorFromErrno(errno));
    return TRUE;
}

// Only READONLY has an effect; every other attribute bit is ignored. stat follows links, so a
// link's target is changed.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    fs::path native;
    if (!toNativeChecked(path, native))
        return FALSE;
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        return folderCallFailed(errorForMissing(native));
    if (S_ISDIR(st.st_mode))
        return TRUE; // the platform's read-only mark does not protect a folder
    // Setting read-only clears all three write bits, but clearing it restores only the owner's:
    // 0664 becomes 0444, and then 0644.
    const mode_t mode =
        (attributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | S_IWUSR);
    if (::chmod(native.c_str(), mode & 07777) != 0)
        return folderCallFailed(errorFromErrno(errno));
    return TRUE;
}

// The name is path, a separator, up to three prefix characters, a hex number and ".TMP". A nonzero
// unique only forms the name; zero also creates the file and returns the number used.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
    fs::path folder;
    if (!tempFileName || !toNativeChecked(path, folder)) {
        if (!tempFileName)
            SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // Built from the caller's own path rather than the native folder, so the returned name keeps
    // the caller's form.
    std::wstring base(path);
    if (base.back() != L'\\' && base.back() != L'/')
        base += L'\\';
    base += std::wstring(prefix ? prefix : L"").substr(0, 3);
    // For example, prefix "tmpfile" (cut to "tmp") and n 0x1A2B give "<path>\tmp1A2B.TMP".
    auto nameFor = [&](UINT n) {
        wchar_t hex[16];
        std::swprintf(hex, 16, L"%X", n);
        return base + hex + L".TMP";
    };
    auto copyOut = [&](const std::wstring& name) {
        // The name plus its terminator must fit in MAX_PATH characters.
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        std::copy(name.begin(), name.end(), tempFileName);
        tempFileName[name.size()] = L'\0';
        return true;
    };
    // Only the low 16 bits count: 0x12345 becomes 0x2345, and 0x10000 becomes 0, which means
    // "create a new file".
    unique &= 0xFFFF;
    if (unique)
        return copyOut(nameFor(unique)) ? unique : 0;
    // A new name: start somewhere that differs between processes and calls, create exclusively.
    UINT start = static_cast<UINT>((pal::clock::steadyNs() / 1000 + ::getpid()) & 0xFFFF);
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // Runs through 1..0xFFFF and never 0, which is the failure return. For example, start
        // 0xFFFE gives 0xFFFF first and then wraps to 1.
        const UINT n = ((start + i) % 0xFFFF) + 1;
        const std::wstring name = nameFor(n);
        const int fd =
            ::open(pal::path::toNative(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            if (!copyOut(name)) {
                ::unlink(pal::path::toNative(name).c_str());
                return 0;
            }
            pal::sandbox::ownTemporary(pal::path::toNative(name));
            return n;
        }
        // Any error other than an existing name ends the search at once.
        if (errno != EEXIST) {
            SetLastError(errorFromErrno(errno));
            return 0;
        }
    }
    // All 65535 candidate names were already taken.
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

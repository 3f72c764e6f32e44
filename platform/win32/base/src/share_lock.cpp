#include "pal/share_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pal {

int takeShareLock(const std::filesystem::path& file) {
    if (file.empty())
        return -1;
    // Non-blocking: a FIFO or a device in the drawing's place is not waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseShareLock(int lock) {
    if (lock < 0)
        return;
    ::flock(lock, LOCK_UN);
    ::close(lock);
}

bool shareLockedElsewhere(const std::filesystem::path& file, int own) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat target {};
    struct stat held {};
    const bool ours = own >= 0 && ::fstat(fd, &target) == 0 && ::fstat(own, &held) == 0 &&
                      target.st_dev == held.st_dev && target.st_ino == held.st_ino;
    bool locked = false;
    if (!ours) {
        // A shared lock is refused only while someone holds the exclusive one; it is let go at once.
        locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!locked)
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return locked;
}

} // namespace pal

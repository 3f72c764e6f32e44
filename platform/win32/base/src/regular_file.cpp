#include "pal/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pal {

int openRegularFile(const std::filesystem::path& file) {
    // Without O_NONBLOCK the open itself waits for a FIFO's writer; the flag is dropped again
    // once the file is known to be regular, where it means nothing anyway.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
}

RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t largest) {
    RegularFileRead read;
    const int fd = openRegularFile(file);
    if (fd < 0) {
        read.error = errno;
        read.refusal = errno == EISDIR || errno == EINVAL ? RegularFileRead::Refusal::NotRegular
                                                          : RegularFileRead::Refusal::Unreadable;
        return read;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Read up to one byte past the largest, whatever the size said: a file may grow under us.
    std::string bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        if (have > largest) {
            read.refusal = RegularFileRead::Refusal::TooLarge;
            return read;
        }
        bytes.resize(std::min(largest + 1, have + 65536));
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            bytes.resize(have);
            continue;
        }
        if (n < 0) {
            read.error = errno;
            return read;
        }
        bytes.resize(have + static_cast<std::size_t>(n));
        if (n == 0)
            break;
    }
    read.refusal = RegularFileRead::Refusal::None;
    read.bytes = std::move(bytes);
    return read;
}

} // namespace pal

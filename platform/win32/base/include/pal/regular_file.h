// Reading the files a person names (imports, dropped files, command files): only a regular file
// is read, and a FIFO, device or socket under the name is refused at once instead of holding
// the reader until someone writes to it.
#pragma once

#include "pal/visibility.h"

#include <cstddef>
#include <filesystem>
#include <string>

DV_EXPORTS_BEGIN

namespace pal {

// A descriptor open for reading on a regular file, or -1 with errno set: EISDIR for a folder,
// EINVAL for anything else that is not a regular file, the open's own error otherwise. The
// caller closes it.
int openRegularFile(const std::filesystem::path& file);

struct RegularFileRead {
    enum class Refusal {
        None,
        Unreadable, // missing, not permitted, or failed while read
        NotRegular, // a folder, FIFO, device or socket
        TooLarge,   // more than the caller's largest
    };
    Refusal refusal = Refusal::Unreadable;
    int error = 0; // errno of the failed step
    std::string bytes;
    explicit operator bool() const { return refusal == Refusal::None; }
};

// The whole content of a regular file of at most `largest` bytes.
RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t largest);

} // namespace pal

DV_EXPORTS_END

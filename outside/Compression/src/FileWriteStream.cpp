/*
 * Commit maps the stream's path to a native one and hands the collected bytes to the atomic
 * writer; a path that maps to nothing fails with EINVAL and a message.
 */
#include "Compression/FileWriteStream.h"

#include "pal/path.h"

#include <cerrno>

namespace dvio {

pal::WriteOutcome FileWriteStream::Commit() const {
    std::uint32_t error = 0;
    const auto native = pal::path::toNative(path_, error);
    if (native.empty()) {
        pal::WriteOutcome refused;
        refused.error = EINVAL;
        refused.message = "the name cannot be a file";
        return refused;
    }
    return pal::writeFileAtomically(native, Bytes());
}

} // namespace dvio

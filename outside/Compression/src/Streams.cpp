#include "Compression/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dvio {

namespace {

// The position `origin` and `offset` lead to from `current` in a stream of `size` bytes; false
// before the start or past the largest position (the stream then stays where it is).
bool MoveStreamPosition(std::uint64_t current, std::uint64_t size, int origin, std::int64_t offset,
                        std::uint64_t& position) {
    std::uint64_t base = current;
    if (origin == 0)
        base = 0;
    else if (origin == 2)
        base = size;
    else if (origin != 1)
        offset = 0;
    if (offset < 0) {
        const std::uint64_t back = offset == std::numeric_limits<std::int64_t>::min()
                                       ? std::uint64_t(1) << 63
                                       : static_cast<std::uint64_t>(-offset);
        if (back > base)
            return false;
        position = base - back;
        return true;
    }
    const auto ahead = static_cast<std::uint64_t>(offset);
    if (ahead > std::numeric_limits<std::uint64_t>::max() - base)
        return false;
    position = base + ahead;
    return true;
}

} // namespace

std::size_t MemoryReadStream::Read(void* buffer, std::size_t size) {
    const std::size_t n = std::min(size, Left());
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::uint64_t MemoryReadStream::SeekToEnd() {
    pos_ = bytes_.size();
    return pos_;
}

std::uint64_t MemoryReadStream::Seek(int origin, std::int64_t offset) {
    std::uint64_t position = 0;
    if (!MoveStreamPosition(pos_, bytes_.size(), origin, offset, position) ||
        position > std::numeric_limits<std::size_t>::max())
        return 0;
    pos_ = static_cast<std::size_t>(position);
    return position;
}

std::size_t MemoryWriteStream::Write(const void* buffer, std::size_t size) {
    if (pos_ > bytes_.size())
        bytes_.resize(pos_, '\0');
    bytes_.replace(pos_, std::min(size, bytes_.size() - pos_), static_cast<const char*>(buffer), size);
    pos_ += size;
    return size;
}

std::uint64_t MemoryWriteStream::SeekToEnd() {
    pos_ = bytes_.size();
    return pos_;
}

std::uint64_t MemoryWriteStream::Seek(int origin, std::int64_t offset) {
    std::uint64_t position = 0;
    // A gap is made of real bytes at the next write: keep it within what memory could hold.
    if (!MoveStreamPosition(pos_, bytes_.size(), origin, offset, position) || position > bytes_.max_size())
        return 0;
    pos_ = static_cast<std::size_t>(position);
    return position;
}

} // namespace dvio

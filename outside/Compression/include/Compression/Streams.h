// Byte streams: what the maker's libraries read records from and write them to, whatever lies
// behind (a file, memory).
#pragma once

#include "pal/visibility.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

DV_EXPORTS_BEGIN

namespace dvio {

// Where a stream stands; the first slots of both kinds of stream. Positions are bytes from the
// start; a stream that cannot answer says 0.
class IStreamPosition {
public:
    virtual ~IStreamPosition() = default;
    // The new position, the stream's size.
    virtual std::uint64_t SeekToEnd() = 0;
    virtual void Rewind() = 0;
    virtual std::uint64_t Size() = 0;
    // `origin` 0 counts from the start, 1 from the current position, 2 from the end; any other
    // origin stays where it is. The new position.
    virtual std::uint64_t Seek(int origin, std::int64_t offset) = 0;
    virtual std::uint64_t Tell() = 0;
};

class IReadStream : public IStreamPosition {
public:
    // Up to `size` bytes into `buffer`; the count read, short only at the end of the stream.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
};

class IWriteStream : public IStreamPosition {
public:
    // The count written, short only when the stream failed.
    virtual std::size_t Write(const void* buffer, std::size_t size) = 0;
};

// Reads a block of bytes it does not own.
class MemoryReadStream : public IReadStream {
public:
    explicit MemoryReadStream(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Read(void* buffer, std::size_t size) override;
    std::size_t Left() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    std::uint64_t SeekToEnd() override;
    void Rewind() override { pos_ = 0; }
    std::uint64_t Size() override { return bytes_.size(); }
    std::uint64_t Seek(int origin, std::int64_t offset) override;
    std::uint64_t Tell() override { return pos_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Collects what is written, over what stands at the position (a gap left by a seek past the
// end reads as zeros).
class MemoryWriteStream : public IWriteStream {
public:
    std::size_t Write(const void* buffer, std::size_t size) override;
    const std::string& Bytes() const { return bytes_; }
    std::uint64_t SeekToEnd() override;
    void Rewind() override { pos_ = 0; }
    std::uint64_t Size() override { return bytes_.size(); }
    std::uint64_t Seek(int origin, std::int64_t offset) override;
    std::uint64_t Tell() override { return pos_; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

} // namespace dvio

DV_EXPORTS_END

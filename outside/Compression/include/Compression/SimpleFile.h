// A byte stream over one open file handle, for readers and writers that want the file's own
// positions (the log window reads the log through it while the log holds still).
#pragma once

#include "Compression/Streams.h"
#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

namespace dvio {

class SimpleFile : public IReadStream, public IWriteStream {
public:
    // Takes the handle over; INVALID_HANDLE_VALUE makes a stream without a file, which answers
    // 0 to everything.
    explicit SimpleFile(HANDLE file = INVALID_HANDLE_VALUE) : file_(file) {}
    ~SimpleFile() override;
    SimpleFile(const SimpleFile&) = delete;
    SimpleFile& operator=(const SimpleFile&) = delete;

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

    std::uint64_t SeekToEnd() override;
    void Rewind() override;
    std::uint64_t Size() override;
    std::uint64_t Seek(int origin, std::int64_t offset) override;
    std::uint64_t Tell() override;
    // Both go on until the count is done or the file gives or takes less (its end, a full
    // disk); a failing system call throws std::system_error (std::errc::io_error).
    std::size_t Read(void* buffer, std::size_t size) override;
    std::size_t Write(const void* buffer, std::size_t size) override;

private:
    HANDLE file_;
};

} // namespace dvio

DV_EXPORTS_END

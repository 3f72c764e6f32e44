// A file read as a byte stream: what the kernel's readers take records and pictures from. A file
// that fails while it is read ends the stream there, as a file that ends early does, so a
// reader that checks what it got needs no other failure path.
#pragma once

#include "Compression/SimpleFile.h"
#include "Compression/Streams.h"
#include "pal/visibility.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

namespace dvio {

class FileReadStream : public IReadStream {
public:
    // What others may do with the file while it is open: the bit kShareWrite lets them write it
    // too; reading is always shared.
    static constexpr int kShareWrite = 32;

    FileReadStream() = default;
    // Opens at once; IsOpen tells whether it did.
    FileReadStream(const std::wstring& path, int protection) { Open(path, protection); }

    // `path` as the system code holds it. False, and nothing open, for a missing file, a
    // folder or a file that cannot be read. An open stream is closed first.
    bool Open(const std::wstring& path, int protection);
    bool IsOpen() const { return file_ != nullptr && file_->IsOpen(); }
    void Close() { file_.reset(); }

    // The bytes from the position on; short at the end of the file or where it failed.
    std::size_t Read(void* buffer, std::size_t size) override;
    std::uint64_t SeekToEnd() override { return IsOpen() ? file_->SeekToEnd() : 0; }
    void Rewind() override {
        if (IsOpen())
            file_->Rewind();
    }
    std::uint64_t Size() override { return IsOpen() ? file_->Size() : 0; }
    std::uint64_t Seek(int origin, std::int64_t offset) override {
        return IsOpen() ? file_->Seek(origin, offset) : 0;
    }
    std::uint64_t Tell() override { return IsOpen() ? file_->Tell() : 0; }

private:
    std::unique_ptr<SimpleFile> file_;
};

} // namespace dvio

DV_EXPORTS_END

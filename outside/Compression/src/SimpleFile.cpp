#include "Compression/SimpleFile.h"

#include "win/system/file.h"

#include <algorithm>
#include <system_error>

namespace dvio {

namespace {

// One system call moves at most this many bytes.
constexpr std::size_t kLargestPiece = 0xFFFFFFFFu;

[[noreturn]] void throwIoError(const char* what) {
    throw std::system_error(std::make_error_code(std::errc::io_error), what);
}

} // namespace

SimpleFile::~SimpleFile() {
    if (IsOpen())
        CloseHandle(file_);
}

std::uint64_t SimpleFile::Seek(int origin, std::int64_t offset) {
    if (!IsOpen())
        return 0;
    DWORD method = FILE_CURRENT;
    if (origin == 0)
        method = FILE_BEGIN;
    else if (origin == 2)
        method = FILE_END;
    else if (origin != 1)
        offset = 0;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file_, distance, &position, method))
        return 0;
    return static_cast<std::uint64_t>(position.QuadPart);
}

std::uint64_t SimpleFile::SeekToEnd() {
    return Seek(2, 0);
}

void SimpleFile::Rewind() {
    Seek(0, 0);
}

std::uint64_t SimpleFile::Tell() {
    return Seek(1, 0);
}

std::uint64_t SimpleFile::Size() {
    LARGE_INTEGER size{};
    if (!IsOpen() || !GetFileSizeEx(file_, &size))
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t SimpleFile::Read(void* buffer, std::size_t size) {
    if (!IsOpen())
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const auto piece = static_cast<DWORD>(std::min(size - done, kLargestPiece));
        DWORD read = 0;
        if (!ReadFile(file_, bytes + done, piece, &read, nullptr))
            throwIoError("reading a file");
        done += read;
        if (read < piece)
            break;
    }
    return done;
}

std::size_t SimpleFile::Write(const void* buffer, std::size_t size) {
    if (!IsOpen())
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const auto piece = static_cast<DWORD>(std::min(size - done, kLargestPiece));
        DWORD written = 0;
        if (!WriteFile(file_, bytes + done, piece, &written, nullptr))
            throwIoError("writing a file");
        done += written;
        if (written < piece)
            break;
    }
    return done;
}

} // namespace dvio

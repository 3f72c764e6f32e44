/*
 * Wraps one owned system file handle as a read and write stream. Tell, Rewind and SeekToEnd all go
 * through Seek, which maps stream origins 0, 1 and 2 onto the system's begin, current and end.
 * Read and Write both go through Transfer, which splits a large count into pieces one system call
 * can take. A stream made without a handle answers 0 everywhere and closes nothing when destroyed.
 */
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

// Moves `size` bytes piece by piece through `call` (offset, piece, moved), until done or a piece
// comes out short; the count moved.
template <class Call> std::size_t Transfer(std::size_t size, const char* what, Call call) {
    std::size_t done = 0;
    while (done < size) {
        // A count larger than one call can take goes in pieces: with a 64-bit size_t, a count of
        // kLargestPiece + 10 moves as one full piece and then a piece of 10.
        const auto piece = static_cast<DWORD>(std::min(size - done, kLargestPiece));
        DWORD moved = 0;
        if (!call(done, piece, &moved))
            throwIoError(what);
        done += moved;
        // A short piece, such as the end of the file or a full disk, ends the loop with the count
        // so far, so the caller sees a short count rather than an error.
        if (moved < piece)
            break;
    }
    return done;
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
    return Transfer(size, "reading a file", [&](std::size_t done, DWORD piece, DWORD* moved) {
        return ReadFile(file_, bytes + done, piece, moved, nullptr) != FALSE;
    });
}

std::size_t SimpleFile::Write(const void* buffer, std::size_t size) {
    if (!IsOpen())
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    return Transfer(size, "writing a file", [&](std::size_t done, DWORD piece, DWORD* moved) {
        return WriteFile(file_, bytes + done, piece, moved, nullptr) != FALSE;
    });
}

} // namespace dvio

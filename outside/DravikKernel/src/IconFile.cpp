#include "DravikKernel/IconFile.h"

#include "Compression/Streams.h"
#include "win/gdi/icon.h"
#include "win/system/file.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kLargestIconFile = std::size_t(4) << 20;
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

std::uint32_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

// Whether the bytes are an icon file whose frames all lie inside it, and one of them is at least
// `minimumSize` pixels wide.
bool isIconFile(const std::string& bytes, int minimumSize) {
    if (bytes.size() < kDirectorySize || little(bytes, 0, 2) != 0 || little(bytes, 2, 2) != 1)
        return false;
    const std::size_t count = little(bytes, 4, 2);
    if (count == 0 || bytes.size() < kDirectorySize + count * kEntrySize)
        return false;
    bool largeEnough = false;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t entry = kDirectorySize + k * kEntrySize;
        const int width = little(bytes, entry, 1) == 0 ? 256 : static_cast<int>(little(bytes, entry, 1));
        const std::uint64_t length = little(bytes, entry + 8, 4);
        const std::uint64_t offset = little(bytes, entry + 12, 4);
        if (length == 0 || offset + length > bytes.size())
            return false;
        largeEnough = largeEnough || width >= minimumSize;
    }
    return largeEnough;
}

} // namespace

HICON LoadIconFromFile(dvio::IReadStream& stream, int minimumSize, int size) {
    std::string bytes;
    char buffer[8192];
    for (std::size_t got; (got = stream.Read(buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, got);
        if (bytes.size() > kLargestIconFile)
            return nullptr;
    }
    if (size <= 0 || !isIconFile(bytes, minimumSize))
        return nullptr;
    // The pictures are decoded from files only: the checked bytes go through a file of their own
    // in the temporary folder, gone again before the icon is handed back.
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"ico", 0, file) == 0)
        return nullptr;
    HICON icon = nullptr;
    const HANDLE out =
        CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        const bool whole =
            WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        CloseHandle(out);
        if (whole)
            icon = static_cast<HICON>(LoadImageW(nullptr, file, IMAGE_ICON, size, size, LR_LOADFROMFILE));
    }
    DeleteFileW(file);
    return icon;
}

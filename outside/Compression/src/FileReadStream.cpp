#include "Compression/FileReadStream.h"

#include "pal/path.h"
#include "pal/regular_file.h"
#include "win/system/file.h"

#include <system_error>
#include <unistd.h>

namespace dvio {

bool FileReadStream::Open(const std::wstring& path, int protection) {
    Close();
    // A FIFO, device or folder under the name would hold the open below until someone wrote to
    // it: it is refused at once, without waiting.
    const int regular = pal::openRegularFile(pal::path::toNative(path));
    if (regular < 0)
        return false;
    ::close(regular);
    const DWORD share = FILE_SHARE_READ | ((protection & kShareWrite) != 0 ? FILE_SHARE_WRITE : 0);
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    file_ = std::make_unique<SimpleFile>(handle);
    return true;
}

std::size_t FileReadStream::Read(void* buffer, std::size_t size) {
    if (!IsOpen())
        return 0;
    try {
        return file_->Read(buffer, size);
    } catch (const std::system_error&) {
        return 0;
    }
}

} // namespace dvio

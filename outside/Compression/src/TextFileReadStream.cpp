#include "Compression/TextFileReadStream.h"

#include "pal/path.h"
#include "pal/text.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dvio {

bool TextFileReadStream::Open(const std::wstring& path, int, int encoding, bool) {
    Close();
    if (encoding != 0 || path.empty())
        return false;
    // The system's own calls: most files asked for (the description of every command on the
    // ribbon) are not there, and a file that is not costs one failed open, not a file stream
    // made and torn down. Only a regular file is read; a pipe is not waited on.
    const int fd = ::open(pal::path::toNative(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::size_t>(st.st_size) > kMaxFileSize)
        return false;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    for (std::size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // cut short under the reader
        got += static_cast<std::size_t>(n);
    }
    std::string_view view(bytes);
    if (view.starts_with("\xFF\xFE")) {
        text_ = pal::text::fromUtf16leBytes(view.substr(2));
    } else {
        if (view.starts_with("\xEF\xBB\xBF"))
            view.remove_prefix(3);
        text_ = pal::text::fromUtf8(view);
    }
    pos_ = 0;
    open_ = true;
    return true;
}

void TextFileReadStream::Close() {
    text_.clear();
    pos_ = 0;
    open_ = false;
}

bool TextFileReadStream::ReadString(std::wstring& line) {
    if (!open_ || pos_ >= text_.size())
        return false;
    const std::size_t end = text_.find_first_of(L"\r\n", pos_);
    if (end == std::wstring::npos) {
        line.assign(text_, pos_);
        pos_ = text_.size();
        return true;
    }
    line.assign(text_, pos_, end - pos_);
    pos_ = end + (text_[end] == L'\r' && end + 1 < text_.size() && text_[end + 1] == L'\n' ? 2 : 1);
    return true;
}

bool TextFileReadStream::ReadAll(std::wstring& text) {
    if (!open_ || text_.size() - pos_ > kMaxWholeText)
        return false;
    text.assign(text_, pos_);
    pos_ = text_.size();
    return true;
}

} // namespace dvio

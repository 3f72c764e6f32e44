/*
 * Reads the log file into a byte snapshot when its size differs from the size already shown, and
 * turns those UTF-8 bytes into wide text with CR LF line ends for an edit control. ReadLogSnapshot
 * opens the file DVLog names while holding the log lock and hands it to ReadChangedFile.
 */
#include "frame/LogSnapshot.h"

#include "Compression/SimpleFile.h"
#include "DVDiagnostics/DVLog.h"
#include "windows.h"

#include <algorithm>
#include <climits>

namespace Dravik::UI {

namespace {

// The largest size a signed 64-bit file position can still move past.
constexpr std::uint64_t kLargestLog = 9223372036854775806ull;

class LogLock {
public:
    // The destructor unlocks only when this lock was taken.
    LogLock() : held_(DVLog_Lock()) {}
    ~LogLock() {
        if (held_)
            DVLog_Unlock();
    }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;
    bool Held() const { return held_; }

private:
    bool held_;
};

void AppendWide(std::wstring& text, std::string_view piece) {
    if (piece.empty())
        return;
    const int bytes = static_cast<int>(std::min<std::size_t>(piece.size(), INT_MAX));
    const std::size_t start = text.size();
    // A wide text never has more units than the UTF-8 bytes it came from.
    text.resize(start + static_cast<std::size_t>(bytes));
    const int made = MultiByteToWideChar(CP_UTF8, 0, piece.data(), bytes, text.data() + start, bytes);
    // A failed conversion makes 0 and drops the piece; a piece longer than INT_MAX bytes is cut
    // there.
    text.resize(start + static_cast<std::size_t>(std::max(0, made)));
}

} // namespace

LogSnapshot ReadChangedFile(dvio::IReadStream& file, std::uint64_t shown) {
    const std::uint64_t size = std::min(file.Size(), kLargestLog);
    // Only sizes are compared, so a file rewritten to the same size counts as unchanged and gives
    // a default snapshot.
    if (size == shown)
        return {};
    LogSnapshot snapshot;
    snapshot.bytes.resize(static_cast<std::size_t>(size));
    file.Rewind();
    snapshot.bytes.resize(file.Read(snapshot.bytes.data(), snapshot.bytes.size()));
    snapshot.fresh = true;
    return snapshot;
}

LogSnapshot ReadLogSnapshot(std::uint64_t shown) {
    const LogLock lock;
    if (!lock.Held())
        return {};
    // Read and write sharing lets the file open while a writer still holds it open.
    dvio::SimpleFile file(CreateFileW(DVLog_GetFileName().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return {};
    return ReadChangedFile(file, shown);
}

std::wstring LogTextForEdit(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size() + bytes.size() / 16);
    std::size_t from = 0;
    // A lone LF becomes CR LF, while an existing CR LF is skipped and stays inside the next piece:
    // "a\nb\r\nc" gives "a\r\nb\r\nc". Cutting at LF bytes never splits a UTF-8 sequence.
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) {
        if (at > 0 && bytes[at - 1] == '\r')
            continue;
        AppendWide(text, bytes.substr(from, at - from));
        text += L"\r\n";
        from = at + 1;
    }
    AppendWide(text, bytes.substr(from));
    return text;
}

} // namespace Dravik::UI

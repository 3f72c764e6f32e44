// Reading the program's log for the log window: the whole file when its size moved away from
// what the window shows, taken while the log holds still, and its bytes as the window's text.
#pragma once

#include "Compression/Streams.h"
#include "pal/visibility.h"

#include <cstdint>
#include <string>
#include <string_view>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

struct LogSnapshot {
    std::string bytes;
    // False when there was nothing new to show (the log is locked, missing or of the same size).
    bool fresh = false;
};

// The log under its lock, compared with the `shown` bytes the window holds. A read error throws
// std::system_error; the lock is let go on every way out.
LogSnapshot ReadLogSnapshot(std::uint64_t shown);
// The whole of `file` when its size is not `shown`. A file that shrinks while it is read gives
// the bytes that were there.
LogSnapshot ReadChangedFile(dvio::IReadStream& file, std::uint64_t shown);
// The bytes (UTF-8) as an edit control's text: every lone line feed becomes CR LF, pairs stay.
std::wstring LogTextForEdit(std::string_view bytes);

} // namespace Dravik::UI

DV_EXPORTS_END

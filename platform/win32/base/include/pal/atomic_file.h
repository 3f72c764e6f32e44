// One way to write every file the system keeps: a temporary file in the same folder, flushed,
// renamed over the target, the folder flushed. The previous good file is kept as "<name>.bak".
// A crash at any point leaves either the old file or the new one, never a torn one.
#pragma once

#include "pal/visibility.h"

#include <filesystem>
#include <string>
#include <string_view>

DV_EXPORTS_BEGIN

namespace pal {

struct WriteOutcome {
    bool ok = false;
    int error = 0;       // errno of the step that failed
    std::string message; // what failed, naming the file
    explicit operator bool() const { return ok; }
};

WriteOutcome writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);
// The same for a file written again whether or not what it keeps changed (the settings kept at
// every exit): a regular file that holds exactly `bytes` already is left as it is, without a
// rewrite and its syncs, and its ".bak" stays the version before it.
WriteOutcome writeFileUnlessSame(const std::filesystem::path& target, std::string_view bytes);

// The loader rule: a file that failed to load is moved aside (to "<name>.bad", replacing an
// older one) so that it can be inspected, and so that the caller can keep its defaults in
// memory without saving them over the user's file. Returns the new name, or empty on failure.
std::filesystem::path setAsideBadFile(const std::filesystem::path& file);

// What a killed writer leaves is its temporary (".<name>.tmp.<pid>.<n>"); one whose writing
// process is no longer running is removed, one of a live process kept. Beside one file:
void sweepWriterTemporariesOf(const std::filesystem::path& file);
// In a folder and the folders below it, down to `depth` levels (links not followed):
void sweepWriterTemporariesIn(const std::filesystem::path& folder, int depth);

} // namespace pal

DV_EXPORTS_END

// A file held for editing against every other opener, in this process or another, in this
// sandbox or another on the same host: what a share-denying open gives on the platform the
// program was written for. The hold is an exclusive lock on an open file description, so it is
// let go with its descriptor, and a process that ends in any way (killed too) holds nothing.
#pragma once

#include "pal/atomic_file.h"
#include "pal/visibility.h"

#include <filesystem>
#include <string_view>

DV_EXPORTS_BEGIN

namespace pal {

// The descriptor that holds `file`; -1 when another holds it or the file cannot be opened.
int takeShareLock(const std::filesystem::path& file);
// Lets go of a hold taken above (-1 does nothing).
void releaseShareLock(int lock);
// Whether someone other than the hold `own` (-1: none) holds `file` now.
bool shareLockedElsewhere(const std::filesystem::path& file, int own);

// The atomic writer for a file kept held: the new file is held before it takes the old one's
// place, so that no other opener can take it in between. On success `lock` is the new file's
// hold (the caller lets go of its old one); on failure it is -1 and the target is as it was.
WriteOutcome writeFileAtomicallyHeld(const std::filesystem::path& target, std::string_view bytes, int& lock);

} // namespace pal

DV_EXPORTS_END

// The recent-file list's section of the profile, which every program of the user keeps: a list
// writes it by reading what the others wrote, merging, and writing back in one registry
// transaction, so that programs ending together lose none of each other's entries.
#pragma once

#include "afxstr.h"
#include "pal/visibility.h"

#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CWinApp;

namespace afx::recent {

// The entries (their 1-based number and name) that another program wrote to `section` since this
// process last read or wrote it, and that are not in `held`, in the section's order.
std::vector<std::pair<int, CString>> writtenElsewhere(CWinApp& app, const CString& section,
                                                      const CString& format, int size,
                                                      const std::vector<CString>& held);
// The names this process read from the section, or wrote: one it let go is not taken back.
void remember(const CString& section, const std::vector<CString>& names);
// A save killed while it wrote a listed file left its temporary beside it: the listed files are
// where the person's saves go, so their folders are swept of the leftovers of writers that died.
void sweepBeside(const std::vector<CString>& names);
// Replaces the section's names by `names` and remembers them.
void write(CWinApp& app, const CString& section, const CString& format, const std::vector<CString>& names);

} // namespace afx::recent

DV_EXPORTS_END

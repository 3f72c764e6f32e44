// The heap of a program that fills a lot of memory at once, as a desktop program's start does.
#pragma once

#include "pal/visibility.h"

#include <cstddef>

DV_EXPORTS_BEGIN

namespace pal::heap {

// What preferLargePages did: the span of the heap advised for large pages (none when the system
// offers none or the heap could not be grown).
struct LargePages {
    const char* begin = nullptr;
    std::size_t size = 0;
};

// Grows the heap once by at least `reserve` bytes, not touched yet, to a large page's boundary,
// and asks the system to back that span with large pages; the heap below the span's first large
// page is never handed out. A page of memory first touched costs a fault, and on a virtual machine
// a fault costs tens of microseconds: a start that touches 10 MB of new heap would take 2,500
// of them where a few large pages serve. Freed memory at the heap's top is kept rather than
// given back, so it is not faulted in again. Call it first thing in `main`; a later call grows
// and advises nothing and answers what the first did.
LargePages preferLargePages(std::size_t reserve = std::size_t{16} << 20);

// The size of a large page where the system has them: the boundary the mappings below start on.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A private anonymous mapping of `size` bytes, zeroed, starting on a large page's boundary and
// advised for large pages (advice only: where the system has none, small pages serve). What was
// mapped beyond it to find the boundary is given back at once; munmap(pointer, size) releases it.
// Null when nothing can be mapped. `protection` is mmap's.
void* mapOnLargePages(std::size_t size, int protection);

} // namespace pal::heap

DV_EXPORTS_END

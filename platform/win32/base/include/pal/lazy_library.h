// A system library that the program may never need, opened at its first use rather than mapped
// and bound at every start. What cannot be opened or found is said once (pal::notice), and the
// caller gets null, as it would from a library that refused the work.
#pragma once

#include "pal/visibility.h"

#include <atomic>
#include <mutex>
#include <string>

DV_EXPORTS_BEGIN

namespace pal {

class LazyLibrary {
public:
    // `file` is what dlopen is given (a soname); `purpose` names the library for the person reading
    // the notice ("image codecs").
    LazyLibrary(std::string file, std::string purpose);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name`, the library opened first if it is not open yet; null when the library
    // cannot be opened or has no such name.
    void* symbol(const char* name);
    // Whether the library has been opened by this object.
    bool opened() const { return handle_.load() != nullptr; }

private:
    void* open();

    const std::string file_;
    const std::string purpose_;
    std::once_flag once_;
    std::atomic<void*> handle_{nullptr};
};

} // namespace pal

DV_EXPORTS_END

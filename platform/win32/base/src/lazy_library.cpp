#include "pal/lazy_library.h"

#include "pal/notice.h"

#include <dlfcn.h>

namespace pal {

LazyLibrary::LazyLibrary(std::string file, std::string purpose)
    : file_(std::move(file)), purpose_(std::move(purpose)) {}

void* LazyLibrary::open() {
    std::call_once(once_, [this] {
        // Local: its names serve only the callers that ask for them by symbol(), never the
        // program's other lookups.
        void* h = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            const char* why = ::dlerror();
            notice::say("The " + purpose_ + " could not be loaded (" + file_ +
                        "): " + (why ? why : "unknown error"));
        }
        handle_.store(h);
    });
    return handle_.load();
}

void* LazyLibrary::symbol(const char* name) {
    void* h = open();
    if (h == nullptr)
        return nullptr;
    void* found = ::dlsym(h, name);
    if (found == nullptr)
        notice::say(file_ + " has no " + name + " (asked for by the " + purpose_ + ")");
    return found;
}

} // namespace pal

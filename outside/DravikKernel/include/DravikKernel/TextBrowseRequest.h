// What the kernel's text editor hands a text browser when it asks for a ready text: the edit the
// text goes into. A browser loaded by this very request has not been handed the edit before
// (only loaded browsers are), so the request carries it. A browser checks `size` before it
// reads further: requests of other makers' editors may be shorter.
#pragma once

#include "win/types.h"

#include <cstdint>

struct DVTextBrowseRequest {
    std::uint32_t size = sizeof(DVTextBrowseRequest);
    HWND edit = nullptr;
};

// Text a person typed, without the blanks around it.
#pragma once

#include <cwctype>
#include <string_view>

namespace trimmed_text {

inline std::wstring_view trimmed(std::wstring_view text) {
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace trimmed_text

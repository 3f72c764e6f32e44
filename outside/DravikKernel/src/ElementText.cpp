#include "DravikKernel/DVDocument.h"

#include "pal/text.h"

#include <ostream>

namespace Dravik {

ElementText::ElementText(const wchar_t* text) : ElementText(std::wstring_view(text ? text : L"")) {}

// A wide character UTF-8 cannot carry is written as U+FFFD: one character still.
ElementText::ElementText(std::wstring_view text) : utf8_(pal::text::toUtf8(text)), length_(text.size()) {}

ElementText ElementText::FromUtf8(std::string utf8) {
    ElementText made;
    const std::size_t length = pal::text::utf8Length(utf8);
    if (length == std::string_view::npos)
        return ElementText(pal::text::fromUtf8(utf8));
    made.utf8_ = std::move(utf8);
    made.length_ = length;
    return made;
}

std::wstring ElementText::Wide() const {
    return pal::text::fromUtf8(utf8_);
}

std::wstring ElementText::Wide(std::size_t most) const {
    if (most >= length_)
        return Wide();
    // Well-formed: a character starts at every byte that is not a continuation byte.
    std::size_t end = 0;
    for (std::size_t seen = 0; end < utf8_.size(); ++end) {
        if ((static_cast<unsigned char>(utf8_[end]) & 0xC0) != 0x80 && seen++ == most)
            break;
    }
    return pal::text::fromUtf8(std::string_view(utf8_).substr(0, end));
}

std::ostream& operator<<(std::ostream& out, const ElementText& text) {
    return out << text.Utf8();
}

} // namespace Dravik

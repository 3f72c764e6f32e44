/*
 * Small helpers shared by the XML readers: turning wide text into an int and an int back into
 * text, both without locale-dependent formatting, and writing the warning line for a skipped
 * element together with the path of its ancestors.
 */
#include "NodeText.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/text.h"

#include <charconv>

namespace dvui::xml {

namespace {

// The whole range must form one integer. "12x", an empty range, "+5" and " 5" all fail, because
// from_chars neither skips spaces nor accepts a plus sign. "-5" gives -5, and a value outside
// int's range fails with result_out_of_range.
std::optional<int> parseNarrow(const char* first, const char* last) {
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> parseInt(std::wstring_view text) {
    if (text.empty())
        return std::nullopt;
    // Nearly every number read is a few ASCII digits: those are parsed from the stack. A character
    // outside ASCII is never a digit, whatever its UTF-8 form.
    char narrow[24];
    // Longer text goes through UTF-8 and is parsed from the heap; it can still succeed, for
    // example when padded with leading zeros.
    if (text.size() > sizeof(narrow)) {
        const std::string converted = pal::text::toUtf8(text);
        return parseNarrow(converted.data(), converted.data() + converted.size());
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character is compared as char32_t so the test does not depend on whether wchar_t is
        // signed.
        if (static_cast<char32_t>(text[i]) >= 0x80)
            return std::nullopt;
        narrow[i] = static_cast<char>(text[i]);
    }
    return parseNarrow(narrow, narrow + text.size());
}

std::wstring intText(int value) {
    // Sixteen chars hold the text of any 32-bit int; the longest, -2147483648, is eleven.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return std::wstring(digits, end);
}

void logSkipped(const Node& node, const char* what) {
    std::wstring path;
    // Builds the path by prepending each ancestor's name on the way up. For a node inside <a><b>,
    // it yields "a/b".
    for (Node up = node.parent(); up; up = up.parent())
        path = up.name() + (path.empty() ? L"" : L"/") + path;
    DVLog_Write(DVLogWarning, "UI XML: <%s> in %s skipped: %s", pal::text::toUtf8(node.name()).c_str(),
                path.empty() ? "the document" : pal::text::toUtf8(path).c_str(), what);
}

} // namespace dvui::xml

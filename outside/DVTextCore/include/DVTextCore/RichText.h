// A text document of one rectangle: plain lines of text. It reads from and writes to text files
// the person chooses, as UTF-8.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>
#include <string_view>

DV_EXPORTS_BEGIN

namespace Rich {

class SingleRectDoc {
public:
    // Larger files are not read: no text of requirements is anywhere near as long.
    static constexpr std::size_t kLargestFile = 1 << 20;

    const std::wstring& getText() const { return text_; }
    void setText(std::wstring text) { text_ = std::move(text); }
    bool isEmpty() const { return text_.empty(); }

    // The person chooses a text file, which replaces the text. False when nothing was chosen or
    // the file cannot be taken (unreadable, empty, larger than kLargestFile, not UTF-8): the
    // text is then left as it was and `error` says why (empty when nothing was chosen).
    bool readFromFile(HWND owner);
    // The person chooses where the text goes; false when nothing was chosen or it cannot be
    // written.
    bool writeToFile(HWND owner) const;

    // The same on a file already known (a Windows path of the sandbox).
    bool readFile(const std::wstring& path);
    bool writeFile(const std::wstring& path) const;
    // Whether the bytes are UTF-8 throughout (a byte-order mark is allowed), and their text.
    static bool decodeUtf8(std::string_view bytes, std::wstring& text);

    const std::wstring& error() const { return error_; }

private:
    std::wstring text_;
    mutable std::wstring error_;
};

} // namespace Rich

DV_EXPORTS_END

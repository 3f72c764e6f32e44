// Rich text: a run of objects (characters) with a cursor and a selection, edited between
// beginEdit and endEdit, exchanged with other programs as a buffer of rich text. A document of
// one rectangle lays its lines out in a font and draws them; it also reads from and writes to
// text files the person chooses, as UTF-8. The rich text of this library carries characters
// only: its buffers are UTF-8.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

DV_EXPORTS_BEGIN

namespace Rich {

class Document {
public:
    // Larger buffers and files are not read: no text placed in a drawing is anywhere near as long.
    static constexpr std::size_t kLargestFile = 1 << 20;

    virtual ~Document() = default;

    const std::wstring& getText() const { return text_; }
    void setText(std::wstring text);
    bool isEmpty() const { return text_.empty(); }

    // Changes through the cursor are made in edit mode only.
    void beginEdit() { editing_ = true; }
    void endEdit() { editing_ = false; }
    bool isEditing() const { return editing_; }
    std::size_t cursor() const { return cursor_; }
    void moveToFirstObject();
    // Inserts at the cursor, which moves past the text; false outside edit mode.
    bool insertText(std::wstring_view text);
    // Inserts a buffer of rich text at the cursor. False, with nothing changed, outside edit
    // mode and for a buffer that is not rich text of this library (not UTF-8 throughout, or
    // larger than kLargestFile).
    bool pasteFromBuffer(const BYTE* buffer, std::size_t size);

    void selectAll();
    // The selection as [first, last) object indexes.
    std::size_t selectionStart() const { return selectionStart_; }
    std::size_t selectionEnd() const { return selectionEnd_; }
    // Writes the selected objects as rich text; false when the stream fails.
    bool writeSelectionToFile(std::ostream& out) const;

    // Whether the bytes are UTF-8 throughout (a byte-order mark is allowed), and their text.
    static bool decodeUtf8(std::string_view bytes, std::wstring& text);

protected:
    std::wstring text_;

private:
    bool editing_ = false;
    std::size_t cursor_ = 0;
    std::size_t selectionStart_ = 0;
    std::size_t selectionEnd_ = 0;
};

class SingleRectDoc : public Document {
public:
    // `scale` multiplies the character height the text is laid out with.
    explicit SingleRectDoc(double scale = 1.0) : scale_(scale) {}

    // The font the lines are laid out and drawn in: a face and a character height in
    // millimetres (the default: 5 mm of the system's sans-serif face).
    void setFont(std::wstring face, double heightMm);
    const std::wstring& fontFace() const { return face_; }
    double fontHeight() const { return heightMm_ * scale_; }

    // Lays the lines out again and measures them: the extent in millimetres (0 by 0 for an
    // empty text) and each line's place.
    void regenerate();
    double width() const { return width_; }
    double height() const { return height_; }
    // Draws the lines laid out last, the first line's top left at `left`, `top` (device units of
    // `dc`) at `pixelsPerMm`, in the DC's text colour, on what is there.
    void draw(HDC dc, double left, double top, double pixelsPerMm) const;

    // The person chooses a text file, which replaces the text. False when nothing was chosen or
    // the file cannot be taken (unreadable, not a regular file, empty, larger than kLargestFile,
    // not UTF-8): the text is then left as it was, a message box over `owner` tells the person
    // why, and `error` says it too (empty when nothing was chosen).
    bool readFromFile(HWND owner);
    // The person chooses where the text goes; false when nothing was chosen or it cannot be
    // written, which a message box tells. The file is replaced whole or not at all.
    bool writeToFile(HWND owner) const;

    // The same on a file already known (a Windows path of the sandbox), without a message. A
    // FIFO, device or folder under the name is refused at once, never waited on.
    bool readFile(const std::wstring& path);
    bool writeFile(const std::wstring& path) const;

    const std::wstring& error() const { return error_; }

private:
    double scale_;
    std::wstring face_ = L"Sans";
    double heightMm_ = 5.0;
    std::vector<std::wstring> lines_;
    // Where each character of each line ends, in millimetres from the line's start.
    std::vector<std::vector<double>> ends_;
    double width_ = 0;
    double height_ = 0;
    mutable std::wstring error_;
};

// Lets the person edit the document's text in a window of its own, in the document's font, over
// `owner` until they confirm or cancel: IDOK (the text is then the edited one), IDCANCEL (the
// text stays as it was), or -1 when the window cannot be made.
int editInModalWindow(SingleRectDoc& document, HWND owner);

} // namespace Rich

DV_EXPORTS_END

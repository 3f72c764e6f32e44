/*
 * Implements the rich-text document and its one-rectangle layout. The text is held as a wide
 * string, cursor edits happen only in edit mode, and buffers and files are exchanged as UTF-8 that
 * must decode and re-encode to the same bytes. regenerate measures each line once with GDI at a
 * fixed fine scale and keeps each character's end in millimetres. draw then replays those ends at
 * any scale so each line keeps its measured width; it shows only what the last regenerate laid
 * out. Reading and writing go through pal helpers, and the dialog variants wrap them in a file
 * chooser and a message box. editInModalWindow runs a dialog that copies the text in and out.
 */
#include "DVTextCore/RichText.h"

#include "pal/atomic_file.h"
#include "pal/path.h"
#include "pal/regular_file.h"
#include "pal/text.h"
#include "win/controls/button.h"
#include "win/controls/commdlg.h"
#include "win/controls/dialog.h"
#include "win/controls/edit.h"
#include "win/controls/message_box.h"
#include "win/gdi.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Rich {

namespace {

// The filter is name/pattern pairs separated by nulls; the literal's own terminator supplies the
// closing double null.
constexpr const wchar_t kFilter[] = L"Text (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The person's choice of a file, or empty.
std::wstring chooseFile(HWND owner, bool saving) {
    // An empty buffer starts the dialog with no name. The dialog writes the chosen path into it,
    // up to MAX_PATH characters.
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"txt";
    // Saving asks before overwriting an existing file; opening accepts only a file that exists.
    ofn.Flags = saving ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
                       : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    const BOOL chosen = saving ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    return chosen ? std::wstring(file) : std::wstring();
}

// The person chose the file, so the person hears why nothing came of it.
void tellRefusal(HWND owner, const std::wstring& text) {
    // A null caption makes the system use its default caption.
    MessageBoxW(owner, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

// Lines are measured at this many pixels a millimetre, fine enough that rounding costs
// nothing a person sees.
constexpr double kMeasuringPixelsPerMm = 20.0;

// A font of the face whose characters are `pixels` high, or null.
HFONT fontOf(const std::wstring& face, double pixels) {
    // Clamping keeps the rounded height inside int range. The negative value asks CreateFontW for
    // the character height rather than the cell height.
    const int height = static_cast<int>(std::lround(std::clamp(pixels, 1.0, 1e6)));
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                       face.c_str());
}

// Empty text gives no lines, so regenerate measures 0 by 0. Otherwise each LF ends a line and CRs
// are dropped: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::wstring> linesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    if (text.empty())
        return lines;
    std::wstring line;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

} // namespace

void Document::setText(std::wstring text) {
    text_ = std::move(text);
    // The cursor is clamped so a later insert at it stays inside the new text; the selection is
    // reset to empty.
    cursor_ = std::min(cursor_, text_.size());
    selectionStart_ = selectionEnd_ = 0;
}

void Document::moveToFirstObject() {
    cursor_ = 0;
}

bool Document::insertText(std::wstring_view text) {
    if (!editing_)
        return false;
    text_.insert(cursor_, text);
    cursor_ += text.size();
    return true;
}

bool Document::pasteFromBuffer(const BYTE* buffer, std::size_t size) {
    // A null buffer with size 0 is accepted; it inserts nothing and returns true.
    if (!editing_ || size > kLargestFile || (buffer == nullptr && size > 0))
        return false;
    std::wstring text;
    if (size > 0 && !decodeUtf8(std::string_view(reinterpret_cast<const char*>(buffer), size), text))
        return false;
    return insertText(text);
}

void Document::selectAll() {
    selectionStart_ = 0;
    selectionEnd_ = text_.size();
}

bool Document::writeSelectionToFile(std::ostream& out) const {
    // Clamping is needed because readFile assigns text_ directly without resetting the selection,
    // which may therefore lie past the end.
    const std::size_t end = std::min(selectionEnd_, text_.size());
    const std::size_t start = std::min(selectionStart_, end);
    const std::string bytes = pal::text::toUtf8(std::wstring_view(text_).substr(start, end - start));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void SingleRectDoc::setFont(std::wstring face, double heightMm) {
    // An empty face keeps the current face, and a height that is non-finite, zero or negative
    // keeps the current height.
    if (!face.empty())
        face_ = std::move(face);
    if (std::isfinite(heightMm) && heightMm > 0)
        heightMm_ = heightMm;
}

void SingleRectDoc::regenerate() {
    lines_ = linesOf(text_);
    width_ = height_ = 0;
    if (lines_.empty())
        return;
    // Measuring happens on a memory DC compatible with the screen, at 20 px/mm. A 5 mm font at
    // scale 1 is therefore created 100 px high.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = fontOf(face_, fontHeight() * kMeasuringPixelsPerMm);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    LONG widest = 0;
    ends_.assign(lines_.size(), {});
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::wstring& line = lines_[i];
        // GetTextExtentExPointW fills `ends` with each character's cumulative extent in pixels. A
        // line whose measuring fails keeps no ends and adds nothing to the width.
        std::vector<INT> ends(line.size());
        SIZE size{};
        if (!GetTextExtentExPointW(dc, line.c_str(), static_cast<int>(line.size()), 0, nullptr, ends.data(),
                                   &size))
            continue;
        widest = std::max(widest, size.cx);
        for (const INT end : ends)
            ends_[i].push_back(end / kMeasuringPixelsPerMm);
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    // With tmHeight 120 and 3 lines, the height is 120 × 3 / 20 = 18 mm. tmHeight includes the
    // font's internal leading.
    width_ = widest / kMeasuringPixelsPerMm;
    height_ =
        static_cast<double>(metrics.tmHeight) * static_cast<double>(lines_.size()) / kMeasuringPixelsPerMm;
}

void SingleRectDoc::draw(HDC dc, double left, double top, double pixelsPerMm) const {
    // The negated comparison also rejects NaN.
    if (lines_.empty() || !(pixelsPerMm > 0))
        return;
    HFONT font = fontOf(face_, fontHeight() * pixelsPerMm);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    // Each character goes where the measuring put it: a font of whole pixels at a small scale has
    // other widths, and the line would end short of (or past) its measured extent.
    std::vector<INT> advances;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::vector<double>& ends = ends_[i];
        advances.assign(ends.size(), 0);
        long previous = 0;
        for (std::size_t c = 0; c < ends.size(); ++c) {
            // Each cumulative end is rounded first and then differenced, so rounding never
            // accumulates along the line: ends of 2.4 and 4.8 mm at 10 px/mm give 24 and 48, so
            // the advances are 24 and 24.
            const long end = std::lround(ends[c] * pixelsPerMm);
            advances[c] = static_cast<INT>(end - previous);
            previous = end;
        }
        // Lines are spaced by the drawing font's own tmHeight in device units.
        const double y = top + static_cast<double>(i) * metrics.tmHeight;
        ExtTextOutW(dc, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y)), 0, nullptr,
                    lines_[i].c_str(), static_cast<UINT>(lines_[i].size()),
                    advances.size() == lines_[i].size() ? advances.data() : nullptr);
    }
    // The DC's alignment, background mode and font are restored, and the font is deleted only
    // after it is deselected.
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    SelectObject(dc, previous);
    DeleteObject(font);
}

namespace {

constexpr WORD kEditId = 100;

// Positions and sizes are in dialog units.
const pal::win::DialogItem kEditorItems[] = {
    {L"Edit", L"", kEditId,
     WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 7, 7,
     266, 110},
    {L"Button", L"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 163, 124, 52, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 221, 124, 52, 14},
};
const pal::win::DialogTemplate kEditor{0,
                                       L"Text",
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                       0,
                                       0,
                                       280,
                                       145,
                                       kEditorItems,
                                       std::size(kEditorItems)};

// What the editor's window keeps while it is open.
struct Editing {
    SingleRectDoc* document;
    HFONT font = nullptr;
};

// Removes every CR, and when `windows` is true puts one back before each LF: "a\r\nb\nc" becomes
// "a\r\nb\r\nc". The multiline edit control needs CRLF, and the document keeps LF only.
std::wstring withLineEnds(const std::wstring& text, bool windows) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'\r')
            continue;
        if (c == L'\n' && windows)
            out += L'\r';
        out += c;
    }
    return out;
}

INT_PTR editorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no user data, hence the null check on OK.
    auto* editing = reinterpret_cast<Editing*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        editing = reinterpret_cast<Editing*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const HWND edit = GetDlgItem(dialog, kEditId);
        // The edit control uses the document's face at a fixed 16 px, not at the document's
        // height.
        editing->font = fontOf(editing->document->fontFace(), 16);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(editing->font), FALSE);
        SetWindowTextW(edit, withLineEnds(editing->document->getText(), true).c_str());
        SetFocus(edit);
        // FALSE tells the dialog manager that focus was already set.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && editing != nullptr) {
            const HWND edit = GetDlgItem(dialog, kEditId);
            const int length = GetWindowTextLengthW(edit);
            // The buffer has room for the terminator and is then cut to the characters actually
            // copied.
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));
            // setText clamps the cursor and clears the selection for the edited text.
            editing->document->setText(withLineEnds(text, false));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int editInModalWindow(SingleRectDoc& document, HWND owner) {
    // `editing` lives on this stack frame for the whole modal loop, which is why its address can
    // be handed to the dialog.
    Editing editing{&document};
    const INT_PTR result =
        pal::win::dialogBox(kEditor, owner, editorProc, reinterpret_cast<LPARAM>(&editing));
    // The font is deleted only after the dialog and its edit control are gone.
    if (editing.font != nullptr)
        DeleteObject(editing.font);
    // Any result other than IDOK or -1 counts as a cancel.
    return result == IDOK ? IDOK : result == -1 ? -1 : IDCANCEL;
}

bool Document::decodeUtf8(std::string_view bytes, std::wstring& text) {
    // Only one leading byte-order mark is stripped.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    std::wstring decoded = pal::text::fromUtf8(bytes);
    // Malformed sequences decode to replacement characters, which do not encode back the same.
    if (pal::text::toUtf8(decoded) != bytes)
        return false;
    text = std::move(decoded);
    return true;
}

bool SingleRectDoc::readFile(const std::wstring& path) {
    error_.clear();
    // The helper refuses anything that is not a regular file or is larger than kLargestFile before
    // any decoding is done.
    const pal::RegularFileRead read = pal::readRegularFile(pal::path::toNative(path), kLargestFile);
    std::wstring text;
    switch (read.refusal) {
    case pal::RegularFileRead::Refusal::Unreadable:
        error_ = L"the file cannot be read";
        break;
    case pal::RegularFileRead::Refusal::NotRegular:
        error_ = L"it is not a file";
        break;
    case pal::RegularFileRead::Refusal::TooLarge:
        error_ = L"the file is too large";
        break;
    case pal::RegularFileRead::Refusal::None:
        // An empty file is refused even though it would decode.
        if (read.bytes.empty())
            error_ = L"the file is empty";
        else if (!decodeUtf8(read.bytes, text))
            error_ = L"the file is not UTF-8 text";
        break;
    }
    if (!error_.empty())
        return false;
    // Only the text changes; the layout stays as it was until regenerate is called.
    text_ = std::move(text);
    return true;
}

bool SingleRectDoc::writeFile(const std::wstring& path) const {
    error_.clear();
    // Written whole or not at all: a failure keeps the file that was there.
    const pal::WriteOutcome written =
        pal::writeFileAtomically(pal::path::toNative(path), pal::text::toUtf8(text_));
    if (!written)
        error_ = L"the file cannot be written (" + pal::text::fromUtf8(written.message) + L")";
    return error_.empty();
}

bool SingleRectDoc::readFromFile(HWND owner) {
    const std::wstring path = chooseFile(owner, false);
    // The error is cleared after choosing, so a cancelled choice leaves it empty.
    error_.clear();
    if (path.empty())
        return false;
    if (readFile(path))
        return true;
    tellRefusal(owner, path + L"\n\nThe text was not read: " + error_ + L".");
    return false;
}

bool SingleRectDoc::writeToFile(HWND owner) const {
    const std::wstring path = chooseFile(owner, true);
    error_.clear();
    if (path.empty())
        return false;
    if (writeFile(path))
        return true;
    tellRefusal(owner, path + L"\n\nThe text was not written: " + error_ + L".");
    return false;
}

} // namespace Rich

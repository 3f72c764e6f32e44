// Requirements leaving and entering a drawing: the clipboard in their own format and as text,
// and the modal text editors.
#include "DravikKernel/TechRequirements.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "pal/responder.h"
#include "pal/text.h"
#include "win/controls/dialog.h"
#include "win/controls/edit.h"
#include "win/ole/clipboard.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>

namespace Dravik {

namespace {

// "DVTR", a version, a count, then per requirement its type (16 bytes), its suppression (one
// byte) and its text as UTF-8 with its byte length before it; little-endian throughout.
constexpr char kTechRequirementsExchangeMagic[4] = {'D', 'V', 'T', 'R'};
constexpr std::uint32_t kVersion = 1;
// These are the bytes each requirement takes before its text: 16 of type, 1 of suppression and 4
// of length, 21 in all. Decoding uses this to bound the count before it reserves.
constexpr std::size_t kFixedPerRequirement = 16 + 1 + 4;

// Appends the four bytes of value, lowest first, so 0x01020304 becomes 04 03 02 01.
void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads four little-endian bytes off the front of in and advances past them. With fewer than four
// left it returns false and leaves both in and value untouched.
bool get32(std::string_view& in, std::uint32_t& value) {
    if (in.size() < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[static_cast<std::size_t>(i)]))
                 << (8 * i);
    in.remove_prefix(4);
    return true;
}

// Registering the same name again returns the same number, so every call, in every process using
// this name, gets one shared format.
UINT requirementsFormat() {
    return ::RegisterClipboardFormatW(kTechRequirementsFormat);
}

// The bytes of a clipboard block; empty when there is none.
std::string blockOf(UINT format) {
    const HANDLE block = ::GetClipboardData(format);
    if (block == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(::GlobalLock(block));
    // GlobalSize gives the allocation's size, which can be larger than what was written. The text
    // path below therefore stops at the first null.
    std::string data(bytes, bytes + ::GlobalSize(block));
    ::GlobalUnlock(block);
    return data;
}

// Copies size bytes into a new movable global block and hands it to the clipboard, which owns it
// from then on. The block is freed here only when SetClipboardData fails. The clipboard must
// already be open and emptied.
bool setBlock(UINT format, const void* bytes, std::size_t size) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr)
        return false;
    std::memcpy(::GlobalLock(block), bytes, size);
    ::GlobalUnlock(block);
    if (::SetClipboardData(format, block) != nullptr)
        return true;
    ::GlobalFree(block);
    return false;
}

// Holds the clipboard open for a block.
class OpenedClipboard {
public:
    // Whether OpenClipboard succeeded decides both the bool test and whether the destructor closes
    // it, so a failed open is never closed.
    explicit OpenedClipboard(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_)
            ::CloseClipboard();
    }
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

} // namespace

// Writes the magic, version and count, then each requirement in order. The type goes out as its
// raw 16 bytes and the count is the vector's size cut to 32 bits.
std::string
TechRequirementManager::EncodeClipboardData(const std::vector<TechRequirement*>& requirements) const {
    std::string out(kTechRequirementsExchangeMagic, sizeof kTechRequirementsExchangeMagic);
    put32(out, kVersion);
    put32(out, static_cast<std::uint32_t>(requirements.size()));
    for (const TechRequirement* r : requirements) {
        out.append(reinterpret_cast<const char*>(r->GetTechTypeId().bytes.data()), 16);
        out += static_cast<char>(r->IsSuppressed() ? 1 : 0);
        // The length counts UTF-8 bytes, not characters: an é is two bytes.
        const std::string text = pal::text::toUtf8(r->GetText());
        put32(out, static_cast<std::uint32_t>(text.size()));
        out += text;
    }
    return out;
}

std::optional<std::vector<TechRequirement::Properties>>
TechRequirementManager::DecodeClipboardData(std::string_view in) {
    std::uint32_t version = 0, count = 0;
    if (in.size() < sizeof kTechRequirementsExchangeMagic ||
        in.substr(0, sizeof kTechRequirementsExchangeMagic) !=
            std::string_view(kTechRequirementsExchangeMagic, sizeof kTechRequirementsExchangeMagic))
        return std::nullopt;
    in.remove_prefix(sizeof kTechRequirementsExchangeMagic);
    // A zero count is refused, and so is any count larger than the remaining bytes could hold at
    // 21 apiece. With 50 bytes left after the header at most 2 pass, so reserve never sees a count
    // the block cannot back.
    if (!get32(in, version) || version != kVersion || !get32(in, count) || count == 0 ||
        count > in.size() / kFixedPerRequirement)
        return std::nullopt;
    std::vector<TechRequirement::Properties> read;
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // This is checked again each round because earlier texts consumed bytes, and it guarantees
        // that the suppression byte read below exists.
        if (in.size() < kFixedPerRequirement)
            return std::nullopt;
        TechRequirement::Properties p;
        std::memcpy(p.typeId.bytes.data(), in.data(), 16);
        in.remove_prefix(16);
        const auto suppressed = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        std::uint32_t length = 0;
        // Suppression must be exactly 0 or 1, and a text must be non-empty and fit in what
        // remains. Any failure rejects the whole block, never a partial list.
        if (suppressed > 1 || !get32(in, length) || length == 0 || length > in.size())
            return std::nullopt;
        const std::string_view utf8 = in.substr(0, length);
        in.remove_prefix(length);
        p.text = pal::text::fromUtf8(utf8);
        // Only text that is UTF-8 throughout is taken: a block that is not is someone else's.
        if (pal::text::toUtf8(p.text) != utf8)
            return std::nullopt;
        p.suppressed = suppressed == 1;
        read.push_back(std::move(p));
    }
    // Bytes left over after the last requirement make the whole block invalid.
    if (!in.empty())
        return std::nullopt;
    return read;
}

bool TechRequirementManager::CanCreateRichDocumentFromClipboard() const {
    return ::IsClipboardFormatAvailable(requirementsFormat()) != FALSE ||
           ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
}

bool TechRequirementManager::CopyToClipboard(HWND owner,
                                             const std::vector<TechRequirement*>& requirements) const {
    // With nothing to copy the clipboard is left as it was, since opening and emptying come after
    // this check.
    if (requirements.empty())
        return false;
    OpenedClipboard clipboard(owner);
    // EmptyClipboard also makes owner the clipboard's owner. The previous contents are gone from
    // here on even if a later step fails.
    if (!clipboard || !::EmptyClipboard())
        return false;
    const std::string data = EncodeClipboardData(requirements);
    // The text form is one line per requirement, each ending in CRLF, for programs that read only
    // text.
    std::wstring lines;
    for (const TechRequirement* r : requirements)
        lines += r->GetText() + L"\r\n";
    const std::u16string text = pal::text::toUtf16(lines);
    // The own format is set first; if it fails, the text is not set either. The text's size counts
    // one more unit for the terminating null that CF_UNICODETEXT needs.
    return setBlock(requirementsFormat(), data.data(), data.size()) &&
           setBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// The clipboard is read into memory inside the inner scope, and requirements are created only
// after that scope has closed it.
bool TechRequirementManager::PasteFromClipboard(HWND owner, std::optional<int> page) {
    std::vector<TechRequirement::Properties> read;
    std::wstring plain;
    {
        OpenedClipboard clipboard(owner);
        if (!clipboard)
            return false;
        // The own format wins when both are present, so a copy made by CopyToClipboard keeps its
        // types and suppression. An own block that does not decode fails the paste without falling
        // back to text.
        if (::IsClipboardFormatAvailable(requirementsFormat())) {
            auto decoded = DecodeClipboardData(blockOf(requirementsFormat()));
            if (!decoded)
                return false;
            read = std::move(*decoded);
        } else if (::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            const std::string bytes = blockOf(CF_UNICODETEXT);
            // The bytes are taken as UTF-16 units, and an odd trailing byte is dropped. The text
            // ends at the first null; when there is none, find returns npos and min keeps the full
            // length.
            std::u16string units(bytes.size() / 2, u'\0');
            std::memcpy(units.data(), bytes.data(), units.size() * 2);
            units.resize(std::min(units.size(), units.find(u'\0')));
            plain = pal::text::fromUtf16(units);
        }
    }
    std::vector<int> pages;
    // A page that is absent or not valid leaves pages empty, and then no requirement is placed on
    // a page.
    if (page && IsValidPage(*page))
        pages.push_back(*page);
    // Only one of plain and read is filled on any paste. Requirements from text come first in
    // made, and those decoded from the own format follow.
    std::vector<TechRequirement*> made = CreateTechRequirementsFromText(plain, true);
    for (const TechRequirement::Properties& p : read)
        if (TechRequirement* r = Create(p.text, p.typeId, {})) {
            made.push_back(r);
            if (p.suppressed)
                r->SetSuppressed(true, -1);
        }
    for (TechRequirement* r : made)
        if (!pages.empty())
            r->AddToPage(pages.front());
    // True when at least one requirement was created, whether or not it was placed on a page.
    return !made.empty();
}

// --- the editors ---

namespace {

constexpr WORD kTextEdit = 100;
// Sizes are in dialog units, and EditText derives its layout from them.
constexpr short kWidth = 320, kHeight = 180, kMargin = 7, kButtonWidth = 50, kButtonHeight = 14;

// State shared between EditText and the dialog procedure. text points at the copy being edited,
// prompt describes the dialog to pal::responder, and answering records that the responder, not a
// person, supplied the answer.
struct EditRun {
    std::wstring* text;
    pal::responder::Prompt prompt;
    bool answering = false;
};

// The editor's text has Windows line breaks; the requirement's text plain ones.
std::wstring withBreaks(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    std::wstring out;
    // Copies text with each occurrence of from replaced by to, scanning left to right without
    // overlap: "a\nb\n" from "\n" to "\r\n" gives "a\r\nb\r\n". from must not be empty, or find
    // would keep matching at the same position.
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(from, at);
        out.append(text, at, found == std::wstring::npos ? std::wstring::npos : found - at);
        if (found == std::wstring::npos)
            return out;
        out += to;
        at = found + from.size();
    }
}

// Every way the dialog ends passes through here, and only OK writes back, with CRLF turned into
// plain breaks. The button is then reported, tagged as coming from the responder or from input,
// and becomes the dialog's result.
void finishEdit(HWND dialog, EditRun& run, int button) {
    if (button == IDOK) {
        const HWND edit = ::GetDlgItem(dialog, kTextEdit);
        // One extra unit leaves room for the null that GetWindowTextW writes; the string is then
        // cut to the count actually copied.
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(
            static_cast<std::size_t>(::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
        *run.text = withBreaks(text, L"\r\n", L"\n");
    }
    pal::responder::answered(run.prompt, std::to_string(button), run.answering ? "responder" : "input");
    ::EndDialog(dialog, button);
}

// Used when no person answers: the responder's queued answer drives the dialog instead.
void respondToEdit(HWND dialog, EditRun& run) {
    const auto answer = pal::responder::take();
    // With no answer queued the dialog ends as Cancel without going through finishEdit, so
    // run.text keeps its starting value.
    if (!answer) {
        pal::responder::unanswered(run.prompt, std::to_string(IDCANCEL));
        ::EndDialog(dialog, IDCANCEL);
        return;
    }
    run.answering = true;
    if (answer->number) {
        // A number must be OK or Cancel; any other number is refused and cancels the dialog.
        if (*answer->number != IDOK && *answer->number != IDCANCEL) {
            pal::responder::refused(run.prompt, *answer, "the editor has no such button");
            ::EndDialog(dialog, IDCANCEL);
            return;
        }
        ::PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(*answer->number), 0);
        return;
    }
    // A text answer spells each line break as a backslash followed by n. These become CRLF in the
    // edit box, and the dialog is then confirmed with OK.
    const std::wstring text = withBreaks(answer->text, L"\\n", L"\r\n");
    ::SetDlgItemTextW(dialog, kTextEdit, text.c_str());
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// The EditRun pointer arrives once, as the lParam of WM_INITDIALOG, and is kept in DWLP_USER for
// every later message.
INT_PTR editProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<EditRun*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        run = reinterpret_cast<EditRun*>(lParam);
        ::SetDlgItemTextW(dialog, kTextEdit, withBreaks(*run->text, L"\n", L"\r\n").c_str());
        if (!pal::responder::personAnswers())
            respondToEdit(dialog, *run);
        // Returning TRUE from WM_INITDIALOG lets the system give the first control focus.
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            finishEdit(dialog, *run, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        finishEdit(dialog, *run, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Edits text in a modal dialog and writes it back only when OK ends it. Cancel, closing the window
// or a missing answer leave text unchanged and return false.
bool TechRequirementEditor::EditText(HWND owner, std::wstring& text, const std::wstring& caption) {
    // Buttons start at 180 - 7 - 14 = 159. The edit is 306 wide and 145 high; OK sits at x 206 and
    // Cancel at 263, each 50 wide with 7 between them and to the right edge.
    const short buttons = kHeight - kMargin - kButtonHeight;
    const pal::win::DialogItem items[] = {
        {L"Edit", L"", kTextEdit, WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, kMargin,
         kMargin, kWidth - 2 * kMargin, static_cast<short>(buttons - 2 * kMargin)},
        {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP,
         static_cast<short>(kWidth - 2 * (kButtonWidth + kMargin)), buttons, kButtonWidth, kButtonHeight},
        {L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP,
         static_cast<short>(kWidth - kButtonWidth - kMargin), buttons, kButtonWidth, kButtonHeight},
    };
    const pal::win::DialogTemplate dialog{
        0,     caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, kWidth, kHeight,
        items, std::size(items)};
    // The dialog edits a copy, so text changes only as a whole on OK.
    std::wstring edited = text;
    EditRun run{&edited, {"TechRequirementEditor", text, caption, 0, IDCANCEL}};
    if (pal::win::dialogBox(dialog, owner, editProcedure, reinterpret_cast<LPARAM>(&run)) != IDOK)
        return false;
    text = std::move(edited);
    return true;
}

bool TechRequirementEditor::EditSingleRequirement(HWND owner, CDvw32Doc*, TechRequirement& requirement) {
    std::wstring text = requirement.GetText();
    if (!EditText(owner, text, I18n::Translate("TechRequirementEditor.EditRequirement")))
        return false;
    // Trailing newlines and spaces are trimmed, so "fix\n \n" is set as "fix". The result is
    // whatever SetText reports.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return requirement.SetText(text);
}

// Shows every requirement as one line each, then matches the edited lines back by position.
bool TechRequirementEditor::EditAllRequirements(HWND owner, CDvw32Doc* document) {
    TechRequirementManager* manager = GetTechRequirementManager(document);
    if (manager == nullptr)
        return false;
    const std::vector<TechRequirement*> all = manager->GetAll();
    std::wstring text;
    for (const TechRequirement* r : all)
        text += r->GetText() + L"\n";
    if (!EditText(owner, text, I18n::Translate("TechRequirementEditor.EditAll")))
        return false;
    std::vector<std::wstring> lines;
    // Lines are split at each \n, trailing CRs and spaces are trimmed, and lines left empty are
    // dropped. A blank line therefore makes no requirement, and the lines after it move up a
    // position.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(at, end - at);
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    bool changed = false;
    // Line i replaces the text of requirement i. Extra lines become new requirements with no type,
    // and requirements past the last line are deleted. Example: three requirements edited down to
    // two lines keep the first two, with new text, and delete the third.
    for (std::size_t i = 0; i < all.size() && i < lines.size(); ++i)
        changed |= all[i]->SetText(lines[i]);
    if (lines.size() > all.size())
        for (std::size_t i = all.size(); i < lines.size(); ++i)
            changed |= manager->Create(lines[i], {}, {}) != nullptr;
    if (lines.size() < all.size())
        changed |= manager->Delete({all.begin() + static_cast<std::ptrdiff_t>(lines.size()), all.end()});
    return changed;
}

} // namespace Dravik

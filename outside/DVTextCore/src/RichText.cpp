#include "DVTextCore/RichText.h"

#include "pal/path.h"
#include "pal/text.h"
#include "win/controls/commdlg.h"

#include <fstream>
#include <iterator>

namespace Rich {

namespace {

constexpr const wchar_t kFilter[] = L"Text (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The person's choice of a file, or empty.
std::wstring chooseFile(HWND owner, bool saving) {
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = saving ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
                       : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    const BOOL chosen = saving ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    return chosen ? std::wstring(file) : std::wstring();
}

} // namespace

bool SingleRectDoc::decodeUtf8(std::string_view bytes, std::wstring& text) {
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
    std::ifstream in(pal::path::toNative(path), std::ios::binary);
    if (!in) {
        error_ = L"the file cannot be read";
        return false;
    }
    std::string bytes;
    bytes.resize(kLargestFile + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::wstring text;
    if (bytes.size() > kLargestFile)
        error_ = L"the file is too large";
    else if (bytes.empty())
        error_ = L"the file is empty";
    else if (!decodeUtf8(bytes, text))
        error_ = L"the file is not UTF-8 text";
    if (!error_.empty())
        return false;
    text_ = std::move(text);
    return true;
}

bool SingleRectDoc::writeFile(const std::wstring& path) const {
    error_.clear();
    std::ofstream out(pal::path::toNative(path), std::ios::binary | std::ios::trunc);
    const std::string bytes = pal::text::toUtf8(text_);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        error_ = L"the file cannot be written";
    return error_.empty();
}

bool SingleRectDoc::readFromFile(HWND owner) {
    const std::wstring path = chooseFile(owner, false);
    error_.clear();
    return !path.empty() && readFile(path);
}

bool SingleRectDoc::writeToFile(HWND owner) const {
    const std::wstring path = chooseFile(owner, true);
    error_.clear();
    return !path.empty() && writeFile(path);
}

} // namespace Rich

/*
 * Chooses the HTML page that the embedded help window shows for a topic number, and hands its URL
 * to the main frame. ChooseHelpPage looks in the program's help-pages folder for "<topic>.html",
 * or for the contents page when the topic is below 2. If that file is absent, it reads the
 * contents page from disk, adds a notice and returns it as an "about:" URL. If the contents page
 * is absent too, it builds a one-paragraph page. The missing path is returned with the URL, so
 * ShowHelpPage logs a warning instead of an info line.
 */
#include "app/HelpPages.h"

#include "app/Dvw32App.h"
#include "frame/MainFrame.h"

#include "app/Logging.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"

#include <cctype>
#include <string>

namespace dvapp {
namespace {

std::wstring pagesFolder() {
    return DVAppendProgramPath(kHelpPagesFolder, 0, false);
}

std::wstring pageIn(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

bool pageExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A directory with the page's name counts as missing, so a folder is never handed over as a
    // page.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string readPage(const std::wstring& path) {
    std::string text;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char chunk[16384];
    DWORD got = 0;
    // Reads in 16 KiB chunks until ReadFile fails or reports zero bytes at end of file. A file
    // that cannot be opened gives an empty string, which looks the same as an empty file.
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got != 0)
        text.append(chunk, got);
    ::CloseHandle(file);
    return text;
}

std::string utf8Of(const std::wstring& text) {
    if (text.empty())
        return {};
    // The first call, with a null buffer, measures the UTF-8 length. The second call fills a
    // string of exactly that size. If the measure fails (size 0), the result is empty.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                              nullptr, nullptr);
    return out;
}

std::wstring wideOf(const std::string& text) {
    if (text.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string escaped(const std::wstring& text) {
    std::string out;
    // Escapes only the characters that start markup or an entity. Quotes pass through, and every
    // caller here places the result in element text.
    for (const char c : utf8Of(text)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A folder as the URL a page's base names: a drive path as "file:///C:/...", a path of the host
// as it is, with what a URL may not hold escaped.
std::string folderUrl(const std::wstring& folder) {
    std::wstring slashed = folder;
    for (wchar_t& c : slashed)
        if (c == L'\\')
            c = L'/';
    if (slashed.size() >= 2 && slashed[1] == L':')
        slashed.insert(0, L"/");
    std::string url = "file://";
    static const char hex[] = "0123456789ABCDEF";
    // Any other byte becomes %XX of its UTF-8 value, so a space becomes %20. Iterating over
    // unsigned char keeps isalnum defined for bytes above 127.
    for (const unsigned char c : utf8Of(slashed)) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == ':')
            url += static_cast<char>(c);
        else
            url += {'%', hex[c >> 4], hex[c & 15]};
    }
    if (!url.ends_with('/'))
        url += '/';
    return url;
}

// The contents given as text, the word about the missing page put first; its links still lead
// to the pages beside it.
std::wstring contentsSaying(const std::wstring& folder, const std::wstring& contents,
                            const std::wstring& notice) {
    std::string page = readPage(contents);
    const std::string note =
        "<p style=\"border:1px solid #c08000;background:#fff4d6;padding:6px\">" + escaped(notice) + "</p>";
    const std::string base = "<base href=\"" + folderUrl(folder) + "\">";
    // The base tag makes relative links in the contents resolve against the help folder, even
    // though the page arrives as an about: URL. The match is exact and case-sensitive, so "<HEAD>"
    // or "<head lang=...>" leads to inserting at the very start.
    const size_t head = page.find("<head>");
    if (head != std::string::npos)
        page.insert(head + 6, base);
    else
        page.insert(0, base);
    const size_t body = page.find("<body>");
    // The notice goes after the first "</h1>" that follows "<body>". Without one it goes right
    // after "<body>", and without "<body>" at the end of the page.
    const size_t heading = body == std::string::npos ? std::string::npos : page.find("</h1>", body);
    if (heading != std::string::npos)
        page.insert(heading + 5, note);
    else
        page.insert(body == std::string::npos ? page.size() : body + 6, note);
    return L"about:" + wideOf(page);
}

} // namespace

HelpPageChoice ChooseHelpPage(int topic) {
    const std::wstring folder = pagesFolder();
    const std::wstring contents = pageIn(folder, kHelpContentsPage);
    // Topic 7 looks for "7.html" in the help folder. Topics 0 and 1 and negative topics ask for
    // the contents page itself.
    const std::wstring page = topic >= 2 ? pageIn(folder, std::to_wstring(topic) + L".html") : contents;
    if (pageExists(page))
        return {page, {}};
    if (!pageExists(contents)) {
        const std::wstring notice =
            Dravik::I18n::FormatTranslation(L"help.contents_missing", contents.c_str());
        return {L"about:<html><body><p>" + wideOf(escaped(notice)) + L"</p></body></html>", contents};
    }
    const std::wstring notice = Dravik::I18n::FormatTranslation(L"help.page_missing", topic, page.c_str());
    return {contentsSaying(folder, contents, notice), page};
}

bool ShowHelpPage(int topic) {
    const HelpPageChoice choice = ChooseHelpPage(topic);
    if (choice.missing.empty())
        DVLog_WriteW(DVLogInfo, L"Help: topic %d shows %s", topic, choice.url.c_str());
    else
        DVLog_WriteW(DVLogWarning, L"Help: topic %d has no page, %s is missing", topic,
                     choice.missing.c_str());
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !::IsWindow(frame->GetSafeHwnd()))
        return false;
    return frame->ShowEmbeddedHelp(choice.url.c_str());
}

} // namespace dvapp

#include "app/HelpPages.h"

#include "app/Dvw32App.h"
#include "frame/MainFrame.h"

#include "app/Logging.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "pal/path.h"
#include "pal/text.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dvapp {
namespace {

std::wstring pagesFolder() {
    return DVAppendProgramPath(kHelpPagesFolder, 0, false);
}

std::wstring pageIn(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

bool pageExists(const std::wstring& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(pal::path::toNative(path), ec);
}

std::string readPage(const std::wstring& path) {
    std::ifstream in(pal::path::toNative(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string escaped(const std::wstring& text) {
    std::string out;
    for (const char c : pal::text::toUtf8(text)) {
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

// A folder as the URL a page's base names: its native path, with what a URL may not hold as it
// is escaped.
std::string folderUrl(const std::wstring& folder) {
    std::string url = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char c : pal::path::toNative(folder).lexically_normal().generic_string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            url += static_cast<char>(c);
        else
            url += {'%', hex[c >> 4], hex[c & 15]};
    }
    return url + "/";
}

// The contents given as text, the word about the missing page put first; its links still lead
// to the pages beside it.
std::wstring contentsSaying(const std::wstring& folder, const std::wstring& contents,
                            const std::wstring& notice) {
    std::string page = readPage(contents);
    const std::string note =
        "<p style=\"border:1px solid #c08000;background:#fff4d6;padding:6px\">" + escaped(notice) + "</p>";
    const std::string base = "<base href=\"" + folderUrl(folder) + "\">";
    const size_t head = page.find("<head>");
    if (head != std::string::npos)
        page.insert(head + 6, base);
    else
        page.insert(0, base);
    const size_t body = page.find("<body>");
    const size_t heading = body == std::string::npos ? std::string::npos : page.find("</h1>", body);
    if (heading != std::string::npos)
        page.insert(heading + 5, note);
    else
        page.insert(body == std::string::npos ? page.size() : body + 6, note);
    return L"about:" + pal::text::fromUtf8(page);
}

} // namespace

HelpPageChoice ChooseHelpPage(int topic) {
    const std::wstring folder = pagesFolder();
    const std::wstring contents = pageIn(folder, kHelpContentsPage);
    const std::wstring page = topic >= 2 ? pageIn(folder, std::to_wstring(topic) + L".html") : contents;
    if (pageExists(page))
        return {page, {}};
    if (!pageExists(contents)) {
        const std::wstring notice =
            Dravik::I18n::FormatTranslation(L"help.contents_missing", contents.c_str());
        return {L"about:<html><body><p>" + pal::text::fromUtf8(escaped(notice)) + L"</p></body></html>",
                contents};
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

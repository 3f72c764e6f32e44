// The links of help pages, tutorials and the start page that ask the program to act: open or make
// a drawing, show help, step through the tutorials, start the support mail, the examples or a
// video, and web and PDF links for the person's own programs. Pages can come from anywhere a
// tutorial does, so whatever they name is held inside the tutorials folder and never run as a
// program, except the video player the settings name.
#include "app/HtmlLinks.h"

#include "app/CommandHandlers.h"
#include "app/DocumentPipeline.h"
#include "app/Dvw32App.h"
#include "app/Logging.h"
#include "app/ServerAppProxy.h"

#include "Compression/IniFile.h"
#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "ribbon/FrameToolsEngine.h"
#include "win/crt.h"
#include "win/system/spawn.h"
#include "windows.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <iterator>

namespace {

// Only URLs that carry this marker are treated as program commands; it is matched
// case-insensitively anywhere in the URL. The text after it is a keyword followed by its argument.
constexpr std::wstring_view kCommandMark = L"?dvcommand=";
constexpr UINT kTutorialsCommand = 1206;
constexpr UINT kSupportCommand = 1048;
constexpr UINT kNoExamplesMessage = 41604;
constexpr UINT kLinkFailedMessage = 43379;

// One row of the keyword table: the prefix that a command must start with, and the keyword it
// selects.
struct KeywordRow {
    std::wstring_view text;
    HtmlLinkKeyword keyword;
};

// In the order they are tried; none is the start of another that follows it.
constexpr std::array<KeywordRow, 10> kKeywords = {{
    {L"open", HtmlLinkKeyword::Open},
    {L"new", HtmlLinkKeyword::New},
    {L"help", HtmlLinkKeyword::Help},
    {L"tutor:", HtmlLinkKeyword::Tutor},
    {L"tutorhtm:", HtmlLinkKeyword::TutorHtm},
    {L"contents", HtmlLinkKeyword::Contents},
    {L"support", HtmlLinkKeyword::Support},
    {L"example", HtmlLinkKeyword::Example},
    {L"shell:", HtmlLinkKeyword::Shell},
    {L"video:", HtmlLinkKeyword::Video},
}};

// Uses an ordinal comparison with ignore-case TRUE, so locale rules never change which strings
// match.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// Lowers each wide character on its own, so the length stays the same. A position found in the
// lowered copy therefore indexes the original string too.
std::wstring ToLower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    return lower;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view start) {
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

// Each search resumes after the inserted text, so a replacement is never scanned again. For
// example, "a%20b%20c" with "%20" replaced by " " gives "a b c".
std::wstring HtmlLinksReplaceAll(std::wstring text, std::wstring_view from, std::wstring_view to) {
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

HWND MainFrameWindow() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->GetSafeHwnd() : nullptr;
}

void PostToMainFrame(UINT command) {
    if (HWND frame = MainFrameWindow())
        ::PostMessageW(frame, WM_COMMAND, command, 0);
}

// The main frame itself serves as the frame-tools engine. The result is null when there is no main
// frame.
CFrameToolsEngine* FrameTools() {
    CMainFrame* frame = GetMainFrame();
    return frame;
}

// Returns an empty string when there is no application, which makes TutorialsPath refuse every
// link.
std::wstring TutorialsFolder() {
    const CDvw32App* app = GetDvw32App();
    return app != nullptr ? app->GetTutorialsFolder() : std::wstring();
}

// Logs a link that would leave the tutorials or start a program; it is taken as done, so the
// page does not try it either.
bool Refuse(const wchar_t* why, std::wstring_view link) {
    DVLog_WriteW(DVLogWarning, L"A page's link was refused (%ls): %ls", why, std::wstring(link).c_str());
    return true;
}

// Whether a relative path takes a ".." step anywhere, even one that would come back inside.
bool ClimbsOut(std::wstring_view relative) {
    // Splits on both kinds of slash. A start equal to the size checks an empty last step, and the
    // loop ends at the step with no separator after it. For example, "a/../b" is true at its
    // second step, while "a..b/c" is false.
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t end = relative.find_first_of(L"\\/", start);
        const std::wstring_view step =
            relative.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        if (step == L"..")
            return true;
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

// A page opens drawings of the tutorials, or of a library in the library form; a drive, a
// colon or a library nobody has would take it anywhere else on the disk.
void OpenLinkedDocument(const std::wstring& argument) {
    std::wstring path;
    // A '<' marks a name in library form, which the document class resolves unless it takes a ".."
    // step. Any other argument must lie under the tutorials folder.
    if (argument.find(L'<') != std::wstring::npos) {
        if (!ClimbsOut(argument))
            path = Dravik::DravikDocument2::FindPathName(argument);
        if (path.empty()) {
            Refuse(L"not in a library", argument);
            return;
        }
    } else {
        path = TutorialsPath(TutorialsFolder(), argument);
        if (path.empty()) {
            Refuse(L"outside the tutorials", argument);
            return;
        }
    }
    if (CDvw32App* app = GetDvw32App())
        app->OpenDocumentFile(path.c_str(), TRUE);
}

void OpenExample() {
    CDvw32App* app = GetDvw32App();
    if (app == nullptr)
        return;
    dvio::IniFile product;
    // The Examples entry in the SETTINGS section of the product ini names a path ending that one
    // of the global configurations must have.
    product.Load(app->GetServerAppProxy().GetProductIniFileName().c_str());
    const std::wstring name = product.GetString(L"SETTINGS", L"Examples", L"");
    std::wstring folder;
    if (!name.empty()) {
        const DocumentsMenu::IConfigurationsGroup& group = DocumentsMenu::GlobalCfgGroup();
        // Takes the first configuration whose path ends with the name (ignoring case) and is
        // longer than it. The folder is the part before the name, so "D:\Cfg\Examples" with
        // "Examples" gives "D:\Cfg\".
        for (std::size_t i = 0; i < group.GetCount() && folder.empty(); ++i) {
            const std::wstring& path = group.GetAt(i)->GetPath();
            if (EndsWithNoCase(path, name) && path.size() > name.size())
                folder = path.substr(0, path.size() - name.size());
        }
    }
    if (folder.empty()) {
        DVMessageBox::Show(DVLoadString(kNoExamplesMessage).c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    FileDialogInfo description;
    description.open = true;
    description.defaultExtension = L"grb";
    description.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    description.filter = L"Drawings (*.grb)|*.grb||";
    CDVFileDialog dialog(description, GetMainFrame());
    // lpstrInitialDir points into folder, which lives until DoModal returns.
    dialog.GetOFN().lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK)
        app->OpenDocumentFile(dialog.GetPathName().GetString(), TRUE);
}

void StartVideo(const std::wstring& argument) {
    const CDvw32App* app = GetDvw32App();
    const std::wstring player = app != nullptr ? app->GetStartupSettings().VideoPlayer : std::wstring();
    if (player.empty()) {
        DVMessageBox::Show(L"Video Player is not Registered", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::wstring folder = TutorialsFolder();
    const std::wstring video = TutorialsPath(folder, argument);
    if (video.empty()) {
        Refuse(L"outside the tutorials", argument);
        return;
    }
    // The player setting is joined directly to the tutorials folder. This is the only program that
    // a page can start.
    const std::wstring program = folder + player;
    // Both paths are quoted, so a space inside either stays within one argument.
    const std::wstring quotedProgram = Dravik::QuoteCommandLineArgument(program);
    const std::wstring quotedVideo = Dravik::QuoteCommandLineArgument(video);
    // With _P_NOWAIT a successful spawn returns the process handle, which is closed at once
    // because nothing waits on the player. A result of -1 is only logged.
    const intptr_t started =
        _wspawnl(_P_NOWAIT, program.c_str(), quotedProgram.c_str(), quotedVideo.c_str(), nullptr);
    if (started == -1)
        DVLog_WriteW(DVLogOptionalFailure, L"The video player \"%ls\" could not be started", program.c_str());
    else
        ::CloseHandle(reinterpret_cast<HANDLE>(started));
}

// Everything after the keyword, as a page in the embedded help window.
void ShowInHelpWindow(const std::wstring& url) {
    if (CFrameToolsEngine* tools = FrameTools())
        tools->ShowEmbeddedHelp(url.c_str());
}

// Every recognised keyword returns true, meaning the link was handled, even when its action was
// refused or did nothing. Only None returns false, and HandleHtmlLink passes that back.
bool RunCommand(const HtmlLinkCommand& command) {
    const std::wstring& argument = command.argument;
    switch (command.keyword) {
    case HtmlLinkKeyword::Open:
        OpenLinkedDocument(argument);
        return true;
    case HtmlLinkKeyword::New:
        CreateDocumentFromPrototype(PrototypeKindOfLink(argument));
        return true;
    case HtmlLinkKeyword::Help:
        // _wtoi gives 0 for text that is not a number, so an empty or non-numeric topic does
        // nothing.
        if (const int topic = _wtoi(argument.c_str()); topic != 0)
            if (CDvw32App* app = GetDvw32App())
                app->InvokeWinHelp(static_cast<UINT>(topic));
        return true;
    case HtmlLinkKeyword::Tutor:
    case HtmlLinkKeyword::TutorHtm: {
        const std::wstring path = TutorialsPath(TutorialsFolder(), argument);
        if (path.empty())
            return Refuse(L"outside the tutorials", argument);
        // Tutor arguments name a compiled-help file and get the mk:@MSITStore: prefix. TutorHtm
        // arguments are shown as plain paths.
        ShowInHelpWindow(command.keyword == HtmlLinkKeyword::Tutor ? L"mk:@MSITStore:" + path : path);
        return true;
    }
    case HtmlLinkKeyword::Contents: {
        if (CFrameToolsEngine* tools = FrameTools())
            tools->CloseEmbeddedHelp();
        // The help window is closed first. With no colon, the tutorials command is posted to the
        // main frame. "contents:page" opens that page in the tutorial document, and "contents:"
        // followed by nothing only closes the help window.
        const std::size_t colon = argument.find(L':');
        if (colon == std::wstring::npos) {
            PostToMainFrame(kTutorialsCommand);
            return true;
        }
        const std::wstring page = argument.substr(colon + 1);
        if (page.empty())
            return true;
        const std::wstring path = TutorialsPath(TutorialsFolder(), page);
        if (path.empty())
            return Refuse(L"outside the tutorials", page);
        OpenInTutorialDocument(path.c_str());
        return true;
    }
    case HtmlLinkKeyword::Support:
        PostToMainFrame(kSupportCommand);
        return true;
    case HtmlLinkKeyword::Example:
        OpenExample();
        return true;
    case HtmlLinkKeyword::Shell: {
        const std::wstring path = TutorialsPath(TutorialsFolder(), argument);
        if (path.empty())
            return Refuse(L"outside the tutorials", argument);
        // Even inside the tutorials folder, a file whose extension could run code is refused
        // before the shell would open it with its associated program.
        if (IsProgramPath(path))
            return Refuse(L"a program", argument);
        ::ShellExecuteW(MainFrameWindow(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    }
    case HtmlLinkKeyword::Video:
        StartVideo(argument);
        return true;
    case HtmlLinkKeyword::None:
        break;
    }
    return false;
}

// A URL scheme ("file:", "mk:") before the first ":"; one letter before it is a drive.
bool HasScheme(std::wstring_view url) {
    // A scheme needs at least two characters before the colon, starting with a letter. So
    // "C:\x.pdf" is a drive path, while "file:x.pdf" and "mk:@x" have schemes.
    const std::size_t colon = url.find(L':');
    if (colon == std::wstring_view::npos || colon < 2 || !std::iswalpha(url[0]))
        return false;
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](wchar_t c) { return std::iswalnum(c) || c == L'+' || c == L'-' || c == L'.'; });
}

bool OpenWithShell(const std::wstring& target, const std::wstring& url) {
    const HINSTANCE result = ::ShellExecuteW(MainFrameWindow(), nullptr, target.c_str(), L"", L"", SW_SHOW);
    // ShellExecute reports success with a value above 32. Any other value shows the link-failed
    // message with the URL as written.
    if (reinterpret_cast<INT_PTR>(result) > 32)
        return true;
    DVMessageBox::Show(DVLoadFormatString(kLinkFailedMessage, url).c_str(), MB_OK | MB_ICONERROR);
    return false;
}

} // namespace

// Searches the lowered copy for the marker but slices the original, so the argument keeps its
// case. Keywords are tried in table order. A marker followed by no known keyword gives a
// default-constructed command rather than nullopt. For example,
// "x.htm?DVCommand=Openparts%20one.grb" gives Open with "parts one.grb".
std::optional<HtmlLinkCommand> ParseHtmlLinkCommand(std::wstring_view url) {
    const std::wstring lower = ToLower(url);
    const std::size_t mark = lower.find(kCommandMark);
    if (mark == std::wstring::npos)
        return std::nullopt;
    const std::wstring_view command = url.substr(mark + kCommandMark.size());
    for (const KeywordRow& row : kKeywords) {
        if (!StartsWithNoCase(command, row.text))
            continue;
        HtmlLinkCommand parsed{row.keyword, std::wstring(command.substr(row.text.size()))};
        if (row.keyword == HtmlLinkKeyword::Open)
            parsed.argument = HtmlLinksReplaceAll(std::move(parsed.argument), L"%20", L" ");
        return parsed;
    }
    return HtmlLinkCommand{};
}

std::wstring TutorialsPath(const std::wstring& folder, std::wstring_view relative) {
    // Refuses an empty folder or argument, any rooted or drive path, any colon, and any ".." step.
    // What remains is appended to the folder as given, so "lesson1\intro.htm" gives the folder
    // followed by that text.
    if (folder.empty() || relative.empty() || !PathIsRelativeW(std::wstring(relative).c_str()) ||
        relative.find(L':') != std::wstring_view::npos)
        return {};
    if (ClimbsOut(relative))
        return {};
    return folder + std::wstring(relative);
}

int PrototypeKindOfLink(std::wstring_view name) {
    // Names must match exactly, ignoring case. Anything unknown, including an empty name, gives
    // kind 0, the same kind as "2d".
    static constexpr std::pair<std::wstring_view, int> kKinds[] = {
        {L"3d", 1}, {L"2d", 0}, {L"3dassembly", 4}, {L"2dassembly", 3}, {L"sheetpart", 5},
    };
    for (const auto& [text, kind] : kKinds)
        if (EqualsNoCase(name, text))
            return kind;
    return 0;
}

bool IsProgramPath(std::wstring_view path) {
    static constexpr std::wstring_view kProgramExtensions[] = {
        L".exe", L".com", L".bat", L".cmd", L".scr", L".pif", L".msi", L".msp", L".cpl", L".hta", L".jar",
        L".js",  L".jse", L".vbs", L".vbe", L".wsf", L".wsh", L".ps1", L".lnk", L".reg", L".sh",  L".url",
    };
    // Finds the last dot or separator. Only a dot after the last separator starts an extension, so
    // "dir.exe\file" has none. The extension keeps its dot, and ".EXE" matches ".exe".
    const std::size_t dot = path.find_last_of(L".\\/");
    if (dot == std::wstring_view::npos || path[dot] != L'.')
        return false;
    const std::wstring_view extension = path.substr(dot);
    return std::any_of(std::begin(kProgramExtensions), std::end(kProgramExtensions),
                       [extension](std::wstring_view known) { return EqualsNoCase(extension, known); });
}

bool HandleHtmlLink(const wchar_t* url) {
    if (url == nullptr || *url == L'\0')
        return false;
    const std::wstring link(url);
    if (const std::optional<HtmlLinkCommand> command = ParseHtmlLinkCommand(link))
        return RunCommand(*command);

    // Links without a command marker: http and https links go to the shell as they are. Any other
    // link is acted on only if it contains ".pdf" after its first character.
    const std::wstring lower = ToLower(link);
    if (lower.starts_with(L"http://") || lower.starts_with(L"https://"))
        return OpenWithShell(link, link);
    const std::size_t pdf = lower.find(L".pdf");
    // The ".pdf" test matches anywhere in the lowered link, so "doc.pdf#page=2" counts as well.
    if (pdf != std::wstring::npos && pdf >= 1) {
        // The desktop would act on any scheme it knows (a file, a program's own protocol); a
        // page may hand it the web and mail only.
        if (HasScheme(link))
            return lower.starts_with(L"mailto:")
                       ? OpenWithShell(link, link)
                       : Refuse(L"a scheme other than http, https and mailto", link);
        // A link without a scheme is taken as relative to the program's folder, with forward
        // slashes turned into backslashes. A failure message still shows the link as written.
        const std::wstring local =
            DVAppendProgramPath(HtmlLinksReplaceAll(link, L"/", L"\\").c_str(), 0, false);
        return OpenWithShell(local, link);
    }
    return false;
}

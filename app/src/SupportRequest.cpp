/*
 * Builds a support request from a text form and hands it to an external mail program through a
 * pipe on that program's standard input. The form's first line may name the recipient, and the
 * remaining lines become the body. Placeholders such as <UserName> or <Date> in the body are
 * filled from settings, the kernel and the machine. The mail program receives the recipient, a
 * subject and an optional fallback URL on its command line, then reads the body as UTF-16
 * little-endian bytes. A form that cannot be opened is reported to the user; a program that cannot
 * start is logged and reported.
 */
#include "app/SupportRequest.h"

#include "app/Logging.h"

#include "Compression/TextFileReadStream.h"
#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/MachineFacts.h"
#include "DravikKernel/Settings.h"
#include "afxwin.h"
#include "windows.h"

#include <algorithm>
#include <ctime>
#include <cwctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kFormCannotBeOpenedString = 40763;
constexpr UINT kSubjectString = 40764;
constexpr int kTextOptions = 32;
constexpr const wchar_t* kSupportAddress = L"support@dravik.example";
constexpr size_t kCommandLineRoom = 4096;

// Removes leading and trailing characters for which iswspace is true; an all-blank line becomes
// empty.
std::wstring trimmed(std::wstring_view text) {
    const auto blank = [](wchar_t c) { return std::iswspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::wstring(text);
}

// A line names the recipient when an "@" has something before it and a "." stands at least
// two places after it.
bool namesRecipient(const std::wstring& line) {
    const size_t at = line.find(L'@');
    if (at == std::wstring::npos || at == 0)
        return false;
    const size_t dot = line.find(L'.', at);
    return dot != std::wstring::npos && dot - at > 1;
}

// The next search starts after the inserted value, so a value that contains the placeholder is not
// replaced again. With "<A><A>" and value "x<A>", the result is "x<A>x<A>" after two replacements.
void replaceAll(std::wstring& text, std::wstring_view placeholder, const std::wstring& value) {
    for (size_t at = text.find(placeholder); at != std::wstring::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// Indexes 0 to 8 pick a name, e.g. 2 gives "English"; any other value gives "Unknown".
const wchar_t* languageName(int country) {
    static const wchar_t* const kNames[] = {L"Russian", L"Chinese", L"English",  L"German", L"Italian",
                                            L"Polish",  L"Korean",  L"Japanese", L"Czech"};
    return country >= 0 && country < static_cast<int>(std::size(kNames)) ? kNames[country] : L"Unknown";
}

// asctime's text ends in a newline, which is trimmed. Each ASCII byte is widened to one wchar_t.
// If localtime fails, the result is empty.
std::wstring currentDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    const char* text = local != nullptr ? std::asctime(local) : nullptr;
    std::wstring date;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c)
        date += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    while (!date.empty() && std::iswspace(date.back()))
        date.pop_back();
    return date;
}

// Each placeholder is replaced everywhere in the body, in the order listed. A missing application
// name or server proxy gives an empty value.
std::wstring fillPlaceholders(std::wstring body) {
    const NativeSettings::Settings& settings = GetSettings();
    const wchar_t* application = AfxGetAppName();
    DravikServerAppProxy* proxy = DravikServerAppProxy::Instance();
    const std::pair<std::wstring_view, std::wstring> values[] = {
        {L"<UserName>", settings.userName},
        {L"<Organization>", settings.organization},
        {L"<Date>", currentDate()},
        // Before "<Product>": the longer name holds the shorter one.
        {L"<ProductVersion>", std::wstring(L"18.0.21.0, Language: ") + languageName(COUNTRY)},
        {L"<Product>", application != nullptr ? application : L""},
        {L"<BuildDate>", proxy != nullptr ? proxy->BuildDate() : std::wstring()},
        {L"<OperatingSystem>", GetSystemVersion()},
        {L"<VideoAdapter>", GetVideoControllersInfo()},
        {L"<Printers>", GetPrintersInfo()},
    };
    for (const auto& [placeholder, value] : values)
        replaceAll(body, placeholder, value);
    return body;
}

// The quoted program path comes first. Each option is added only when its value is non-empty, and
// the fallback only when the translation exists and has the form of a URL.
std::wstring mailCommandLine(const std::wstring& program, const std::wstring& recipient) {
    std::wstring line;
    line.reserve(kCommandLineRoom);
    line = Dravik::QuoteCommandLineArgument(program);
    const auto option = [&line](const wchar_t* name, const std::wstring& value) {
        if (!value.empty())
            line += std::wstring(L" ") + name + Dravik::QuoteCommandLineArgument(value);
    };
    option(L"--to=", recipient);
    option(L"--subject=", DVLoadString(kSubjectString));
    std::wstring fallback;
    if (Dravik::I18n::TryTranslate(L"technical_support_url", fallback) && PathIsURLW(fallback.c_str()))
        option(L"--fallback=", fallback);
    return line;
}

// The mail program reads UTF-16 little-endian without a byte-order mark or a terminator.
std::vector<unsigned char> utf16le(const std::wstring& text) {
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() * 2);
    const auto unit = [&bytes](unsigned value) {
        bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes.push_back(static_cast<unsigned char>(value >> 8));
    };
    for (wchar_t c : text) {
        const auto code = static_cast<unsigned>(c);
        if (code > 0xFFFF && code <= 0x10FFFF) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code > 0x10FFFF ? 0xFFFD : code);
        }
    }
    return bytes;
}

// Writes until everything is written or a write fails; a reader that has gone (a broken
// pipe) only ends the writing.
void writeAll(HANDLE pipe, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // At most 1 MiB (1 << 20 = 1048576 bytes) per write, so the count always fits a DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(pipe, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

} // namespace

// Returns 0 when the form cannot be opened or the mail program cannot start, after telling the
// user. Returns 1 once the body has been written, and also when no pipe can be made.
int SendSupportRequest() {
    const std::wstring configured = GetSettings().supportFormPath;
    const std::wstring path =
        !configured.empty() ? configured : DVAppendProgramPath(L"TechnicalSupportForm.txt", 0, false);
    dvio::TextFileReadStream form;
    if (!form.Open(path, kTextOptions, 0, true)) {
        DVMessageBox::Show((DVLoadString(kFormCannotBeOpenedString) + L":\n" + path).c_str(), MB_ICONERROR);
        return 0;
    }
    std::wstring recipient, body, line;
    // Only the first line is tested for a recipient: once recipient is set, every later line goes
    // into the body. A first line that names one is kept out of the body.
    while (form.ReadString(line)) {
        if (recipient.empty()) {
            if (namesRecipient(line)) {
                recipient = trimmed(line);
                continue;
            }
            recipient = kSupportAddress;
        }
        body += line + L"\r\n";
    }
    // An empty form still has a recipient.
    if (recipient.empty())
        recipient = kSupportAddress;
    body = fillPlaceholders(std::move(body));

    const std::wstring program = DVAppendProgramPath(L"DravikMail.exe", 0, false);
    std::wstring commandLine = mailCommandLine(program, recipient);

    // The pipe handles are made inheritable so that the read end can be passed to the child as its
    // standard input.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0))
        return 1;
    // The write end stays in this process only; if the child inherited it, the child would never
    // see the end of its input.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    const BOOL running = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &started);
    // The error is captured at once, before CloseHandle or the log call can change it.
    const DWORD startError = running ? ERROR_SUCCESS : GetLastError();
    // The child holds its own copy of the read end; this one kept open would let a mail program
    // that ends unread leave the writing below waiting for ever.
    CloseHandle(readEnd);
    if (!running) {
        CloseHandle(writeEnd);
        DVLog_WriteW(DVLogOptionalFailure, L"Failed to start \"%s\": 0x%08x", program.c_str(), startError);
        DVMessageBox::Show((L"The mail program cannot be started:\n" + program).c_str(), MB_ICONERROR);
        return 0;
    }
    // The thread handle is not needed; the process handle is kept only until the body is written.
    CloseHandle(started.hThread);
    // The request leaves in another process: the log keeps that it was handed over, and to whom.
    DVLog_WriteW(DVLogInfo, L"Support request for %s handed to \"%s\" (process %lu)", recipient.c_str(),
                 program.c_str(), static_cast<unsigned long>(started.dwProcessId));
    // The write end is closed after writing, which gives the mail program the end of its input.
    writeAll(writeEnd, utf16le(body));
    CloseHandle(writeEnd);
    CloseHandle(started.hProcess);
    return 1;
}

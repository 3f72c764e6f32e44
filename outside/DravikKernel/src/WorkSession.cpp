/*
 * Captures the open documents as a work session, writes it to a small text file, reads it back and
 * reopens its documents. A session holds a name, a read-only flag, the index of the active
 * document and a list of paths. SaveWorkSession writes key=value lines after a fixed first line,
 * with values escaped so each stays on one line. LoadWorkSession accepts only that exact layout
 * and fills the caller's session only on full success, and OpenWorkSession opens each path and
 * activates the one at the active index.
 */
#include "DravikKernel/WorkSession.h"

#include "DravikKernel/DocTemplate.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/atomic_file.h"
#include "pal/path.h"
#include "pal/text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Dravik {
namespace {

constexpr const char* kFirstLine = "DVGRS 1";
// A session is a short list; anything larger is not one.
constexpr std::uintmax_t kMaxSessionFile = 1 << 20;

std::wstring fileNameOf(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// Values are written on one line each: line breaks and backslashes are escaped.
std::string workSessionEscape(const std::wstring& value) {
    std::string out;
    // Works on UTF-8 bytes. Multi-byte sequences never contain these ASCII bytes, so they pass
    // through: a\b followed by a line break becomes a\\b\n.
    for (char c : pal::text::toUtf8(value)) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reverses workSessionEscape. A lone trailing backslash, or an escape other than \\, \n or \r,
// returns false and leaves *out unchanged.
bool workSessionUnescape(const std::string& value, std::wstring* out) {
    std::string raw;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            raw += value[i];
            continue;
        }
        if (++i == value.size())
            return false;
        switch (value[i]) {
        case '\\':
            raw += '\\';
            break;
        case 'n':
            raw += '\n';
            break;
        case 'r':
            raw += '\r';
            break;
        default:
            return false;
        }
    }
    *out = pal::text::fromUtf8(raw);
    return true;
}

} // namespace

WorkSession CurrentWorkSession(const std::wstring& name) {
    WorkSession session;
    session.name = name;
    const CDvw32Doc* active = DVGetActiveDoc();
    for (CDvw32Doc* doc : DocumentManager::Instance().GetDocuments()) {
        if (doc->GetPathName().IsEmpty())
            continue;
        // Taken before emplace_back, so it is the document's index in session.documents, where
        // pathless documents are not counted: for [untitled, A active] the list is [A] and active
        // is 0.
        if (doc == active)
            session.active = static_cast<int>(session.documents.size());
        session.documents.emplace_back(doc->GetPathName());
    }
    return session;
}

bool SaveWorkSession(const std::wstring& path, const WorkSession& session, std::wstring* error) {
    std::ostringstream out;
    out << kFirstLine << '\n';
    out << "name=" << workSessionEscape(session.name) << '\n';
    out << "readonly=" << (session.readOnly ? 1 : 0) << '\n';
    out << "active=" << session.active << '\n';
    for (const std::wstring& doc : session.documents)
        out << "document=" << workSessionEscape(doc) << '\n';
    const pal::WriteOutcome outcome = pal::writeFileAtomically(pal::path::toNative(path), out.str());
    if (!outcome && error)
        *error = L"Cannot save " + fileNameOf(path) + L": " + pal::text::fromUtf8(outcome.message) + L".";
    return outcome.ok;
}

bool LoadWorkSession(const std::wstring& path, WorkSession* session, std::wstring* error) {
    // Fills the message when error is given and returns false; *session is left untouched on every
    // failure.
    auto failed = [&](const std::wstring& why) {
        if (error)
            *error = L"Cannot open " + fileNameOf(path) + L": " + why + L".";
        return false;
    };
    const fs::path p = pal::path::toNative(path);
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec)
        return failed(L"the file cannot be read");
    if (size > kMaxSessionFile)
        return failed(L"the file is too large to be a work session");
    std::ifstream in(p, std::ios::binary);
    std::string line;
    // In binary mode a line ends only at '\n', so a first line ending in "\r\n" keeps its '\r' and
    // is refused.
    if (!std::getline(in, line) || line != kFirstLine)
        return failed(L"the file is not a work session of this program");
    WorkSession read;
    // name, readonly and active must each appear exactly once. A repeat fails its branch and
    // reaches the damaged case below, while document lines may repeat.
    bool sawName = false, sawReadOnly = false, sawActive = false;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            return failed(L"the file is damaged");
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        std::wstring text;
        if (key == "name" && !sawName && workSessionUnescape(value, &text)) {
            read.name = text;
            sawName = true;
        } else if (key == "readonly" && !sawReadOnly && (value == "0" || value == "1")) {
            read.readOnly = value == "1";
            sawReadOnly = true;
        } else if (key == "active" && !sawActive && !value.empty() && value.size() < 8) {
            try {
                std::size_t used = 0;
                read.active = std::stoi(value, &used);
                if (used != value.size())
                    return failed(L"the file is damaged");
            } catch (...) {
                return failed(L"the file is damaged");
            }
            sawActive = true;
        } else if (key == "document" && workSessionUnescape(value, &text) && !text.empty()) {
            const fs::path doc(pal::text::toUtf8(text));
            // A relative path is resolved from the session file's folder and normalised:
            // "sub/../b.dv" beside a session in folder F becomes F/b.dv.
            read.documents.push_back(
                pal::path::isAbsolute(text)
                    ? text
                    : pal::text::fromUtf8((p.parent_path() / doc).lexically_normal().string()));
        } else {
            return failed(L"the file is damaged");
        }
    }
    // active may be -1 or a valid index: with two documents, -1, 0 and 1 pass.
    if (!sawName || !sawReadOnly || !sawActive || read.active < -1 ||
        read.active >= static_cast<int>(read.documents.size()))
        return failed(L"the file is damaged");
    *session = std::move(read);
    return true;
}

std::vector<CDvw32Doc*> OpenWorkSession(const WorkSession& session, const DocInitParams& params,
                                        std::vector<std::wstring>* errors) {
    DocInitParams each = params;
    // Every path is opened as an existing file, read-only when the session says so; the caller's
    // other flags are kept.
    each.flags &= ~DocInitParams::kCreateNew;
    if (session.readOnly)
        each.flags |= DocInitParams::kReadOnly;
    std::vector<CDvw32Doc*> opened;
    CDvw32Doc* active = nullptr;
    for (std::size_t i = 0; i < session.documents.size(); ++i) {
        std::wstring error;
        CDvw32Doc* doc = DocumentManager::Instance().OpenDocumentFile(session.documents[i], each, &error);
        // A failed open is logged and collected, and the remaining paths are still tried.
        if (!doc) {
            DVLog_Write(DVLogOptionalFailure, "%s", pal::text::toUtf8(error).c_str());
            if (errors)
                errors->push_back(error);
            continue;
        }
        opened.push_back(doc);
        // Matched on the session index, so if the active path fails to open, no document is
        // activated.
        if (static_cast<int>(i) == session.active)
            active = doc;
    }
    if (active && !(each.flags & DocInitParams::kHidden))
        if (CDVDocTemplate* docTemplate = DocumentManager::Instance().GetDocTemplate())
            docTemplate->ActivateDocument(active);
    return opened;
}

} // namespace Dravik

/*
 * Writes the desktop's own files for a document type inside the sandbox: a shared-mime-info
 * package declaring the type and its glob, the program's .desktop entry listing every type it
 * opens, and, when asked, the type's line in the defaults list. mimeTypeOf guards everything:
 * registerFileType stops at its empty answer, and mimePackagePath names the package after it. Each
 * file is rebuilt in memory and replaced through writeWhole, so a reader sees the old or the new
 * file whole. The entry and the defaults list are read first, so earlier types and other programs'
 * defaults carry over.
 */
#include "win/system/desktop_types.h"

#include "pal/journal.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace pal::desktop {
namespace fs = std::filesystem;
namespace {

std::string lower(std::string text) {
    // Each byte goes through unsigned char, because std::tolower on a negative char other than EOF
    // is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True only for a non-empty string made of letters, digits or characters of `extra`; with "" only
// letters and digits pass.
bool isName(const std::string& text, const char* extra) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](unsigned char c) {
        return std::isalnum(c) || std::strchr(extra, c) != nullptr;
    });
}

// Escapes the characters that would break the markup around the description. Other bytes, UTF-8
// included, pass unchanged.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A value of a .desktop entry on one line: line breaks and backslashes escaped.
std::string entryValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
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

// The program for an Exec line: quoted, with the characters that quoting keeps escaped.
std::string execArgument(const std::string& path) {
    // The path is escaped once for the quoted argument, then entryValue doubles every backslash
    // again, because an entry's values are unescaped before Exec is split into arguments: a path
    // /x/a$b is written as "/x/a\\$b".
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return entryValue(out + "\"");
}

// A missing or unreadable file reads as no lines, so a first registration starts from nothing.
std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Written whole under another name first, so that a reader never sees half a file.
bool writeWhole(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary sits in the same folder, so the rename stays within one file system and
    // replaces the target in one step.
    const fs::path writing = file.parent_path() / ("." + file.filename().string() + ".tmp");
    {
        std::ofstream out(writing, std::ios::binary | std::ios::trunc);
        out << text;
        // A stream that failed to open has its failbit set after the write, so that case also ends
        // here.
        if (!out.flush())
            return false;
    }
    // When the rename fails, the temporary is removed and any existing file is left as it was.
    fs::rename(writing, file, ec);
    if (ec) {
        fs::remove(writing, ec);
        return false;
    }
    return true;
}

// The types an entry lists already, from its MimeType line.
std::vector<std::string> listedTypes(const fs::path& entry) {
    std::vector<std::string> types;
    for (const std::string& line : readLines(entry)) {
        if (line.rfind("MimeType=", 0) != 0)
            continue;
        // 9 is the length of "MimeType=". Empty pieces, such as the one after a trailing ';', are
        // dropped.
        std::stringstream list(line.substr(9));
        for (std::string type; std::getline(list, type, ';');)
            if (!type.empty())
                types.push_back(type);
    }
    return types;
}

} // namespace

std::string mimeTypeOf(const FileType& type) {
    const std::string extension = pal::text::toUtf8(type.extension);
    // Example: extension ".GRB" with entry "Draw" gives "application/x-draw-grb". An extension
    // ".", "grb" or ".g-b", or an entry "a b", gives "".
    if (extension.size() < 2 || extension[0] != '.' || !isName(extension.substr(1), "") ||
        !isName(type.entry, "-_"))
        return {};
    return "application/x-" + lower(type.entry) + "-" + lower(extension.substr(1));
}

fs::path mimePackagePath(const FileType& type) {
    const std::string mime = mimeTypeOf(type);
    // The file is named after the part of the MIME type after the slash: x-draw-grb.xml for the
    // example above.
    const std::string name = mime.empty() ? std::string() : mime.substr(mime.find('/') + 1);
    return pal::sandbox::root() / "share" / "mime" / "packages" / (name + ".xml");
}

fs::path entryPath(const std::string& entry) {
    return pal::sandbox::root() / "share" / "applications" / (entry + ".desktop");
}

fs::path defaultsPath() {
    return pal::sandbox::root() / "config" / "mimeapps.list";
}

bool registerFileType(const FileType& type) {
    const std::string mime = mimeTypeOf(type);
    if (mime.empty())
        return false;
    // The glob uses the lower-cased extension, the same spelling the journal records.
    const std::string extension = lower(pal::text::toUtf8(type.extension));

    std::ostringstream package;
    package << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            << "  <mime-type type=\"" << mime << "\">\n"
            << "    <comment>" << escapeXml(pal::text::toUtf8(type.description)) << "</comment>\n"
            << "    <glob pattern=\"*" << extension << "\"/>\n"
            << "  </mime-type>\n"
            << "</mime-info>\n";
    if (!writeWhole(mimePackagePath(type), package.str()))
        return false;

    const fs::path entry = entryPath(type.entry);
    std::vector<std::string> types = listedTypes(entry);
    // A type already listed keeps its single place, so registering twice leaves the list
    // unchanged. A new one goes last: "a;b;" plus c gives "a;b;c;".
    if (std::find(types.begin(), types.end(), mime) == types.end())
        types.push_back(mime);
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=" << entryValue(pal::text::toUtf8(type.program)) << "\n"
         << "Exec=" << execArgument(pal::folders::programFile().string()) << " %f\n"
         << "Terminal=false\n"
         << "MimeType=";
    for (const std::string& listed : types)
        text << listed << ';';
    text << "\n";
    if (!writeWhole(entry, text.str()))
        return false;

    if (type.makeDefault) {
        // The person's other defaults stay; only this type's line is ours.
        std::vector<std::string> lines = readLines(defaultsPath());
        const std::string key = mime + "=";
        // Lines for this type are removed from every section before the new one goes in, so after
        // the write the type has exactly one default line.
        std::erase_if(lines, [&](const std::string& line) { return line.rfind(key, 0) == 0; });
        auto section = std::find(lines.begin(), lines.end(), "[Default Applications]");
        // When the file has no such section, the header is appended last and the new line follows
        // it.
        if (section == lines.end()) {
            lines.push_back("[Default Applications]");
            section = lines.end() - 1;
        }
        lines.insert(section + 1, key + type.entry + ".desktop");
        std::string whole;
        for (const std::string& line : lines)
            whole += line + "\n";
        if (!writeWhole(defaultsPath(), whole))
            return false;
    }
    // Recorded only after every write succeeded.
    pal::journal::record(
        "desktop.filetype",
        {{"extension", extension}, {"mime", mime}, {"default", type.makeDefault ? "1" : "0"}});
    return true;
}

} // namespace pal::desktop

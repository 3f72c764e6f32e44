// The document types a program tells the desktop about. On Windows they are keys of the
// classes root; here they are the desktop's own files, written inside the sandbox (under
// <root>/share and <root>/config, laid out as the desktop's data and configuration folders) and
// never into the person's real desktop: a MIME type with the extension's glob, and the
// program's .desktop entry that lists every type it opens.
#pragma once

#include "pal/visibility.h"

#include <filesystem>
#include <string>

DV_EXPORTS_BEGIN

namespace pal::desktop {

struct FileType {
    std::wstring extension;   // ".grb"
    std::wstring description; // "Drawings"
    std::wstring program;     // the program's name as the desktop shows it
    std::string entry;        // the .desktop entry's name, without ".desktop": "dravikcad"
    bool makeDefault = false; // the program becomes the one that opens the type
};

// "application/x-<entry>-<extension without its dot>", in lower case; empty for an extension
// that is not a dot followed by letters and digits.
std::string mimeTypeOf(const FileType& type);

// Writes (or rewrites) the type's MIME package and the program's entry, adding the type to the
// entry's list; with makeDefault, names the entry as the type's default application. Journaled
// (kind "desktop.filetype": extension, mime, default). False, with nothing written, for an
// extension mimeTypeOf refuses, an entry name that is not letters, digits, "-" or "_", or a
// file that cannot be written.
bool registerFileType(const FileType& type);

// Where the files live: the MIME package of a type, the program's entry, the defaults list.
std::filesystem::path mimePackagePath(const FileType& type);
std::filesystem::path entryPath(const std::string& entry);
std::filesystem::path defaultsPath();

} // namespace pal::desktop

DV_EXPORTS_END

// The seven kinds of user command: what each keeps, how it describes itself and what it does.
#include "ribbon/UserCommands.h"

#include "UserCommandValues.h"

#include "Compression/Streams.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/StreamStrings.h"
#include "win/system/registry.h"

namespace {

// Kind words of the descriptions (the kernel's strings).
constexpr UINT kMacroWord = 41694;
// Each of these ids is loaded with DVLoadString only inside a GetDescription method, so changing
// one changes the description text and nothing that is stored.
constexpr UINT kProgramWord = 41817;
constexpr UINT kFileWord = 41469;
constexpr UINT kFolderWord = 41928;
constexpr UINT kLibraryWord = 10459;

} // namespace

// ---- values ---------------------------------------------------------------------------------

namespace dvusercmd {

// RRF_RT_REG_DWORD makes the call fail on a value of another type. The result lands in `read`
// first, so `value` changes only on success, which is why callers preload `value` with their
// default.
bool ReadDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD read = 0, size = sizeof read;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &read, &size) != ERROR_SUCCESS)
        return false;
    value = read;
    return true;
}

// Returns nothing, so callers cannot tell whether the value was stored.
void WriteDword(HKEY key, const wchar_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Uses two calls: the first asks only for the byte size, terminator included, and the second fills
// a buffer one character larger than that. The text is then cut at its first null, so a missing
// terminator or trailing nulls never reach `value`. `value` keeps its old text when either call
// fails.
bool ReadString(HKEY key, const wchar_t* name, std::wstring& value) {
    DWORD size = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
        return false;
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    value = std::move(text);
    return true;
}

void WriteString(HKEY key, const wchar_t* name, const std::wstring& value) {
    // The size counts the platform's characters with the terminator; counting two bytes a
    // character would cut the string in half.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// For name "Icon" the twin is "IconInLibrary". When MakeLibraryPath gives nothing (a path outside
// any library, or an empty path), the twin is deleted rather than left behind, so a later read
// cannot bring back an old library location.
void WritePathValue(HKEY key, const wchar_t* name, const std::wstring& path) {
    WriteString(key, name, path);
    const std::wstring twin = std::wstring(name) + L"InLibrary";
    const std::wstring libraryForm = MakeLibraryPath(path);
    if (libraryForm.empty())
        RegDeleteValueW(key, twin.c_str());
    else
        WriteString(key, twin.c_str(), libraryForm);
}

// The plain value is read first and kept as the fallback. A twin whose library can no longer be
// found, or has no folder, resolves to empty and leaves the plain path in place. Both reads leave
// `path` unchanged when their value is missing, so a missing pair keeps the caller's current path.
void ReadPathValue(HKEY key, const wchar_t* name, std::wstring& path) {
    ReadString(key, name, path);
    std::wstring libraryForm;
    if (ReadString(key, (std::wstring(name) + L"InLibrary").c_str(), libraryForm))
        if (std::wstring resolved = ResolveLibraryPath(libraryForm); !resolved.empty())
            path = std::move(resolved);
}

// Writes little-endian whatever the machine's byte order: 0x01020304 goes out as 04 03 02 01. The
// result is true only when all four bytes were written.
bool WriteU32(dvio::IWriteStream& stream, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    return stream.Write(bytes, sizeof bytes) == sizeof bytes;
}

// Reassembles WriteU32's little-endian order. The top byte is widened before its 24-bit shift so
// that shift happens in unsigned arithmetic. `value` is untouched on a short read.
bool ReadU32(dvio::IReadStream& stream, std::uint32_t& value) {
    unsigned char bytes[4];
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool WriteText(dvio::IWriteStream& stream, const std::wstring& text) {
    return DvwWriteString(stream, text.c_str());
}

// Reads into a CString and copies only on success, so `text` keeps its old value when the read
// fails.
bool ReadText(dvio::IReadStream& stream, std::wstring& text) {
    CString read;
    if (!DvwReadUniString(stream, read))
        return false;
    text = read.GetString();
    return true;
}

} // namespace dvusercmd

using namespace dvusercmd;

// ---- library forms --------------------------------------------------------------------------

std::wstring ResolveLibraryPath(const std::wstring& text) {
    // The library name lies between the first '<' and the last '>', and something must follow the
    // '>'. For example, "<Docs>\a.grb" gives name "Docs" and tail "\a.grb". "<Docs>" alone, text
    // without brackets, or a '>' before the '<' all give empty.
    const size_t open = text.find(L'<');
    const size_t close = text.rfind(L'>');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open || close + 1 == text.size())
        return {};
    const std::wstring name = text.substr(open + 1, close - open - 1);
    const DocumentsMenu::ILibrary* library =
        DocumentsMenu::FindLibraryByName(DocumentsMenu::GlobalCfgGroup(), name.c_str());
    if (library == nullptr)
        return {};
    // An empty result, whether from a missing library or one without a folder, tells callers to
    // keep the stored text. The tail is appended as it stands, with no separator added between
    // folder and tail.
    const std::wstring folder = DocumentsMenu::GetLibraryAbsolutePath(library);
    return folder.empty() ? std::wstring() : folder + text.substr(close + 1);
}

// Builds the form ResolveLibraryPath splits: a library that claims the path plus a non-empty
// remainder give "<" + name + ">" + remainder. A path no library claims, or an empty one, gives
// empty, which makes WritePathValue delete the twin.
std::wstring MakeLibraryPath(const std::wstring& fullPath) {
    if (fullPath.empty())
        return {};
    std::wstring relative;
    const DocumentsMenu::ILibrary* library =
        DocumentsMenu::GetLibraryForFullPath(fullPath.c_str(), &relative);
    if (library == nullptr || relative.empty())
        return {};
    return L"<" + library->GetName() + L">" + relative;
}

// ---- base -----------------------------------------------------------------------------------

void CDVUserCommand::SaveToRegistry(HKEY key) const {
    // Every kind's registry key starts with these four values. Icon goes through the path pair, so
    // an icon inside a library is found again through the library's current folder.
    WriteDword(key, L"ID", id);
    WriteString(key, L"Prompt", Prompt);
    WriteString(key, L"Tooltip", Tooltip);
    WritePathValue(key, L"Icon", Icon);
}

void CDVUserCommand::LoadFromRegistry(HKEY key) {
    // Each read leaves its field untouched when the value is missing, so constructed defaults
    // survive a key written with fewer values. The id passes through a DWORD because ReadDword
    // takes one.
    DWORD stored = id;
    ReadDword(key, L"ID", stored);
    id = stored;
    ReadString(key, L"Prompt", Prompt);
    ReadString(key, L"Tooltip", Tooltip);
    ReadPathValue(key, L"Icon", Icon);
}

// The record layout is Prompt, Tooltip and Icon as text, then the id as four bytes. Each kind
// appends its own fields after these, so Read must take them in exactly this order. The && chain
// stops at the first failed write.
bool CDVUserCommand::Write(dvio::IWriteStream& stream) const {
    return WriteText(stream, Prompt) && WriteText(stream, Tooltip) && WriteText(stream, Icon) &&
           WriteU32(stream, id);
}

// The version is not used here. Prompt, Tooltip and Icon are read straight into the members, so a
// record cut short leaves those already read changed while the id keeps its old value.
bool CDVUserCommand::Read(dvio::IReadStream& stream, UINT) {
    std::uint32_t readId = 0;
    if (!ReadText(stream, Prompt) || !ReadText(stream, Tooltip) || !ReadText(stream, Icon) ||
        !ReadU32(stream, readId))
        return false;
    id = readId;
    return true;
}

// Prompt "Build" with kind word W and target "make.mcr" gives "Build (W: make.mcr)". The target is
// shown as stored, library form included.
std::wstring CDVUserCommand::Describe(const std::wstring& kindWord, const std::wstring& target) const {
    return Prompt + L" (" + kindWord + L": " + target + L")";
}

// Maps a stored type number to an empty command of that kind. Any other number gives null, which
// LoadUserCommands takes as a reason to skip that entry.
std::unique_ptr<CDVUserCommand> CreateUserCommand(int type) {
    switch (type) {
    case CDVUserCommand::kMacro:
        return std::make_unique<CDVMacroUserCommand>();
    case CDVUserCommand::kExternalApp:
        return std::make_unique<CDVExternalAppUserCommand>();
    case CDVUserCommand::kOpenFile:
        return std::make_unique<CDVOpenFileUserCommand>();
    case CDVUserCommand::kOpenFolder:
        return std::make_unique<CDVOpenFolderUserCommand>();
    case CDVUserCommand::kOpenLibrary:
        return std::make_unique<CDVOpenLibraryUserCommand>();
    case CDVUserCommand::kFragment:
        return std::make_unique<CDVFragmentUserCommand>();
    case CDVUserCommand::kCreateDocument:
        return std::make_unique<CDVCreateDocumentUserCommand>();
    default:
        return nullptr;
    }
}

// ---- the kinds' values ----------------------------------------------------------------------

void CDVMacroUserCommand::SaveToRegistry(HKEY key) const {
    // Every kind calls the base first, so its own values sit beside the base values in the same
    // key, and its stream fields follow the base record.
    CDVUserCommand::SaveToRegistry(key);
    // A macro name is not a path, so it gets a plain string with no library twin.
    WriteString(key, L"Macro", Macro);
}
void CDVMacroUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadString(key, L"Macro", Macro);
}
bool CDVMacroUserCommand::Write(dvio::IWriteStream& stream) const {
    return CDVUserCommand::Write(stream) && WriteText(stream, Macro);
}
bool CDVMacroUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    return CDVUserCommand::Read(stream, version) && ReadText(stream, Macro);
}
std::wstring CDVMacroUserCommand::GetDescription() const {
    return Describe(DVLoadString(kMacroWord), Macro);
}

void CDVExternalAppUserCommand::SaveToRegistry(HKEY key) const {
    CDVUserCommand::SaveToRegistry(key);
    // App uses the path pair, so the program can be found again through its library, while Args
    // stays exactly as written.
    WritePathValue(key, L"App", App);
    WriteString(key, L"Args", Args);
    // Wait is stored as 0 or 1. On reading, any nonzero value counts as true and a missing value
    // keeps the current setting.
    WriteDword(key, L"Wait", Wait ? 1 : 0);
}
void CDVExternalAppUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadPathValue(key, L"App", App);
    ReadString(key, L"Args", Args);
    DWORD wait = Wait ? 1 : 0;
    ReadDword(key, L"Wait", wait);
    Wait = wait != 0;
}
bool CDVExternalAppUserCommand::Write(dvio::IWriteStream& stream) const {
    // The stream order after the base record is App, Args, then Wait as four bytes.
    return CDVUserCommand::Write(stream) && WriteText(stream, App) && WriteText(stream, Args) &&
           WriteU32(stream, Wait ? 1 : 0);
}
// Wait changes only when the whole record was read; App and Args are read in place as they come.
bool CDVExternalAppUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    std::uint32_t wait = 0;
    if (!CDVUserCommand::Read(stream, version) || !ReadText(stream, App) || !ReadText(stream, Args) ||
        !ReadU32(stream, wait))
        return false;
    Wait = wait != 0;
    return true;
}
std::wstring CDVExternalAppUserCommand::GetDescription() const {
    return Describe(DVLoadString(kProgramWord), App);
}

void CDVOpenFileUserCommand::SaveToRegistry(HKEY key) const {
    CDVUserCommand::SaveToRegistry(key);
    WritePathValue(key, L"File", File);
}
void CDVOpenFileUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadPathValue(key, L"File", File);
}
bool CDVOpenFileUserCommand::Write(dvio::IWriteStream& stream) const {
    return CDVUserCommand::Write(stream) && WriteText(stream, File);
}
bool CDVOpenFileUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    return CDVUserCommand::Read(stream, version) && ReadText(stream, File);
}
std::wstring CDVOpenFileUserCommand::GetDescription() const {
    return Describe(DVLoadString(kFileWord), File);
}

void CDVOpenFolderUserCommand::SaveToRegistry(HKEY key) const {
    CDVUserCommand::SaveToRegistry(key);
    WritePathValue(key, L"Folder", Folder);
}
void CDVOpenFolderUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadPathValue(key, L"Folder", Folder);
}
bool CDVOpenFolderUserCommand::Write(dvio::IWriteStream& stream) const {
    return CDVUserCommand::Write(stream) && WriteText(stream, Folder);
}
bool CDVOpenFolderUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    return CDVUserCommand::Read(stream, version) && ReadText(stream, Folder);
}
std::wstring CDVOpenFolderUserCommand::GetDescription() const {
    return Describe(DVLoadString(kFolderWord), Folder);
}

void CDVOpenLibraryUserCommand::SaveToRegistry(HKEY key) const {
    CDVUserCommand::SaveToRegistry(key);
    // Library is a library name, not a path, so it is stored as a plain string with no twin. Mode
    // goes out as a DWORD and comes back through the reverse casts.
    WriteString(key, L"Library", Library);
    WriteDword(key, L"Mode", static_cast<DWORD>(Mode));
}
void CDVOpenLibraryUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadString(key, L"Library", Library);
    DWORD mode = static_cast<DWORD>(Mode);
    ReadDword(key, L"Mode", mode);
    Mode = static_cast<int>(mode);
}
bool CDVOpenLibraryUserCommand::Write(dvio::IWriteStream& stream) const {
    return CDVUserCommand::Write(stream) && WriteText(stream, Library) &&
           WriteU32(stream, static_cast<std::uint32_t>(Mode));
}
// Mode is assigned only after every field of the record was read.
bool CDVOpenLibraryUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    std::uint32_t mode = 0;
    if (!CDVUserCommand::Read(stream, version) || !ReadText(stream, Library) || !ReadU32(stream, mode))
        return false;
    Mode = static_cast<int>(mode);
    return true;
}
std::wstring CDVOpenLibraryUserCommand::GetDescription() const {
    return Describe(DVLoadString(kLibraryWord), Library);
}

// Derives the shown name from the path. Text after the first '>' drops a library prefix, then the
// name is cut at the first ".grb" or, failing that, ".grs". For example, "<Parts>\bolt.grb" gives
// Prompt and Tooltip "\bolt", and "C:\x\bolt.grs" keeps its folders as "C:\x\bolt". The match is
// case-sensitive and takes the first occurrence anywhere in the name.
CDVFragmentUserCommand::CDVFragmentUserCommand(const std::wstring& path) : Path(path) {
    std::wstring name = path;
    if (const size_t open = path.find(L'<'); open != std::wstring::npos)
        if (const size_t close = path.find(L'>', open); close != std::wstring::npos)
            name = path.substr(close + 1);
    size_t extension = name.find(L".grb");
    if (extension == std::wstring::npos)
        extension = name.find(L".grs");
    if (extension != std::wstring::npos)
        name.resize(extension);
    Prompt = name;
    Tooltip = name;
    Icon = path; // the fragment document shows its own icons
}
void CDVFragmentUserCommand::SaveToRegistry(HKEY key) const {
    CDVUserCommand::SaveToRegistry(key);
    WritePathValue(key, L"Path", Path);
}
void CDVFragmentUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadPathValue(key, L"Path", Path);
}
bool CDVFragmentUserCommand::Write(dvio::IWriteStream& stream) const {
    return CDVUserCommand::Write(stream) && WriteText(stream, Path);
}
bool CDVFragmentUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    return CDVUserCommand::Read(stream, version) && ReadText(stream, Path);
}
// Fragments reuse the file kind word of the open-file command.
std::wstring CDVFragmentUserCommand::GetDescription() const {
    return Describe(DVLoadString(kFileWord), Path);
}

void CDVCreateDocumentUserCommand::SaveToRegistry(HKEY key) const {
    CDVUserCommand::SaveToRegistry(key);
    WritePathValue(key, L"Prototype", Prototype);
}
void CDVCreateDocumentUserCommand::LoadFromRegistry(HKEY key) {
    CDVUserCommand::LoadFromRegistry(key);
    ReadPathValue(key, L"Prototype", Prototype);
}
bool CDVCreateDocumentUserCommand::Write(dvio::IWriteStream& stream) const {
    return CDVUserCommand::Write(stream) && WriteText(stream, Prototype);
}
bool CDVCreateDocumentUserCommand::Read(dvio::IReadStream& stream, UINT version) {
    return CDVUserCommand::Read(stream, version) && ReadText(stream, Prototype);
}
std::wstring CDVCreateDocumentUserCommand::GetDescription() const {
    // This is the one kind whose word comes from the translation table rather than a string id.
    return Describe(Dravik::I18n::Translate(L"user_commands.create_document"), Prototype);
}

// The library configuration's file. Written as XML through the atomic writer:
//
//   <LibraryConfiguration version="1" id="{...}" name="..." author="..." ...>
//     <Group id="{...}" name="..." ...> groups and libraries </Group>
//     <Library id="{...}" name="..." path="..." ...> <Excluded name="a.grb"/> </Library>
//     <AlternativeName alternative="..." name="..."/>
//   </LibraryConfiguration>
//
// Texts and flags that are empty or false are left out. The files of earlier versions (an INI
// with a section "Configuration" and sections "Library1", "Library2", ...) are still read;
// their objects get identifiers when read, and the configuration counts as modified so that
// the next save keeps them.
#include "DravikKernel/DocumentsMenu.h"

#include "Compression/IniFile.h"
#include "ConfigurationDialog.h"
#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/KernelServices.h"
#include "pal/format.h"
#include "pal/path.h"
#include "pal/text.h"
#include "pal/xml.h"

#include <cstdarg>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace DocumentsMenu {

namespace {

// Element names of the XML form; Write puts kVersion on the root, but readXml accepts a root by
// its name alone and does not compare the version.
constexpr wchar_t kRoot[] = L"LibraryConfiguration";
constexpr wchar_t kGroup[] = L"Group";
constexpr wchar_t kLibrary[] = L"Library";
constexpr wchar_t kExcluded[] = L"Excluded";
constexpr wchar_t kAlternative[] = L"AlternativeName";
constexpr wchar_t kVersion[] = L"1";
// Far beyond any configuration a person keeps; a larger file is not one.
constexpr std::uintmax_t kLargestFile = 64u << 20;
// Groups nest deeper only in a file made to harm the reader.
constexpr int kDeepestGroup = 256;

// printf-style formatting into a wide string through pal::vformat; the messages below pass wide
// texts with %s and the XML library's narrow messages with %hs.
std::wstring format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::wstring text = pal::vformat(fmt, args);
    va_end(args);
    return text;
}

void log(int level, const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    DVLog_WriteWV(level, fmt, args);
    va_end(args);
}

// A configuration installed with the program stays as it was installed: the program's folder is
// not the person's to write (nor the sandbox's). The person's changes to it go to a copy of
// their own in the profile folder, of the same name, which is read in its place from then on;
// the configuration keeps the installed path as its name everywhere else. Empty for a file that
// is not an installed configuration.
fs::path personalCopyOf(const fs::path& file) {
    // A file counts as installed only when its folder is the installed configurations folder
    // itself. If that folder is unknown, the file has no name, or the comparison fails (equivalent
    // then sets ec and returns false), there is no copy.
    const fs::path installed = pal::path::toNative(GetInstalledConfigurationsFolder());
    std::error_code ec;
    if (installed.empty() || file.filename().empty() || !fs::equivalent(file.parent_path(), installed, ec))
        return {};
    // The copy keeps the installed file's name under the profile's Configurations folder, so each
    // installed configuration has exactly one personal copy.
    return pal::path::toNative(DVAppendProgramPath(L"Configurations", 1, false)) / file.filename();
}

} // namespace

// Static helpers only: Read and Write convert between the file and an IConfiguration, and Transfer
// moves a configuration just read into the live one. IConfiguration's Load and WriteTo call them.
class ConfigurationFile {
public:
    // Fills an empty configuration from the file. False with the reason, naming the file.
    static bool Read(const std::wstring& path, IConfiguration& into, bool& legacy, std::wstring& error) {
        // Reset first, so a caller sees false even when reading fails. The checks run from
        // cheapest to dearest: existence, then size, then content. Every message names the path as
        // given, even when the personal copy is what was read.
        legacy = false;
        std::uint32_t pathError = 0;
        fs::path file = pal::path::toNative(path, pathError);
        std::error_code ec;
        // An existing personal copy wins over the installed file. Without a copy the installed
        // file is read, so a person who never changed it still sees the installed content.
        if (const fs::path copy = file.empty() ? fs::path() : personalCopyOf(file);
            !copy.empty() && fs::is_regular_file(copy, ec))
            file = copy;
        if (file.empty() || !fs::is_regular_file(file, ec)) {
            error = format(L"The library configuration \"%s\" cannot be found", path.c_str());
            return false;
        }
        // On failure ec is set and the returned number is not a real size, so the error is checked
        // before the size is used.
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec) {
            error = format(L"The library configuration \"%s\" cannot be read", path.c_str());
            return false;
        }
        if (size == 0) {
            error = format(L"The library configuration \"%s\" is empty", path.c_str());
            return false;
        }
        // kLargestFile is 64 << 20, that is 67,108,864 bytes; one byte more is refused before
        // anything is read into memory.
        if (size > kLargestFile) {
            error = format(L"The library configuration \"%s\" is too large to be one", path.c_str());
            return false;
        }
        // readAll returns whatever it got, and an empty string if the file cannot be opened.
        // Comparing with the size measured above turns an open failure, a short read or a file
        // that changed size meanwhile into one error.
        const std::string bytes = readAll(file);
        if (bytes.size() != size) {
            error = format(L"The library configuration \"%s\" cannot be read", path.c_str());
            return false;
        }
        // The content, not the extension, picks the format. Anything that does not start with '<'
        // is taken for the legacy INI, and legacy then makes Load mark the configuration modified.
        if (looksLikeXml(bytes))
            return readXml(path, bytes, into, error);
        legacy = true;
        return readIni(path, bytes, into, error);
    }

    // Builds the whole XML document in memory before touching the disk. The configuration itself
    // is the root group: its own attributes land on the root and its members below it, followed by
    // every alternative name.
    static pal::WriteOutcome Write(const IConfiguration& configuration, const std::wstring& path) {
        pal::xml::Document document;
        pal::xml::Node root = document.resetRoot(kRoot);
        root.setAttribute(L"version", kVersion);
        writeGroup(configuration, root);
        for (const auto& [alternative, name] : configuration.alternatives_) {
            pal::xml::Node node = root.appendChild(kAlternative);
            node.setAttribute(L"alternative", alternative);
            node.setAttribute(L"name", name);
        }
        std::uint32_t pathError = 0;
        fs::path file = pal::path::toNative(path, pathError);
        // An empty native path means the text could not be made into a file name. The reason is
        // stored as UTF-8 because WriteTo prints outcome messages as narrow text.
        if (file.empty())
            return {false, 0, pal::text::toUtf8(format(L"\"%s\" is not a file name", path.c_str()))};
        // Writing to an installed configuration goes to the personal copy instead, and the copy's
        // folder is created first because the profile may not have it yet. The configuration's own
        // path stays the installed one.
        if (fs::path copy = personalCopyOf(file); !copy.empty()) {
            std::error_code ec;
            fs::create_directories(copy.parent_path(), ec);
            file = std::move(copy);
        }
        return document.save(file);
    }

    // Takes what `from` read over into `to`: members, identity, texts and names.
    static void Transfer(IConfiguration& from, IConfiguration& to) {
        // Deletes to's members, then swaps the lists, so to owns what from read and from gets the
        // lists to had. The members still name from as their parent, so they are repointed to to.
        to.DeleteMembers();
        to.groups_.swap(from.groups_);
        to.libraries_.swap(from.libraries_);
        for (ILibrariesGroup* g : to.groups_)
            g->parent_ = &to;
        for (ILibrary* l : to.libraries_)
            l->parent_ = &to;
        // Only identity, texts, flags and alternative names are copied; to keeps its own path and
        // clients, and Load sets its modified state afterwards.
        to.guid_ = from.guid_;
        to.name_ = from.name_;
        to.author_ = from.author_;
        to.company_ = from.company_;
        to.comment_ = from.comment_;
        to.excluded_ = from.excluded_;
        to.standardElements_ = from.standardElements_;
        to.alternatives_ = from.alternatives_;
    }

private:
    // Reads in 64 KiB chunks until fread returns nothing. If the file cannot be opened the result
    // is empty, which Read catches by comparing lengths.
    static std::string readAll(const fs::path& file) {
        std::string bytes;
        if (FILE* f = std::fopen(file.c_str(), "rb")) {
            char buffer[65536];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }

    // Skips a UTF-8 byte order mark and leading whitespace, then looks at one character. A file
    // starting with a BOM, a newline and '<LibraryConfiguration' is XML; one starting with
    // '[Configuration]', or holding only whitespace, is not.
    static bool looksLikeXml(std::string_view bytes) {
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        const std::size_t first = bytes.find_first_not_of(" \t\r\n");
        return first != std::string_view::npos && bytes[first] == '<';
    }

    // Parsing state for one XML read. seen collects every identifier met so far, across the root,
    // groups and libraries alike, so an identifier may appear only once in the whole file. path
    // and error refer to readXml's arguments.
    struct Reader {
        const std::wstring& path;
        std::set<Guid> seen;
        std::wstring& error;

        bool identity(const pal::xml::Node& node, ILibraryItem& item) {
            const std::wstring text = node.attribute(L"id", L"");
            const auto id = Guid::TryParse(text);
            // Text that does not parse, or that parses to the null identifier, is refused, so
            // every object read carries a real identifier.
            if (!id || id->IsNull()) {
                error = format(
                    L"The library configuration \"%s\" holds an object without a valid identifier (\"%s\")",
                    path.c_str(), text.c_str());
                return false;
            }
            if (!seen.insert(*id).second) {
                error = format(L"The library configuration \"%s\" holds the identifier %s twice",
                               path.c_str(), text.c_str());
                return false;
            }
            item.guid_ = *id;
            // Absent text attributes read as empty. The two flags are true only for exactly "1",
            // which matches writeItem: it writes "1" or leaves the attribute out.
            item.name_ = node.attribute(L"name", L"");
            item.author_ = node.attribute(L"author", L"");
            item.company_ = node.attribute(L"company", L"");
            item.comment_ = node.attribute(L"comment", L"");
            item.excluded_ = node.attribute(L"excluded", L"") == L"1";
            item.standardElements_ = node.attribute(L"standard", L"") == L"1";
            return true;
        }

        bool group(const pal::xml::Node& node, ILibrariesGroup& into, int depth) {
            // The root is read at depth 0 and each nested Group adds one, so groups may nest 256
            // levels deep. Level 257 is refused before its children are looked at, which keeps the
            // recursion bounded.
            if (depth > kDeepestGroup) {
                error = format(L"The library configuration \"%s\" nests its groups too deeply", path.c_str());
                return false;
            }
            // Children other than Group and Library, such as AlternativeName on the root, are
            // passed over here; readXml reads the alternatives separately.
            for (const pal::xml::Node& child : node.children()) {
                const std::wstring name = child.name();
                if (name == kGroup) {
                    auto sub = std::make_unique<ILibrariesGroup>(L"");
                    // Until it is complete the group stays in a unique_ptr, so a failure inside it
                    // frees it. After release, the parent's list owns the raw pointer. Members
                    // added before a failure stay in into, which Load throws away when reading
                    // fails.
                    if (!identity(child, *sub) || !group(child, *sub, depth + 1))
                        return false;
                    ILibrariesGroup* raw = sub.release();
                    into.groups_.push_back(raw);
                    raw->parent_ = &into;
                } else if (name == kLibrary) {
                    auto library = std::make_unique<ILibrary>(child.attribute(L"path", L""));
                    if (!identity(child, *library))
                        return false;
                    // symbols is read only for libraries. An Excluded mark is dropped when its
                    // name is empty or IsDocumentExcluded already reports it, so duplicate marks
                    // in the file collapse into one.
                    library->symbolElements_ = child.attribute(L"symbols", L"") == L"1";
                    for (const pal::xml::Node& mark : child.children(kExcluded))
                        if (std::wstring document = mark.attribute(L"name", L"");
                            !document.empty() && !library->IsDocumentExcluded(document))
                            library->excludedDocuments_.push_back(std::move(document));
                    ILibrary* raw = library.release();
                    into.libraries_.push_back(raw);
                    raw->parent_ = &into;
                }
            }
            return true;
        }
    };

    static bool readXml(const std::wstring& path, const std::string& bytes, IConfiguration& into,
                        std::wstring& error) {
        pal::xml::Document document;
        const pal::xml::LoadResult loaded = document.loadString(bytes);
        if (!loaded) {
            error = format(L"The library configuration \"%s\" is damaged: %hs", path.c_str(),
                           loaded.message.c_str());
            return false;
        }
        const pal::xml::Node root = document.root();
        // A well-formed XML file with another root element is refused, not read as an empty
        // configuration.
        if (!root || root.name() != kRoot) {
            error = format(L"\"%s\" is not a library configuration", path.c_str());
            return false;
        }
        // One reader serves the whole file, so identifiers are unique across every level. The
        // root's own attributes become the configuration's identity, and the root's children its
        // groups and libraries.
        Reader reader{path, {}, error};
        if (!reader.identity(root, into) || !reader.group(root, into, 0))
            return false;
        // Alternatives are read after the tree. Only direct children of the root count, and
        // missing attributes reach SetAlternativeName as empty texts.
        for (const pal::xml::Node& node : root.children(kAlternative))
            into.SetAlternativeName(node.attribute(L"alternative", L""), node.attribute(L"name", L""));
        return true;
    }

    static bool readIni(const std::wstring& path, const std::string& bytes, IConfiguration& into,
                        std::wstring& error) {
        dvio::IniFile ini;
        ini.Parse(bytes);
        // Without a Configuration section the bytes are not a legacy configuration, whatever else
        // they hold.
        const dvio::IniFile::Section* head = ini.FindSection(L"Configuration");
        if (head == nullptr) {
            error = format(L"\"%s\" is not a library configuration", path.c_str());
            return false;
        }
        if (const std::wstring* name = head->find(L"Name"))
            into.name_ = *name;
        // Sections are looked up by number from 1 upwards, and the first missing number ends the
        // list: with Library1, Library2 and Library4, only the first two are read.
        for (int n = 1;; ++n) {
            const std::wstring sectionName = L"Library" + std::to_wstring(n);
            const dvio::IniFile::Section* section = ini.FindSection(sectionName.c_str());
            if (section == nullptr)
                break;
            const std::wstring* folder = section->find(L"Path");
            // A section without a path is logged and skipped, but the numbering goes on, so
            // Library3 is still read after a pathless Library2.
            if (folder == nullptr || folder->empty()) {
                log(DVLogWarning, L"Library configuration \"%s\": %s has no path, skipped", path.c_str(),
                    sectionName.c_str());
                continue;
            }
            // The file supplies no identifier for these libraries. The configuration's list takes
            // ownership of the raw pointer, as in the XML reader.
            auto* library = new ILibrary(*folder);
            if (const std::wstring* name = section->find(L"Name"))
                library->name_ = *name;
            into.libraries_.push_back(library);
            library->parent_ = &into;
        }
        return true;
    }

    static void writeItem(const ILibraryItem& item, pal::xml::Node& node) {
        // id and name are always written. Author, company and comment are written only when
        // non-empty, and the flags only when set; the reader's defaults of empty and false restore
        // the rest.
        node.setAttribute(L"id", UniqueIdentifierToString(item.GetGuid()));
        node.setAttribute(L"name", item.GetName());
        const std::pair<const wchar_t*, const std::wstring*> texts[] = {{L"author", &item.GetAuthor()},
                                                                        {L"company", &item.GetCompany()},
                                                                        {L"comment", &item.GetComment()}};
        for (const auto& [key, value] : texts)
            if (!value->empty())
                node.setAttribute(key, *value);
        if (item.IsExcluded())
            node.setAttribute(L"excluded", L"1");
        if (item.IsStandardElements())
            node.setAttribute(L"standard", L"1");
    }

    static void writeGroup(const ILibrariesGroup& group, pal::xml::Node& node) {
        // The group's own attributes go on the node it is given, which for the configuration is
        // the root. Subgroups are written recursively before libraries, so the file's nesting
        // follows the tree.
        writeItem(group, node);
        for (std::size_t i = 0; i < group.GetSubGroupsCount(); ++i) {
            pal::xml::Node child = node.appendChild(kGroup);
            writeGroup(*group.GetSubGroup(i), child);
        }
        for (std::size_t i = 0; i < group.GetLibrariesCount(); ++i) {
            const ILibrary& library = *group.GetLibrary(i);
            pal::xml::Node child = node.appendChild(kLibrary);
            writeItem(library, child);
            // path follows the common attributes, symbols is written only when set, and each
            // excluded document becomes an Excluded child holding just its name.
            child.setAttribute(L"path", library.GetPath());
            if (library.IsSymbolElements())
                child.setAttribute(L"symbols", L"1");
            for (const std::wstring& document : library.GetExcludedDocuments())
                child.appendChild(kExcluded).setAttribute(L"name", document);
        }
    }
};

bool IConfiguration::Load() {
    // Reads into a fresh configuration, so a missing or broken file leaves this one untouched;
    // Transfer moves the members over only after success.
    IConfiguration fresh(L"");
    bool legacy = false;
    std::wstring error;
    if (path_.empty() || !ConfigurationFile::Read(path_, fresh, legacy, error)) {
        lastError_ = path_.empty() ? std::wstring(L"The library configuration has no file") : error;
        log(DVLogWarning, L"%s", lastError_.c_str());
        return false;
    }
    lastError_.clear();
    // Compared before Transfer overwrites the name, so NotifyNameChanged fires only when the
    // file's name differs from the current one.
    const bool renamed = fresh.GetName() != GetName();
    ConfigurationFile::Transfer(fresh, *this);
    // A legacy INI file counts as modified, so the next save writes it out as XML; an XML file
    // loads unmodified.
    SetModified(legacy);
    if (renamed)
        NotifyNameChanged();
    // Group clients hear of the replaced tree only once identity and modified state are already in
    // place.
    Tell([this](ILibrariesGroup::IClient* c) { c->OnGroupReplaced(this); });
    return true;
}

bool IConfiguration::Reload() {
    if (!Load())
        return false;
    // Configuration clients hear OnReloaded only after a successful load; after a failed reload
    // they hear nothing.
    configurationClients_.tell([this](IClient* c) { c->OnReloaded(this); });
    return true;
}

bool IConfiguration::WriteTo(const std::wstring& path) {
    // Writes without touching the path or the modified state, which Save and SaveAs set after a
    // success. On failure the message names the configuration and carries the outcome's reason.
    const pal::WriteOutcome written = ConfigurationFile::Write(*this, path);
    if (!written) {
        lastError_ = format(L"The library configuration \"%s\" could not be saved: %hs", GetName().c_str(),
                            written.message.c_str());
        log(DVLogFailure, L"%s", lastError_.c_str());
        return false;
    }
    lastError_.clear();
    return true;
}

bool IConfiguration::Save(bool always) {
    // Without a file, an unconditional save asks for one, while an ordinary save has nothing to do
    // and succeeds. Unmodified content is rewritten only when always is set.
    if (path_.empty())
        return always ? SaveAs() : true;
    if (!always && !modified_)
        return true;
    if (!WriteTo(path_))
        return false;
    SetModified(false);
    return true;
}

bool IConfiguration::SaveAs() {
    // The dialog starts at the current file, or at the name when there is none. An empty choice
    // gives false.
    const std::wstring chosen = AskForConfigurationFile(false, path_.empty() ? GetName() : path_);
    return !chosen.empty() && SaveAs(chosen);
}

bool IConfiguration::SaveAs(const std::wstring& path) {
    // The configuration moves to the new path only after writing there succeeds, so a failed Save
    // As keeps the old file as its home.
    if (path.empty() || !WriteTo(path))
        return false;
    SetPath(path);
    SetModified(false);
    return true;
}

} // namespace DocumentsMenu

/*
 * Copies a registry subtree into an in-memory RegistryTree of named values and named child keys,
 * writes such a tree back, and converts it to and from a line-based text profile. Reading opens
 * one key and recurses depth-first, values before subkeys, sharing one name buffer across the
 * walk. Writing creates each key, sets its values, then recurses, and keeps going after a failure
 * so that as much as possible lands. The text form is a header line, then for each key a bracketed
 * path line followed by "type name=hex" lines. Parsing rebuilds the tree by descending along each
 * bracketed path, so value lines must follow a path line.
 */
#include "RegistryTree.h"

#include "pal/registry.h"
#include "pal/text.h"

#include <cstdio>

namespace dvkernel {

namespace {

// Owns one open registry handle and closes it on destruction; copying is deleted so that only one
// object ever closes it.
class Key {
public:
    Key() = default;
    ~Key() {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    bool open(HKEY root, const std::wstring& path, REGSAM access) {
        // An empty path passes nullptr, which makes the call open a new handle to root itself.
        return RegOpenKeyExW(root, path.empty() ? nullptr : path.c_str(), 0, access, &m_key) == ERROR_SUCCESS;
    }
    bool create(HKEY root, const std::wstring& path) {
        // Opens the key if it exists or creates it, with full access, as a key that persists.
        return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                               nullptr, &m_key, nullptr) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

std::wstring join(const std::wstring& a, const std::wstring& b) {
    // Joins with a backslash unless one side is empty: join(L"", L"A") gives "A" and join(L"A",
    // L"B") gives "A\B".
    return a.empty() ? b : b.empty() ? a : a + L"\\" + b;
}

// `name` holds any value name: value names may be as long as the platform allows (key names are
// at most 255). One buffer serves the whole walk rather than one cleared for every key.
void readInto(HKEY key, RegistryTree& tree, std::vector<wchar_t>& name) {
    for (DWORD i = 0;; ++i) {
        // nameLength is reset on every pass because the call overwrites it with the length it
        // wrote; passing no data buffer asks only for the type and size.
        DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = 0;
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        RegistryValue value{type, std::vector<BYTE>(size)};
        // The data is queried by name into a buffer of the enumerated size and trimmed to the byte
        // count the query reports; empty data passes nullptr.
        DWORD read = size;
        RegQueryValueExW(key, name.data(), nullptr, &type, value.data.empty() ? nullptr : value.data.data(),
                         &read);
        value.data.resize(read);
        // The name is built from its reported length because the shared buffer is never cleared
        // and may hold a longer earlier name.
        tree.values[std::wstring(name.data(), nameLength)] = std::move(value);
    }
    for (DWORD i = 0;; ++i) {
        // 256 characters hold the longest key name, 255, plus its terminator.
        wchar_t keyName[256];
        DWORD keyLength = 256;
        if (RegEnumKeyExW(key, i, keyName, &keyLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Key child;
        // A subkey that cannot be opened is skipped, and only then is its entry created in
        // tree.keys.
        if (child.open(key, std::wstring(keyName, keyLength), KEY_READ))
            readInto(child.get(), tree.keys[std::wstring(keyName, keyLength)], name);
    }
}

bool writeInto(HKEY key, const RegistryTree& tree) {
    // Failures are collected rather than returned early, so each remaining value and key is still
    // tried.
    bool ok = true;
    for (const auto& [name, value] : tree.values)
        ok &= RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(),
                             static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
    for (const auto& [name, child] : tree.keys) {
        Key sub;
        // ok comes last so that an earlier failure does not skip creating and writing this child.
        ok = sub.create(key, name) && writeInto(sub.get(), child) && ok;
    }
    return ok;
}

// The parser requires the first line to equal this exactly.
constexpr std::string_view kHeader = "DravikProfile 1";

// Percent-escapes only the characters the profile syntax uses, as two upper-case hex digits: "a=b"
// becomes "a%3Db". Backslashes stay, so paths keep their separators.
std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '=' || c == '[' || c == ']' || c == '\r' || c == '\n') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses escape, accepting either case of hex digit; "%3D" gives "=", while a '%' followed by
// fewer than two characters or by a non-hex one makes the whole text invalid.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

void formatKey(const std::wstring& path, const RegistryTree& tree, std::string& out) {
    // The root is written with an empty path as "[]", and each key's values come before its
    // children.
    out += "[" + escape(pal::text::toUtf8(path)) + "]\n";
    for (const auto& [name, value] : tree.values) {
        // The type is written in decimal, then the escaped name, then the data bytes in hex.
        out += std::to_string(value.type) + " " + escape(pal::text::toUtf8(name)) + "=";
        // Two lower-case digits a byte, written directly: a profile holds many bytes.
        constexpr char kDigits[] = "0123456789abcdef";
        for (const BYTE b : value.data) {
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
        }
        out += "\n";
    }
    for (const auto& [name, child] : tree.keys)
        formatKey(join(path, name), child, out);
}

// Walks from root along the backslash-separated segments, creating missing nodes; "A\B" yields
// root.keys["A"].keys["B"] and an empty path yields root. An empty segment, as in a leading or
// doubled backslash, returns nullptr.
RegistryTree* descend(RegistryTree& root, const std::wstring& path) {
    RegistryTree* node = &root;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find(L'\\', start), path.size());
        if (end == start)
            return nullptr;
        node = &node->keys[path.substr(start, end - start)];
        start = end + 1;
    }
    return node;
}

} // namespace

std::optional<RegistryTree> readRegistryTree(HKEY root, const std::wstring& path) {
    Key key;
    if (!key.open(root, path, KEY_READ))
        return std::nullopt;
    RegistryTree tree;
    // 16384 characters hold the longest value name the platform allows.
    std::vector<wchar_t> name(16384);
    readInto(key.get(), tree, name);
    return tree;
}

bool writeRegistryTree(HKEY root, const std::wstring& path, const RegistryTree& tree) {
    pal::reg::Batch batch; // the tree lands whole, with one sync
    Key key;
    // The batch is committed whether or not the write succeeded; the result is true only when both
    // succeed.
    const bool written = key.create(root, path) && writeInto(key.get(), tree);
    return batch.commit() && written;
}

bool deleteRegistryTree(HKEY root, const std::wstring& path) {
    // Removes every subkey and value under path; a key that does not exist counts as already
    // deleted.
    const LSTATUS status = RegDeleteTreeW(root, path.c_str());
    if (status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND;
    // Then removes the emptied key itself, and still reports success if that fails but the key is
    // gone.
    return RegDeleteKeyW(root, path.c_str()) == ERROR_SUCCESS || !registryKeyExists(root, path);
}

bool registryKeyExists(HKEY root, const std::wstring& path) {
    Key key;
    return key.open(root, path, KEY_READ);
}

// Returns the immediate subkey names, or an empty list when the key cannot be opened; enumeration
// stops at the first failing call.
std::vector<std::wstring> registrySubKeys(HKEY root, const std::wstring& path) {
    std::vector<std::wstring> names;
    Key key;
    if (!key.open(root, path, KEY_READ))
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

std::string formatProfileFile(const RegistryTree& tree) {
    std::string out(kHeader);
    out += "\n";
    // The root goes out with an empty path, so its header line is "[]".
    formatKey(L"", tree, out);
    return out;
}

std::optional<RegistryTree> parseProfileFile(std::string_view text) {
    RegistryTree tree;
    RegistryTree* current = nullptr;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // every line ends: a cut file is damaged
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != kHeader)
                return std::nullopt;
            first = false;
            continue;
        }
        // A path line selects, creating if needed, the node later value lines go to; "[]" selects
        // the root.
        if (!line.empty() && line.front() == '[') {
            if (line.back() != ']')
                return std::nullopt;
            const auto path = unescape(line.substr(1, line.size() - 2));
            if (!path || !(current = descend(tree, pal::text::fromUtf8(*path))))
                return std::nullopt;
            continue;
        }
        const std::size_t space = line.find(' '), equals = line.find('=');
        // The first '=' is the separator because escape turns any '=' in a name into "%3D"; an
        // empty line or one with no bracketed path before it is rejected.
        if (!current || space == std::string_view::npos || equals == std::string_view::npos || equals < space)
            return std::nullopt;
        RegistryValue value;
        const std::string_view type = line.substr(0, space);
        // At most nine digits keeps the number below 2^32, so it fits a DWORD.
        if (type.empty() || type.find_first_not_of("0123456789") != std::string_view::npos || type.size() > 9)
            return std::nullopt;
        value.type = static_cast<DWORD>(std::stoul(std::string(type)));
        const auto name = unescape(line.substr(space + 1, equals - space - 1));
        // "1 Name=4100" yields type 1, name "Name" and bytes 0x41, 0x00; a repeated name replaces
        // the earlier value.
        const std::string_view hex = line.substr(equals + 1);
        if (!name || hex.size() % 2 != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            value.data.push_back(static_cast<BYTE>(high * 16 + low));
        }
        current->values[pal::text::fromUtf8(*name)] = std::move(value);
    }
    if (first)
        return std::nullopt;
    return tree;
}

} // namespace dvkernel

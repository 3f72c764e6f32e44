/*
 * Reads and writes named settings as text through a CXTPPropExchange. Each PX_ function formats a
 * typed value as text when storing. When loading, it parses the text back and falls back to the
 * caller's default when the text is absent or does not fit. The XML node class keeps each value as
 * an attribute on an element of a shared document; sections are child elements on the parent's
 * document, and item sections are repeated children of one name, fetched by index. An enumerator
 * walks those item sections, taking its count from the caller when storing and from the document
 * when loading, so GetPosition has to run before GetNext.
 */
#include "xtp/PropExchange.h"

#include "pal/path.h"
#include "pal/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace {

// Index 0 maps to POSITION 1, so every valid position is non-null and null can mark the end of a
// walk; fromPosition subtracts the same 1.
POSITION toPosition(DWORD index) {
    return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(index) + 1);
}
DWORD fromPosition(POSITION pos) {
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pos) - 1);
}

// Whole-text integer reading: "12x", "", out-of-range text are not numbers.
bool readInteger(const CString& text, long long low, long long high, long long& out) {
    // wcstoll skips leading white space, so " 12" reads as 12, but trailing white space stops the
    // read short of the end and is refused.
    const wchar_t* s = text.GetString();
    if (*s == L'\0')
        return false;
    wchar_t* end = nullptr;
    // errno is cleared first so that an ERANGE seen below comes from this call alone.
    errno = 0;
    // Only a text opening with 0x or 0X is read in base 16 ("0x1F" gives 31); anything else is
    // read in base 10, so "-0x10" stops at the x and is refused.
    const bool hex = s[0] == L'0' && (s[1] == L'x' || s[1] == L'X');
    const long long v = std::wcstoll(s, &end, hex ? 16 : 10);
    // low and high come from the caller's target type, so a value that parses but would not fit,
    // such as 3000000000 for an int, is refused rather than cut down.
    if (errno != 0 || end == s || *end != L'\0' || v < low || v > high)
        return false;
    out = v;
    return true;
}

// "a,b,c" with exactly `count` integers.
bool readIntegers(const CString& text, std::vector<long>& out, size_t count) {
    out.clear();
    const std::wstring all = text.GetString();
    size_t start = 0;
    for (;;) {
        const size_t comma = all.find(L',', start);
        // Each piece runs from start to the next comma, or to the end for the last piece; trimming
        // lets "10, 20" read like "10,20".
        CString piece(
            all.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start).c_str());
        piece.Trim();
        long long v = 0;
        // The size test refuses a piece that arrives after count values are already taken, so
        // "1,2,3" with count 2 fails on its third piece; an empty piece, as in "1,,2", fails the
        // integer read.
        if (out.size() == count ||
            !readInteger(piece, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), v))
            return false;
        out.push_back(static_cast<long>(v));
        // The last piece settles the count: "5" alone with count 2 gives one value and returns
        // false.
        if (comma == std::wstring::npos)
            return out.size() == count;
        start = comma + 1;
    }
}

// A number's decimal text, as std::to_wstring writes it, without a formatted print: a saved
// layout holds hundreds of numbers.
template <class T> void appendDecimal(std::wstring& out, T value) {
    // 24 chars hold any 64-bit value with its sign; to_chars writes ASCII, and each char widens to
    // one wchar_t as it is inserted.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    out.insert(out.end(), static_cast<const char*>(digits), end);
}

// Joined with commas and no spaces: {10, -5} becomes "10,-5", the form readIntegers reads back.
CString joinIntegers(std::initializer_list<long> values) {
    std::wstring s;
    for (long v : values) {
        if (!s.empty())
            s += L',';
        appendDecimal(s, v);
    }
    return CString(s.c_str());
}

// Stores `text`, or loads into `value` through `parse` (which answers whether the text fits);
// a load that finds nothing usable takes the default.
template <class T, class Parse, class Format>
BOOL exchange(CXTPPropExchange* pPX, LPCTSTR name, T& value, const T& fallback, Parse parse, Format format) {
    // Without an exchange, nothing is read or written and value keeps what it had, in either mode.
    if (pPX == nullptr)
        return FALSE;
    if (pPX->IsStoring()) {
        CString text = format(value);
        return pPX->ExchangeText(name, text);
    }
    CString text;
    // A missing property and a refused text both end in the fallback with FALSE; each parser here
    // writes its output only when it accepts, so a refused text never leaves a half-read value.
    if (pPX->ExchangeText(name, text) && parse(text, value))
        return TRUE;
    value = fallback;
    return FALSE;
}

// The accepted range is T's own, widened to long long: for DWORD and UINT the low end is 0, so
// "-1" loads the default, while "4294967295" loads in full.
template <class T> BOOL exchangeInteger(CXTPPropExchange* pPX, LPCTSTR name, T& value, T fallback) {
    return exchange(
        pPX, name, value, fallback,
        [](const CString& text, T& out) {
            long long v = 0;
            if (!readInteger(text, static_cast<long long>(std::numeric_limits<T>::min()),
                             static_cast<long long>(std::numeric_limits<T>::max()), v))
                return false;
            out = static_cast<T>(v);
            return true;
        },
        [](const T& v) {
            std::wstring text;
            appendDecimal(text, v);
            return CString(text.c_str());
        });
}

} // namespace

// --- enumerator ---

CXTPPropExchangeEnumerator* CXTPPropExchange::GetEnumerator(LPCTSTR pszSection) {
    // Makes a new enumerator on each call, tied to this exchange and the section name; it holds no
    // count until GetPosition runs.
    return new CXTPPropExchangeEnumerator(this, pszSection);
}

CXTPPropExchangeEnumerator::CXTPPropExchangeEnumerator(CXTPPropExchange* pContainer, LPCTSTR pszSection)
    : container_(pContainer), section_(pszSection) {}

POSITION CXTPPropExchangeEnumerator::GetPosition(DWORD dwCount) {
    // Storing takes the caller's count, since those items are about to be written; loading counts
    // the children named section_ and caps them at kMaxItems.
    if (container_ == nullptr)
        return nullptr;
    if (container_->IsStoring()) {
        count_ = dwCount;
    } else {
        count_ = container_->CountItemSections(section_);
        if (count_ > CXTPPropExchange::kMaxItems)
            count_ = CXTPPropExchange::kMaxItems;
    }
    return count_ == 0 ? nullptr : toPosition(0);
}

CXTPPropExchange* CXTPPropExchangeEnumerator::GetNext(POSITION& pos) {
    if (pos == nullptr)
        return nullptr;
    const DWORD index = fromPosition(pos);
    // With count_ 3, positions 1, 2 and 3 stand for indexes 0, 1 and 2; after index 2, pos becomes
    // null and the walk ends.
    pos = index + 1 < count_ ? toPosition(index + 1) : nullptr;
    // Each call makes a new section object through the container; when storing, that appends a new
    // child element.
    return container_->GetItemSection(section_, index);
}

// --- XML ---

CXTPPropExchangeXMLNode::CXTPPropExchangeXMLNode(BOOL bLoading, CXTPPropExchangeXMLNode* pParent,
                                                 LPCTSTR lpszSection)
    : CXTPPropExchange(bLoading) {
    const std::wstring name = lpszSection != nullptr && *lpszSection != 0 ? lpszSection : L"Settings";
    if (pParent != nullptr) {
        doc_ = pParent->doc_;
        // An existing child of that name is reused, so two GetSection calls with the same name, or
        // with null and "Settings", work on one element.
        node_ = pParent->node_.child(name);
        // Only storing creates the element; a load from a missing section leaves node_ empty,
        // every read from it fails, and the typed exchanges give their defaults.
        if (!node_ && !bLoading)
            node_ = pParent->node_.appendChild(name);
        return;
    }
    // A top-level node starts its own document, with the section as the root element.
    doc_ = std::make_shared<pal::xml::Document>();
    node_ = doc_->resetRoot(name);
}

CXTPPropExchangeXMLNode::CXTPPropExchangeXMLNode(BOOL bLoading, pal::xml::Node node)
    : CXTPPropExchange(bLoading), node_(node) {}

CXTPPropExchangeXMLNode::~CXTPPropExchangeXMLNode() = default;

BOOL CXTPPropExchangeXMLNode::LoadFromFile(LPCTSTR lpszFileName) {
    if (lpszFileName == nullptr)
        return FALSE;
    // The old document is replaced before loading, so after a failed load this node no longer sees
    // the earlier content.
    doc_ = std::make_shared<pal::xml::Document>();
    const bool ok = static_cast<bool>(doc_->loadFile(pal::path::toNative(lpszFileName)));
    node_ = doc_->root();
    return ok && node_;
}

BOOL CXTPPropExchangeXMLNode::LoadFromString(LPCTSTR lpszXml) {
    doc_ = std::make_shared<pal::xml::Document>();
    // A null string gives an empty document and FALSE; the text reaches the parser as UTF-8.
    const bool ok = lpszXml != nullptr && doc_->loadString(pal::text::toUtf8(lpszXml));
    node_ = doc_->root();
    return ok && node_;
}

namespace {

// The document of `node` (its own, or a view of someone else's element alone) to `file`.
BOOL saveExchangeDocument(const std::shared_ptr<pal::xml::Document>& doc, const pal::xml::Node& node,
                          LPCTSTR file, bool unlessSame) {
    if (file == nullptr)
        return FALSE;
    pal::xml::Document alone;
    const pal::xml::Document* saved = doc.get();
    // A node that is its document's root is saved as the whole document; a section node, or one
    // without a document, is copied into a separate document, so the file holds that element alone
    // as its root.
    if (doc == nullptr || !(doc->root() == node)) {
        alone.assignCopy(node);
        saved = &alone;
    }
    const auto native = pal::path::toNative(file);
    return static_cast<bool>(unlessSame ? saved->saveUnlessSame(native) : saved->save(native));
}

} // namespace

BOOL CXTPPropExchangeXMLNode::SaveToFile(LPCTSTR lpszFileName) const {
    return saveExchangeDocument(doc_, node_, lpszFileName, false);
}

BOOL CXTPPropExchangeXMLNode::SaveToFileUnlessSame(LPCTSTR lpszFileName) const {
    return saveExchangeDocument(doc_, node_, lpszFileName, true);
}

// Returns the text of the whole shared document, even when called on a section; a node built from
// a bare element without a document gives empty text.
CString CXTPPropExchangeXMLNode::GetXML() const {
    if (doc_ == nullptr)
        return CString();
    return CString(pal::text::fromUtf8(doc_->toString()).c_str());
}

void CXTPPropExchangeXMLNode::PutSection(const CXTPPropExchangeXMLNode* pSection) {
    if (pSection == nullptr || !pSection->node_ || !node_ || IsLoading())
        return;
    // A child with the same name is removed first, so the copy takes its place instead of standing
    // beside it; only the first such child is looked up.
    if (pal::xml::Node old = node_.child(pSection->node_.name()))
        node_.removeChild(old);
    node_.appendCopy(pSection->node_);
}

BOOL CXTPPropExchangeXMLNode::IsSectionExists(LPCTSTR lpszSection) const {
    return lpszSection != nullptr && static_cast<bool>(node_.child(lpszSection));
}

CXTPPropExchange* CXTPPropExchangeXMLNode::GetSection(LPCTSTR pszSection) {
    return new CXTPPropExchangeXMLNode(IsLoading(), this, pszSection);
}

void CXTPPropExchangeXMLNode::EmptySection() {
    if (!node_ || IsLoading())
        return;
    node_.removeChildren();
    for (const auto& [name, value] : node_.attributes())
        node_.removeAttribute(name);
}

BOOL CXTPPropExchangeXMLNode::ExchangeText(LPCTSTR pszPropName, CString& value) {
    if (!node_ || pszPropName == nullptr)
        return FALSE;
    if (IsStoring()) {
        // Storing overwrites any earlier value of the same attribute.
        node_.setAttribute(pszPropName, value.GetString());
        return TRUE;
    }
    auto text = node_.attribute(pszPropName);
    // A missing attribute leaves value untouched and returns FALSE; the typed exchanges then apply
    // their defaults.
    if (!text)
        return FALSE;
    value = text->c_str();
    return TRUE;
}

BOOL CXTPPropExchangeXMLNode::IsPropertyPresent(LPCTSTR pszPropName) const {
    return pszPropName != nullptr && node_.hasAttribute(pszPropName);
}

CXTPPropExchange* CXTPPropExchangeXMLNode::GetItemSection(LPCTSTR pszSection, DWORD nIndex) {
    // The item shares this document, so SaveToFile and GetXML on the parent see what it writes.
    auto* item = new CXTPPropExchangeXMLNode(IsLoading(), pal::xml::Node());
    item->doc_ = doc_;
    if (IsStoring()) {
        // Storing ignores nIndex and appends a new child on each call, so items come out in the
        // order they are requested.
        item->node_ = node_.appendChild(pszSection);
    } else {
        std::vector<pal::xml::Node> all = node_.children(pszSection);
        // An index beyond the children leaves the item on an empty element, and all of its reads
        // fail.
        if (nIndex < all.size())
            item->node_ = all[nIndex];
    }
    return item;
}

DWORD CXTPPropExchangeXMLNode::CountItemSections(LPCTSTR pszSection) const {
    return static_cast<DWORD>(node_.children(pszSection).size());
}

// --- typed properties ---

BOOL PX_Bool(CXTPPropExchange* pPX, LPCTSTR pszPropName, BOOL& value, BOOL bDefault) {
    return exchange(
        pPX, pszPropName, value, bDefault,
        [](const CString& text, BOOL& out) {
            // Accepts exactly "1" or "0", or true or false in any case; " true" with a space is
            // refused. Storing writes "true" or "false".
            if (text == L"1" || pal::text::equalsNoCase(text.GetString(), L"true"))
                out = TRUE;
            else if (text == L"0" || pal::text::equalsNoCase(text.GetString(), L"false"))
                out = FALSE;
            else
                return false;
            return true;
        },
        [](const BOOL& v) { return CString(v ? L"true" : L"false"); });
}

BOOL PX_Bool(CXTPPropExchange* pPX, LPCTSTR pszPropName, bool& value, bool bDefault) {
    // The bool form goes through the BOOL exchange; a failed load leaves the default in v, and any
    // non-zero BOOL becomes true.
    BOOL v = value;
    const BOOL done = PX_Bool(pPX, pszPropName, v, bDefault);
    value = v != FALSE;
    return done;
}

BOOL PX_Int(CXTPPropExchange* pPX, LPCTSTR pszPropName, int& value, int nDefault) {
    return exchangeInteger(pPX, pszPropName, value, nDefault);
}

BOOL PX_Long(CXTPPropExchange* pPX, LPCTSTR pszPropName, long& value, long nDefault) {
    return exchangeInteger(pPX, pszPropName, value, nDefault);
}

BOOL PX_UInt(CXTPPropExchange* pPX, LPCTSTR pszPropName, UINT& value, UINT nDefault) {
    return exchangeInteger(pPX, pszPropName, value, nDefault);
}

BOOL PX_DWord(CXTPPropExchange* pPX, LPCTSTR pszPropName, DWORD& value, DWORD dwDefault) {
    return exchangeInteger(pPX, pszPropName, value, dwDefault);
}

BOOL PX_Double(CXTPPropExchange* pPX, LPCTSTR pszPropName, double& value, double dDefault) {
    return exchange(
        pPX, pszPropName, value, dDefault,
        [](const CString& text, double& out) {
            const wchar_t* s = text.GetString();
            wchar_t* end = nullptr;
            // The text must be used up and the value finite; this refuses "inf", "nan" and
            // overflows that wcstod turns into infinity.
            const double v = std::wcstod(s, &end);
            if (end == s || *end != L'\0' || !std::isfinite(v))
                return false;
            out = v;
            return true;
        },
        [](const double& v) {
            wchar_t buffer[64];
            // 17 significant digits are enough for any double to read back as the same value: 0.1
            // is written as 0.10000000000000001.
            std::swprintf(buffer, 64, L"%.17g", v);
            return CString(buffer);
        });
}

BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& value, LPCTSTR pszDefault) {
    const CString fallback(pszDefault != nullptr ? pszDefault : L"");
    return exchange(
        pPX, pszPropName, value, fallback,
        [](const CString& text, CString& out) {
            // Any text is accepted, so only a missing attribute gives the default; an empty
            // attribute loads as an empty string.
            out = text;
            return true;
        },
        [](const CString& v) { return v; });
}

BOOL PX_Point(CXTPPropExchange* pPX, LPCTSTR pszPropName, CPoint& value, CPoint ptDefault) {
    return exchange(
        pPX, pszPropName, value, ptDefault,
        [](const CString& text, CPoint& out) {
            std::vector<long> v;
            // Needs two comma-separated integers in x,y order: "10,-5" gives CPoint(10, -5).
            if (!readIntegers(text, v, 2))
                return false;
            out = CPoint(v[0], v[1]);
            return true;
        },
        [](const CPoint& p) {
            return joinIntegers({p.x, p.y});
        });
}

BOOL PX_Size(CXTPPropExchange* pPX, LPCTSTR pszPropName, CSize& value, CSize szDefault) {
    return exchange(
        pPX, pszPropName, value, szDefault,
        [](const CString& text, CSize& out) {
            std::vector<long> v;
            if (!readIntegers(text, v, 2))
                return false;
            out = CSize(v[0], v[1]);
            return true;
        },
        [](const CSize& s) {
            return joinIntegers({s.cx, s.cy});
        });
}

BOOL PX_Rect(CXTPPropExchange* pPX, LPCTSTR pszPropName, CRect& value, CRect rcDefault) {
    return exchange(
        pPX, pszPropName, value, rcDefault,
        [](const CString& text, CRect& out) {
            std::vector<long> v;
            // Needs four integers in left, top, right, bottom order, as in "0,0,640,480"; three or
            // five values fall back to the default.
            if (!readIntegers(text, v, 4))
                return false;
            out = CRect(v[0], v[1], v[2], v[3]);
            return true;
        },
        [](const CRect& r) {
            return joinIntegers({r.left, r.top, r.right, r.bottom});
        });
}

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// Two hex digits a byte; anything else is not a block.
bool readBlob(const CString& text, std::vector<BYTE>& out) {
    const int length = text.GetLength();
    // An odd length can't be split into pairs, so "0A1" is refused; an empty text is an empty
    // block.
    if (length % 2 != 0)
        return false;
    out.resize(static_cast<size_t>(length / 2));
    for (int i = 0; i < length; i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The high digit is multiplied by 16 and the low digit added: "7F" gives 7*16+15, which is
        // 127.
        out[static_cast<size_t>(i / 2)] = static_cast<BYTE>(high * 16 + low);
    }
    return true;
}

bool loadBlob(CXTPPropExchange* pPX, LPCTSTR name, std::vector<BYTE>& out) {
    // Only loading reads a block, and a missing property is refused before any text is read.
    if (pPX == nullptr || !pPX->IsLoading() || !pPX->IsPropertyPresent(name))
        return false;
    CString text;
    return pPX->ExchangeText(name, text) && readBlob(text, out);
}

} // namespace

BOOL PX_Blob(CXTPPropExchange* pPX, LPCTSTR pszPropName, BYTE* data, DWORD size) {
    if (pPX == nullptr || (data == nullptr && size != 0))
        return FALSE;
    if (pPX->IsStoring()) {
        std::wstring text;
        text.reserve(static_cast<size_t>(size) * 2);
        for (DWORD i = 0; i < size; ++i) {
            // Writes the high nibble first in uppercase: {0x0A, 0xFF} is written as "0AFF".
            text.push_back(kHexDigits[data[i] >> 4]);
            text.push_back(kHexDigits[data[i] & 0xF]);
        }
        CString value = text.c_str();
        return pPX->ExchangeText(pszPropName, value);
    }
    std::vector<BYTE> bytes;
    // The stored block must hold exactly size bytes. A wrong size, a missing property or bad hex
    // returns FALSE and leaves data untouched, with no default applied.
    if (!loadBlob(pPX, pszPropName, bytes) || bytes.size() != size)
        return FALSE;
    std::copy(bytes.begin(), bytes.end(), data);
    return TRUE;
}

// Parses the whole text to learn the byte count, so a caller can size a buffer before PX_Blob;
// gives 0 for a missing or malformed property or for a storing exchange.
DWORD PX_BlobSize(CXTPPropExchange* pPX, LPCTSTR pszPropName) {
    std::vector<BYTE> bytes;
    return loadBlob(pPX, pszPropName, bytes) ? static_cast<DWORD>(bytes.size()) : 0;
}

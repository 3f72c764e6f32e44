#include "DravikKernel/DocumentFile.h"

#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/TechRequirements.h"

#include "DVDiagnostics/DVLog.h"

#include "pal/atomic_file.h"
#include "pal/path.h"
#include "pal/regular_file.h"
#include "pal/share_lock.h"
#include "pal/text.h"
#include "win/error.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace Dravik::grb {
namespace {

static_assert(std::endian::native == std::endian::little, "the file's numbers are read as the machine's");

constexpr char kMagic[8] = {'D', 'V', 'G', 'R', 'B', '\x1a', '\r', '\n'};
constexpr std::size_t kHeaderSize = 24;
// Larger files are not documents this program writes; reading one would only exhaust memory.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t(1) << 30;
constexpr double kMaxPageSide = 100000.0; // millimetres

// A descriptor closed with its holder.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Drawings are read from regular files only. The file is opened without waiting, as a FIFO,
// device or socket under a drawing's name would hold the reader until someone wrote to it; such
// a file fails at once, with EISDIR for a folder and EINVAL for the rest.
FileDescriptor openRegularFile(const fs::path& path) {
    return FileDescriptor(pal::openRegularFile(path));
}

// Reads `count` bytes, fewer only where the file ends; false on a read error.
bool readUpTo(int fd, char* to, std::size_t count, std::size_t& got) {
    got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, to + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint32_t checksum(std::string_view bytes) {
    uLong c = ::crc32(0L, Z_NULL, 0);
    // zlib takes lengths of 32 bits; a document is far below, but the loop keeps it honest.
    while (!bytes.empty()) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
        c = ::crc32(c, reinterpret_cast<const Bytef*>(bytes.data()), n);
        bytes.remove_prefix(n);
    }
    return static_cast<std::uint32_t>(c);
}

class Writer {
public:
    std::string out;
    void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) { le(v, 4); }
    void u64(std::uint64_t v) { le(v, 8); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void str(const std::wstring& s) {
        if (s.empty())
            return u32(0);
        const std::string utf8 = pal::text::toUtf8(s);
        u32(static_cast<std::uint32_t>(utf8.size()));
        out += utf8;
    }
    void str(const ElementText& s) {
        u32(static_cast<std::uint32_t>(s.Utf8().size()));
        out += s.Utf8();
    }

private:
    void le(std::uint64_t v, int n) {
        // The file is little-endian, as this machine is: the bytes of the value are the bytes
        // of the file.
        char b[8];
        std::memcpy(b, &v, sizeof b);
        out.append(b, n);
    }
};

// Every read checks what is left first; the first failure sticks and all later reads give zero.
// A reader takes its bytes from memory, or piece by piece from a file's body so that a large
// document is never held twice: its long texts are read straight into their own strings.
class Reader {
public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}
    // The next `length` bytes of the file; their checksum is `Checksum()` once all are read.
    Reader(int fd, std::uint64_t length) : fd_(fd), unread_(length) {}
    bool ok() const { return ok_; }
    std::uint64_t left() const { return (b_.size() - pos_) + unread_; }
    bool fail() { return ok_ = false; }
    std::uint32_t Checksum() const { return static_cast<std::uint32_t>(crc_); }
    // The file could not be read, as against bytes that do not make a document.
    bool ReadFault() const { return readFault_; }

    std::uint8_t u8() { return take(1) ? static_cast<std::uint8_t>(b_[pos_ - 1]) : 0; }
    std::uint32_t u32() { return static_cast<std::uint32_t>(le(4)); }
    std::uint64_t u64() { return le(8); }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            fail();
        return v;
    }
    std::wstring str() { return pal::text::fromUtf8(bytes()); }
    // A string kept as the file has it: an element's text.
    ElementText text() { return ElementText::FromUtf8(bytes()); }
    std::string raw(std::size_t n) {
        std::string out;
        if (!ok_ || n > left()) {
            fail();
            return out;
        }
        out.reserve(n);
        const std::size_t held = std::min(n, b_.size() - pos_);
        out.append(b_.substr(pos_, held));
        pos_ += held;
        if (held < n && !readInto(out, n - held))
            out.clear();
        return out;
    }
    std::string bytes() { return raw(u32()); }
    // A count of records of at least `minSize` bytes each that the rest of the bytes can hold.
    std::uint32_t count(std::size_t minSize) {
        const std::uint32_t n = u32();
        if (ok_ && n > left() / minSize)
            fail();
        return ok_ ? n : 0;
    }

private:
    static constexpr std::size_t kPiece = 1 << 16;

    bool take(std::size_t n) {
        if (!ok_ || n > left() || !hold(n))
            return fail();
        pos_ += n;
        return true;
    }
    // At least `n` bytes (a number's) in the window, read from the file when it has them.
    bool hold(std::size_t n) {
        if (b_.size() - pos_ >= n)
            return true;
        std::string next(b_.substr(pos_));
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, kPiece) - next.size(), unread_));
        if (!readInto(next, want))
            return false;
        window_ = std::move(next);
        b_ = window_;
        pos_ = 0;
        return b_.size() >= n;
    }
    bool readInto(std::string& out, std::size_t n) {
        const std::size_t from = out.size();
        out.resize(from + n);
        std::size_t got = 0;
        if (fd_ < 0 || n > unread_ || !readUpTo(fd_, out.data() + from, n, got) || got != n) {
            readFault_ = fd_ >= 0;
            out.resize(from);
            return fail();
        }
        crc_ = ::crc32_z(crc_, reinterpret_cast<const Bytef*>(out.data() + from), n);
        unread_ -= n;
        return true;
    }
    std::uint64_t le(int n) {
        if (!take(n))
            return 0;
        std::uint64_t v = 0;
        std::memcpy(&v, b_.data() + pos_ - n, n);
        return v;
    }
    std::string_view b_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    int fd_ = -1;
    std::uint64_t unread_ = 0;
    std::string window_;
    uLong crc_ = ::crc32(0L, Z_NULL, 0);
    bool readFault_ = false;
};

bool coordsFit(ElementKind kind, std::size_t n) {
    switch (kind) {
    case ElementKind::Line:
    case ElementKind::SheetFrame:
        return n == 4;
    case ElementKind::Circle:
    case ElementKind::Text:
        return n == 3;
    case ElementKind::Arc:
        return n == 5;
    case ElementKind::Polyline:
        return n >= 4 && n % 2 == 0;
    case ElementKind::TitleBlock:
        return n == 2;
    case ElementKind::Picture:
        return n == 4;
    }
    return false;
}

// Pictures came with version 5. A drawing without one is written as version 4, so that a
// program that reads no pictures still opens it.
constexpr std::uint32_t kFirstPictureVersion = 5;

bool hasPictures(const DVDocument& c) {
    return std::ranges::any_of(c.GetElements(),
                               [](const Element& e) { return e.kind == ElementKind::Picture; });
}

// Fragments linked to their files came with version 7; a drawing without one keeps the version
// it had, so that a program that knows no links still opens it.
constexpr std::uint32_t kFirstLinkVersion = 7;

bool hasLinkedFragments(const DVDocument& c) {
    return std::ranges::any_of(
        c.GetObjects(), [](const DVContainerObject* o) { return o->GetTypeCode() == kObjectTypeFragment; });
}

// The linked fragment an element belongs to as the file keeps it: all ones for none, and for an
// id that names no linked fragment (the element was copied from another document).
std::uint64_t fragmentOwner(const DVDocument& c, const Element& e) {
    if (e.fragment < 0)
        return ~std::uint64_t(0);
    const CDVObject* owner = c.GetSafeObject(e.fragment);
    return owner != nullptr && owner->GetTypeCode() == kObjectTypeFragment
               ? static_cast<std::uint64_t>(e.fragment)
               : ~std::uint64_t(0);
}

// Elements' layers and levels came with version 6. A drawing whose elements all lie on layer 0
// at level 0 is written as before, so that a program that reads neither still opens it.
constexpr std::uint32_t kFirstLayerVersion = 6;

bool hasLayersOrLevels(const DVDocument& c) {
    return std::ranges::any_of(c.GetElements(),
                               [](const Element& e) { return e.layer != 0 || e.level != 0; });
}

std::uint32_t versionFor(const DVDocument& c) {
    if (hasLinkedFragments(c))
        return kFirstLinkVersion;
    if (hasLayersOrLevels(c))
        return kFirstLayerVersion;
    return hasPictures(c) ? kFirstPictureVersion : kFirstPictureVersion - 1;
}

// The properties section: its byte count and CRC-32, then the seven texts. Its own checksum
// lets it be trusted without reading the body around it.
constexpr std::size_t kBodyLead = 16;                 // kind, flags, current page
constexpr std::uint32_t kMaxPropertiesSize = 1 << 20; // texts a person typed, not data

void writeProperties(Writer& w, const CDVPropertySet& p) {
    Writer section;
    for (const std::wstring* s : {&p.GetAuthor(), &p.GetCompany(), &p.GetComments(), &p.GetTitle(),
                                  &p.GetSubject(), &p.GetCategory(), &p.GetKeywords()})
        section.str(*s);
    w.u32(static_cast<std::uint32_t>(section.out.size()));
    w.u32(checksum(section.out));
    w.out += section.out;
}

// Reads the section at the reader's place; false (and nothing set) when it is not sound.
bool readProperties(Reader& r, CDVPropertySet& out) {
    const std::uint32_t size = r.u32();
    const std::uint32_t sum = r.u32();
    if (!r.ok() || size > r.left() || size > kMaxPropertiesSize)
        return r.fail();
    const std::string section = r.raw(size);
    if (checksum(section) != sum)
        return r.fail();
    Reader s(section);
    CDVPropertySet p;
    p.SetAuthor(s.str());
    p.SetCompany(s.str());
    p.SetComments(s.str());
    p.SetTitle(s.str());
    p.SetSubject(s.str());
    p.SetCategory(s.str());
    p.SetKeywords(s.str());
    if (!s.ok() || s.left() != 0)
        return r.fail();
    out = std::move(p);
    return true;
}

std::wstring fileName(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

} // namespace

void writeObjects(Writer& w, const DVDocument& c) {
    const auto objects = c.GetObjects();
    w.u32(static_cast<std::uint32_t>(objects.size()));
    for (const DVContainerObject* o : objects) {
        w.u32(static_cast<std::uint32_t>(o->GetTypeCode()));
        w.u64(static_cast<std::uint64_t>(o->GetId()));
        w.str(o->name);
        if (const auto* layer = dynamic_cast<const LAYER*>(o)) {
            w.u32(layer->color);
            for (std::uint8_t b : layer->states)
                w.u8(b);
            w.f64(layer->lineWidth);
        } else if (const auto* point = dynamic_cast<const FIXING_POINT*>(o)) {
            w.u32(point->page);
            w.u32(point->type);
            w.u64(static_cast<std::uint64_t>(point->projection));
            w.str(point->comment);
            w.f64(point->x);
            w.f64(point->y);
            w.f64(point->angle);
            w.u8(point->visible ? 1 : 0);
        } else if (const auto* system = dynamic_cast<const CoordinateSystem3D*>(o)) {
            w.u32(system->page);
        } else if (const auto* fragment = dynamic_cast<const FragmentObject*>(o)) {
            w.u32(fragment->page);
            w.str(fragment->link);
            w.f64(fragment->x);
            w.f64(fragment->y);
        }
    }
}

// Ids are unique and not negative, pages exist, layer names are names; anything else is damage.
std::vector<std::shared_ptr<DVContainerObject>> readObjects(Reader& r, std::size_t pageCount,
                                                            std::uint32_t version) {
    std::vector<std::shared_ptr<DVContainerObject>> objects;
    std::set<std::int64_t> ids;
    const std::uint32_t count = r.count(16);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::uint32_t type = r.u32();
        const auto id = static_cast<std::int64_t>(r.u64());
        const std::wstring name = r.str();
        std::shared_ptr<DVContainerObject> object;
        std::uint32_t page = 0;
        if (type == kObjectTypeLayer) {
            auto layer = std::make_shared<LAYER>();
            layer->color = r.u32();
            for (std::uint8_t& b : layer->states)
                b = r.u8();
            layer->lineWidth = r.f64();
            if (!IsValidLayerName(name) || layer->lineWidth < 0)
                r.fail();
            object = layer;
        } else if (type == kObjectTypeLCS) {
            auto point = std::make_shared<FIXING_POINT>();
            point->page = page = r.u32();
            point->type = r.u32();
            point->projection = static_cast<std::int64_t>(r.u64());
            point->comment = r.str();
            point->x = r.f64();
            point->y = r.f64();
            point->angle = r.f64();
            point->visible = r.u8() != 0;
            object = point;
        } else if (type == kObjectTypeCS3D) {
            auto system = std::make_shared<CoordinateSystem3D>();
            system->page = page = r.u32();
            object = system;
        } else if (type == kObjectTypeFragment && version >= kFirstLinkVersion) {
            auto fragment = std::make_shared<FragmentObject>();
            fragment->page = page = r.u32();
            fragment->link = r.str();
            fragment->x = r.f64();
            fragment->y = r.f64();
            if (fragment->link.empty())
                r.fail();
            object = fragment;
        } else {
            r.fail();
            break;
        }
        if (id < 0 || !ids.insert(id).second || page >= pageCount)
            r.fail();
        object->name = name;
        object->SetId(id);
        objects.push_back(std::move(object));
    }
    return objects;
}

void writeId(Writer& w, const UniqueIdentifier& id) {
    w.out.append(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size());
}

UniqueIdentifier readId(Reader& r) {
    UniqueIdentifier id;
    const std::string bytes = r.raw(id.bytes.size());
    if (bytes.size() == id.bytes.size())
        std::memcpy(id.bytes.data(), bytes.data(), id.bytes.size());
    return id;
}

void writeTechRequirements(Writer& out, const TechReqState& state) {
    Writer w;
    w.u32(static_cast<std::uint32_t>(state.types.GetTypes().size()));
    for (const TechRequirementType& type : state.types.GetTypes()) {
        writeId(w, type.id);
        writeId(w, type.parent);
        w.u8(static_cast<std::uint8_t>((type.showHeader ? 1 : 0) | (type.resetNumeration ? 2 : 0)));
        w.str(type.name);
    }
    w.u32(static_cast<std::uint32_t>(state.requirements.size()));
    for (const TechRequirement::Properties& p : state.requirements) {
        w.u32(static_cast<std::uint32_t>(p.index));
        writeId(w, p.typeId);
        w.u32(static_cast<std::uint32_t>(p.sourceType));
        w.u8(p.suppressed ? 1 : 0);
        w.str(p.text);
        w.u32(static_cast<std::uint32_t>(p.pages.size()));
        for (const int page : p.pages)
            w.u32(static_cast<std::uint32_t>(page));
        w.u32(static_cast<std::uint32_t>(p.inscriptions.size()));
        for (const TechReqInscription& i : p.inscriptions) {
            w.u32(i.page);
            w.f64(i.x1);
            w.f64(i.y1);
            w.f64(i.x2);
            w.f64(i.y2);
        }
    }
    // The PDM links follow the list, only when there are any: a reader that knows none stops
    // before them, and a drawing without links is written as it always was.
    std::uint32_t linked = 0;
    for (const TechRequirement::Properties& p : state.requirements)
        linked += p.pdmId.empty() ? 0 : 1;
    if (linked > 0)
        w.u32(linked);
    for (const TechRequirement::Properties& p : state.requirements)
        if (!p.pdmId.empty()) {
            w.u32(static_cast<std::uint32_t>(p.index));
            w.str(p.pdmId);
        }
    out.u32(static_cast<std::uint32_t>(w.out.size()));
    out.out += w.out;
}

// The requirements are the person's work: what is sound in the section is kept and the rest
// is logged, so that one bad entry does not cost the drawing. Only a section that runs past
// the body is damage of the file.
TechReqState readTechRequirements(Reader& outer, const std::vector<Page>& pages) {
    TechReqState state;
    const std::uint32_t size = outer.u32();
    const std::string bytes = outer.raw(size);
    if (!outer.ok())
        return state;
    Reader r(bytes);
    const auto sheet = [&](std::uint32_t page) {
        return page < pages.size() && pages[page].kind == PageKind::Sheet;
    };
    const std::uint32_t typeCount = r.u32();
    std::uint32_t typesRead = 0;
    for (; typesRead < typeCount && r.ok(); ++typesRead) {
        TechRequirementType type;
        type.id = readId(r);
        type.parent = readId(r);
        const std::uint8_t flags = r.u8();
        type.showHeader = (flags & 1) != 0;
        type.resetNumeration = (flags & 2) != 0;
        type.name = r.str();
        if (!r.ok())
            break;
        if (!state.types.Add(type))
            DVLog_Write(DVLogWarning,
                        "A technical requirement type \"%ls\" repeats an id or names no main type "
                        "as its parent; it is left out",
                        type.name.c_str());
    }
    if (!r.ok()) {
        DVLog_Write(DVLogWarning, "The technical requirement types end after %u of %u; the rest is left out",
                    typesRead, typeCount);
        return state;
    }
    const std::uint32_t count = r.u32();
    std::set<int> indexes;
    std::uint32_t read = 0;
    for (; read < count && r.ok(); ++read) {
        TechRequirement::Properties p;
        p.index = static_cast<int>(r.u32());
        p.typeId = readId(r);
        p.sourceType = static_cast<int>(r.u32());
        p.suppressed = (r.u8() & 1) != 0;
        p.text = r.str();
        std::vector<std::uint32_t> onPages;
        const std::uint32_t pageCount = r.u32();
        for (std::uint32_t i = 0; i < pageCount && r.ok(); ++i)
            onPages.push_back(r.u32());
        std::vector<TechReqInscription> inscriptions;
        const std::uint32_t inscriptionCount = r.u32();
        for (std::uint32_t i = 0; i < inscriptionCount && r.ok(); ++i) {
            TechReqInscription in;
            in.page = r.u32();
            in.x1 = r.f64();
            in.y1 = r.f64();
            in.x2 = r.f64();
            in.y2 = r.f64();
            inscriptions.push_back(in);
        }
        if (!r.ok())
            break;
        if (p.index < 1 || !indexes.insert(p.index).second) {
            DVLog_Write(DVLogWarning, "Technical requirement %d repeats an index or has none; it is left out",
                        p.index);
            continue;
        }
        if (!p.typeId.IsNull() && state.types.Find(p.typeId) == nullptr) {
            DVLog_Write(DVLogWarning,
                        "Technical requirement %d names a type the drawing does not have; it "
                        "is kept without a type",
                        p.index);
            p.typeId = {};
        }
        for (const std::uint32_t page : onPages) {
            if (!sheet(page))
                DVLog_Write(DVLogWarning,
                            "Technical requirement %d stands on page %u, which is no sheet of "
                            "the drawing; it is kept off that page",
                            p.index, page);
            else if (!std::ranges::binary_search(p.pages, static_cast<int>(page)))
                p.pages.insert(std::ranges::upper_bound(p.pages, static_cast<int>(page)),
                               static_cast<int>(page));
        }
        for (const TechReqInscription& in : inscriptions)
            if (std::ranges::binary_search(p.pages, static_cast<int>(in.page)))
                p.inscriptions.push_back(in);
            else
                DVLog_Write(DVLogWarning,
                            "A leader of technical requirement %d lies on a page it is not on; "
                            "it is left out",
                            p.index);
        state.requirements.push_back(std::move(p));
    }
    if (!r.ok()) {
        DVLog_Write(DVLogWarning, "The technical requirements end after %u of %u; the rest is left out", read,
                    count);
        return state;
    }
    if (r.left() == 0)
        return state;
    const std::uint32_t links = r.count(8);
    for (std::uint32_t i = 0; i < links && r.ok(); ++i) {
        const int index = static_cast<int>(r.u32());
        std::wstring id = r.str();
        auto linked = std::ranges::find(state.requirements, index, &TechRequirement::Properties::index);
        if (!r.ok() || id.empty() || linked == state.requirements.end()) {
            DVLog_Write(DVLogWarning,
                        "A PDM link of technical requirement %d names no requirement; it is left out", index);
            continue;
        }
        linked->pdmId = std::move(id);
        linked->sourceType = kTechRequirementFromPdm;
    }
    return state;
}

std::string Encode(const DravikDocument2& document) {
    const DVDocument& c = *document.Cont2D();
    Writer w;
    w.out.reserve(64 + c.GetElements().size() * 64);
    w.u32(static_cast<std::uint32_t>(document.GetKind()));
    w.u64(document.GetFlags());
    w.u32(static_cast<std::uint32_t>(c.GetCurrentPage()));
    writeProperties(w, document.GetProperties());
    w.u32(static_cast<std::uint32_t>(c.GetPages().size()));
    for (const Page& p : c.GetPages()) {
        w.u32(static_cast<std::uint32_t>(p.kind));
        w.f64(p.width);
        w.f64(p.height);
        w.str(p.name);
    }
    w.u32(static_cast<std::uint32_t>(c.GetVariables().size()));
    for (const Variable& v : c.GetVariables()) {
        w.u8(static_cast<std::uint8_t>(v.type));
        w.str(v.name);
        w.str(v.expression);
        w.f64(v.value);
    }
    const std::uint32_t version = versionFor(c);
    const bool linked = version >= kFirstLinkVersion;
    w.u32(static_cast<std::uint32_t>(c.GetElements().size()));
    for (const Element& e : c.GetElements()) {
        w.u8(static_cast<std::uint8_t>(e.kind));
        w.u32(e.page);
        w.u32(e.color);
        if (version >= kFirstLayerVersion) {
            w.u32(static_cast<std::uint32_t>(e.layer));
            w.u32(static_cast<std::uint32_t>(e.level));
        }
        w.str(e.name);
        w.u32(static_cast<std::uint32_t>(e.coords.size()));
        for (double d : e.coords)
            w.f64(d);
        w.str(e.text);
        if (e.kind == ElementKind::Picture) {
            w.u32(static_cast<std::uint32_t>(e.picture.size()));
            w.out += e.picture;
        }
        if (linked)
            w.u64(fragmentOwner(c, e));
    }
    w.u32(static_cast<std::uint32_t>(document.GetPictures().size()));
    for (const auto& [name, png] : document.GetPictures()) {
        w.str(name);
        w.u32(static_cast<std::uint32_t>(png.size()));
        w.out += png;
    }
    writeObjects(w, c);
    writeTechRequirements(w, c.GetTechRequirements().GetState());

    Writer header;
    header.out.append(kMagic, sizeof kMagic);
    header.u32(version);
    header.u32(checksum(w.out));
    header.u64(w.out.size());
    return header.out + w.out;
}

namespace {

// The fixed start of a file: what it says of the body that follows.
struct Header {
    std::uint32_t version = 0;
    std::uint32_t sum = 0;
    std::uint64_t length = 0;
};

// Null when the first bytes of a file of `size` bytes (at most the header's) start a document
// whose body is all the rest; else why not.
const wchar_t* readHeader(std::string_view bytes, std::uint64_t size, Header& header) {
    if (size == 0)
        return L"the file is empty";
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return L"the file is not a document of this program";
    if (bytes.size() < kHeaderSize)
        return L"the file is cut short";
    Reader head(bytes.substr(sizeof kMagic, kHeaderSize - sizeof kMagic));
    header.version = head.u32();
    header.sum = head.u32();
    header.length = head.u64();
    if (header.version == 0)
        return L"the file is damaged";
    if (header.version > kFormatVersion)
        return L"the file was written by a newer version of the program";
    if (header.length > size - kHeaderSize)
        return L"the file is cut short";
    if (header.length < size - kHeaderSize)
        return L"the file is damaged";
    return nullptr;
}

// The body, read in full; nothing of the document changes unless all of it is sound. A body read
// from a file is checked against the header's `sum` once read, before it is taken.
bool decodeBody(Reader& r, std::uint32_t version, DravikDocument2& document,
                std::optional<std::uint32_t> sum = std::nullopt);

} // namespace

bool Decode(std::string_view bytes, DravikDocument2& document, std::wstring* error) {
    Header header;
    const wchar_t* why = readHeader(bytes, bytes.size(), header);
    const std::string_view body = why ? std::string_view() : bytes.substr(kHeaderSize);
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The fuzz build reads past the checksum, so that mutated bodies reach the parser.
    if (!why && checksum(body) != header.sum)
        why = L"the file is damaged";
#endif
    Reader r(body);
    if (!why && !decodeBody(r, header.version, document))
        why = L"the file is damaged";
    if (why && error)
        *error = why;
    return why == nullptr;
}

namespace {

bool decodeBody(Reader& r, std::uint32_t version, DravikDocument2& document,
                std::optional<std::uint32_t> sum) {
    const std::uint32_t kind = r.u32();
    const std::uint64_t flags = r.u64();
    const std::uint32_t current = r.u32();
    CDVPropertySet properties;
    if (version >= 2)
        readProperties(r, properties);
    std::vector<Page> pages(r.count(24));
    for (Page& p : pages) {
        const std::uint32_t pageKind = r.u32();
        p.kind = static_cast<PageKind>(pageKind);
        p.width = r.f64();
        p.height = r.f64();
        p.name = r.str();
        if (pageKind != 1 && pageKind != 2)
            r.fail();
        if (!(p.width > 0 && p.width <= kMaxPageSide && p.height > 0 && p.height <= kMaxPageSide))
            r.fail();
    }
    std::vector<Variable> vars(r.count(17));
    std::set<std::wstring> names;
    for (Variable& v : vars) {
        const std::uint8_t type = r.u8();
        v.type = static_cast<VarType>(type);
        v.name = r.str();
        v.expression = r.str();
        v.value = r.f64();
        if (type > 1 || v.name.empty() || !names.insert(v.name).second)
            r.fail();
    }
    const bool layered = version >= kFirstLayerVersion;
    std::vector<Element> elements(r.count(layered ? 29 : 21));
    for (Element& e : elements) {
        const std::uint8_t k = r.u8();
        e.kind = static_cast<ElementKind>(k);
        e.page = r.u32();
        e.color = r.u32();
        if (layered) {
            e.layer = static_cast<std::int32_t>(r.u32());
            e.level = static_cast<std::int32_t>(r.u32());
            if (e.layer < 0)
                r.fail();
        }
        e.name = r.str();
        e.coords.resize(r.count(8));
        for (double& d : e.coords)
            d = r.f64();
        e.text = r.text();
        const std::uint8_t lastKind = version >= kFirstPictureVersion ? 8 : 7;
        if (k < 1 || k > lastKind || !coordsFit(e.kind, e.coords.size()) || e.page >= pages.size())
            r.fail();
        if (r.ok() && e.kind == ElementKind::Picture) {
            // A picture covers a rectangle and has something to show in it.
            e.picture = r.bytes();
            if (e.picture.empty() || !(e.coords[0] < e.coords[2] && e.coords[1] < e.coords[3]))
                r.fail();
        }
        if (version >= kFirstLinkVersion) {
            const std::uint64_t owner = r.u64();
            e.fragment = owner == ~std::uint64_t(0) ? -1 : static_cast<std::int64_t>(owner);
            if (e.fragment < -1)
                r.fail();
        }
        if (!r.ok())
            break;
    }
    std::vector<std::pair<std::wstring, std::string>> pictures(r.count(8));
    std::set<std::wstring> pictureNames;
    for (auto& [name, png] : pictures) {
        name = r.str();
        png = r.bytes();
        if (name.empty() || !pictureNames.insert(name).second)
            r.fail();
    }
    std::vector<std::shared_ptr<DVContainerObject>> objects;
    if (version >= 3)
        objects = readObjects(r, pages.size(), version);
    // An element belongs to a linked fragment the file holds, or to none.
    for (const Element& e : elements)
        if (e.fragment >= 0 && std::ranges::none_of(objects, [&](const auto& o) {
                return o->GetId() == e.fragment && o->GetTypeCode() == kObjectTypeFragment;
            }))
            r.fail();
    TechReqState requirements;
    if (version >= 4 && r.ok())
        requirements = readTechRequirements(r, pages);
    if (!r.ok() || r.left() != 0 || !IsKnownDocumentKind(kind) || pages.empty() || current >= pages.size())
        return false;
    if (sum && r.Checksum() != *sum)
        return false;

    document.SetKind(static_cast<DocumentKind>(kind));
    document.SetFlag(~std::uint64_t(0), false);
    document.SetFlag(flags);
    document.Cont2D()->LoadContent(std::move(pages), std::move(vars), std::move(elements));
    document.Cont2D()->LoadObjects(std::move(objects));
    document.Cont2D()->GetTechRequirements().LoadState(std::move(requirements));
    document.Cont2D()->SetCurrentPage(static_cast<int>(current));
    document.SetPictures(std::move(pictures));
    // The file's preview shows the content it was kept with: a save of it unchanged keeps it.
    document.SetPicturesCurrent();
    document.SetProperties(std::move(properties));
    return true;
}

} // namespace

std::unique_ptr<CDvw32Doc> LoadFile(const std::wstring& path, std::wstring* error) {
    auto failed = [&](const std::wstring& why) {
        if (error)
            *error = L"Cannot open " + fileName(path) + L": " + why + L".";
        return nullptr;
    };
    const fs::path p = pal::path::toNative(path);
    const FileDescriptor file = openRegularFile(p);
    if (!file)
        return failed(errno == EINVAL || errno == EISDIR ? L"it is not a file" : L"the file cannot be read");
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return failed(L"the file cannot be read");
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > kMaxFileSize)
        return failed(L"the file is too large to be a document");
    // The body is read piece by piece after its header: a document is never held whole beside
    // what is read from it.
    std::string head(kHeaderSize, '\0');
    std::size_t got = 0;
    if (!readUpTo(file.get(), head.data(), head.size(), got))
        return failed(L"the file cannot be read");
    head.resize(got);
    Header header;
    if (const wchar_t* why = readHeader(head, size, header))
        return failed(why);
    auto document = std::make_unique<CDvw32Doc>();
    Reader body(file.get(), header.length);
    if (!decodeBody(body, header.version, *document, header.sum))
        return failed(body.ReadFault() ? L"the file cannot be read" : L"the file is damaged");
    document->SetPathName(path);
    // A file the user may not write is opened read-only, so that saving goes elsewhere.
    document->SetReadOnly(::access(p.c_str(), W_OK) != 0);
    return document;
}

bool SaveFile(const DravikDocument2& document, const std::wstring& path, std::wstring* error) {
    const pal::WriteOutcome outcome = pal::writeFileAtomically(pal::path::toNative(path), Encode(document));
    if (!outcome && error)
        *error = L"Cannot save " + fileName(path) + L": " + pal::text::fromUtf8(outcome.message) + L".";
    return outcome.ok;
}

bool SaveFileHeld(const DravikDocument2& document, const std::wstring& path, std::wstring* error, int& lock) {
    const pal::WriteOutcome outcome =
        pal::writeFileAtomicallyHeld(pal::path::toNative(path), Encode(document), lock);
    if (!outcome && error)
        *error = L"Cannot save " + fileName(path) + L": " + pal::text::fromUtf8(outcome.message) + L".";
    return outcome.ok;
}

std::wstring DescribeHolders(const std::wstring& path) {
    std::wstring holders;
    if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
        for (const auto& [application, program] : shell->GetFileLockers(path.c_str()))
            holders += (holders.empty() ? L"" : L", ") + application +
                       (program.empty() ? std::wstring() : L" (" + program + L")");
    return holders.empty() ? std::wstring(L"another program") : holders;
}

bool IsLockedElsewhere(const std::wstring& path, int ownLock, std::wstring* error) {
    const bool locked = pal::shareLockedElsewhere(pal::path::toNative(path), ownLock);
    if (locked && error)
        *error =
            L"Cannot save " + fileName(path) + L": the file is locked by " + DescribeHolders(path) + L".";
    return locked;
}

} // namespace Dravik::grb

HRESULT ReadDocumentFileInfo(const wchar_t* path, DocumentFileInfo* info) {
    constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80030002),
                      kNoFolder = static_cast<HRESULT>(0x80030003),
                      kDenied = static_cast<HRESULT>(0x80030005),
                      kReadFault = static_cast<HRESULT>(0x8003001E),
                      kNotDocument = static_cast<HRESULT>(0x800300FB),
                      kNewerVersion = static_cast<HRESULT>(0x80030105),
                      kDamaged = static_cast<HRESULT>(0x80030109);
    if (!path || !*path)
        return kNotFound;
    const std::string name = pal::path::toNative(path).string();
    const Dravik::grb::FileDescriptor file = Dravik::grb::openRegularFile(name);
    if (!file) {
        switch (errno) {
        case EACCES:
        case EPERM:
            return kDenied;
        case ENOTDIR:
            return kNoFolder;
        case ENOENT: {
            std::error_code ec;
            const auto parent = fs::path(name).parent_path();
            return parent.empty() || fs::is_directory(parent, ec) ? kNotFound : kNoFolder;
        }
        default:
            return kReadFault;
        }
    }
    char head[Dravik::grb::kHeaderSize + 16];
    std::size_t got = 0;
    if (!Dravik::grb::readUpTo(file.get(), head, sizeof head, got))
        return kReadFault;
    if (got < Dravik::grb::kHeaderSize + 16 ||
        std::memcmp(head, Dravik::grb::kMagic, sizeof Dravik::grb::kMagic) != 0)
        return kNotDocument;
    Dravik::grb::Reader r(
        std::string_view(head + sizeof Dravik::grb::kMagic, sizeof head - sizeof Dravik::grb::kMagic));
    DocumentFileInfo read;
    read.version = r.u32();
    r.u32();
    r.u64();
    const std::uint32_t kind = r.u32();
    read.flags = r.u64();
    // The magic says it is a document: what is wrong with it is worth telling apart.
    if (read.version > Dravik::grb::kFormatVersion)
        return kNewerVersion;
    if (read.version == 0 || !Dravik::IsKnownDocumentKind(kind))
        return kDamaged;
    read.kind = static_cast<Dravik::DocumentKind>(kind);
    if (info)
        *info = read;
    return S_OK;
}

namespace {

// The header and the properties section only: the browser shows these for every drawing of a
// folder, so the body is never read for them.
CDVPropertySet readPropertiesOf(const wchar_t* path) {
    using namespace Dravik::grb;
    if (path == nullptr || *path == 0)
        return {};
    const FileDescriptor file = openRegularFile(pal::path::toNative(path));
    constexpr std::size_t lead = kHeaderSize + kBodyLead + 8;
    std::string head(lead, '\0');
    std::size_t got = 0;
    if (!file || !readUpTo(file.get(), head.data(), head.size(), got) || got != head.size())
        return {};
    if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0)
        return {};
    Reader r(std::string_view(head).substr(sizeof kMagic));
    const std::uint32_t version = r.u32();
    r.u32();
    const std::uint64_t length = r.u64();
    const std::uint32_t kind = r.u32();
    if (version < 2 || version > kFormatVersion || !Dravik::IsKnownDocumentKind(kind))
        return {};
    r.u64();
    r.u32();
    const std::uint32_t size = r.u32();
    if (!r.ok() || size > kMaxPropertiesSize || kBodyLead + 8 + size > length)
        return {};
    std::string section(lead + size, '\0');
    std::memcpy(section.data(), head.data(), lead);
    if (size > 0 && (!readUpTo(file.get(), section.data() + lead, size, got) || got != size))
        return {};
    Reader s(std::string_view(section).substr(kHeaderSize + kBodyLead));
    CDVPropertySet out;
    readProperties(s, out);
    return out;
}

} // namespace

CDVPropertySet Dravik::DravikDocument2::ReadProperties(const wchar_t* path) {
    return readPropertiesOf(path);
}

// The file of prepared icons: a header, a table of icons sorted by the hash of their documents, a
// table of pictures, then the documents' bytes and the pictures' rows (premultiplied ARGB, tight,
// each picture starting on a 16-byte boundary). The file is mapped, not read: a start touches the
// tables and the few pictures it shows. Every offset is checked against the file's length when it is
// opened, and a picture's pixels against their checksum when they are read, so a damaged file only
// ever means pictures drawn afresh.
#include "xtp/PreparedIcons.h"

#include "pal/notice.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace dv::toolkit {
namespace {

// whole checks the magic and the version first, so a file with a different version counts as
// damaged and its icons are drawn afresh.
constexpr std::array<char, 8> kPreparedIconsMagic{'D', 'V', 'I', 'C', 'O', 'N', 'S', '\0'};
constexpr std::uint32_t kPreparedIconsVersion = 1;
// No icon is drawn larger by the image manager.
constexpr std::uint32_t kLargestPreparedSide = 1024;

// Copied into and read from the file byte for byte, so this layout is the file's layout; length
// must equal the mapped size.
struct FileHeader {
    std::array<char, 8> magic;
    std::uint32_t version;
    std::uint32_t icons;
    std::uint32_t pictures;
    std::uint32_t reserved;
    std::uint64_t length;
};

// firstPicture and pictureCount select a contiguous run of the picture table; width and height are
// the document's own size, which sizeOf returns.
struct IconRecord {
    std::uint64_t hash;
    std::uint64_t svgOffset;
    std::uint64_t svgSize;
    double width;
    double height;
    std::uint32_t firstPicture;
    std::uint32_t pictureCount;
};

// pixelsOffset is a multiple of 16 and starts width*height*4 bytes of tight rows; checksum covers
// exactly those bytes.
struct PictureRecord {
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t pixelsOffset;
    std::uint64_t checksum;
};

// Only the sort key of the icon table: two documents can share a hash, so find still compares
// their bytes.
std::uint64_t documentHash(std::string_view svg) {
    return std::hash<std::string_view>{}(svg);
}

// FNV-1a over the pixel rows: enough to tell pixels that changed after they were written.
std::uint64_t pixelsChecksum(const unsigned char* bytes, std::size_t size) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// Four bytes a pixel with no row padding, e.g. 16x16 gives 1024; widened to size_t before
// multiplying.
std::size_t pixelBytes(std::uint32_t width, std::uint32_t height) {
    return std::size_t(width) * height * 4;
}

// Rounds up to a multiple of 16: 1000 becomes 1008, and 1008 stays 1008.
std::uint64_t alignedTo16(std::uint64_t at) {
    return (at + 15) & ~std::uint64_t(15);
}

} // namespace

// Owns a read-only mapping of the whole file; the table accessors assume whole() has passed, since
// they trust the header's counts.
struct PreparedIcons::Mapped {
    const unsigned char* base = nullptr;
    std::size_t length = 0;
    std::filesystem::path file;
    const FileHeader& header() const { return *reinterpret_cast<const FileHeader*>(base); }
    const IconRecord* icons() const { return reinterpret_cast<const IconRecord*>(base + sizeof(FileHeader)); }
    const PictureRecord* pictures() const {
        return reinterpret_cast<const PictureRecord*>(base + sizeof(FileHeader) +
                                                      sizeof(IconRecord) * header().icons);
    }
    ~Mapped() {
        if (base != nullptr)
            ::munmap(const_cast<unsigned char*>(base), length);
    }
    // Whether every table entry lies inside the file and the icons are in hash order.
    bool whole() const {
        if (length < sizeof(FileHeader))
            return false;
        const FileHeader& h = header();
        if (h.magic != kPreparedIconsMagic || h.version != kPreparedIconsVersion || h.length != length)
            return false;
        // Computed in 64 bits so that large counts in a damaged header cannot wrap to a small
        // size.
        const std::uint64_t tables = sizeof(FileHeader) + std::uint64_t(sizeof(IconRecord)) * h.icons +
                                     std::uint64_t(sizeof(PictureRecord)) * h.pictures;
        if (tables > length)
            return false;
        // Data must lie after the tables, and the size is compared with the room left rather than
        // added to offset, so a huge size cannot overflow, e.g. offset 900 in a 1000-byte file
        // allows at most 100 bytes.
        const auto inside = [&](std::uint64_t offset, std::uint64_t size) {
            return offset >= tables && offset <= length && size <= length - offset;
        };
        for (std::uint32_t i = 0; i < h.icons; ++i) {
            const IconRecord& icon = icons()[i];
            // Equal neighbouring hashes are allowed; only a decrease breaks the order that find's
            // binary search needs.
            if (!inside(icon.svgOffset, icon.svgSize) || !(icon.width > 0) || !(icon.height > 0) ||
                icon.firstPicture > h.pictures || icon.pictureCount > h.pictures - icon.firstPicture ||
                (i > 0 && icons()[i - 1].hash > icon.hash))
                return false;
        }
        for (std::uint32_t i = 0; i < h.pictures; ++i) {
            const PictureRecord& p = pictures()[i];
            // Capping each side at 1024 keeps pixelBytes at most 4 MiB, so the bounds check itself
            // cannot overflow.
            if (p.width == 0 || p.height == 0 || p.width > kLargestPreparedSide ||
                p.height > kLargestPreparedSide || p.pixelsOffset % 16 != 0 ||
                !inside(p.pixelsOffset, pixelBytes(p.width, p.height)))
                return false;
        }
        return true;
    }
};

// "16,24,32" gives {16, 24, 32}; any bad item, such as "0", "16px" or the empty item in "16,,32"
// or "16,", gives an empty list, as does empty text.
std::vector<int> PreparedIcons::sidesFromText(std::string_view text) {
    std::vector<int> sides;
    if (text.empty())
        return sides;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        int side = 0;
        const auto [end, failed] = std::from_chars(item.data(), item.data() + item.size(), side);
        if (failed != std::errc() || end != item.data() + item.size() || side <= 0 ||
            side > int(kLargestPreparedSide))
            return {};
        sides.push_back(side);
        if (comma == std::string_view::npos)
            return sides;
        text = text.substr(comma + 1);
    }
}

PreparedIcons::PreparedIcons(std::unique_ptr<Mapped> mapped) : mapped_(std::move(mapped)) {}
PreparedIcons::~PreparedIcons() = default;

// Icons are laid out in hash order, with stable_sort keeping input order among equal hashes; a
// null picture or one without alpha fails the whole write before any file is touched.
bool PreparedIcons::write(const std::filesystem::path& file, const std::vector<Icon>& icons) {
    std::vector<const Icon*> order;
    for (const Icon& icon : icons)
        order.push_back(&icon);
    std::stable_sort(order.begin(), order.end(), [](const Icon* a, const Icon* b) {
        return documentHash(a->svg) < documentHash(b->svg);
    });
    std::uint32_t pictureCount = 0;
    for (const Icon* icon : order)
        pictureCount += static_cast<std::uint32_t>(icon->pictures.size());
    FileHeader header{kPreparedIconsMagic,
                      kPreparedIconsVersion,
                      static_cast<std::uint32_t>(order.size()),
                      pictureCount,
                      0,
                      0};
    // The first document starts right after both tables; documents are unaligned, and each picture
    // after them is rounded up to 16.
    std::uint64_t at =
        sizeof(FileHeader) + sizeof(IconRecord) * order.size() + sizeof(PictureRecord) * pictureCount;
    std::vector<IconRecord> iconTable;
    std::vector<PictureRecord> pictureTable;
    for (const Icon* icon : order) {
        iconTable.push_back({documentHash(icon->svg), at, icon->svg.size(), icon->width, icon->height,
                             static_cast<std::uint32_t>(pictureTable.size()),
                             static_cast<std::uint32_t>(icon->pictures.size())});
        at += icon->svg.size();
        for (const pal::gdi::Surface& picture : icon->pictures) {
            if (!picture || !picture.hasAlpha())
                return false;
            at = alignedTo16(at);
            pictureTable.push_back({static_cast<std::uint32_t>(picture.width()),
                                    static_cast<std::uint32_t>(picture.height()), at, 0});
            at += pixelBytes(pictureTable.back().width, pictureTable.back().height);
        }
    }
    header.length = at;

    // Zero-filled, so the gaps left by alignment hold zeros.
    std::vector<unsigned char> out(at, 0);
    std::memcpy(out.data(), &header, sizeof header);
    std::memcpy(out.data() + sizeof header, iconTable.data(), sizeof(IconRecord) * iconTable.size());
    std::size_t picture = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::memcpy(out.data() + iconTable[i].svgOffset, order[i]->svg.data(), order[i]->svg.size());
        for (const pal::gdi::Surface& surface : order[i]->pictures) {
            PictureRecord& record = pictureTable[picture++];
            // Cairo requires a flush before its pixel data is read directly.
            cairo_surface_flush(surface.get());
            const unsigned char* rows = cairo_image_surface_get_data(surface.get());
            const int stride = cairo_image_surface_get_stride(surface.get());
            unsigned char* to = out.data() + record.pixelsOffset;
            // Copied row by row because the surface's stride can exceed width*4, while the file
            // keeps rows tight.
            for (std::uint32_t y = 0; y < record.height; ++y)
                std::memcpy(to + std::size_t(y) * record.width * 4, rows + std::size_t(y) * stride,
                            std::size_t(record.width) * 4);
            record.checksum = pixelsChecksum(to, pixelBytes(record.width, record.height));
        }
    }
    // The picture table is copied last because its checksums are filled in only while the pixels
    // are copied.
    std::memcpy(out.data() + sizeof header + sizeof(IconRecord) * iconTable.size(), pictureTable.data(),
                sizeof(PictureRecord) * pictureTable.size());

    // The bytes go to a .partial file and are renamed over the target, so a reader never maps a
    // half-written file.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        // flush reports a failed open or write through the stream state, and the partial file is
        // then left behind.
        if (!stream.flush())
            return false;
    }
    std::error_code failed;
    std::filesystem::rename(partial, file, failed);
    return !failed;
}

// A file that cannot be opened returns null quietly; an empty, irregular, unmappable or
// inconsistent one returns null with a notice. The mapping stays valid after the descriptor is
// closed.
std::shared_ptr<const PreparedIcons> PreparedIcons::open(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    auto mapped = std::make_unique<Mapped>();
    mapped->file = file;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        mapped->length = static_cast<std::size_t>(status.st_size);
        void* at = ::mmap(nullptr, mapped->length, PROT_READ, MAP_PRIVATE, fd, 0);
        mapped->base = at == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(at);
    }
    ::close(fd);
    if (mapped->base == nullptr || !mapped->whole()) {
        pal::notice::say("image manager: the prepared icons " + file.string() +
                         " are damaged; the icons are drawn afresh");
        return nullptr;
    }
    return std::shared_ptr<const PreparedIcons>(new PreparedIcons(std::move(mapped)));
}

// lower_bound finds the first record with the hash, and the loop walks any others with the same
// hash, comparing length and then bytes; the result is an index for sizeOf and picture.
std::optional<std::size_t> PreparedIcons::find(std::string_view svg) const {
    const std::uint64_t hash = documentHash(svg);
    const IconRecord* first = mapped_->icons();
    const IconRecord* last = first + mapped_->header().icons;
    const IconRecord* at = std::lower_bound(
        first, last, hash, [](const IconRecord& icon, std::uint64_t h) { return icon.hash < h; });
    for (; at != last && at->hash == hash; ++at)
        if (at->svgSize == svg.size() &&
            std::memcmp(mapped_->base + at->svgOffset, svg.data(), svg.size()) == 0)
            return static_cast<std::size_t>(at - first);
    return std::nullopt;
}

// icon must come from find, because the index is not checked here.
std::pair<double, double> PreparedIcons::sizeOf(std::size_t icon) const {
    const IconRecord& record = mapped_->icons()[icon];
    return {record.width, record.height};
}

// Only an exact size match is used, and its checksum is checked on every call; no match, damaged
// pixels or a failed surface all return an empty surface, so the caller draws afresh.
pal::gdi::Surface PreparedIcons::picture(std::size_t icon, int cx, int cy) const {
    const IconRecord& record = mapped_->icons()[icon];
    for (std::uint32_t i = 0; i < record.pictureCount; ++i) {
        const PictureRecord& p = mapped_->pictures()[record.firstPicture + i];
        if (int(p.width) != cx || int(p.height) != cy)
            continue;
        const unsigned char* from = mapped_->base + p.pixelsOffset;
        if (pixelsChecksum(from, pixelBytes(p.width, p.height)) != p.checksum) {
            pal::notice::say("image manager: a prepared icon in " + mapped_->file.string() +
                             " is damaged; it is drawn afresh");
            return {};
        }
        pal::gdi::Surface out = pal::gdi::Surface::create(cx, cy, true);
        if (!out)
            return {};
        cairo_surface_flush(out.get());
        unsigned char* rows = cairo_image_surface_get_data(out.get());
        const int stride = cairo_image_surface_get_stride(out.get());
        // Each tight file row goes to the new surface at that surface's stride, and mark_dirty
        // then tells cairo its data was written directly.
        for (int y = 0; y < cy; ++y)
            std::memcpy(rows + std::size_t(y) * stride, from + std::size_t(y) * cx * 4, std::size_t(cx) * 4);
        cairo_surface_mark_dirty(out.get());
        return out;
    }
    return {};
}

} // namespace dv::toolkit

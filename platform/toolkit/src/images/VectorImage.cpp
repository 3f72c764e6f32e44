// SVG documents through librsvg: drawn at whatever size a button asks for. Most of the icons a
// program registers at start are never drawn, so a document is only checked as XML and sized from
// its root element when it is made; librsvg parses it once, when it is first drawn. The same
// picture is often registered many times (one icon for several commands, the same list of icons
// for every browser): documents of the same bytes are one document while any handle holds it,
// and each keeps what it drew at each size. An icon file whose folder holds prepared icons
// (xtp/PreparedIcons.h) with the file's very bytes is sized and shown from them, and librsvg is
// opened only for what they lack.
#include "IconPixels.h"
#include "SvgLibrary.h"
#include "pal/notice.h"
#include "pal/path.h"
#include "pal/text.h"
#include "pal/xml.h"
#include "xtp/ImageManager.h"
#include "xtp/PreparedIcons.h"

#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// librsvg's message, on one line.
std::string reason(GError* error) {
    std::string text = error != nullptr ? error->message : "unknown";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (error != nullptr)
        g_error_free(error);
    return text;
}

// A length in pixels ("16", "16px"); nothing for any other unit, which librsvg converts.
std::optional<double> lengthInPixels(const std::optional<std::wstring>& text) {
    if (!text)
        return std::nullopt;
    wchar_t* end = nullptr;
    const double v = std::wcstod(text->c_str(), &end);
    const std::wstring rest = end;
    if (end == text->c_str() || !(rest.empty() || rest == L"px") || !(v > 0))
        return std::nullopt;
    return v;
}

// The width and height of a view box "x y width height".
std::optional<std::pair<double, double>> viewBoxSize(const std::optional<std::wstring>& text) {
    if (!text)
        return std::nullopt;
    double v[4] = {};
    const wchar_t* at = text->c_str();
    for (double& value : v) {
        while (*at == L' ' || *at == L',')
            ++at;
        wchar_t* end = nullptr;
        value = std::wcstod(at, &end);
        if (end == at)
            return std::nullopt;
        at = end;
    }
    if (!(v[2] > 0 && v[3] > 0))
        return std::nullopt;
    return std::make_pair(v[2], v[3]);
}

} // namespace

struct CXTPImageManagerVectorImageHandle::Document {
    std::vector<BYTE> data;
    double width = 0;
    double height = 0;
    // librsvg's tree, made when the document is first drawn.
    mutable std::once_flag parsing;
    mutable RsvgHandle* handle = nullptr;
    // The pictures drawn at build time, when the document is one of them.
    std::shared_ptr<const dv::toolkit::PreparedIcons> prepared;
    std::size_t preparedIcon = 0;
    ~Document() {
        if (handle != nullptr)
            g_object_unref(handle);
    }
    // What the document drew, by size; a button draws its icon at one or two sizes.
    static constexpr std::size_t kKeptSizes = 8;
    mutable std::mutex drawing;
    mutable std::map<std::pair<int, int>, pal::gdi::Surface> drawn;
    RsvgHandle* parsed() const {
        std::call_once(parsing, [this] {
            GError* error = nullptr;
            handle = dv::toolkit::svglib::handleFromData(data.data(), data.size(), &error);
            // Without the library there is no error: its absence has been said already.
            if (handle == nullptr && error != nullptr)
                pal::notice::say("image manager: not an SVG image: " + reason(error));
        });
        return handle;
    }
};

namespace {

using Document = CXTPImageManagerVectorImageHandle::Document;

// A file's bytes, read whole with plain calls: a program registers hundreds of icon files at start,
// and a stream's setting up for each cost more than reading it. False when the file cannot be read
// or is no file of an icon's size (no icon is that large; a folder's "size" may be anything).
bool readIconFile(const std::filesystem::path& file, std::vector<char>& bytes) {
    constexpr off_t kLargest = off_t(64) << 20;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat about {};
    bool ok = ::fstat(fd, &about) == 0 && !S_ISDIR(about.st_mode) && about.st_size <= kLargest;
    if (ok) {
        bytes.resize(static_cast<size_t>(about.st_size));
        size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

std::string_view bytesOf(const void* data, size_t size) {
    return {static_cast<const char*>(data), size};
}

// The documents alive, by the hash of their bytes; an entry whose document has gone is dropped
// when its hash is looked up again.
class LiveDocuments {
public:
    std::shared_ptr<const Document> find(std::string_view bytes) {
        std::lock_guard lock(mutex_);
        auto& bucket = byHash_[std::hash<std::string_view>{}(bytes)];
        std::erase_if(bucket, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : bucket)
            if (auto doc = weak.lock(); doc && bytesOf(doc->data.data(), doc->data.size()) == bytes)
                return doc;
        return nullptr;
    }
    void add(const std::shared_ptr<const Document>& doc) {
        std::lock_guard lock(mutex_);
        byHash_[std::hash<std::string_view>{}(bytesOf(doc->data.data(), doc->data.size()))].push_back(doc);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::size_t, std::vector<std::weak_ptr<const Document>>> byHash_;
};

LiveDocuments& liveDocuments() {
    static auto* documents = new LiveDocuments; // handles may outlive the statics
    return *documents;
}

// The prepared icons of each folder an icon file was read from, opened once: a folder without
// them (or with a damaged file, said once) has none.
std::shared_ptr<const dv::toolkit::PreparedIcons> preparedIconsOfFolder(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static auto* folders =
        new std::map<std::filesystem::path, std::shared_ptr<const dv::toolkit::PreparedIcons>>;
    std::lock_guard lock(mutex);
    auto it = folders->find(folder);
    if (it == folders->end())
        it = folders
                 ->emplace(folder,
                           dv::toolkit::PreparedIcons::open(folder / dv::toolkit::PreparedIcons::kFileName))
                 .first;
    return it->second;
}

// The document of these bytes when `prepared` holds them: the live one, or one checked and sized
// when it was prepared, so not parsed.
std::shared_ptr<const Document>
preparedDocument(const std::shared_ptr<const dv::toolkit::PreparedIcons>& prepared, std::string_view svg) {
    const std::optional<std::size_t> icon = prepared ? prepared->find(svg) : std::nullopt;
    if (!icon)
        return nullptr;
    if (auto known = liveDocuments().find(svg))
        return known;
    auto doc = std::make_shared<Document>();
    doc->data.assign(svg.begin(), svg.end());
    std::tie(doc->width, doc->height) = prepared->sizeOf(*icon);
    doc->prepared = prepared;
    doc->preparedIcon = *icon;
    liveDocuments().add(doc);
    return doc;
}

// The document drawn by librsvg to fill cx by cy; empty when it does not draw (said, unless the
// library itself is missing, which has been said already).
pal::gdi::Surface drawnByLibrary(const Document& doc, int cx, int cy) {
    RsvgHandle* handle = doc.parsed();
    if (handle == nullptr)
        return {};
    pal::gdi::Surface pixels = pal::gdi::Surface::create(cx, cy, true);
    if (!pixels)
        return {};
    cairo_t* cr = cairo_create(pixels.get());
    const RsvgRectangle viewport{0, 0, double(cx), double(cy)};
    GError* error = nullptr;
    const bool drawn = dv::toolkit::svglib::renderDocument(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
        pal::notice::say("image manager: the SVG image does not draw: " + reason(error));
        return {};
    }
    cairo_surface_mark_dirty(pixels.get());
    return pixels;
}

} // namespace

CXTPImageManagerVectorImageHandle CXTPImageManagerVectorImageHandle::CreateSvgHandle(const void* pData,
                                                                                     size_t nSize) {
    CXTPImageManagerVectorImageHandle result;
    if (pData == nullptr || nSize == 0)
        return result;
    if (auto known = liveDocuments().find(bytesOf(pData, nSize))) {
        result.doc_ = std::move(known);
        return result;
    }
    const auto* bytes = static_cast<const BYTE*>(pData);
    // Documents a program makes in memory are prepared, when they are, in its image folder.
    static const auto programsOwn = preparedIconsOfFolder(pal::folders::programDir() / "Images");
    if (auto doc = preparedDocument(programsOwn, bytesOf(pData, nSize))) {
        result.doc_ = std::move(doc);
        return result;
    }
    auto doc = std::make_shared<Document>();
    doc->data.assign(bytes, bytes + nSize);
    pal::xml::Document xml;
    const pal::xml::LoadResult loaded =
        xml.loadString(std::string_view(reinterpret_cast<const char*>(bytes), nSize));
    const std::wstring rootName = loaded ? xml.root().name() : std::wstring();
    if (!loaded || !(rootName == L"svg" || rootName.ends_with(L":svg"))) {
        pal::notice::say("image manager: not an SVG image: " +
                         (loaded ? "its root element is not <svg>" : loaded.message));
        return result;
    }
    double w = 0, h = 0;
    const auto width = lengthInPixels(xml.root().attribute(L"width"));
    const auto height = lengthInPixels(xml.root().attribute(L"height"));
    const bool sized = xml.root().hasAttribute(L"width") || xml.root().hasAttribute(L"height");
    if (width && height) {
        w = *width;
        h = *height;
    } else if (!sized) {
        // A document sized only by its view box (as icon themes draw theirs) is that big.
        if (const auto box = viewBoxSize(xml.root().attribute(L"viewBox"))) {
            w = box->first;
            h = box->second;
        }
    } else if (RsvgHandle* handle = doc->parsed()) {
        // Lengths in other units: librsvg knows them.
        gdouble pw = 0, ph = 0;
        if (dv::toolkit::svglib::intrinsicSizeInPixels(handle, &pw, &ph)) {
            w = pw;
            h = ph;
        }
    } else {
        return result;
    }
    if (!(w > 0 && h > 0)) {
        pal::notice::say("image manager: the SVG image has no size");
        return result;
    }
    doc->width = w;
    doc->height = h;
    liveDocuments().add(doc);
    result.doc_ = std::move(doc);
    return result;
}

CXTPImageManagerVectorImageHandle CXTPImageManagerVectorImageHandle::CreateSvgHandle(LPCWSTR lpszFile) {
    if (lpszFile == nullptr)
        return {};
    const std::filesystem::path file = pal::path::toNative(lpszFile);
    std::vector<char> bytes;
    if (!readIconFile(file, bytes)) {
        pal::notice::say("image manager: cannot read " + pal::text::toUtf8(lpszFile));
        return {};
    }
    const std::string_view svg(bytes.data(), bytes.size());
    const auto prepared = preparedIconsOfFolder(file.parent_path());
    CXTPImageManagerVectorImageHandle result;
    result.doc_ = preparedDocument(prepared, svg);
    return result ? result : CreateSvgHandle(bytes.data(), bytes.size());
}

CSize CXTPImageManagerVectorImageHandle::GetSize() const {
    if (!doc_)
        return CSize(0, 0);
    return CSize(static_cast<int>(doc_->width + 0.5), static_cast<int>(doc_->height + 0.5));
}

const std::vector<BYTE>& CXTPImageManagerVectorImageHandle::GetData() const {
    static const std::vector<BYTE> none;
    return doc_ ? doc_->data : none;
}

HICON CXTPImageManagerVectorImageHandle::Render(int cx, int cy) const {
    if (!doc_ || cx <= 0 || cy <= 0 || cx > DV_MAX_ICON_SIDE || cy > DV_MAX_ICON_SIDE)
        return nullptr;
    std::lock_guard lock(doc_->drawing);
    if (const auto kept = doc_->drawn.find({cx, cy}); kept != doc_->drawn.end())
        return dv::toolkit::iconFromPixels(kept->second);
    pal::gdi::Surface pixels;
    if (doc_->prepared)
        pixels = doc_->prepared->picture(doc_->preparedIcon, cx, cy);
    if (!pixels)
        pixels = drawnByLibrary(*doc_, cx, cy);
    if (!pixels)
        return nullptr;
    if (doc_->drawn.size() < Document::kKeptSizes)
        doc_->drawn.emplace(std::make_pair(cx, cy), pixels);
    return dv::toolkit::iconFromPixels(pixels);
}

namespace dv::toolkit {

std::optional<PreparedIcons::Icon> PreparedIcons::draw(std::string_view svg, const std::vector<int>& sides) {
    const auto handle = CXTPImageManagerVectorImageHandle::CreateSvgHandle(svg.data(), svg.size());
    if (!handle)
        return std::nullopt;
    const Document& doc = *handle.doc_;
    Icon icon{std::string(svg), doc.width, doc.height, {}};
    for (int side : sides) {
        if (side <= 0 || side > DV_MAX_ICON_SIDE)
            return std::nullopt;
        pal::gdi::Surface pixels = drawnByLibrary(doc, side, side);
        if (!pixels)
            return std::nullopt;
        icon.pictures.push_back(std::move(pixels));
    }
    return icon;
}

} // namespace dv::toolkit

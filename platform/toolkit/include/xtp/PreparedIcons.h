// SVG icons drawn ahead of time. The program's own icons are drawn when the program is built, by the
// same code that draws them at run time, at the sizes a start asks for, into one file beside them
// ("PreparedIcons.bin" in each icon folder). A start then shows its icons without parsing or drawing
// any SVG document. A picture is found by the document's bytes (their hash, then the bytes compared)
// and its size, so an icon file changed since the build has other bytes and is drawn afresh, never
// shown as it was.
#pragma once

#include "pal/gdi.h"
#include "pal/visibility.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

namespace dv::toolkit {

class PreparedIcons {
public:
    // The file's name in an icon folder.
    static constexpr const char* kFileName = "PreparedIcons.bin";

    // One SVG document and its pictures.
    struct Icon {
        std::string svg;
        // The document's own size, as the image manager sizes it.
        double width = 0;
        double height = 0;
        // Premultiplied pixels, each picture of its own size.
        std::vector<pal::gdi::Surface> pictures;
    };

    // The sides of "16,22,24" (square sizes separated by commas); nothing when it is not such a list.
    static std::vector<int> sidesFromText(std::string_view text);
    // The document drawn at each side (square pictures) by the image manager's own drawing; nothing
    // when the bytes are not a document that draws.
    static std::optional<Icon> draw(std::string_view svg, const std::vector<int>& sides);
    // Writes the icons to `file`, replacing it whole or not at all; false when it cannot be written.
    static bool write(const std::filesystem::path& file, const std::vector<Icon>& icons);

    // The pictures kept in `file`: null when there is no such file, and null with a notice when the
    // file is not one this program wrote whole.
    static std::shared_ptr<const PreparedIcons> open(const std::filesystem::path& file);
    ~PreparedIcons();
    PreparedIcons(const PreparedIcons&) = delete;
    PreparedIcons& operator=(const PreparedIcons&) = delete;

    // Which icon holds exactly these bytes.
    std::optional<std::size_t> find(std::string_view svg) const;
    // The icon's own size.
    std::pair<double, double> sizeOf(std::size_t icon) const;
    // The icon's picture at that size; empty when it was not drawn at that size, or (with a notice)
    // when its pixels are no longer those that were written.
    pal::gdi::Surface picture(std::size_t icon, int cx, int cy) const;

private:
    struct Mapped;
    explicit PreparedIcons(std::unique_ptr<Mapped> mapped);
    std::unique_ptr<Mapped> mapped_;
};

} // namespace dv::toolkit

DV_EXPORTS_END

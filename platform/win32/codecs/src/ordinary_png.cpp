#include "pal/ordinary_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace pal::ordinary {

namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// Everything that must outlive a jump out of the PNG library lives here, owned by the caller.
struct Reading {
    Source source;
    int maxSide = 0;
    bool warned = false;
    Picture picture;
    std::vector<png_bytep> rows;
};

void readFrom(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if (length > s->size - s->at)
        png_error(png, "read past the end");
    std::memcpy(out, s->data + s->at, length);
    s->at += length;
}

void failed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void warned(png_structp png, png_const_charp) {
    static_cast<Reading*>(png_get_error_ptr(png))->warned = true;
}

// The kinds whose pixels match the codec library's to the byte: any colour type at 8 bits or
// fewer, a palette's transparency, and nothing that asks for a colour or gamma transform.
bool ordinary(png_structp png, png_infop info) {
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth > 8)
        return false;
    if (png_get_valid(png, info,
                      PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_sBIT))
        return false;
    return type == PNG_COLOR_TYPE_PALETTE || !png_get_valid(png, info, PNG_INFO_tRNS);
}

// Only plain locals here: a jump back into this frame skips no destructor.
bool decode(png_structp png, png_infop info, Reading& r) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &r.source, readFrom);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > png_uint_32(r.maxSide) || height > png_uint_32(r.maxSide) ||
        !ordinary(png, info) || r.warned)
        return false;
    const int type = png_get_color_type(png, info);
    png_set_expand(png); // palette and low depths to 8-bit samples, the palette's transparency to alpha
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER); // opaque where the file has no alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        return false;
    r.picture.width = int(width);
    r.picture.height = int(height);
    r.picture.bgra.resize(std::size_t(width) * height * 4);
    r.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        r.rows[y] = r.picture.bgra.data() + std::size_t(y) * width * 4;
    png_read_image(png, r.rows.data());
    png_read_end(png, nullptr);
    return !r.warned;
}

} // namespace

bool isPng(const std::uint8_t* data, std::size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

std::optional<Picture> readPng(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!isPng(data, size) || maxSide <= 0)
        return std::nullopt;
    Reading r{Source{data, size}, maxSide, false, {}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, failed, warned);
    if (png == nullptr)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && decode(png, info, r);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!ok)
        return std::nullopt;
    return std::move(r.picture);
}

} // namespace pal::ordinary

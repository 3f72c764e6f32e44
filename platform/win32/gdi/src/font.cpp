// Logical fonts: the private font configuration, the one Pango context, building fonts from
// LOGFONTW and their metrics, the stock fonts, the system's fonts and the installed families.
#include "font.h"

#include "pal/path.h"
#include "pal/text.h"
#include "win/error.h"
#include "win/gdi/font_resource.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <cairo-ft.h>

#include <hb-glib.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace pal::gdi {

namespace {

// The layer reads the system's fonts only (never a user's own configuration or fonts), with
// fixed rendering settings, so text looks and measures the same for every user of a machine
// and on every machine with the same fonts. The generic families resolve to DejaVu (Debian's
// fonts-dejavu-core), which covers Latin, Greek and Cyrillic.
constexpr const char* kFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

struct Engine {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    struct Family {
        std::wstring name;
        PangoFontFamily* family;
        // What the family's faces offer, looked up when the families are first enumerated.
        bool cyrillic = false;
        bool outline = false; // some face is scalable
        bool bitmap = false;  // some face is a bitmap font
        bool checked = false;
        // The metrics of the font the enumeration hands out: making that font asks the font map
        // for a match over every installed font, so a listing of many families would otherwise
        // cost the square of their number each time. A font's metrics do not depend on the
        // character set asked for, save the field that names it, so one font serves every set.
        std::optional<TEXTMETRICW> enumerated;
    };
    std::vector<Family> families; // sorted by name
};

// The families of the map, sorted; what was learnt of a family already is lost.
void listFamilies(Engine& e) {
    e.families.clear();
    PangoFontFamily** list = nullptr;
    int count = 0;
    pango_font_map_list_families(e.map, &list, &count);
    for (int i = 0; i < count; ++i)
        e.families.push_back({text::fromUtf8(pango_font_family_get_name(list[i])), list[i], false, false,
                              false, false, std::nullopt});
    g_free(list);
    std::sort(e.families.begin(), e.families.end(),
              [](const auto& a, const auto& b) { return text::compareNoCase(a.name, b.name) < 0; });
}

Engine& engine() {
    static Engine* e = [] {
        auto* out = new Engine;
        FcConfig* config = FcConfigCreate();
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfig), FcTrue) ||
            !FcConfigBuildFonts(config)) {
            FcConfigDestroy(config);
            config = nullptr;
        }
        // The process's current configuration too: a font map made starts a thread that loads the
        // current one, the user's files and every system file among them, unless there is one.
        if (config)
            FcConfigSetCurrent(config);
        out->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (config && PANGO_IS_FC_FONT_MAP(out->map)) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(out->map), config);
            FcConfigDestroy(config); // the map holds its own reference
        }
        out->context = pango_font_map_create_context(out->map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(out->context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(out->context, 96);
        pango_context_set_round_glyph_positions(out->context, TRUE);

        listFamilies(*out);
        return out;
    }();
    return *e;
}

// The family of a face name (text mutex held); the list is sorted, so a font made or an
// enumeration's item costs a search, not a walk over every installed family.
Engine::Family* installed(std::wstring_view face) {
    auto& families = engine().families;
    const auto found =
        std::lower_bound(families.begin(), families.end(), face, [](const auto& f, std::wstring_view name) {
            return text::compareNoCase(f.name, name) < 0;
        });
    return found != families.end() && text::equalsNoCase(found->name, face) ? &*found : nullptr;
}

PangoFontDescription* describe(const std::wstring& family, const LOGFONTW& log, double em) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, text::toUtf8(family).c_str());
    const LONG weight = log.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(log.lfWeight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, log.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
    return d;
}

// What the enumeration and the widths' road need to know of a family's faces (text mutex held):
// whether one of them has Cyrillic, is scalable, is a bitmap font. Every family is learnt in one
// listing of the installed fonts, each font counting for every family name it carries.
void learnFaces(Engine::Family& wanted) {
    if (wanted.checked)
        return;
    Engine& e = engine();
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(e.map));
    std::vector<std::string> names;
    for (const Engine::Family& f : e.families)
        names.push_back(text::toUtf8(f.name));
    FcPattern* any = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, FC_CHARSET, static_cast<char*>(nullptr));
    if (FcFontSet* faces = FcFontList(config, any, objects)) {
        for (int i = 0; i < faces->nfont; ++i) {
            const FcPattern* face = faces->fonts[i];
            FcBool scalable = FcTrue;
            FcPatternGetBool(face, FC_SCALABLE, 0, &scalable);
            FcCharSet* chars = nullptr;
            const bool cyrillic = FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) == FcResultMatch &&
                                  FcCharSetHasChar(chars, 0x0416); // Ж
            FcChar8* name = nullptr;
            for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &name) == FcResultMatch; ++n)
                for (size_t f = 0; f < names.size(); ++f)
                    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(names[f].c_str())) == 0) {
                        (scalable ? e.families[f].outline : e.families[f].bitmap) = true;
                        e.families[f].cyrillic = e.families[f].cyrillic || cyrillic;
                    }
        }
        FcFontSetDestroy(faces);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(any);
    for (Engine::Family& f : e.families) {
        if (!f.outline && !f.bitmap)
            f.outline = true;
        f.checked = true;
    }
}

// The fonts Pango's font map matches descriptions against: the configuration's system and
// application fonts that HarfBuzz reads (outline formats in SFNT or CFF files, no web fonts).
// Made again when fonts are added (text mutex held).
FcFontSet* shapeableFonts(bool again = false) {
    static FcFontSet* fonts = nullptr;
    if (fonts != nullptr && !again)
        return fonts;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    fonts = FcFontSetCreate();
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(engine().map));
    for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* listed = FcConfigGetFonts(config, set);
        for (int i = 0; listed != nullptr && i < listed->nfont; ++i) {
            FcChar8* file = nullptr;
            FcChar8* format = nullptr;
            if (FcPatternGetString(listed->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
                continue;
            const std::string_view formatName(reinterpret_cast<const char*>(format));
            if (!text::equalsNoCase(text::fromUtf8(formatName), L"TrueType") &&
                !text::equalsNoCase(text::fromUtf8(formatName), L"CFF"))
                continue;
            if (FcPatternGetString(listed->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                const std::string_view path(reinterpret_cast<const char*>(file));
                if (path.ends_with(".woff") || path.ends_with(".woff2"))
                    continue;
            }
            FcPatternReference(listed->fonts[i]);
            FcFontSetAdd(fonts, listed->fonts[i]);
        }
    }
    return fonts;
}

// Whether a font may carry a family name as fontconfig compares them (blanks and case aside); a
// name beyond ASCII is not folded here, so such a font may carry it.
bool mayBeOfFamily(const FcPattern* font, const char* family) {
    const auto folded = [](std::string_view name, bool& plain) {
        std::string out;
        for (const char c : name) {
            plain = plain && static_cast<unsigned char>(c) < 0x80;
            if (c != ' ')
                out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return out;
    };
    bool plain = true;
    const std::string wanted = folded(family, plain);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (folded(reinterpret_cast<const char*>(name), plain) == wanted || !plain)
            return true;
    return false;
}

// The font Pango's font map loads for a description of an absolute size (its fontset's first
// font), found as the map finds it: the same pattern, the same substitutions, matched against the
// same fonts. The map would do it in a thread of its own and sort every installed font in another
// for the fontset, for each new description; a face read at one size and scaled to another needs
// neither. Null when nothing matches (text mutex held).
FcPattern* matchAsPango(const PangoFontDescription* d) {
    Engine& e = engine();
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(e.map));
    const double dpi = pango_cairo_context_get_resolution(e.context);
    const int size = pango_font_description_get_size(d); // the context has no transform
    const int slant =
        pango_font_description_get_style(d) == PANGO_STYLE_ITALIC ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    FcPattern* pattern = FcPatternBuild(
        nullptr, "pangoversion", FcTypeInteger, pango_version(), FC_WEIGHT, FcTypeDouble,
        FcWeightFromOpenTypeDouble(pango_font_description_get_weight(d)), FC_SLANT, FcTypeInteger, slant,
        FC_WIDTH, FcTypeInteger, FC_WIDTH_NORMAL, FC_VARIABLE, FcTypeBool, FcDontCare, FC_DPI, FcTypeDouble,
        dpi, FC_SIZE, FcTypeDouble, size * (72. / 1024. / dpi), FC_PIXEL_SIZE, FcTypeDouble, size / 1024.,
        static_cast<char*>(nullptr));
    gchar** families = g_strsplit(pango_font_description_get_family(d), ",", -1);
    for (gchar** family = families; *family != nullptr; ++family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(*family));
    g_strfreev(families);
    FcPatternAddString(
        pattern, FC_LANG,
        reinterpret_cast<const FcChar8*>(pango_language_to_string(pango_context_get_language(e.context))));
    if (const char* program = g_get_prgname())
        FcPatternAddString(pattern, "prgname", reinterpret_cast<const FcChar8*>(program));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    cairo_ft_font_options_substitute(pango_cairo_context_get_font_options(e.context), pattern);
    FcDefaultSubstitute(pattern);
    // The family asked for weighs more than anything else the pattern holds, so the best font is
    // one of that family whenever the family has one: those are all the match needs to compare.
    // A configuration that put another family before it (an alias) leaves every font to compare.
    FcFontSet* fonts = shapeableFonts();
    FcFontSet* family = FcFontSetCreate();
    FcChar8* first = nullptr;
    const char* asked = pango_font_description_get_family(d);
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(first), asked) == 0)
        for (int i = 0; i < fonts->nfont; ++i)
            if (mayBeOfFamily(fonts->fonts[i], asked)) {
                FcPatternReference(fonts->fonts[i]);
                FcFontSetAdd(family, fonts->fonts[i]);
            }
    FcFontSet* candidates = family->nfont > 0 ? family : fonts;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontSetMatch(config, &candidates, 1, pattern, &result);
    FcFontSetDestroy(family);
    FcPatternDestroy(pattern);
    return match;
}

// The face of a font file, read once while the process lives (text mutex held). The table is
// never torn down: a text drawn while the process ends still finds its face.
hb_face_t* faceOfFile(const char* file, int index) {
    static auto& faces = *new std::map<std::pair<std::string, int>, hb_face_t*>;
    auto [it, added] = faces.try_emplace({file, index}, nullptr);
    if (added) {
        hb_blob_t* blob = hb_blob_create_from_file(file);
        it->second = hb_face_create(blob, static_cast<unsigned>(index));
        hb_blob_destroy(blob);
    }
    return it->second;
}

// A family's face in one weight and slant, read once at a reference size: every size of a font
// of that family and style takes its ascent and descent from it, and its widths too where the face
// scales as Pango scales it.
struct FamilyFace {
    static constexpr double kReference = 1000; // pixels
    double ascent = 0.928, descent = 0.236;    // fractions of the character height
    // The face is an outline without a transform or variations, in a family with no bitmap face:
    // a font of any size is then this face at a scale of its size, and nothing else.
    hb_face_t* face = nullptr;
    FcPattern* font = nullptr; // the face's font pattern, with its characters
};

FamilyFace measureFace(const std::wstring& family, const LOGFONTW& log);

const FamilyFace& familyFace(const std::wstring& family, const LOGFONTW& log) {
    // One lookup per family and style: creating fonts is frequent, loading one is not cheap, and
    // each new size of a font Pango loads costs a match and a sort over every installed font.
    // Kept while the process lives, as the faces they name are.
    static auto& known = *new std::map<std::tuple<std::wstring, LONG, bool>, FamilyFace>;
    const auto key = std::make_tuple(family, log.lfWeight, log.lfItalic != 0);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    return known[key] = measureFace(family, log);
}

// Ascent and descent of a face's font at the reference size, rounded up to whole pixels as Pango's
// hinted metrics round them, as fractions of it.
std::pair<double, double> verticalExtents(hb_font_t* font) {
    hb_font_extents_t extents{};
    hb_font_get_extents_for_direction(font, HB_DIRECTION_LTR, &extents);
    return {PANGO_UNITS_CEIL(extents.ascender) / double(PANGO_SCALE) / FamilyFace::kReference,
            PANGO_UNITS_CEIL(-extents.descender) / double(PANGO_SCALE) / FamilyFace::kReference};
}

// The font HarfBuzz shapes with for a face at a size in Pango units, as Pango makes it for a
// face without a transform or variations.
hb_font_t* sizedFont(hb_face_t* face, int size) {
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, size, size);
    hb_font_set_ptem(font, static_cast<float>(
                               size * (72. / 1024. / pango_cairo_context_get_resolution(engine().context))));
    return font;
}

FamilyFace measureFace(const std::wstring& family, const LOGFONTW& log) {
    FamilyFace out;
    PangoFontDescription* d = describe(family, log, FamilyFace::kReference);
    double ascent = 0, descent = 0;
    FcMatrix* transform = nullptr;
    FcBool scalable = FcFalse;
    FcChar8* file = nullptr;
    int index = 0;
    FcPattern* match = matchAsPango(d);
    hb_face_t* face = match != nullptr &&
                              FcPatternGetMatrix(match, FC_MATRIX, 0, &transform) != FcResultMatch &&
                              FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                              FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch
                          ? faceOfFile(reinterpret_cast<const char*>(file), index)
                          : nullptr;
    // A file HarfBuzz cannot read has no glyphs: Pango's own road says what such a font gives.
    if (face != nullptr && hb_face_get_glyph_count(face) > 0 && hb_ot_var_get_axis_count(face) == 0) {
        hb_font_t* font = sizedFont(face, pango_font_description_get_size(d));
        std::tie(ascent, descent) = verticalExtents(font);
        hb_font_destroy(font);
        Engine::Family* listed = installed(family);
        if (listed != nullptr)
            learnFaces(*listed);
        if (listed != nullptr && !listed->bitmap &&
            FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
            out.face = face;
            out.font = match;
            match = nullptr;
        }
    } else if (PangoFont* font = pango_font_map_load_font(engine().map, engine().context, d)) {
        // A transform or variations: Pango's own figures. Its metrics of a font take their ascent
        // and descent from the face's extents, but they also lay out a sample text for the average
        // widths, which loads the family's whole fontset; a face without a transform is read
        // straight from its extents.
        hb_font_t* shaped = PANGO_IS_FC_FONT(font) ? pango_font_get_hb_font(font) : nullptr;
        FcPattern* pattern =
            PANGO_IS_FC_FONT(font) ? pango_fc_font_get_pattern(PANGO_FC_FONT(font)) : nullptr;
        if (shaped != nullptr && pattern != nullptr &&
            FcPatternGetMatrix(pattern, FC_MATRIX, 0, &transform) != FcResultMatch) {
            std::tie(ascent, descent) = verticalExtents(shaped);
        } else {
            PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
            ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / FamilyFace::kReference;
            descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / FamilyFace::kReference;
            pango_font_metrics_unref(m);
        }
        g_object_unref(font);
    }
    if (match != nullptr)
        FcPatternDestroy(match);
    pango_font_description_free(d);
    if (ascent > 0 && descent >= 0) {
        out.ascent = ascent;
        out.descent = descent;
    }
    return out;
}

constexpr double kDefaultCell = 16; // a height of 0 asks for the default size

// Whether the face has a character, by the same character set Pango's fonts answer from.
bool faceHasChar(const FamilyFace& face, char32_t ch) {
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(face.font, FC_CHARSET, 0, &chars) == FcResultMatch &&
           FcCharSetHasChar(chars, static_cast<FcChar32>(ch));
}

// The width of one character shaped as Pango shapes it, with the family's face at the font's
// own size: a font's size is the scale of its face and nothing else for a face that scales, so
// no font of that size is loaded for it. Null where the face does not have the character. Each
// glyph's advance is rounded to whole pixels, as Pango rounds positions.
std::optional<LONG> scaledCharacterWidth(const FamilyFace& face, const Font& font, char32_t ch) {
    hb_codepoint_t glyph = 0;
    if (face.face == nullptr || !faceHasChar(face, ch))
        return std::nullopt;
    hb_font_t* sized = sizedFont(face.face, pango_font_description_get_size(font.description));
    std::optional<LONG> width;
    if (hb_font_get_nominal_glyph(sized, ch, &glyph)) {
        hb_buffer_t* buffer = hb_buffer_create();
        const auto code = static_cast<std::uint32_t>(ch);
        hb_buffer_add_utf32(buffer, &code, 1, 0, 1);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        const auto script = g_unichar_get_script(static_cast<gunichar>(ch));
        hb_buffer_set_script(buffer, hb_glib_script_to_script(script));
        // The language a layout gives the character: the context's, unless it is not written
        // in the character's script.
        PangoLanguage* language = pango_context_get_language(engine().context);
        if (!pango_language_includes_script(language, static_cast<PangoScript>(script)))
            if (PangoLanguage* sample = pango_script_get_sample_language(static_cast<PangoScript>(script)))
                language = sample;
        hb_buffer_set_language(buffer, hb_language_from_string(pango_language_to_string(language), -1));
        hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
        hb_shape(sized, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        long long units = 0;
        for (unsigned i = 0; i < count; ++i)
            units += PANGO_UNITS_ROUND(positions[i].x_advance);
        hb_buffer_destroy(buffer);
        width = static_cast<LONG>(PANGO_PIXELS(units));
    }
    hb_font_destroy(sized);
    return width;
}

// The width of one character as the font's layout gives it, shaped by the family's own face
// (text mutex held). A layout of it would first look for fonts over every installed one (the
// family's fontset, matched and sorted) and then for the metrics of its line's height, for which
// Pango lays out a sample text of its own; a font's figures need none of it. A character the face
// lacks is laid out: the layout draws it with another font of the fontset. A face that does not
// scale (a transform, variations, bitmap faces in the family) is Pango's font of the size.
LONG characterWidth(Font& font, const FamilyFace& reference, char32_t ch) {
    if (const auto scaled = scaledCharacterWidth(reference, font, ch))
        return *scaled;
    if (reference.face != nullptr && !faceHasChar(reference, ch))
        return runWidth(font, std::wstring(1, static_cast<wchar_t>(ch))); // the face is every size's
    PangoFont* face = pango_font_map_load_font(engine().map, engine().context, font.description);
    if (face == nullptr || !pango_font_has_char(face, static_cast<gunichar>(ch))) {
        if (face != nullptr)
            g_object_unref(face);
        return runWidth(font, std::wstring(1, static_cast<wchar_t>(ch)));
    }
    std::string utf8;
    text::appendUtf8(utf8, ch);
    PangoAnalysis analysis{};
    analysis.font = face;
    analysis.language = pango_context_get_language(engine().context);
    analysis.script = static_cast<guint8>(g_unichar_get_script(static_cast<gunichar>(ch)));
    analysis.gravity = PANGO_GRAVITY_SOUTH;
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_shape_with_flags(utf8.data(), static_cast<int>(utf8.size()), utf8.data(),
                           static_cast<int>(utf8.size()), &analysis, glyphs,
                           pango_context_get_round_glyph_positions(engine().context)
                               ? PANGO_SHAPE_ROUND_POSITIONS
                               : PANGO_SHAPE_NONE);
    const int width = pango_glyph_string_get_width(glyphs);
    pango_glyph_string_free(glyphs);
    g_object_unref(face);
    return PANGO_PIXELS(width);
}

} // namespace

void prepareFace(Font& font, const LOGFONTW& log);

std::recursive_mutex& textMutex() {
    static std::recursive_mutex m;
    return m;
}

// A page of 20,000 texts of its own, measured and drawn at every paint, finds them all; a layout
// costs about a kilobyte, a width a few dozen bytes.
constexpr size_t kRememberedWidths = 65536;
constexpr size_t kRememberedRuns = 32768;
// Fonts made alike whose runs are kept after the last of them has gone: a page's fonts, made anew
// at every paint, and a few sizes besides.
constexpr size_t kRememberedFonts = 8;

RunCaches::RunCaches()
    : widths(kRememberedWidths),
      drawn(kRememberedRuns, [](PangoLayout*& layout) { g_object_unref(layout); }) {}

namespace {

// Fonts are alike when they are asked for alike and draw with the same family.
std::wstring likeness(const Font& font) {
    const LOGFONTW& l = font.log;
    std::wstring key = font.family;
    key += L'\0';
    for (const long v : {long(l.lfHeight), long(l.lfWidth), long(l.lfEscapement), long(l.lfOrientation),
                         long(l.lfWeight), long(l.lfItalic), long(l.lfUnderline), long(l.lfStrikeOut),
                         long(l.lfCharSet), long(l.lfQuality), long(l.lfPitchAndFamily)})
        key += std::to_wstring(v) + L',';
    key += l.lfFaceName;
    return key;
}

// The runs of the fonts made like `font`, kept for the most recently prepared kinds of font.
std::shared_ptr<RunCaches> sharedRuns(const Font& font) {
    // Never torn down, as the faces are not: a text drawn while the process ends still finds it.
    static auto* const kept = new RunCache<std::shared_ptr<RunCaches>>(kRememberedFonts);
    const std::wstring key = likeness(font);
    if (auto* found = kept->find(key))
        return *found;
    return kept->add(key, std::make_shared<RunCaches>());
}

} // namespace

Font::~Font() {
    std::lock_guard lock(textMutex());
    if (layout)
        g_object_unref(layout);
    runs.reset(); // the layouts, when no other font holds them, go under the lock
    if (description)
        pango_font_description_free(description);
}

std::shared_ptr<Font> makeFont(const LOGFONTW& log) {
    auto font = std::make_shared<Font>();
    font->log = log;
    font->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

Font& prepare(Font& font) {
    std::lock_guard lock(textMutex());
    if (font.layout)
        return font;
    const LOGFONTW& log = font.log;
    prepareFace(font, log);
    return font;
}

void prepareFace(Font& f, const LOGFONTW& log) {
    Font* font = &f;
    const std::wstring face(font->log.lfFaceName);
    const auto* family = face.empty() ? nullptr : installed(face);
    font->family = family ? family->name : std::wstring(fallbackFamily);

    const FamilyFace& reference = familyFace(font->family, log);
    const double ascent = reference.ascent, descent = reference.descent;
    // A positive height is the cell (ascent plus descent), a negative one the character height.
    const double requested =
        log.lfHeight == 0 ? kDefaultCell : std::min(std::abs(double(log.lfHeight)), 16384.0);
    TEXTMETRICW& tm = font->metrics;
    if (log.lfHeight >= 0) {
        font->emPixels = requested / (ascent + descent);
        tm.tmHeight = static_cast<LONG>(std::lround(requested));
        tm.tmAscent = static_cast<LONG>(std::lround(ascent * font->emPixels));
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
    } else {
        font->emPixels = requested;
        tm.tmAscent = static_cast<LONG>(std::lround(ascent * requested));
        tm.tmDescent = static_cast<LONG>(std::lround(descent * requested));
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
    }
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(font->emPixels)));
    font->description = describe(font->family, log, font->emPixels);
    font->runs = sharedRuns(*font);
    font->layout = pango_layout_new(engine().context);
    pango_layout_set_font_description(font->layout, font->description);
    pango_layout_set_single_paragraph_mode(font->layout, TRUE);
    if (log.lfUnderline || log.lfStrikeOut) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (log.lfUnderline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (log.lfStrikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(font->layout, attrs);
        pango_attr_list_unref(attrs);
    }

    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = characterWidth(*font, reference, U'x');
    tm.tmMaxCharWidth = std::max(characterWidth(*font, reference, U'W'),
                                 characterWidth(*font, reference, U'\u0428')); // W and Ш
    tm.tmWeight = log.lfWeight <= 0 ? FW_NORMAL : log.lfWeight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = log.lfItalic ? 1 : 0;
    tm.tmUnderlined = log.lfUnderline ? 1 : 0;
    tm.tmStruckOut = log.lfStrikeOut ? 1 : 0;
    const bool monospace = family ? pango_font_family_is_monospace(family->family)
                                  : false; // the fallback family is proportional
    // The bit is set for variable pitch, as the platform has it.
    tm.tmPitchAndFamily = static_cast<BYTE>((monospace ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (log.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = log.lfCharSet;
}

LOGFONTW systemLogFont(LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::wcsncpy(lf.lfFaceName, fallbackFamily, LF_FACESIZE - 1);
    return lf;
}

std::shared_ptr<Object> makeStockFont(int index) {
    LOGFONTW lf;
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        lf = systemLogFont(16);
        std::wcsncpy(lf.lfFaceName, L"DejaVu Sans Mono", LF_FACESIZE - 1);
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        lf = systemLogFont(16, FW_BOLD);
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        lf = systemLogFont(-11);
        break;
    default:
        return nullptr;
    }
    auto font = makeFont(lf);
    if (font)
        font->stock = true;
    return font;
}

void prepareText() {
    std::lock_guard lock(textMutex());
    for (const LONG weight : {FW_NORMAL, FW_BOLD}) {
        const auto font = makeFont(systemLogFont(-12, weight));
        runWidth(prepare(*font), L"Ab");
    }
}

std::shared_ptr<Font> fontOf(DeviceContext& dc) {
    auto f = as<Font>(dc.state().font);
    if (!f)
        f = as<Font>(stockObject(SYSTEM_FONT));
    if (f)
        prepare(*f);
    return f;
}

} // namespace pal::gdi

using namespace pal::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* log) {
    if (!log) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = makeFont(*log);
    return font ? static_cast<HFONT>(table::insert(font)) : nullptr;
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC handle, LPTEXTMETRICW metrics) {
    auto dc = dcOf(handle);
    if (!dc || !metrics)
        return FALSE;
    auto font = fontOf(*dc);
    if (!font)
        return FALSE;
    *metrics = font->metrics;
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR buffer) {
    auto dc = dcOf(handle);
    if (!dc)
        return 0;
    auto font = fontOf(*dc);
    if (!font)
        return 0;
    const std::wstring& face = font->family; // the face drawn with, after any fallback
    if (!buffer)
        return static_cast<int>(face.size()) + 1;
    if (count <= 0)
        return 0;
    const size_t n = std::min<size_t>(face.size(), size_t(count) - 1);
    std::wmemcpy(buffer, face.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

namespace {

// The metrics of an enumerated family's font in a character set, its font made once while the
// family list stands (text mutex held).
TEXTMETRICW enumeratedMetrics(Engine::Family& family, BYTE charset) {
    if (!family.enumerated) {
        LOGFONTW log = systemLogFont(-12);
        std::wcsncpy(log.lfFaceName, family.name.c_str(), LF_FACESIZE - 1);
        log.lfCharSet = charset;
        auto font = makeFont(log);
        prepare(*font);
        family.enumerated = font->metrics;
    }
    TEXTMETRICW metrics = *family.enumerated;
    metrics.tmCharSet = charset;
    return metrics;
}

} // namespace

int EnumFontFamiliesExW(HDC handle, const LOGFONTW* filter, FONTENUMPROCW proc, LPARAM param, DWORD) {
    if (!dcOf(handle) || !filter || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    struct Listed {
        std::wstring name;
        bool outline, bitmap;
        std::vector<std::pair<BYTE, TEXTMETRICW>> sets; // the character sets offered, with their metrics
    };
    const std::wstring wanted(filter->lfFaceName, wcsnlen(filter->lfFaceName, LF_FACESIZE));
    std::vector<Listed> families;
    {
        std::lock_guard lock(textMutex());
        for (auto& f : engine().families) {
            if (!wanted.empty() && !pal::text::equalsNoCase(wanted, f.name))
                continue;
            learnFaces(f);
            Listed& listed = families.emplace_back(Listed{f.name, f.outline, f.bitmap, {}});
            for (const BYTE charset : {BYTE(ANSI_CHARSET), BYTE(RUSSIAN_CHARSET)})
                if ((charset == ANSI_CHARSET || f.cyrillic) &&
                    (filter->lfCharSet == DEFAULT_CHARSET || filter->lfCharSet == charset))
                    listed.sets.emplace_back(charset, enumeratedMetrics(f, charset));
        }
    }
    int answer = 1;
    for (const Listed& family : families) {
        const std::wstring& name = family.name;
        std::vector<DWORD> types;
        if (family.outline)
            types.push_back(TRUETYPE_FONTTYPE);
        if (family.bitmap)
            types.push_back(RASTER_FONTTYPE);
        for (const DWORD type : types) {
            for (const auto& [charset, metrics] : family.sets) {
                LOGFONTW lf = systemLogFont(-12);
                std::wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
                lf.lfCharSet = charset;
                const wchar_t* script = charset == RUSSIAN_CHARSET ? L"Cyrillic" : L"Western";
                ENUMLOGFONTEXW elf{};
                elf.elfLogFont = lf;
                elf.elfLogFont.lfHeight = metrics.tmHeight;
                elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(
                    ((metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH) |
                    FF_SWISS);
                std::wcsncpy(elf.elfFullName, name.c_str(), LF_FULLFACESIZE - 1);
                std::wcsncpy(elf.elfStyle, L"Regular", LF_FACESIZE - 1);
                std::wcsncpy(elf.elfScript, script, LF_FACESIZE - 1);
                NEWTEXTMETRICEXW ntm{};
                static_cast<TEXTMETRICW&>(ntm.ntmTm) = metrics;
                ntm.ntmTm.ntmSizeEM = 2048;
                ntm.ntmTm.ntmCellHeight = static_cast<UINT>(metrics.tmHeight);
                ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(metrics.tmAveCharWidth);
                if (type == RASTER_FONTTYPE)
                    ntm.ntmTm.tmPitchAndFamily &= static_cast<BYTE>(~(TMPF_VECTOR | TMPF_TRUETYPE));
                answer = proc(&elf.elfLogFont, &ntm.ntmTm, type, param);
                if (!answer)
                    return 0;
            }
        }
    }
    return answer;
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT) {
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
        const UINT full = sizeof(NONCLIENTMETRICSW);
        const UINT older = full - sizeof(int); // without iPaddedBorderWidth
        if (m->cbSize != full && m->cbSize != older) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        NONCLIENTMETRICSW out{};
        out.cbSize = m->cbSize;
        out.iBorderWidth = 1;
        out.iScrollWidth = out.iScrollHeight = 17;
        out.iCaptionWidth = out.iCaptionHeight = 22;
        out.lfCaptionFont = systemLogFont(-12);
        out.iSmCaptionWidth = out.iSmCaptionHeight = 22;
        out.lfSmCaptionFont = systemLogFont(-12);
        out.iMenuWidth = out.iMenuHeight = 19;
        out.lfMenuFont = systemLogFont(-12);
        out.lfStatusFont = systemLogFont(-12);
        out.lfMessageFont = systemLogFont(-12);
        out.iPaddedBorderWidth = 0;
        std::memcpy(m, &out, m->cbSize);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
        *static_cast<LOGFONTW*>(pvParam) = systemLogFont(-12);
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

int AddFontResourceExW(LPCWSTR name, DWORD flags, PVOID) {
    if (name == nullptr || flags != FR_PRIVATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::uint32_t error = 0;
    const std::filesystem::path file = pal::path::toNative(name, error);
    if (error != 0 || file.empty()) {
        SetLastError(error != 0 ? error : ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::lock_guard lock(textMutex());
    Engine& e = engine();
    if (!PANGO_IS_FC_FONT_MAP(e.map))
        return 0;
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(e.map));
    FcFontSet* before = FcConfigGetFonts(config, FcSetApplication);
    const int had = before != nullptr ? before->nfont : 0;
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    FcFontSet* after = FcConfigGetFonts(config, FcSetApplication);
    const int added = (after != nullptr ? after->nfont : 0) - had;
    if (added > 0) {
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(e.map));
        listFamilies(e);
        shapeableFonts(true);
    }
    return added;
}

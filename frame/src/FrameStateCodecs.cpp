/*
 * Converts frame settings between masks or mode numbers and the comma-separated token text they
 * are stored as. Pane masks are written and read through one table, analysis modes 1 and 2 map to
 * names, and view types are written from a mask and read back, with a leading "!" marking a token
 * as excluded. Every writer builds its text through appendToken.
 */
#include "frame/FrameState.h"

namespace {

struct PaneToken {
    std::wstring_view token;
    std::uint32_t bit;
};

constexpr PaneToken kPaneTokens[] = {
    {L"files", PdmPaneFiles},
    {L"assembly", PdmPaneAssembly},
    {L"desktop", PdmPaneDesktop},
    {L"nomenclature", PdmPaneNomenclature},
    {L"search", PdmPaneSearch},
    {L"mail", PdmPaneMail},
    {L"configurationSettings", PdmPaneConfigurationSettings},
    {L"libraryElements", PdmPaneLibraryElements},
};

// Puts a comma before every token but the first and a "!" before an excluded one: "cad" followed
// by an excluded "2d" gives "cad,!2d".
void appendToken(std::wstring& text, std::wstring_view token, bool excluded) {
    if (!text.empty())
        text += L',';
    if (excluded)
        text += L'!';
    text += token;
}

} // namespace

// Tokens come out in table order; a mask of 0 gives empty text.
std::wstring PdmPanesToText(std::uint32_t mask) {
    std::wstring text;
    for (const PaneToken& pane : kPaneTokens)
        if (mask & pane.bit)
            appendToken(text, pane.token, false);
    return text;
}

std::uint32_t ParsePdmPanes(std::wstring_view text) {
    namespace XML = Dravik::UI::XML;
    // Passes the same eight token and bit pairs as kPaneTokens, so the names read here are the
    // ones PdmPanesToText writes.
    return XML::ParseValueSetMask(text,
                                  {{kPaneTokens[0].token, kPaneTokens[0].bit},
                                   {kPaneTokens[1].token, kPaneTokens[1].bit},
                                   {kPaneTokens[2].token, kPaneTokens[2].bit},
                                   {kPaneTokens[3].token, kPaneTokens[3].bit},
                                   {kPaneTokens[4].token, kPaneTokens[4].bit},
                                   {kPaneTokens[5].token, kPaneTokens[5].bit},
                                   {kPaneTokens[6].token, kPaneTokens[6].bit},
                                   {kPaneTokens[7].token, kPaneTokens[7].bit}},
                                  PdmPaneAll);
}

std::wstring AnalysisModeToText(int mode) {
    switch (mode) {
    case 1:
        return L"fea";
    case 2:
        return L"dynamics";
    default:
        return {};
    }
}

// Text that names no known mode, empty text included, keeps the previous mode.
int ParseAnalysisMode(std::wstring_view text, int previous) {
    if (text == L"fea")
        return 1;
    if (text == L"dynamics")
        return 2;
    return previous;
}

std::uint32_t ParseViewTypes(std::wstring_view text) {
    struct Token {
        std::wstring_view name;
        std::uint32_t named, excluded;
    };
    // "camera" alone is the camera views; without it, "3d" keeps its other views.
    constexpr Token kTokens[] = {
        {L"cad", 0xF000, 0},       {L"3d", 0x6000, 0},   {L"camera", 0x4000, 0x2000}, {L"2d", 0x1000, 0},
        {L"workplane", 0x8000, 0}, {L"cam", 0x10000, 0}, {L"fea", 0x20000, 0},        {L"optix", 0x40000, 0},
    };
    // Bits are only ever added: an excluded token adds its excluded bits, which are 0 for every
    // token but "camera", so "!2d" adds nothing; empty and unknown tokens match none and are
    // skipped.
    std::uint32_t bits = 0;
    while (!text.empty()) {
        const std::size_t comma = text.find(L',');
        std::wstring_view token = text.substr(0, comma);
        text = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(comma + 1);
        const bool excluded = !token.empty() && token.front() == L'!';
        if (excluded)
            token.remove_prefix(1);
        for (const Token& known : kTokens)
            if (known.name == token)
                bits |= excluded ? known.excluded : known.named;
    }
    return bits;
}

// All seven bits of kAll set give no text. Otherwise tag 0x3000 (2D and 3D, no camera or work
// plane) gives "!camera,2d,!workplane", which ParseViewTypes reads back as 0x2000 | 0x1000 =
// 0x3000.
std::optional<std::wstring> ViewTypesToText(std::uint32_t tag) {
    constexpr std::uint32_t k2d = 0x1000, k3d = 0x2000, kCamera = 0x4000, kWorkPlane = 0x8000;
    constexpr std::uint32_t kViews = k2d | k3d | kCamera | kWorkPlane;
    constexpr std::uint32_t kAll = 0x7F000;
    if ((tag & kAll) == kAll)
        return std::nullopt;
    std::wstring text;
    const std::uint32_t views = tag & kViews;
    if (views == kViews) {
        appendToken(text, L"cad", false);
    } else if (views == 0) {
        appendToken(text, L"cad", true);
    } else {
        const bool solid = (views & k3d) != 0, camera = (views & kCamera) != 0;
        if (solid && camera)
            appendToken(text, L"3d", false);
        else if (!solid && !camera)
            appendToken(text, L"3d", true);
        else
            appendToken(text, L"camera", solid); // camera alone, or 3D without camera views
        appendToken(text, L"2d", (views & k2d) == 0);
        appendToken(text, L"workplane", (views & kWorkPlane) == 0);
    }
    if (tag & 0x10000)
        appendToken(text, L"cam", false);
    if (tag & 0x20000)
        appendToken(text, L"fea", false);
    if (tag & 0x40000)
        appendToken(text, L"optix", false);
    return text;
}

// Fills the font control's list from 2,000 more installed fonts (copies of one font, each renamed,
// in a folder of the bench's own, added for the process) against listing the same fonts' families
// with fontconfig directly, on a configuration of that folder alone; prints the best times of
// five rounds and their ratio (target: at most 3). It runs in a sandbox of its own on the null
// display.
#include "../common/ApplicationBench.h"
#include "../common/PanelBench.h"
#include "DravikKernel/Settings.h"
#include "afxwin.h"
#include "pal/path.h"
#include "panels/FontComboBox.h"
#include "win/gdi/font_resource.h"
#include "xtp/CommandBars.h"
#include "xtp/ToolBar.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFonts = 2'000;
constexpr int kRounds = 5;
constexpr const char* kSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFamily = "DejaVu Sans"; // 11 characters: each copy's name has as many
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::uint32_t be32(const std::string& bytes, size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
           (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// Replaces every family name in the font's name table, in its one- and two-byte forms, with a
// name of the same length; false when the file has no name table.
bool rename(std::string& font, const std::string& to) {
    const int tables = (std::uint8_t(font[4]) << 8) | std::uint8_t(font[5]);
    for (int i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * static_cast<size_t>(i);
        if (font.compare(entry, 4, "name") != 0)
            continue;
        const size_t begin = be32(font, entry + 8);
        const size_t end = begin + be32(font, entry + 12);
        std::string wideFrom, wideTo;
        for (size_t c = 0; c < to.size(); ++c) {
            wideFrom += '\0', wideFrom += kFamily[c];
            wideTo += '\0', wideTo += to[c];
        }
        for (const auto& [from, into] : {std::pair{std::string(kFamily), to}, std::pair{wideFrom, wideTo}})
            for (size_t at = font.find(from, begin); at != std::string::npos && at + from.size() <= end;
                 at = font.find(from, at + 1))
                font.replace(at, from.size(), into);
        return true;
    }
    return false;
}

// The renamed copies, made once in the folder.
bool makeFonts(const fs::path& folder) {
    std::ifstream in(kSource, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (original.size() < 12)
        return false;
    fs::create_directories(folder);
    for (int i = 0; i < kFonts; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Bench F%04d", i); // as long as the original family name
        std::string copy = original;
        if (!rename(copy, name))
            return false;
        std::ofstream(folder / (std::string(name) + ".ttf"), std::ios::binary) << copy;
    }
    return true;
}

// The reference: every family of the configuration, with whether it is scalable and the
// character sets it covers, as a plain program lists them.
size_t fontconfigFamilies(FcConfig* config) {
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, FC_CHARSET, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(config, all, objects);
    std::vector<std::string> families;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return families.size();
}

class Bench : public CWinApp {
public:
    bool ok = false;

    BOOL InitInstance() override {
        const dvbench::PanelBenchWindow window(*this, L"Fonts", CRect(0, 0, 600, 200));
        dvbench::PanelFrame* frame = window.frame();
        if (frame == nullptr)
            return FALSE;
        const fs::path folder = pal::path::toNative(L"C:\\Bench fonts");
        if (!makeFonts(folder))
            return FALSE;
        int added = 0;
        for (const fs::directory_entry& file : fs::directory_iterator(folder))
            added += AddFontResourceExW(pal::path::fromNative(file.path()).c_str(), FR_PRIVATE, nullptr);
        FcConfig* reference = FcConfigCreate();
        FcConfigAppFontAddDir(reference, reinterpret_cast<const FcChar8*>(folder.c_str()));
        CXTPToolBar* bar = frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
        auto* font = new CFontComboBox(frame->GetCommandBars());
        bar->GetControls()->Add(font, 914);
        frame->RecalcLayout();
        font->Initialize(); // the first fill also warms the caches both sides share

        double fillBest = 1e300;
        double referenceBest = 1e300;
        size_t families = 0;
        for (int round = 0; round < kRounds; ++round) {
            // A changed font-folder setting makes the list fill again.
            GetSettings().fontFolder = L"C:\\Fonts " + std::to_wstring(round);
            auto start = Clock::now();
            ok = font->GetFontList()->FillFonts();
            fillBest = std::min(fillBest, ms(Clock::now() - start));
            start = Clock::now();
            families = fontconfigFamilies(reference);
            referenceBest = std::min(referenceBest, ms(Clock::now() - start));
            if (!ok)
                break;
        }
        FcConfigDestroy(reference);
        ok = ok && added == kFonts && families == kFonts && font->GetCount() > kFonts;
        std::printf("%d fonts made in %s and added for the process\n", added, folder.c_str());
        std::printf("filling the font list (%d items): %.1f ms\n", font->GetCount(), fillBest);
        std::printf("listing the %zu families with fontconfig: %.1f ms\n", families, referenceBest);
        std::printf("ratio: %.2f (target: at most 3)\n", fillBest / referenceBest);
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv) {
    return dvbench::runWindowBench<Bench>(argc, argv, "font-combo", "dvbench_font_combo",
                                          "the fonts were not all made, added or listed");
}

// Draws icon files ahead of time into a file of prepared icons (xtp/PreparedIcons.h), run by the
// build for each icon folder of the program:
//   dvtoolkit_prepare_icons OUTPUT SIDES SVG...
// SIDES lists the square sizes to draw, separated by commas ("16,22,24,32"). A document that does
// not draw, or draws text (whose pictures depend on the fonts the program is given when it runs), is
// left out and drawn at run time as before.
#include "xtp/PreparedIcons.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool drawsText(std::string_view svg) {
    return svg.find("<text") != std::string_view::npos || svg.find(":text") != std::string_view::npos;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int> sides =
        argc >= 3 ? dv::toolkit::PreparedIcons::sidesFromText(argv[2]) : std::vector<int>();
    if (argc < 3 || sides.empty()) {
        std::fprintf(stderr, "usage: %s OUTPUT SIDE[,SIDE...] SVG...\n", argv[0]);
        return 2;
    }
    std::vector<dv::toolkit::PreparedIcons::Icon> icons;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.eof() && !in) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        if (drawsText(svg))
            continue;
        if (auto icon = dv::toolkit::PreparedIcons::draw(svg, sides))
            icons.push_back(std::move(*icon));
        else
            std::fprintf(stderr, "%s: %s does not draw; it is left to be drawn at run time\n", argv[0],
                         argv[i]);
    }
    if (!dv::toolkit::PreparedIcons::write(argv[1], icons)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

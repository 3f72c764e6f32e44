// Draws the pane icons, which the user-interface library makes in memory, ahead of time into a
// file of prepared icons (xtp/PreparedIcons.h), run by the build:
//   DravikUI_prepare_pane_icons OUTPUT SIDES
// SIDES lists the square sizes to draw, separated by commas.
#include "DravikUI/ImageLists.h"
#include "xtp/ImageManager.h"
#include "xtp/PreparedIcons.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    using dv::toolkit::PreparedIcons;
    const std::vector<int> sides = argc == 3 ? PreparedIcons::sidesFromText(argv[2]) : std::vector<int>();
    if (sides.empty()) {
        std::fprintf(stderr, "usage: %s OUTPUT SIDE[,SIDE...]\n", argv[0]);
        return 2;
    }
    CXTPImageManager images;
    if (!Dravik::UI::LoadImageListResource(Dravik::UI::kPaneIconsResource, images))
        return 1;
    std::vector<PreparedIcons::Icon> icons;
    for (const UINT command : Dravik::UI::GetImageListCommands(Dravik::UI::kPaneIconsResource)) {
        const CXTPImageManagerIcon* icon = images.GetImage(command, sides.front());
        if (icon == nullptr || !icon->IsVectorIcon())
            continue;
        const std::vector<BYTE>& svg = icon->GetVectorImage().GetData();
        if (auto drawn = PreparedIcons::draw(
                std::string_view(reinterpret_cast<const char*>(svg.data()), svg.size()), sides))
            icons.push_back(std::move(*drawn));
    }
    if (!PreparedIcons::write(argv[1], icons)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

// The program's own help: plain HTML pages in the "Help" folder beside the program, one a topic
// ("<topic>.html") and a contents page ("index.html") that lists the ribbon's tabs and the panes.
// They show in the main frame's help window.
#pragma once

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

namespace dvapp {

inline constexpr wchar_t kHelpPagesFolder[] = L"Help";
inline constexpr wchar_t kHelpContentsPage[] = L"index.html";

// What the help window is to show for a topic. `url` is the topic's page, or for a topic without
// one the contents as a page of text that first says which page is missing (`missing` names
// it); topics below 2 are the contents themselves.
struct HelpPageChoice {
    std::wstring url;
    std::wstring missing;
};
HelpPageChoice ChooseHelpPage(int topic);

// Shows the topic's page (or the contents, saying what is missing) in the current main frame's
// help window and logs what it showed; false without a main frame to show it beside.
bool ShowHelpPage(int topic);

} // namespace dvapp

DV_EXPORTS_END

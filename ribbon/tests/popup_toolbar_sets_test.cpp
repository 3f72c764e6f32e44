// The buttons the pop-up tool bar offers for a selection: the set of the most precise kind the
// editor keeps, told apart by one object or several, and nothing without a selection.
#include "ribbon/PopupToolBarSets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Dravik::UI::ButtonsForSelection;
using Button = Dravik::UI::PopupToolBar::Button;

TEST(PopupToolBarSets, TheSelectionTakesTheSetOfItsKindFallingBackToAnyObject) {
    const std::vector<Button> one{{1738, true}, {811, true}};
    const std::vector<Button> several{{1738, true}};
    struct Case {
        const char* what;
        int objectType, subType;
        std::size_t selected;
        std::vector<Button> buttons;
        unsigned flags;
    };
    const Case cases[] = {
        {"nothing selected", 0, -1, 0, {}, 0},
        {"one object of any kind", 0, -1, 1, one, 0},
        {"several objects", 0, -1, 4, several, Dravik::UI::kButtonSetMultiple},
        {"a kind without a set of its own", 24, 3, 1, one, 0},
        {"several of a kind without a set", 24, -1, 2, several, Dravik::UI::kButtonSetMultiple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto set = ButtonsForSelection(c.objectType, c.subType, c.selected);
        EXPECT_EQ(set.buttons, c.buttons);
        EXPECT_EQ(set.flags, c.flags);
        EXPECT_EQ(set.viewType, 0) << "an object set";
    }
    int sets = 0;
    Dravik::UI::PopupToolBarEditor::instance().EnumerateSets([&](const auto&) { ++sets; });
    EXPECT_EQ(sets, 2) << "the program starts with the sets for one object and for several";
}

} // namespace

// The editor of the pop-up tool bars' sets: each operation on a small set of sets, the key found
// by the multiple-selection bit alone, and what a refused operation leaves.
#include "DravikUI/PopupToolBarEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Dravik::UI::kButtonSetMultiple;
using Dravik::UI::PopupToolBarEditor;
using ButtonSet = PopupToolBarEditor::ButtonSet;
using Button = PopupToolBarEditor::Button;

// Three sets to start each case from; the second and third share the key values 0, 24 and 3 and
// differ in their flags only, the third alone carrying kButtonSetMultiple.
std::vector<ButtonSet> startingSets() {
    return {
        {1, 0, -1, 0, {{10, true}, {11, false}, {12, true}}},
        {0, 24, 3, 0, {{20, true}}},
        {0, 24, 3, kButtonSetMultiple, {{30, true}}},
    };
}

// Copies the sets in the order EnumerateSets gives them; the cases compare whole vectors, so they
// also pin that a new set lands at the end and where a moved button goes.
std::vector<ButtonSet> setsOf(const PopupToolBarEditor& editor) {
    std::vector<ButtonSet> sets;
    editor.EnumerateSets([&](const ButtonSet& set) { sets.push_back(set); });
    return sets;
}

TEST(PopupToolBarEditor, EachOperationChangesOnlyTheSetOfItsKey) {
    struct Case {
        const char* what;
        std::function<int(PopupToolBarEditor&)> run; // the operation's answer, 0 when it has none
        // PutButton answers the index the button ends at, or -1 when it refuses; for the
        // operations without an answer the lambda returns 0.
        int answer;
        std::vector<ButtonSet> after;
    };
    const std::vector<ButtonSet> start = startingSets();
    // Each expected state is one change made to a copy of the starting sets, so a case states only
    // what its operation should touch.
    auto with = [&](std::function<void(std::vector<ButtonSet>&)> change) {
        std::vector<ButtonSet> sets = start;
        change(sets);
        return sets;
    };
    const Case cases[] = {
        {"a button appended",
         [](auto& e) {
             return e.PutButton(1, 0, -1, 0, Button{13, true}, -1);
         },
         3, with([](auto& s) {
             s[0].buttons.push_back({13, true});
         })},
        {"a button put first",
         [](auto& e) {
             return e.PutButton(1, 0, -1, 0, Button{13, true}, 0);
         },
         0, with([](auto& s) {
             s[0].buttons.insert(s[0].buttons.begin(), Button{13, true});
         })},
        {"an existing button updated in its place",
         [](auto& e) {
             return e.PutButton(1, 0, -1, 0, Button{11, true}, -1);
         },
         1, with([](auto& s) { s[0].buttons[1].showInPanel = true; })},
        {"an existing button moved behind the last",
         [](auto& e) {
             // Index 3 equals the count: button 10 leaves the front, the other two close up, and
             // it lands last at index 2.
             return e.PutButton(1, 0, -1, 0, Button{10, true}, 3);
         },
         2, with([](auto& s) {
             s[0].buttons = {{11, false}, {12, true}, {10, true}};
         })},
        {"an existing button moved to the front",
         [](auto& e) {
             return e.PutButton(1, 0, -1, 0, Button{12, false}, 0);
         },
         0, with([](auto& s) {
             s[0].buttons = {{12, false}, {10, true}, {11, false}};
         })},
        {"a button makes a set that was not there",
         [](auto& e) {
             // No set has the key 0, 0, -1, so one is made and appended after the three, holding
             // only button 40 at index 0.
             return e.PutButton(0, 0, -1, kButtonSetMultiple | 4, Button{40, true}, -1);
         },
         0, with([](auto& s) {
             s.push_back({0, 0, -1, kButtonSetMultiple | 4, {{40, true}}});
         })},
        {"the multiple-selection bit tells two sets apart",
         [](auto& e) {
             // The flags carry the multiple bit plus 1, yet the button goes to the third set,
             // whose flags are kButtonSetMultiple alone; it follows button 30, so the answer is 1.
             return e.PutButton(0, 24, 3, kButtonSetMultiple | 1, Button{31, true}, -1);
         },
         1, with([](auto& s) {
             s[2].buttons.push_back({31, true});
         })},
        {"a command id below 1 is refused",
         [](auto& e) {
             return e.PutButton(1, 0, -1, 0, Button{0, true}, -1);
         },
         -1, start},
        {"an index past the end is refused",
         [](auto& e) {
             // Three buttons allow indexes 0 to 3; 4 is refused and the sets stay as they started.
             return e.PutButton(1, 0, -1, 0, Button{13, true}, 4);
         },
         -1, start},
        {"a button removed",
         [](auto& e) {
             e.RemoveButton(1, 0, -1, 0, 11);
             return 0;
         },
         0, with([](auto& s) {
             s[0].buttons = {{10, true}, {12, true}};
         })},
        {"removing a button the set lacks changes nothing",
         [](auto& e) {
             // Button 30 is in the set with the multiple bit, not in the one this key names, so
             // nothing is removed.
             e.RemoveButton(0, 24, 3, 0, 30);
             return 0;
         },
         0, start},
        {"a set deleted",
         [](auto& e) {
             e.DeleteSet(0, 24, 3, kButtonSetMultiple);
             return 0;
         },
         0, with([](auto& s) { s.pop_back(); })},
        {"flags changed", [](auto& e) { return int(e.ChangeFlags(0, 24, 3, 0, 1 | 4)); }, 1,
         with([](auto& s) { s[1].flags = 5; })},
        {"flags of a set that is not there", [](auto& e) { return int(e.ChangeFlags(0, 25, 3, 0, 1)); }, 0,
         start},
        {"flags that would change the key", [](auto& e) { return int(e.ChangeFlags(0, 24, 3, 0, 2)); }, 0,
         start},
    };
    // The flag cases answer ChangeFlags' bool as 0 or 1: flags 1|4 on the second set give 5, while
    // an unknown key or flags that would change the key leave every set as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupToolBarEditor editor(startingSets());
        EXPECT_EQ(c.run(editor), c.answer);
        EXPECT_EQ(setsOf(editor), c.after);
    }
}

TEST(PopupToolBarEditor, ASetIsFoundByItsKeyAndItsMultipleSelectionBitOnly) {
    PopupToolBarEditor editor(startingSets());
    // Flag bits other than kButtonSetMultiple are ignored in the search, so 1|4 and 1 both find
    // the second set, whose flags are 0; any difference in the other key values finds nothing.
    ASSERT_NE(editor.FindSet(0, 24, 3, 1 | 4), nullptr);
    EXPECT_EQ(editor.FindSet(0, 24, 3, 1)->buttons, (std::vector<Button>{{20, true}}));
    EXPECT_EQ(editor.FindSet(0, 24, 3, kButtonSetMultiple)->buttons, (std::vector<Button>{{30, true}}));
    EXPECT_EQ(editor.FindSet(0, 24, -1, 0), nullptr);
    EXPECT_EQ(editor.FindSet(2, 0, -1, 0), nullptr);
}

} // namespace

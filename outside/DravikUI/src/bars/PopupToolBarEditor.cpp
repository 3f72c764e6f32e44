/*
 * Holds, in one never-destroyed instance, the button sets of the popup toolbars, each found by
 * view type, object type, object subtype and the multiple-selection bit of its flags. Callers look
 * sets up with `FindSet` and edit them in place through the key. `PutButton` creates a missing
 * set, and `DeleteSet` or `RemoveButton` remove sets or buttons.
 */
#include "DravikUI/PopupToolBarEditor.h"

#include <algorithm>
#include <iterator>

namespace Dravik::UI {
namespace {

using ButtonSet = PopupToolBar::ButtonSet;

// Only the multiple-selection bit of the flags belongs to the key; the other bits can change
// without making the set another's.
bool sameKey(const ButtonSet& set, int viewType, int objectType, int objectSubType, unsigned flags) {
    return set.viewType == viewType && set.objectType == objectType && set.objectSubType == objectSubType &&
           (set.flags & kButtonSetMultiple) == (flags & kButtonSetMultiple);
}

} // namespace

PopupToolBarEditor& PopupToolBarEditor::instance() {
    // What the program offers before anyone edits the sets: moving and the properties of one
    // object of any kind, moving several. Never destroyed: bars may still ask for their sets
    // while the program is torn down.
    static PopupToolBarEditor* const editor = new PopupToolBarEditor({
        {0, 0, -1, 0, {{1738, true}, {811, true}}},
        {0, 0, -1, kButtonSetMultiple, {{1738, true}}},
    });
    return *editor;
}

PopupToolBarEditor::PopupToolBarEditor(std::vector<ButtonSet> sets) : sets_(std::move(sets)) {}

// The first match wins. The pointer goes stale whenever `sets_` grows or shrinks, since
// `push_back` and `erase_if` can move the elements.
ButtonSet* PopupToolBarEditor::find(int viewType, int objectType, int objectSubType, unsigned flags) {
    const auto it = std::find_if(sets_.begin(), sets_.end(), [&](const ButtonSet& set) {
        return sameKey(set, viewType, objectType, objectSubType, flags);
    });
    return it == sets_.end() ? nullptr : &*it;
}

const ButtonSet* PopupToolBarEditor::FindSet(int viewType, int objectType, int objectSubType,
                                             unsigned flags) const {
    return const_cast<PopupToolBarEditor*>(this)->find(viewType, objectType, objectSubType, flags);
}

bool PopupToolBarEditor::ChangeFlags(int viewType, int objectType, int objectSubType, unsigned oldFlags,
                                     unsigned newFlags) {
    // Also reports false when no set has the old key.
    ButtonSet* set = find(viewType, objectType, objectSubType, oldFlags);
    // The multiple-selection bit is part of the key: changing it would make the set another's.
    if (set == nullptr || (oldFlags & kButtonSetMultiple) != (newFlags & kButtonSetMultiple))
        return false;
    set->flags = newFlags;
    return true;
}

// Removes every set with the key; a missing key does nothing.
void PopupToolBarEditor::DeleteSet(int viewType, int objectType, int objectSubType, unsigned flags) {
    std::erase_if(sets_, [&](const ButtonSet& set) {
        return sameKey(set, viewType, objectType, objectSubType, flags);
    });
}

// Rejects an id below 1, an index below -1, or an index past the set's end. A missing set counts
// as empty, so only -1 or 0 pass, and a rejected put never creates a set. A button already in the
// set keeps its place when the index is -1, its own position or the next one; otherwise it moves.
// For example, in [A,B,C], putting B at 3 erases it to give [A,C], lowers the index to 2, and
// returns 2 with [A,C,B].
int PopupToolBarEditor::PutButton(int viewType, int objectType, int objectSubType, unsigned flags,
                                  const Button& button, int index) {
    if (button.id < 1 || index < -1)
        return -1;
    ButtonSet* set = find(viewType, objectType, objectSubType, flags);
    const int count = set != nullptr ? static_cast<int>(set->buttons.size()) : 0;
    if (index > count)
        return -1;
    if (set == nullptr) {
        sets_.push_back(ButtonSet{viewType, objectType, objectSubType, flags, {}});
        set = &sets_.back();
    }
    auto& buttons = set->buttons;
    const auto existing =
        std::find_if(buttons.begin(), buttons.end(), [&](const Button& b) { return b.id == button.id; });
    if (existing != buttons.end()) {
        const int at = static_cast<int>(existing - buttons.begin());
        if (index == -1 || index == at || index == at + 1) {
            *existing = button;
            return at;
        }
        buttons.erase(existing);
        // Erasing the button shifts everything after it down one, so a later target index moves
        // with them.
        if (index > at)
            --index;
    }
    // Index -1 appends.
    if (index == -1 || index > static_cast<int>(buttons.size()))
        index = static_cast<int>(buttons.size());
    buttons.insert(buttons.begin() + index, button);
    return index;
}

void PopupToolBarEditor::RemoveButton(int viewType, int objectType, int objectSubType, unsigned flags,
                                      int commandId) {
    // A missing set does nothing; all copies of the id are removed.
    if (ButtonSet* set = find(viewType, objectType, objectSubType, flags))
        std::erase_if(set->buttons, [&](const Button& b) { return b.id == commandId; });
}

void PopupToolBarEditor::EnumerateSets(const std::function<void(const ButtonSet&)>& take) const {
    // Sets are handed over in stored order: the initial ones first, then ones created by
    // `PutButton`.
    for (const ButtonSet& set : sets_)
        take(set);
}

} // namespace Dravik::UI

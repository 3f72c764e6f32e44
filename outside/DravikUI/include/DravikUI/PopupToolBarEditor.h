// The keeper of the pop-up tool bars' button sets, one for the whole program: every main frame's
// pop-up tool bar shows a set it keeps, and the customisation edits them through it.
#pragma once

#include "DravikUI/PopupToolBar.h"
#include "pal/visibility.h"

#include <functional>
#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

// The multiple-selection bit of a set's key.
inline constexpr unsigned kButtonSetMultiple = 2;

class PopupToolBarEditor {
public:
    using ButtonSet = PopupToolBar::ButtonSet;
    using Button = PopupToolBar::Button;

    // The program's editor; it starts with the sets for moving one object and several.
    static PopupToolBarEditor& instance();
    // An editor holding `sets` in that order.
    explicit PopupToolBarEditor(std::vector<ButtonSet> sets = {});
    virtual ~PopupToolBarEditor() = default;
    PopupToolBarEditor(const PopupToolBarEditor&) = delete;
    PopupToolBarEditor& operator=(const PopupToolBarEditor&) = delete;

    // A set is found by its view type, object type, sub-type and multiple-selection bit: a person
    // chooses a kind by that bit, the other flags are the set's own.

    // The set's flags become `newFlags`; false when there is no set of that key.
    virtual bool ChangeFlags(int viewType, int objectType, int objectSubType, unsigned oldFlags,
                             unsigned newFlags);
    // The set goes with its buttons; nothing when there is none.
    virtual void DeleteSet(int viewType, int objectType, int objectSubType, unsigned flags);
    // Puts the button at `index` of the set (-1: at the end), making the set when it has none
    // yet. A button of the same command already there is updated: in its place with -1, else
    // moved so that it stands where `index` pointed in the set as it was. The button's index,
    // or -1 for a command id below 1 or an index past the end.
    virtual int PutButton(int viewType, int objectType, int objectSubType, unsigned flags,
                          const Button& button, int index);
    // The button of the command leaves the set; nothing when it is not there.
    virtual void RemoveButton(int viewType, int objectType, int objectSubType, unsigned flags, int commandId);

    // Every set, in the order they were made.
    void EnumerateSets(const std::function<void(const ButtonSet&)>& take) const;
    // The set of the key; null when there is none.
    const ButtonSet* FindSet(int viewType, int objectType, int objectSubType, unsigned flags) const;

private:
    ButtonSet* find(int viewType, int objectType, int objectSubType, unsigned flags);
    std::vector<ButtonSet> sets_;
};

} // namespace Dravik::UI

DV_EXPORTS_END

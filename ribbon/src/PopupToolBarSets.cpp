#include "ribbon/PopupToolBarSets.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/GenericMainFrame.h"

#include <algorithm>
#include <iterator>

namespace Dravik::UI {
namespace {

using ButtonSet = PopupToolBar::ButtonSet;

// What the program offers before anyone edits the sets: moving and the properties of one object
// of any kind, moving several.
const ButtonSet kStartingSets[] = {
    {0, 0, -1, 0, {{1738, true}, {811, true}}},
    {0, 0, -1, kButtonSetMultiple, {{1738, true}}},
};

// Where the bar floats: beside the cursor while it is over the view (the selection was just
// made there), else at the view's corner.
CPoint placeFor(const CWnd& view) {
    CRect area;
    view.GetWindowRect(&area);
    CPoint cursor;
    if (::GetCursorPos(&cursor) && area.PtInRect(cursor))
        return cursor + CSize(16, 16);
    return area.TopLeft() + CSize(8, 8);
}

} // namespace

PopupToolBarEditor::PopupToolBarEditor() : sets_(std::begin(kStartingSets), std::end(kStartingSets)) {}

PopupToolBarEditor& PopupToolBarEditor::instance() {
    // Never destroyed: bars may still ask for their sets while the program is torn down.
    static PopupToolBarEditor* const editor = new PopupToolBarEditor;
    return *editor;
}

void PopupToolBarEditor::EnumerateSets(const std::function<void(const ButtonSet&)>& take) const {
    for (const ButtonSet& set : sets_)
        take(set);
}

const ButtonSet* PopupToolBarEditor::FindSet(int viewType, int objectType, int objectSubType,
                                             unsigned flags) const {
    const auto it = std::find_if(sets_.begin(), sets_.end(), [&](const ButtonSet& set) {
        return set.viewType == viewType && set.objectType == objectType &&
               set.objectSubType == objectSubType &&
               (set.flags & kButtonSetMultiple) == (flags & kButtonSetMultiple);
    });
    return it == sets_.end() ? nullptr : &*it;
}

ButtonSet ButtonsForSelection(int objectType, int objectSubType, std::size_t selected) {
    if (selected == 0)
        return {};
    const PopupToolBarEditor& editor = PopupToolBarEditor::instance();
    const unsigned multiple = selected > 1 ? kButtonSetMultiple : 0;
    const ButtonSet* found = nullptr;
    if (objectSubType >= 0)
        found = editor.FindSet(0, objectType, objectSubType, multiple);
    if (found == nullptr)
        found = editor.FindSet(0, objectType, -1, multiple);
    if (found == nullptr && objectType != 0)
        found = editor.FindSet(0, 0, -1, multiple);
    return found != nullptr ? *found : ButtonSet{};
}

bool ShowPopupToolBar(CDVView* view) {
    PopupToolBar::HidePopupToolBar();
    if (view == nullptr || !::IsWindow(view->GetSafeHwnd()))
        return false;
    auto* frame =
        dynamic_cast<GenericMainFrame*>(UIModuleProxy::Instance().GetMainFrameOfWindow(view->m_hWnd));
    PopupToolBar* bar = frame != nullptr ? frame->GetPopupToolbar() : nullptr;
    if (bar == nullptr)
        return false;
    // The kernel gives this program's drawing elements no object types: each is an object of
    // any kind.
    const ButtonSet set = ButtonsForSelection(0, -1, view->GetSelection().size());
    bar->ShowButtonSet(set, placeFor(*view));
    return bar->IsVisible() != FALSE;
}

} // namespace Dravik::UI

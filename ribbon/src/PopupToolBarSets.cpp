#include "ribbon/PopupToolBarSets.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/GenericMainFrame.h"

namespace Dravik::UI {
namespace {

using ButtonSet = PopupToolBar::ButtonSet;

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

/*
 * Adds a strip of tabs across the top of a tool bar, one tab per category, and shows only the
 * controls whose category is the selected tab's caption, together with those that have no
 * category. The nested CTabs manager holds the tab items and, whenever a selection is made through
 * SetSelectedItem, calls back into the bar: showSelectedControls resets every control's
 * visibility, then OnCategoryChanged is told. Layout takes two passes. The base tool bar places
 * the controls, then OnRecalcLayout moves them below the strip and gives the strip its rectangle;
 * CalcDynamicSize widens the bar so that every visible tab fits. Captions act as keys throughout:
 * inserting, finding and removing categories, and the stored layout, all match tabs and controls
 * by caption text.
 */
#include "xtp/TabToolBar.h"

#include "xtp/CommandBars.h"
#include "xtp/PaintManager.h"
#include "xtp/PropExchange.h"

#include <algorithm>

namespace {

// A damaged layout cannot make more tabs than a person ever would.
constexpr int kMaxCategories = 256;

// A control with an empty category passes on every tab. Any other control passes only when its
// category equals the selected caption, and with no selection (null) only the uncategorized
// controls pass.
bool inCategory(const CXTPControl* control, const CString* selectedCaption) {
    const CString& category = control->GetCategory();
    return category.IsEmpty() || (selectedCaption != nullptr && category == *selectedCaption);
}

} // namespace

// The strip: the bar paints it, takes its clicks and hears of the selection.
class CXTPTabToolBar::CTabs : public CXTPTabManager {
public:
    explicit CTabs(CXTPTabToolBar* bar) : m_pBar(bar) {}
    // The strip draws with the bar's own paint manager, so the settings made in the bar's
    // constructor apply to it.
    CXTPTabPaintManager* GetPaintManager() const override { return m_pBar->m_pTabPaintManager.get(); }
    void RedrawControl() override {
        // A redraw asked for before the bar has a window is dropped.
        if (m_pBar->GetSafeHwnd() != nullptr)
            m_pBar->Invalidate(FALSE);
    }
    void SetSelectedItem(CXTPTabManagerItem* pItem) override {
        // Selecting the tab that is already selected returns here, so control visibility is not
        // recomputed and OnCategoryChanged is not called.
        if (pItem == GetSelectedItem())
            return;
        // The base records the new selection first so that showSelectedControls reads it; the
        // notification comes last, once the controls already match.
        CXTPTabManager::SetSelectedItem(pItem);
        m_pBar->showSelectedControls();
        m_pBar->OnCategoryChanged(pItem);
    }

private:
    CXTPTabToolBar* m_pBar;
};

IMPLEMENT_DYNCREATE(CXTPTabToolBar, CXTPToolBar)

CXTPTabToolBar::CXTPTabToolBar()
    : m_pTabPaintManager(std::make_unique<CXTPTabPaintManager>()),
      m_pTabManager(std::make_unique<CTabs>(this)) {
    // Tabs as wide as their captions, the selected one in bold to tell it at a glance.
    m_pTabPaintManager->m_bShowIcons = FALSE;
    m_pTabPaintManager->m_bBoldSelected = TRUE;
    // 8 pixels of margin on the left and right of each caption, 1 pixel above and below.
    m_pTabPaintManager->m_rcButtonMargin = CRect(8, 1, 8, 1);
}

// Defined here, where CTabs is a complete type, because destroying a unique_ptr to it needs the
// full class.
CXTPTabToolBar::~CXTPTabToolBar() = default;

CXTPTabManagerItem* CXTPTabToolBar::InsertCategory(int nIndex, LPCWSTR lpszCaption, const UINT* pIds,
                                                   int nCount, BOOL bLoadIcons) {
    // A null or empty caption is refused because an empty category would make the buttons show on
    // every tab. A negative count, or ids missing for a positive count, is refused too; nullptr
    // comes back and nothing changes.
    if (lpszCaption == nullptr || *lpszCaption == 0 || nCount < 0 || (pIds == nullptr && nCount > 0))
        return nullptr;
    // A negative index appends. An index past the end is clamped to it, so with 3 tabs an nIndex
    // of 7 inserts at 3.
    const int index =
        nIndex < 0 ? m_pTabManager->GetItemCount() : std::min(nIndex, m_pTabManager->GetItemCount());
    CXTPTabManagerItem* item = m_pTabManager->InsertItem(index, lpszCaption);
    // An id of 0 adds no control and marks the next real button as starting a group, so ids {1, 0,
    // 2} put a separator before button 2. Several zeros in a row still give a single group start,
    // and a trailing zero has no effect.
    BOOL group = FALSE;
    for (int i = 0; i < nCount; ++i) {
        if (pIds[i] == 0) {
            group = TRUE;
            continue;
        }
        // The buttons go into the bar's one control list, tagged with the caption; the tab item
        // itself holds no controls.
        CXTPControl* control = m_pControls->Add(xtpControlButton, static_cast<int>(pIds[i]));
        // A button that cannot be created is skipped, and the pending group mark passes to the
        // next one.
        if (control == nullptr)
            continue;
        control->SetCategory(lpszCaption);
        control->SetBeginGroup(group);
        // Without icons of its own to load, a button shows the picture the program already
        // gave its command, and its caption only where there is none.
        if (!bLoadIcons && control->GetImage(0) == nullptr)
            control->SetStyle(xtpButtonCaption);
        group = FALSE;
    }
    // With a tab already selected, the new buttons still need their visibility set;
    // showSelectedControls hides them unless this category is the selected one.
    if (m_pTabManager->GetSelectedItem() == nullptr)
        m_pTabManager->SetSelectedItem(item); // the first category shows until another is chosen
    else
        showSelectedControls();
    return item;
}

// Exact, case-sensitive caption match over all tabs, hidden ones included. The first match wins,
// and nullptr comes back when none matches.
CXTPTabManagerItem* CXTPTabToolBar::FindCategory(LPCWSTR lpszCaption) const {
    for (int i = 0; i < m_pTabManager->GetItemCount(); ++i) {
        CXTPTabManagerItem* item = m_pTabManager->GetItem(i);
        if (item->GetCaption() == lpszCaption)
            return item;
    }
    return nullptr;
}

void CXTPTabToolBar::RemoveCategory(CXTPTabManagerItem* pItem) {
    // A null item, or a tab belonging to another manager, is ignored.
    if (pItem == nullptr || pItem->GetTabManager() != m_pTabManager.get())
        return;
    const CString caption = pItem->GetCaption();
    // The loop walks backwards so that removing index i leaves the indices still to visit
    // unchanged. Every control tagged with the caption is removed.
    for (int i = m_pControls->GetCount() - 1; i >= 0; --i) {
        if (m_pControls->GetAt(i)->GetCategory() == caption)
            m_pControls->Remove(i);
    }
    m_pTabManager->DeleteItem(pItem->GetIndex());
    // UpdateTabs then settles whatever selection remains and lays the bar out again.
    UpdateTabs();
}

void CXTPTabToolBar::SelectCategory(CXTPTabManagerItem* pItem) {
    // Null passes through and clears the selection, which leaves only uncategorized controls
    // visible. A hidden tab, or a tab of another bar, is refused.
    if (pItem != nullptr && (pItem->GetTabManager() != m_pTabManager.get() || !pItem->IsVisible()))
        return;
    m_pTabManager->SetSelectedItem(pItem);
}

// With tabs A (hidden and selected), B and C, B becomes selected. That goes through CTabs, which
// already shows B's controls, so the function returns early. Otherwise, or when no tab is visible,
// visibility is recomputed, the strip repositioned and the bar repainted.
void CXTPTabToolBar::UpdateTabs() {
    CXTPTabManagerItem* selected = m_pTabManager->GetSelectedItem();
    if (selected == nullptr || !selected->IsVisible()) {
        CXTPTabManagerItem* next = nullptr;
        for (int i = 0; i < m_pTabManager->GetItemCount() && next == nullptr; ++i) {
            if (m_pTabManager->GetItem(i)->IsVisible())
                next = m_pTabManager->GetItem(i);
        }
        if (next != nullptr && next != selected) {
            m_pTabManager->SetSelectedItem(next);
            return;
        }
    }
    showSelectedControls();
    m_pTabManager->Reposition();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CXTPTabToolBar::ShowTabs(BOOL bShow) {
    // The values are compared as truth values, so TRUE and 2 count as the same state and cause no
    // relayout.
    if (!bShow == !m_bShowTabs)
        return;
    m_bShowTabs = bShow;
    DelayLayout();
}

void CXTPTabToolBar::showSelectedControls() {
    const CXTPTabManagerItem* selected = m_pTabManager->GetSelectedItem();
    // The caption is read once, before the loop over all controls.
    const CString caption = selected != nullptr ? selected->GetCaption() : CString();
    for (CXTPControl* control : *m_pControls)
        control->SetVisible(inCategory(control, selected != nullptr ? &caption : nullptr));
    // DelayLayout is called once, after every control's visibility is set.
    DelayLayout();
}

// Every layout and paint path below tests this one value, so all of them agree on when the strip
// exists.
int CXTPTabToolBar::stripHeight() const {
    // Vertical bars have no room for captions across: they show the selected category alone.
    if (!m_bShowTabs || !IsHorizontal() || m_pTabManager->GetItemCount() == 0)
        return 0;
    return m_pTabPaintManager->GetHeaderHeight();
}

// The strip starts one pixel right of the gripper, spans to the client's right edge and is
// stripHeight() tall. Without a window it is empty, which DrawCommandBar treats as nothing to
// draw.
CRect CXTPTabToolBar::GetTabsRect() const {
    const int height = stripHeight();
    if (height == 0 || m_hWnd == nullptr)
        return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    return CRect(GetGripperRect().right + 1, 0, client.right, height);
}

CSize CXTPTabToolBar::CalcDynamicSize(int nLength, DWORD dwMode) {
    CSize size = CXTPToolBar::CalcDynamicSize(nLength, dwMode);
    // The controls' layout already sits under the strip; the strip only asks for its width.
    if (stripHeight() > 0) {
        // Every tab stays in reach: the bar is at least as wide as its strip.
        int tabs = 0;
        // Before the window exists this is a client DC for no window (the screen's), so tab widths
        // can still be measured.
        CClientDC dc(m_hWnd != nullptr ? const_cast<CXTPTabToolBar*>(this) : nullptr);
        for (int i = 0; i < m_pTabManager->GetItemCount(); ++i) {
            if (m_pTabManager->GetItem(i)->IsVisible())
                tabs += m_pTabPaintManager->GetItemWidth(&dc, m_pTabManager.get(), i) + 1;
        }
        const CRect gripper = GetGripperRect();
        size.cx = std::max<int>(size.cx, tabs + gripper.right + 8);
    }
    return size;
}

void CXTPTabToolBar::OnRecalcLayout() {
    CXTPToolBar::OnRecalcLayout();
    const int height = stripHeight();
    if (height > 0) {
        for (CXTPControl* control : *m_pControls) {
            // Controls the base did not place keep their empty rectangles; only placed, visible
            // ones move down by the strip's height.
            if (control->IsVisible() && !control->GetRect().IsRectEmpty()) {
                CRect rc = control->GetRect();
                rc.OffsetRect(0, height);
                control->SetRect(rc);
            }
        }
        if (!m_rcExpandButton.IsRectEmpty())
            m_rcExpandButton.OffsetRect(0, height);
    }
    // The strip's rectangle is set on every layout, and it is empty when the strip is off.
    m_pTabManager->SetControlRect(GetTabsRect());
}

void CXTPTabToolBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) {
    CXTPToolBar::DrawCommandBar(pDC, rcClipBox);
    const CRect strip = GetTabsRect();
    if (strip.IsRectEmpty())
        return;
    // The strip follows the theme the bars are painted in now.
    m_pTabPaintManager->SetColorSet(
        CXTPTabPaintManager::ColorSetFromTheme(CXTPPaintManager::Current()->GetColors()));
    // It is set here as well for a paint that comes before the next layout, and only when it has
    // moved.
    if (m_pTabManager->GetControlRect() != strip)
        m_pTabManager->SetControlRect(strip);
    m_pTabPaintManager->DrawTabControl(pDC, m_pTabManager.get(), TRUE);
}

void CXTPTabToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CXTPTabManagerItem* item = m_pTabManager->HitTest(point)) {
        // A press on a tab is consumed here and never reaches the controls; OnBeforeItemClick can
        // refuse the selection.
        if (m_pTabManager->OnBeforeItemClick(item))
            SelectCategory(item);
        return;
    }
    CXTPToolBar::OnLButtonDown(nFlags, point);
}

void CXTPTabToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    CXTPTabManagerItem* item = m_pTabManager->HitTest(point);
    // The bar repaints only when the hovered tab changes, including leaving the strip, where
    // HitTest gives null. The base still handles the move for the controls.
    if (item != m_pTabManager->GetHighlightedItem()) {
        m_pTabManager->SetHighlightedItem(item);
        Invalidate(FALSE);
    }
    CXTPToolBar::OnMouseMove(nFlags, point);
}

void CXTPTabToolBar::DoPropExchange(CXTPPropExchange* pPX) {
    CXTPToolBar::DoPropExchange(pPX);
    PX_Bool(pPX, L"ShowTabs", m_bShowTabs, TRUE);
    // When storing, this writes the current index. When loading, it is replaced by the stored
    // index, or by -1 when none was stored.
    int selected = m_pTabManager->GetCurSel();
    PX_Int(pPX, L"SelectedTab", selected, -1);
    CXTPPropExchangeEnumeratorPtr items(pPX->GetEnumerator(L"Category"));
    if (pPX->IsStoring()) {
        POSITION pos = items->GetPosition(static_cast<DWORD>(m_pTabManager->GetItemCount()));
        for (int i = 0; i < m_pTabManager->GetItemCount(); ++i) {
            CXTPTabManagerItem* item = m_pTabManager->GetItem(i);
            CXTPPropExchangeSection section(items->GetNext(pos));
            CString caption = item->GetCaption();
            PX_String(section, L"Caption", caption, L"");
            BOOL visible = item->IsVisible();
            PX_Bool(section, L"Visible", visible, TRUE);
        }
        return;
    }
    // The stored tabs replace the bar's; the controls come with the bar's controls, each in its
    // category, and show once the selection is made.
    m_pTabManager->DeleteAllItems();
    POSITION pos = items->GetPosition();
    // Loading stops at kMaxCategories tabs, however many sections the store holds.
    while (pos != nullptr && m_pTabManager->GetItemCount() < kMaxCategories) {
        CXTPPropExchangeSection section(items->GetNext(pos));
        CString caption;
        PX_String(section, L"Caption", caption, L"");
        BOOL visible = TRUE;
        PX_Bool(section, L"Visible", visible, TRUE);
        if (caption.IsEmpty() || FindCategory(caption) != nullptr)
            continue; // a tab nobody could tell from another is dropped
        // Tabs are appended in stored order. Controls are left alone, so buttons whose category
        // has no tab stay hidden.
        m_pTabManager->InsertItem(m_pTabManager->GetItemCount(), caption)->SetVisible(visible);
    }
    // The stored index is used only if it names a visible tab. Otherwise UpdateTabs picks the
    // first visible tab when the current selection is none or hidden.
    CXTPTabManagerItem* item = m_pTabManager->GetItem(selected);
    if (item != nullptr && item->IsVisible())
        m_pTabManager->SetSelectedItem(item);
    UpdateTabs();
}

void CXTPTabToolBar::Copy(CXTPCommandBar* pCommandBar, BOOL bRecursive) {
    CXTPToolBar::Copy(pCommandBar, bRecursive);
    // After the base copy, only a source that is also a tab bar passes on its strip flag and tabs;
    // any other bar leaves this bar's tabs as they were.
    auto* other = dynamic_cast<CXTPTabToolBar*>(pCommandBar);
    if (other == nullptr)
        return;
    m_bShowTabs = other->m_bShowTabs;
    m_pTabManager->DeleteAllItems();
    for (int i = 0; i < other->m_pTabManager->GetItemCount(); ++i) {
        CXTPTabManagerItem* from = other->m_pTabManager->GetItem(i);
        CXTPTabManagerItem* to = m_pTabManager->InsertItem(i, from->GetCaption());
        to->SetVisible(from->IsVisible());
        to->SetData(from->GetData());
        to->SetTooltip(from->GetTooltip());
    }
    // The selection is matched by position, which holds because each tab was inserted at its
    // source's index.
    m_pTabManager->SetSelectedItem(m_pTabManager->GetItem(other->m_pTabManager->GetCurSel()));
    UpdateTabs();
}

// Which ribbon tabs show: the tabs the active view brings, the contextual tabs of the active
// document's keywords.
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonControls.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/FeaTaskManager.h"
#include "DravikKernel/View.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"

#include <algorithm>
#include <utility>

namespace {

// A value-initialised GUID means no tab: UpdateViewTabs reads it in slot 0 as no view, and hasAny
// never matches it.
bool isNull(const GUID& guid) {
    return guid == GUID{};
}

// True when the tab carries any of the given GUIDs that are set.
bool hasAny(const Dravik::UI::RibbonTab& tab, std::initializer_list<const GUID*> guids) {
    return std::any_of(guids.begin(), guids.end(),
                       [&](const GUID* guid) { return !isNull(*guid) && tab.HasGUID(*guid); });
}

} // namespace

// {84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}
const GUID DVRibbonBar::kDefaultTabGuid = {
    0x84F3EAA9, 0x60FB, 0x4DF4, {0xAE, 0x1D, 0x3F, 0x08, 0xA3, 0x02, 0x23, 0xAE}};
// {7EB4FAE1-C764-4869-906D-97BF25A7BC14}
const GUID DVRibbonBar::k3DTabGuid = {
    0x7EB4FAE1, 0xC764, 0x4869, {0x90, 0x6D, 0x97, 0xBF, 0x25, 0xA7, 0xBC, 0x14}};
// {FF0DC8C2-69EB-4C73-93B2-D5B1974FEB6A}
const GUID DVRibbonBar::kAnalysisTabGuid = {
    0xFF0DC8C2, 0x69EB, 0x4C73, {0x93, 0xB2, 0xD5, 0xB1, 0x97, 0x4F, 0xEB, 0x6A}};

// Fills the three slots UpdateViewTabs reads: 0 is the tab to select, 1 a second tab to show, 2
// the view's own ribbon GUID. For a view that is not a CDVView only slot 0 is written (the default
// tab), so the caller's values stand in the others. Otherwise the top of the view's switch history
// wins; without one, slot 0 takes the view's main bar GUID, or its ribbon GUID when that is unset,
// and slot 1 repeats slot 2.
void DVRibbonBar::GetActiveViewRibbonTabs(CView* view, GUID (&guids)[3]) {
    guids[0] = kDefaultTabGuid;
    const auto* drawing = dynamic_cast<const CDVView*>(view);
    if (drawing == nullptr)
        return;
    guids[2] = drawing->GetRibbonGUID();
    if (const MainBarStateRecord* state = drawing->GetMainBarSwitchHistory().GetTopEvent()) {
        guids[0] = state->first;
        guids[1] = state->second;
        return;
    }
    const GUID chosen = drawing->GetMainBarGUID();
    guids[0] = isNull(chosen) ? guids[2] : chosen;
    guids[1] = guids[2];
}

CView* DVRibbonBar::GetActiveView() const {
    const auto* frame = dynamic_cast<const Dravik::UI::GenericMainFrame*>(GetSite());
    return frame != nullptr ? frame->GetActiveDravikView() : nullptr;
}

void DVRibbonBar::SelectTab(int index) {
    if (GetCurSel() == index)
        return;
    // A counter rather than a flag lets this nest inside UpdateViewTabs, which raises it too;
    // while it is above zero, OnTabChanged records nothing in the view.
    ++m_suppressTabChange;
    SetCurSel(index);
    --m_suppressTabChange;
}

BOOL DVRibbonBar::OnTabChanging(CXTPRibbonTab* tab) {
    // A tab the person disabled returns TRUE at once, without the base class or the giving-way
    // check.
    if (const auto* own = dynamic_cast<const Dravik::UI::RibbonTab*>(tab);
        own != nullptr && own->IsDisabledByUser())
        return TRUE;
    // A selected tab that was hidden gives way to a neighbour: nobody chose that one.
    const CXTPRibbonTab* selected = GetSelectedTab();
    // Read and cleared by OnTabChanged right after the change.
    m_givingWay = selected != nullptr && !selected->IsVisible();
    return Dravik::UI::RibbonBar::OnTabChanging(tab);
}

void DVRibbonBar::OnTabChanged(CXTPRibbonTab* tab) {
    Dravik::UI::RibbonBar::OnTabChanged(tab);
    // The ribbon is laid out again the first time each tab is selected: the set's insert reports
    // true only once per tab.
    if (tab != nullptr && m_laidOutTabs.insert(tab).second)
        RecalcRibbonLayout();
    // Cleared before any early return, so the flag never outlives this one change.
    const bool givingWay = std::exchange(m_givingWay, false);
    if (m_suppressTabChange > 0 || givingWay)
        return;
    const auto* own = dynamic_cast<const Dravik::UI::RibbonTab*>(tab);
    auto* view = dynamic_cast<CDVView*>(GetActiveView());
    if (own == nullptr || !own->HasGUID() || view == nullptr)
        return;
    // The history is asked to record the tab first; when it declines, the tab becomes the view's
    // main bar GUID instead.
    if (!view->GetMainBarSwitchHistory().SetTopEvent(MainBarStateRecord{own->GetGUID(), GUID{}}))
        view->SetMainBarGUID(own->GetGUID());
}

void DVRibbonBar::ShowViewTab(Dravik::UI::RibbonTab* tab) {
    if (!tab->IsVisible())
        tab->SetDisabledByUser(false);
}

namespace {

// What the document's 3D container holds: a part, an assembly or a sheet-metal part is 3D through
// and through, whether a 3D module is attached or not.
bool Holds3DContent(const Dravik::DravikDocument2& document) {
    using Dravik::DocumentKind;
    const DocumentKind kind = document.GetKind();
    return kind == DocumentKind::Part3D || kind == DocumentKind::Assembly3D ||
           kind == DocumentKind::SheetMetalPart;
}

} // namespace

// Keeps m_heldBackTabs free of duplicates: holding back a held tab or releasing a free one changes
// nothing.
void DVRibbonBar::HoldBackTab(const GUID& guid, bool heldBack) {
    auto held = std::find_if(m_heldBackTabs.begin(), m_heldBackTabs.end(),
                             [&guid](const GUID& other) { return ::IsEqualGUID(other, guid); });
    if (heldBack && held == m_heldBackTabs.end())
        m_heldBackTabs.push_back(guid);
    else if (!heldBack && held != m_heldBackTabs.end())
        m_heldBackTabs.erase(held);
}

bool DVRibbonBar::IsTabHeldBack(const Dravik::UI::RibbonTab* tab) const {
    return tab != nullptr && std::any_of(m_heldBackTabs.begin(), m_heldBackTabs.end(),
                                         [tab](const GUID& guid) { return tab->HasGUID(guid); });
}

void DVRibbonBar::ShowTabToolTip(CPoint point) {
    CXTPCommandBars* bars = GetCommandBars();
    const XTP_RIBBON_HITINFO hit = HitTestPoint(point);
    // Only over a tab itself; a control in the tab row keeps its own tip.
    if (bars == nullptr || hit.pTab == nullptr || hit.pControl != nullptr)
        return;
    // A tab is no command: tool 0 keeps a command's card away from its tip.
    CXTPToolTipContext* tips = bars->GetToolTipContext();
    tips->SetToolTip(m_hWnd, 0, hit.pTab->GetRect(), RibbonTabControl::GetTabToolTip(hit.pTab));
    tips->RelayEvent(m_hWnd, WM_MOUSEMOVE, point);
}

// Shows the tabs the active view names in guids, and the 3D and analysis tabs when the document
// calls for them; it hides visible contextual-coloured tabs that match none, and leaves tagged
// tabs to UpdateContextualTabs. Tabs the person disabled are skipped unless force is set or the
// selected tab was hidden earlier in the pass. Nothing is done when there are no tabs, or when
// there was no view last time and is none now.
void DVRibbonBar::UpdateViewTabs(const GUID (&guids)[3], bool force, CDocument* activeDocument) {
    const bool noView = isNull(guids[0]);
    if ((noView && m_noView) || GetTabCount() == 0)
        return;
    ++m_suppressTabChange;
    // The 3D tab belongs to a document with 3D content of its own, or one the 3D module says it
    // works on in 3D: a module merely attached brings it to no 2D drawing.
    const auto* dravikDocument = dynamic_cast<const Dravik::DravikDocument2*>(activeDocument);
    const CDVCom_Is3D* module3D = CDVCom_Is3D::Instance();
    const bool with3D =
        (dravikDocument != nullptr && Holds3DContent(*dravikDocument)) ||
        (module3D != nullptr && module3D->Is3D(dynamic_cast<const CDvw32Doc*>(activeDocument)));
    // The analysis tab belongs to a document the analysis module has tasks for.
    const FeaTaskManager* analyses = FeaTaskManager::Instance();
    const bool withAnalyses = analyses != nullptr && analyses->HasTasks(activeDocument);

    const CXTPRibbonTab* selected = GetSelectedTab();
    // With no view, the first tab stands in as the one to select; the early return guarantees
    // GetTab(0) exists.
    CXTPRibbonTab* firstShown = noView ? GetTab(0) : nullptr;
    bool firstWasVisible = noView ? GetTab(0)->IsVisible() != FALSE : true;
    bool ownTabSeen = false;
    bool currentHidden = force;
    for (int i = 0; i < GetTabCount(); ++i) {
        auto* tab = dynamic_cast<Dravik::UI::RibbonTab*>(GetTab(i));
        if (tab == nullptr || tab->HasTags() || (tab->IsDisabledByUser() && !currentHidden))
            continue;
        if (!noView && !ownTabSeen && tab->HasGUID(guids[0])) {
            // The view's own tab is the one to select, whatever matched before it.
            ownTabSeen = true;
            firstShown = tab;
            firstWasVisible = tab->IsVisible() != FALSE;
            ShowViewTab(tab);
        } else if (hasAny(*tab, {&guids[0], &guids[1], &guids[2]}) || (with3D && tab->HasGUID(k3DTabGuid)) ||
                   (withAnalyses && tab->IsVisible() && tab->HasGUID(kAnalysisTabGuid))) {
            if (firstShown == nullptr)
                firstShown = tab;
            ShowViewTab(tab);
        } else if (tab->IsVisible() && tab->GetContextColor() != xtpRibbonTabContextColorNone) {
            tab->SetVisible(FALSE);
            if (tab == selected)
                currentHidden = true;
        } else if (withAnalyses && tab->HasGUID(kAnalysisTabGuid)) {
            // Shown, but neither chosen nor given back the person's showing.
            tab->SetVisible(TRUE);
        }
    }
    // The selection only moves when its target was hidden before this pass or the selected tab was
    // hidden in it, with force counting as the latter; the view's own tab already visible and the
    // old selection untouched leaves it alone.
    if (firstShown != nullptr && (!firstWasVisible || currentHidden) && firstShown != GetSelectedTab())
        SetCurSel(firstShown->GetIndex());
    m_noView = noView;
    --m_suppressTabChange;
}

// A tagged tab shows only when one of the active document's keywords matches one of its tags; a
// null or non-kernel document has no keywords, so every tagged tab is hidden.
void DVRibbonBar::UpdateContextualTabs(CDocument* document) {
    if (GetTabCount() == 0)
        return;
    // Static, so the reference below can bind to it when there is no kernel document.
    static const std::vector<std::wstring> none;
    const auto* kernel = dynamic_cast<const Dravik::DravikDocument2*>(document);
    const std::vector<std::wstring>& keywords = kernel != nullptr ? kernel->GetKeywordList() : none;
    for (int i = 0; i < GetTabCount(); ++i) {
        auto* tab = dynamic_cast<Dravik::UI::RibbonTab*>(GetTab(i));
        if (tab == nullptr || !tab->HasTags())
            continue;
        const bool matches = std::any_of(keywords.begin(), keywords.end(),
                                         [tab](const std::wstring& keyword) { return tab->HasTag(keyword); });
        tab->SetVisible(matches);
    }
}

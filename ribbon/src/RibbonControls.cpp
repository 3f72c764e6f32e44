/*
 * Provides custom ribbon controls: a File button that opens a backstage view, a tab strip whose
 * tooltips fall back to captions, a popup with two command entries and a settings entry, and a
 * popup listing the tabs a user may hide. Each popup builds its command bar in its constructor,
 * hands it to the control with SetCommandBar and then drops the creation reference, so the control
 * holds the bar from then on. The tabs popup empties and rebuilds its entries each time it opens,
 * through OnSetPopup and Refill, with one TabButton per eligible tab. Each TabButton flips its
 * tab's user-disabled state and keeps its check mark in line with it.
 */
#include "ribbon/RibbonControls.h"

#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Ribbon.h"

namespace {

// Command ids of the two plain entries that OrsaPopup adds to its bar; each gets the manual-update
// flag, so idle updates leave their state alone.
constexpr UINT kOrsaConnect = 2074;
constexpr UINT kOrsaDisconnect = 2075;
// Id of the Customize entry that Refill always appends below the tab entries.
constexpr int kCustomizeCommand = 9607;

} // namespace

// ---- the File button --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(RibbonSystemButton, CXTPRibbonControlSystemButton)

RibbonSystemButton::RibbonSystemButton() {
    SetCaption(Dravik::I18n::Translate(L"main_menu.file").c_str());
    SetStyle(xtpButtonCaption);
    // The view starts with a reference of its own; once it is handed to the button,
    // InternalRelease drops that one, leaving the button to hold the view.
    auto* view = new RibbonBackstageView;
    SetCommandBar(view);
    view->InternalRelease();
}

void RibbonSystemButton::Copy(CXTPControl* pControl, BOOL bRecursive) {
    // Every File button opens a backstage of its own: the copy keeps the view it was made with.
    CXTPControl::Copy(pControl, bRecursive);
}

// ---- the tab strip ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(RibbonTabControl, CXTPRibbonControlTab)

CString RibbonTabControl::GetTabToolTip(CXTPTabManagerItem* tab) {
    // A null tab gets an empty tooltip.
    if (tab == nullptr)
        return CString();
    // The tab's own tooltip wins, and the caption stands in when it is empty; mnemonic ampersands
    // are stripped either way, so a caption "&View" shows as "View".
    const CString own = tab->GetTooltip();
    return CXTPDrawHelpers::StripMnemonics(own.IsEmpty() ? tab->GetCaption() : own);
}

IMPLEMENT_DYNCREATE(RibbonTabPopupToolBar, CXTPRibbonTabPopupToolBar)

// ---- the PDM popup ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(OrsaSettingsButton, CXTPControlButton)

OrsaSettingsButton::OrsaSettingsButton() {
    m_nId = kId;
    // The entry acts by itself, not through the frame's command routing, which has no handler
    // for its id and would disable it at every idle update.
    m_dwFlags |= xtpFlagManualUpdate;
}

// Opens the settings page: beeps, closes open popups when the button sits in a popup bar, asks the
// annotate module proxy for the page, and on a plain toolbar ends tracking and repaints the bar.
void OrsaSettingsButton::OnExecute() {
    CXTPCommandBar* bar = GetParent();
    if (bar == nullptr)
        return;
    // An extra reference keeps this control alive for the whole handler, as closing the popups can
    // release the bar that holds it; InternalRelease at the end balances it.
    InternalAddRef();
    // Whether the bar is a popup is read before ClosePopups, so the later branch does not depend
    // on the bar after it may have closed.
    const bool inPopup = bar->IsPopupBar() != FALSE;
    ::MessageBeep(MB_OK);
    if (CXTPCommandBars* bars = GetCommandBars(); inPopup && bars != nullptr)
        bars->ClosePopups();
    // Nothing opens when no annotate module proxy instance exists.
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        annotate->OpenSettingsPage(L"Orsa");
    if (!inPopup) {
        bar->SetTrackingMode(FALSE);
        bar->Invalidate(FALSE);
    }
    InternalRelease();
}

IMPLEMENT_DYNCREATE(OrsaPopup, CXTPControlPopup)

OrsaPopup::OrsaPopup(CXTPCommandBars* bars) {
    m_nId = kId;
    m_controlType = xtpControlPopup;
    m_dwFlags |= xtpFlagManualUpdate;
    SetCaption(L"DRAVIK Orsa");
    // The icon is registered under the popup's id only when the bars have an image manager and the
    // icon loads.
    if (bars != nullptr && bars->GetImageManager() != nullptr)
        if (HICON icon = UIModuleProxy::Instance().LoadIcon(kIconResource, false))
            bars->GetImageManager()->SetIcon(icon, kId);
    // The bar holds the two command entries, then a group break and the settings button.
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars);
    for (UINT id : {kOrsaConnect, kOrsaDisconnect}) {
        CXTPControl* item = bar->GetControls()->Add(xtpControlButton, static_cast<int>(id));
        item->SetFlags(item->GetFlags() | xtpFlagManualUpdate);
    }
    // SetBeginGroup draws a separator above the settings button, setting it apart from the two
    // command entries.
    bar->GetControls()->Add(new OrsaSettingsButton, OrsaSettingsButton::kId)->SetBeginGroup(TRUE);
    SetCommandBar(bar);
    bar->InternalRelease();
}

// ---- the tabs popup ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(RibbonTabsPopup, CXTPControlPopup)

RibbonTabsPopup::RibbonTabsPopup(DVRibbonBar* ribbon) : m_ribbon(ribbon) {
    m_controlType = xtpControlPopup;
    const std::wstring caption = Dravik::I18n::Translate(L"panels.ribbon.tabs_popup");
    SetCaption(caption.c_str());
    SetDescription(CXTPDrawHelpers::StripMnemonics(caption.c_str()));
    m_dwFlags |= xtpFlagManualUpdate;
    // With no ribbon the bar is created without command bars.
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(ribbon != nullptr ? ribbon->GetCommandBars() : nullptr);
    SetCommandBar(bar);
    bar->InternalRelease();
}

// Rebuilds the entries from scratch; RemoveAll first drops those of the last opening, so entries
// never pile up across openings.
void RibbonTabsPopup::Refill() {
    CXTPControls* entries = GetCommandBar()->GetControls();
    entries->RemoveAll();
    // With no ribbon the loop runs zero times and only Customize is added.
    for (int i = 0; m_ribbon != nullptr && i < m_ribbon->GetTabCount(); ++i) {
        auto* tab = dynamic_cast<Dravik::UI::RibbonTab*>(m_ribbon->GetTab(i));
        // Skipped: tabs that are not the own RibbonTab type, contextual tabs (any context color),
        // tabs the user may not hide and tabs the ribbon holds back.
        if (tab == nullptr || tab->GetContextColor() != xtpRibbonTabContextColorNone ||
            !tab->CanBeHiddenByUser() || m_ribbon->IsTabHeldBack(tab))
            continue;
        auto* entry = new TabButton(tab);
        entries->Add(entry, 0);
        MarkTransient(entry);
    }
    // Customize comes last, under a group break, with manual update so idle updates leave it
    // enabled.
    CXTPControl* customize = entries->Add(xtpControlButton, kCustomizeCommand);
    customize->SetCaption(Dravik::I18n::Translate(L"panels.ribbon.customize").c_str());
    customize->SetBeginGroup(TRUE);
    customize->SetFlags(customize->GetFlags() | xtpFlagManualUpdate);
}

BOOL RibbonTabsPopup::OnSetPopup(BOOL bPopup) {
    // In customize mode it reports success without refilling or calling the base, so entries are
    // not rebuilt while controls are being arranged.
    if (bPopup && GetCommandBar() != nullptr) {
        if (CXTPCommandBars* bars = GetCommandBars(); bars != nullptr && bars->IsCustomizeMode())
            return TRUE;
        Refill();
    }
    return CXTPControlPopup::OnSetPopup(bPopup);
}

CSize RibbonTabsPopup::GetSize(CDC*) {
    // The size follows the edit height of the current ribbon paint manager.
    return SizeForEditHeight(CXTPRibbonPaintManager::Current()->GetEditHeight());
}

void RibbonTabsPopup::Draw(CDC* pDC) {
    // In a quick access bar above the ribbon it stands on the caption.
    const auto* ribbon = dynamic_cast<CXTPRibbonBar*>(GetParent());
    // onCaption is true only when the parent is a ribbon bar whose quick access bar is above the
    // ribbon.
    const BOOL onCaption = ribbon != nullptr && !ribbon->IsQuickAccessBelowRibbon();
    // State is pressed while the popup is open, hot while selected, else 0.
    const int state = GetPopuped() ? xtpRibbonButtonPressed : GetSelected() ? xtpRibbonButtonHot : 0;
    CXTPRibbonPaintManager::Current()->DrawQuickAccessCustomize(pDC, GetRect(), state, onCaption);
}

// The clone is made with the default constructor and gets only the base control's state through
// CXTPControl::Copy, so this code does not carry m_ribbon over.
CXTPControl* RibbonTabsPopup::Clone(BOOL bRecursive) {
    auto* copy = new RibbonTabsPopup;
    copy->CXTPControl::Copy(this, bRecursive);
    return copy;
}

// ---- a tab's entry ----------------------------------------------------------------------------

TabButton::TabButton(Dravik::UI::RibbonTab* tab) : m_tab(tab) {
    // The entry starts checked when the tab is not disabled by the user.
    SetCaption(tab->GetCaption());
    SetChecked(!tab->IsDisabledByUser());
}

// Flips the tab's user-disabled state, then syncs the check and repaints the parent only when they
// differ; e.g. a checked entry for a shown tab disables the tab and clears its check.
void TabButton::OnExecute() {
    m_tab->SetDisabledByUser(!m_tab->IsDisabledByUser());
    const BOOL shown = !m_tab->IsDisabledByUser();
    if (GetChecked() != shown) {
        SetChecked(shown);
        RedrawParent();
    }
}

// The live ribbon's right-click menus: for a control (its style, adding it elsewhere, hiding or
// removing it), for its group and tab (their groups, resetting them) and for the customise sheet.
#include "ribbon/RibbonContextMenu.h"

#include "ribbon/FrameToolsEngine.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonControls.h"

#include "DVTextCore/I18n.h"
#include "DravikUI/Ribbon.h"
#include "docbrowser/LibraryGallery.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <string>

namespace {

// Asks a frame to open its system menu at a screen point.
constexpr UINT kPopupSystemMenu = 0x0313;

// The frame that serves a ribbon's menus; null when the ribbon is not in one.
CFrameToolsEngine* frameOf(CXTPRibbonBar* ribbon) {
    return ribbon != nullptr ? dynamic_cast<CFrameToolsEngine*>(ribbon->GetSite()) : nullptr;
}

CString caption(const wchar_t* key) {
    return Dravik::I18n::Translate(key).c_str();
}

// The types that get the quick access, tool bar and style entries.
bool isButtonLike(const CXTPControl* control) {
    const XTPControlType type = control->GetType();
    return type == xtpControlButton || type == xtpControlPopup || type == xtpControlButtonPopup ||
           type == xtpControlSplitButtonPopup;
}

// The command ids of the system panel's controls: no quick access or tool bar copies of them.
bool isSystemPanelRange(int id) {
    // Unlike the check in the relay code, this range includes 912.
    return id >= 904 && id <= 999;
}

CXTPControl* addEntry(CXTPCommandBar* menu, CXTPControl* entry, bool beginGroup = false) {
    // The entry is added under its own id; the return lets callers set a caption or reach a
    // submenu.
    menu->GetControls()->Add(entry, entry->GetID());
    MarkTransient(entry);
    if (beginGroup)
        entry->SetBeginGroup(TRUE);
    return entry;
}

// A submenu entry with its own popup bar.
CXTPControlPopup* addSubmenu(CXTPCommandBar* menu, CXTPCommandBars* bars, const wchar_t* key,
                             bool beginGroup = false) {
    CXTPControlPopup* popup = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
    popup->SetCaption(caption(key));
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars);
    popup->SetCommandBar(bar);
    bar->InternalRelease();
    addEntry(menu, popup, beginGroup);
    return popup;
}

// The gallery's width is either automatic or set: choosing one unchecks the other entries.
void checkAlone(CXTPControl* chosen) {
    // The width edit box is unchecked through SetWidthChecked, which also reloads its number from
    // the gallery.
    CXTPCommandBar* menu = chosen->GetParent();
    for (int i = 0; menu != nullptr && i < menu->GetControls()->GetCount(); ++i) {
        CXTPControl* sibling = menu->GetControls()->GetAt(i);
        if (sibling == chosen)
            continue;
        if (auto* width = dynamic_cast<LibraryGalleryWidthEditBox*>(sibling))
            width->SetWidthChecked(false);
        else
            sibling->SetChecked(FALSE);
    }
    if (auto* width = dynamic_cast<LibraryGalleryWidthEditBox*>(chosen))
        width->SetWidthChecked(true);
    else
        chosen->SetChecked(TRUE);
}

// The caller tracks a menu only when this is true, so a menu whose entries are all hidden never
// opens.
bool hasVisibleEntry(CXTPCommandBar* menu) {
    for (CXTPControl* control : *menu->GetControls())
        if (control->IsVisible())
            return true;
    return false;
}

// An entry that acts closes its menu first, as every command of a menu does: what it acts on
// (a group, a tab) may be made anew, and a menu left open would offer the old one.
void closeMenuOf(CXTPControl* entry) {
    if (CXTPCommandBars* bars = entry->GetCommandBars())
        bars->ClosePopups();
}

} // namespace

// ---- entries ----------------------------------------------------------------------------------

RibbonControlEntry::RibbonControlEntry(CXTPControl* target, const wchar_t* key) : m_target(target) {
    // The entry keeps a reference to its target until it is destroyed; a null key leaves the
    // caption to the derived class.
    m_target->InternalAddRef();
    if (key != nullptr)
        SetCaption(caption(key));
}

RibbonControlEntry::~RibbonControlEntry() {
    m_target->InternalRelease();
}

ControlStyleButton::ControlStyleButton(CXTPControl* target, const RibbonControlStyle& style)
    : RibbonControlEntry(target, style.key), m_value(style.style) {
    SetChecked(target->GetStyle() == m_value);
}

void ControlStyleButton::OnExecute() {
    // The style is only set, and the bar laid out, when it differs; the entry ends checked either
    // way.
    if (m_target->GetStyle() != m_value) {
        m_target->SetStyle(m_value);
        if (CXTPCommandBar* bar = m_target->GetParent())
            bar->DelayLayout();
    }
    SetChecked(TRUE);
}

LibraryGalleryAutoWidthButton::LibraryGalleryAutoWidthButton(Dravik::UI::LibraryGallery* gallery)
    : RibbonControlEntry(gallery, L"panels.ribbon.gallery_width.auto") {
    // A negative width is the automatic one.
    SetChecked(gallery->GetWidth() < 0);
}

void LibraryGalleryAutoWidthButton::OnExecute() {
    static_cast<Dravik::UI::LibraryGallery*>(m_target)->SetWidth(Dravik::UI::LibraryGallery::kAutomatic,
                                                                 true);
    checkAlone(this);
}

LibraryGalleryWidthEditBox::LibraryGalleryWidthEditBox(Dravik::UI::LibraryGallery* gallery)
    : m_gallery(gallery), m_value(gallery->GetColumnCount()) {
    m_gallery->InternalAddRef();
    // Checked only for a positive width; with a width of zero, neither this nor the automatic
    // entry starts checked.
    m_bChecked = gallery->GetWidth() > 0;
    ShowValue();
}

LibraryGalleryWidthEditBox::~LibraryGalleryWidthEditBox() {
    m_gallery->InternalRelease();
}

void LibraryGalleryWidthEditBox::ShowValue() {
    SetEditText(std::to_wstring(m_value).c_str());
}

void LibraryGalleryWidthEditBox::SetWidthChecked(bool checked) {
    // Nothing happens when the state is already the one asked for; otherwise the shown number is
    // reloaded from the gallery's column count.
    if ((GetChecked() != FALSE) == checked)
        return;
    SetChecked(checked);
    m_value = m_gallery->GetColumnCount();
    ShowValue();
}

void LibraryGalleryWidthEditBox::Spin(int direction, int step) {
    // Never below one column: at 1, a step down stays 1. The new value is applied at once.
    m_value = std::max(1, m_value + step * direction);
    ShowValue();
    OnExecute();
}

// Applies the typed width. Text that is wholly a decimal number replaces the value, clamped to 1
// and up, so -3 gives 1; empty or mixed text such as 12a keeps the last value. The width is then
// set, the entry checked alone if it was not, and the normalised number written back.
void LibraryGalleryWidthEditBox::OnExecute() {
    // What the person typed, when it is a number; a width of less than a column is none.
    const CString typed = GetEditText();
    wchar_t* end = nullptr;
    const long number = std::wcstol(typed.GetString(), &end, 10);
    if (end != typed.GetString() && *end == L'\0')
        m_value = static_cast<int>(std::clamp<long>(number, 1, std::numeric_limits<int>::max()));
    const int columns = std::max(1, m_value);
    m_gallery->SetWidth(columns, true);
    if (!GetChecked())
        checkAlone(this);
    m_value = columns;
    ShowValue();
}

CRect LibraryGalleryWidthEditBox::GetSpinRect() const {
    const CRect field = CXTPControlEdit::GetEditRect();
    // A strip 14 pixels wide at 96 dpi at the right end of the base field; GetEditRect stops the
    // text before it so the two never overlap.
    return CRect(field.right - CXTPDpi::ScaleX(14), field.top, field.right, field.bottom);
}

CRect LibraryGalleryWidthEditBox::GetEditRect() const {
    CRect field = CXTPControlEdit::GetEditRect();
    field.right = GetSpinRect().left;
    return field;
}

void LibraryGalleryWidthEditBox::OnClick(BOOL bKeyboard, CPoint pt) {
    const CRect spin = GetSpinRect();
    // Only a mouse click inside the strip spins, up in its upper half and down in the lower;
    // anything else applies the typed text and then the base handling.
    if (!bKeyboard && spin.PtInRect(pt)) {
        Spin(pt.y < spin.CenterPoint().y ? 1 : -1);
        return;
    }
    OnExecute();
    CXTPControlEdit::OnClick(bKeyboard, pt);
}

void LibraryGalleryWidthEditBox::Draw(CDC* pDC) {
    CXTPControlEdit::Draw(pDC);
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    const CRect spin = GetSpinRect();
    pDC->FillSolidRect(&spin, c.clrBarFace);
    const COLORREF ink = m_bEnabled ? c.clrText : c.clrTextDisabled;
    const int mid = spin.CenterPoint().x;
    const int half = spin.Height() / 2;
    // An up triangle in the upper half, a down one in the lower.
    for (int row = 0; row < 3; ++row) {
        // Rows 0 to 2 are 1, 3 and 5 pixels wide: the upper rows widen downwards, pointing up, and
        // the lower ones widen upwards, pointing down. With a 20-pixel strip, half is 10 and the
        // rows sit 4 to 6 pixels inside the top and the bottom.
        pDC->FillSolidRect(mid - row, spin.top + half / 2 - 1 + row, 2 * row + 1, 1, ink);
        pDC->FillSolidRect(mid - row, spin.bottom - half / 2 + 1 - row, 2 * row + 1, 1, ink);
    }
}

CustomizeButton::CustomizeButton(CXTPRibbonBar* ribbon, int kind, void* item, bool flag)
    : m_ribbon(ribbon), m_kind(kind), m_item(item), m_flag(flag) {
    // Kind 1 names the tab entry, 2 the group entry and any other value the control entry; item is
    // passed on untyped to the customise dialog.
    SetCaption(caption(kind == 1   ? L"panels.ribbon.customize.tab"
                       : kind == 2 ? L"panels.ribbon.customize.group"
                                   : L"panels.ribbon.customize.control"));
}

void CustomizeButton::OnExecute() {
    constexpr int kRibbonPage = 2;
    closeMenuOf(this);
    // Nothing opens when the ribbon's site is not a CFrameToolsEngine.
    if (CFrameToolsEngine* frame = frameOf(m_ribbon))
        frame->ShowCustomizeDialog(kRibbonPage, CFrameToolsEngine::CustomizeTarget{m_kind, m_item, m_flag});
}

HideControlButton::HideControlButton(CXTPControl* target)
    : RibbonControlEntry(target, L"panels.ribbon.hide_control") {
    // Checked when the control is already optional; OnExecute passes the opposite of the check it
    // reads.
    SetChecked(Dravik::UI::IsOptionalControl(target));
}

void HideControlButton::OnExecute() {
    Dravik::UI::MakeControlOptional(m_target, !GetChecked(), false);
}

RemoveControlButton::RemoveControlButton(CXTPControl* target)
    : RibbonControlEntry(target, L"panels.ribbon.remove_control") {}

void RemoveControlButton::OnExecute() {
    closeMenuOf(this);
    Dravik::UI::RemoveControl(m_target);
}

AddControlToToolBarButton::AddControlToToolBarButton(CXTPControl* target, CXTPToolBar* bar)
    : RibbonControlEntry(target, nullptr), m_bar(bar) {
    SetCaption(bar->GetTitle());
}

void AddControlToToolBarButton::OnExecute() {
    closeMenuOf(this);
    // The clone goes to the end of the bar and is made movable and visible, without a separator
    // before it; popups and galleries show as icons, the rest with the automatic style.
    CXTPControl* copy = m_bar->GetControls()->AddClone(m_target, -1, TRUE);
    copy->SetBeginGroup(FALSE);
    copy->SetFlags(copy->GetFlags() & ~static_cast<DWORD>(xtpFlagNoMovable));
    copy->SetVisible(TRUE);
    const XTPControlType type = copy->GetType();
    const bool popupOrGallery = type == xtpControlPopup || type == xtpControlButtonPopup ||
                                type == xtpControlSplitButtonPopup || type == xtpControlGallery;
    copy->SetStyle(popupOrGallery ? xtpButtonIcon : xtpButtonAutomatic);
    m_bar->DelayLayout();
}

RibbonGroupButton::RibbonGroupButton(Dravik::UI::RibbonGroup* group) : m_group(group) {
    // The caption falls back to the first control caption that is not empty, and stays empty if
    // there is none.
    CString text = group->GetCaption();
    for (int i = 0; text.IsEmpty() && i < group->GetCount(); ++i)
        text = group->GetAt(i)->GetCaption();
    SetCaption(text);
    SetChecked(!group->IsDisabledByUser());
}

void RibbonGroupButton::OnExecute() {
    // Toggles the group's hidden state and re-reads it for the check, so the entry shows what the
    // group holds.
    m_group->SetDisabledByUser(!m_group->IsDisabledByUser());
    SetChecked(!m_group->IsDisabledByUser());
}

ResetGroupButton::ResetGroupButton(CXTPRibbonBar* ribbon, CXTPRibbonGroup* group)
    : m_ribbon(ribbon), m_group(group) {
    SetCaption(caption(L"panels.ribbon.reset_group"));
}

void ResetGroupButton::OnExecute() {
    closeMenuOf(this);
    if (CFrameToolsEngine* frame = frameOf(m_ribbon))
        frame->ResetRibbonGroup(m_group);
}

ResetTabButton::ResetTabButton(CXTPRibbonBar* ribbon, CXTPRibbonTab* tab) : m_ribbon(ribbon), m_tab(tab) {
    SetCaption(caption(L"panels.ribbon.reset_tab"));
}

void ResetTabButton::OnExecute() {
    closeMenuOf(this);
    if (CFrameToolsEngine* frame = frameOf(m_ribbon))
        frame->ResetRibbonTab(m_tab);
}

// ---- the ribbon's menus -----------------------------------------------------------------------

CXTPPopupBar* DVRibbonBar::CreateTabGroupsPopup(CXTPRibbonTab* tab, CXTPCommandBars* bars) {
    // Null when the tab has no groups or none the person may hide; otherwise the caller holds the
    // reference to the returned popup.
    if (tab == nullptr || tab->GetGroups() == nullptr || tab->GetGroups()->GetCount() == 0)
        return nullptr;
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(bars);
    for (int g = 0; g < tab->GetGroups()->GetCount(); ++g)
        if (auto* group = dynamic_cast<Dravik::UI::RibbonGroup*>(tab->GetGroups()->GetAt(g));
            group != nullptr && group->CanBeHiddenByUser())
            addEntry(popup, new RibbonGroupButton(group));
    // An empty popup is released here, so no empty submenu is ever offered.
    if (popup->GetControls()->GetCount() == 0) {
        popup->InternalRelease();
        return nullptr;
    }
    return popup;
}

// A control belongs to the group whose controls collection it shares; the first such group wins,
// and a null control gives null.
CXTPRibbonGroup* DVRibbonBar::GroupOf(const CXTPControl* control) const {
    CXTPRibbonGroup* found = nullptr;
    if (control != nullptr)
        ForEachGroup([&](CXTPRibbonGroup* group) {
            if (found == nullptr && group->GetControls() == control->GetControls())
                found = group;
        });
    return found;
}

// Quick access controls get the base class's menu. For a control in a group, entries follow in
// order: quick access and tool bars (buttons outside the system panel range only), style, gallery
// width, customise, hide when the control may be optional, and remove. The selected tab then adds
// its groups submenu after a separator, when it has one, and its customise entry; the menu may
// still be empty, which OnRButtonUp checks.
CXTPPopupBar* DVRibbonBar::CreateContextMenu(CXTPControl* control) {
    if (control != nullptr && control->GetControls() == GetQuickAccessControls())
        return Dravik::UI::RibbonBar::CreateContextMenu(control);
    CXTPCommandBars* bars = GetCommandBars();
    CXTPPopupBar* menu = CXTPPopupBar::CreatePopupBar(bars);
    if (GroupOf(control) != nullptr) {
        if (isButtonLike(control) && !isSystemPanelRange(control->GetID())) {
            CXTPControl* quickAccess =
                addEntry(menu, new CXTPRibbonControlQuickAccessCommand(this, control, TRUE));
            quickAccess->SetCaption(caption(L"panels.ribbon.add_to_quick_access"));
            CXTPControlPopup* toolBars = nullptr;
            CFrameToolsEngine* frame = frameOf(this);
            for (int i = 0; bars != nullptr && i < bars->GetCount(); ++i) {
                CXTPToolBar* bar = bars->GetAt(i);
                if (bar == nullptr || bar->GetType() == xtpBarTypeMenuBar || !bar->IsCustomizable() ||
                    (frame != nullptr && !frame->IsToolBarListed(bar)))
                    continue;
                // The tool bar submenu is made for the first eligible bar, so none appears without
                // entries; menu bars, bars that cannot be customised and bars the frame does not
                // list are left out.
                if (toolBars == nullptr)
                    toolBars = addSubmenu(menu, bars, L"panels.ribbon.add_to_toolbar");
                addEntry(toolBars->GetCommandBar(), new AddControlToToolBarButton(control, bar));
            }
        }
        if (isButtonLike(control) || control->GetType() == xtpControlGallery) {
            CXTPControlPopup* styles = addSubmenu(menu, bars, L"panels.ribbon.control_style");
            for (const RibbonControlStyle& style : kRibbonControlStyles)
                addEntry(styles->GetCommandBar(), new ControlStyleButton(control, style));
        }
        if (auto* gallery = dynamic_cast<Dravik::UI::LibraryGallery*>(control)) {
            CXTPControlPopup* width = addSubmenu(menu, bars, L"panels.ribbon.gallery_width");
            addEntry(width->GetCommandBar(), new LibraryGalleryAutoWidthButton(gallery));
            addEntry(width->GetCommandBar(), new LibraryGalleryWidthEditBox(gallery));
        }
        addEntry(menu, new CustomizeButton(this, 3, control, false));
        if (Dravik::UI::CanBeOptional(control))
            addEntry(menu, new HideControlButton(control));
        addEntry(menu, new RemoveControlButton(control));
    }
    if (CXTPRibbonTab* tab = GetSelectedTab()) {
        if (CXTPPopupBar* groups = CreateTabGroupsPopup(tab, bars)) {
            CXTPControlPopup* entry = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
            // The tab's caption loses its mnemonic marks before going into the translated
            // template.
            const std::wstring name(CXTPDrawHelpers::StripMnemonics(tab->GetCaption()).GetString());
            entry->SetCaption(
                Dravik::I18n::FormatTranslation(L"panels.ribbon.tab_groups", name.c_str()).c_str());
            entry->SetCommandBar(groups);
            groups->InternalRelease();
            addEntry(menu, entry, true);
        }
        addEntry(menu, new CustomizeButton(this, 1, tab, false));
    }
    return menu;
}

// The group's own entries come first, then customise; a reset group entry starts a section, and
// the reset tab entry starts one only when there is no reset group entry above it.
void DVRibbonBar::AddGroupEntries(CXTPPopupBar* menu, CXTPRibbonGroup* group) {
    if (auto* own = dynamic_cast<Dravik::UI::RibbonGroup*>(group))
        own->GetContextMenu(menu);
    addEntry(menu, new CustomizeButton(this, 2, group, false));
    CFrameToolsEngine* frame = frameOf(this);
    const bool resetGroup = frame != nullptr && frame->HasRibbonGroupDefinition(group);
    if (resetGroup)
        addEntry(menu, new ResetGroupButton(this, group), true);
    if (frame != nullptr && frame->HasRibbonTabDefinition(group->GetParentTab()))
        addEntry(menu, new ResetTabButton(this, group->GetParentTab()), !resetGroup);
}

CXTPPopupBar* DVRibbonBar::BuildContextMenu(CPoint point) {
    const XTP_RIBBON_HITINFO hit = HitTestPoint(point);
    // A group under the point gives the full menu with the group's entries; the tab's group area
    // with no control gives just the groups popup; anywhere else gives null.
    if (hit.pGroup != nullptr) {
        // A group's launcher or collapsed button is the group's, not a control's.
        CXTPPopupBar* menu = CreateContextMenu(hit.bGroupButton ? nullptr : hit.pControl);
        AddGroupEntries(menu, hit.pGroup);
        return menu;
    }
    if (hit.bGroups && hit.pControl == nullptr)
        return CreateTabGroupsPopup(GetSelectedTab(), GetCommandBars());
    return nullptr;
}

// The caption row opens the frame's system menu, and in customise mode nothing happens. Otherwise
// a built menu is tracked if any entry shows and is released either way. Without a menu, a hit
// control goes to OfferRButtonUp and then ShowContextMenu, the tab row to ShowContextMenu, and the
// rest to the base window procedure.
void DVRibbonBar::OnRButtonUp(UINT flags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CXTPCommandBars* bars = GetCommandBars();
    const XTP_RIBBON_HITINFO hit = HitTestPoint(point);
    if (hit.bCaption) {
        // The frame's own system menu, as on its caption.
        if (bars != nullptr)
            bars->ClosePopups();
        // Popups are closed and the ribbon repainted before the system menu is asked for.
        UpdateWindow();
        if (CWnd* site = GetSite(); site != nullptr && site->m_hWnd != nullptr)
            site->SendMessage(kPopupSystemMenu, 0, MAKELPARAM(screen.x, screen.y));
        return;
    }
    if (bars == nullptr || bars->IsCustomizeMode())
        return;
    if (CXTPPopupBar* menu = BuildContextMenu(point)) {
        if (hasVisibleEntry(menu)) {
            // TPM_RECURSE is added when no control, or a control without a parent bar, was hit.
            const bool loose = hit.pControl == nullptr || hit.pControl->GetParent() == nullptr;
            bars->TrackPopupMenu(menu, TPM_RIGHTBUTTON | (loose ? TPM_RECURSE : 0), screen.x, screen.y);
        }
        menu->InternalRelease();
        return;
    }
    if (hit.bGroups && hit.pControl == nullptr)
        return; // a tab without groups a person may hide
    if (hit.pControl != nullptr) {
        // The quick access bar's controls, the File button and the caption row's: the site and
        // the control may answer themselves.
        if (!OfferRButtonUp(hit.pControl, point))
            ShowContextMenu(hit.pControl, screen);
        return;
    }
    if (hit.bTabRow) {
        ShowContextMenu(GetControlTab(), screen);
        return;
    }
    Dravik::UI::RibbonBar::WindowProc(WM_RBUTTONUP, flags, MAKELPARAM(point.x, point.y));
}

LRESULT DVRibbonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Right-button up never reaches the base procedure directly; OnRButtonUp decides and forwards
    // only what no menu takes.
    if (message == WM_RBUTTONUP) {
        OnRButtonUp(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    }
    const LRESULT result = Dravik::UI::RibbonBar::WindowProc(message, wParam, lParam);
    // The tab tip is set after the base has handled the move.
    if (message == WM_MOUSEMOVE)
        ShowTabToolTip(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return result;
}

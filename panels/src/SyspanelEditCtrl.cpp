/*
 * Runs the edit box inside a CSyspanelEdit command-bar control. It handles keys, builds and shows
 * its own context menu, offers a drop-down list of preset values, and steps numbers through spin
 * actions. Keys that map to commands, context-menu picks and WM_COMMAND messages all go through
 * OnCommand, which first asks IsCommandEnabled, so one rule decides what a read-only or
 * document-less edit may do. Preset values come from GetValueList and are addressed by 1-based
 * command ids up to kMaxListEntries; the list menu, ChooseListEntry and IsCommandEnabled share
 * that numbering. Spin results depend on m_spinMode and m_step, which the constructor and
 * SetSpinSettings set.
 */
#include "panels/SyspanelEditCtrl.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/NumericEdit.h"
#include "panels/SpinActionDialog.h"
#include "panels/SyspanelEdit.h"
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Command ids shared by the menu table, IsCommandEnabled and OnCommand; a menu pick comes back as
// one of these in WM_COMMAND.
constexpr UINT kCopy = 57634;
constexpr UINT kCut = 57635;
constexpr UINT kPaste = 57637;
constexpr UINT kClear = 57632;
constexpr UINT kUndo = 57643;
constexpr UINT kSelectAll = 57642;

// Commands of the kernel's edit menu that no numeric edit serves.
constexpr UINT kNeverServed[] = {1114, 1955, 1956, 1957, 1958, 1959, 1960, 1961,
                                 1962, 1963, 1964, 2138, 2140, 2142, 2232, 2493};
// Taken out of the menu before it shows: the items of other kinds of edit.
constexpr UINT kOtherEditsItems[] = {2143, 2144, 2146, 2147};

// Menu 1139, the kernel's context menu of edit boxes: its one submenu, item by item (0 a
// separator). It holds the items of every kind of edit; each edit takes out what it does not
// serve.
struct MenuItem {
    UINT id;
    const wchar_t* text;
};
// Entries with id 0 become separators in loadEditMenu. The spin toggle is not in this table;
// PrepareContextMenu appends it.
constexpr MenuItem kEditMenu[] = {
    {kUndo, L"&Undo\tCtrl+Z"},
    {0, nullptr},
    {kCut, L"Cu&t\tCtrl+X"},
    {kCopy, L"&Copy\tCtrl+C"},
    {kPaste, L"&Paste\tCtrl+V"},
    {kClear, L"&Delete\tDel"},
    {0, nullptr},
    {kSelectAll, L"Select &all\tCtrl+A"},
    {0, nullptr},
    {CSyspanelEditCtrl::kInsertVariable, L"Insert &variable...\tF8"},
    {CSyspanelEditCtrl::kCalculate, L"Calculate &expression\tCtrl+F8"},
    {CSyspanelEditCtrl::kAngle, L"Angle from degrees, &minutes, seconds\tF11"},
    {2138, L"Insert &symbol...\tF6"},
    {2140, L"Insert &fraction...\tF9"},
    {2142, L"Insert special &text...\tAlt+F9"},
    {2232, L"Measure &distance\tF12"},
    {2143, L"Upper index"},
    {2144, L"Lower index"},
    {2146, L"Text style..."},
    {2147, L"Paragraph..."},
    {1114, L"Properties..."},
    {1955, L"Insert tolerance"},
    {2493, L"Spelling..."},
    {0, nullptr},
    {CSyspanelEditCtrl::kSpinSettings, L"Spin &settings..."},
};

// Builds a menu bar with one popup made from kEditMenu, so GetSubMenu(0) yields the item list. The
// caller owns the bar, and destroying it also destroys the popup.
HMENU loadEditMenu() {
    HMENU bar = ::CreateMenu();
    HMENU popup = ::CreatePopupMenu();
    for (const MenuItem& item : kEditMenu)
        ::AppendMenuW(popup, item.id == 0 ? MF_SEPARATOR : MF_STRING, item.id, item.text);
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"Edit");
    return bar;
}

bool contains(const UINT* first, const UINT* last, UINT id) {
    return std::find(first, last, id) != last;
}

} // namespace

// A spin step of zero or less falls back to 1.0, so a spin in modes 0 and 1 moves the value by a
// positive amount. Without a control, the members keep their initial values.
CSyspanelEditCtrl::CSyspanelEditCtrl(CSyspanelEdit* control) : CXTPControlEditCtrl(control) {
    if (control != nullptr) {
        m_name = control->GetName();
        m_settingsId1 = control->GetSettingsId1();
        m_settingsId2 = control->GetSettingsId2();
        m_step = control->GetSpinStep() > 0.0 ? control->GetSpinStep() : 1.0;
    }
}

// The list button is a child window this edit created, so it is destroyed here if it exists.
CSyspanelEditCtrl::~CSyspanelEditCtrl() {
    if (m_listButton.m_hWnd != nullptr)
        m_listButton.DestroyWindow();
}

CSyspanelEdit* CSyspanelEditCtrl::GetSyspanelEdit() const {
    return dynamic_cast<CSyspanelEdit*>(m_pControl);
}

CDvw32Doc* CSyspanelEditCtrl::activeDocument() const {
    CSyspanelEdit* edit = GetSyspanelEdit();
    return edit != nullptr ? edit->GetActiveDocument() : nullptr;
}

// Returns an empty list unless both settings ids are at least 1 and the settings manager has an
// entry for them. The list is read again on every call, so each caller that indexes it holds its
// own copy.
std::vector<std::wstring> CSyspanelEditCtrl::GetValueList() const {
    if (m_settingsId1 < 1 || m_settingsId2 < 1)
        return {};
    const auto* settings = Dravik::ControlSettings::EditSettingsManager::Settings().GetEditSettigns(
        m_settingsId1, m_settingsId2, -1, false);
    return settings != nullptr ? settings->GetMenuItems() : std::vector<std::wstring>{};
}

// A writable edit with preset values gets a square list button at its right end, as wide as the
// client height, and a right margin of that width keeps text from running under it. A read-only
// edit, or one without presets, hides any existing button and goes back to the font's default
// margins.
void CSyspanelEditCtrl::CreateEdit() {
    const bool writable = (GetStyle() & ES_READONLY) == 0;
    if (!GetValueList().empty() && writable) {
        CRect client;
        GetClientRect(&client);
        const int width = client.Height();
        if (!m_hasListButton) {
            const CRect place(client.right - width, client.top, client.right, client.bottom);
            // The button is made only once. A failed Create leaves m_hasListButton false, so a
            // later call tries again.
            m_hasListButton = m_listButton.Create(this, this, place, 1) != FALSE;
        }
        if (m_hasListButton) {
            m_listButton.ShowWindow(SW_SHOW);
            placeListButton();
            SendMessage(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
            // WS_CLIPCHILDREN keeps the edit's own painting off the button.
            ModifyStyle(0, WS_CLIPCHILDREN);
        }
        return;
    }
    if (m_hasListButton)
        m_listButton.ShowWindow(SW_HIDE);
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
}

void CSyspanelEditCtrl::placeListButton() {
    if (!m_hasListButton || m_listButton.m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    m_listButton.MoveWindow(client.right - client.Height(), client.top, client.Height(), client.Height(),
                            TRUE);
}

// Checks run in order: kNeverServed refuses first, then the named commands are decided. Any other
// id counts as a preset-list entry, enabled for a writable edit when it lies in
// 1..kMaxListEntries. Spin settings, the spin toggle, copy and select all stay enabled on a
// read-only edit.
BOOL CSyspanelEditCtrl::IsCommandEnabled(UINT id) const {
    const bool writable = (GetStyle() & ES_READONLY) == 0;
    if (contains(std::begin(kNeverServed), std::end(kNeverServed), id))
        return FALSE;
    switch (id) {
    case kInsertVariable:
        // Inserting a variable also needs an active document, which OnCommand passes to the
        // module.
        return writable && activeDocument() != nullptr;
    case kCalculate:
        return writable;
    case kSpinSettings:
    case kToggleSpin:
    case kCopy:
    case kSelectAll:
        return TRUE;
    case kAngle:
    case kClear:
    case kCut:
    case kPaste:
    case kUndo:
        return writable;
    default:
        return writable && id >= 1 && id <= static_cast<UINT>(kMaxListEntries);
    }
}

BOOL CSyspanelEditCtrl::IsSpinShown() const {
    CSyspanelEdit* edit = GetSyspanelEdit();
    return edit != nullptr && edit->IsSpinButtonsVisible();
}

// Deletes exactly the ids of kNeverServed, taking 1955 through 1964 as a range. An id absent from
// the menu just makes that DeleteMenu call fail.
void CSyspanelEditCtrl::RemoveUnsupportedItems(CMenu* menu) {
    if (menu == nullptr)
        return;
    for (UINT id : {2142u, 2140u, 2232u, 1114u, 2138u, 2493u})
        menu->DeleteMenu(id, MF_BYCOMMAND);
    for (UINT id = 1955; id <= 1964; ++id)
        menu->DeleteMenu(id, MF_BYCOMMAND);
}

// Steps run in this order. First, every item IsCommandEnabled refuses is greyed by position;
// separators (id 0) and submenus (id -1) are skipped. Then Undo is greyed when nothing can be
// undone and other edits' items are dropped. Cut, Copy and Delete are greyed when the selection is
// empty. Finally the checked or unchecked spin toggle is appended and the never-served items are
// removed.
void CSyspanelEditCtrl::PrepareContextMenu(CMenu* menu) const {
    menu->DeleteMenu(2138, MF_BYCOMMAND);
    for (int i = 0; i < static_cast<int>(menu->GetMenuItemCount()); ++i) {
        const UINT id = menu->GetMenuItemID(i);
        if (id != 0 && id != static_cast<UINT>(-1) && !IsCommandEnabled(id))
            menu->EnableMenuItem(i, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
    }
    if (!CanUndo())
        menu->EnableMenuItem(kUndo, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    for (UINT id : kOtherEditsItems)
        menu->DeleteMenu(id, MF_BYCOMMAND);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start == end)
        for (UINT id : {kCut, kCopy, kClear})
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    menu->AppendMenu(MF_STRING | (IsSpinShown() ? MF_CHECKED : MF_UNCHECKED), kToggleSpin,
                     DVLoadString(kSpinButtonsText).c_str());
    RemoveUnsupportedItems(menu);
}

void CSyspanelEditCtrl::ShowContextMenu(CXTPControl* control, CPoint point) {
    MSG pending;
    // A select message still queued for this edit is dropped, and the whole text is selected
    // instead before the menu opens.
    if (::PeekMessageW(&pending, m_hWnd, EM_SETSEL, EM_SETSEL, PM_REMOVE))
        SetSel(0, -1);
    CMenu menu;
    menu.Attach(loadEditMenu());
    CMenu* popup = menu.GetSubMenu(0);
    PrepareContextMenu(popup);
    // The menu shows the states prepared above; a command-bar popup would ask the frame's
    // command routing instead, which knows nothing of the edit's own commands.
    CXTPCommandBar* bar = control != nullptr ? control->GetParent() : nullptr;
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 if the menu is dismissed,
    // instead of sending it. In a right-to-left bar the menu opens to the left of the point.
    UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
    if (bar != nullptr && (bar->GetExStyle() & WS_EX_LAYOUTRTL) != 0)
        flags |= TPM_RIGHTALIGN;
    const int chosen = ::TrackPopupMenu(popup->GetSafeHmenu(), flags, point.x, point.y, 0, m_hWnd, nullptr);
    menu.DestroyMenu();
    // Posting lets the menu be destroyed and the tracking end before OnCommand runs. lParam 0 is
    // what WindowProc expects of a menu command.
    if (chosen > 0)
        PostMessage(WM_COMMAND, static_cast<WPARAM>(chosen), 0);
}

// Moving focus away from the edit ends the entry. The frame's own active view is tried first, then
// the view of its active child frame.
void CSyspanelEditCtrl::focusView() {
    CSyspanelEdit* edit = GetSyspanelEdit();
    CFrameWnd* frame = edit != nullptr ? GetControlFrame(edit) : nullptr;
    if (frame == nullptr)
        return;
    CView* view = frame->GetActiveView();
    if (view == nullptr)
        if (CFrameWnd* child = frame->GetActiveFrame(); child != nullptr && child != frame)
            view = child->GetActiveView();
    // Without a view the frame itself takes the keys, so the entry still ends.
    if (view != nullptr && view->m_hWnd != nullptr)
        view->SetFocus();
    else
        frame->SetFocus();
}

// Returns true when the key is consumed, so WindowProc skips the base edit's handling. Up and Down
// return false after stepping, so the base handling still runs for them.
bool CSyspanelEditCtrl::OnKeyDown(UINT key) {
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_RETURN:
        focusView();
        return true;
    case VK_ESCAPE:
        // Escape redraws the control's text and clears the modified flag before leaving, so the
        // edit no longer reports the typed text as modified.
        if (CSyspanelEdit* edit = GetSyspanelEdit())
            edit->RedrawText();
        SetModify(FALSE);
        focusView();
        return true;
    case VK_UP:
    case VK_DOWN:
        // Down steps to the previous preset and Up to the next; listStep decides what happens at
        // the ends.
        if ((GetStyle() & ES_MULTILINE) == 0)
            listStep(key == VK_DOWN ? -1 : 1);
        return false;
    case 'A':
        if (!control)
            return false;
        OnCommand(kSelectAll);
        return true;
    case VK_F8:
        OnCommand(control ? kCalculate : kInsertVariable);
        return true;
    case VK_F11:
        OnCommand(kAngle);
        return true;
    case VK_F6:
        // These ids are in kNeverServed, so OnCommand does nothing for them, yet the key is still
        // consumed.
        OnCommand(2138);
        return true;
    case VK_F9:
        OnCommand(2140);
        return true;
    case VK_F12:
        OnCommand(2232);
        return true;
    default:
        return false;
    }
}

// Replacing through the selection with TRUE keeps the change undoable.
void CSyspanelEditCtrl::replaceAll(const std::wstring& text) {
    SetSel(0, -1);
    ReplaceSel(text.c_str(), TRUE);
    SetModify(TRUE);
}

// Returns true when the id was handled. A disabled or unknown id returns false, so WindowProc
// passes the message on.
bool CSyspanelEditCtrl::OnCommand(UINT id) {
    if (!IsCommandEnabled(id))
        return false;
    switch (id) {
    case kCopy:
        SendMessage(WM_COPY);
        return true;
    case kCut:
        SendMessage(WM_CUT);
        return true;
    case kPaste:
        SendMessage(WM_PASTE);
        return true;
    case kClear:
        SendMessage(WM_CLEAR);
        return true;
    case kUndo:
        SendMessage(EM_UNDO);
        return true;
    case kSelectAll:
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        return true;
    case kToggleSpin:
        if (CSyspanelEdit* edit = GetSyspanelEdit())
            edit->ShowSpinButtons(!edit->IsSpinButtonsVisible());
        return true;
    case kAngle: {
        CString text;
        GetWindowText(text);
        // If GetAngleInfo cannot convert the text, the edit stays unchanged.
        if (const auto angle = CDVBasicEdit::GetAngleInfo(text.GetString())) {
            SetWindowText(angle->c_str());
            SetModify(TRUE);
        }
        return true;
    }
    case kInsertVariable:
        if (LTModuleProxy* module = LTModuleProxy::Instance())
            if (const auto name = module->InsertVariable(activeDocument(), true, 2)) {
                replaceAll(*name);
                SetFocus();
            }
        return true;
    case kSpinSettings: {
        CSpinActionDialog dialog(m_spinMode, m_step, this);
        if (dialog.DoModal() == IDOK)
            SetSpinSettings(dialog.GetMode(), dialog.GetStep());
        return true;
    }
    case kCalculate:
        if (LTModuleProxy* module = LTModuleProxy::Instance()) {
            CString text;
            GetWindowText(text);
            // CalculateExpression works on this copy in place; the edit text changes only when it
            // returns true.
            std::wstring result = text.GetString();
            if (module->CalculateExpression(activeDocument(), result))
                replaceAll(result);
        }
        return true;
    default:
        // Ids 1..kMaxListEntries are the preset-list items built by OnListButtonClicked.
        if (id >= 1 && id <= static_cast<UINT>(kMaxListEntries)) {
            ChooseListEntry(static_cast<int>(id));
            return true;
        }
        return false;
    }
}

// Mode 0 restores m_defaultStep and mode 1 takes the given step. Any other mode keeps the current
// m_step.
void CSyspanelEditCtrl::SetSpinSettings(int mode, double step) {
    m_spinMode = mode;
    if (mode == 0)
        m_step = m_defaultStep;
    else if (mode == 1)
        m_step = step;
}

// index is 1-based: 1 picks list[0], and 0 or anything past the list size is ignored.
void CSyspanelEditCtrl::ChooseListEntry(int index) {
    const std::vector<std::wstring> list = GetValueList();
    if (index < 1 || static_cast<std::size_t>(index) > list.size())
        return;
    SetSel(0, -1);
    // An empty edit first gets a single space, which is then selected, so the entry always
    // replaces a non-empty selection.
    if (GetWindowTextLength() == 0) {
        ReplaceSel(L" ");
        SetSel(0, -1);
    }
    ReplaceSel(list[static_cast<std::size_t>(index) - 1].c_str(), TRUE);
    SetModify(TRUE);
    CSyspanelEdit* edit = GetSyspanelEdit();
    if (edit == nullptr)
        return;
    // The control is told of the change, then deselected, then commits, in that order.
    edit->OnEditChanged();
    // As on leaving the control: it is no longer the bar's selected control.
    if (edit->GetSelected()) {
        // When the bar's selected control is this one, clearing the bar's selection deselects it.
        // Otherwise only the control's own selected state is reset.
        if (CXTPCommandBar* bar = edit->GetParent();
            bar != nullptr && bar->GetControl(bar->GetSelected()) == edit)
            bar->SetSelected(-1);
        else
            edit->CXTPControl::OnSetSelected(FALSE);
    }
    edit->Commit();
}

// Shows at most kMaxListEntries presets in a popup below the edit, aligned to its right edge. Item
// ids are list positions plus one, and the entry equal to the current text is checked. With three
// presets the ids are 1 to 3; picking the second returns 2, which ChooseListEntry maps to list[1].
void CSyspanelEditCtrl::OnListButtonClicked() {
    const std::vector<std::wstring> list = GetValueList();
    if (list.empty())
        return;
    CString text;
    GetWindowText(text);
    HMENU menu = ::CreatePopupMenu();
    const std::size_t count = std::min<std::size_t>(list.size(), kMaxListEntries);
    for (std::size_t i = 0; i < count; ++i)
        ::AppendMenuW(menu, MF_STRING | (text == list[i].c_str() ? MF_CHECKED : MF_UNCHECKED), i + 1,
                      list[i].c_str());
    CRect place;
    GetWindowRect(&place);
    const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_TOPALIGN, place.right,
                                        place.bottom, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    if (chosen > 0)
        ChooseListEntry(chosen);
}

// Only the sign of steps counts, and the current text must match a preset exactly. With presets a,
// b, c and text b, a step of -1 shows a. With text c, a step of +1 gives index 3, past the end, so
// it beeps. Empty or unmatched text, and a step before the first entry, also beep and return false
// without changing the text.
bool CSyspanelEditCtrl::listStep(int steps) {
    const std::vector<std::wstring> list = GetValueList();
    CString text;
    GetWindowText(text);
    const auto at = std::find(list.begin(), list.end(), std::wstring(text.GetString()));
    std::ptrdiff_t next = -1;
    if (!text.IsEmpty() && at != list.end()) {
        next = std::distance(list.begin(), at) + (steps < 0 ? -1 : 1);
        if (next >= static_cast<std::ptrdiff_t>(list.size()))
            next = -1;
    }
    if (next < 0) {
        MessageBeep(static_cast<UINT>(-1));
        return false;
    }
    SetWindowText(list[static_cast<std::size_t>(next)].c_str());
    SetModify(TRUE);
    return true;
}

// Does nothing while disabled. The base value comes from the control when there is one, otherwise
// from the text. Mode 2 steps through the presets, and a mode other than 0, 1 or 2 only marks the
// edit modified. Modes 0 and 1 add steps times m_step: from 10 with step 0.5, steps -2 gives 9.
void CSyspanelEditCtrl::SpinAction(int steps) {
    if (!IsWindowEnabled())
        return;
    SetFocus();
    CSyspanelEdit* edit = GetSyspanelEdit();
    CString text;
    GetWindowText(text);
    const double current = edit != nullptr ? edit->GetSpinBaseValue() : CSyspanelEdit::ReadEditNumber(text);
    if (m_spinMode == 2) {
        listStep(steps);
        return;
    }
    if (m_spinMode != 0 && m_spinMode != 1) {
        SetModify(TRUE);
        return;
    }
    double next = steps * m_step + current;
    // For a font size, the next standard size is used instead, unless FontSizeManager returns the
    // current value unchanged; then the plain sum applies.
    if (m_name == L"FontSize") {
        const double standard = steps > 0 ? FontSizeManager::GetIncreasedSize(current, 1)
                                          : FontSizeManager::GetReducedSize(current, 1);
        if (standard != current)
            next = standard;
    }
    // A step from or to a number no parameter holds changes nothing.
    if (!std::isfinite(current) || !std::isfinite(next)) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    const int flags = edit != nullptr ? edit->GetEditFlags() : 0;
    // Values the control's flags forbid are dropped silently, without a beep. With kPositive a
    // step to 0 is refused; with kNotNegative 0 is allowed but -1 is not.
    if (((flags & CSyspanelEdit::kPositive) != 0 && next <= 0.0) ||
        ((flags & CSyspanelEdit::kNotNegative) != 0 && next < 0.0))
        return;
    wchar_t formatted[64];
    // %lg keeps six significant digits, so 9.0 becomes 9 and 1234567 becomes 1.23457e+06.
    std::swprintf(formatted, std::size(formatted), L"%lg", next);
    SetWindowText(formatted);
    SetModify(TRUE);
}

// Key, enable, paint, size, command and context-menu messages are handled here. Anything not
// consumed reaches the base edit.
LRESULT CSyspanelEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (OnKeyDown(static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        // Alt+F9 arrives as a system key. Its id is never served, so the message is consumed
        // without effect.
        if (wParam == VK_F9) {
            OnCommand(2142);
            return 0;
        }
        break;
    case WM_ENABLE:
        if (m_hasListButton && m_listButton.m_hWnd != nullptr)
            m_listButton.EnableWindow(static_cast<BOOL>(wParam));
        break;
    case WM_PAINT: {
        // The edit paints first, and the visible list button is then repainted at once so it stays
        // on top.
        const LRESULT result = CXTPControlEditCtrl::WindowProc(message, wParam, lParam);
        if (m_hasListButton && m_listButton.m_hWnd != nullptr && m_listButton.IsWindowVisible())
            m_listButton.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return result;
    }
    case WM_SIZE: {
        // Placement runs after the base handler, so GetClientRect returns the new size.
        const LRESULT result = CXTPControlEditCtrl::WindowProc(message, wParam, lParam);
        placeListButton();
        return result;
    }
    case WM_COMMAND:
        // lParam 0 marks a menu or accelerator command rather than a child control's notification;
        // this includes the commands posted by ShowContextMenu.
        if (lParam == 0 && OnCommand(LOWORD(wParam)))
            return 0;
        break;
    case WM_CONTEXTMENU: {
        // Coordinates are signed because screen positions left of or above the primary monitor are
        // negative. (-1, -1) means the menu was asked for from the keyboard, so it opens at the
        // centre of the edit.
        CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (at.x == -1 && at.y == -1) {
            CRect place;
            GetWindowRect(&place);
            at = place.CenterPoint();
        }
        ShowContextMenu(m_pControl, at);
        return 0;
    }
    default:
        break;
    }
    return CXTPControlEditCtrl::WindowProc(message, wParam, lParam);
}

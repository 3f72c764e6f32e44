// The main-bar modes page: what it lists is the tab manager of the frame's tabbed bar, entry i
// being tab i, so every action edits the tab and then puts its entry back in step.
#include "ribbon/MainbarModes.h"

#include "ribbon/FrameToolsEngine.h"

#include "DravikKernel/KernelServices.h"
#include "DravikUI/TabbableToolBar.h"
#include "XTToolkitPro.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Window styles for the page, the two modal dialogs and their controls, used by the in-memory
// templates below.
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT;
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// String id of the yes/no question that OnNewMode asks; yes picks kStandardModeIds, no picks
// kPlainModeIds.
constexpr UINT kNewModeQuestion = 41752;

// Positions and sizes are in dialog units; LBS_NOTIFY is what makes the selection-change and
// double-click handlers below fire.
const AFX_DLGITEM kPageItems[] = {
    {L"ListBox", L"", MainbarModesDialog::kModes,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS |
         LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS,
     7, 7, 180, 146},
    {L"Button", L"&New...", MainbarModesDialog::kNew, kButton, 193, 7, 60, 14},
    {L"Button", L"&Rename...", MainbarModesDialog::kRename, kButton, 193, 24, 60, 14},
    {L"Button", L"&Delete", MainbarModesDialog::kDelete, kButton, 193, 41, 60, 14},
    {L"Button", L"Move &up", MainbarModesDialog::kUp, kButton, 193, 62, 60, 14},
    {L"Button", L"Move do&wn", MainbarModesDialog::kDown, kButton, 193, 79, 60, 14},
    {L"Button", L"As a &tool bar", MainbarModesDialog::kToToolBar, kButton, 193, 100, 60, 14},
    {L"Static", L"Shortcut:", MainbarModesDialog::kAnchoredOnly, kText, 193, 120, 60, 9},
    {L"Button", L"&Assign...", MainbarModesDialog::kAssignKey, kButton, 193, 131, 60, 14},
    {L"Button", L"Re&move", MainbarModesDialog::kRemoveKey, kButton, 193, 148, 60, 14},
    {L"Button", L"Show &prompts", MainbarModesDialog::kShowPrompts, kCheck, 7, 159, 180, 11},
    {L"Button", L"Use the &standard font", MainbarModesDialog::kStandardFont, kCheck, 7, 172, 180, 11},
};
const AFX_DLGITEM kNameItems[] = {
    {L"Static", L"Name of the mode:", 0, kText, 7, 9, 70, 10},
    {L"Edit", L"", MainbarModeNameDialog::kName, kEdit, 80, 7, 140, 13},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 112, 28, 52, 15},
    {L"Button", L"Cancel", IDCANCEL, kButton, 168, 28, 52, 15},
};
const AFX_DLGITEM kShortcutItems[] = {
    {L"Static", L"Press the keys of the shortcut:", 0, kText, 7, 9, 110, 10},
    {L"Edit", L"", MainbarModeShortcut::kKey, kEdit, 120, 7, 100, 13},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 112, 28, 52, 15},
    {L"Button", L"Cancel", IDCANCEL, kButton, 168, 28, 52, 15},
};
// One template per dialog id: the page as a child window with a caption, and the name and shortcut
// dialogs as modal popups; only the page names a font.
const AFX_DLGTEMPLATE kTemplates[] = {
    {MainbarModesDialog::IDD, L"Main bar modes", kPage, 0, 0, 260, 190, kPageItems, std::size(kPageItems),
     L"MS Shell Dlg", 8},
    {MainbarModeNameDialog::IDD, L"Mode", kModal, 0, 0, 227, 50, kNameItems, std::size(kNameItems)},
    {MainbarModeShortcut::IDD, L"Shortcut of the mode", kModal, 0, 0, 227, 50, kShortcutItems,
     std::size(kShortcutItems)},
};
AFX_DIALOG_TEMPLATES(kTemplates);

// A control missing from the page is skipped.
void enable(CWnd* page, UINT id, bool on) {
    if (CWnd* control = page->GetDlgItem(static_cast<int>(id)))
        control->EnableWindow(on ? TRUE : FALSE);
}

// Width in pixels of the text, in the font selected into dc.
int textWidth(HDC dc, const CString& text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return size.cx;
}

} // namespace

// Button id lists that a new mode starts with; OnNewMode passes the whole array with its length,
// 13 or 5.
const UINT MainbarModesDialog::kStandardModeIds[13] = {1075, 0,    1065, 1064, 1072, 0, 1001,
                                                       1029, 1027, 0,    1115, 1117, 0};
const UINT MainbarModesDialog::kPlainModeIds[5] = {1075, 0, 1115, 1117, 0};

// The name and shortcut dialogs ------------------------------------------------------------------

MainbarModeNameDialog::MainbarModeNameDialog(CString name, CWnd* parent)
    : CDravikDialog(IDD, parent), m_name(std::move(name)) {}

void MainbarModeNameDialog::DoDataExchange(CDataExchange* pDX) {
    CDravikDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_name);
}

MainbarModeShortcut::MainbarModeShortcut(const CXTPShortcutManagerAccel& accel, CXTPShortcutManager* manager,
                                         CWnd* parent)
    : CDravikDialog(IDD, parent), m_accel(accel), m_key(manager) {}

// The edit control is subclassed to m_key, which was given the shortcut manager, and then shows
// the accel the dialog was opened with.
BOOL MainbarModeShortcut::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    if (m_key.SubclassDlgItem(kKey, this))
        m_key.SetAccel(m_accel);
    return TRUE;
}

void MainbarModeShortcut::OnOK() {
    // If subclassing failed, m_accel keeps the value the dialog was given.
    if (m_key.m_hWnd != nullptr)
        m_accel = m_key.GetAccel();
    CDravikDialog::OnOK();
}

// The page ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(MainbarModesDialog, CXTPPropertyPage)

BEGIN_MESSAGE_MAP(MainbarModesDialog, CXTPPropertyPage)
ON_BN_CLICKED(MainbarModesDialog::kNew, &MainbarModesDialog::OnNewMode)
ON_BN_CLICKED(MainbarModesDialog::kRename, &MainbarModesDialog::OnRenameMode)
ON_BN_CLICKED(MainbarModesDialog::kDelete, &MainbarModesDialog::OnDeleteMode)
ON_BN_CLICKED(MainbarModesDialog::kToToolBar, &MainbarModesDialog::OnModeToToolBar)
ON_BN_CLICKED(MainbarModesDialog::kUp, &MainbarModesDialog::OnMoveUp)
ON_BN_CLICKED(MainbarModesDialog::kDown, &MainbarModesDialog::OnMoveDown)
ON_BN_CLICKED(MainbarModesDialog::kAssignKey, &MainbarModesDialog::OnAssignShortcut)
ON_BN_CLICKED(MainbarModesDialog::kRemoveKey, &MainbarModesDialog::OnRemoveShortcut)
ON_LBN_SELCHANGE(MainbarModesDialog::kModes, &MainbarModesDialog::OnModeSelected)
ON_CONTROL(CLBN_CHKCHANGE, MainbarModesDialog::kModes, &MainbarModesDialog::OnModeChecked)
ON_LBN_DBLCLK(MainbarModesDialog::kModes, &MainbarModesDialog::OnModeDoubleClicked)
ON_BN_CLICKED(MainbarModesDialog::kShowPrompts, &MainbarModesDialog::OnShowPrompts)
ON_BN_CLICKED(MainbarModesDialog::kStandardFont, &MainbarModesDialog::OnStandardFont)
END_MESSAGE_MAP()

MainbarModesDialog::MainbarModesDialog(TabbedMainToolBar* tabbedBar, CXTPCommandBars* commandBars)
    : CXTPPropertyPage(IDD), m_tabbedBar(tabbedBar), m_commandBars(commandBars) {}

// Null when there is no tabbed bar or its tool bar is not a TabbableToolBar; the handlers reach
// the bar through this.
Dravik::UI::TabbableToolBar* MainbarModesDialog::bar() const {
    return m_tabbedBar != nullptr ? DYNAMIC_DOWNCAST(Dravik::UI::TabbableToolBar, m_tabbedBar->GetToolBar())
                                  : nullptr;
}

void MainbarModesDialog::DoDataExchange(CDataExchange* pDX) {
    CXTPPropertyPage::DoDataExchange(pDX);
    // Binds m_modes to the list, so its window exists once the base OnInitDialog call returns.
    DDX_Control(pDX, kModes, m_modes);
    DDX_Control(pDX, kShowPrompts, m_showPrompts);
    DDX_Control(pDX, kStandardFont, m_standardFont);
}

BOOL MainbarModesDialog::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    Dravik::UI::TabbableToolBar* tabs = bar();
    // Both boxes start unchecked when there is no bar.
    m_showPrompts.SetCheck(tabs != nullptr && tabs->IsShowPrompts() ? BST_CHECKED : BST_UNCHECKED);
    m_standardFont.SetCheck(tabs != nullptr && tabs->IsStandardFont() ? BST_CHECKED : BST_UNCHECKED);
    if (tabs != nullptr) {
        CXTPTabManager* manager = tabs->GetTabManager();
        // Entry i is made from tab i, with its text formatted into the shortcut column.
        for (int i = 0; i < manager->GetItemCount(); ++i)
            insertEntry(i, manager->GetItem(i), FormatModeText(manager->GetItem(i)));
    }
    // Runs before the no-bar case below; with no bar the list is empty, so this has already greyed
    // every button that needs a selection.
    UpdateButtons();
    // A frame in the ribbon layout has no tabbed bar: nothing here can act.
    if (tabs == nullptr)
        for (UINT id : {kNew, kAssignKey, kRemoveKey, kShowPrompts, kStandardFont, kModes})
            enable(this, id, false);
    // The list grows with the page, the buttons and shortcut label stay at the top right, and the
    // two check boxes stay at the bottom left.
    SetResize(kModes, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
    for (UINT id : {kNew, kRename, kDelete, kUp, kDown, kToToolBar, kAnchoredOnly, kAssignKey, kRemoveKey})
        SetResize(id, XTP_ANCHOR_TOPRIGHT, XTP_ANCHOR_TOPRIGHT);
    for (UINT id : {kShowPrompts, kStandardFont})
        SetResize(id, XTP_ANCHOR_BOTTOMLEFT, XTP_ANCHOR_BOTTOMLEFT);
    return TRUE;
}

// Splits the bar's menu string at its first tab into a left part, then spaces, then the right
// part. The spaces push the right part to about two thirds of the list width: a width of 270, left
// text of 60 and a 3-pixel blank give (270 - 90 - 60) / 3 = 40 spaces. A negative count adds none.
CString MainbarModesDialog::FormatModeText(CXTPTabManagerItem* tab) const {
    Dravik::UI::TabbableToolBar* tabs = bar();
    const CString menu = tabs != nullptr ? tabs->GetMenuString(tab) : CString();
    const int at = menu.Find(L'\t');
    // With no tab in the text, or before the list exists, the string is returned as it is.
    if (at < 0 || m_modes.m_hWnd == nullptr)
        return menu;
    const CString left = menu.Left(at);
    const CString right = menu.Mid(at + 1);
    CRect list;
    m_modes.GetWindowRect(&list);
    const int width = list.Width();
    const HDC dc = ::GetDC(m_modes.m_hWnd);
    const auto font = reinterpret_cast<HFONT>(m_modes.SendMessage(WM_GETFONT));
    // The list's own font is selected so widths match what the list draws; the old font is put
    // back before the DC is released.
    const HGDIOBJ old = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    // At least 1, so the division below never divides by zero.
    const int blank = std::max(1, textWidth(dc, L" "));
    const int n = (width - width / 3 - textWidth(dc, left)) / blank;
    if (old != nullptr)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_modes.m_hWnd, dc);
    CString text = left;
    for (int i = 0; i < n; ++i)
        text += L' ';
    return text + right;
}

// Rename and As a tool bar need a selection; Delete also needs a user tab. Up is off on the first
// entry and Down on the last.
void MainbarModesDialog::UpdateButtons() {
    const int index = m_modes.GetCurSel();
    CXTPTabManagerItem* tab = selectedTab();
    const bool selected = index >= 0 && tab != nullptr;
    enable(this, kRename, selected);
    enable(this, kToToolBar, selected);
    enable(this, kDelete, selected && bar()->IsUserItem(tab));
    enable(this, kUp, selected && index >= 1);
    enable(this, kDown, selected && index < m_modes.GetCount() - 1);
}

// Null before the list exists, with nothing selected, or with no bar; otherwise it is the tab
// stored as the entry's item data.
CXTPTabManagerItem* MainbarModesDialog::selectedTab() const {
    const int index = m_modes.m_hWnd != nullptr ? m_modes.GetCurSel() : -1;
    if (index < 0 || bar() == nullptr)
        return nullptr;
    return reinterpret_cast<CXTPTabManagerItem*>(m_modes.GetItemData(index));
}

// The entry keeps the tab pointer as item data, which selectedTab reads back, and a check mark
// that mirrors IsCustomizeVisible. When the insert fails nothing is stored.
void MainbarModesDialog::insertEntry(int index, CXTPTabManagerItem* tab, const CString& text) {
    const int at = m_modes.InsertString(index, text);
    if (at < 0)
        return;
    m_modes.SetItemData(at, reinterpret_cast<DWORD_PTR>(tab));
    m_modes.SetCheck(at, bar()->IsCustomizeVisible(tab) ? 1 : 0);
}

// Deletes and reinserts the entry at the same index so its text and check follow a changed caption
// or shortcut; the selection, lost with the deleted string, is set again.
void MainbarModesDialog::rebuildEntry(int index) {
    auto* tab = reinterpret_cast<CXTPTabManagerItem*>(m_modes.GetItemData(index));
    m_modes.DeleteString(static_cast<UINT>(index));
    insertEntry(index, tab, FormatModeText(tab));
    m_modes.SetCurSel(index);
}

// Trims spaces and returns an empty string for a blank name or one equal to another tab's caption;
// except is the tab being renamed, so keeping its own name passes. Callers treat an empty result
// as refusal and do nothing.
CString MainbarModesDialog::acceptableName(const CString& typed, const CXTPTabManagerItem* except) const {
    CString name = typed;
    name.Trim(L" ");
    if (name.IsEmpty())
        return CString();
    CXTPTabManager* manager = bar()->GetTabManager();
    for (int i = 0; i < manager->GetItemCount(); ++i) {
        const CXTPTabManagerItem* tab = manager->GetItem(i);
        // CString == compares case-sensitively, so a name that differs only in case is accepted.
        if (tab != except && tab->GetCaption() == name)
            return CString();
    }
    return name;
}

// Lays the frame out again, then repaints each tool bar that has a window, without erasing its
// background.
void MainbarModesDialog::redraw() {
    if (m_commandBars == nullptr)
        return;
    m_commandBars->RecalcFrameLayout(TRUE);
    for (int i = 0; i < m_commandBars->GetCount(); ++i)
        if (CXTPToolBar* bar = m_commandBars->GetAt(i); bar != nullptr && bar->m_hWnd != nullptr)
            bar->Invalidate(FALSE);
}

void MainbarModesDialog::OnModeSelected() {
    UpdateButtons();
}

void MainbarModesDialog::OnModeChecked() {
    CXTPTabManagerItem* tab = selectedTab();
    if (tab == nullptr)
        return;
    // The check is read from the selected entry and becomes the tab's visibility in the bar.
    bar()->SetCustomizeVisible(tab, m_modes.GetCheck(m_modes.GetCurSel()) != 0 ? TRUE : FALSE);
    UpdateButtons();
    redraw();
}

// Makes the tab current on the bar; the list itself does not change.
void MainbarModesDialog::OnModeDoubleClicked() {
    if (CXTPTabManagerItem* tab = selectedTab())
        bar()->GetTabManager()->SetCurSel(tab->GetIndex());
}

// Asks for a name, silently rejects a blank or taken one, then asks which id list to start from.
void MainbarModesDialog::OnNewMode() {
    Dravik::UI::TabbableToolBar* tabs = bar();
    if (tabs == nullptr)
        return;
    MainbarModeNameDialog ask(CString(), this);
    if (ask.DoModal() != IDOK)
        return;
    const CString name = acceptableName(ask.m_name, nullptr);
    if (name.IsEmpty())
        return;
    const std::wstring question = DVLoadString(kNewModeQuestion);
    const bool standard = DVMessageBox::Show(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    CXTPTabManagerItem* tab =
        standard ? m_tabbedBar->AddUserTab(name.GetString(), kStandardModeIds, std::size(kStandardModeIds))
                 : m_tabbedBar->AddUserTab(name.GetString(), kPlainModeIds, std::size(kPlainModeIds));
    if (tab == nullptr)
        return;
    tabs->SelectCategory(tab);
    // The entry goes at the end of the list and is selected; its text is the bare name.
    insertEntry(m_modes.GetCount(), tab, name);
    m_modes.SetCurSel(m_modes.GetCount() - 1);
    // Reapplies the bar's current prompts setting after the tab is added.
    tabs->ShowPrompts(tabs->IsShowPrompts() ? TRUE : FALSE);
    redraw();
    UpdateButtons();
}

void MainbarModesDialog::OnRenameMode() {
    CXTPTabManagerItem* tab = selectedTab();
    if (tab == nullptr)
        return;
    // The old caption is kept because RenameTab is given both names.
    const CString old = tab->GetCaption();
    MainbarModeNameDialog ask(old, this);
    if (ask.DoModal() != IDOK)
        return;
    const CString name = acceptableName(ask.m_name, tab);
    if (name.IsEmpty())
        return;
    tab->SetCaption(name);
    m_tabbedBar->RenameTab(old.GetString(), name.GetString());
    rebuildEntry(m_modes.GetCurSel());
    redraw();
}

void MainbarModesDialog::OnDeleteMode() {
    CXTPTabManagerItem* tab = selectedTab();
    // Only user tabs can be deleted, the same test that enables the button.
    if (tab == nullptr || !bar()->IsUserItem(tab))
        return;
    const int index = m_modes.GetCurSel();
    // The tab's controls go with it: a tab taken off alone would leave buttons no tab shows.
    bar()->RemoveCategory(tab);
    // The entry at the old index goes and leaves no selection, so the buttons are updated.
    m_modes.DeleteString(static_cast<UINT>(index));
    UpdateButtons();
    redraw();
}

// The tab and its entry stay; only CreateToolBarFromTab is called.
void MainbarModesDialog::OnModeToToolBar() {
    if (CXTPTabManagerItem* tab = selectedTab())
        m_tabbedBar->CreateToolBarFromTab(tab);
}

void MainbarModesDialog::OnMoveUp() {
    const int index = m_modes.GetCurSel();
    CXTPTabManagerItem* tab = selectedTab();
    if (tab == nullptr || index < 1)
        return;
    // The tab moves first, so the entry reinserted one place up matches the tab order again; the
    // text is formatted before the old entry is deleted.
    bar()->GetTabManager()->MoveItem(tab, index - 1);
    redraw();
    const CString text = FormatModeText(tab);
    m_modes.DeleteString(static_cast<UINT>(index));
    insertEntry(index - 1, tab, text);
    m_modes.SetCurSel(index - 1);
    UpdateButtons();
}

void MainbarModesDialog::OnMoveDown() {
    const int index = m_modes.GetCurSel();
    CXTPTabManagerItem* tab = selectedTab();
    // Nothing moves from the last entry or when nothing is selected.
    if (tab == nullptr || index < 0 || index >= m_modes.GetCount() - 1)
        return;
    bar()->GetTabManager()->MoveItem(tab, index + 1);
    redraw();
    const CString text = FormatModeText(tab);
    m_modes.DeleteString(static_cast<UINT>(index));
    insertEntry(index + 1, tab, text);
    m_modes.SetCurSel(index + 1);
    UpdateButtons();
}

void MainbarModesDialog::OnAssignShortcut() {
    Dravik::UI::TabbableToolBar* tabs = bar();
    CXTPTabManagerItem* tab = selectedTab();
    if (tab == nullptr || m_commandBars == nullptr)
        return;
    // The current key and modifiers fill the shortcut dialog; the command field is 0.
    const CXTPShortcutManagerAccel current(0, tabs->GetAccelModifiers(tab), tabs->GetAccelKey(tab));
    MainbarModeShortcut ask(current, m_commandBars->GetShortcutManager(), this);
    if (ask.DoModal() != IDOK)
        return;
    // Only the first key of the chord is kept, and FVIRTKEY is always added to its modifiers.
    tabs->SetAccel(tab, ask.m_accel.key[0].key, static_cast<BYTE>(ask.m_accel.key[0].fVirt | FVIRTKEY));
    // The accelerator table is rebuilt after each change so the new or removed key takes effect.
    tabs->UpdateAccelerators();
    rebuildEntry(m_modes.GetCurSel());
}

void MainbarModesDialog::OnRemoveShortcut() {
    Dravik::UI::TabbableToolBar* tabs = bar();
    CXTPTabManagerItem* tab = selectedTab();
    if (tab == nullptr)
        return;
    // Key 0 with no modifiers clears the shortcut.
    tabs->SetAccel(tab, 0, 0);
    tabs->UpdateAccelerators();
    rebuildEntry(m_modes.GetCurSel());
}

// The check box's state goes to the bar; the frame is redrawn even when there is no bar.
void MainbarModesDialog::OnShowPrompts() {
    if (Dravik::UI::TabbableToolBar* tabs = bar())
        tabs->ShowPrompts(m_showPrompts.GetCheck() == BST_CHECKED ? TRUE : FALSE);
    redraw();
}

// Works like the prompts box, for the standard font.
void MainbarModesDialog::OnStandardFont() {
    if (Dravik::UI::TabbableToolBar* tabs = bar())
        tabs->UseStandardFont(m_standardFont.GetCheck() == BST_CHECKED ? TRUE : FALSE);
    redraw();
}

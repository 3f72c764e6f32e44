// The 3D-mouse page. The page edits four mappings (one per view mode, "none" among them) and
// shows one of the first three; the controls go into the shown mode's mapping whenever the page
// leaves it (another mode, a saved file, the page closing).
#include "ribbon/SpaceballConfigPage.h"

#include "ribbon/FindCommand.h"

#include "Compression/IniFile.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/View.h"
#include "afx/filedialog.h"
#include "win/user/keynames.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The page is a child of the sheet (WS_CHILD, DS_CONTROL), while the command and key dialogs use
// the modal pop-up style below.
constexpr DWORD kSpaceballConfigPagePage = WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT;
constexpr DWORD kSpaceballConfigPageModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kSpaceballConfigPageButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kSpaceballConfigPageCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kSpaceballConfigPageText = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kSpaceballConfigPageCombo =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kSlider = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_NOTICKS;
// These are string resource ids read by DVLoadString: the first two are format strings that
// receive the file's path in tellError, and the third is the filter of the two file dialogs.
constexpr UINT kNotWritten = 40347, kNotLoaded = 40348, kFileFilter = 40357;
// Indexed by mode 0 to 2; these are the INI section names that the mapping file writes and reads.
constexpr const wchar_t* kSections[3] = {L"3D", L"Workplane", L"2D"};
constexpr const wchar_t* kHeader = L"SpaceballConfig";

// The six rows: label, target axis, invert, sensitivity.
#define DV_AXIS_ROW(row, label)                                                                              \
    {L"Static", label, 0, kSpaceballConfigPageText, 12, 34 + 17 * (row), 40, 9},                             \
        {L"ComboBox",                                                                                        \
         L"",                                                                                                \
         CDVSpaceballConfigDlgImpl::kAxisControls[row][0],                                                   \
         kSpaceballConfigPageCombo,                                                                          \
         54,                                                                                                 \
         32 + 17 * (row),                                                                                    \
         66,                                                                                                 \
         90},                                                                                                \
        {L"Button",                                                                                          \
         L"Invert",                                                                                          \
         CDVSpaceballConfigDlgImpl::kAxisControls[row][1],                                                   \
         kSpaceballConfigPageCheck,                                                                          \
         126,                                                                                                \
         33 + 17 * (row),                                                                                    \
         36,                                                                                                 \
         10},                                                                                                \
    {                                                                                                        \
        L"msctls_trackbar32", L"", CDVSpaceballConfigDlgImpl::kAxisControls[row][2], kSlider, 164,           \
            31 + 17 * (row), 100, 14                                                                         \
    }

// Coordinates are in dialog units. Each axis row sits 17 units below the one before it, so row 2's
// label is at y 34 + 34 = 68 and its slider at y 31 + 34 = 65.
const AFX_DLGITEM kSpaceballConfigPagePageItems[] = {
    {L"Static", L"View mode:", 0, kSpaceballConfigPageText, 7, 9, 44, 9},
    {L"ComboBox", L"", CDVSpaceballConfigDlgImpl::kMode, kSpaceballConfigPageCombo, 54, 7, 66, 60},
    {L"Button", L"Axes", 0, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 21, 262, 122},
    DV_AXIS_ROW(0, L"Axis 1:"),
    DV_AXIS_ROW(1, L"Axis 2:"),
    DV_AXIS_ROW(2, L"Axis 3:"),
    DV_AXIS_ROW(3, L"Axis 4:"),
    DV_AXIS_ROW(4, L"Axis 5:"),
    DV_AXIS_ROW(5, L"Axis 6:"),
    {L"Static", L"Overall sensitivity:", 0, kSpaceballConfigPageText, 12, 150, 70, 9},
    {L"msctls_trackbar32", L"", CDVSpaceballConfigDlgImpl::kOverall, kSlider, 164, 147, 100, 14},
    {L"SysListView32", L"", CDVSpaceballConfigDlgImpl::kButtons,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 276, 7,
     170, 154},
    {L"Button", L"&Default", CDVSpaceballConfigDlgImpl::kDefault, kSpaceballConfigPageButton, 7, 168, 60, 14},
    {L"Button", L"&Load...", CDVSpaceballConfigDlgImpl::kLoad, kSpaceballConfigPageButton, 72, 168, 60, 14},
    {L"Button", L"&Save...", CDVSpaceballConfigDlgImpl::kSave, kSpaceballConfigPageButton, 137, 168, 60, 14},
};
#undef DV_AXIS_ROW

// LBS_NOTIFY is needed for the list to send the double-click that the message map turns into OK.
const AFX_DLGITEM kCommandItems[] = {
    {L"ListBox", L"", CDVSpaceballConfigDlgImpl::CommandDialog::kList,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS, 7, 7, 200,
     120},
    {L"Button", L"For &all view modes", CDVSpaceballConfigDlgImpl::kAllModes, kSpaceballConfigPageCheck, 7,
     132, 120, 10},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 99, 148, 52, 14},
    {L"Button", L"Cancel", IDCANCEL, kSpaceballConfigPageButton, 155, 148, 52, 14},
};
// This dialog has no OK or Cancel button: it ends when the pressed key is released, inside
// PreTranslateMessage.
const AFX_DLGITEM kKeyItems[] = {
    {L"Static", L"Press the key the button is to give.", 0, kSpaceballConfigPageText, 7, 9, 160, 9},
    {L"Button", L"For &all view modes", CDVSpaceballConfigDlgImpl::kAllModes, kSpaceballConfigPageCheck, 7,
     24, 120, 10},
};
// Each template is matched to its dialog by IDD; the page is the widest at 453 by 188 units.
const AFX_DLGTEMPLATE kSpaceballConfigPageTemplates[] = {
    {CDVSpaceballConfigDlgImpl::IDD, L"3D mouse", kSpaceballConfigPagePage, 0, 0, 453, 188,
     kSpaceballConfigPagePageItems, std::size(kSpaceballConfigPagePageItems), L"MS Shell Dlg", 8},
    {CDVSpaceballConfigDlgImpl::CommandDialog::IDD, L"Command of the button", kSpaceballConfigPageModal, 0, 0,
     214, 169, kCommandItems, std::size(kCommandItems), L"MS Shell Dlg", 8},
    {CDVSpaceballConfigDlgImpl::KeyDialog::IDD, L"Key of the button", kSpaceballConfigPageModal, 0, 0, 174,
     41, kKeyItems, std::size(kKeyItems), L"MS Shell Dlg", 8},
};
AFX_DIALOG_TEMPLATES(kSpaceballConfigPageTemplates);

// The motions a device axis can drive, in the order of the target-axis combos.
constexpr const wchar_t* kTargets[6] = {L"Move sideways", L"Move up", L"Zoom", L"Tilt", L"Spin", L"Roll"};

int toSlider(double factor) {
    // A factor is turned into a slider position in 0..100 by truncating: 0.757 gives 75, 1.5 is
    // clamped to 100 and a negative factor to 0.
    return std::clamp(static_cast<int>(factor * 100), 0, 100);
}

// A command's description as the lists show it: single "&" marks gone, "&&" a plain "&".
CString plainDescription(unsigned id) {
    std::wstring text = RemoveSingleAmpersands(GlobalContainer::Instance().GetCmdDescr(id));
    // After one "&" is erased the other now sits at "at", and searching again from at + 1 steps
    // past it. So "R&&D" becomes "R&D", and "&&&&" becomes "&&".
    for (size_t at = text.find(L"&&"); at != std::wstring::npos; at = text.find(L"&&", at + 1))
        text.erase(at, 1);
    return CString(text.c_str());
}

CString keyName(BYTE key, bool extended) {
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    wchar_t name[64] = {};
    // GetKeyNameTextW takes the scan code in bits 16 to 23 and the extended-key flag in bit 24,
    // like a key message's lParam. Without a scan code or a name the result is empty, and the
    // callers treat an empty name as no binding.
    const LONG param = static_cast<LONG>((scan << 16) | (extended ? 1u << 24 : 0));
    if (scan == 0 || GetKeyNameTextW(param, name, static_cast<int>(std::size(name))) == 0)
        return CString();
    return CString(name);
}

void placeAt(CWnd& dialog, POINT at) {
    // Only the position changes: the dialog keeps its size and z-order and does not take
    // activation here.
    dialog.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The registered message id is read once at static initialisation, and both the message map and
// OnDeviceMessage use it.
UINT deviceMessage = CDVSpaceballDeviceManager::GetMessageID();

void tellError(UINT id, const CString& path) {
    CString text;
    text.Format(CString(DVLoadString(id).c_str()), path.GetString());
    DVMessageBox::Show(text.GetString(), MB_OK | MB_ICONERROR);
}

} // namespace

// Mapping files ----------------------------------------------------------------------------------

bool SaveSpaceballMappingFile(const SpaceballMappings& mappings, const wchar_t* path) {
    dvio::IniFile file;
    // Version 2 is written. Only the first three modes get sections, so mode "none"'s mapping
    // never reaches the file.
    file.SetInt(kHeader, L"version", 2);
    for (int mode = 0; mode < 3; ++mode)
        mappings[static_cast<size_t>(mode)].Save(file, kSections[mode]);
    return file.Save(path);
}

bool LoadSpaceballMappingFile(SpaceballMappings& mappings, const wchar_t* path) {
    dvio::IniFile file;
    if (!file.Load(path))
        return false;
    const int version = file.GetInt(kHeader, L"version", 0);
    // Files of version 1 and 2 are read, and the version is passed on to each mapping's Load.
    if (version != 1 && version != 2)
        return false;
    // The work is done on a copy, so a section that fails to load leaves every mapping as it was.
    // A mode without a section keeps its current mapping.
    SpaceballMappings read = mappings;
    for (int mode = 0; mode < 3; ++mode) {
        if (file.HasSection(kSections[mode]) &&
            !read[static_cast<size_t>(mode)].Load(file, kSections[mode], version))
            return false;
    }
    mappings = std::move(read);
    return true;
}

// The command and key dialogs ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDVSpaceballConfigDlgImpl::CommandDialog, CDravikDialog)
ON_LBN_DBLCLK(CDVSpaceballConfigDlgImpl::CommandDialog::kList,
              &CDVSpaceballConfigDlgImpl::CommandDialog::OnListDoubleClicked)
END_MESSAGE_MAP()

CDVSpaceballConfigDlgImpl::CommandDialog::CommandDialog(const std::vector<unsigned>& commandIds,
                                                        UINT preselected, bool allModes, POINT at,
                                                        CWnd* parent)
    : CDravikDialog(IDD, parent), m_command(preselected), m_allModes(allModes), m_commandIds(commandIds),
      m_at(at) {}

BOOL CDVSpaceballConfigDlgImpl::CommandDialog::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    placeAt(*this, m_at);
    m_list.SubclassDlgItem(kList, this);
    for (unsigned id : m_commandIds) {
        const CString text = plainDescription(id);
        // A command without a description gets no list entry and so cannot be chosen.
        if (text.IsEmpty())
            continue;
        const int item = m_list.AddString(text);
        m_list.SetItemData(item, id);
        // The current command is selected only if it is listed; otherwise nothing is selected.
        if (id == m_command)
            m_list.SetCurSel(item);
    }
    CheckDlgButton(kAllModes, m_allModes ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDVSpaceballConfigDlgImpl::CommandDialog::OnOK() {
    m_allModes = IsDlgButtonChecked(kAllModes) == BST_CHECKED;
    const int selected = m_list.GetCurSel();
    // With no selection the command is 0, which AddCommand treats like a cancel.
    m_command = selected >= 0 ? static_cast<UINT>(m_list.GetItemData(selected)) : 0;
    CDravikDialog::OnOK();
}

// A double-click on an entry accepts it just as OK does.
void CDVSpaceballConfigDlgImpl::CommandDialog::OnListDoubleClicked() {
    OnOK();
}

CDVSpaceballConfigDlgImpl::KeyDialog::KeyDialog(POINT at, CWnd* parent)
    : CDravikDialog(IDD, parent), m_at(at) {}

BOOL CDVSpaceballConfigDlgImpl::KeyDialog::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    placeAt(*this, m_at);
    return TRUE;
}

// Every key-down is swallowed and recorded before the dialog's own handling, so keys such as
// Enter, Escape or Tab are recorded like any other. The last key pressed before a release wins,
// and its lParam is kept for the extended bit.
BOOL CDVSpaceballConfigDlgImpl::KeyDialog::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_key = static_cast<BYTE>(pMsg->wParam);
        m_keyParam = pMsg->lParam;
        return TRUE;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // A release with no key recorded, such as one for a key held down before the dialog
        // opened, is ignored.
        if (m_key == 0)
            return TRUE;
        // The check box is read before EndDialog, while the dialog's controls still exist.
        m_allModes = IsDlgButtonChecked(kAllModes) == BST_CHECKED;
        EndDialog(IDOK);
        return TRUE;
    default:
        return CDravikDialog::PreTranslateMessage(pMsg);
    }
}

// The page ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDVSpaceballConfigDlgImpl, CXTPPropertyPage)

BEGIN_MESSAGE_MAP(CDVSpaceballConfigDlgImpl, CXTPPropertyPage)
ON_CBN_SELCHANGE(CDVSpaceballConfigDlgImpl::kMode, &CDVSpaceballConfigDlgImpl::OnModeChanged)
ON_WM_CONTEXTMENU()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_REGISTERED_MESSAGE(deviceMessage, &CDVSpaceballConfigDlgImpl::OnDeviceMessage)
ON_COMMAND(CDVSpaceballConfigDlgImpl::kDefault, &CDVSpaceballConfigDlgImpl::OnDefaultMapping)
ON_COMMAND(CDVSpaceballConfigDlgImpl::kSave, &CDVSpaceballConfigDlgImpl::OnSaveFile)
ON_COMMAND(CDVSpaceballConfigDlgImpl::kLoad, &CDVSpaceballConfigDlgImpl::OnLoadFile)
END_MESSAGE_MAP()

CDVSpaceballConfigDlgImpl::CDVSpaceballConfigDlgImpl(std::vector<unsigned> commandIds, CWnd* frame)
    : CDVSpaceballConfigDlg(IDD), m_commandIds(std::move(commandIds)), m_frame(frame) {
    // The templates name trackbar and list-view window classes, so those common-control classes
    // are registered before the page is created from its template.
    const INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&common);
}

CDVSpaceballConfigDlg* CreateSpaceballConfigPage(const std::vector<unsigned>& commandIds, CWnd* frame) {
    // Without a detected device no page is made and the caller gets null; otherwise the caller
    // receives a page made with new.
    if (!CDVSpaceballDeviceManager::Detect(frame != nullptr ? frame->GetSafeHwnd() : nullptr))
        return nullptr;
    return new CDVSpaceballConfigDlgImpl(commandIds, frame);
}

BOOL CDVSpaceballConfigDlgImpl::OnInitDialog() {
    // Defaults are set for the base's first exchange; they are replaced by fill when device
    // information is available.
    for (int row = 0; row < 6; ++row) {
        m_axis[row] = row;
        m_invert[row] = 0;
        m_slider[row] = 0;
    }
    m_overall = 0;
    // The combos are filled before the base's exchange selects in them. Until then they are plain
    // windows, so they are spoken to by message rather than taken for combo boxes.
    CWnd* modes = GetDlgItem(kMode);
    const wchar_t* names[3] = {L"3D", L"w/plane", L"2D"};
    // The combo is topped up to three entries and any extra ones are trimmed, so its index always
    // equals the mode number (0 3D, 1 workplane, 2 2D).
    for (int i = static_cast<int>(modes->SendMessage(CB_GETCOUNT)); i < 3; ++i)
        modes->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    while (modes->SendMessage(CB_GETCOUNT) > 3)
        modes->SendMessage(CB_DELETESTRING, 3);
    // Each axis combo lists the six targets in kTargets order, so the index exchanged into m_axis
    // is the target axis.
    for (const auto& row : kAxisControls) {
        CWnd* combo = GetDlgItem(static_cast<int>(row[0]));
        for (const wchar_t* target : kTargets)
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(target));
    }
    CXTPPropertyPage::OnInitDialog();

    // The device is held by this window while the page lives; m_locked lets OnClose and OnDestroy
    // release it once.
    CDVSpaceballDeviceManager::Lock(m_hWnd, SpaceballView3D);
    m_locked = true;

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, Dravik::I18n::Translate(L"spaceball.cmd_panel.buttons").c_str(), LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, Dravik::I18n::Translate(L"spaceball.cmd_panel.actions").c_str(), LVCFMT_LEFT, 250);
    // Each row's item data is the device button's id, which setRowsText and GetButtonText search
    // for.
    m_deviceButtons = CDVSpaceballDeviceManager::GetDeviceSupportButtons(m_hWnd);
    for (const auto& button : m_deviceButtons) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), button.name.c_str());
        m_list.SetItemData(row, button.id);
    }

    CDVSpaceballDeviceManager::DeviceInfo info;
    // Without device information the mappings are not loaded and m_filled stays false, so
    // StorePresets then writes nothing.
    if (CDVSpaceballDeviceManager::GetDeviceInfo(m_frame != nullptr ? m_frame->GetSafeHwnd() : nullptr,
                                                 info)) {
        for (int mode = 0; mode < kSpaceballModeCount; ++mode)
            CDVSpaceballDeviceManager::GetPresetForMode(mode, m_mappings[static_cast<size_t>(mode)]);
        // A view in mode "none" has no entry in the combo: the page then shows (and edits) 3D,
        // never mode none's mapping under 3D's name.
        const int viewMode = CDVSpaceballDeviceManager::GetViewMode(DVGetActiveView());
        // For example, a view mode of 3 ("none") or -1 shows 3D.
        m_mode = viewMode >= 0 && viewMode < 3 ? viewMode : SpaceballView3D;
        // While m_usePrevious is false, a saving exchange keeps m_mode rather than reading it back
        // from the combo.
        m_usePrevious = false;
        fill();
    }
    // The six axis sliders come first and the overall slider is the seventh. Their range is set
    // here, and the exchange that follows places the thumbs within it.
    for (int i = 0; i < 7; ++i) {
        m_sliders[i].SubclassDlgItem(static_cast<int>(i < 6 ? kAxisControls[i][2] : kOverall), this);
        m_sliders[i].SetRange(0, 100, TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDVSpaceballConfigDlgImpl::DoDataExchange(CDataExchange* pDX) {
    CXTPPropertyPage::DoDataExchange(pDX);
    // The combo names the mode shown; only a change of mode reads it back, so that the controls
    // never go into a mode they were not showing.
    if (!pDX->m_bSaveAndValidate || m_usePrevious)
        DDX_CBIndex(pDX, kMode, m_mode);
    for (int row = 0; row < 6; ++row) {
        DDX_CBIndex(pDX, static_cast<int>(kAxisControls[row][0]), m_axis[row]);
        DDX_Check(pDX, static_cast<int>(kAxisControls[row][1]), m_invert[row]);
        DDX_Slider(pDX, static_cast<int>(kAxisControls[row][2]), m_slider[row]);
    }
    DDX_Slider(pDX, kOverall, m_overall);
    DDX_Control(pDX, kButtons, m_list);
    if (pDX->m_bSaveAndValidate) {
        // The controls belong to the mode they were showing. For example, when the shown 3D (0) is
        // switched to 2D (2), m_previous is 0 and m_mode becomes 2, so the controls are saved into
        // mapping 0.
        const int target = m_usePrevious ? m_previous : m_mode;
        // The range check also covers -1, which a combo with no selection gives.
        if (target >= 0 && target < kSpaceballModeCount)
            saveInto(m_mappings[static_cast<size_t>(target)]);
    }
}

void CDVSpaceballConfigDlgImpl::saveInto(CDVSpaceballMapping& mapping) const {
    for (int row = 0; row < 6; ++row) {
        auto& axis = mapping.m_axes[static_cast<size_t>(row)];
        // An axis combo with no selection reads -1, and the clamp turns that into target 0. A
        // slider at 75 becomes a factor of 0.75.
        axis.index = std::clamp(m_axis[row], 0, 5);
        axis.invert = m_invert[row] == BST_CHECKED;
        axis.factor = m_slider[row] / 100.0;
    }
    mapping.m_sensitivity = m_overall / 100.0;
    mapping.m_flag = m_flag;
    // Cleared buttons hold an empty event, so writing every entry also removes bindings from the
    // mapping.
    for (const auto& [button, event] : m_buttons)
        mapping.SetButtonEvent(button, event);
}

// This is the reverse of saveInto: the shown mode's mapping is copied into the control fields and
// the button list. Entries in m_buttons are not dropped; every device button is either given its
// event or cleared.
void CDVSpaceballConfigDlgImpl::fill() {
    const CDVSpaceballMapping& mapping = m_mappings[static_cast<size_t>(m_mode)];
    for (int row = 0; row < 6; ++row) {
        const auto& axis = mapping.m_axes[static_cast<size_t>(row)];
        m_axis[row] = axis.index;
        m_invert[row] = axis.invert ? BST_CHECKED : BST_UNCHECKED;
        m_slider[row] = toSlider(axis.factor);
    }
    m_overall = toSlider(mapping.m_sensitivity);
    m_flag = mapping.m_flag;
    for (const auto& button : m_deviceButtons) {
        const auto event = mapping.GetButtonEvent(button.id);
        CString text;
        if ((event.kind == CDVSpaceballMapping::ButtonEvent::Command && event.command != 0) ||
            (event.kind == CDVSpaceballMapping::ButtonEvent::Key && event.key != 0)) {
            m_buttons[button.id] = event;
            text = eventText(event);
        }
        // A bound event with no text to show, such as a command without a description, is cleared
        // rather than shown blank.
        if (!text.IsEmpty())
            setRowsText(button.id, text);
        else
            ClearButton(button.id);
    }
    m_filled = true;
}

CString CDVSpaceballConfigDlgImpl::eventText(const CDVSpaceballMapping::ButtonEvent& event) const {
    if (event.kind == CDVSpaceballMapping::ButtonEvent::Command && event.command != 0)
        return plainDescription(event.command);
    if (event.kind == CDVSpaceballMapping::ButtonEvent::Key && event.key != 0)
        return keyName(event.key, event.extended != 0);
    return CString();
}

void CDVSpaceballConfigDlgImpl::setRowsText(UINT button, const CString& text) {
    // Before the list is subclassed there are no rows to write to, so the call does nothing.
    if (m_list.m_hWnd == nullptr)
        return;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (m_list.GetItemData(row) == button)
            m_list.SetItemText(row, 1, text);
    }
}

CString CDVSpaceballConfigDlgImpl::GetButtonText(UINT button) const {
    // Returns the action text of the first row with that button id, or an empty string when no row
    // has it.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (m_list.GetItemData(row) == button)
            return m_list.GetItemText(row, 1);
    }
    return CString();
}

void CDVSpaceballConfigDlgImpl::ClearButton(UINT button) {
    // The button keeps an empty event instead of losing its entry, so that saveInto writes the
    // removal into the mapping.
    m_buttons[button] = CDVSpaceballMapping::ButtonEvent{};
    setRowsText(button, CString());
}

void CDVSpaceballConfigDlgImpl::setEvent(UINT button, const CDVSpaceballMapping::ButtonEvent& event) {
    // An event counts as bound only if it is a nonzero command or a nonzero key; anything else
    // clears the button.
    const bool bound = (event.kind == CDVSpaceballMapping::ButtonEvent::Command && event.command != 0) ||
                       (event.kind == CDVSpaceballMapping::ButtonEvent::Key && event.key != 0);
    if (!bound) {
        ClearButton(button);
        return;
    }
    m_buttons[button] = event;
    const CString text = eventText(event);
    if (text.IsEmpty())
        ClearButton(button);
    else
        setRowsText(button, text);
}

void CDVSpaceballConfigDlgImpl::putEventInEveryMode(UINT button) {
    // The event goes straight into modes 0 to 2, including modes that are not shown; mode "none"
    // is left as it was.
    for (int mode = 0; mode < 3; ++mode)
        m_mappings[static_cast<size_t>(mode)].SetButtonEvent(button, m_buttons[button]);
}

void CDVSpaceballConfigDlgImpl::AddCommand(UINT button, POINT at) {
    const auto current = m_buttons.find(button);
    // The dialog opens on the button's current command only when it is bound to a command.
    const UINT preselected =
        current != m_buttons.end() && current->second.kind == CDVSpaceballMapping::ButtonEvent::Command
            ? current->second.command
            : 0;
    CommandDialog dialog(m_commandIds, preselected, false, at, this);
    if (dialog.DoModal() != IDOK || dialog.m_command == 0)
        return;
    // The event's fields are kind, command, key and extended-key flag.
    setEvent(button, {CDVSpaceballMapping::ButtonEvent::Command, dialog.m_command, 0, 0});
    if (dialog.m_allModes)
        putEventInEveryMode(button);
}

void CDVSpaceballConfigDlgImpl::AddKey(UINT button, POINT at) {
    KeyDialog dialog(at, this);
    if (dialog.DoModal() != IDOK || dialog.m_key == 0)
        return;
    // Bit 24 of the key message's lParam is the extended-key flag, which is set for keys such as
    // right Ctrl. keyName needs it to name the key.
    const BYTE extended = (dialog.m_keyParam >> 24) & 1;
    setEvent(button, {CDVSpaceballMapping::ButtonEvent::Key, 0, dialog.m_key, extended});
    if (dialog.m_allModes)
        putEventInEveryMode(button);
}

void CDVSpaceballConfigDlgImpl::OnModeChanged() {
    // The save needs m_previous and m_usePrevious set so that it reads the new mode from the combo
    // and stores the controls into the old mode. The flag is reset before fill shows the new mode.
    m_previous = m_mode;
    m_usePrevious = true;
    UpdateData(TRUE);
    m_usePrevious = false;
    if (m_mode < 0 || m_mode > 2)
        m_mode = SpaceballView3D;
    fill();
    UpdateData(FALSE);
}

void CDVSpaceballConfigDlgImpl::OnContextMenu(CWnd* pWnd, CPoint point) {
    // The menu only appears for the button list. It acts on the selected row, not necessarily the
    // row under the pointer, and the dialogs open at the menu's screen point.
    if (pWnd == nullptr || pWnd->m_hWnd != m_list.m_hWnd)
        return;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const UINT button = static_cast<UINT>(m_list.GetItemData(row));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kAddCommand,
                    Dravik::I18n::Translate(L"spaceball.cmd_panel.menu.add_command").c_str());
    menu.AppendMenu(MF_STRING, kAddKey, Dravik::I18n::Translate(L"spaceball.cmd_panel.menu.add_key").c_str());
    menu.AppendMenu(MF_STRING, kRemove, Dravik::I18n::Translate(L"spaceball.cmd_panel.menu.remove").c_str());
    // With TPM_RETURNCMD the chosen id is returned instead of posted; it is 0 when the menu is
    // dismissed, which matches none of the three.
    const UINT choice = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, point.x, point.y, this));
    if (choice == kAddCommand)
        AddCommand(button, point);
    else if (choice == kAddKey)
        AddKey(button, point);
    else if (choice == kRemove)
        ClearButton(button);
}

void CDVSpaceballConfigDlgImpl::OnClose() {
    CDVSpaceballDeviceManager::Unlock(m_hWnd);
    m_locked = false;
    CXTPPropertyPage::OnClose();
}

void CDVSpaceballConfigDlgImpl::OnDestroy() {
    // Exchanging only while the controls still exist keeps the shown mode's edits when the page is
    // destroyed.
    if (GetDlgItem(kOverall) != nullptr)
        UpdateData(TRUE);
    if (m_locked) {
        CDVSpaceballDeviceManager::Unlock(m_hWnd);
        m_locked = false;
    }
    CXTPPropertyPage::OnDestroy();
}

LRESULT CDVSpaceballConfigDlgImpl::OnDeviceMessage(WPARAM wParam, LPARAM lParam) {
    // Device messages that reach the page are handed to the manager together with the registered
    // id.
    CDVSpaceballDeviceManager::ParseMessage(m_hWnd, deviceMessage, wParam, lParam, nullptr);
    return 0;
}

void CDVSpaceballConfigDlgImpl::OnDefaultMapping() {
    // Only the shown mode's mapping is reset.
    CDVSpaceballDeviceManager::GetDefaultMapping(m_mode, m_mappings[static_cast<size_t>(m_mode)]);
    fill();
    UpdateData(FALSE);
}

bool CDVSpaceballConfigDlgImpl::SaveFile(const CString& path) {
    // The controls are saved into the shown mode first, so the file includes edits not yet stored.
    UpdateData(TRUE);
    if (SaveSpaceballMappingFile(m_mappings, path.GetString()))
        return true;
    tellError(kNotWritten, path);
    return false;
}

bool CDVSpaceballConfigDlgImpl::LoadFile(const CString& path) {
    // A failed load leaves the mappings untouched, and the controls are shown again either way.
    const bool loaded = LoadSpaceballMappingFile(m_mappings, path.GetString());
    if (loaded)
        fill();
    else
        tellError(kNotLoaded, path);
    UpdateData(FALSE);
    return loaded;
}

void CDVSpaceballConfigDlgImpl::OnSaveFile() {
    const std::wstring filter = DVLoadString(kFileFilter);
    CFileDialog dialog(FALSE, L"d3c", L"",
                       OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        SaveFile(dialog.GetPathName());
}

void CDVSpaceballConfigDlgImpl::OnLoadFile() {
    const std::wstring filter = DVLoadString(kFileFilter);
    CFileDialog dialog(TRUE, L"d3c", L"",
                       OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        LoadFile(dialog.GetPathName());
    else
        UpdateData(FALSE);
}

void CDVSpaceballConfigDlgImpl::StorePresets() {
    // Nothing is stored until fill has loaded the mappings, so unloaded defaults never overwrite
    // the presets.
    if (!m_filled)
        return;
    // All modes, "none" included, are saved as presets. The manager then reloads them and
    // refreshes the active view's buttons.
    for (int mode = 0; mode < kSpaceballModeCount; ++mode)
        m_mappings[static_cast<size_t>(mode)].SavePreset(mode);
    CDVSpaceballDeviceManager::UpdatePresets();
    if (CDVView* view = DVGetActiveView())
        CDVSpaceballDeviceManager::UpdateButtons(view->GetSafeHwnd());
}

/*
 * Builds the profiles page of the customise sheet from an in-memory dialog template and keeps its
 * tree: a current-settings item that always sorts first, and one top-level item per stored
 * profile, each with a child per stored category. Ticks mark which categories Apply, Copy and Save
 * carry. SetCheckState keeps ticks on one top-level item at a time and makes each parent show
 * whether its children agree. Clicks and Space on a box are posted back to the page as
 * kCheckMessage, so the tree never flips a box itself. A category child is known to the program
 * when its text names an item in m_items; CopyProfile passes on only those children, and
 * FinishProfileApply ends every apply, both here and in the commands.
 */
#include "ribbon/ProfilePage.h"

#include "ribbon/ApplicationMode.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "ProfileStrings.h"
#include "XTToolkitPro.h"
#include "afx/controls.h"
#include "afx/waitcursor.h"
#include "uxtheme.h"
#include "windows.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace {

// The event and flag that FinishProfileApply passes to ApplicationEventManager::runEvent at the
// end of every apply.
constexpr int kProfilePageSettingsChangedEvent = 1043;
constexpr unsigned kSettingsChangedFlag = 16;
// Mode bits tested against GetApplicationModeCode in BuildProfileFileFilter; when any of them is
// set, the product name in the filter is swapped.
constexpr std::uint32_t kAlderFamilyModes = 0x380;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kProfilePageButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

// The page's layout in dialog units: the tree on the left, with label editing and check boxes, and
// the seven buttons in a column to its right. OnInitDialog anchors them so the tree grows with the
// page while the buttons stay at the top right.
const AFX_DLGITEM kItems[] = {
    {L"SysTreeView32", L"", DravikProfilePage::kTree,
     kChild | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
         TVS_SHOWSELALWAYS | TVS_CHECKBOXES,
     7, 7, 176, 176},
    {L"Button", L"&Apply", DravikProfilePage::kApply, kProfilePageButton, 189, 7, 64, 14},
    {L"Button", L"&Copy", DravikProfilePage::kCopy, kProfilePageButton, 189, 25, 64, 14},
    {L"Button", L"&Save", DravikProfilePage::kSave, kProfilePageButton, 189, 43, 64, 14},
    {L"Button", L"&Delete", DravikProfilePage::kDelete, kProfilePageButton, 189, 61, 64, 14},
    {L"Button", L"&Rename", DravikProfilePage::kRename, kProfilePageButton, 189, 79, 64, 14},
    {L"Button", L"&Import...", DravikProfilePage::kImport, kProfilePageButton, 189, 105, 64, 14},
    {L"Button", L"&Export...", DravikProfilePage::kExport, kProfilePageButton, 189, 123, 64, 14},
};
const AFX_DLGTEMPLATE kPages[] = {
    {DravikProfilePage::IDD, L"Profiles", WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT, 0, 0, 260, 190,
     kItems, std::size(kItems), L"MS Shell Dlg", 8},
};
AFX_DIALOG_TEMPLATES(kPages);

// Maps a button ID to the page method that its BN_CLICKED runs; OnCommand walks this table.
struct Handler {
    UINT id;
    void (DravikProfilePage::*run)();
};
const Handler kHandlers[] = {
    {DravikProfilePage::kApply, &DravikProfilePage::OnApplyProfile},
    {DravikProfilePage::kCopy, &DravikProfilePage::OnCopyProfile},
    {DravikProfilePage::kDelete, &DravikProfilePage::OnDeleteProfile},
    {DravikProfilePage::kRename, &DravikProfilePage::OnRenameProfile},
    {DravikProfilePage::kSave, &DravikProfilePage::OnSaveToProfile},
    {DravikProfilePage::kImport, &DravikProfilePage::OnImportProfile},
    {DravikProfilePage::kExport, &DravikProfilePage::OnExportProfile},
};

// The import statuses a person is told in their own words; any other failure gets 41023.
struct ImportMessage {
    long status;
    const char* key;
};
// Statuses are matched exactly, and the two unsupported-version statuses share one message key.
const ImportMessage kImportMessages[] = {
    {DravikProfileManager::kFileNotFound, "errors.file_not_found"},
    {DravikProfileManager::kInvalidHeader, "errors.invalid_profile_file"},
    {static_cast<long>(static_cast<std::int32_t>(0x80030104)), "errors.unsupported_profile_version"},
    {static_cast<long>(static_cast<std::int32_t>(0x80030105)), "errors.unsupported_profile_version"},
    {DravikProfileManager::kInvalidName, "errors.invalid_profile_name"},
};

// The format receives two wide strings in order; with one argument the second is empty, and a
// format that uses only one %s ignores it.
std::wstring profilePageFormatted(const std::wstring& format, const std::wstring& first,
                                  const std::wstring& second = {}) {
    CString text;
    text.Format(format.c_str(), first.c_str(), second.c_str());
    return text.GetString();
}

int ask(const std::wstring& text, UINT buttons) {
    return DVMessageBox::Show(text.c_str(), buttons | MB_ICONQUESTION | MB_DEFBUTTON2);
}

void showError(const std::wstring& text) {
    DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONERROR);
}

// Case-blind equality by towlower on each character; the lengths are compared first, so the walk
// never runs past the end of b.
bool profilePageEqualNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

std::vector<std::wstring> storedProfiles() {
    std::vector<std::wstring> names;
    DravikProfileManager::GetProfiles(names, true);
    return names;
}

// The state images: none, unticked, ticked and mixed, drawn as check boxes on magenta, which
// the list takes as its mask. With styled controls the boxes take the button class's style, as
// the tree's own boxes do; otherwise the classic flat three-state box.
void drawStateImages(CImageList& list, HWND tree) {
    constexpr COLORREF kMask = RGB(255, 0, 255);
    // The box size follows the system DPI: 16 pixels at 96 DPI, 24 at 144.
    const int size = static_cast<int>(16 * ::GetDpiForSystem() / 96);
    list.Create(size, size, ILC_COLOR32 | ILC_MASK, 4, 0);
    const HTHEME theme = ::IsAppThemed() ? ::OpenThemeData(tree, L"BUTTON") : nullptr;
    const HDC screen = ::GetDC(nullptr);
    const HDC dc = ::CreateCompatibleDC(screen);
    struct Look {
        UINT classic;
        int styled;
    };
    // Index 0 stays mask colour only, because a tree state image index of 0 means no image;
    // indices 1 to 3 line up with what GetCheckState reads.
    const Look looks[] = {{0, 0},
                          {DFCS_BUTTONCHECK, CBS_UNCHECKEDNORMAL},
                          {DFCS_BUTTONCHECK | DFCS_CHECKED, CBS_CHECKEDNORMAL},
                          {DFCS_BUTTON3STATE | DFCS_CHECKED, CBS_MIXEDNORMAL}};
    for (size_t i = 0; i < std::size(looks); ++i) {
        CBitmap bitmap;
        bitmap.Attach(::CreateCompatibleBitmap(screen, size, size));
        const HGDIOBJ old = ::SelectObject(dc, bitmap.GetSafeHandle());
        RECT all{0, 0, size, size};
        const HBRUSH ground = ::CreateSolidBrush(kMask);
        ::FillRect(dc, &all, ground);
        ::DeleteObject(ground);
        if (i > 0 && theme != nullptr) {
            // The themed box is drawn one pixel up and to the left of the bitmap's origin.
            const RECT box{-1, -1, size - 1, size - 1};
            ::DrawThemeBackground(theme, dc, BP_CHECKBOX, looks[i].styled, &box, nullptr);
        } else if (i > 0) {
            // The classic box is inset by 2/16 of the size at the top left and ends at 15/16,
            // which at 16 pixels runs from 2 to 15.
            const int inset = 2 * size / 16, outer = 15 * size / 16;
            RECT box{inset, inset, outer, outer};
            ::DrawFrameControl(dc, &box, DFC_BUTTON, looks[i].classic | DFCS_MONO | DFCS_TRANSPARENT);
        }
        ::SelectObject(dc, old);
        // Each bitmap is added with magenta as its mask, so the box sits on a transparent ground.
        list.Add(&bitmap, kMask);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    if (theme != nullptr)
        ::CloseThemeData(theme);
}

} // namespace

// Shared ending of every apply. The settings are read once, before the reloads, and handed to the
// annotation module afterwards. The theme switches only for a non-empty style, the report shows as
// a warning only when showReport is set, and the idle pass runs only when asked for. The
// application event runs last in every case.
void FinishProfileApply(const std::wstring& report, bool showReport, const std::wstring& uiStyle,
                        bool idlePass) {
    const NativeSettings::Settings settings = GetSettings();
    GetMaterialLibraryManager().ClearAll();
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance()) {
        module->ReloadData();
        module->RefreshWindows();
    }
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    if (!uiStyle.empty() && application != nullptr)
        application->SwitchTheme(uiStyle);
    if (showReport)
        DVMessageBox::Show(report.c_str(), MB_OK | MB_ICONWARNING);
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        annotate->OnChangeSettings(settings);
    if (idlePass && application != nullptr)
        application->RunIdleOnce();
    ApplicationEventManager::runEvent(kProfilePageSettingsChangedEvent,
                                      ApplicationEventArgs(nullptr, kSettingsChangedFlag));
}

IMPLEMENT_DYNAMIC(DravikProfilePage, CXTPPropertyPage)

DravikProfilePage::DravikProfilePage() : CXTPPropertyPage(IDD) {}

// A case-blind strict weak ordering by towlower on each character, so "abc" sorts before "ABD" and
// "Ab" and "aB" are equivalent.
bool DravikProfilePage::NoCase::operator()(const std::wstring& a, const std::wstring& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(x) < std::towlower(y);
    });
}

// The filter's segments, split on '|', alternate description and pattern. When the profile
// extension is not dvenv, each segment containing "*.dvenv" gets the extension put before it:
// "*.abc;" in a pattern, "*.abc, " in a description. So "Profiles (*.dvenv)|*.dvenv" becomes
// "Profiles (*.abc, *.dvenv)|*.abc;*.dvenv", and a trailing '|' then ends the list.
std::wstring DravikProfilePage::BuildProfileFileFilter(const std::wstring& extension) {
    std::wstring filter = DVLoadString(profile_strings::kFilter);
    if (!profilePageEqualNoCase(extension, L"dvenv")) {
        std::wstring out;
        size_t start = 0;
        for (int segment = 0;; ++segment) {
            const size_t bar = filter.find(L'|', start);
            std::wstring part =
                filter.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
            if (const size_t at = part.find(L"*.dvenv"); at != std::wstring::npos)
                part.insert(at, L"*." + extension + (segment % 2 == 1 ? L";" : L", "));
            out += part;
            if (bar == std::wstring::npos)
                break;
            out += L'|';
            start = bar + 1;
        }
        filter = out;
    }
    filter += L'|';
    if (GetApplicationModeCode() & kAlderFamilyModes) {
        const std::wstring product = L"DRAVIK CAD", family = L"DRAVIK ALDER";
        // The search resumes past the inserted family name, so text that was just replaced is
        // never matched again.
        for (size_t at = filter.find(product); at != std::wstring::npos;
             at = filter.find(product, at + family.size()))
            filter.replace(at, product.size(), family);
    }
    return filter;
}

BOOL DravikProfilePage::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    // The tree is subclassed before InitializeTree and UpdateButtons use m_tree.
    m_tree.SubclassDlgItem(kTree, this);
    InitializeTree();
    UpdateButtons();
    SetResize(kTree, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
    for (const UINT id : {kApply, kCopy, kDelete, kRename, kImport, kExport, kSave})
        SetResize(id, XTP_ANCHOR_TOPRIGHT, XTP_ANCHOR_TOPRIGHT);
    return TRUE;
}

BOOL DravikProfilePage::OnKillActive() {
    // The sheet cannot switch away from this page while a label is being edited.
    return m_editing ? FALSE : CXTPPropertyPage::OnKillActive();
}

BOOL DravikProfilePage::PreTranslateMessage(MSG* msg) {
    // Enter ends the edit and keeps the text, while Escape cancels it; both are taken here, so
    // they reach the label edit rather than the sheet's buttons.
    if (m_editing && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        m_tree.EndEditLabelNow(msg->wParam == VK_ESCAPE ? TRUE : FALSE);
        m_tree.SetFocus();
        return TRUE;
    }
    // The tree's own Space would flip a box past the tick rules (a profile unticked, a
    // profile's last category unticked): the key goes the way a click on the box goes.
    if (!m_editing && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE && m_tree.m_hWnd != nullptr &&
        msg->hwnd == m_tree.m_hWnd) {
        if (const HTREEITEM item = m_tree.GetSelectedItem(); item != nullptr)
            PostMessage(kCheckMessage, 0, reinterpret_cast<LPARAM>(item));
        // Space on the tree is swallowed even when nothing is selected.
        return TRUE;
    }
    return CXTPPropertyPage::PreTranslateMessage(msg);
}

BOOL DravikProfilePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        // The first matching ID wins; an ID that is not in kHandlers goes to the base class.
        for (const Handler& handler : kHandlers) {
            if (handler.id != LOWORD(wParam))
                continue;
            void (DravikProfilePage::*run)() = handler.run;
            (this->*run)();
            return TRUE;
        }
    }
    return CXTPPropertyPage::OnCommand(wParam, lParam);
}

BOOL DravikProfilePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != kTree || m_tree.m_hWnd == nullptr)
        return CXTPPropertyPage::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case NM_CLICK:
    case NM_DBLCLK: {
        // The click position is read from the message that caused the notification, in screen
        // coordinates; the short casts keep negative coordinates on multiple monitors.
        const DWORD at = ::GetMessagePos();
        CPoint point(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
        m_tree.ScreenToClient(&point);
        UINT flags = 0;
        const HTREEITEM item = m_tree.HitTest(point, &flags);
        if (item != nullptr && (flags & TVHT_ONITEMSTATEICON)) {
            // A click on a box is posted rather than handled now, and a result of 1 stops the
            // tree's own toggle, so OnCheckMessage applies the tick rules once the tree has
            // finished with the click.
            PostMessage(kCheckMessage, 0, reinterpret_cast<LPARAM>(item));
            *result = 1;
            return TRUE;
        }
        break;
    }
    case TVN_SELCHANGED: {
        const auto* change = reinterpret_cast<const NMTREEVIEW*>(lParam);
        OnSelChanged(change->itemOld.hItem, change->itemNew.hItem);
        return TRUE;
    }
    case TVN_BEGINLABELEDIT: {
        const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        const HTREEITEM item = info->item.hItem;
        // Only top-level stored profiles may be renamed; m_editing follows the answer, and a
        // result of 1 cancels the edit.
        const bool allowed = item != nullptr && item != m_current && m_tree.GetParentItem(item) == nullptr;
        m_editing = allowed;
        *result = allowed ? 0 : 1;
        return TRUE;
    }
    case TVN_ENDLABELEDIT: {
        const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        *result = OnEndLabelEdit(info->item.hItem, info->item.pszText);
        return TRUE;
    }
    default:
        break;
    }
    return CXTPPropertyPage::OnNotify(wParam, lParam, result);
}

LRESULT DravikProfilePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // kCheckMessage carries its action in wParam and the item in lParam, and OnCheckMessage reads
    // both.
    if (message == kCheckMessage) {
        OnCheckMessage(wParam, reinterpret_cast<HTREEITEM>(lParam));
        return 0;
    }
    return CXTPPropertyPage::WindowProc(message, wParam, lParam);
}

// The tree ------------------------------------------------------------------------------------

HTREEITEM DravikProfilePage::InsertItem(const std::wstring& text, HTREEITEM parent) {
    const HTREEITEM item = m_tree.InsertItem(text.c_str(), parent, TVI_LAST);
    // Each item's data is its own handle, which CompareItems gets back as its sort keys.
    if (item != nullptr)
        m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(item));
    return item;
}

void DravikProfilePage::SortChildren(HTREEITEM parent) {
    TVSORTCB sort{};
    sort.hParent = parent;
    sort.lpfnCompare = &DravikProfilePage::CompareItems;
    sort.lParam = reinterpret_cast<LPARAM>(this);
    m_tree.SortChildrenCB(&sort);
}

// The current-settings item sorts before every other item; the rest compare by their text,
// ignoring case.
int DravikProfilePage::CompareItems(LPARAM first, LPARAM second, LPARAM page) {
    if (first == second)
        return 0;
    const auto* self = reinterpret_cast<const DravikProfilePage*>(page);
    const auto a = reinterpret_cast<HTREEITEM>(first), b = reinterpret_cast<HTREEITEM>(second);
    if (a == self->m_current)
        return -1;
    if (b == self->m_current)
        return 1;
    return self->m_tree.GetItemText(a).CompareNoCase(self->m_tree.GetItemText(b));
}

void DravikProfilePage::InitializeTree() {
    // The platform's tree draws its own boxes; the page gives it a list of its own so that the
    // mixed state shows as a box of its own.
    if (m_stateImages.GetSafeHandle() == nullptr)
        drawStateImages(m_stateImages, m_tree.m_hWnd);
    m_tree.SetImageList(&m_stateImages, TVSIL_STATE);

    // m_items maps each program item's display name to that item; the tree's children carry those
    // names, which is how FindProfileItem ties a child back to its item.
    m_items.clear();
    m_current = InsertItem(DVLoadString(profile_strings::kCurrentSettings), TVI_ROOT);
    DravikProfileManager::ForEachItem([this](DravikProfileItem& item) {
        InsertItem(item.GetName(), m_current);
        m_items[item.GetName()] = &item;
        return true;
    });
    SortChildren(m_current);
    for (const std::wstring& name : storedProfiles())
        FillProfile(InsertItem(name, TVI_ROOT), name);
    // Posted, so the current settings and all their children get ticked after the page has
    // finished starting.
    PostMessage(kCheckMessage, 1, reinterpret_cast<LPARAM>(m_current));
    SortChildren(TVI_ROOT);
}

void DravikProfilePage::FillProfile(HTREEITEM item, const std::wstring& profile) {
    const std::wstring section = DravikProfileManager::GetApplicationKey() + L"\\" +
                                 DravikProfileManager::GetProfileSectionName(profile.c_str());
    HKEY key = nullptr;
    // A null item, or a profile without a registry key, leaves the item without children.
    if (item == nullptr ||
        ::RegOpenKeyExW(HKEY_CURRENT_USER, section.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    wchar_t name[257];
    for (DWORD index = 0;; ++index) {
        // Reset on every pass, because RegEnumKeyExW writes the length back.
        DWORD length = static_cast<DWORD>(std::size(name));
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY category = nullptr;
        if (::RegOpenKeyExW(key, name, 0, KEY_READ, &category) != ERROR_SUCCESS)
            continue;
        bool claimed = false;
        // Each program item whose section matches the key gets a child, named after the item
        // rather than the key.
        DravikProfileManager::ForEachItem([&](DravikProfileItem& owner) {
            if (profilePageEqualNoCase(owner.GetSectionName(), name)) {
                InsertItem(owner.GetName(), item);
                claimed = true;
            }
            return true;
        });
        // A key that no item claims shows under its own key name, and only when its summary has a
        // non-empty Name. Such children are never found in m_items, so copies skip them and Apply
        // reports them as unknown.
        if (!claimed) {
            wchar_t summaryName[260] = {};
            // RegGetValueW takes the buffer's size in bytes.
            DWORD size = sizeof summaryName;
            if (::RegGetValueW(category, L"~Summary", L"Name", RRF_RT_REG_SZ, nullptr, summaryName, &size) ==
                    ERROR_SUCCESS &&
                summaryName[0] != 0)
                InsertItem(name, item);
        }
        ::RegCloseKey(category);
    }
    ::RegCloseKey(key);
    SortChildren(item);
}

DravikProfileItem* DravikProfilePage::FindProfileItem(const std::wstring& category) const {
    const auto found = m_items.find(category);
    return found != m_items.end() ? found->second : nullptr;
}

HTREEITEM DravikProfilePage::ProfileOf(HTREEITEM item) const {
    if (item == nullptr)
        return nullptr;
    const HTREEITEM parent = m_tree.GetParentItem(item);
    // A profile is its own profile, and a category's profile is its parent; the tree has two
    // levels, so one step up is enough.
    return parent != nullptr ? parent : item;
}

std::wstring DravikProfilePage::ProfileNameOf(HTREEITEM profile) const {
    // The current-settings item maps to the default profile's name, and any other item's name is
    // its text.
    return profile == m_current ? DravikProfileManager::GetDefaultProfileName()
                                : std::wstring(m_tree.GetItemText(profile).GetString());
}

HTREEITEM DravikProfilePage::FindTopLevel(const std::wstring& name) const {
    for (HTREEITEM item = m_tree.GetRootItem(); item != nullptr; item = m_tree.GetNextSiblingItem(item))
        if (item != m_current && profilePageEqualNoCase(m_tree.GetItemText(item).GetString(), name))
            return item;
    return nullptr;
}

// Tries numbers from 1 upward until no stored name matches ignoring case; with the names for 1 and
// 2 already taken, the result uses 3.
std::wstring DravikProfilePage::MakeNewProfileName() const {
    const std::vector<std::wstring> names = storedProfiles();
    const std::wstring format = DVLoadString(profile_strings::kNewProfile);
    for (int number = 1;; ++number) {
        CString name;
        name.Format(format.c_str(), number);
        const std::wstring candidate = name.GetString();
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::wstring& n) { return profilePageEqualNoCase(n, candidate); }))
            return candidate;
    }
}

// Ticks ---------------------------------------------------------------------------------------

int DravikProfilePage::GetCheckState(HTREEITEM item) const {
    // The state image index sits in bits 12 to 15 of the item state: 2 reads as ticked, 3 as
    // mixed, and 0 or 1 as unticked.
    const UINT image = m_tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12;
    return image == 2 ? Ticked : image == 3 ? Mixed : Unticked;
}

void DravikProfilePage::SetCheckState(HTREEITEM item, int state, bool alone) {
    if (item == nullptr)
        return;
    // The images only; the rules below decide which items get which.
    const auto show = [this](HTREEITEM target, int to) {
        // The indices 1, 2 and 3 point at the matching images in m_stateImages.
        const UINT image = to == Unticked ? 1 : to == Ticked ? 2 : 3;
        m_tree.SetItemState(target, INDEXTOSTATEIMAGEMASK(image), TVIS_STATEIMAGEMASK);
    };
    const auto showWithChildren = [&](HTREEITEM target, int to) {
        show(target, to);
        for (HTREEITEM child = m_tree.GetChildItem(target); child != nullptr;
             child = m_tree.GetNextSiblingItem(child))
            show(child, to);
    };
    // Unless alone is set or the state is mixed, the item's children take the same state; children
    // have no children of their own, so one level is enough.
    if (!alone && state != Mixed)
        showWithChildren(item, state);
    else
        show(item, state);
    HTREEITEM top = item;
    if (const HTREEITEM parent = m_tree.GetParentItem(item); parent != nullptr) {
        // The parent shows the state its children share, or Mixed as soon as two differ: ticked,
        // unticked and ticked children give Mixed, and all ticked give Ticked.
        int common = -1;
        for (HTREEITEM child = m_tree.GetChildItem(parent); child != nullptr;
             child = m_tree.GetNextSiblingItem(child)) {
            const int childState = GetCheckState(child);
            common = common == -1 || common == childState ? childState : Mixed;
        }
        show(parent, common == -1 ? Unticked : common);
        top = parent;
    }
    // At most one profile, or the current settings, carries ticks.
    if (GetCheckState(top) != Unticked)
        for (HTREEITEM other = m_tree.GetRootItem(); other != nullptr;
             other = m_tree.GetNextSiblingItem(other))
            if (other != top)
                showWithChildren(other, Unticked);
}

// A wParam of 2 re-sorts the top level, 1 ticks the item and its children, and any other value
// toggles the item under the tick rules.
void DravikProfilePage::OnCheckMessage(WPARAM what, HTREEITEM item) {
    if (what == 2) {
        SortChildren(TVI_ROOT);
        return;
    }
    if (item == nullptr)
        return;
    if (what == 1) {
        SetCheckState(item, Ticked, false);
        return;
    }
    const int state = GetCheckState(item);
    const HTREEITEM parent = m_tree.GetParentItem(item);
    // Clicking a ticked profile leaves it ticked; an unticked or mixed profile becomes fully
    // ticked.
    if (parent == nullptr && state == Ticked)
        return;
    if (parent != nullptr && state != Unticked) {
        // The last ticked category of a profile stays ticked.
        bool another = false;
        for (HTREEITEM child = m_tree.GetChildItem(parent); child != nullptr;
             child = m_tree.GetNextSiblingItem(child))
            another |= child != item && GetCheckState(child) != Unticked;
        if (!another)
            return;
    }
    // A mixed profile becomes ticked with all its children, and the item is selected so the
    // buttons follow it.
    SetCheckState(item, state == Ticked ? Unticked : Ticked, false);
    m_tree.SelectItem(item);
}

void DravikProfilePage::OnSelChanged(HTREEITEM previous, HTREEITEM selected) {
    UpdateButtons();
    const HTREEITEM profile = ProfileOf(selected);
    // Moving to another profile, or into one of its categories, ticks that whole profile; moving
    // within a profile keeps its ticks.
    if (profile != nullptr && profile != ProfileOf(previous))
        SetCheckState(profile, Ticked, false);
}

void DravikProfilePage::UpdateButtons() {
    const HTREEITEM selected = m_tree.m_hWnd != nullptr ? m_tree.GetSelectedItem() : nullptr;
    const HTREEITEM parent = selected != nullptr ? m_tree.GetParentItem(selected) : nullptr;
    // Stored excludes both the current-settings item and its children.
    const bool stored = selected != nullptr && selected != m_current && parent != m_current;
    const bool hasSibling = selected != nullptr && (m_tree.GetPrevSiblingItem(selected) != nullptr ||
                                                    m_tree.GetNextSiblingItem(selected) != nullptr);
    const auto enable = [this](UINT id, bool on) {
        if (CWnd* button = GetDlgItem(static_cast<int>(id)))
            button->EnableWindow(on ? TRUE : FALSE);
    };
    enable(kApply, stored);
    enable(kSave, stored);
    enable(kCopy, selected != nullptr);
    enable(kExport, selected != nullptr);
    // A category can be deleted only while its profile has another one; a top-level profile always
    // has a sibling in the current-settings item.
    enable(kDelete, stored && hasSibling);
    enable(kRename, selected != m_current && parent == nullptr);
    enable(kImport, true);
}

// Operations ----------------------------------------------------------------------------------

bool DravikProfilePage::CopyProfile(HTREEITEM item, const std::wstring& source, const std::wstring& target) {
    // Collects the section names of ticked children that the program knows, in the tree's order.
    std::vector<std::wstring> sections;
    for (HTREEITEM child = m_tree.GetChildItem(item); child != nullptr;
         child = m_tree.GetNextSiblingItem(child)) {
        if (GetCheckState(child) == Unticked)
            continue;
        if (DravikProfileItem* owner = FindProfileItem(m_tree.GetItemText(child).GetString()))
            sections.push_back(owner->GetSectionName());
    }
    // Nothing ticked that this program knows is nothing to copy (an empty list would mean
    // every category).
    if (sections.empty())
        return false;
    return DravikProfileManager::Copy(source.c_str(), target.c_str(), sections);
}

void DravikProfilePage::SaveCurrentState() {
    // The live settings are saved first, so copies taken from the default profile afterwards carry
    // them.
    DravikProfileManager::SaveState();
    if (FrameToolsApplication* application = FrameToolsApplication::Instance())
        application->SaveMaterialsContentState();
}

void DravikProfilePage::OnApplyProfile() {
    const HTREEITEM profile = ProfileOf(m_tree.GetSelectedItem());
    if (profile == nullptr || profile == m_current)
        return;
    const std::wstring name = ProfileNameOf(profile);
    CWaitCursor wait;
    // Only the ticked, known categories are copied over the default profile; when there is nothing
    // to copy, it is reported as a copy failure.
    if (!CopyProfile(profile, name, DravikProfileManager::GetDefaultProfileName())) {
        showError(DVLoadString(profile_strings::kCopyFailed));
        return;
    }
    DravikProfileManager::SetCurrentProfileName(name.c_str());
    std::wstring report = DVLoadString(profile_strings::kReport) + L":";
    bool noted = false;
    bool frameStateLoaded = false;
    std::wstring uiStyle;
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    for (HTREEITEM child = m_tree.GetChildItem(profile); child != nullptr;
         child = m_tree.GetNextSiblingItem(child)) {
        if (GetCheckState(child) == Unticked)
            continue;
        const std::wstring text = m_tree.GetItemText(child).GetString();
        bool found = false;
        DravikProfileManager::ForEachItem([&](DravikProfileItem& item) {
            // Matches exactly by display name, since a child's text is its item's name.
            if (item.GetName() != text)
                return true;
            found = true;
            // Frame tools items load the frame's profile state once for all of them and supply the
            // UI style.
            if (dynamic_cast<CFrameToolsEngine*>(&item) != nullptr && application != nullptr) {
                if (uiStyle.empty())
                    uiStyle = application->ProfileItemUIStyle(item);
                if (!frameStateLoaded)
                    application->LoadProfileState(name, true);
                frameStateLoaded = true;
            }
            if (const int result = item.LoadState(); result != DravikProfileItem::Loaded) {
                report += L"\n" + text;
                if (result == DravikProfileItem::VersionNote)
                    report += L" - " + DVLoadString(profile_strings::kVersionNote);
                noted = true;
            }
            return true;
        });
        if (!found) {
            report += L"\n" + text + L" - " + DVLoadString(profile_strings::kUnknownCategory);
            noted = true;
        }
    }
    // The sheet gets IDOK and closes before the reloads run and any report is shown.
    if (CWnd* sheet = GetParent(); sheet != nullptr && DYNAMIC_DOWNCAST(CPropertySheet, sheet) != nullptr)
        sheet->SendMessage(WM_COMMAND, IDOK, 0);
    FinishProfileApply(report, noted, uiStyle, true);
}

void DravikProfilePage::OnCopyProfile() {
    const HTREEITEM profile = ProfileOf(m_tree.GetSelectedItem());
    if (profile == nullptr)
        return;
    const std::wstring target = MakeNewProfileName();
    CWaitCursor wait;
    // Copying the current settings saves the live state first, so the copy carries it.
    if (profile == m_current)
        SaveCurrentState();
    if (!CopyProfile(profile, ProfileNameOf(profile), target)) {
        showError(DVLoadString(profile_strings::kWriteFailed));
        return;
    }
    const HTREEITEM copy = InsertItem(target, TVI_ROOT);
    // The new item mirrors only the children that were copied, those ticked and known to the
    // program.
    for (HTREEITEM child = m_tree.GetChildItem(profile); child != nullptr;
         child = m_tree.GetNextSiblingItem(child)) {
        const std::wstring text = m_tree.GetItemText(child).GetString();
        if (GetCheckState(child) != Unticked && FindProfileItem(text) != nullptr)
            InsertItem(text, copy);
    }
    SortChildren(copy);
    SortChildren(TVI_ROOT);
    m_tree.SetFocus();
    m_tree.SelectItem(copy);
    m_tree.Expand(copy, TVE_COLLAPSE);
    SetCheckState(copy, Ticked, false);
    UpdateButtons();
    // The copy starts in label editing, so the person can name it at once.
    OnRenameProfile();
}

void DravikProfilePage::OnDeleteProfile() {
    const HTREEITEM selected = m_tree.GetSelectedItem();
    const HTREEITEM profile = ProfileOf(selected);
    if (profile == nullptr || profile == m_current)
        return;
    const std::wstring name = ProfileNameOf(profile);
    // A selected category is deleted from its profile alone: it needs a sibling and a known item,
    // and its tree item is removed only when the manager reports success.
    if (selected != profile) {
        const bool hasSibling =
            m_tree.GetPrevSiblingItem(selected) != nullptr || m_tree.GetNextSiblingItem(selected) != nullptr;
        const std::wstring text = m_tree.GetItemText(selected).GetString();
        DravikProfileItem* owner = FindProfileItem(text);
        if (!hasSibling || owner == nullptr)
            return;
        if (ask(profilePageFormatted(DVLoadString(profile_strings::kDeleteCategory), text, name), MB_YESNO) !=
            IDYES)
            return;
        if (DravikProfileManager::Delete(name.c_str(), owner->GetSectionName().c_str()))
            m_tree.DeleteItem(selected);
        m_tree.SelectItem(profile);
        m_tree.Expand(profile, TVE_EXPAND);
        UpdateButtons();
        return;
    }
    if (ask(profilePageFormatted(DVLoadString(profile_strings::kDeleteProfile), name), MB_YESNO) != IDYES)
        return;
    if (DravikProfileManager::Delete(name.c_str(), nullptr))
        m_tree.DeleteItem(profile);
    // After a whole profile is deleted, the ticks go back to the current settings.
    SetCheckState(m_current, Ticked, false);
    m_tree.SelectItem(m_current);
    m_tree.Expand(m_current, TVE_COLLAPSE);
    UpdateButtons();
}

void DravikProfilePage::OnRenameProfile() {
    const HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr || selected == m_current || m_tree.GetParentItem(selected) != nullptr)
        return;
    m_tree.SetFocus();
    m_tree.EnsureVisible(selected);
    m_tree.EditLabel(selected);
}

BOOL DravikProfilePage::OnEndLabelEdit(HTREEITEM item, const wchar_t* text) {
    m_editing = false;
    // Returning FALSE keeps the old label.
    if (item == nullptr || item == m_current || m_tree.GetParentItem(item) != nullptr || text == nullptr ||
        *text == 0)
        return FALSE;
    const std::wstring oldName = m_tree.GetItemText(item).GetString();
    const std::wstring newName = text;
    // A change only in case counts as no change.
    if (profilePageEqualNoCase(oldName, newName))
        return FALSE;
    std::vector<std::wstring> names;
    DravikProfileManager::GetProfiles(names, false);
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::wstring& n) { return profilePageEqualNoCase(n, newName); })) {
        showError(DVLoadString(profile_strings::kNameTaken));
        return FALSE;
    }
    if (!DravikProfileManager::IsValidProfileName(newName.c_str())) {
        showError(Dravik::I18n::Translate("errors.invalid_profile_name"));
        return FALSE;
    }
    CWaitCursor wait;
    if (!DravikProfileManager::Rename(oldName.c_str(), newName.c_str())) {
        showError(DVLoadString(profile_strings::kWriteFailed));
        return FALSE;
    }
    // The tree sets the new text only after this returns TRUE, so the re-sort is posted to run
    // after that.
    PostMessage(kCheckMessage, 2, 0);
    return TRUE;
}

void DravikProfilePage::OnSaveToProfile() {
    const HTREEITEM profile = ProfileOf(m_tree.GetSelectedItem());
    if (profile == nullptr || profile == m_current)
        return;
    const std::wstring name = ProfileNameOf(profile);
    if (ask(profilePageFormatted(DVLoadString(profile_strings::kReplace), name), MB_OKCANCEL) != IDOK)
        return;
    CWaitCursor wait;
    SaveCurrentState();
    // A failed save leaves the stored profile as it was, and its item with it.
    if (!CopyProfile(profile, DravikProfileManager::GetDefaultProfileName(), name))
        showError(DVLoadString(profile_strings::kWriteFailed));
}

// An unmatched status gets the generic import-failed message; every message is given the path.
void DravikProfilePage::ShowImportError(long status, const std::wstring& path) {
    for (const ImportMessage& message : kImportMessages)
        if (message.status == status) {
            showError(profilePageFormatted(Dravik::I18n::Translate(message.key), path));
            return;
        }
    showError(profilePageFormatted(DVLoadString(profile_strings::kImportFailed), path));
}

void DravikProfilePage::OnImportProfile() {
    const std::wstring extension = DravikProfileManager::GetProfileFileExtension();
    FileDialogInfo info;
    info.open = true;
    info.defaultExtension = extension;
    info.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    info.filter = BuildProfileFileFilter(extension);
    // The dialog opens below the import button, its left edge on the button's.
    CRect button;
    if (CWnd* import = GetDlgItem(static_cast<int>(kImport)))
        import->GetWindowRect(&button);
    const std::wstring path =
        UIModuleProxy::Instance().SelectFile(info, this, POINT{button.left, button.bottom});
    if (path.empty())
        return;
    const std::wstring name = DravikProfileManager::GetProfileName(path.c_str());
    // An empty name never counts as existing, so it raises no replace question.
    const bool exists = DravikProfileManager::ProfileExists(name.c_str()) && !name.empty();
    if (exists &&
        ask(profilePageFormatted(DVLoadString(profile_strings::kReplace), name), MB_OKCANCEL) != IDOK)
        return;
    // The exists flag tells Import that it may replace the stored profile.
    const long status = DravikProfileManager::Import(path.c_str(), exists);
    if (status < 0) {
        // The person's profile of that name stays as it was.
        ShowImportError(status, path);
        return;
    }
    // The old tree item is dropped only when a profile of that name existed.
    if (const HTREEITEM old = FindTopLevel(name); exists && old != nullptr)
        m_tree.DeleteItem(old);
    const HTREEITEM item = InsertItem(name, TVI_ROOT);
    FillProfile(item, name);
    SortChildren(TVI_ROOT);
    SetCheckState(item, Ticked, false);
    m_tree.SelectItem(item);
    // The Apply button's click is posted, so the apply runs after the import has finished, through
    // OnApplyProfile, with the new item selected and ticked.
    if (ask(profilePageFormatted(DVLoadString(profile_strings::kApplyNow), name), MB_YESNO) == IDYES)
        PostMessage(WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), 0);
}

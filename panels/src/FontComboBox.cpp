#include "panels/FontComboBox.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Fonts.h"
#include "DravikKernel/IconCache.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/NumericEdit.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "panels/SystemPanelParameters.h"
#include "xtp/CommandBar.h"
#include "xtp/PaintManager.h"

#include <algorithm>
#include <cwchar>
#include <set>
#include <vector>

namespace {

constexpr int kPictureWidth = 20;
constexpr int kItemHeight = 20; // at 96 dpi

// A face name as the entry's field holds it: at most LF_FACESIZE - 1 characters.
void setFace(LOGFONTW& font, const std::wstring& name) {
    const size_t n = std::min(name.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::wmemcpy(font.lfFaceName, name.data(), n);
    font.lfFaceName[n] = 0;
}

std::wstring faceOf(const LOGFONTW& font) {
    return std::wstring(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE));
}

// The SHX and FNT files of the kernel's font folder, by name, sorted together.
std::vector<std::wstring> fontFiles() {
    std::vector<std::wstring> names;
    std::wstring folder = SHXFONT::FontPath();
    if (folder.empty())
        return names;
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    for (const wchar_t* pattern : {L"*.shx", L"*.fnt"}) {
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW((folder + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                names.emplace_back(found.cFileName);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return Dravik::CompareFontNames(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

// The installed fonts to list: TrueType and device fonts whose face no font of another type
// carries, sorted as the kernel sorts fonts, each face once.
std::vector<LOGFONTW> installedFonts(const CFontComboBoxList::FontSource& source) {
    // One enumeration: the faces of other types are known only once it ends.
    std::set<std::wstring> otherTypes;
    std::vector<LOGFONTW> kept;
    source([&](const LOGFONTW& font, DWORD type) {
        if (type == DEVICE_FONTTYPE || type == TRUETYPE_FONTTYPE)
            kept.push_back(font);
        else
            otherTypes.insert(faceOf(font));
    });
    if (!otherTypes.empty())
        std::erase_if(kept, [&](const LOGFONTW& font) { return otherTypes.contains(faceOf(font)); });
    std::stable_sort(kept.begin(), kept.end(), [](const LOGFONTW& a, const LOGFONTW& b) {
        return Dravik::CompareFontNames(faceOf(a).c_str(), faceOf(b).c_str()) < 0;
    });
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const LOGFONTW& a, const LOGFONTW& b) {
                               return std::wmemcmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
                           }),
               kept.end());
    return kept;
}

// The text of the default entry: the kernel's default font when the kernel says so, else the
// font the page properties give new text, marked as the default.
std::wstring defaultFontText() {
    return GetDefaultEditString(g_fDefaultCtrlValue != 0.0 ? g_csDefaultFontName : Dravik::GetPageFontName());
}

} // namespace

// --- the list ---

void CFontComboBoxList::ScreenFonts(const FontVisitor& visit) {
    HDC screen = ::GetDC(nullptr);
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(
        screen, &all,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) -> int {
            (*reinterpret_cast<const FontVisitor*>(param))(*font, type);
            return 1;
        },
        reinterpret_cast<LPARAM>(&visit), 0);
    ::ReleaseDC(nullptr, screen);
}

CFontComboBoxList::CFontComboBoxList(CXTPControlComboBox* combo, FontSource source)
    : CXTPControlComboBoxList(combo), m_source(std::move(source)) {}

CFontComboBoxList::~CFontComboBoxList() {
    m_entries.clear();
    DestroyListWindow();
}

BOOL CFontComboBoxList::CreateListWindow(CWnd* site) {
    DestroyListWindow();
    // A new window holds no items: the next fill lists them whatever the setting.
    m_entries.clear();
    m_filledFor.reset();
    // A pop-up owned by the site: it floats over everything and its owner hears of its items. (A
    // control registered before it stands on a bar has no site yet; the combo box gives the list
    // its site's ownership when it drops it.)
    HWND owner = site != nullptr ? site->GetSafeHwnd() : nullptr;
    HWND list = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_STATICEDGE, L"LISTBOX", nullptr,
                                  WS_POPUP | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                      LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                                  0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    if (list == nullptr)
        return FALSE;
    AttachListWindow(list);
    return TRUE;
}

int CFontComboBoxList::ItemHeight() const {
    const int scaled = CXTPDpi::ScaleY(kItemHeight);
    HFONT font = m_hListWnd != nullptr ? reinterpret_cast<HFONT>(::SendMessageW(m_hListWnd, WM_GETFONT, 0, 0))
                                       : nullptr;
    LOGFONTW logFont{};
    if (font == nullptr || ::GetObjectW(font, sizeof logFont, &logFont) == 0)
        return scaled;
    // A font given by its character height has a negative height field; it never makes the
    // rows smaller than the scaled 20 pixels.
    return std::max(scaled, 5 * static_cast<int>(logFont.lfHeight));
}

void CFontComboBoxList::addItem(int index, const std::wstring& text, const FontEntry& entry) {
    const int at = m_pCombo->InsertString(index, text.c_str());
    if (at < 0 || m_hListWnd == nullptr)
        return;
    m_entries.push_back(std::make_unique<FontEntry>(entry));
    ::SendMessageW(m_hListWnd, LB_SETITEMDATA, static_cast<WPARAM>(at),
                   reinterpret_cast<LPARAM>(m_entries.back().get()));
}

const FontEntry* CFontComboBoxList::GetEntry(int index) const {
    if (m_hListWnd == nullptr || index < 0)
        return nullptr;
    const LRESULT data = ::SendMessageW(m_hListWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<const FontEntry*>(data);
}

void CFontComboBoxList::RefreshDefaultEntry() {
    if (m_pCombo == nullptr || m_hListWnd == nullptr)
        return;
    const int selected = m_pCombo->GetCurSel();
    if (m_pCombo->GetCount() > 0)
        m_pCombo->DeleteString(0);
    addItem(0, defaultFontText(), FontEntry{FontEntry::Default, {}});
    if (selected == 0)
        m_pCombo->SetCurSel(0);
}

bool CFontComboBoxList::FillFonts() {
    if (m_pCombo == nullptr || m_hListWnd == nullptr)
        return false;
    const std::wstring folder = GetSettings().fontFolder;
    if (m_filledFor == folder)
        return false;
    m_filledFor = folder;
    m_entries.clear(); // all of them go with the items
    m_pCombo->ResetContent();
    // Every row has this height: set before the rows come, the list never measures its font.
    ::SendMessageW(m_hListWnd, LB_SETITEMHEIGHT, 0, ItemHeight());
    RefreshDefaultEntry();

    const std::vector<LOGFONTW> fonts = m_source ? installedFonts(m_source) : std::vector<LOGFONTW>{};
    const auto firstOther = std::find_if(fonts.begin(), fonts.end(), [](const LOGFONTW& font) {
        return !Dravik::IsDravikFont(font.lfFaceName);
    });
    const auto addInstalled = [&](auto from, auto to) {
        for (auto font = from; font != to; ++font)
            addItem(-1, faceOf(*font), FontEntry{FontEntry::Installed, *font});
    };
    addInstalled(fonts.begin(), firstOther);
    for (const std::wstring& file : fontFiles()) {
        FontEntry entry{FontEntry::File, {}};
        setFace(entry.font, file);
        addItem(-1, file, entry);
    }
    addInstalled(firstOther, fonts.end());
    return true;
}

void CFontComboBoxList::DrawListItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1) || (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0)
        return;
    const XTP_THEME_COLORS& colors = CXTPPaintManager::Current()->GetColors();
    CDC* dc = CDC::FromHandle(item.hDC);
    CRect rc(item.rcItem);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(rc, selected ? colors.clrHighlight : colors.clrWindow);
    dc->SetTextColor(selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : colors.clrWindowText);
    dc->SetBkMode(TRANSPARENT);
    const auto* entry = reinterpret_cast<const FontEntry*>(item.itemData);
    int textLeft = rc.left + kPictureWidth;
    if (entry == nullptr || entry->type != FontEntry::Default) {
        const int picture = entry != nullptr && entry->type == FontEntry::Installed
                                ? CIconCache::kInstalledFont
                                : CIconCache::kFontFile;
        const int size = std::min(16, rc.Height());
        CIconCache::Instance().DrawIcon(item.hDC, picture, rc.left + 2, rc.top + (rc.Height() - size) / 2,
                                        size);
    }
    wchar_t text[512] = {};
    const LRESULT length = ::SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    if (length >= 0 && length < static_cast<LRESULT>(std::size(text)))
        ::SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
    CRect textRect(textLeft, rc.top, rc.right, rc.bottom);
    dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CFontComboBoxList::DeleteListItem(const DELETEITEMSTRUCT& item) {
    const auto* gone = reinterpret_cast<const FontEntry*>(item.itemData);
    std::erase_if(m_entries, [gone](const std::unique_ptr<FontEntry>& entry) { return entry.get() == gone; });
}

CXTPControlComboBoxList* CFontComboBoxList::CloneList(CXTPControlComboBox* combo) const {
    return new CFontComboBoxList(combo, m_source);
}

// --- the edit part ---

CFontComboBoxEditCtrl::CFontComboBoxEditCtrl(CFontComboBox* combo) : CXTPControlComboBoxEditCtrl(combo) {}

LRESULT CFontComboBoxEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* combo = static_cast<CFontComboBox*>(m_pControl);
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE) && combo != nullptr &&
        !combo->GetDroppedState()) {
        combo->OnExecute();
        return 0;
    }
    return CXTPControlComboBoxEditCtrl::WindowProc(message, wParam, lParam);
}

// --- the control ---

CFontComboBox::CFontComboBox(CXTPCommandBars* bars, CFontComboBoxList::FontSource source)
    : m_bars(bars), m_source(std::move(source)) {
    SetListBox(new CFontComboBoxList(this, m_source));
    SetWidth(CXTPDpi::ScaleX(205));
}

CFontComboBoxList* CFontComboBox::GetFontList() const {
    return static_cast<CFontComboBoxList*>(m_pList);
}

CXTPControlEditCtrl* CFontComboBox::CreateEditCtrl() {
    return new CFontComboBoxEditCtrl(this);
}

std::wstring CFontComboBox::GetSelectedFontName() const {
    const int selected = GetCurSel();
    const FontEntry* entry = GetFontList()->GetEntry(selected);
    if (entry == nullptr)
        return {};
    // A file's entry holds its name cut short; the item's text is the whole name, which is the
    // file the command will open.
    if (entry->type == FontEntry::File)
        return std::wstring(GetLBText(selected));
    return faceOf(entry->font);
}

int CFontComboBox::GetSelectedFontType() const {
    const FontEntry* entry = GetFontList()->GetEntry(GetCurSel());
    if (entry == nullptr)
        return 32;
    if (entry->type & FontEntry::Installed)
        return 1;
    if (entry->type & FontEntry::File)
        return 0;
    return static_cast<int>(entry->type);
}

CXTPControl* CFontComboBox::Clone(BOOL bRecursive) {
    auto* copy = new CFontComboBox(m_bars, m_source);
    copy->Copy(this, bRecursive);
    return copy;
}

void CFontComboBox::Copy(CXTPControl* pControl, BOOL bRecursive) {
    // The items stay the copy's own: its list fills them when it is initialised.
    CXTPControlComboBox::Copy(pControl, bRecursive);
    m_items.clear();
    m_nCurSel = -1;
    if (auto* other = dynamic_cast<CFontComboBox*>(pControl)) {
        m_bars = other->m_bars;
        m_value = other->m_value;
    }
}

void CFontComboBox::show(const std::wstring& name) {
    m_value.Text = name;
    if (name.empty()) {
        SetCurSel(0);
        return;
    }
    const int index = FindStringExact(-1, name.c_str());
    SetCurSel(index);
    if (index < 0)
        SetEditText(name.c_str()); // the name stays shown though no item carries it
}

void CFontComboBox::OnSelChanged(int nIndex) {
    CXTPControlComboBox::OnSelChanged(nIndex);
    m_value.Text = GetSelectedFontName();
}

void CFontComboBox::OnExecute() {
    CXTPControlComboBox::OnExecute();
    // The keyboard goes back to the frame the control stands on, whose command waits for it.
    if (CFrameWnd* frame = GetControlFrame(this); frame != nullptr && frame->GetSafeHwnd() != nullptr)
        frame->SetFocus();
}

void CFontComboBox::OnSetFocus(HWND) {
    if (m_value.Text.empty())
        SetEditText(L"");
}

void CFontComboBox::OnKillFocus(HWND hwndNew) {
    CXTPControlComboBox::OnKillFocus(hwndNew);
    CFrameWnd* frame = GetControlFrame(this);
    CDvw32Doc* document = frame != nullptr ? DVGetActiveDoc(frame->GetSafeHwnd()) : nullptr;
    const std::wstring typed(GetEditText());
    if (document != nullptr && !typed.empty() && typed.front() == L'$') {
        document->Cont2D()->create_text_var(typed, -1, L"\"\"", 255, 0);
        return;
    }
    if (!m_value.Text.empty()) {
        const int index = FindStringExact(-1, m_value.Text.c_str());
        SetCurSel(index);
        SetEditText(m_value.Text.c_str());
    } else {
        SetCurSel(0);
    }
}

void CFontComboBox::Initialize() {
    CFontComboBoxList* list = GetFontList();
    CXTPCommandBar* bar = GetParent();
    CWnd* site = bar != nullptr ? bar->GetSite() : nullptr;
    if (site == nullptr && m_bars != nullptr)
        site = m_bars->GetSite();
    list->DestroyListWindow();
    m_items.clear();
    m_nCurSel = -1;
    if (list->CreateListWindow(site))
        list->FillFonts();
}

void CFontComboBox::Reset() {
    // The command that showed the list is over: a list left down would stand over the drawing.
    ShowDropDown(FALSE);
    m_value = SysPanelValue{};
    SetCurSel(-1);
}

void CFontComboBox::SetValue(Dravik::DVDocument* document, const SysPanelValue& value) {
    if (!IsActiveDocumentOf(this, document))
        return;
    GetFontList()->RefreshDefaultEntry();
    show(value.Text);
}

void CFontComboBox::CopyValueFrom(const IDataExchange& source) {
    const auto* other = dynamic_cast<const CFontComboBox*>(&source);
    if (other == nullptr || other == this)
        return;
    CFrameWnd* frame = GetControlFrame(other);
    CDvw32Doc* document = DVGetActiveDoc(frame != nullptr ? frame->GetSafeHwnd() : nullptr);
    SetValue(document != nullptr ? document->Cont2D() : nullptr, other->m_value);
}

void CFontComboBox::OnApplicationEvent(int, ApplicationEventArgs& args) {
    CDvw32Doc* document = DocumentToFollow(*this, args);
    if (document == nullptr)
        return;
    std::optional<dveval::VariantParameter> value = GetParameterValue(document, L"FontName");
    const auto* name = value ? value->get<dveval::VariantParameter::String>() : nullptr;
    if (name == nullptr || name->empty())
        return;
    GetFontList()->RefreshDefaultEntry();
    show(*name);
    SetEnabled(TRUE);
}

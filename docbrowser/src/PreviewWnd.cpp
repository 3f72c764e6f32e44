/*
 * Shows one level of the documents structure at a time: a configuration, libraries group, library
 * or folder as a list, or a document as its picture or form-factor view. Every child is laid over
 * the same rectangle, and ShowLevel hides all but the current one. Each Show method sets the
 * toolbar and its level-up button, switches the level, loads the child, mirrors the selection into
 * the panel, records history and tells a hosting documents clipart to resync. Buttons and keys
 * drive LevelUp, GoBack and GoForward.
 */
#include "docbrowser/PreviewWnd.h"

#include "docbrowser/BrowserIcons.h"
#include "docbrowser/BrowserKeys.h"
#include "docbrowser/DocumentsMenuClipart.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/FormFactorPreviewWnd.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/FormFactors.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/CommandBarsSite.h"
#include "DravikUI/Themes.h"
#include "xtp/CommandBars.h"
#include "xtp/CommandBarsOptions.h"
#include "xtp/ControlTheme.h"
#include "xtp/DockingPane.h"
#include "xtp/FrameWnd.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"
#include "xtp/ToolBar.h"
#include "xtp/ToolTipContext.h"

namespace DocumentsMenu {

namespace {

// Private message posted by OnShownObjectRemoved and answered by OnClearRemoved.
constexpr UINT kClearRemoved = WM_APP + 0x1C1;
// The pane's bar ids and the icons of its buttons.
constexpr int kLevelUpIcon = 40819;
constexpr int kBackIcon = 40812;
constexpr int kForwardIcon = 40813;
// The tool kit's theme codes whose list-box looks the lists take.
constexpr int kListThemeOffice2013 = 12;
constexpr int kListThemeVisualStudio2015 = 16;

bool previewWndIsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The folder above a folder path: its trailing separator removed, then its directory part.
std::wstring parentFolder(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && previewWndIsSeparator(path[end - 1]))
        --end;
    while (end > 0 && !previewWndIsSeparator(path[end - 1]))
        --end;
    while (end > 1 && previewWndIsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

// A documents clipart that shows the pane keeps its place, title and icon with the pane's.
void tellClipart(CWnd* pane) {
    // Only a DocumentsMenuClipart parent is told; any other parent gets nothing.
    if (auto* clipart = dynamic_cast<DocumentsMenuClipart*>(pane->GetParent()))
        clipart->SyncFromPreview();
}

} // namespace

int ListThemeOfProgramTheme(int theme) {
    // The lists take the list-box look of the tool kit's theme that the program's stands on.
    const Dravik::UI::ThemeInfo* look = Dravik::UI::GetTheme(theme);
    // An unknown program theme falls back to the default control theme, which maps to 0, and
    // ApplyTheme treats 0 as the system colours.
    const XTPControlTheme controls = look != nullptr ? look->ControlTheme : xtpControlThemeDefault;
    return controls == xtpControlThemeOffice2013         ? kListThemeOffice2013
           : controls == xtpControlThemeVisualStudio2015 ? kListThemeVisualStudio2015
                                                         : 0;
}

// --- buttons and view entries ---

PreviewNavigationButton::PreviewNavigationButton(PreviewWnd* pane, int iconId, void (PreviewWnd::*move)())
    : pane_(pane), move_(move) {
    SetIconId(iconId);
    // The icon id doubles as the control's id.
    SetID(iconId);
    // The pane enables these itself: no command handler answers their ids, so the idle update
    // would grey them.
    SetFlags(GetFlags() | xtpFlagManualUpdate);
}

void PreviewNavigationButton::OnExecute() {
    // A greyed button does nothing even if executed; an enabled one calls its pane move through
    // the member pointer.
    if (GetEnabled())
        (pane_->*move_)();
}

LevelUpButton::LevelUpButton(PreviewWnd* pane)
    : PreviewNavigationButton(pane, kLevelUpIcon, &PreviewWnd::LevelUp) {}
BackButton::BackButton(PreviewWnd* pane) : PreviewNavigationButton(pane, kBackIcon, &PreviewWnd::GoBack) {}
ForwardButton::ForwardButton(PreviewWnd* pane)
    : PreviewNavigationButton(pane, kForwardIcon, &PreviewWnd::GoForward) {}

BrowserContextMenuItem::BrowserContextMenuItem(const MenuEntry& entry, PreviewWnd* pane, int size,
                                               bool beginGroup)
    : ContextMenuItem(entry.key, entry.icon, beginGroup), pane_(pane), size_(size) {
    // Checked when this entry's size equals the pane's current icon size.
    SetChecked(pane_->GetIconSize() == size_);
}

void BrowserContextMenuItem::Execute() {
    pane_->SetIconSize(size_);
}

// --- the pane ---

BEGIN_MESSAGE_MAP(PreviewWnd, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CONTEXTMENU()
ON_MESSAGE(kClearRemoved, &PreviewWnd::OnClearRemoved)
END_MESSAGE_MAP()

PreviewWnd::PreviewWnd(bool withHistory)
    : libraries_(this), groups_(this), configurations_(this), folders_(this),
      history_(withHistory ? std::make_unique<NavigationHistory>() : nullptr),
      background_(::GetSysColor(COLOR_WINDOW)) {}

PreviewWnd::~PreviewWnd() {
    // The lists go first, while the pane still hears their notices.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// Made with a zero rectangle; the children follow the pane's size through OnRepositionControls.
BOOL PreviewWnd::Create(CWnd* parent, UINT id) {
    return CWnd::CreateEx(WS_EX_STATICEDGE, nullptr, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                          parent, id);
}

// The three lists take ids 1 to 3 and the folder list takes 4, since the picture and form-factor
// views take no id here. A missing form-factor view does not fail creation. The bar gets the
// level-up button, then back and forward only when there is history, and it starts hidden.
int PreviewWnd::OnCreate(LPCREATESTRUCTW cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    UINT id = 1;
    for (Browser* browser : {static_cast<Browser*>(&libraries_), static_cast<Browser*>(&groups_),
                             static_cast<Browser*>(&configurations_)})
        if (!browser->Create(this, id++))
            return -1;
    if (!filePreview_.Create(this))
        return -1;
    // Without it a drawing with form factors shows its picture; the log tells why.
    formFactors_ = CreateFormFactorPreviewWnd(this);
    if (!folders_.Create(this, id++))
        return -1;
    if (!InitCommandBars())
        return -1;
    CXTPCommandBars* bars = GetCommandBars();
    Dravik::UI::CommandBarsSiteBase::UpdateCommandBarsOptions(this, bars);
    bars->GetToolTipContext()->SetStyle(xtpToolTipOffice);
    BrowserKeys::LoadAccelerators(bars);
    UIModuleProxy::Instance().SetCommandBarsIconSizes(bars, CSize(16, 16), CSize(24, 24), CSize(0, 0), false);
    bars->GetCommandBarsOptions()->ShowKeyboardCues(xtpKeyboardCuesShowWindowsDefault);
    auto* images = new CXTPImageManager;
    // Toolbar icons are picked for a dark or light theme once, at creation.
    LoadPreviewToolBarIcons(*images, CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    bars->SetImageManager(images);
    bar_ = bars->Add(L"", xtpBarTop);
    if (bar_ == nullptr)
        return -1;
    bar_->ShowGripper(FALSE);
    bar_->EnableDocking(96);
    bar_->SetFlags(xtpFlagStretched);
    levelUp_ = new LevelUpButton(this);
    bar_->GetControls()->Add(levelUp_);
    // Level up starts disabled, with no tooltip, until a Show method names a parent.
    SetLevelUp(false, {});
    if (history_) {
        back_ = new BackButton(this);
        forward_ = new ForwardButton(this);
        bar_->GetControls()->Add(back_);
        bar_->GetControls()->Add(forward_);
        UpdateHistoryButtons();
    }
    bar_->SetVisible(FALSE);
    // Lays the children out once the bar's visibility is settled.
    RepositionControls();
    return 0;
}

// Every child gets the same content rectangle, and only the one that ShowLevel left visible is
// seen. A missing form-factor view, or a child not yet created, is skipped.
void PreviewWnd::OnRepositionControls(CRect content) {
    for (CWnd* child : {static_cast<CWnd*>(&libraries_), static_cast<CWnd*>(&groups_),
                        static_cast<CWnd*>(&configurations_), static_cast<CWnd*>(&filePreview_),
                        static_cast<CWnd*>(&folders_), static_cast<CWnd*>(formFactors_.get())})
        if (child != nullptr && child->GetSafeHwnd() != nullptr)
            child->MoveWindow(&content);
}

// A notice goes to the list whose window sent it. Anything that list does not handle, or that came
// from another window, goes to the base class.
BOOL PreviewWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    for (Browser* browser : {static_cast<Browser*>(&libraries_), static_cast<Browser*>(&groups_),
                             static_cast<Browser*>(&configurations_), static_cast<Browser*>(&folders_)})
        if (header != nullptr && browser->GetSafeHwnd() == header->hwndFrom)
            if (browser->HandleNotify(header, pResult))
                return TRUE;
    return CXTPDialogBase<CWnd>::OnNotify(wParam, lParam, pResult);
}

BOOL PreviewWnd::PreTranslateMessage(MSG* msg) {
    // For keys that IsKeyForAnEdit picks out, the dialog base's own translation is passed over and
    // plain CWnd handling is used.
    if (BrowserKeys::IsKeyForAnEdit(msg))
        return CWnd::PreTranslateMessage(msg);
    return CXTPDialogBase<CWnd>::PreTranslateMessage(msg);
}

BOOL PreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    // A nonzero lParam is a control's handle, so only menu and accelerator commands are handled
    // below.
    if (lParam != 0)
        return CXTPDialogBase<CWnd>::OnCommand(wParam, lParam);
    // The moves act as their buttons would: not while a button is greyed.
    const auto move = [this](CXTPControl* button, void (PreviewWnd::*act)()) {
        // Also inert while the bar is hidden, as at a document or form-factor level, where the
        // buttons cannot be seen either.
        if (button != nullptr && button->GetEnabled() && bar_ != nullptr && bar_->IsVisible())
            (this->*act)();
        return TRUE;
    };
    switch (command) {
    case BrowserKeys::kLevelUp:
        return move(levelUp_, &PreviewWnd::LevelUp);
    case BrowserKeys::kBack:
        return move(back_, &PreviewWnd::GoBack);
    case BrowserKeys::kForward:
        return move(forward_, &PreviewWnd::GoForward);
    default:
        break;
    }
    if (!BrowserKeys::IsMenuCommand(command))
        return CXTPDialogBase<CWnd>::OnCommand(wParam, lParam);
    // A menu-key command builds the visible list's context menu without showing it and runs the
    // matching entry, but only while that list has the focus.
    Browser* browser = GetVisibleBrowser();
    CXTPCommandBars* bars = GetCommandBars();
    if (browser == nullptr || bars == nullptr || ::GetFocus() != browser->GetSafeHwnd())
        return TRUE;
    CXTPPopupBar* menu = CXTPPopupBar::CreatePopupBar(bars);
    browser->ShowContextMenu(menu, CPoint(-1, -1));
    BrowserKeys::RunMenuEntry(menu, command);
    menu->InternalRelease();
    return TRUE;
}

// Background erasing is left to OnPaint, which fills the client area only at the None level, where
// no child covers it.
BOOL PreviewWnd::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void PreviewWnd::OnPaint() {
    CPaintDC dc(this);
    if (level_ == PreviewLevel::None) {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, background_);
    }
}

// The child shown for a level: null for None, and null for FormFactor when no form-factor view
// could be made.
CWnd* PreviewWnd::ChildOf(PreviewLevel level) {
    switch (level) {
    case PreviewLevel::Library:
        return &libraries_;
    case PreviewLevel::Document:
        return &filePreview_;
    case PreviewLevel::LibrariesGroup:
        return &groups_;
    case PreviewLevel::Configuration:
        return &configurations_;
    case PreviewLevel::Folder:
        return &folders_;
    case PreviewLevel::FormFactor:
        return formFactors_.get();
    default:
        return nullptr;
    }
}

// Only list levels have a browser. At Document and FormFactor this is null, which turns off the
// context menu, the menu keys, the icon and the title.
Browser* PreviewWnd::GetVisibleBrowser() const {
    switch (level_) {
    case PreviewLevel::Library:
        return const_cast<LibraryBrowser*>(&libraries_);
    case PreviewLevel::LibrariesGroup:
        return const_cast<LibrariesGroupBrowser*>(&groups_);
    case PreviewLevel::Configuration:
        return const_cast<ConfigurationBrowser*>(&configurations_);
    case PreviewLevel::Folder:
        return const_cast<FolderBrowser*>(&folders_);
    default:
        return nullptr;
    }
}

// Does nothing when the bar is already in the requested state, so a re-layout happens only on a
// real change.
void PreviewWnd::SetBarVisible(bool visible) {
    if (bar_ == nullptr || (bar_->IsVisible() != FALSE) == visible)
        return;
    bar_->SetVisible(visible ? TRUE : FALSE);
    RepositionControls();
}

void PreviewWnd::SetLevelUp(bool enabled, const std::wstring& parentName) {
    if (levelUp_ == nullptr)
        return;
    levelUp_->SetEnabled(enabled ? TRUE : FALSE);
    levelUp_->SetTooltip(enabled ? FormatWithName("docs_menu.tooltip.go_to", parentName).c_str() : L"");
}

// The old child is hidden only when it differs from the new one, so showing the same level again
// keeps its list attached. At None every child ends up hidden.
void PreviewWnd::ShowLevel(PreviewLevel level) {
    CWnd* now = ChildOf(level_);
    CWnd* next = ChildOf(level);
    if (now != nullptr && now != next && now->GetSafeHwnd() != nullptr) {
        now->ShowWindow(SW_HIDE);
        // A hidden list follows nothing.
        if (auto* browser = dynamic_cast<Browser*>(now))
            browser->Detach();
    }
    if (next != nullptr && next->GetSafeHwnd() != nullptr)
        next->ShowWindow(SW_SHOW);
    level_ = level;
}

// Does nothing without a panel. Every Show method returns at once while selecting_ is set, which
// is what drops the echo.
template <class F> void PreviewWnd::SelectInPanel(F&& select) {
    if (panel_ == nullptr)
        return;
    // The structure shows its selection here again: that echo is not a new navigation.
    selecting_ = true;
    select(*panel_);
    selecting_ = false;
}

// A configuration is shown as top level: its level-up button is always disabled here, though
// LevelUp from a library or group can arrive at it.
void PreviewWnd::ShowConfiguration(IConfiguration* configuration, bool addToHistory) {
    if (configuration == nullptr || selecting_)
        return;
    SetBarVisible(true);
    SetLevelUp(false, {});
    ShowLevel(PreviewLevel::Configuration);
    configurations_.SetConfiguration(configuration);
    SelectInPanel([&](DocumentsMenuDlg& panel) { panel.SelectLibrariesGroup(configuration); });
    if (addToHistory)
        AddToHistory(HistoryEntry::Of(configuration));
    tellClipart(this);
}

// Level up is enabled only when the group has a parent, and its tooltip names that parent.
void PreviewWnd::ShowLibrariesGroup(ILibrariesGroup* group, bool addToHistory) {
    if (group == nullptr || selecting_)
        return;
    SetBarVisible(true);
    ILibrariesGroup* parent = group->GetParent();
    SetLevelUp(parent != nullptr, parent != nullptr ? parent->GetName() : std::wstring());
    ShowLevel(PreviewLevel::LibrariesGroup);
    groups_.SetLibrariesGroup(group);
    SelectInPanel([&](DocumentsMenuDlg& panel) { panel.SelectLibrariesGroup(group); });
    if (addToHistory)
        AddToHistory(HistoryEntry::Of(group));
    tellClipart(this);
}

void PreviewWnd::ShowLibrary(ILibrary* library, bool addToHistory) {
    if (library == nullptr || selecting_)
        return;
    SetBarVisible(true);
    ILibrariesGroup* parent = library->GetParent();
    SetLevelUp(parent != nullptr, parent != nullptr ? parent->GetName() : std::wstring());
    ShowLevel(PreviewLevel::Library);
    libraries_.SetLibrary(library);
    SelectInPanel([&](DocumentsMenuDlg& panel) { panel.SelectLibrary(library); });
    if (addToHistory)
        AddToHistory(HistoryEntry::Of(library));
    tellClipart(this);
}

void PreviewWnd::ShowDocument(ILibrary* library, const std::wstring& relativePath, bool addToHistory) {
    if (selecting_)
        return;
    SetLevelUp(library != nullptr, library != nullptr ? library->GetName() : std::wstring());
    if (library == nullptr)
        return;
    // The bar is hidden for documents. The form-factor view is chosen only when it exists and the
    // document's full path has a form-factor path; otherwise the picture is loaded. No panel
    // selection is mirrored for a document.
    SetBarVisible(false);
    const std::wstring full = GetLibraryAbsolutePath(library) + relativePath;
    if (formFactors_ && GetFormFactorPathByDocPath(full, true)) {
        ShowLevel(PreviewLevel::FormFactor);
        formFactors_->SetDocument(library, relativePath);
    } else {
        ShowLevel(PreviewLevel::Document);
        filePreview_.LoadPicture(library, relativePath);
    }
    if (addToHistory)
        AddToHistory(HistoryEntry::OfDocument(library, relativePath));
    tellClipart(this);
}

// Level up is offered when parentFolder finds a parent. History grows only when SetFolder reports
// a change, and it records the folder as the list holds it, so showing the current folder again
// adds nothing.
void PreviewWnd::ShowFolder(const std::wstring& path, bool addToHistory) {
    if (path.empty() || selecting_)
        return;
    SetBarVisible(true);
    const std::wstring parent = parentFolder(path);
    SetLevelUp(!parent.empty(), parent);
    ShowLevel(PreviewLevel::Folder);
    const bool changed = folders_.SetFolder(path);
    if (addToHistory && changed)
        AddToHistory(HistoryEntry::OfFolder(folders_.GetFolder()));
    tellClipart(this);
}

// Hides every child and the bar, then repaints at once so that OnPaint fills the emptied pane with
// the background colour.
void PreviewWnd::Clear() {
    SetBarVisible(false);
    ShowLevel(PreviewLevel::None);
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    tellClipart(this);
}

// A parent that is a configuration is shown as one; any other parent is shown as a libraries
// group. No item, or no parent, does nothing.
void PreviewWnd::ShowParentOf(ILibraryItem* item) {
    ILibrariesGroup* parent = item != nullptr ? item->GetParent() : nullptr;
    if (parent == nullptr)
        return;
    if (IConfiguration* configuration = parent->AsConfiguration())
        ShowConfiguration(configuration, true);
    else
        ShowLibrariesGroup(parent, true);
}

void PreviewWnd::LevelUp() {
    switch (level_) {
    case PreviewLevel::Library:
        ShowParentOf(libraries_.GetLibrary());
        break;
    case PreviewLevel::LibrariesGroup:
        ShowParentOf(groups_.GetLibrariesGroup());
        break;
    case PreviewLevel::Document:
        if (ILibrary* library = filePreview_.GetLibrary())
            ShowLibrary(library, true);
        break;
    // ShowDocument enters this level only when formFactors_ exists, so it is used unchecked here.
    case PreviewLevel::FormFactor:
        // A drawing's form factors go up to its library, as its picture does.
        if (ILibrary* library = formFactors_->GetSite().GetLibrary())
            ShowLibrary(library, true);
        break;
    // The folder list's own path is used, so LevelUp climbs from what is shown. At a root,
    // parentFolder is empty and nothing happens.
    case PreviewLevel::Folder:
        if (const std::wstring parent = parentFolder(folders_.GetFolder()); !parent.empty())
            ShowFolder(parent, true);
        break;
    default:
        break;
    }
}

// Without history this does nothing; otherwise the new entry drops any forward entries, and the
// buttons are refreshed.
void PreviewWnd::AddToHistory(HistoryEntry entry) {
    if (!history_)
        return;
    history_->Add(std::move(entry));
    UpdateHistoryButtons();
}

// Replays an entry without adding it to history. A target that no longer resolves comes back null,
// and the Show method stops early.
void PreviewWnd::ShowEntry(const HistoryEntry& entry) {
    switch (entry.kind) {
    case HistoryEntry::Kind::Configuration:
        ShowConfiguration(entry.FindConfiguration(), false);
        break;
    case HistoryEntry::Kind::LibrariesGroup:
        ShowLibrariesGroup(entry.FindLibrariesGroup(), false);
        break;
    case HistoryEntry::Kind::Library:
        ShowLibrary(entry.FindLibrary(), false);
        break;
    case HistoryEntry::Kind::Document:
        ShowDocument(entry.FindLibrary(), entry.path, false);
        break;
    case HistoryEntry::Kind::Folder:
        ShowFolder(entry.path, false);
        break;
    }
}

void PreviewWnd::GoBack() {
    if (!history_)
        return;
    // The nearest reachable earlier entry becomes current before it is shown; when there is none,
    // only the buttons are refreshed.
    if (const auto index = history_->FindBack(&HistoryEntry::IsReachable)) {
        history_->MoveTo(*index);
        ShowEntry(history_->GetAt(*index));
    }
    UpdateHistoryButtons();
}

void PreviewWnd::GoForward() {
    if (!history_)
        return;
    if (const auto index = history_->FindForward(&HistoryEntry::IsReachable)) {
        history_->MoveTo(*index);
        ShowEntry(history_->GetAt(*index));
    }
    UpdateHistoryButtons();
}

void PreviewWnd::UpdateHistoryButtons() {
    if (!history_ || back_ == nullptr || forward_ == nullptr)
        return;
    // Each button is enabled only when a reachable entry exists in its direction, matching what
    // GoBack and GoForward would find.
    const auto back = history_->FindBack(&HistoryEntry::IsReachable);
    const auto forward = history_->FindForward(&HistoryEntry::IsReachable);
    back_->SetEnabled(back.has_value() ? TRUE : FALSE);
    forward_->SetEnabled(forward.has_value() ? TRUE : FALSE);
    // Example: a reachable back entry of kind Folder gives the move-back-to text naming its path.
    // Any other kind, or no reachable entry, gives the generic move-back text.
    const auto tooltip = [this](const std::optional<std::size_t>& index, const char* folderKey,
                                const char* otherKey) {
        if (index && history_->GetAt(*index).kind == HistoryEntry::Kind::Folder)
            return FormatWithName(folderKey, history_->GetAt(*index).path);
        return Dravik::I18n::Translate(otherKey);
    };
    back_->SetTooltip(
        tooltip(back, "docs_menu.tooltip.move_back_to", "model_tree_wnd.command.move_back").c_str());
    forward_->SetTooltip(
        tooltip(forward, "docs_menu.tooltip.move_forward_to", "model_tree_wnd.command.move_forward").c_str());
}

// An unchanged size does nothing. Otherwise all four lists rebuild their image lists, hidden ones
// too, so a later level shows the new size.
void PreviewWnd::SetIconSize(int size) {
    if (size == iconSize_)
        return;
    iconSize_ = size;
    for (Browser* browser : {static_cast<Browser*>(&libraries_), static_cast<Browser*>(&groups_),
                             static_cast<Browser*>(&configurations_), static_cast<Browser*>(&folders_)})
        browser->RebuildImageList();
    tellClipart(this);
}

// Takes a list theme code as ListThemeOfProgramTheme returns it; any code other than the two
// listed keeps the system window colours. The ground colour is also kept for OnPaint's empty pane.
void PreviewWnd::ApplyTheme(int theme) {
    COLORREF ground = ::GetSysColor(COLOR_WINDOW);
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    if (theme == kListThemeOffice2013 || theme == kListThemeVisualStudio2015) {
        const XTP_CONTROL_THEME_COLORS colors = XTPGetControlThemeColors(
            theme == kListThemeOffice2013 ? xtpControlThemeOffice2013 : xtpControlThemeVisualStudio2015);
        ground = colors.clrFace;
        text = colors.clrText;
    }
    for (Browser* browser : {static_cast<Browser*>(&libraries_), static_cast<Browser*>(&groups_),
                             static_cast<Browser*>(&configurations_), static_cast<Browser*>(&folders_)}) {
        if (browser->GetSafeHwnd() == nullptr)
            continue;
        browser->SetBkColor(ground);
        browser->SetTextColor(text);
        browser->SetTextBkColor(ground);
        browser->Invalidate();
    }
    background_ = ground;
    if (formFactors_)
        formFactors_->SetTheme(theme);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// Each getter answers only for the current level and gives null or empty at any other.
IConfiguration* PreviewWnd::GetShownConfiguration() const {
    return level_ == PreviewLevel::Configuration ? configurations_.GetConfiguration() : nullptr;
}

ILibrariesGroup* PreviewWnd::GetShownLibrariesGroup() const {
    return level_ == PreviewLevel::LibrariesGroup ? groups_.GetLibrariesGroup() : nullptr;
}

ILibrary* PreviewWnd::GetShownLibrary() const {
    return level_ == PreviewLevel::Library ? libraries_.GetLibrary() : nullptr;
}

std::wstring PreviewWnd::GetShownFolder() const {
    return level_ == PreviewLevel::Folder ? folders_.GetFolder() : std::wstring();
}

HICON PreviewWnd::GetBrowserIcon() const {
    Browser* browser = GetVisibleBrowser();
    return browser != nullptr ? browser->GetIcon() : nullptr;
}

std::wstring PreviewWnd::GetBrowserTitle() const {
    Browser* browser = GetVisibleBrowser();
    return browser != nullptr ? browser->GetTitle() : std::wstring();
}

void PreviewWnd::OnShownLibraryFolderChanged() {
    // A clipart hosting the pane shows the library's icon; the panel's pane has no caption of its own.
    tellClipart(this);
}

void PreviewWnd::OnShownObjectNameChanged() {
    tellClipart(this);
}

void PreviewWnd::OnShownObjectRemoved() {
    // The model is still telling its clients: the pane changes once that is over.
    if (GetSafeHwnd() == nullptr || clearPosted_)
        return;
    // The flag folds every removal notice that arrives before the message is handled into one
    // clear.
    clearPosted_ = true;
    PostMessage(kClearRemoved);
}

LRESULT PreviewWnd::OnClearRemoved(WPARAM, LPARAM) {
    // Reset first, so a removal noticed after this point posts again.
    clearPosted_ = false;
    // A clipart that shows only this pane has nothing left to show: its pane closes.
    if (auto* clipart = dynamic_cast<CClipartView*>(GetParent());
        clipart != nullptr && clipart->GetPane() != nullptr)
        clipart->GetPane()->Close();
    else
        Clear();
    return 0;
}

// The point is moved into the list's client coordinates for its own entries, and a View submenu
// with the four icon sizes is appended after them. Returns false, adding nothing, when no list is
// shown.
bool PreviewWnd::BuildContextMenu(CXTPPopupBar* popup, CPoint screen) {
    Browser* browser = GetVisibleBrowser();
    if (browser == nullptr)
        return false;
    CPoint client = screen;
    browser->ScreenToClient(&client);
    browser->ShowContextMenu(popup, client);
    using namespace PreviewMenuItems;
    auto* view = new ContextMenuPopupItem("docs_menu.ctx_menu.view", -1, popup->GetCommandBars());
    popup->GetControls()->Add(view);
    CXTPControls* entries = view->GetCommandBar()->GetControls();
    entries->Add(new HugeIcons(this));
    entries->Add(new LargeIcons(this));
    entries->Add(new MediumIcons(this));
    entries->Add(new SmallIcons(this));
    return true;
}

// Uses the main frame's command bars rather than the pane's, and reloads the menu icons for the
// current theme each time. The popup is released after tracking, or right away when nothing was
// built.
void PreviewWnd::OnContextMenu(CWnd*, CPoint screen) {
    auto* frame = dynamic_cast<CXTPMDIFrameWnd*>(AfxGetMainWnd());
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    if (bars == nullptr || GetVisibleBrowser() == nullptr)
        return;
    LoadContextMenuIcons(*bars->GetImageManager(), CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(bars);
    if (BuildContextMenu(popup, screen))
        bars->TrackPopupMenu(popup, 0, screen.x, screen.y);
    popup->InternalRelease();
}

} // namespace DocumentsMenu

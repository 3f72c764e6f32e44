/*
 * The documents panel: a child window of a docking pane holding a toolbar row, a search bar and a
 * splitter. The splitter's first pane holds the structure (list or tree) and its second the
 * preview. OnCreate builds these in order, and RepositionBars lays out the bars and gives the rest
 * to the splitter. The panel keeps the show-excluded flag and the hidden marks of groups,
 * libraries and documents, and announces each change to registered clients. The Show methods
 * forward to the preview only while its pane is visible, and DoPropExchange saves and restores the
 * layout.
 */
#include "docbrowser/DocumentsMenuDlg.h"

#include "docbrowser/BrowserIcons.h"
#include "docbrowser/BrowserKeys.h"
#include "docbrowser/PreviewWnd.h"
#include "docbrowser/ToolBarControls.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/CommandBarsSite.h"
#include "DravikUI/ReportPaintManager.h"
#include "DravikUI/Themes.h"
#include "xtp/CommandBarsOptions.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"
#include "xtp/PropExchange.h"
#include "xtp/ToolBar.h"
#include "xtp/ToolTipContext.h"

#include <algorithm>

namespace DocumentsMenu {

namespace {

// The preview's icons: what a stored layout may ask for.
constexpr int kMinIconSize = 16;
// Range that a loaded IconSize must fall in; values outside it are logged, and the current size is
// kept.
constexpr int kMaxIconSize = 256;
// The find box takes the search bar's width but what its button and gripper need.
constexpr int kFindBarRest = 48;

// One function shared by every caller; it stays empty until SetProgramPanelSource installs one.
std::function<CWnd*(bool)>& programPanelSource() {
    static std::function<CWnd*(bool)> source;
    return source;
}

} // namespace

// Null when no source is installed or when the window it returns is not a documents panel; create
// is passed to the source unchanged.
DocumentsMenuDlg* DocumentsMenuDlg::GetProgramPanel(bool create) {
    const auto& source = programPanelSource();
    return source ? dynamic_cast<DocumentsMenuDlg*>(source(create)) : nullptr;
}

void DocumentsMenuDlg::SetProgramPanelSource(std::function<CWnd*(bool create)> source) {
    programPanelSource() = std::move(source);
}

// Creation, resizing and the idle command-UI pass are the only messages mapped here.
BEGIN_MESSAGE_MAP(DocumentsMenuDlg, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, &DocumentsMenuDlg::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

DocumentsMenuDlg::DocumentsMenuDlg() : splitter_(1.618034, true), structure_(this) {}

DocumentsMenuDlg::~DocumentsMenuDlg() {
    // The preview's lists leave the clients as they go.
    preview_.reset();
    clients_.clear();
}

// Order matters: the splitter exists before the structure and preview become its panes, the layout
// runs once both panes exist, and the toolbars need the command bars. Any failure returns -1, and
// the window is not created.
int DocumentsMenuDlg::OnCreate(LPCREATESTRUCTW cs) {
    if (Dravik::UI::DockingPaneChildWindow::OnCreate(cs) == -1)
        return -1;
    using Dravik::UI::SimpleSplitter;
    if (!splitter_.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                          SimpleSplitter::kFirstPaneId))
        return -1;
    // Neither pane can shrink below 50 pixels at 100% scaling.
    splitter_.SetMinPaneSize(CXTPDpi::ScaleX(50));
    if (!structure_.Create(&splitter_, SimpleSplitter::kFirstPaneId))
        return -1;
    auto preview = std::make_unique<PreviewWnd>(false);
    if (!preview->Create(&splitter_, SimpleSplitter::kSecondPaneId))
        return -1; // the preview object goes with `preview`
    preview_ = std::move(preview);
    splitter_.Layout();
    if (!InitCommandBars())
        return -1;
    CXTPCommandBars* bars = GetCommandBars();
    Dravik::UI::CommandBarsSiteBase::UpdateCommandBarsOptions(this, bars);
    bars->GetToolTipContext()->SetStyle(xtpToolTipOffice);
    // The browser's accelerators are loaded into the command bars, where OnCommand and
    // PreTranslateMessage meet them.
    BrowserKeys::LoadAccelerators(bars);
    UIModuleProxy::Instance().SetCommandBarsIconSizes(bars, CSize(16, 16), CSize(24, 24), CSize(0, 0), false);
    bars->GetCommandBarsOptions()->ShowKeyboardCues(xtpKeyboardCuesShowWindowsDefault);
    if (!CreateToolBars())
        return -1;
    // A pane made after the program's theme was set takes it now.
    if (const auto theme = UIModuleProxy::Instance().GetCurrentTheme())
        SetTheme(theme->Number, nullptr);
    RepositionBars();
    return 0;
}

// The new image manager is handed to the command bars, and its icons match the current light or
// dark paint theme.
bool DocumentsMenuDlg::CreateToolBars() {
    CXTPCommandBars* bars = GetCommandBars();
    auto* images = new CXTPImageManager;
    LoadToolBarIcons(*images, CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    bars->SetImageManager(images);

    configurationBar_ = bars->Add(L"", xtpBarTop);
    if (configurationBar_ == nullptr)
        return false;
    configurationBar_->ShowGripper(FALSE);
    configurationBar_->EnableDocking(96);
    // The row is the bar's: the column chooser ends it at the right.
    configurationBar_->SetFlags(configurationBar_->GetFlags() | xtpFlagStretched);
    // controls remains the configuration bar's collection for the rest of the method.
    CXTPControls* controls = configurationBar_->GetControls();
    controls->Add(new ButtonNewConfiguration);
    controls->Add(new OpenConfigurationButton(bars));
    orsaButton_ = new OpenOrsaConfigurationButton;
    controls->Add(orsaButton_);

    searchBar_ = bars->Add(Dravik::I18n::Translate("panels.search_panel").c_str(), xtpBarTop);
    if (searchBar_ == nullptr)
        return false;
    searchBar_->EnableDocking(97);
    searchBar_->SetVisible(TRUE);
    searchBar_->SetFlags(searchBar_->GetFlags() | xtpFlagStretched);
    // The find box searches the structure and knows its button, which is in turn tied to the box.
    findBox_ = new ComboBoxFind(&structure_);
    searchBar_->GetControls()->Add(findBox_);
    auto* find = new ButtonFind(findBox_);
    searchBar_->GetControls()->Add(find);
    findBox_->SetFindButton(find);

    // These two go on the configuration bar, after its three buttons, not on the search bar.
    controls->Add(new CollapseButton(&structure_));
    controls->Add(new ColumnsSelector(&structure_));
    controls->CreateOriginalControls();
    return true;
}

void DocumentsMenuDlg::RepositionBars() {
    // Does nothing before the window exists.
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect rest = client;
    if (CXTPCommandBars* bars = GetCommandBars()) {
        if (findBox_ != nullptr)
            findBox_->SetWidth(std::max(CXTPDpi::ScaleX(60), client.Width() - CXTPDpi::ScaleX(kFindBarRest)));
        // Docked bars take their strips of the client area, and what is left goes to the splitter.
        rest = bars->LayoutDockedBars(client);
    }
    if (splitter_.GetSafeHwnd() != nullptr)
        splitter_.MoveWindow(&rest);
}

void DocumentsMenuDlg::OnSize(UINT, int, int) {
    RepositionBars();
}

LRESULT DocumentsMenuDlg::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // A hidden control hears no idle update of its bar: the panel asks for it.
    if (orsaButton_ != nullptr)
        orsaButton_->UpdateVisibility();
    return 0;
}

void DocumentsMenuDlg::OnApplicationEvent(int event, ApplicationEventArgs&) {
    // Other events are ignored; this one reapplies the command bars' options and the structure's
    // tooltip setting.
    if (event != 1043)
        return;
    Dravik::UI::CommandBarsSiteBase::UpdateCommandBarsOptions(this, GetCommandBars());
    structure_.ReadToolTipSetting();
}

BOOL DocumentsMenuDlg::PreTranslateMessage(MSG* msg) {
    // Keys that an edit box needs skip the command bars' handling, so accelerators do not take
    // them from the edit.
    if (BrowserKeys::IsKeyForAnEdit(msg))
        return Dravik::UI::DockingPaneChildWindow::PreTranslateMessage(msg);
    return CXTPCommandBarsSiteBase::PreTranslateMessage(msg);
}

// Commands from a control (lParam set), and commands that are not menu commands, go to the command
// bars site. A menu command runs the matching entry of the context menu the focused view would
// show. When the shown view lacks focus, the command is swallowed and nothing runs.
BOOL DocumentsMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    if (lParam != 0 || !BrowserKeys::IsMenuCommand(command))
        return CXTPCommandBarsSiteBase::OnCommand(wParam, lParam);
    StructureView& view = structure_.GetShownView();
    CXTPCommandBars* bars = GetCommandBars();
    if (bars == nullptr || view.GetSafeHwnd() == nullptr || ::GetFocus() != view.GetSafeHwnd())
        return TRUE;
    // The menu the keyboard's context key would open, made without showing it.
    CXTPPopupBar* menu = CXTPPopupBar::CreatePopupBar(bars);
    view.BuildContextMenu(menu, CPoint(-1, -1), bars);
    BrowserKeys::RunMenuEntry(menu, command);
    // The popup was never shown and is released here.
    menu->InternalRelease();
    return TRUE;
}

// A relayout follows, so the splitter takes up or gives back the bar's height.
void DocumentsMenuDlg::ShowSearchToolBar(bool show) {
    if (searchBar_ == nullptr)
        return;
    searchBar_->SetVisible(show ? TRUE : FALSE);
    RepositionBars();
}

// Without theme information, the splitter falls back to the default control theme and the
// structure to kReportThemeOfficeXP. Toolbar icons are reloaded to match a dark or light paint
// manager.
void DocumentsMenuDlg::SetTheme(int theme, CXTPDockingPane* pane) {
    DockingPaneChildWindow::SetTheme(theme, pane);
    const Dravik::UI::ThemeInfo* look = Dravik::UI::GetTheme(theme);
    splitter_.SetTheme(look != nullptr ? look->ControlTheme : xtpControlThemeDefault);
    structure_.SetTheme(look != nullptr ? look->ReportTheme : Dravik::UI::kReportThemeOfficeXP);
    if (preview_)
        preview_->ApplyTheme(ListThemeOfProgramTheme(theme));
    if (CXTPCommandBars* bars = GetCommandBars())
        if (CXTPImageManager* images = bars->GetImageManager())
            LoadToolBarIcons(*images, CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

DocumentsMenuDlg::SplitMode DocumentsMenuDlg::GetSplitMode() const {
    if (!splitter_.IsSecondPaneVisible())
        return SplitMode::None;
    return splitter_.IsHorizontal() ? SplitMode::Horizontal : SplitMode::Vertical;
}

// Returns false when the mode is already in effect. Orientation changes only when the second pane
// is to be shown; None hides the preview and keeps the last orientation.
bool DocumentsMenuDlg::SetSplitMode(SplitMode mode) {
    if (mode == GetSplitMode())
        return false;
    if (mode != SplitMode::None)
        splitter_.SetHorizontal(mode == SplitMode::Horizontal);
    splitter_.ShowSecondPane(mode != SplitMode::None);
    return true;
}

// Null while the preview's pane is hidden, so each Show method and ClearPreview does nothing then.
PreviewWnd* DocumentsMenuDlg::VisiblePreview() const {
    return splitter_.IsSecondPaneVisible() ? preview_.get() : nullptr;
}

// Search bar visibility defaults to shown, and the hidden marks sit in a State section.
// ShowExcluded is set directly, without telling clients, unlike SetShowExcluded.
BOOL DocumentsMenuDlg::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane*) {
    if (searchBar_ != nullptr) {
        bool shown = searchBar_->IsVisible() != FALSE;
        PX_Bool(pPX, L"ShowSearchToolBar", shown, true);
        if (pPX->IsLoading())
            ShowSearchToolBar(shown);
    }
    {
        CXTPPropExchangeSection state(pPX, L"State");
        state_.DoPropExchange(&*state);
    }
    bool excluded = showExcluded_;
    PX_Bool(pPX, L"ShowExcluded", excluded, showExcluded_);
    showExcluded_ = excluded;
    structure_.DoPropExchange(pPX);
    splitter_.DoPropExchange(pPX);
    PreviewWnd* preview = VisiblePreview();
    // When storing, a visible preview's size is the one written; a hidden preview is not
    // consulted.
    if (!pPX->IsLoading() && preview != nullptr)
        iconSize_ = preview->GetIconSize();
    // Without a stored value the member stays as it is.
    int size = iconSize_;
    PX_Int(pPX, L"IconSize", size, iconSize_);
    if (pPX->IsLoading()) {
        // For example, a stored 300 is logged and the current size stays, while a stored 48 goes
        // to the member and to a visible preview.
        if (size < kMinIconSize || size > kMaxIconSize) {
            DVLog_Write(DVLogWarning, "Documents pane: icon size %d is outside %d..%d; %d is kept", size,
                        kMinIconSize, kMaxIconSize, iconSize_);
        } else {
            iconSize_ = size;
            if (preview != nullptr)
                preview->SetIconSize(size);
        }
    }
    return TRUE;
}

// An empty view is filled when the panel joins a pane.
void DocumentsMenuDlg::OnAttachedToPane(CXTPDockingPane*) {
    Dravik::UI::CommandBarsSiteBase::UpdateCommandBarsOptions(this, GetCommandBars());
    StructureView& view = structure_.GetShownView();
    if (view.GetSafeHwnd() != nullptr && view.GetRowCount() == 0)
        view.Populate();
}

// Both the list and the tree drop their selection and are rebuilt, not only the one shown.
void DocumentsMenuDlg::OnToBeDetachedFromPane(CXTPDockingPane*) {
    for (StructureView* view : {static_cast<StructureView*>(&structure_.GetList()),
                                static_cast<StructureView*>(&structure_.GetTree())}) {
        view->ClearSelection();
        view->Populate();
    }
}

template <class F> void DocumentsMenuDlg::TellClients(F&& f) {
    // A client may leave while told: the copy is told, skipping those gone meanwhile.
    const std::vector<IClient*> clients = clients_;
    for (IClient* c : clients)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end())
            f(c);
}

// Returns false when unchanged. A change also clears the structure's filter text before clients
// are told.
bool DocumentsMenuDlg::SetShowExcluded(bool show) {
    if (show == showExcluded_)
        return false;
    showExcluded_ = show;
    structure_.SetFilter(std::wstring());
    TellClients([](IClient* c) { c->OnShowExcludedChanged(); });
    return true;
}

bool DocumentsMenuDlg::SetShowHidden(bool show) {
    // The structure decides whether anything changed, and clients hear only of a change.
    if (!structure_.SetShowHidden(show))
        return false;
    TellClients([](IClient* c) { c->OnShowHiddenChanged(); });
    return true;
}

// The mark is stored and clients are told on every call, even when the mark already had that
// value.
void DocumentsMenuDlg::SetLibrariesGroupHidden(ILibrariesGroup* group, bool hidden) {
    state_.SetGroupHidden(group, hidden);
    TellClients([&](IClient* c) { c->OnLibrariesGroupHiddenChanged(group); });
}

void DocumentsMenuDlg::SetLibraryHidden(ILibrary* library, bool hidden) {
    state_.SetLibraryHidden(library, hidden);
    TellClients([&](IClient* c) { c->OnLibraryHiddenChanged(library); });
}

void DocumentsMenuDlg::SetDocumentHidden(ILibrary* library, const std::wstring& name, bool hidden) {
    state_.SetDocumentHidden(library, name, hidden);
    TellClients([&](IClient* c) { c->OnDocumentHiddenChanged(library, name); });
}

// Null and duplicate clients are ignored, so a client hears each change once.
void DocumentsMenuDlg::AddClient(IClient* client) {
    if (client != nullptr && std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

// Removing a client that is not in the list does nothing.
void DocumentsMenuDlg::RemoveClient(IClient* client) {
    std::erase(clients_, client);
}

// A hidden preview is not asked; a visible one learns first whose structure follows it.
void DocumentsMenuDlg::ShowConfiguration(IConfiguration* configuration) {
    if (PreviewWnd* preview = VisiblePreview()) {
        preview->SetBrowserPanel(this);
        preview->ShowConfiguration(configuration, true);
    }
}

void DocumentsMenuDlg::ShowLibrariesGroup(ILibrariesGroup* group) {
    if (PreviewWnd* preview = VisiblePreview()) {
        preview->SetBrowserPanel(this);
        preview->ShowLibrariesGroup(group, true);
    }
}

void DocumentsMenuDlg::ShowLibrary(ILibrary* library) {
    if (PreviewWnd* preview = VisiblePreview()) {
        preview->SetBrowserPanel(this);
        preview->ShowLibrary(library, true);
    }
}

void DocumentsMenuDlg::ShowDocument(ILibrary* library, const std::wstring& name) {
    if (PreviewWnd* preview = VisiblePreview()) {
        preview->SetBrowserPanel(this);
        preview->ShowDocument(library, name, true);
    }
}

// Empties the preview only while it is visible.
void DocumentsMenuDlg::ClearPreview() {
    if (PreviewWnd* preview = VisiblePreview())
        preview->Clear();
}

} // namespace DocumentsMenu

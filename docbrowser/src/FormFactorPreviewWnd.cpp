/*
 * A panel that shows a document's form factors in a searchable table under a toolbar, from which
 * one can be opened, dragged out or inserted into the active drawing. FormFactorPreviewWnd is the
 * outer child window: it holds a site, stretches it over its whole client area and reloads it each
 * time it is shown. The site owns the toolbar and the report control, passes document paths to the
 * report and acts on its provider. Before opening, dragging or inserting, the provider is handed
 * to the shared apply manager, which then receives the opened document or the fragment. The
 * table's layout is read from a state file when the site is created and written back when it is
 * destroyed.
 */
#include "docbrowser/FormFactorPreviewWnd.h"

#include "docbrowser/BrowserIcons.h"
#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/FileClipboard.h"
#include "docbrowser/PreviewFormFactorApplyManager.h"
#include "docbrowser/PreviewWnd.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "ListPaths.h"
#include "xtp/CommandBars.h"
#include "xtp/CommandBarsOptions.h"
#include "xtp/ControlLabel.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/ToolBar.h"
#include "xtp/ToolTipContext.h"

namespace DocumentsMenu {

namespace {

// Command id that the outer window swallows instead of passing on.
constexpr UINT kIgnoredCommand = 1494;
constexpr int kFindIcon = 693;
constexpr UINT kReportId = 1;

// One translated text serves as caption, description and tooltip alike.
void describe(CXTPControl* control, const char* key) {
    const std::wstring text = Dravik::I18n::Translate(key);
    control->SetCaption(text.c_str());
    control->SetDescription(text.c_str());
    control->SetTooltip(text.c_str());
}

} // namespace

// --- the site ---

BEGIN_MESSAGE_MAP(FormFactorPreviewControlSite, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

FormFactorPreviewControlSite::FormFactorPreviewControlSite() = default;

FormFactorPreviewControlSite::~FormFactorPreviewControlSite() {
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// The result is empty when no form factor folder is set. A backslash is added only if one is
// missing, so "C:\ff" and "C:\ff\" both give "C:\ff\FormFactorPreview".
std::wstring FormFactorPreviewControlSite::GetStatePath() {
    const std::wstring& folder = GetOptions().formFactorFolder;
    if (folder.empty())
        return {};
    const bool separated = folder.back() == L'\\' || folder.back() == L'/';
    return folder + (separated ? L"" : L"\\") + L"FormFactorPreview";
}

int FormFactorPreviewControlSite::OnCreate(LPCREATESTRUCTW cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The table is made from its saved state before the bar, whose search box filters it; its
    // window follows the bar's.
    statePath_ = GetStatePath();
    Dravik::UI::FormFactorReportControl::State state;
    state.Load(statePath_);
    report_ = std::make_unique<Dravik::UI::FormFactorReportControl>(state);
    // Failing to build either the bar or the table fails window creation with -1.
    if (!CreateToolBar() || !CreateReportControl())
        return -1;
    Layout();
    return 0;
}

bool FormFactorPreviewControlSite::CreateToolBar() {
    if (!InitCommandBars())
        return false;
    CXTPCommandBars* bars = GetCommandBars();
    UpdateCommandBarsOptions();
    bars->GetToolTipContext()->SetStyle(xtpToolTipOffice);
    bars->GetCommandBarsOptions()->ShowKeyboardCues(xtpKeyboardCuesShowWindowsDefault);
    UIModuleProxy::Instance().SetCommandBarsIconSizes(bars, CSize(16, 16), CSize(24, 24), CSize(0, 0), false);
    auto* images = new CXTPImageManager;
    // Icons are chosen for the dark or light theme once, at creation.
    LoadFormFactorToolBarIcons(*images, CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    bars->SetImageManager(images);
    CXTPToolBar* bar = bars->Add(L"FormFactor", xtpBarTop);
    if (bar == nullptr)
        return false;
    bar->EnableDocking(xtpFlagAlignTop | xtpFlagHideWrap | xtpFlagStretched);
    bar->SetFlags(xtpFlagStretched);
    bar->ShowGripper(FALSE);
    bar->SetVisible(TRUE);

    CXTPControls* controls = bar->GetControls();
    CXTPControl* label = controls->Add(xtpControlLabel, 0);
    label->SetCaption(Dravik::I18n::Translate("FormFactorView").c_str());
    // The search box is bound to the report control, which is why report_ must exist before this
    // runs.
    auto* search = new Dravik::UI::ReportControlSearchBox(report_.get());
    controls->Add(search);
    search->SetFlags(xtpFlagControlStretched);
    describe(search, "FormFactorView.SearchString");
    auto* find = new Dravik::UI::ReportControlFindButton(search);
    controls->Add(find);
    describe(find, "FormFactorView.Search");
    find->SetIconId(kFindIcon);
    // The find button sits on the bar and is also linked to the search box it serves.
    search->AddControl(find);
    // The view-mode button shows only an icon, and its command id doubles as its icon id.
    CXTPControl* viewMode = controls->Add(xtpControlButton, kViewModeCommand);
    describe(viewMode, "FormFactorView.ChangeViewMode");
    viewMode->SetIconId(kViewModeCommand);
    viewMode->SetStyle(xtpButtonIcon);
    return true;
}

bool FormFactorPreviewControlSite::CreateReportControl() {
    if (!report_->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, kReportId))
        return false;
    report_->SetSite(this);
    report_->EnableDragDrog(true);
    // The callbacks capture this. They live in report_, which the site owns, so they go away with
    // it.
    report_->onFormFactorDrag = [this](const std::wstring& name) { OnFormFactorDrag(name); };
    report_->onFormFactorDoubleClick = [this](const std::wstring& name) { OnFormFactorDoubleClick(name); };
    return true;
}

void FormFactorPreviewControlSite::OnDestroy() {
    // The next preview starts from the layout this one leaves.
    if (report_)
        report_->GetState().Save(statePath_);
    CWnd::OnDestroy();
}

void FormFactorPreviewControlSite::SetDocument(ILibrary* library, const std::wstring& relativePath,
                                               bool reload) {
    // The call does nothing before OnCreate has built the report. With a null library, the
    // relative path is passed on as the whole path.
    if (!report_)
        return;
    library_ = library;
    const std::wstring folder = library != nullptr ? GetLibraryAbsolutePath(library) : std::wstring();
    report_->SetActiveDocument(folder + relativePath, reload);
}

void FormFactorPreviewControlSite::Reload() {
    const std::wstring path = GetProviderDocumentPath();
    if (library_ == nullptr || path.empty())
        return;
    const std::wstring folder = GetLibraryAbsolutePath(library_);
    // The path below the library, sub-folders kept, so that the same document shows again.
    const bool inside = path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
    SetDocument(library_, inside ? path.substr(folder.size()) : listpaths::fileNameOf(path), true);
}

std::wstring FormFactorPreviewControlSite::GetProviderDocumentPath() const {
    const auto* provider = report_ ? report_->GetProvider() : nullptr;
    return provider != nullptr ? provider->GetDocumentPath() : std::wstring();
}

void FormFactorPreviewControlSite::OnFormFactorDoubleClick(const std::wstring& name) {
    auto* provider = report_ ? report_->GetProvider() : nullptr;
    // Nothing happens if there is no provider or it cannot select the named form factor.
    if (provider == nullptr || !provider->SelectFormFactor(name))
        return;
    report_->SetSelectedFormFactor(name);
    auto& manager = PreviewFormFactorApplyManager::Instance();
    // The manager takes the provider before the document opens, so the open can be handed the
    // chosen form factor.
    manager.Take(*provider);
    CWinApp* app = AfxGetApp();
    CDocument* opened = app != nullptr ? app->OpenDocumentFile(provider->GetDocumentPath().c_str()) : nullptr;
    // The manager is called even when the open failed or the document is not a CDvw32Doc, in which
    // case it gets null.
    manager.OnDocumentOpened(dynamic_cast<CDvw32Doc*>(opened));
}

void FormFactorPreviewControlSite::OnFormFactorDrag(const std::wstring& name) {
    auto* provider = report_ ? report_->GetProvider() : nullptr;
    if (provider == nullptr || !provider->SelectFormFactor(name))
        return;
    auto& manager = PreviewFormFactorApplyManager::Instance();
    manager.Take(*provider);
    // DragFiles returns only after the drag has finished.
    FileClipboard::Instance().DragFiles({provider->GetDocumentPath()}, DROPEFFECT_COPY);
    // Wherever the drag ended, the choice ends with it: a drop that used it has done so already.
    manager.ClearPending();
}

bool FormFactorPreviewControlSite::PrepareInsert(CFragmentPath& fragment) {
    const std::wstring name = report_ ? report_->GetFocusedFormFactor() : std::wstring();
    auto* provider = report_ ? report_->GetProvider() : nullptr;
    if (name.empty() || provider == nullptr || !provider->SelectFormFactor(name))
        return false;
    report_->SetSelectedFormFactor(name);
    // Reset clears any fields left in the shared fragment by an earlier insert.
    fragment.Reset();
    fragment.path = provider->GetDocumentPath();
    if (library_ != nullptr)
        fragment.libraryPath = L"<" + library_->GetName() + L">" + listpaths::fileNameOf(fragment.path);
    auto& manager = PreviewFormFactorApplyManager::Instance();
    manager.Take(*provider);
    // On false returns above, the fragment and the manager are untouched.
    manager.Apply(fragment);
    return true;
}

void FormFactorPreviewControlSite::InsertFocused() {
    CDVView* view = ActiveDrawingView();
    CFragmentPath& fragment = CFragmentPath::InitInstance();
    // Without an active drawing view, PrepareInsert is not called, so the manager and the
    // selection stay as they were.
    if (view != nullptr && PrepareInsert(fragment))
        view->InsertFragment(fragment);
}

BOOL FormFactorPreviewControlSite::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    // The open command acts on the focused row like a double click. Both handled commands report
    // TRUE even when there is nothing to act on.
    case kOpenCommand:
        if (report_)
            if (const std::wstring name = report_->GetFocusedFormFactor(); !name.empty())
                OnFormFactorDoubleClick(name);
        return TRUE;
    case kInsertCommand:
        InsertFocused();
        return TRUE;
    default:
        return FormFactorControlSiteBase::OnCommand(wParam, lParam);
    }
}

// --- the window ---

BEGIN_MESSAGE_MAP(FormFactorPreviewWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

FormFactorPreviewWnd::FormFactorPreviewWnd() = default;

FormFactorPreviewWnd::~FormFactorPreviewWnd() {
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int FormFactorPreviewWnd::OnCreate(LPCREATESTRUCTW cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // A table that cannot be made leaves an empty window, not a failed preview.
    if (site_.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this,
                       kSiteId)) {
        // The theme is applied only when the site window exists and a current theme is available.
        if (const auto theme = UIModuleProxy::Instance().GetCurrentTheme())
            site_.SetTheme(ListThemeOfProgramTheme(theme->Number));
    }
    return 0;
}

void FormFactorPreviewWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The site always fills the whole client area.
    if (site_.GetSafeHwnd() != nullptr)
        site_.MoveWindow(0, 0, cx, cy);
}

void FormFactorPreviewWnd::OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    // Each time the panel appears, the table is rebuilt from the provider's current document.
    if (show)
        site_.Reload();
}

BOOL FormFactorPreviewWnd::OnEraseBkgnd(CDC*) {
    // Nonzero means no background erase, because the site paints the whole area.
    return TRUE;
}

BOOL FormFactorPreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kIgnoredCommand)
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

void FormFactorPreviewWnd::SetDocument(ILibrary* library, const std::wstring& relativePath) {
    site_.SetDocument(library, relativePath, false);
}

void FormFactorPreviewWnd::SetTheme(int theme) {
    // The theme is kept in theme_ as well as being passed to the site.
    theme_ = theme;
    site_.SetTheme(theme);
}

std::shared_ptr<FormFactorPreviewWnd> CreateFormFactorPreviewWnd(CWnd* parent) {
    auto window = std::make_shared<FormFactorPreviewWnd>();
    CRect client;
    // The window is created hidden at the parent's client size. A parent without a window gives an
    // empty rectangle.
    if (parent != nullptr && parent->GetSafeHwnd() != nullptr)
        parent->GetClientRect(&client);
    // A null parent or a failed creation is logged and gives null. The unused window is then
    // released with the shared pointer.
    if (parent == nullptr ||
        !window->CreateEx(0, nullptr, L"", WS_CHILD, client, parent, FormFactorPreviewWnd::kControlId)) {
        DVLog_Write(DVLogWarning, "Failed to create form factor preview window");
        return nullptr;
    }
    return window;
}

} // namespace DocumentsMenu

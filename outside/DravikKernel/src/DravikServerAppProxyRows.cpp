// What the kernel's callback base answers when no shell overrides an operation: the kernel's
// own services where it has them, neutral answers otherwise.
#include "DravikKernel/DravikServerAppProxy.h"

#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/GenerateDumpFileContext.h"
#include "KernelState.h"

#include "DVDiagnostics/Trace.h"

bool DravikServerAppProxy::IsRibbonApplication() {
    // True, while GetFrameRibbonBar answers null, so code that branches on a ribbon must still
    // cope with having no ribbon bar.
    return true;
}

bool DravikServerAppProxy::IsSavingStateAtExit() {
    return false;
}

bool DravikServerAppProxy::IsServerMode() {
    return false;
}

std::wstring DravikServerAppProxy::BuildDate() {
    // Widens the compiler's __DATE__ text one byte per wide character; the length comes from
    // char_traits, so the terminating null is not copied.
    const char* date = __DATE__;
    return std::wstring(date, date + std::char_traits<char>::length(date));
}

HICON DravikServerAppProxy::GetApplicationIcon() {
    return nullptr;
}

UINT DravikServerAppProxy::GetDocTemplateResourceId() {
    return 0;
}

UINT DravikServerAppProxy::SetDocTemplateResourceId(UINT) {
    // The id is not stored, so GetDocTemplateResourceId keeps answering 0 afterwards and 0 comes
    // back here too.
    return 0;
}

UINT DravikServerAppProxy::GetTitleStringId() {
    return 0;
}

UINT DravikServerAppProxy::SetTitleStringId(UINT) {
    // The id is not stored, so GetTitleStringId keeps answering 0 afterwards.
    return 0;
}

GenerateDumpFileContextBase* DravikServerAppProxy::GetDumpFileContext() {
    // Function-local static: created on the first call with thread-safe initialization, and the
    // same object is returned for the rest of the process.
    static GenerateDumpFileContext context;
    return &context;
}

std::wstring DravikServerAppProxy::GetProductName() {
    // Product name and application title both come from the dump-file context, so the two always
    // match.
    return GetDumpFileContext()->GetProductName();
}

std::wstring DravikServerAppProxy::GetApplicationTitle() {
    return GetProductName();
}

Dravik::DocumentManager* DravikServerAppProxy::GetDocumentManager() {
    // Hands out the kernel's document manager singleton, one of the services this file answers
    // from the kernel itself.
    return &Dravik::DocumentManager::Instance();
}

CDvw32Doc* DravikServerAppProxy::GetActiveDocument() {
    // No document is ever active here; callers must handle null.
    return nullptr;
}

void DravikServerAppProxy::OnChangeDocumentState(CDvw32Doc*) {}

void DravikServerAppProxy::BlockPaintAllDocuments(bool) {}

void DravikServerAppProxy::RepaintAllDocuments() {}

bool DravikServerAppProxy::DropOnLibraries(CWnd*, COleDataObject*, DWORD, POINT) {
    // Drops are refused, and the drop effect 0 is DROPEFFECT_NONE, so a drag over the libraries
    // shows nothing accepted.
    return false;
}

DWORD DravikServerAppProxy::GetLibrariesDropEffect(COleDataObject*) {
    return 0;
}

CDocument* DravikServerAppProxy::CreateImageDocument(const wchar_t*) {
    // No image document is ever created, so ShowImageDocument and GetImageDocumentDib answer false
    // and null whatever they are given.
    return nullptr;
}

bool DravikServerAppProxy::ShowImageDocument(CDocument*) {
    return false;
}

const void* DravikServerAppProxy::GetImageDocumentDib(CDocument*) {
    return nullptr;
}

bool DravikServerAppProxy::ShowSketchSetGlobalDialog(std::vector<SketchSetGlobalRow>*) {
    return false;
}

void DravikServerAppProxy::ShowSelectionInTree(CDvw32Doc*) {}

void DravikServerAppProxy::StartTechRequirementLeaders() {}

CDocTemplate* DravikServerAppProxy::FindDocTemplate() {
    return nullptr;
}

void DravikServerAppProxy::AutoSaveDocuments() {}

void DravikServerAppProxy::UpdateMaterialWindow() {}

CWnd* DravikServerAppProxy::GetBirdsEyeView() {
    // Every window getter in this file answers null; callers must test the pointer before using
    // it.
    return nullptr;
}

void DravikServerAppProxy::SetBirdsEyeViewActiveView(CView*) {}

void DravikServerAppProxy::UpdateBirdsEyeViewArea() {}

void DravikServerAppProxy::RedrawBirdsEyeView() {}

CWnd* DravikServerAppProxy::GetConfigurationsControl() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetWeldTreeWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetMaterialWindow() {
    return nullptr;
}

void DravikServerAppProxy::ReloadMaterialWindow() {}

CWnd* DravikServerAppProxy::GetProductStructureWindow() {
    return nullptr;
}

bool DravikServerAppProxy::SelectWorkmixPosition(const std::function<bool(const std::wstring&)>&) {
    // The callback is never invoked, and false comes back as if no position had been chosen.
    return false;
}

CWnd* DravikServerAppProxy::GetModelTreeWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetTaskWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetFeaResultParametersWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetNcWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetStructureElementsWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetCamWindow() {
    return nullptr;
}

void DravikServerAppProxy::SelectPaneForCommand790() {}

bool DravikServerAppProxy::IsPaneForCommand790Open() {
    return false;
}

void DravikServerAppProxy::SelectPaneForCommand826() {}

bool DravikServerAppProxy::IsPaneForCommand826Open() {
    return false;
}

CWnd* DravikServerAppProxy::GetErrorWindow() {
    return nullptr;
}

CWnd* DravikServerAppProxy::GetDiagnosticsWindow() {
    return nullptr;
}

UINT DravikServerAppProxy::GetHelpContextId() {
    // No help context id exists and help pages, topics and embedded help are never shown.
    return 0;
}

bool DravikServerAppProxy::ShowHelpPage(const wchar_t*) {
    return false;
}

void DravikServerAppProxy::ShowCurrentHelpTopic() {}

void DravikServerAppProxy::ShowCurrentHelp() {}

bool DravikServerAppProxy::ShowEmbeddedHelp(const wchar_t*, DWORD) {
    return false;
}

void DravikServerAppProxy::HideEmbeddedHelp() {}

void DravikServerAppProxy::TerminateCurrentCommand2D() {
    // No command of the stand-in ever runs; the request is recorded.
    dvtrace::record(dvkernel::kTraceName, "TerminateCurrentCommand2D");
}

void DravikServerAppProxy::OnUpdateApplicationCommand(CCmdUI*) {}

UINT DravikServerAppProxy::FindApplicationCommandByKey(const Dravik::UniqueIdentifier&, int) {
    // Both key lookups answer 0 for every key, just as GetApplicationCommand answers null for
    // every id.
    return 0;
}

UINT DravikServerAppProxy::FindApplicationCommandByKeyText(const wchar_t*, int) {
    return 0;
}

std::wstring DravikServerAppProxy::GetCommandName(UINT) {
    return {};
}

std::optional<UINT> DravikServerAppProxy::SelectCommandId(CWnd*) {
    // An empty optional, rather than 0, is how this answers that nothing was selected.
    return std::nullopt;
}

bool DravikServerAppProxy::BrowseText(int, void*, const wchar_t*) {
    // Text browsing is refused and the browser name list is empty.
    return false;
}

void DravikServerAppProxy::SetTextBrowserEdit(HWND) {}

bool DravikServerAppProxy::BrowseTextByKey(UINT, UINT, void*, const wchar_t*) {
    return false;
}

std::vector<std::wstring> DravikServerAppProxy::GetTextBrowserNames(bool) {
    return {};
}

bool DravikServerAppProxy::IsApplicationNameKnown(std::wstring) {
    // Answers false even for a name just passed to AddApplicationName, since that stores nothing.
    return false;
}

void DravikServerAppProxy::AddApplicationName(const wchar_t*) {}

void* DravikServerAppProxy::GetSyspanelSelected3DObject() {
    return nullptr;
}

std::int32_t DravikServerAppProxy::GetSyspanelControl2042() {
    // The fixed value 2, unlike the zeros most getters here answer.
    return 2;
}

CXTPRibbonBar* DravikServerAppProxy::GetFrameRibbonBar(CWnd*) {
    return nullptr;
}

StatusLineProxy* DravikServerAppProxy::GetFrameStatusLine(CWnd*) {
    return nullptr;
}

CXTPCommandBars* DravikServerAppProxy::GetFrameCommandBars(CWnd*) {
    return nullptr;
}

bool DravikServerAppProxy::IsApplicationFlagB() {
    return false;
}

bool DravikServerAppProxy::IsApplicationFlagA() {
    // Stays false after SetApplicationFlagA, because that setter stores nothing.
    return false;
}

void DravikServerAppProxy::SetApplicationFlagA() {}

CWnd* DravikServerAppProxy::GetMainWindowPart() {
    return nullptr;
}

void* DravikServerAppProxy::GetFrameObjectA() {
    return nullptr;
}

void* DravikServerAppProxy::GetFrameObjectB() {
    return nullptr;
}

CWnd* DravikServerAppProxy::NewMainFrame() {
    return nullptr;
}

bool DravikServerAppProxy::SetAnalysisMode(CWnd*, int) {
    return false;
}

bool DravikServerAppProxy::GetFrameInterfaceSettings(CWnd*, FrameInterfaceSettings&) {
    return false;
}

std::int32_t DravikServerAppProxy::GetApplicationValueA() {
    return 0;
}

std::int32_t DravikServerAppProxy::GetApplicationValueB() {
    return 0;
}

std::int32_t DravikServerAppProxy::GetApplicationValueE() {
    return 0;
}

bool DravikServerAppProxy::IsApplicationStateClear() {
    // True, and nothing in this file ever makes it false.
    return true;
}

void DravikServerAppProxy::SetProfileName(const wchar_t*) {}

std::wstring DravikServerAppProxy::GetApplicationStringA() {
    return {};
}

std::wstring DravikServerAppProxy::GetApplicationStringB() {
    return {};
}

std::wstring DravikServerAppProxy::GetApplicationStringC() {
    return {};
}

void DravikServerAppProxy::MarkRecentFileList() {}

void DravikServerAppProxy::SetDefaultSystemToolbar(int, const Dravik::UniqueIdentifier&) {}

void DravikServerAppProxy::RedrawCommandBars() {}

void DravikServerAppProxy::SetCameras(const std::vector<const CDVObject*>&, const CDVObject*) {}

void DravikServerAppProxy::UpdateCommandBarControls(std::int64_t) {}

void DravikServerAppProxy::ShowCustomizeDialog(int, void*, bool, CWnd*) {}

bool DravikServerAppProxy::ShowApplicationClipart(const std::wstring&, int, const std::wstring&) {
    // Clipart calls store nothing, so visibility and rectangle queries answer false even right
    // after SetApplicationClipartVisible or MoveApplicationClipart.
    return false;
}

bool DravikServerAppProxy::OpenModelTreeClipart(const std::vector<std::uint8_t>&, const std::wstring&, int) {
    return false;
}

bool DravikServerAppProxy::IsApplicationClipartVisible(const std::wstring&, int) {
    return false;
}

void DravikServerAppProxy::SetApplicationClipartVisible(const std::wstring&, int, bool) {}

void DravikServerAppProxy::SetApplicationClipartTitle(const std::wstring&, int, const std::wstring&) {}

void DravikServerAppProxy::SetApplicationClipartSvgIcon(const std::wstring&, int, const void*,
                                                        std::uint64_t) {}

void DravikServerAppProxy::SetApplicationClipartIconId(const std::wstring&, int, UINT) {}

void DravikServerAppProxy::SetApplicationClipartIcon(const std::wstring&, int, HICON) {}

void DravikServerAppProxy::MoveApplicationClipart(const std::wstring&, int, const RECT&) {}

bool DravikServerAppProxy::GetApplicationClipartRect(const std::wstring&, int, RECT&) {
    return false;
}

bool DravikServerAppProxy::IsClipartId(int) {
    return false;
}

bool DravikServerAppProxy::ShowExpandedFormClipart(DVPaneForm*) {
    return false;
}

void DravikServerAppProxy::CloseExpandedFormClipart(DVPaneForm*) {}

Dravik::UI::MessageBar* DravikServerAppProxy::ShowMessageBar(int, const std::wstring&, const std::wstring&,
                                                             std::uint64_t) {
    // No message bar is ever created; IsValidMessageBar answers false for any pointer, null
    // included, and the id and user-data getters answer 0.
    return nullptr;
}

Dravik::UI::MessageBar* DravikServerAppProxy::ShowMessageBarWithButtons(int, const std::wstring&,
                                                                        const std::wstring&, std::uint64_t,
                                                                        const std::vector<MessageBarButton>&,
                                                                        std::function<void(UINT)>) {
    return nullptr;
}

bool DravikServerAppProxy::IsValidMessageBar(const Dravik::UI::MessageBar*) {
    return false;
}

unsigned DravikServerAppProxy::GetMessageBarId(const Dravik::UI::MessageBar*) {
    return 0;
}

std::uint64_t DravikServerAppProxy::GetMessageBarUserData(const Dravik::UI::MessageBar*) {
    return 0;
}

void DravikServerAppProxy::CloseMessageBar(unsigned) {}

void DravikServerAppProxy::CloseMessageBarObject(Dravik::UI::MessageBar*) {}

void DravikServerAppProxy::ReportCriticalError(const std::wstring&) {
    // Only the operation name is recorded; the message text is not written to the trace.
    dvtrace::record(dvkernel::kTraceName, "ReportCriticalError");
}

void DravikServerAppProxy::ShowOrsaWindows(bool) {}

void DravikServerAppProxy::OnChangeOrsaRepositoryItemStates(const std::vector<std::wstring>&) {}

void DravikServerAppProxy::OnChangeVisualItemStates(const std::vector<std::wstring>&) {}

void DravikServerAppProxy::NotifyOrsaExplorer(int) {}

int DravikServerAppProxy::GetActiveBackstageTab(CWnd*) {
    // Answers -1 while ShowBackstageTab refuses every tab, so no tab ever becomes active here.
    return -1;
}

bool DravikServerAppProxy::ShowBackstageTab(CWnd*, UINT) {
    return false;
}

void DravikServerAppProxy::CloseBackstage(CWnd*) {}

bool DravikServerAppProxy::ShowRibbonBackstagePrintPage(CWnd*,
                                                        std::shared_ptr<Dravik::Print::PrintDrawingContext>) {
    // Both print-page overloads answer false; the shared print context passed to this one is
    // released when the call ends unless the caller holds its own reference.
    return false;
}

bool DravikServerAppProxy::ShowRibbonBackstagePrintPage(CWnd*, CDvw32Doc*) {
    return false;
}

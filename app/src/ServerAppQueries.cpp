// What the kernel asks of the application object itself: its identity, documents, help,
// commands and the values it keeps.
#include "app/ServerAppProxy.h"
#include "app/TextBrowsers.h"

#include "app/Dvw32App.h"
#include "app/GenerateDumpFileAppContext.h"
#include "app/ImageDocument.h"
#include "app/KernelCommandIdentifiers.h"
#include "app/RecentFileList.h"
#include "docbrowser/LibrariesClipboard.h"
#include "frame/MainFrame.h"
#include "panels/SketchSetGlobalDlg.h"
#include "techreq/TechRequirementWindow.h"

#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/UniqueIdentifier.h"
#include "DravikUI/PaneControlSites.h"
#include "DravikUI/XML.h"
#include "win/gdi/icon.h"

#include <utility>

// --- identity ---

// The three unnamed yes/no questions of the kernel are answered from the application's ribbon
// mode, its save-at-exit flag and whether it runs as an automation server.
bool ServerAppProxy::IsRibbonApplication() {
    return app_.GetRibbonMode();
}

bool ServerAppProxy::IsSavingStateAtExit() {
    return app_.GetSaveAtExit();
}

bool ServerAppProxy::IsServerMode() {
    return app_.IsServerMode();
}

HICON ServerAppProxy::GetApplicationIcon() {
    // Resource id 0 gives null; otherwise the icon with that id is loaded from the current MFC
    // resource handle.
    const UINT id = app_.GetDocTemplateResourceId();
    return id != 0 ? ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)) : nullptr;
}

UINT ServerAppProxy::GetDocTemplateResourceId() {
    return app_.GetDocTemplateResourceId();
}

UINT ServerAppProxy::SetDocTemplateResourceId(UINT id) {
    return app_.SetDocTemplateResourceId(id);
}

UINT ServerAppProxy::GetTitleStringId() {
    return app_.GetTitleStringId();
}

UINT ServerAppProxy::SetTitleStringId(UINT id) {
    return app_.SetTitleStringId(id);
}

GenerateDumpFileContextBase* ServerAppProxy::GetDumpFileContext() {
    // A function-local static: every call returns the same object, made on first use and kept
    // until the program ends.
    static GenerateDumpFileAppContext context;
    return &context;
}

std::wstring ServerAppProxy::GetProductName() {
    return Dravik::UI::XML::GetProductName();
}

std::wstring ServerAppProxy::GetApplicationTitle() {
    // Copies the application's CString title into a new std::wstring.
    return std::wstring(app_.GetApplicationTitle().GetString());
}

// --- documents ---

CDvw32Doc* ServerAppProxy::GetActiveDocument() {
    return app_.GetActiveDocument();
}

void ServerAppProxy::OnChangeDocumentState(CDvw32Doc* document) {
    app_.OnChangeDocumentState(document);
}

void ServerAppProxy::BlockPaintAllDocuments(bool block) {
    CDvw32App::BlockPaintAllDocuments(block);
}

void ServerAppProxy::RepaintAllDocuments() {
    app_.RepaintMarkedDocuments();
}

// The libraries clipboard decides, as it does for a drop on the main window.
bool ServerAppProxy::DropOnLibraries(CWnd* window, COleDataObject* data, DWORD effect, POINT point) {
    return DocumentsMenu::LibrariesClipboard::Instance().Drop(window, data, effect, point);
}

DWORD ServerAppProxy::GetLibrariesDropEffect(COleDataObject* data) {
    return DocumentsMenu::LibrariesClipboard::Instance().GetDropEffect(data);
}

CDocument* ServerAppProxy::CreateImageDocument(const wchar_t* path) {
    return ::CreateImageDocument(path);
}

bool ServerAppProxy::ShowImageDocument(CDocument* document) {
    // A null document gives false without a call; otherwise it is shown under its own title.
    return document != nullptr && ::ShowImageDocument(document, document->GetTitle(), nullptr, true);
}

const void* ServerAppProxy::GetImageDocumentDib(CDocument* document) {
    // Null for a document that is not a CDibDoc, one without a bitmap, or when reading the
    // bitmap's header fails; otherwise the bits pointer GetBitmap reports, which GDI fills only
    // for a DIB section.
    const auto* picture = dynamic_cast<CDibDoc*>(document);
    CBitmap* bitmap = picture != nullptr ? picture->GetBitmap() : nullptr;
    BITMAP info{};
    if (bitmap == nullptr || bitmap->GetBitmap(&info) == 0)
        return nullptr;
    return info.bmBits;
}

bool ServerAppProxy::ShowSketchSetGlobalDialog(std::vector<SketchSetGlobalRow>* rows) {
    CSketchSetGlobalDlg dialog(rows, AfxGetMainWnd());
    // Modal on the main window; true only when the dialog ends with IDOK.
    return dialog.DoModal() == IDOK;
}

// The model trees are the 3D module's; the assembly structure shows the document they select in.
void ServerAppProxy::ShowSelectionInTree(CDvw32Doc* document) {
    // A null document changes nothing; the assembly structure is updated only when its window
    // already exists, so none is made here.
    if (document == nullptr)
        return;
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance())
        module->ShowSelectionInModelTrees(document);
    if (app_.GetAssemblyStructureWindow(false) != nullptr)
        Dravik::UI::AssemblyStructureControlSite::Instance().SetDocument(document);
}

// The frame opens the technical-requirements pane (command 823), whose leaders command starts.
void ServerAppProxy::StartTechRequirementLeaders() {
    // PostMessage only queues the command, so the pane is fetched and its leaders command started
    // below before the frame handles 823.
    if (CMainFrame* frame = GetMainFrame())
        frame->PostMessage(WM_COMMAND, 823, 0);
    if (auto* pane = dynamic_cast<techreq::TechRequirementWindow*>(app_.GetTechRequirementsWindow(true)))
        pane->StartLeadersCommand();
}

CDocTemplate* ServerAppProxy::FindDocTemplate() {
    // The first template that is a CDVDocTemplate; null when none of the application's templates
    // is one.
    for (CDocTemplate* docTemplate : app_.GetDocTemplates())
        if (dynamic_cast<CDVDocTemplate*>(docTemplate) != nullptr)
            return docTemplate;
    return nullptr;
}

void ServerAppProxy::AutoSaveDocuments() {
    app_.AutoSaveDocuments();
}

// --- help ---

UINT ServerAppProxy::GetHelpContextId() {
    return app_.GetHelpContextId();
}

bool ServerAppProxy::ShowHelpPage(const wchar_t* topic) {
    return app_.ShowHelpFileTopic(topic);
}

void ServerAppProxy::ShowCurrentHelpTopic() {
    // This and ShowCurrentHelp both use the current help context id; they differ only in the call
    // that shows it.
    app_.ShowHelpTopic(app_.GetHelpContextId());
}

void ServerAppProxy::ShowCurrentHelp() {
    app_.WinHelpInternal(app_.GetHelpContextId(), 1);
}

bool ServerAppProxy::ShowEmbeddedHelp(const wchar_t* topic, DWORD navigation) {
    CMainFrame* frame = GetMainFrame();
    // A null topic is passed as an empty string; false when there is no main frame.
    return frame != nullptr && frame->ShowEmbeddedHelp(topic != nullptr ? topic : L"", navigation);
}

void ServerAppProxy::HideEmbeddedHelp() {
    // Hiding is asked of the frame with a null topic and navigation 0.
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowEmbeddedHelp(nullptr, 0);
}

// --- commands and add-ons ---

void ServerAppProxy::OnUpdateApplicationCommand(CCmdUI* ui) {
    // Enabled exactly when the application has a command for the item's id; a null ui is ignored.
    if (ui != nullptr)
        ui->Enable(app_.GetApplicationCommand(ui->m_nID) != nullptr);
}

UINT ServerAppProxy::FindApplicationCommandByKey(const Dravik::UniqueIdentifier& key, int internalId) {
    return app_.FindApplicationCommandId(key, internalId);
}

UINT ServerAppProxy::FindApplicationCommandByKeyText(const wchar_t* key, int internalId) {
    // Null or empty key text, or text that TryParse rejects, gives 0 without a look-up.
    if (key == nullptr || *key == L'\0')
        return 0;
    const auto parsed = Dravik::UniqueIdentifier::TryParse(key);
    return parsed ? app_.FindApplicationCommandId(*parsed, internalId) : 0;
}

std::wstring ServerAppProxy::GetCommandName(UINT id) {
    const wchar_t* name = ::GetCommandName(id);
    // A command with no name gives an empty string rather than null.
    return name != nullptr ? name : L"";
}

bool ServerAppProxy::BrowseText(int index, void* request, const wchar_t* text) {
    app_.GetDictionaryFileName();
    return app_.GetTextBrowsers().Browse(index, request, text);
}

void ServerAppProxy::SetTextBrowserEdit(HWND edit) {
    app_.GetTextBrowsers().SetEdit(edit);
}

bool ServerAppProxy::BrowseTextByKey(UINT commandId, UINT, void* request, const wchar_t* text) {
    app_.GetDictionaryFileName();
    const int index = app_.GetTextBrowsers().FindByCommand(commandId);
    // The second UINT is ignored; a negative index from FindByCommand gives false without
    // browsing.
    return index >= 0 && app_.GetTextBrowsers().Browse(index, request, text);
}

std::vector<std::wstring> ServerAppProxy::GetTextBrowserNames(bool atMostTen) {
    std::vector<std::wstring> names;
    app_.GetTextBrowsers().GetCaptions(names);
    // With atMostTen only the first ten captions are kept, so 13 become 10; without it all are
    // returned.
    if (atMostTen && names.size() > 10)
        names.resize(10);
    return names;
}

// --- what the application keeps ---

bool ServerAppProxy::IsApplicationFlagB() {
    // Flag B is application state 2 and flag A is state 1, both answered by HasApplicationState.
    return app_.HasApplicationState(2);
}

bool ServerAppProxy::IsApplicationFlagA() {
    return app_.HasApplicationState(1);
}

void ServerAppProxy::SetApplicationFlagA() {
    app_.SetApplicationState(1);
}

// The values A and B are the fixed main-window size, E the theme's command.
std::int32_t ServerAppProxy::GetApplicationValueA() {
    return app_.GetFixedMainWindowSize().cx;
}

std::int32_t ServerAppProxy::GetApplicationValueB() {
    return app_.GetFixedMainWindowSize().cy;
}

std::int32_t ServerAppProxy::GetApplicationValueE() {
    // The theme command is cast to the kernel's 32-bit type.
    return static_cast<std::int32_t>(app_.GetThemeCommand());
}

// The strings A, B and C are the theme's name, the help file and the tutorials' folder.
std::wstring ServerAppProxy::GetApplicationStringA() {
    return app_.GetThemeName();
}

std::wstring ServerAppProxy::GetApplicationStringB() {
    return app_.GetHelpFilePath();
}

std::wstring ServerAppProxy::GetApplicationStringC() {
    return app_.GetTutorialsFolder();
}

// A recent entry that failed to open is kept in the list when the kernel asks so.
void ServerAppProxy::MarkRecentFileList() {
    // Acts only while the application is opening a recent file and only when the list exists;
    // otherwise the request is ignored.
    if (!app_.IsOpeningRecentFile())
        return;
    if (CDVRecentFileList* list = app_.GetRecentFileList())
        list->SetKeepMark(true);
}

void ServerAppProxy::ReportCriticalError(const std::wstring& text) {
    app_.ReportCriticalError(text);
}

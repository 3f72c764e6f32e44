/*
 * Holds the handlers that the kernel's command table calls. System handlers take an int64
 * argument, document handlers take the active document, and Update functions set a command's
 * enabled state, disabled reason or check. Handlers return 1 when the command counts as handled,
 * even when the dialog was cancelled or nothing happened, and 0 when it could not run. Shared
 * helpers do several jobs: they set the application's help context around a dialog and restore it
 * afterwards, and they arrange MDI windows through the frame's MDI client. They also read and flip
 * the drawing-automation switches of the shown page's kind, and they write a chosen PDM material
 * into a drawing's variables in one undo block.
 */
#include "app/CommandHandlers.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "docbrowser/SaveAsRevision.h"

#include "app/AppDlg.h"

#include "app/DocumentPipeline.h"
#include "app/Dvw32App.h"
#include "app/HtmlHelp.h"
#include "app/StartPages.h"
#include "app/SupportRequest.h"
#include "docbrowser/ChooseLibDlg.h"
#include "docbrowser/DocumentsMenuClipart.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/WorkmixClipart.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Module.h"
#include "DVDiagnostics/NotBuiltYet.h"
#include "DVPDMProxy/References.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"

#include "DVPDMProxy/Files.h"
#include "DVTextCore/I18n.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentPdm.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/SelectFolders.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/SharedAppVars.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"

#include "windows.h"

namespace dvapp::handlers {
namespace {

constexpr UINT kDocumentOpenHelp = 100100;
constexpr UINT kManageApplicationsHelp = 125800;
constexpr UINT kEditGlobalVariablesHelp = 170800;
constexpr UINT kApiReferenceFailedString = 61703;
constexpr UINT kWindowShowMaterials = 794;
constexpr UINT kMaterialUndoText = 10530;

// Prototype kinds of the new-document commands.
constexpr int kDrawingPrototype = 0;
constexpr int kPartPrototype = 1;
constexpr int kAssemblyDrawingPrototype = 3;
constexpr int kAssemblyPrototype = 4;
constexpr int kSheetMetalPrototype = 5;

// Where the update pages live.
constexpr const wchar_t* kUpdateHost = L"https://updates.dravik.example";
constexpr const wchar_t* kOstrelHomePage = L"https://www.ostrel.example";

// The MDI client of a main frame, found by its window class.
HWND mdiClientOf(CMainFrame& frame) {
    // Walks only the frame's direct children and compares class names without regard to case. Null
    // when no child is the MDI client.
    for (HWND child = ::GetWindow(frame.m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        if (::GetClassNameW(child, name, static_cast<int>(std::size(name))) > 0 &&
            lstrcmpiW(name, L"MDICLIENT") == 0)
            return child;
    }
    return nullptr;
}

// Returns 1 even without a frame or MDI client: the command counts as handled either way.
int arrangeWindows(UINT message, WPARAM how) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return 1;
    // Tabbed documents fill the client: they can only be arranged once the workbook mode is off.
    frame->SetWorkbookMode(false);
    if (HWND client = mdiClientOf(*frame))
        ::SendMessageW(client, message, how, 0);
    return 1;
}

// Success is only whether a document came back from the prototype; the kinds are the constants
// above.
int newDocument(int prototypeKind) {
    return CreateDocumentFromPrototype(prototypeKind) != nullptr ? 1 : 0;
}

// Sets the help file for the time of one context-help request.
void showHelpFile(const wchar_t* helpFile) {
    // The help topic id stays the same and only the file changes for this one request; the
    // previous id and file are put back afterwards.
    CDvw32App* app = GetDvw32App();
    if (app == nullptr)
        return;
    const std::wstring previousFile = app->GetHelpContextFile();
    const UINT previous = app->SetHelpContext(app->GetHelpContextId(), helpFile, 1);
    app->ShowContextHelp();
    app->SetHelpContext(previous, previousFile.c_str(), -1);
}

// Looks in the program folder. Any attributes at all count as present, including those of a
// directory.
bool helpFileExists(const wchar_t* helpFile) {
    const std::wstring path = DVAppendProgramPath(helpFile, 0, false);
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs a modal dialog with its help topic as the application's for that time.
template <class Dialog> void withHelpContext(UINT helpId, Dialog&& dialog) {
    // Without an application the dialog still runs, just with no help topic change. The previous
    // topic is put back after the dialog returns.
    CDvw32App* app = GetDvw32App();
    const std::wstring file = app != nullptr ? app->GetHelpContextFile() : std::wstring();
    const UINT previous = app != nullptr ? app->SetHelpContext(helpId, file.c_str(), 1) : 0;
    dialog();
    if (app != nullptr)
        app->SetHelpContext(previous, file.c_str(), -1);
}

// A null cmdUI is ignored, so update functions can pass theirs straight through.
void enable(CCmdUI* cmdUI, bool on) {
    if (cmdUI != nullptr)
        cmdUI->Enable(on ? TRUE : FALSE);
}

// Disabled, the command's button says why in its tip.
void enable(CCmdUI* cmdUI, bool on, const std::wstring& why) {
    // The reason is set only when the command is disabled; an enabled command's tip is left alone.
    enable(cmdUI, on);
    if (cmdUI != nullptr && !on)
        cmdUI->SetDisabledReason(why.c_str());
}

// Every PDM command follows the work mix.
bool isWorkMixEnabled() {
    return DVPDMWorkMix::Instance().IsEnabled();
}

// The active view when it shows a drawing (a document with 2D content); null otherwise.
CDVView* activeDrawingView() {
    // Requires both a document and its 2D content. A 3D-only document gives null, so the
    // automation commands are disabled for it.
    CDVView* view = DVGetActiveView();
    CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
    return document != nullptr && document->Cont2D() != nullptr ? view : nullptr;
}

// The automation switches that belong to the kind of the page the view shows; null when that
// page does not exist. Model pages (kind 1) are the workplane pages.
NativeSettings::Settings::DrawingAutomation* automationOfShownPage(const CDVView& view) {
    const std::vector<Dravik::Page>& pages = view.GetDvwDocument()->Cont2D()->GetPages();
    const int index = view.GetParentPage();
    // A negative or too-large page index gives null rather than reading outside the page list.
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size())
        return nullptr;
    NativeSettings::Settings& settings = GetSettings();
    // The switches belong to the global settings for a page kind, not to one document, so flipping
    // them affects every drawing's pages of that kind.
    return pages[static_cast<std::size_t>(index)].kind == Dravik::PageKind::Model
               ? &settings.workplanePageAutomation
               : &settings.ordinaryPageAutomation;
}

// The drawing commands during which the automation switches may be flipped.
struct CommandRange {
    unsigned first, last;
};
// Ranges are inclusive at both ends and are matched against the id of the command the document is
// running.
constexpr CommandRange kDrawingCommands[] = {
    {1012, 1012}, {1125, 1125}, {1640, 1644}, {1646, 1649}, {1651, 1656}, {1658, 1658},
    {1791, 1791}, {1825, 1833}, {1835, 1842}, {1850, 1854}, {2040, 2040}, {2870, 2870},
    {2882, 2882}, {2934, 2934}, {2941, 2942}, {3166, 3167}, {7304, 7304},
};

bool runsDrawingCommand(const CDvw32Doc& document) {
    if (!document.IsInCommand())
        return false;
    // A name that the command container does not know gives no id, and so no match.
    const std::optional<unsigned> id = DVCommandContainer::Instance().GetCommandId(document.GetCommandName());
    return id &&
           std::any_of(std::begin(kDrawingCommands), std::end(kDrawingCommands),
                       [&](const CommandRange& range) { return *id >= range.first && *id <= range.last; });
}

using AutomationSwitch = bool NativeSettings::Settings::DrawingAutomation::*;

// Flips the switch of the shown page's kind; the new value, or none without a drawing view
// showing an existing page.
std::optional<bool> flipAutomation(AutomationSwitch which, CDVView*& view) {
    // The view out-parameter is always written: to the active drawing view, or to null.
    view = activeDrawingView();
    auto* automation = view != nullptr ? automationOfShownPage(*view) : nullptr;
    if (automation == nullptr)
        return std::nullopt;
    // The switch flips in place and its new value is returned, so callers can pass it on.
    automation->*which = !(automation->*which);
    return automation->*which;
}

void updateAutomationCommand(AutomationSwitch which, CCmdUI* cmdUI) {
    // The active view is looked up before cmdUI is checked for null.
    CDVView* view = activeDrawingView();
    if (cmdUI == nullptr)
        return;
    if (view == nullptr) {
        enable(cmdUI, false, Dravik::I18n::Translate("commands.disabled.no_drawing"));
        return;
    }
    // Enabled only while one of the listed drawing commands runs. The check below still reflects
    // the switch while the command is disabled.
    enable(cmdUI, runsDrawingCommand(*view->GetDvwDocument()),
           Dravik::I18n::Translate("commands.disabled.no_drawing_command"));
    const auto* automation = automationOfShownPage(*view);
    cmdUI->SetCheck(automation != nullptr && automation->*which ? 1 : 0);
}

// The material variables a chosen material fills: three names (in the Russian-language kernel
// their Russian forms) and the id of the PDM system's object.
constexpr const wchar_t* kMaterialIdVariable = L"$MaterialOrsaId";

// Writes the three material names and the PDM object's id from the selection into text variables
// of the drawing, all in one undo block. Nothing happens without 2D content.
void applyMaterialSelection(CDvw32Doc& document, const DVPDMWorkMix::MaterialSelection& selection) {
    Dravik::DVDocument* content = document.Cont2D();
    if (content == nullptr)
        return;
    static const std::wstring kNames[] = {L"$Material2", L"$Material3", L"$Material4"};
    static const std::wstring kRussianNames[] = {L"$\u041c\u0430\u0442\u0435\u0440\u0438\u0430\u043b2",
                                                 L"$\u041c\u0430\u0442\u0435\u0440\u0438\u0430\u043b3",
                                                 L"$\u041c\u0430\u0442\u0435\u0440\u0438\u0430\u043b4"};
    // The variable names are chosen once per call by COUNTRY; the id variable's name is the same
    // in both.
    const std::wstring* names = COUNTRY == Russian ? kRussianNames : kNames;
    // Index 4 of the selection is the object's id; indices 0 to 2 are the three material values
    // written to names 0 to 2.
    const std::wstring& id = selection[4];

    // Everything up to end_undo_block undoes as one step.
    content->start_undo_block(0, kMaterialUndoText, 0, 0);
    bool idVariableFound = false;
    // A copy: each assignment replaces the variable in the document's list.
    const std::vector<Dravik::Variable> variables = content->GetVariables();
    // Passing the index makes create_text_var replace the variable where it stands in the list.
    for (std::size_t index = 0; index < variables.size(); ++index) {
        const std::wstring& name = variables[index].name;
        if (name.empty())
            continue;
        // Names are distinct, so a variable matches at most one material.
        for (int material = 0; material < 3; ++material)
            if (name == names[material])
                content->create_text_var(name, static_cast<int>(index), selection[material], 0, 0);
        if (name == kMaterialIdVariable) {
            content->create_text_var(name, static_cast<int>(index), id, 0, 0);
            idVariableFound = true;
        }
    }
    // An id with no id variable in the document gets a new variable appended (index -1). An empty
    // id adds none.
    if (!id.empty() && !idVariableFound)
        content->create_text_var(kMaterialIdVariable, -1, id, 0, 0);
    content->end_undo_block();
    // Created after the undo block has closed.
    DVDocRegenContext regenerate(&document, true);
}

} // namespace

// System commands --------------------------------------------------------------------------

int TechnicalSupport(std::int64_t) {
    // Returns whatever the support request reports.
    return SendSupportRequest();
}

int DocumentSaveAll(std::int64_t) {
    // Every document is held for the whole loop, so that none closes under a later save.
    const std::vector<CDvw32Doc*> documents = DocumentManager::Instance().GetDocuments();
    for (CDvw32Doc* document : documents)
        document->AddHold();
    for (CDvw32Doc* document : documents)
        SaveDocument(document);
    for (CDvw32Doc* document : documents)
        document->ReleaseHold();
    // Reports handled whatever each save returned.
    return 1;
}

int Quit(std::int64_t) {
    CDvw32App* app = GetDvw32App();
    // 0 without an application, otherwise the application's own exit result.
    return app != nullptr ? app->OnExitCommand() : 0;
}

int WindowTileHorizontal(std::int64_t) {
    return arrangeWindows(WM_MDITILE, MDITILE_HORIZONTAL);
}

int WindowCascade(std::int64_t) {
    return arrangeWindows(WM_MDICASCADE, 0);
}

int WindowArrangeIcons(std::int64_t) {
    return arrangeWindows(WM_MDIICONARRANGE, 0);
}

int WindowTileVertical(std::int64_t) {
    return arrangeWindows(WM_MDITILE, MDITILE_VERTICAL);
}

// Enabled with any document open; the reason tells why it is disabled when none is.
void UpdateArrangeWindows(CCmdUI* cmdUI) {
    enable(cmdUI, Dravik::DocumentManager::Instance().GetDocumentCount() > 0,
           Dravik::I18n::Translate("commands.disabled.no_windows"));
}

void UpdateWorkMixCommand(CCmdUI* cmdUI) {
    // Shared by every command that needs the PDM work mix.
    enable(cmdUI, isWorkMixEnabled(), Dravik::I18n::Translate("commands.disabled.no_pdm"));
}

int WindowCloseAll(std::int64_t) {
    CDvw32App* app = GetDvw32App();
    // 0 without an application.
    return app != nullptr ? app->OnCloseAllCommand() : 0;
}

int NewMainWindow(std::int64_t) {
    DravikServerAppProxy* proxy = DravikServerAppProxy::Instance();
    if (proxy == nullptr)
        return 0;
    CDvw32Doc* document = proxy->GetActiveDocument();
    // With no active document the command only opens a new empty main frame.
    if (document == nullptr)
        return proxy->NewMainFrame() != nullptr ? 1 : 0;
    // The new window shows a further view of the active drawing, made like the views it has.
    const std::vector<CRuntimeClass*> viewClasses = GetViewClasses(document);
    // Without view classes the command fails before a frame is made, so no empty frame is left
    // behind.
    if (viewClasses.empty())
        return 0;
    // A frame that is not a CFrameWnd cannot host the view, so the command reports 0.
    auto* made = dynamic_cast<CFrameWnd*>(proxy->NewMainFrame());
    if (made == nullptr)
        return 0;
    // The frame is activated before the view opens in it.
    made->ActivateFrame();
    // The result is the UI module's answer to opening the view.
    return UIModuleProxy::Instance().OpenDocumentView(document, viewClasses, made);
}

int DocumentNew(std::int64_t) {
    return newDocument(kDrawingPrototype);
}

int DocumentNewAssembly(std::int64_t) {
    return newDocument(kAssemblyDrawingPrototype);
}

int DocumentNew3D(std::int64_t) {
    return newDocument(kPartPrototype);
}

int DocumentNew3DAssembly(std::int64_t) {
    return newDocument(kAssemblyPrototype);
}

int DocumentNewSheetPart(std::int64_t) {
    return newDocument(kSheetMetalPrototype);
}

// Needs both the application and its document manager. The open dialog runs with its own help
// topic, and the previous topic is restored afterwards.
int DocumentOpen(std::int64_t) {
    CDvw32App* app = GetDvw32App();
    if (app == nullptr || app->m_pDocManager == nullptr)
        return 0;
    const std::wstring file = app->GetHelpContextFile();
    const UINT previous = app->SetHelpContext(kDocumentOpenHelp, file.c_str(), 1);
    app->m_pDocManager->OnFileOpen();
    app->SetHelpContext(previous, file.c_str(), -1);
    return 1;
}

int Settings(std::int64_t) {
    // The customise sheet belongs to the main frame's frame tools.
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr && frame->m_hWnd != nullptr)
        frame->ShowCustomizeDialog(0);
    return 1;
}

int APIReference(std::int64_t) {
    const std::wstring path = DVAppendProgramPath(L"dravikapi.chm", 0, false);
    // A failure is reported in a message box, and the command still counts as handled.
    if (!OpenHtmlHelp(path.c_str(), kHelpDisplayTopic, 0))
        DVMessageBox::Show(DVLoadString(kApiReferenceFailedString).c_str(), MB_OK | MB_ICONERROR);
    return 1;
}

int DocumentSetAccess(std::int64_t) {
    if (IsDocumentProtectionDisabled())
        return 0;
    // From the program folder only: a bare name would also be looked for in the system folder.
    const std::wstring path = DVAppendProgramPath(L"DVDocAccess.dll", 0, false);
    // Loaded and initialised through the module helper; it is shut down and unloaded below on
    // every path where it loaded.
    HMODULE module = Dravik::Module::loadMfcAndInitialize(path.c_str(), 0);
    using Wizard = int (*)(HWND);
    // The wizard is looked up by its exported name; a missing export is treated like a missing
    // module.
    const auto wizard =
        module ? reinterpret_cast<Wizard>(GetProcAddress(module, "ShowDocAccessWizard")) : nullptr;
    int result = 0;
    if (wizard != nullptr) {
        // The session language is restored before the wizard shows its text.
        GlobalContainer::Instance().RestoreSessionLanguage();
        const CMainFrame* frame = GetMainFrame();
        result = wizard(frame != nullptr ? frame->m_hWnd : nullptr);
    } else {
        DVMessageBox::Show(L"Cannot load module DVDocAccess.dll", MB_ICONERROR);
    }
    if (module != nullptr)
        Dravik::Module::shutdownAndUnloadMfc(module);
    // The wizard's own result, or 0 when it could not be run.
    return result;
}

void UpdateDocumentSetAccess(CCmdUI* cmdUI) {
    // Mirrors DocumentSetAccess's first check, so the command shows disabled exactly when it would
    // do nothing.
    enable(cmdUI, !IsDocumentProtectionDisabled(),
           Dravik::I18n::Translate("commands.disabled.protection_off"));
}

int LibraryConfigurationNew(std::int64_t) {
    // 1 only when a new configuration was created in the global group.
    return DocumentsMenu::CreateNewConfiguration(DocumentsMenu::GlobalCfgGroup()) != nullptr ? 1 : 0;
}

int LibraryConfigurationOpen(std::int64_t) {
    DocumentsMenu::OpenConfiguration(DocumentsMenu::GlobalCfgGroup());
    return 1;
}

int WindowOpenLibraryOrsa(std::int64_t) {
    // Requires the PDM work mix; the main window is the parent of the choice.
    if (!isWorkMixEnabled())
        return 0;
    const CWnd* main = UIModuleProxy::Instance().GetMainWindow();
    DocumentsMenu::OpenConfigurationFromORSA(DocumentsMenu::GlobalCfgGroup(),
                                             main != nullptr ? main->GetSafeHwnd() : nullptr);
    return 1;
}

int ManageApplications(std::int64_t) {
    // Running commands are ended before the dialog opens.
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        proxy->TerminateAllCommands(nullptr, true);
    withHelpContext(kManageApplicationsHelp, [] {
        CDVAppDlg dialog(GetMainFrame());
        dialog.DoModal();
    });
    return 1;
}

int EditMacros(std::int64_t) {
    // Requires the edit module. A missing macro manager still counts as handled.
    if (!EditModuleProxy::Instance().IsLoaded())
        return 0;
    if (IMacroManager* macros = MacroManagerInstance())
        macros->ShowWindow(1);
    return 1;
}

int EditMaterials(std::int64_t) {
    // Forwarded to the main frame as its own window command, which shows the materials.
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr && frame->m_hWnd != nullptr)
        frame->SendMessage(WM_COMMAND, kWindowShowMaterials, 0);
    return 1;
}

int LibraryConfigurationSaveAll(std::int64_t) {
    DocumentsMenu::SaveAllConfigurations(DocumentsMenu::GlobalCfgGroup());
    return 1;
}

int LibraryConfigurationCloseAll(std::int64_t) {
    DocumentsMenu::CloseAllConfigurations(DocumentsMenu::GlobalCfgGroup());
    return 1;
}

void UpdateLibraryConfigurations(CCmdUI* cmdUI) {
    // Enabled only while the global group holds at least one configuration, as Save All and Close
    // All need.
    enable(cmdUI, DocumentsMenu::GlobalCfgGroup().GetCount() > 0,
           Dravik::I18n::Translate("commands.disabled.no_configuration"));
}

int FEAHelp(std::int64_t) {
    // Opens the help file's context help the way showHelpFile does; the matching Update function
    // enables it only when the file exists.
    showHelpFile(L"FEA.chm");
    return 1;
}

void UpdateFEAHelp(CCmdUI* cmdUI) {
    // Disabled when the help file is not in the program folder.
    enable(cmdUI, helpFileExists(L"FEA.chm"),
           Dravik::I18n::Translate("commands.disabled.help_not_installed"));
}

int DynamicsHelp(std::int64_t) {
    showHelpFile(L"DVDynamics.chm");
    return 1;
}

void UpdateDynamicsHelp(CCmdUI* cmdUI) {
    enable(cmdUI, helpFileExists(L"DVDynamics.chm"),
           Dravik::I18n::Translate("commands.disabled.help_not_installed"));
}

int LibraryConfigurationEdit(std::int64_t) {
    // The documents browser's pane comes forward showing the flat list of libraries.
    constexpr UINT kDocumentsPane = 1004;
    CMainFrame* frame = GetMainFrame();
    // Both the frame and the documents pane must exist, or the command reports 0.
    CXTPDockingPane* pane = frame != nullptr && frame->m_hWnd != nullptr
                                ? frame->GetPaneManager().FindPane(kDocumentsPane)
                                : nullptr;
    CDvw32App* app = GetDvw32App();
    if (pane == nullptr || app == nullptr)
        return 0;
    frame->GetPaneManager().ShowPane(pane);
    // The libraries list is shown only when the drawing-menu window is the documents-menu dialog.
    if (auto* panel = dynamic_cast<DocumentsMenu::DocumentsMenuDlg*>(app->GetDrawMenuWindow(true)))
        panel->ShowLibrariesList(true);
    return 1;
}

int WindowOpenLibrary(std::int64_t) {
    CChooseLibDlg dialog(GetMainFrame());
    // OK without a chosen row opens nothing.
    if (dialog.DoModal() == IDOK && dialog.GetLibrary() != nullptr)
        OpenLibraryClipart(dialog.GetLibrary(), nullptr, nullptr);
    return 1;
}

int OpenFolderWindow(std::int64_t) {
    const CMainFrame* frame = GetMainFrame();
    // Only the first chosen folder opens; the others are ignored.
    const std::vector<std::wstring> folders =
        SelectFolders(frame != nullptr ? frame->GetSafeHwnd() : nullptr, nullptr, nullptr, true, false);
    // No folder chosen: nothing opens.
    if (folders.empty() || folders.front().empty())
        return 0;
    OpenFolderClipart(folders.front(), nullptr, nullptr);
    return 1;
}

// The object a person chooses in the PDM system's own dialog opens in a reference pane of its
// own; a reference that does not read as an identifier opens nothing.
int WindowOpenOrsa(std::int64_t) {
    if (!isWorkMixEnabled())
        return 0;
    // PDM failures are reported by the exception itself and do not escape; the command is still
    // handled.
    try {
        const CWnd* main = UIModuleProxy::Instance().GetMainWindow();
        const std::wstring chosen = dvpdm::ChooseReference(main != nullptr ? main->GetSafeHwnd() : nullptr);
        // TryParse gives nothing for an empty or unreadable reference, as when the dialog was
        // cancelled.
        if (const std::optional<Dravik::UniqueIdentifier> reference =
                Dravik::UniqueIdentifier::TryParse(chosen))
            OpenWorkmixClipart(*reference);
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    }
    return 1;
}

int EnableAutoParameterization(std::int64_t) {
    CDVView* view = nullptr;
    const std::optional<bool> on =
        flipAutomation(&NativeSettings::Settings::DrawingAutomation::parameterization, view);
    // The annotation module gets the new value for the view, but only when a switch was flipped.
    if (on) {
        if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
            annotate->SetAutoParameterization(view, *on);
    }
    return 1;
}

int EnableAutoDimensions(std::int64_t) {
    CDVView* view = nullptr;
    // Only the setting flips; no module is told.
    flipAutomation(&NativeSettings::Settings::DrawingAutomation::dimensions, view);
    return 1;
}

void UpdateEnableAutoParameterization(CCmdUI* cmdUI) {
    // Enabled while a drawing command runs; checked from the shown page's switch.
    updateAutomationCommand(&NativeSettings::Settings::DrawingAutomation::parameterization, cmdUI);
}

void UpdateEnableAutoDimensions(CCmdUI* cmdUI) {
    updateAutomationCommand(&NativeSettings::Settings::DrawingAutomation::dimensions, cmdUI);
}

int WindowStartPage(std::int64_t) {
    OpenStartPages();
    return 1;
}

// Reports handled without doing anything.
int DoNothing(std::int64_t) {
    return 1;
}

std::wstring UpdatePageAddress(bool ostrel, const std::wstring& language, const std::wstring& product) {
    // Ostrel configurations go to the fixed home page, and language and product are ignored.
    if (ostrel)
        return kOstrelHomePage;
    wchar_t address[1024];
    // The product is bounded by its length through %.*s. For language "en" and product "X" the
    // query ends with lang=en&product=X&platform=x64.
    const int written = swprintf_s(
        address, std::size(address),
        L"%s/check_for_updates/index.php?major=%d&minor=%d&build=%d&revision=%d&lang=%s&product=%.*s"
        L"&platform=%s",
        kUpdateHost, 18, 0, 21, 0, language.c_str(), static_cast<int>(product.size()), product.data(),
        L"x64");
    // A failed format gives an empty address.
    return written < 0 ? std::wstring() : std::wstring(address, static_cast<size_t>(written));
}

int CheckForUpdates(std::int64_t) {
    GlobalContainer& kernel = GlobalContainer::Instance();
    // The product is the one the configuration runs as, which the callback object knows.
    DravikServerAppProxy* callback = DravikServerAppProxy::Instance();
    // Without the callback object the product is empty.
    const std::wstring product = callback != nullptr ? callback->GetProductName() : std::wstring();
    const std::wstring address = UpdatePageAddress(kernel.IsOstrel(), kernel.GetLocaleAlpha2Code(), product);
    // The address opens in the system's handler for it; the result is not checked, and the command
    // counts as handled.
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOW);
    return 1;
}

// Document commands ------------------------------------------------------------------------
// The kernel runs these only with its active document. Those whose work is the kernel's own
// document operation answer 0 (not handled) while that operation is not available.

int WindowOpen(CDvw32Doc* document) {
    // 0 when no new window was made for the document.
    return new_window(document) != nullptr ? 1 : 0;
}

// The photo view is the 3D module's rendering: offered only while an attached module has one.
void UpdatePhotoView(CDvw32Doc*, CCmdUI* cmdUI) {
    // Enabled only while an attached 3D module reports a photo view.
    const CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    enable(cmdUI, module != nullptr && module->HasPhotoView(),
           Dravik::I18n::Translate("commands.disabled.no_photo_view"));
}

int ViewPhoto(CDvw32Doc* document) {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    // Only the low byte of the module's result is returned; 0 without a module.
    return module != nullptr ? module->ViewPhoto(document) & 0xFF : 0;
}

int PhotoProperties(CDvw32Doc* document) {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    return module != nullptr ? module->PhotoProperties(document) & 0xFF : 0;
}

// Closing waits for SaveModified. When it refuses, for instance because the person cancels the
// save prompt, the document stays open and the command reports 0.
int DocumentClose(CDvw32Doc* document) {
    if (document == nullptr || !document->SaveModified())
        return 0;
    document->OnCloseDocument();
    return 1;
}

// These save handlers pass on the result of the pipeline function they call.
int DocumentSaveAs(CDvw32Doc* document) {
    return SaveDocumentAs(document);
}

int DocumentSaveCopy(CDvw32Doc* document) {
    return SaveDocumentCopy(document);
}

int DocumentSaveOrsa(CDvw32Doc* document) {
    return SaveDocumentToOrsa(document);
}

int DocumentSaveOrsaAssembly(CDvw32Doc* document) {
    return SaveDocumentVersionsToOrsa(document);
}

// The revision save gets two callbacks. One saves the document's versions to the PDM system at the
// given path; the other finds the assembly window of the PDM system.
int DocumentSaveAsRevision(CDvw32Doc* document) {
    return ::DocumentSaveAsRevision(
        document,
        [](CDvw32Doc* saved, const std::wstring& path, int madeHere) {
            return SaveDocumentVersionsToOrsa(saved, path, madeHere);
        },
        []() -> COrsaAssemblyWnd* {
            CDvw32App* app = GetDvw32App();
            return app != nullptr ? dynamic_cast<COrsaAssemblyWnd*>(app->GetOrsaAssemblyWindow(true, false))
                                  : nullptr;
        });
}

// Whether a PDM command of a drawing can run now: a drawing embedded in another goes to the
// PDM system through the drawing that holds it.
bool canRunPdmDocumentCommand(const CDvw32Doc* document) {
    // Needs a document that is not embedded in another drawing, with the work mix on.
    return document != nullptr && document->GetEmbeddedLinkId().empty() && isWorkMixEnabled();
}

// Why a PDM command of a drawing cannot run now.
std::wstring whyNoPdmDocumentCommand(const CDvw32Doc* document) {
    // Reasons are tried in the same order as the checks: no document, then embedded, then no PDM.
    return Dravik::I18n::Translate(document == nullptr ? "commands.disabled.no_drawing"
                                   : !document->GetEmbeddedLinkId().empty()
                                       ? "commands.disabled.embedded_drawing"
                                       : "commands.disabled.no_pdm");
}

void UpdatePdmSave(CDvw32Doc* document, CCmdUI* cmdUI) {
    // The reason is worked out on every update, even when the command is enabled.
    enable(cmdUI, canRunPdmDocumentCommand(document), whyNoPdmDocumentCommand(document));
}

int DocumentSave(CDvw32Doc* document) {
    return SaveDocument(document);
}

int CheckDocumentLinks(CDvw32Doc* document) {
    if (document != nullptr)
        document->CheckLinks();
    return 1;
}

int SelectOrsaMaterial(CDvw32Doc* document) {
    if (document == nullptr || !isWorkMixEnabled())
        return 0;
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    // The document is looked up in the work mix by its path.
    const std::shared_ptr<DVPDMFileObject> file = workMix.FindFile(std::wstring(document->GetPathName()));
    // A document unknown to the work mix has nothing to choose for, yet the command counts as
    // handled.
    if (file == nullptr)
        return 1;
    const Dravik::DocumentPdmLink* link = document->FindPdmLink();
    const CFrameWnd* frame = document->FindFrame();
    DVPDMWorkMix::MaterialSelection selection;
    // The document's PDM link, when there is one, gives its nomenclature to the choice; the frame
    // is the dialog's parent.
    if (workMix.SelectMaterial(*file, link != nullptr ? link->nomenclature.get() : nullptr,
                               frame != nullptr ? frame->m_hWnd : nullptr, selection))
        applyMaterialSelection(*document, selection);
    return 1;
}

void UpdateSelectOrsaMaterial(CDvw32Doc* document, CCmdUI* cmdUI) {
    // Same conditions and reasons as the PDM save commands.
    enable(cmdUI, canRunPdmDocumentCommand(document), whyNoPdmDocumentCommand(document));
}

int EditGlobalVariables(CDvw32Doc*) {
    // The shared variables dialog runs with its own help topic; the document argument is not used.
    withHelpContext(kEditGlobalVariablesHelp, [] {
        const CMainFrame* frame = GetMainFrame();
        CSharedAppVars::RunEditDlg(frame != nullptr ? frame->m_hWnd : nullptr);
    });
    return 1;
}

} // namespace dvapp::handlers

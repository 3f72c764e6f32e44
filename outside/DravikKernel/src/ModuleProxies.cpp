/*
 * Implements the host's side of two optional modules, Annotate and LT. Each module's Instance
 * returns its shared object only while that module's attach count is positive. Many calls just
 * record themselves in the kernel trace. The others do their work here: opening a document through
 * the document manager, placing technical-requirement leaders and notes inside an undo block,
 * offering a menu of document variables, and evaluating an expression. Export picks a target with
 * a file dialog or the vault's add-document dialog, then writes the page and logs the outcome.
 */
#include "DravikKernel/ModuleProxies.h"

#include "KernelState.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Trace.h"
#include "DVPDMProxy/AddDocument.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/PageExport.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "afxwin.h"
#include "pal/text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwchar>

namespace {

// How many times each module attached: a module loaded twice detaches twice.
std::atomic<int> g_annotate{0};
std::atomic<int> g_lt{0};

// Decrements the count but never below zero. The compare-exchange reloads the value and retries if
// another thread changed it, and the loop stops once it reads 0, so an extra Detach leaves the
// count at 0.
void detach(std::atomic<int>& count) {
    int value = count.load();
    while (value > 0 && !count.compare_exchange_weak(value, value - 1)) {
    }
}

// The property form's child that the module's panel is.
constexpr int kAnnotatePanelId = 32;

void moduleProxiesRecord(const std::string& call) {
    dvtrace::record(dvkernel::kTraceName, call);
}

// A null string is traced as empty.
std::string moduleProxiesText(const wchar_t* s) {
    return pal::text::toUtf8(s ? s : L"");
}

} // namespace

namespace dvkernel {
// Sets both counts to 0, so both Instance calls return null until the next Attach.
void resetModuleProxies() {
    g_annotate = 0;
    g_lt = 0;
}
} // namespace dvkernel

// The object is created once and kept across attach and detach; while the count is 0, Instance
// returns null instead.
AnnotateModuleProxy* AnnotateModuleProxy::Instance() {
    static AnnotateModuleProxy* instance = new AnnotateModuleProxy;
    return g_annotate > 0 ? instance : nullptr;
}

void AnnotateModuleProxy::Attach() {
    ++g_annotate;
}

void AnnotateModuleProxy::Detach() {
    detach(g_annotate);
}

// Mode 0 is the plain open of a document with the document manager's parameters (`options`, a
// DocInitParams; the defaults when null); the other modes are the module's own uses of a path.
CDvw32Doc* AnnotateModuleProxy::OpenFile(const wchar_t* path, int mode, int page, void* options) {
    moduleProxiesRecord("AnnotateModuleProxy::OpenFile(" + moduleProxiesText(path) + "," +
                        std::to_string(mode) + "," + std::to_string(page) + ")");
    if (mode != 0 || path == nullptr)
        return nullptr;
    // A non-null options pointer is read as a DocInitParams and copied, so the caller must pass
    // that type or null.
    const DocInitParams params = options != nullptr ? *static_cast<const DocInitParams*>(options)
                                                    : DocumentManager::GetDefaultInitParams();
    std::wstring error;
    CDvw32Doc* document = DocumentManager::Instance().OpenDocumentFile(path, params, &error);
    // A failed open is logged with the manager's error text, and null is returned.
    if (document == nullptr)
        DVLog_Write(DVLogOptionalFailure, "%s", pal::text::toUtf8(error).c_str());
    return document;
}

// The stand-in places the leader itself: from a mark right of the page's middle, one below the
// other for each leader already there, to the middle of the page.
bool AnnotateModuleProxy::CreateTechRequirementLeader(CDVView* view, int index, std::optional<int> page) {
    moduleProxiesRecord("AnnotateModuleProxy::CreateTechRequirementLeader(" + std::to_string(index) + ")");
    CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
    Dravik::TechRequirementManager* manager = Dravik::GetTechRequirementManager(document);
    // Fails when no manager comes back for the view's document.
    if (manager == nullptr)
        return false;
    // Without an explicit page, the view's parent page is used; a page outside the document's page
    // list fails.
    const int on = page.value_or(view->GetParentPage());
    const auto& pages = document->Cont2D()->GetPages();
    if (on < 0 || on >= static_cast<int>(pages.size()))
        return false;
    // Counts the inscriptions of every requirement already on this page, so that the new leader's
    // start can be stacked below them.
    std::size_t placed = 0;
    for (const TechRequirement* requirement : manager->GetAll())
        for (const auto& inscription : requirement->GetInscriptions())
            placed += inscription.page == static_cast<std::uint32_t>(on) ? 1 : 0;
    const Dravik::Page& sheet = pages[static_cast<std::size_t>(on)];
    Dravik::TechReqInscription leader;
    leader.page = static_cast<std::uint32_t>(on);
    // On a 400 by 300 sheet with 3 leaders placed, the end is (200, 150) and the start is (260,
    // 150+40+30 = 220). The offset repeats every 8 leaders and is capped at the height minus 10,
    // here 290.
    leader.x2 = sheet.width / 2;
    leader.y2 = sheet.height / 2;
    leader.x1 = leader.x2 + 60;
    leader.y1 = std::min(leader.y2 + 40 + 10.0 * static_cast<double>(placed % 8), sheet.height - 10);
    // The UndoBlock makes the added inscription one undo step; the step closes when the function
    // returns.
    Dravik::UndoBlock block(document, TechRequirement::GetUndoName(1));
    return manager->AddInscription(index, leader);
}

// The stand-in writes the text itself: the sheet's technical notes, placed anew.
bool AnnotateModuleProxy::CreateTechRequirementsText(CDVView* view) {
    moduleProxiesRecord("AnnotateModuleProxy::CreateTechRequirementsText");
    CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
    Dravik::TechRequirementManager* manager = Dravik::GetTechRequirementManager(document);
    if (manager == nullptr)
        return false;
    Dravik::UndoBlock block(document, TechRequirement::GetUndoName(1));
    // The notes go on the view's parent page, and the undo block wraps their placement.
    return manager->PlaceTechNotes(view->GetParentPage());
}

void AnnotateModuleProxy::OnTechRequirementLeadersEnded(CDvw32Doc*) {
    moduleProxiesRecord("AnnotateModuleProxy::OnTechRequirementLeadersEnded");
}

void AnnotateModuleProxy::SetAutoParameterization(CDVView* view, bool on) {
    moduleProxiesRecord(std::string("AnnotateModuleProxy::SetAutoParameterization(") +
                        (view != nullptr ? "view" : "null") + "," + (on ? "1" : "0") + ")");
}

bool AnnotateModuleProxy::ShowPanel(CWnd* propertyForm, CDvw32Doc*) {
    moduleProxiesRecord("AnnotateModuleProxy::ShowPanel");
    // Fails if the form is missing or its window no longer exists.
    if (propertyForm == nullptr || !::IsWindow(propertyForm->m_hWnd))
        return false;
    // No object of ours behind it: the form's close by id destroys it whole.
    return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, propertyForm->m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAnnotatePanelId)), nullptr,
                             nullptr) != nullptr;
}

void AnnotateModuleProxy::OnChangeSettings(const NativeSettings::Settings&) {
    moduleProxiesRecord("AnnotateModuleProxy::OnChangeSettings");
}

bool AnnotateModuleProxy::LoadState(const wchar_t* keyPath) {
    moduleProxiesRecord("AnnotateModuleProxy::LoadState(" + moduleProxiesText(keyPath) + ")");
    // Only traced; it reports success without reading anything.
    return true;
}

bool AnnotateModuleProxy::SaveState(const wchar_t* keyPath) {
    moduleProxiesRecord("AnnotateModuleProxy::SaveState(" + moduleProxiesText(keyPath) + ")");
    // Only traced; it reports success without writing anything.
    return true;
}

void AnnotateModuleProxy::OpenSettingsPage(const wchar_t* name) {
    moduleProxiesRecord("AnnotateModuleProxy::OpenSettingsPage(" + moduleProxiesText(name) + ")");
}

LTModuleProxy* LTModuleProxy::Instance() {
    static LTModuleProxy* instance = new LTModuleProxy;
    return g_lt > 0 ? instance : nullptr;
}

void LTModuleProxy::Attach() {
    ++g_lt;
}

void LTModuleProxy::Detach() {
    detach(g_lt);
}

bool LTModuleProxy::OnCommand(unsigned id, CDvw32Doc* document) {
    // The stand-in module has no commands of its own: it is offered each and declines.
    moduleProxiesRecord("LTModuleProxy::OnCommand(" + std::to_string(id) + "," +
                        (document ? "document" : "null") + ")");
    return false;
}

std::vector<ImportExportItem> LTModuleProxy::GetExportFormats(CDvw32Doc* document) {
    // No document gives no formats. The position in the returned list is the formatIndex that
    // Export takes.
    if (document == nullptr)
        return {};
    // Only formats this kernel writes itself are offered: a format it would only pretend to
    // write is worse than none.
    return {{L"PDF document", L"pdf"}, {L"PNG picture", L"png"}, {L"TIFF picture", L"tif"}};
}

// Returns the chosen variable's name. It returns nothing with no document, no candidates, or a
// dismissed menu. Mode 2 lists only Real variables; other modes list every named variable.
std::optional<std::wstring> LTModuleProxy::InsertVariable(CDvw32Doc* document, bool, int mode) {
    if (document == nullptr)
        return std::nullopt;
    // The stand-in's dialog is a menu of the names at the pointer.
    const auto& variables = document->Cont2D()->GetVariables();
    HMENU menu = ::CreatePopupMenu();
    std::vector<std::wstring> names;
    for (const Dravik::Variable& variable : variables) {
        if (variable.name.empty() || (mode == 2 && variable.type != Dravik::VarType::Real))
            continue;
        // Pushing the name before appending the item makes names.size() the item's id, 1 for the
        // first, so 0 can mean no choice.
        names.push_back(variable.name);
        ::AppendMenuW(menu, MF_STRING, names.size(), variable.name.c_str());
    }
    POINT at{};
    ::GetCursorPos(&at);
    CWnd* owner = UIModuleProxy::Instance().GetMainWindow();
    // With TPM_RETURNCMD the picked id is returned rather than sent as a command. The menu is not
    // shown at all when there is nothing to pick.
    const auto chosen = names.empty()
                            ? 0
                            : ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                               owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr);
    ::DestroyMenu(menu);
    // An id outside 1 to names.size() means nothing was chosen; id 3 gives names[2].
    if (chosen < 1 || static_cast<std::size_t>(chosen) > names.size())
        return std::nullopt;
    return names[static_cast<std::size_t>(chosen) - 1];
}

// When the text evaluates to a finite number, it is replaced by that value; otherwise the text is
// left alone and false is returned. %.10g keeps ten significant digits, so 1/3 becomes
// 0.3333333333 and 2.50 becomes 2.5.
bool LTModuleProxy::CalculateExpression(CDvw32Doc* document, std::wstring& moduleProxiesText) {
    const std::optional<double> value =
        Dravik::EvaluateRealExpression(moduleProxiesText, document != nullptr ? document->Cont2D() : nullptr);
    if (!value || !std::isfinite(*value))
        return false;
    wchar_t result[64];
    std::swprintf(result, 64, L"%.10g", *value);
    moduleProxiesText = result;
    return true;
}

namespace {

// The name a document's export is proposed under: its title without the drawing's extension.
std::wstring exportName(const CDvw32Doc& document, const std::wstring& extension) {
    std::wstring stem(document.GetTitle());
    // The stem is cut only at a dot past position 0, so "Plate.dv" with pdf gives "Plate.pdf",
    // while ".x" keeps its dot and gives ".x.pdf".
    if (const size_t dot = stem.find_last_of(L'.'); dot != std::wstring::npos && dot > 0)
        stem.resize(dot);
    // An empty title falls back to "Drawing".
    if (stem.empty())
        stem = L"Drawing";
    return stem + L"." + extension;
}

std::wstring chooseExportFile(const ImportExportItem& format, const std::wstring& proposed) {
    FileDialogInfo info;
    info.open = false;
    info.defaultExtension = format.extension;
    info.fileName = proposed;
    info.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // The filter uses | separators and ends with ||, e.g. "PDF document (*.pdf)|*.pdf||".
    info.filter = format.description + L" (*." + format.extension + L")|*." + format.extension + L"||";
    info.title = L"Export";
    return UIModuleProxy::Instance().SelectFile(info, UIModuleProxy::Instance().GetMainWindow());
}

// A place in the PDM system's vault, registered there before the file is written, as every file
// the program puts into the system is; empty when the person cancels or the system refuses.
std::wstring chooseExportInVault(const ImportExportItem& format, const std::wstring& proposed) {
    // Without a connection, the user is told why, and nothing is chosen before any dialog opens.
    if (!DVPDMWorkMix::Instance().IsConnected()) {
        DVMessageBox::Show(L"Connect to the PDM system to export a drawing into it.",
                           MB_OK | MB_ICONINFORMATION);
        return {};
    }
    try {
        CWnd* owner = UIModuleProxy::Instance().GetMainWindow();
        DVPDMAddDialogResult chosen;
        if (!dvpdm::RunAddDocumentDialog(owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                                         DVPDMAddDialogParameters(proposed, {format.extension}), chosen) ||
            chosen.fileName.empty() || chosen.folder == nullptr)
            return {};
        // The file name is placed directly under the chosen folder's path. The path is returned
        // only if the system registered the document.
        const std::wstring path = chosen.folder->GetPath() + L"\\" + chosen.fileName;
        return dvpdm::AddDocument(path, *chosen.folder) != nullptr ? path : std::wstring();
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    }
    return {};
}

} // namespace

bool LTModuleProxy::Export(CDvw32Doc* document, bool toOrsa, int formatIndex) {
    const std::vector<ImportExportItem> formats = GetExportFormats(document);
    // An out-of-range index fails. This also covers a null document, which has no formats, so it
    // is never dereferenced.
    if (formatIndex < 0 || static_cast<size_t>(formatIndex) >= formats.size())
        return false;
    const ImportExportItem& format = formats[static_cast<size_t>(formatIndex)];
    const std::wstring proposed = exportName(*document, format.extension);
    const std::wstring path =
        toOrsa ? chooseExportInVault(format, proposed) : chooseExportFile(format, proposed);
    // An empty path, from a cancel or a refusal, ends without writing anything.
    if (path.empty())
        return false;
    std::wstring error;
    // A failed write is both logged and shown to the user with the writer's message.
    if (!Dravik::ExportPage(*document, path, format.extension, error)) {
        DVLog_Write(DVLogOptionalFailure, "Export failed: %s", pal::text::toUtf8(error).c_str());
        DVMessageBox::Show(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Only a successful export is traced and logged, with the document's title and the target
    // path.
    moduleProxiesRecord("LTModuleProxy::Export(" + std::to_string(formatIndex) +
                        (toOrsa ? ",orsa)" : ",file)"));
    DVLog_Write(DVLogProgress, "Exported \"%s\" to %s",
                pal::text::toUtf8(std::wstring(document->GetTitle())).c_str(),
                pal::text::toUtf8(path).c_str());
    return true;
}

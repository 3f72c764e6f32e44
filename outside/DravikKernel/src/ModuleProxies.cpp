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
#include "DravikKernel/TitleBlock.h"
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

void detach(std::atomic<int>& count) {
    int value = count.load();
    while (value > 0 && !count.compare_exchange_weak(value, value - 1)) {
    }
}

// The property form's child that the module's panel is.
constexpr int kAnnotatePanelId = 32;

// The name of the text elements that hold a sheet's placed requirements.
constexpr const wchar_t* kTechRequirementsTextName = L"TechnicalRequirementsText";

// Where a sheet's requirement notes go: inside its frame, over the width of its title block and
// above it; millimetres on the page. A sheet without a frame or a block takes the usual ones.
struct NotesArea {
    double left = 0, right = 0, bottom = 0, top = 0;
};

NotesArea notesArea(const Dravik::DVDocument& content, int page) {
    const Dravik::Page& sheet = content.GetPages()[static_cast<std::size_t>(page)];
    double margins[4] = {20, 5, 5, 5}; // left, right, top, bottom
    double blockRight = sheet.width - 5, blockBottom = 5;
    for (const Dravik::Element& e : content.GetElements()) {
        if (static_cast<int>(e.page) != page)
            continue;
        if (e.kind == Dravik::ElementKind::SheetFrame && e.coords.size() == 4)
            std::copy(e.coords.begin(), e.coords.end(), margins);
        else if (e.kind == Dravik::ElementKind::TitleBlock && e.coords.size() == 2) {
            blockRight = e.coords[0];
            blockBottom = e.coords[1];
        }
    }
    constexpr double kGap = 5.0;
    NotesArea area;
    area.right = std::min(blockRight, sheet.width - margins[1]);
    area.left = std::max(margins[0], area.right - Dravik::kTitleBlockWidth) + kGap;
    area.right -= kGap;
    area.bottom = blockBottom + Dravik::kTitleBlockHeight + kGap;
    area.top = sheet.height - margins[2] - kGap;
    return area;
}

// A text broken at spaces into lines of at most `columns` characters; a word longer than a line
// is cut where the line ends. Later lines begin with `indent`.
std::vector<std::wstring> wrapText(const std::wstring& text, std::size_t columns,
                                   const std::wstring& indent) {
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t at = 0;
    const auto room = [&] { return columns - (lines.empty() ? 0 : std::min(indent.size(), columns - 1)); };
    const auto flush = [&] {
        lines.push_back((lines.empty() ? L"" : indent) + line);
        line.clear();
    };
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(L' ', at), text.size());
        std::wstring word = text.substr(at, end - at);
        at = end + 1;
        while (!word.empty()) {
            const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
            if (needed <= room()) {
                line += (line.empty() ? L"" : L" ") + word;
                word.clear();
            } else if (!line.empty()) {
                flush();
            } else {
                line = word.substr(0, room());
                word.erase(0, room());
                flush();
            }
        }
    }
    if (!line.empty() || lines.empty())
        flush();
    return lines;
}

void moduleProxiesRecord(const std::string& call) {
    dvtrace::record(dvkernel::kTraceName, call);
}

std::string moduleProxiesText(const wchar_t* s) {
    return pal::text::toUtf8(s ? s : L"");
}

} // namespace

namespace dvkernel {
void resetModuleProxies() {
    g_annotate = 0;
    g_lt = 0;
}
} // namespace dvkernel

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
    const DocInitParams params = options != nullptr ? *static_cast<const DocInitParams*>(options)
                                                    : DocumentManager::GetDefaultInitParams();
    std::wstring error;
    CDvw32Doc* document = DocumentManager::Instance().OpenDocumentFile(path, params, &error);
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
    if (manager == nullptr)
        return false;
    const int on = page.value_or(view->GetParentPage());
    const auto& pages = document->Cont2D()->GetPages();
    if (on < 0 || on >= static_cast<int>(pages.size()))
        return false;
    std::size_t placed = 0;
    for (const TechRequirement* requirement : manager->GetAll())
        for (const auto& inscription : requirement->GetInscriptions())
            placed += inscription.page == static_cast<std::uint32_t>(on) ? 1 : 0;
    const Dravik::Page& sheet = pages[static_cast<std::size_t>(on)];
    Dravik::TechReqInscription leader;
    leader.page = static_cast<std::uint32_t>(on);
    leader.x2 = sheet.width / 2;
    leader.y2 = sheet.height / 2;
    leader.x1 = leader.x2 + 60;
    leader.y1 = std::min(leader.y2 + 40 + 10.0 * static_cast<double>(placed % 8), sheet.height - 10);
    Dravik::UndoBlock block(document, TechRequirement::GetUndoName(1));
    return manager->AddInscription(index, leader);
}

// The stand-in writes the text itself: one numbered line a requirement, the last line just
// above the title block at the right of the sheet, in the elements named for the block.
bool AnnotateModuleProxy::CreateTechRequirementsText(CDVView* view) {
    moduleProxiesRecord("AnnotateModuleProxy::CreateTechRequirementsText");
    CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
    Dravik::TechRequirementManager* manager = Dravik::GetTechRequirementManager(document);
    const int page = view != nullptr ? view->GetParentPage() : -1;
    if (manager == nullptr || !manager->IsValidPageToCreateTechNotes(page))
        return false;
    Dravik::DVDocument& content = *document->Cont2D();
    const auto placed = [&] {
        std::vector<std::size_t> found;
        const auto& elements = content.GetElements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].name == kTechRequirementsTextName &&
                elements[i].page == static_cast<std::uint32_t>(page))
                found.push_back(i);
        return found;
    }();
    const auto requirements = manager->GetSorted(page, false);
    if (requirements.empty() && placed.empty())
        return false;
    // Lines of the usual height, lowered together when the notes would not fit the area.
    const NotesArea area = notesArea(content, page);
    constexpr double kHeight = 3.5, kStepPerHeight = 6.0 / 3.5, kAdvancePerHeight = 0.8;
    std::vector<std::wstring> lines;
    double height = kHeight;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto columns = static_cast<std::size_t>(
            std::max(8.0, std::floor((area.right - area.left) / (height * kAdvancePerHeight))));
        lines.clear();
        int number = 1;
        for (const TechRequirement* r : requirements) {
            const std::wstring lead = std::to_wstring(number++) + L". ";
            for (std::wstring& piece :
                 wrapText(lead + r->GetText(), columns, std::wstring(lead.size(), L' ')))
                lines.push_back(std::move(piece));
        }
        if (height * kStepPerHeight * static_cast<double>(lines.size()) <= area.top - area.bottom)
            break;
        height *= 0.8;
    }
    const double step = height * kStepPerHeight;
    Dravik::UndoBlock block(document, TechRequirement::GetUndoName(1));
    for (auto at = placed.rbegin(); at != placed.rend(); ++at)
        content.DeleteElement(*at);
    // A text's place is the top of its first line; the last line ends just above the block.
    double top = area.bottom + step * static_cast<double>(lines.size());
    for (std::wstring& text : lines) {
        Dravik::Element line;
        line.kind = Dravik::ElementKind::Text;
        line.page = static_cast<std::uint32_t>(page);
        line.name = kTechRequirementsTextName;
        line.coords = {area.left, top, height};
        line.text = std::move(text);
        content.AddNewElement(std::move(line));
        top -= step;
    }
    return true;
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
    return true;
}

bool AnnotateModuleProxy::SaveState(const wchar_t* keyPath) {
    moduleProxiesRecord("AnnotateModuleProxy::SaveState(" + moduleProxiesText(keyPath) + ")");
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
    if (document == nullptr)
        return {};
    // Only formats this kernel writes itself are offered: a format it would only pretend to
    // write is worse than none.
    return {{L"PDF document", L"pdf"}, {L"PNG picture", L"png"}, {L"TIFF picture", L"tif"}};
}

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
        names.push_back(variable.name);
        ::AppendMenuW(menu, MF_STRING, names.size(), variable.name.c_str());
    }
    POINT at{};
    ::GetCursorPos(&at);
    CWnd* owner = UIModuleProxy::Instance().GetMainWindow();
    const auto chosen = names.empty()
                            ? 0
                            : ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                               owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr);
    ::DestroyMenu(menu);
    if (chosen < 1 || static_cast<std::size_t>(chosen) > names.size())
        return std::nullopt;
    return names[static_cast<std::size_t>(chosen) - 1];
}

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
    if (const size_t dot = stem.find_last_of(L'.'); dot != std::wstring::npos && dot > 0)
        stem.resize(dot);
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
    info.filter = format.description + L" (*." + format.extension + L")|*." + format.extension + L"||";
    info.title = L"Export";
    return UIModuleProxy::Instance().SelectFile(info, UIModuleProxy::Instance().GetMainWindow());
}

// A place in the PDM system's vault, registered there before the file is written, as every file
// the program puts into the system is; empty when the person cancels or the system refuses.
std::wstring chooseExportInVault(const ImportExportItem& format, const std::wstring& proposed) {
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
    if (formatIndex < 0 || static_cast<size_t>(formatIndex) >= formats.size())
        return false;
    const ImportExportItem& format = formats[static_cast<size_t>(formatIndex)];
    const std::wstring proposed = exportName(*document, format.extension);
    const std::wstring path =
        toOrsa ? chooseExportInVault(format, proposed) : chooseExportFile(format, proposed);
    if (path.empty())
        return false;
    std::wstring error;
    if (!Dravik::ExportPage(*document, path, format.extension, error)) {
        DVLog_Write(DVLogOptionalFailure, "Export failed: %s", pal::text::toUtf8(error).c_str());
        DVMessageBox::Show(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    moduleProxiesRecord("LTModuleProxy::Export(" + std::to_string(formatIndex) +
                        (toOrsa ? ",orsa)" : ",file)"));
    DVLog_Write(DVLogProgress, "Exported \"%s\" to %s",
                pal::text::toUtf8(std::wstring(document->GetTitle())).c_str(),
                pal::text::toUtf8(path).c_str());
    return true;
}

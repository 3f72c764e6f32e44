/*
 * Keeps one slot for each row of a fixed pane table and makes each pane's window only when it is
 * first asked for, under a shared docking-pane dummy parent. A slot holds its row, a disabled flag
 * and the window it owns. Configure and SetEnabled change that flag only for rows that have a
 * switch key, and Get refuses disabled slots. Get asks the installed factory first and falls back
 * to makeOwnWindow. DestroyWindows, which the destructor also runs, destroys every window made so
 * far and drops the parent, so a later Get fetches the parent again.
 */
#include "app/PaneWindowSlots.h"
#include "app/BirdsEyeView.h"
#include "app/ErrorWindow.h"
#include "app/MacroWnd.h"
#include "app/PropertiesPane.h"
#include "app/StandInPanes.h"
#include "app/StructurePanes.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "DravikUI/Windows.h"
#include "DravikUI/XML.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "panels/VariablesWnd.h"
#include "ribbon/FindCommandWnd.h"
#include "ribbon/OrsaFrame.h"
#include "techreq/TechRequirementWindow.h"

#include <algorithm>
#include <cstdint>

namespace dvapp {

namespace {

// The windows of panes whose own window classes are not part of the program yet: an empty
// pane content.
class EmptyPaneWindow : public Dravik::UI::DockingPaneChildWindow, public ActiveDocumentFollower {
public:
    // Nothing is shown, so a change of active document needs no work.
    void SetActiveDocument(CDvw32Doc*, CDvw32Doc*) override {}
};

// The variables pane shows the variables of the active document.
class VariablesPaneWindow : public CVariablesWnd, public ActiveDocumentFollower {
public:
    void SetActiveDocument(CDvw32Doc*, CDvw32Doc* document) override { SetDocument(document); }
};

// The PDM assembly pane shows the active document's control.
class OrsaAssemblyPane : public COrsaAssemblyWnd, public ActiveDocumentFollower {
public:
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override {
        OnSetActiveDoc(previous, document);
    }
};

// The technical-requirements pane follows the active document.
class TechRequirementPane : public techreq::TechRequirementWindow, public ActiveDocumentFollower {
public:
    void SetActiveDocument(CDvw32Doc*, CDvw32Doc* document) override { SetDocument(document); }
};

// The windows of panes that the program has: made here unless a factory gives another.
std::unique_ptr<CWnd> makeOwnWindow(int paneId) {
    // Frame kinds are numbered from 0, and a pane id of 0 ends them. The first kind whose pane id
    // matches is built, so a frame pane id wins over every test below.
    for (std::uint32_t kind = 0; COrsaFrame::PaneIdOf(kind) != 0; ++kind)
        if (COrsaFrame::PaneIdOf(kind) == paneId)
            return std::make_unique<COrsaFrame>(kind);
    if (paneId == CVariablesWnd::kPaneId)
        return std::make_unique<VariablesPaneWindow>();
    if (paneId == 1004)
        return std::make_unique<DocumentsMenu::DocumentsMenuDlg>();
    if (paneId == 1028)
        return std::make_unique<CFindCommandWnd>();
    if (paneId == 1010)
        return std::make_unique<CMacroWnd>();
    if (paneId == DVBEV::kPaneId)
        return std::make_unique<DVBEV>();
    if (paneId == 1038)
        return std::make_unique<TechRequirementPane>();
    if (paneId == PropertiesPane::kPaneId)
        return std::make_unique<PropertiesPane>();
    if (paneId == 1019)
        return std::make_unique<OrsaAssemblyPane>();
    if (paneId == ErrorWindow::kPaneId)
        return std::make_unique<ErrorWindow>();
    if (paneId == 1020)
        return std::make_unique<CProductStructWnd>();
    if (paneId == 1021)
        return std::make_unique<CMaterial3DWnd>(paneId);
    if (paneId == 1022)
        return std::make_unique<CModelElementsListWnd>();
    if (paneId == 1023)
        return std::make_unique<AssemblyStructureWindow>();
    if (paneId == CLayersWnd::kPaneId)
        return std::make_unique<CLayersWnd>();
    if (paneId == CFormFactorWnd::kPaneId)
        return std::make_unique<CFormFactorWnd>();
    if (paneId == CConfigurationsWnd::kPaneId)
        return std::make_unique<CConfigurationsWnd>();
    // An id that the note panes know gets a note window keyed by that note. Any other unknown id
    // still gets an empty pane rather than null, so Get always has a window to create.
    if (const char* note = NotePaneWindow::NoteKeyOf(paneId))
        return std::make_unique<NotePaneWindow>(note);
    return std::make_unique<EmptyPaneWindow>();
}

// Rows with visible set to false get this style without WS_VISIBLE, so their window starts hidden.
constexpr DWORD kPaneWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

} // namespace

// Named, as each slot of the program's panes points at its row.
struct PaneSlotRow {
    int paneId;
    const char* logName;
    const wchar_t* switchKey; // null: always on
    // False only for 1028 in the table below, whose window is created hidden.
    bool visible = true;
};

namespace {

// Switchable windows first, in the configuration's order; then the others.
constexpr PaneSlotRow kSlotRows[] = {
    {1032, "quality management", L"qualityControl"},
    {1003, "bird's eye view", L"birdsEyeView"},
    {1006, "model tree", L"modelTree"},
    {1021, "material", L"materials"},
    {1011, "weld tree", L"weldTree"},
    {1020, "product structure", L"productStructure"},
    {1022, "model elements", L"modelElements"},
    {1023, "assembly structure", L"assemblyStructure"},
    {1008, "task", L"tasks"},
    {1013, "Orsa desktop", L"orsaDesktop"},
    {1012, "Orsa archives", L"orsaArchives"},
    {1014, "Orsa favorites", L"orsaFavorites"},
    {1015, "Orsa search", L"orsaFind"},
    {1019, "Orsa assembly", L"orsaAssembly"},
    {1027, "Orsa mail", L"orsaMail"},
    {1033, "Orsa configuration settings", L"orsaConfigurationSettings"},
    {1040, "Orsa library elements", L"orsaLibraryElements"},
    {1004, "draw menu", L"libraries"},
    {1009, "NC", L"legacyCam"},
    {1025, "StructElems", L"structureElements"},
    {1034, "Cam", L"cam"},
    {1038, "Tech Requirements", L"techRequirements"},
    {1041, "FEA result parameters", L"feaResultParameters"},
    {1010, "macros", L"macros"},
    {1005, "error", nullptr},
    {1007, "properties", nullptr},
    {1017, "variables", nullptr},
    {1028, "find command", nullptr, false},
    {1029, "annotations", nullptr},
    {1030, "configurations", nullptr},
    {1031, "layers", nullptr},
    {1035, "form factor", nullptr},
    {1036, "background tasks", nullptr},
    {1039, "generation queue", nullptr},
};

} // namespace

// row points into kSlotRows. disabled can change only for rows with a switch key. window is null
// until Get first creates it and after DestroyWindows.
struct PaneWindowSlots::Slot {
    const PaneSlotRow* row;
    bool disabled = false;
    std::unique_ptr<CWnd> window;
};

PaneWindowSlots::PaneWindowSlots() {
    // Each pointer refers to an element of the static table, so it stays valid for the object's
    // whole life. Slots keep the table's order.
    for (const PaneSlotRow& row : kSlotRows)
        m_slots.push_back(Slot{&row, false, nullptr});
}

PaneWindowSlots::~PaneWindowSlots() {
    DestroyWindows();
}

PaneWindowSlots::Slot* PaneWindowSlots::find(int paneId) {
    const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                 [paneId](const Slot& slot) { return slot.row->paneId == paneId; });
    // The search is linear and returns the first slot with that id. An id with no row gives null.
    return it == m_slots.end() ? nullptr : &*it;
}

const PaneWindowSlots::Slot* PaneWindowSlots::find(int paneId) const {
    return const_cast<PaneWindowSlots*>(this)->find(paneId);
}

// This reads the table, not the slots, so a disabled pane still counts as a pane window id.
bool PaneWindowSlots::IsPaneWindowId(int paneId) {
    return std::any_of(std::begin(kSlotRows), std::end(kSlotRows),
                       [paneId](const PaneSlotRow& row) { return row.paneId == paneId; });
}

CWnd* PaneWindowSlots::Get(int paneId, bool create) {
    Slot* slot = find(paneId);
    // Unknown and disabled panes yield null even when a window already exists, because the check
    // comes first.
    if (slot == nullptr || slot->disabled)
        return nullptr;
    if (!slot->window && create) {
        // The dummy parent is fetched once and kept until DestroyWindows resets it.
        if (!m_parent)
            m_parent = Dravik::UI::GetDockingPaneDummyWindow(true);
        std::unique_ptr<CWnd> window = m_factory ? m_factory(paneId) : nullptr;
        if (!window)
            window = makeOwnWindow(paneId);
        const DWORD style = slot->row->visible ? kPaneWindowStyle : kPaneWindowStyle & ~WS_VISIBLE;
        // The window is created with an empty rectangle and its pane id as control id. If Create
        // fails, the new object is destroyed when it leaves scope and the slot stays empty, so a
        // later call tries again.
        if (m_parent == nullptr || !window->Create(nullptr, L"", style, CRect(0, 0, 0, 0), m_parent.get(),
                                                   static_cast<UINT>(paneId)))
            return nullptr;
        // The handle is logged cut to 32 bits.
        DVLog_Write(DVLogWindowCreated, "Created %s window 0x%08x", slot->row->logName,
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window->m_hWnd)));
        slot->window = std::move(window);
    }
    return slot->window.get();
}

bool PaneWindowSlots::SetEnabled(std::wstring_view key, bool enabled) {
    for (Slot& slot : m_slots)
        if (slot.row->switchKey != nullptr && key == slot.row->switchKey) {
            slot.disabled = !enabled;
            return true;
        }
    return false;
}

// A null value enables every switchable pane. Otherwise the first entry sets the baseline: if it
// is excluded, all switchable panes start enabled and the listed ones are turned off; if it is
// included, all start disabled and only the listed ones are turned on. A value that yields no
// entries leaves every switchable pane disabled.
void PaneWindowSlots::Configure(const std::wstring* dockingPanes) {
    const auto setAll = [&](bool enabled) {
        for (Slot& slot : m_slots)
            if (slot.row->switchKey != nullptr)
                slot.disabled = !enabled;
    };
    if (dockingPanes == nullptr) {
        setAll(true);
        return;
    }
    setAll(false);
    bool first = true;
    Dravik::UI::XML::ParseValueSet(*dockingPanes, [&](std::wstring_view name, bool excluded) {
        // For example, a first entry "macros" marked excluded enables all switchable panes, then
        // disables macros.
        if (first)
            setAll(excluded);
        first = false;
        // Names that match no switchable row are only logged; the remaining entries are still
        // applied.
        if (!SetEnabled(name, !excluded))
            DVLog_Write(DVLogWarning,
                        "Invalid docking pane window \"%.*ls\" is specified in a configuration file",
                        static_cast<int>(name.size()), name.data());
    });
}

bool PaneWindowSlots::IsEnabled(int paneId) const {
    const Slot* slot = find(paneId);
    // Rows without a switch key are never disabled, so they report true.
    return slot != nullptr && !slot->disabled;
}

void PaneWindowSlots::DestroyWindows() {
    for (Slot& slot : m_slots) {
        // The MFC object may outlive its handle, so DestroyWindow is called only while the handle
        // is still a window. The object is reset either way.
        if (slot.window && ::IsWindow(slot.window->m_hWnd))
            slot.window->DestroyWindow();
        slot.window.reset();
    }
    m_parent.reset();
}

} // namespace dvapp

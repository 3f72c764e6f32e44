// The tool bars and tool-bar tabs add-ons make through the kernel, and the kernel's view of the
// docking panes it cares about.
#include "app/AppCustomToolBar.h"
#include "app/Dvw32App.h"
#include "app/ServerAppProxy.h"
#include "frame/MainFrame.h"
#include "frame/TabToolBar.h"

#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/UIModuleProxy.h"
#include "XTToolkitPro.h"
#include "afx/find_resource.h"
#include "win/module_resources.h"

#include <set>

namespace {

// The application commands, whose captions an add-on's bar takes when its layout loads.
constexpr int kFirstApplicationCommandId = 17000;
constexpr int kLastApplicationCommandId = 32000;

// Docking pane ids looked up in the main frame's pane manager. The properties pane is only read,
// to tell whether another pane is tabbed into the same container.
constexpr int kProductStructurePane = 1020;
constexpr int kModelTreePane = 1006;
constexpr int kPropertiesPane = 1007;
// Side in pixels of each plain icon cut from a strip; hot icons take their width from the ratio
// worked out in CutToolbarIcons.
constexpr int kIconSide = 16;
// Every side and floating.
constexpr DWORD kAnyDocking = 63;

// Each creating entry point below returns its failure value unless the global container is in its
// create-tools mode, so bars, tabs and icons are only made during that phase.
bool ServerAppToolbarsMayCreateTools() {
    return GlobalContainer::Instance().InAppCreateToolsMode();
}

// The frame an add-on's tools go to: the one whose layout was loaded, made the UI module's
// active main frame while the add-ons make them; else the main window.
CMainFrame* ToolsFrame() {
    // DYNAMIC_DOWNCAST yields null when there is no active frame or it is not a CMainFrame, and
    // then the main window is used instead.
    if (auto* frame = DYNAMIC_DOWNCAST(CMainFrame, UIModuleProxy::Instance().GetActiveMainFrame()))
        return frame;
    return GetMainFrame();
}

// Width in pixels, or 0 for a null handle or a failed GetObjectW; CutToolbarIcons treats 0 as an
// unusable strip.
int WidthOf(HBITMAP bitmap) {
    BITMAP info{};
    return bitmap != nullptr && ::GetObjectW(bitmap, sizeof(info), &info) != 0 ? info.bmWidth : 0;
}

int HeightOf(HBITMAP bitmap) {
    BITMAP info{};
    return bitmap != nullptr && ::GetObjectW(bitmap, sizeof(info), &info) != 0 ? info.bmHeight : 0;
}

// A bitmap resource of the program or of a loaded add-on; the caller deletes it.
HBITMAP LoadBitmapResource(UINT id) {
    // Only the low 16 bits of the id form the integer resource name, and AfxFindResourceHandle
    // picks the module that holds a bitmap of that name.
    const LPCWSTR name = MAKEINTRESOURCEW(id & 0xFFFF);
    return ::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name);
}

// Owns the strips of one request.
struct Strips {
    HBITMAP bitmap = nullptr;
    HBITMAP hot = nullptr;
    // Deletes whichever strips were loaded, so the early returns after a failed load or cut
    // release them as well.
    ~Strips() {
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        if (hot != nullptr)
            ::DeleteObject(hot);
    }
};

// Maps the caller's dock code to a bar position. Any other value, including 0, docks at the top,
// and CreateApplicationToolbar then also tries that code as the id of a bar to dock beside.
XTPBarPosition PositionOf(UINT dock) {
    switch (dock) {
    case 59420:
        return xtpBarLeft;
    case 59421:
        return xtpBarRight;
    case 59422:
        return xtpBarBottom;
    case 59423:
        return xtpBarFloating;
    default:
        return xtpBarTop;
    }
}

// Accepts null so that callers can pass GetMainFrame() straight in.
CXTPDockingPaneManager* PaneManagerOf(CMainFrame* frame) {
    return frame != nullptr ? &frame->GetPaneManager() : nullptr;
}

// With no main frame or no such pane, state is left as the caller set it, valid included.
// Otherwise valid becomes true and every other field is overwritten.
void ReadPaneState(int paneId, DockingPaneState& state) {
    CXTPDockingPaneManager* manager = PaneManagerOf(GetMainFrame());
    CXTPDockingPane* pane = manager != nullptr ? manager->FindPane(paneId) : nullptr;
    if (pane == nullptr)
        return;
    state.valid = true;
    state.hidden = pane->IsHidden();
    state.closed = pane->IsClosed();
    state.selected = pane->IsSelected();
    const HWND focus = ::GetFocus();
    const HWND child = pane->GetChildHwnd();
    // Focus counts when it is on the pane's child window itself or on any descendant of it.
    state.focused = focus != nullptr && child != nullptr && (focus == child || ::IsChild(child, focus));
    state.floating = pane->IsFloating();
    CXTPDockingPane* properties = manager->FindPane(kPropertiesPane);
    // False when the properties pane is missing or floating. Otherwise the containers are
    // compared, so a pane docked in the same tab group as the properties pane reads true.
    state.sharesPropertiesContainer = properties != nullptr && !properties->IsFloating() &&
                                      properties->GetContainer() == pane->GetContainer();
}

} // namespace

IMPLEMENT_DYNCREATE(CDVAppCustomToolBar, Dravik::UI::FixableToolBar)

void CDVAppCustomToolBar::DoPropExchange(CXTPPropExchange* pPX) {
    Dravik::UI::FixableToolBar::DoPropExchange(pPX);
    // PX_String works on CString, so the identity is copied here. On load these copies receive the
    // stored values, which are written back into the members below.
    CString key = m_appKey.c_str(), name = m_toolbarName.c_str();
    PX_String(pPX, L"Application_ID", key, L"");
    PX_String(pPX, L"Application_Toolbar_Name", name, L"");
    // When storing, the live visibility is captured only if m_refreshVisibility is set; otherwise
    // the last loaded or captured value is written again.
    if (pPX->IsStoring() && m_refreshVisibility)
        m_storedVisibility = IsVisible() != FALSE;
    // Tri-state encoding: -1 for no known visibility, 1 for visible, 0 for hidden. The -1 default
    // also covers layouts stored without this key.
    int visible = m_storedVisibility ? (*m_storedVisibility ? 1 : 0) : -1;
    PX_Int(pPX, L"Application_Toolbar_Visible", visible, -1);
    // Storing ends here; the rest runs only when a layout is loaded.
    if (pPX->IsStoring())
        return;
    m_appKey = key.GetString();
    m_toolbarName = name.GetString();
    m_storedVisibility = visible < 0 ? std::nullopt : std::optional<bool>(visible != 0);
    // A freshly loaded bar keeps its loaded visibility when stored again, until something sets the
    // refresh flag.
    m_refreshVisibility = false;
    // The captions follow the commands as the add-ons registered them this time.
    MainFrameApplication* application = MainFrameApplication::Instance();
    CXTPControls* controls = GetControls();
    for (int i = 0; controls != nullptr && i < controls->GetCount(); ++i) {
        CXTPControl* control = controls->GetAt(i);
        const int id = control->GetID();
        // Controls outside the application command range keep the captions they were loaded with.
        if (id < kFirstApplicationCommandId || id > kLastApplicationCommandId)
            continue;
        // A command with no registered text, or no application object, gives an empty caption.
        // That still clears the description and tooltip, but the prompt keeps its loaded value.
        const std::wstring caption =
            application != nullptr
                ? application->GetApplicationCommandText(static_cast<UINT>(id)).value_or(L"")
                : std::wstring();
        control->SetDescription(caption.c_str());
        control->SetTooltip(caption.c_str());
        if (!caption.empty())
            control->SetPrompt(caption.c_str());
    }
}

// Searches from the last bar back, so of several bars with the same key and name the latest added
// is returned. Both strings are compared exactly, with case.
CDVAppCustomToolBar* CDVAppCustomToolBar::Find(const CXTPCommandBars& bars, const std::wstring& key,
                                               const std::wstring& name) {
    for (int i = bars.GetCount() - 1; i >= 0; --i)
        if (auto* bar = dynamic_cast<CDVAppCustomToolBar*>(bars.GetAt(i));
            bar != nullptr && bar->GetAppKey() == key && bar->GetToolbarName() == name)
            return bar;
    return nullptr;
}

// Returns the lowest id from kFirstBarId to kLastBarId that no add-on bar uses, or 0 when all are
// taken. For example, with the first two ids in use it returns kFirstBarId + 2. Ids of other bar
// types are not collected.
UINT CDVAppCustomToolBar::FreeBarId(const CXTPCommandBars& bars) {
    std::set<UINT> used;
    for (int i = 0; i < bars.GetCount(); ++i)
        if (auto* bar = dynamic_cast<CDVAppCustomToolBar*>(bars.GetAt(i)))
            used.insert(bar->GetBarID());
    for (UINT id = kFirstBarId; id <= kLastBarId; ++id)
        if (!used.contains(id))
            return id;
    return 0;
}

bool CutToolbarIcons(CXTPImageManager& images, HBITMAP bitmap, HBITMAP hotBitmap, const UINT* ids,
                     int count) {
    const int width = WidthOf(bitmap);
    // The hot icons are as many as the plain ones: a strip too narrow for one plain icon
    // gives no measure for them.
    if (width < kIconSide || ids == nullptr || count <= 0)
        return false;
    bool cut = images.SetIcons(bitmap, ids, count, CSize(kIconSide, kIconSide)) != FALSE;
    if (hotBitmap != nullptr) {
        // The hot icon width is the hot strip's width divided by the plain icon count. A 160-pixel
        // plain strip holds 10 icons, so a 240-pixel hot strip gives 24-pixel hot icons at the hot
        // strip's full height. A hot strip narrower than the count gives 0 and fails the cut.
        const CSize hotSize(WidthOf(hotBitmap) / (width / kIconSide), HeightOf(hotBitmap));
        // When a hot strip is given, the returned result is that of the hot cut.
        cut = hotSize.cx > 0 && images.SetIcons(hotBitmap, ids, count, hotSize, xtpImageHot) != FALSE;
    }
    return cut;
}

UINT ServerAppProxy::CreateApplicationToolbar(const std::wstring& key, const std::wstring& name,
                                              UINT bitmapId, UINT hotBitmapId, const UINT* buttons, int count,
                                              bool visible, UINT dock) {
    CMainFrame* frame = ToolsFrame();
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    if (!ServerAppToolbarsMayCreateTools() || bars == nullptr)
        return 0;
    // A bar restored from a saved layout already exists but is not yet initialized. It gets its
    // buttons and the saved visibility, falling back to the caller's, and later calls just return
    // its id.
    if (CDVAppCustomToolBar* bar = CDVAppCustomToolBar::Find(*bars, key, name)) {
        if (!bar->IsInitialized()) {
            bar->SetButtons(buttons, count);
            bar->SetVisible(bar->GetStoredVisibility().value_or(visible));
            bar->SetInitialized(true);
        }
        return bar->GetBarID();
    }
    // Icons are cut before any bar is made, so a missing or uncuttable strip fails the call
    // without adding a bar. A bitmapId of 0 skips icons altogether.
    if (bitmapId != 0) {
        Strips strips{LoadBitmapResource(bitmapId),
                      hotBitmapId != 0 ? LoadBitmapResource(hotBitmapId) : nullptr};
        if (strips.bitmap == nullptr ||
            !CutToolbarIcons(*bars->GetImageManager(), strips.bitmap, strips.hot, buttons, count))
            return 0;
    }
    // An exhausted id range returns 0 before any bar is allocated.
    const UINT id = CDVAppCustomToolBar::FreeBarId(*bars);
    if (id == 0)
        return 0;
    auto* bar = new CDVAppCustomToolBar;
    const XTPBarPosition position = PositionOf(dock);
    if (!bars->Add(bar, name.c_str(), position))
        return 0;
    bar->EnableDocking(kAnyDocking);
    // For a top position, dock is also tried as a bar id, and the new bar is placed right of that
    // bar when one exists.
    if (position == xtpBarTop)
        if (CXTPToolBar* left = bars->GetToolBar(dock))
            bars->DockRightOf(bar, left);
    // This identity is what Find matches on later and what DoPropExchange stores with the layout.
    bar->SetIdentity(key, name);
    bar->SetBarID(id);
    bar->SetButtons(buttons, count);
    bar->SetVisible(visible);
    bar->SetInitialized(true);
    return id;
}

UINT ServerAppProxy::CreateCustomToolbar(const std::wstring& key, const std::wstring& name,
                                         const std::vector<UINT>& buttons, bool visible) {
    CMainFrame* frame = ToolsFrame();
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    if (!ServerAppToolbarsMayCreateTools() || bars == nullptr)
        return 0;
    // The ribbon holds the commands; a bar of them would only repeat it.
    if (frame->IsRibbonMode())
        visible = false;
    const int count = static_cast<int>(buttons.size());
    if (CDVAppCustomToolBar* bar = CDVAppCustomToolBar::Find(*bars, key, name)) {
        if (!bar->IsInitialized()) {
            bar->SetButtons(buttons.data(), count);
            bar->SetVisible(bar->GetStoredVisibility().value_or(visible));
            bar->SetInitialized(true);
        }
        return bar->GetBarID();
    }
    const UINT id = CDVAppCustomToolBar::FreeBarId(*bars);
    if (id == 0)
        return 0;
    auto* bar = new CDVAppCustomToolBar;
    if (!bars->Add(bar, name.c_str(), xtpBarTop))
        return 0;
    bar->EnableDocking(kAnyDocking);
    bar->SetIdentity(key, name);
    bar->SetBarID(id);
    bar->SetButtons(buttons.data(), count);
    bar->SetVisible(visible);
    bar->SetInitialized(true);
    return id;
}

// Cuts the caller's strips into the tools frame's image manager for the given command ids, without
// making a bar. The bitmaps are not deleted here.
bool ServerAppProxy::SetToolbarIcons(const std::vector<UINT>& buttons, HBITMAP bitmap, HBITMAP hotBitmap) {
    CMainFrame* frame = ToolsFrame();
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    if (!ServerAppToolbarsMayCreateTools() || bars == nullptr)
        return false;
    return CutToolbarIcons(*bars->GetImageManager(), bitmap, hotBitmap, buttons.data(),
                           static_cast<int>(buttons.size()));
}

// Looks only at the main window's bars, not at the frame used while tools are created.
bool ServerAppProxy::IsApplicationToolbarVisible(const std::wstring& key, const std::wstring& name) {
    CMainFrame* frame = GetMainFrame();
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    CDVAppCustomToolBar* bar = bars != nullptr ? CDVAppCustomToolBar::Find(*bars, key, name) : nullptr;
    return bar != nullptr && bar->IsVisible();
}

bool ServerAppProxy::ShowApplicationToolbar(const std::wstring& key, const std::wstring& name, bool visible) {
    // Every frame that holds the bar gets it, even after one that does not.
    bool everyFrame = true;
    for (CMainFrame* frame : CDvw32App::GetMainFrames()) {
        CXTPCommandBars* bars = frame->GetCommandBars();
        CDVAppCustomToolBar* bar = bars != nullptr ? CDVAppCustomToolBar::Find(*bars, key, name) : nullptr;
        if (bar == nullptr) {
            everyFrame = false;
            continue;
        }
        bar->SetVisible(visible);
    }
    // Also true when there are no main frames at all.
    return everyFrame;
}

// Finds a bar of any type by its id, unlike the add-on lookups, which go by key and name.
bool ServerAppProxy::IsToolbarVisible(UINT barId) {
    CMainFrame* frame = GetMainFrame();
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    CXTPToolBar* bar = bars != nullptr ? bars->GetToolBar(barId) : nullptr;
    return bar != nullptr && bar->IsVisible();
}

bool ServerAppProxy::AddToolbarTab(const std::wstring& caption, const std::wstring& key,
                                   const std::wstring& name, UINT bitmapId, UINT hotBitmapId,
                                   const UINT* buttons, int count) {
    CMainFrame* frame = ToolsFrame();
    CDVTabToolBar* tabs = frame != nullptr ? frame->GetTabToolBar() : nullptr;
    // The key must parse as a unique identifier, because it becomes the tab's GUID; an unparsable
    // key fails the call.
    const auto id = Dravik::UniqueIdentifier::TryParse(key);
    if (!ServerAppToolbarsMayCreateTools() || tabs == nullptr || !id)
        return false;
    // A tab with that GUID already present counts as success and changes nothing, so repeated
    // calls add no second tab.
    if (tabs->FindTab(UniqueIdentifierToGuid(*id)) != nullptr)
        return true;
    // As with bars, icons are cut before the tab is added, and a failed load or cut adds no tab.
    if (bitmapId != 0) {
        Strips strips{LoadBitmapResource(bitmapId),
                      hotBitmapId != 0 ? LoadBitmapResource(hotBitmapId) : nullptr};
        CXTPCommandBars* bars = frame->GetCommandBars();
        if (strips.bitmap == nullptr || bars == nullptr ||
            !CutToolbarIcons(*bars->GetImageManager(), strips.bitmap, strips.hot, buttons, count))
            return false;
    }
    return tabs->AddTab(caption.c_str(), buttons, count, *id, name, std::nullopt, true, false) != nullptr;
}

int ServerAppProxy::GetToolbarTabCount() {
    CMainFrame* frame = GetMainFrame();
    CDVTabToolBar* tabs = frame != nullptr ? frame->GetTabToolBar() : nullptr;
    return tabs != nullptr ? tabs->GetCategoryCount() : 0;
}

bool ServerAppProxy::GetToolbarTabInfo(int index, std::wstring& key, std::wstring& caption,
                                       bool& customizeVisible) {
    CMainFrame* frame = GetMainFrame();
    CDVTabToolBar* tabs = frame != nullptr ? frame->GetTabToolBar() : nullptr;
    // With no tab bar or an index out of range, false is returned and the outputs are left
    // untouched.
    if (tabs == nullptr || index < 0 || index >= tabs->GetCategoryCount())
        return false;
    CXTPTabManagerItem* tab = tabs->GetTabManager()->GetItem(index);
    key = UniqueIdentifierToString(GuidToUniqueIdentifier(tabs->GetGUID(tab)));
    caption = tab->GetCaption().GetString();
    customizeVisible = tab->IsVisible() != FALSE;
    return true;
}

bool ServerAppProxy::SetToolbarTabCustomizeVisible(const std::wstring& key, bool visible) {
    CMainFrame* frame = GetMainFrame();
    CDVTabToolBar* tabs = frame != nullptr ? frame->GetTabToolBar() : nullptr;
    const auto id = Dravik::UniqueIdentifier::TryParse(key);
    CXTPTabManagerItem* tab = tabs != nullptr && id ? tabs->FindTab(UniqueIdentifierToGuid(*id)) : nullptr;
    // False for no tab bar, an unparsable key, an unknown tab, or a false result from
    // SetTabVisible.
    return tab != nullptr && tabs->SetTabVisible(tab, visible);
}

void ServerAppProxy::GetProductStructurePaneState(DockingPaneState& state) {
    ReadPaneState(kProductStructurePane, state);
}

void ServerAppProxy::GetModelTreePaneState(DockingPaneState& state) {
    ReadPaneState(kModelTreePane, state);
}

// Brings the pane to state in steps: open or close, then show or hide, then selection, floating
// and focus. A closed or hidden target stops after the first two steps. The valid field is not
// read.
bool ServerAppProxy::SetProductStructurePaneState(const DockingPaneState& state) {
    CMainFrame* frame = GetMainFrame();
    CXTPDockingPaneManager* manager = PaneManagerOf(frame);
    if (manager == nullptr)
        return false;
    CXTPDockingPane* pane = manager->FindPane(kProductStructurePane);
    if (pane == nullptr) {
        // A pane that is to stay closed or hidden is not made for that.
        if (state.closed || state.hidden)
            return false;
        // ShowPane by id is asked to create the pane. The pane is looked up again afterwards, and
        // if it is still missing the call fails.
        manager->ShowPane(kProductStructurePane, state.focused);
        pane = manager->FindPane(kProductStructurePane);
        if (pane == nullptr)
            return false;
    }
    if (state.closed != pane->IsClosed()) {
        if (state.closed)
            pane->Close();
        else
            manager->ShowPane(pane, state.focused);
    }
    if (state.hidden != pane->IsHidden()) {
        // Closing takes precedence, so a closed pane's hidden state is left as it is.
        if (state.closed)
            return true;
        if (state.hidden)
            pane->Hide();
        else
            manager->ShowPane(pane, state.focused);
    }
    if (state.closed || state.hidden)
        return true;
    if (state.selected && !pane->IsSelected())
        pane->Select();
    // Floating keeps the pane's current window rectangle; docking always goes to the left side.
    if (state.floating != pane->IsFloating()) {
        if (state.floating)
            manager->FloatPane(pane, pane->GetPaneWindowRect());
        else
            manager->DockPane(pane, xtpPaneDockLeft);
    }
    if (state.focused && pane->GetChildHwnd() != nullptr)
        ::SetFocus(pane->GetChildHwnd());
    return true;
}

#include "app/StandInPanes.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/FormFactors.h"
#include "DravikKernel/Objects.h"
#include "xtp/PaintManager.h"

#include <iterator>

namespace dvapp {
namespace {

// Child control ids: the note is made here, and the list by each derived pane's OnCreate.
constexpr UINT kStandInNoteId = 100;
constexpr UINT kStandInListId = 101;

// Ties a docking pane id to the translation key of the note that pane shows.
struct StandInPaneNote {
    int paneId;
    const char* key;
};

// Each pane whose content is a module's or a library's the kernel stand-in does not have.
constexpr StandInPaneNote kStandInPaneNotes[] = {
    {1006, "panes.stand_in.model_tree"},
    {1008, "panes.stand_in.tasks"},
    {1009, "panes.stand_in.nc"},
    {1011, "panes.stand_in.weld_tree"},
    {1025, "panes.stand_in.structure_elements"},
    {1029, "panes.stand_in.annotations"},
    {1032, "panes.stand_in.quality_management"},
    {1034, "panes.stand_in.cam"},
    {1036, "panes.stand_in.background_tasks"},
    {1039, "panes.stand_in.generation_queue"},
    {1041, "panes.stand_in.fea_result_parameters"},
};

} // namespace

BEGIN_MESSAGE_MAP(NotePaneWindow, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_CTLCOLORSTATIC, &NotePaneWindow::OnNoteColour)
END_MESSAGE_MAP()

const char* NotePaneWindow::NoteKeyOf(int paneId) {
    // Linear search where the first match wins; an unknown id gives nullptr, which SetNote takes
    // as no note.
    for (const StandInPaneNote& note : kStandInPaneNotes)
        if (note.paneId == paneId)
            return note.key;
    return nullptr;
}

std::wstring NotePaneWindow::GetNote() const {
    // A hidden note reads as empty, so text left in the static after SetNote(nullptr) is never
    // reported.
    if (m_note.m_hWnd == nullptr || (m_note.GetStyle() & WS_VISIBLE) == 0)
        return {};
    CString text;
    m_note.GetWindowText(text);
    return text.GetString();
}

void NotePaneWindow::SetNote(const char* noteKey) {
    // The key is kept even without a window, so OnCreate can show it once the static exists.
    m_noteKey = noteKey;
    if (m_note.m_hWnd == nullptr)
        return;
    m_note.SetWindowText(noteKey != nullptr ? Dravik::I18n::Translate(noteKey).c_str() : L"");
    m_note.ShowWindow(noteKey != nullptr ? SW_SHOW : SW_HIDE);
}

int NotePaneWindow::OnCreate(LPCREATESTRUCTW create) {
    if (DockingPaneChildWindow::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The same 6-pixel margin that OnSize keeps.
    client.DeflateRect(6, 6);
    if (!m_note.Create(L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, client, this, kStandInNoteId))
        return -1;
    m_note.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SetNote(m_noteKey);
    return 0;
}

// The note reads as the pane's own text, on the pane's ground, not as a grey box within it.
LRESULT NotePaneWindow::OnNoteColour(WPARAM dc, LPARAM control) {
    if (reinterpret_cast<HWND>(control) != m_note.m_hWnd)
        return Default();
    const XTP_THEME_COLORS& colours = CXTPPaintManager::Current()->GetColors();
    // The brush is rebuilt only when the theme's window colour changes, and the old one is deleted
    // first, so at most one brush is held.
    if (m_ground == nullptr || m_groundColour != colours.clrWindow) {
        if (m_ground != nullptr)
            ::DeleteObject(m_ground);
        m_groundColour = colours.clrWindow;
        m_ground = ::CreateSolidBrush(m_groundColour);
    }
    ::SetBkColor(reinterpret_cast<HDC>(dc), m_groundColour);
    ::SetTextColor(reinterpret_cast<HDC>(dc), colours.clrWindowText);
    // The returned brush paints the static's background, so it must outlive this call; it is freed
    // in OnDestroy.
    return reinterpret_cast<LRESULT>(m_ground);
}

void NotePaneWindow::OnDestroy() {
    DockingPaneChildWindow::OnDestroy();
    if (m_ground != nullptr)
        ::DeleteObject(m_ground);
    // Cleared so a later colour message builds a new brush rather than returning a deleted one.
    m_ground = nullptr;
}

void NotePaneWindow::OnSize(UINT, int cx, int cy) {
    Default();
    // The note keeps a margin from the pane's edges and wraps within it.
    if (m_note.m_hWnd != nullptr)
        m_note.MoveWindow(6, 6, cx > 12 ? cx - 12 : 0, cy > 12 ? cy - 12 : 0, TRUE);
}

BEGIN_MESSAGE_MAP(ListNotePaneWindow, NotePaneWindow)
ON_WM_SIZE()
END_MESSAGE_MAP()

void ListNotePaneWindow::SetActiveDocument(CDvw32Doc*, CDvw32Doc* document) {
    m_document = document;
    reload();
}

void ListNotePaneWindow::OnSize(UINT type, int cx, int cy) {
    NotePaneWindow::OnSize(type, cx, cy);
    if (list().m_hWnd != nullptr) {
        // The list covers the whole client area, note included, and its single column spans the
        // full width.
        list().MoveWindow(0, 0, cx, cy, TRUE);
        list().SetColumnWidth(0, cx);
    }
}

std::vector<std::wstring> ListNotePaneWindow::shownNames() const {
    std::vector<std::wstring> names;
    const CListCtrl& shown = list();
    // A hidden list reports no names, even if rows remain in it.
    if (shown.m_hWnd == nullptr || (shown.GetStyle() & WS_VISIBLE) == 0)
        return names;
    for (int row = 0; row < shown.GetItemCount(); ++row)
        names.emplace_back(shown.GetItemText(row, 0).GetString());
    return names;
}

} // namespace dvapp

// ---- layers -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLayersWnd, dvapp::ListNotePaneWindow)
ON_WM_CREATE()
END_MESSAGE_MAP()

CLayersWnd::CLayersWnd() : ListNotePaneWindow("panes.layers.no_drawing") {}

int CLayersWnd::OnCreate(LPCREATESTRUCTW create) {
    if (NotePaneWindow::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The note is created first, then the list over it; reload fills it, since SetActiveDocument
    // may have run before the window existed.
    if (!m_list.Create(this, client, dvapp::kStandInListId, nullptr))
        return -1;
    m_list.ModifyStyle(WS_BORDER, 0);
    reload();
    return 0;
}

CLayersWnd::LayerRows CLayersWnd::layersOfDocument() const {
    LayerRows rows;
    // Rows hold the id and name of each layer-type object in the 2D container; with no document or
    // no container the result is empty.
    const Dravik::DVDocument* container = m_document != nullptr ? m_document->Cont2D() : nullptr;
    if (container == nullptr)
        return rows;
    for (const Dravik::DVContainerObject* object : container->GetObjects())
        if (object->GetTypeCode() == Dravik::kObjectTypeLayer)
            rows.emplace_back(object->GetId(), object->name);
    return rows;
}

void CLayersWnd::UpdateIfDirty() {
    // Reloads only when a freshly built row set differs from the one last shown, so unchanged
    // layers cost no list rebuild.
    if (m_list.m_hWnd != nullptr && layersOfDocument() != m_shown)
        reload();
}

void CLayersWnd::reload() {
    if (m_list.m_hWnd == nullptr)
        return;
    Dravik::DVDocument* container = m_document != nullptr ? m_document->Cont2D() : nullptr;
    m_shown = layersOfDocument();
    // With no container, or when Load fails, the list is emptied; Load is given the document's
    // default layer.
    if (container == nullptr ||
        !m_list.Load(container,
                     container->GetSafeObject(m_document->GetDefaultParameters().GetDefaultLayer())))
        m_list.DeleteAllItems();
    const bool listed = !m_shown.empty();
    m_list.ShowWindow(listed ? SW_SHOW : SW_HIDE);
    // The note tells two cases apart: no 2D container gives "no_drawing", and a container without
    // layers gives "none".
    SetNote(listed ? nullptr : container == nullptr ? "panes.layers.no_drawing" : "panes.layers.none");
}

// ---- form factors -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFormFactorWnd, dvapp::ListNotePaneWindow)
ON_WM_CREATE()
END_MESSAGE_MAP()

CFormFactorWnd::CFormFactorWnd() : ListNotePaneWindow("panes.form_factors.no_drawing") {}

int CFormFactorWnd::OnCreate(LPCREATESTRUCTW create) {
    if (NotePaneWindow::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    constexpr DWORD style =
        WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    if (!m_list.Create(style, client, this, dvapp::kStandInListId))
        return -1;
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"", LVCFMT_LEFT, client.Width());
    reload();
    return 0;
}

void CFormFactorWnd::reload() {
    if (m_list.m_hWnd == nullptr)
        return;
    // Rebuilt from scratch, so rows never carry over between documents.
    m_list.DeleteAllItems();
    const auto provider = Dravik::XmlDB::FormFactor::FormFactorInstance(m_document);
    if (provider != nullptr) {
        int row = 0;
        for (const Dravik::XmlDB::FormFactor::FormFactorData& formFactor : provider->GetFormFactors()) {
            m_list.InsertItem(row, formFactor.name.c_str());
            // The row whose name equals the provider's selected form factor is marked selected and
            // focused.
            if (formFactor.name == provider->GetSelectedFormFactor())
                m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ++row;
        }
    }
    // Visibility follows the row count: a provider with no form factors shows the "none" note.
    const bool listed = m_list.GetItemCount() > 0;
    m_list.ShowWindow(listed ? SW_SHOW : SW_HIDE);
    SetNote(listed                  ? nullptr
            : m_document == nullptr ? "panes.form_factors.no_drawing"
                                    : "panes.form_factors.none");
}

std::wstring CFormFactorWnd::GetSelectedFormFactor() const {
    // Finds the first selected row; with no window or no selection the row is -1, and an empty
    // string is returned.
    const int row = m_list.m_hWnd != nullptr ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    return row >= 0 ? std::wstring(m_list.GetItemText(row, 0).GetString()) : std::wstring();
}

// ---- model configurations -----------------------------------------------------------------------

CConfigurationsWnd::CConfigurationsWnd() : NotePaneWindow("panes.stand_in.model_configurations") {}

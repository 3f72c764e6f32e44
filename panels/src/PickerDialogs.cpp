/*
 * Drops down a list so a popup control can pick a value: one dialog lists layers, the other
 * coordinate systems. Both come from an in-memory template holding one static placeholder.
 * OnInitDialog destroys that placeholder and makes a list in its place, or ends at once when there
 * is no document or no list. Drop then destroys the window and returns false. A pick, Cancel or
 * loss of activation closes through the owner control, and m_closing keeps that to one call per
 * drop.
 */
#include "panels/PickerDialogs.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/IconCache.h"
#include "DravikKernel/Objects.h"
#include "PickerControl.h"
#include "panels/SysPanelControls.h"

#include <iterator>
#include <set>

namespace {

// A bordered popup of 120x100 dialog units whose only item is a placeholder static of the same
// size.
const AFX_DLGITEM kPickerDialogsItems[] = {
    {L"Static", L"", kPickerPlaceholder, SS_LEFT, 0, 0, 120, 100},
};
const AFX_DLGTEMPLATE kPickerDialogsTemplates[] = {
    {kPickerTemplate, L"", WS_POPUP | WS_BORDER, 0, 0, 120, 100, kPickerDialogsItems,
     std::size(kPickerDialogsItems)},
};
AFX_DIALOG_TEMPLATES(kPickerDialogsTemplates);

// The placeholder's place, one pixel lower, for the list that takes it; the placeholder goes.
CRect takePlaceholder(CWnd& dialog) {
    CRect rect;
    if (CWnd* placeholder = dialog.GetDlgItem(kPickerPlaceholder)) {
        placeholder->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        rect.bottom += 1;
        placeholder->DestroyWindow();
    }
    // With no placeholder the rect stays empty.
    return rect;
}

// The document a drop-down lists: the active one of its control's frame, else of its own.
CDvw32Doc* documentFor(const CXTPControl* owner, CWnd& dialog) {
    // The owner's document comes first, then the document active in the dialog's own parent frame,
    // else null.
    if (owner != nullptr)
        if (CDvw32Doc* document = panels::picker::ActiveDocument(*owner))
            return document;
    CFrameWnd* own = dialog.GetParentFrame();
    return own != nullptr ? DVGetActiveDoc(own->GetSafeHwnd()) : nullptr;
}

} // namespace

// ---- layers -----------------------------------------------------------------------------------

CLayerSelectDialog::CLayerSelectDialog() : CDravikXTPResizeDialog(IDD) {}

// m_closing is cleared so that a dialog dropped again can close again. Create runs OnInitDialog
// before it returns, and that sets m_listCreated.
bool CLayerSelectDialog::Drop(CLayerPopupControl* owner, CWnd* parent) {
    m_owner = owner;
    m_closing = 0;
    // A failed Create leaves nothing to destroy.
    if (Create(IDD, parent) == FALSE || GetSafeHwnd() == nullptr)
        return false;
    if (!m_listCreated) {
        // Nothing to list: the drop-down ends before it is seen.
        DestroyWindow();
        return false;
    }
    return true;
}

BOOL CLayerSelectDialog::OnInitDialog() {
    CDravikXTPResizeDialog::OnInitDialog();
    const CRect rect = takePlaceholder(*this);
    m_listCreated = false;
    CDvw32Doc* document = documentFor(m_owner, *this);
    // Without a document or its 2D container, m_listCreated stays false, so Drop destroys the
    // window.
    if (document == nullptr || document->Cont2D() == nullptr) {
        EndDialog(-1);
        return TRUE;
    }
    // A list left from an earlier drop is replaced, not reused.
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.DestroyWindow();
    if (!m_list.Create(this, rect, kPickerPlaceholder, this)) {
        EndDialog(-1);
        return TRUE;
    }
    m_listCreated = true;
    SetResize(m_list.GetSafeHwnd(), XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
    // Without an owner, -1 is passed to GetSafeObject as the current layer.
    const std::int32_t current = m_owner != nullptr ? m_owner->GetLayer() : -1;
    m_list.Load(document->Cont2D(), document->Cont2D()->GetSafeObject(current));
    return TRUE;
}

// Only exactly one selected layer gives an id; none or several give nothing.
std::optional<std::int64_t> CLayerSelectDialog::singleSelection() const {
    const std::vector<std::int64_t> chosen = m_list.GetSelection();
    if (chosen.size() != 1)
        return std::nullopt;
    return chosen.front();
}

// A pick with no single selection, or with no owner, does nothing.
void CLayerSelectDialog::OnLayerPicked() {
    const std::optional<std::int64_t> id = singleSelection();
    if (!id || m_owner == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    // m_closing is set before LayerPicked, so the deactivation that closing may cause does not
    // call CloseLayerDialog a second time.
    m_closing = 1;
    m_owner->LayerPicked(*id, window.Size());
}

// OK only confirms, and closing is left to the owner.
void CLayerSelectDialog::OnOK() {
    if (const std::optional<std::int64_t> id = singleSelection(); id && m_owner != nullptr)
        m_owner->LayerConfirmed(*id);
}

void CLayerSelectDialog::OnCancel() {
    close();
}

// m_closing makes repeated calls reach the owner once.
void CLayerSelectDialog::close() {
    if (m_closing != 0)
        return;
    m_closing = 1;
    if (m_owner != nullptr)
        m_owner->CloseLayerDialog();
}

// The list gets its notifications first, and the rest go to the base dialog.
BOOL CLayerSelectDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (m_list.OnParentNotify(reinterpret_cast<const NMHDR*>(lParam), pResult))
        return TRUE;
    return CDravikXTPResizeDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CLayerSelectDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base handles the deactivation first, while the window still exists, and close runs after
    // it. The m_hWnd check skips a dialog already destroyed.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && m_closing == 0 && m_hWnd != nullptr) {
        const LRESULT result = CDravikXTPResizeDialog::WindowProc(message, wParam, lParam);
        close();
        return result;
    }
    return CDravikXTPResizeDialog::WindowProc(message, wParam, lParam);
}

// ---- coordinate systems -------------------------------------------------------------------------

bool LCSList::Create(CWnd* parent, const RECT& rect) {
    // Single selection with no header, plus full-row select below. LVS_SHAREIMAGELISTS keeps the
    // list from destroying the cache's image list when the list is destroyed.
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
    if (!CListCtrl::Create(style, rect, parent, IDC_LIST))
        return false;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    GetClientRect(&client);
    // The one column starts at the client width, and WindowProc keeps it there.
    InsertColumn(0, Dravik::I18n::Translate("CoordinateSystem").c_str(), LVCFMT_LEFT, client.Width());
    ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL,
                   reinterpret_cast<LPARAM>(CIconCache::Instance().GetObjectImageList()));
    return true;
}

void LCSList::add(CDVObject* object, const std::wstring& text) {
    // Rows without an object, such as the create entry, show no icon.
    const int image =
        object != nullptr ? CIconCache::Instance().ImageIndex(object->GetDefaultIconID()) : I_IMAGENONE;
    // The new row's index equals the count of m_objects, so row i always pairs with m_objects[i].
    const int row = static_cast<int>(m_objects.GetSize());
    // An id beyond 32 bits is carried as -1.
    const std::int64_t id = object != nullptr ? object->GetId() : -1;
    // For example, id 5 is stored as 5, while id 4294967296 is stored as -1.
    const LPARAM data = id >= INT32_MIN && id <= INT32_MAX ? static_cast<LPARAM>(id) : -1;
    InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, text.c_str(), 0, 0, image, data);
    m_objects.Add(object);
}

// With no container the list keeps its rows and m_document, and Fill returns false.
bool LCSList::Fill(CDvw32Doc* document, const CDVObject* current) {
    Dravik::DVDocument* container = document != nullptr ? document->Cont2D() : nullptr;
    if (container == nullptr)
        return false;
    // m_filling stays true while rows are cleared and inserted, so OnNotify ignores the selection
    // changes this causes.
    m_filling = true;
    DeleteAllItems();
    m_objects.RemoveAll();
    m_current = current;
    const int page = container->GetCurrentPage();
    if (Dravik::DVPageObject* pageObject = container->GetPageObject(page))
        add(pageObject,
            Dravik::I18n::Translate("PageCoordinateSystem") + L" (" + pageObject->GetName() + L")");
    // The first pass collects every 3D system some fixing point projects, on any page. The second
    // pass skips those, so a projected system appears only through its point.
    std::set<std::int64_t> projected;
    for (const Dravik::DVContainerObject* object : container->GetObjects()) {
        if (const auto* point = dynamic_cast<const FIXING_POINT*>(object)) {
            if (point->projection >= 0)
                projected.insert(point->projection);
            if (point->page == static_cast<std::uint32_t>(page))
                add(container->GetSafeObject(point->GetId()), point->name);
        }
    }
    for (const Dravik::DVContainerObject* object : container->GetObjects()) {
        const auto* system = dynamic_cast<const Dravik::CoordinateSystem3D*>(object);
        if (system != nullptr && system->page == static_cast<std::uint32_t>(page) &&
            projected.count(system->GetId()) == 0)
            add(container->GetSafeObject(system->GetId()), system->name);
    }
    // The null entry is always last; choosing it sends the create-or-select command.
    add(nullptr, Dravik::I18n::Translate("CreateOrSelectCoordinateSystem"));
    // Only non-null objects can match, so a null current selects no row.
    for (int row = 0; row < m_objects.GetSize(); ++row) {
        if (m_objects[row] != nullptr && m_objects[row] == current) {
            SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            EnsureVisible(row, FALSE);
        }
    }
    // m_document is set only when Fill succeeds, and Drop treats null as failure.
    m_document = document;
    m_filling = false;
    return true;
}

// selected tells a selected null row, the create entry, apart from no selection, as both return
// nullptr.
CDVObject* LCSList::GetSelectedObject(bool* selected) const {
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (selected != nullptr)
        *selected = row >= 0 && row < m_objects.GetSize();
    return row >= 0 && row < m_objects.GetSize() ? m_objects[row] : nullptr;
}

LRESULT LCSList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base handles WM_SIZE first, so lParam's new width is already the list's width.
    const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    // The one column fills the list, whatever its width.
    if (message == WM_SIZE && GetHeaderCtrl() != nullptr)
        SetColumnWidth(0, LOWORD(lParam));
    return result;
}

LCSSelectDialog::LCSSelectDialog(LCSPopupControl* owner) : m_owner(owner) {}

// A list that never filled has no document, and the dialog is destroyed.
bool LCSSelectDialog::Drop(CWnd* parent) {
    m_closing = 0;
    if (Create(IDD, parent) == FALSE || GetSafeHwnd() == nullptr)
        return false;
    if (m_list.GetDocument() == nullptr) {
        DestroyWindow();
        return false;
    }
    return true;
}

BOOL LCSSelectDialog::OnInitDialog() {
    CXTPDialogBase<CXTPResizeDialog>::OnInitDialog();
    const CRect rect = takePlaceholder(*this);
    CDvw32Doc* document = documentFor(m_owner, *this);
    // A failed list creation ends the dialog the same way as a missing document.
    if (document == nullptr || document->Cont2D() == nullptr || !m_list.Create(this, rect)) {
        EndDialog(-1);
        return TRUE;
    }
    SetResize(m_list.GetSafeHwnd(), XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
    Dravik::DVDocument* container = document->Cont2D();
    // -1 means the page system, so the current page's object becomes current and matches the page
    // row.
    const std::int32_t value = m_owner != nullptr ? m_owner->GetLCS() : -1;
    const CDVObject* current =
        value >= 0 ? container->GetSafeObject(value) : container->GetPageObject(container->GetCurrentPage());
    if (!m_list.Fill(document, current))
        EndDialog(-1);
    return TRUE;
}

// A row inside the list is used as is; any other row falls back to the list's selection. Nothing
// happens without a selection or an owner.
void LCSSelectDialog::ChooseCoordinateSystem(int row) {
    bool selected = false;
    CDVObject* object = nullptr;
    if (row >= 0 && row < static_cast<int>(m_list.GetObjects().GetSize())) {
        object = m_list.GetObjects()[row];
        selected = true;
    } else {
        object = m_list.GetSelectedObject(&selected);
    }
    if (!selected || m_owner == nullptr)
        return;
    CDvw32Doc* document = m_list.GetDocument();
    LCSPopupControl* owner = m_owner;
    CRect window;
    GetWindowRect(&window);
    // The size is taken while the window still exists, before CloseLCSDialog.
    owner->SetDialogSize(window.Size());
    m_closing = 1;
    owner->CloseLCSDialog();
    // The dialog's window is gone; only what was taken above is used from here.
    if (object == nullptr) {
        // The command that makes or selects a coordinate system, as from a key.
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, MAKEWPARAM(2130, 1), 0);
        return;
    }
    switch (object->GetTypeCode()) {
    // The page maps to -1, which OnInitDialog maps back to the page object.
    case Dravik::kObjectTypePage:
        owner->SetLCS(-1);
        return;
    case Dravik::kObjectTypeLCS:
        owner->SetLCS(static_cast<std::int32_t>(object->GetId()));
        return;
    // A 3D system becomes a new type 2 fixing point that projects it onto the current page, named
    // after it. Only a new id from 0 to INT32_MAX is shown and set on the owner.
    case Dravik::kObjectTypeCS3D: {
        Dravik::DVDocument* container = document != nullptr ? document->Cont2D() : nullptr;
        if (container == nullptr)
            return;
        auto point = std::make_shared<FIXING_POINT>();
        point->page = static_cast<std::uint32_t>(container->GetCurrentPage());
        point->type = 2;
        point->projection = object->GetId();
        point->name = object->GetName();
        point->comment = Dravik::GetCurrentFixingComment(2);
        // The undo block is ended on every path after it starts, including an out-of-range id.
        container->start_undo_block(0, 218, 0, 0);
        const std::int64_t id = container->CreateElement(std::move(point));
        if (id >= 0 && id <= INT32_MAX) {
            container->ShowElement(id);
            owner->SetLCS(static_cast<std::int32_t>(id));
        }
        container->end_undo_block();
        return;
    }
    default:
        return;
    }
}

void LCSSelectDialog::OnOK() {
    ChooseCoordinateSystem();
}

// Cancel reaches the owner once per drop.
void LCSSelectDialog::OnCancel() {
    if (m_closing == 0 && m_owner != nullptr) {
        m_closing = 1;
        m_owner->CloseLCSDialog();
    }
}

BOOL LCSSelectDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->hwndFrom == m_list.GetSafeHwnd()) {
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
        // Only a row newly turning selected counts, outside Fill, with a document and an index
        // inside the list.
        if (header->code == LVN_ITEMCHANGED && !m_list.IsFilling() && m_list.GetDocument() != nullptr &&
            (item->uNewState & LVIS_SELECTED) != 0 && (item->uOldState & LVIS_SELECTED) == 0 &&
            item->iItem >= 0 && item->iItem < static_cast<int>(m_list.GetObjects().GetSize())) {
            // Choosing the entry the drop-down started from changes nothing and keeps it open.
            const CDVObject* object = m_list.GetObjects()[item->iItem];
            if (object == nullptr || object != m_list.GetCurrentObject())
                ChooseCoordinateSystem(item->iItem);
            *pResult = 0;
            return TRUE;
        }
        // Hot-tracking a valid row marks its object as last found in the 2D container; the null
        // create entry is passed as is.
        if (header->code == LVN_HOTTRACK && m_list.GetDocument() != nullptr && item->iItem >= 0 &&
            item->iItem < static_cast<int>(m_list.GetObjects().GetSize())) {
            // The pointed-at system is highlighted in the drawing.
            if (Dravik::DVDocument* container = m_list.GetDocument()->Cont2D())
                container->SetLastFoundObject(m_list.GetObjects()[item->iItem]);
            *pResult = 0;
            return TRUE;
        }
    }
    return CXTPDialogBase<CXTPResizeDialog>::OnNotify(wParam, lParam, pResult);
}

LRESULT LCSSelectDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Loss of activation closes as in the layer dialog, after the base has handled it, and only
    // once.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && m_closing == 0 && m_hWnd != nullptr) {
        const LRESULT result = CXTPDialogBase<CXTPResizeDialog>::WindowProc(message, wParam, lParam);
        m_closing = 1;
        if (m_owner != nullptr)
            m_owner->CloseLCSDialog();
        return result;
    }
    return CXTPDialogBase<CXTPResizeDialog>::WindowProc(message, wParam, lParam);
}

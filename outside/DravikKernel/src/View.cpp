/*
 * Shows one page of a drawing in an MFC view. The view keeps a page index, a PageView of scale and
 * offsets, and a selection held as element indexes, and it draws through the Dravik page helpers.
 * Fitting, zooming, panning, the wheel and middle-drag all change view_ and repaint; when this is
 * the active view, they also tell the application's bird's-eye pane. Every selection change is
 * copied into the document's parameters as ElementObjects and announced as an application event.
 * Dropped files are inserted either as geometry or as a picture element at the drop point, and
 * keys and right clicks go to the document's running command first.
 */
#include "DravikKernel/View.h"

#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/PageExport.h"
#include "DravikKernel/PageWindow.h"
#include "DravikKernel/PrintBitmap.h"
#include "DravikKernel/TechRequirements.h"

#include "DVDiagnostics/Trace.h"
#include "KernelState.h"

#include "afx/frame.h"
#include "afx/gdi.h"
#include "afx/wndmsg.h"

#include <algorithm>
#include <cwchar>

namespace {

// Fills the area around the page.
constexpr COLORREF kViewDesk = RGB(160, 164, 170);
// One wheel notch zooms by this factor.
constexpr double kWheelZoom = 1.25;

} // namespace

IMPLEMENT_DYNAMIC(CDVBaseView, CView)
IMPLEMENT_DYNCREATE(CDVView, CDVBaseView)

void CDVBaseView::OnControlNotify(int controlId) {
    // Keeps the last control id and records it in the kernel trace.
    notifiedControl_ = controlId;
    dvtrace::record(dvkernel::kTraceName, "CDVBaseView::OnControlNotify(" + std::to_string(controlId) + ")");
}

BEGIN_MESSAGE_MAP(CDVView, CView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_MBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_RBUTTONUP()
ON_COMMAND(Dravik::kZoomToNextWindowCommand, &CDVView::OnZoomToNextWindow)
ON_COMMAND(CDVView::kPrintCommand, &CDVView::OnPrintPage)
ON_UPDATE_COMMAND_UI(CDVView::kPrintCommand, &CDVView::OnUpdatePrintPage)
ON_MESSAGE(CDVView::kPathMessage, &CDVView::OnPathMessage)
END_MESSAGE_MAP()

CDVView::~CDVView() = default;

CDvw32Doc* CDVView::GetDvwDocument() const {
    return dynamic_cast<CDvw32Doc*>(GetDocument());
}

const Dravik::Page* CDVView::page() const {
    const CDvw32Doc* doc = GetDvwDocument();
    if (!doc || !doc->Cont2D())
        return nullptr;
    const auto& pages = doc->Cont2D()->GetPages();
    // An out-of-range page_ shows the first page instead.
    return page_ >= 0 && page_ < static_cast<int>(pages.size()) ? &pages[page_] : &pages.front();
}

void CDVView::SetParentPage(int page) {
    const CDvw32Doc* doc = GetDvwDocument();
    // An invalid page index changes nothing. A valid one, even the current page, clears the
    // selection and refits.
    if (!doc || !doc->Cont2D() || page < 0 || page >= static_cast<int>(doc->Cont2D()->GetPages().size()))
        return;
    const bool changed = page != page_;
    page_ = page;
    selection_.clear();
    shareSelection();
    ZoomAll();
    // Another page may be of another kind: the main window shows the bars and ribbon groups of
    // what the view shows now.
    if (changed && m_hWnd != nullptr)
        if (CWnd* top = GetTopLevelParent())
            top->SendMessage(kViewChangedMessage, 0, reinterpret_cast<LPARAM>(this));
    // Listeners hear of the active view only when the page actually changed.
    if (changed)
        ApplicationEventManager::runEvent(Dravik::kActiveViewChangedEvent,
                                          ApplicationEventArgs(GetDvwDocument(), 0, this));
}

int CDVView::GetViewKind() const {
    const Dravik::Page* p = page();
    if (!p)
        return 0;
    // 0 means no page, 1 a sheet, and 2 any other page kind.
    return p->kind == Dravik::PageKind::Sheet ? 1 : 2;
}

bool CDVView::QueryState(int query) const {
    const CDvw32Doc* doc = GetDvwDocument();
    if (!doc)
        return false;
    // 1: a 2D document showing a sheet; 2: something is selected; 3: a command is running. Other
    // codes are false.
    switch (query) {
    case 1:
        return doc->Is2D() && GetViewKind() == 1;
    case 2:
        return !selection_.empty();
    case 3:
        return doc->IsInCommand();
    default:
        return false;
    }
}

namespace {
// The application's overview pane follows the active view: the area it shows and its picture.
bool isActiveView(const CDVView* view) {
    return view != nullptr && DVGetActiveView() == view;
}
void tellViewArea(const CDVView* view) {
    if (DravikServerAppProxy* app = isActiveView(view) ? DravikServerAppProxy::Instance() : nullptr)
        app->UpdateBirdsEyeViewArea();
}
} // namespace

void CDVView::ZoomAll() {
    // Set even without a window, so a later OnSize fits the page once the client area has a size.
    fitted_ = true;
    if (const Dravik::Page* p = page(); p && m_hWnd) {
        CRect client;
        GetClientRect(&client);
        if (!client.IsRectEmpty())
            view_ = Dravik::FitPage(*p, client);
    }
    if (m_hWnd)
        Invalidate(FALSE);
    tellViewArea(this);
}

void CDVView::ZoomAt(double factor, POINT client) {
    // Leaving fitted mode keeps this zoom when the window is resized.
    fitted_ = false;
    view_ = Dravik::ZoomAt(view_, factor, client);
    Invalidate(FALSE);
    tellViewArea(this);
}

void CDVView::PanBy(int dx, int dy) {
    fitted_ = false;
    view_ = Dravik::Pan(view_, dx, dy);
    Invalidate(FALSE);
    tellViewArea(this);
}

void CDVView::ZoomToWindow(double x1, double y1, double x2, double y2) {
    const Dravik::Page* p = page();
    // A rectangle of zero width or height is ignored.
    if (!p || !m_hWnd || x1 == x2 || y1 == y2)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    const double width = std::abs(x2 - x1), height = std::abs(y2 - y1);
    Dravik::PageView view;
    // With an 800x600 client and the window (0,0)-(200,100), the scale is min(4, 6) = 4, kept
    // within 0.01 to 1000.
    view.scale = std::clamp(std::min(client.Width() / width, client.Height() / height), 0.01, 1000.0);
    view.left = client.Width() / 2.0 - (x1 + x2) / 2 * view.scale;
    // Page y grows upward and device y downward, hence height minus y. On a 297-high page, the
    // centre y of 50 gives a top of 300 - 247*4 = -688.
    view.top = client.Height() / 2.0 - (p->height - (y1 + y2) / 2) * view.scale;
    fitted_ = false;
    view_ = view;
    Invalidate(FALSE);
    tellViewArea(this);
}

// Fills area with left, bottom, right, top in page units, from the client's corners; returns false
// without a page, a window or a client area.
bool CDVView::GetVisibleArea(double area[4]) const {
    const Dravik::Page* p = page();
    if (!p || !m_hWnd)
        return false;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return false;
    double left, bottom, right, top;
    Dravik::DeviceToPage(view_, *p, client.TopLeft(), &left, &top);
    Dravik::DeviceToPage(view_, *p, client.BottomRight(), &right, &bottom);
    area[0] = left;
    area[1] = bottom;
    area[2] = right;
    area[3] = top;
    return true;
}

// The page shown prints whole on one page of the platform's printer, as a picture does.
void CDVView::OnPrintPage() {
    CDvw32Doc* document = GetDvwDocument();
    if (document == nullptr)
        return;
    auto picture = std::make_shared<CWinBMP>(Dravik::DrawPageForExport(*document->Cont2D()));
    print_bitmap(std::move(picture), std::wstring(document->GetTitle()));
}

void CDVView::OnUpdatePrintPage(CCmdUI* pCmdUI) {
    CDvw32Doc* document = GetDvwDocument();
    // Enabled only with a document, no running command and at least one page.
    pCmdUI->Enable(document != nullptr && !document->IsInCommand() &&
                   !document->Cont2D()->GetPages().empty());
}

void CDVView::OnZoomToNextWindow() {
    double window[4];
    // Nothing happens when no zoom rectangle is waiting.
    if (Dravik::TakeNextZoom(window))
        ZoomToWindow(window[0], window[1], window[2], window[3]);
}

bool CDVView::SelectObject(const Dravik::Element* element) {
    const CDvw32Doc* doc = GetDvwDocument();
    const std::vector<Dravik::Element>* elements =
        doc != nullptr && doc->Cont2D() != nullptr ? &doc->Cont2D()->GetElements() : nullptr;
    // The pointer must lie inside the document's element array and on this view's page; otherwise
    // the selection clears and false is returned.
    if (!elements || !element || element < elements->data() ||
        element >= elements->data() + elements->size() || static_cast<int>(element->page) != page_) {
        ClearSelection();
        return false;
    }
    // The element's index is its offset in the array.
    const std::vector<std::size_t> chosen{static_cast<std::size_t>(element - elements->data())};
    // Reselecting the one element already selected raises no event.
    if (chosen == selection_)
        return true;
    selection_ = chosen;
    selectionChanged();
    return true;
}

bool CDVView::HasProfiles() const {
    const CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    return module != nullptr && module->HasProfiles(GetProfileObject());
}

void CDVView::ClearSelection() {
    // No event fires when there was nothing to clear.
    if (selection_.empty())
        return;
    selection_.clear();
    selectionChanged();
}

// The panel's controls read and write the selected elements through the document's stored
// selection: it holds the elements this view selects.
void CDVView::shareSelection() {
    CDvw32Doc* doc = GetDvwDocument();
    if (doc == nullptr)
        return;
    // Rebuilt from scratch, and left empty when the document has no 2D content.
    auto& shared = doc->GetParameters().Selection;
    shared.clear();
    if (doc->Cont2D() == nullptr)
        return;
    for (std::size_t index : selection_)
        shared.push_back(std::make_shared<Dravik::ElementObject>(doc->Cont2D(), index));
}

void CDVView::selectionChanged() {
    // The document's copy is updated before the event, so handlers read the new selection.
    shareSelection();
    if (m_hWnd)
        Invalidate(FALSE);
    ApplicationEventManager::runEvent(kSelectionChangedEvent,
                                      ApplicationEventArgs(GetDvwDocument(), 0, this));
}

BOOL CDVView::InsertFragment(CFragmentPath& fragment) {
    CDvw32Doc* doc = GetDvwDocument();
    const Dravik::Page* p = page();
    if (!doc || !p || !doc->IsEditable())
        return FALSE;
    std::wstring error;
    auto source = Dravik::grb::LoadFile(fragment.path, &error);
    // Any drawing's geometry goes in, not only a fragment's: its frame and title block stay behind;
    // it stays linked to its file, so that a new revision of the file can take its place.
    if (!source || !source->Is2D())
        return FALSE;
    double x = p->width / 2, y = p->height / 2;
    POINT drop = fragment.dropPoint;
    CRect client;
    GetClientRect(&client);
    // The drop point comes in screen coordinates. Outside the client area, the page centre is
    // used.
    ScreenToClient(&drop);
    if (client.PtInRect(drop))
        Dravik::DeviceToPage(view_, *p, drop, &x, &y);
    const std::size_t added = doc->Cont2D()->InsertFragment(
        *source->Cont2D(), static_cast<std::uint32_t>(page_), x, y, L"Insert fragment", fragment.path);
    // FALSE when the source added no elements.
    if (added == 0)
        return FALSE;
    doc->UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CDVView::InsertFragmentAsImage(CFragmentPath& fragment) {
    CDvw32Doc* doc = GetDvwDocument();
    const Dravik::Page* p = page();
    if (!doc || !p || !doc->IsEditable())
        return FALSE;
    auto source = Dravik::grb::LoadFile(fragment.path, nullptr);
    if (!source)
        return FALSE;
    const std::string* stored = source->GetPicture(g_szDocPV);
    // Uses the source's stored preview picture when it has one, or else makes a new PNG.
    std::string png = stored != nullptr ? *stored : Dravik::MakePreviewPng(*source);
    HBITMAP bitmap = Dravik::MakeBitmapFromPng(png);
    if (!bitmap)
        return FALSE;
    const CDravikImage image(bitmap);
    CRect client;
    GetClientRect(&client);
    POINT at = fragment.dropPoint;
    ScreenToClient(&at);
    if (!client.PtInRect(at))
        at = client.CenterPoint();
    double x = 0, y = 0;
    Dravik::DeviceToPage(view_, *p, at, &x, &y);
    // Pixels are taken at 96 per inch, about 0.2646 mm each, so a 378-pixel-wide image becomes 100
    // mm wide, centred on the drop point.
    constexpr double kMillimetresPerPixel = 25.4 / 96.0;
    const double halfWidth = image.GetWidth() * kMillimetresPerPixel / 2;
    const double halfHeight = image.GetHeight() * kMillimetresPerPixel / 2;
    Dravik::Element picture;
    picture.kind = Dravik::ElementKind::Picture;
    picture.page = static_cast<std::uint32_t>(page_);
    // Named by the library path when there is one, otherwise by the file path.
    picture.name = fragment.libraryPath.empty() ? fragment.path : fragment.libraryPath;
    picture.coords = {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
    picture.picture = std::move(png);
    Dravik::DVDocument& content = *doc->Cont2D();
    // The undo block makes the insertion a single undo step.
    content.start_undo_block(L"Insert as picture");
    content.AddElement(std::move(picture));
    content.end_undo_block();
    doc->UpdateAllViews(nullptr);
    return TRUE;
}

LRESULT CDVView::OnPathMessage(WPARAM code, LPARAM argument) {
    // The sender passes a CFragmentPath pointer in LPARAM. Only the insert code is handled, and
    // the result is that of InsertFragment.
    auto* fragment = reinterpret_cast<CFragmentPath*>(argument);
    if (code != kInsertFragmentCode || fragment == nullptr)
        return 0;
    return InsertFragment(*fragment);
}

BOOL CDVView::OnObjectCommand(UINT id) {
    if (selection_.empty())
        return FALSE;
    // Commands for selected objects are routed only while something is selected.
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

BOOL CDVView::TestTerminateCommand(int) {
    CDvw32Doc* doc = GetDvwDocument();
    if (!doc || !doc->IsInCommand())
        return FALSE;
    // A running command ends only if ending it was requested or the document is read-only. The
    // request flag resets once it is acted on.
    if (!terminateRequested_ && !doc->IsReadOnly())
        return FALSE;
    terminateRequested_ = false;
    return doc->TerminateCommand();
}

void CDVView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kViewDesk);
    const CDvw32Doc* doc = GetDvwDocument();
    if (!doc || !page())
        return;
    // Elements the undo history removed leave stale indexes behind; those are not drawn.
    std::vector<std::size_t> selection;
    // Indexes at or past the element count are dropped only for this drawing; selection_ keeps
    // them.
    for (std::size_t i : selection_)
        if (i < doc->Cont2D()->GetElements().size())
            selection.push_back(i);
    Dravik::DrawPage(pDC->GetSafeHdc(), *doc->Cont2D(), page_, view_, selection);
}

void CDVView::OnInitialUpdate() {
    if (const CDvw32Doc* doc = GetDvwDocument(); doc && doc->Cont2D())
        page_ = doc->Cont2D()->GetCurrentPage();
    selection_.clear();
    shareSelection();
    ZoomAll();
}

void CDVView::OnUpdate(CView*, LPARAM, CObject*) {
    const CDvw32Doc* doc = GetDvwDocument();
    if (doc && !doc->Cont2D())
        return; // nothing of it to show
    // A page index past the end, as after pages were removed, returns to page 0.
    if (doc && page_ >= static_cast<int>(doc->Cont2D()->GetPages().size()))
        SetParentPage(0);
    if (std::erase_if(selection_,
                      [&](std::size_t i) { return !doc || i >= doc->Cont2D()->GetElements().size(); }) != 0)
        shareSelection();
    if (m_hWnd)
        Invalidate(FALSE);
    if (DravikServerAppProxy* app = isActiveView(this) ? DravikServerAppProxy::Instance() : nullptr)
        app->RedrawBirdsEyeView();
}

void CDVView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    CDvw32Doc* doc = GetDvwDocument();
    // Activation makes this view's document the active one and points the bird's-eye pane at this
    // view.
    if (bActivate && pActivateView == this && doc) {
        CWnd* main = GetTopLevelParent();
        Dravik::DocumentManager::Instance().SetActiveDocument(doc, main ? main->m_hWnd : nullptr);
        if (DravikServerAppProxy* app = DravikServerAppProxy::Instance())
            app->SetBirdsEyeViewActiveView(this);
        ApplicationEventManager::runEvent(Dravik::kActiveViewChangedEvent,
                                          ApplicationEventArgs(doc, 0, this));
    }
}

void CDVView::OnSize(UINT, int, int) {
    // Only a fitted view refits on resize; a zoomed one keeps its scale and offsets.
    if (fitted_)
        ZoomAll();
}

BOOL CDVView::OnMouseWheel(UINT, short zDelta, CPoint pt) {
    // Wheel positions arrive in screen coordinates.
    ScreenToClient(&pt);
    // A partial notch, such as 60 from a fine-step wheel, becomes 0 and is not handled.
    const int notches = zDelta / 120;
    if (notches == 0)
        return FALSE;
    double factor = 1.0;
    for (int i = 0; i < std::abs(notches); ++i)
        factor *= kWheelZoom;
    // Two notches forward zoom by 1.25² = 1.5625; two back by 0.64.
    ZoomAt(notches > 0 ? factor : 1.0 / factor, pt);
    return TRUE;
}

void CDVView::OnLButtonDown(UINT, CPoint point) {
    const CDvw32Doc* doc = GetDvwDocument();
    if (!doc || !doc->Cont2D())
        return;
    // A miss clears the selection; a hit selects just that element.
    const int hit = Dravik::HitTest(*doc->Cont2D(), page_, view_, point);
    if (hit < 0)
        ClearSelection();
    else
        SelectObject(&doc->Cont2D()->GetElements()[static_cast<std::size_t>(hit)]);
}

void CDVView::OnMButtonDown(UINT, CPoint point) {
    panning_ = true;
    // Capture keeps the moves coming while the pointer leaves the view.
    panFrom_ = point;
    ::SetCapture(m_hWnd);
}

void CDVView::OnMouseMove(UINT, CPoint point) {
    showCursorCoordinates(point);
    if (!panning_)
        return;
    // Pans by the move since the last event, then resets the base so moves are not counted twice.
    PanBy(point.x - panFrom_.x, point.y - panFrom_.y);
    panFrom_ = point;
}

// Where the pointer is on the page, in millimetres, for the status line's coordinate panes.
void CDVView::showCursorCoordinates(POINT point) {
    const Dravik::Page* p = page();
    DravikServerAppProxy* app = DravikServerAppProxy::Instance();
    StatusLineProxy* status = app != nullptr && p != nullptr ? app->GetStatusLine() : nullptr;
    if (status == nullptr)
        return;
    double x = 0, y = 0;
    Dravik::DeviceToPage(view_, *p, point, &x, &y);
    wchar_t text[64];
    // Two decimals: 12.3456 shows as "12.35".
    std::swprintf(text, std::size(text), L"%.2f", x);
    status->SetCoordinateX(text, true);
    std::swprintf(text, std::size(text), L"%.2f", y);
    status->SetCoordinateY(text, true);
}

void CDVView::OnMButtonUp(UINT, CPoint) {
    if (!panning_)
        return;
    panning_ = false;
    ::ReleaseCapture();
}

// While a command runs, the keys pressed in the view are the command's; Escape has a kernel code
// of its own.
void CDVView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CDvw32Doc* doc = GetDvwDocument();
    const int key = nChar == VK_ESCAPE ? kKernelKeyEscape : static_cast<int>(nChar);
    if (doc == nullptr || !doc->PassKeyToCommand(key))
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// A right click asks the running command to close; a click that closed one opens no menu.
void CDVView::OnRButtonUp(UINT nFlags, CPoint point) {
    CDvw32Doc* doc = GetDvwDocument();
    if (doc == nullptr || !doc->AskCommandToClose())
        CView::OnRButtonUp(nFlags, point);
}

CDVView* DVGetActiveView() {
    CDvw32Doc* doc = DVGetActiveDoc();
    // Null when no document is active or its active view is not a CDVView.
    return doc ? dynamic_cast<CDVView*>(doc->GetActiveView()) : nullptr;
}

/*
 * Paints a child window that shows a heading and a list of text lines, and drives it for two
 * hosts: one product-structure pane and any number of 3D materials windows.
 * ProductStructEditorProxy owns a single window, created on attach, that lists its document's
 * title and is refreshed at idle when that title changes. Materials windows are created and
 * deleted through CDVCom_Is3D, which keeps a per-window map of their document. showMaterials
 * rebuilds a window's lines from the material list and its heading from that document's title. A
 * theme number picks the light or dark palette through the UI module's theme list.
 */
#include "DravikKernel/PaneContent.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/detail/control.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace {
// The kernel's strings the contents are headed with.
constexpr UINT kProductStructureHeading = 42561;
constexpr UINT kMaterialsHeading = 40437;
} // namespace

BEGIN_MESSAGE_MAP(DVPaneContentWindow, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool DVPaneContentWindow::CreateIn(CWnd* parent, UINT id, DWORD style) {
    // Creation fails without a live parent; the new window starts out covering the parent's whole
    // client area.
    if (parent == nullptr || !::IsWindow(parent->m_hWnd))
        return false;
    CRect client;
    parent->GetClientRect(&client);
    // WS_CHILD is always added, so callers pass only extra styles such as WS_VISIBLE.
    return Create(nullptr, L"", style | WS_CHILD, client, parent, id) != FALSE;
}

void DVPaneContentWindow::SetLines(std::wstring heading, std::vector<std::wstring> lines) {
    m_heading = std::move(heading);
    m_lines = std::move(lines);
    // Before the window exists the text is only stored, and the first paint shows it.
    if (m_hWnd != nullptr)
        Invalidate();
}

void DVPaneContentWindow::SetTheme(int theme) {
    const auto themes = UIModuleProxy::Instance().GetThemes();
    const auto it = std::find_if(themes.begin(), themes.end(),
                                 [theme](const UIModuleProxy::ThemeDescription& t) { return t.Number == theme; });
    // A theme number missing from the list, or one not marked dark, gives the light palette.
    SetDark(it != themes.end() && it->Dark);
}

void DVPaneContentWindow::SetDark(bool dark) {
    m_dark = dark;
    if (m_hWnd != nullptr)
        Invalidate();
}

void DVPaneContentWindow::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, m_dark ? RGB(45, 45, 48) : RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_dark ? RGB(230, 230, 230) : RGB(30, 30, 30));
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    CFont* old = dc.SelectObject(font);
    // The heading sits at (8,6); lines are indented to x 18, the first at y 28 and each 18 lower,
    // so the third is at 64. Lines past the bottom are simply not seen.
    int y = 6;
    dc.TextOut(8, y, m_heading.c_str(), static_cast<int>(m_heading.size()));
    y += 22;
    for (const std::wstring& line : m_lines) {
        dc.TextOut(18, y, line.c_str(), static_cast<int>(line.size()));
        y += 18;
    }
    // Puts back the DC's previous font before the paint DC is released.
    dc.SelectObject(old);
}

// ---- the product-structure editor ------------------------------------------------------------

ProductStructEditorProxy& ProductStructEditorProxy::Instance() {
    // Never destroyed: the pane's window may let go of it while the program's objects are torn
    // down at exit, after a function-local object would already be gone.
    static ProductStructEditorProxy* const editor = new ProductStructEditorProxy;
    return *editor;
}

void ProductStructEditorProxy::AttachToDocument(CDvw32Doc* document, CWnd* parent, const RECT& rect) {
    if (parent == nullptr || !::IsWindow(parent->m_hWnd))
        return;
    m_document = document;
    // A new window with id 100 is made when there is none or its HWND was destroyed; otherwise the
    // live one is moved to the new parent.
    if (!m_window || !::IsWindow(m_window->m_hWnd)) {
        m_window = std::make_unique<DVPaneContentWindow>();
        if (!m_window->CreateIn(parent, 100, WS_VISIBLE)) {
            // A failed Create drops the object, so later calls see no window.
            m_window.reset();
            return;
        }
    } else if (m_window->GetParent() != parent) {
        ::SetParent(m_window->m_hWnd, parent->m_hWnd);
    }
    m_window->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    // Reapplies the remembered theme, so a window made now takes a theme set while none existed.
    SetTheme(m_theme);
    Show();
}

void ProductStructEditorProxy::DetachFromWindow() {
    if (m_window && ::IsWindow(m_window->m_hWnd))
        m_window->DestroyWindow();
    // After detaching, Show, SetTheme's window step and Resize do nothing until the next attach.
    m_window.reset();
    m_document = nullptr;
}

void ProductStructEditorProxy::Resize(int cx, int cy) {
    if (m_window && ::IsWindow(m_window->m_hWnd))
        m_window->MoveWindow(0, 0, cx, cy, TRUE);
}

void ProductStructEditorProxy::OnAttachedToPane() {
    Show();
}

void ProductStructEditorProxy::SetTheme(int theme) {
    // The theme is remembered even with no window.
    m_theme = theme;
    if (m_window)
        m_window->SetTheme(theme);
}

void ProductStructEditorProxy::OnIdle() {
    // The shown lines are compared with a one-element list holding the title, so the pane is
    // rebuilt only when the title differs.
    if (m_window && m_document != nullptr &&
        m_window->GetLines() != std::vector<std::wstring>{m_document->GetTitle().GetString()})
        Show();
}

void ProductStructEditorProxy::OnDocumentClosed(CDvw32Doc* document) {
    // Only the document this pane shows is cleared; the pane then shows just the heading.
    if (document == nullptr || document != m_document)
        return;
    m_document = nullptr;
    Show();
}

void ProductStructEditorProxy::Show() {
    if (!m_window)
        return;
    std::vector<std::wstring> lines;
    if (m_document != nullptr)
        lines.push_back(m_document->GetTitle().GetString());
    // With no document the line list is empty.
    m_window->SetLines(DVLoadString(kProductStructureHeading), std::move(lines));
}

// ---- the 3D module's materials window --------------------------------------------------------

namespace {

// Counts UpdateMaterialWindow calls; materialWindowUpdates reads it.
std::atomic<unsigned> materialUpdates{0};

struct MaterialWindowState {
    CDvw32Doc* document = nullptr;
};
// Keyed by window address: an entry is added on create and erased on destroy, and
// materialWindowsAlive reports its size.
std::map<const CWnd*, MaterialWindowState>& materialWindows() {
    static std::map<const CWnd*, MaterialWindowState> windows;
    return windows;
}

void showMaterials(CWnd* content) {
    // Windows of any other class are left untouched.
    auto* window = dynamic_cast<DVPaneContentWindow*>(content);
    if (window == nullptr)
        return;
    std::vector<std::wstring> lines;
    for (const DVMaterial& material : CDVCom_Is3D::GetMaterials())
        lines.push_back(material.name);
    // operator[] inserts an empty entry for a window not yet in the map, so such a window gets a
    // heading without a title.
    CDvw32Doc* document = materialWindows()[content].document;
    std::wstring heading = DVLoadString(kMaterialsHeading);
    if (document != nullptr)
        heading += L": " + std::wstring(document->GetTitle().GetString());
    window->SetLines(std::move(heading), std::move(lines));
}

} // namespace

namespace dvkernel::detail {
unsigned materialWindowUpdates() {
    return materialUpdates.load();
}
std::size_t materialWindowsAlive() {
    return materialWindows().size();
}
} // namespace dvkernel::detail

CWnd* CDVCom_Is3D::CreateMaterialWindow(int id, CWnd* parent) {
    auto window = std::make_unique<DVPaneContentWindow>();
    if (!window->CreateIn(parent, static_cast<UINT>(id), WS_VISIBLE))
        return nullptr;
    // Registered before the first fill, so the window starts with no document.
    materialWindows()[window.get()] = {};
    showMaterials(window.get());
    // Ownership passes to the caller; DestroyMaterialWindow later deletes it.
    return window.release();
}

void CDVCom_Is3D::DestroyMaterialWindow(CWnd* content) {
    if (content == nullptr)
        return;
    // The map entry goes first, then the HWND, then the object itself.
    materialWindows().erase(content);
    if (::IsWindow(content->m_hWnd))
        content->DestroyWindow();
    delete content;
}

void CDVCom_Is3D::AttachMaterialWindow(CWnd* content) {
    showMaterials(content);
}

void CDVCom_Is3D::SetMaterialWindowTheme(CWnd* content, int theme) {
    if (auto* window = dynamic_cast<DVPaneContentWindow*>(content))
        window->SetTheme(theme);
}

void CDVCom_Is3D::InitializeMaterialWindow(CWnd* content) {
    showMaterials(content);
}

int CDVCom_Is3D::UpdateMaterialWindow(CWnd* content) {
    // Counted before the rebuild; the result is always 1.
    ++materialUpdates;
    showMaterials(content);
    return 1;
}

void CDVCom_Is3D::RefreshMaterialWindow(CWnd* content) {
    // Only repaints; the lines are not rebuilt.
    if (content != nullptr && ::IsWindow(content->m_hWnd))
        content->Invalidate();
}

void CDVCom_Is3D::NotifyMaterialWindow(CWnd* content, WPARAM, LPARAM) {
    showMaterials(content);
}

void CDVCom_Is3D::SetMaterialWindowDocument(CWnd* content, CDvw32Doc* document) {
    if (content == nullptr)
        return;
    // A null document clears the title from the heading.
    materialWindows()[content].document = document;
    showMaterials(content);
}

int CDVCom_Is3D::ReloadMaterialWindow(CWnd* content) {
    showMaterials(content);
    return 1;
}

// Does nothing.
void CDVCom_Is3D::StoreMaterialWindow(CWnd*) {}

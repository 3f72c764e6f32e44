/*
 * Customizes the toolkit's MDI tab client. Its workspace type marks read-only documents' tab
 * icons, turns a click on the new-window tab into File New, lets child frames refuse switching and
 * closing, and shows only the selected document's splitter. Captions use a document's short title;
 * when two different files read alike, each tab is prefixed with just enough trailing folders to
 * tell them apart, and UpdateItemCaptions does this for all tabs at once. The background is the
 * picture shared with the plain MDI client. Tab width is either automatic or fixed from the font,
 * by one process-wide switch, and middle clicks and the context menu act on the tab under the
 * pointer.
 */
#include "frame/MainFrame.h"
#include "frame/MdiClient.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/ChildFrame.h"
#include "XTToolkitPro.h"
#include "win/ole/clipboard.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Shared by all tab clients; a change takes effect at the next ApplyTabLayout of each.
std::atomic<bool> g_fixedWidthTabs{false};

// The read-only mark over a tab's icon.
constexpr UINT kReadOnlyOverlay = 40782;
// Size of the overlay picture requested and drawn, also added to a fixed tab's width when icons
// show.
constexpr int kOverlaySize = 16;

// Only windows with a permanent MFC object count, so windows without one give null.
CDocument* documentOf(HWND window) {
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window));
    return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

CDvw32Doc* kernelDocumentOf(HWND window) {
    return dynamic_cast<CDvw32Doc*>(documentOf(window));
}

bool isMdiChild(HWND window) {
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(window)) != nullptr;
}

// A small padlock, for when the image manager has no overlay picture.
void drawLock(CDC* dc, CPoint at) {
    // The body is a 7x5 block from (1,4); the shackle rises from (2,4) to (2,1), crosses to (6,1)
    // and comes down to (6,4), all relative to the given point.
    const COLORREF body = RGB(200, 140, 20);
    dc->FillSolidRect(at.x + 1, at.y + 4, 7, 5, body);
    CPen pen(PS_SOLID, 1, body);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(at.x + 2, at.y + 4);
    dc->LineTo(at.x + 2, at.y + 1);
    dc->LineTo(at.x + 6, at.y + 1);
    dc->LineTo(at.x + 6, at.y + 4);
    dc->SelectObject(old);
}

// Tab workspace used for every workspace of CDVTabClientWnd, through CreateWorkspace.
class CDVWorkspace : public CXTPTabClientWnd::CWorkspace {
public:
    // The base result stands unless the tab is a read-only kernel document in an MdiChildFrame.
    BOOL DrawIcon(CDC* pDC, CPoint pt, CXTPTabManagerItem* pItem, BOOL bDraw, CSize& szIcon) const override {
        const BOOL drawn = CWorkspace::DrawIcon(pDC, pt, pItem, bDraw, szIcon);
        const CXTPTabClientWnd* client = GetTabClient();
        if (pItem == nullptr || client == nullptr || client->IsNewWindowTab(pItem))
            return drawn;
        const auto* document = kernelDocumentOf(pItem->GetHandle());
        if (document == nullptr || !document->IsReadOnly() ||
            dynamic_cast<Dravik::UI::MdiChildFrame*>(CWnd::FromHandlePermanent(pItem->GetHandle())) ==
                nullptr)
            return drawn;
        if (!bDraw) {
            // In the measuring pass the icon slot is reported wider: a 16-pixel icon becomes 34.
            szIcon.cx += szIcon.cx + 2;
            return TRUE;
        }
        // The overlay's centre sits on the icon's lower-right corner: with pt (10,5) and a 16x16
        // icon the corner is (18,12).
        const CPoint corner(pt.x + szIcon.cx - kOverlaySize / 2, pt.y + szIcon.cy - kOverlaySize / 2 - 1);
        CXTPCommandBars* bars = nullptr;
        if (auto* frame = dynamic_cast<CMainFrame*>(client->GetParentFrame()))
            bars = frame->GetCommandBars();
        // The main frame's image manager is preferred, with the toolkit's global one as fallback;
        // without an overlay picture the padlock is drawn instead.
        CXTPImageManager* images = bars != nullptr ? bars->GetImageManager() : XTPImageManager();
        if (CXTPImageManagerIcon* overlay =
                images != nullptr ? images->GetImage(kReadOnlyOverlay, kOverlaySize) : nullptr)
            overlay->Draw(pDC, corner, CSize(kOverlaySize, kOverlaySize));
        else
            drawLock(pDC, corner);
        return TRUE;
    }

    // Returning FALSE stops the tab from being selected.
    BOOL OnBeforeItemClick(CXTPTabManagerItem* pItem) override {
        if (!CWorkspace::OnBeforeItemClick(pItem))
            return FALSE;
        CXTPTabClientWnd* client = GetTabClient();
        if (pItem != nullptr && client != nullptr && client->IsNewWindowTab(pItem)) {
            // The new-window tab opens a document; it is never the selection.
            if (CMDIFrameWnd* frame = client->GetParentFrame(); frame != nullptr && frame->m_hWnd != nullptr)
                frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
            return FALSE;
        }
        if (pItem == nullptr || !CanSwitchToChildFrame(CWnd::FromHandle(pItem->GetHandle())))
            return FALSE;
        // Splitters are switched before the base selects the tab.
        SwitchSplitters(pItem);
        return TRUE;
    }

    void SetSelectedItem(CXTPTabManagerItem* pItem) override {
        const CXTPTabClientWnd* client = GetTabClient();
        if (pItem != nullptr && client != nullptr && client->IsNewWindowTab(pItem))
            pItem = GetItemCount() >= 2 ? GetItem(GetItemCount() - 2) : nullptr;
        SwitchSplitters(pItem);
        CWorkspace::SetSelectedItem(pItem);
    }

    void OnNavigateButtonClick(CXTPTabManagerItem* pItem, UINT nID) override {
        // Only the close button is handled.
        if (nID != xtpTabNavigateButtonClose)
            return;
        CXTPTabManagerItem* target = pItem != nullptr ? pItem : GetSelectedItem();
        if (target == nullptr || !::IsWindow(target->GetHandle()))
            return;
        if (CXTPTabClientWnd* client = GetTabClient(); client != nullptr && client->m_hWnd != nullptr)
            client->PostMessage(WM_IDLEUPDATECMDUI);
        if (auto* frame =
                dynamic_cast<Dravik::UI::MdiChildFrame*>(CWnd::FromHandlePermanent(target->GetHandle())))
            if (!frame->OnCloseCommand())
                return;
        ::SendMessageW(target->GetHandle(), WM_CLOSE, 0, 0);
    }

private:
    // Only the chosen document's splitter shows, so that the hidden ones do not paint over it.
    void SwitchSplitters(CXTPTabManagerItem* chosen) const {
        // Reselecting the current tab changes nothing.
        if (chosen == nullptr || chosen == GetSelectedItem())
            return;
        for (int i = 0; i < GetItemCount(); ++i) {
            auto* frame = dynamic_cast<Dravik::UI::GenericChildFrame*>(
                CWnd::FromHandlePermanent(GetItem(i)->GetHandle()));
            Dravik::UI::Splitter* splitter = frame != nullptr ? frame->GetSplitter() : nullptr;
            if (splitter != nullptr && splitter->m_hWnd != nullptr)
                splitter->ShowWindow(GetItem(i) == chosen ? SW_SHOW : SW_HIDE);
        }
    }
};

} // namespace

BEGIN_MESSAGE_MAP(CDVTabClientWnd, CXTPTabClientWnd)
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_NCCALCSIZE, &CDVTabClientWnd::OnNcCalcSize)
ON_WM_SIZE()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONDBLCLK()
END_MESSAGE_MAP()

CDVTabClientWnd::CDVTabClientWnd() : m_background(CMDIClientWndBackground::Shared()) {
    // The tabs' new-window and close pictures are the UI module's.
    const std::pair<UINT, int> replaced[] = {{9157, 487}, {9158, 501}};
    // Each pair maps a toolkit image id to a UI module icon; an icon that fails to load leaves the
    // toolkit's own.
    for (const auto& [toolKitId, moduleId] : replaced)
        if (HICON icon = UIModuleProxy::Instance().LoadIcon(moduleId, true)) {
            XTPImageManager()->SetIcon(icon, toolKitId);
            ::DestroyIcon(icon);
        }
}

CDVTabClientWnd::~CDVTabClientWnd() = default;

bool CDVTabClientWnd::IsFixedWidthTabs() {
    return g_fixedWidthTabs;
}

void CDVTabClientWnd::SetFixedWidthTabs(bool fixed) {
    g_fixedWidthTabs = fixed;
}

CMainFrame* CDVTabClientWnd::GetMainFrame() const {
    return dynamic_cast<CMainFrame*>(GetParentFrame());
}

// Every workspace is a CDVWorkspace, so its overrides apply to all tabs.
CXTPTabClientWnd::CWorkspace* CDVTabClientWnd::CreateWorkspace() {
    return new CDVWorkspace;
}

void CDVTabClientWnd::AddWorkspace(CWorkspace* pWorkspace, int nIndex) {
    CXTPTabClientWnd::AddWorkspace(pWorkspace, nIndex);
    // New workspaces follow the fixed or automatic width setting.
    ApplyTabLayout();
}

CXTPTabManagerItem* CDVTabClientWnd::AddItem(CWnd* pChildWnd) {
    // A second window of a document opens beside the first.
    const XTPWorkspaceNewTabPosition usual = GetNewTabPosition();
    CWorkspace* active = GetActiveWorkspace();
    CXTPTabManagerItem* selected = active != nullptr ? active->GetSelectedItem() : nullptr;
    CDocument* document = pChildWnd != nullptr ? documentOf(pChildWnd->m_hWnd) : nullptr;
    // For a second window of the selected tab's document, the new tab goes next to the active one.
    if (selected != nullptr && document != nullptr && documentOf(selected->GetHandle()) == document)
        SetNewTabPosition(xtpWorkspaceNewTabNextToActive);
    CXTPTabManagerItem* item = CXTPTabClientWnd::AddItem(pChildWnd);
    // The usual position is restored for later tabs.
    SetNewTabPosition(usual);
    ApplyTabLayout();
    return item;
}

namespace {

// Splits on both slash kinds and drops empty parts and the last part: "C:\a\\b/x.dwg" gives "C:",
// "a", "b"; a path ending in a separator keeps its last folder.
std::vector<std::wstring> foldersOf(const std::wstring& path) {
    std::vector<std::wstring> folders;
    std::wstring part;
    for (wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            if (!part.empty())
                folders.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    return folders; // the file's own name, after the last separator, is left out
}

bool sameFolderName(const std::wstring& a, const std::wstring& b) {
    // Case-insensitive per character, and the lengths must match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// The tab of a document window on its own: its tab caption when set, else its window text with
// the document's short title for its title.
CString plainItemText(const CWnd* child, CDvw32Doc* document) {
    // The document must not be null; both callers check it first.
    if (auto* frame = dynamic_cast<const Dravik::UI::GenericChildFrame*>(child);
        frame != nullptr && !frame->GetTabCaption().empty())
        return frame->GetTabCaption().c_str();
    CString text;
    child->GetWindowText(text);
    const CString title = document->GetTitle();
    const CString shortTitle = document->GetShortTitle().c_str();
    // Replaces the full title with the short one inside the window text.
    if (!title.IsEmpty() && title != shortTitle)
        text.Replace(title, shortTitle);
    return text;
}

} // namespace

// E.g. "C:\a\x\f.dwg" against "C:\b\x\f.dwg": n=1 compares "x" with "x", alike; n=2 compares "a\x"
// with "b\x", different, so the result is "a\x". A path with no folders gives an empty string.
std::wstring CDVTabClientWnd::DistinguishingFolders(const std::wstring& path,
                                                    const std::vector<std::wstring>& others) {
    const std::vector<std::wstring> mine = foldersOf(path);
    std::vector<std::vector<std::wstring>> theirs;
    for (const std::wstring& other : others)
        theirs.push_back(foldersOf(other));
    // The last n folders of a path, n growing until no other path ends in the same ones.
    const auto endsAlike = [&](const std::vector<std::wstring>& other, std::size_t n) {
        // A path with fewer folders than n cannot end alike.
        if (other.size() < n)
            return false;
        return std::equal(mine.end() - static_cast<std::ptrdiff_t>(n), mine.end(),
                          other.end() - static_cast<std::ptrdiff_t>(n), sameFolderName);
    };
    std::size_t n = 1;
    // If every length up to all but one still matches some other path, the loop ends with all
    // folders.
    for (; n < mine.size(); ++n)
        if (std::none_of(theirs.begin(), theirs.end(),
                         [&](const auto& other) { return endsAlike(other, n); }))
            break;
    // Keeps n at 0 when the path has no folders.
    n = std::min(n, mine.size());
    std::wstring tail;
    for (auto it = mine.end() - static_cast<std::ptrdiff_t>(n); it != mine.end(); ++it)
        tail += (tail.empty() ? L"" : L"\\") + *it;
    return tail;
}

// Two drawings of one file name in different folders would have tabs alike: each then shows as
// much of its folder as tells it from the others.
CString CDVTabClientWnd::GetItemText(const CWnd* pChildWnd) const {
    // Windows that are not MDI children, or have no kernel document, keep the toolkit's caption.
    if (pChildWnd == nullptr || !isMdiChild(pChildWnd->m_hWnd))
        return CXTPTabClientWnd::GetItemText(pChildWnd);
    CDvw32Doc* document = kernelDocumentOf(pChildWnd->m_hWnd);
    if (document == nullptr)
        return CXTPTabClientWnd::GetItemText(pChildWnd);
    const CString text = plainItemText(pChildWnd, document);
    const std::wstring path = document->GetPathName().GetString();
    if (path.empty() || m_hWnd == nullptr)
        return text;
    std::vector<std::wstring> alike;
    // Walks every child window, so captioning all tabs this way costs the square of their count;
    // UpdateItemCaptions avoids that.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CDvw32Doc* other = h != pChildWnd->m_hWnd && isMdiChild(h) ? kernelDocumentOf(h) : nullptr;
        if (other == nullptr || other == document)
            continue;
        const std::wstring otherPath = other->GetPathName().GetString();
        // Other windows of the same document, or of the same path compared case-insensitively, do
        // not count as alike.
        if (!otherPath.empty() &&
            ::CompareStringOrdinal(otherPath.c_str(), -1, path.c_str(), -1, TRUE) != CSTR_EQUAL &&
            plainItemText(CWnd::FromHandle(h), other) == text)
            alike.push_back(otherPath);
    }
    if (alike.empty())
        return text;
    const std::wstring folders = DistinguishingFolders(path, alike);
    // E.g. "a\x" and "f.dwg" give "a\x\f.dwg".
    return folders.empty() ? text : CString((folders + L"\\" + text.GetString()).c_str());
}

// The same captions as GetItemText gives each tab, read for all tabs at once: the tabs are
// grouped by their plain text, so that each is compared only with those that read alike, and a
// window with many documents updates its tabs in time in proportion to their count.
void CDVTabClientWnd::UpdateItemCaptions() {
    struct Tab {
        CXTPTabManagerItem* item;
        CDvw32Doc* document;
        CString text;
        std::wstring path;
    };
    std::vector<Tab> tabs;
    // Maps each plain text to the indexes into tabs of the tabs that read so.
    std::unordered_map<std::wstring, std::vector<std::size_t>> alikeTexts;
    for (int w = 0; w < GetWorkspaceCount(); ++w) {
        CWorkspace* workspace = GetWorkspace(w);
        for (int i = 0; i < workspace->GetItemCount(); ++i) {
            CXTPTabManagerItem* item = workspace->GetItem(i);
            // The new-window tab is left untouched.
            if (IsNewWindowTab(item))
                continue;
            CWnd* child = CWnd::FromHandle(item->GetHandle());
            CDvw32Doc* document =
                isMdiChild(item->GetHandle()) ? kernelDocumentOf(item->GetHandle()) : nullptr;
            // Tabs without a kernel document are captioned as GetItemText would.
            if (document == nullptr || m_hWnd == nullptr) {
                item->SetCaption(GetItemText(child));
                item->SetTooltip(GetItemTooltip(item));
                continue;
            }
            Tab tab{item, document, plainItemText(child, document), document->GetPathName().GetString()};
            alikeTexts[std::wstring(tab.text.GetString())].push_back(tabs.size());
            tabs.push_back(std::move(tab));
        }
    }
    for (const auto& [text, members] : alikeTexts) {
        for (const std::size_t mine : members) {
            Tab& tab = tabs[mine];
            std::vector<std::wstring> alike;
            for (const std::size_t other : members) {
                const Tab& them = tabs[other];
                // The same exclusions as GetItemText: no path, the same document, or the same
                // path.
                if (tab.path.empty() || them.document == tab.document || them.path.empty() ||
                    ::CompareStringOrdinal(them.path.c_str(), -1, tab.path.c_str(), -1, TRUE) == CSTR_EQUAL)
                    continue;
                alike.push_back(them.path);
            }
            const std::wstring folders =
                alike.empty() ? std::wstring() : DistinguishingFolders(tab.path, alike);
            // The map key equals tab.text, so the folders are prefixed to the plain text.
            tab.item->SetCaption(folders.empty() ? tab.text : CString((folders + L"\\" + text).c_str()));
            tab.item->SetTooltip(GetItemTooltip(tab.item));
        }
    }
}

// Empty for tabs that are not MDI children with a kernel document.
CString CDVTabClientWnd::GetItemTooltip(const CXTPTabManagerItem* pItem) const {
    if (pItem == nullptr || !isMdiChild(pItem->GetHandle()) ||
        kernelDocumentOf(pItem->GetHandle()) == nullptr)
        return CString();
    if (auto* frame =
            dynamic_cast<Dravik::UI::GenericChildFrame*>(CWnd::FromHandlePermanent(pItem->GetHandle()));
        frame != nullptr && !frame->GetTabCaption().empty())
        return frame->GetTabCaption().c_str();
    // Unlike the caption, the tooltip keeps the full window text, without the short title.
    CString text;
    CWnd::FromHandle(pItem->GetHandle())->GetWindowText(text);
    return text;
}

void CDVTabClientWnd::MDIActivate(CWnd* pWnd) {
    // A child frame that refuses the switch stays inactive.
    if (pWnd == nullptr || !CanSwitchToChildFrame(pWnd))
        return;
    // The views of the document that steps back learn which view takes over.
    CMDIFrameWnd* main = GetParentFrame();
    auto* current =
        main != nullptr ? dynamic_cast<Dravik::UI::MdiChildFrame*>(main->MDIGetActive()) : nullptr;
    if (Dravik::UI::Splitter* splitter = current != nullptr ? current->GetSplitter() : nullptr) {
        auto* next = dynamic_cast<Dravik::UI::MdiChildFrame*>(pWnd);
        CView* nextView = next != nullptr ? next->GetActiveView() : nullptr;
        // Each CDVView pane of the active frame's splitter is told before the base activates the
        // new window; nextView is null when the new window is not an MdiChildFrame.
        for (int i = 0; i < splitter->GetNumPanes(); ++i)
            if (auto* view = dynamic_cast<CDVView*>(splitter->GetPaneView(i)))
                view->OnActiveViewChanging(nextView);
    }
    CXTPTabClientWnd::MDIActivate(pWnd);
}

BOOL CDVTabClientWnd::FillBackground(CDC* pDC, const CRect& rc) {
    // Paint has filled with the solid colour even when it returns false; the toolkit's fill runs
    // only when there is no picture.
    if (m_background->Paint(pDC, rc))
        return TRUE;
    return CXTPTabClientWnd::FillBackground(pDC, rc);
}

void CDVTabClientWnd::SetTabsHidden(bool hidden) {
    // An unchanged value does nothing.
    if (hidden == m_tabsHidden)
        return;
    m_tabsHidden = hidden;
    if (m_hWnd != nullptr && IsWindowVisible()) {
        ShowWorkspace(!hidden);
        Invalidate();
    } else {
        // A window that is not visible only records the flag, for the toolkit to use when it shows
        // the workspace.
        m_bShowWorkspace = !hidden;
    }
}

// Returns the fixed width in pixels, or 0 for automatic layout.
int CDVTabClientWnd::ApplyTabLayout() {
    CXTPTabPaintManager* paint = GetPaintManager();
    if (!IsFixedWidthTabs()) {
        paint->SetLayout(xtpTabLayoutAutoSize);
        return 0;
    }
    CWindowDC screen(nullptr);
    // The bold font is measured when selected tabs are bold, so a selected caption also fits.
    CFont* old = screen.SelectObject(paint->m_bBoldSelected ? paint->GetBoldFont() : paint->GetFont());
    TEXTMETRICW metrics{};
    screen.GetTextMetrics(&metrics);
    screen.SelectObject(old);
    const int pixelsPerInch = screen.GetDeviceCaps(LOGPIXELSX);
    // E.g. an average width of 7, kFixedWidthCharacters of 20 and 96 pixels per inch give
    // lround(7*20*96/72) = 187, before margins, icon and close button are added.
    int width = static_cast<int>(std::lround(metrics.tmAveCharWidth * kFixedWidthCharacters *
                                             static_cast<double>(pixelsPerInch) / 72.0));
    width += paint->m_rcButtonMargin.left + paint->m_rcButtonMargin.right;
    if (paint->m_bShowIcons)
        width += kOverlaySize;
    if ((m_dwFlags & (xtpWorkspaceShowCloseTab | xtpWorkspaceShowCloseSelectedTab)) != 0)
        width += paint->m_nCloseButtonSize;
    paint->SetFixedTabWidth(width);
    paint->SetLayout(xtpTabLayoutFixed);
    return width;
}

void CDVTabClientWnd::SetUp() {
    // Needs the window to exist; before that the call does nothing.
    if (m_hWnd == nullptr)
        return;
    SetFlags(xtpWorkspaceHideArrows | xtpWorkspaceHideClose | xtpWorkspaceShowActiveFiles |
             xtpWorkspaceShowCloseTab);
    EnableTabReorder(TRUE);
    EnableToolTips(TRUE);
    // Reset to automatic before ApplyTabLayout, which may switch to fixed.
    GetPaintManager()->SetLayout(xtpTabLayoutAutoSize);
    GetPaintManager()->m_rcControlMargin.SetRectEmpty();
    ApplyTabLayout();
    Refresh();
}

void CDVTabClientWnd::RefreshTheme() {
    CXTPTabClientWnd::RefreshTheme();
    // Set after the base refresh, and before ApplyTabLayout, which measures the bold font when
    // this is on.
    GetPaintManager()->m_bBoldSelected = TRUE;
    ApplyTabLayout();
}

LRESULT CDVTabClientWnd::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Default();
    // No client edge is drawn: the documents' area reaches the frame's border.
    auto* rect = reinterpret_cast<RECT*>(lParam);
    // Each side grows by the edge metric, e.g. 2 pixels makes the client area 4 wider and 4
    // taller.
    if (rect != nullptr) {
        rect->left -= ::GetSystemMetrics(SM_CXEDGE);
        rect->right += ::GetSystemMetrics(SM_CXEDGE);
        rect->top -= ::GetSystemMetrics(SM_CYEDGE);
        rect->bottom += ::GetSystemMetrics(SM_CYEDGE);
    }
    return result;
}

void CDVTabClientWnd::OnSize(UINT nType, int cx, int cy) {
    CXTPTabClientWnd::OnSize(nType, cx, cy);
    // With no workspaces the centred picture shows, so the whole area is redrawn.
    if (GetWorkspaceCount() == 0)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void CDVTabClientWnd::OnMButtonDblClk(UINT nFlags, CPoint point) {
    // A quick second middle click also closes a tab instead of being lost.
    OnMButtonDown(nFlags, point);
}

void CDVTabClientWnd::OnMButtonDown(UINT, CPoint point) {
    // Without groups the toolkit's default handling applies.
    if (!IsGroupsEnabled()) {
        Default();
        return;
    }
    // The new-window tab is never closed this way.
    if (CXTPTabManagerItem* item = TabAt(point); item != nullptr && !IsNewWindowTab(item)) {
        DravikSafeSendMessage(item->GetHandle(), WM_CLOSE, 0, 0);
        UpdateContents();
    }
}

// Takes client coordinates.
CXTPTabManagerItem* CDVTabClientWnd::TabAt(CPoint point) const {
    CWorkspace* workspace = WorkspaceAt(point);
    return workspace != nullptr ? workspace->HitTest(point) : nullptr;
}

void CDVTabClientWnd::OnContextMenu(CWnd*, CPoint point) {
    CPoint client = point;
    // The hit test needs client coordinates, while the menu is placed at the screen point.
    ScreenToClient(&client);
    CXTPTabManagerItem* item = TabAt(client);
    if (item == nullptr || IsNewWindowTab(item))
        return;
    // The tab's tooltip would stand over the menu that now covers the tab.
    GetToolTipContext()->CancelToolTips();
    HMENU menu = BuildTabMenu(item);
    // With TPM_RETURNCMD the chosen id is returned instead of sent, and 0 means nothing was
    // chosen.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // The menu is already destroyed when the command runs.
    if (chosen != 0)
        RunTabCommand(chosen, item);
}

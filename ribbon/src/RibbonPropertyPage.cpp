// The ribbon page: its window, its buttons and their states, the two search boxes and the
// ribbon tree's context menu. The edits themselves are in RibbonPageEdits.cpp, the filling of
// the trees in RibbonPageFill.cpp and RibbonPageSources.cpp, the files in RibbonXmlFile.cpp.
#include "ribbon/RibbonPropertyPage.h"

#include "RibbonPageFill.h"
#include "RibbonTreeItems.h"
#include "ribbon/CommandTree.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"

#include "DVDiagnostics/CrashGuard.h"
#include "DVTextCore/I18n.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/GenerateDumpFileContext.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/Ribbon.h"
#include "XTToolkitPro.h"

#include <algorithm>
#include <array>
#include <iterator>

using namespace RibbonTreeItems;

namespace {

constexpr COLORREF kCueColour = 0x9a9a9a;

// DS_CONTROL lets the page sit as a child inside the property sheet, keyboard navigation included.
constexpr DWORD kRibbonPropertyPagePage = WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT;
constexpr DWORD kRibbonPropertyPageChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kTree = kRibbonPropertyPageChild | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                        TVS_LINESATROOT | TVS_SHOWSELALWAYS;
// The category and view boxes are drop-down lists with a fixed choice. The search boxes below use
// CBS_DROPDOWN so text can be typed into them.
constexpr DWORD kCombo = kRibbonPropertyPageChild | CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr DWORD kSearch = kRibbonPropertyPageChild | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
constexpr DWORD kRibbonPropertyPageButton = kRibbonPropertyPageChild | BS_PUSHBUTTON;

using P = RibbonPropertyPage;
// The full layout in dialog units. Each entry gives class, text, id, style, x, y, cx and cy. For
// combo boxes cy is the height of the opened list.
const AFX_DLGITEM kRibbonPropertyPageItems[] = {
    {L"ComboBox", L"", P::kCategoryCombo, kCombo, 7, 7, 170, 120},
    {L"ComboBox", L"", P::kCommandSearch, kSearch, 7, 24, 156, 120},
    {L"Button", L"x", P::kCommandSearchClear, kRibbonPropertyPageButton, 165, 24, 12, 12},
    {L"SysTreeView32", L"", P::kCommandTree, kTree, 7, 41, 170, 180},
    {L"Button", L"&Add >>", P::kAdd, kRibbonPropertyPageButton, 183, 110, 46, 14},
    {L"ComboBox", L"Ribbon tabs\nQuick access tool bar\nPop-up tool bars\nView tool bar", P::kViewCombo,
     kCombo, 235, 7, 170, 120},
    {L"ComboBox", L"", P::kRibbonSearch, kSearch, 235, 24, 142, 120},
    {L"Button", L"x", P::kRibbonSearchClear, kRibbonPropertyPageButton, 379, 24, 12, 12},
    {L"Button", L">", P::kFindNext, kRibbonPropertyPageButton, 393, 24, 12, 12},
    {L"SysTreeView32", L"", P::kRibbonTree, kTree, 235, 41, 170, 180},
    {L"Button", L"New &tab", P::kNewTab, kRibbonPropertyPageButton, 235, 227, 82, 14},
    {L"Button", L"New &group", P::kNewGroup, kRibbonPropertyPageButton, 323, 227, 82, 14},
    {L"Button", L"&Rename", P::kRename, kRibbonPropertyPageButton, 235, 245, 82, 14},
    {L"Button", L"&Import/Export", P::kImportExport, kRibbonPropertyPageButton, 323, 245, 82, 14},
};
// The page's controls at the size of the sheet's other pages; the anchors stretch them back
// whenever the sheet is made larger.
constexpr short kFullWidth = 412, kFullHeight = 266, kCompactWidth = 260, kCompactHeight = 190;
// Integer arithmetic truncates: the ribbon side's x of 235 becomes 235 * 260 / 412 = 148 in the
// compact layout.
constexpr short scaled(short value, short to, short from) {
    return static_cast<short>(value * to / from);
}
// The one-character buttons beside the search boxes: narrowed, their character was clipped.
constexpr short kSmallButton = 12, kSmallGap = 2;
// Computed at compile time from the full table in two passes. The first scales every position and
// height-keeps the rows; the second fixes the rows that hold the small buttons.
constexpr std::array<AFX_DLGITEM, std::size(kRibbonPropertyPageItems)> compactItems() {
    std::array<AFX_DLGITEM, std::size(kRibbonPropertyPageItems)> out{};
    for (std::size_t i = 0; i < std::size(kRibbonPropertyPageItems); ++i) {
        out[i] = kRibbonPropertyPageItems[i];
        out[i].x = scaled(kRibbonPropertyPageItems[i].x, kCompactWidth, kFullWidth);
        out[i].cx = scaled(kRibbonPropertyPageItems[i].cx, kCompactWidth, kFullWidth);
        out[i].y = scaled(kRibbonPropertyPageItems[i].y, kCompactHeight, kFullHeight);
        // Boxes and buttons keep the height their text needs: the rows of buttons under the trees
        // keep their distance from the page's bottom, and the trees end as far above them as in
        // the full layout, or the rows would overlap.
        const short fromBottom = static_cast<short>(kFullHeight - kRibbonPropertyPageItems[i].y);
        // The combo boxes, whose list height of 120 exceeds 20, take this branch too: the category
        // box gets y 5 and a list height of 190 - (259 - 120) - 5 = 46.
        if (kRibbonPropertyPageItems[i].cy > 20)
            out[i].cy =
                static_cast<short>(kCompactHeight - (fromBottom - kRibbonPropertyPageItems[i].cy) - out[i].y);
        else if (kRibbonPropertyPageItems[i].y > kFullHeight * 3 / 4)
            out[i].y = static_cast<short>(kCompactHeight - fromBottom);
    }
    // The small buttons keep their width, their right edges where the row's scaled edges go; the
    // search box beside them gives way. Each row is walked from its right end.
    for (std::size_t i = 0; i < std::size(kRibbonPropertyPageItems); ++i) {
        // Rows are found by their y in the full table, so the first pass's changes to y do not
        // split them. A row is handled only at its first item.
        bool walked = false;
        for (std::size_t j = 0; j < i; ++j)
            walked = walked || kRibbonPropertyPageItems[j].y == kRibbonPropertyPageItems[i].y;
        if (walked)
            continue;
        short limit = kCompactWidth;
        // Right edges are visited from the widest down, so the items of a row are met from right
        // to left and limit shrinks as each small button is placed.
        for (short right = kFullWidth; right > 0; --right) {
            for (std::size_t j = 0; j < std::size(kRibbonPropertyPageItems); ++j) {
                const AFX_DLGITEM& full = kRibbonPropertyPageItems[j];
                if (full.y != kRibbonPropertyPageItems[i].y || full.x + full.cx != right)
                    continue;
                AFX_DLGITEM& item = out[j];
                // Trace for the ribbon row: Find next ends at 405, which scales to 255, so it
                // takes x 243 and limit becomes 241. Clear ends at 391, which scales to 246 and is
                // held to 241, so it takes x 229 and limit becomes 227. The search box, scaled to
                // x 148 and cx 89, is cut to cx 79.
                if (full.cx <= kSmallButton) {
                    const short end = std::min<short>(scaled(right, kCompactWidth, kFullWidth), limit);
                    item.cx = full.cx;
                    item.x = static_cast<short>(end - item.cx);
                    limit = static_cast<short>(item.x - kSmallGap);
                } else if (item.x + item.cx > limit) {
                    item.cx = static_cast<short>(limit - item.x);
                }
            }
        }
    }
    return out;
}
constexpr std::array<AFX_DLGITEM, std::size(kRibbonPropertyPageItems)> kCompactItems = compactItems();
// Two templates under different ids share one caption, style and font; only their size and item
// table differ.
const AFX_DLGTEMPLATE kRibbonPropertyPageTemplates[] = {
    {RibbonPropertyPage::IDD, L"Ribbon", kRibbonPropertyPagePage, 0, 0, kFullWidth, kFullHeight,
     kRibbonPropertyPageItems, std::size(kRibbonPropertyPageItems), L"MS Shell Dlg", 8},
    {RibbonPropertyPage::kCompactIDD, L"Ribbon", kRibbonPropertyPagePage, 0, 0, kCompactWidth, kCompactHeight,
     kCompactItems.data(), kCompactItems.size(), L"MS Shell Dlg", 8},
};
AFX_DIALOG_TEMPLATES(kRibbonPropertyPageTemplates);

// Each edge is given as the fraction of the sheet's growth it follows: 0 stays put, 1 moves by the
// full growth, 0.5 by half.
struct Anchor {
    UINT id;
    double left, top, right, bottom;
};
// Add keeps its size and stays half-way down between the trees: stretched with them it became a
// slab as tall as the lists.
constexpr Anchor kAnchors[] = {
    {P::kCategoryCombo, 0, 0, 0.5, 0},   {P::kCommandSearch, 0, 0, 0.5, 0},
    {P::kCommandTree, 0, 0, 0.5, 1},     {P::kViewCombo, 0.5, 0, 1, 0},
    {P::kRibbonSearch, 0.5, 0, 1, 0},    {P::kRibbonTree, 0.5, 0, 1, 1},
    {P::kAdd, 0.5, 0.5, 0.5, 0.5},       {P::kNewTab, 0.5, 1, 0.75, 1},
    {P::kRename, 0.5, 1, 0.75, 1},       {P::kNewGroup, 0.75, 1, 1, 1},
    {P::kImportExport, 0.75, 1, 1, 1},   {P::kCommandSearchClear, 0.5, 0, 0.5, 0},
    {P::kRibbonSearchClear, 1, 0, 1, 0}, {P::kFindNext, 1, 0, 1, 0},
};

// Captions and search texts both pass through this, so a search matches captions compared in one
// form.
std::wstring searchable(const CString& text) {
    return Dravik::GetSearchableEquivalent(std::wstring_view(text.GetString()));
}

CString ribbonPropertyPageTranslated(const wchar_t* key) {
    return Dravik::I18n::Translate(key).c_str();
}

// The same button makes a group of a tab, or a button set in the pop-up tool-bar view.
void captionNewButton(CButton& button, int view) {
    if (button.GetSafeHwnd() != nullptr)
        button.SetWindowText(view == RibbonPropertyPage::PopupToolBarsView ? L"New &button set"
                                                                           : L"New &group");
}

} // namespace

// Besides the fixed ids and ranges, asks the running application for its internal commands. With
// no application instance only the fixed ids count.
bool IsSpecialCommandId(unsigned id) {
    if (id == 3002 || (id >= 35000 && id <= 35003) || (id >= 1190 && id <= 1199))
        return true;
    const FrameToolsApplication* application = FrameToolsApplication::Instance();
    return application != nullptr && application->IsInternalApplicationCommand(id);
}

namespace {

// Picks the full template only for a ribbon bar that exists, has a window and is visible. A null,
// windowless or hidden bar gets the compact one.
UINT templateFor(const CXTPRibbonBar* ribbon) {
    // The classic layout keeps a hidden ribbon bar.
    return ribbon != nullptr && ribbon->GetSafeHwnd() != nullptr && ::IsWindowVisible(ribbon->GetSafeHwnd())
               ? RibbonPropertyPage::IDD
               : RibbonPropertyPage::kCompactIDD;
}

} // namespace

IMPLEMENT_DYNAMIC(RibbonPropertyPage, CXTPPropertyPage)

RibbonPropertyPage::RibbonPropertyPage(CXTPRibbonBar* ribbon, const Selection* selection)
    : CXTPPropertyPage(templateFor(ribbon)), m_ribbon(ribbon), m_ribbonTree(*this) {
    // The view requested here is only stored; OnInitDialog brings it into the range of the view
    // combo.
    if (selection != nullptr) {
        m_selection = *selection;
        m_hasSelection = true;
        m_view = selection->view;
    }
    // The frame and menu bar stay null unless the ribbon has a window. m_frame is also null when
    // the main frame is not a CFrameToolsEngine.
    if (m_ribbon != nullptr && m_ribbon->GetSafeHwnd() != nullptr) {
        CFrameWnd* frame = UIModuleProxy::Instance().GetMainFrameOfWindow(m_ribbon->m_hWnd);
        m_frame = dynamic_cast<CFrameToolsEngine*>(frame);
        if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
            if (auto* site = dynamic_cast<CXTPFrameWnd*>(frame))
                m_menuBar = Dravik::UI::MainMenuBarOf(site->GetCommandBars());
    }
    m_cue = Dravik::I18n::Translate(L"RibbonPropertyPage.Search");
}

RibbonPropertyPage::~RibbonPropertyPage() {
    // Drops the sources cached for this page. The static table would otherwise keep them under an
    // address that a later page might take.
    ForgetCommandSources(*this);
}

void RibbonPropertyPage::DoDataExchange(CDataExchange* pDX) {
    CXTPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kCategoryCombo, m_categories);
    DDX_Control(pDX, kViewCombo, m_views);
    DDX_Control(pDX, kCommandSearch, m_commandSearch);
    DDX_Control(pDX, kRibbonSearch, m_ribbonSearch);
    DDX_Control(pDX, kAdd, m_add);
    DDX_Control(pDX, kNewTab, m_newTab);
    DDX_Control(pDX, kNewGroup, m_newGroup);
    DDX_Control(pDX, kRename, m_rename);
    DDX_Control(pDX, kImportExport, m_importExport);
    DDX_Control(pDX, kCommandSearchClear, m_commandClear);
    DDX_Control(pDX, kRibbonSearchClear, m_ribbonClear);
    DDX_Control(pDX, kFindNext, m_findNext);
    // DoDataExchange can run again on each UpdateData, and the trees are attached only on the
    // first pass; subclassing an attached control again is not allowed in MFC.
    if (m_commandTree.GetSafeHwnd() == nullptr)
        m_commandTree.SubclassDlgItem(kCommandTree, this);
    if (m_ribbonTree.GetSafeHwnd() == nullptr)
        m_ribbonTree.SubclassDlgItem(kRibbonTree, this);
    m_findNext.EnableWindow(!m_ribbonSearchText.empty());
}

// Order matters here. The source tree is filled before the view is chosen, and the ribbon tree is
// filled only after m_view is settled. The given selection can be focused only once that tree
// exists. The buttons are updated last, when every control holds its state.
BOOL RibbonPropertyPage::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    // The menu bar's icons are its frame's: in the ribbon layout the main menu bar stands apart
    // from the frame's command bars.
    Dravik::UI::GenericMainFrame* main = m_frame != nullptr ? m_frame->GetMainFrame() : nullptr;
    // The command tree takes the main frame's image manager, and the menu bar's command bars only
    // when the main frame has none. The existing comment above explains why.
    if (main != nullptr && main->GetCommandBars() != nullptr)
        m_commandTree.SetImageManager(main->GetCommandBars()->GetImageManager());
    else if (m_menuBar != nullptr && m_menuBar->GetCommandBars() != nullptr)
        m_commandTree.SetImageManager(m_menuBar->GetCommandBars()->GetImageManager());
    if (m_ribbon != nullptr && m_ribbon->GetCommandBars() != nullptr)
        m_ribbonTree.SetImageManager(m_ribbon->GetCommandBars()->GetImageManager());
    m_ribbonTree.SetAcceptDrop(TRUE);
    m_ribbonTree.SetDragEffects(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    FillSourceTree();
    m_views.ResetContent();
    for (const wchar_t* view :
         {L"Ribbon tabs", L"Quick access tool bar", L"Pop-up tool bars", L"View tool bar"})
        m_views.AddString(view);
    // A view outside 0 to 3 falls back to the first view, and m_view is read back from the combo
    // so both agree.
    m_views.SetCurSel(m_view >= 0 && m_view < 4 ? m_view : 0);
    m_view = m_views.GetCurSel();
    captionNewButton(m_newGroup, m_view);
    FillRibbonTree();
    if (m_hasSelection)
        FocusSelection();
    // Rename offers Remove from its arrow; Import/Export is all arrow.
    m_rename.SetButtonStyle(BS_SPLITBUTTON);
    m_importExport.SetButtonStyle(BS_SPLITBUTTON);
    m_importExport.SetSplitStyle(BCSS_NOSPLIT);
    // Both boxes start by showing the cue. The handlers for the search text treat a text equal to
    // the cue as no search.
    for (CSearchComboBox* box : {&m_commandSearch, &m_ribbonSearch})
        box->SetWindowText(m_cue.c_str());
    for (const Anchor& a : kAnchors)
        SetResize(a.id, XTP_RESIZEPOINT(a.left, a.top), XTP_RESIZEPOINT(a.right, a.bottom));
    UpdateButtons();
    return TRUE;
}

// Each message of the page runs under the crash guard with a dump context. result stays 0 unless
// the base window procedure returns through the lambda.
LRESULT RibbonPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    GenerateDumpFileContext context;
    LRESULT result = 0;
    dvdiag::RunCrashGuarded(&context, [&]() -> int {
        result = CXTPPropertyPage::WindowProc(message, wParam, lParam);
        return 1;
    });
    return result;
}

BOOL RibbonPropertyPage::PreTranslateMessage(MSG* pMsg) {
    // Enter is always swallowed, so it never reaches the sheet's default button. Only in the
    // ribbon search box does it step to the next match. IsChild covers the edit inside the
    // drop-down combo, which is the window that actually holds the focus.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        const HWND focus = ::GetFocus();
        if (m_ribbonSearch.GetSafeHwnd() != nullptr &&
            (focus == m_ribbonSearch.m_hWnd || ::IsChild(m_ribbonSearch.m_hWnd, focus)))
            FindNext();
        return TRUE;
    }
    return CXTPPropertyPage::PreTranslateMessage(pMsg);
}

BOOL RibbonPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kAdd:
        OnAdd();
        return TRUE;
    case kNewTab:
        OnNewTab();
        return TRUE;
    case kNewGroup:
        OnNewGroup();
        return TRUE;
    case kRename:
        OnRename();
        return TRUE;
    case kRemove:
        OnRemove();
        return TRUE;
    case kImportExport:
        // A click on the button sends the button's window as lParam and opens its menu. A zero
        // lParam marks a command that comes from a menu rather than from the control.
        if (lParam == 0)
            Import(); // the drop-down menu's import
        else
            ShowSplitMenu(kImportExport);
        return TRUE;
    case kExport:
        Export(nullptr);
        return TRUE;
    case kFindNext:
        FindNext();
        return TRUE;
    case kCommandSearchClear:
    case kRibbonSearchClear:
        ClearSearch(id);
        return TRUE;
    case kCategoryCombo:
        if (code == CBN_SELCHANGE)
            FillCommandTree();
        return TRUE;
    case kViewCombo:
        if (code == CBN_SELCHANGE)
            SetView(m_views.GetCurSel());
        return TRUE;
    case kCommandSearch:
    case kRibbonSearch: {
        CSearchComboBox& box = id == kCommandSearch ? m_commandSearch : m_ribbonSearch;
        // During CBN_SELCHANGE the box's own text still shows the old value, so the chosen row's
        // text is read from the list instead.
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
            CString text;
            if (code == CBN_SELCHANGE && box.GetCurSel() >= 0)
                box.GetLBText(box.GetCurSel(), text);
            else
                box.GetWindowText(text);
            if (id == kCommandSearch)
                SetCommandSearchText(text);
            else
                SetRibbonSearchText(text);
        } else if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS) {
            SearchBoxFocus(id, code == CBN_SETFOCUS);
        }
        return TRUE;
    }
    default:
        break;
    }
    return CXTPPropertyPage::OnCommand(wParam, lParam);
}

BOOL RibbonPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A new selection in the command tree changes only the buttons, while one in the ribbon tree
    // also restarts the match walk from the new item, and that walk updates the buttons too.
    if (header->idFrom == kCommandTree && header->code == TVN_SELCHANGEDW) {
        UpdateButtons();
        return TRUE;
    }
    if (header->idFrom == kRibbonTree && header->code == TVN_SELCHANGEDW) {
        ComputeRibbonMatches();
        return TRUE;
    }
    if ((header->idFrom == kRename || header->idFrom == kImportExport) && header->code == BCN_DROPDOWN) {
        ShowSplitMenu(static_cast<UINT>(header->idFrom));
        return TRUE;
    }
    if (header->idFrom == kRibbonTree && header->code == XTP_TVN_CHECKCHANGED) {
        // The check-changed notification carries the tree item itself in itemNew.lParam.
        HideOrShow(reinterpret_cast<CXTPCoreTreeItem*>(
            reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.lParam));
        return TRUE;
    }
    return CXTPPropertyPage::OnNotify(wParam, lParam, pResult);
}

// TPM_RETURNCMD with TPM_NONOTIFY makes the menu return the choice without posting WM_COMMAND, so
// the choice is dispatched here directly. The menu opens under the button's lower left corner.
void RibbonPropertyPage::ShowSplitMenu(UINT button) {
    CMenu menu;
    menu.CreatePopupMenu();
    if (button == kRename) {
        menu.AppendMenu(MF_STRING, kRename, ribbonPropertyPageTranslated(L"panels.ribbon.rename"));
        menu.AppendMenu(MF_STRING, kRemove, ribbonPropertyPageTranslated(L"panels.ribbon.remove"));
    } else {
        menu.AppendMenu(MF_STRING, kImport, ribbonPropertyPageTranslated(L"panels.ribbon.import"));
        menu.AppendMenu(MF_STRING, kExport, ribbonPropertyPageTranslated(L"panels.ribbon.export"));
    }
    CRect r;
    GetDlgItem(static_cast<int>(button))->GetWindowRect(&r);
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                            r.left, r.bottom, this);
    if (chosen == kRename)
        OnRename();
    else if (chosen == kRemove)
        OnRemove();
    else if (chosen == kImport)
        Import();
    else if (chosen == kExport)
        Export(nullptr);
}

void RibbonPropertyPage::SetView(int view) {
    // Same range rule as in OnInitDialog. The combo is set only when it shows another view, and
    // the ribbon tree is refilled for every call.
    m_view = view >= 0 && view < 4 ? view : 0;
    if (m_views.GetSafeHwnd() != nullptr && m_views.GetCurSel() != m_view)
        m_views.SetCurSel(m_view);
    captionNewButton(m_newGroup, m_view);
    FillRibbonTree();
}

void RibbonPropertyPage::FocusSelection() {
    CXTPCoreTreeItems* top = m_ribbonTree.GetItems();
    CXTPCoreTreeItem* found = nullptr;
    auto holds = [&](CXTPCoreTreeItem* item) {
        auto* object = dynamic_cast<ObjectItem*>(item);
        if (object == nullptr)
            return false;
        // Each test also needs the pointer to be non-null, so a null selection never matches an
        // item that has no tab, group or control.
        return (m_selection.kind == 1 && static_cast<void*>(object->GetTab()) == m_selection.item &&
                object->GetTab()) ||
               (m_selection.kind == 2 && static_cast<void*>(object->GetGroup()) == m_selection.item &&
                object->GetGroup()) ||
               (m_selection.kind == 3 && static_cast<void*>(object->GetControl()) == m_selection.item &&
                object->GetControl());
    };
    struct Walk {
        static CXTPCoreTreeItem* find(CXTPCoreTreeItems* items,
                                      const std::function<bool(CXTPCoreTreeItem*)>& test) {
            for (const auto& item : *items) {
                if (test(item.get()))
                    return item.get();
                if (item->HasChildren())
                    if (CXTPCoreTreeItem* below = find(item->GetChildren(), test))
                        return below;
            }
            return nullptr;
        }
    };
    // A kind 4 selection is looked for among the top-level sets only, by view, object type and
    // subtype but not flags. With several matches the last one wins. Kinds outside 1 to 4 focus
    // nothing.
    if (m_selection.kind == 4) {
        for (const auto& item : *top)
            if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item.get());
                set != nullptr && set->GetViewType() == m_selection.viewType &&
                set->GetObjectType() == m_selection.objectType &&
                set->GetObjectSubType() == m_selection.objectSubType)
                found = set;
    } else if (m_selection.kind >= 1 && m_selection.kind <= 3) {
        // Depth first, parents before children; the first item that holds the selection is taken.
        found = Walk::find(top, holds);
    }
    if (found != nullptr)
        m_ribbonTree.SetFocusedItem(found);
}

// Does nothing before the page has a window. New group is always enabled in the pop-up tool-bar
// view, where it makes a button set; elsewhere it needs a focused tab. Import/Export needs a
// ribbon and another view.
void RibbonPropertyPage::UpdateButtons() {
    if (GetSafeHwnd() == nullptr)
        return;
    CXTPCoreTreeItem* source = m_commandTree.GetFocusedItem();
    CXTPCoreTreeItem* target = m_ribbonTree.GetFocusedItem();
    m_add.EnableWindow(CanAdd(source, target));
    m_newTab.EnableWindow(m_view == RibbonTabsView && m_ribbon != nullptr);
    m_newGroup.EnableWindow(m_view == PopupToolBarsView || KindOf(target) == Tab);
    const int kind = KindOf(target);
    m_rename.EnableWindow(kind == Control || kind == Group || kind == Tab);
    m_importExport.EnableWindow(m_view != PopupToolBarsView && m_ribbon != nullptr);
    m_findNext.EnableWindow(!m_ribbonSearchText.empty());
}

// Searching ----------------------------------------------------------------------------------

void RibbonPropertyPage::SetCommandSearchText(const CString& text) {
    // Text equal to the cue counts as no search, so a box that only shows the cue filters nothing.
    m_commandSearchText = text == m_cue.c_str() ? std::wstring() : searchable(text);
    FillCommandTree();
}

void RibbonPropertyPage::SetRibbonSearchText(const CString& text) {
    m_ribbonSearchText = text == m_cue.c_str() ? std::wstring() : searchable(text);
    ComputeRibbonMatches();
}

// Collects, in tree order, every item whose caption holds the search text, and points
// m_findNextIndex at the first match at or after the focused item. With matches A, B and C and B
// focused, before is 1 and the index points at B. With nothing focused every match counts as
// before, so the index is past the end and FindNext starts from the first.
void RibbonPropertyPage::ComputeRibbonMatches() {
    m_matches.clear();
    m_findNextIndex = -1;
    if (!m_ribbonSearchText.empty()) {
        CXTPCoreTreeItem* focused = m_ribbonTree.GetFocusedItem();
        bool reached = false;
        int before = 0;
        struct Walk {
            static void run(CXTPCoreTreeItems* items, const std::function<void(CXTPCoreTreeItem*)>& visit) {
                for (const auto& item : *items) {
                    visit(item.get());
                    if (item->HasChildren())
                        run(item->GetChildren(), visit);
                }
            }
        };
        Walk::run(m_ribbonTree.GetItems(), [&](CXTPCoreTreeItem* item) {
            // Set before the caption test, so a focused item that matches is not counted in
            // before.
            if (item == focused)
                reached = true;
            if (searchable(item->GetCaption()).find(m_ribbonSearchText) == std::wstring::npos)
                return;
            m_matches.push_back(item);
            if (!reached)
                ++before;
        });
        m_findNextIndex = before;
    }
    UpdateButtons();
}

void RibbonPropertyPage::FindNext() {
    if (m_matches.empty())
        return;
    // An index past the end, as after the last match, wraps to the first match.
    if (m_findNextIndex < 0 || m_findNextIndex >= static_cast<int>(m_matches.size()))
        m_findNextIndex = 0;
    const int index = m_findNextIndex;
    CXTPCoreTreeItem* item = m_matches[static_cast<size_t>(index)];
    // Focusing recomputes the matches from the item focused; the walk goes on after it.
    m_ribbonTree.SetFocusedItem(item);
    // The focus change already set the index to this item's place through ComputeRibbonMatches, so
    // adding one moves on to the match after it.
    m_findNextIndex = index + 1;
}

void RibbonPropertyPage::SearchBoxFocus(UINT id, bool gained) {
    CSearchComboBox& box = id == kCommandSearch ? m_commandSearch : m_ribbonSearch;
    const std::wstring& text = id == kCommandSearch ? m_commandSearchText : m_ribbonSearchText;
    // A box holding a search keeps its text. Only an empty box swaps between the cue, shown
    // without focus, and nothing, shown while typing.
    if (!text.empty())
        return;
    box.SetWindowText(gained ? L"" : m_cue.c_str());
}

void RibbonPropertyPage::ClearSearch(UINT id) {
    const bool command = id == kCommandSearchClear;
    std::wstring& text = command ? m_commandSearchText : m_ribbonSearchText;
    // Nothing to clear leaves the box and the trees untouched.
    if (text.empty())
        return;
    text.clear();
    (command ? m_commandSearch : m_ribbonSearch).SetWindowText(m_cue.c_str());
    if (command)
        FillCommandTree();
    else
        ComputeRibbonMatches();
}

// The ribbon tree -----------------------------------------------------------------------------

RibbonPropertyPage::RibbonTreeControl::RibbonTreeControl(RibbonPropertyPage& page) : m_page(page) {}

// The page decides where the dragged item would go from the half hit and the pointer's offset
// inside the target's row, then whether that place is allowed. Only then is the mark shown. A drag
// within this tree moves, and one from another tree copies.
DROPEFFECT RibbonPropertyPage::RibbonTreeControl::OnDragOver(CXTPCoreTreeControl* source,
                                                             CXTPCoreTreeItem* dragged, CPoint point) {
    XTPCoreTreeDropPosition half = xtpCoreTreeDropNone;
    CXTPCoreTreeItem* target = HitTestItem(point, &half);
    // An item over itself or its own children shows no mark: nothing would move.
    if (target == nullptr || dragged == nullptr || target == dragged || dragged->IsParentOf(target)) {
        SetDropMark(nullptr, xtpCoreTreeDropNone);
        return DROPEFFECT_NONE;
    }
    const Position position =
        m_page.DropPosition(dragged, target, half == xtpCoreTreeDropBefore, point.y - GetItemRect(target).top,
                            GetItemRect(target).Height());
    if (!m_page.Allows(dragged, target, position)) {
        SetDropMark(nullptr, xtpCoreTreeDropNone);
        return DROPEFFECT_NONE;
    }
    SetDropMark(target, static_cast<XTPCoreTreeDropPosition>(position));
    return source == this ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

BOOL RibbonPropertyPage::RibbonTreeControl::OnDrop(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged,
                                                   CXTPCoreTreeItem* target, XTPCoreTreeDropPosition position,
                                                   DROPEFFECT effect) {
    // An item from the other tree is always copied, so a drop never takes it out of the command
    // tree.
    const bool copy = source != this || effect == DROPEFFECT_COPY;
    const BOOL done =
        m_page.CopyOrMoveItem(dragged, target, static_cast<Position>(position), copy) ? TRUE : FALSE;
    m_page.UpdateButtons();
    return done;
}

LRESULT RibbonPropertyPage::RibbonTreeControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN) {
        // The item under a right click is focused first, so the menu and its commands act on it. A
        // click on empty space is swallowed without a menu.
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        CXTPCoreTreeItem* item = HitTestItem(point);
        if (item == nullptr)
            return 0;
        SetFocusedItem(item);
        if (HMENU menu = m_page.CreateContextMenu(item)) {
            CPoint screen = point;
            ClientToScreen(&screen);
            const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
                menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, 0, m_hWnd, nullptr));
            ::DestroyMenu(menu);
            if (chosen != 0)
                SendMessage(WM_COMMAND, chosen, 0);
        }
        return 0;
    }
    // A zero lParam keeps control notifications, which carry the sender's window, out of this
    // branch.
    if (message == WM_COMMAND && lParam == 0) {
        const UINT id = LOWORD(wParam);
        if (id == kTreeRename)
            m_page.OnRename();
        else if (id == kTreeRemove)
            m_page.OnRemove();
        else if (id == kEditTags)
            m_page.OnEditTags();
        else if (id == kToggleFlag)
            ToggleButtonSetFlag(m_page, GetFocusedItem());
        else if (id == kExportTab) {
            // Only an item that stands for a tab is exported; any other focused item ignores the
            // command.
            auto* object = dynamic_cast<ObjectItem*>(GetFocusedItem());
            if (object != nullptr && object->GetTab() != nullptr)
                m_page.Export(object->GetTab());
        } else if (id >= kViewTypeFirst && id <= kViewTypeLast)
            m_page.ToggleViewType(id);
        else if (id >= kStyleFirst && id <= kStyleLast)
            m_page.SetControlStyle(id);
        return 0;
    }
    return CXTPCoreTreeControl::WindowProc(message, wParam, lParam);
}

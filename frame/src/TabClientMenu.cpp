// The context menu of a document tab and what its choices do.
#include "frame/MainFrame.h"
#include "frame/MdiClient.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "win/ole/clipboard.h"
#include "win/system/shell.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of kTabMenu: an id of 0 makes BuildTabMenu append a separator and ignore the text.
struct MenuRow {
    UINT id; // 0: a separator
    const wchar_t* text;
};

// The menu's fixed part; the texts are the program's own.
constexpr MenuRow kTabMenu[] = {
    {CDVTabClientWnd::kCloseTab, L"&Close"},
    {CDVTabClientWnd::kCloseDocument, L"Close &document"},
    {CDVTabClientWnd::kCloseAll, L"Close &all documents"},
    {0, nullptr},
    {CDVTabClientWnd::kTabsOnTop, L"Tabs at the &top"},
    {CDVTabClientWnd::kTabsOnBottom, L"Tabs at the &bottom"},
    {CDVTabClientWnd::kWorkbookMode, L"&Workbook mode"},
    {CDVTabClientWnd::kFixedWidthTabs, L"&Fixed-width tabs"},
    {0, nullptr},
    {CDVTabClientWnd::kOpenFolder, L"Open containing &folder"},
    {CDVTabClientWnd::kCopyPath, L"Copy full &path"},
};

// Goes from the tab's window to its permanently attached MFC frame, then to that frame's active
// document. It returns null when the window has no such frame or when the document is not a
// CDvw32Doc, and both callers test for that null.
CDvw32Doc* tabClientMenuDocumentOf(HWND window) {
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window));
    return frame != nullptr ? dynamic_cast<CDvw32Doc*>(frame->GetActiveDocument()) : nullptr;
}

// Keeps only the CMainFrame entries, in the order the proxy lists them. That order decides the
// "move to" ids, so BuildTabMenu and RunTabCommand must see the same list for an id to reach the
// frame that was shown.
std::vector<CMainFrame*> mainFrames() {
    std::vector<CMainFrame*> frames;
    for (CFrameWnd* frame : UIModuleProxy::Instance().GetMainFrames())
        if (auto* main = dynamic_cast<CMainFrame*>(frame))
            frames.push_back(main);
    return frames;
}

// The second line of a string, or all of it when it has one line.
std::wstring secondLine(const std::wstring& text) {
    // Everything after the first newline is returned, so "A\nB" gives "B" and "A\nB\nC" gives
    // "B\nC".
    const size_t newline = text.find(L'\n');
    return newline == std::wstring::npos ? text : text.substr(newline + 1);
}

// Copies the window's caption into a std::wstring, which is used as a menu label.
std::wstring windowText(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return std::wstring(text.GetString());
}

// The clipboard keeps text in UTF-16 units.
void copyToClipboard(HWND owner, const std::wstring& text) {
    // When the clipboard cannot be opened, the text is dropped without any message.
    if (!::OpenClipboard(owner))
        return;
    ::EmptyClipboard();
    std::u16string units;
    for (const wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        // A code below 0x10000 stays one unit. Anything higher becomes a surrogate pair: 0x1F600
        // minus 0x10000 is 0xF600, giving 0xD800+0x3D=0xD83D and 0xDC00+0x200=0xDE00.
        if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
    }
    // One extra unit is counted for the terminating zero, which c_str() supplies, so memcpy copies
    // it too. For example, 4 units become 10 bytes.
    const SIZE_T bytes = (units.size() + 1) * sizeof(char16_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = ::GlobalLock(memory)) {
            std::memcpy(target, units.c_str(), bytes);
            ::GlobalUnlock(memory);
            // Once SetClipboardData succeeds, the clipboard owns the memory. It is freed here only
            // when the call fails or the lock fails.
            if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                ::GlobalFree(memory);
        } else {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
}

// The file manager shows the document's folder with the file selected; failures are ignored.
void openFolderSelecting(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    // When parsing fails or yields no item, nothing is opened. On success, the item list from
    // SHParseDisplayName is released with ILFree after use.
    if (FAILED(::SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)) || item == nullptr)
        return;
    ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ::ILFree(item);
}

} // namespace

// The caller owns the returned popup menu. The fixed rows come first, then the "new window" and
// "move to" entries for MDI child tabs. The path commands are greyed out last, by id.
HMENU CDVTabClientWnd::BuildTabMenu(CXTPTabManagerItem* item) {
    HMENU menu = ::CreatePopupMenu();
    for (const MenuRow& row : kTabMenu)
        ::AppendMenuW(menu, row.id == 0 ? MF_SEPARATOR : MF_STRING, row.id, row.text);
    ::CheckMenuItem(menu, kFixedWidthTabs, MF_BYCOMMAND | (IsFixedWidthTabs() ? MF_CHECKED : MF_UNCHECKED));
    // Any position other than bottom checks "top". CheckMenuRadioItem needs kTabsOnTop and
    // kTabsOnBottom as the two ends of the radio range.
    const UINT radio = GetTabPosition() == xtpTabPositionBottom ? kTabsOnBottom : kTabsOnTop;
    ::CheckMenuRadioItem(menu, kTabsOnTop, kTabsOnBottom, radio, MF_BYCOMMAND);
    // With no item (no tab under the click), only the fixed part is shown, and the path commands
    // are greyed out.
    HWND window = item != nullptr ? item->GetHandle() : nullptr;
    CDvw32Doc* document = window != nullptr ? tabClientMenuDocumentOf(window) : nullptr;
    if (window != nullptr && dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(window)) != nullptr) {
        // The second line of the kNewWindow string labels both "new window" and "move to a new
        // main window".
        const std::wstring newWindow = secondLine(DVLoadString(kNewWindow));
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        if (document != nullptr)
            ::AppendMenuW(menu, MF_STRING, kNewWindow, newWindow.c_str());
        HMENU move = ::CreatePopupMenu();
        // Ids are handed out in list order starting at kMoveToMainWindowFirst. Frames past
        // kMoveToMainWindowLast are left out, so that no id reaches the next command's range. The
        // frame that holds this bar is checked.
        UINT id = kMoveToMainWindowFirst;
        for (CMainFrame* frame : mainFrames()) {
            if (id > kMoveToMainWindowLast)
                break;
            const UINT checked = frame == GetMainFrame() ? MF_CHECKED : MF_UNCHECKED;
            ::AppendMenuW(move, MF_STRING | checked, id++, windowText(frame).c_str());
        }
        ::AppendMenuW(move, MF_STRING, kMoveToNewMainWindow, newWindow.c_str());
        // The submenu is appended with its handle as the item id, so it is destroyed together with
        // the menu.
        const std::wstring moveTitle = Dravik::I18n::Translate(L"move_to_main_window");
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(move), moveTitle.c_str());
    }
    // A document with no path, such as one never saved, greys out "open folder" and "copy path".
    const bool hasPath = document != nullptr && !document->GetPathName().IsEmpty();
    for (UINT id : {kOpenFolder, kCopyPath})
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (hasPath ? MF_ENABLED : MF_GRAYED));
    return menu;
}

void CDVTabClientWnd::RunTabCommand(UINT command, CXTPTabManagerItem* item) {
    // The window is looked up again because the tab may have closed since the menu was built.
    HWND window = item != nullptr ? item->GetHandle() : nullptr;
    if (window == nullptr || !::IsWindow(window))
        return;
    CMainFrame* main = GetMainFrame();
    CDvw32Doc* document = tabClientMenuDocumentOf(window);
    auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(window));
    switch (command) {
    case kCloseTab:
        ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case kTabsOnTop:
    case kTabsOnBottom:
        SetTabPosition(command == kTabsOnTop ? xtpTabPositionTop : xtpTabPositionBottom);
        Refresh();
        break;
    case kWorkbookMode:
    case kNewWindow:
    // These are passed on to the main frame as WM_COMMAND. kWorkbookMode is posted under 805, the
    // others under their own id.
    case 61217:
        if (main != nullptr)
            main->PostMessage(WM_COMMAND, command == kWorkbookMode ? 805 : command);
        break;
    case kCloseDocument:
        // The close posted to the main frame acts on the active child. So running commands are
        // ended first, and this tab's child is activated and its view focused before the post.
        if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
            proxy->TerminateAllCommands(nullptr, true);
        if (child != nullptr && GetParentFrame() != nullptr) {
            GetParentFrame()->MDIActivate(child);
            if (CView* view = child->GetActiveView())
                view->SetFocus();
        }
        Refresh();
        if (main != nullptr)
            main->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
        break;
    case kFixedWidthTabs:
        // The flag is toggled, then the layout is applied, then the bar is redrawn.
        SetFixedWidthTabs(!IsFixedWidthTabs());
        ApplyTabLayout();
        Refresh();
        break;
    case kOpenFolder:
        if (document != nullptr && !document->GetPathName().IsEmpty())
            openFolderSelecting(std::wstring(document->GetPathName().GetString()));
        break;
    case kCopyPath:
        if (document != nullptr && !document->GetPathName().IsEmpty())
            copyToClipboard(m_hWnd, std::wstring(document->GetPathName().GetString()));
        break;
    case kCloseAll:
        // Documents are closed only when SaveAllModified returns true.
        if (MainFrameApplication* app = MainFrameApplication::Instance())
            if (app->SaveAllModified())
                app->CloseAllDocuments();
        break;
    case kMoveToNewMainWindow:
        if (main != nullptr)
            main->MoveChildFrameToNewMainFrame(child);
        break;
    default:
        // The id maps back to a position in a freshly built frame list: kMoveToMainWindowFirst+2
        // selects frames[2]. The index is checked because frames may have closed since the menu
        // was shown.
        if (command >= kMoveToMainWindowFirst && command <= kMoveToMainWindowLast && main != nullptr &&
            child != nullptr) {
            const std::vector<CMainFrame*> frames = mainFrames();
            const size_t index = command - kMoveToMainWindowFirst;
            if (index < frames.size())
                main->MoveChildFrameTo(frames[index], child);
        }
        break;
    }
}

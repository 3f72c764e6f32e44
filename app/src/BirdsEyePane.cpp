/*
 * DVBEV is the docking pane that hosts the overview window. It creates a DVBEView child that fills
 * its client and routes the pane's command ids through a table of actions. It builds its context
 * menu from a row table and keeps the view's frame mode and mark option. Those two values are
 * stored and loaded through the pane's property exchange and edited in the settings dialog, which
 * takes its captions by id from the string table registered here.
 */
#include "app/BirdsEyeView.h"

#include "app/Dvw32App.h"
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "afx/menu.h"
#include "afx/wndmsg.h"
#include "xtp/PaintManager.h"
#include "xtp/PropExchange.h"

#include <vector>

namespace {

// These ids are the keys of kStrings and reach the settings dialog as CaptionId and DescriptionId.
constexpr UINT kSettingsCaption = 1345;
constexpr UINT kMarkCaption = 1100;
constexpr UINT kMarkDescription = 1102;
constexpr UINT kBandCaption = 1103;
constexpr UINT kBandDescription = 1104;

const AFX_STRING_RESOURCE kStrings[] = {
    {kSettingsCaption, L"Overview Settings"},
    {kMarkCaption, L"Mark the view's area"},
    {kMarkDescription, L"Outlines the part of the page the drawing's view shows."},
    {kBandCaption, L"Zoom with a rubber band"},
    {kBandDescription,
     L"A rectangle dragged in the overview zooms the view; off, a frame follows the mouse."},
};
AFX_STRING_TABLE(kStrings);

// The pane menu, in order; a zero id is a separator.
struct MenuRow {
    UINT id;
    const wchar_t* text;
};
// Rows are appended in this order; the two mode rows get a radio check showing which mode the view
// is in.
constexpr MenuRow kMenuRows[] = {
    {DVBEV::kFrameModeOnCommand, L"&Frame Mode"},
    {DVBEV::kFrameModeOffCommand, L"&Rubber Band"},
    {0, nullptr},
    {DVBEV::kRepaintCommand, L"Re&paint"},
    {DVBEV::kSettingsCommand, L"&Settings..."},
    {0, nullptr},
    {DVBEV::kCloseCommand, L"&Close"},
};

// The stored keys: each value under its own.
constexpr const wchar_t* kFrameModeKey = L"DVBEView_Mode";
// The mark option is stored as an int, and the frame mode under kFrameModeKey as a bool.
constexpr const wchar_t* kOptionKey = L"DVBEView_Option";

// The main frame whose pane shows the window; the application's when none does.
CMainFrame* frameOf(const CWnd* window) {
    CMainFrame* frame = nullptr;
    // FindPaneShowing writes the frame through the pointer and leaves it null when no pane shows
    // the window.
    CMainFrame::FindPaneShowing(window, &frame);
    return frame != nullptr ? frame : GetMainFrame();
}

void closePane(DVBEV& pane) {
    if (CMainFrame* frame = frameOf(&pane))
        frame->GetPaneManager().ClosePane(DVBEV::kPaneId);
}

void showPane(DVBEV& pane) {
    if (CMainFrame* frame = frameOf(&pane))
        frame->GetPaneManager().ShowPane(DVBEV::kPaneId, TRUE);
}

// The pane's commands: the action of each id.
struct CommandRow {
    UINT id;
    void (*run)(DVBEV&);
};
// OnCommand stops at the first row whose id matches; ids not listed here go on to the base class.
constexpr CommandRow kCommands[] = {
    {DVBEV::kSettingsCommand, [](DVBEV& pane) { pane.OnSettings(); }},
    {DVBEV::kCloseCommand, closePane},
    {DVBEV::kShowCommand, showPane},
    {DVBEV::kFrameModeOnCommand, [](DVBEV& pane) { pane.GetView().SetFrameMode(true); }},
    {DVBEV::kFrameModeOffCommand, [](DVBEV& pane) { pane.GetView().SetFrameMode(false); }},
    {DVBEV::kRepaintCommand, [](DVBEV& pane) { pane.GetView().Redraw(); }},
};

} // namespace

BEGIN_MESSAGE_MAP(DVBEV, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

int DVBEV::OnCreate(LPCREATESTRUCTW create) {
    // The base window is created first; returning -1 makes the pane's creation fail.
    if (Dravik::UI::DockingPaneChildWindow::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The child fills the client from the start. Its class comes from WindowClass, which allows
    // double clicks.
    if (!m_view.CreateEx(0, DVBEView::WindowClass(), L"", WS_CHILD | WS_VISIBLE, client, this, 0))
        return -1;
    // The view follows whatever drawing view is active when the pane opens; later changes arrive
    // through SetActiveDocument.
    m_view.SetActiveView(DVGetActiveView());
    return 0;
}

void DVBEV::OnSize(UINT type, int cx, int cy) {
    Dravik::UI::DockingPaneChildWindow::OnSize(type, cx, cy);
    // Size messages can come before the child exists, so the move waits for its handle.
    if (m_view.m_hWnd != nullptr)
        m_view.MoveWindow(0, 0, cx, cy);
}

void DVBEV::OnContextMenu(CWnd*, CPoint point) {
    ShowPaneMenu(point);
}

BOOL DVBEV::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the command id; the notification code in the high word is ignored.
    const UINT id = LOWORD(wParam);
    for (const CommandRow& row : kCommands)
        if (row.id == id) {
            row.run(*this);
            return TRUE;
        }
    return Dravik::UI::DockingPaneChildWindow::OnCommand(wParam, lParam);
}

void DVBEV::ShowPaneMenu(CPoint screen) {
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A point outside the pane's client shows no menu. This includes (-1,-1), which the keyboard's
    // menu key sends; DVBEView turns that into the client's centre before calling here.
    if (!client.PtInRect(screen))
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (const MenuRow& row : kMenuRows)
        menu.AppendMenu(row.id == 0 ? MF_SEPARATOR : MF_STRING, row.id, row.text);
    menu.CheckMenuRadioItem(kFrameModeOnCommand, kFrameModeOffCommand,
                            m_view.IsFrameMode() ? kFrameModeOnCommand : kFrameModeOffCommand, MF_BYCOMMAND);
    // With TPM_RETURNCMD the chosen id is returned instead of posted, and 0 means the menu was
    // dismissed. The id is then sent as WM_COMMAND so it goes through the same table as any other
    // command.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu.GetSafeHmenu(), TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, m_hWnd, nullptr));
    if (chosen != 0)
        SendMessage(WM_COMMAND, chosen, 0);
}

void DVBEV::OnSettings() {
    // Settings are refused while the mouse drags in the view, because the mode cannot change then.
    if (m_view.IsDragging())
        return;
    std::vector<UIModuleProxy::SettingsEntry> entries(2);
    entries[0].Kind = 8;
    entries[0].CaptionId = kMarkCaption;
    entries[0].DescriptionId = kMarkDescription;
    entries[0].Value = m_view.GetOption();
    entries[1].Kind = 8;
    entries[1].CaptionId = kBandCaption;
    entries[1].DescriptionId = kBandDescription;
    // The second entry is the rubber-band switch, so it holds the inverse of frame mode: with
    // frame mode on it is 0, and a dialog answer of 1 turns frame mode off.
    entries[1].Value = m_view.IsFrameMode() ? 0 : 1;
    if (UIModuleProxy::Instance().ShowSettingsDialog(m_hWnd, kSettingsCaption, entries) != IDOK)
        return;
    // Values are applied only after IDOK. UpdateViewArea then takes the mark away or shows it to
    // match the new option.
    m_view.SetOption(entries[0].Value);
    m_view.SetFrameMode(entries[1].Value == 0);
    m_view.UpdateViewArea();
}

BOOL DVBEV::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane*) {
    bool frameMode = m_view.IsFrameMode();
    int option = m_view.GetOption();
    // When loading, the locals receive the stored values, or the defaults false and 1 when a key
    // is missing. When storing, they carry the view's current values out.
    PX_Bool(pPX, kFrameModeKey, frameMode, false);
    PX_Int(pPX, kOptionKey, option, 1);
    // Only loading writes back to the view, so storing has no side effects.
    if (pPX->IsLoading()) {
        m_view.SetFrameMode(frameMode);
        m_view.SetOption(option);
    }
    return TRUE;
}

void DVBEV::SetTheme(int theme, CXTPDockingPane* pane) {
    Dravik::UI::DockingPaneChildWindow::SetTheme(theme, pane);
    // The overview's background follows the window colour of the current paint theme.
    m_view.SetBackground(CXTPPaintManager::Current()->GetColors().clrWindow);
}

void DVBEV::SetActiveDocument(CDvw32Doc*, CDvw32Doc*) {
    // Both document arguments are ignored: the view asks again for the active view, once its
    // window exists.
    if (m_view.m_hWnd != nullptr)
        m_view.SetActiveView(DVGetActiveView());
}

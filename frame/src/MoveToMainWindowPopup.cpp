/*
 * A popup control whose entries are rebuilt each time it opens. It shows a button for a new main
 * window and, when two or more main windows exist, one button per main window, titled with its
 * window text and checked for the one this popup belongs to. The control has its own popup bar,
 * made in the constructor, and Clone gives a copy a fresh bar before copying the rest.
 */
#include "frame/MoveToMainWindowPopup.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/CommandBarHelpers.h"
#include "afxwin.h"

IMPLEMENT_DYNCREATE(MoveToMainWindowPopup, CXTPControlPopup)

MoveToMainWindowPopup::MoveToMainWindowPopup(CXTPCommandBars* bars) {
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars);
    SetCommandBar(bar);
    // SetCommandBar keeps the bar, so the reference from creation is dropped here.
    bar->InternalRelease();
}

BOOL MoveToMainWindowPopup::OnSetPopup(BOOL bPopup) {
    if (bPopup && GetCommandBar() != nullptr) {
        if (CXTPCommandBars* bars = GetCommandBars(); bars != nullptr && bars->IsCustomizeMode())
            return TRUE;
        Rebuild();
    }
    return CXTPControlPopup::OnSetPopup(bPopup);
}

void MoveToMainWindowPopup::Rebuild() {
    CXTPControls* entries = GetCommandBar()->GetControls();
    entries->RemoveAll();
    CXTPControl* fresh = entries->Add(xtpControlButton, kNewMainWindow);
    fresh->SetCaption(Dravik::I18n::Translate("commands.new_main_window").c_str());
    fresh->SetFlags(fresh->GetFlags() | xtpFlagManualUpdate);
    Dravik::UI::MarkTransient(fresh);

    // A popup not placed on a bar yet belongs to the bars its own bar was made for.
    CXTPCommandBars* bars = GetCommandBars();
    if (bars == nullptr && GetCommandBar() != nullptr)
        bars = GetCommandBar()->GetCommandBars();
    CWnd* current = bars != nullptr && bars->GetSite() != nullptr ? bars->GetSite()
                                                                  : UIModuleProxy::Instance().GetMainWindow();
    const std::vector<CFrameWnd*> frames = UIModuleProxy::Instance().GetMainFrames();
    // With a single main window there is nothing to move to, so only the new-window entry shows.
    if (frames.size() < 2)
        return;
    // Ids run upward from kFirstMainWindow, and frames past kMainWindowsEnd get no entry; e.g.
    // three frames take kFirstMainWindow, +1 and +2.
    int id = kFirstMainWindow;
    for (CFrameWnd* frame : frames) {
        if (id >= kMainWindowsEnd)
            break;
        CString title;
        // A frame whose window is gone keeps an empty title.
        if (::IsWindow(frame->m_hWnd))
            frame->GetWindowText(title);
        CXTPControl* entry = entries->Add(xtpControlButton, id);
        entry->SetCaption(title);
        entry->SetBeginGroup(id == kFirstMainWindow);
        entry->SetChecked(frame == current);
        entry->SetFlags(entry->GetFlags() | xtpFlagManualUpdate);
        Dravik::UI::MarkTransient(entry);
        ++id;
    }
}

CXTPControl* MoveToMainWindowPopup::Clone(BOOL bRecursive) {
    // The copy gets a bar of its own rather than sharing this one.
    auto* copy = new MoveToMainWindowPopup(GetCommandBars());
    copy->CXTPControl::Copy(this, bRecursive);
    return copy;
}

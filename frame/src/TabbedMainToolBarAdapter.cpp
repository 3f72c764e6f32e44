/*
 * Wraps a CDVTabToolBar made on a command-bar set and passes tab calls through to it, keeping the
 * bar's tab-list popups current after tabs or shortcuts change. Between BeginTabs and EndTabs a
 * refresh is only marked as due, and EndTabs runs a single refresh if any was marked. Create gives
 * null when there is no command-bar set, or when the bar Add returns is not a CDVTabToolBar.
 */
#include "frame/TabbedMainToolBarAdapter.h"

#include "xtp/CommandBars.h"

#include <utility>

std::unique_ptr<CDVTabbedMainToolBar> CDVTabbedMainToolBar::Create(CXTPCommandBars* bars,
                                                                   const std::wstring& caption) {
    if (bars == nullptr)
        return nullptr;
    auto* bar =
        dynamic_cast<CDVTabToolBar*>(bars->Add(caption.c_str(), xtpBarTop, RUNTIME_CLASS(CDVTabToolBar)));
    if (bar == nullptr)
        return nullptr;
    return std::unique_ptr<CDVTabbedMainToolBar>(new CDVTabbedMainToolBar(bar));
}

void CDVTabbedMainToolBar::AddOriginalTab(const std::wstring& name, const UINT* ids, int count,
                                          const GUID& guid, bool visible, bool extra) {
    m_bar->AddOriginalTab(name.c_str(), ids, count, guid, visible, extra);
    updateTabLists();
}

void CDVTabbedMainToolBar::BeginTabs() {
    m_addingTabs = true;
}

void CDVTabbedMainToolBar::EndTabs() {
    m_addingTabs = false;
    // std::exchange clears the flag and returns its old value, so a run with no changes does no
    // refresh and the next run starts clean.
    if (std::exchange(m_tabListsStale, false))
        m_bar->UpdateTabListPopups();
}

void CDVTabbedMainToolBar::updateTabLists() {
    if (m_addingTabs)
        m_tabListsStale = true;
    else
        m_bar->UpdateTabListPopups();
}

bool CDVTabbedMainToolBar::SetTabAccelerator(const GUID& guid, WORD key, BYTE modifiers) {
    CXTPTabManagerItem* tab = m_bar->FindTab(guid);
    if (tab == nullptr)
        return false;
    m_bar->SetAccel(tab, key, modifiers);
    m_bar->UpdateAccelerators();
    updateTabLists();
    return true;
}

CXTPTabManagerItem* CDVTabbedMainToolBar::AddUserTab(const std::wstring& name, const UINT* ids, int count) {
    // Unlike AddOriginalTab, neither this nor RenameTab refreshes the tab lists.
    return m_bar->AddUserTab(name.c_str(), ids, count, TRUE);
}

void CDVTabbedMainToolBar::RenameTab(const std::wstring& oldCaption, const std::wstring& newCaption) {
    m_bar->RenameTab(oldCaption.c_str(), newCaption.c_str());
}

bool CDVTabbedMainToolBar::CreateToolBarFromTab(CXTPTabManagerItem* tab) {
    return m_bar->CreateToolBarFromTab(tab);
}

/*
 * Keeps a content window that shows one line for the document it follows: its title, with the
 * vault revision when there is one. SetDocument reads the revision at once. OnChangeItemStates
 * only sets a flag; UpdateIfDirty then rereads the revision and redraws only when the lines differ
 * from what the window shows. Two instances are held for the whole program in function statics.
 */
#include "DravikUI/PaneControlSites.h"

#include "DVPDMProxy/Revisions.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Dravik::UI {

bool PaneContentSite::CreateWindowIn(CWnd* parent, UINT id, DWORD style) {
    // Any earlier window is destroyed first, so a failed creation leaves the site with no window.
    DestroyWindow();
    auto window = std::make_unique<DVPaneContentWindow>();
    if (!window->CreateIn(parent, id, style))
        return false;
    m_window = std::move(window);
    // The stored theme is applied, so a window made after SetTheme still matches it.
    m_window->SetTheme(m_theme);
    Show();
    return true;
}

namespace {

std::wstring pathOf(const CDvw32Doc* document) {
    return document != nullptr ? std::wstring(document->GetPathName().GetString()) : std::wstring();
}

std::wstring revisionOf(const CDvw32Doc* document) {
    std::wstring designation;
    const std::wstring path = pathOf(document);
    // An unsaved document has no path to look up, so it gets no designation.
    if (path.empty())
        return designation;
    if (DVPDMNomenclatureObjectProxy* object = dvpdm::FindNomenclatureObject(path)) {
        designation = object->GetRevisionDesignation();
        DVPDMProxy::Release(object);
    }
    return designation;
}

} // namespace

void PaneContentSite::SetDocument(CDvw32Doc* document) {
    m_document = document;
    // Reading the revision here makes any earlier pending change stale, so the flag is cleared.
    m_revision = revisionOf(document);
    m_statesChanged = false;
    Show();
}

void PaneContentSite::OnChangeItemStates(const std::vector<std::wstring>& items) {
    if (m_document == nullptr)
        return;
    const std::wstring path = pathOf(m_document);
    const auto same = [&](const std::wstring& item) { return ::lstrcmpiW(item.c_str(), path.c_str()) == 0; };
    // An empty list counts as a change to every item. Otherwise the document's path must be in the
    // list, compared without regard to case; an unsaved document never matches.
    if (items.empty() || (!path.empty() && std::any_of(items.begin(), items.end(), same)))
        m_statesChanged = true;
}

void PaneContentSite::OnDocumentClosed(CDvw32Doc* document) {
    if (document != nullptr && document == m_document)
        SetDocument(nullptr);
}

void PaneContentSite::SetTheme(int theme) {
    m_theme = theme;
    if (m_window)
        m_window->SetTheme(theme);
}

void PaneContentSite::DestroyWindow() {
    if (m_window && ::IsWindow(m_window->m_hWnd))
        m_window->CWnd::DestroyWindow();
    m_window.reset();
}

std::vector<std::wstring> PaneContentSite::linesNow() const {
    std::vector<std::wstring> lines;
    if (m_document == nullptr)
        return lines;
    const std::wstring title(m_document->GetTitle().GetString());
    lines.push_back(m_revision.empty() ? title
                                       : Dravik::I18n::FormatTranslation("panes.orsa.assembly.revision",
                                                                         title.c_str(), m_revision.c_str()));
    return lines;
}

void PaneContentSite::Show() {
    if (m_window)
        m_window->SetLines(Dravik::I18n::Translate(m_headingKey), linesNow());
}

void PaneContentSite::UpdateIfDirty() {
    // The flag is cleared as it is read, so one round of changes costs one vault lookup.
    if (std::exchange(m_statesChanged, false))
        m_revision = revisionOf(m_document);
    // The window is redrawn only when its shown lines differ from the current ones.
    if (m_window && m_window->GetLines() != linesNow())
        Show();
}

AssemblyStructureControlSite& AssemblyStructureControlSite::Instance() {
    // Never destroyed, as the pane windows that hold it may go while the program is torn down.
    static AssemblyStructureControlSite* const site = new AssemblyStructureControlSite;
    return *site;
}

} // namespace Dravik::UI

CModelElementsList& CModelElementsList::Instance() {
    // Never destroyed, as the pane windows that hold it may go while the program is torn down.
    static CModelElementsList* const list = new CModelElementsList;
    return *list;
}

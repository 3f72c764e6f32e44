#include "DravikUI/PaneControlSites.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"

#include <string>
#include <vector>

namespace Dravik::UI {

bool PaneContentSite::CreateWindowIn(CWnd* parent, UINT id, DWORD style) {
    DestroyWindow();
    auto window = std::make_unique<DVPaneContentWindow>();
    if (!window->CreateIn(parent, id, style))
        return false;
    m_window = std::move(window);
    m_window->SetTheme(m_theme);
    Show();
    return true;
}

void PaneContentSite::SetDocument(CDvw32Doc* document) {
    m_document = document;
    Show();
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

namespace {

std::vector<std::wstring> linesOf(const CDvw32Doc* document) {
    std::vector<std::wstring> lines;
    if (document != nullptr)
        lines.push_back(document->GetTitle().GetString());
    return lines;
}

} // namespace

void PaneContentSite::Show() {
    if (m_window)
        m_window->SetLines(Dravik::I18n::Translate(m_headingKey), linesOf(m_document));
}

void PaneContentSite::UpdateIfDirty() {
    if (m_window && m_window->GetLines() != linesOf(m_document))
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

/*
 * Shows, in a child content window, a heading and a few lines that describe the first selected
 * element of the active document's active view. OnCreate makes the content window and fills it,
 * and OnSize keeps it the size of the pane. The lines are rebuilt when the active document
 * changes, when an application event names this document or none, and at idle whenever the
 * computed lines differ from the shown ones.
 */
#include "app/PropertiesPane.h"

#include "DVGC/ColorTable.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/View.h"

#include <cwchar>
#include <iterator>

namespace dvapp {
namespace {

std::wstring tr(const char* key) {
    return Dravik::I18n::Translate(key);
}

// A kind not listed here falls through to the unknown key.
const char* kindKey(Dravik::ElementKind kind) {
    switch (kind) {
    case Dravik::ElementKind::Line:
        return "properties.kind.line";
    case Dravik::ElementKind::Circle:
        return "properties.kind.circle";
    case Dravik::ElementKind::Arc:
        return "properties.kind.arc";
    case Dravik::ElementKind::Polyline:
        return "properties.kind.polyline";
    case Dravik::ElementKind::Text:
        return "properties.kind.text";
    case Dravik::ElementKind::SheetFrame:
        return "properties.kind.sheet_frame";
    case Dravik::ElementKind::TitleBlock:
        return "properties.kind.title_block";
    case Dravik::ElementKind::Picture:
        return "properties.kind.picture";
    }
    return "properties.kind.unknown";
}

// A colour as a person reads it: its table name when it has one, else its components.
std::wstring colorText(std::uint32_t colorref) {
    std::wstring name;
    // Only the low 24 bits are compared, so the top byte is ignored. The first of the 16 table
    // entries that matches and has a name wins. With no match, 0x00FF8000 prints as "R0 G128
    // B255".
    for (std::uint32_t index = 0; index < 16; ++index)
        if ((GetColorTable()->GetColor(index) & 0x00FFFFFFu) == (colorref & 0x00FFFFFFu) &&
            GetColorTable()->GetColorName(index, name) != 0)
            return name;
    wchar_t text[48];
    std::swprintf(text, std::size(text), L"R%u G%u B%u", colorref & 0xFF, (colorref >> 8) & 0xFF,
                  (colorref >> 16) & 0xFF);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(PropertiesPane, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

PropertiesPane::PropertiesPane() = default;
PropertiesPane::~PropertiesPane() = default;

int PropertiesPane::OnCreate(LPCREATESTRUCTW create) {
    if (CWnd::OnCreate(create) == -1)
        return -1;
    m_content = std::make_unique<DVPaneContentWindow>();
    // If the content window cannot be created, the pane itself still succeeds but stays empty.
    // refresh and OnIdleUpdate check for this.
    if (!m_content->CreateIn(this, kContentId, WS_VISIBLE)) {
        m_content.reset();
        return 0;
    }
    refresh();
    return 0;
}

void PropertiesPane::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_content != nullptr && ::IsWindow(m_content->m_hWnd))
        m_content->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PropertiesPane::SetActiveDocument(CDvw32Doc*, CDvw32Doc* document) {
    m_document = document;
    refresh();
}

// An event that names no document is taken to concern every document, so it refreshes too.
void PropertiesPane::OnApplicationEvent(int, ApplicationEventArgs& args) {
    // Only the drawing the pane shows; a change elsewhere says nothing about it.
    if (args.Document != nullptr && args.Document != m_document)
        return;
    refresh();
}

std::vector<std::wstring> PropertiesPane::DescribeSelection(const CDVView* view) {
    const CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
    const Dravik::DVDocument* content = document != nullptr ? document->Cont2D() : nullptr;
    // No view, no document or no 2D content gives no lines at all, not even the "nothing selected"
    // line.
    if (content == nullptr)
        return {};
    const std::vector<std::size_t>& selection = view->GetSelection();
    // Only the first selected index is described. An index outside the element list counts as
    // nothing selected.
    if (selection.empty() || selection.front() >= content->GetElements().size())
        return {tr("properties.nothing_selected")};
    const Dravik::Element& element = content->GetElements()[selection.front()];
    // If the layer object cannot be found as a LAYER, its number is shown instead of its name.
    const auto* layer = dynamic_cast<const LAYER*>(content->GetSafeObject(element.layer));
    return {
        tr("properties.kind") + L": " + tr(kindKey(element.kind)),
        tr("properties.layer") + L": " + (layer != nullptr ? layer->name : std::to_wstring(element.layer)),
        tr("properties.colour") + L": " + colorText(element.color),
        tr("properties.level") + L": " + std::to_wstring(element.level),
    };
}

const CDVView* PropertiesPane::shownView() const {
    // Null when there is no document, or when its active view is not a CDVView.
    return m_document != nullptr ? dynamic_cast<const CDVView*>(m_document->GetActiveView()) : nullptr;
}

void PropertiesPane::refresh() {
    if (m_content == nullptr || !::IsWindow(m_content->m_hWnd))
        return;
    m_content->SetLines(tr("properties.heading"), DescribeSelection(shownView()));
}

// The description is rebuilt on each idle pass and compared with what is shown. This catches
// selection changes that raise no event, and redraws only when the text actually changes.
void PropertiesPane::OnIdleUpdate() {
    if (m_content != nullptr && ::IsWindow(m_content->m_hWnd) &&
        m_content->GetLines() != DescribeSelection(shownView()))
        refresh();
}

} // namespace dvapp

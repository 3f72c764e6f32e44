/*
 * Keeps the system panel's font combo box in step with the active document. Its selection follows
 * a text value that is set directly, copied from another font combo box, or read from the
 * document's FontName parameter on application events. m_value keeps the last text, while the
 * shown selection is its exact match in the list or, failing that, the first entry.
 */
#include "panels/SysPanelControls.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "panels/SystemPanelParameters.h"
#include "xtp/CommandBar.h"

#include <cwchar>

void CFontComboBox::Reset() {
    m_value = SysPanelValue{};
    SetCurSel(-1);
}

void CFontComboBox::SetValue(Dravik::DVDocument* document, const SysPanelValue& value) {
    // Ignored unless the document is the active one for this control.
    if (!IsActiveDocumentOf(this, document))
        return;
    m_value.Text = value.Text;
    int index = FindStringExact(-1, value.Text.c_str());
    // With no exact match the first item is selected, though m_value keeps the unmatched name.
    SetCurSel(index >= 0 ? index : 0);
}

void CFontComboBox::CopyValueFrom(const IDataExchange& source) {
    const auto* other = dynamic_cast<const CFontComboBox*>(&source);
    // Controls of other types, and the box itself, are ignored.
    if (other == nullptr || other == this)
        return;
    CFrameWnd* frame = GetControlFrame(this);
    CDvw32Doc* document = DVGetActiveDoc(frame != nullptr ? frame->GetSafeHwnd() : nullptr);
    SetValue(document != nullptr ? document->Cont2D() : nullptr, other->m_value);
}

void CFontComboBox::OnApplicationEvent(int, ApplicationEventArgs& args) {
    CDvw32Doc* document = DocumentToFollow(*this, args);
    if (document == nullptr)
        return;
    std::optional<dveval::VariantParameter> value = GetParameterValue(document, L"FontName");
    const auto* name = value ? value->get<dveval::VariantParameter::String>() : nullptr;
    // A missing or non-string parameter leaves the box as it was, not enabled.
    if (name == nullptr)
        return;
    m_value.Text = *name;
    int index = FindStringExact(-1, name->c_str());
    SetCurSel(index >= 0 ? index : 0);
    SetEnabled(TRUE);
}

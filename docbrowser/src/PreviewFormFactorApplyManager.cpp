#include "docbrowser/PreviewFormFactorApplyManager.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/FragmentPath.h"

namespace DocumentsMenu {

PreviewFormFactorApplyManager& PreviewFormFactorApplyManager::Instance() {
    static PreviewFormFactorApplyManager manager;
    return manager;
}

void PreviewFormFactorApplyManager::SetPending(std::wstring provider, Values values) {
    provider_ = std::move(provider);
    values_ = std::move(values);
    active_ = true;
}

void PreviewFormFactorApplyManager::Apply(CFragmentPath& fragment) const {
    if (!active_)
        return;
    for (const auto& [name, value] : values_)
        fragment.variables.AddVariable(name, value);
}

void PreviewFormFactorApplyManager::OnDocumentOpened(CDvw32Doc* document) {
    if (!active_)
        return;
    if (document != nullptr && document->Cont2D() != nullptr &&
        std::wstring(document->GetPathName().GetString()) == provider_) {
        Dravik::DVDocument& content = *document->Cont2D();
        for (const auto& [name, value] : values_) {
            const int index = content.FindVariable(name);
            if (index < 0)
                continue;
            if (content.GetVariables()[static_cast<size_t>(index)].type == Dravik::VarType::Text)
                content.create_text_var(name, index, value, static_cast<int>(value.size()), 0);
            else
                content.create_real_var(name, index, value, 0);
        }
    }
    ClearPending();
}

void PreviewFormFactorApplyManager::ClearPending() {
    active_ = false;
    provider_.clear();
    values_.clear();
}

} // namespace DocumentsMenu

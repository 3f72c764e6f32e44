/*
 * Carries one form-factor choice (a document path, a form factor name and its variables) until a
 * single consumer uses it. Apply adds the variables to a fragment whose path equals the chosen
 * document's. OnDocumentOpened selects the form factor in an opened document with that path.
 * Either call clears the choice, matched or not.
 */
#include "docbrowser/PreviewFormFactorApplyManager.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/FragmentPath.h"

namespace DocumentsMenu {

using namespace Dravik::XmlDB::FormFactor;

// One shared instance, built on first use.
PreviewFormFactorApplyManager& PreviewFormFactorApplyManager::Instance() {
    static PreviewFormFactorApplyManager manager;
    return manager;
}

void PreviewFormFactorApplyManager::Take(const IFormFactorProvider& provider) {
    const std::wstring& name = provider.GetSelectedFormFactor();
    SetPending({provider.GetDocumentPath(), name, provider.EnumerateVariables(name)});
}

void PreviewFormFactorApplyManager::SetPending(Choice choice) {
    choice_ = std::move(choice);
    pending_ = true;
}

void PreviewFormFactorApplyManager::Apply(CFragmentPath& fragment) {
    if (!pending_)
        return;
    if (fragment.path == choice_.documentPath) {
        for (const auto& [name, value] : choice_.values) {
            CFragmentVariable variable(name);
            if (value.isNumber)
                variable.SetValue(value.number);
            else
                variable.SetValue(value.text);
            fragment.variables.AddVariable(std::move(variable));
        }
    }
    ClearPending();
}

void PreviewFormFactorApplyManager::OnDocumentOpened(CDvw32Doc* document) {
    if (!pending_)
        return;
    if (document != nullptr && std::wstring(document->GetPathName().GetString()) == choice_.documentPath)
        if (const auto provider = FormFactorInstance(document))
            provider->SelectFormFactor(choice_.formFactor);
    ClearPending();
}

void PreviewFormFactorApplyManager::ClearPending() {
    pending_ = false;
    choice_ = {};
}

} // namespace DocumentsMenu

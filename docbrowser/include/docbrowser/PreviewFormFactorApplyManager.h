// The form factor a person chose in the documents browser's preview for a library document,
// waiting for that document: inserted as a fragment, each value of the form factor becomes a
// variable of the fragment; opened, the document selects that form factor. The choice is kept
// whole (path, name, values), so nothing it was read from need outlive it.
#pragma once

#include "DravikKernel/FormFactors.h"
#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CFragmentPath;

namespace DocumentsMenu {

class PreviewFormFactorApplyManager {
public:
    struct Choice {
        std::wstring documentPath;
        std::wstring formFactor;
        Dravik::XmlDB::FormFactor::VariableValues values;
    };

    static PreviewFormFactorApplyManager& Instance();

    // The provider's selected form factor waits for its document; it replaces one waiting.
    void Take(const Dravik::XmlDB::FormFactor::IFormFactorProvider& provider);
    void SetPending(Choice choice);
    bool IsPending() const { return pending_; }
    const Choice& GetChoice() const { return choice_; }

    // A fragment of the chosen document (the same path, letter case included) gets the values as
    // its variables; any fragment uses the choice up.
    void Apply(CFragmentPath& fragment);
    // The chosen document, opened, selects the chosen form factor; any call uses the choice up,
    // also one without a document (the open failed).
    void OnDocumentOpened(CDvw32Doc* document);
    void ClearPending();

private:
    PreviewFormFactorApplyManager() = default;
    bool pending_ = false;
    Choice choice_;
};

} // namespace DocumentsMenu

DV_EXPORTS_END

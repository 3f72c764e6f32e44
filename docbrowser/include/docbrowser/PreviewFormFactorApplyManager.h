// The form factor a person chose in the documents browser's preview for a document of a library,
// waiting for that document: inserted as a fragment, each value of the chosen row becomes a
// variable of the fragment; opened, the values go to the document's variables of those names.
#pragma once

#include "pal/visibility.h"

#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CFragmentPath;

namespace DocumentsMenu {

class PreviewFormFactorApplyManager {
public:
    using Values = std::vector<std::pair<std::wstring, std::wstring>>;

    static PreviewFormFactorApplyManager& Instance();

    // The row chosen for the document at `provider` waits for it.
    void SetPending(std::wstring provider, Values values);
    bool IsActive() const { return active_; }
    const std::wstring& GetProvider() const { return provider_; }

    // While a row waits: each (name, value) of it becomes a variable of the fragment.
    void Apply(CFragmentPath& fragment) const;
    // When a row waits for this document, its values go to the document's variables of those
    // names; then nothing waits any more.
    void OnDocumentOpened(CDvw32Doc* document);
    // Nothing waits any more.
    void ClearPending();

private:
    PreviewFormFactorApplyManager() = default;
    bool active_ = false;
    std::wstring provider_;
    Values values_;
};

} // namespace DocumentsMenu

DV_EXPORTS_END

// The new-document dialog of the managed user interface: a new document from a prototype of
// the prototypes folder, or the name a document is saved under as a prototype.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

namespace DravikManagedUIProxy::NewDocumentDialog {

enum Mode : int {
    NewFromPrototype = 0,
    SaveAsPrototype = 2,
};

struct Choice {
    std::wstring prototype; // the prototype's full path (new from a prototype)
    std::wstring fileName;  // the name typed; empty when none was
    std::wstring title;     // the new document's title: the name typed, else the prototype's
    // The product-structure values typed (new from a prototype): the variable each goes to and
    // its text, only those not left empty.
    std::vector<std::pair<std::wstring, std::wstring>> productStructure;
};

// The variables of the product-structure values: the designation and the item's name, as the
// title blocks show them.
inline constexpr const wchar_t* kDesignationVariable = L"$oboznach";
inline constexpr const wchar_t* kItemNameVariable = L"$naimen1";

class DialogForwarder {
public:
    // Shows the dialog modally over `owner`. `folder` holds the prototypes ("*.grb"); `state`
    // is what the dialog kept from its last OK (the prototype chosen), given back updated on
    // OK; `proposedName` fills the name. True on OK with a choice made.
    static bool ShowDialog(HWND owner, int mode, const std::wstring& folder, const std::wstring& proposedName,
                           std::wstring& state, Choice& choice);
};

} // namespace DravikManagedUIProxy::NewDocumentDialog

DV_EXPORTS_END

// Form factors of a library document: named sets of values of its variables, kept in the
// document's file under the named stream "FormFactors" (FORMAT.md). A person picks one in the
// documents browser and the document is inserted or opened with those values.
#pragma once

#include "pal/visibility.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

namespace Dravik {
struct Variable;
}

namespace Dravik::XmlDB::FormFactor {

// The value of one variable of a form factor: a number or a text.
struct VarValueRep {
    std::wstring text;
    double number = 0.0;
    bool isNumber = false;
    bool operator==(const VarValueRep&) const = default;
};

using VariableValues = std::vector<std::pair<std::wstring, VarValueRep>>;

struct FormFactorData {
    std::wstring name;
    VariableValues values;
    bool operator==(const FormFactorData&) const = default;
};

// The name of the stream that keeps them in the document file.
extern const wchar_t* const kFormFactorsStream;

// The stream's text: a line "[name]" opens a form factor, "variable=value" lines give its values,
// a value in double quotes being a text and any other a number. Empty lines are skipped.
std::string FormatFormFactors(const std::vector<FormFactorData>& formFactors);
// Null with the reason in `error` when the text is damaged: a line of neither kind, a value
// before the first form factor, a form factor named twice or without a name, a number that does
// not read whole, or a variable that `variables` does not hold.
std::optional<std::vector<FormFactorData>>
ParseFormFactors(std::string_view text, const std::vector<Variable>& variables, std::wstring* error);

// What the browser knows of a document's form factors, and which of them is chosen.
class IFormFactorProvider {
public:
    virtual ~IFormFactorProvider() = default;
    virtual const std::wstring& GetDocumentPath() const = 0;
    virtual const std::vector<FormFactorData>& GetFormFactors() const = 0;
    // False, and the selection unchanged, for a name the document does not have.
    virtual bool SelectFormFactor(const std::wstring& name) = 0;
    virtual const std::wstring& GetSelectedFormFactor() const = 0;
    // The values of the named form factor; empty for an unknown name.
    virtual VariableValues EnumerateVariables(const std::wstring& name) const = 0;
};

// The provider of the document file at the path: null when the file has no form factors, cannot
// be read, or its form factors are damaged (then the log tells why).
std::unique_ptr<IFormFactorProvider> OpenFormFactorProvider(const std::wstring& documentPath);
// The provider of an open document: selecting a form factor gives the document's variables its
// values. Null for a null document or one without sound form factors.
std::unique_ptr<IFormFactorProvider> FormFactorInstance(CDvw32Doc* document);

} // namespace Dravik::XmlDB::FormFactor

// Where the form factors of the document at the path are kept (the document file itself), when
// it has any; with `mustExist` the form factors are read and must be sound.
std::optional<std::wstring> GetFormFactorPathByDocPath(const std::wstring& documentPath, bool mustExist);

DV_EXPORTS_END

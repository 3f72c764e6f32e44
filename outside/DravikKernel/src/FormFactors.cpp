/*
 * Reads and writes form factors, which are named sets of variable values kept as text in a
 * document's picture stream, with a "[name]" line opening each set and "name=value" lines under
 * it. ParseFormFactors checks every value line against the document's variables. formFactorsOf
 * loads and parses the stream, and the two factory functions wrap the result in a Provider. A
 * Provider bound to an open document writes the chosen set into its variables; one opened from a
 * path only records the choice. FormatFormFactors writes the same layout the parser reads.
 */
#include "DravikKernel/FormFactors.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "pal/text.h"

#include <charconv>
#include <cmath>
#include <set>

namespace Dravik::XmlDB::FormFactor {

const wchar_t* const kFormFactorsStream = L"FormFactors";

namespace {

// to_chars gives the shortest text that reads back to the same double, e.g. 2.5 becomes "2.5"; 64
// bytes is enough for any double.
std::string numberText(double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::optional<double> readNumber(std::string_view text) {
    double value = 0;
    // The whole text must be consumed, so "3x" fails; from_chars also takes no leading '+' or
    // space, and out-of-range values, inf and nan are all refused.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Only the end drops '\r', so a line ending in CRLF reads the same as one ending in LF.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Keeps its own copy of the parsed sets; with a null document_, selecting a set only stores its
// name.
class Provider final : public IFormFactorProvider {
public:
    Provider(std::wstring path, std::vector<FormFactorData> formFactors, CDvw32Doc* document)
        : path_(std::move(path)), formFactors_(std::move(formFactors)), document_(document) {}

    const std::wstring& GetDocumentPath() const override { return path_; }
    const std::vector<FormFactorData>& GetFormFactors() const override { return formFactors_; }
    const std::wstring& GetSelectedFormFactor() const override { return selected_; }

    // An unknown name returns false and leaves the earlier selection and the variables untouched.
    bool SelectFormFactor(const std::wstring& name) override {
        const FormFactorData* found = find(name);
        if (found == nullptr)
            return false;
        selected_ = name;
        if (document_ != nullptr)
            applyTo(*document_->Cont2D(), found->values);
        return true;
    }

    VariableValues EnumerateVariables(const std::wstring& name) const override {
        const FormFactorData* found = find(name);
        return found ? found->values : VariableValues{};
    }

private:
    const FormFactorData* find(const std::wstring& name) const {
        for (const FormFactorData& data : formFactors_)
            if (data.name == name)
                return &data;
        return nullptr;
    }

    static void applyTo(DVDocument& content, const VariableValues& values) {
        for (const auto& [name, value] : values) {
            const int index = content.FindVariable(name);
            // A variable that no longer exists in the document is skipped without error.
            if (index < 0)
                continue;
            if (value.isNumber) {
                content.create_real_var(name, index, pal::text::fromUtf8(numberText(value.number)), 0);
            } else {
                // Quoted, so that a text that itself begins and ends with a quote stays whole.
                const std::wstring quoted = L"\"" + value.text + L"\"";
                content.create_text_var(name, index, quoted, static_cast<int>(quoted.size()), 0);
            }
        }
    }

    std::wstring path_;
    std::vector<FormFactorData> formFactors_;
    CDvw32Doc* document_;
    std::wstring selected_;
};

// The document's form factors; null when it has none, and also when they are damaged, which the
// log tells.
std::optional<std::vector<FormFactorData>> formFactorsOf(const DravikDocument2& document,
                                                         const std::wstring& path) {
    // A missing stream means no form factors and is not logged; only a stream that fails to parse
    // is logged.
    const std::string* stream = document.GetPicture(kFormFactorsStream);
    if (stream == nullptr)
        return std::nullopt;
    std::wstring error;
    auto parsed = ParseFormFactors(*stream, document.Cont2D()->GetVariables(), &error);
    if (!parsed) {
        DVLog_Write(DVLogWarning, "The form factors of %s are damaged and left out: %s",
                    pal::text::toUtf8(path).c_str(), pal::text::toUtf8(error).c_str());
        return std::nullopt;
    }
    // A stream that parses to no sets is treated like a missing one, so a Provider never holds an
    // empty list.
    if (parsed->empty())
        return std::nullopt;
    return parsed;
}

} // namespace

// For example, a set "A" with x=2.5 and t="ab" becomes "[A]\nx=2.5\nt=\"ab\"\n".
std::string FormatFormFactors(const std::vector<FormFactorData>& formFactors) {
    std::string text;
    for (const FormFactorData& data : formFactors) {
        text += "[" + pal::text::toUtf8(data.name) + "]\n";
        for (const auto& [name, value] : data.values) {
            text += pal::text::toUtf8(name) + "=";
            text += value.isNumber ? numberText(value.number) : "\"" + pal::text::toUtf8(value.text) + "\"";
            text += "\n";
        }
    }
    return text;
}

std::optional<std::vector<FormFactorData>>
ParseFormFactors(std::string_view text, const std::vector<Variable>& variables, std::wstring* error) {
    std::set<std::wstring> known;
    for (const Variable& variable : variables)
        known.insert(variable.name);
    std::vector<FormFactorData> formFactors;
    std::set<std::wstring> names;
    int lineNumber = 0;
    auto failed = [&](const std::string& why) -> std::optional<std::vector<FormFactorData>> {
        if (error)
            *error = pal::text::fromUtf8("line " + std::to_string(lineNumber) + ": " + why);
        return std::nullopt;
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without '\n' is taken whole, and the loop then ends on the empty rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // "[]" is too short and fails; the name inside the brackets is not trimmed, so "[ a ]"
            // is named " a ".
            if (line.size() < 3 || line.back() != ']')
                return failed("a form factor without a name");
            std::wstring name = pal::text::fromUtf8(line.substr(1, line.size() - 2));
            if (!names.insert(name).second)
                return failed("a form factor named twice");
            formFactors.push_back({std::move(name), {}});
            continue;
        }
        const size_t equals = line.find('=');
        // With no '=' or with '=' first there is no variable name.
        if (equals == std::string_view::npos || equals == 0)
            return failed("neither a form factor nor a value");
        if (formFactors.empty())
            return failed("a value before the first form factor");
        const std::wstring name = pal::text::fromUtf8(trimmed(line.substr(0, equals)));
        if (!known.count(name))
            return failed("the document has no variable " + pal::text::toUtf8(name));
        const std::string_view value = trimmed(line.substr(equals + 1));
        VarValueRep rep;
        // At least two characters, quoted at both ends; "\"\"" gives an empty text, a lone '"'
        // falls to readNumber and fails.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            rep.text = pal::text::fromUtf8(value.substr(1, value.size() - 2));
        } else if (const auto number = readNumber(value)) {
            rep.number = *number;
            rep.isNumber = true;
        } else {
            return failed("a value that is neither a number nor a quoted text");
        }
        // Nothing refuses a variable given twice in one set; both entries are kept in order.
        formFactors.back().values.emplace_back(name, std::move(rep));
    }
    return formFactors;
}

// Not bound to any document, so selecting a set only records its name.
std::unique_ptr<IFormFactorProvider> OpenFormFactorProvider(const std::wstring& documentPath) {
    const auto document = grb::LoadFile(documentPath, nullptr);
    if (!document)
        return nullptr;
    auto formFactors = formFactorsOf(*document, documentPath);
    if (!formFactors)
        return nullptr;
    return std::make_unique<Provider>(documentPath, std::move(*formFactors), nullptr);
}

// Bound to the open document, so SelectFormFactor writes the set's values into its variables.
std::unique_ptr<IFormFactorProvider> FormFactorInstance(CDvw32Doc* document) {
    if (document == nullptr)
        return nullptr;
    const std::wstring path(document->GetPathName().GetString());
    auto formFactors = formFactorsOf(*document, path);
    if (!formFactors)
        return nullptr;
    return std::make_unique<Provider>(path, std::move(*formFactors), document);
}

} // namespace Dravik::XmlDB::FormFactor

std::optional<std::wstring> GetFormFactorPathByDocPath(const std::wstring& documentPath, bool mustExist) {
    using namespace Dravik::XmlDB::FormFactor;
    // With mustExist, the stream must also parse to at least one set; otherwise only the stream's
    // presence counts.
    if (mustExist)
        return OpenFormFactorProvider(documentPath) ? std::optional(documentPath) : std::nullopt;
    const auto document = Dravik::grb::LoadFile(documentPath, nullptr);
    if (!document || document->GetPicture(kFormFactorsStream) == nullptr)
        return std::nullopt;
    return documentPath;
}

/*
 * Tests the singleton manager that takes a form-factor choice from a provider, keeps it pending,
 * and hands its values to the next fragment it is applied to. OneDocument is a fixed in-memory
 * provider with two form factors, and variablesOf flattens a fragment's variables into comparable
 * Taken records. The manager and the CFragmentPath instance are shared by every test, so each case
 * clears the pending choice and resets the fragment before using them.
 */
#include "docbrowser/PreviewFormFactorApplyManager.h"

#include "DravikKernel/FragmentPath.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DocumentsMenu::PreviewFormFactorApplyManager;
using namespace Dravik::XmlDB::FormFactor;

// A provider that lives only as long as the test wants it to.
class OneDocument final : public IFormFactorProvider {
public:
    explicit OneDocument(std::wstring path) : path_(std::move(path)) {}
    const std::wstring& GetDocumentPath() const override { return path_; }
    const std::vector<FormFactorData>& GetFormFactors() const override { return formFactors_; }
    // Any name is accepted and reported as selected, even one not among the form factors.
    bool SelectFormFactor(const std::wstring& name) override {
        selected_ = name;
        return true;
    }
    const std::wstring& GetSelectedFormFactor() const override { return selected_; }
    // Exact, case-sensitive match on the name; an unknown name yields an empty set of values.
    VariableValues EnumerateVariables(const std::wstring& name) const override {
        for (const FormFactorData& data : formFactors_)
            if (data.name == name)
                return data.values;
        return {};
    }

private:
    std::wstring path_;
    // F holds a number d of 8 and a text name of "Bolt", G only a number d of 10; the chosen
    // expectation in the first test is F's two values.
    std::vector<FormFactorData> formFactors_ = {
        {L"F", {{L"d", {L"", 8, true}}, {L"name", {L"Bolt", 0, false}}}},
        {L"G", {{L"d", {L"", 10, true}}}},
    };
    std::wstring selected_;
};

// Mirrors one fragment variable field by field so whole lists compare with the defaulted equality.
struct Taken {
    std::wstring name;
    bool isNumber;
    double number;
    std::wstring text;
    bool operator==(const Taken&) const = default;
};

// Keeps the order in which the fragment lists its variables, so the expected vectors must list
// them in that order too.
std::vector<Taken> variablesOf(const CFragmentPath& fragment) {
    std::vector<Taken> out;
    for (const CFragmentVariable& v : fragment.variables.GetVariables())
        out.push_back({v.GetName(), v.IsNumber(), v.GetNumber(), v.GetText()});
    return out;
}

const wchar_t* const kPart = L"C:\\Libraries\\Lib\\part.grb";

// The choice is taken whole from the provider, which may be gone by the time the document comes;
// only a fragment of the same path, letter case included, gets its values, and any fragment uses
// the choice up.
TEST(FormFactorChoice, OnlyTheChosenDocumentsFragmentTakesTheValuesAndAnyFragmentUsesTheChoiceUp) {
    const std::vector<Taken> chosen = {{L"d", true, 8, L""}, {L"name", false, 0, L"Bolt"}};
    const struct {
        const char* what;
        bool pending;
        std::wstring fragmentPath;
        std::vector<Taken> variables;
    } cases[] = {
        {"the chosen document", true, kPart, chosen},
        {"its path in other letter case", true, L"C:\\Libraries\\Lib\\Part.grb", {}},
        {"another document", true, L"C:\\Libraries\\Lib\\nut.grb", {}},
        {"nothing chosen", false, kPart, {}},
    };
    // Both are singletons that outlive each case and each test, so their state must be reset
    // explicitly.
    auto& manager = PreviewFormFactorApplyManager::Instance();
    CFragmentPath& fragment = CFragmentPath::InitInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a choice left from the previous case would still be pending in the "nothing
        // chosen" case.
        manager.ClearPending();
        if (c.pending) {
            // The provider is destroyed at the end of this block, before Apply, so the values must
            // already be held by the manager.
            auto provider = std::make_unique<OneDocument>(kPart);
            provider->SelectFormFactor(L"F");
            manager.Take(*provider);
        }
        fragment.Reset();
        fragment.path = c.fragmentPath;
        manager.Apply(fragment);
        EXPECT_EQ(variablesOf(fragment), c.variables);
        // The choice ends after one Apply whether or not the fragment's path matched.
        EXPECT_FALSE(manager.IsPending());

        // A second fragment with the same path shows that the choice was used up rather than kept
        // for matching paths.
        fragment.Reset();
        fragment.path = c.fragmentPath;
        manager.Apply(fragment);
        EXPECT_TRUE(fragment.variables.GetVariables().empty()) << "the second fragment takes nothing";
    }
    // Leaves the shared fragment empty for the tests that follow.
    fragment.Reset();
}

// A new choice replaces a waiting one, and an open that failed only ends the choice.
TEST(FormFactorChoice, ANewChoiceReplacesTheWaitingOneAndAFailedOpenOnlyEndsIt) {
    auto& manager = PreviewFormFactorApplyManager::Instance();
    OneDocument provider(kPart);
    provider.SelectFormFactor(L"F");
    // No ClearPending first: the second Take must replace whatever choice is waiting, including
    // this one.
    manager.Take(provider);
    provider.SelectFormFactor(L"G");
    manager.Take(provider);
    EXPECT_EQ(manager.GetChoice().formFactor, L"G");
    EXPECT_EQ(manager.GetChoice().values, provider.EnumerateVariables(L"G"));

    // A null document stands for an open that failed; it ends the pending state and clears the
    // remembered path.
    manager.OnDocumentOpened(nullptr);
    EXPECT_FALSE(manager.IsPending());
    EXPECT_TRUE(manager.GetChoice().documentPath.empty());
}

} // namespace

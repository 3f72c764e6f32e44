/*
 * Tests the form-factor text and how drawings use it. The text is a list of sections headed
 * [name], each holding lines variable=value, where a value is a number or a quoted text.
 * ParseFormFactors checks each name against the document's variables and reports the first fault
 * together with its line; FormatFormFactors writes the list back as text. The fixture saves a copy
 * of the sample drawing that carries such a text in kFormFactorsStream. GetFormFactorPathByDocPath
 * and OpenFormFactorProvider read that copy from disk, while FormFactorInstance works on a loaded
 * document, whose variables take the values of the selected form factor.
 */
#include "DravikKernel/FormFactors.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/DocumentFile.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace Dravik::XmlDB::FormFactor;

// Real variables with the given names and value 0; only the names matter to the parser, which
// refuses a value for any name not in the list.
std::vector<Dravik::Variable> variablesNamed(std::initializer_list<const wchar_t*> names) {
    std::vector<Dravik::Variable> variables;
    for (const wchar_t* name : names)
        variables.push_back({Dravik::VarType::Real, name, L"0", 0});
    return variables;
}

// Expected entries: a number leaves the text empty and sets the flag true, and text() does the
// reverse.
VarValueRep number(double value) {
    return {L"", value, true};
}
VarValueRep text(const wchar_t* value) {
    return {value, 0, false};
}

TEST(FormFactorText, SoundTextReadsAsNumbersAndTextsAndWritesBackTheSame) {
    // Spaces around =, CRLF endings and blank lines are accepted, and 1e1 reads as 10. The
    // stream's quoted "Bolt ""M8""" is read as Bolt ""M8"": the outer quotes go and the doubled
    // ones stay.
    const auto read =
        ParseFormFactors("[M8]\nd = 8\nname=\"Bolt \"\"M8\"\"\"\n\n[M10]\r\nd=1e1\nname=\"\"\n[Empty]\n",
                         variablesNamed({L"d", L"name"}), nullptr);
    ASSERT_TRUE(read);
    const std::vector<FormFactorData> expected = {
        {L"M8", {{L"d", number(8)}, {L"name", text(L"Bolt \"\"M8\"\"")}}},
        {L"M10", {{L"d", number(10)}, {L"name", text(L"")}}},
        {L"Empty", {}},
    };
    EXPECT_EQ(*read, expected);
    // Formatting the parsed list and parsing it again gives the same list.
    EXPECT_EQ(ParseFormFactors(FormatFormFactors(expected), variablesNamed({L"d", L"name"}), nullptr),
              expected);
}

TEST(FormFactorText, DamagedTextIsRefusedWithTheLineAndTheReason) {
    const struct {
        const char* text;
        const wchar_t* error;
    } cases[] = {
        {"d=8\n", L"line 1: a value before the first form factor"},
        {"[A]\n[]\n", L"line 2: a form factor without a name"},
        {"[A]\n[A]\n", L"line 2: a form factor named twice"},
        {"[A]\nd 8\n", L"line 2: neither a form factor nor a value"},
        {"[A]\n=8\n", L"line 2: neither a form factor nor a value"},
        {"[A]\nd=8mm\n", L"line 2: a value that is neither a number nor a quoted text"},
        {"[A]\nd=inf\n", L"line 2: a value that is neither a number nor a quoted text"},
        {"[A]\nd=\"open\n", L"line 2: a value that is neither a number nor a quoted text"},
        {"[A]\n\nlength=8\n", L"line 3: the document has no variable length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::wstring error;
        EXPECT_FALSE(ParseFormFactors(c.text, variablesNamed({L"d"}), &error));
        EXPECT_EQ(error, c.error);
    }
}

class FormFactorFiles : public pal::test::SandboxTest {
protected:
    // The sample drawing with a real variable "d" and the given form-factor stream (none when null).
    std::wstring drawing(const char* name, const char* formFactors) {
        const fs::path path = root() / name;
        // overwrite_existing lets every case in a loop write the same file name again.
        fs::copy_file(binDir() / "Samples/sample-a3.grb", path, fs::copy_options::overwrite_existing);
        const std::wstring wide = pal::path::fromNative(path);
        std::wstring error;
        auto document = Dravik::grb::LoadFile(wide, &error);
        EXPECT_NE(document, nullptr) << pal::text::toUtf8(error);
        // d starts at 5, so a form factor that is selected shows by changing it.
        EXPECT_GE(document->Cont2D()->create_real_var(L"d", -1, L"5", 0), 0);
        // Without a stream the file has no form factors at all, which differs from an empty
        // stream.
        if (formFactors != nullptr)
            document->SetPicture(kFormFactorsStream, formFactors);
        EXPECT_TRUE(Dravik::grb::SaveFile(*document, wide, &error)) << pal::text::toUtf8(error);
        return wide;
    }
};

TEST_F(FormFactorFiles, OnlyADocumentWithSoundFormFactorsHasThemAndADamagedOneIsLogged) {
    const struct {
        const char* what;
        const char* stream;
        bool listed; // without reading them
        bool sound;  // read
        bool logged;
    } cases[] = {
        {"none", nullptr, false, false, false},
        {"sound", "[M8]\nd=8\n$razrab=\"Smith\"\n", true, true, false},
        {"empty", "", true, false, false},
        {"damaged", "[M8]\nd=eight\n", true, false, true},
        {"an unknown variable", "[M8]\nlength=8\n", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = drawing("part.grb", c.stream);
        // Cleared after the file is written, so only warnings from the lookups below count.
        dvlog::test::clearCapture();
        // Asked without reading, any stream lists the file; asked with reading, only a sound text
        // gives the path. The sound case holds $razrab although the drawing has no such variable,
        // so names that start with $ pass the variable check.
        EXPECT_EQ(GetFormFactorPathByDocPath(path, false).has_value(), c.listed);
        EXPECT_EQ(GetFormFactorPathByDocPath(path, true), c.sound ? std::optional(path) : std::nullopt);
        EXPECT_EQ(OpenFormFactorProvider(path) != nullptr, c.sound);
        const auto warnings = dvlog::test::capturedAt(DVLogWarning);
        EXPECT_EQ(!warnings.empty(), c.logged);
        if (c.logged) {
            EXPECT_NE(warnings[0].find("part.grb are damaged"), std::string::npos) << warnings[0];
        }
    }
    // A file that does not exist gives no path.
    EXPECT_FALSE(GetFormFactorPathByDocPath(pal::path::fromNative(root() / "missing.grb"), true));
}

TEST_F(FormFactorFiles, SelectingAFormFactorOfAnOpenDocumentGivesItsVariablesTheValues) {
    const std::wstring path = drawing("part.grb", "[M8]\nd=8.5\n$razrab=\"Smith\"\n[M10]\nd=10\n");
    const auto fromFile = OpenFormFactorProvider(path);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->GetDocumentPath(), path);
    EXPECT_EQ(fromFile->GetFormFactors().size(), 2u);
    EXPECT_TRUE(fromFile->SelectFormFactor(L"M10"));
    // An unknown name is refused and the selection stays at M10; enumerating that name gives no
    // values.
    EXPECT_FALSE(fromFile->SelectFormFactor(L"M12"));
    EXPECT_EQ(fromFile->GetSelectedFormFactor(), L"M10");
    EXPECT_EQ(fromFile->EnumerateVariables(L"M12"), VariableValues{});

    std::wstring error;
    auto document = Dravik::grb::LoadFile(path, &error);
    ASSERT_NE(document, nullptr);
    // Selecting M8 on the loaded document writes 8.5 into d, replacing the 5 set when the file was
    // made, and writes the text Smith into $razrab.
    const auto instance = FormFactorInstance(document.get());
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->SelectFormFactor(L"M8"));
    Dravik::DVDocument& content = *document->Cont2D();
    EXPECT_DOUBLE_EQ(content.GetVariables()[static_cast<size_t>(content.FindVariable(L"d"))].value, 8.5);
    EXPECT_EQ(content.GetTextValue(L"$razrab"), L"Smith");
    // A null document gives no instance.
    EXPECT_EQ(FormFactorInstance(nullptr), nullptr);
}

} // namespace

// Every key the program's code hands the translator has an English text: a key missing from the
// bundled catalogue would show a person its raw name ("move_to_main_window"). Keys that are plain
// English sentences translate to themselves and need no entry.
#include "DVTextCore/I18n.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// The literal keys of the translator's calls in the product's sources (tests left out), each
// with the first file that names it.
std::map<std::string, std::string> keysInSources(const fs::path& top) {
    static const std::regex call(
        R"re((?:I18n::Translate|TranslateKey|I18n::FormatTranslation|FormatTranslatedKey|I18n::TryTranslate)\(\s*L?"([^"\\]+)")re");
    std::map<std::string, std::string> keys;
    for (const char* folder :
         {"app", "frame", "ribbon", "panels", "docbrowser", "techreq", "outside", "stamps", "mail"}) {
        for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
            const fs::path& file = entry.path();
            const std::string name = file.string();
            if (!entry.is_regular_file() || name.find("/tests/") != std::string::npos ||
                (file.extension() != ".cpp" && file.extension() != ".h"))
                continue;
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
                const std::string key = (*it)[1];
                if (key.find(' ') == std::string::npos)
                    keys.emplace(key, fs::relative(file, top).string());
            }
        }
    }
    return keys;
}

class Translations : public pal::test::SandboxTest {};

TEST_F(Translations, EveryKeyTheCodeLooksUpHasAnEnglishText) {
    const char* source = std::getenv("DV_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "the tests are run with DV_SOURCE_DIR";
    ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
    const auto keys = keysInSources(source);
    // The walk finds the calls it is meant to find.
    ASSERT_TRUE(keys.count("panels.main_menu")) << "no translator calls found";
    for (const auto& [key, file] : keys) {
        std::wstring text;
        EXPECT_TRUE(Dravik::I18n::TryTranslate(pal::text::fromUtf8(key), text))
            << "\"" << key << "\" (" << file << ") is missing from Translations/Eng.lng";
    }
}

} // namespace
} // namespace dvapp::test

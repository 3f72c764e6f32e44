/*
 * Checks the "-ini:" command-line switch, first on its own through DVCommandLineInfo and then
 * through a full start-up where the INI it names is layered over the product INI. The fixture
 * makes the sandbox root the current folder and writes one INI twice: "cfg/over.ini" can only be
 * found from the current folder, while "drive_c/cfg/over.ini" is reached from the program folder.
 * Each test then checks the file that was accepted, the level-6 warnings and the resulting
 * start-up settings.
 */
#include "startup_fixture.h"

#include "app/StartupIni.h"

#include "pal/path.h"

#include <unistd.h>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

constexpr char kInvalid[] =
    "Configuration file name \"%s\" specified in the command line is invalid and will be ignored";

std::string invalidLine(const std::string& given) {
    std::string line = kInvalid;
    // Replaces the first "%s" with the given path, so a given "cfg" yields the warning naming
    // "\"cfg\"".
    line.replace(line.find("%s"), 2, given);
    return line;
}

class CommandLine : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // Saved so that TearDown can put back the current folder that other tests run in.
        previousDir = fs::current_path();
        // The current folder is not the program folder: a relative "ini:" must not be found here.
        fs::current_path(root());
        // Same content at both places, so only where a relative path is resolved decides whether
        // it is found.
        writeFile("cfg/over.ini", "[SETTINGS]\nTutor=T\n");
        writeFile("drive_c/cfg/over.ini", "[SETTINGS]\nTutor=T\n");
    }
    void TearDown() override {
        fs::current_path(previousDir);
        StartupTest::TearDown();
    }
    // A file of drive C: (written at "drive_c/<relative>"), named from the program folder, which
    // is "C:\\Program Files\\DravikCad": ".." stops at the drive's root.
    std::wstring fromProgramFolder(const std::string& relative) const {
        // For example "cfg/over.ini" becomes "..\\..\\..\\cfg\\over.ini", which climbs one level
        // more than the program folder's depth.
        std::wstring path = L"..\\..\\..\\" + pal::text::fromUtf8(relative);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return path;
    }
    fs::path previousDir;
};

TEST_F(CommandLine, IniSwitchResolvesAgainstTheProgramFolderAndMustNameAFile) {
    const std::wstring beside = fromProgramFolder("cfg/over.ini");
    struct Case {
        std::wstring param;
        bool accepted;
        std::string warning; // the given path of the level-6 line, when one is expected
        fs::path file = {};  // the file an accepted switch names
    };
    // An empty warning means no level-6 line may appear; a rejected "ini:" with nothing after it
    // still expects none.
    const Case cases[] = {
        {L"ini:" + beside, true, "", root() / "drive_c/cfg/over.ini"},
        {L"ini:" + pal::text::fromUtf8((root() / "cfg/over.ini").string()), true, "",
         root() / "cfg/over.ini"},
        {L"ini:cfg/over.ini", false, "cfg/over.ini"}, // only in the current folder
        {L"ini:cfg", false, "cfg"},                   // a folder is no file
        {L"ini:missing.ini", false, "missing.ini"},
        {L"ini:", false, ""},
    };
    for (const auto& c : cases) {
        // Clears the capture so each case sees only its own warnings.
        dvlog::test::clearCapture();
        CDvw32App::DVCommandLineInfo info;
        pal::mfc::parseArguments(info, {L"DravikCad", L"-" + c.param});
        const std::string param = pal::text::toUtf8(c.param);
        EXPECT_EQ(!info.m_strConfigurationFile.IsEmpty(), c.accepted) << param;
        if (c.accepted) {
            // Compares the files themselves, so a path spelled with "..", backslashes or another
            // separator still matches.
            EXPECT_TRUE(fs::equivalent(pal::path::toNative(info.m_strConfigurationFile.GetString()), c.file))
                << param;
        }
        const auto warnings = dvlog::test::capturedAt(6);
        if (c.warning.empty())
            EXPECT_TRUE(warnings.empty()) << param;
        else
            EXPECT_EQ(warnings, std::vector<std::string>{invalidLine(c.warning)}) << param;
    }
}

TEST_F(CommandLine, SwitchesOfThisProgramLeaveTheRestOfTheLineToTheClassLibrary) {
    struct Case {
        std::vector<std::wstring> args;
        int shellCommand;
        CString fileName;
        BOOL showSplash;
    };
    // Each case expects no configuration file, even "-ini:missing.ini", which is rejected yet
    // still consumed rather than taken as a file name.
    const Case cases[] = {
        {{L"DravikCad", L"part.dvp"}, CCommandLineInfo::FileOpen, L"part.dvp", TRUE},
        // A swallowed switch last on the line still ends the line: the file is opened.
        {{L"DravikCad", L"part.dvp", L"/Lx"}, CCommandLineInfo::FileOpen, L"part.dvp", TRUE},
        {{L"DravikCad", L"part.dvp", L"-ini:missing.ini"}, CCommandLineInfo::FileOpen, L"part.dvp", TRUE},
        // "L" and "ini:" are compared with case.
        {{L"DravikCad", L"-lx"}, CCommandLineInfo::FileNew, L"", TRUE},
        {{L"DravikCad", L"-INI:x"}, CCommandLineInfo::FileNew, L"", TRUE},
        {{L"DravikCad", L"-Embedding"}, CCommandLineInfo::FileNew, L"", FALSE},
    };
    for (const auto& c : cases) {
        CDvw32App::DVCommandLineInfo info;
        pal::mfc::parseArguments(info, c.args);
        const std::string line = pal::text::toUtf8(c.args.back());
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand) << line;
        EXPECT_EQ(info.m_strFileName, c.fileName) << line;
        EXPECT_EQ(info.m_bShowSplash, c.showSplash) << line;
        EXPECT_TRUE(info.m_strConfigurationFile.IsEmpty()) << line;
        // Parsing "-Embedding" turns OLE user control off; this puts it back so later cases and
        // tests start from user control.
        AfxOleSetUserCtrl(TRUE);
    }
}

TEST_F(CommandLine, TheCommandLineIniOverridesTheProductIniKeyByKey) {
    writeProductIni("[SETTINGS]\nTutor=product\nTutorHTM=p.htm\nMacros=1\n");
    // Tutor and Macros are overridden, TutorHTM is kept from the product INI, and only CX of the
    // fixed size is given.
    writeFile("drive_c/cfg/over.ini", "[SETTINGS]\nTutor=override\nMacros=0\n[FIXED_SIZE]\nCX=800\n");
    ASSERT_FALSE(start({L"-ini:" + fromProgramFolder("cfg/over.ini")}));
    EXPECT_EQ(app->GetStartupSettings().Tutor, L"override");
    EXPECT_EQ(app->GetStartupSettings().TutorHTM, L"p.htm");
    // CX comes from the command-line INI; CY keeps the 900 that neither INI names.
    EXPECT_EQ(app->GetFixedMainWindowSize(), CSize(800, 900));
    EXPECT_FALSE(dvkernel::test::macrosEnabled());
}

TEST_F(CommandLine, AnUnreadableCommandLineIniIsLoggedAndTheProductIniAloneIsUsed) {
    writeProductIni("[SETTINGS]\nTutor=product\n");
    // Too large for the INI reader: it exists but cannot be loaded.
    const auto big = writeFile("cfg/huge.ini", "[SETTINGS]\nTutor=override\n");
    // 65 << 20 is 68,157,440 bytes. Extending the file that way keeps its readable text at the
    // front while making it too large to load.
    fs::resize_file(big, 65u << 20);
    const std::wstring path = pal::text::fromUtf8(big.string());
    ASSERT_FALSE(start({L"-ini:" + path}));
    EXPECT_EQ(app->GetStartupSettings().Tutor, L"product");
    // The failure is logged at level 6 under the file's full path, and start-up goes on with the
    // product INI.
    EXPECT_TRUE(hasLine(6, "Failed to load INI file \"" + big.string() + "\""));
}

TEST_F(CommandLine, AnEmptyCommandLineIniChangesNothing) {
    writeProductIni("[SETTINGS]\nDefaultStateFile=state.xml\n");
    writeFile("drive_c/cfg/empty.ini", "; nothing\n");
    writeFile("drive_c/cfg/state.xml", "<x/>");
    ASSERT_FALSE(start({L"-ini:" + fromProgramFolder("cfg/empty.ini")}));
    // Not in force: relative settings are not looked for beside it.
    EXPECT_EQ(pal::path::toNative(app->GetStartupSettings().DefaultStateFile), binDir() / "state.xml");
    // An empty but readable INI gives no warning either.
    EXPECT_TRUE(dvlog::test::capturedAt(6).empty());
}

TEST_F(CommandLine, RelativePathSettingsAreLookedForBesideTheCommandLineIniFirst) {
    writeProductIni("[SETTINGS]\nDefaultStateFile=state.xml\nBackgroundImage=back.png\n"
                    "DefaultTemplateFolder=/abs/templates\nApplicationsFile=\n");
    writeFile("cfg/over.ini", "[SETTINGS]\nTutor=x\n");
    writeFile("cfg/state.xml", "<x/>");
    ASSERT_FALSE(start({L"-ini:" + pal::text::fromUtf8((root() / "cfg/over.ini").string())}));
    const auto& s = app->GetStartupSettings();
    // state.xml was written beside the command-line INI, so it is found there first.
    EXPECT_EQ(pal::path::toNative(s.DefaultStateFile), root() / "cfg/state.xml");
    // Not beside the command-line INI: the program folder.
    EXPECT_EQ(pal::path::toNative(s.BackgroundImage), binDir() / "back.png");
    // An absolute setting and an empty one pass through unchanged, and a setting that neither INI
    // names stays empty.
    EXPECT_EQ(s.DefaultTemplateFolder, L"/abs/templates");
    EXPECT_EQ(s.ApplicationsFile, L"");
    EXPECT_EQ(s.DefaultContextMenuFile, L"");
}

TEST_F(CommandLine, WithoutACommandLineIniRelativeSettingsAreInTheProgramFolder) {
    writeProductIni("[SETTINGS]\nDefaultStateFile=state.xml\n");
    fs::create_directories(root() / "cfg");
    // The current folder is the sandbox root, so this copy must not be picked up.
    writeFile("state.xml", "<x/>"); // in the current folder, which does not count
    ASSERT_FALSE(start());
    EXPECT_EQ(pal::path::toNative(app->GetStartupSettings().DefaultStateFile), binDir() / "state.xml");
}

} // namespace
} // namespace dvapp::test

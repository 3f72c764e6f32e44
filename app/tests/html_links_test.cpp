// The links of help and tutorial pages: keywords at the start of the command in either letter
// case, paths held inside the tutorials folder, nothing run as a program but the configured video
// player, web and PDF links for the shell with its failure reported, and bad links of every size.
#include "startup_fixture.h"

#include "app/HtmlLinks.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DocumentsMenu.h"
#include "pal/path.h"
#include "pal/test/eventually.h"

#include <sys/stat.h>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;
using K = HtmlLinkKeyword;

// Records the documents it is asked to open instead of opening them.
class LinksApp : public DravikApp {
public:
    using DravikApp::OpenDocumentFile;
    // Records the path and returns nullptr, so no document is made and each test checks only
    // `opened` to see what a link asked to open.
    CDocument* OpenDocumentFile(LPCWSTR path, BOOL) override {
        opened.push_back(path);
        return nullptr;
    }
    // Fills only the company, language and video player of the startup settings. An empty player
    // name is how the video test makes the player unregistered.
    void setStartup(const wchar_t* videoPlayer) {
        m_startup.Company = L"Dravik";
        m_startup.Language = L"Eng";
        m_startup.VideoPlayer = videoPlayer;
    }
    std::vector<std::wstring> opened;
};

class HtmlLinks : public StartupTest {
protected:
    // The app is replaced before anything reads it, and its player is set. The tutorials folder is
    // then created and recorded as the SetupDirectory of the tutorials' registry key, with a
    // trailing backslash. The main frame is created and made the main window, so that posted
    // commands have a window to land in.
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<LinksApp>();
        links().setStartup(L"Pathreel\\Pathreel.exe");
        GlobalContainer::Instance().InitSessionLocale(L"Eng", true, 0);
        fs::create_directories(root() / "tutorials");
        // The trailing backslash lets every expected full path be written as `tutorials` plus the
        // relative part.
        tutorials = pal::path::fromNative(root() / "tutorials") + L"\\";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                  L"SOFTWARE\\WOW6432Node\\Dravik\\DRAVIK Tutorials 18\\Eng", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is (length + 1) * sizeof(wchar_t) bytes, so the terminating null is stored with
        // the REG_SZ value.
        RegSetValueExW(key, L"SetupDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(tutorials.c_str()),
                       static_cast<DWORD>((tutorials.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"Main"));
        UIModuleProxy::Instance().AddMainFrame(frame);
        UIModuleProxy::Instance().SetMainWindow(frame);
    }
    void TearDown() override {
        // The Example test adds a configuration to this global group, and every test makes a main
        // frame. Both are cleared here so the next test starts without them.
        DocumentsMenu::GlobalCfgGroup().Clear();
        for (CMainFrame* f : CDvw32App::GetMainFrames())
            f->DestroyWindow();
        StartupTest::TearDown();
    }
    LinksApp& links() { return static_cast<LinksApp&>(*app); }
    // The commands posted to the main frame since the last look.
    std::vector<WPARAM> postedCommands() {
        std::vector<WPARAM> commands;
        MSG msg;
        // PM_REMOVE drains the queue of the frame's WM_COMMAND messages. A call therefore also
        // discards commands posted earlier, which is how the help test starts from an empty queue.
        while (::PeekMessageW(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(msg.wParam);
        return commands;
    }
    // The journal keeps every ShellExecute since the test began, so callers compare counts from
    // before and after a link rather than expecting an empty list.
    std::vector<std::string> shellFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : journal("ShellExecute"))
            files.push_back(entry.get("file"));
        return files;
    }

    std::wstring tutorials;
    CMainFrame* frame = nullptr;
};

// A keyword is matched only at the start of the command, ignoring case. The argument is the rest,
// percent-decoded for open, where a '%' without two hex digits stays as it is: "%%20x%2G" gives "%
// x%2G". Tutor, tutorhtm, shell and video drop the colon after the keyword; contents keeps it. A
// video argument is not decoded. "reopen" and an empty command parse with keyword None.
TEST(HtmlLinkCommands, KeywordsCountOnlyAtTheStartInEitherLetterCase) {
    const struct {
        const wchar_t* url;
        K keyword;
        const wchar_t* argument;
    } cases[] = {
        {L"page.htm?dvcommand=openDrawings\\Demo%20One.grb", K::Open, L"Drawings\\Demo One.grb"},
        {L"page.htm?DVCOMMAND=OPENDemo%20Two%20.grb", K::Open, L"Demo Two .grb"},
        {L"?dvcommand=open50%2", K::Open, L"50%2"},
        {L"?dvcommand=open%%20x%2G", K::Open, L"% x%2G"},
        {L"?dvcommand=new2dassembly", K::New, L"2dassembly"},
        {L"?dvcommand=NEW3DAssembly", K::New, L"3DAssembly"},
        {L"?dvcommand=help4100", K::Help, L"4100"},
        {L"?dvcommand=HELP0", K::Help, L"0"},
        {L"?dvcommand=tutor:lessons.chm::/one.htm", K::Tutor, L"lessons.chm::/one.htm"},
        {L"?dvcommand=TutorHtm:one.htm", K::TutorHtm, L"one.htm"},
        {L"?dvcommand=contents:news.htm", K::Contents, L":news.htm"}, // not "new" found inside
        {L"?dvcommand=Contents", K::Contents, L""},
        {L"?dvcommand=support", K::Support, L""},
        {L"?dvcommand=SUPPORT", K::Support, L""},
        {L"?dvcommand=example", K::Example, L""},
        {L"?dvcommand=Shell:Manual.pdf", K::Shell, L"Manual.pdf"},
        {L"?dvcommand=VIDEO:Lesson%201.avi", K::Video, L"Lesson%201.avi"},
        {L"?dvcommand=reopen", K::None, L""},
        {L"?dvcommand=", K::None, L""},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseHtmlLinkCommand(c.url);
        ASSERT_TRUE(parsed.has_value()) << c.url;
        EXPECT_EQ(parsed->keyword, c.keyword) << c.url;
        EXPECT_EQ(parsed->argument, c.argument) << c.url;
    }
    // Without "dvcommand=" there is no command at all, unlike an empty one, which parses.
    EXPECT_FALSE(ParseHtmlLinkCommand(L"page.htm").has_value());
    EXPECT_FALSE(ParseHtmlLinkCommand(L"page.htm?dvcommand").has_value());

    // A mebibyte of bare '%' signs decodes to itself, because none is followed by two hex digits.
    // The argument keeps all 1048576 characters.
    const std::wstring huge = L"page.htm?dvcommand=open" + std::wstring(1 << 20, L'%');
    const auto parsed = ParseHtmlLinkCommand(huge);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->argument.size(), std::size_t(1) << 20);
}

// A relative path is joined to the folder as given, and "..." is an ordinary name. Any ".."
// component is refused, even one that stays inside, as "a/../b" shows. Drive, rooted and UNC paths
// and an empty path give an empty result.
TEST(HtmlLinkCommands, PathsStayInsideTheTutorialsAndProgramsAreKnownByTheirExtension) {
    const std::wstring folder = L"C:\\Tutorials\\";
    const std::pair<const wchar_t*, const wchar_t*> paths[] = {
        {L"Lesson.grb", L"C:\\Tutorials\\Lesson.grb"},
        {L"Parts\\Bolt.grb", L"C:\\Tutorials\\Parts\\Bolt.grb"},
        {L"...\\x.grb", L"C:\\Tutorials\\...\\x.grb"},
        {L"..\\..\\x", L""},
        {L"Parts\\..\\..\\x", L""},
        {L"a/../b", L""},
        {L"..", L""},
        {L"C:\\Windows\\x", L""},
        {L"/etc/passwd", L""},
        {L"\\\\server\\share\\x", L""},
        {L"", L""},
    };
    for (const auto& [relative, full] : paths)
        EXPECT_EQ(TutorialsPath(folder, relative), full) << relative;
    // With no tutorials folder no path can be made.
    EXPECT_EQ(TutorialsPath(L"", L"Lesson.grb"), L"");

    // Only the extension of the last component counts, in any case. "dir.exe\notes.txt" is no
    // program, and neither is "archive.tar.gz", whose last extension is "gz".
    const std::pair<const wchar_t*, bool> programs[] = {
        {L"a.exe", true},       {L"SETUP.EXE", true},
        {L"run.bat", true},     {L"x.cmd", true},
        {L"page.hta", true},    {L"Manual.pdf", false},
        {L"notes", false},      {L"dir.exe\\notes.txt", false},
        {L"lesson.avi", false}, {L"archive.tar.gz", false},
    };
    for (const auto& [path, program] : programs)
        EXPECT_EQ(IsProgramPath(path), program) << path;

    // Names match whole and in any letter case. A trailing space, an empty name or an unknown name
    // gives 0, the same as "2D".
    const std::pair<const wchar_t*, int> kinds[] = {
        {L"3d", 1},        {L"2D", 0},  {L"3dassembly", 4}, {L"2DASSEMBLY", 3},
        {L"SheetPart", 5}, {L"3d ", 0}, {L"", 0},           {L"drawing", 0},
    };
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(PrototypeKindOfLink(name), kind) << name;
}

// Every open link is handled (true), so the page never follows it itself. Only a relative path
// with no colon, no "<Nobody>" prefix and no escape opens, joined to the tutorials folder. Each
// refusal logs a warning.
TEST_F(HtmlLinks, OpenLinksOpenFromTheTutorialsOnlyWhateverTheArgumentHolds) {
    const struct {
        const wchar_t* url;
        std::wstring opened; // empty: nothing opened
    } cases[] = {
        {L"x.htm?dvcommand=openLessons\\Demo%20One.grb", tutorials + L"Lessons\\Demo One.grb"},
        {L"x.htm?dvcommand=OPENC:\\Drawings\\Plate.grb", L""},
        {L"x.htm?dvcommand=openLessons\\a:b.grb", L""},
        {L"x.htm?dvcommand=open/etc/x:y.grb", L""},
        {L"x.htm?dvcommand=open\\\\server\\share\\x.grb", L""},
        {L"x.htm?dvcommand=open<Nobody>\\Bolt.grb", L""},
        {L"x.htm?dvcommand=open<Nobody>\\..\\..\\..\\x.grb", L""},
        {L"x.htm?dvcommand=open..\\..\\x.grb", L""},
        {L"x.htm?dvcommand=open/etc/x.grb", L""},
    };
    for (const auto& c : cases) {
        // Both records are cleared so that each case is judged only on what it caused.
        links().opened.clear();
        dvlog::test::clearCapture();
        EXPECT_TRUE(HandleHtmlLink(c.url)) << c.url;
        if (c.opened.empty()) {
            EXPECT_TRUE(links().opened.empty()) << c.url;
            EXPECT_FALSE(dvlog::test::capturedAt(DVLogWarning).empty()) << "a refusal is logged";
        } else {
            EXPECT_EQ(links().opened, std::vector<std::wstring>{c.opened}) << c.url;
        }
    }
}

TEST_F(HtmlLinks, HelpSupportAndContentsActOrPostTheirCommands) {
    // The help path must name an existing file, or no help would be shown for any case.
    app->m_pszHelpFilePath = wcsdup(pal::path::fromNative(writeFile("help/Dravik.chm", "help")).c_str());
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=help4100"));
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=HELP0")) << "help 0 is handled, and shows nothing";
    // help0 and helpabc are handled but reach no viewer, so the journal holds only the 4100 entry.
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=helpabc"));
    const auto viewer = journal("HtmlHelp");
    ASSERT_EQ(viewer.size(), 1u);
    EXPECT_EQ(viewer[0].get("data"), "4100");

    // Discards whatever earlier setup posted, so the next comparison sees only these two links.
    postedCommands();
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=Support"));
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=contents"));
    // Support and contents post their commands in the order they are handled.
    EXPECT_EQ(postedCommands(), (std::vector<WPARAM>{1048, 1206}));
    // A contents link whose path leaves the tutorials folder is handled but posts nothing.
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=contents:..\\..\\x.htm"));
    EXPECT_TRUE(postedCommands().empty());
    // An unknown keyword is not handled, so the page is left to deal with it.
    EXPECT_FALSE(HandleHtmlLink(L"a.htm?dvcommand=nothing"));
}

// Only Manual.pdf, which is inside the tutorials folder and is no program, reaches the shell.
// Escaping paths, program extensions in any case and absolute paths are handled silently.
TEST_F(HtmlLinks, ShellLinksOpenDocumentsInsideTheTutorialsOnly) {
    writeFile("tutorials/Manual.pdf", "%PDF-1.4");
    const struct {
        const wchar_t* url;
        bool shown;
    } cases[] = {
        {L"a.htm?dvcommand=shell:Manual.pdf", true},
        {L"a.htm?dvcommand=shell:..\\..\\x", false},
        {L"a.htm?dvcommand=shell:a.exe", false},
        {L"a.htm?dvcommand=SHELL:Setup.BAT", false},
        {L"a.htm?dvcommand=shell:C:\\Windows\\notepad.exe", false},
    };
    for (const auto& c : cases) {
        // The journal accumulates, so each case adds either one entry or none.
        const std::size_t before = shellFiles().size();
        EXPECT_TRUE(HandleHtmlLink(c.url)) << c.url;
        const auto files = shellFiles();
        ASSERT_EQ(files.size(), before + (c.shown ? 1 : 0)) << c.url;
    }
    const auto shell = journal("ShellExecute");
    ASSERT_FALSE(shell.empty());
    // The one shown document is opened by full path with the "open" verb and shown normally.
    EXPECT_EQ(shell.front().get("file"), pal::text::toUtf8(tutorials + L"Manual.pdf"));
    EXPECT_EQ(shell.front().get("verb"), "open");
    EXPECT_EQ(shell.front().get("show"), std::to_string(SW_SHOWNORMAL));
}

TEST_F(HtmlLinks, WebAndPdfLinksGoToTheShellAndItsFailureIsReported) {
    // An https link, in any letter case, and a mailto link go to the shell unchanged, even when
    // the query ends in ".pdf".
    EXPECT_TRUE(HandleHtmlLink(L"HTTPS://dravik.example/news"));
    EXPECT_TRUE(HandleHtmlLink(L"mailto:help@dravik.example?subject=guide.pdf"));
    // Any other scheme is refused: handled, so the page does not try it either, and logged.
    for (const wchar_t* refused : {L"file:///C:/Docs/guide.pdf", L"FILE:///etc/guide.pdf",
                                   L"ftp://dravik.example/guide.pdf", L"mk:@MSITStore:x.chm::/guide.pdf"}) {
        dvlog::test::clearCapture();
        EXPECT_TRUE(HandleHtmlLink(refused)) << pal::text::toUtf8(refused);
        EXPECT_FALSE(dvlog::test::capturedAt(DVLogWarning).empty()) << pal::text::toUtf8(refused);
    }
    EXPECT_EQ(shellFiles(), (std::vector<std::string>{"HTTPS://dravik.example/news",
                                                      "mailto:help@dravik.example?subject=guide.pdf"}));

    // The answer is for the error box. The relative link reaches the shell with backslashes, fails
    // because the file is absent, and is reported with the link as written. Returning false lets
    // the page try it.
    answer(IDOK);
    EXPECT_FALSE(HandleHtmlLink(L"manuals/missing.pdf")) << "the page then tries it itself";
    const auto files = shellFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_NE(files.back().find("manuals\\missing.pdf"), std::string::npos) << files.back();
    const auto texts = boxes();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("manuals/missing.pdf"), std::string::npos) << texts[0];
    EXPECT_EQ(journal("prompt").back().get("flags"), std::to_string(MB_OK | MB_ICONERROR));

    // None of these is a web link or a named PDF, and none reaches the shell, so the count stays
    // at the three entries made above.
    EXPECT_FALSE(HandleHtmlLink(L"page.htm"));
    EXPECT_FALSE(HandleHtmlLink(L".pdf")) << "the name must come before the extension";
    EXPECT_FALSE(HandleHtmlLink(L""));
    EXPECT_FALSE(HandleHtmlLink(nullptr));
    EXPECT_FALSE(HandleHtmlLink((L"page.htm#" + std::wstring(1 << 20, L'%')).c_str()));
    EXPECT_EQ(shellFiles().size(), 3u);
}

// The script writes each argument it gets on a line of its own. One line therefore means the path
// arrived as a single argument, space included.
TEST_F(HtmlLinks, VideosPlayInTheConfiguredPlayerOnly) {
    // The player: a script that writes what it was given beside itself.
    const fs::path player =
        writeFile("tutorials/Pathreel/Pathreel",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/played.txt\"\n");
    ::chmod(player.c_str(), 0755);
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=video:Lessons\\First lesson.avi"));
    const fs::path played = player.parent_path() / "played.txt";
    // The player runs apart from the test, so its output is waited for rather than read at once.
    ASSERT_TRUE(
        pal::test::eventually([&] { return pal::test::readFile(played).find('\n') != std::string::npos; }));
    EXPECT_EQ(pal::test::readFile(played), pal::text::toUtf8(tutorials) + "Lessons\\First lesson.avi\n");

    fs::remove(played);
    // A path that leaves the tutorials folder is refused without any box.
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=video:..\\x"));
    EXPECT_TRUE(boxes().empty());

    // With no player configured the link is still handled, and the person is told in a box,
    // answered here with IDOK.
    links().setStartup(L"");
    answer(IDOK);
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=VIDEO:lesson.avi"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Video Player is not Registered"});
}

// Without an examples configuration the person is told the folder cannot be found. Once a
// configuration named "Examples" points into lib, the file dialog, answered with Gear.grb, opens
// that file through OpenDocumentFile. "Example" also matches in mixed case.
TEST_F(HtmlLinks, ExamplesOpenFromTheFolderOfTheirConfiguration) {
    answer(IDOK);
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=example"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("examples folder cannot be found"), std::string::npos);

    writeProductIni("[SETTINGS]\nExamples=Examples.tws\n");
    auto configuration = std::make_unique<DocumentsMenu::IConfiguration>(L"Examples");
    configuration->SetPath(pal::path::fromNative(root() / "lib") + L"\\EXAMPLES.TWS");
    DocumentsMenu::GlobalCfgGroup().Add(std::move(configuration));
    const fs::path example = writeFile("lib/Gear.grb", "drawing");
    answer(pal::path::fromNative(example));
    EXPECT_TRUE(HandleHtmlLink(L"a.htm?dvcommand=Example"));
    EXPECT_EQ(links().opened, std::vector<std::wstring>{pal::path::fromNative(example)});
}

} // namespace
} // namespace dvapp::test

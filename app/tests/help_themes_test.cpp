/*
 * Tests of the application's help and theme handling: nested help contexts, the routing of a help
 * request to a listener, the HTML help viewer, an online page or the program's own pages,
 * tutorials, UI themes with their commands, toolbar icon sizes and command statistics. The
 * HelpAndThemes fixture replaces the application StartupTest would make with a HelpApp, whose
 * setters stand in for what start-up would have read. Each case observes effects by comparing
 * journal sizes ("HtmlHelp", "ShellExecute", "prompt") taken before and after the call, by
 * capturing the log, and through listener objects that record application events. Each case
 * declares its own listener so that its records start empty.
 */
#include "startup_fixture.h"

#include "app/CommandStatistics.h"
#include "app/HelpPages.h"
#include "app/ServerAppProxy.h"
#include "app/StartPageThemes.h"

#include "DVDiagnostics/DVLog.h"

#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/DravikDialog.h"
#include "DravikKernel/HelpIDModifier.h"
#include "DravikKernel/HelpWindowArgs.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ThemeChangedArgs.h"
#include "DravikManagedUIProxy/DravikManagedUIProxy.h"
#include "DravikUI/BaseDockFormView.h"
#include "DravikUI/ExpandedFormView.h"
#include "pal/path.h"
#include "pal/test/recording_cmd_ui.h"
#include "xtp/ImageManager.h"

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// Reaches what start-up would have set: the help file it found and the company it read.
class HelpApp : public DravikApp {
public:
    // WinHelpInternal reads this path to decide between the viewer, an online page and the
    // program's own pages, so each routing case sets it first.
    void setHelpFile(const std::wstring& path) { m_helpFilePath = path; }
    void setCompany(const std::wstring& company) { m_startup.Company = company; }
    // Exposes the count of help-context pushes, so the unbalanced-pop test can check that it stays
    // at 0 rather than going negative.
    int nesting() const { return m_helpContextNesting; }
    // Company and language are fixed to Dravik and Eng, matching the registry key that the
    // "installed" tutorial case writes.
    void setTutorials(const wchar_t* tutor, const wchar_t* html, const wchar_t* download) {
        m_startup.Company = L"Dravik";
        m_startup.Language = L"Eng";
        m_startup.Tutor = tutor;
        m_startup.TutorHTM = html;
        m_startup.TutorDownloadUri = download;
    }
};

// Hears the help-window event and, when asked, shows the help itself.
class HelpListener : public TypedApplicationEventListener<HelpWindowArgs::kEvent> {
public:
    // Each request is recorded with its file and topic before Handled is set. Handled true means
    // the listener showed the help itself, and the "a listener shows it" case then expects neither
    // a viewer nor a page.
    void OnApplicationEvent(int, ApplicationEventArgs& args) override {
        auto& help = static_cast<HelpWindowArgs&>(args);
        heard.push_back({help.HelpFile, help.TopicId});
        help.Handled = handle;
    }
    // False by default: the listener only observes, and the request goes on to the viewer, the web
    // or the program's pages.
    bool handle = false;
    std::vector<std::pair<std::wstring, int>> heard;
};

// Records the Number of each theme change. The tests compare it with the theme's index in the UI
// module's list.
class ThemeListener : public TypedApplicationEventListener<ThemeChangedArgs::kEvent> {
public:
    void OnApplicationEvent(int, ApplicationEventArgs& args) override {
        numbers.push_back(static_cast<ThemeChangedArgs&>(args).Number);
    }
    std::vector<int> numbers;
};

class HelpAndThemes : public StartupTest {
protected:
    // SetUp swaps in a HelpApp so that help() can reach start-up's fields. The registry key and
    // the Eng session locale give the profile and text lookups a known base.
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<HelpApp>();
        app->SetRegistryKey(L"Dravik");
        GlobalContainer::Instance().InitSessionLocale(L"Eng", true, 0);
    }
    // The routing test sets the global COUNTRY per case, to Polish or German. Resetting it here
    // keeps that value from leaking into later tests.
    void TearDown() override {
        COUNTRY = English;
        StartupTest::TearDown();
    }
    // The cast is valid only while app is the HelpApp that SetUp created.
    HelpApp& help() { return static_cast<HelpApp&>(*app); }

    // Writes a small file under the test root and returns its path, so the code sees an existing
    // help file.
    std::wstring file(const std::string& relative) {
        return pal::path::fromNative(writeFile(relative, "help"));
    }
    // Only forms the path under the root and creates nothing, so the code sees a file that is
    // absent.
    std::wstring missing(const std::string& relative) const {
        return pal::path::fromNative(root() / relative);
    }
};

// A third argument of 1 pushes and -1 pops, and only the outermost push sets the id. Pushing 10
// and then 20 leaves 10; after two pops the id is back to 1.
TEST_F(HelpAndThemes, NestedDialogsKeepTheOuterContextAndAnUnbalancedPopDoesNotLockIt) {
    EXPECT_EQ(app->SetHelpContext(10, nullptr, 1), 1u);
    app->SetHelpContext(20, nullptr, 1);
    EXPECT_EQ(app->GetHelpContextId(), 10u) << "the inner dialog leaves the outer context";
    app->SetHelpContext(1, nullptr, -1);
    EXPECT_EQ(app->GetHelpContextId(), 10u);
    app->SetHelpContext(1, nullptr, -1);
    EXPECT_EQ(app->GetHelpContextId(), 1u) << "the last pop restores";

    // One pop too many: the count stays at 0 and says so, and the next dialog still sets its id.
    dvlog::test::clearCapture();
    // A third pop at count 0 must leave the count at 0 and write exactly one log entry at level 6.
    app->SetHelpContext(1, nullptr, -1);
    EXPECT_EQ(help().nesting(), 0);
    EXPECT_EQ(dvlog::test::capturedAt(6).size(), 1u);
    // Because the count did not go below 0, the next push is again outermost, so it sets both the
    // id and the file.
    app->SetHelpContext(30, L"dialog.chm", 1);
    EXPECT_EQ(app->GetHelpContextId(), 30u);
    EXPECT_EQ(app->GetHelpContextFile(), L"dialog.chm");
}

TEST_F(HelpAndThemes, HelpRequestsReachTheViewerTheListenerOrTheOnlinePage) {
    const std::wstring helpFile = file("help/Dravik.chm");
    const std::wstring addOnHelp = file("addon/addon.chm");
    const std::wstring pol = pal::path::fromNative(root() / "pol");
    file("pol/VIRELOFORM3D.chm");
    fs::create_directories(root() / "folder.chm");
    fs::create_directories(root() / "folder/Dravik.chm");
    // The online page is this base with the topic id appended, so topic 500 opens
    // ".../context/500".
    const std::string online = "https://help.dravik.example/cad/18/context/";

    // An add-on with its own help file and command 77. The case asking for id 17000 expects the
    // add-on's file with topic 77, so that id must reach this command.
    auto addOn = std::make_unique<CDVBaseApplication>(L"addon", L"Add-on", L"", 0, true);
    addOn->SetHelpFile(addOnHelp);
    CDVApplicationManager::Instance().AddApplication(std::move(addOn));
    ASSERT_NE(app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"addon", 77, false)), nullptr);

    // viewerCommand is the HtmlHelp command: 15 is HH_HELP_CONTEXT and 1 is HH_DISPLAY_TOC.
    // Defaults of empty and -1 mean nothing was opened that way.
    struct Case {
        const char* name;
        std::wstring helpFile;
        UINT id;
        UINT command = HELP_CONTEXT;
        bool offline = false;
        bool handled = false;
        Country country = English;
        // What was opened: a help file with its viewer command and topic, or a web page.
        std::wstring viewed = L"";
        int viewerCommand = -1;
        int topic = -1;
        std::string page = "";
    };
    // Cases that give only a name, a file and an id expect nothing from the viewer or the shell.
    // An example is a missing file whose name is not the program's, which falls to the program's
    // own pages and never reaches either journal.
    const Case cases[] = {
        {"a topic of the help file", helpFile, 500, HELP_CONTEXT, false, false, English, helpFile, 15, 500},
        {"the contents", helpFile, 0, HELP_FINDER, false, false, English, helpFile, 1, 0},
        {"an add-on command: its file, its number", helpFile, 17000, HELP_CONTEXT, false, false, English,
         addOnHelp, 15, 77},
        {"a listener shows it", helpFile, 500, HELP_CONTEXT, false, true},
        {"no local help file: the online page", missing("help2/Dravik.chm"), 500, HELP_CONTEXT, false, false,
         English, L"", -1, -1, online + "500"},
        {"the online page in the other letter case", missing("help2/DRAVIK.CHM"), 42, HELP_CONTEXT, false,
         false, English, L"", -1, -1, online + "42"},
        {"offline: no page for ids below 2", missing("help2/Dravik.chm"), 1, HELP_CONTEXT, true},
        {"offline: other ids still go online", missing("help2/Dravik.chm"), 2, HELP_CONTEXT, true, false,
         English, L"", -1, -1, online + "2"},
        {"another missing file: the program's own pages", missing("help2/other.chm"), 500},
        {"a folder is no help file: the program's own pages", missing("folder.chm"), 500},
        {"a folder named as the help file: online", missing("folder/Dravik.chm"), 7, HELP_CONTEXT, false,
         false, English, L"", -1, -1, online + "7"},
        {"the Polish forms help from its own set-up", L"VIRELOFORM3D.chm", 9, HELP_CONTEXT, false, false,
         Polish, pol + L"\\VIRELOFORM3D.chm", 15, 9},
        {"that help only for Polish", L"VIRELOFORM3D.chm", 9, HELP_CONTEXT, false, false, German},
    };
    // The Polish set-up help folder is found through this key. The Polish case expects pol +
    // "\VIRELOFORM3D.chm", while the same file under German opens nothing.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dravik\\VIRELO CAD 3D 18\\Pol", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null, as REG_SZ requires.
    RegSetValueExW(key, L"SetupHelpPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(pol.c_str()),
                   static_cast<DWORD>((pol.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // Sets the company that start-up would have read, used by the Polish case's set-up lookup.
    help().setCompany(L"Dravik");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        help().setHelpFile(c.helpFile);
        app->GetServerAppProxy().SetOfflineMode(c.offline);
        COUNTRY = c.country;
        HelpListener listener;
        listener.handle = c.handled;
        // The journals accumulate across cases, so each case compares against its own counts taken
        // before the call.
        const size_t viewerBefore = journal("HtmlHelp").size();
        const size_t shellBefore = journal("ShellExecute").size();

        app->WinHelpInternal(c.id, c.command);

        // Even a request that ends online, or with nothing shown, is first offered to the
        // listeners.
        ASSERT_EQ(listener.heard.size(), 1u) << "every request is offered to the listeners first";
        const auto viewer = journal("HtmlHelp");
        const auto shell = journal("ShellExecute");
        // An empty expected value means that route must not have been used at all.
        if (c.viewed.empty()) {
            EXPECT_EQ(viewer.size(), viewerBefore);
        } else {
            ASSERT_EQ(viewer.size(), viewerBefore + 1);
            EXPECT_EQ(viewer.back().get("file"), pal::text::toUtf8(c.viewed));
            EXPECT_EQ(viewer.back().get("command"), std::to_string(c.viewerCommand));
            EXPECT_EQ(viewer.back().get("data"), std::to_string(c.topic));
        }
        if (c.page.empty()) {
            EXPECT_EQ(shell.size(), shellBefore);
        } else {
            ASSERT_EQ(shell.size(), shellBefore + 1);
            EXPECT_EQ(shell.back().get("file"), c.page);
        }
    }
}

// Without a help file of its own, a request goes to the program's own pages: the topic's page,
// or the contents saying which page is missing (the contents stand for topics below 2), and
// the log says which.
TEST_F(HelpAndThemes, TheProgramsOwnPagesShowATopicOrSayWhichPageIsMissing) {
    // The folder of the program's own pages. Each page is expected directly inside it.
    const std::wstring folder = DVAppendProgramPath(L"Help", 0, false);
    struct Case {
        const char* name;
        int topic;
        std::wstring page;
        bool missing;
    };
    // Topics 0 and 1 both stand for the contents. 823 has a page, while 4242 has none and must be
    // reported.
    const Case cases[] = {
        {"no topic: the contents", 1, L"index.html", false},
        {"topic 0: the contents", 0, L"index.html", false},
        {"a pane's page", 823, L"823.html", false},
        {"a topic without a page", 4242, L"4242.html", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ChooseHelpPage sets either url alone, or missing together with an about: page that wraps
        // the contents.
        const dvapp::HelpPageChoice choice = dvapp::ChooseHelpPage(c.topic);
        if (!c.missing) {
            EXPECT_EQ(choice.url, folder + L"\\" + c.page);
            EXPECT_TRUE(choice.missing.empty());
            continue;
        }
        // missing names the absent file's full path, and url carries the message, a base pointing
        // at the pages' folder, and the contents' links.
        EXPECT_EQ(choice.missing, folder + L"\\" + c.page);
        ASSERT_TRUE(choice.url.starts_with(L"about:"));
        EXPECT_NE(choice.url.find(L"There is no help page for topic 4242"), std::wstring::npos);
        EXPECT_NE(choice.url.find(L"<base href=\"file://"), std::wstring::npos)
            << "the contents' links still lead to the pages beside them";
        EXPECT_NE(choice.url.find(L"href=\"tab-home.html\""), std::wstring::npos) << "the contents follow";
    }

    // An empty help file sends the request to the program's own pages. The missing topic must
    // produce exactly one warning naming it.
    help().setHelpFile(L"");
    dvlog::test::clearCapture();
    app->WinHelpInternal(4242, HELP_CONTEXT);
    const auto warnings = dvlog::test::capturedAt(DVLogWarning);
    ASSERT_EQ(warnings.size(), 1u) << "a missing page is never passed over in silence";
    EXPECT_NE(warnings[0].find("topic 4242 has no page"), std::string::npos) << warnings[0];
}

// The commands 1601, ID_HELP and ID_CONTEXT_HELP all show the current context. Its bare file name
// is resolved against the program folder, while the stored context keeps the bare name.
TEST_F(HelpAndThemes, TheHelpCommandsShowTheContextAndItsFileInTheProgramFolder) {
    app->SetHelpContext(4200, L"dialogs.chm", 1);
    for (UINT command : {1601u, ID_HELP, ID_CONTEXT_HELP}) {
        SCOPED_TRACE(command);
        HelpListener listener;
        listener.handle = true;
        EXPECT_TRUE(app->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(listener.heard.size(), 1u);
        EXPECT_EQ(listener.heard[0].first, DVAppendProgramPath(L"dialogs.chm", 0, false));
        EXPECT_EQ(listener.heard[0].second, 4200);
    }
    EXPECT_EQ(app->GetHelpContextFile(), L"dialogs.chm") << "the context itself is left as the dialog set it";
}

// Both the application's path and the platform's m_pszHelpFilePath name the same file, because
// InvokeWinHelp takes the platform route. A file topic is opened as "file::/start.htm" with viewer
// command 0.
TEST_F(HelpAndThemes, TopicsAndThePlatformRouteUseTheApplicationsHelpFile) {
    const std::wstring helpFile = file("help/Dravik.chm");
    help().setHelpFile(helpFile);
    app->m_pszHelpFilePath = wcsdup(helpFile.c_str());
    EXPECT_TRUE(app->ShowHelpTopic(120));
    EXPECT_TRUE(app->ShowHelpFileTopic(L"start.htm"));
    app->InvokeWinHelp(130);
    const auto viewer = journal("HtmlHelp");
    ASSERT_EQ(viewer.size(), 3u);
    EXPECT_EQ(viewer[0].get("data"), "120");
    EXPECT_EQ(viewer[1].get("file"), pal::text::toUtf8(helpFile + L"::/start.htm"));
    EXPECT_EQ(viewer[1].get("command"), "0");
    EXPECT_EQ(viewer[2].get("data"), "130");
}

// The help button of a kernel dialog reaches the running program: the topic the dialog pushed is
// the one its viewer opens, and once the dialog is gone the button asks for the program's own.
TEST_F(HelpAndThemes, AKernelDialogsHelpButtonOpensTheTopicItPushedInTheViewer) {
    // HelpIDModifier pushes 4300 for its scope. When it goes out of scope the context returns to
    // 1, which the final check confirms.
    const std::wstring helpFile = file("help/Dravik.chm");
    help().setHelpFile(helpFile);
    app->m_pszHelpFilePath = wcsdup(helpFile.c_str());
    // The dialog reaches the program through the server proxy singleton, so that singleton must be
    // this application's proxy.
    ASSERT_EQ(DravikServerAppProxy::Instance(), &app->GetServerAppProxy());
    CDravikDialog dialog;
    {
        HelpIDModifier topic;
        topic.set(4300, nullptr, true);
        EXPECT_TRUE(dialog.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr));
    }
    const auto viewer = journal("HtmlHelp");
    ASSERT_EQ(viewer.size(), 1u);
    EXPECT_EQ(viewer[0].get("data"), "4300");
    EXPECT_EQ(app->GetHelpContextId(), 1u) << "the dialog's topic went with it";
}

// Three outcomes are possible: if the tutorials are not installed and have no download, an OK box
// says so; if a download exists, a Yes/No box opens the URI only on Yes; if they are installed, no
// box appears.
TEST_F(HelpAndThemes, TutorialsOpenInstalledOrOfferTheirDownload) {
    const std::wstring uri = L"https://tutorials.dravik.example/18";
    struct Case {
        const char* name;
        bool installed;
        const wchar_t* download;
        int answer; // 0: no box expected
        UINT boxFlags;
        bool opened;
    };
    const Case cases[] = {
        {"not installed, no download: told so", false, L"", IDOK, MB_OK | MB_ICONINFORMATION, false},
        {"not installed, download accepted", false, uri.c_str(), IDYES, MB_YESNO | MB_ICONQUESTION, true},
        {"not installed, download declined", false, uri.c_str(), IDNO, MB_YESNO | MB_ICONQUESTION, false},
        {"installed: no question", true, uri.c_str(), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The installed key is written only in the last case, so the earlier cases run without it.
        if (c.installed) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                      L"SOFTWARE\\WOW6432Node\\Dravik\\DRAVIK Tutorials 18\\Eng", 0, nullptr,
                                      0, KEY_WRITE, nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            // The folder is stored with a trailing backslash.
            const std::wstring folder = pal::path::fromNative(root() / "tutorials") + L"\\";
            RegSetValueExW(key, L"SetupDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
        // An empty download URI is what selects the plain information box instead of the question.
        help().setTutorials(L"tutor.chm", L"", c.download);
        if (c.answer != 0)
            answer(c.answer);
        const size_t promptsBefore = journal("prompt").size();
        const size_t shellBefore = journal("ShellExecute").size();
        app->OnTutorials();
        const auto prompts = journal("prompt");
        // Exactly one prompt is expected when boxFlags is set, and none when it is 0.
        ASSERT_EQ(prompts.size(), promptsBefore + (c.boxFlags != 0 ? 1 : 0));
        if (c.boxFlags != 0) {
            EXPECT_EQ(prompts.back().get("flags"), std::to_string(c.boxFlags));
            const std::string text = prompts.back().get("text");
            EXPECT_NE(text.find("tutorials are not installed"), std::string::npos);
            // Only a box that can be answered No asks a question.
            EXPECT_EQ(text.find('?') != std::string::npos, (c.boxFlags & MB_YESNO) != 0) << text;
        }
        const auto shell = journal("ShellExecute");
        ASSERT_EQ(shell.size(), shellBefore + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(shell.back().get("file"), pal::text::toUtf8(uri));
        }
    }
}

// Looks 1, 3 and 5 are the dark ones. Theme i's command is 3401 + i, and its change event carries
// i, so office2013light at index 1 gives 3402.
TEST_F(HelpAndThemes, EachThemeAppliesWithItsLookAndItsCommand) {
    struct Case {
        const wchar_t* name;
        int look;
    };
    const Case cases[] = {
        {L"office2010black", 1}, {L"office2013light", 2}, {L"office2013dark", 3}, {L"office2016black", 3},
        {L"office2016dark", 3},  {L"office2016white", 2}, {L"msvs2015light", 4},  {L"msvs2015dark", 5},
    };
    const std::vector<UIModuleProxy::ThemeDescription> themes = UIModuleProxy::Instance().GetThemes();
    // themes[i] is compared with cases[i], so the order of the list matters as well as its size.
    ASSERT_EQ(themes.size(), std::size(cases)) << "the UI module lists exactly the start page's names";
    // With saving on, SetTheme writes the name to Settings/UIStyle, which the profile check reads
    // back.
    app->SetSaveAtExit(true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(pal::text::toUtf8(c.name));
        const bool dark = c.look == 1 || c.look == 3 || c.look == 5;
        EXPECT_EQ(themes[i].Name, c.name);
        EXPECT_EQ(themes[i].Dark, dark);
        EXPECT_EQ(ThemeFromName(c.name), c.look);

        ThemeListener listener;
        ASSERT_TRUE(app->SetTheme(c.name));
        EXPECT_EQ(app->GetThemeName(), c.name);
        EXPECT_EQ(app->GetThemeCommand(), 3401u + i);
        EXPECT_EQ(std::wstring(app->GetProfileStringW(L"Settings", L"UIStyle").GetString()), c.name);
        EXPECT_EQ(UIModuleProxy::Instance().GetCurrentUIStyleName(), c.name);
        EXPECT_EQ(listener.numbers, std::vector<int>{static_cast<int>(i)});
        EXPECT_EQ(DravikManagedUIProxy::WpfAccessor::IsDarkThemeEnabled(), dark);
        EXPECT_EQ(ExpandedFormView::IsThemeEnabled(), dark);
        EXPECT_EQ(CBaseDockFormView::GetDefaultBackgroundColor(),
                  dark ? RGB(141, 141, 141) : RGB(255, 255, 255));
    }
    // The start page's table is exact.
    EXPECT_EQ(ThemeFromName(L"OFFICE2016BLACK"), 0);
    // The empty name also maps to 0, like the upper-case name above.
    EXPECT_EQ(ThemeFromName(L""), 0);
}

// Tried here: the empty name, a name in the wrong case, an unlisted name, a 10000-character name,
// and a trailing space. Each is refused, and the theme, its command (3408 = 3401 + 7), the profile
// and the dark flag all stay as before.
TEST_F(HelpAndThemes, NamesTheUiModuleDoesNotKnowChangeNothing) {
    app->SetSaveAtExit(true);
    ASSERT_TRUE(app->SetTheme(L"msvs2015dark"));
    ThemeListener listener;
    for (const std::wstring& name :
         {std::wstring(), std::wstring(L"MSVS2015DARK"), std::wstring(L"office2019"),
          std::wstring(10000, L'x'), std::wstring(L"msvs2015dark ")}) {
        SCOPED_TRACE(name.size());
        EXPECT_FALSE(app->SetTheme(name));
        EXPECT_EQ(app->GetThemeName(), L"msvs2015dark");
        EXPECT_EQ(app->GetThemeCommand(), 3408u);
        EXPECT_EQ(std::wstring(app->GetProfileStringW(L"Settings", L"UIStyle").GetString()), L"msvs2015dark");
        EXPECT_TRUE(DravikManagedUIProxy::WpfAccessor::IsDarkThemeEnabled());
    }
    EXPECT_TRUE(listener.numbers.empty());
}

// Eight themes give the commands 3401 to 3408. 3409 and 3449 lie within the command range but past
// the list, 3400 lies outside it, and 3402 is the current theme; none of these four changes
// anything or raises an event.
TEST_F(HelpAndThemes, ThemeCommandsSwitchOnlyToAnotherListedTheme) {
    ASSERT_TRUE(app->SetTheme(L"office2013light"));
    struct Case {
        UINT id;
        const wchar_t* after;
        bool event;
    };
    const Case cases[] = {
        {3402, L"office2013light", false}, // already current
        {3409, L"office2013light", false}, // past the list
        {3449, L"office2013light", false}, {3400, L"office2013light", false},
        {3405, L"office2016dark", true},   {3401, L"office2010black", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ThemeListener listener;
        app->OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(app->GetThemeName(), c.after);
        EXPECT_EQ(listener.numbers.size(), c.event ? 1u : 0u);
        pal::test::RecordingCmdUI item;
        item.m_nID = c.id;
        app->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &item, nullptr);
        // Within 3401..3449 the update handler must check only the current theme's item and clear
        // the rest. Outside the range it must leave the item untouched (-1).
        const bool themeCommand = c.id >= 3401 && c.id <= 3449;
        EXPECT_EQ(item.checked, !themeCommand ? -1 : app->GetThemeCommand() == c.id ? 1 : 0);
    }
}

TEST_F(HelpAndThemes, StartUpTakesTheDefaultThemeForASavedNameItDoesNotKnow) {
    struct Case {
        const char* name;
        const wchar_t* saved; // null: none saved
        const wchar_t* applied;
    };
    const Case cases[] = {
        {"missing", nullptr, L"office2013light"},
        {"empty", L"", L"office2013light"},
        {"unknown", L"office2030", L"office2013light"},
        {"in another case", L"MSVS2015DARK", L"office2013light"},
        {"known", L"msvs2015dark", L"msvs2015dark"},
    };
    // One monitor and a product ini let start() succeed. The first start fixes where the profile
    // lives before the cases write to it.
    pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    writeProductIni("[SETTINGS]\nConfig=3D\nLanguage=Eng\nDefaultStateFile=DefaultState.xml\n");
    ASSERT_TRUE(start()); // the profile's place
    stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null value deletes the UIStyle entry, giving the "missing" case.
        app->WriteProfileStringW(L"Settings", L"UIStyle", c.saved);
        // The application is destroyed and started again, so the saved name is read as it would be
        // at start-up.
        app.reset();
        pal::test::pump();
        ASSERT_TRUE(start());
        EXPECT_EQ(app->GetThemeName(), c.applied);
        // The command follows from the applied theme's number in the UI module's list. The default
        // office2013light gives 3401 + 1.
        EXPECT_EQ(app->GetThemeCommand(), 3401u + *UIModuleProxy::Instance().GetThemeNumber(c.applied));
        stop();
    }
    pal::test::pump();
}

// A size with either dimension below 1 is ignored and the previous size stays. The first three
// cases run before any valid size is set, so they all keep the initial 24x24.
TEST_F(HelpAndThemes, IconSizesBelowOnePixelAreIgnored) {
    struct Case {
        CSize size;
        CSize kept;
    };
    const Case cases[] = {
        {{0, 24}, {24, 24}},  {{24, 0}, {24, 24}},  {{-16, -16}, {24, 24}},
        {{16, 16}, {16, 16}}, {{32, 24}, {32, 24}},
    };
    for (const Case& c : cases) {
        app->SetToolBarIconSize(c.size);
        EXPECT_EQ(app->GetToolBarIconSize().cx, c.kept.cx);
        EXPECT_EQ(app->GetToolBarIconSize().cy, c.kept.cy);
        // The scaled size is always the kept size passed through CXTPDpi::ScaleIcon, never the
        // rejected input.
        EXPECT_EQ(app->GetToolBarIconSizeScaled(), CXTPDpi::ScaleIcon(c.kept));
    }
}

// The formatter's five inputs are commands, command icons, their raster part, all icons and their
// raster part. Vector counts are the differences, so 2 and 1 give "1 raster + 1 vector".
TEST_F(HelpAndThemes, TheStatisticsCountNamedCommandsAndTheirRasterAndVectorIcons) {
    EXPECT_EQ(
        FormatCommandStatistics({3, 2, 1, 5, 2}),
        L"3 system command(s)\n2 system command icon(s): 1 raster + 1 vector\n5 icon(s) total: 3 raster + "
        L"2 vector");

    DVCommandContainer& registry = DVCommandContainer::Instance();
    registry.RegisterCommand(1001, L"DocumentNew", DVCommandFlags());
    registry.RegisterCommand(1002, L"DocumentOpen", DVCommandFlags());
    // Of the four registrations, the test expects only DocumentNew and DocumentOpen to count. The
    // unnamed 1003 and the special 1191 are left out.
    registry.RegisterCommand(1003, L"", DVCommandFlags());             // no name
    registry.RegisterCommand(1191, L"ApplyProfile", DVCommandFlags()); // a special id
    CXTPImageManager images;
    ASSERT_TRUE(images.SetIcon(::LoadIconW(nullptr, IDI_APPLICATION), 1001, CSize(16, 16)));
    ASSERT_TRUE(images.SetIcon(::LoadIconW(nullptr, IDI_APPLICATION), 1191, CSize(16, 16)));
    ASSERT_TRUE(images.SetIcon(::LoadIconW(nullptr, IDI_APPLICATION), 40000, CSize(24, 24)));
    // The expected command icons are 1, because only 1001 counts; the total is 3, because id 40000
    // counts as an icon too. Icons made from HICONs are expected to count as raster, so both
    // vector counts are 0.
    const CommandStatistics counted = CountCommandStatistics(images);
    EXPECT_EQ(counted.commands, 2u);
    EXPECT_EQ(counted.commandIcons, 1u);
    EXPECT_EQ(counted.commandVectorIcons, 0u);
    EXPECT_EQ(counted.icons, 3u);
    EXPECT_EQ(counted.vectorIcons, 0u);
}

} // namespace
} // namespace dvapp::test

// The DravikCad program itself, as a person starts it.
#include "recovery_list.h"

#include "pal/test/sandbox_test.h"
#include "pal/test/unusable_roots.h"
#include "win/system/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Program = pal::test::SandboxTest;

TEST_F(Program, SaysWhyAndEndsWhenItsSandboxCannotBeMade) {
    pal::test::expectCleanStopOnUnusableRoots(binDir() / "DravikCad", {}, root() / "scratch");
}

// A program that cannot keep its log says so and ends before anything goes unrecorded.
TEST_F(Program, SaysWhyAndEndsWhenItsLogCannotBeMade) {
    const fs::path local = root() / "drive_c" / "Users" / "tester" / "AppData" / "Local";
    fs::create_directories(local);
    std::ofstream(local / "Dravik") << "in the way";
    const pal::test::ProgramEnding e = pal::test::runProgram(
        binDir() / "DravikCad", {}, root() / "stderr.txt",
        {{"USER", "tester"}, {"DV_PAL_DISPLAY", "null"}, {"DV_PAL_SNAPSHOTS", std::nullopt}});
    EXPECT_EQ(e.signal, 0) << e.err;
    EXPECT_GT(e.exitCode, 0) << e.err;
    EXPECT_EQ(e.err.rfind("DravikCad: cannot create the log file '", 0), 0u) << e.err;
    EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << "one line, not " << e.err;
}

// The program in this test's sandbox, with nobody at a display, standard error kept; the main
// window's picture at the end only when `picture` asks for it, as ./run does.
pal::test::ProgramEnding run(const fs::path& program, const std::vector<std::string>& args,
                             const fs::path& errFile, bool picture = false) {
    return pal::test::runProgram(
        program, args, errFile,
        {{"DV_PAL_DISPLAY", "null"},
         {"DV_PAL_SNAPSHOTS", std::nullopt},
         {"DV_UNATTENDED_SNAPSHOTS", picture ? std::optional<std::string>("1") : std::nullopt}});
}

// The picture costs more than the whole start: a run that does not ask for it (a script, a test,
// an automation start) writes none and says nothing of pictures.
TEST_F(Program, WithNobodyAtADisplayItOpensTheDrawingKeepsItsWindowAsAPictureOnlyWhenAskedAndEnds) {
    const fs::path drawing = root() / "plate.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawing);
    pal::test::ProgramEnding e;
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        const fs::path snapshots = root() / "snapshots";
        fs::remove_all(snapshots);
        e = run(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt", asked);
        ASSERT_EQ(e.signal, 0) << e.err;
        EXPECT_EQ(e.exitCode, 0) << e.err;
        EXPECT_EQ(e.err.find("pictures of its main windows are in " + snapshots.string()) !=
                      std::string::npos,
                  asked)
            << e.err;
        std::vector<fs::path> pictures;
        if (fs::is_directory(snapshots))
            for (const auto& entry : fs::directory_iterator(snapshots))
                if (entry.path().extension() == ".png")
                    pictures.push_back(entry.path());
        EXPECT_EQ(pictures.size(), asked ? 1u : 0u) << "the one main window";
    }

    std::smatch match;
    ASSERT_TRUE(std::regex_search(e.err, match, std::regex("the log of this run is ([^\n]+)"))) << e.err;
    const std::string log = pal::test::readFile(match[1].str());
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("> Initialized in "), 1u) << log;
    EXPECT_EQ(count("> Closing main window "), 1u) << log;
    EXPECT_EQ(count("Failed"), 0u) << log;

    // A program that ended cleanly leaves no socket in the run folder for a later start to sweep.
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(root() / "run"))
        if (entry.is_socket())
            sockets.push_back(entry.path().filename().string());
    EXPECT_EQ(sockets, std::vector<std::string>{});
}

// The image codecs, the page engine and the SVG library bring a score of libraries that a start
// showing the sample drawing does not use: they are opened at their first use, never at start (the
// program's icons are drawn when it is built). The dynamic loader's own account of the run (every
// object it opened) tells.
TEST_F(Program, ReachesItsFirstIdleAndEndsWithoutOpeningTheImageCodecsOrThePageEngine) {
    const fs::path drawing = root() / "plate.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawing);
    const fs::path account = root() / "loader";
    const pal::test::ProgramEnding e =
        pal::test::runProgram(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt",
                              {{"DV_PAL_DISPLAY", "null"},
                               {"DV_PAL_SNAPSHOTS", std::nullopt},
                               {"LD_DEBUG", "files"},
                               {"LD_DEBUG_OUTPUT", account.string()}});
    ASSERT_EQ(e.signal, 0) << e.err;
    ASSERT_EQ(e.exitCode, 0) << e.err;
    std::string opened;
    for (const auto& entry : fs::directory_iterator(root()))
        if (entry.path().filename().string().rfind("loader.", 0) == 0)
            opened += pal::test::readFile(entry.path());
    ASSERT_NE(opened.find("file=libcairo.so"), std::string::npos) << "the loader's account is read";
    for (const char* heavy :
         {"file=libfreeimage.so", "file=liblitehtml.so", "file=libgumbo.so", "dvpal_html_engine.so",
          "file=librsvg", "file=libxml2.so", "file=libicuuc.so", "file=libgdk_pixbuf"})
        EXPECT_EQ(opened.find(heavy), std::string::npos) << heavy;
}

// The program looks for its libraries beside itself and in the system's folders only: never in
// the folder it was started from (where a file of a library's name would be loaded in place of
// the system's), nor in the folder it was built in.
TEST_F(Program, LooksForItsLibrariesOnlyBesideItselfAndInTheSystemsFolders) {
    const fs::path account = root() / "loader";
    const pal::test::ProgramEnding e = pal::test::runProgram(
        binDir() / "DravikCad", {"--version"}, root() / "stderr.txt",
        {{"DV_PAL_DISPLAY", "null"}, {"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", account.string()}});
    ASSERT_EQ(e.signal, 0) << e.err;
    std::string tried;
    for (const auto& entry : fs::directory_iterator(root()))
        if (entry.path().filename().string().rfind("loader.", 0) == 0)
            tried += pal::test::readFile(entry.path());
    const std::string beside = fs::weakly_canonical(binDir()).string() + "/";
    const std::regex trying("trying file=([^\\n]*)");
    int paths = 0;
    for (auto it = std::sregex_iterator(tried.begin(), tried.end(), trying); it != std::sregex_iterator();
         ++it) {
        const std::string path = (*it)[1];
        ++paths;
        const bool system = path.rfind("/lib", 0) == 0 || path.rfind("/usr/lib", 0) == 0;
        EXPECT_TRUE(path.rfind(beside, 0) == 0 || system) << path;
    }
    EXPECT_GT(paths, 0) << "the loader's account is read";
}

// A drawing recovered after a crash at a start nobody watches: nobody can say whether to keep
// the change, so the recovery copy stays, listed again for the start a person sees.
TEST_F(Program, ARecoveredDrawingNobodyWasAskedAboutStaysListedForTheNextStart) {
    using dvapp::test::listedForRecovery;
    const fs::path plan = root() / "plan.grb", copy = root() / "plan.grb.err";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", plan);
    ASSERT_EQ(dvapp::test::leaveRecoveryCopy(plan, copy), "");
    const std::string before = pal::test::readFile(plan);
    // No question is asked either: nothing goes unanswered.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const pal::test::ProgramEnding e = run(binDir() / "DravikCad", {}, root() / "stderr.txt");
        ASSERT_EQ(e.signal, 0) << e.err;
        EXPECT_EQ(e.exitCode, 0) << e.err;
        std::smatch match;
        ASSERT_TRUE(std::regex_search(e.err, match, std::regex("the log of this run is ([^\n]+)"))) << e.err;
        const std::string log = pal::test::readFile(match[1].str());
        EXPECT_NE(log.find("plan.grb\" from its copy"), std::string::npos) << "offered again: " << log;
        EXPECT_TRUE(dvapp::test::holdsTheChange(copy)) << "the copy stays, with the change: " << log;
        EXPECT_EQ(pal::test::readFile(plan), before) << "nobody agreed to save it over its drawing";
        EXPECT_EQ(listedForRecovery(0), copy);
        EXPECT_EQ(listedForRecovery(1), fs::path()) << "listed once";
    }
}

// A damaged store's user-command count (every bit set) is read as the most commands the id range
// holds: the program starts with the commands there are, says so in its log and ends.
TEST_F(Program, AUserCommandCountPastWhatTheIdsHoldDoesNotStopTheStart) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                              L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\Current\\UserCommands", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD count = 0xFFFFFFFF;
    RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
    const pal::test::ProgramEnding e = run(binDir() / "DravikCad", {}, root() / "stderr.txt");
    ASSERT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(e.err, match, std::regex("the log of this run is ([^\n]+)"))) << e.err;
    EXPECT_NE(pal::test::readFile(match[1].str())
                  .find("UserCommands\\Count\" holds 4294967295; only the first 1000"),
              std::string::npos);
}

// A FIFO named as the drawing would hold a reader until someone wrote to it: the program tells
// the drawing cannot be read and goes on to its end.
TEST_F(Program, AFifoGivenAsTheDrawingIsRefusedAtOnce) {
    const fs::path pipe = root() / "pipe.grb";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    allowUnansweredPrompts = true; // nobody is at a display to answer the notice
    const pal::test::ProgramEnding e = run(binDir() / "DravikCad", {pipe.string()}, root() / "stderr.txt");
    ASSERT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    EXPECT_NE(e.err.find("MessageBox: DRAVIK CAD 3D: I/O error"), std::string::npos) << e.err;
}

// A display that takes the connection and never answers: start-up waits a bounded time for it,
// says so in one line, and the program goes on without a screen to its end.
TEST_F(Program, ADisplayThatNeverAnswersIsGivenUpAfterABoundedWaitInOneLine) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    int display = 100;
    for (; display < 1000; ++display) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0)
            break;
    }
    ASSERT_LT(display, 1000);
    // The kernel completes the connections; nobody ever reads or answers them.
    ASSERT_EQ(::listen(listener, 8), 0);
    const std::string name = "127.0.0.1:" + std::to_string(display);
    const pal::test::ProgramEnding e = pal::test::runProgram(
        binDir() / "DravikCad", {}, root() / "stderr.txt",
        {{"DV_PAL_DISPLAY", "x11"}, {"DISPLAY", name}, {"DV_PAL_SNAPSHOTS", std::nullopt}});
    ::close(listener);
    ASSERT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    const std::string line = "display: the X display " + name +
                             " took the connection and did not answer in 10 s; running without a screen\n";
    const size_t at = e.err.find(line);
    EXPECT_NE(at, std::string::npos) << e.err;
    EXPECT_EQ(e.err.find("display:", at + 1), std::string::npos) << "one line: " << e.err;
}

// Where two texts part: the line of the first that differs, with its neighbours, for the message
// of a comparison that failed.
std::string whereTheyPart(const std::string& first, const std::string& later) {
    size_t at = 0;
    while (at < first.size() && at < later.size() && first[at] == later[at])
        ++at;
    const auto around = [&](const std::string& text) {
        const size_t from = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t start = from == std::string::npos ? 0 : from + 1;
        return text.substr(start, std::min<size_t>(240, text.size() - start));
    };
    return "at byte " + std::to_string(at) + "\nfirst: " + around(first) + "\nlater: " + around(later);
}

// Closing its last window keeps the application's commands and the frames' state, again at
// a start that found them.
TEST_F(Program, ItsStateIsKeptEachTimeItsLastWindowCloses) {
    const fs::path drawing = root() / "plate.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawing);
    const auto kept = [&](const std::string& name) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(root()))
            if (entry.path().filename() == name)
                found.push_back(entry.path());
        return found;
    };
    // What the exit save writes: the frames' state, the application's commands and the profile's
    // own settings.
    const char* const savedFiles[] = {"state.xml", "application.xml", "Profile.3Denv"};
    std::map<std::string, std::string> firstKept;
    // Twenty sessions: a state that grows a little at each one shows only over many.
    for (int start = 1; start <= 20; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const pal::test::ProgramEnding e =
            run(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt");
        ASSERT_EQ(e.signal, 0) << e.err;
        EXPECT_EQ(e.exitCode, 0) << e.err;
        for (const char* name : {"state.xml", "application.xml"}) {
            const std::vector<fs::path> files = kept(name);
            ASSERT_EQ(files.size(), 1u) << name;
            const std::string text = pal::test::readFile(files.front());
            EXPECT_EQ(text.rfind("<?xml", 0), 0u) << name;
        }
        EXPECT_NE(pal::test::readFile(kept("state.xml").front()).find("<mainWindow "), std::string::npos);
        // Nothing changed between the starts, so nothing changes in what they keep: each later
        // start writes byte for byte what the first one made out of the defaults. The command
        // popups once gained a copy of their buttons each time; the first start once wrote its
        // own tips and bar blocks that the second added to.
        for (const char* name : savedFiles) {
            const std::vector<fs::path> files = kept(name);
            ASSERT_EQ(files.size(), 1u) << name;
            const std::string text = pal::test::readFile(files.front());
            if (start == 1) {
                EXPECT_FALSE(text.empty()) << name;
                firstKept[name] = text;
            } else if (text != firstKept[name]) {
                ADD_FAILURE() << name << " kept by a start with no change differs from the first start's, "
                              << whereTheyPart(firstKept[name], text);
            }
        }
    }
}

} // namespace

namespace {

// The state file the program keeps, found in the sandbox.
fs::path stateFile(const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == "state.xml")
            return entry.path();
    return {};
}

// The attributes of the overview pane's entry in a kept state.
std::string overviewEntry(const std::string& state) {
    std::smatch match;
    return std::regex_search(state, match, std::regex("<Pane ID=\"1003\"[^>]*>")) ? match.str()
                                                                                  : std::string();
}

} // namespace

// The overview's frame mode and its option are kept under keys of their own: each comes back as
// it was set, at the next start and in what that start keeps in turn.
TEST_F(Program, TheOverviewsFrameModeAndOptionComeBackApartAtTheNextStart) {
    const fs::path drawing = root() / "plate.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawing);
    pal::test::ProgramEnding e = run(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt");
    ASSERT_EQ(e.signal, 0) << e.err;
    const fs::path state = stateFile(root());
    ASSERT_FALSE(state.empty());
    std::string text = pal::test::readFile(state);
    const std::string first = overviewEntry(text);
    EXPECT_NE(first.find("DVBEView_Mode=\"false\""), std::string::npos) << first;
    EXPECT_NE(first.find("DVBEView_Option=\"1\""), std::string::npos) << first;

    // As a person leaves them: frame mode on, the option off, the pane open.
    std::string changed = first;
    changed = std::regex_replace(changed, std::regex("DVBEView_Mode=\"false\""), "DVBEView_Mode=\"true\"");
    changed = std::regex_replace(changed, std::regex("DVBEView_Option=\"1\""), "DVBEView_Option=\"0\"");
    changed = std::regex_replace(changed, std::regex("Closed=\"true\""), "Closed=\"false\"");
    text.replace(text.find(first), first.size(), changed);
    {
        std::ofstream out(state, std::ios::binary | std::ios::trunc);
        out << text;
    }
    e = run(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt");
    ASSERT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    const std::string second = overviewEntry(pal::test::readFile(state));
    EXPECT_NE(second.find("DVBEView_Mode=\"true\""), std::string::npos) << second;
    EXPECT_NE(second.find("DVBEView_Option=\"0\""), std::string::npos) << second;
}

// The requirements pane a person left open comes back open at the next start, over the opened
// drawing: the form it shows keeps its column layout with the pane layout, with one column of
// the sample's one sheet after the six of every requirement, and the hidden sheet column stays
// hidden through a run. The main window's picture shows the pane.
TEST_F(Program, TheRequirementsPaneLeftOpenComesBackOverTheDrawingWithItsColumns) {
    const fs::path drawing = root() / "plate.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawing);
    pal::test::ProgramEnding e = run(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt");
    ASSERT_EQ(e.signal, 0) << e.err;
    const fs::path state = stateFile(root());
    ASSERT_FALSE(state.empty());
    std::string text = pal::test::readFile(state);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, std::regex("<Pane ID=\"1038\"[^>]*>"))) << text;
    std::string entry = match.str();
    EXPECT_NE(entry.find("FormSettings=\"\""), std::string::npos)
        << "never shown: nothing to keep; " << entry;

    // As a person leaves it: open, its main-type column hidden. The layout is a short one, as an
    // earlier drawing of no sheet left it: only the form made over this drawing writes it whole.
    std::string changed = std::regex_replace(entry, std::regex("Closed=\"true\""), "Closed=\"false\"");
    changed = std::regex_replace(changed, std::regex("FormSettings=\"\""), "FormSettings=\"List:01\"");
    text.replace(text.find(entry), entry.size(), changed);
    {
        std::ofstream out(state, std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::remove_all(root() / "snapshots");
    e = run(binDir() / "DravikCad", {drawing.string()}, root() / "stderr.txt", true);
    ASSERT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    text = pal::test::readFile(state);
    ASSERT_TRUE(std::regex_search(text, match, std::regex("<Pane ID=\"1038\"[^>]*>"))) << text;
    EXPECT_NE(match.str().find("FormSettings=\"List:0100000\""), std::string::npos)
        << "the form showed the drawing's six columns and its sheet's, the main type's hidden: "
        << match.str();
    EXPECT_NE(match.str().find("Closed=\"false\""), std::string::npos) << match.str();
    bool pictured = false;
    const char* kept = std::getenv("DV_PAL_SNAPSHOTS");
    if (fs::is_directory(root() / "snapshots"))
        for (const auto& picture : fs::directory_iterator(root() / "snapshots")) {
            if (picture.path().extension() != ".png")
                continue;
            pictured = true;
            // For a person to look at, where the tests keep their pictures.
            if (kept != nullptr && fs::path(kept).is_absolute())
                fs::copy_file(picture.path(), fs::path(kept) / "program-tech-requirements-pane.png",
                              fs::copy_options::overwrite_existing);
        }
    EXPECT_TRUE(pictured);
}

// The log window: it shows the whole log anew whenever the log's size moved (grown or rotated),
// never reads a log of the same size again, keeps what it showed when the log cannot be read,
// and turns lone line feeds into the edit control's line breaks; its text takes the theme's colours.
#include "frame/LogWindow.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikUI/Themes.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using Dravik::UI::LogSnapshot;
using Dravik::UI::LogWindow;

// Reads a window's text through CString and returns it as a std::wstring for comparison.
std::wstring textOf(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text.GetString();
}

// Each test runs in a sandbox whose log path comes from DVLog_GetFileName; open makes the window,
// whose reader is given the number of bytes already shown.
class LogWindowTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The log's directory is created so writeLog can make the file before any window reads it.
        log = pal::path::toNative(DVLog_GetFileName());
        fs::create_directories(log.parent_path());
    }
    void TearDown() override {
        // The window is destroyed before the sandbox is torn down.
        window.reset();
        SandboxTest::TearDown();
    }
    void writeLog(const std::string& bytes) const {
        // Binary mode writes each line feed and carriage return as given, so the sizes the tests
        // compare are the byte counts of the strings written.
        std::ofstream(log, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Create is expected to succeed, and the first check of each test relies on the window having
    // read the log by then.
    LogWindow& open(LogWindow::Reader reader = Dravik::UI::ReadLogSnapshot) {
        window = std::make_unique<LogWindow>(std::move(reader));
        EXPECT_TRUE(window->Create());
        return *window;
    }
    std::wstring shown() const { return textOf(window->GetEdit()); }

    fs::path log;
    std::unique_ptr<LogWindow> window;
};

// A lone line feed becomes a carriage return and line feed, an existing pair and a lone carriage
// return stay as they are, and the last case checks multi-byte input turned into wide characters.
TEST(LogText, LoneLineFeedsBecomeLineBreaksAndPairsStay) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"one", L"one"},
        {"one\ntwo\n", L"one\r\ntwo\r\n"},
        {"one\r\ntwo\nthree\r\n", L"one\r\ntwo\r\nthree\r\n"},
        {"\n\r\n\n", L"\r\n\r\n\r\n"},
        {"lone\rreturn", L"lone\rreturn"},
        {"\xD0\x9B\xD0\xBE\xD0\xB3\n\xE2\x82\xAC", L"\u041B\u043E\u0433\r\n\u20AC"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Dravik::UI::LogTextForEdit(bytes), text) << bytes;
}

TEST_F(LogWindowTest, FollowsTheLogWhenItsSizeMovesAndOnlyThen) {
    writeLog("one\n");
    LogWindow& w = open();
    EXPECT_EQ(w.GetEdit().GetDlgCtrlID(), static_cast<int>(LogWindow::kEditId));
    EXPECT_EQ(w.GetEdit().GetStyle(), 0x50300804u);
    EXPECT_EQ(shown(), L"one\r\n") << "the window reads the log as it is shown";

    // The second step writes the same 15 bytes as the first in other letters, so the text stays
    // lowercase while GetShownBytes still matches the file; the third step shrinks the log to 4
    // bytes, and that is read whole.
    const struct {
        const char* log;
        const wchar_t* shown;
        const char* why;
    } steps[] = {
        {"one\ntwo\r\nthree\n", L"one\r\ntwo\r\nthree\r\n", "grown"},
        {"ONE\nTWO\r\nTHREE\n", L"one\r\ntwo\r\nthree\r\n", "same size: not read again"},
        {"new\n", L"new\r\n", "rotated: read anew"},
        {"", L"", "emptied"},
    };
    for (const auto& step : steps) {
        writeLog(step.log);
        w.Refresh();
        EXPECT_EQ(shown(), step.shown) << step.why;
        EXPECT_EQ(w.GetShownBytes(), std::string(step.log).size()) << step.why;
    }
}

TEST_F(LogWindowTest, ShowingAgainReadsOnlyALogThatChangedSizeAndScrollsToTheEnd) {
    writeLog("1\n2\n3\n");
    LogWindow& w = open();
    EXPECT_EQ(w.GetEdit().SendMessage(EM_GETFIRSTVISIBLELINE), 3) << "the last line is in view";
    w.SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(w.m_hWnd)) << "closing hides";
    EXPECT_FALSE(w.IsWindowVisible());

    writeLog("a\nb\nc\n");
    w.ShowWindow(SW_SHOW);
    EXPECT_EQ(shown(), L"1\r\n2\r\n3\r\n");
    w.ShowWindow(SW_HIDE);
    writeLog("a\nb\nc\nd\ne\n");
    w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_EQ(shown(), L"a\r\nb\r\nc\r\nd\r\ne\r\n");
    EXPECT_EQ(w.GetEdit().SendMessage(EM_GETFIRSTVISIBLELINE), 5) << "from wherever it stood";
}

TEST_F(LogWindowTest, AReadErrorIsLoggedAndTheWindowKeepsWhatItShowed) {
    std::string fakeLog = "kept\n";
    bool failing = false;
    // The reader returns an empty snapshot when the size equals what is shown, and the whole text
    // marked fresh otherwise.
    LogWindow& w = open([&](std::uint64_t shownBytes) -> LogSnapshot {
        if (failing)
            throw std::system_error(std::make_error_code(std::errc::io_error), "reading a file");
        if (fakeLog.size() == shownBytes)
            return {};
        return {fakeLog, true};
    });
    ASSERT_EQ(shown(), L"kept\r\n");
    dvlog::test::clearCapture();

    fakeLog = "grown\nlonger\n";
    failing = true;
    w.ShowWindow(SW_HIDE);
    w.ShowWindow(SW_SHOW); // the read fails inside the window's own show messages
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(shown(), L"kept\r\n");
    // 5 is the size of the last text read that worked.
    EXPECT_EQ(w.GetShownBytes(), 5u);
    const auto warnings = dvlog::test::capturedAt(DVLogWarning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("could not read the log"), std::string::npos) << warnings[0];

    failing = false;
    w.Refresh();
    EXPECT_EQ(shown(), L"grown\r\nlonger\r\n") << "the next read that works shows the log";
}

// Tells a size, then gives fewer bytes: a log cut short between the two.
class ShrinkingFile : public dvio::MemoryReadStream {
public:
    // Size reports told while the stream holds only the given bytes, so a reader sized by Size
    // meets the end early.
    ShrinkingFile(std::string_view bytes, std::uint64_t told) : MemoryReadStream(bytes), told_(told) {}
    std::uint64_t Size() override { return told_; }

private:
    std::uint64_t told_;
};

// Told 4096 bytes but given 6, the reader returns the 6 it got and marks them fresh.
TEST(LogSnapshot, ALogThatShrinksWhileReadGivesTheBytesThatWereThere) {
    ShrinkingFile file("short\n", 4096);
    const LogSnapshot snapshot = Dravik::UI::ReadChangedFile(file, 0);
    EXPECT_TRUE(snapshot.fresh);
    EXPECT_EQ(snapshot.bytes, "short\n") << "no tail of zeros in place of what went";
}

TEST_F(LogWindowTest, ALogOf200MegabytesIsReadWholeAndNotTwice) {
    // 200 << 20 is 209715200 bytes; the file gets its first line, is extended to leave room for
    // the tail, and then has the tail appended, so both ends can be checked.
    constexpr std::uint64_t kSize = std::uint64_t(200) << 20;
    const std::string tail = "the last line\n";
    {
        std::ofstream out(log, std::ios::binary | std::ios::trunc);
        out << "the first line\n";
    }
    fs::resize_file(log, kSize - tail.size()); // sparse: no disk for the middle
    std::ofstream(log, std::ios::binary | std::ios::app) << tail;

    const LogSnapshot snapshot = Dravik::UI::ReadLogSnapshot(0);
    ASSERT_TRUE(snapshot.fresh);
    ASSERT_EQ(snapshot.bytes.size(), kSize);
    EXPECT_EQ(snapshot.bytes.compare(0, 15, "the first line\n"), 0);
    EXPECT_EQ(snapshot.bytes.compare(kSize - tail.size(), tail.size(), tail), 0);
    // Asked with the full size already shown, the reader gives no fresh snapshot.
    EXPECT_FALSE(Dravik::UI::ReadLogSnapshot(kSize).fresh);
}

TEST_F(LogWindowTest, AMissingLogLeavesTheWindowAsItWas) {
    writeLog("kept\n");
    LogWindow& w = open();
    fs::remove(log);
    w.Refresh();
    EXPECT_EQ(shown(), L"kept\r\n");
    // With no file the reader gives no fresh snapshot, so the window keeps its text.
    EXPECT_FALSE(Dravik::UI::ReadLogSnapshot(0).fresh);
}

// Each theme of the UI module's list colours the log's text as its lists are, and a theme of the
// system's own controls leaves the system's colours, also after another theme coloured it.
TEST_F(LogWindowTest, TheTextTakesTheColoursOfEachThemeAndTheSystemsUnderTheirOwn) {
    writeLog("");
    LogWindow& shownWindow = open();
    shownWindow.ShowWindow(SW_SHOW);
    // Repaints the edit, pictures it and samples the centre of its client area; the log is empty,
    // so that pixel shows the background.
    const auto ground = [&] {
        shownWindow.GetEdit().Invalidate();
        const auto picture = pal::test::snapshot(shownWindow.GetEdit().m_hWnd, true);
        CRect client;
        shownWindow.GetEdit().GetClientRect(&client);
        return picture.pixel(client.Width() / 2, client.Height() / 2);
    };
    int coloured = 0;
    // The table runs twice, so each theme is also applied after the last theme of the previous
    // pass.
    for (int pass = 0; pass < 2; ++pass) {
        const auto themes = Dravik::UI::GetThemeTable();
        for (int number = 0; number < static_cast<int>(themes.size()); ++number) {
            shownWindow.SetTheme(number);
            // A theme whose control theme is the default must leave COLOR_3DFACE; any other must
            // show its list face colour.
            const bool own = themes[static_cast<size_t>(number)].ControlTheme != xtpControlThemeDefault;
            coloured += own;
            EXPECT_EQ(ground(), own ? Dravik::UI::GetListColors(number).clrFace : ::GetSysColor(COLOR_3DFACE))
                << pal::text::toUtf8(themes[static_cast<size_t>(number)].Name);
        }
    }
    // At least one theme must colour the text itself, or the test would check only system colours.
    EXPECT_GT(coloured, 0);
}

} // namespace

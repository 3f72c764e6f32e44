// The info-tip strip: its style from the product INI, the tips file read line by line with a
// display time after "#", stepping forward and back past either end, the timer that hides a tip
// whose time is up, the strip across the top of the document area, and the commands that reach it.
#include "startup_fixture.h"

#include "app/InfoTip.h"

#include "Compression/IniFile.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "pal/path.h"
#include "pal/test/snapshot.h"

#include <climits>
#include <string>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh DravikApp and an English session locale, and the kEnd and kBeginning
// texts compared below are the English ones. TearDown releases the strip first, while the frames
// it may be owned by still exist, then destroys every main frame the tests made.
class InfoTipTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<DravikApp>();
        GlobalContainer::Instance().InitSessionLocale(L"Eng", true, 0);
    }
    void TearDown() override {
        tip.reset();
        for (CMainFrame* frame : CDvw32App::GetMainFrames())
            frame->DestroyWindow();
        StartupTest::TearDown();
    }
    // Creates a main frame and registers it with UIModuleProxy both as a main frame and as the
    // main window. The tests that create or show the strip call this first, and the placement test
    // expects the strip's owner to be this frame.
    CMainFrame* newFrame() {
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, L"Main"));
        UIModuleProxy::Instance().AddMainFrame(frame);
        UIModuleProxy::Instance().SetMainWindow(frame);
        return frame;
    }
    // A strip over the given tips file, with the style lines after it.
    CInfoTip& strip(const std::string& tips, const std::string& style = "") {
        // The style lines follow FileName inside the same [Tips] section: strip("a#1\n",
        // "Font_Size=22\n") parses "[Tips]\nFileName=<path of tips.txt>\nFont_Size=22\n".
        const fs::path file = writeFile("tips.txt", tips);
        dvio::IniFile ini;
        ini.Parse("[Tips]\nFileName=" + file.string() + "\n" + style);
        // Resetting the unique_ptr deletes any earlier strip, so a reference returned by an
        // earlier call must not be used after the next one.
        tip = std::make_unique<CInfoTip>();
        tip->LoadStyle(ini);
        return *tip;
    }
    std::unique_ptr<CInfoTip> tip;
};

// Shown when the index stands past the last tip (kEnd) or before the first (kBeginning).
const std::wstring kEnd = L"That was the last tip.";
const std::wstring kBeginning = L"The tips begin with the next one.";

// The text is everything before the first '#'. The seconds are read from just after it, skipping
// leading spaces and ignoring trailing text, and fall to 0 when no number starts there (as in
// "two#marks#3") or when the number is negative. 4294968 is above 2147483, the bound the last
// check puts on kLongestSeconds, so it is clamped, as is a number too long for any integer type.
TEST(InfoTipLines, TextBeforeTheMarkAndSecondsAfterIt) {
    const struct {
        const wchar_t* line;
        const wchar_t* text;
        unsigned seconds;
    } cases[] = {
        {L"Press F1 for help#5", L"Press F1 for help", 5},
        {L"No time here", L"No time here", 0},
        {L"#7", L"", 7},
        {L"two#marks#3", L"two", 0},
        {L"spaced# 12 s", L"spaced", 12},
        {L"negative#-5", L"negative", 0},
        {L"too long to count#4294968", L"too long to count", CInfoTip::kLongestSeconds},
        {L"far too long#99999999999999", L"far too long", CInfoTip::kLongestSeconds},
        {L"", L"", 0},
    };
    for (const auto& c : cases) {
        const auto [text, seconds] = ParseTipLine(c.line);
        EXPECT_EQ(text, c.text) << c.line;
        EXPECT_EQ(seconds, c.seconds) << c.line;
    }
    // Keeps the largest time, counted in milliseconds, within an int, so kLongestSeconds can be at
    // most 2147483.
    EXPECT_LE(CInfoTip::kLongestSeconds * 1000ull, static_cast<unsigned long long>(INT_MAX));
}

// With no [Tips] section every getter returns its default. In the styled strip each colour
// component keeps its low byte (300 becomes 44, -1 becomes 255), components left out are 0, and
// any nonzero Font_Italic counts as italic.
TEST_F(InfoTipTest, TheStyleComesFromTheTipsSectionWithDefaultsForWhatIsMissing) {
    dvio::IniFile none;
    none.Parse("[Other]\nFileName=x\n");
    CInfoTip defaults;
    defaults.LoadStyle(none);
    EXPECT_EQ(defaults.GetFileName(), L"");
    EXPECT_EQ(defaults.GetBackgroundColor(), RGB(255, 255, 255));
    EXPECT_EQ(defaults.GetBorderColor(), RGB(0, 0, 0));
    EXPECT_EQ(defaults.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(defaults.GetBorderWidth(), 1);
    EXPECT_EQ(defaults.GetFontSize(), 16);
    EXPECT_FALSE(defaults.IsBold());
    EXPECT_FALSE(defaults.IsItalic());
    EXPECT_EQ(defaults.GetFaceName(), L"Arial");

    CInfoTip& styled = strip("", "Bk_R=300\nBk_G=-1\nBk_B=7\nFont_R=1\nFont_G=2\nFont_B=3\nBorder_R=10\n"
                                 "Border_Width=3\nFont_Size=22\nFont_Bold=1\nFont_Italic=5\n"
                                 "Font_Name=A face name much longer than thirty-one characters\n");
    EXPECT_EQ(styled.GetBackgroundColor(), RGB(44, 255, 7)) << "components keep their low byte";
    EXPECT_EQ(styled.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(styled.GetBorderColor(), RGB(10, 0, 0));
    EXPECT_EQ(styled.GetBorderWidth(), 3);
    // Font_Size goes into lfHeight unchanged, bold sets the weight to 700 (FW_BOLD), and
    // OUT_TT_ONLY_PRECIS limits the choice to TrueType faces.
    const LOGFONTW font = styled.FontDescription();
    EXPECT_EQ(font.lfHeight, 22);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_TRUE(font.lfItalic);
    EXPECT_EQ(font.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    // lfFaceName holds LF_FACESIZE (32) wide characters, the terminating null included.
    EXPECT_EQ(std::wstring(font.lfFaceName), L"A face name much longer than th") << "cut to 31 characters";
}

TEST_F(InfoTipTest, SteppingPastEitherEndShowsItsMessageAndComesBack) {
    newFrame();
    CInfoTip& t = strip("first#5\nsecond\nthird#2\n");
    // Create reads the whole file at once: three tips with their times, where a line without '#'
    // takes 0. It loads the first tip as the text and leaves the window hidden.
    ASSERT_TRUE(t.Create());
    EXPECT_EQ(t.GetTips(), (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_EQ(t.GetTimes(), (std::vector<unsigned>{5, 0, 2}));
    EXPECT_EQ(t.GetText(), L"first");
    EXPECT_FALSE(t.IsWindowVisible()) << "made hidden";

    // Traced from index 0: 1864 raises the index by one until it equals the tip count (3, showing
    // kEnd) and then stays there. 1865 lowers it to -1 (kBeginning) and stays there. 1866 keeps
    // the index and the text, and 1864 from -1 goes back to the first tip.
    const struct {
        UINT command;
        int index;
        std::wstring text;
    } steps[] = {
        {1864, 1, L"second"},   {1864, 2, L"third"},    {1864, 3, kEnd},     {1864, 3, kEnd},
        {1865, 2, L"third"},    {1865, 1, L"second"},   {1865, 0, L"first"}, {1865, -1, kBeginning},
        {1865, -1, kBeginning}, {1866, -1, kBeginning}, {1864, 0, L"first"}, {1866, 0, L"first"},
    };
    for (const auto& step : steps) {
        t.OnCommand(step.command);
        EXPECT_EQ(t.GetIndex(), step.index) << step.command;
        EXPECT_EQ(t.GetText(), step.text) << step.command;
    }

    // The file lost lines while the strip stood beyond them: the end, never a line that is gone.
    t.OnCommand(1864);
    // Two steps forward from index 0 put the strip at index 2. The file is then rewritten with one
    // line, and 1866 clamps the index to the new count, 1, so the strip shows kEnd and one step
    // back shows the only tip.
    t.OnCommand(1864);
    writeFile("tips.txt", "only#1\n");
    t.OnCommand(1866);
    EXPECT_EQ(t.GetIndex(), 1);
    EXPECT_EQ(t.GetText(), kEnd);
    t.OnCommand(1865);
    EXPECT_EQ(t.GetText(), L"only");
}

TEST_F(InfoTipTest, TheStripRunsAcrossTheDocumentAreaAndHidesWhenItsTimeIsUp) {
    CMainFrame* frame = newFrame();
    frame->SetWindowPos(nullptr, 40, 40, 900, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    // This bare frame lays out no bars: the document area is placed by hand.
    ::MoveWindow(frame->m_hWndMDIClient, 0, 30, 860, 500, TRUE);
    CInfoTip& t = strip("Welcome to the tips#5\nsecond tip\n",
                        "Bk_R=255\nBk_G=255\nBk_B=200\nBorder_R=0\nBorder_G=0\nBorder_B=160\nBorder_Width=2\n"
                        "Font_R=0\nFont_G=0\nFont_B=120\nFont_Size=20\nFont_Bold=1\n");
    // 1863 makes the window when there is none yet (no Create call comes before it) and shows the
    // first tip.
    t.OnCommand(1863);
    ASSERT_TRUE(::IsWindow(t.m_hWnd));
    ASSERT_TRUE(t.IsWindowVisible());
    CRect client, shown;
    ::GetWindowRect(frame->m_hWndMDIClient, &client);
    t.GetWindowRect(&shown);
    // The strip covers the document area's top edge at its full width. Its height is the font size
    // plus the border on both sides: 20 + 2 * 2 = 24.
    EXPECT_EQ(shown.left, client.left);
    EXPECT_EQ(shown.top, client.top);
    EXPECT_EQ(shown.Width(), client.Width());
    EXPECT_EQ(shown.Height(), 20 + 2 * 2);
    // The strip is owned by the frame, not made as its child.
    EXPECT_EQ(::GetWindow(t.m_hWnd, GW_OWNER), frame->m_hWnd);

    const pal::gdi::Surface picture = pal::test::snapshot(t.m_hWnd, true);
    EXPECT_TRUE(pal::test::keepSnapshot(picture, "info-tip-strip"));
    // Pixel (0, 0) lies in the 2-pixel border, and (3, 3) lies just inside it.
    EXPECT_EQ(picture.pixel(0, 0), RGB(0, 0, 160)) << "the border";
    EXPECT_EQ(picture.pixel(3, 3), RGB(255, 255, 200)) << "the background";

    // The first tip's time is 5 seconds: at 4999 ms it still shows, at 5000 ms it hides, and the
    // text has already moved to the next tip.
    advance(4999);
    pal::test::pump();
    EXPECT_TRUE(t.IsWindowVisible());
    advance(1);
    pal::test::pump();
    EXPECT_FALSE(t.IsWindowVisible()) << "five seconds are up";
    EXPECT_EQ(t.GetText(), L"second tip") << "ready for the next show";

    // The second tip has no time, so nothing hides it. A second 1863 hides it and moves the index
    // to 2, the tip count, hence kEnd.
    t.OnCommand(1863);
    EXPECT_TRUE(t.IsWindowVisible());
    advance(60000);
    pal::test::pump();
    EXPECT_TRUE(t.IsWindowVisible()) << "a tip without a time stays";
    t.OnCommand(1863);
    EXPECT_FALSE(t.IsWindowVisible());
    EXPECT_EQ(t.GetText(), kEnd) << "hiding moves on";
}

// Without FileName no command makes a window or changes the index or the text, and Create fails.
// An empty tips file, by contrast, is accepted by Create.
TEST_F(InfoTipTest, WithoutATipsFileTheCommandsDoNothing) {
    newFrame();
    dvio::IniFile ini;
    ini.Parse("[Tips]\nFont_Size=30\n");
    tip = std::make_unique<CInfoTip>();
    tip->LoadStyle(ini);
    for (UINT command : {1863u, 1864u, 1865u, 1866u}) {
        tip->OnCommand(command);
        EXPECT_EQ(tip->m_hWnd, nullptr) << command;
        EXPECT_EQ(tip->GetIndex(), 0) << command;
        EXPECT_EQ(tip->GetText(), L"") << command;
    }
    EXPECT_FALSE(tip->Create());
}

TEST_F(InfoTipTest, BadTipsFilesLoadWhatTheyCan) {
    newFrame();
    // A hundred thousand lines whose times run from 0 to 6 (i % 7).
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "tip " + std::to_string(i) + "#" + std::to_string(i % 7) + "\n";
    // Because 131 is odd, (i * 131) % 256 runs through all 256 byte values 16 times over the 4096
    // bytes, so the file holds newlines and '#' among other bytes.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131) % 256);
    const struct {
        std::string bytes;
        std::size_t lines;
        const char* what;
    } cases[] = {
        {many, 100000, "a hundred thousand lines"},
        {binary, 0, "binary"}, // lines counted below: whatever the bytes make
        {"one\ntwo\nthree", 3, "without a mark"},
        {"", 0, "empty"},
    };
    for (const auto& c : cases) {
        CInfoTip& t = strip(c.bytes);
        ASSERT_TRUE(t.Create()) << c.what;
        // For any file, tips and times stay paired and every time is within kLongestSeconds.
        ASSERT_EQ(t.GetTips().size(), t.GetTimes().size()) << c.what;
        // The binary and empty cases give 0 here, so only the pairing and the bounds are checked
        // for them.
        if (c.lines > 0) {
            EXPECT_EQ(t.GetTips().size(), c.lines) << c.what;
        }
        for (unsigned seconds : t.GetTimes())
            ASSERT_LE(seconds, CInfoTip::kLongestSeconds) << c.what;
        // One step each way from index 0 must keep the index between -1 and the tip count, even
        // for an empty file.
        t.OnCommand(1864);
        t.OnCommand(1865);
        EXPECT_GE(t.GetIndex(), -1) << c.what;
        EXPECT_LE(t.GetIndex(), static_cast<int>(t.GetTips().size())) << c.what;
    }
    CInfoTip& last = strip("one\ntwo\nthree");
    ASSERT_TRUE(last.Create());
    // The last line has no trailing newline yet still counts, and lines without '#' take 0
    // seconds.
    EXPECT_EQ(last.GetTimes(), (std::vector<unsigned>{0, 0, 0}));
}

TEST_F(InfoTipTest, ABareFileNameIsTheOneBesideTheProgramWhereTheBundledTipsLie) {
    dvio::IniFile ini;
    ini.Parse("[Tips]\nFileName=Tips.txt\n");
    tip = std::make_unique<CInfoTip>();
    tip->LoadStyle(ini);
    // A name without a folder is resolved beside the program through DVAppendProgramPath, where
    // the bundled tips file is expected to hold at least three tips.
    EXPECT_EQ(tip->GetFileName(), DVAppendProgramPath(L"Tips.txt", 0, false));
    // A main frame is made only when none exists yet, as in the other tests that create the strip.
    if (GetMainFrame() == nullptr)
        newFrame();
    ASSERT_TRUE(tip->Create());
    EXPECT_GE(tip->GetTips().size(), 3u) << "the bundled tips";
}

TEST_F(InfoTipTest, StartUpReadsTheStyleAndTheCommandsReachTheStrip) {
    const fs::path tips = writeFile("tips/tips.txt", "From the product INI#3\n");
    // The product INI carries the [Tips] section that start-up reads, with FileName pointing at
    // the written tips file and Font_Size 18.
    writeProductIni("[SETTINGS]\nConfig=3D\n[Tips]\nFileName=" + tips.string() + "\nFont_Size=18\n");
    // Start-up stops at the main window, which this fixture cannot make; the style is read before.
    start();
    CInfoTip& strip = GetInfoTip();
    EXPECT_EQ(strip.GetFileName(), pal::text::fromUtf8(tips.string()));
    EXPECT_EQ(strip.GetFontSize(), 18);
    if (GetMainFrame() == nullptr)
        newFrame();
    // OnInfoTipCommand passes the command to the strip that start-up set up. The first 1863 makes
    // and shows its window with the file's only tip, and the second hides it.
    app->OnInfoTipCommand(1863);
    ASSERT_TRUE(::IsWindow(strip.m_hWnd));
    EXPECT_TRUE(strip.IsWindowVisible());
    EXPECT_EQ(strip.GetText(), L"From the product INI");
    app->OnInfoTipCommand(1863);
    EXPECT_FALSE(strip.IsWindowVisible());
}

} // namespace
} // namespace dvapp::test

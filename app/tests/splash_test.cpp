// The splash window: which picture at which scale, no window with nothing to draw, stepping
// aside for a window of the main thread and coming back, and closing on its event.
#include "app/DravikApp.h"

#include "app/Splash.h"

#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "pal/path.h"
#include "pal/test/eventually.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/test/user_test.h"
#include "pal/text.h"
#include "ribbon/ApplicationMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class Splash : public pal::test::UserTest {
protected:
    // The splash is signalled to close in case a test left it open, its thread gets up to 5
    // seconds, and the thread object is deleted here because auto-delete was switched off.
    void TearDown() override {
        SignalSplashClose();
        if (thread_ != nullptr) {
            WaitForSingleObject(thread_->m_hThread, 5000);
            delete thread_;
        }
        UserTest::TearDown();
    }

    // Enumerates the top-level windows and stops at the first one of the splash's class; it
    // returns null when there is none.
    static HWND findSplash() {
        HWND found = nullptr;
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (std::wstring(name) != CSplashWnd::kClassName)
                    return TRUE;
                *reinterpret_cast<HWND*>(param) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static RECT rectOf(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    void startSplash(const std::wstring& image, bool drawTexts) {
        // The thread starts suspended so that m_bAutoDelete can be cleared before it runs;
        // otherwise the thread object could be deleted on exit while the test still waits on its
        // handle.
        thread_ = AfxBeginThread(SplashThreadProc, new CSplashWnd(image, drawTexts), 0, 0, CREATE_SUSPENDED);
        ASSERT_NE(thread_, nullptr);
        thread_->m_bAutoDelete = FALSE;
        thread_->ResumeThread();
    }
    // Waits up to 5 seconds for the splash thread to end.
    bool splashEnded() { return WaitForSingleObject(thread_->m_hThread, 5000) == WAIT_OBJECT_0; }

    CWinThread* thread_ = nullptr;
};

TEST_F(Splash, TheConfiguredPictureWinsElseTheBannerOfTheMonitorsSize) {
    // The file's content is not a picture, but it is still chosen: only a configured path that is
    // missing falls back.
    const std::wstring own = pal::path::fromNative(writeFile("own.bmp", "not looked into"));
    const std::wstring banner = DVAppendProgramPath(L"Banner.bmp", 0, false);
    const std::wstring large = DVAppendProgramPath(L"Banner4K.bmp", 0, false);
    struct Case {
        std::wstring configured;
        int monitorHeight;
        std::wstring path;
        int scale;
    };
    // The monitor height decides the banner when nothing usable is configured: 1799 still gives
    // Banner.bmp at scale 1, and 1800 gives Banner4K.bmp at scale 2.
    const Case cases[] = {
        {own, 2160, own, 1},
        {L"", 1080, banner, 1},
        {L"", 1799, banner, 1},
        {L"", 1800, large, 2},
        {pal::path::fromNative(root() / "missing.bmp"), 2160, large, 2},
    };
    for (const Case& c : cases) {
        const CSplashWnd::Image image = CSplashWnd::ChooseImage(c.configured, c.monitorHeight);
        EXPECT_EQ(image.path, c.path) << c.monitorHeight;
        EXPECT_EQ(image.scale, c.scale) << c.monitorHeight;
    }
}

TEST_F(Splash, NothingToDrawShowsNoWindowAndReturnsAtOnce) {
    const std::wstring broken = pal::path::fromNative(writeFile("broken.bmp", "BM but no picture"));
    struct Case {
        const char* what;
        std::wstring image;
        bool drawTexts;
    };
    const Case cases[] = {
        {"a picture that does not load", broken, true},
        {"an edition that draws no texts", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The splash runs on the test's own thread, so the call must return without a window when
        // there is nothing to draw.
        CSplashWnd splash(c.image, c.drawTexts);
        splash.RunSplash(); // would wait for the close event with a window
        EXPECT_EQ(splash.m_hWnd, nullptr);
        EXPECT_EQ(findSplash(), nullptr);
    }
}

TEST_F(Splash, StepsAsideForAWindowOfTheMainThreadComesBackAndClosesOnItsEvent) {
    // One 1920 by 1080 monitor at 96 dpi, with a work area 1040 high, against which the splash is
    // centred.
    pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    startSplash(L"", true);
    HWND splash = nullptr;
    ASSERT_TRUE(pal::test::eventually([&] { return (splash = findSplash()) != nullptr; }, 10));
    ASSERT_TRUE(pal::test::eventually([&] { return IsWindowVisible(splash) != FALSE; }, 10));
    const RECT shown = rectOf(splash);
    // A 480 wide window centred in the work area: left (1920 - 480) / 2 = 720, top (1040 - 300) /
    // 2 = 370.
    EXPECT_EQ(shown.right - shown.left, 480);
    EXPECT_EQ(shown.left, (1920 - 480) / 2);
    EXPECT_EQ(shown.top, (1040 - 300) / 2);
    EXPECT_NE(GetWindowLongW(splash, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    pal::test::saveSnapshot(splash, root() / "splash.png");
    // Its task-bar button tells that the program is busy, but not while it stands aside.
    ITaskbarList3* taskbar = GetTaskbarList3();
    const auto busy = [&] { return taskbar->GetProgressState(splash) == TBPF_INDETERMINATE; };
    EXPECT_TRUE(pal::test::eventually(busy, 10));

    // A message box of start-up, on the main thread.
    HWND box = CreateWindowExW(0, L"STATIC", L"A question", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    // Stepping aside moves the window to a left edge of -10000, not to hidden.
    EXPECT_TRUE(pal::test::eventually([&] { return rectOf(splash).left == -10000; }, 10));
    EXPECT_EQ(taskbar->GetProgressState(splash), TBPF_NOPROGRESS);
    DestroyWindow(box);
    // It comes back to the same place, left and bottom both matching what was first shown.
    EXPECT_TRUE(pal::test::eventually([&] { return rectOf(splash).left == shown.left; }, 10));
    EXPECT_EQ(rectOf(splash).bottom, shown.bottom);
    EXPECT_TRUE(pal::test::eventually(busy, 10));

    SignalSplashClose();
    // A second close signal must not block or fail.
    SignalSplashClose(); // twice is harmless
    EXPECT_TRUE(splashEnded());
    EXPECT_EQ(findSplash(), nullptr);
    EXPECT_EQ(taskbar->GetProgressState(splash), TBPF_NOPROGRESS) << "no progress outlives the window";
    // The journal's progress entries for this window, in order: busy when shown, none when aside,
    // busy when back, none at close.
    std::vector<std::string> states;
    for (const auto& entry : journal("taskbar.progress"))
        if (entry.get("window") == std::to_string(reinterpret_cast<std::uintptr_t>(splash)))
            states.push_back(entry.get("state"));
    EXPECT_EQ(states, (std::vector<std::string>{"indeterminate", "none", "indeterminate", "none"}));
}

// A window object of the test's thread that notes being asked its class from any other thread:
// the splash's thread must not touch it, as the main thread may destroy it meanwhile.
class WatchedWindow : public CWnd {
public:
    // Notes any call made from a thread other than the one that constructed the object.
    CRuntimeClass* GetRuntimeClass() const override {
        if (GetCurrentThreadId() != owner_)
            touchedElsewhere = true;
        return CWnd::GetRuntimeClass();
    }
    // Atomic, because it is written by the splash's thread and read by the test's thread.
    mutable std::atomic<bool> touchedElsewhere{false};

private:
    const DWORD owner_ = GetCurrentThreadId();
};

// The splash must see the window only through its handle, never through its window object.
TEST_F(Splash, StepsAsideForTheMainThreadsWindowObjectsWithoutTouchingThem) {
    pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    startSplash(L"", true);
    HWND splash = nullptr;
    ASSERT_TRUE(pal::test::eventually([&] { return (splash = findSplash()) != nullptr; }, 10));
    ASSERT_TRUE(pal::test::eventually([&] { return IsWindowVisible(splash) != FALSE; }, 10));

    WatchedWindow box;
    ASSERT_TRUE(box.CreateEx(0, L"STATIC", L"A question", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200),
                             nullptr, 0));
    // It stepped aside: it has looked at the window.
    EXPECT_TRUE(pal::test::eventually([&] { return rectOf(splash).left == -10000; }, 10));
    EXPECT_FALSE(box.touchedElsewhere);
    box.DestroyWindow();
    SignalSplashClose();
    EXPECT_TRUE(splashEnded());
}

// Alder, Birch and Alder Administrator name themselves in their colours; the notice reads in the
// kernel's language, English where it has none; the title is the kernel's format with the
// product's name. The Alder splash is kept for a person to look at.
TEST_F(Splash, TheEditionsCaptionTheCountrysNoticeAndTheProductInTheTitle) {
    struct EditionCase {
        std::uint32_t edition;
        std::wstring caption;
    };
    const EditionCase editions[] = {
        {128, L"Alder"}, {256, L"Birch"}, {512, L"Alder Administrator"}, {0, L""}, {16, L""},
    };
    // Its destructor restores edition 0 even when an assertion leaves the test early.
    struct Reset {
        ~Reset() { SetFixedEditionCode(0); }
    } reset;
    for (const EditionCase& c : editions) {
        SCOPED_TRACE(c.edition);
        SetFixedEditionCode(c.edition);
        // Sentinels: an edition without a caption must clear the text to empty and the colour to
        // 0.
        std::wstring caption = L"left over";
        COLORREF colour = 1;
        EXPECT_EQ(GetSplashEditionText(caption, colour), !c.caption.empty());
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(colour != 0, !c.caption.empty());
    }

    struct NoticeCase {
        Country country;
        const wchar_t* words;
    };
    // Korean has no notice of its own, so the English words are expected.
    const NoticeCase notices[] = {
        {English, L"All rights reserved."},
        {German, L"Alle Rechte vorbehalten."},
        {Russian, L"\u0412\u0441\u0435 \u043F\u0440\u0430\u0432\u0430"},
        {Korean, L"All rights reserved."},
    };
    // The global country setting is restored by hand after the loop.
    const Country before = COUNTRY;
    for (const NoticeCase& c : notices) {
        COUNTRY = c.country;
        const std::wstring notice = GetSplashLegalNotice();
        EXPECT_NE(notice.find(c.words), std::wstring::npos) << static_cast<int>(c.country);
        EXPECT_NE(notice.find(L"%d"), std::wstring::npos) << "the year goes in";
    }
    COUNTRY = before;

    // The program of the edition: its title names the product and its icon.
    pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    SetFixedEditionCode(128);
    // Title string 9 is what the splash's title is built from: that string followed by is
    // starting.
    DravikApp program;
    program.SetTitleStringId(9);
    startSplash(L"", true);
    HWND splash = nullptr;
    ASSERT_TRUE(pal::test::eventually([&] { return (splash = findSplash()) != nullptr; }, 10));
    ASSERT_TRUE(pal::test::eventually([&] { return IsWindowVisible(splash) != FALSE; }, 10));
    wchar_t title[128] = {};
    GetWindowTextW(splash, title, 128);
    EXPECT_EQ(std::wstring(title), GetSplashCaption());
    EXPECT_EQ(std::wstring(title), DVLoadString(9) + L" is starting");
    WNDCLASSW splashClass{};
    ASSERT_TRUE(GetClassInfoW(nullptr, CSplashWnd::kClassName, &splashClass));
    EXPECT_NE(splashClass.hIcon, nullptr) << "the icon of the edition's title";
    EXPECT_TRUE(pal::test::keepSnapshot(splash, "splash-alder"));
    SignalSplashClose();
    EXPECT_TRUE(splashEnded());
}

// Every edition's title has the program's icon.
// The edition's caption stands at the left of the picture; under the German setting its longer
// captions keep to the right instead. Only the caption's band is compared, not the notice.
TEST_F(Splash, TheEditionsCaptionKeepsLeftAndUnderTheGermanSettingRight) {
    pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    const Country before = COUNTRY;
    // Both the edition and the country are put back on any exit from the test.
    struct Reset {
        Country country;
        ~Reset() {
            SetFixedEditionCode(0);
            COUNTRY = country;
        }
    } reset{before};
    // Starts the splash for one edition, waits until its snapshot has a pixel differing from the
    // corner one, closes it, and deletes the thread object, leaving thread_ null so TearDown does
    // not wait on it again.
    const auto picture = [&](std::uint32_t edition) {
        SetFixedEditionCode(edition);
        startSplash(L"", true);
        HWND splash = nullptr;
        pal::gdi::Surface shot;
        // The window shows before its picture is put in it: the shot counts once it has one.
        const auto pictured = [&] {
            if ((splash = findSplash()) == nullptr || !IsWindowVisible(splash))
                return false;
            shot = pal::test::snapshot(splash);
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) != shot.pixel(0, 0))
                        return true;
            return false;
        };
        EXPECT_TRUE(pal::test::eventually(pictured));
        SignalSplashClose();
        EXPECT_TRUE(splashEnded());
        delete thread_;
        thread_ = nullptr;
        return shot;
    };
    for (const Country country : {English, German}) {
        SCOPED_TRACE(static_cast<int>(country));
        COUNTRY = country;
        // Edition 0 draws no caption, so the pixels that differ from edition 128 mark where the
        // caption lies.
        const pal::gdi::Surface plain = picture(0), captioned = picture(128);
        ASSERT_GT(plain.width(), 0);
        ASSERT_EQ(plain.width(), captioned.width());
        ASSERT_EQ(plain.height(), captioned.height());
        const int width = plain.width();
        // The bounds start out inverted, so a right of -1 after the scan means no pixel differed.
        int left = width, right = -1;
        // The comparison is limited to the rows of the caption's band, so the notice below it does
        // not count.
        for (int y = 120; y < plain.height() - 150; ++y)
            for (int x = 0; x < width; ++x)
                if (plain.pixel(x, y) != captioned.pixel(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "the caption is drawn";
        if (country == German) {
            // For a width of 480, the caption's right edge must lie between 443 and 452.
            EXPECT_GT(right, width - 30 - 8) << "right-aligned to 30 pixels from the edge";
            EXPECT_LE(right, width - 30 + 2);
            EXPECT_GT(left, width / 2) << "a short caption stays at the right";
        } else {
            // Under English, the caption's left edge must lie between 28 and 37.
            EXPECT_GE(left, 30 - 2);
            EXPECT_LT(left, 30 + 8) << "left-aligned 30 pixels from the edge";
            EXPECT_LT(right, width / 2);
        }
    }
}

TEST_F(Splash, EveryEditionsTitleHasTheProgramsIcon) {
    // Each title string's id is also the id of an icon resource in the program.
    for (const UINT title : {2u, 3u, 5u, 9u, 10u, 11u, 12u, 15u, 16u}) {
        EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(title)), nullptr) << title;
    }
}

} // namespace

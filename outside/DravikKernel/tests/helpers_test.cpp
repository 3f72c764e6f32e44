/*
 * Tests of kernel helper functions, each run in a sandbox fixture that calls the kernel's test
 * reset before and after it. The tests cover what is reported about the machine, command-line
 * quoting checked against the platform's own parsing, file hashing, and folder paths resolved or
 * remembered per settings profile. They also cover the crash-report prompt, sending and posting to
 * live and destroyed windows, the country taken from the session language, scoped main-frame
 * faking, theme events, the macro manager, background tasks, and modifier key states. Several
 * tests script a dialog reply with answer() before the call that shows the dialog.
 */
#include "DravikKernel/GenerateDumpFileContext.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/KeyState.h"
#include "DravikKernel/MachineFacts.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/ThemeChangedArgs.h"
#include "DravikKernel/UIModule.h"
#include "DravikKernel/test/hooks.h"

#include "pal/path.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/user_hooks.h"
#include "win/controls.h"
#include "win/system.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fixture runs reset after the sandbox is set up and again before it is torn down. Each test
// therefore starts from the reset state, and a scripted reply or saved value does not leak into
// the next test.
class Helpers : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
    }
    void TearDown() override {
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
};

// What a support request quotes about the machine: the system, the display's one screen of
// the test fixture, and that no printer is reached.
TEST_F(Helpers, MachineFactsNameTheSystemTheScreensAndThePrinters) {
    const std::wstring system = GetSystemVersion();
    // rfind(prefix, 0) == 0 tests that the string starts with the prefix. Exactly two spaces means
    // three words, the first being Linux.
    EXPECT_EQ(system.rfind(L"Linux ", 0), 0u);
    EXPECT_EQ(std::count(system.begin(), system.end(), L' '), 2);
    const std::wstring video = GetVideoControllersInfo();
    EXPECT_EQ(video.rfind(L"Screen 1920x1080, ", 0), 0u);
    // The last eight characters are compared, which is exactly the length of ", 96 dpi".
    EXPECT_EQ(video.substr(video.size() - 8), L", 96 dpi");
    EXPECT_EQ(video.find(L"\r\n"), std::wstring::npos) << "one screen, one line";
    EXPECT_EQ(GetPrintersInfo(), L"No printers are installed");
}

TEST_F(Helpers, QuotedArgumentsComeBackUnchangedFromThePlatformsParsing) {
    // Several cases put runs of backslashes before a quote or at the end. The platform's parsing
    // treats backslashes as literal except before a quote, where each pair becomes one backslash,
    // so these cases test that the quoting doubles them correctly.
    const std::wstring arguments[] = {
        L"",
        L"plain",
        L"C:\\Program Files\\Dravik\\Dravik.exe",
        L"ends with a backslash\\",
        L"ends with two\\\\",
        L"a \"quoted\" word",
        L"\\\"backslash then quote",
        L"\\\\\"two backslashes then quote",
        L"\"",
        L"tab\tand  spaces",
        L"--to=someone@example.org",
        L"C:\\path\\\\ \\\" mixed\\\\\\",
        L"unicode \u00e9\u0436 \u4e2d",
    };
    for (const std::wstring& argument : arguments) {
        // The quoted argument sits between two other tokens. A quoting that leaked past its end
        // would change the count of 3 or alter "next", and an empty argument must still count as
        // one.
        const std::wstring line = L"program.exe " + Dravik::QuoteCommandLineArgument(argument) + L" next";
        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(argv, nullptr);
        ASSERT_EQ(count, 3) << pal::path::toNative(line);
        EXPECT_EQ(std::wstring(argv[1]), argument) << pal::path::toNative(line);
        EXPECT_EQ(std::wstring(argv[2]), L"next");
        // CommandLineToArgvW allocates the array as one block, which LocalFree releases.
        LocalFree(argv);
    }
}

TEST_F(Helpers, TheProgramKnowsItsOwnFile) {
    const std::wstring self = Dravik::GetProcessFileName();
    // The test binary's file name has no extension on this platform.
    EXPECT_EQ(pal::path::toNative(self).filename(), "DravikKernel_tests");
}

TEST_F(Helpers, FileHashIsTheSha512OfTheBytes) {
    const fs::path file = writeFile("abc.txt", "abc");
    std::vector<BYTE> hash;
    ASSERT_TRUE(Dravik::FileHash(pal::path::fromNative(file).c_str(), hash));
    // 64 bytes is 512 bits; only the first and last eight bytes are compared against the expected
    // digest.
    ASSERT_EQ(hash.size(), 64u);
    const BYTE start[] = {0xdd, 0xaf, 0x35, 0xa1, 0x93, 0x61, 0x7a, 0xba};
    const BYTE end[] = {0x2a, 0x9a, 0xc9, 0x4f, 0xa5, 0x4c, 0xa4, 0x9f};
    EXPECT_TRUE(std::equal(std::begin(start), std::end(start), hash.begin()));
    EXPECT_TRUE(std::equal(std::begin(end), std::end(end), hash.end() - 8));

    // A failed hash empties the vector rather than leaving the previous 64 bytes in it.
    EXPECT_FALSE(Dravik::FileHash(pal::path::fromNative(root() / "missing").c_str(), hash));
    EXPECT_TRUE(hash.empty());
}

TEST_F(Helpers, TemplateFolders) {
    const std::wstring program = DVAppendProgramPath(L"", 0, false);
    struct Case {
        const wchar_t* folder;
        std::wstring expected;
    };
    // A null or empty name falls back to the Prototypes folder under the program path, a relative
    // name is appended to the program path, and an absolute path comes back unchanged.
    const Case cases[] = {
        {nullptr, DVAppendProgramPath(L"Prototypes", 0, false)},
        {L"", DVAppendProgramPath(L"Prototypes", 0, false)},
        {L"My templates", DVAppendProgramPath(L"My templates", 0, false)},
        {L"D:\\Shared\\Templates", L"D:\\Shared\\Templates"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemplateFolderToFullPath(c.folder), c.expected) << (c.folder ? "given" : "none");
}

TEST_F(Helpers, RememberedFoldersBelongToTheCurrentSettings) {
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), L"");
    ASSERT_TRUE(CPathManager::SavePath(L"DialogOpen", L"D:\\Work"));
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), L"D:\\Work");
    // The current settings are copied to the Saved profile and then changed. Applying Saved brings
    // back D:\Work, which shows the remembered folder travels with the settings.
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Saved"));
    ASSERT_TRUE(CPathManager::SavePath(L"DialogOpen", L"E:\\Elsewhere"));
    ASSERT_TRUE(DravikProfileManager::Apply(L"Saved"));
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), L"D:\\Work");
    // An empty key is refused.
    EXPECT_FALSE(CPathManager::SavePath(L"", L"x"));
}

// A folder is kept only as long as a reader of the remembered folders takes it whole: a longer
// one is refused, and the one kept before stays.
TEST_F(Helpers, ARememberedFolderLongerThanItsReadersTakeIsRefused) {
    // "D:\\" is 3 characters, so the whole string is exactly kLongestPath characters long, built
    // from a character outside ASCII.
    const std::wstring longest = L"D:\\" + std::wstring(CPathManager::kLongestPath - 3, L'ф');
    ASSERT_TRUE(CPathManager::SavePath(L"DialogOpen", longest.c_str()));
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), longest);
    // One character more is refused, and the value stored before is kept.
    EXPECT_FALSE(CPathManager::SavePath(L"DialogOpen", (longest + L"x").c_str()));
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), longest);
}

TEST_F(Helpers, TheCrashContextAsksWhetherToRestart) {
    // The subclass only counts how often the restart is prepared.
    struct AppContext : GenerateDumpFileContext {
        void PrepareRestart() override { ++restarts; }
        int restarts = 0;
    };
    DVMessageBox::SetCaption(L"DRAVIK CAD Test");
    // Each pass scripts the reply before the report. The report returns 1 either way, and the
    // restart is prepared only on IDYES.
    for (const int reply : {IDYES, IDNO}) {
        AppContext context;
        // The product name comes from the message-box caption set just above.
        EXPECT_EQ(context.GetProductName(), L"DRAVIK CAD Test");
        answer(reply);
        EXPECT_EQ(GenerateDumpFileAndReportError(nullptr, &context), 1);
        EXPECT_EQ(context.restarts, reply == IDYES ? 1 : 0);
    }
}

// For WM_USER + 1 the procedure returns the sum of the two parameters, so a result of 40 + 2 = 42
// proves the message reached it.
LRESULT answeringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_USER + 1 ? static_cast<LRESULT>(wParam + lParam)
                                  : DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Helpers, ASafeSendReachesALiveWindowAndNeverAGoneOne) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = answeringProc;
    wc.lpszClassName = L"KernelSafeSendTest";
    RegisterClassW(&wc);
    HWND hwnd =
        CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(DravikSafeSendMessage(hwnd, WM_USER + 1, 40, 2), 42);
    DestroyWindow(hwnd);
    // After DestroyWindow the handle is stale, and the send gives 0, just as it does for a null
    // handle.
    EXPECT_EQ(DravikSafeSendMessage(hwnd, WM_USER + 1, 40, 2), 0);
    EXPECT_EQ(DravikSafeSendMessage(nullptr, WM_USER + 1, 40, 2), 0);
}

TEST_F(Helpers, APostReachesALiveWindowOnItsLoopAndAGoneOneIsRefused) {
    // The variable is static because a lambda used as a window procedure must be captureless to
    // convert to a function pointer, and a static local needs no capture.
    static int received = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_USER + 2)
            received += static_cast<int>(wParam + lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = L"KernelPostTest";
    RegisterClassW(&wc);
    HWND hwnd =
        CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    received = 0;
    EXPECT_TRUE(DravikPostMessage(hwnd, WM_USER + 2, 40, 2));
    // A posted message is queued and only handled when the loop dispatches it.
    EXPECT_EQ(received, 0) << "a post waits for the loop";
    MSG msg{};
    // Draining the queue dispatches the posted message, so 40 + 2 is added.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(received, 42);
    DestroyWindow(hwnd);
    // Posting to a destroyed or null handle returns false.
    EXPECT_FALSE(DravikPostMessage(hwnd, WM_USER + 2, 40, 2));
    EXPECT_FALSE(DravikPostMessage(nullptr, WM_USER + 2, 40, 2));
}

TEST_F(Helpers, TheCountryFollowsTheSessionLanguage) {
    struct Case {
        const wchar_t* language;
        Country country;
    };
    // A language with no country of its own, here Tur, falls back to English.
    const Case cases[] = {
        {L"Rus", Russian}, {L"Ger", German}, {L"Cze", Czech}, {L"Eng", English}, {L"Tur", English}};
    for (const Case& c : cases) {
        GlobalContainer::Instance().InitSessionLocale(c.language, true, 0);
        EXPECT_EQ(COUNTRY, c.country) << pal::path::toNative(c.language);
    }
    EXPECT_GT(DVGetBuildTime(), 0);
}

TEST_F(Helpers, AFakedActiveMainFrameLastsItsScopeAndNests) {
    // These values are compared only; the test never uses them as frames.
    auto* used = reinterpret_cast<CFrameWnd*>(0x1000);
    auto* loading = reinterpret_cast<CFrameWnd*>(0x2000);
    // Each fake replaces the active frame for its scope and restores the previous one on exit,
    // innermost first. A fake of nullptr still overrides the frame.
    UIModule::SetActiveMainFrame(used);
    {
        UIModule::FakeActiveMainFrameManager outer(loading);
        EXPECT_EQ(UIModule::GetActiveMainFrame(), loading);
        {
            UIModule::FakeActiveMainFrameManager none(nullptr);
            EXPECT_EQ(UIModule::GetActiveMainFrame(), nullptr) << "faking no frame is faking too";
        }
        EXPECT_EQ(UIModule::GetActiveMainFrame(), loading);
    }
    EXPECT_EQ(UIModule::GetActiveMainFrame(), used);
}

TEST_F(Helpers, TheKernelsCrashContextResetsTheCancellationWindow) {
    // The handle value is only compared with what is read back.
    UIModule::SetCancellationWindow(reinterpret_cast<HWND>(0x42));
    GenerateDumpFileContext context;
    // Replying IDNO declines the restart; the base context still clears the cancellation window.
    answer(IDNO);
    GenerateDumpFileAndReportError(nullptr, &context);
    EXPECT_EQ(UIModule::GetCancellationWindow(), nullptr);
}

TEST_F(Helpers, ThemeChangesReachTheirListenersWithTheTheme) {
    struct Listener : TypedApplicationEventListener<ThemeChangedArgs::kEvent> {
        void OnApplicationEvent(int, ApplicationEventArgs& args) override {
            // Events whose arguments are not ThemeChangedArgs leave heard empty.
            if (auto* theme = dynamic_cast<ThemeChangedArgs*>(&args))
                heard = theme->Name + L"/" + std::to_wstring(theme->Number);
        }
        std::wstring heard;
    } listener;
    // Theme 3 named Dark is heard as "Dark/3".
    ApplicationEventManager::runEvent(ThemeChangedArgs::kEvent, ThemeChangedArgs(3, L"Dark"));
    EXPECT_EQ(listener.heard, L"Dark/3");
}

TEST_F(Helpers, TheMacroManagerExistsOnceInitialisedAndKeepsItsConfiguration) {
    // No instance exists until it is initialised, and a second initialisation returns the same
    // pointer.
    EXPECT_EQ(MacroManagerInstance(), nullptr);
    IMacroManager* macros = InitializeMacroManagerInstance();
    ASSERT_NE(macros, nullptr);
    EXPECT_EQ(InitializeMacroManagerInstance(), macros) << "made once";
    macros->SetConfiguration(L"Macros=C:\\Macros");
    EXPECT_EQ(MacroManagerInstance()->GetConfiguration(), L"Macros=C:\\Macros");
    // An unknown macro name gives false.
    EXPECT_FALSE(macros->RunMacro(L"Nothing", nullptr));
    macros->SetTheme(L"Dark");
    EXPECT_EQ(macros->GetTheme(), L"Dark");
}

TEST_F(Helpers, BackgroundTasksPauseAndResume) {
    auto& indicator = dvrt::StatusLineBkProcManager::Instance();
    indicator.Pause();
    EXPECT_TRUE(indicator.IsPaused());
    indicator.Resume();
    EXPECT_FALSE(indicator.IsPaused());
    // One Idle call is expected to give a count of 1, so the count starts at zero in each test.
    dvrt::TaskManager::Idle();
    EXPECT_EQ(dvrt::TaskManager::Instance().GetIdleCount(), 1u);
}

// The kernel reads the modifiers as the key message it is handling found them (the states of the
// messages taken from the queue so far), whichever other keys are down with them.
TEST_F(Helpers, TheModifierStatesAreThoseOfTheKeysHeldAtTheMessageTaken) {
    // A visible, focused edit window receives the simulated key messages on this thread.
    HWND window = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 40, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);
    struct Case {
        std::vector<int> held;
        bool control;
        bool shift;
    };
    // Alt with a letter sets neither modifier, and Control still reads as held with Alt and a
    // letter down too.
    const Case cases[] = {
        {{}, false, false},
        {{VK_CONTROL}, true, false},
        {{VK_SHIFT}, false, true},
        {{VK_CONTROL, VK_SHIFT}, true, true},
        {{VK_MENU, 'B'}, false, false},
        {{VK_CONTROL, VK_MENU, 'B'}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys held: " << testing::PrintToString(c.held));
        for (int key : c.held)
            pal::test::keyDown(key);
        // The keys are down but their messages are still queued, so both states still read false.
        EXPECT_FALSE(DVGetControlKeyState() || DVGetShiftKeyState()) << "not yet taken from the queue";
        pal::test::pump();
        EXPECT_EQ(DVGetControlKeyState(), c.control);
        EXPECT_EQ(DVGetShiftKeyState(), c.shift);
        for (int key : c.held)
            pal::test::keyUp(key);
        // Pumping takes the key-up messages, after which both states read false again.
        pal::test::pump();
        EXPECT_FALSE(DVGetControlKeyState() || DVGetShiftKeyState()) << "all let go";
    }
    DestroyWindow(window);
}

} // namespace

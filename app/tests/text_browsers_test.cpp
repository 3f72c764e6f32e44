// The text-browser plug-ins: the list read from "TextBrowsers.ini", the key commands that pick
// a browser, loading on first use (and telling a failed load once), the plug-ins' failures kept
// from the kernel, each plug-in unloaded once, and the frame of the metafile a text becomes.
#include "main_initialisation_fixture.h"

#include "app/ServerAppProxy.h"
#include "app/TextBrowsers.h"

#include "DVDiagnostics/Module.h"
#include "DravikKernel/Fonts.h"
#include "DravikKernel/KernelServices.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "win/com/guid.h"
#include "win/controls/edit.h"
#include "win/gdi.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

using dvapp::textbrowser::KeyForCommand;
using dvapp::textbrowser::MetafileFrameOf;

constexpr const char* kSample = "DVSampleTextBrowser.dll";
constexpr const char* kFaulty = "DVFaultyTextBrowser.dll";

// Commands 3000 to 3025 stand for 'A' to 'Z' and 3026 to 3035 for '0' to '9', with Control off;
// 4000 to 4035 are the same keys with Control on. The controlHeld argument is ignored for these,
// so 3000 with it set still gives no Control.
TEST(TextBrowserKeys, EachKeyCommandStandsForItsKeyAndControlState) {
    struct Case {
        UINT command;
        bool controlHeld;
        UINT key;
        bool control;
    };
    // The 1000s are function and editing keys: 1001 to 1010 are F1 to F10, 1032 to 1041 give them
    // again, 1022 to 1031 are F1 to F10 with Control, and 1011 to 1021 run from Insert to Escape.
    // Any command outside these ranges, such as 2999, 4036, 1000 or 1042, comes back as its own
    // number with Control taken from controlHeld.
    const Case cases[] = {
        {3000, true, 'A', false},        {3001, false, 'B', false},       {3025, false, 'Z', false},
        {3026, false, '0', false},       {3035, true, '9', false},        {4000, false, 'A', true},
        {4025, false, 'Z', true},        {4026, false, '0', true},        {4035, false, '9', true},
        {1001, true, VK_F1, false},      {1032, false, VK_F1, false},     {1002, false, VK_F1 + 1, false},
        {1010, false, VK_F10, false},    {1033, false, VK_F1 + 1, false}, {1041, false, VK_F10, false},
        {1022, false, VK_F1, true},      {1031, false, VK_F10, true},     {1051, false, VK_F11, false},
        {1055, false, VK_F11, false},    {1052, false, VK_F12, false},    {1056, false, VK_F12, false},
        {1053, false, VK_F11, true},     {1054, false, VK_F12, true},     {1011, false, VK_INSERT, false},
        {1012, false, VK_DELETE, false}, {1013, false, VK_HOME, false},   {1014, false, VK_END, false},
        {1015, false, VK_PRIOR, false},  {1016, false, VK_NEXT, false},   {1017, false, VK_UP, false},
        {1018, false, VK_DOWN, false},   {1019, false, VK_RIGHT, false},  {1020, false, VK_LEFT, false},
        {1021, true, VK_ESCAPE, false},  {2999, true, 2999, true},        {4036, false, 4036, false},
        {1000, true, 1000, true},        {1042, false, 1042, false},
    };
    for (const Case& c : cases) {
        // The command number is also the stream message, so a failure shows which case broke.
        const auto got = KeyForCommand(c.command, c.controlHeld);
        EXPECT_EQ(got.key, c.key) << c.command;
        EXPECT_EQ(got.control, c.control) << c.command;
    }
}

TEST(TextBrowserMetafile, TheFrameScalesEveryTextBelowTheLargestCoordinate) {
    // 96 pixels to the inch over 25.4 mm gives about 3.78 pixels per millimetre.
    constexpr double kPixelsPerMm = 96.0 / 25.4;
    struct Case {
        const char* what;
        double width, height;
        // frame is in hundredths of a millimetre, viewport in pixels, and window is viewport
        // divided by divisor, rounded.
        long frameWidth, frameHeight, viewportWidth, viewportHeight, divisor, windowWidth, windowHeight;
    };
    // Traced for "usual": 50 mm by 10 mm gives a frame of 5000 by 1000, a viewport of 188.98 by
    // 37.8 rounded to 189 by 38, and divisor 1. For "1 km": 3779528 pixels across needs divisor
    // 119, the first whose quotient, 31761, stays within 32000 (118 gives 32030). The height, 945,
    // becomes 8.
    const Case cases[] = {
        // No extent at all: the box of -1 to 1.
        {"empty", 0.0, 0.0, 200, 200, 8, 8, 1, 8, 8},
        {"a point high", 5.0, 1e-12, 200, 200, 8, 8, 1, 8, 8},
        // Less than a pixel: the divisor is 1, never 0.
        {"tiny", 0.01, 0.02, 1, 2, 0, 0, 1, 0, 0},
        {"usual", 50.0, 10.0, 5000, 1000, 189, 38, 1, 189, 38},
        {"at the limit", 8466.0, 10.0, 846600, 1000, 31997, 38, 1, 31997, 38},
        {"1 km", 1e6, 250.0, 100000000, 25000, 3779528, 945, 119, 31761, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = MetafileFrameOf(c.width, c.height, kPixelsPerMm);
        EXPECT_EQ(f.frameWidth, c.frameWidth);
        EXPECT_EQ(f.frameHeight, c.frameHeight);
        EXPECT_EQ(f.viewportWidth, c.viewportWidth);
        EXPECT_EQ(f.viewportHeight, c.viewportHeight);
        EXPECT_EQ(f.divisor, c.divisor);
        EXPECT_EQ(f.windowWidth, c.windowWidth);
        EXPECT_EQ(f.windowHeight, c.windowHeight);
        // This bound holds in every case; it is the limit the divisor is chosen to keep.
        EXPECT_LE(std::max(f.windowWidth, f.windowHeight), 32000);
    }
    // With null buffer, size and text pointers there is no editor to open and no picture.
    EXPECT_EQ(dvapp::textbrowser::CreateEnhMetafileFromRichText(nullptr, nullptr, nullptr), nullptr)
        << "no buffer and no size: nothing to edit";
}

class TextBrowsers : public MainInitialisation {
protected:
    // Unloading before the base TearDown means each test's plug-ins are shut down while the
    // fixture's environment still exists.
    void TearDown() override {
        browsers.Unload();
        MainInitialisation::TearDown();
    }

    // Reads the list from a file of the test's own.
    void load(const std::string& ini) {
        // Each test writes its own list, so one test's browsers never show up in another's.
        const auto path = writeFile("plugins/TextBrowsers.ini", ini);
        browsers.Load(pal::path::fromNative(path).c_str());
    }

    // The test plug-ins record each call they receive under their library's name; this reads that
    // record back.
    static std::vector<std::string> tracedOf(const char* library) { return dvtrace::test::callsOf(library); }

    // Library names in array order, which is the order the sections come in the file.
    std::vector<std::wstring> libraries() const {
        std::vector<std::wstring> names;
        for (INT_PTR i = 0; i < browsers.GetSize(); ++i)
            names.push_back(browsers[i]->m_library);
        return names;
    }

    CTextBowserArray browsers;
};

TEST_F(TextBrowsers, TheListKeepsSectionsWithALibraryAndAKeyInFileOrder) {
    // Only One, Two and Three survive. Sections with no DLL, an empty DLL, no Char or Char=0 are
    // dropped, and Alt=7 counts as set because any nonzero value does.
    load("[One]\nDLL=One.dll\nChar=66\nControl=1\nShift=1\nAlt=7\nModal=1\nPDM=1\nStandard=1\nText=First\n"
         "[NoLibrary]\nChar=67\n[EmptyLibrary]\nDLL=\nChar=67\n[NoKey]\nDLL=NoKey.dll\n[KeyZero]\nDLL=Zero."
         "dll\nChar=0\n"
         "[Two]\nDLL=Two.dll\nChar=112\n"
         "[Three]\nDLL=Three.dll\nChar=113\nStandard=1\nText=Third\n");
    EXPECT_EQ(libraries(), (std::vector<std::wstring>{L"One.dll", L"Two.dll", L"Three.dll"}));
    const CTextBrowser& one = *browsers[0];
    EXPECT_EQ(one.m_key, 66u);
    EXPECT_TRUE(one.m_control && one.m_shift && one.m_alt && one.m_modal && one.m_needsPdm && one.m_standard);
    EXPECT_EQ(one.m_caption, L"First");
    const CTextBrowser& two = *browsers[1];
    EXPECT_FALSE(two.m_control || two.m_shift || two.m_alt || two.m_modal || two.m_needsPdm ||
                 two.m_standard);
    EXPECT_EQ(two.m_caption, L"");
    EXPECT_EQ(two.m_module, nullptr) << "nothing is loaded before it is needed";
    // Both One and Three are standard, and the later section wins, so the answer is 2.
    EXPECT_EQ(browsers.GetStandardIndex(), 2) << "the later standard section wins";

    // Loading again replaces the list instead of adding to it.
    load("");
    EXPECT_EQ(browsers.GetSize(), 0);
    // With nothing in the list the standard index falls back to 0, yet Browse(-1) still finds
    // nothing to run.
    EXPECT_EQ(browsers.GetStandardIndex(), 0);
    EXPECT_FALSE(browsers.Browse(-1, nullptr, L"")) << "an empty list browses nothing";
}

TEST_F(TextBrowsers, BinaryOrHugeFilesGiveWhatTheyHoldAndNothingElse) {
    std::string binary;
    // The bytes form a fixed pattern, not a file anyone wrote; the only requirement is that
    // whatever the parser keeps follows the same rules as a written file.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);
    load(binary);
    for (INT_PTR i = 0; i < browsers.GetSize(); ++i)
        EXPECT_NE(browsers[i]->m_key, 0u);
    // An index beyond the list gives false; nothing is loaded.
    EXPECT_FALSE(browsers.Browse(5000, nullptr, L""));

    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "[S" + std::to_string(i) + "]\nDLL=Missing" + std::to_string(i) +
                ".dll\nChar=" + std::to_string(65 + i % 26) + "\n";
    // None of these libraries exist, and none are loaded because nothing is browsed, so all 1000
    // sections are kept.
    load(many);
    ASSERT_EQ(browsers.GetSize(), 1000);
    EXPECT_EQ(browsers[999]->m_library, L"Missing999.dll");
    std::vector<std::wstring> captions;
    browsers.GetCaptions(captions);
    // GetCaptions returns every entry; limiting the list to ten is the job of the kernel's menu
    // request.
    EXPECT_EQ(captions.size(), 1000u) << "the array keeps all; the kernel's menu takes ten";
}

TEST_F(TextBrowsers, ABrowserIsChosenByIndexStandardOrLibraryName) {
    load(std::string("[Faulty]\nDLL=") + kFaulty + "\nChar=65\n[Sample]\nDLL=" + kSample +
         "\nChar=66\nStandard=1\n");
    struct Case {
        int index;
        const wchar_t* text;
        bool browses;
        const char* browsed; // the library whose "Browse" ran
    };
    // When the text is non-empty it names a library, matched against the whole file name without
    // regard to case; it overrides the index, even an index out of range such as 7. A name that
    // matches no library, or one without ".dll", fails even when the index is valid. Index -1
    // selects the standard browser.
    const Case cases[] = {
        {0, L"", true, kFaulty},
        {1, nullptr, true, kSample},
        {-1, L"", true, kSample},
        {2, L"", false, nullptr},
        {7, L"dvsampletextbrowser.DLL", true, kSample},
        {0, L"Other.dll", false, nullptr},
        {0, L"DVSampleTextBrowser", false, nullptr},
    };
    for (const Case& c : cases) {
        // Clearing the trace before each case means the calls found belong to that case only.
        dvtrace::test::clear();
        EXPECT_EQ(browsers.Browse(c.index, nullptr, c.text), c.browses) << c.index;
        for (const char* library : {kSample, kFaulty}) {
            const auto calls = tracedOf(library);
            const bool browsed = std::find(calls.begin(), calls.end(), "Browse") != calls.end();
            EXPECT_EQ(browsed, c.browsed == library) << c.index << " " << library;
            if (browsed) {
                // The metafile callback is registered after each browse, so its registration is
                // the last call traced.
                EXPECT_EQ(calls.back(), "RegistrerCreateEnhMetafileCallback")
                    << "the metafile callback follows every browse";
            }
        }
    }
}

TEST_F(TextBrowsers, ALibraryThatCannotBeLoadedIsToldOnceAndNeverTriedAgain) {
    // The file ends in .dll but holds text, so it exists and still fails to load, the second
    // failure besides the missing library.
    const auto notLibrary = writeFile("plugins/Notes.dll", "these are notes, not a library\n");
    load("[Missing]\nDLL=NoSuchBrowser.dll\nChar=65\n[Text]\nDLL=" + notLibrary.string() +
         "\nChar=66\n[Sample]\nDLL=" + kSample + "\nChar=67\n");
    // The load failure message comes from the string resource the program uses for it.
    const std::string told = pal::text::toUtf8(DVLoadString(11660));
    ASSERT_FALSE(told.empty());
    for (int index : {0, 1}) {
        // Only one answer is queued per index: the first Browse shows the message, and the second
        // must not show another.
        answer(IDOK);
        EXPECT_FALSE(browsers.Browse(index, nullptr, L""));
        EXPECT_FALSE(browsers.Browse(index, nullptr, L"")) << "silently the second time";
        // The flag keeps the failed library from being tried again until the list is reloaded.
        EXPECT_TRUE(browsers[index]->m_loadFailed);
    }
    EXPECT_EQ(boxes(), (std::vector<std::string>{told, told}));
    browsers.InitializeProfileItems();
    EXPECT_EQ(boxes().size(), 2u) << "registering profile items never tells";
    // The sample was never browsed, yet it still receives InitializeProfileItems once, while the
    // two broken libraries are skipped without a message.
    EXPECT_EQ(countCalls(kSample, "InitializeProfileItems"), 1u) << "the loadable one still registers";
}

TEST_F(TextBrowsers, WhatABrowserThrowsIsToldWhenItIsTheClassLibrarysAndOtherwiseSwallowed) {
    load(std::string("[Faulty]\nDLL=") + kFaulty + "\nChar=65\n");
    // The faulty plug-in reads the int behind the request pointer: 0 succeeds, 2 fails with
    // nothing shown, 1 fails with a message box.
    int request = 0;
    EXPECT_TRUE(browsers.Browse(0, &request, L""));
    request = 2;
    EXPECT_FALSE(browsers.Browse(0, &request, L""));
    EXPECT_TRUE(boxes().empty());
    request = 1;
    answer(IDOK);
    EXPECT_FALSE(browsers.Browse(0, &request, L""));
    const auto texts = boxes();
    ASSERT_EQ(texts.size(), 1u);
    // The box text starts with the fixed prefix and then the thrown message.
    EXPECT_EQ(texts[0].rfind("Text browser error: ", 0), 0u) << texts[0];
    EXPECT_GT(texts[0].size(), std::string("Text browser error: ").size()) << "with the exception's message";
    for (const auto& entry : journal("prompt")) {
        if (entry.get("kind") == "MessageBox") {
            EXPECT_EQ(entry.get("flags"), std::to_string(MB_ICONERROR));
        }
    }
    // Three browses ran, the two failed ones included, and each was followed by a callback
    // registration.
    EXPECT_EQ(countCalls(kFaulty, "RegistrerCreateEnhMetafileCallback"), 3u) << "also after a failed browse";
    request = 0;
    EXPECT_TRUE(browsers.Browse(0, &request, L"")) << "the browser stays usable";
}

TEST_F(TextBrowsers, EachPluginIsUnloadedOnceWhicheverShutDownComesFirst) {
    load(std::string("[Sample]\nDLL=") + kSample + "\nChar=65\n");
    ASSERT_TRUE(browsers.Browse(0, nullptr, L""));
    // The second Unload finds nothing loaded and must not call shutdown again.
    browsers.Unload();
    browsers.Unload();
    EXPECT_EQ(countCalls(kSample, "shutdown"), 1u);

    // Unloading releases the module but keeps the list entry, so the next Browse loads it again.
    ASSERT_TRUE(browsers.Browse(0, nullptr, L"")) << "an unloaded browser loads again when needed";
    // After shutdownAll the following Unload and the reload of an empty list must not shut the
    // sample down a second time; the count rises by one, to 2.
    Dravik::Module::shutdownAll(); // the program's end shuts every module down first
    browsers.Unload();
    load(""); // the list goes
    EXPECT_EQ(countCalls(kSample, "shutdown"), 2u);
}

// Key commands name a browser by its key, its Control and the Shift state at the time; Alt is
// not compared.
TEST_F(TextBrowsers, AKeyCommandFindsTheBrowserOfItsKeyControlAndTheShiftStateNow) {
    // All three B sections use key 66 and differ in Control, Shift and Alt; Char=113 is VK_F2.
    load("[CtrlB]\nDLL=CtrlB.dll\nChar=66\nControl=1\n[ShiftB]\nDLL=ShiftB.dll\nChar=66\nShift=1\n"
         "[B]\nDLL=B.dll\nChar=66\nAlt=1\n[F2]\nDLL=F2.dll\nChar=113\n");
    struct Case {
        UINT command;
        bool shift;
        int index;
    };
    // Command 3001 is B without Control, so it finds the plain B, which has Alt (index 2), or the
    // Shift B (index 1) while Shift is down. Command 4001 is Ctrl+B, found only while Shift is up.
    // Command 3002 is C, which no section has. Command 66 is outside the command ranges and so
    // stands for key 66 without Control.
    const Case cases[] = {
        {3001, false, 2}, {3001, true, 1},  {4001, false, 0},  {4001, true, -1},
        {1002, false, 3}, {1002, true, -1}, {3002, false, -1}, {66, false, 2},
    };
    // The Shift state is the one of the key messages taken so far: a window takes them.
    HWND window = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 40, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Focus must be on this window, or the simulated Shift key would not reach a window of this
    // thread and the Shift state would not change.
    SetForegroundWindow(window);
    SetFocus(window);
    for (const Case& c : cases) {
        if (c.shift) {
            pal::test::keyDown(VK_SHIFT);
            // Pumping delivers the key message, so the Shift state is up to date before the
            // lookup.
            pal::test::pump();
        }
        EXPECT_EQ(browsers.FindByCommand(c.command), c.index) << c.command << (c.shift ? " with Shift" : "");
        if (c.shift) {
            pal::test::keyUp(VK_SHIFT);
            pal::test::pump();
        }
    }
    DestroyWindow(window);
}

TEST_F(TextBrowsers, OnlyLoadedBrowsersHearOfProfilesAndEdits) {
    load(std::string("[Faulty]\nDLL=") + kFaulty + "\nChar=65\n[Sample]\nDLL=" + kSample + "\nChar=66\n");
    // Only the sample, index 1, is loaded; the faulty plug-in is never browsed.
    ASSERT_TRUE(browsers.Browse(1, nullptr, L""));
    browsers.WriteProfiles();
    browsers.SetEdit(nullptr);
    EXPECT_EQ(countCalls(kSample, "WriteProfile"), 1u);
    EXPECT_EQ(countCalls(kSample, "SetEdit"), 1u);
    // An entry that is not loaded is not loaded by these calls, and its plug-in sees no calls at
    // all.
    EXPECT_TRUE(tracedOf(kFaulty).empty());
}

// The program's own list: the bundled sample beside it, loaded by the kernel's first key
// command, putting its phrase in the edit the kernel handed over.
TEST_F(TextBrowsers, TheBundledSampleLoadsOnTheFirstKeyCommandAndFillsTheKernelsEdit) {
    ASSERT_TRUE(start());
    ServerAppProxy& proxy = app->GetServerAppProxy();
    // The entry is its caption, a tab, and its shortcut, in the form the kernel's menu shows.
    EXPECT_EQ(proxy.GetTextBrowserNames(true), std::vector<std::wstring>{L"Ready phrases\tCtrl+B"});
    EXPECT_TRUE(tracedOf(kSample).empty()) << "start-up reads the list and loads nothing";

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), onlyFrame(), 100));
    edit.SetWindowText(L"Note: ");
    edit.SetSel(6, 6);
    proxy.SetTextBrowserEdit(edit.m_hWnd);
    EXPECT_TRUE(tracedOf(kSample).empty()) << "an edit reaches loaded browsers only";

    // The bundled sample is bound to Ctrl+B, so 3001, B without Control, matches nothing and
    // nothing is loaded.
    EXPECT_FALSE(proxy.BrowseTextByKey(3001, 0, nullptr, L"")) << "B without Control names no browser";
    EXPECT_TRUE(tracedOf(kSample).empty());
    // The first matching key command loads the sample and browses, followed as usual by the
    // callback registration.
    ASSERT_TRUE(proxy.BrowseTextByKey(4001, 0, nullptr, L""));
    EXPECT_EQ(tracedOf(kSample), (std::vector<std::string>{"Browse", "RegistrerCreateEnhMetafileCallback"}));
    EXPECT_FALSE(app->GetProfileStringW(L"TemplatExplorer", L"LastOpenFileName", L"").IsEmpty())
        << "the dictionary has a name before any browser runs";

    // Handing over the edit again now reaches the sample, which is loaded.
    proxy.SetTextBrowserEdit(edit.m_hWnd);
    answer(IDOK); // the browser has the program's editor now: the phrase is confirmed there
    ASSERT_TRUE(proxy.BrowseText(-1, nullptr, L""));
    CString text;
    edit.GetWindowText(text);
    // The phrase goes in at the caret, which SetSel put at 6, right after "Note: ".
    EXPECT_EQ(text, L"Note: Ready phrase");
    edit.DestroyWindow();

    stop();
    // stop() unloads the list, and the sample is shut down exactly once.
    EXPECT_EQ(countCalls(kSample, "shutdown"), 1u) << "unloaded once at the end";
}

TEST_F(TextBrowsers, TheKernelsMenuGetsAtMostTenCaptionsWhenItAsksSoAndPdmBrowsersOnlyWhileConnected) {
    ASSERT_TRUE(start());
    ServerAppProxy& proxy = app->GetServerAppProxy();
    // In both rounds the PDM section is left out of every list, so 10 browsers give exactly ten
    // entries; with 11 the limited list is cut to ten while the full list has all eleven.
    for (const int count : {10, 11}) {
        std::string ini = "[Pdm]\nDLL=Pdm.dll\nChar=80\nPDM=1\nText=Needs PDM\n";
        for (int i = 0; i < count; ++i)
            ini += "[B" + std::to_string(i) + "]\nDLL=B" + std::to_string(i) +
                   ".dll\nChar=" + std::to_string(112 + i) + "\nShift=" + std::to_string(i % 2) +
                   "\nAlt=" + std::to_string(i % 2) + "\nText=Browser " + std::to_string(i) + "\n";
        const auto path = writeFile("menu/TextBrowsers.ini", ini);
        // This replaces the running program's own list, which is the list the proxy reports.
        app->GetTextBrowsers().Load(pal::path::fromNative(path).c_str());
        const auto limited = proxy.GetTextBrowserNames(true);
        EXPECT_EQ(limited.size(), 10u) << count;
        EXPECT_EQ(proxy.GetTextBrowserNames(false).size(), static_cast<size_t>(count));
        ASSERT_GE(limited.size(), 2u);
        EXPECT_EQ(limited[0], L"Browser 0\tF1");
        EXPECT_EQ(limited[1], L"Browser 1\tShift+Alt+F2");
    }
}

// The picture's frame in hundredths of a millimetre.
SIZE frameOf(HENHMETAFILE picture) {
    ENHMETAHEADER header{};
    // A header that cannot be read gives 0 by 0, which no case expects, so such a picture fails
    // the frame checks.
    if (GetEnhMetaFileHeader(picture, sizeof header, &header) != sizeof header)
        return SIZE{};
    // rclFrame is in hundredths of a millimetre, as the enhanced metafile header defines it.
    return SIZE{header.rclFrame.right - header.rclFrame.left, header.rclFrame.bottom - header.rclFrame.top};
}

// The picture played at `pixelsPerMm` on white: the pixels, and how many are not white.
struct Played {
    pal::gdi::Surface pixels;
    int inked = 0;
};
Played play(HENHMETAFILE picture, double pixelsPerMm) {
    const SIZE frame = frameOf(picture);
    // Hundredths of a millimetre times pixels per millimetre, divided by 100; for example 5000 at
    // 4 pixels per millimetre gives 200, plus 1 so that a partial pixel at the edge is still
    // counted.
    const int width = static_cast<int>(frame.cx * pixelsPerMm / 100) + 1;
    const int height = static_cast<int>(frame.cy * pixelsPerMm / 100) + 1;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    // The white background makes any pixel that is not white ink from the picture.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(dc, picture, &all);
    Played played;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            played.inked += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
    // The bitmap is selected out of the DC before it is read into the surface and deleted.
    SelectObject(dc, previous);
    played.pixels = pal::gdi::surfaceOf(bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return played;
}

// What a plug-in hands the program's editor and what comes back: the text confirmed or not, a
// rich-text buffer or none, and the picture of the text framed by its extent.
TEST_F(TextBrowsers, TheCallbackEditsTheTextAndAnswersItsPictureFramedByItsExtent) {
    const std::wstring kernelsFont = g_csDefaultFontName;
    struct Case {
        const char* what;
        std::optional<std::string> buffer; // a buffer handed in, or none
        const wchar_t* text;
        int answer;             // 0: the editor must not open
        bool picture;           // a picture comes back
        const wchar_t* textOut; // the text afterwards
        bool newBuffer;         // a new buffer comes back
        SIZE frame;             // the frame when known exactly, or 0 by 0
    };
    // The answer queued for the editor decides the result. A cancelled edit still returns a
    // picture, but the text and buffer stay unchanged. A buffer that is not rich text opens no
    // editor and returns no picture. An empty text is framed by the 2 mm box of the frame test,
    // 200 by 200.
    const Case cases[] = {
        {"a text, confirmed", std::nullopt, L"Ready phrase", IDOK, true, L"Ready phrase", false, {}},
        {"a buffer, confirmed",
         std::string("\xD0\xA0\xD0\xB0\xD0\xB7\xD0\xBC\xD0\xB5\xD1\x80 40"),
         L"",
         IDOK,
         true,
         L"Размер 40",
         true,
         {}},
        {"a buffer, cancelled", std::string("Kept"), L"as it was", IDCANCEL, true, L"as it was", false, {}},
        {"no buffer yet, confirmed", std::string(), L"Two\nlines", IDOK, true, L"Two\nlines", true, {}},
        {"nothing at all", std::string(), L"", IDOK, true, L"", true, {200, 200}},
        {"a buffer that is no rich text",
         std::string("\xFF\xFE\x00\x01", 4),
         L"kept",
         0,
         false,
         L"kept",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BYTE* handedIn = nullptr;
        // An empty string means a size is passed but no buffer exists yet; a null optional means
        // no size pointer at all.
        if (c.buffer && !c.buffer->empty()) {
            handedIn = static_cast<BYTE*>(CoTaskMemAlloc(c.buffer->size()));
            std::memcpy(handedIn, c.buffer->data(), c.buffer->size());
        }
        BYTE* buffer = handedIn;
        DWORD size = c.buffer ? static_cast<DWORD>(c.buffer->size()) : 0;
        CString text = c.text;
        if (c.answer != 0)
            answer(c.answer);
        const HENHMETAFILE picture =
            dvapp::textbrowser::CreateEnhMetafileFromRichText(&buffer, c.buffer ? &size : nullptr, &text);
        EXPECT_EQ(picture != nullptr, c.picture);
        EXPECT_EQ(std::wstring(text), c.textOut);
        // The function changes the kernel's default font while it works and must put it back.
        EXPECT_EQ(g_csDefaultFontName, kernelsFont) << "the kernel's font comes back";
        if (c.newBuffer) {
            ASSERT_NE(buffer, handedIn);
            // The returned buffer holds the confirmed text in UTF-8 with the size given back, and
            // the caller frees it with CoTaskMemFree.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), size), pal::text::toUtf8(c.textOut));
            CoTaskMemFree(buffer);
        } else {
            EXPECT_EQ(buffer, handedIn) << "the plug-in's buffer stays where it was";
            EXPECT_EQ(size, c.buffer ? c.buffer->size() : 0u);
        }
        // Freed in every case; CoTaskMemFree accepts null, so cases that handed in nothing are
        // fine.
        CoTaskMemFree(handedIn);
        if (picture == nullptr)
            continue;
        const SIZE frame = frameOf(picture);
        if (c.frame.cx != 0) {
            EXPECT_EQ(frame.cx, c.frame.cx);
            EXPECT_EQ(frame.cy, c.frame.cy);
        } else {
            // A line of the 5 mm text is between 5 and 10 mm high; a phrase is wider than high.
            const int lines = std::wstring(c.textOut).find(L'\n') == std::wstring::npos ? 1 : 2;
            // Example: one line gives a frame height between 500 and 1000 hundredths, and two
            // lines give between 1000 and 2000.
            EXPECT_GT(frame.cy, lines * 500);
            EXPECT_LT(frame.cy, lines * 1000);
            EXPECT_GT(frame.cx, frame.cy / lines);
            EXPECT_GT(play(picture, 4.0).inked, 50) << "the text shows when the picture is played";
        }
        DeleteEnhMetaFile(picture);
    }
    EXPECT_EQ(dvapp::textbrowser::CreateEnhMetafileFromRichText(nullptr, nullptr, nullptr), nullptr);
}

// Played at any size the picture shows the text itself: four times as large, its ink covers
// about sixteen times the pixels. Kept as a snapshot to look at.
TEST_F(TextBrowsers, ThePictureOfATextScalesAsTextAndIsKeptToLookAt) {
    CString text = L"Ready phrase\nRoughness Ra 3.2";
    BYTE* buffer = nullptr;
    DWORD size = 0;
    answer(IDOK);
    // Starting from no buffer, a confirmed edit returns a new buffer, which is freed at once
    // because only the picture is examined.
    const HENHMETAFILE picture = dvapp::textbrowser::CreateEnhMetafileFromRichText(&buffer, &size, &text);
    ASSERT_NE(picture, nullptr);
    CoTaskMemFree(buffer);
    const Played small = play(picture, 4.0);
    const Played large = play(picture, 16.0);
    ASSERT_GT(small.inked, 50);
    // Four times the pixels per millimetre is sixteen times the area; the bounds of 8 and 32 allow
    // for how glyph edges round.
    EXPECT_GT(large.inked, 8 * small.inked);
    EXPECT_LT(large.inked, 32 * small.inked);
    EXPECT_TRUE(pal::test::keepSnapshot(large.pixels, "text-browser-picture"));
    wchar_t description[32] = {};
    const UINT length = GetEnhMetaFileDescriptionW(picture, 32, description);
    // The description holds the application name and a title, each ended by a null, plus a final
    // null: 17 characters.
    EXPECT_EQ(std::wstring(description, length), std::wstring(L"DRAVIK CAD\0Text\0\0", 17));
    DeleteEnhMetaFile(picture);
}

// A text whose picture has more pixels across than 32000 is drawn in logical units the metafile
// scales up: its ink still spans the whole frame, not the part the logical units would cover.
TEST_F(TextBrowsers, AVeryLongTextIsDrawnScaledAcrossItsWholeFrame) {
    // 12000 wide letters make a picture far wider than 32000 pixels.
    CString text = std::wstring(12000, L'W').c_str();
    BYTE* buffer = nullptr;
    DWORD size = 0;
    answer(IDOK);
    const HENHMETAFILE picture = dvapp::textbrowser::CreateEnhMetafileFromRichText(&buffer, &size, &text);
    ASSERT_NE(picture, nullptr);
    CoTaskMemFree(buffer);
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof header, &header), sizeof header);
    // Hundredths of a millimetre times 96 divided by 2540 gives pixels at 96 per inch.
    const double framePixels = (header.rclFrame.right - header.rclFrame.left) * 96.0 / 2540.0;
    // More than 64000 pixels means the divisor is at least 3.
    ASSERT_GT(framePixels, 2 * 32000.0) << "long enough to need scaling";
    // rclBounds covers the drawn ink. If the ink reached only the part the logical units cover,
    // the right edge would stop near a third of the frame.
    EXPECT_LT(header.rclBounds.left, framePixels * 0.01);
    EXPECT_GT(header.rclBounds.right, framePixels * 0.98);
    DeleteEnhMetaFile(picture);
}

// A plug-in that asks the running program for a picture through the callback its first browse
// registered gets the edited phrase's picture and rich text.
TEST_F(TextBrowsers, APluginGetsThePictureOfItsPhraseThroughTheCallbackItWasGiven) {
    load(std::string("[Faulty]\nDLL=") + kFaulty + "\nChar=65\n");
    // Request 3 makes the faulty plug-in ask for a picture through the callback it holds.
    int request = 3;
    ASSERT_TRUE(browsers.Browse(0, &request, L""));
    // The callback is registered after a browse, so during the first browse the plug-in has none
    // to call.
    EXPECT_EQ(countCalls(kFaulty, "no callback"), 1u) << "the callback comes after the first browse";
    // This answer confirms the editor the callback opens during the second browse.
    answer(IDOK);
    ASSERT_TRUE(browsers.Browse(0, &request, L""));
    const auto calls = tracedOf(kFaulty);
    const auto picture = std::find_if(calls.begin(), calls.end(),
                                      [](const std::string& call) { return call.rfind("picture ", 0) == 0; });
    ASSERT_NE(picture, calls.end());
    // The trace line records the picture together with the rich text of the confirmed phrase.
    EXPECT_NE(picture->find(" rich \"Ready phrase\""), std::string::npos) << *picture;
}

} // namespace
} // namespace dvapp::test

// Message boxes: live dialogs with their text and buttons, answered by keys, or by the responder
// clicking a button.
#include "dialog_fixture.h"

#include "pal/sandbox.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace controlstest {
namespace {

using MessageBoxTest = OwnedDialogTest;

// The three queued answers are used in order, one per box: an id, a button's text, and a text with
// its mnemonic ampersand. Each one names a button of its own box: IDNO for Yes/No/Cancel, "Cancel"
// for OK/Cancel and "&Retry" for Retry/Cancel. Only the first journal entry is checked field by
// field.
TEST_F(MessageBoxTest, TheResponderClicksTheButtonItNamesAndTheAnswerIsJournaled) {
    answer(IDNO);
    answer(L"Cancel");
    answer(L"&Retry");
    // Only this box has an owner; the other two pass nullptr, so a queued answer reaches an
    // ownerless box as well.
    EXPECT_EQ(MessageBoxW(owner, L"Save changes?", L"DravikCad", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Again?", L"DravikCad", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"Locked", L"DravikCad", MB_RETRYCANCEL), IDRETRY);
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].get("kind"), "MessageBox");
    EXPECT_EQ(prompts[0].get("text"), "Save changes?");
    EXPECT_EQ(prompts[0].get("caption"), "DravikCad");
    EXPECT_EQ(prompts[0].get("answer"), std::to_string(IDNO));
    EXPECT_EQ(prompts[0].get("by"), "responder");
    // The owner is checked after the last box returns, so it must be enabled once its box has
    // closed.
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again after the box";
}

// With nothing queued and unanswered prompts allowed, each box returns its default button: the
// first button, or the one MB_DEFBUTTONn picks. For example, MB_YESNOCANCEL | MB_DEFBUTTON3 gives
// IDCANCEL. MB_DEFBUTTON4 on a one-button box still gives IDOK.
TEST_F(MessageBoxTest, UnansweredBoxesTakeTheirDefaultButton) {
    allowUnansweredPrompts = true;
    const struct {
        UINT type;
        int expected;
    } cases[] = {{MB_OK, IDOK},
                 {MB_YESNO, IDYES},
                 {MB_YESNO | MB_DEFBUTTON2, IDNO},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                 {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
                 {MB_OK | MB_DEFBUTTON4, IDOK}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, L"?", L"t", c.type), c.expected);
    // Each of the seven boxes must leave exactly one unanswered entry.
    EXPECT_EQ(journal("prompt.unanswered").size(), std::size(cases));
}

// The idle callback receives the live box. It dumps its window tree, records the id of the control
// holding the focus, and presses Enter, which answers with the default button: No, through
// MB_DEFBUTTON2.
TEST_F(MessageBoxTest, TheLiveBoxShowsItsTextAndButtonsAndEnterPressesTheDefault) {
    std::string tree;
    int focus = 0;
    onIdle = [&](HWND box) {
        tree = pal::test::dumpWindowTree(box);
        focus = GetDlgCtrlID(GetFocus());
        pal::test::pressKey(VK_RETURN);
    };
    EXPECT_EQ(
        MessageBoxW(owner, L"Replace the drawing?", L"DravikCad", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION),
        IDNO);
    // #32770 is the dialog class. The text is a static with id 65535, which is -1 as a WORD. The
    // buttons carry IDYES (6) and IDNO (7) and show their mnemonic ampersands.
    EXPECT_NE(tree.find("#32770"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"DravikCad\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Static id=65535 \"Replace the drawing?\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Button id=6 \"&Yes\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Button id=7 \"&No\""), std::string::npos) << tree;
    EXPECT_EQ(focus, IDNO) << "the default button has the focus";
    // The answer came from a key press, so the journal names "input" as the source rather than
    // "responder".
    EXPECT_EQ(journal("prompt").at(0).get("by"), "input");
    const auto sounds = journal("sound");
    ASSERT_EQ(sounds.size(), 1u);
    // One sound is played, and its type is the icon flag of the box: MB_ICONQUESTION is 0x20.
    EXPECT_EQ(sounds[0].get("type"), "0x20");
}

TEST_F(MessageBoxTest, TheSnapshotShowsTheIconAndTheButtonsWithTheDefaultFramed) {
    pal::gdi::Surface shot;
    RECT yes{}, no{}, text{};
    onIdle = [&](HWND box) {
        // GetWindowRect gives screen coordinates. MapWindowPoints with a null source and a count
        // of two maps both corners relative to the box, so the rectangle can index pixels of the
        // snapshot.
        GetWindowRect(GetDlgItem(box, 0xFFFF), &text);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&text), 2);
        // The saved file is kept for a person to look at. The checks below use the in-memory shot
        // taken next.
        ASSERT_TRUE(pal::test::saveSnapshot(box, pal::sandbox::root() / "message-box.png"));
        shot = pal::test::snapshot(box, true);
        GetWindowRect(GetDlgItem(box, IDYES), &yes);
        GetWindowRect(GetDlgItem(box, IDNO), &no);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&yes), 2);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&no), 2);
        pal::test::pressKey(VK_RETURN);
    };
    EXPECT_EQ(MessageBoxW(owner, L"The file has changed. Save it?", L"DravikCad",
                          MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING),
              IDNO);
    ASSERT_GT(shot.width(), 0);
    // The vertical middle of Yes is used as the y for both buttons.
    const int mid = (yes.top + yes.bottom) / 2;
    // At its left edge, the default button No shows the window-frame colour. Yes is not the
    // default, so it shows the light of a raised edge, and its centre shows plain button face.
    EXPECT_EQ(shot.pixel(no.left, mid), GetSysColor(COLOR_WINDOWFRAME)) << "the default button's dark frame";
    EXPECT_EQ(shot.pixel(yes.left, mid), GetSysColor(COLOR_3DLIGHT)) << "another button's raised edge";
    EXPECT_EQ(shot.pixel((yes.left + yes.right) / 2, mid), GetSysColor(COLOR_BTNFACE));
    // 12 + 16 is the middle of a 32-pixel square placed 12 pixels in, which is the same square the
    // icon test below crops. Any colour there other than the face means an icon was drawn.
    EXPECT_NE(shot.pixel(12 + 16, 12 + 16), GetSysColor(COLOR_BTNFACE)) << "the icon of the box's kind";
    // ink counts pixels inside the text rectangle whose red and green are both below 0x80. More
    // than 100 dark pixels means glyphs were drawn.
    int ink = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            ink += GetRValue(shot.pixel(x, y)) < 0x80 && GetGValue(shot.pixel(x, y)) < 0x80;
    EXPECT_GT(ink, 100) << "the text is drawn";
    // (4, 4) lies near the top-left corner, away from the icon, the text and the buttons.
    EXPECT_EQ(shot.pixel(4, 4), GetSysColor(COLOR_BTNFACE)) << "the dialog's face";
}

// The four kinds of box show four icons a person tells apart: a blue "i", a blue "?", a black
// "!" on yellow and a white cross on red. The boxes' icon corners side by side make the picture.
TEST_F(MessageBoxTest, TheFourKindsShowIconsThatDiffer) {
    // The ground colours are compared exactly with snapshot pixels, so a shade that is off by one
    // fails the check.
    const struct {
        UINT kind;
        COLORREF ground; // the colour that fills most of the icon
    } kinds[] = {{MB_ICONINFORMATION, RGB(0, 99, 177)},
                 {MB_ICONQUESTION, RGB(0, 120, 215)},
                 {MB_ICONWARNING, RGB(255, 196, 0)},
                 {MB_ICONERROR, RGB(216, 30, 40)}};
    // Each snapshot is cropped to the 32x32 square at (12, 12), where the icon is drawn.
    constexpr int kAt = 12, kSize = 32;
    std::vector<pal::gdi::Surface> icons;
    for (const auto& k : kinds) {
        // The callback is replaced on each pass. It captures icons by reference, so every box
        // appends its crop in the order of kinds.
        onIdle = [&](HWND box) {
            const pal::gdi::Surface shot = pal::test::snapshot(box, true);
            pal::gdi::Surface icon = pal::gdi::Surface::create(kSize, kSize);
            cairo_t* cr = cairo_create(icon.get());
            // Painting the shot at offset (-12, -12) onto a 32x32 surface copies only the square
            // that starts at (12, 12).
            cairo_set_source_surface(cr, shot.get(), -kAt, -kAt);
            cairo_paint(cr);
            cairo_destroy(cr);
            icons.push_back(std::move(icon));
            pal::test::pressKey(VK_RETURN);
        };
        MessageBoxW(owner, L"Look at the icon.", L"DravikCad", MB_OK | k.kind);
    }
    ASSERT_EQ(icons.size(), 4u);
    // Four icons with an 8-pixel gap after each, plus an 8-pixel left margin: 4 * 40 + 8 = 168
    // wide, and 32 + 16 = 48 tall.
    pal::gdi::Surface row = pal::gdi::Surface::create(4 * (kSize + 8) + 8, kSize + 16);
    cairo_t* cr = cairo_create(row.get());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Cairo takes channels from 0 to 1, so each 0..255 component of the face colour is divided by
    // 255.
    cairo_set_source_rgb(cr, GetRValue(face) / 255.0, GetGValue(face) / 255.0, GetBValue(face) / 255.0);
    cairo_paint(cr);
    for (size_t i = 0; i < icons.size(); ++i) {
        cairo_set_source_surface(cr, icons[i].get(), 8 + static_cast<int>(i) * (kSize + 8), 8);
        cairo_paint(cr);
        int ground = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ground += icons[i].pixel(x, y) == kinds[i].ground;
        // More than a fifth of the 1024 pixels, so at least 205, must match the icon's ground
        // colour exactly.
        EXPECT_GT(ground, kSize * kSize / 5) << "icon " << i << " in its colour";
        // Each pair is compared once because j < i, which makes six comparisons for four icons.
        // Each pair must differ in more than 60 pixels.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(pal::test::differingPixels(icons[i], icons[j]), 60u) << "icons " << j << " and " << i;
    }
    cairo_destroy(cr);
    // The assembled row is kept as a picture for a person to compare by eye.
    ASSERT_TRUE(pal::test::keepSnapshot(row, "message-box-icons.png"));
}

TEST_F(MessageBoxTest, KeysAnswerTheBox) {
    const struct {
        const char* name;
        UINT type;
        std::vector<std::vector<int>> keys; // each: modifiers..., key; each at its own idle moment
        int expected;
    } cases[] = {
        {"Escape cancels", MB_YESNOCANCEL, {{VK_ESCAPE}}, IDCANCEL},
        {"Escape answers OK in a box with only OK", MB_OK, {{VK_ESCAPE}}, IDOK},
        {"Escape does nothing without Cancel", MB_YESNO, {{VK_ESCAPE}, {VK_RETURN}}, IDYES},
        {"Tab moves to the next button", MB_YESNOCANCEL, {{VK_TAB}, {VK_RETURN}}, IDNO},
        {"Shift+Tab moves back", MB_YESNOCANCEL, {{VK_SHIFT, VK_TAB}, {VK_RETURN}}, IDCANCEL},
        {"Space presses the focused button", MB_OKCANCEL, {{VK_TAB}, {VK_SPACE}}, IDCANCEL},
        {"a mnemonic presses its button", MB_YESNO, {{'N'}}, IDNO},
        {"Alt and a mnemonic too", MB_ABORTRETRYIGNORE, {{VK_MENU, 'I'}}, IDIGNORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys go to the window that has the focus when they are pressed, so each waits for the
        // box to have taken the one before.
        size_t step = 0;
        // Each call consumes one chord. It holds the modifiers down in order, presses the last
        // key, and releases the modifiers in reverse order. For {{VK_SHIFT, VK_TAB}, {VK_RETURN}},
        // the first call presses Shift+Tab and step becomes 1, which is below 2, so the callback
        // is re-armed. The second call presses Enter and is not re-armed.
        std::function<void(HWND)> next = [&](HWND) {
            const auto& k = c.keys[step++];
            for (size_t i = 0; i + 1 < k.size(); ++i)
                pal::test::keyDown(k[i]);
            pal::test::pressKey(k.back());
            // The loop starts at size() - 1 and tests i-- > 0. For a chord of two keys it runs
            // once with i equal to 0, which releases k[0].
            for (size_t i = k.size() - 1; i-- > 0;)
                pal::test::keyUp(k[i]);
            // The callback is re-armed only while chords remain, so step never indexes past the
            // end of keys.
            if (step < c.keys.size())
                onIdle = next;
        };
        onIdle = next;
        EXPECT_EQ(MessageBoxW(owner, L"?", L"t", c.type), c.expected);
    }
}

// GetWindowRect already gives screen coordinates, so the centre of Cancel is clicked without any
// mapping.
TEST_F(MessageBoxTest, AClickOnAButtonAnswers) {
    onIdle = [](HWND box) {
        RECT r{};
        GetWindowRect(GetDlgItem(box, IDCANCEL), &r);
        pal::test::click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
    EXPECT_EQ(MessageBoxW(owner, L"Close?", L"t", MB_OKCANCEL), IDCANCEL);
}

// IDCANCEL is not a button of a Yes/No box, and "Maybe" names no button. Both answers are refused
// and journalled with their text, and each box falls back to its default: Yes, and then No under
// MB_DEFBUTTON2.
TEST_F(MessageBoxTest, AnAnswerNamingNoButtonIsRefusedAndTheDefaultTaken) {
    allowRefusedAnswers = true;
    answer(IDCANCEL);
    answer(L"Maybe");
    EXPECT_EQ(MessageBoxW(nullptr, L"Save?", L"t", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"Save?", L"t", MB_YESNO | MB_DEFBUTTON2), IDNO);
    const auto refused = journal("prompt.refused");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].get("answer"), std::to_string(IDCANCEL));
    EXPECT_EQ(refused[0].get("reason"), "the box has no such button");
    EXPECT_EQ(refused[1].get("answer"), "Maybe");
}

// 10000 characters with no break must still give a box no larger than 1920 by 1040.
TEST_F(MessageBoxTest, OddTextsMakeABoxWithinTheScreen) {
    const std::wstring huge(10000, L'x');
    RECT box{};
    onIdle = [&](HWND dialog) {
        GetWindowRect(dialog, &box);
        pal::test::pressKey(VK_RETURN);
    };
    EXPECT_EQ(MessageBoxW(owner, huge.c_str(), L"t", MB_OK), IDOK);
    EXPECT_LE(box.right - box.left, 1920);
    EXPECT_LE(box.bottom - box.top, 1040);
    // The second box has a null caption. It is answered by the responder so that its prompt is
    // journalled with the caption "Error".
    answer(IDOK);
    EXPECT_EQ(MessageBoxW(owner, L"&", nullptr, MB_OK), IDOK);
    EXPECT_EQ(journal("prompt").back().get("caption"), "Error");
}

// A short text under a long caption: the box is as wide as its whole caption needs in the
// caption font, beside the icon and buttons a window manager puts on that line; a caption too
// long for the screen leaves the box within it.
TEST_F(MessageBoxTest, TheBoxIsWideEnoughForItsWholeCaptionInTheCaptionFont) {
    // cbSize must be set before SPI_GETNONCLIENTMETRICS will fill the structure.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    // Measures the caption in pixels using the caption font on a screen DC. The old font is
    // selected back in before the created font is deleted, so the font is not still selected when
    // DeleteObject runs.
    const auto captionText = [&](const std::wstring& caption) {
        const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
        return size.cx;
    };
    // The three captions are short, long but measurable under 1000 pixels, and 400 wide letters
    // that go past that limit.
    const std::wstring captions[] = {L"DRAVIK CAD 3D", L"DRAVIK CAD 3D - a drawing of a rather long name.grb",
                                     std::wstring(400, L'W')};
    for (const std::wstring& caption : captions) {
        // Only the first 60 characters go into the trace, so the 400-letter caption stays
        // readable.
        SCOPED_TRACE(pal::text::toUtf8(caption.substr(0, 60)));
        RECT client{};
        onIdle = [&](HWND dialog) {
            GetClientRect(dialog, &client);
            pal::test::pressKey(VK_RETURN);
        };
        EXPECT_EQ(MessageBoxW(owner, L"Saved.", caption.c_str(), MB_OK), IDOK);
        const LONG width = client.right - client.left;
        // A caption narrower than 1000 pixels needs room for three caption-height squares beside
        // it. With SM_CYCAPTION at 23, for example, the width must be at least the text width plus
        // 69. A wider caption only has to keep the box within 1920.
        if (captionText(caption) < 1000) {
            EXPECT_GE(width, captionText(caption) + 3 * GetSystemMetrics(SM_CYCAPTION));
        } else {
            EXPECT_LE(width, 1920) << "kept within the screen";
        }
    }
}

} // namespace
} // namespace controlstest

// DravikCad on a real X11 display with a window manager, driven only by keys as a person at the
// keyboard drives it: a modal dialog opened and closed gives the keyboard back to the main
// window, whose shortcuts then work with and without a document, the backstage closed leaves
// the panes showing their own pixels, Ctrl+O of the program's key table opens the file dialog in
// its details view, and a drawing opened, changed, undone, redone, saved, saved as and closed
// with the file keys, and auto-saved with its window painted; in the classic layout a right
// click on the bars opens the frame's own tool-bar list with its themes; with the sample add-on
// installed, its own command runs from its backstage entry, clicked.
#include "recovery_list.h"
#include "x11_program_fixture.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>

namespace {

using dvapp::test::listedForRecovery;
using namespace dvapp::test::x11;

// Where the sample add-on's "Greet" entry lies in the opened backstage, from the main window's
// top-left corner.
constexpr POINT kGreetEntry{60, 224};
// The key tips of the Edit tab and of its element-name box.
const std::initializer_list<KeySym> kEditTabTip = {XK_e, XK_1};
const std::initializer_list<KeySym> kFindBoxTip = {XK_f, XK_2};

TEST_F(ProgramOnX11, AfterTheAboutBoxClosesByKeysTheKeysReachTheMainWindowWithoutAClick) {
    const Window main = started();
    ASSERT_NE(main, 0u) << "the main window shows and has the keyboard";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // In the second round the keys find the main window only if closing the box gave it back.
        openAbout();
        Window about = 0;
        ASSERT_TRUE(eventually([&] { return (about = titled("About")) != 0; })) << "the About box opens";
        EXPECT_TRUE(eventually([&] { return focused() == about; })) << "and takes the keyboard";
        keys({XK_Escape});
        EXPECT_TRUE(eventually([&] { return titled("About") == 0; })) << "Escape closes it";
        EXPECT_TRUE(eventually([&] { return focused() == main; }))
            << "the main window has the keyboard again";
    }
}

// Shortcuts are the frame's: after the box they reach it without a click, a new document
// window's title joins the main title, and after the box once more the document window is the
// one Ctrl+F4 closes.
TEST_F(ProgramOnX11, AfterTheAboutBoxClosesByKeysTheFramesShortcutsOpenAndCloseADocumentWithoutAClick) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const auto aboutOpenedAndClosed = [&](const char* when) {
        SCOPED_TRACE(when);
        openAbout();
        ASSERT_TRUE(eventually([&] { return titled("About") != 0; })) << "the About box opens";
        keys({XK_Escape});
        ASSERT_TRUE(eventually([&] { return titled("About") == 0 && focused() == main; }))
            << "Escape closes it and the main window has the keyboard again";
    };
    aboutOpenedAndClosed("without a document");
    ASSERT_EQ(titleOf(main), kMain) << "no document yet";
    chord({XK_Control_L}, XK_n);
    EXPECT_TRUE(eventually([&] { return titleOf(main).rfind(std::string(kMain) + " - ", 0) == 0; }))
        << "Ctrl+N opened a document: \"" << titleOf(main) << "\"";
    aboutOpenedAndClosed("with a document");
    chord({XK_Control_L}, XK_F4);
    EXPECT_TRUE(eventually([&] { return titleOf(main) == kMain; }))
        << "Ctrl+F4 closed the document: \"" << titleOf(main) << "\"";
}

TEST_F(ProgramOnX11, TheBackstageClosedByKeysLeavesThePanesTheirOwnPixels) {
    std::vector<unsigned long> before;
    const Window main = started(&before);
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage covers the panes";
    EXPECT_TRUE(keepPicture(main, "program-backstage-open"));
    keys({XK_Escape});
    const bool restored = eventually([&] { return panes(main) == before; });
    EXPECT_TRUE(keepPicture(main, "program-backstage-closed"));
    EXPECT_TRUE(restored) << "the panes show their own pixels again (see program-backstage-closed.png)";
}

// Ctrl+O comes from the program's accelerator table 1, declared beside it; the open dialog it
// brings lists in its details view, and Escape gives the keyboard back to the main window.
TEST_F(ProgramOnX11, CtrlOOfTheProgramsKeyTableOpensTheFileDialogInItsDetailsView) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L}, XK_o);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Open")) != 0 && focused() == dialog; }))
        << "the open dialog shows and has the keyboard";
    EXPECT_TRUE(keepPicture(dialog, "x11-open-dialog-details"));
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return titled("Open") == 0; })) << "Escape closes it";
    EXPECT_TRUE(eventually([&] { return focused() == main; })) << "the main window has the keyboard again";
}

// The program's file dialog opens where the person last chose a file, kept for DravikCad by
// name; there a typed beginning is completed, and Enter opens the drawing.
class ProgramFileDialogOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        drawings = pal::folders::documents() / "Drawings";
        fs::create_directories(drawings);
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawings / "plan.grb");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\Platform\\File dialog\\Last folders",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring folder = pal::path::fromNative(drawings);
        RegSetValueExW(key, L"DravikCad", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    fs::path drawings;
};

TEST_F(ProgramFileDialogOnX11, TheDialogOpensInTheProgramsLastFolderAndATypedBeginningIsCompleted) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L}, XK_o);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Open")) != 0 && focused() == dialog; }));
    keys({XK_p, XK_l, XK_Return});
    EXPECT_TRUE(eventually([&] { return titled("Open") == 0; })) << "Enter takes the completed name";
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; }))
        << "the drawing opens: " << titleOf(main);
}

TEST_F(ProgramOnX11, ADrawingOpenedByKeysIsSavedUndoneRedoneSavedAsAndClosedByKeys) {
    const std::filesystem::path plan = documents() / "plan.grb", copy = documents() / "plan-2.grb";
    std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", plan);
    const std::wstring original = designerIn(plan);
    ASSERT_FALSE(original.empty());
    const Window main = started();
    ASSERT_NE(main, 0u);

    chord({XK_Control_L}, XK_o);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Open")) != 0 && focused() != main; }))
        << "the open dialog takes the keyboard";
    EXPECT_TRUE(keepPicture(dialog, "x11-open-dialog"));
    type("plan.grb");
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; })) << titleOf(main);
    // A person presses the next keys once the window is active again: until the window manager
    // has given it the keyboard back, keys reach no window.
    ASSERT_TRUE(eventually([&] { return focused() == main; })) << "the main window has the keyboard again";

    // The change a title-block editor makes, through the program's automation server.
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    ASSERT_EQ(journal("dvserver.client.answers").size(), 1u);
    EXPECT_EQ(designerIn(plan), original) << "changed, not saved";

    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return designerIn(plan) == L"Сидоров"; })) << "Ctrl+S saved the change";
    chord({XK_Control_L}, XK_z);
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return designerIn(plan) == original; }))
        << "Ctrl+Z undid it, Ctrl+S saved that";
    chord({XK_Control_L}, XK_y);
    chord({XK_Control_L, XK_Shift_L}, XK_s);
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Save As")) != 0 && focused() != main; }));
    EXPECT_TRUE(keepPicture(dialog, "x11-save-as-dialog"));
    type("plan-2.grb");
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return designerIn(copy) == L"Сидоров"; })) << "Ctrl+Y redid it, saved as";
    EXPECT_EQ(designerIn(plan), original);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plan-2") != std::string::npos; }))
        << titleOf(main);
    // The key goes to the main window once the closed dialog has given the keyboard back.
    ASSERT_TRUE(eventually([&] { return focused() == main; }));

    chord({XK_Control_L}, XK_F4);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("plan") == std::string::npos; }))
        << "Ctrl+F4 closed it: " << titleOf(main);
}

// A profile that auto-saves a drawing as soon as it changes.
class ProgramAutoSavingOnX11 : public ProgramOnX11 {
protected:
    void arrange() override { setSetting(L"AutoSaveMinutes", L"0"); }
};

TEST_F(ProgramAutoSavingOnX11, TheAutoSaveWindowShowsItsTextWhileTheChangedDrawingIsSaved) {
    const std::filesystem::path plan = documents() / "plan.grb";
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const std::wstring original = designerIn(plan);
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    ASSERT_TRUE(eventually([&] { return designerIn(plan) == L"Сидоров"; }))
        << "the change was saved at the next idle pass";
    // That save's window keeps the frame disabled for its second, and a key pressed meanwhile is
    // lost: the window may not even be mapped yet when the file is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(eventually([&] { return titled("Auto-save") == 0 && focused() == main; }));

    chord({XK_Control_L}, XK_z);
    Window window = 0;
    ASSERT_TRUE(eventually([&] { return (window = titled("Auto-save")) != 0; }));
    // No minimise or maximise button on its caption, only the close button the window ignores.
    EXPECT_EQ(property(window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 2), dialogWithoutButtons(dpy_));
    expectIconAndCloseOnly(window);
    // Its text is drawn while it waits out its second: a light face (an X window not painted
    // yet shows black) with dark letters on it.
    const auto painted = [](const pal::gdi::Surface& picture) {
        cairo_surface_flush(picture.get());
        const unsigned char* data = cairo_image_surface_get_data(picture.get());
        const int stride = cairo_image_surface_get_stride(picture.get());
        const int width = cairo_image_surface_get_width(picture.get());
        const int height = cairo_image_surface_get_height(picture.get());
        int dark = 0, light = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = data + y * stride + x * 4;
                const int sum = p[0] + p[1] + p[2];
                dark += sum < 200 ? 1 : 0;
                light += sum > 500 ? 1 : 0;
            }
        return dark > 50 && light > width * height / 2;
    };
    pal::gdi::Surface picture;
    EXPECT_TRUE(eventually([&] { return (picture = pictureOf(window)) && painted(picture); }))
        << "the window shows its text, not a blank face";
    if (picture)
        pal::test::keepSnapshot(picture, "x11-auto-save-window");
    EXPECT_TRUE(eventually([&] { return designerIn(plan) == original; })) << "the undone change was saved";
}

// The X server dies with a changed drawing open: nobody can be asked, so the drawing is kept as a
// recovery copy on the crash-recovery list before the program ends, and the next start opens it.
TEST_F(ProgramOnX11, ADisplayThatDiesLeavesTheChangedDrawingForTheNextStart) {
    const std::filesystem::path plan = documents() / "plan.grb";
    ASSERT_NE(startedWithPlan(), 0u);
    const std::wstring original = designerIn(plan);
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;

    XCloseDisplay(dpy_); // this test's own connection would end the test with the server
    dpy_ = nullptr;
    server_.stop();
    int status = 0;
    ASSERT_TRUE(eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) << "the program ended";
    pid_ = 0;
    const std::filesystem::path copy = documents() / "plan.grb.err";
    EXPECT_EQ(designerIn(copy), L"Сидоров") << "the change is kept beside its drawing";
    EXPECT_EQ(designerIn(plan), original) << "and the drawing is as it was saved";
    EXPECT_EQ(listedForRecovery(0), copy);

    // Nobody watches the next start either: it offers the drawing again and, asking nobody,
    // keeps the copy listed for a start a person sees.
    const pal::test::ProgramEnding next =
        pal::test::runProgram(binDir() / "DravikCad", {}, root() / "next.err",
                              {{"DV_PAL_DISPLAY", "null"}, {"DV_PAL_SNAPSHOTS", std::nullopt}});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(next.err, match, std::regex("the log of this run is ([^\n]+)")))
        << next.err;
    const std::string log = pal::test::readFile(match[1].str());
    EXPECT_NE(log.find("plan.grb\" from its copy"), std::string::npos) << log;
    EXPECT_EQ(listedForRecovery(0), copy);
    EXPECT_EQ(designerIn(copy), L"Сидоров");
    EXPECT_EQ(designerIn(plan), original) << "nobody agreed to save it over its drawing";
}

// A drawing recovered after a crash and not yet saved when the display dies: nobody was asked
// about it, so its copy, the only record of the change, stays listed for the next start.
class RecoveredDrawingOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        plan = documents() / "plan.grb";
        copy = documents() / "plan.grb.err";
        fs::create_directories(documents());
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", plan);
        ASSERT_EQ(dvapp::test::leaveRecoveryCopy(plan, copy), "");
    }
    fs::path plan, copy;
};

TEST_F(RecoveredDrawingOnX11, ADisplayThatDiesKeepsItsCopyListedForTheNextStart) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; }))
        << "the recovered drawing shows: " << titleOf(main);
    ASSERT_TRUE(eventually([] { return listedForRecovery(0).empty(); })) << "the start read the list";
    const std::string before = pal::test::readFile(plan);

    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    server_.stop();
    int status = 0;
    ASSERT_TRUE(eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) << "the program ended";
    pid_ = 0;
    EXPECT_TRUE(dvapp::test::holdsTheChange(copy)) << "the copy stays, with the change";
    EXPECT_EQ(pal::test::readFile(plan), before) << "and the drawing is as it was saved";
    EXPECT_EQ(listedForRecovery(0), copy);
    EXPECT_EQ(listedForRecovery(1), fs::path()) << "listed once";
}

TEST_F(ProgramOnX11, TheMainWindowHasOneFrameAndTheProgramsNameAndIcon) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    std::vector<long> extents;
    ASSERT_TRUE(eventually(
        [&] { return (extents = property(main, "_NET_FRAME_EXTENTS", XA_CARDINAL)).size() == 4; }));
    EXPECT_EQ(extents, (std::vector<long>{0, 0, 0, 0})) << "the ribbon's caption is the only title bar";
    XClassHint cls{};
    ASSERT_TRUE(XGetClassHint(dpy_, main, &cls));
    EXPECT_STREQ(cls.res_class, "DravikCad");
    XFree(cls.res_name);
    XFree(cls.res_class);
    EXPECT_EQ(property(main, "_NET_WM_PID", XA_CARDINAL, 1), (std::vector<long>{pid_}));
    const auto icon = property(main, "_NET_WM_ICON", XA_CARDINAL, 1 << 16);
    ASSERT_GE(icon.size(), 2u);
    EXPECT_GT(icon[0] * icon[1], 0) << "the task bar shows the program's icon";
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-main-window"));
}

TEST_F(ProgramOnX11, TheAboutBoxIsADialogOfTheMainWindowCentredOnIt) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    openAbout();
    Window about = 0;
    ASSERT_TRUE(eventually([&] { return (about = titled("About")) != 0 && focused() == about; }));
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(dpy_, about, &owner));
    EXPECT_EQ(owner, main);
    EXPECT_EQ(property(about, "_NET_WM_WINDOW_TYPE", XA_ATOM, 2), dialogWithoutButtons(dpy_));
    expectIconAndCloseOnly(about);
    const Atom motif = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
    const auto hints = pal::test::property32(dpy_, about, motif, motif, 5);
    ASSERT_EQ(hints.size(), 5u);
    EXPECT_EQ(hints[2] & (32 | 64), 0) << "no minimise or maximise button is asked for";
    const RECT m = onScreen(main), a = onScreen(about);
    // Its client area is centred across and, below its caption, nearly down.
    EXPECT_LE(std::abs((a.left + a.right) / 2 - (m.left + m.right) / 2), 4);
    EXPECT_LE(std::abs((a.top + a.bottom) / 2 - (m.top + m.bottom) / 2), 24);
    ASSERT_TRUE(eventually([&] {
        const auto first = panes(about);
        return !first.empty() && first == panes(about);
    }));
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-about-dialog"));
    keys({XK_Escape});
}

// The element-name box of the Edit tab, reached through the key tips: a name typed there and
// Enter select the element of that name, which the view then draws in its highlight colour.
TEST_F(ProgramOnX11, ANameTypedInTheFindBoxWithEnterSelectsTheElementInTheView) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    // The highlight colour of the kernel's view, as the X server shows it.
    const auto highlighted = [&] { return pixelsOf(main, 0x0078D7); };
    int before = -1;
    ASSERT_TRUE(eventually([&] {
        const int first = highlighted();
        before = highlighted();
        return before >= 0 && first == before;
    }));
    keys({XK_Alt_L});
    keys(kEditTabTip);
    EXPECT_TRUE(keepPicture(main, "x11-edit-tab-key-tips"));
    keys(kFindBoxTip);
    // The field shows its caret before the name is typed, and the name before Enter.
    EXPECT_TRUE(keepPicture(main, "x11-find-box-focused"));
    const pal::gdi::Surface focusedPicture = pictureOf(main);
    type("bore");
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(main);
        return now && pal::test::differingPixels(focusedPicture, now) > 0;
    }));
    EXPECT_TRUE(keepPicture(main, "x11-find-box-typed"));
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return highlighted() > before + 100; }))
        << "the bore is drawn selected: " << before << " highlighted pixels before";
    EXPECT_TRUE(keepPicture(main, "x11-find-box-selected"));
    EXPECT_TRUE(eventually([&] { return focused() == main; })) << "the main window has the keys again";
}

// In the classic layout a right click on the bars opens the frame's own tool-bar list, which
// ends with the themes; a theme chosen from it repaints the whole window.
TEST_F(ClassicProgramOnX11, ARightClickOnTheBarsListsTheFramesOwnBarsAndItsThemesRepaintTheWindow) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    pal::gdi::Surface before;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(main);
        before = pictureOf(main);
        return before.get() != nullptr && pal::test::differingPixels(first, before) == 0;
    }));
    EXPECT_TRUE(pal::test::keepSnapshot(before, "x11-classic-frame-first-theme"));

    // The free end of the menu bar, past its last menu.
    const std::vector<Window> shown = topLevel();
    const auto [x, y] = onScreen(main, 600, 13);
    pal::test::clickAt(dpy_, x, y, 3);
    Window list = 0;
    ASSERT_TRUE(eventually([&] { return (list = newPopup(shown)) != 0; })) << "the right click opens a popup";
    pal::gdi::Surface listPicture;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(list);
        listPicture = pictureOf(list);
        return listPicture.get() != nullptr && pal::test::differingPixels(first, listPicture) == 0;
    }));
    EXPECT_TRUE(pal::test::keepSnapshot(listPicture, "x11-classic-tool-bar-list"));

    // The first item lists the frame's bars.
    std::vector<Window> withList = topLevel();
    keys({XK_Down, XK_Right});
    Window bars = 0;
    ASSERT_TRUE(eventually([&] { return (bars = newPopup(withList)) != 0; }))
        << "the first item lists the bars";
    pal::gdi::Surface barsPicture;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(bars);
        barsPicture = pictureOf(bars);
        return barsPicture.get() != nullptr && pal::test::differingPixels(first, barsPicture) == 0;
    }));
    EXPECT_TRUE(pal::test::keepSnapshot(barsPicture, "x11-classic-tool-bar-list-bars"));
    keys({XK_Left});
    ASSERT_TRUE(eventually([&] { return newPopup(withList) == 0; })) << "Left closes the bars' list";

    // The last item holds the themes.
    keys({XK_Up, XK_Right});
    Window themes = 0;
    ASSERT_TRUE(eventually([&] { return (themes = newPopup(withList)) != 0; }))
        << "the last item opens the themes";
    pal::gdi::Surface themesPicture;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(themes);
        themesPicture = pictureOf(themes);
        return themesPicture.get() != nullptr && pal::test::differingPixels(first, themesPicture) == 0;
    }));
    EXPECT_TRUE(pal::test::keepSnapshot(themesPicture, "x11-classic-themes"));

    // The last theme taken: the popups close and the whole window shows it.
    keys({XK_Up, XK_Return});
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "choosing a theme closes the popups";
    // The documents pane's empty list, white in the first theme, takes the dark one's colour.
    const auto paneColour = [](const pal::gdi::Surface& shot) {
        cairo_surface_flush(shot.get());
        const unsigned char* data = cairo_image_surface_get_data(shot.get());
        const int stride = cairo_image_surface_get_stride(shot.get());
        return reinterpret_cast<const uint32_t*>(data + 500 * stride)[150] & 0xFFFFFFu;
    };
    pal::gdi::Surface after;
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(main);
        after = pictureOf(main);
        return after.get() != nullptr && pal::test::differingPixels(first, after) == 0 &&
               paneColour(after) != paneColour(before) && newPopup(shown) == 0;
    })) << "the window shows the theme";
    EXPECT_TRUE(pal::test::keepSnapshot(after, "x11-classic-frame-last-theme"));
}

// At the X screen's 1280 pixels the classic layout's 2D tool bar has no room for all its buttons:
// a click on the expand button at its end opens a popup of those it hides, and Escape closes it.
TEST_F(ClassicProgramOnX11, TheCutToolBarsExpandButtonOpensThePopupOfTheButtonsItHides) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    pal::gdi::Surface bars;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(main);
        bars = pictureOf(main);
        return bars.get() != nullptr && pal::test::differingPixels(first, bars) == 0;
    }));
    EXPECT_TRUE(pal::test::keepSnapshot(bars, "x11-classic-cut-bars"));

    const std::vector<Window> shown = topLevel();
    XWindowAttributes window{};
    ASSERT_TRUE(XGetWindowAttributes(dpy_, main, &window));
    const auto [x, y] =
        onScreen(main, window.width - kClassicExpandButtonFromRight.x, kClassicExpandButtonFromRight.y);
    pal::test::clickAt(dpy_, x, y, 1);
    Window popup = 0;
    ASSERT_TRUE(eventually([&] { return (popup = newPopup(shown)) != 0; })) << "the click opens a popup";
    pal::gdi::Surface hidden;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(popup);
        hidden = pictureOf(popup);
        return hidden.get() != nullptr && pal::test::differingPixels(first, hidden) == 0;
    }));
    EXPECT_TRUE(pal::test::keepSnapshot(hidden, "x11-classic-expand-popup"));
    EXPECT_GE(cairo_image_surface_get_height(hidden.get()), 3 * 20) << "it lists several buttons";

    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "Escape closes it";
}

// The File menu as a person opens it by keys, in a first session and in the next one, which loads
// the layout the first one kept: without a PDM system neither offers the PDM commands (saving
// into the PDM, as an assembly, as a revision), and the two menus are alike.
TEST_F(ClassicProgramOnX11, TheFileMenuOffersNoPdmCommandsInTheFirstSessionOrTheNext) {
    const auto fileMenuHeight = [&](const std::string& picture) {
        const Window main = started();
        EXPECT_NE(main, 0u);
        const std::vector<Window> shown = topLevel();
        keys({XK_Alt_L, XK_f});
        Window file = 0;
        EXPECT_TRUE(eventually([&] { return (file = newPopup(shown)) != 0; }))
            << "Alt, F opens the File menu";
        if (file == 0)
            return 0;
        EXPECT_TRUE(keepPicture(file, picture));
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, file, &a);
        keys({XK_Escape, XK_Escape});
        EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; }));
        return a.height;
    };
    const int first = fileMenuHeight("x11-file-menu-first-session");
    ASSERT_GT(first, 0);
    // The program ends as a person ends it, keeping its state.
    chord({XK_Alt_L}, XK_F4);
    ASSERT_TRUE(eventually([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }))
        << "Alt+F4 ends the program";
    pid_ = 0;
    start();
    const int next = fileMenuHeight("x11-file-menu-next-session");
    ASSERT_GT(next, 0);
    EXPECT_EQ(next, first) << "the same commands in both sessions";
}

// Alt held down while F is typed opens the same File menu as Alt and F typed one after the
// other: the command bars take the chord before the window layer's own menu bar would.
TEST_F(ClassicProgramOnX11, AltHeldWithFOpensTheFileMenuAsAltThenFDoes) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const std::vector<Window> shown = topLevel();
    const auto fileMenuHeight = [&](const std::function<void()>& type) {
        type();
        Window file = 0;
        EXPECT_TRUE(eventually([&] { return (file = newPopup(shown)) != 0; })) << "the File menu opens";
        XWindowAttributes a{};
        if (file != 0)
            XGetWindowAttributes(dpy_, file, &a);
        keys({XK_Escape, XK_Escape});
        EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; }));
        return a.height;
    };
    const int held = fileMenuHeight([&] { chord({XK_Alt_L}, XK_f); });
    const int apart = fileMenuHeight([&] { keys({XK_Alt_L, XK_f}); });
    EXPECT_GT(held, 0);
    EXPECT_EQ(held, apart);
}

// The caption buttons the ribbon draws at the top right of the main window: a person maximises
// the window there and, as soon as it shows maximised, restores it with the same button; the
// window comes back to the rectangle it had, however often that is done.
// A click that comes while the frame lays itself out for its new size still finds the ribbon's
// button: the frame's client never covers the bars on its way to its place.
TEST_F(ProgramOnX11, RestoreClickedAtOnceAfterMaximisingBringsTheWindowBack) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    XWindowAttributes screen{};
    XGetWindowAttributes(dpy_, DefaultRootWindow(dpy_), &screen);
    // The rectangle of the window once two looks in a row agree and `done` holds for it.
    const auto settled = [&](RECT& r, const auto& done) {
        return eventually([&] {
            const RECT first = onScreen(main);
            r = onScreen(main);
            return EqualRect(&first, &r) && done(r);
        });
    };
    // A point in the caption's second button from the right, below the window's sizing edge.
    const auto middleButton = [](const RECT& r) { return POINT{r.right - 46 - 23, r.top + 10}; };
    const auto width = [](const RECT& r) { return r.right - r.left; };
    const auto height = [](const RECT& r) { return r.bottom - r.top; };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RECT normal{};
        ASSERT_TRUE(settled(normal, [&](const RECT& r) { return width(r) < screen.width; }));
        const POINT maximise = middleButton(normal);
        pal::test::clickAt(dpy_, maximise.x, maximise.y);
        RECT maximised{};
        ASSERT_TRUE(settled(maximised, [&](const RECT& r) { return width(r) > width(normal); }))
            << "the caption button maximises the window";
        const POINT restore = middleButton(maximised);
        pal::test::clickAt(dpy_, restore.x, restore.y);
        RECT restored{};
        EXPECT_TRUE(settled(restored, [&](const RECT& r) {
            return width(r) == width(normal) && height(r) == height(normal);
        })) << "the Restore button brings the normal rectangle back";
    }
}

// A person opens the find-command pane from the list of panes by keys and types into its search
// box: the pane takes the keyboard as it opens, and the list follows each key.
TEST_F(ProgramOnX11, TheFindCommandPaneOpenedFromThePanesListTakesTheKeysAndFiltersOnEachOne) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    // The pointer out of the way: over a popup it would choose the item under it.
    XTestFakeMotionEvent(dpy_, 0, 2, DisplayHeight(dpy_, DefaultScreen(dpy_)) - 2, CurrentTime);
    const auto popupShown = [&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool shown = false;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !shown; ++i) {
                XWindowAttributes a{};
                shown = XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
                        a.map_state == IsViewable && a.height > 200;
            }
            XFree(children);
        }
        return shown;
    };
    // The 3D Assembly tab's key tip, then its list of panes, which opens on its first item,
    // "Analysis results"; "Find a command" is the twelfth.
    keys({XK_Alt_L});
    keys({XK_3, XK_2});
    keys({XK_p, XK_3});
    ASSERT_TRUE(eventually(popupShown)) << "the list of panes opens";
    for (int i = 0; i < 11; ++i)
        keys({XK_Down});
    keys({XK_Return});
    Window pane = 0;
    ASSERT_TRUE(eventually([&] { return (pane = titled("Find a command")) != 0; }))
        << "the pane floats in a frame of its own";
    ASSERT_TRUE(keepPicture(pane, "x11-find-command-opened"));
    pal::gdi::Surface before = pictureOf(pane);
    for (const char* key : {"s", "a", "v"}) {
        SCOPED_TRACE(key);
        type(key);
        EXPECT_TRUE(eventually([&] {
            const pal::gdi::Surface now = pictureOf(pane);
            return now && pal::test::differingPixels(before, now) > 0;
        })) << "the box and its list change with the key";
        // Settled before the next key.
        ASSERT_TRUE(keepPicture(pane, std::string("x11-find-command-typed-") + key));
        before = pictureOf(pane);
    }

    // "save a" lists "Save a copy" first, which lives in the popup of the File group's Save: the
    // list's menu shows it there, its popup open and the pointer on it.
    type("e a");
    ASSERT_TRUE(keepPicture(pane, "x11-find-command-save-a"));
    const RECT frame = onScreen(pane);
    const POINT firstRow{frame.left + 150, frame.top + 90};
    pal::test::clickAt(dpy_, firstRow.x, firstRow.y);
    pal::test::clickAt(dpy_, firstRow.x, firstRow.y, 3);
    ASSERT_TRUE(eventually([&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool menu = false;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !menu; ++i) {
                XWindowAttributes a{};
                menu = XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
                       a.map_state == IsViewable;
            }
            XFree(children);
        }
        return menu;
    })) << "the list's menu opens";
    keys({XK_Down, XK_Down, XK_Return}); // its second item, "Show where it is"
    const auto pointer = [&] {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &x, &y, &wx, &wy, &mask);
        return POINT{x, y};
    };
    // The pointer rests on the item inside the opened popup, a window of its own over the ribbon.
    Window popup = 0;
    EXPECT_TRUE(eventually([&] {
        const POINT at = pointer();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        popup = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && popup == 0; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
                    a.map_state == IsViewable && at.x >= a.x && at.x < a.x + a.width && at.y >= a.y &&
                    at.y < a.y + a.height && a.y < frame.top)
                    popup = children[i];
            }
            XFree(children);
        }
        return popup != 0;
    })) << "the pointer is at "
        << pointer().x << "," << pointer().y;
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-find-command-located"));
    keys({XK_Escape, XK_Escape});
}

// A drawing dragged from a file manager and dropped on the main window opens there: the frame's
// drop target takes only library data, and the file list comes to the frame as dropped files.
// A drawing sent to a new main window from its tab's menu shows there and no longer in the first
// window, and the program goes on with it when the person closes the window it came from.
TEST_F(ProgramOnX11, ADrawingMovedToANewMainWindowOutlivesTheWindowItCameFrom) {
    const Window first = startedWithPlan();
    ASSERT_NE(first, 0u);
    // The tab's menu: its last entry is the list of main windows to move to, whose last entry is
    // a new one.
    const RECT r = onScreen(first);
    const std::vector<Window> before = topLevel();
    pal::test::clickAt(dpy_, r.left + 330, r.top + 170, 3);
    ASSERT_TRUE(eventually([&] { return newPopup(before) != 0; })) << "the tab's menu opens";
    keys({XK_Up, XK_Right, XK_Up, XK_Return});
    Window second = 0;
    ASSERT_TRUE(eventually([&] {
        for (const Window w : mainWindows())
            if (w != first)
                second = w;
        return second != 0 && titleOf(second).find("plan") != std::string::npos;
    })) << "a new main window shows the drawing";
    EXPECT_TRUE(eventually([&] { return titleOf(first).find("plan") == std::string::npos; }))
        << "the first window let it go: " << titleOf(first);
    EXPECT_TRUE(keepPicture(second, "x11-moved-drawing"));

    pal::test::askWindowManager(dpy_, first, "_NET_CLOSE_WINDOW", CurrentTime, 2);
    ASSERT_TRUE(eventually([&] { return mainWindows() == std::vector<Window>{second}; }))
        << "only the first window closed";
    EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the program goes on";
    EXPECT_NE(titleOf(second).find("plan"), std::string::npos);
    // The drawing still answers the keys of its new window: a change saved there reaches its file.
    const fs::path plan = documents() / "plan.grb";
    const auto written = fs::last_write_time(plan);
    ASSERT_TRUE(eventually([&] { return focused() == second; }));
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return fs::last_write_time(plan) != written; }))
        << "saved from its new window";
    EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the program goes on";
}

TEST_F(ProgramOnX11, ADrawingDroppedFromTheDesktopOnTheMainWindowOpens) {
    const std::filesystem::path plan = documents() / "dropped plan.grb";
    std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", plan);
    const std::string uri = fileUri(plan);
    const Window main = started();
    ASSERT_NE(main, 0u);
    // The middle of the window, where no document is open yet.
    const RECT r = onScreen(main);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    pal::test::Peer source((binDir() / "dvpal_ole_x11_dnd_source").string(),
                           {server_.name(), kMain, std::to_string(at.x), std::to_string(at.y), uri + "\r\n"});
    ASSERT_TRUE(eventually([&] { return source.ended(); }));
    EXPECT_EQ(source.heard(), "status 1 XdndActionCopy\nfinished 1 XdndActionCopy\n");
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("dropped plan") != std::string::npos; }))
        << titleOf(main);
    EXPECT_TRUE(keepPicture(main, "x11-dropped-drawing"));
}

// A fragment dragged from a file manager and dropped on the drawing goes in where it was dropped
// as one step: saved, the drawing holds it; undone once and saved again, it is as it was.
TEST_F(ProgramOnX11, AFragmentDroppedFromTheDesktopOnTheDrawingGoesInAsOneUndoStep) {
    const fs::path bolt = documents() / "bolt.grb";
    {
        CDvw32Doc fragment;
        fragment.SetKind(Dravik::DocumentKind::Fragment);
        fragment.Cont2D()->AddElement({Dravik::ElementKind::Line, 0, 0, L"a", {-10, 0, 10, 0}, {}});
        fragment.Cont2D()->AddElement({Dravik::ElementKind::Line, 0, 0, L"b", {0, -10, 0, 10}, {}});
        std::wstring error;
        fs::create_directories(documents());
        ASSERT_TRUE(fragment.DoFileSave(pal::path::fromNative(bolt), &error)) << pal::text::toUtf8(error);
    }
    const auto elementsIn = [](const fs::path& file) -> long {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        return document ? static_cast<long>(document->Cont2D()->GetElements().size()) : -1;
    };
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const long before = elementsIn(plan);
    ASSERT_GT(before, 0);
    const RECT r = onScreen(main);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 40};
    pal::test::Peer source(
        (binDir() / "dvpal_ole_x11_dnd_source").string(),
        {server_.name(), titleOf(main), std::to_string(at.x), std::to_string(at.y), fileUri(bolt) + "\r\n"});
    ASSERT_TRUE(eventually([&] { return source.ended(); }));
    EXPECT_EQ(source.heard(), "status 1 XdndActionCopy\nfinished 1 XdndActionCopy\n");
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return elementsIn(plan) == before + 2; })) << elementsIn(plan);
    EXPECT_TRUE(keepPicture(main, "x11-dropped-fragment"));
    EXPECT_EQ(titleOf(main).find("bolt"), std::string::npos) << "inserted, not opened: " << titleOf(main);
    chord({XK_Control_L}, XK_z);
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return elementsIn(plan) == before; })) << "one Ctrl+Z took it all out";

    // Of two files the person chooses one: the first row by keys.
    const fs::path washer = documents() / "washer.grb";
    fs::copy_file(bolt, washer);
    pal::test::Peer two((binDir() / "dvpal_ole_x11_dnd_source").string(),
                        {server_.name(), titleOf(main), std::to_string(at.x), std::to_string(at.y),
                         fileUri(bolt) + "\r\n" + fileUri(washer) + "\r\n"});
    Window dialog = 0;
    ASSERT_TRUE(
        eventually([&] { return (dialog = titled("Choose the file to insert")) != 0 && focused() != main; }));
    EXPECT_TRUE(keepPicture(dialog, "x11-file-selection-dialog"));
    keys({XK_Down, XK_Return});
    ASSERT_TRUE(eventually([&] { return two.ended() && focused() == main; }));
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return elementsIn(plan) == before + 2; })) << elementsIn(plan);
}

// A drawing whose variable does not evaluate, opened by keys while the error pane is closed: the
// pane pops up by itself with the drawing's message, its icon telling that it shows messages.
TEST_F(ProgramOnX11, TheClosedErrorPanePopsUpWithTheMessageOfADrawingOpenedWithAFault) {
    // The pane's icons of the kernel's icon library: no messages, messages shown.
    constexpr std::uint32_t kNoMessages = 0x3A9A4A, kMessagesShown = 0xD83B2D;
    {
        Dravik::DravikDocument2 faulty;
        faulty.Cont2D()->LoadContent(
            {}, {Dravik::Variable{Dravik::VarType::Real, L"gap", L"width-margin", 0.0}}, {});
        std::wstring error;
        ASSERT_TRUE(Dravik::grb::SaveFile(faulty, pal::path::fromNative(documents() / "faulty.grb"), &error));
    }
    const Window main = started();
    ASSERT_NE(main, 0u);
    XTestFakeMotionEvent(dpy_, 0, 2, DisplayHeight(dpy_, DefaultScreen(dpy_)) - 2, CurrentTime);
    // The pane list of the 3D Assembly tab opens the closed pane ("Messages" is its twenty-first
    // entry), showing its icon of no messages, and closes it again.
    for (const bool open : {true, false}) {
        keys({XK_Alt_L});
        keys({XK_3, XK_2});
        keys({XK_p, XK_3});
        ASSERT_TRUE(eventually([&] {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            bool shown = false;
            if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !shown; ++i) {
                    XWindowAttributes a{};
                    shown = XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect &&
                            a.map_state == IsViewable && a.height > 200;
                }
                XFree(children);
            }
            return shown;
        })) << "the list of panes opens";
        for (int i = 0; i < 20; ++i)
            keys({XK_Down});
        keys({XK_Return});
        ASSERT_TRUE(eventually([&] { return (pixelsOf(main, kNoMessages) > 0) == open; }))
            << (open ? "opened" : "closed");
        ASSERT_TRUE(eventually([&] { return focused() == main; }));
    }
    ASSERT_EQ(pixelsOf(main, kMessagesShown), 0);

    chord({XK_Control_L}, XK_o);
    ASSERT_TRUE(eventually([&] { return titled("Open") != 0 && focused() != main; }));
    type("faulty.grb");
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("faulty") != std::string::npos; }));
    EXPECT_TRUE(eventually([&] { return pixelsOf(main, kMessagesShown) > 0; }))
        << "the closed pane popped up by itself, showing the drawing's messages";
    EXPECT_EQ(pixelsOf(main, kNoMessages), 0);
    EXPECT_TRUE(keepPicture(main, "x11-error-pane-popped-up"));
}

// Pictures of the four usual formats, chosen in the open dialog by keys, each open in a window
// of its own whose name joins the main title.
TEST_F(ProgramOnX11, APngJpegBmpAndTiffChosenInTheOpenDialogOpenAsPictureWindows) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    for (const char* name : {"dial.png", "dial.jpg", "dial.bmp", "dial.tif"}) {
        SCOPED_TRACE(name);
        const std::string chosen =
            std::string("picture-") + (std::strrchr(name, '.') + 1) + std::strrchr(name, '.');
        std::filesystem::copy_file(sourcePath(std::string("outside/DVGC/tests/fixtures/") + name),
                                   documents() / chosen);
        chord({XK_Control_L}, XK_o);
        ASSERT_TRUE(eventually([&] { return titled("Open") != 0 && focused() != main; }));
        type(chosen);
        keys({XK_Return});
        EXPECT_TRUE(eventually([&] { return titleOf(main).find(chosen) != std::string::npos; }))
            << titleOf(main);
        ASSERT_TRUE(eventually([&] { return focused() == main; }));
    }
    EXPECT_TRUE(keepPicture(main, "x11-picture-windows"));
}

// DravikCad with the bundled sample add-on installed for the person: the add-on's own command
// (of the block the program keeps for add-ons) runs from its entry in the ribbon's backstage,
// clicked, and its box is answered with the keyboard.
class ProgramWithSampleAddOnOnX11 : public ProgramOnX11 {
protected:
    void arrange() override { ASSERT_NO_FATAL_FAILURE(installSampleAddOn()); }
};

TEST_F(ProgramWithSampleAddOnOnX11, TheAddOnsOwnCommandRunsFromItsBackstageEntryClicked) {
    std::vector<unsigned long> before;
    const Window main = started(&before);
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    EXPECT_TRUE(keepPicture(main, "program-sample-add-on-backstage"));
    // The add-on's "Greet" entry, below its "Say hello" and above the recent files.
    const RECT frame = onScreen(main);
    pal::test::clickAt(dpy_, frame.left + kGreetEntry.x, frame.top + kGreetEntry.y);
    Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = focused()) != main && box != 0 && titleOf(box) == kMain; }))
        << "the add-on's box takes the keyboard";
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return focused() == main; })) << "Enter closes the box";
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].get("text"), "The sample add-on ran its own command.");
    EXPECT_EQ(prompts[0].get("by"), "input");
}

// With the tutorials installed: the Tutorials button of the ribbon opens their first page in a
// tab, whose link shows a page in the help window beside the main window; that page's links open
// a drawing, make a new one, show a help topic and ask for technical support, each as clicked.
class ProgramWithTutorialsOnX11 : public ProgramOnX11 {
protected:
    // Link blocks of the guide page, one under the other, each this tall.
    static constexpr int kBlock = 150;

    void arrange() override {
        const auto machine = [](const wchar_t* path, const std::wstring& folder) {
            HKEY key = nullptr;
            ASSERT_EQ(
                RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
            RegSetValueExW(key, L"SetupDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        };
        machine(L"SOFTWARE\\WOW6432Node\\Dravik\\DRAVIK Tutorials 18\\Eng",
                pal::path::fromNative(root() / "tutorials") + L"\\");
        machine(L"SOFTWARE\\WOW6432Node\\Dravik\\DRAVIK CadHelp 18\\Eng",
                pal::path::fromNative(root() / "help"));
        fs::create_directories(root() / "help");
        fs::create_directories(root() / "tutorials");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "tutorials" / "plan.grb");
        const auto block = [](const char* href, const char* text, const char* colour) {
            return std::string("<a href=\"") + href +
                   "\" style=\"display:block;height:" + std::to_string(kBlock) + "px;background:" + colour +
                   "\">" + text + "</a>";
        };
        write("tutorials/index.htm",
              "<html><head><title>Lessons</title></head><body style=\"margin:0\">"
              "<a href=\"index.htm?dvcommand=TutorHtm:guide.htm\" style=\"display:block;height:3000px;"
              "background:#dde8ff\">Open the guide</a></body></html>");
        write("tutorials/guide.htm",
              "<html><head><title>Guide</title></head><body style=\"margin:0\">" +
                  block("guide.htm?dvcommand=openplan.grb", "Open the plan", "#e0ffe0") +
                  block("guide.htm?dvcommand=NEW2D", "A new drawing", "#fff0d0") +
                  block("guide.htm?dvcommand=help4100", "Help on lines", "#f0e0ff") +
                  block("guide.htm?dvcommand=support", "Technical support", "#ffe0e0") + "</body></html>");
        // The support request goes through the mail helper to the desktop's composer: this one
        // only writes down what it was given.
        fs::create_directories(root() / "desktop");
        write("desktop/xdg-email",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../mail-asked.txt\"\n");
        fs::permissions(root() / "desktop" / "xdg-email", fs::perms::owner_all);
        programsFirst_ = (root() / "desktop").string();
    }
    void write(const std::string& relative, const std::string& text) const {
        std::FILE* f = std::fopen((root() / relative).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The middle of link block `n` of the page shown in the help window.
    void clickBlock(Window help, int n) {
        const RECT at = onScreen(help);
        // The page begins below the window's caption and tool bar.
        pal::test::clickAt(dpy_, (at.left + at.right) / 2, at.top + 60 + n * kBlock + kBlock / 2);
    }
};

TEST_F(ProgramWithTutorialsOnX11, TutorialLinksShowTheGuideBesideTheWindowAndItsLinksAct) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    // Home, then the Tutorials button: "T3", after the two Tile buttons of the Window group.
    keys({XK_Alt_L, XK_h, XK_t, XK_3});
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("Tutorial") != std::string::npos; }))
        << titleOf(main);
    EXPECT_TRUE(keepPicture(main, "program-tutorial-tab"));

    // The page's only link, clicked in the middle of the document area.
    const RECT window = onScreen(main);
    pal::test::clickAt(dpy_, (window.left + window.right) / 2,
                       window.top + (window.bottom - window.top) * 3 / 5);
    Window help = 0;
    ASSERT_TRUE(eventually([&] { return (help = titled("Guide")) != 0; }))
        << "the guide shows in the help window";
    RECT beside{}, shared{};
    EXPECT_TRUE(eventually([&] {
        beside = onScreen(help);
        shared = onScreen(main);
        return shared.right <= beside.left + 16;
    })) << "the help window stands to the right of the main window: "
        << shared.right << " " << beside.left;
    EXPECT_TRUE(keepPicture(help, "program-help-window"));

    clickBlock(help, 0);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; })) << titleOf(main);

    clickBlock(help, 1);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plan") == std::string::npos; }))
        << "a new drawing comes to the front: " << titleOf(main);

    clickBlock(help, 2);
    ASSERT_TRUE(eventually([&] {
        const auto shown = journal("HtmlHelp");
        return std::any_of(shown.begin(), shown.end(), [](const auto& e) { return e.get("data") == "4100"; });
    })) << "the help topic is shown";

    // The support command runs: its request reaches the desktop's mail composer.
    clickBlock(help, 3);
    const auto asked = [&] {
        return pal::test::readFile(root() / "mail-asked.txt").find("--subject") != std::string::npos;
    };
    EXPECT_TRUE(eventually(asked)) << "the support command runs";

    // The main window moved and narrowed: the help window follows its right edge.
    const Window top = titled(kMain);
    XMoveResizeWindow(dpy_, top, 40, 30, 700, 600);
    XSync(dpy_, False);
    ASSERT_TRUE(eventually([&] {
        shared = onScreen(main);
        beside = onScreen(help);
        return shared.right - shared.left <= 720 && std::abs(beside.left - shared.right) <= 16;
    })) << "main "
        << shared.left << "-" << shared.right << ", help " << beside.left << "-" << beside.right;
}

} // namespace

namespace {

// DravikCad whose last session left the overview pane shown in the left-hand group of panes (the
// layout a first start kept, the pane moved there and selected).
class ProgramWithOverviewOnX11 : public ProgramOnX11 {
protected:
    // The left-hand group's pane, from the main window's top-left corner.
    static constexpr RECT kOverview{23, 172, 324, 867};

    void arrange() override {
        const pal::test::ProgramEnding first = pal::test::runProgram(
            binDir() / "DravikCad", {}, root() / "first-start.txt",
            {{"DV_PAL_DISPLAY", "null"}, {"DV_PAL_SNAPSHOTS", std::nullopt}, {"DV_PAL_TEST", std::nullopt}});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        std::filesystem::path state;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root()))
            if (entry.path().filename() == "state.xml")
                state = entry.path();
        ASSERT_FALSE(state.empty());
        std::string text = pal::test::readFile(state);
        text = std::regex_replace(text, std::regex("(<Pane ID=\"1003\"[^>]*)Closed=\"true\""),
                                  "$1Closed=\"false\"");
        text = std::regex_replace(text, std::regex("Panes=\"1003,"), "Panes=\"");
        text = std::regex_replace(text, std::regex("Panes=\"1019,([^\"]*)\" Selected=\"[0-9]+\""),
                                  "Panes=\"1003,1019,$1\" Selected=\"1003\"");
        ASSERT_NE(text.find("Panes=\"1003,1019,"), std::string::npos);
        std::ofstream(state, std::ios::binary | std::ios::trunc) << text;
    }

    // The pixels of the kernel's desk (around the sheet) the screen shows: the main window is
    // larger than the screen, so the screen is read.
    int deskPixels() { return pixelsOf(DefaultRootWindow(dpy_), 0xA0A4AA); }

    void drag(int x1, int y1, int x2, int y2) {
        XTestFakeMotionEvent(dpy_, 0, x1, y1, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        for (int step = 1; step <= 4; ++step)
            XTestFakeMotionEvent(dpy_, 0, x1 + (x2 - x1) * step / 4, y1 + (y2 - y1) * step / 4, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }
};

// A band dragged over the overview's miniature zooms the drawing's view into the sheet (the desk
// around it goes); in frame mode, chosen from the overview's menu, a press zooms to the frame.
TEST_F(ProgramWithOverviewOnX11, ABandDraggedInTheOverviewZoomsTheDrawingsViewAndFrameModeZoomsWithAPress) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    int before = -1;
    ASSERT_TRUE(eventually([&] {
        const int first = deskPixels();
        before = deskPixels();
        return before > 10000 && first == before;
    })) << "the whole sheet shows on the desk: "
        << before;
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-overview-before"));

    // The middle of the overview's miniature, where the plate is drawn.
    const RECT frame = onScreen(main);
    const int cx = frame.left + (kOverview.left + kOverview.right) / 2;
    const int cy = frame.top + (kOverview.top + kOverview.bottom) / 2;
    drag(cx - 40, cy - 30, cx + 10, cy + 10);
    EXPECT_TRUE(eventually([&] { return deskPixels() == 0; }))
        << "the view shows a part inside the sheet: " << deskPixels() << " desk pixels";
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-overview-band"));

    // Frame mode from the overview's menu (its first entry), then a press elsewhere zooms there.
    const std::vector<Window> popupsBefore = topLevel();
    XTestFakeMotionEvent(dpy_, 0, cx, cy, CurrentTime);
    pal::test::click(dpy_, 3);
    ASSERT_TRUE(eventually([&] { return newPopup(popupsBefore) != 0; })) << "the overview's menu opens";
    keys({XK_Down, XK_Return});
    ASSERT_TRUE(eventually([&] { return newPopup(popupsBefore) == 0; })) << "the menu closes";
    pal::gdi::Surface zoomed;
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface first = pictureOf(DefaultRootWindow(dpy_));
        zoomed = pictureOf(DefaultRootWindow(dpy_));
        return zoomed && pal::test::differingPixels(first, zoomed) == 0;
    }));
    pal::test::clickAt(dpy_, cx + 60, cy + 40);
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(DefaultRootWindow(dpy_));
        return now && pal::test::differingPixels(zoomed, now) > 1000;
    })) << "a press in frame mode zooms the view to the frame";
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-overview-frame"));
}

} // namespace

// Moving the selection, the stand-in kernel's command that picks objects, clicked on the Edit
// tab's bar: while it runs, the system panel shows the drawing elements' filter buttons and the
// command's own offset edits, X holding the keyboard; a value typed in X and Enter carry the
// move out, and Escape ends the command, taking the filter
// buttons and the edits away and leaving the panel's other controls where they were.
TEST_F(ClassicProgramOnX11, MovingTheSelectionShowsItsFiltersAndEditsOnTheSystemPanelUntilEscape) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const auto away = [&] {
        XTestFakeMotionEvent(dpy_, 0, 2, DisplayHeight(dpy_, DefaultScreen(dpy_)) - 2, CurrentTime);
        XSync(dpy_, False);
    };
    const auto tab = onScreen(main, kClassicEditTab.x, kClassicEditTab.y);
    pal::test::clickAt(dpy_, tab.first, tab.second);
    away();
    ASSERT_TRUE(keepPicture(main, "x11-move-selection-before"));
    const pal::gdi::Surface before = pictureOf(main);
    const auto move = onScreen(main, kClassicMoveButton.x, kClassicMoveButton.y);
    pal::test::clickAt(dpy_, move.first, move.second);
    // The bar runs the command as the button is let go, where the pointer then is.
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #5"); }))
        << "the command chooses the drawing elements' filters through the frame";
    away();
    ASSERT_TRUE(keepPicture(main, "x11-move-selection-running"));
    const pal::gdi::Surface running = pictureOf(main);
    // The system panel's row under the bars, from the filter buttons to the edits.
    const auto rowDiffers = [&](const pal::gdi::Surface& a, const pal::gdi::Surface& b) {
        int differing = 0;
        for (int y = kPanelRow.top; y < kPanelRow.bottom; ++y)
            for (int x = kPanelRow.left; x < kPanelRow.right; ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return differing;
    };
    EXPECT_GT(rowDiffers(before, running), 500) << "filter buttons and edits show on the panel";

    type("25");
    keys({XK_Return});
    EXPECT_TRUE(eventually([] { return logged("Moved the selection by 25, 0"); }))
        << "the value typed in X and Enter carry the move out";
    ASSERT_TRUE(keepPicture(main, "x11-move-selection-entered"));

    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(main);
        return now && rowDiffers(running, now) > 500 && rowDiffers(now, pictureOf(main)) == 0;
    }));
    ASSERT_TRUE(keepPicture(main, "x11-move-selection-ended"));
    const pal::gdi::Surface ended = pictureOf(main);
    // The row right of the set's own drawing controls is bare again: no filter button, label or
    // edit stays behind.
    int leftOver = 0;
    const COLORREF background = ended.pixel(kPanelRow.right - 1, (kPanelRow.top + kPanelRow.bottom) / 2);
    for (int y = kPanelRow.top; y < kPanelRow.bottom; ++y)
        for (int x = kFiltersStart; x < kPanelRow.right; ++x)
            leftOver += ended.pixel(x, y) != background;
    EXPECT_EQ(leftOver, 0);
    EXPECT_TRUE(eventually([&] { return focused() == main; })) << "the keyboard goes back to the window";
}

namespace {

// A PDM vault in the person's Documents, "PDM Vault", holding a copy of the sample drawing, and
// the settings naming a PDM system, so the caption offers the PDM popup.
class ProgramWithPdmVaultOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        const fs::path vault = documents() / "PDM Vault";
        fs::create_directories(vault / "Assembly");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", vault / "Assembly" / "plan.grb");
        setSetting(L"PdmText", L"PDM Vault");
    }
};

// Where the page's text and the archives' first row show in the main window as it starts.
constexpr RECT kPageText{320, 195, 700, 260};
constexpr RECT kFirstArchive{318, 748, 700, 770};

TEST_F(ProgramWithPdmVaultOnX11,
       ConnectingFromTheCaptionsPopupOpensThePageAndTheArchivesAndAPickedFileOpensAsADrawing) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(firstPdmEntry(main)) << "the PDM popup opens";
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("Work mix") != std::string::npos; }))
        << titleOf(main);
    ASSERT_TRUE(eventually([&] { return darkPixels(main, kFirstArchive) > 50; }))
        << "the archives list the vault";
    EXPECT_GT(darkPixels(main, kPageText), 100) << "the page tells the vault";
    EXPECT_TRUE(keepPicture(main, "x11-pdm-connected"));

    // The drawing's row picked as a person picks it: a double click.
    const RECT frame = onScreen(main);
    pal::test::clickAt(dpy_, frame.left + 360, frame.top + 758);
    pal::test::click(dpy_);
    XSync(dpy_, False);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; })) << titleOf(main);
    EXPECT_TRUE(fs::exists(documents() / "PDM Vault" / ".pdm" / "work" / "Assembly" / "plan.grb"));
    EXPECT_TRUE(keepPicture(main, "x11-pdm-picked"));

    // Disconnected, the page's tab stays, empty.
    ASSERT_TRUE(firstPdmEntry(main));
    pal::test::clickAt(dpy_, frame.left + 345, frame.top + 171);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("Work mix") != std::string::npos; }))
        << titleOf(main);
    EXPECT_TRUE(eventually([&] { return darkPixels(main, kPageText) == 0; })) << "the page emptied";
    EXPECT_TRUE(keepPicture(main, "x11-pdm-disconnected"));
}

// The installed language's ribbon, "language-specific-ribbon.xml" beside the program: its tab
// of a known GUID takes the file's caption and groups in the running program, and its other tab
// is added after the program's own.
class ProgramWithLanguageRibbonOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        programFolderInSandbox();
        std::ofstream(programFolder_ / "language-specific-ribbon.xml") << R"(<ribbonBar version="18.0.21.0">
  <ribbonTab guid="{84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}" caption="Anfang">
    <ribbonGroup caption="Datei"><button id="1065"/><button id="1001"/></ribbonGroup>
  </ribbonTab>
  <ribbonTab guid="{0B0B0B0B-1111-2222-3333-444444444444}" caption="Norm">
    <ribbonGroup caption="Zeichnung"><button id="1029"/></ribbonGroup>
  </ribbonTab>
</ribbonBar>)";
    }
};

TEST_F(ProgramWithLanguageRibbonOnX11, TheLanguageFileBesideTheProgramRenamesAndAddsRibbonTabs) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    // The program names the file in its own folder by the folder's drive path.
    const std::string loadedFrom =
        "Loaded 2 ribbon tabs from \"C:\\Program Files\\DravikCad\\language-specific-ribbon.xml";
    EXPECT_TRUE(eventually([&] { return logged(loadedFrom); })) << loadedFrom;
    EXPECT_TRUE(keepPicture(main, "program-language-ribbon"));
}

} // namespace

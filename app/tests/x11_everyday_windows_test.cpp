// The windows a person meets all day, on a real X11 display with a window manager, driven only by
// pointer and keys: a drawing opened from the backstage's recent files; the tutorials that are not
// installed told as a notice; the save prompt of each close road cancelled by Escape; Open's card
// and the keyboard page naming Ctrl+O; file dialogs that start in Documents whatever folder the
// program was started in, refuse a missing folder in the path as typed and make new folders.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"
#include "pal/text.h"

#include <utility>

namespace {

using namespace dvapp::test::x11;

// Where the backstage's "Recent" tab and then the first file it lists lie, from the main
// window's top-left corner.
constexpr POINT kRecentTab{52, 186};
constexpr POINT kFirstRecentFile{190, 102};
// The backstage's Exit entry.
constexpr POINT kExitEntry{44, 520};

// A program on the display that a test clicks at points of its windows.
template <class Program> class ClickedOnX11 : public Program {
protected:
    void clickIn(Window w, POINT at) {
        const RECT frame = this->onScreen(w);
        pal::test::clickAt(this->dpy_, frame.left + at.x, frame.top + at.y);
    }
};
using EverydayOnX11 = ClickedOnX11<ProgramOnX11>;
using ClassicEverydayOnX11 = ClickedOnX11<ClassicProgramOnX11>;

// A person whose last session opened "plan.grb" of their Documents.
class RecentDrawingOnX11 : public EverydayOnX11 {
protected:
    void arrange() override {
        fs::create_directories(documents());
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "plan.grb");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\Recent File List",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring path = pal::path::fromNative(documents() / "plan.grb");
        RegSetValueExW(key, L"File1", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

TEST_F(RecentDrawingOnX11, AFileClickedInTheBackstagesRecentListOpens) {
    std::vector<unsigned long> before;
    const Window main = started(&before);
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    EXPECT_TRUE(keepPicture(main, "x11-backstage"));
    const pal::gdi::Surface newPage = pictureOf(main);
    clickIn(main, kRecentTab);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(newPage, pictureOf(main)) > 0; }))
        << "the recent page shows";
    EXPECT_TRUE(keepPicture(main, "x11-backstage-recent"));
    clickIn(main, kFirstRecentFile);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; }))
        << "the drawing opens: " << titleOf(main);
}

// Without tutorials installed and nowhere named to download them from, the Tutorials button tells
// the person so in a box answered with OK, and asks nothing.
TEST_F(ProgramOnX11, TutorialsNotInstalledAreToldAsANoticeThatAsksNothing) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    // Home, then the Tutorials button: "T3", after the two Tile buttons of the Window group.
    keys({XK_Alt_L, XK_h, XK_t, XK_3});
    Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = focused()) != main && box != 0 && titleOf(box) == kMain; }))
        << "the box takes the keyboard";
    EXPECT_TRUE(keepPicture(box, "x11-tutorials-not-installed"));
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return focused() == main; })) << "Enter closes the box";
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].get("flags"), std::to_string(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(prompts[0].get("text"), "The tutorials are not installed.");
    EXPECT_EQ(prompts[0].get("by"), "input");
}

// Each road by which a person closes a changed drawing asks first in a box that has the keyboard,
// and Escape there cancels: the drawing stays open, unsaved, and the program goes on.
using ChangedDrawingOnX11 = EverydayOnX11;

TEST_F(ChangedDrawingOnX11, EscapeCancelsTheSavePromptOfEveryCloseRoad) {
    enum class Road { CtrlF4, AltF4, FileExit };
    const std::pair<const char*, Road> roads[] = {
        {"Ctrl+F4", Road::CtrlF4}, {"Alt+F4", Road::AltF4}, {"File > Exit", Road::FileExit}};
    const fs::path plan = documents() / "plan.grb";
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const std::wstring original = designerIn(plan);
    // The change a title-block editor makes, through the program's automation server.
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(eventually([&] { return focused() == main; }));
        // The person worked in the drawing last: its view has the keyboard.
        const RECT frame = onScreen(main);
        pal::test::clickAt(dpy_, (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
        if (road == Road::CtrlF4)
            chord({XK_Control_L}, XK_F4);
        else if (road == Road::AltF4) {
            // A person lets Alt go only once the prompt shows.
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_Alt_L), True, CurrentTime);
            pal::test::tapKey(dpy_, XKeysymToKeycode(dpy_, XK_F4));
            XSync(dpy_, False);
            eventually([&] { return focused() != main; });
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_Alt_L), False, CurrentTime);
            XSync(dpy_, False);
        } else {
            // Exit is clicked once the backstage shows: a click before lands in the drawing.
            const pal::gdi::Surface drawing = pictureOf(main);
            keys({XK_Alt_L, XK_f});
            ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(drawing, pictureOf(main)) > 0; }));
            clickIn(main, kExitEntry);
        }
        Window box = 0;
        ASSERT_TRUE(eventually([&] {
            return (box = focused()) != main && box != 0 && titleOf(box) == kMain;
        })) << "the save prompt takes the keyboard";
        EXPECT_TRUE(keepPicture(box, "x11-save-prompt"));
        keys({XK_Escape});
        EXPECT_TRUE(eventually([&] { return focused() == main; })) << "Escape closes the prompt";
        EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the program goes on";
        EXPECT_NE(titleOf(main).find("plan"), std::string::npos) << "the drawing stays open";
        EXPECT_EQ(designerIn(plan), original) << "unsaved";
    }
}

// The quick-access bar's Open and Save buttons, and the Home tab's New button.
constexpr POINT kQuickOpen{27, 22};
constexpr POINT kQuickSave{51, 22};
constexpr POINT kHomeNew{47, 77};

// A person who rests the pointer on Open or New reads the keys that run it on its card, as Save's
// card names Ctrl+S: the cards, each of a title, a line of description and the lines of keys,
// command name and help, are alike in height. A drawing is open, so that Save's card carries no
// line saying why it is disabled.
TEST_F(EverydayOnX11, OpensAndNewsTooltipsNameTheirKeysAsSavesDoes) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const RECT frame = onScreen(main);
    const auto cardHeight = [&](POINT at, const std::string& picture) {
        const std::vector<Window> before = topLevel();
        XTestFakeMotionEvent(dpy_, 0, frame.left + at.x, frame.top + at.y, CurrentTime);
        XFlush(dpy_);
        Window tip = 0;
        EXPECT_TRUE(eventually([&] { return (tip = newPopup(before)) != 0; })) << "the card shows";
        if (tip == 0)
            return LONG{0};
        EXPECT_TRUE(keepPicture(tip, picture));
        const RECT shown = onScreen(tip);
        // Away from the bar, so that the card goes before the next one is looked for.
        XTestFakeMotionEvent(dpy_, 0, frame.left + 600, frame.top + 500, CurrentTime);
        XFlush(dpy_);
        EXPECT_TRUE(eventually([&] { return newPopup(before) == 0; })) << "the card goes";
        return LONG{shown.bottom - shown.top};
    };
    const LONG save = cardHeight(kQuickSave, "x11-save-tooltip");
    ASSERT_GT(save, 0);
    for (const auto& [name, at] : {std::pair{"open", kQuickOpen}, std::pair{"new", kHomeNew}}) {
        SCOPED_TRACE(name);
        const std::string picture = std::string("x11-") + name + "-tooltip";
        EXPECT_EQ(cardHeight(at, picture), save)
            << "the card lacks the line of its keys (see " << picture << ".png)";
    }
}

// DravikCad started by a desktop in a host folder of its own, outside the sandbox, with "plan.grb"
// in the person's Documents.
class StartedOutsideTheSandboxOnX11 : public EverydayOnX11 {
protected:
    void arrange() override {
        workingFolder_ = root().parent_path() / (root().filename().string() + "-desktop");
        fs::create_directories(workingFolder_);
        fs::create_directories(documents());
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "plan.grb");
    }
    void TearDown() override {
        EverydayOnX11::TearDown();
        std::error_code ec;
        fs::remove_all(workingFolder_, ec);
    }
};

// The Open dialog starts in the person's Documents, not in the host folder the program was
// started in: a name typed there opens the drawing of Documents.
TEST_F(StartedOutsideTheSandboxOnX11, TheOpenDialogStartsInDocuments) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L}, XK_o);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Open")) != 0 && focused() != main; }));
    EXPECT_TRUE(keepPicture(dialog, "x11-open-dialog-from-desktop"));
    type("plan.grb");
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; }))
        << "the drawing of Documents opens: " << titleOf(main);
    EXPECT_TRUE(fs::is_empty(workingFolder_));
}

// A drawing saved as into a folder that does not exist is refused with the drive path the person
// typed, and stays where it was.
TEST_F(EverydayOnX11, SaveAsIntoAMissingFolderNamesTheTypedDrivePath) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L, XK_Shift_L}, XK_s);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Save As")) != 0 && focused() != main; }));
    // Whatever name the dialog proposes is replaced by the typed one.
    chord({XK_Control_L}, XK_a);
    type("C:\\Users\\user\\Documents\\missing\\plan.grb");
    keys({XK_Return});
    Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = focused()) != dialog && box != 0 && box != main; }))
        << "a box tells why";
    EXPECT_TRUE(keepPicture(box, "x11-save-as-missing-folder"));
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return focused() == dialog; })) << "the dialog stays";
    keys({XK_Escape});
    const auto prompts = journal("prompt");
    const auto told = std::find_if(prompts.begin(), prompts.end(),
                                   [](const auto& p) { return p.get("kind") == "MessageBox"; });
    ASSERT_NE(told, prompts.end());
    EXPECT_EQ(told->get("text").rfind("C:\\Users\\user\\Documents\\missing\\plan.grb\n", 0), 0u)
        << told->get("text");
}

// The Save As dialog's New folder button, from the dialog's top-left corner.
constexpr POINT kNewFolderButton{284, 17};

// In Save As a person makes a folder, types its name over "New folder", and saves into it.
TEST_F(EverydayOnX11, SaveAsMakesAFolderNamedAsTypedAndSavesIntoIt) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L, XK_Shift_L}, XK_s);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Save As")) != 0 && focused() != main; }));
    clickIn(dialog, kNewFolderButton);
    ASSERT_TRUE(eventually([&] { return fs::is_directory(documents() / "New folder"); }));
    EXPECT_TRUE(keepPicture(dialog, "x11-save-as-new-folder"));
    type("sheets");
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return fs::is_directory(documents() / "sheets"); })) << "named as typed";
    EXPECT_FALSE(fs::exists(documents() / "New folder"));
    // Into the new folder, and the name of the copy.
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return titleOf(dialog).find("Save As") == 0 && focused() == dialog; }));
    EXPECT_TRUE(keepPicture(dialog, "x11-save-as-in-new-folder"));
    chord({XK_Alt_L}, XK_n);
    type("copy.grb");
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return fs::exists(documents() / "sheets" / "copy.grb"); }))
        << "saved into the new folder";
}

// The first row of the keyboard page's "Current keys" list, from the sheet window's top-left
// corner.
constexpr RECT kCurrentKeysRow{250, 64, 450, 78};
// The keyboard tab's middle, and File's New and Open in the page's list of commands, from the
// same corner.
constexpr int kKeyboardTabMiddle = 237;
constexpr POINT kNewCommandRow{60, 114};
constexpr POINT kOpenCommandRow{60, 192};

// On the keyboard page, File's New and Open list the Ctrl+N and Ctrl+O that run them.
TEST_F(ClassicEverydayOnX11, TheKeyboardPageListsNewsCtrlNAndOpensCtrlO) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window sheet = openSettings();
    ASSERT_NE(sheet, 0u) << "Alt, T and Enter open the settings from the Tools menu";
    // Options, Ribbon, Commands, then Keyboard, where File's commands are listed; once it shows
    // (its tab stands taller, its top edge white), New and then Open are clicked there.
    for (int i = 0; i < 3; ++i)
        chord({XK_Control_L}, XK_Next);
    ASSERT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(sheet);
        return now && (now.pixel(kKeyboardTabMiddle, 7) & 0xFFFFFF) == 0xFFFFFF;
    }));
    const auto keysListed = [&] {
        const pal::gdi::Surface now = pictureOf(sheet);
        int black = 0;
        for (int y = kCurrentKeysRow.top; now && y <= kCurrentKeysRow.bottom; ++y)
            for (int x = kCurrentKeysRow.left; x <= kCurrentKeysRow.right; ++x)
                black += (now.pixel(x, y) & 0xFFFFFF) == 0;
        return black > 0;
    };
    for (const auto& [name, row] : {std::pair{"new", kNewCommandRow}, std::pair{"open", kOpenCommandRow}}) {
        SCOPED_TRACE(name);
        const std::string picture = std::string("x11-customize-keyboard-") + name;
        clickIn(sheet, row);
        EXPECT_TRUE(eventually(keysListed)) << "see " << picture << ".png";
        EXPECT_TRUE(keepPicture(sheet, picture));
    }
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return titled("Customize") == 0; }));
}

} // namespace

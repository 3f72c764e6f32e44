// The stand-in kernel's text and 3D body commands in DravikCad on a real X11 display, in the
// classic layout, clicked and typed as a person does: while the text command runs, the system
// panel shows the font list; a ready phrase comes into the command's text edit by the text
// browser's key (the bundled browser loaded by that first key; the second time through the
// program's text editor), and the text is placed in the font picked from the list. While the extrusion runs,
// the panel shows the material, whose selector drops under it, and the material picked there goes to the
// command.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <regex>

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner in the classic layout: the 3D tab of the tabbed bar and
// its Extrusion button; the font list and the material on the system panel's row while their
// commands run (right of the drawing controls), and the command's text edit in the corner of the
// drawing's view.
constexpr POINT kClassic3DTab{122, 40};
constexpr POINT kExtrusionButton{383, 66};
constexpr POINT kFontList{632, 94};
constexpr POINT kMaterial{520, 94};
constexpr POINT kTextEdit{500, 160};
// How far below the edit the desk shows, above the sheet (which starts nearer the edit the
// wider the drawing area is).
constexpr int kDeskBelowEdit = 30;
// The height of the material selector's rows, those of its list's font.
constexpr int kMaterialRow = 13;

class PanelCommandsOnX11 : public ClassicProgramOnX11 {
protected:
    void clickAtWindow(Window main, POINT at) {
        const auto place = onScreen(main, at.x, at.y);
        pal::test::clickAt(dpy_, place.first, place.second);
    }
    // The pointer goes where it highlights nothing of the program.
    void away() {
        XTestFakeMotionEvent(dpy_, 0, 2, DisplayHeight(dpy_, DefaultScreen(dpy_)) - 2, CurrentTime);
        XSync(dpy_, False);
    }
    // The first logged line that matches, with its groups; no match while none does.
    static bool loggedMatch(const std::regex& pattern, std::vector<std::string>& groups) {
        for (const std::string& line : loggedLines()) {
            std::smatch match;
            if (std::regex_search(line, match, pattern)) {
                groups.assign(match.begin(), match.end());
                return true;
            }
        }
        return false;
    }
    // The popup a click at the point of the main window opens; 0 when none opens.
    Window popupOf(Window main, POINT at) {
        const std::vector<Window> before = topLevel();
        clickAtWindow(main, at);
        Window popup = 0;
        eventually([&] { return (popup = newPopup(before)) != 0; });
        return popup;
    }
    // Clicks the popup's row and waits until the popup has gone.
    bool pickRow(Window popup, int x, int y) {
        const RECT place = onScreen(popup);
        pal::test::clickAt(dpy_, place.left + x, place.top + y);
        return eventually([&] {
            const std::vector<Window> now = topLevel();
            return std::find(now.begin(), now.end(), popup) == now.end();
        });
    }
};

TEST_F(PanelCommandsOnX11,
       TheTextCommandShowsTheFontListTakesAReadyPhraseByItsKeyAndPlacesTheTextInTheFontPicked) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    away();
    ASSERT_TRUE(keepPicture(main, "x11-text-before"));
    // The Text button lies past the visible end of the 2D bar: the command is started through the
    // program's automation server, as its keys and menus start it.
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--commands", "1791"},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #2"); }))
        << "the text command shows the font on the panel";
    // The keys go to the edit once it shows in the corner of the view, white over the desk.
    const auto editShown = [&] {
        const pal::gdi::Surface now = pictureOf(main);
        return now &&
               now.pixel(kTextEdit.x, kTextEdit.y) != now.pixel(kTextEdit.x, kTextEdit.y + kDeskBelowEdit);
    };
    ASSERT_TRUE(eventually(editShown));
    ASSERT_TRUE(keepPicture(main, "x11-text-running"));

    type("note ");
    chord({XK_Control_L}, XK_b);
    ASSERT_TRUE(keepPicture(main, "x11-text-phrase"));

    // The browser has the program's metafile callback since its first browse: Ctrl+B now opens the
    // program's text editor over the phrase, what is confirmed there goes into the edit, and the
    // browser is given the picture of the text.
    type(" and ");
    chord({XK_Control_L}, XK_b);
    Window editor = 0;
    ASSERT_TRUE(eventually([&] { return (editor = titled("Text")) != 0; }))
        << "the program's text editor opens";
    keys({XK_End});
    type(" edited");
    ASSERT_TRUE(keepPicture(editor, "x11-text-browser-editor"));
    // OK, at its place in the editor's 280 by 145 dialog units.
    const RECT place = onScreen(editor);
    pal::test::clickAt(dpy_, place.left + (place.right - place.left) * 189 / 280,
                       place.top + (place.bottom - place.top) * 131 / 145);
    ASSERT_TRUE(eventually([&] { return titled("Text") == 0; })) << "OK closes the editor";
    EXPECT_TRUE(eventually([] { return logged("The sample text browser got a picture of"); }));

    const Window list = popupOf(main, kFontList);
    ASSERT_NE(list, 0u) << "a click drops the font list";
    ASSERT_TRUE(keepPicture(list, "x11-font-list"));
    ASSERT_TRUE(pickRow(list, 60, 3 * 20 + 10)) << "the fourth row is picked";
    away();
    ASSERT_TRUE(keepPicture(main, "x11-font-picked"));

    clickAtWindow(main, kTextEdit);
    keys({XK_End, XK_Return});
    std::vector<std::string> placed;
    ASSERT_TRUE(eventually(
        [&] { return loggedMatch(std::regex("Placed the text \"(.*)\" in the font \"(.*)\""), placed); }));
    EXPECT_EQ(placed[1], "note Ready phrase and Ready phrase edited")
        << "the bundled browser, loaded by Ctrl+B, filled the edit, the second time as edited";
    EXPECT_FALSE(placed[2].empty()) << "an installed font was picked";
    // The command ends with the text placed: its edit leaves the view, whose desk shows there again.
    EXPECT_TRUE(eventually([&] { return !editShown(); }));
    ASSERT_TRUE(keepPicture(main, "x11-text-placed"));
}

TEST_F(PanelCommandsOnX11, TheExtrusionShowsTheMaterialAndTakesTheMaterialPickedInItsSelector) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    clickAtWindow(main, kClassic3DTab);
    away();
    ASSERT_TRUE(keepPicture(main, "x11-extrusion-before"));
    clickAtWindow(main, kExtrusionButton);
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #4"); }))
        << "the extrusion shows the material on the panel";
    away();
    ASSERT_TRUE(keepPicture(main, "x11-extrusion-running"));

    const Window selector = popupOf(main, kMaterial);
    ASSERT_NE(selector, 0u) << "a click drops the material selector under the control";
    ASSERT_TRUE(keepPicture(selector, "x11-material-selector"));
    // Oak, the seventh material of the library.
    ASSERT_TRUE(pickRow(selector, 40, 6 * kMaterialRow + kMaterialRow / 2));
    away();
    ASSERT_TRUE(keepPicture(main, "x11-material-picked"));

    type("25");
    keys({XK_Return});
    EXPECT_TRUE(eventually([] { return logged("Extruded a body by 25 in the material \"Oak\""); }));
}

} // namespace

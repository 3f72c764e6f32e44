// The documents browser's lists and cliparts in DravikCad on a real X11 display, driven by the
// pointer and keys alone: a library opened in a window of its own takes clicks (select, open,
// level up, back and forward), floating or docked, and leaves out a drawing the panel hides; a
// right click on a row that is not selected acts on that row; a modal dialog stands above a
// floating clipart and keeps its clicks; a group added in the preview is listed once; and Add
// folder takes the folders chosen in the folder chooser.
#include "x11_program_fixture.h"

// Named: the batch build shares the unit with other X11 tests that have points of the same names.
namespace documents_clipart_on_x11 {
namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner, in the browser pane's tree: the expanding box and the
// name of the configuration's row, and the row of its library below it.
constexpr POINT kExpandConfiguration{16, 283};
constexpr POINT kConfigurationRow{75, 283};
constexpr POINT kLibraryRow{75, 305};
// The library's expanding box, and the eye of its first drawing's row below it.
constexpr POINT kExpandLibrary{32, 305};
constexpr POINT kFirstDrawingEye{163, 327};
// In the preview beside the tree, below its icons; the places of its first three icons with their
// names.
constexpr POINT kPreviewEmpty{260, 600};
constexpr RECT kFirstSlot{205, 284, 300, 340};
constexpr RECT kSecondSlot{205, 355, 300, 410};
constexpr RECT kThirdSlot{205, 428, 300, 482};
// The folder chooser's OK button, from its top-left corner.
constexpr POINT kChooserOk{274, 373};

// The dark pixels of a picture in a rectangle.
long inkIn(const pal::gdi::Surface& picture, const RECT& r) {
    long ink = 0;
    for (int y = r.top; y < r.bottom && y < picture.height(); ++y)
        for (int x = r.left; x < r.right && x < picture.width(); ++x) {
            const COLORREF c = picture.pixel(x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
        }
    return ink;
}

// From a clipart's top-left corner: its navigation buttons (level up, back, forward) and its
// first two icons.
constexpr POINT kCaption{120, 14};
constexpr POINT kLevelUp{20, 41};
constexpr POINT kBack{44, 41};
constexpr POINT kForward{68, 41};
constexpr POINT kFirstIcon{43, 75};
constexpr POINT kSecondIcon{120, 75};
// The first two icons with their names.
constexpr RECT kFirstIconSlot{20, 60, 80, 110};
constexpr RECT kSecondIconSlot{95, 60, 150, 110};
// Where a clipart's list begins, below its caption (coloured by activation) and its bar.
constexpr int kListTop = 56;
// More pixels of a clipart's list than a selection or a hot icon changes: another level shows.
constexpr long kLevelChange = 500;

// Where a clipart docked at the main window's left edge shows, from the main window's top-left
// corner: its level up button, its first icon and its list.
constexpr POINT kDockedLevelUp{24, 196};
constexpr POINT kDockedFirstIcon{48, 233};
constexpr RECT kDockedList{10, 208, 122, 600};

// How many pixels of two pictures of a clipart differ in its list.
long listDifference(const pal::gdi::Surface& a, const pal::gdi::Surface& b) {
    return differingPixelsIn(a, b, RECT{0, kListTop, a.width(), a.height()});
}

class DocumentsClipartOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // A library of the person's with two drawings, in a configuration that was open when the
        // last session ended.
        fs::create_directories(documents() / "Parts");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "Parts" / "bolt.grb");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "Parts" / "nut.grb");
        std::ofstream(documents() / "Parts.tws")
            << R"(<?xml version="1.0" encoding="utf-8"?>)"
               "\n"
            << R"(<LibraryConfiguration version="1" id="{3D5F7A92-1B4C-4E6D-8F01-23456789ABD1}" name="Mine">)"
            << R"(<Library id="{3D5F7A92-1B4C-4E6D-8F01-23456789ABD2}" name="Parts" path="Parts" />)"
            << "</LibraryConfiguration>\n";
        openAtLastExit({documents() / "Parts.tws"});
    }

    void clickIn(Window w, POINT at, int button = 1) {
        const RECT r = onScreen(w);
        pal::test::clickAt(dpy_, r.left + at.x, r.top + at.y, button);
    }
    void doubleClickIn(Window w, POINT at) {
        const RECT r = onScreen(w);
        XTestFakeMotionEvent(dpy_, 0, r.left + at.x, r.top + at.y, CurrentTime);
        pal::test::click(dpy_);
        pal::test::click(dpy_);
    }
    // The popup a right click at the point of a window opens; 0 when none opens.
    Window menuAt(Window w, POINT at) {
        const std::vector<Window> before = topLevel();
        clickIn(w, at, 3);
        Window popup = 0;
        eventually([&] { return (popup = newPopup(before)) != 0; });
        return popup;
    }
    // The picture of a window once two looks in a row agree.
    pal::gdi::Surface settled(Window w) {
        pal::gdi::Surface picture;
        eventually([&] {
            const pal::gdi::Surface first = pictureOf(w);
            picture = pictureOf(w);
            return picture && pal::test::differingPixels(first, picture) == 0;
        });
        return picture;
    }
    // Whether a navigation button of a clipart shows its arrow dark, as an enabled one does.
    bool buttonLooksEnabled(Window clipart, POINT button) {
        const pal::gdi::Surface picture = pictureOf(clipart);
        return inkIn(picture, RECT{button.x - 6, button.y - 6, button.x + 6, button.y + 6}) > 4;
    }
    // The picture of a window once it differs from `was` and two looks in a row agree.
    pal::gdi::Surface settledOther(Window w, const pal::gdi::Surface& was) {
        eventually([&] { return pal::test::differingPixels(was, pictureOf(w)) > 0; });
        return settled(w);
    }
    // The picture of a clipart once its list shows another level than in `was` and two looks in
    // a row agree. Any other change is no sign: the pointer brought onto a button shows it hot,
    // and a selection shows, before the click that follows is taken.
    pal::gdi::Surface otherLevel(Window clipart, const pal::gdi::Surface& was) {
        EXPECT_TRUE(eventually([&] { return listDifference(was, pictureOf(clipart)) > kLevelChange; }))
            << "another level shows";
        return settled(clipart);
    }
    // Whether a window shows above another: their outermost windows below the root (a window
    // manager's frames) in the root's stacking order, which lists the lowest first.
    bool stackedAbove(Window upper, Window lower) {
        const auto outermost = [&](Window w) {
            for (;;) {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(dpy_, w, &root, &parent, &children, &count))
                    return w;
                if (children)
                    XFree(children);
                if (parent == root || parent == 0)
                    return w;
                w = parent;
            }
        };
        const Window a = outermost(upper), b = outermost(lower);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count))
            return false;
        int at = -1, below = -1;
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == a)
                at = static_cast<int>(i);
            if (children[i] == b)
                below = static_cast<int>(i);
        }
        if (children)
            XFree(children);
        return at >= 0 && below >= 0 && at > below;
    }
    // The library opened in a floating window of its own through its row's menu (Open in file
    // manager, Open in a window); 0 when it does not come up.
    Window libraryInAWindow(Window main) {
        clickIn(main, kExpandConfiguration);
        return libraryRowInAWindow(main);
    }
    // The same from the library's row, its configuration unfolded.
    Window libraryRowInAWindow(Window main) {
        clickIn(main, kLibraryRow);
        const Window menu = menuAt(main, kLibraryRow);
        if (menu == 0)
            return 0;
        keys({XK_Down, XK_Down, XK_Return});
        Window clipart = 0;
        eventually([&] { return (clipart = titled("Parts")) != 0; });
        return clipart;
    }
};

TEST_F(DocumentsClipartOnX11, AFloatingClipartSelectsOpensAndWalksItsLevels) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window clipart = libraryInAWindow(main);
    ASSERT_NE(clipart, 0u);
    const pal::gdi::Surface before = settled(clipart);
    EXPECT_TRUE(keepPicture(clipart, "x11-clipart-library"));

    clickIn(clipart, kFirstIcon);
    EXPECT_TRUE(eventually([&] { return listDifference(before, pictureOf(clipart)) > 50; }))
        << "the icon clicked shows selected";
    const pal::gdi::Surface selected = settled(clipart);
    EXPECT_TRUE(keepPicture(clipart, "x11-clipart-selection"));

    // Each step is judged once the list shows another level: the pointer resting on a button
    // shows it hot before the click is taken, which is no step.
    clickIn(clipart, kLevelUp);
    const pal::gdi::Surface configuration = otherLevel(clipart, selected);
    EXPECT_GT(listDifference(before, configuration), kLevelChange) << "level up: the configuration";
    EXPECT_TRUE(keepPicture(clipart, "x11-clipart-configuration"));
    ASSERT_TRUE(eventually([&] { return buttonLooksEnabled(clipart, kBack); }));
    clickIn(clipart, kBack);
    // Back and Forward each go to another level (what stays selected or hovered on the level
    // come back to is not compared).
    const pal::gdi::Surface back = otherLevel(clipart, configuration);
    EXPECT_LT(listDifference(back, before), listDifference(configuration, before)) << "back: the library";
    ASSERT_TRUE(eventually([&] { return buttonLooksEnabled(clipart, kForward); }));
    clickIn(clipart, kForward);
    const pal::gdi::Surface forward = otherLevel(clipart, back);
    EXPECT_LT(listDifference(forward, configuration), listDifference(back, configuration))
        << "forward: the configuration";

    doubleClickIn(clipart, kFirstIcon);
    const pal::gdi::Surface opened = otherLevel(clipart, forward);
    EXPECT_EQ(listDifference(opened, before), 0) << "a double click opens the library";
    doubleClickIn(clipart, kFirstIcon);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("bolt") != std::string::npos; }))
        << "a double click on a drawing opens it";
}

// The library's row is not selected when the person right-clicks it: the menu is the library's,
// and Open in a window opens the library.
TEST_F(DocumentsClipartOnX11, ARightClickOnARowNotSelectedOpensThatRowsMenu) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    clickIn(main, kExpandConfiguration);
    clickIn(main, kConfigurationRow);
    const Window menu = menuAt(main, kLibraryRow);
    ASSERT_NE(menu, 0u);
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-right-click-unselected-row"));
    keys({XK_Down, XK_Down, XK_Return});
    EXPECT_TRUE(eventually([&] { return titled("Parts") != 0; }));
}

// While the About box is up, the floating clipart takes no click; once it is closed, it takes
// clicks again.
TEST_F(DocumentsClipartOnX11, AModalDialogKeepsTheClicksOfAFloatingClipart) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window clipart = libraryInAWindow(main);
    ASSERT_NE(clipart, 0u);
    const pal::gdi::Surface before = settled(clipart);
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    openAbout();
    Window about = 0;
    ASSERT_TRUE(eventually([&] { return (about = titled("About")) != 0; }));
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-clipart-under-a-modal-dialog"));

    clickIn(clipart, kFirstIcon);
    EXPECT_TRUE(eventually([&] { return titled("About") != 0; }));
    EXPECT_EQ(listDifference(before, settled(clipart)), 0) << "the click was not taken";

    ASSERT_TRUE(eventually([&] { return focused() == about; }));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return titled("About") == 0; }));
    // Elsewhere than the click before, which would make the two a double click.
    clickIn(clipart, kSecondIcon);
    EXPECT_TRUE(eventually([&] { return listDifference(before, pictureOf(clipart)) > 50; }))
        << "with the dialog gone, the click selects";
    EXPECT_TRUE(keepPicture(clipart, "x11-clipart-after-the-dialog"));
}

// A drawing hidden in the panel by its eye is not listed in a clipart of its library.
TEST_F(DocumentsClipartOnX11, ADrawingHiddenInThePanelIsNotListedInAClipart) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    clickIn(main, kExpandConfiguration);
    clickIn(main, kExpandLibrary);
    const pal::gdi::Surface drawings = settledOther(main, pictureOf(main));
    EXPECT_TRUE(keepPicture(main, "x11-drawings-in-the-tree"));
    clickIn(main, kFirstDrawingEye);
    settledOther(main, drawings);
    EXPECT_TRUE(keepPicture(main, "x11-drawing-hidden"));
    const Window clipart = libraryRowInAWindow(main);
    ASSERT_NE(clipart, 0u);
    const pal::gdi::Surface listed = settled(clipart);
    EXPECT_TRUE(keepPicture(clipart, "x11-clipart-without-the-hidden-drawing"));
    EXPECT_GT(inkIn(listed, kFirstIconSlot), 40) << "nut.grb";
    EXPECT_EQ(inkIn(listed, kSecondIconSlot), 0) << "and not bolt.grb";
}

// A clipart docked by a double click on its caption takes the same clicks: select, open, level up.
TEST_F(DocumentsClipartOnX11, ADockedClipartSelectsOpensAndGoesUp) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window floating = libraryInAWindow(main);
    ASSERT_NE(floating, 0u);
    settled(floating);
    doubleClickIn(floating, kCaption);
    ASSERT_TRUE(eventually([&] { return titled("Parts") == 0; })) << "docked into the main window";
    ASSERT_TRUE(eventually([&] { return inkIn(pictureOf(main), kDockedList) > 40; }));
    const pal::gdi::Surface before = settled(main);
    EXPECT_TRUE(keepPicture(main, "x11-clipart-docked"));

    clickIn(main, kDockedFirstIcon);
    EXPECT_TRUE(eventually([&] { return differingPixelsIn(before, pictureOf(main), kDockedList) > 50; }))
        << "the icon clicked shows selected";
    const pal::gdi::Surface selected = settled(main);
    EXPECT_TRUE(keepPicture(main, "x11-docked-clipart-selection"));
    clickIn(main, kDockedLevelUp);
    EXPECT_TRUE(eventually([&] {
        return differingPixelsIn(selected, pictureOf(main), kDockedList) > kLevelChange;
    })) << "level up: the configuration";
    const pal::gdi::Surface configuration = settled(main);
    doubleClickIn(main, kDockedFirstIcon);
    EXPECT_TRUE(eventually([&] {
        return differingPixelsIn(configuration, pictureOf(main), kDockedList) > kLevelChange;
    })) << "a double click opens the library";
    const pal::gdi::Surface library = settled(main);
    EXPECT_LT(differingPixelsIn(library, before, kDockedList),
              differingPixelsIn(configuration, before, kDockedList));
    doubleClickIn(main, kDockedFirstIcon);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("bolt") != std::string::npos; }))
        << "a double click on a drawing opens it";
}

// A modal dialog stands above a floating clipart of its owner: the window manager stacks only
// the windows it frames, the clipart is not one of them.
TEST_F(DocumentsClipartOnX11, AModalDialogIsStackedAboveAFloatingClipart) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window clipart = libraryInAWindow(main);
    ASSERT_NE(clipart, 0u);
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    openAbout();
    Window about = 0;
    ASSERT_TRUE(eventually([&] { return (about = titled("About")) != 0 && focused() == about; }));
    EXPECT_TRUE(eventually([&] { return stackedAbove(about, clipart); }));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return titled("About") == 0; }));
    EXPECT_TRUE(stackedAbove(clipart, main)) << "the clipart floats above its main window again";
}

// A group added from the preview's menu of the configuration is listed once.
TEST_F(DocumentsClipartOnX11, AGroupAddedInThePreviewIsListedOnce) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    clickIn(main, kConfigurationRow);
    ASSERT_TRUE(eventually([&] { return inkIn(pictureOf(main), kFirstSlot) > 40; }));
    const pal::gdi::Surface shown = settled(main);
    // Add folder, Add group.
    const Window menu = menuAt(main, kPreviewEmpty);
    ASSERT_NE(menu, 0u);
    keys({XK_Down, XK_Down, XK_Return});
    const pal::gdi::Surface added = settledOther(main, shown);
    EXPECT_TRUE(keepPicture(main, "x11-preview-group-added"));
    EXPECT_GT(inkIn(added, kSecondSlot), 40) << "the library and the new group";
    EXPECT_EQ(inkIn(added, kThirdSlot), 0) << "and nothing more";
}

// Add folder in the configuration's menu asks with the folder chooser: the person walks its tree
// by keys, adds a second folder with Ctrl, and clicks OK; each folder becomes a library of the
// configuration.
TEST_F(DocumentsClipartOnX11, AddFolderTakesTheFoldersChosenInTheChooser) {
    fs::create_directories(documents() / "Gears");
    fs::create_directories(documents() / "Hinges");
    const Window main = started();
    ASSERT_NE(main, 0u);
    // The configuration may show in the preview already: its library is waited for, not a change.
    clickIn(main, kConfigurationRow);
    ASSERT_TRUE(eventually([&] { return inkIn(pictureOf(main), kFirstSlot) > 40; }));
    ASSERT_EQ(inkIn(settled(main), kSecondSlot), 0);
    // Add folder...
    ASSERT_NE(menuAt(main, kPreviewEmpty), 0u);
    keys({XK_Down, XK_Return});
    Window chooser = 0;
    ASSERT_TRUE(
        eventually([&] { return (chooser = titled("Choose the folders")) != 0 && focused() == chooser; }));
    // It opens at the person's Documents: opened, then Hinges typed, then Gears above it with Ctrl.
    keys({XK_Right});
    type("hinges");
    chord({XK_Control_L}, XK_Up);
    EXPECT_TRUE(keepPicture(chooser, "x11-folder-chooser"));
    const RECT place = onScreen(chooser);
    pal::test::clickAt(dpy_, place.left + kChooserOk.x, place.top + kChooserOk.y);
    ASSERT_TRUE(eventually([&] { return titled("Choose the folders") == 0; }));
    EXPECT_TRUE(eventually([&] { return inkIn(pictureOf(main), kThirdSlot) > 40; }))
        << "the two folders are listed beside the library";
    EXPECT_TRUE(keepPicture(main, "x11-folders-added"));
}

} // namespace
} // namespace documents_clipart_on_x11

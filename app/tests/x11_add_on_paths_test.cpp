// The add-on dialogs on a real X11 display, reached by clicks: the Applications dialog, an
// add-on's properties, the delete notice and the Add application dialog name the program's folder
// by its drive path, "C:\Program Files\DravikCad", never by the host folder it lies in.
#include "x11_program_fixture.h"

#include <fstream>

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner: the Home tab's Applications button.
constexpr POINT kApplicationsButton{551, 126};
// From the Applications dialog's top-left corner: the first row of its list, and its Add,
// Delete and Properties buttons.
constexpr POINT kFirstRow{77, 44};
constexpr POINT kAddButton{61, 261};
constexpr POINT kDeleteButton{166, 261};
constexpr POINT kPropertiesButton{270, 261};

constexpr const char* kProgramFolder = "C:\\Program Files\\DravikCad";

class AddOnPathsOnX11 : public ProgramOnX11 {
protected:
    // The program runs from a folder of its own, which lists the sample add-on in its applications
    // INI as an installation does.
    void arrange() override {
        programFolderInSandbox();
        std::ofstream(programFolder_ / "Applications.ini")
            << "[Listed]\nName=Listed add-on\nPath=DVSampleApplication.dll\nType=1\nFlags=0\n";
    }

    void clickIn(Window w, POINT at) {
        const RECT r = onScreen(w);
        pal::test::clickAt(dpy_, r.left + at.x, r.top + at.y);
    }
};

TEST_F(AddOnPathsOnX11, TheAddOnDialogsNameTheProgramFolderByItsDrivePath) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    clickIn(main, kApplicationsButton);
    Window applications = 0;
    ASSERT_TRUE(eventually(
        [&] { return (applications = titled("Applications")) != 0 && focused() == applications; }));
    clickIn(applications, kFirstRow);
    EXPECT_TRUE(keepPicture(applications, "x11-add-on-paths-applications"));

    // The delete notice of an add-on the applications INI lists names that file.
    clickIn(applications, kDeleteButton);
    Window notice = 0;
    ASSERT_TRUE(eventually([&] { return (notice = focused()) != applications && notice != 0; }));
    EXPECT_TRUE(eventually([&] { return pixelsOf(notice, 0x000000) > 20; })) << "its text is drawn";
    EXPECT_TRUE(keepPicture(notice, "x11-add-on-paths-delete-notice"));
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return focused() == applications; }));
    const auto told = journal("prompt");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].get("text"), std::string("In order to delete this application you should edit file ") +
                                       kProgramFolder + "\\Applications.ini");

    // The properties show the add-on's module in the program folder.
    clickIn(applications, kPropertiesButton);
    Window properties = 0;
    ASSERT_TRUE(eventually([&] { return (properties = focused()) != applications && properties != 0; }));
    EXPECT_TRUE(keepPicture(properties, "x11-add-on-paths-properties"));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return focused() == applications; }));

    // Add application starts in the program folder, which its folder box shows.
    clickIn(applications, kAddButton);
    Window add = 0;
    ASSERT_TRUE(eventually([&] { return (add = focused()) != applications && add != 0; }));
    EXPECT_TRUE(keepPicture(add, "x11-add-on-paths-add-application"));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return focused() == applications; }));
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
}

} // namespace

// The configuration bundled with DravikCad in a real program run on X11: a person changes it from
// its menu in the documents pane, and the program's folder is left as it was installed; the
// change comes back at the next start. "Open in file manager" on it reaches the desktop's file
// manager.
#include "x11_program_fixture.h"

#include <map>

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner: the bundled configuration's row in the documents pane.
constexpr POINT kBundledConfigurationRow{75, 283};

class BundledConfigurationOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        programFolderInSandbox();
        // The bundled configurations as files of this program folder, not links into the build's,
        // so that a write there shows here and never reaches the build.
        const fs::path installed = programFolder_ / "Configurations";
        fs::remove(installed);
        fs::create_directories(installed);
        fs::copy(binDir() / "Configurations", installed, fs::copy_options::recursive);
        openAtLastExit({installed / "Samples.tws"});
        // The desktop's file manager opener, standing in: it writes down what it was given.
        fs::create_directories(root() / "desktop");
        std::ofstream(root() / "desktop" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../opened.txt\"\n";
        fs::permissions(root() / "desktop" / "xdg-open", fs::perms::owner_all);
        programsFirst_ = (root() / "desktop").string();
    }

    // Every entry of the program folder, links by their target and files by their bytes (the
    // program itself by its size).
    std::map<std::string, std::string> programFolderState() const {
        std::map<std::string, std::string> state;
        for (const auto& entry : fs::recursive_directory_iterator(programFolder_)) {
            const std::string name = fs::relative(entry.path(), programFolder_).string();
            if (entry.is_symlink())
                state[name] = "link " + fs::read_symlink(entry.path()).string();
            else if (entry.path().filename() == "DravikCad")
                state[name] = "program " + std::to_string(entry.file_size());
            else if (entry.is_regular_file())
                state[name] = pal::test::readFile(entry.path());
            else
                state[name] = "folder";
        }
        return state;
    }

    // The person's own copy of the bundled configuration, in the profile folder.
    static fs::path personalCopy() {
        return pal::folders::roamingAppData() / "Dravik" / "DravikCad 18" / "Configurations" / "Samples.tws";
    }

    // Chooses the entry `down` steps into the menu a right click on the configuration's row opens,
    // the row chosen first with a left click; false when no menu opens.
    bool configurationMenuEntry(Window main, int down) {
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + kBundledConfigurationRow.x,
                           window.top + kBundledConfigurationRow.y);
        const std::vector<Window> before = topLevel();
        pal::test::clickAt(dpy_, window.left + kBundledConfigurationRow.x,
                           window.top + kBundledConfigurationRow.y, 3);
        Window menu = 0;
        if (!eventually([&] { return (menu = newPopup(before)) != 0; }))
            return false;
        // Keys go to the menu once it shows settled, as a person sees it before choosing.
        pal::gdi::Surface shown;
        if (!eventually([&] {
                const pal::gdi::Surface now = pictureOf(menu);
                const bool settled = shown && now && pal::test::differingPixels(shown, now) == 0;
                shown = now;
                return settled;
            }))
            return false;
        for (int i = 0; i < down; ++i)
            keys({XK_Down});
        keys({XK_Return});
        return eventually([&] {
            const std::vector<Window> now = topLevel();
            return std::find(now.begin(), now.end(), menu) == now.end();
        });
    }

    // "Add group" of the configuration's menu (active, open in file manager, open in a window,
    // add folder, add group), then Alt+F4 as a person ends the program.
    void addAGroupAndQuit() {
        const Window main = started();
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(configurationMenuEntry(main, 5));
        // The program has carried the command out once what it shows has settled.
        EXPECT_TRUE(keepPicture(main, "x11-bundled-configuration-group-added"));
        ASSERT_TRUE(eventually([&] { return focused() == main; })) << "the main window has the keys again";
        chord({XK_Alt_L}, XK_F4);
        ASSERT_TRUE(eventually([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) << "Alt+F4 ends it";
        pid_ = 0;
    }

    static std::size_t groupsIn(const std::string& configuration) {
        std::size_t count = 0;
        for (std::size_t at = configuration.find("<Group"); at != std::string::npos;
             at = configuration.find("<Group", at + 1))
            ++count;
        return count;
    }
};

TEST_F(BundledConfigurationOnX11, AChangeIsKeptInTheProfileAndTheProgramFolderStaysAsInstalled) {
    const auto installed = programFolderState();
    addAGroupAndQuit();
    EXPECT_EQ(programFolderState(), installed) << "nothing written, nor a backup, beside the program";
    EXPECT_EQ(groupsIn(pal::test::readFile(personalCopy())), 1u) << "the change is the person's";

    // The next start reads the person's copy: a second group joins the first.
    start();
    addAGroupAndQuit();
    EXPECT_EQ(programFolderState(), installed);
    EXPECT_EQ(groupsIn(pal::test::readFile(personalCopy())), 2u) << "the first change was back";
}

TEST_F(BundledConfigurationOnX11, OpenInFileManagerStartsTheDesktopsFileManagerOnItsFolder) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(configurationMenuEntry(main, 2));
    std::string opened;
    ASSERT_TRUE(eventually([&] {
        opened = pal::test::readFile(root() / "opened.txt");
        return !opened.empty() && opened.back() == '\n';
    }));
    opened.pop_back();
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(opened, programFolder_ / "Configurations", ec)) << opened;
    const auto asked = journal("OpenFolderAndSelectItems");
    EXPECT_EQ(asked.size(), 1u) << "journaled as well";
}

} // namespace

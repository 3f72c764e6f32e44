// Save as revision as a person takes it: the PDM system connected from the caption's popup, a
// drawing of the vault picked from the archives, the PDM tab's button, the revision chosen in
// its dialog; the vault then lists the new revision and the drawing shows under its new name.
#include "x11_program_fixture.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace dvapp::test::x11;

// The arrow at the right end of the row of tabs, and the PDM tab once it has brought the last
// tabs into view.
constexpr POINT kRevisionTabsRightArrow{1233, 50};
constexpr POINT kRevisionPdmTab{1078, 50};
// The archives' first row as the connected main window shows it.
constexpr POINT kRevisionFirstArchive{360, 758};
// The archives' second row.
constexpr RECT kRevisionSecondArchive{318, 770, 700, 790};
// The PDM tab's Save as revision button.
constexpr POINT kRevisionSaveButton{208, 101};
// The OK button of the revision's dialog.
constexpr POINT kRevisionDialogOk{187, 146};

// A vault in the person's Documents holding a drawing of revision A.1 (its "$Revision"
// variable) that the vault offers B.1 for, and the settings naming a PDM system.
class SaveAsRevisionOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        const fs::path assembly = vault() / "Assembly";
        fs::create_directories(assembly);
        fs::create_directories(vault() / ".pdm");
        fs::copy_file(sourcePath("app/tests/fixtures/plate-revision-a1.grb"), assembly / "plate A.1.grb");
        std::ofstream(vault() / ".pdm" / "revisions") << "Assembly/plate A.1.grb\tA.1\tB.1=approved\n";
        setSetting(L"PdmText", L"PDM Vault");
    }
    fs::path vault() const { return documents() / "PDM Vault"; }
};

TEST_F(SaveAsRevisionOnX11, ThePdmTabsButtonSavesTheDrawingAsTheRevisionChosenInItsDialog) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(firstPdmEntry(main)) << "the PDM popup connects";
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("Work mix") != std::string::npos; }));
    const RECT frame = onScreen(main);
    EXPECT_TRUE(keepPicture(main, "x11-revision-connected"));
    pal::test::clickAt(dpy_, frame.left + kRevisionFirstArchive.x, frame.top + kRevisionFirstArchive.y);
    pal::test::click(dpy_);
    XSync(dpy_, False);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plate A.1") != std::string::npos; }))
        << titleOf(main);
    for (int i = 0; i < 30; ++i)
        pal::test::clickAt(dpy_, frame.left + kRevisionTabsRightArrow.x,
                           frame.top + kRevisionTabsRightArrow.y);
    EXPECT_TRUE(keepPicture(main, "x11-revision-arrows"));
    pal::test::clickAt(dpy_, frame.left + kRevisionPdmTab.x, frame.top + kRevisionPdmTab.y);
    EXPECT_TRUE(keepPicture(main, "x11-revision-pdm-tab"));

    pal::test::clickAt(dpy_, frame.left + kRevisionSaveButton.x, frame.top + kRevisionSaveButton.y);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Save as revision")) != 0; }))
        << "the revision's dialog opens";
    EXPECT_TRUE(keepPicture(dialog, "x11-revision-dialog"));
    // The vault's one candidate is offered first; OK takes it.
    const RECT box = onScreen(dialog);
    pal::test::clickAt(dpy_, box.left + kRevisionDialogOk.x, box.top + kRevisionDialogOk.y);
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("plate B.1") != std::string::npos; }))
        << titleOf(main);
    EXPECT_TRUE(eventually([&] {
        std::ifstream in(vault() / ".pdm" / "revisions");
        const std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return listed.find("plate B.1.grb") != std::string::npos;
    })) << "the vault lists the new revision";
    EXPECT_TRUE(eventually([&] { return darkPixels(main, kRevisionSecondArchive) > 50; }))
        << "the archives list the new revision";
    EXPECT_TRUE(keepPicture(main, "x11-revision-saved"));
}

} // namespace

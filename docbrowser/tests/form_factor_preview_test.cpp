// A library drawing with form factors in the preview: their table in place of the picture, the
// fragment a chosen form factor makes, the showing that reloads, the table's state file, and the
// window that cannot be made.
#include "preview_fixture.h"

#include "docbrowser/FormFactorPreviewWnd.h"
#include "docbrowser/PreviewFormFactorApplyManager.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/FormFactors.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/Settings.h"
#include "pal/test/snapshot.h"

namespace rows_test {
namespace {

class FormFactorPreview : public PreviewTest {
protected:
    // Loads a text catalogue holding the strings the preview looks up, including the "Go to %s"
    // tooltip checked as "Go to Bolts".
    void SetUp() override {
        PreviewTest::SetUp();
        const fs::path texts = writeFile("FormFactors.lng", "docs_menu.tooltip.go_to = Go to %s\n"
                                                            "FormFactorView = Form factors:\n"
                                                            "FormFactorView.SearchString = Search\n"
                                                            "FormFactorView.Search = Find\n"
                                                            "FormFactorView.ChangeViewMode = View\n"
                                                            "FormFactorView.Name = Form factor\n");
        ASSERT_TRUE(Dravik::I18n::LoadCatalogue(pal::path::fromNative(texts).c_str()));
    }
    void TearDown() override {
        // The state-file test sets this option, so it is cleared here to keep it from reaching
        // later tests.
        GetOptions().formFactorFolder.clear();
        PreviewTest::TearDown();
    }
    // The sample drawing with real variables "d" and "l", saved with its picture and the
    // form-factor text (none when null).
    void drawing(const std::string& relative, const char* formFactors) {
        std::wstring error;
        // Each call starts again from the sample drawing, so earlier form-factor text never
        // carries over into the file written next.
        auto doc = Dravik::grb::LoadFile(pal::path::fromNative(binDir() / "Samples/sample-a3.grb"), &error);
        ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
        doc->Cont2D()->create_real_var(L"d", -1, L"5", 0);
        doc->Cont2D()->create_real_var(L"l", -1, L"20", 0);
        // With null the drawing gets no form-factor stream at all, which gives the plain case that
        // shows its picture.
        if (formFactors != nullptr)
            doc->SetPicture(Dravik::XmlDB::FormFactor::kFormFactorsStream, formFactors);
        ASSERT_TRUE(doc->DoFileSave(pal::path::fromNative(root() / relative), &error))
            << pal::text::toUtf8(error);
    }
    // Two form factors: F sets d and the text $razrab, G sets d and l; they make the table's two
    // rows and F's two fragment variables.
    static constexpr const char* kPart = "[F]\nd=8\n$razrab=\"Smith\"\n[G]\nd=10\nl=45.5\n";
};

// A value that is not a number and a variable the drawing does not have both make the form factors
// unusable, so the picture shows and a warning is logged.
TEST_F(FormFactorPreview, ADrawingWithSoundFormFactorsShowsTheirTableAnyOtherItsPicture) {
    const struct {
        const char* file;
        const char* formFactors;
        PreviewLevel level;
        bool logged;
    } cases[] = {
        {"part.grb", kPart, PreviewLevel::FormFactor, false},
        {"plain.grb", nullptr, PreviewLevel::Document, false},
        {"damaged.grb", "[F]\nd=eight\n", PreviewLevel::Document, true},
        {"unknown.grb", "[F]\nlength=8\n", PreviewLevel::Document, true},
    };
    PreviewWnd& p = makePane(true);
    ASSERT_NE(p.GetFormFactorPreview(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        drawing(std::string("lib/Bolts/") + c.file, c.formFactors);
        // Clearing the capture before each showing ties the logged check to this case's drawing
        // alone.
        dvlog::test::clearCapture();
        p.ShowDocument(boltsLibrary, pal::text::fromUtf8(c.file), true);
        EXPECT_EQ(p.GetLevel(), c.level);
        // Exactly one of the two windows is visible, chosen by the level.
        EXPECT_EQ(p.GetFormFactorPreview()->IsWindowVisible() != FALSE, c.level == PreviewLevel::FormFactor);
        EXPECT_EQ(p.GetFilePreview().IsWindowVisible() != FALSE, c.level == PreviewLevel::Document);
        if (c.level == PreviewLevel::Document) {
            EXPECT_NE(p.GetFilePreview().GetPicture(), nullptr) << "its picture shows";
        }
        EXPECT_EQ(!dvlog::test::capturedAt(DVLogWarning).empty(), c.logged);
        // Up from the table or the picture: the drawing's library.
        EXPECT_TRUE(p.GetLevelUpButton()->GetEnabled());
        EXPECT_EQ(std::wstring(p.GetLevelUpButton()->GetTooltip()), L"Go to Bolts");
        // Going up shows the library; GoBack must then restore the same level, table or picture.
        p.GetLevelUpButton()->OnExecute();
        EXPECT_EQ(p.GetShownLibrary(), boltsLibrary);
        // Back returns to the drawing as it was shown.
        p.GoBack();
        EXPECT_EQ(p.GetLevel(), c.level);
    }

    // After the loop the last drawing shown is the unknown one, so part.grb is shown again and
    // messages are pumped before the table is read.
    p.ShowDocument(boltsLibrary, L"part.grb", true);
    pal::test::pump();
    Dravik::UI::FormFactorReportControl* table = p.GetFormFactorPreview()->GetSite().GetReportControl();
    ASSERT_NE(table, nullptr);
    // One row per form factor in kPart, F and G.
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_TRUE(pal::test::keepSnapshot(p.GetSafeHwnd(), "preview_form_factors", true));
}

// F of part.grb in the library Bolts, inserted: the fragment is the drawing's full path, its link
// "<Bolts>part.grb", and F's values, numbers as numbers and texts as texts; the choice is used up.
TEST_F(FormFactorPreview, InsertingAFormFactorGivesTheFragmentTheDrawingItsLinkAndItsValues) {
    drawing("lib/Bolts/part.grb", kPart);
    PreviewWnd& p = makePane(false);
    p.ShowDocument(boltsLibrary, L"part.grb", true);
    FormFactorPreviewControlSite& site = p.GetFormFactorPreview()->GetSite();
    CFragmentPath& fragment = CFragmentPath::InitInstance();
    fragment.Reset();
    fragment.path = L"kept";
    // With no focused row nothing is prepared and the fragment keeps its earlier path.
    EXPECT_FALSE(site.PrepareInsert(fragment)) << "no focused row";
    EXPECT_EQ(fragment.path, L"kept");

    site.GetReportControl()->SetSelectedFormFactor(L"F");
    ASSERT_TRUE(site.PrepareInsert(fragment));
    // The path joins the library's absolute folder and the relative name; the link uses the
    // "<Library>name" form.
    EXPECT_EQ(fragment.path, GetLibraryAbsolutePath(boltsLibrary) + L"part.grb");
    EXPECT_EQ(fragment.libraryPath, L"<Bolts>part.grb");
    const auto& variables = fragment.variables.GetVariables();
    // Only F's two values, in their order in the section; G's l and the drawing's own variables
    // are not added.
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0].GetName(), L"d");
    EXPECT_TRUE(variables[0].IsNumber());
    EXPECT_DOUBLE_EQ(variables[0].GetNumber(), 8.0);
    EXPECT_EQ(variables[1].GetName(), L"$razrab");
    EXPECT_FALSE(variables[1].IsNumber());
    EXPECT_EQ(variables[1].GetText(), L"Smith");
    EXPECT_EQ(site.GetReportControl()->GetProvider()->GetSelectedFormFactor(), L"F");

    // PrepareInsert has already applied the choice, so nothing is left pending.
    auto& manager = PreviewFormFactorApplyManager::Instance();
    EXPECT_FALSE(manager.IsPending());
    // Emptying the variables first makes the following check show that Apply adds nothing.
    fragment.variables.RemoveAll();
    manager.Apply(fragment);
    EXPECT_TRUE(fragment.variables.GetVariables().empty()) << "a second fragment takes nothing";
    fragment.Reset();
}

// Shown before it was given a drawing, the window asks for nothing; shown again, it reads its
// drawing anew, sub-folder and all.
TEST_F(FormFactorPreview, ShowingTheWindowReloadsOnlyWhenItHasALibraryAndADrawing) {
    makePane(false);
    // Made directly on the frame, not through the pane, so it starts with no library or drawing.
    const auto window = CreateFormFactorPreviewWnd(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetDlgCtrlID(), 1037);
    EXPECT_FALSE(window->IsWindowVisible());
    dvlog::test::clearCapture();
    // Showing the window before any SetDocument must neither load a provider nor log.
    window->ShowWindow(SW_SHOW);
    EXPECT_EQ(window->GetSite().GetReportControl()->GetProvider(), nullptr);
    EXPECT_TRUE(dvlog::test::captured().empty());

    fs::create_directories(root() / "lib/Bolts/Sub");
    drawing("lib/Bolts/Sub/part.grb", kPart);
    // The relative name includes the sub-folder; the two rows come from F and G.
    window->SetDocument(boltsLibrary, L"Sub/part.grb");
    EXPECT_EQ(window->GetSite().GetReportControl()->GetRowCount(), 2);
    window->ShowWindow(SW_HIDE);
    // Rewritten while hidden with one form factor, H, so a reload shows as a single row.
    drawing("lib/Bolts/Sub/part.grb", "[H]\nd=12\n");
    window->ShowWindow(SW_SHOW);
    // The provider's path keeps the sub-folder, which shows the reload used the full relative name
    // and not just the file name.
    EXPECT_EQ(window->GetSite().GetProviderDocumentPath(),
              GetLibraryAbsolutePath(boltsLibrary) + L"Sub/part.grb");
    EXPECT_EQ(window->GetSite().GetReportControl()->GetRowCount(), 1);
}

// The table's layout is written when its site ends and read by the next; without a folder in the
// options no file is read or written.
TEST_F(FormFactorPreview, TheTableStateIsSavedAtTheSitesEndAndReadByTheNext) {
    drawing("lib/Bolts/part.grb", kPart);
    makePane(false);
    // Without a folder first, then with one, both against the same drawing.
    for (const bool withFolder : {false, true}) {
        SCOPED_TRACE(withFolder ? "with a folder" : "without a folder");
        // Created in both iterations, so an empty folder proves that nothing was written when no
        // folder is set.
        fs::create_directories(root() / "state");
        GetOptions().formFactorFolder = withFolder ? pal::path::fromNative(root() / "state") : std::wstring();
        auto first = CreateFormFactorPreviewWnd(frame);
        ASSERT_NE(first, nullptr);
        first->SetDocument(boltsLibrary, L"part.grb");
        // The view-mode command switches the table to names only, the layout whose saving is
        // checked.
        first->GetSite().SendMessage(WM_COMMAND, Dravik::UI::FormFactorControlSiteBase::kViewModeCommand);
        EXPECT_TRUE(first->GetSite().GetReportControl()->IsNamesOnly());
        // Destroying the window ends its site, which is when the layout is written.
        first.reset();
        EXPECT_EQ(fs::exists(root() / "state" / "FormFactorPreview"), withFolder);
        // With a folder exactly one entry, the FormFactorPreview file, is written; without one the
        // folder stays empty.
        EXPECT_EQ(std::distance(fs::directory_iterator(root() / "state"), fs::directory_iterator()),
                  withFolder ? 1 : 0);

        auto next = CreateFormFactorPreviewWnd(frame);
        ASSERT_NE(next, nullptr);
        // A fresh window starts in names-only mode only when it could read the file just written.
        EXPECT_EQ(next->GetSite().GetReportControl()->IsNamesOnly(), withFolder);
        next.reset();
        // Removing the folder keeps the second iteration from finding the first one's file.
        fs::remove_all(root() / "state");
    }
}

TEST_F(FormFactorPreview, AWindowThatCannotBeMadeIsLoggedAndLeavesNothing) {
    dvlog::test::clearCapture();
    // A null parent makes creation fail; it returns null and logs exactly one warning.
    EXPECT_EQ(CreateFormFactorPreviewWnd(nullptr), nullptr);
    const auto lines = dvlog::test::capturedAt(DVLogWarning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Failed to create form factor preview window"), std::string::npos) << lines[0];
}

} // namespace
} // namespace rows_test

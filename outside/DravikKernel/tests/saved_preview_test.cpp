// A save keeps the preview and the generated icon while the page they show is as they drew it, and
// draws them again once anything they show (or the pictures themselves) changed.
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentImage.h"

#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Dravik;
using SavedPreview = pal::test::SandboxTest;

// Not a picture any save would draw: a save that keeps it did not draw the preview again.
const std::string kMarker = "a preview drawn elsewhere";

// The sample drawing as a file whose preview is the marker, opened.
std::unique_ptr<CDvw32Doc> openWithMarker(const std::filesystem::path& binDir, const std::wstring& path) {
    std::wstring error;
    auto sample = grb::LoadFile(pal::text::fromUtf8((binDir / "Samples/sample-a3.grb").string()), &error);
    if (!sample)
        return nullptr;
    sample->SetPicture(g_szDocPV, kMarker);
    if (!grb::SaveFile(*sample, path, &error))
        return nullptr;
    return grb::LoadFile(path, &error);
}

TEST_F(SavedPreview, ASaveKeepsThePreviewWhileThePageIsAsItShowsAndDrawsItAgainOnceItChanged) {
    struct Case {
        const char* name;
        std::function<void(CDvw32Doc&)> change; // empty: nothing changes
        bool drawnAgain;
    };
    const Case cases[] = {
        {"nothing changed", {}, false},
        {"an element added",
         [](CDvw32Doc& d) {
             d.Cont2D()->AddElement({ElementKind::Line, 0, 0, L"", {10, 10, 90, 60}, {}});
         },
         true},
        {"a variable changed",
         [](CDvw32Doc& d) {
             DVDocument& c = *d.Cont2D();
             c.create_text_var(L"$razrab", c.FindVariable(L"$razrab"), L"\"Somebody else\"", -1, 0);
         },
         true},
        {"an element added and undone",
         [](CDvw32Doc& d) {
             d.Cont2D()->AddElement({ElementKind::Circle, 0, 0, L"", {50, 50, 20}, {}});
             d.Cont2D()->Undo();
         },
         true},
        {"the sheet borders hidden", [](CDvw32Doc& d) { d.Cont2D()->set_show_sheet_borders(false); }, true},
        {"the preview replaced", [](CDvw32Doc& d) { d.SetPicture(g_szDocPV, "another picture"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = pal::text::fromUtf8((root() / "plate.grb").string());
        const auto doc = openWithMarker(binDir(), path);
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->GetPicture(g_szDocPV), nullptr);
        ASSERT_EQ(*doc->GetPicture(g_szDocPV), kMarker);
        if (c.change)
            c.change(*doc);
        std::wstring error;
        ASSERT_TRUE(doc->DoFileSave(path, &error)) << pal::text::toUtf8(error);
        const std::string* preview = doc->GetPicture(g_szDocPV);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(*preview != kMarker, c.drawnAgain);
        if (c.drawnAgain) {
            EXPECT_EQ(preview->compare(1, 3, "PNG"), 0) << "a picture drawn from the page";
            // Drawn, it is kept by the next save of the same page: the marker put back stays.
            doc->SetPicture(g_szDocPV, kMarker);
            doc->SetPicturesCurrent();
            ASSERT_TRUE(doc->DoFileSave(path, &error)) << pal::text::toUtf8(error);
            EXPECT_EQ(*doc->GetPicture(g_szDocPV), kMarker);
        }
        // What the file keeps is what the document shows.
        const auto reopened = grb::LoadFile(path, &error);
        ASSERT_NE(reopened, nullptr) << pal::text::toUtf8(error);
        ASSERT_NE(reopened->GetPicture(g_szDocPV), nullptr);
        EXPECT_EQ(*reopened->GetPicture(g_szDocPV), *doc->GetPicture(g_szDocPV));
    }
}

// Another page made current shows another page: the save draws it.
TEST_F(SavedPreview, AnotherCurrentPageIsDrawnAgain) {
    const std::wstring path = pal::text::fromUtf8((root() / "pages.grb").string());
    const auto doc = openWithMarker(binDir(), path);
    ASSERT_NE(doc, nullptr);
    std::vector<Page> pages = doc->Cont2D()->GetPages();
    if (pages.size() < 2) {
        pages.push_back(Page{PageKind::Sheet, 297, 210, L"Second"});
        doc->Cont2D()->SetPages(pages);
        std::wstring error;
        ASSERT_TRUE(doc->DoFileSave(path, &error)) << pal::text::toUtf8(error);
        doc->SetPicture(g_szDocPV, kMarker);
        doc->SetPicturesCurrent();
    }
    doc->Cont2D()->SetCurrentPage(1);
    std::wstring error;
    ASSERT_TRUE(doc->DoFileSave(path, &error)) << pal::text::toUtf8(error);
    EXPECT_NE(*doc->GetPicture(g_szDocPV), kMarker);
}

} // namespace

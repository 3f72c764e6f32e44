// The icons of paths in a list of one size: what shows an icon of its own, each path looked up
// once whatever its case, and the standard images every browser list begins with.
#include "DravikUI/CachingImageList.h"

#include "DravikKernel/Document.h"
#include "pal/path.h"
#include "pal/test/user_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace {

using CachingImageListTest = pal::test::UserTest;

TEST_F(CachingImageListTest, DrawingsAndMarkedFoldersHaveIconsAndOtherPathsNone) {
    namespace fs = std::filesystem;
    CDvw32Doc doc;
    // A single A4-sized sheet page gives the document real content, so the saved file is a
    // readable drawing whose icon can be extracted.
    doc.Cont2D()->LoadContent({Dravik::Page{Dravik::PageKind::Sheet, 297, 210, L"Sheet 1"}}, {}, {});
    std::wstring error;
    ASSERT_TRUE(doc.DoFileSave(pal::path::fromNative(root() / "saved.grb"), &error))
        << pal::text::toUtf8(error);
    fs::create_directories(root() / "marked");
    // The SVG inside this folder is what marks it; the folder "plain" has none and so is expected
    // to have no icon.
    writeFile("marked/library.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>"
                                    "<rect width='8' height='8' fill='#36c'/></svg>");
    fs::create_directories(root() / "plain");
    writeFile("notes.txt", "text");
    // This file has the drawing extension but not drawing content, so the extension alone must not
    // yield an icon.
    writeFile("damaged.grb", "not a drawing");

    struct Case {
        const char* path;
        bool icon;
    };
    const Case cases[] = {{"saved.grb", true},  {"marked", true},       {"plain", false},
                          {"notes.txt", false}, {"damaged.grb", false}, {"missing.grb", false}};
    // A fresh list is made for each size, so the image count checked below belongs to that size
    // only.
    for (const int size : {16, 64}) {
        CachingImageList list;
        ASSERT_TRUE(list.Create(size));
        for (const Case& c : cases) {
            const std::wstring path = pal::path::fromNative(root() / c.path);
            // The returned icon belongs to the caller and is destroyed right after the check.
            HICON icon = Dravik::GetIconFromPath(path, size);
            EXPECT_EQ(icon != nullptr, c.icon) << c.path << " at " << size;
            if (icon != nullptr)
                ::DestroyIcon(icon);
            // A non-negative result is the image index; a failed lookup gives a negative value and
            // adds nothing.
            EXPECT_EQ(list.AddForPath(path) >= 0, c.icon) << c.path << " at " << size;
        }
        // Two images: only "saved.grb" and "marked" were added, one each.
        EXPECT_EQ(ImageList_GetImageCount(list.GetSafeHandle()), 2);
    }
}

TEST_F(CachingImageListTest, APathIsLookedUpOnceWhateverItsCase) {
    std::filesystem::create_directories(root() / "Lib");
    writeFile("Lib/library.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'><rect width='4' "
                                 "height='4'/></svg>");
    CachingImageList list;
    // Before Create there is no image list, so the lookup fails with -1.
    EXPECT_EQ(list.AddForPath(pal::path::fromNative(root() / "Lib")), -1) << "no list yet";
    ASSERT_TRUE(list.Create(32));
    // The return value is the number of standard images loaded; they take indices 0 to 11.
    ASSERT_EQ(LoadStandardLibIcons(list.GetSafeHandle(), 32), 12);
    EXPECT_EQ(ImageList_GetImageCount(list.GetSafeHandle()), 12);
    const std::wstring path = pal::path::fromNative(root() / "Lib");
    std::wstring upper = path;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    const int first = list.AddForPath(path);
    EXPECT_EQ(first, 12) << "after the standard images";
    // The uppercase spelling hits the cached entry: the same index is returned, one path is stored
    // and the image count stays at 13 rather than 14.
    EXPECT_EQ(list.AddForPath(upper), first);
    EXPECT_EQ(list.GetPathCount(), 1u);
    EXPECT_EQ(ImageList_GetImageCount(list.GetSafeHandle()), 13);
    // Clear releases the image list handle and forgets every cached path.
    list.Clear();
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
    EXPECT_EQ(list.GetPathCount(), 0u);
}

} // namespace

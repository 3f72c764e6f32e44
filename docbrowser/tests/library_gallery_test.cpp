// The library gallery: what its subject names, the items it fills itself with, its sizes, the
// library's own icon, and the icon refresh that only the program's main thread may run.
#include "docbrowser/LibraryGallery.h"

#include "DravikKernel/DocumentsMenu.h"
#include "DravikUI/ImageManager.h"
#include "pal/path.h"
#include "pal/test/user_test.h"
#include "xtp/PopupBar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace DocumentsMenu;
using Dravik::UI::LibraryGallery;

// A one-image 16x16 icon file of one colour, as an icon editor writes it.
std::string icoOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::string out;
    // put16 appends a value low byte first, then the next byte; put32 appends its low half, then
    // its high half, so every field comes out little-endian and put16(0x1234) adds 0x34 then 0x12.
    auto put16 = [&](unsigned v) { out += static_cast<char>(v & 0xff), out += static_cast<char>(v >> 8); };
    auto put32 = [&](unsigned v) { put16(v & 0xffff), put16(v >> 16); };
    // The one image is a 40-byte header, 1024 bytes of pixels (256 pixels of four bytes) and a
    // 64-byte mask (16 rows of 4 bytes), so the image length written below is 40 + 1024 + 64 =
    // 1128.
    const unsigned pixels = 16 * 16 * 4, mask = 16 * 4, header = 40;
    put16(0), put16(1), put16(1);                           // an icon file with one image
    out += '\x10', out += '\x10', out += '\0', out += '\0'; // 16 by 16, no palette
    // The image's offset, 6 + 16 = 22, is the byte right after the 6 bytes written on the first
    // line and the 16 bytes of this directory entry (4 single bytes, two put16 and two put32).
    put16(1), put16(32), put32(header + pixels + mask), put32(6 + 16);
    put32(header), put32(16), put32(32), put16(1), put16(32), put32(0), put32(pixels + mask);
    put32(0), put32(0), put32(0), put32(0);
    // Every pixel gets the same colour, stored blue first, then green, red and a 0xff byte, so the
    // middle pixel that iconColour reads back is the colour passed in.
    for (unsigned i = 0; i < 16 * 16; ++i)
        out += static_cast<char>(blue), out += static_cast<char>(green), out += static_cast<char>(red),
            out += '\xff';
    // The mask follows the pixels as zero bytes, filling the rest of the 1128 bytes announced
    // above.
    out.append(mask, '\0');
    return out;
}

// The fixture writes three library folders under the test root and builds a "Works" configuration.
// Works holds group Fasteners, Fasteners holds libraries Bolts and Nuts and sub-group Inner, and
// Inner holds library Deep; the configuration is registered globally and a popup bar is made to
// carry the galleries.
class LibraryGalleryTest : public pal::test::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // A CWinApp is made only when none exists, so app stays null otherwise and TearDown's
        // reset destroys only an application made here.
        if (AfxGetApp() == nullptr)
            app = std::make_unique<CWinApp>(L"gallery");
        bolts = folder("lib/Bolts");
        writeFile("lib/Bolts/hex.grb", "drawing");
        writeFile("lib/Bolts/m8.long.grb", "drawing");
        writeFile("lib/Bolts/old.grb", "drawing");
        nuts = folder("lib/Nuts");
        writeFile("lib/Nuts/m6.grb", "drawing");
        deep = folder("lib/Deep");
        writeFile("lib/Deep/pin.grb", "drawing");

        auto works = std::make_unique<IConfiguration>(L"Works");
        auto fasteners = CreateLibrariesGroup(L"Fasteners");
        boltsLibrary = fasteners->AddLibrary(CreateLibrary(bolts.c_str()));
        // old.grb is marked excluded so the gallery tests can see it left out while hex and
        // m8.long stay.
        boltsLibrary->SetDocumentExcluded(L"old.grb", true);
        nutsLibrary = fasteners->AddLibrary(CreateLibrary(nuts.c_str()));
        auto inner = CreateLibrariesGroup(L"Inner");
        deepLibrary = inner->AddLibrary(CreateLibrary(deep.c_str()));
        // Each raw pointer kept is the one that the Add call returns, taken before the owning
        // unique_ptr is moved into its parent.
        innerGroup = fasteners->AddSubGroup(std::move(inner));
        fastenersGroup = works->AddSubGroup(std::move(fasteners));
        GlobalCfgGroup().Add(std::move(works));
        bar = CXTPPopupBar::CreatePopupBar(nullptr);
    }
    void TearDown() override {
        // The bar, with the galleries added to it, is released before the global groups they name
        // are cleared.
        bar->InternalRelease();
        GlobalCfgGroup().Clear();
        // The image manager is asked for with false and its remembered paths are forgotten only if
        // one is returned, before the next test writes icon files of other colours.
        if (auto* images = Dravik::UI::ImageManager::GetInstance(false))
            images->ForgetPaths();
        app.reset();
        UserTest::TearDown();
    }
    std::wstring folder(const std::string& relative) {
        fs::create_directories(root() / relative);
        // Returns the folder in the program's path form with a trailing slash, the form
        // CreateLibrary is given here.
        return pal::path::fromNative(root() / relative) + L"/";
    }
    static std::wstring text(const Dravik::UniqueIdentifier& id) { return UniqueIdentifierToString(id); }

    // A gallery standing in a bar, of the subject, filled as its bar first sizes it.
    LibraryGallery* gallery(const std::wstring& subject) {
        auto* made = new LibraryGallery;
        // Id 1072 is also the icon id that the icon test expects back when a library has no icon
        // file of its own.
        bar->GetControls()->Add(made, 1072);
        made->SetLibrariesGroupId(subject.c_str());
        // One idle update stands in for the bar's first sizing, which is when the gallery fills
        // its items.
        made->OnIdleUpdate(nullptr);
        return made;
    }
    static std::vector<std::wstring> rows(const LibraryGallery& gallery) {
        std::vector<std::wstring> out;
        for (int i = 0; i < gallery.GetItemCount(); ++i) {
            const CXTPControlGalleryItem* item = gallery.GetItem(i);
            // Labels, the library headers, get a "# " prefix so one vector shows headers and
            // drawings in their order.
            out.push_back((item->IsLabel() ? L"# " : L"") + std::wstring(item->GetCaption().GetString()));
        }
        return out;
    }
    // The colour in the middle of the gallery's icon.
    static COLORREF iconColour(int id) {
        // The icon is looked up by id at size 16; a missing icon gives CLR_INVALID, which equals
        // none of the RGB values the tests expect.
        CXTPImageManagerIcon* icon =
            Dravik::UI::ImageManager::GetInstance(true)->GetImage(static_cast<UINT>(id), 16);
        if (icon == nullptr)
            return CLR_INVALID;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        CClientDC screen(nullptr);
        // The bitmap is made compatible with the screen rather than with dc, because a fresh
        // memory DC holds only a one-pixel monochrome bitmap and would lose the colour.
        bitmap.CreateCompatibleBitmap(&screen, 16, 16);
        CBitmap* old = dc.SelectObject(&bitmap);
        icon->Draw(&dc, CPoint(0, 0), CSize(16, 16));
        // Pixel (8, 8) lies in the middle of the 16 by 16 drawing.
        const COLORREF colour = dc.GetPixel(8, 8);
        // The old bitmap goes back into dc before bitmap and dc are destroyed, so bitmap is no
        // longer selected when it is deleted.
        dc.SelectObject(old);
        return colour;
    }

    std::unique_ptr<CWinApp> app;
    CXTPPopupBar* bar = nullptr;
    std::wstring bolts, nuts, deep;
    ILibrary* boltsLibrary = nullptr;
    ILibrary* nutsLibrary = nullptr;
    ILibrary* deepLibrary = nullptr;
    ILibrariesGroup* fastenersGroup = nullptr;
    ILibrariesGroup* innerGroup = nullptr;
};

TEST_F(LibraryGalleryTest, AGroupShowsEachOfItsLibrariesUnderAHeaderWithTheirShownDrawings) {
    LibraryGallery* shown = gallery(text(fastenersGroup->GetGuid()));
    EXPECT_EQ(rows(*shown), (std::vector<std::wstring>{L"# Bolts", L"hex", L"m8.long", L"# Nuts", L"m6"}))
        << "the drawing hidden from its library is left out; a second dot stays in the caption; the "
           "sub-group's libraries are not the group's own";
    // Row 2 is m8.long: row 0 is the "# Bolts" header and row 1 is hex.
    shown->SetSelectedItem(2);
    EXPECT_EQ(fs::path(pal::path::toNative(shown->GetSelectedItemPath())), root() / "lib/Bolts/m8.long.grb");
    EXPECT_EQ(shown->GetItem(2)->GetToolTip(), L"m8.long");
    shown->SetSelectedItem(0);
    EXPECT_EQ(shown->GetSelectedItemPath(), L"") << "a header row names no drawing";
    shown->SetSelectedItem(-1);
    EXPECT_EQ(shown->GetSelectedItemPath(), L"");
}

TEST_F(LibraryGalleryTest, TheSubjectNamesAGroupALibraryOrNothing) {
    std::wstring unbraced = text(innerGroup->GetGuid());
    // Drops the first and last characters, the braces, leaving the 36-character form that the
    // second case looks up.
    unbraced = unbraced.substr(1, unbraced.size() - 2);
    struct Case {
        const char* what;
        std::wstring subject;
        ILibrariesGroup* group;
        ILibrary* library;
    };
    // A broken GUID is looked up as a name, and no library bears that name, so it resolves to
    // nothing, as an unknown name does.
    const Case cases[] = {
        {"a group by its GUID", text(fastenersGroup->GetGuid()), fastenersGroup, nullptr},
        {"a group below another, without braces", unbraced, innerGroup, nullptr},
        {"a library by its GUID", text(deepLibrary->GetGuid()), nullptr, deepLibrary},
        {"a library by its name", L"Nuts", nullptr, nutsLibrary},
        {"nothing", L"", nullptr, nullptr},
        {"a GUID of nothing open", L"{00000000-0000-0000-0000-000000000001}", nullptr, nullptr},
        {"a broken GUID is a name no library bears", L"{1B4E28BA-2FA1-11D2-883F", nullptr, nullptr},
        {"a name no library bears", L"Washers", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto subject = Dravik::UI::ResolveLibraryGallerySubject(c.subject);
        EXPECT_EQ(subject.group, c.group);
        EXPECT_EQ(subject.library, c.library);
    }

    LibraryGallery set;
    set.SetLibrariesGroup(fastenersGroup);
    // 36 is the length of a GUID's text without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(set.GetParameter().GetLength(), 36) << "the group's GUID without its braces";
    EXPECT_EQ(set.ResolveSubject().group, fastenersGroup);
    set.SetLibrariesGroup(nullptr);
    EXPECT_TRUE(set.GetParameter().IsEmpty());
}

TEST_F(LibraryGalleryTest, ASubjectThatNamesNothingLeavesTheGalleryEmptyUntilItsLibraryOpens) {
    // Each subject that resolves to nothing still gets a created item list, with no items and no
    // columns.
    for (const wchar_t* subject : {L"", L"Washers", L"{1B4E28BA-2FA1-11D2-883F"}) {
        LibraryGallery* empty = gallery(subject);
        ASSERT_NE(empty->GetItems(), nullptr) << "the items are there, empty";
        EXPECT_EQ(empty->GetItemCount(), 0);
        EXPECT_EQ(empty->GetColumnCount(), 0);
    }
    LibraryGallery* later = gallery(L"Washers");
    // The clone goes into the same bar before any library named Washers exists.
    CXTPControl* copy = bar->GetControls()->AddClone(later);
    // The library and its drawing appear only after both galleries were made; the clone's idle
    // update comes first, fills the list, and the original's update then finds it already filled.
    IConfiguration* opened = GlobalCfgGroup().Add(std::make_unique<IConfiguration>(L"Opened later"));
    opened->AddLibrary(CreateLibrary(folder("lib/Washers").c_str()));
    writeFile("lib/Washers/flat.grb", "drawing");
    copy->OnIdleUpdate(nullptr);
    later->OnIdleUpdate(nullptr);
    EXPECT_EQ(rows(*later), std::vector<std::wstring>{L"flat"}) << "filled once, by the copy, for both";
    EXPECT_EQ(static_cast<LibraryGallery*>(copy)->GetItems(), later->GetItems());

    LibraryGallery loose;
    loose.SetLibrariesGroupId(L"Bolts");
    // This gallery stays outside any bar, so its items stay null even though Bolts resolves.
    loose.OnIdleUpdate(nullptr);
    EXPECT_EQ(loose.GetItems(), nullptr) << "outside a bar a gallery is never filled";
}

TEST_F(LibraryGalleryTest, TheItemsAreFilledOnceAndSharedWithEveryCopy) {
    LibraryGallery* shown = gallery(L"Bolts");
    ASSERT_EQ(rows(*shown), (std::vector<std::wstring>{L"hex", L"m8.long"}));
    writeFile("lib/Bolts/added.grb", "drawing");
    shown->OnIdleUpdate(nullptr);
    // The list is made once, so the drawing written after the first fill is not picked up by
    // another idle update.
    EXPECT_EQ(shown->GetItemCount(), 2) << "the library's later drawings are not followed";

    // A width of 3 is set before cloning so the test can check that the clone carries it.
    shown->SetWidth(3, false);
    CXTPControl* copy = shown->Clone();
    auto* twin = dynamic_cast<LibraryGallery*>(copy);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetItems(), shown->GetItems());
    EXPECT_EQ(twin->GetWidth(), 3);
    // Releasing the clone must leave the shared items readable for the original, as the rows read
    // next show.
    copy->InternalRelease();
    EXPECT_EQ(rows(*shown), (std::vector<std::wstring>{L"hex", L"m8.long"}))
        << "the copy let go of its share";
}

TEST_F(LibraryGalleryTest, WidthsAndSizesFollowTheItemMetrics) {
    const CSize item = Dravik::UI::LibraryGalleryItemSize(13, 32, 2);
    EXPECT_EQ(item, CSize(93, 62)) << "two 13-pixel lines and a 32-pixel icon at 96 dpi";
    // Three items side by side take 279 pixels.
    EXPECT_EQ(3 * item.cx, 279);

    struct Grid {
        int width, itemWidth, count;
        CSize grid;
    };
    // Width 392 holds 4 items of 93 (372), so 10 items need 4 columns and 3 rows. Width 50 is
    // narrower than one item, giving one column of 10. An item width of 0 gives one column. With
    // no items there are still 300 / 93 = 3 columns and one row.
    for (const Grid& g : {Grid{4 * 93 + 20, 93, 10, {4, 3}}, Grid{50, 93, 10, {1, 10}},
                          Grid{300, 0, 5, {1, 5}}, Grid{300, 93, 0, {3, 1}}}) {
        SCOPED_TRACE(g.width);
        EXPECT_EQ(Dravik::UI::LibraryGalleryDropDownGrid(g.width, g.itemWidth, g.count), g.grid);
    }

    LibraryGallery widths;
    // Zero and negative widths are both kept as -1; positive widths are kept as asked.
    for (const auto& [asked, kept] : {std::pair{3, 3}, {0, -1}, {-7, -1}, {1, 1}}) {
        widths.SetWidth(asked, false);
        EXPECT_EQ(widths.GetWidth(), kept) << asked;
    }
}

TEST_F(LibraryGalleryTest, ALibrarysOwnIconFileIsTakenIconBeforeLibrary) {
    // Only library.ico is present here, so the gallery's icon must differ from its command's 1072
    // and show that file's colour.
    writeFile("lib/Bolts/library.ico", icoOf(0, 0, 200));
    LibraryGallery* withLibraryIcon = gallery(L"Bolts");
    const int libraryIcon = withLibraryIcon->GetIconId();
    ASSERT_NE(libraryIcon, 1072);
    EXPECT_EQ(iconColour(libraryIcon), RGB(0, 0, 200));

    writeFile("lib/Nuts/library.ico", icoOf(0, 0, 200));
    // Both files are in the same folder in different colours, so the colour read back shows which
    // file was taken.
    writeFile("lib/Nuts/icon.ico", icoOf(200, 0, 0));
    LibraryGallery* withBoth = gallery(L"Nuts");
    EXPECT_EQ(iconColour(withBoth->GetGalleryIconId()), RGB(200, 0, 0)) << "icon.ico comes first";

    LibraryGallery* withNone = gallery(L"Deep");
    EXPECT_EQ(withNone->GetGalleryIconId(), 1072) << "the command's own icon";
}

TEST_F(LibraryGalleryTest, IconsAreFoundAgainOnlyWhenTheMainThreadHearsTheEvent) {
    writeFile("lib/Bolts/icon.ico", icoOf(0, 150, 0));
    // The gallery first takes the green icon, then the file is overwritten in another colour.
    LibraryGallery* shown = gallery(L"Bolts");
    const int before = shown->GetIconId();
    ASSERT_EQ(iconColour(before), RGB(0, 150, 0));
    writeFile("lib/Bolts/icon.ico", icoOf(150, 0, 150));

    // The join waits until the event has fully run on the other thread, so the check that follows
    // sees whatever it did.
    std::thread([] { ApplicationEventManager::runEvent(1036, ApplicationEventArgs()); }).join();
    EXPECT_EQ(shown->GetIconId(), before) << "another thread's event is ignored";

    // The same event run on the test's own thread finds the overwritten icon file again.
    ApplicationEventManager::runEvent(1036, ApplicationEventArgs());
    EXPECT_NE(shown->GetIconId(), before);
    EXPECT_EQ(iconColour(shown->GetIconId()), RGB(150, 0, 150));
}

} // namespace

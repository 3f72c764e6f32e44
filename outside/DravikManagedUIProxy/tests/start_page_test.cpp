// The managed start page: what a click on each of its parts asks of the host, how the host's
// notices change its list, and how it looks in a light and a dark theme.
#include "DravikManagedUIProxy/StartPage.h"
#include "DravikManagedUIProxy/StartPageLayout.h"

#include "pal/path.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace DravikManagedUIProxy;
namespace layout = start_page_layout;

// Every request, written as "name(arguments)".
class Host : public IStartPageCallback {
public:
    // Each override turns one request into one string, so a test can compare a whole click
    // sequence with a single vector.
    void OpenRecentDocument(int index, bool close) override { add(L"OpenRecent", index, close); }
    void RemoveRecentDocument(int index) override {
        calls.push_back(L"Remove(" + std::to_wstring(index) + L")");
    }
    void SetRecentDocumentPinned(int index, bool pinned) override { add(L"Pin", index, pinned); }
    void OpenDocument(bool close) override { calls.push_back(flagged(L"Open", close)); }
    void NewDocumentFrom(bool close) override { calls.push_back(flagged(L"NewFrom", close)); }
    // Only the file name is kept, taken after the last slash or backslash, so the result does not
    // depend on the sandbox root. For example, "...\prototypes\Part.grb" becomes "Prototype
    // Part.grb(1)". With no separator, npos + 1 wraps to 0 and the whole path is kept.
    void CreateDocumentFromPrototype(const wchar_t* path, bool close) override {
        const std::wstring name(path);
        calls.push_back(flagged(L"Prototype " + name.substr(name.find_last_of(L"\\/") + 1), close));
    }
    void SetDisplayOption(bool show) override { calls.push_back(flagged(L"Display", show)); }
    void FollowLink(const wchar_t* url) override { calls.push_back(L"Link " + std::wstring(url)); }

    std::vector<std::wstring> calls;

private:
    // Writes the flag as 1 or 0 in parentheses. For example, flagged(L"Open", true) gives
    // "Open(1)".
    static std::wstring flagged(std::wstring name, bool flag) { return name + (flag ? L"(1)" : L"(0)"); }
    // Writes the index and the flag together. For example, add(L"Pin", 1, true) gives "Pin(1,1)".
    void add(const wchar_t* name, int index, bool flag) {
        calls.push_back(std::wstring(name) + L"(" + std::to_wstring(index) + (flag ? L",1)" : L",0)"));
    }
};

class StartPage : public pal::test::SandboxTest {
protected:
    // Writes two prototype files and one real recent document ("plan"). "gone" is only a path and
    // is never written. The parent is a visible 960x640 window, so the page has real client
    // coordinates to hit and to paint.
    void SetUp() override {
        SandboxTest::SetUp();
        parent = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 960, 640,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        writeFile("prototypes/Drawing A3.grb", "p");
        writeFile("prototypes/Part.grb", "p");
        folder = pal::path::fromNative(root() / "prototypes");
        writeFile("work/plan.grb", "x");
        plan = pal::path::fromNative(root() / "work" / "plan.grb");
        gone = pal::path::fromNative(root() / "work" / "gone.grb");
    }
    void TearDown() override {
        if (::IsWindow(parent))
            ::DestroyWindow(parent);
        SandboxTest::TearDown();
    }
    // Starts the list as plan pinned at index 0 and gone unpinned at index 1. The handle is kept
    // in `page` and returned, and 0 means no page was made.
    std::int64_t make(bool display = false, bool close = false) {
        page = StartPageController::CreateControl(parent, folder.c_str(), {{plan, true}, {gone, false}},
                                                  &host, display, close);
        return page;
    }
    // Sends a button-down and then a button-up at the centre of the rectangle, synchronously, so
    // the host's calls are recorded before this returns. For example, RECT{0,0,40,40} is hit at
    // (20,20).
    void clickIn(const RECT& r) {
        HWND window = reinterpret_cast<HWND>(page);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(window, WM_LBUTTONUP, 0, at);
    }
    // Flattens the list into comparable strings: a pinned entry gets a " pinned" suffix.
    std::vector<std::wstring> paths() const {
        std::vector<std::wstring> out;
        for (const RecentItem& item : StartPageController::GetRecentItems(page))
            out.push_back(item.path + (item.pinned ? L" pinned" : L""));
        return out;
    }

    HWND parent = nullptr;
    Host host;
    std::int64_t page = 0;
    std::wstring folder, plan, gone;
};

TEST_F(StartPage, EachPartClickedAsksTheHostForItsOwnRequest) {
    // With close set to true, every request that carries the close option should carry 1.
    ASSERT_NE(make(false, true), 0);
    // Two prototypes were written in SetUp. Link and option positions are asked for with this
    // count, since they lie below the tiles.
    const int prototypes = 2;
    struct Case {
        RECT where;
        const wchar_t* asked;
    };
    // The order matters. PinBox(1) on the unpinned entry asks for Pin(1,1), and PinBox(0) on the
    // pinned one asks for Pin(0,0). The display option starts false, so two clicks on it ask for 1
    // and then 0.
    const Case cases[] = {
        {layout::RecentRow(1), L"OpenRecent(1,1)"},
        {layout::RemoveBox(1), L"Remove(1)"},
        {layout::PinBox(1), L"Pin(1,1)"},
        {layout::PinBox(0), L"Pin(0,0)"},
        {layout::OpenButton(), L"Open(1)"},
        {layout::NewFromButton(), L"NewFrom(1)"},
        {layout::PrototypeTile(0), L"Prototype Drawing A3.grb(1)"},
        {layout::PrototypeTile(1), L"Prototype Part.grb(1)"},
        {layout::LinkRect(prototypes, 0), L"Link start.htm?dvcommand=contents"},
        {layout::LinkRect(prototypes, 2), L"Link start.htm?dvcommand=support"},
        {layout::OptionRect(prototypes, 1), L"Display(1)"},
        {layout::OptionRect(prototypes, 1), L"Display(0)"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so every click must produce exactly one request.
        host.calls.clear();
        clickIn(c.where);
        EXPECT_EQ(host.calls, std::vector<std::wstring>{c.asked}) << c.asked;
    }

    // The close option is the page's own: it only changes what the next requests carry.
    host.calls.clear();
    // Switches close from 1 to 0. This click adds nothing to the calls, yet the next two requests
    // carry 0.
    clickIn(layout::OptionRect(prototypes, 0));
    clickIn(layout::OpenButton());
    clickIn(layout::RecentRow(0));
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"Open(0)", L"OpenRecent(0,0)"}));

    // Past the last entry, between the parts, on the header: nothing.
    host.calls.clear();
    // Row 2 lies past the second and last entry.
    clickIn(layout::RecentRow(2));
    clickIn(RECT{0, 0, 40, 40});
    clickIn(RECT{layout::kLeft + layout::kLeftWidth + 4, 200, layout::kRight - 4, 210});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StartPage, TheHostsNoticesChangeTheListAndIndicesOutsideItAreIgnored) {
    ASSERT_NE(make(), 0);
    EXPECT_EQ(paths(), (std::vector<std::wstring>{plan + L" pinned", gone}));

    // An entry moved to the top: removed at its old place, added at the top.
    StartPageController::RecentDocumentRemoved(page, 1);
    StartPageController::RecentDocumentAdded(page, gone.c_str(), false);
    EXPECT_EQ(paths(), (std::vector<std::wstring>{gone, plan + L" pinned"}));
    StartPageController::RecentDocumentPinStateChanged(page, 0, true);
    StartPageController::RecentDocumentPinStateChanged(page, 1, false);
    EXPECT_EQ(paths(), (std::vector<std::wstring>{gone + L" pinned", plan}));

    // The indices are below range, one past the end, and far past it. None of them may change the
    // list.
    for (const int index : {-1, 2, 100}) {
        StartPageController::RecentDocumentRemoved(page, index);
        StartPageController::RecentDocumentPinStateChanged(page, index, true);
    }
    EXPECT_EQ(paths(), (std::vector<std::wstring>{gone + L" pinned", plan}));

    StartPageController::SetPrototypeFolder(page, pal::path::fromNative(root() / "nowhere").c_str(), false);
    EXPECT_TRUE(StartPageController::GetPrototypes(page).empty()) << "a folder that is not there offers none";
    writeFile("prototypes/Sheet.grb", "p");
    // Setting the folder again re-reads it, so the Sheet file written after creation brings the
    // count to 3.
    StartPageController::SetPrototypeFolder(page, folder.c_str(), false);
    EXPECT_EQ(StartPageController::GetPrototypes(page).size(), 3u);

    // A handle that is no page, or a page gone, is answered with nothing.
    StartPageController::DestroyControl(page);
    // After DestroyControl, `page` no longer names a page.
    StartPageController::RecentDocumentAdded(page, plan.c_str(), true);
    EXPECT_TRUE(StartPageController::GetRecentItems(page).empty());
    EXPECT_EQ(StartPageController::GetTheme(page), -1);
    // A null parent gives the 0 handle.
    EXPECT_EQ(StartPageController::CreateControl(nullptr, folder.c_str(), {}, &host, false, false), 0);
}

TEST_F(StartPage, ALightAndADarkThemePaintTheWholePage) {
    ASSERT_NE(make(true, false), 0);
    HWND window = reinterpret_cast<HWND>(page);
    // Flushes the surface, then reads the 32-bit pixel at row y, found through the stride, and
    // masks off the top byte. For example, 0xFF1F5C99 gives 0x1F5C99.
    const auto pixel = [&](const pal::gdi::Surface& shot, int x, int y) {
        cairo_surface_flush(shot.get());
        const unsigned char* data = cairo_image_surface_get_data(shot.get());
        const int stride = cairo_image_surface_get_stride(shot.get());
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    };
    // A 10-pixel square at the left of recent row 5, well past the two entries, so it shows only
    // the page background.
    const RECT empty{layout::kLeft, layout::RecentRow(5).top, layout::kLeft + 10,
                     layout::RecentRow(5).top + 10};
    // The expected values tie theme 3 to the dark background and snapshot name, and theme 2 to the
    // light ones.
    for (const int theme : {2, 3}) {
        StartPageController::SetTheme(page, theme);
        EXPECT_EQ(StartPageController::GetTheme(page), theme);
        const pal::gdi::Surface shot = pal::test::snapshot(window, true);
        ASSERT_TRUE(shot);
        // Pixel (5,5) lies in the header.
        EXPECT_EQ(pixel(shot, 5, 5), 0x1F5C99u) << "the header keeps the accent in every look";
        EXPECT_EQ(pixel(shot, empty.left + 2, empty.top + 2), theme == 3 ? 0x252526u : 0xFFFFFFu);
        EXPECT_TRUE(pal::test::keepSnapshot(shot, theme == 3 ? "start-page-dark" : "start-page-light"));
    }
}

} // namespace

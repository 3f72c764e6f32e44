// The windows a person meets all day, on a real X11 display with a window manager, driven only by
// pointer and keys: a drawing opened from the backstage's recent files, and the tutorials that are
// not installed told as a notice.
#include "x11_program_fixture.h"

#include "pal/text.h"

namespace {

using namespace dvapp::test::x11;

// Where the backstage's "Recent" tab and then the first file it lists lie, from the main
// window's top-left corner.
constexpr POINT kRecentTab{52, 186};
constexpr POINT kFirstRecentFile{190, 102};

// A person whose last session opened "plan.grb" of their Documents.
class RecentDrawingOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        fs::create_directories(documents());
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "plan.grb");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\Recent File List",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring path = pal::path::fromNative(documents() / "plan.grb");
        RegSetValueExW(key, L"File1", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    void clickIn(Window w, POINT at) {
        const RECT frame = onScreen(w);
        pal::test::clickAt(dpy_, frame.left + at.x, frame.top + at.y);
    }
};

TEST_F(RecentDrawingOnX11, AFileClickedInTheBackstagesRecentListOpens) {
    std::vector<unsigned long> before;
    const Window main = started(&before);
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    EXPECT_TRUE(keepPicture(main, "x11-backstage"));
    const pal::gdi::Surface newPage = pictureOf(main);
    clickIn(main, kRecentTab);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(newPage, pictureOf(main)) > 0; }))
        << "the recent page shows";
    EXPECT_TRUE(keepPicture(main, "x11-backstage-recent"));
    clickIn(main, kFirstRecentFile);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("plan") != std::string::npos; }))
        << "the drawing opens: " << titleOf(main);
}

// Without tutorials installed and nowhere named to download them from, the Tutorials button tells
// the person so in a box answered with OK, and asks nothing.
TEST_F(ProgramOnX11, TutorialsNotInstalledAreToldAsANoticeThatAsksNothing) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    // Home, then the Tutorials button: "T3", after the two Tile buttons of the Window group.
    keys({XK_Alt_L, XK_h, XK_t, XK_3});
    Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = focused()) != main && box != 0 && titleOf(box) == kMain; }))
        << "the box takes the keyboard";
    EXPECT_TRUE(keepPicture(box, "x11-tutorials-not-installed"));
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return focused() == main; })) << "Enter closes the box";
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].get("flags"), std::to_string(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(prompts[0].get("text"), "The tutorials are not installed.");
    EXPECT_EQ(prompts[0].get("by"), "input");
}

} // namespace

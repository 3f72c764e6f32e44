// A library drawing with form factors in DravikCad on a real X11 display: selected in the
// Documents pane's structure, the preview beside it shows their table; a right click on a row
// and the menu's insert command put the drawing into the open drawing with that form factor.
#include "x11_program_fixture.h"

#include "DravikKernel/FormFactors.h"

#include <functional>

namespace {

using namespace dvapp::test::x11;

// Where the first start lays out the Documents pane (screen pixels): the configuration's row in
// the structure, and the preview beside it.
constexpr POINT kConfigurationRow{87, 297};
// The table's second row, once the preview shows it.
constexpr POINT kSecondRow{240, 346};

class FormFactorsOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // A library of the person's with one fragment whose form factors set its variables.
        fs::create_directories(documents() / "Parts");
        CDvw32Doc fragment;
        fragment.SetKind(Dravik::DocumentKind::Fragment);
        for (int i = 0; i < 3; ++i)
            fragment.Cont2D()->AddElement(
                {Dravik::ElementKind::Line, 0, 0, L"a", {-10.0 + i, 0, 10, 10.0 - i}, {}});
        fragment.Cont2D()->create_real_var(L"d", -1, L"5", 0);
        fragment.Cont2D()->create_real_var(L"l", -1, L"20", 0);
        fragment.SetPicture(Dravik::XmlDB::FormFactor::kFormFactorsStream,
                            "[M8]\nd=8\nl=30\n[M10]\nd=10\nl=45\n");
        std::wstring error;
        ASSERT_TRUE(fragment.DoFileSave(pal::path::fromNative(documents() / "Parts" / "bolt.grb"), &error));
        std::ofstream(documents() / "Parts.tws")
            << R"(<?xml version="1.0" encoding="utf-8"?>)"
               "\n"
            << R"(<LibraryConfiguration version="1" id="{5D1E7A02-44C3-4B8E-9F21-6A0B3C4D5E61}" name="Mine">)"
            << R"(<Library id="{5D1E7A02-44C3-4B8E-9F21-6A0B3C4D5E62}" name="Parts" path="Parts" />)"
            << "</LibraryConfiguration>\n";

        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\OpenConfigurations",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD one = 1, active = 0;
        RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
        RegSetValueExW(key, L"Active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active), sizeof(active));
        const std::wstring configuration = pal::path::fromNative(documents() / "Parts.tws");
        RegSetValueExW(key, L"Configuration0", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(configuration.c_str()),
                       static_cast<DWORD>((configuration.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    static long elementsIn(const fs::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        return document ? static_cast<long>(document->Cont2D()->GetElements().size()) : -1;
    }
};

TEST_F(FormFactorsOnX11, AFormFactorsRowChosenFromItsMenuInsertsTheDrawingIntoTheOpenOne) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const Window root = DefaultRootWindow(dpy_);
    const fs::path plan = documents() / "plan.grb";
    const long before = elementsIn(plan);
    ASSERT_GT(before, 0);

    // The configuration, its library and the library's drawing, by the structure's keys: the
    // preview beside it shows the table in place of a picture.
    // Each step shows before the next key is pressed.
    auto changes = [&](const std::function<void()>& act) {
        const pal::gdi::Surface before = pictureOf(root);
        act();
        return eventually([&] { return pal::test::differingPixels(before, pictureOf(root)) > 20; });
    };
    ASSERT_TRUE(changes([&] { pal::test::clickAt(dpy_, kConfigurationRow.x, kConfigurationRow.y); }));
    for (const KeySym key : {XK_Right, XK_Down, XK_Right, XK_Down})
        ASSERT_TRUE(changes([&] { keys({key}); })) << XKeysymToString(key);
    EXPECT_TRUE(keepPicture(root, "x11-form-factors"));

    // The second row's menu, and its second command: insert as a fragment with M10.
    const std::vector<Window> shown = topLevel();
    pal::test::clickAt(dpy_, kSecondRow.x, kSecondRow.y, 3);
    Window menu = 0;
    ASSERT_TRUE(eventually([&] { return (menu = newPopup(shown)) != 0; })) << "a right click opens it";
    EXPECT_TRUE(keepPicture(root, "x11-form-factor-menu"));
    keys({XK_Down, XK_Down, XK_Return});
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the choice closes it";
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return elementsIn(plan) == before + 3;
    })) << elementsIn(plan);
    EXPECT_EQ(titleOf(main).find("bolt"), std::string::npos) << "inserted, not opened";
}

} // namespace

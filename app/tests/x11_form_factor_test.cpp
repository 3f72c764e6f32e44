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

        openAtLastExit({documents() / "Parts.tws"});
    }
    // Shows the library drawing's table by the structure's keys, each step shown before the next
    // key, and opens the menu of its second row (M10); the menu's window, 0 when it did not open.
    Window menuOfTheSecondRow(const std::string& picture) {
        const Window root = DefaultRootWindow(dpy_);
        auto changes = [&](const std::function<void()>& act) {
            const pal::gdi::Surface before = pictureOf(root);
            act();
            return eventually([&] { return pal::test::differingPixels(before, pictureOf(root)) > 20; });
        };
        if (!changes([&] { pal::test::clickAt(dpy_, kConfigurationRow.x, kConfigurationRow.y); }))
            return 0;
        for (const KeySym key : {XK_Right, XK_Down, XK_Right, XK_Down})
            if (!changes([&] { keys({key}); }))
                return 0;
        EXPECT_TRUE(keepPicture(root, picture));
        shown_ = topLevel();
        pal::test::clickAt(dpy_, kSecondRow.x, kSecondRow.y, 3);
        Window menu = 0;
        eventually([&] { return (menu = newPopup(shown_)) != 0; });
        return menu;
    }
    std::vector<Window> shown_;
    static double variableIn(const fs::path& file, const std::wstring& name) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        if (document)
            for (const Dravik::Variable& v : document->Cont2D()->GetVariables())
                if (v.name == name)
                    return v.value;
        return -1;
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

    // The configuration, its library and the library's drawing: the preview beside the structure
    // shows the table in place of a picture.
    ASSERT_NE(menuOfTheSecondRow("x11-form-factors"), 0u) << "a right click opens it";
    EXPECT_TRUE(keepPicture(root, "x11-form-factor-menu"));
    // Its second command: insert as a fragment with M10.
    keys({XK_Down, XK_Down, XK_Return});
    EXPECT_TRUE(eventually([&] { return newPopup(shown_) == 0; })) << "the choice closes it";
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return elementsIn(plan) == before + 3;
    })) << elementsIn(plan);
    EXPECT_EQ(titleOf(main).find("bolt"), std::string::npos) << "inserted, not opened";
}

// The first command opens the drawing with the row's form factor: its variables take M10's values.
TEST_F(FormFactorsOnX11, AFormFactorsRowChosenFromItsMenuOpensTheDrawingWithItsValues) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path bolt = documents() / "Parts" / "bolt.grb";
    ASSERT_EQ(variableIn(bolt, L"d"), 5.0);
    ASSERT_NE(menuOfTheSecondRow("x11-form-factors-to-open"), 0u);
    keys({XK_Down, XK_Return});
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("bolt") != std::string::npos; })) << titleOf(main);
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return variableIn(bolt, L"d") == 10.0 && variableIn(bolt, L"l") == 45.0;
    })) << variableIn(bolt, L"d");
}

} // namespace

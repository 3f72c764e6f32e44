// A file button takes the icon of its file once: from the UI library's image manager, for a
// path that resolves, library paths included.
#include "ribbon/FileButton.h"

#include "DravikKernel/Document.h"
#include "DravikUI/ImageManager.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "xtp/CommandBars.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Dravik::UI::FileButton;

// Icon id that SetUp registers for the ".grb" extension; a button whose path resolves to an
// existing .grb file is expected to take it.
constexpr UINT kDrawingIcon = 7001;
// Global because the finder passed to SetLibraryPathFinder is a captureless lambda; it holds the
// sandbox's Parts folder in the path library's form.
std::wstring g_libraryFolder;

class FileButtonTest : public pal::test::SandboxTest {
protected:
    // Only Parts/bolt.grb is written; nut.grb is left absent so that a path can fail to resolve
    // until a test writes the file itself.
    void SetUp() override {
        SandboxTest::SetUp();
        std::filesystem::create_directories(root() / "Parts");
        std::ofstream(root() / "Parts" / "bolt.grb") << "x";
        g_libraryFolder = pal::path::fromNative(root() / "Parts");
        // Only the library name "Parts" maps to a folder; any other name gets an empty string, and
        // the "<Tools>" case relies on that.
        Dravik::SetLibraryPathFinder(
            [](const std::wstring& name) { return name == L"Parts" ? g_libraryFolder : std::wstring(); });
        bars = CXTPCommandBars::CreateCommandBars();
        images = new Dravik::UI::ImageManager;
        images->SetExtensionIcon(L".grb", kDrawingIcon);
        bars->SetImageManager(images);
        bar = bars->Add(L"Files", xtpBarTop);
    }
    void TearDown() override {
        // The finder is cleared before the sandbox goes, so it no longer returns a folder inside
        // the removed root.
        Dravik::SetLibraryPathFinder(nullptr);
        // Buttons made by add are never deleted by the tests; each was handed to the bar's
        // controls.
        bars->InternalRelease();
        SandboxTest::TearDown();
    }
    // The parameter is the button's path. Control id 1026 is also the icon id expected whenever
    // nothing resolves.
    FileButton* add(const std::wstring& parameter) {
        auto* button = new FileButton;
        bar->GetControls()->Add(button, 1026, parameter.c_str());
        return button;
    }
    // Absolute path inside the library folder, in the same form as the parameter text that
    // GetParameter returns.
    std::wstring file(const char* name) { return pal::path::fromNative(root() / "Parts" / name); }

    CXTPCommandBars* bars = nullptr;
    Dravik::UI::ImageManager* images = nullptr;
    CXTPToolBar* bar = nullptr;
};

TEST_F(FileButtonTest, TheIconIsResolvedOnceForAPath) {
    struct Case {
        const char* what;
        std::wstring parameter;
        int icon;      // after the first idle update
        // False means the button keeps looking: only an empty parameter leaves it unresolved after
        // an update.
        bool resolved; // not looked at again
    };
    const Case cases[] = {
        {"a drawing by its path", file("bolt.grb"), static_cast<int>(kDrawingIcon), true},
        {"a library path", L"<Parts>\\bolt.grb", static_cast<int>(kDrawingIcon), true},
        {"a file that is not there", file("nut.grb"), 1026, true},
        {"a library nobody knows", L"<Tools>\\bolt.grb", 1026, true},
        {"no path", L"", 1026, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileButton* button = add(c.parameter);
        // A button is unresolved until its first idle update, whatever its parameter.
        EXPECT_FALSE(button->IsIconResolved());
        button->OnIdleUpdate(nullptr);
        EXPECT_EQ(button->GetIconId(), c.icon);
        EXPECT_EQ(button->IsIconResolved(), c.resolved);
    }
}

TEST_F(FileButtonTest, APathThatDidNotResolveIsNotLookedAtAgain) {
    // nut.grb does not exist yet, so this first update resolves the button to the fallback id
    // 1026.
    FileButton* button = add(file("nut.grb"));
    button->OnIdleUpdate(nullptr);
    // The file appears only after the button has resolved; the second update below must not notice
    // it.
    std::ofstream(root() / "Parts" / "nut.grb") << "x";
    button->OnIdleUpdate(nullptr);
    EXPECT_EQ(button->GetIconId(), 1026) << "resolved once, as the file was then";

    // A copy starts afresh and finds it.
    auto* clone = dynamic_cast<FileButton*>(button->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->IsIconResolved());
    // The copy keeps the parameter but not the resolved state.
    EXPECT_EQ(std::wstring(clone->GetParameter().GetString()), file("nut.grb"));
    // The copy is added to the bar, as add does, before its idle update.
    bar->GetControls()->Add(clone, 1026, clone->GetParameter().GetString());
    clone->OnIdleUpdate(nullptr);
    EXPECT_EQ(clone->GetIconId(), static_cast<int>(kDrawingIcon));
}

TEST_F(FileButtonTest, AnotherKindOfImageManagerGivesNoIcon) {
    // A plain CXTPImageManager, not the Dravik one, knows no extension icons: the icon stays 1026,
    // yet the button still counts as resolved.
    bars->SetImageManager(new CXTPImageManager);
    FileButton* button = add(file("bolt.grb"));
    button->OnIdleUpdate(nullptr);
    EXPECT_EQ(button->GetIconId(), 1026);
    EXPECT_TRUE(button->IsIconResolved());
}

TEST(FileButtonClass, IsMadeByItsRunTimeName) {
    CRuntimeClass* type = RUNTIME_CLASS(FileButton);
    EXPECT_STREQ(type->m_lpszClassName, "FileButton");
    CObject* made = type->CreateObject();
    ASSERT_NE(dynamic_cast<FileButton*>(made), nullptr);
    // Released through the control's reference count rather than deleted.
    static_cast<CXTPControl*>(made)->InternalRelease();
}

} // namespace

// The backstage's New page names a prototype as a person reads it and shows the preview the
// prototype keeps; a prototype the language has no name for is shown by its readable file name.
#include "app/PrototypeFaces.h"

#include "DVTextCore/I18n.h"
#include "pal/gdi.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

namespace {

class PrototypeFaces : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
    }
};

TEST_F(PrototypeFaces, APrototypeIsNamedByItsTranslationElseByItsReadableFileName) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Prototypes\\sheetpart.grb", L"Sheet metal part"},
        {L"C:\\Prototypes\\2dassembly.grb", L"Assembly drawing"},
        {L"/home/a/Prototypes/Drawing.GRB", L"Drawing"},          // the file's case does not matter
        {L"C:\\Office\\flange_plate-A4.grb", L"Flange plate A4"}, // none in the language
        {L"C:\\Office\\.grb", L".grb"},                           // a name that is all extension
    };
    for (const auto& c : cases)
        EXPECT_EQ(dvapp::PrototypeDisplayName(c.path), c.name) << pal::text::toUtf8(c.path);
}

TEST_F(PrototypeFaces, ABundledPrototypeShowsItsPreviewAndAnUnreadableOneNone) {
    const auto bundled = (binDir() / "Prototypes" / "part.grb").wstring();
    DravikManagedUIProxy::PrototypeFace face = dvapp::DescribePrototype(bundled, 64);
    EXPECT_EQ(face.name, L"Part");
    ASSERT_NE(face.picture, nullptr) << "the prototype keeps a preview";
    const pal::gdi::Surface picture = pal::gdi::surfaceOf(face.picture);
    EXPECT_EQ(picture.width(), 64);
    EXPECT_EQ(picture.height(), 64);
    DeleteObject(face.picture);

    const auto damaged = writeFile("My prototypes/broken.grb", "not a drawing").wstring();
    face = dvapp::DescribePrototype(damaged, 64);
    EXPECT_EQ(face.name, L"Broken");
    EXPECT_EQ(face.picture, nullptr);
}

} // namespace

// Elements' colours, layers and levels: what the panel writes to the selected elements (one undo
// step), what new elements take, how the file keeps them, and how they are drawn and hit.
#include "DVGC/ColorTable.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/PageRender.h"
#include "DravikKernel/Parameters.h"

#include "pal/gdi.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

namespace {

using namespace Dravik;

// Descriptor ids passed to EditPropManager::StoreParameterValueForAll and
// ElementObject::GetParameterValue; the tests count on 1, 2 and 3 reaching colour, layer and
// level.
constexpr int kColor = 1, kLayer = 2, kLevel = 3;

// gtest builds a new fixture for each test, so every test starts from a fresh load of the sample
// drawing and sees no change made by another.
class ElementLayers : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        std::wstring error;
        // LoadFile reports its reason through error, which is printed when the assertion fails; a
        // null document ends the set-up.
        doc_ = grb::LoadFile(pal::text::fromUtf8((binDir() / "Samples/sample-a3.grb").string()), &error);
        ASSERT_NE(doc_, nullptr) << pal::text::toUtf8(error);
    }
    DVDocument& content() { return *doc_->Cont2D(); }
    // Turns the found element's address into its index by subtracting the start of GetElements(),
    // so it holds only while FindElementByName returns a pointer into that same vector.
    std::size_t indexOf(const wchar_t* name) {
        const Element* element = content().FindElementByName(name, false);
        EXPECT_NE(element, nullptr) << pal::text::toUtf8(name);
        return static_cast<std::size_t>(element - content().GetElements().data());
    }
    std::int32_t layerId(const wchar_t* name) {
        const DVContainerObject* layer = content().FindLayer(name);
        EXPECT_NE(layer, nullptr) << pal::text::toUtf8(name);
        // Gives -1 for a missing layer, so the test goes on past the failed expectation without
        // reading through null.
        return layer != nullptr ? static_cast<std::int32_t>(layer->GetId()) : -1;
    }
    // Replaces the document's selection with one ElementObject per index;
    // EditPropManager::InitFromSelectedObjects reads this list, so select must come before apply.
    void select(std::initializer_list<std::size_t> indexes) {
        auto& selection = doc_->GetParameters().Selection;
        selection.clear();
        for (std::size_t i : indexes)
            selection.push_back(std::make_shared<ElementObject>(&content(), i));
    }
    // Stores one value for every selected object and applies it at once; the first test instead
    // stores three values on one editor before ApplyAllChanges, which is what makes them a single
    // undo step.
    void apply(int descriptor, const dveval::VariantParameter& value) {
        EditPropManager editor(doc_.get());
        editor.InitFromSelectedObjects();
        editor.StoreParameterValueForAll(descriptor, value);
        editor.ApplyAllChanges(0);
    }
    std::unique_ptr<CDvw32Doc> doc_;
};

// A drawing of an older format has every element on layer 0 at level 0.
TEST_F(ElementLayers, TheSelectedElementsTakeColourLayerAndLevelAsOneUndoStep) {
    const std::size_t bore = indexOf(L"bore"), slot = indexOf(L"slot top");
    const std::vector<Element> before = content().GetElements();
    EXPECT_EQ(before[bore].layer, 0);
    EXPECT_EQ(before[bore].level, 0);
    const std::int32_t contour = layerId(L"Contour");
    select({bore, slot});
    const std::size_t steps = content().GetUndoCount();

    EditPropManager editor(doc_.get());
    editor.InitFromSelectedObjects();
    // Values are only stored here; nothing reaches the elements until ApplyAllChanges writes all
    // three to both selected elements.
    editor.StoreParameterValueForAll(kColor, dveval::ColorValue{CColorTable::FromRgb(RGB(0, 0, 255)), ~0u});
    editor.StoreParameterValueForAll(kLayer, std::int32_t{contour});
    // The level goes in as the real value 4.0 and is read back from the element as 4.
    editor.StoreParameterValueForAll(kLevel, dveval::RealValue{4.0, -1});
    editor.ApplyAllChanges(0);

    for (std::size_t i : {bore, slot}) {
        const Element& changed = content().GetElements()[i];
        EXPECT_EQ(changed.color, RGB(0, 0, 255));
        EXPECT_EQ(changed.layer, contour);
        EXPECT_EQ(changed.level, 4);
        // Read back as the panel's controls read it.
        const ElementObject object(&content(), i);
        EXPECT_EQ(object.GetParameterValue(kColor),
                  dveval::VariantParameter(dveval::ColorValue{CColorTable::FromRgb(RGB(0, 0, 255)), ~0u}));
        EXPECT_EQ(object.GetParameterValue(kLayer), dveval::VariantParameter(std::int32_t{contour}));
    }
    EXPECT_TRUE(content().IsModified());
    // One undo step for three values on two elements: steps + 1. Undoing it must restore the whole
    // element vector to the copy taken before the edit.
    EXPECT_EQ(content().GetUndoCount(), steps + 1);
    ASSERT_TRUE(content().Undo());
    EXPECT_EQ(content().GetElements(), before);
}

// What a selected element does not take leaves it as it was.
TEST_F(ElementLayers, AValueTheElementCannotTakeChangesNothing) {
    const std::size_t bore = indexOf(L"bore");
    // Id of the first object of type kObjectTypeLCS, or -1 when there is none, which the assertion
    // below turns into a stop.
    const std::int64_t lcs = [&] {
        for (const DVContainerObject* object : content().GetObjects())
            if (object->GetTypeCode() == kObjectTypeLCS)
                return object->GetId();
        return std::int64_t{-1};
    }();
    ASSERT_GE(lcs, 0);
    // Each case is an id that exists but is not a layer, an id that names nothing, or a value of
    // the wrong variant type for its descriptor.
    const struct {
        const char* what;
        int descriptor;
        dveval::VariantParameter value;
    } cases[] = {
        {"a layer id that names a coordinate system", kLayer, std::int32_t(lcs)},
        {"a layer id that names nothing", kLayer, std::int32_t{9999}},
        {"a negative layer id", kLayer, std::int32_t{-1}},
        {"a colour that is not a colour", kColor, std::int32_t{5}},
        {"a level that is a text", kLevel, std::wstring(L"high")},
    };
    select({bore});
    const Element before = content().GetElements()[bore];
    // All cases go to the same element in turn; since each must change nothing, the one copy taken
    // before still describes it after every case.
    for (const auto& c : cases) {
        apply(c.descriptor, c.value);
        EXPECT_EQ(content().GetElements()[bore], before) << c.what;
    }
    // An index the content lost (an undone insert) gives nothing and takes nothing.
    const ElementObject gone(&content(), content().GetElements().size());
    EXPECT_FALSE(gone.GetParameterValue(kColor));
}

TEST_F(ElementLayers, NewElementsTakeWhatWasChosenForThem) {
    Element line{ElementKind::Line, 0, RGB(10, 20, 30), L"new", {10, 10, 50, 10}, {}};
    // Nothing chosen: the element keeps the colour it was made with.
    const Element& plain = content().GetElements()[content().AddNewElement(line)];
    EXPECT_EQ(plain.color, RGB(10, 20, 30));
    EXPECT_EQ(plain.layer, 0);

    ModelDefaultParameterProvider& defaults = doc_->GetDefaultParameters();
    defaults.SetDefaultColor(dveval::ColorValue{CColorTable::FromRgb(RGB(0, 128, 0)), ~0u}, false);
    defaults.SetDefaultLayer(layerId(L"Axes"), false);
    defaults.SetDefaultLevel(LevelValue{3, -1}, false);
    // With defaults chosen, the same line now takes the default colour in place of its own, plus
    // the default layer and level.
    const Element& styled = content().GetElements()[content().AddNewElement(line)];
    EXPECT_EQ(styled.color, RGB(0, 128, 0));
    EXPECT_EQ(styled.layer, layerId(L"Axes"));
    EXPECT_EQ(styled.level, 3);
}

// Version 6 only when an element needs it, so that an older program still opens the rest.
TEST_F(ElementLayers, LayersAndLevelsAreKeptInVersion6) {
    const std::size_t bore = indexOf(L"bore");
    // A copy is changed and written back whole; a layer other than 0 together with a negative
    // level calls for version 6.
    Element changed = content().GetElements()[bore];
    changed.layer = layerId(L"Axes");
    changed.level = -2;
    ASSERT_TRUE(content().ReplaceElement(bore, changed));
    // Byte 8 of the encoded file holds the version number checked here.
    const std::string bytes = grb::Encode(*doc_);
    EXPECT_EQ(bytes[8], 6);
    CDvw32Doc back;
    std::wstring error;
    ASSERT_TRUE(grb::Decode(bytes, back, &error)) << pal::text::toUtf8(error);
    EXPECT_EQ(back.Cont2D()->GetElements(), content().GetElements());

    // With layer and level back at 0 nothing calls for version 6, and the encoder writes 4.
    changed.layer = 0;
    changed.level = 0;
    ASSERT_TRUE(content().ReplaceElement(bore, changed));
    EXPECT_EQ(grb::Encode(*doc_)[8], 4) << "nothing needs the new version";
}

TEST_F(ElementLayers, ANegativeLayerInTheFileIsDamage) {
    CDvw32Doc doc;
    doc.Cont2D()->LoadContent({Page{PageKind::Sheet, 100, 100, L"1"}}, {}, {});
    Element line{ElementKind::Line, 0, 0x00A1B2C3, L"marked", {1, 1, 9, 9}, {}};
    line.level = 1;
    doc.Cont2D()->AddElement(line);
    std::string bytes = grb::Encode(doc);
    // The colour 0x00A1B2C3 as four bytes, lowest first, as the search finds it in the encoded
    // element.
    const std::string colour("\xC3\xB2\xA1\x00", 4);
    // The search starts at offset 24, where the checksummed body begins, so nothing before it can
    // match.
    const std::size_t at = bytes.find(colour, 24);
    ASSERT_NE(at, std::string::npos);
    // The four bytes after the colour become 0xFF each, the 32-bit little-endian pattern of -1,
    // where the test takes the layer to lie.
    bytes.replace(at + 4, 4, std::string(4, '\xFF'));
    const std::string body = bytes.substr(24);
    // zlib's CRC-32 of the body from offset 24, seeded with crc32(0, Z_NULL, 0) as zlib requires
    // for a first call.
    const auto sum = static_cast<std::uint32_t>(::crc32(
        ::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    // The new sum goes into bytes 12 to 15, so Decode refuses the file for its layer and not for a
    // checksum mismatch.
    bytes.replace(12, 4, reinterpret_cast<const char*>(&sum), 4);
    CDvw32Doc into;
    std::wstring error;
    EXPECT_FALSE(grb::Decode(bytes, into, &error));
    EXPECT_NE(error.find(L"damaged"), std::wstring::npos) << pal::text::toUtf8(error);
}

// Two lines cross on empty paper: the higher level is drawn over the lower and is the one a
// click takes, whatever their order; an element on a hidden layer is neither drawn nor hit.
TEST_F(ElementLayers, HigherLevelsLieOverLowerOnesAndHiddenLayersShowNothing) {
    // A horizontal and a vertical line, each 40 long, that meet only at (300, 250), so the pixel
    // there shows whichever is drawn on top.
    const double x = 300, y = 250;
    Element red{ElementKind::Line, 0, RGB(255, 0, 0), L"red", {x - 20, y, x + 20, y}, {}};
    Element green{ElementKind::Line, 0, RGB(0, 255, 0), L"green", {x, y - 20, x, y + 20}, {}};
    red.level = 1;
    const std::size_t redAt = content().AddElement(red);
    const std::size_t greenAt = content().AddElement(green);

    constexpr int kSide = 600;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kSide, kSide);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, kSide, kSide};
    // FitPage maps page 0 onto the whole 600 by 600 bitmap, and PageToDevice turns the crossing
    // point into the pixel that drawn() reads.
    const PageView view = FitPage(content().GetPages()[0], all);
    const POINT cross = PageToDevice(view, content().GetPages()[0], x, y);
    // Each call draws page 0 again over the bitmap and returns the colour at the crossing.
    const auto drawn = [&] {
        DrawPage(dc, content(), 0, view, {});
        return GetPixel(dc, cross.x, cross.y);
    };
    EXPECT_EQ(drawn(), RGB(255, 0, 0));
    EXPECT_EQ(HitTest(content(), 0, view, cross), static_cast<int>(redAt));

    // Back at level 0, both lines share one level and the order of the elements decides.
    red.level = 0;
    content().ReplaceElement(redAt, red);
    EXPECT_EQ(drawn(), RGB(0, 255, 0)) << "one level: the later element lies over";
    EXPECT_EQ(HitTest(content(), 0, view, cross), static_cast<int>(greenAt));

    green.layer = layerId(L"Notes"); // a hidden layer
    content().ReplaceElement(greenAt, green);
    EXPECT_EQ(drawn(), RGB(255, 0, 0));
    EXPECT_EQ(HitTest(content(), 0, view, cross), static_cast<int>(redAt));
    // The old bitmap goes back into the DC before the new one is deleted, because GDI does not
    // delete a bitmap still selected into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace

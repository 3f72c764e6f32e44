// A document's image manager tells the windows that registered with it, in order, never one
// that went, and a callback outliving its manager is safe.
#include "DVGC/DocumentImageCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class Recorder : public CDVDocumentImageCallback {
public:
    Recorder(CDVDocumentImageManager* manager, std::string name, std::vector<std::string>& told)
        : CDVDocumentImageCallback(manager), name_(std::move(name)), told_(told) {}
    void OnImageChanged() override {
        told_.push_back(name_);
        if (onChange)
            onChange();
    }
    std::function<void()> onChange;

private:
    std::string name_;
    std::vector<std::string>& told_;
};

TEST(DocumentImageCallback, RegisteredCallbacksAreToldInOrderUntilTheyGo) {
    std::vector<std::string> told;
    CDVDocumentImageManager manager;
    auto first = std::make_unique<Recorder>(&manager, "first", told);
    auto second = std::make_unique<Recorder>(&manager, "second", told);
    Recorder none(nullptr, "none", told);
    manager.ImageChanged();
    EXPECT_EQ(told, (std::vector<std::string>{"first", "second"}));

    // A callback that deletes the one after it while being told: that one hears nothing.
    told.clear();
    first->onChange = [&] { second.reset(); };
    manager.ImageChanged();
    EXPECT_EQ(told, std::vector<std::string>{"first"});
    EXPECT_EQ(manager.GetCallbackCount(), 1u);
    first.reset();
    EXPECT_EQ(manager.GetCallbackCount(), 0u);
}

TEST(DocumentImageCallback, ACallbackOutlivingItsManagerIsToldNothingAndGoesSafely) {
    std::vector<std::string> told;
    auto manager = std::make_unique<CDVDocumentImageManager>();
    Recorder callback(manager.get(), "late", told);
    EXPECT_EQ(callback.GetManager(), manager.get());
    manager.reset();
    EXPECT_EQ(callback.GetManager(), nullptr);
}

} // namespace

#include "pal/gdi.h"

namespace {

// A document's icon picture, wider than high, made into the bars' icons: every side, the whole
// picture fitted and centred with clear bands above and below; no picture gives no icons and
// drops those made before.
TEST(DocumentImageManager, TheIconPictureBecomesAnIconOfEverySide) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(dc, 64, 32);
    HGDIOBJ old = SelectObject(dc, picture);
    const struct {
        RECT half;
        COLORREF colour;
    } halves[] = {{{0, 0, 32, 32}, RGB(200, 30, 30)}, {{32, 0, 64, 32}, RGB(30, 60, 200)}};
    for (const auto& h : halves) {
        HBRUSH brush = CreateSolidBrush(h.colour);
        FillRect(dc, &h.half, brush);
        DeleteObject(brush);
    }
    SelectObject(dc, old);
    DeleteDC(dc);

    CDVDocumentImageManager manager;
    ASSERT_TRUE(manager.LoadIcon(picture));
    ASSERT_EQ(manager.GetIcons().size(), std::size(CDVDocumentImageManager::kIconSides));
    for (size_t i = 0; i < manager.GetIcons().size(); ++i) {
        const int side = CDVDocumentImageManager::kIconSides[i];
        SCOPED_TRACE(side);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(manager.GetIcons()[i], &info));
        const pal::gdi::Surface icon = pal::gdi::surfaceOf(info.hbmColor);
        EXPECT_EQ(icon.width(), side);
        EXPECT_EQ(icon.height(), side);
        EXPECT_EQ(icon.pixel(side / 8, side / 2), RGB(200, 30, 30)) << "the left half, whole";
        EXPECT_EQ(icon.pixel(side - 1 - side / 8, side / 2), RGB(30, 60, 200)) << "the right half, whole";
        EXPECT_EQ(icon.pixel(side / 2, 1), RGB(0, 0, 0)) << "clear above the picture";
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DeleteObject(picture);

    EXPECT_FALSE(manager.LoadIcon(nullptr));
    EXPECT_TRUE(manager.GetIcons().empty()) << "the icons made before are gone";
}

} // namespace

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

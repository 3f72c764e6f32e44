// The pictures the program's windows load by id from its resources: each is there, at the
// sizes the tab strip and the title bars draw (the program's module is the test's here).
#include "pal/test/sandbox_test.h"

#include "windows.h"

#include <gtest/gtest.h>

namespace {

class PicturesById : public pal::test::SandboxTest {};

TEST_F(PicturesById, TheTutorialsTabTheHelpWindowAndTheWorkMixPageFindTheirPictures) {
    const struct {
        const char* what;
        UINT id;
    } kPictures[] = {{"the tutorial's tab", 1206}, {"the help window", 1}, {"the work-mix page", 610}};
    for (const auto& picture : kPictures)
        for (const int size : {16, 32}) {
            HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture.id),
                                                         IMAGE_ICON, size, size, 0));
            EXPECT_NE(icon, nullptr) << picture.what << " at " << size;
            if (icon != nullptr)
                ::DestroyIcon(icon);
        }
}

} // namespace

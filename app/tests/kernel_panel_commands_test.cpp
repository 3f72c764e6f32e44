// The stand-in kernel's text and extrusion commands in the started application: each runs on
// the active drawing, and a drawing closed while one runs ends it, so that the next drawing can
// run it again.
#include "main_initialisation_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/KernelServices.h"
#include "app/DocumentOpening.h"

namespace dvapp::test {
namespace {

class KernelPanelCommands : public MainInitialisation {};

TEST_F(KernelPanelCommands, ADrawingClosedWhileTheTextOrTheExtrusionRunsEndsIt) {
    ASSERT_TRUE(start());
    pal::test::pump();
    int copy = 0;
    for (const UINT id : {1791u, 1162u}) {
        SCOPED_TRACE(id);
        for (int round = 0; round < 2; ++round) {
            auto* document = dynamic_cast<CDvw32Doc*>(
                OpenDocumentByPath(copySample("copy" + std::to_string(++copy) + ".grb").c_str()));
            ASSERT_NE(document, nullptr);
            pal::test::pump();
            onlyFrame()->SendMessage(WM_COMMAND, id, 0);
            EXPECT_TRUE(document->IsInCommand()) << "round " << round;
            document->OnCloseDocument();
            app->OnIdle(0);
            pal::test::pump();
        }
    }
}

} // namespace
} // namespace dvapp::test

// What the preview tests share: the rows' model over real library folders, a preview pane in a
// frame (with or without a history), and drawings saved with the picture of their page.
#pragma once

#include "rows_fixture.h"

#include "docbrowser/PreviewWnd.h"

#include "DVTextCore/I18n.h"
#include "pal/test/pump.h"

namespace rows_test {

class PreviewTest : public RowsTest {
protected:
    void SetUp() override {
        RowsTest::SetUp();
        const fs::path texts = writeFile("Preview.lng", "docs_menu.tooltip.go_to = Go to %s\n"
                                                        "docs_menu.tooltip.move_back_to = Back to %s\n"
                                                        "docs_menu.tooltip.move_forward_to = Forward to %s\n"
                                                        "model_tree_wnd.command.move_back = Back\n"
                                                        "model_tree_wnd.command.move_forward = Forward\n");
        ASSERT_TRUE(Dravik::I18n::LoadCatalogue(pal::path::fromNative(texts).c_str()));
    }
    void TearDown() override {
        pane.reset();
        RowsTest::TearDown();
    }
    PreviewWnd& makePane(bool history, CRect size = CRect(0, 0, 480, 360)) {
        frame = new CFrameWnd;
        frame->Create(nullptr, L"Preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, size);
        pane = std::make_unique<PreviewWnd>(history);
        CRect client;
        frame->GetClientRect(&client);
        EXPECT_TRUE(pane->Create(frame, 3));
        pane->MoveWindow(&client);
        return *pane;
    }
    // The sample drawing saved as the program saves it: with the picture of its page.
    void savedDrawing(const std::string& relative) {
        std::wstring error;
        auto doc =
            Dravik::grb::LoadFile(pal::text::fromUtf8((binDir() / "Samples/sample-a3.grb").string()), &error);
        ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
        ASSERT_TRUE(doc->DoFileSave(pal::path::fromNative(root() / relative), &error))
            << pal::text::toUtf8(error);
    }
    static std::vector<std::wstring> labels(Browser& browser) {
        std::vector<std::wstring> out;
        for (int row = 0; row < browser.GetItemCount(); ++row)
            out.push_back(browser.GetItemText(row, 0).GetString());
        return out;
    }

    std::unique_ptr<PreviewWnd> pane;
};

} // namespace rows_test

// The button image editor of customise mode: reached from a button's menu while the sheet runs,
// it paints pixels of the button's own picture with the palette's colours; OK keeps a changed
// picture as a custom icon of that button, Cancel and an unchanged OK leave the button alone.
#include "../commandbars/bars_fixture.h"
#include "pal/test/snapshot.h"
#include "xtp/ImageEditor.h"

#include <functional>

namespace bars_test {
namespace {

using Pixel = CXTPImageEditorDlg::Pixel;
// The edit-image choice handed to answer before the button is right-clicked.
constexpr UINT kEditImage = 9129;
constexpr Pixel kGreen = 0xFF008000;             // the palette's entry 8
// kRed paints 0xFFFF0000, kBlue paints 0xFF0000FF, and kClear leaves kTransparent in the stored
// picture, as the expectations below check.
constexpr int kRed = 5, kBlue = 13, kClear = 16; // palette entries

// An opaque 16x16 icon with every pixel kGreen. It is set for kNew, so the editor should open on
// an all-green picture.
HICON greenIcon() {
    std::vector<DWORD> bits(16 * 16, kGreen);
    HBITMAP colour = ::CreateBitmap(16, 16, 1, 32, bits.data());
    ICONINFO info{TRUE, 0, 0, nullptr, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    return icon;
}

// A sheet that runs the test's steps while a dialog it owns (the editor) waits for the person.
class StepSheet : public CXTPCustomizeSheet {
public:
    using CXTPCustomizeSheet::CXTPCustomizeSheet;
    // One step runs per idle of the editor, taken from the front, and ran counts them. Steps stay
    // queued only until the editor has idled for each.
    std::vector<std::function<void(CXTPImageEditorDlg&)>> steps;
    int ran = 0;

protected:
    // WM_ENTERIDLE comes to the owner while a modal dialog waits, with the dialog's handle in
    // lParam. A step runs only when that handle maps to a permanent image editor.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERIDLE && !steps.empty()) {
            auto* editor =
                dynamic_cast<CXTPImageEditorDlg*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
            if (editor != nullptr) {
                auto step = steps.front();
                // The step is taken off the queue before it runs, so an idle message arriving
                // during the step starts the next one instead of repeating it.
                steps.erase(steps.begin());
                ++ran;
                step(*editor);
                return 0;
            }
        }
        return CXTPCustomizeSheet::WindowProc(message, wParam, lParam);
    }
};

// The centre of a client rectangle of the window, in screen coordinates, as the mouse helpers take
// it.
POINT screenPoint(CWnd& window, const CRect& rc) {
    CPoint p = rc.CenterPoint();
    window.ClientToScreen(&p);
    return p;
}

class ImageEditorTest : public BarsTest {};

TEST_F(ImageEditorTest, PaintedPixelsBecomeTheButtonsOwnIconOnOkAndCancelOrNoChangeLeavesItAlone) {
    struct Stroke {
        int colour;
        std::vector<CPoint> cells; // pressed at the first, dragged through the rest
    };
    struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        int closeWith;
        bool stored;
        std::vector<std::pair<CPoint, Pixel>> expected; // pixels of the stored picture
    };
    // The last case paints entry 8, which is kGreen, onto green, so no pixel changes and nothing
    // is stored.
    const Case cases[] = {
        {"a pixel painted red and one erased, OK",
         {{kRed, {{3, 4}}}, {kClear, {{0, 0}}}},
         IDOK,
         true,
         {{{3, 4}, 0xFFFF0000}, {{0, 0}, CXTPImageEditorDlg::kTransparent}, {{9, 9}, kGreen}}},
        {"a drag paints every square it passes, OK",
         {{kBlue, {{1, 1}, {1, 2}, {1, 3}, {2, 3}}}},
         IDOK,
         true,
         {{{1, 1}, 0xFF0000FF},
          {{1, 2}, 0xFF0000FF},
          {{1, 3}, 0xFF0000FF},
          {{2, 3}, 0xFF0000FF},
          {{2, 2}, kGreen}}},
        {"painted, then Cancel", {{kRed, {{3, 4}}}}, IDCANCEL, false, {}},
        {"nothing painted, OK", {}, IDOK, false, {}},
        {"green painted on green, OK", {{8, {{5, 5}}}}, IDOK, false, {}},
    };

    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    HICON green = greenIcon();
    ASSERT_TRUE(bars->GetImageManager()->SetIcon(green, kNew));
    ::DestroyIcon(green);
    StepSheet sheet(bars);
    ASSERT_TRUE(sheet.Create(&app.frame));
    CRect frame;
    app.frame.GetWindowRect(&frame);
    sheet.SetWindowPos(nullptr, frame.right + 10, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sheet.ShowWindow(SW_SHOW);
    run.pump();
    CXTPControl* button = app.frame.standard->FindControl(kNew);
    ASSERT_NE(button, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Id 0 each case, so the button starts again from the command's own green picture.
        button->SetIconId(0);
        std::vector<Pixel> before;
        bool modified = false;
        sheet.ran = 0;
        // The first step reads all 256 pixels and then paints. The second runs on the next idle,
        // records IsModified and closes the editor.
        sheet.steps = {
            [&](CXTPImageEditorDlg& editor) {
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        before.push_back(editor.GetPixel(x, y));
                for (const Stroke& stroke : c.strokes) {
                    pal::test::click(screenPoint(editor, editor.GetSwatchRect(stroke.colour)));
                    pal::test::mouseDown(
                        screenPoint(editor, editor.GetCellRect(stroke.cells[0].x, stroke.cells[0].y)));
                    for (const CPoint& cell : stroke.cells)
                        pal::test::mouseMove(screenPoint(editor, editor.GetCellRect(cell.x, cell.y)));
                    pal::test::mouseUp(screenPoint(
                        editor, editor.GetCellRect(stroke.cells.back().x, stroke.cells.back().y)));
                }
                editor.PostMessage(WM_APP); // the editor waits again, with or without strokes
            },
            [&](CXTPImageEditorDlg& editor) {
                modified = editor.IsModified() != FALSE;
                // Only the first case has two strokes, so exactly one snapshot is kept.
                if (c.strokes.size() == 2)
                    pal::test::keepSnapshot(editor.m_hWnd, "image-editor");
                editor.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.closeWith));
            },
        };
        // The button's menu, as a person right-clicking it in customise mode gets it.
        answer(static_cast<int>(kEditImage));
        pal::test::click(at(button), pal::test::MouseButton::Right);
        run.pump();
        EXPECT_EQ(sheet.ran, 2) << "the editor waited for the person";
        EXPECT_EQ(before, std::vector<Pixel>(16 * 16, kGreen)) << "the editor opens on the button's picture";
        // Painting counts as modified even when Cancel follows. No strokes, or green on green,
        // leaves it unmodified.
        EXPECT_EQ(modified, c.stored || c.closeWith == IDCANCEL);
        if (!c.stored) {
            EXPECT_EQ(button->GetIconId(), static_cast<int>(kNew));
            continue;
        }
        const int icon = button->GetIconId();
        EXPECT_NE(icon, static_cast<int>(kNew));
        EXPECT_EQ(app.frame.standard->FindControl(kOpen)->GetIconId(), static_cast<int>(kOpen))
            << "only the edited button";
        // A separate editor loads the stored 16-pixel image, so its pixels can be read through
        // GetPixel.
        CXTPImageEditorDlg stored(CSize(16, 16));
        ASSERT_TRUE(stored.SetPicture(bars->GetImageManager()->GetImage(static_cast<UINT>(icon), 16)));
        for (const auto& [cell, pixel] : c.expected)
            EXPECT_EQ(stored.GetPixel(cell.x, cell.y), pixel) << cell.x << "," << cell.y;
    }
    sheet.DestroyWindow();
}

} // namespace
} // namespace bars_test

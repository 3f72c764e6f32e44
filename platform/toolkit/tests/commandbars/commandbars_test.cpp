// The command bars in a live frame: clicks, keys, popups, the idle update and the frame's
// requests.
#include "bars_fixture.h"

#include "pal/test/snapshot.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace bars_test {
namespace {

using testing::ElementsAre;

TEST_F(BarsTest, BarsDockAroundTheClientInRowsAndTheMenuBarComesFirst) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    // Exactly the menu bar and the fixture's two tool bars.
    ASSERT_EQ(bars->GetCount(), 3);
    CRect menu, standard, edit, client;
    bars->GetMenuBar()->GetWindowRect(&menu);
    app.frame.standard->GetWindowRect(&standard);
    app.frame.edit->GetWindowRect(&edit);
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    // Window rectangles are compared in screen coordinates, so equal edges mean the rows touch
    // with no gap.
    EXPECT_EQ(menu.bottom, standard.top) << "the menu bar's row, then the standard bar's";
    EXPECT_EQ(standard.bottom, edit.top);
    EXPECT_EQ(edit.bottom, client.top) << "the client starts under the last row";
    CRect frameClient;
    app.frame.GetClientRect(&frameClient);
    EXPECT_EQ(menu.Width(), frameClient.Width()) << "the menu bar is stretched";
    // A tool bar is only as long as its controls need, unlike the stretched menu bar.
    EXPECT_LT(standard.Width(), frameClient.Width());

    // Hiding a bar gives its row to the client.
    app.frame.standard->SetVisible(FALSE);
    // The pump lets the frame lay out again after the visibility change, and the rectangles are
    // then read afresh.
    run.pump();
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    app.frame.edit->GetWindowRect(&edit);
    // The edit bar moves up into the row the standard bar gave up.
    EXPECT_EQ(menu.bottom, edit.top);
    EXPECT_EQ(edit.bottom, client.top);
}

TEST_F(BarsTest, AButtonClickReachesTheFrameAndItsUpdateHandlerDisablesItAtTheNextIdle) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControl* save = app.frame.standard->FindControl(kSave);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->GetEnabled());
    // at() gives the button's centre in screen coordinates, so the click travels the real mouse
    // message path.
    pal::test::click(at(save));
    run.pump();
    EXPECT_THAT(app.frame.log, ElementsAre("command 102"));

    // The flag is read only by OnUpdateSave, which runs during the idle update, so the control
    // itself is not touched yet.
    app.frame.saveEnabled = false;
    EXPECT_TRUE(save->GetEnabled()) << "nothing changes before the idle update";
    app.frame.PostMessage(WM_NULL); // any message starts a new idle cycle
    run.pump();
    EXPECT_FALSE(save->GetEnabled());
    pal::test::click(at(save));
    run.pump();
    // The log still holds only the first click's command.
    EXPECT_EQ(app.frame.log.size(), 1u) << "a disabled button does nothing";
    // A control with no handler at all is disabled too; a manual one is left alone.
    CXTPControl* orphan = app.frame.standard->GetControls()->Add(xtpControlButton, 9999);
    CXTPControl* manual = app.frame.standard->GetControls()->Add(xtpControlButton, 9998);
    // The flag is set before the idle cycle that disables the other new button, so the same cycle
    // shows the difference.
    manual->SetFlags(xtpFlagManualUpdate);
    app.frame.PostMessage(WM_NULL);
    run.pump();
    EXPECT_FALSE(orphan->GetEnabled());
    EXPECT_TRUE(manual->GetEnabled());
}

// The reason an update handler gives for disabling a command follows the button's tip while it
// is disabled, and goes when the handler enables it again or disables it saying nothing.
TEST_F(BarsTest, ADisabledButtonsTipSaysWhyItsHandlerDisabledIt) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControl* save = app.frame.standard->FindControl(kSave);
    ASSERT_NE(save, nullptr);
    // The tip before any handler runs; every step compares against it.
    const CString tip = save->GetTooltip();
    struct Step {
        const char* name;
        bool enabled;
        std::wstring why;
        CString shown;
    };
    // OnUpdateSave calls SetDisabledReason only while disabled with a non-empty reason. The second
    // step keeps the reason text but enables the command, so the reason goes because of enabling,
    // not because the text was cleared. The third disables with an empty reason, so no reason is
    // set.
    const Step steps[] = {
        {"disabled saying why", false, L"Nothing to save.", tip + L"\nNothing to save."},
        {"enabled again", true, L"Nothing to save.", tip},
        {"disabled saying nothing", false, L"", tip},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        app.frame.saveEnabled = step.enabled;
        app.frame.saveDisabledBecause = step.why;
        app.frame.PostMessage(WM_NULL);
        run.pump();
        // One idle cycle per step, started by the posted WM_NULL, applies the handler's answer.
        EXPECT_EQ(save->GetEnabled() != FALSE, step.enabled);
        EXPECT_EQ(save->GetTooltipShown(), step.shown);
        EXPECT_EQ(save->GetTooltip(), tip) << "the tip of its own stays as it was";
    }
}

TEST_F(BarsTest, AMenuOpenedByAClickAndNavigatedByKeysRunsTheChosenCommand) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPMenuBar* menu = app.frame.GetCommandBars()->GetMenuBar();
    CXTPControl* fileItem = menu->GetControl(0);
    pal::test::click(at(fileItem));
    run.pump();
    CXTPPopupBar* file = openPopup(fileItem);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsOpen());
    // OnInitCommandsPopup counts the popups the frame is asked to prepare; one click opened one
    // popup.
    EXPECT_EQ(app.frame.initPopups, 1) << "the frame finishes the popup before it shows";
    // Down twice: New, Open; Enter runs Open.
    pal::test::pressKey(VK_DOWN);
    pal::test::pressKey(VK_DOWN);
    run.pump();
    // A popup opened by the mouse starts with nothing selected, so two Downs reach index 1.
    EXPECT_EQ(file->GetSelected(), 1);
    pal::test::pressKey(VK_RETURN);
    run.pump();
    EXPECT_THAT(app.frame.log, ElementsAre("command 101"));
    EXPECT_FALSE(file->IsOpen()) << "running a command closes the menus";
    // No bar is left tracking the keyboard once the command has run.
    EXPECT_EQ(app.frame.GetCommandBars()->GetTrackingBar(), nullptr);
}

TEST_F(BarsTest, AltAndAMnemonicOpenTheMenuAndArrowsReachANestedPopup) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPMenuBar* menu = app.frame.GetCommandBars()->GetMenuBar();
    // The key is pressed with Alt held, that is Alt+E.
    pal::test::pressKey('E', {VK_MENU});
    run.pump();
    CXTPPopupBar* edit = openPopup(menu->GetControl(1));
    ASSERT_NE(edit, nullptr) << "Alt+E opens Edit";
    EXPECT_EQ(edit->GetSelected(), 0) << "from the keyboard the first item is selected";
    // Z is the Zoom submenu's letter: it opens; Right would too. Then O runs Zoom Out.
    pal::test::pressKey('Z');
    run.pump();
    // Zoom is the third control of the Edit popup.
    CXTPPopupBar* zoom = openPopup(edit->GetControl(2));
    ASSERT_NE(zoom, nullptr);
    pal::test::pressKey(VK_LEFT);
    run.pump();
    EXPECT_EQ(openPopup(edit->GetControl(2)), nullptr) << "Left closes the submenu only";
    EXPECT_TRUE(edit->IsOpen());
    pal::test::pressKey(VK_RIGHT);
    run.pump();
    zoom = openPopup(edit->GetControl(2));
    ASSERT_NE(zoom, nullptr) << "Right on a submenu opens it";
    // Inside the submenu O picks the item logged as 122, kZoomOut.
    pal::test::pressKey('O');
    run.pump();
    EXPECT_THAT(app.frame.log, ElementsAre("command 122"));
    // The whole chain of popups closes, not just the submenu.
    EXPECT_FALSE(edit->IsOpen());
}

TEST_F(BarsTest, AltAloneSelectsTheMenuBarArrowsMoveAndEscapeLeaves) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPMenuBar* menu = app.frame.GetCommandBars()->GetMenuBar();
    // Alt pressed and released by itself enters tracking mode without opening a menu.
    pal::test::pressKey(VK_MENU);
    run.pump();
    EXPECT_TRUE(menu->IsTrackingMode());
    EXPECT_EQ(menu->GetSelected(), 0);
    EXPECT_TRUE(menu->IsKeyboardCuesVisible());
    pal::test::pressKey(VK_RIGHT);
    run.pump();
    EXPECT_EQ(menu->GetSelected(), 1);
    // Down opens the menu of the selected item.
    pal::test::pressKey(VK_DOWN);
    run.pump();
    CXTPPopupBar* edit = openPopup(menu->GetControl(1));
    ASSERT_NE(edit, nullptr);
    // Right from a plain item moves to the next menu (wrapping to File).
    pal::test::pressKey(VK_RIGHT);
    run.pump();
    EXPECT_EQ(openPopup(menu->GetControl(1)), nullptr);
    EXPECT_NE(openPopup(menu->GetControl(0)), nullptr);
    pal::test::pressKey(VK_ESCAPE);
    run.pump();
    EXPECT_EQ(openPopup(menu->GetControl(0)), nullptr);
    EXPECT_TRUE(menu->IsTrackingMode()) << "Esc closes the menu, the bar stays selected";
    // The second Escape leaves tracking mode altogether.
    pal::test::pressKey(VK_ESCAPE);
    run.pump();
    EXPECT_FALSE(menu->IsTrackingMode());
    // None of the keys ran a command.
    EXPECT_TRUE(app.frame.log.empty());
}

TEST_F(BarsTest, ASplitButtonRunsItsCommandFromTheButtonAndOpensFromTheArrow) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControl* zoom = app.frame.edit->FindControl(kZoom);
    ASSERT_EQ(zoom->GetType(), xtpControlSplitButtonPopup);
    // at() measures back from the right edge, so Width() - 4 from the right lands 4 pixels in from
    // the left, on the button part.
    pal::test::click(at(zoom, zoom->GetRect().Width() - 4));
    run.pump();
    EXPECT_THAT(app.frame.log, ElementsAre("command 120"));
    EXPECT_EQ(openPopup(zoom), nullptr);

    // 4 pixels in from the right edge, on the arrow.
    pal::test::click(at(zoom, 4));
    run.pump();
    CXTPPopupBar* popup = openPopup(zoom);
    ASSERT_NE(popup, nullptr) << "the arrow opens the popup";
    pal::test::click(at(popup->GetControl(0)));
    run.pump();
    // The popup's first item ran as command 121, kZoomIn, after the earlier 120.
    EXPECT_THAT(app.frame.log, ElementsAre("command 120", "command 121"));
    EXPECT_EQ(openPopup(zoom), nullptr);
}

// A control that takes double clicks is told of them; another takes one as a press.
TEST_F(BarsTest, ADoubleClickGoesToAControlThatTakesIt) {
    struct Taker : CXTPControlButton {
        int doubles = 0;
        // Returning TRUE claims the double click for the control; the count shows it arrived
        // exactly once.
        BOOL OnLButtonDblClk(CPoint) override { return ++doubles, TRUE; }
    };
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    auto* taker = new Taker;
    app.frame.standard->GetControls()->Add(taker, 4242);
    // RecalcLayout gives the new control a rectangle, so at() finds a real position for it.
    app.frame.RecalcLayout();
    run.pump();
    pal::test::doubleClick(at(taker));
    run.pump();
    EXPECT_EQ(taker->doubles, 1);

    // A plain button's double click is a second press: its command runs twice.
    app.frame.log.clear();
    CXTPControl* plain = app.frame.standard->GetControl(0);
    pal::test::doubleClick(at(plain));
    run.pump();
    // The first control's command ran once for each half of the double click.
    EXPECT_EQ(app.frame.log.size(), 2u);
}

TEST_F(BarsTest, AClickOutsideClosesAnOpenPopupWithoutACommand) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControl* fileItem = app.frame.GetCommandBars()->GetMenuBar()->GetControl(0);
    pal::test::click(at(fileItem));
    run.pump();
    ASSERT_NE(openPopup(fileItem), nullptr);
    CRect client;
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    // A point 20 pixels inside the bottom right of the MDI client, well away from the menu bar and
    // its popup.
    pal::test::click(CPoint(client.right - 20, client.bottom - 20));
    run.pump();
    EXPECT_EQ(openPopup(fileItem), nullptr);
    EXPECT_TRUE(app.frame.log.empty());
}

TEST_F(BarsTest, AComboBoxTellsTheFrameOfEditsAndOfChosenItems) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControlComboBox* scale = app.frame.scale;
    ASSERT_NE(scale->GetEditCtrl(), nullptr) << "the edit part is a real window";
    // The combo box's starting text, set by the fixture's build.
    EXPECT_EQ(scale->GetEditText(), L"1:1");
    // Typing into the edit part.
    scale->GetEditCtrl()->SetFocus();
    // SetSel(0, -1) selects all the text, so the typed 3 replaces it.
    scale->GetEditCtrl()->SetSel(0, -1);
    pal::test::pressKey('3');
    run.pump();
    EXPECT_EQ(scale->GetEditText(), L"3");
    EXPECT_THAT(app.frame.log, ElementsAre("scale edited 3"));
    app.frame.log.clear();
    // Dropping the list and choosing the third item.
    pal::test::click(at(scale, 6));
    run.pump();
    ASSERT_TRUE(scale->GetDroppedState());
    CXTPControlComboBoxList* list = scale->GetListBox();
    ASSERT_EQ(list->GetControlCount(), 4);
    pal::test::click(at(list->GetControl(2)));
    run.pump();
    EXPECT_FALSE(scale->GetDroppedState());
    EXPECT_EQ(scale->GetCurSel(), 2);
    // The third item's text is copied into the edit part.
    EXPECT_EQ(scale->GetEditText(), L"1:5");
    // The selection notification comes first, then the combo box's own command, kScale 130.
    EXPECT_THAT(app.frame.log, ElementsAre("scale selected 2", "command 130"));
}

TEST_F(BarsTest, TheFrameMakesTheControlsItAsksForAndFinishesEveryControl) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    // Counting starts here because building the bars has already prepared controls.
    const int before = app.frame.initControls;
    // For kMade, OnCreateControl supplies the MadeButton instance.
    CXTPControl* made = app.frame.standard->GetControls()->Add(xtpControlButton, kMade);
    EXPECT_NE(dynamic_cast<MadeButton*>(made), nullptr) << "the frame's own class";
    // For any other id the frame returns FALSE, and the bar makes the standard button class.
    CXTPControl* plain = app.frame.standard->GetControls()->Add(xtpControlButton, kCut);
    EXPECT_EQ(dynamic_cast<MadeButton*>(plain), nullptr);
    EXPECT_EQ(plain->GetRuntimeClass(), RUNTIME_CLASS(CXTPControlButton));
    // OnInitControl ran once per added control, whether the frame made it or not.
    EXPECT_EQ(app.frame.initControls, before + 2);
    run.pump(); // the bar lays out again at idle time
    pal::test::click(at(made));
    run.pump();
    EXPECT_THAT(app.frame.log, ElementsAre("command 140"));
}

TEST_F(BarsTest, TrackPopupMenuReturnsTheResponderChoice) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kCut, L"Cu&t");
    menu.AppendMenu(MF_STRING, kCopy, L"&Copy");
    // Sets which item the responder picks when the menu shows.
    answer(kCopy);
    // With TPM_RETURNCMD the chosen id is the return value.
    EXPECT_EQ(app.frame.GetCommandBars()->TrackPopupMenu(&menu, TPM_RETURNCMD, 100, 100),
              static_cast<int>(kCopy));
    EXPECT_TRUE(app.frame.log.empty()) << "TPM_RETURNCMD only returns the choice";
    answer(kCut);
    // Without TPM_RETURNCMD the choice is sent to the frame as a command, and the result is only
    // nonzero.
    EXPECT_NE(app.frame.GetCommandBars()->TrackPopupMenu(&menu, 0, 100, 100), 0);
    EXPECT_THAT(app.frame.log, ElementsAre("command 110"));
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

TEST_F(BarsTest, TheTipOfTheControlUnderThePointerShows) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControl* open = app.frame.standard->FindControl(kOpen);
    // A control's own tip takes the place of its caption.
    open->SetTooltip(L"Opens a drawing");
    pal::test::mouseMove(at(open));
    run.pump();
    CXTPToolTipContext* tips = app.frame.GetCommandBars()->GetToolTipContext();
    EXPECT_EQ(tips->GetText(), L"Opens a drawing");
    // The tip's tool id is the control's command id.
    EXPECT_EQ(tips->GetToolTip()->GetToolId(), kOpen);
    ASSERT_NE(tips->GetToolTip()->m_hWnd, nullptr) << "a real tip window";
    pal::test::mouseMove(at(app.frame.standard->FindControl(kNew)));
    run.pump();
    EXPECT_EQ(tips->GetText(), L"New") << "without a tip of its own, the caption";
    // Passing the pointer over Open did not leave it selected.
    EXPECT_TRUE(open->GetSelected() == FALSE);
}

// A kind of tip that measures and draws itself: a fixed size, and a count of its paints.
class SizedTip : public CXTPToolTipContextToolTip {
public:
    using CXTPToolTipContextToolTip::CXTPToolTipContextToolTip;
    int painted = 0;
    std::vector<BOOL> shown;

protected:
    // Only kOpen is measured, at 123 by 45. Any other tool gets 0 by 0, which the test later shows
    // makes the window fall back to the control's plain tip.
    CSize CalcToolSize(CDC*) override { return GetToolId() == kOpen ? CSize(123, 45) : CSize(0, 0); }
    void DrawContent(CDC*, CRect) override { ++painted; }
    // Each show and each hide is recorded in order.
    void OnVisibleChanged(BOOL visible) override { shown.push_back(visible); }
};

class SizedTipContext : public CXTPToolTipContext {
public:
    SizedTip* made = nullptr;

protected:
    // The context's window factory: a topmost tooltip-class window owned by the given parent. When
    // creation fails, nullptr is returned and made is cleared.
    CXTPToolTipContextToolTip* CreateToolTip(CWnd* parent) override {
        made = new SizedTip(this);
        if (!made->CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", GetControlStyle(), 0, 0, 0, 0,
                            parent != nullptr ? parent->GetSafeHwnd() : nullptr, nullptr)) {
            delete made;
            made = nullptr;
        }
        return made;
    }
};

TEST_F(BarsTest, AContextsOwnTipWindowSizesAndDrawsItsTipAndStaysWhileThePointerMovesOnItsTool) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    auto* context = new SizedTipContext;
    // The command bars take the new context; the test keeps its pointer to read made.
    app.frame.GetCommandBars()->SetToolTipContext(context);
    CXTPControl* open = app.frame.standard->FindControl(kOpen);
    open->SetTooltip(L"Opens a drawing");
    pal::test::mouseMove(at(open));
    run.pump();
    advance(::GetDoubleClickTime());
    run.pump();
    ASSERT_NE(context->made, nullptr);
    ASSERT_TRUE(context->made->IsWindowVisible());
    EXPECT_TRUE(context->made->IsOwnDrawn());
    CRect rc;
    context->made->GetWindowRect(&rc);
    // The window takes exactly the size CalcToolSize returned.
    EXPECT_EQ(rc.Size(), CSize(123, 45));
    EXPECT_GT(context->made->painted, 0);
    // Shown once and not hidden.
    EXPECT_EQ(context->made->shown, std::vector<BOOL>{TRUE});
    // A move within the same tool leaves the tip as it is.
    CPoint nearby = at(open);
    // One pixel to the right is still on Open.
    nearby.x += 1;
    pal::test::mouseMove(nearby);
    run.pump();
    EXPECT_TRUE(context->made->IsWindowVisible());
    // No further show or hide was recorded.
    EXPECT_EQ(context->made->shown, std::vector<BOOL>{TRUE});
    // A tool the window does not measure gets the control's plain tip.
    pal::test::mouseMove(at(app.frame.standard->FindControl(kNew)));
    run.pump();
    advance(::GetDoubleClickTime());
    run.pump();
    ASSERT_TRUE(context->made->IsWindowVisible());
    // kNew measured 0 by 0, so its tip is not drawn by the window.
    EXPECT_FALSE(context->made->IsOwnDrawn());
}

TEST_F(BarsTest, ATearOffPopupBecomesAFloatingBarWhoseButtonsWork) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    auto* zoom = static_cast<CXTPControlPopup*>(app.frame.edit->FindControl(kZoom));
    auto* popup = static_cast<CXTPPopupBar*>(zoom->GetCommandBar());
    // The bar torn off later is found under id 400.
    popup->SetTearOffPopup(L"Zoom tools", 400, 200);
    pal::test::click(at(zoom, 4));
    run.pump();
    ASSERT_TRUE(popup->IsOpen());
    // The tear-off strip is in the popup's client coordinates, so its centre is converted before
    // the click.
    CRect strip = popup->GetTearOffRect();
    ASSERT_FALSE(strip.IsRectEmpty());
    CPoint p = strip.CenterPoint();
    popup->ClientToScreen(&p);
    pal::test::click(p);
    run.pump();
    EXPECT_FALSE(popup->IsOpen());
    CXTPToolBar* torn = app.frame.GetCommandBars()->GetToolBar(400);
    ASSERT_NE(torn, nullptr);
    EXPECT_EQ(torn->GetTitle(), L"Zoom tools");
    EXPECT_EQ(torn->GetPosition(), xtpBarFloating);
    EXPECT_TRUE(torn->IsVisible());
    // The torn bar holds the popup's two items; the second logs 122.
    ASSERT_EQ(torn->GetControlCount(), 2);
    pal::test::click(at(torn->GetControl(1)));
    run.pump();
    EXPECT_THAT(app.frame.log, ElementsAre("command 122"));
    // Tearing off again shows the same bar, never a second one.
    pal::test::click(at(zoom, 4));
    run.pump();
    p = popup->GetTearOffRect().CenterPoint();
    popup->ClientToScreen(&p);
    pal::test::click(p);
    run.pump();
    // Four bars: the three from the start plus the one torn off.
    EXPECT_EQ(app.frame.GetCommandBars()->GetCount(), 4);
}

// A bar docked on the left or right shows the icons of its captioned buttons alone, so that
// no caption runs past its edge; docked on the top it shows them with their captions.
TEST_F(BarsTest, ABarDockedOnASideShowsItsCaptionedButtonsAsIconsAlone) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    // A plain square icon for the button.
    constexpr int kSize = 16;
    // A 16 by 16, 32-bit top-down colour bitmap with a mask; only its size matters, measured
    // against the button's width below.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kSize;
    bi.bmiHeader.biHeight = -kSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<std::uint32_t*>(bits), kSize * kSize, 0xFF3060A0u);
    HBITMAP mask = ::CreateBitmap(kSize, kSize, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies the bitmaps, so they are deleted straight after.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    // The icon is registered under kCut, the command of the button added below.
    bars->GetImageManager()->SetIcon(icon, kCut);
    ::DestroyIcon(icon);

    CXTPToolBar* bar = bars->Add(L"Side", xtpBarTop);
    bar->SetBarID(540);
    CXTPControl* button = bar->GetControls()->Add(xtpControlButton, kCut);
    button->SetCaption(L"Full screen with a long caption");
    button->SetStyle(xtpButtonIconAndCaption);
    struct Case {
        XTPBarPosition position;
        bool captionShown;
    };
    // Top comes first and last, so the caption has to return after the side positions.
    const Case cases[] = {{xtpBarTop, true}, {xtpBarRight, false}, {xtpBarLeft, false}, {xtpBarTop, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        bar->SetPosition(c.position);
        app.frame.RecalcLayout();
        run.pump();
        CRect client;
        bar->GetClientRect(&client);
        const CRect face = button->GetRect();
        EXPECT_LE(face.right, client.right) << "the button ends inside its bar";
        // Wider than 48 pixels only when the caption stands beside the 16-pixel icon.
        EXPECT_EQ(face.Width() > 3 * kSize, c.captionShown);
        EXPECT_TRUE(pal::test::keepSnapshot(bar->m_hWnd, "side-bar-" + std::to_string(c.position)));
    }
}

// A floating bar is a window of its own that shows without taking the activation from its
// frame, however its window comes to be made or shown.
TEST_F(BarsTest, AFloatingBarShowsWithoutTakingTheActivationFromItsFrame) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    // The frame is active before any bar is made, and each case checks that it stays so.
    ASSERT_EQ(::GetActiveWindow(), app.frame.m_hWnd);
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    struct Case {
        const char* name;
        std::function<CXTPToolBar*(UINT id)> show;
    };
    const auto withButton = [&](UINT id, XTPBarPosition position) {
        CXTPToolBar* bar = bars->Add(L"Made", position);
        bar->SetBarID(id);
        bar->GetControls()->Add(xtpControlButton, kCut)->SetCaption(L"Cut");
        return bar;
    };
    const Case cases[] = {
        {"made floating", [&](UINT id) { return withButton(id, xtpBarFloating); }},
        {"made docked, then floated",
         [&](UINT id) {
             CXTPToolBar* bar = withButton(id, xtpBarTop);
             run.pump();
             bar->SetPosition(xtpBarFloating);
             return bar;
         }},
        {"hidden, then shown",
         [&](UINT id) {
             CXTPToolBar* bar = withButton(id, xtpBarFloating);
             bar->SetVisible(FALSE);
             run.pump();
             bar->SetVisible(TRUE);
             return bar;
         }},
    };
    // Each case takes the next id, 521 to 523, so no bar replaces another.
    UINT id = 520;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXTPToolBar* bar = c.show(++id);
        run.pump();
        ASSERT_NE(bar->m_hWnd, nullptr);
        EXPECT_TRUE(bar->IsWindowVisible());
        EXPECT_EQ(::GetActiveWindow(), app.frame.m_hWnd);
        bar->SetVisible(FALSE);
        run.pump();
        EXPECT_EQ(::GetActiveWindow(), app.frame.m_hWnd);
    }
}

// A floating bar is dragged by its title strip; a bar its owner places (no gripper, no edge to
// dock to, not even floating) has no strip, and its buttons start at its top.
TEST_F(BarsTest, AFloatingBarHasATitleStripUnlessItCanNeitherShowAGripperNorDock) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    struct Case {
        const char* name;
        BOOL gripper;
        DWORD docking;
        bool strip;
    };
    // Only the last case, with no gripper and no docking flags at all, has no strip.
    const Case cases[] = {
        {"an ordinary floating bar", TRUE, xtpFlagAlignAny | xtpFlagFloating, true},
        {"no gripper but it may dock", FALSE, xtpFlagAlignAny | xtpFlagFloating, true},
        {"no gripper, floating only", FALSE, xtpFlagFloating, true},
        {"a gripper and no edge", TRUE, 0, true},
        {"placed by its owner", FALSE, 0, false},
    };
    // Bar ids 501 to 505, one per case.
    UINT id = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXTPToolBar* bar = app.frame.GetCommandBars()->Add(L"Floating", xtpBarFloating);
        bar->SetBarID(++id);
        bar->GetControls()->Add(xtpControlButton, kCut)->SetCaption(L"Cut");
        bar->ShowGripper(c.gripper);
        bar->EnableDocking(c.docking);
        // Each bar floats at the same spot for its snapshot.
        bar->SetFloatingPosition(CPoint(200, 200));
        bar->SetVisible(TRUE);
        run.pump();
        ASSERT_NE(bar->m_hWnd, nullptr);
        EXPECT_EQ(!bar->GetGripperRect().IsRectEmpty(), c.strip);
        const CRect button = bar->GetControl(0)->GetRect();
        if (c.strip)
            EXPECT_GE(button.top, bar->GetGripperRect().bottom);
        else
            EXPECT_LE(button.top, 4) << "nothing above the buttons";
        EXPECT_TRUE(pal::test::keepSnapshot(bar->m_hWnd, std::string("floating-bar-") + c.name));
        bar->SetVisible(FALSE);
    }
}

TEST_F(BarsTest, PrintPreviewHidesTheBarsAndGivesThemBackAfterwards) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CRect before, during, after, client;
    ::GetWindowRect(app.frame.m_hWndMDIClient, &before);
    // Preview mode is entered with no preview state; the client then fills the frame's whole
    // client height.
    app.frame.OnSetPreviewMode(TRUE, nullptr);
    run.pump();
    ::GetWindowRect(app.frame.m_hWndMDIClient, &during);
    app.frame.GetClientRect(&client);
    EXPECT_EQ(during.Height(), client.Height());
    EXPECT_FALSE(app.frame.standard->IsWindowVisible());
    app.frame.OnSetPreviewMode(FALSE, nullptr);
    run.pump();
    ::GetWindowRect(app.frame.m_hWndMDIClient, &after);
    // Leaving preview gives the client back exactly its earlier rectangle.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(app.frame.standard->IsWindowVisible());
}

TEST_F(BarsTest, TheRightClickMenuListsTheBarsAndTogglesOne) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    answer(L"Edit"); // the responder chooses by caption
    CRect bar;
    app.frame.standard->GetWindowRect(&bar);
    // A right click 3 pixels inside the right end of the standard bar brings up the bar list, and
    // the responder toggles Edit off there.
    pal::test::click(CPoint(bar.right - 3, bar.CenterPoint().y), pal::test::MouseButton::Right);
    run.pump();
    EXPECT_FALSE(app.frame.edit->IsVisible());
    EXPECT_TRUE(app.frame.standard->IsVisible());
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

TEST_F(BarsTest, EnterInAnEditControlRunsItsCommandAndAGalleryRunsTheChosenItem) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    // An edit control with command kNew (100) and a gallery with kOpen (101) are added to the edit
    // bar.
    auto* edit = static_cast<CXTPControlEdit*>(app.frame.edit->GetControls()->Add(xtpControlEdit, kNew));
    auto* gallery =
        static_cast<CXTPControlGallery*>(app.frame.edit->GetControls()->Add(xtpControlGallery, kOpen));
    auto* items = new CXTPControlGalleryItems;
    // Three 40 by 20 items with ids 500 to 502 and captions G0 to G2.
    items->SetItemSize(CSize(40, 20));
    for (int i = 0; i < 3; ++i)
        items->AddItem(500 + i, (L"G" + std::to_wstring(i)).c_str());
    gallery->SetItems(items);
    // The test drops its own reference to the items once the gallery has them.
    items->InternalRelease();
    run.pump();
    ASSERT_NE(edit->GetEditCtrl(), nullptr);
    edit->GetEditCtrl()->SetFocus();
    pal::test::pressKey('A');
    pal::test::pressKey(VK_RETURN);
    run.pump();
    // Lower case, since no Shift was held.
    EXPECT_EQ(edit->GetEditText(), L"a");
    EXPECT_THAT(app.frame.log, ElementsAre("command 100"));

    // The item's rectangle is in the bar's client coordinates, so it is converted through the edit
    // bar.
    CRect second = gallery->GetItemRect(1);
    CPoint p = second.CenterPoint();
    app.frame.edit->ClientToScreen(&p);
    pal::test::click(p);
    run.pump();
    EXPECT_EQ(gallery->GetSelectedItem(), 1);
    // The command logged is the gallery's own id, 101, not the item's 501.
    EXPECT_THAT(app.frame.log, ElementsAre("command 100", "command 101"));
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

TEST_F(BarsTest, ABarDockedRightOfAnotherSharesItsRowAndABarOfNoEdgeStaysHidden) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    // The edit bar is docked to the right of the standard bar, in its row.
    bars->DockRightOf(app.frame.edit, app.frame.standard);
    // xtpBarNone gives the bar no edge at all.
    CXTPToolBar* nowhere = bars->Add(L"Nowhere", xtpBarNone);
    nowhere->GetControls()->Add(xtpControlButton, kCut)->SetCaption(L"Cut");
    run.pump();
    CRect standard, edit;
    app.frame.standard->GetWindowRect(&standard);
    app.frame.edit->GetWindowRect(&edit);
    EXPECT_EQ(edit.top, standard.top);
    // The second bar starts exactly where the first ends.
    EXPECT_EQ(edit.left, standard.right);
    // Either it has no window or its window is hidden.
    EXPECT_FALSE(nowhere->m_hWnd != nullptr && nowhere->IsWindowVisible());
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

TEST_F(BarsTest, HiddenCommandsLeaveShortMenusUntilFullMenusAreAsked) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    static const UINT hidden[] = {kOpen};
    bars->HideCommands(hidden, 1);
    // Short menus apply only while full menus are not forced.
    bars->GetCommandBarsOptions()->bAlwaysShowFullMenus = FALSE;
    CXTPControl* fileItem = bars->GetMenuBar()->GetControl(0);
    pal::test::click(at(fileItem));
    run.pump();
    CXTPPopupBar* file = openPopup(fileItem);
    ASSERT_NE(file, nullptr);
    // In the short menu the hidden Open gets an empty rectangle, while New keeps its place.
    EXPECT_TRUE(file->FindControl(kOpen)->GetRect().IsRectEmpty());
    EXPECT_FALSE(file->FindControl(kNew)->GetRect().IsRectEmpty());
    // The popup is closed before reopening it with full menus.
    bars->ClosePopups();
    bars->GetCommandBarsOptions()->bAlwaysShowFullMenus = TRUE;
    pal::test::click(at(fileItem));
    run.pump();
    EXPECT_FALSE(openPopup(fileItem)->FindControl(kOpen)->GetRect().IsRectEmpty());
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

TEST_F(BarsTest, ABarDraggedByItsGripperFloatsAndDocksAgainOnAnEdge) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPToolBar* bar = app.frame.standard;
    // The gripper is in the bar's client coordinates.
    CPoint grip = bar->GetGripperRect().CenterPoint();
    bar->ClientToScreen(&grip);
    CRect client;
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    // The middle of the MDI client, far from every edge.
    const CPoint middle = client.CenterPoint();
    // Each step is handled before the next: the bar captures the pointer on the press.
    pal::test::mouseDown(grip);
    run.pump();
    pal::test::mouseMove(CPoint(grip.x + 20, grip.y + 20));
    run.pump();
    pal::test::mouseUp(middle);
    run.pump();
    ASSERT_EQ(bar->GetPosition(), xtpBarFloating);
    CRect floating;
    bar->GetWindowRect(&floating);
    // The floating bar's window contains the release point.
    EXPECT_TRUE(floating.PtInRect(middle)) << "it floats where it was let go";
    EXPECT_TRUE(bar->IsWindowVisible());

    // Dragged by its title onto the right edge, it docks there and the client makes room.
    CPoint title = bar->GetGripperRect().CenterPoint();
    bar->ClientToScreen(&title);
    pal::test::mouseDown(title);
    run.pump();
    // 10 pixels inside the client's right edge, near enough to dock there.
    pal::test::mouseMove(CPoint(client.right - 10, middle.y));
    run.pump();
    pal::test::mouseUp(CPoint(client.right - 5, middle.y));
    run.pump();
    EXPECT_EQ(bar->GetPosition(), xtpBarRight);
    CRect docked, after;
    bar->GetWindowRect(&docked);
    ::GetWindowRect(app.frame.m_hWndMDIClient, &after);
    // The client shrinks until its right edge meets the docked bar.
    EXPECT_EQ(after.right, docked.left);
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

TEST_F(BarsTest, TheKeysOfAComboBoxEditChooseFromItsDroppedList) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPControlComboBox* scale = app.frame.scale;
    scale->GetEditCtrl()->SetFocus();
    // F4 drops the list while the edit part has the focus.
    pal::test::pressKey(VK_F4);
    run.pump();
    ASSERT_TRUE(scale->GetDroppedState());
    EXPECT_EQ(scale->GetListBox()->GetSelected(), 0) << "the current item";
    // Three Downs from item 0 reach item 3, the fourth and last, and Enter chooses it.
    pal::test::pressKey(VK_DOWN);
    pal::test::pressKey(VK_DOWN);
    pal::test::pressKey(VK_DOWN);
    pal::test::pressKey(VK_RETURN);
    run.pump();
    EXPECT_FALSE(scale->GetDroppedState());
    EXPECT_EQ(scale->GetEditText(), L"2:1");
    // The selection index 3 is logged, then kScale 130.
    EXPECT_THAT(app.frame.log, ElementsAre("scale selected 3", "command 130"));
}

// A bar stretched along its row ends its right-aligned controls at the row's end; in a bar of
// its controls' own length they follow the others.
TEST_F(BarsTest, RightAlignedControlsOfAStretchedBarEndWhereItsRowEnds) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPToolBar* bar = app.frame.standard;
    // kPaste is added last and right-aligned.
    CXTPControl* right = bar->GetControls()->Add(xtpControlButton, kPaste);
    right->SetFlags(xtpFlagRightAlign);
    // The control just before it.
    CXTPControl* before = bar->GetControl(right->GetIndex() - 1);
    // A 600-pixel length, but without xtpFlagStretched the bar keeps its own length.
    bar->CalcDynamicSize(600, 0);
    EXPECT_EQ(right->GetRect().left, before->GetRect().right) << "not stretched: in line";
    bar->SetFlags(bar->GetFlags() | xtpFlagStretched);
    // Stretched, the bar takes the whole 600.
    EXPECT_EQ(bar->CalcDynamicSize(600, 0).cx, 600);
    // The control ends 4 pixels before the row's end.
    EXPECT_EQ(right->GetRect().right, 596);
    // A gap now separates the right-aligned control from the rest.
    EXPECT_LT(before->GetRect().right, right->GetRect().left);
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

// An edit whose spin buttons and focus changes are counted.
class SpinningEdit : public CXTPControlEdit {
public:
    std::vector<int> spins;
    int selectionsLost = 0;
    // Each notification is stored as count times direction, so one step up is 1 and one step down
    // is -1.
    void NotifySpinChanged(int count, int direction) override { spins.push_back(count * direction); }
    BOOL OnSetSelected(int bSelected) override {
        const BOOL changed = CXTPControlEdit::OnSetSelected(bSelected);
        // Only changes the base reports to the unselected state are counted.
        if (changed && !bSelected)
            ++selectionsLost;
        return changed;
    }
};

TEST_F(BarsTest, SpinButtonsStepAnEditAndLeavingItsWindowEndsItsSelection) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    auto* edit = new SpinningEdit;
    app.frame.edit->GetControls()->Add(edit, kNew);
    edit->SetWidth(100);
    run.pump();
    // No spin buttons until they are asked for.
    EXPECT_TRUE(edit->GetSpinButtonsRect().IsRectEmpty());
    const CRect wide = edit->GetEditRect();
    edit->ShowSpinButtons(TRUE);
    const CRect spin = edit->GetSpinButtonsRect();
    ASSERT_FALSE(spin.IsRectEmpty());
    EXPECT_LT(edit->GetEditRect().right, wide.right) << "the field gives way to the buttons";
    EXPECT_LE(edit->GetEditRect().right, spin.left);

    // A click 1 pixel inside the top of the spin area steps up; 1 pixel inside the bottom steps
    // down.
    for (const auto& [y, step] : {std::pair{spin.top + 1, 1}, std::pair{spin.bottom - 1, -1}}) {
        CPoint at(spin.CenterPoint().x, y);
        // The spin rectangle is in the bar's client coordinates.
        app.frame.edit->ClientToScreen(&at);
        pal::test::click(at);
        run.pump();
    }
    EXPECT_THAT(edit->spins, ElementsAre(1, -1));
    edit->SetEnabled(FALSE);
    // OnClick is called directly at the spin centre, without going through the mouse.
    edit->OnClick(FALSE, spin.CenterPoint());
    EXPECT_EQ(edit->spins.size(), 2u) << "a disabled edit does not spin";
    edit->SetEnabled(TRUE);

    // The focus leaving the edit's window ends the control's selected state.
    edit->OnSetSelected(TRUE);
    edit->GetEditCtrl()->SetFocus();
    // Moving the focus to the frame takes it away from the edit's window.
    app.frame.SetFocus();
    EXPECT_FALSE(edit->GetSelected());
    EXPECT_EQ(edit->selectionsLost, 1);

    // A copy keeps the buttons.
    CXTPControl* copy = edit->Clone();
    EXPECT_TRUE(static_cast<CXTPControlEdit*>(copy)->IsSpinButtonsVisible());
    // The clone was never added to a bar, so the test releases it itself.
    copy->InternalRelease();
}

} // namespace
} // namespace bars_test

namespace bars_test {
namespace {

// A docked bar with more controls than its edge has room for: what does not fit hides behind
// the expand button at the bar's end, whose popup lists exactly those controls and runs them;
// with room again everything shows and the button goes.
TEST_F(BarsTest, ControlsWithoutRoomHideBehindTheExpandButtonWhosePopupRunsThem) {
    const struct {
        XTPBarPosition position;
        bool horizontal;
    } cases[] = {{xtpBarTop, true}, {xtpBarLeft, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Each case builds a new app, so the two cases share no layout.
        App app;
        pal::test::AppRun run(app);
        ASSERT_TRUE(run.init());
        CXTPToolBar* bar = app.frame.standard;
        bar->GetControls()->RemoveAll();
        // Forty captioned buttons with ids 100 to 139; a group starts at every fifth.
        for (int i = 0; i < 40; ++i) {
            CXTPControl* button = bar->GetControls()->Add(xtpControlButton, int(kNew) + i);
            button->SetCaption(CString(L"Command ") + std::to_wstring(i).c_str());
            button->SetBeginGroup(i % 5 == 0);
        }
        bar->SetDockPosition(c.position, 1, 0); // a row of its own, below the menu bar's
        run.pump();
        CRect client;
        bar->GetClientRect(&client);
        const CRect expand = bar->GetExpandButtonRect();
        ASSERT_FALSE(expand.IsRectEmpty()) << "forty captions fit no edge of the frame";
        // The expand button ends 4 pixels before the end of the bar's client area, along its
        // length.
        EXPECT_EQ(c.horizontal ? expand.right : expand.bottom,
                  (c.horizontal ? client.right : client.bottom) - 4)
            << "the button ends the bar";
        std::vector<int> hidden;
        int shown = 0;
        for (CXTPControl* control : *bar->GetControls()) {
            // xtpHideWrap marks the controls hidden for lack of room.
            if (control->GetHideFlags() & xtpHideWrap) {
                hidden.push_back(control->GetID());
                continue;
            }
            ++shown;
            EXPECT_TRUE(hidden.empty()) << "the controls keep their order: none shows after a hidden one";
            EXPECT_LE(c.horizontal ? control->GetRect().right : control->GetRect().bottom,
                      c.horizontal ? expand.left : expand.top);
        }
        ASSERT_GT(shown, 0);
        ASSERT_FALSE(hidden.empty());

        CPoint middle = expand.CenterPoint();
        bar->ClientToScreen(&middle);
        pal::test::click(middle);
        run.pump();
        CXTPPopupBar* popup = bar->GetExpandPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsOpen()) << "a click on the button opens its popup";
        std::vector<int> listed;
        for (CXTPControl* item : *popup->GetControls()) {
            listed.push_back(item->GetID());
            EXPECT_TRUE(item->IsVisible());
        }
        // The popup lists exactly the hidden ids, in the bar's order.
        EXPECT_EQ(listed, hidden);
        EXPECT_FALSE(popup->GetControl(0)->GetBeginGroup()) << "no line above the first item";
        if (c.horizontal) {
            pal::test::keepSnapshot(popup->m_hWnd, "toolkit-expand-popup");
            pal::test::keepSnapshot(bar->m_hWnd, "toolkit-expand-button-open");
        }

        // The popup's last item is hidden.back(), so that is the command expected.
        CXTPControl* last = popup->GetControl(popup->GetControlCount() - 1);
        pal::test::click(at(last));
        run.pump();
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_THAT(app.frame.log, ElementsAre("command " + std::to_string(hidden.back())));

        // Without the button the controls stay hidden, and nothing opens.
        bar->ShowExpandButton(FALSE);
        run.pump();
        EXPECT_TRUE(bar->GetExpandButtonRect().IsRectEmpty());
        // Control 39, the last one, still has no room.
        EXPECT_NE(bar->GetControl(39)->GetHideFlags() & xtpHideWrap, 0u);
        EXPECT_FALSE(bar->OpenExpandPopup());
        bar->ShowExpandButton(TRUE);

        // With room for all, all show and the button goes.
        while (bar->GetControlCount() > 3)
            bar->GetControls()->Remove(bar->GetControlCount() - 1);
        // Three buttons fit on either edge.
        run.pump();
        EXPECT_TRUE(bar->GetExpandButtonRect().IsRectEmpty());
        for (CXTPControl* control : *bar->GetControls())
            EXPECT_TRUE(control->IsVisible());
    }
}

// Two bars in a row that has room for neither whole: the first gives way so that the second
// keeps its gripper and its expand button inside the row.
TEST_F(BarsTest, ABarCutInItsRowLeavesTheNextBarItsGripperAndExpandButton) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    CXTPToolBar* first = app.frame.standard;
    CXTPToolBar* second = app.frame.edit;
    for (CXTPToolBar* bar : {first, second}) {
        // Twenty captioned buttons, ids 100 to 119, are added to each bar, too many for both in
        // one row.
        for (int i = 0; i < 20; ++i)
            bar->GetControls()->Add(xtpControlButton, int(kNew) + i)->SetCaption(L"A long caption");
    }
    // The second bar goes into the first's row, in the place after it.
    second->SetDockPosition(xtpBarTop, first->GetDockRow(), 1);
    run.pump();
    CRect frameClient, one, two;
    app.frame.GetClientRect(&frameClient);
    app.frame.ClientToScreen(&frameClient);
    first->GetWindowRect(&one);
    second->GetWindowRect(&two);
    EXPECT_EQ(one.top, two.top) << "one row";
    // The two bars do not overlap.
    EXPECT_LE(one.right, two.left);
    EXPECT_LE(two.right, frameClient.right);
    EXPECT_FALSE(first->GetExpandButtonRect().IsRectEmpty());
    EXPECT_FALSE(second->GetExpandButtonRect().IsRectEmpty());
    // The second keeps at least its minimum length: the first gave way instead.
    EXPECT_GE(two.Width(), second->GetMinimumLength());
}

} // namespace
} // namespace bars_test

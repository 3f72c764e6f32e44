// The images, shortcuts and customisation of a live frame's command bars: icons in buttons at
// 16 and 32 pixels, a shortcut assigned in the keyboard page that runs its command and shows in
// the tip, and a bar changed in customise mode that survives an exchange and resets.
#include "../commandbars/bars_fixture.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/test/snapshot.h"

#include <cstring>

namespace bars_test {
namespace {

// The fixtures macro joined onto an empty wide literal gives the icon fixture folder, and
// square.svg is read from it.
const std::wstring kFixtures = L"" DVTOOLKIT_FIXTURES "/icons/";

class CustomizeBarsTest : public BarsTest {};

// Builds an opaque icon of one colour. Each 32-bit pixel is alpha FF with the colour's red, green
// and blue bytes, so RGB(200,0,0) gives 0xFFC80000. CreateIconIndirect copies the bitmap, so the
// bitmap is deleted here.
HICON squareIcon(int side, COLORREF colour) {
    std::vector<DWORD> bits(static_cast<size_t>(side * side), 0xFF000000u | (GetRValue(colour) << 16) |
                                                                  (GetGValue(colour) << 8) |
                                                                  GetBValue(colour));
    HBITMAP colourBits = ::CreateBitmap(side, side, 1, 32, bits.data());
    ICONINFO info{TRUE, 0, 0, nullptr, colourBits};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colourBits);
    return icon;
}

// The control as it shows in its bar's window.
COLORREF pixelAt(CXTPControl* control, CPoint offset) {
    // Reads the whole bar window, then offsets from the control's rectangle, which is in the bar's
    // client coordinates.
    const auto picture = pal::test::snapshot(control->GetParent()->m_hWnd, true);
    const CRect rc = control->GetRect();
    return picture.pixel(rc.left + offset.x, rc.top + offset.y);
}

// Each bar recalculates its own layout first, then the frame lays out around the bars. Pumping
// lets the repaint finish before any pixel is read.
void relayout(App& app, pal::test::AppRun& run) {
    for (int i = 0; i < app.frame.GetCommandBars()->GetCount(); ++i)
        app.frame.GetCommandBars()->GetAt(i)->OnRecalcLayout();
    app.frame.GetCommandBars()->RecalcFrameLayout();
    run.pump();
}

TEST_F(CustomizeBarsTest, AnIconSetForACommandShowsInItsButtonAtSixteenAndThirtyTwoPixels) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    auto* images = new CXTPImageManager;
    bars->SetImageManager(images);
    // Both sizes are set for the one command kNew: red at 16 and green at 32. The colour seen
    // tells which size the button drew. The handles are destroyed right away, so the drawing below
    // relies on what SetIcon kept.
    HICON red = squareIcon(16, RGB(200, 0, 0)), green = squareIcon(32, RGB(0, 150, 0));
    images->SetIcon(red, kNew);
    images->SetIcon(green, kNew);
    ::DestroyIcon(red);
    ::DestroyIcon(green);
    // kOpen gets a vector image from the SVG fixture instead, and the cases below expect it to
    // draw at each size.
    images->SetVectorIcon(
        CXTPImageManagerVectorImageHandle::CreateSvgHandle((kFixtures + L"square.svg").c_str()), kOpen);
    relayout(app, run);

    CXTPControl* newButton = app.frame.standard->FindControl(kNew);
    CXTPControl* openButton = app.frame.standard->FindControl(kOpen);
    CXTPControl* saveButton = app.frame.standard->FindControl(kSave);
    struct Case {
        const char* name;
        BOOL large;
        int side;
        COLORREF newColour;
    };
    const Case cases[] = {{"16 pixels", FALSE, 16, RGB(200, 0, 0)}, {"32 pixels", TRUE, 32, RGB(0, 150, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bars->GetCommandBarsOptions()->bLargeIcons = c.large;
        relayout(app, run);
        // An icon alone, in the middle of a button that fits it.
        const CRect rc = newButton->GetRect();
        // A button with only an icon is the icon plus 8 wide: 16 gives 24 and 32 gives 40. Its
        // height is at least the icon plus 6.
        EXPECT_EQ(rc.Width(), c.side + 8);
        EXPECT_GE(rc.Height(), c.side + 6);
        EXPECT_EQ(pixelAt(newButton, CPoint(rc.Width() / 2, rc.Height() / 2)), c.newColour);
        // The icon's origin when centred: a 24-wide button with a 16 icon gives (24-16)/2 = 4. The
        // pixel at 4 has the icon's colour while those at 3 and 20 do not, which pins both edges.
        const int iconLeft = (rc.Width() - c.side) / 2, iconTop = (rc.Height() - c.side) / 2;
        EXPECT_EQ(pixelAt(newButton, CPoint(iconLeft, iconTop)), c.newColour);
        EXPECT_NE(pixelAt(newButton, CPoint(iconLeft - 1, iconTop)), c.newColour);
        EXPECT_NE(pixelAt(newButton, CPoint(iconLeft + c.side, iconTop)), c.newColour);
        // The vector icon at the same size: its square covers a quarter to three quarters, sharp.
        const CRect open = openButton->GetRect();
        // The SVG square starts a quarter of the side in: offset 4 at 16 pixels and 8 at 32. One
        // pixel before that must not already be blue.
        const int ol = (open.Width() - c.side) / 2, ot = (open.Height() - c.side) / 2;
        EXPECT_EQ(pixelAt(openButton, CPoint(ol + c.side / 4, ot + c.side / 4)), RGB(0x20, 0x60, 0xD0));
        EXPECT_NE(pixelAt(openButton, CPoint(ol + c.side / 4 - 1, ot + c.side / 4)), RGB(0x20, 0x60, 0xD0));
        // Without an icon the caption shows.
        EXPECT_GT(saveButton->GetRect().Width(), c.side + 8);
    }
    // Kept after the loop, so the snapshot shows the bar at 32 pixels.
    const std::string name = "toolbar-icons.png";
    pal::test::keepSnapshot(app.frame.standard->m_hWnd, name, true);
}

TEST_F(CustomizeBarsTest, AShortcutAssignedInTheKeyboardPageRunsItsCommandAndShowsInTheTip) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    {
        // Sheet and page live in this block and are destroyed before the checks that customise
        // mode ended and the shortcut stayed.
        CXTPCustomizeSheet sheet(bars);
        CXTPCustomizeKeyboardPage keyboard(&sheet);
        // The page's one category holds only Save, the command the assignment below is expected to
        // bind.
        keyboard.AddCommand(keyboard.InsertCategory(L"File"), kSave, L"&Save");
        sheet.AddPage(&keyboard);
        ASSERT_TRUE(sheet.Create(&app.frame));
        sheet.ShowWindow(SW_SHOW);
        ASSERT_TRUE(sheet.SetActivePage(&keyboard));
        // Showing the sheet puts the bars in customise mode. Destroying it at the end of the block
        // is expected to clear that mode again.
        EXPECT_TRUE(bars->IsCustomizeMode());
        // With focus on the key-assign field, Ctrl+Shift+S is taken as the key combination to
        // assign rather than run, which should enable Assign.
        keyboard.GetKeyAssign().SetFocus();
        pal::test::pressKey('S', {VK_CONTROL, VK_SHIFT});
        run.pump();
        CWnd* assign = keyboard.GetDlgItem(XTP_IDC_BUTTON_ASSIGN);
        ASSERT_TRUE(assign->IsWindowEnabled());
        // Clicking Assign is simulated with the BN_CLICKED notification the button itself would
        // send, carrying its handle.
        keyboard.SendMessage(WM_COMMAND, MAKEWPARAM(XTP_IDC_BUTTON_ASSIGN, BN_CLICKED),
                             reinterpret_cast<LPARAM>(assign->m_hWnd));
        sheet.DestroyWindow();
    }
    EXPECT_FALSE(bars->IsCustomizeMode());
    // Exactly one shortcut for Save: the combination captured above.
    ASSERT_EQ(bars->GetShortcutManager()->FindShortcuts(kSave).size(), 1u);

    app.frame.SetForegroundWindow();
    app.frame.SetFocus();
    // With the frame focused again, the same keys run Save, which the log shows as command 102.
    pal::test::pressKey('S', {VK_CONTROL, VK_SHIFT});
    run.pump();
    EXPECT_THAT(app.frame.log, testing::Contains("command 102"));

    // With accelerator tips on, the Save button's tip adds the shortcut in brackets after the
    // caption.
    bars->GetCommandBarsOptions()->bToolBarAccelTips = TRUE;
    CXTPControl* save = app.frame.standard->FindControl(kSave);
    pal::test::mouseMove(at(save));
    run.pump();
    EXPECT_EQ(bars->GetToolTipContext()->GetText(), CString(L"Save (Ctrl+Shift+S)"));
}

// The bars' controls as "bar: id id ...".
std::string controlsOf(CXTPToolBar* bar) {
    // Ids joined by single spaces with no leading space, so the standard bar gives "100 101 102".
    // An empty bar gives "".
    std::string s;
    for (CXTPControl* c : *bar->GetControls())
        s += (s.empty() ? "" : " ") + std::to_string(c->GetID());
    return s;
}

TEST_F(CustomizeBarsTest, ABarChangedInCustomiseModeSurvivesAnExchangeAndResets) {
    // This sandbox file carries the customised layout from the first app to the second.
    const auto file = pal::sandbox::root() / "customised.xml";
    {
        // This app lives only in this block, so the second frame below starts fresh and sees the
        // changes only through the file.
        App app;
        pal::test::AppRun run(app);
        ASSERT_TRUE(run.init());
        run.pump();
        CXTPCommandBars* bars = app.frame.GetCommandBars();
        ASSERT_EQ(controlsOf(app.frame.standard), "100 101 102");
        bars->SetCustomizeMode(TRUE);
        // Open dragged onto the left half of the edit bar's first control; in customise mode a
        // click runs nothing.
        CXTPControl* open = app.frame.standard->FindControl(kOpen);
        CXTPControl* first = app.frame.edit->GetControl(0);
        // Two pixels inside the first edit control's corner lie in its leading half, so Open
        // should land at index 0. The mouse helpers take screen points.
        CPoint drop = first->GetRect().TopLeft() + CSize(2, 2);
        app.frame.edit->ClientToScreen(&drop);
        pal::test::mouseDown(at(open));
        run.pump();
        // In customise mode a press on a control starts dragging that control.
        EXPECT_EQ(CXTPCustomizeDropSource::GetDraggedControl(), open);
        pal::test::mouseMove(drop);
        pal::test::mouseUp(drop);
        run.pump();
        // New dragged off every bar, into the client area.
        CRect client;
        ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
        pal::test::mouseDown(at(app.frame.standard->FindControl(kNew)));
        run.pump();
        // Let go over the MDI client, outside every bar, New leaves the standard bar.
        pal::test::mouseUp(client.CenterPoint());
        run.pump();
        bars->SetCustomizeMode(FALSE);
        // Standard lost Open (moved) and New (removed), leaving 102. The edit bar must now start
        // with 101; rfind at position 0 is a prefix test.
        EXPECT_EQ(controlsOf(app.frame.standard), "102");
        EXPECT_EQ(controlsOf(app.frame.edit).rfind("101 ", 0), 0u) << controlsOf(app.frame.edit);
        // An empty log shows that neither press ran Open or New.
        EXPECT_TRUE(app.frame.log.empty());

        // FALSE makes the exchange store. The bars write themselves under a CommandBars node,
        // which is then saved to the file.
        CXTPPropExchangeXMLNode px(FALSE, nullptr, L"CommandBars");
        bars->DoPropExchange(&px);
        ASSERT_TRUE(px.SaveToFile(pal::path::fromNative(file).c_str()));
    }
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    // TRUE makes this exchange load, and the bars then read the saved layout from it.
    CXTPPropExchangeXMLNode px(TRUE, nullptr, L"CommandBars");
    ASSERT_TRUE(px.LoadFromFile(pal::path::fromNative(file).c_str()));
    app.frame.GetCommandBars()->DoPropExchange(&px);
    run.pump();
    EXPECT_EQ(controlsOf(app.frame.standard), "102");
    EXPECT_EQ(controlsOf(app.frame.edit).rfind("101 ", 0), 0u);

    // Reset returns each bar to its own controls: standard to 100 101 102, and the edit bar loses
    // the moved Open.
    app.frame.standard->Reset();
    app.frame.edit->Reset();
    run.pump();
    EXPECT_EQ(controlsOf(app.frame.standard), "100 101 102");
    EXPECT_EQ(controlsOf(app.frame.edit).find("101"), std::string::npos);
}

TEST_F(CustomizeBarsTest, DropsWithinABarMoveAndCtrlCopies) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPToolBar* standard = app.frame.standard;
    // Index -1 appends with a move, so New goes from the front of its own bar to the end: 101 102
    // 100.
    EXPECT_TRUE(CXTPCustomizeDropSource::DropControl(standard->FindControl(kNew), standard, -1, FALSE));
    EXPECT_EQ(controlsOf(standard), "101 102 100");
    // Dropping New at the end again, where it already stands, reports FALSE.
    EXPECT_FALSE(CXTPCustomizeDropSource::DropControl(standard->FindControl(kNew), standard, -1, FALSE));
    // The last argument TRUE copies: Save goes to the front of the edit bar and also stays on
    // standard.
    EXPECT_TRUE(CXTPCustomizeDropSource::DropControl(standard->FindControl(kSave), app.frame.edit, 0, TRUE));
    EXPECT_EQ(controlsOf(standard), "101 102 100");
    EXPECT_EQ(controlsOf(app.frame.edit).rfind("102 ", 0), 0u);
    // RemoveControl takes Open off its bar, leaving 102 100.
    EXPECT_TRUE(CXTPCustomizeDropSource::RemoveControl(standard->FindControl(kOpen)));
    EXPECT_EQ(controlsOf(standard), "102 100");
    // A null control is refused.
    EXPECT_FALSE(CXTPCustomizeDropSource::DropControl(nullptr, standard, 0, FALSE));
}

// Where a drop lands on a bar, across a bar on top and down a bar on a side: on a control's
// leading or trailing half along the bar, and from the gap where a group begins before the
// group's first control; only a point past every control appends.
TEST_F(CustomizeBarsTest, ADropGoesWhereThePointLiesAlongTheBarAndAGapGoesBeforeItsGroup) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    // Three buttons on a new bar, the third starting a group, so the group's gap lies between the
    // second and third.
    CXTPToolBar* bar = app.frame.GetCommandBars()->Add(L"Drops", xtpBarTop);
    bar->SetBarID(541);
    for (UINT id : {kNew, kOpen, kSave})
        bar->GetControls()->Add(xtpControlButton, id);
    bar->GetControl(2)->SetBeginGroup(TRUE);
    enum Where { LeadingHalfOfFirst, TrailingHalfOfFirst, GapBeforeTheGroup, TrailingHalfOfLast };
    const struct {
        XTPBarPosition position;
        Where where;
        int index;
    } cases[] = {
        {xtpBarTop, LeadingHalfOfFirst, 0},   {xtpBarTop, TrailingHalfOfFirst, 1},
        {xtpBarTop, GapBeforeTheGroup, 2},    {xtpBarTop, TrailingHalfOfLast, -1},
        {xtpBarRight, LeadingHalfOfFirst, 0}, {xtpBarRight, TrailingHalfOfFirst, 1},
        {xtpBarRight, GapBeforeTheGroup, 2},  {xtpBarLeft, TrailingHalfOfLast, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " case " + std::to_string(c.where));
        bar->SetPosition(c.position);
        app.frame.RecalcLayout();
        run.pump();
        // Any position other than top lays the bar down a side, so "along" is y there and x on
        // top.
        const bool down = c.position != xtpBarTop;
        // A point at a run along the bar, in the middle of the controls across it.
        const auto along = [&](int run) {
            const CPoint middle = bar->GetControl(0)->GetRect().CenterPoint();
            return down ? CPoint(middle.x, run) : CPoint(run, middle.y);
        };
        const auto lead = [&](int i) {
            return down ? bar->GetControl(i)->GetRect().top : bar->GetControl(i)->GetRect().left;
        };
        const auto trail = [&](int i) {
            return down ? bar->GetControl(i)->GetRect().bottom : bar->GetControl(i)->GetRect().right;
        };
        ASSERT_GT(lead(2), trail(1)) << "a gap lies before the group";
        // A quarter in from the first control's leading edge, a quarter in from its trailing edge,
        // the middle of the gap, or 2 pixels inside the last control's trailing edge. For a first
        // control spanning 10 to 34, the first two give 16 and 28.
        const int run = c.where == LeadingHalfOfFirst    ? lead(0) + (trail(0) - lead(0)) / 4
                        : c.where == TrailingHalfOfFirst ? trail(0) - (trail(0) - lead(0)) / 4
                        : c.where == GapBeforeTheGroup   ? (trail(1) + lead(2)) / 2
                                                         : trail(2) - 2;
        // Expected: the first control's leading half gives 0 and its trailing half 1. The gap
        // gives 2, before the group. The last control's trailing half gives -1, which appends.
        EXPECT_EQ(CXTPCustomizeDropSource::GetDropIndex(bar, along(run)), c.index);
    }
}

TEST_F(CustomizeBarsTest, TheKeyboardPagesCategoriesComeFromTheMenuBar) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    CXTPCustomizeSheet sheet(app.frame.GetCommandBars());
    CXTPCustomizeKeyboardPage keyboard(&sheet);
    keyboard.AddCategories(app.frame.GetCommandBars()->GetMenuBar()->GetControls());
    std::vector<std::string> seen;
    for (const auto& category : keyboard.GetCategories()) {
        // Each category becomes one line, "name: id=caption ...", so the order, ids and nested
        // captions are compared all at once.
        std::string line = Frame::text(category.strName) + ":";
        for (const auto& command : category.commands)
            line += " " + std::to_string(command.nID) + "=" + Frame::text(command.strCaption);
        seen.push_back(line);
    }
    EXPECT_THAT(seen, testing::ElementsAre("File: 100=New 101=Open... 103=Exit",
                                           "Edit: 110=Cut 111=Copy 121=Zoom | Zoom In 122=Zoom | Zoom Out"));
}

TEST_F(CustomizeBarsTest, ACommandDraggedFromTheCommandsPageLandsOnABar) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    CXTPCustomizeSheet sheet(bars);
    CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
    // File is filled with clones of the standard bar's three buttons. The three insert calls add
    // All Commands, Built-in Menus and New Menu, making four categories with All Commands at 1.
    CXTPControls* file = commands->InsertCategory(L"File");
    for (CXTPControl* c : *app.frame.standard->GetControls())
        file->AddClone(c);
    commands->InsertAllCommandsCategory();
    commands->InsertBuiltInMenus();
    commands->InsertNewMenuCategory();
    ASSERT_EQ(commands->GetCategoryCount(), 4);
    EXPECT_EQ(commands->GetCategoryName(1), CString(L"All Commands"));
    EXPECT_EQ(commands->GetControls(L"All Commands")->GetCount(), 3);
    EXPECT_EQ(commands->GetControls(L"Built-in Menus")->GetCount(), 2);
    EXPECT_EQ(commands->GetControls(L"New Menu")->GetAt(0)->GetType(), xtpControlPopup);

    ASSERT_TRUE(sheet.Create(&app.frame));
    // Beside the frame, clear of its bars.
    CRect frame;
    app.frame.GetWindowRect(&frame);
    // The sheet is moved 10 pixels to the right of the frame, so it does not cover the edit bar
    // where the drop lands.
    sheet.SetWindowPos(nullptr, frame.right + 10, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sheet.ShowWindow(SW_SHOW);
    run.pump();
    EXPECT_EQ(sheet.GetActivePage(), commands);
    EXPECT_TRUE(bars->IsCustomizeMode());
    ASSERT_TRUE(commands->SelectCategory(1));
    // "All Commands" by caption: New, Open, Save.
    EXPECT_EQ(commands->GetListedControl(2)->GetID(), static_cast<int>(kSave));
    auto* list = static_cast<CListBox*>(commands->GetDlgItem(XTP_IDC_LIST_CATEGORY_COMMANDS));
    CRect item;
    list->GetItemRect(2, &item);
    // The drag starts at the centre of listed item 2, Save, in screen coordinates.
    CPoint from = item.CenterPoint();
    list->ClientToScreen(&from);
    // Two pixels into the edit bar's first control, its leading half, so the dragged command
    // should become control 0.
    CPoint to = app.frame.edit->GetControl(0)->GetRect().TopLeft() + CSize(2, 2);
    app.frame.edit->ClientToScreen(&to);
    pal::test::mouseDown(from);
    run.pump();
    pal::test::mouseUp(to);
    run.pump();
    EXPECT_EQ(app.frame.edit->GetControl(0)->GetID(), static_cast<int>(kSave));
    EXPECT_EQ(controlsOf(app.frame.standard), "100 101 102") << "the source is a copy";
    const std::string name = "customize-commands.png";
    pal::test::keepSnapshot(sheet.m_hWnd, name);
    sheet.DestroyWindow();
    EXPECT_FALSE(bars->IsCustomizeMode());
}

// A device-independent bitmap on the clipboard: its header as given, then `bytes` of pixels.
void putDib(LONG width, LONG height, WORD bits, DWORD compression, size_t bytes) {
    // Header fields come from the caller and the rest are zero. The given number of bytes, all
    // 0x80, follow the header in one movable block, which is handed to the clipboard.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof header + bytes);
    auto* data = static_cast<BYTE*>(::GlobalLock(block));
    std::memcpy(data, &header, sizeof header);
    std::memset(data + sizeof header, 0x80, bytes);
    ::GlobalUnlock(block);
    // The clipboard is opened with no owner window. It must be emptied before the DIB can be set.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_DIB, block);
    ::CloseClipboard();
}

// A button right-clicked in customise mode offers its image commands: Reset gives back the
// command's own image, Paste a picture of the clipboard, which only a small uncompressed
// bitmap that holds all its pixels can be.
TEST_F(CustomizeBarsTest, AButtonsImageIsResetOrPastedFromTheClipboardAndBadPicturesAreRefused) {
    // kResetImage is given to answer before the right-click. kPasteImage is sent straight to the
    // sheet.
    constexpr UINT kPasteImage = 9127, kResetImage = 9128;
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPCommandBars* bars = app.frame.GetCommandBars();
    CXTPCustomizeSheet sheet(bars);
    ASSERT_TRUE(sheet.Create(&app.frame));
    CRect frame;
    app.frame.GetWindowRect(&frame);
    sheet.SetWindowPos(nullptr, frame.right + 10, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sheet.ShowWindow(SW_SHOW);
    run.pump();
    CXTPControl* button = app.frame.standard->FindControl(kNew);
    // A foreign icon id first gives Reset something to undo. Afterwards the id must be the
    // command's own, kNew.
    button->SetIconId(77);
    CPoint at = button->GetRect().CenterPoint();
    app.frame.standard->ClientToScreen(&at);
    answer(static_cast<int>(kResetImage));
    pal::test::click(at, pal::test::MouseButton::Right);
    run.pump();
    EXPECT_EQ(button->GetIconId(), static_cast<int>(kNew));
    // The right-clicked button stays the target, and the paste commands below act on it without
    // another click.
    EXPECT_EQ(CXTPCustomizeDropSource::GetDraggedControl(), button) << "the right-clicked button";

    struct Case {
        const char* what;
        LONG width, height;
        WORD bits;
        DWORD compression;
        size_t bytes;
        bool pasted;
    };
    // DIB rows are padded to 4 bytes: 5 pixels at 24 bits is 15 bytes, padded to 16, so 5 rows
    // need 5*16 = 80. The refused cases: 100 of the 1024 bytes needed, a 5000-pixel width,
    // compression 1 instead of BI_RGB, and zero height.
    const Case cases[] = {
        {"16 x 16, 32 bits", 16, 16, 32, BI_RGB, 16 * 16 * 4, true},
        {"24 bits, rows padded", 5, 5, 24, BI_RGB, 5 * 16, true},
        {"pixels missing", 16, 16, 32, BI_RGB, 100, false},
        {"too wide", 5000, 16, 32, BI_RGB, 5000 * 16 * 4, false},
        {"compressed", 16, 16, 8, 1, 256, false},
        {"no height", 16, 0, 32, BI_RGB, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Id 0 makes GetIconId report kNew again, which is what a refused paste must leave.
        button->SetIconId(0);
        putDib(c.width, c.height, c.bits, c.compression, c.bytes);
        sheet.SendMessage(WM_COMMAND, kPasteImage);
        if (c.pasted) {
            EXPECT_NE(button->GetIconId(), static_cast<int>(kNew));
            // A pasted picture gets an id other than kNew, and an image must exist at the bitmap's
            // width.
            EXPECT_NE(bars->GetImageManager()->GetImage(static_cast<UINT>(button->GetIconId()), c.width),
                      nullptr);
        } else {
            EXPECT_EQ(button->GetIconId(), static_cast<int>(kNew));
        }
    }
    sheet.DestroyWindow();
    // Destroying the sheet ends customise mode, which also clears the dragged control.
    EXPECT_EQ(CXTPCustomizeDropSource::GetDraggedControl(), nullptr) << "let go with customise mode";
}

TEST_F(CustomizeBarsTest, AMessageBarStandsUnderTheCommandBarsAndAboveTheClient) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    CXTPMessageBar bar;
    ASSERT_TRUE(bar.Create(app.frame.GetCommandBars(), 0x50002800, 59398));
    bar.EnableMarkup();
    bar.SetMessage(L"<TextBlock><Bold>Read only</Bold> The drawing is open for reading.</TextBlock>");
    app.frame.RecalcLayout();
    run.pump();
    CRect edit, message, client;
    app.frame.edit->GetWindowRect(&edit);
    bar.GetWindowRect(&message);
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    // The message bar fills exactly the space between the edit bar's bottom and the client's top.
    // Closing it gives that space back to the client.
    EXPECT_EQ(message.top, edit.bottom);
    EXPECT_GT(message.Height(), 20);
    EXPECT_EQ(client.top, message.bottom);
    bar.Close();
    run.pump();
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    EXPECT_EQ(client.top, edit.bottom);
    bar.DestroyWindow();
}

} // namespace
} // namespace bars_test

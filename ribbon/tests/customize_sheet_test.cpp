// The customise sheet of a frame as the frame's customise request runs it: its pages and their
// order, the page it opens on, the commands page's categories, customise mode only on the
// commands page, the frame's windows disabled while it runs, the options page acting at once on
// every frame, and what follows the run whichever button closed it.
#include "frame_tools_fixture.h"

#include "ribbon/CommandTree.h"
#include "ribbon/CustomizeSheet.h"
#include "ribbon/RibbonPropertyPage.h"
#include "ribbon/UserCommands.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "afx/mdi.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/ImageEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// A user command whose description is its prompt; Execute always reports success and Edit always
// declines.
class NamedCommand : public CDVUserCommand {
public:
    explicit NamedCommand(std::wstring prompt) { Prompt = std::move(prompt); }
    bool Execute() override { return true; }
    int GetType() const override { return 3; }
    std::wstring GetDescription() const override { return Prompt; }
    bool Edit(CWnd*) override { return false; }
};

// The application the frames run under: it hands out its own user commands, treats 17001 as
// internal, and records each icon width it is asked to apply so the icon-size test can check what
// reached it.
class SheetApplication : public PaneApplication {
public:
    SheetApplication() : PaneApplication({1004, 1006}) {}
    CDVUserCommands* GetUserCommands() override { return &commands; }
    bool IsInternalApplicationCommand(UINT id) const override { return id == 17001; }
    void ApplyToolBarIconSize(SIZE size) override { applied.push_back(size.cx); }
    bool UsesRibbon() const override { return ribbon; }
    void SetUsesRibbon(bool on) override { ribbon = on; }
    CDVUserCommands commands;
    std::vector<LONG> applied;
    bool ribbon = false;
};

// Registers in its constructor for event 1043 alone and counts every delivery, whatever its
// arguments.
class EventCounter : public ApplicationEventListener {
public:
    EventCounter() {
        const int ids[] = {1043};
        ApplicationEventManager::addListener(this, ids, 1);
    }
    void OnApplicationEvent(int, ApplicationEventArgs&) override { ++count; }
    int count = 0;
};

// The commands the kernel holds for the all-commands category: two with captions, a special one,
// an internal application command, and one without a caption.
void registerCommands() {
    auto& container = DVCommandContainer::Instance();
    auto& proxy = UIModuleProxy::Instance();
    const struct {
        unsigned id;
        const wchar_t* caption;
    } commands[] = {{1001, L"&Line"}, {1002, L"Circle"}, {3002, L"Find"}, {17001, L"Internal"}, {1003, L""}};
    for (const auto& c : commands) {
        container.RegisterCommand(c.id, L"", DVCommandFlags{});
        UIModuleProxy::CommandStrings strings;
        strings.Caption = c.caption;
        proxy.SetCommandStrings(c.id, strings);
    }
}

// The fixture gives every test one frame under a SheetApplication, English strings, a single 1920
// by 1080 monitor at 96 DPI, and a sheet that starts on page 0.
class CustomizeSheetTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        // The tests compare English captions such as "Options" and "All Commands", so the English
        // language must load.
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        // The remembered page is shared from sheet to sheet, so it is reset here or a page one
        // test closed on would open the next.
        CDVCustomizeSheet::SetRememberedPage(0);
        app_ = std::make_unique<SheetApplication>();
        registerCommands();
        frame_ = makeFrame();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override {
        // Each frame is taken out of the proxy's list first, and its window destroyed only if it
        // still exists.
        for (EngineFrame* frame : frames_) {
            UIModuleProxy::Instance().RemoveMainFrame(frame);
            if (::IsWindow(frame->m_hWnd))
                frame->DestroyWindow();
        }
        // Pumping lets destroyed frames finish deleting themselves before the application they use
        // is released.
        pal::test::pump();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }

    // A frame with a menu bar: File (New, Export > Picture, Export > Sheet > PDF) and a plain Help
    // command, and an MDI document window.
    EngineFrame* makeFrame() {
        auto* frame = new EngineFrame; // deletes itself with its window
        if (!frame->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 1300, 840)))
            return nullptr;
        // File holds New (1001), Export with Picture (1100) and a Sheet pop-up with PDF (1101),
        // and an uncaptioned 1102; Help (1103) sits on the bar itself.
        CXTPMenuBar* menu = frame->GetCommandBars()->SetMenu(L"Menu bar");
        auto* file = static_cast<CXTPControlPopup*>(menu->GetControls()->Add(xtpControlPopup, 0));
        file->SetCaption(L"&File");
        file->SetCommandBar(CXTPPopupBar::CreatePopupBar(frame->GetCommandBars()));
        file->GetCommandBar()->InternalRelease();
        CXTPControls* items = file->GetCommandBar()->GetControls();
        items->Add(xtpControlButton, 1001)->SetCaption(L"&New");
        auto* exportPopup = static_cast<CXTPControlPopup*>(items->Add(xtpControlPopup, 0));
        exportPopup->SetCaption(L"E&xport");
        exportPopup->SetCommandBar(CXTPPopupBar::CreatePopupBar(frame->GetCommandBars()));
        exportPopup->GetCommandBar()->InternalRelease();
        exportPopup->GetCommandBar()->GetControls()->Add(xtpControlButton, 1100)->SetCaption(L"&Picture");
        auto* sheet = static_cast<CXTPControlPopup*>(
            exportPopup->GetCommandBar()->GetControls()->Add(xtpControlPopup, 0));
        sheet->SetCaption(L"Sheet");
        sheet->SetCommandBar(CXTPPopupBar::CreatePopupBar(frame->GetCommandBars()));
        sheet->GetCommandBar()->InternalRelease();
        sheet->GetCommandBar()->GetControls()->Add(xtpControlButton, 1101)->SetCaption(L"PDF");
        items->Add(xtpControlButton, 1102)->SetCaption(L""); // no caption: left out
        menu->GetControls()->Add(xtpControlButton, 1103)->SetCaption(L"&Help");
        // Lays the frame out and pumps so it finishes creating; the created flag shows whether it
        // did.
        frame->RecalcLayout();
        pal::test::pump();
        if (!frame->created)
            return nullptr;
        // Only a frame that finished creating is registered with the proxy and kept for TearDown.
        UIModuleProxy::Instance().AddMainFrame(frame);
        frames_.push_back(frame);
        return frame;
    }

    // Runs the sheet of the frame: the steps run in order once it waits for the person, then the
    // button given closes it.
    void run(EngineFrame* frame, int page, std::vector<std::function<void(CDVCustomizeSheet&)>> steps,
             int closeWith = IDCANCEL) {
        // ShowCustomizeDialog runs the sheet modally; the frame's idle hook finds the sheet from
        // the window handle, runs the steps, and presses OK or Cancel, after which the call
        // returns.
        bool ran = false;
        frame->onEnterIdle = [&](HWND dialog) {
            auto* sheet = dynamic_cast<CDVCustomizeSheet*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(sheet, nullptr);
            ran = true;
            for (auto& step : steps)
                step(*sheet);
            sheet->PressButton(closeWith == IDOK ? PSBTN_OK : PSBTN_CANCEL);
        };
        frame->ShowCustomizeDialog(page);
        // ran stays false if the sheet closed without ever idling, that is, without the steps
        // having run.
        EXPECT_TRUE(ran) << "the sheet never waited for the person";
        // The hook captures this call's locals by reference, so it is cleared before they go out
        // of scope.
        frame->onEnterIdle = nullptr;
    }

    // A null set of controls, as for a category the page does not hold, gives an empty list.
    static std::vector<std::wstring> captions(CXTPControls* controls) {
        std::vector<std::wstring> out;
        if (controls != nullptr)
            for (CXTPControl* control : *controls)
                out.emplace_back(control->GetCaption().GetString());
        return out;
    }
    // A page that is not a tool-kit property page is listed as "?".
    static std::vector<std::wstring> pageCaptions(CDVCustomizeSheet& sheet) {
        std::vector<std::wstring> out;
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            auto* page = dynamic_cast<CXTPPropertyPage*>(sheet.GetPage(i));
            out.emplace_back(page != nullptr ? page->GetCaption().GetString() : L"?");
        }
        return out;
    }

    std::unique_ptr<SheetApplication> app_;
    EngineFrame* frame_ = nullptr;
    std::vector<EngineFrame*> frames_;
};

TEST_F(CustomizeSheetTest, ThePagesComeInTheirOrderAndTheCommandsPageHoldsTheProgramsCategories) {
    std::unique_ptr<CDVUserCommand> one = std::make_unique<NamedCommand>(L"Bracket");
    // The first user command added gets 37000.
    ASSERT_EQ(app_->commands.AddUserCommand(one), 37000u);
    // On the commands page, File lists its sub-popups' commands with their path as caption
    // ("Export | Sheet | PDF") and leaves out the uncaptioned 1102.
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            EXPECT_EQ(pageCaptions(sheet),
                      (std::vector<std::wstring>{L"Options", L"Ribbon", L"Commands", L"Keyboard", L"Profiles",
                                                 L"Main bar modes"}));
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
            std::vector<std::wstring> names;
            for (int i = 0; i < commands->GetCategoryCount(); ++i)
                names.emplace_back(commands->GetCategoryName(i).GetString());
            EXPECT_EQ(names, (std::vector<std::wstring>{L"File", L"Help", L"All Commands", L"Built-in Menus",
                                                        L"New Menu", L"User commands"}));
            EXPECT_EQ(captions(commands->GetControls(L"File")),
                      (std::vector<std::wstring>{L"&New", L"E&xport", L"Export | Picture", L"Export | Sheet",
                                                 L"Export | Sheet | PDF"}));
            EXPECT_EQ(captions(commands->GetControls(L"Help")), std::vector<std::wstring>{L"&Help"});
            // The menus' commands sorted, then the kernel's with a caption that are not special.
            EXPECT_EQ(captions(commands->GetControls(L"All Commands")),
                      (std::vector<std::wstring>{L"Export | Picture", L"Export | Sheet | PDF", L"&Help",
                                                 L"&New", L"Circle"}));
            EXPECT_EQ(captions(commands->GetControls(L"Built-in Menus")),
                      (std::vector<std::wstring>{L"&File", L"&Help"}));
            EXPECT_EQ(captions(commands->GetControls(L"User commands")),
                      std::vector<std::wstring>{L"Bracket"});
            // The keyboard page's categories leave the sub-popups' own entries out.
            auto* keyboard = dynamic_cast<CXTPCustomizeKeyboardPage*>(sheet.GetPage(3));
            ASSERT_NE(keyboard, nullptr);
            ASSERT_FALSE(keyboard->GetCategories().empty());
            std::vector<std::wstring> file;
            for (const auto& command : keyboard->GetCategories()[0].commands)
                file.emplace_back(command.strCaption.GetString());
            EXPECT_EQ(file,
                      (std::vector<std::wstring>{L"New", L"Export | Picture", L"Export | Sheet | PDF"}));
        }});
}

// The broken entry's id is changed to 5, so the table and the command disagree; the sheet still
// opens, lists only Bracket, and logs that the entry was left out at level 1.
TEST_F(CustomizeSheetTest, ABrokenUserCommandEntryIsLeftOutAndTheSheetOpens) {
    std::unique_ptr<CDVUserCommand> good = std::make_unique<NamedCommand>(L"Bracket");
    std::unique_ptr<CDVUserCommand> broken = std::make_unique<NamedCommand>(L"Flange");
    ASSERT_NE(app_->commands.AddUserCommand(good), 0u);
    const UINT brokenId = app_->commands.AddUserCommand(broken);
    ASSERT_NE(brokenId, 0u);
    app_->commands.Find(brokenId)->id = 5; // the table no longer agrees with the command
    bool opened = false;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            opened = true;
            EXPECT_EQ(captions(sheet.GetCommandsPage()->GetControls(L"User commands")),
                      std::vector<std::wstring>{L"Bracket"});
        }});
    EXPECT_TRUE(opened);
    const auto lines = dvlog::test::capturedAt(1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Customize: user command " + std::to_string(brokenId) + " left out"),
              lines.end());
}

// The cases run in order and share the remembered page: request 2 opens the ribbon page (1),
// request 1 opens profiles (4), and requests 0 and 7 open the page the previous case switched to
// or left.
TEST_F(CustomizeSheetTest, TheSheetOpensOnTheRequestedOrTheRememberedPage) {
    struct Case {
        const char* name;
        int request;
        int switchTo; // -1: stays
        int expectedOpen;
    };
    const Case cases[] = {
        {"the ribbon page asked for", 2, 3, 1},     {"the keyboard page the last sheet closed on", 0, -1, 3},
        {"the profiles page asked for", 1, -1, 4},  {"the profiles page remembered", 7, 2, 4},
        {"the commands page remembered", 0, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int opened = -1;
        run(frame_, c.request, {[&](CDVCustomizeSheet& sheet) {
                opened = sheet.GetActiveIndex();
                if (c.switchTo >= 0) {
                    EXPECT_TRUE(sheet.SetActivePage(c.switchTo));
                }
            }});
        EXPECT_EQ(opened, c.expectedOpen);
    }
}

// Pages 0, 2, 3, 2 and 1 in turn: customise mode is on only for page 2, and off again once the
// sheet closes.
TEST_F(CustomizeSheetTest, CustomiseModeIsOnOnlyWhileTheCommandsPageShows) {
    CXTPCommandBars* bars = frame_->GetCommandBars();
    std::vector<bool> modes;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            for (int page : {0, 2, 3, 2, 1}) {
                if (sheet.SetActivePage(page))
                    modes.push_back(bars->IsCustomizeMode() != FALSE);
            }
        }});
    EXPECT_EQ(modes, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_FALSE(bars->IsCustomizeMode());
}

// panes[1] is disabled before the sheet opens; the sheet's list still counts every pane plus the
// document area, yet after it closes panes[1] stays disabled while the others come back.
TEST_F(CustomizeSheetTest, TheFramesDocumentAreaAndPanesAreDisabledWhileTheSheetRunsAndRestoredAfter) {
    const HWND client = frame_->m_hWndMDIClient;
    ASSERT_NE(client, nullptr);
    std::vector<HWND> panes;
    for (CXTPDockingPane* pane : frame_->GetDockingPaneManager()->GetPaneList())
        if (pane->GetChildHwnd() != nullptr)
            panes.push_back(pane->GetChildHwnd());
    ASSERT_GE(panes.size(), 2u);
    ::EnableWindow(panes[1], FALSE); // disabled before: stays so
    std::vector<bool> during;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            during.push_back(::IsWindowEnabled(client) != FALSE);
            for (HWND pane : panes)
                during.push_back(::IsWindowEnabled(pane) != FALSE);
            EXPECT_EQ(sheet.GetDisabledWindows().size(), panes.size() + 1);
        }});
    EXPECT_EQ(during, std::vector<bool>(panes.size() + 1, false));
    EXPECT_TRUE(::IsWindowEnabled(client));
    EXPECT_TRUE(::IsWindowEnabled(panes[0]));
    EXPECT_FALSE(::IsWindowEnabled(panes[1]));
}

// A fresh counter for each button shows that OK and Cancel each raise the event exactly once.
TEST_F(CustomizeSheetTest, EveryCloseIsFollowedByTheSettingsChangedEvent) {
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        EventCounter events;
        run(frame_, 0, {}, button);
        EXPECT_EQ(events.count, 1);
    }
}

// The pages act as they are edited: the sheet offers OK and Cancel, and no Apply.
TEST_F(CustomizeSheetTest, TheSheetHasNoApplyButton) {
    // The sheet has no Apply button; OK sits left of Cancel, and Cancel's right edge is within 20
    // pixels of the client's.
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
            CWnd* ok = sheet.GetDlgItem(IDOK);
            CWnd* cancel = sheet.GetDlgItem(IDCANCEL);
            ASSERT_NE(ok, nullptr);
            ASSERT_NE(cancel, nullptr);
            CRect okAt, cancelAt, client;
            ok->GetWindowRect(&okAt);
            cancel->GetWindowRect(&cancelAt);
            sheet.ScreenToClient(&okAt);
            sheet.ScreenToClient(&cancelAt);
            sheet.GetClientRect(&client);
            EXPECT_LT(okAt.right, cancelAt.left);
            EXPECT_GT(cancelAt.right, client.right - 20) << "Cancel takes the right-hand place";
        }});
}

// The minimum tracking size reported equals the size the sheet opened at.
TEST_F(CustomizeSheetTest, TheSheetNeverShrinksBelowTheSizeItOpenedWith) {
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            CRect opened;
            sheet.GetWindowRect(&opened);
            MINMAXINFO info{};
            sheet.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(info.ptMinTrackSize.x, opened.Width());
            EXPECT_EQ(info.ptMinTrackSize.y, opened.Height());
        }});
}

// The tool bar holds 1100 and 1001; the menu's Picture item is 1100 too.
TEST_F(CustomizeSheetTest, ANewImageReachesEveryControlOfTheCommand) {
    CXTPCommandBars* bars = frame_->GetCommandBars();
    CXTPToolBar* bar = bars->Add(L"Drawing", xtpBarTop);
    bar->GetControls()->Add(xtpControlButton, 1100);
    bar->GetControls()->Add(xtpControlButton, 1001);
    // Without a main window nothing changes.
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) { sheet.SetCommandIcon(1100, 41); }});
    EXPECT_EQ(bar->GetControls()->FindControl(1100)->GetIconId(), 1100);
    // With the frame as main window, 42 reaches the bar's 1100 button and the menu's 1100 item;
    // 1001 keeps its icon. The main window is cleared afterwards for the tests that follow.
    AfxGetApp()->m_pMainWnd = frame_;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) { sheet.SetCommandIcon(1100, 42); }});
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(bar->GetControls()->FindControl(1100)->GetIconId(), 42);
    EXPECT_EQ(bar->GetControls()->FindControl(1001)->GetIconId(), 1001);
    // The last argument makes FindControl look inside pop-ups, which is where the Picture item
    // sits.
    CXTPControl* inPopup = bars->GetMenuBar()->GetControls()->FindControl(xtpControlError, 1100, FALSE, TRUE);
    ASSERT_NE(inPopup, nullptr);
    EXPECT_EQ(inPopup->GetIconId(), 42);
}

// A person right-clicks a button of the frame's bar while the sheet runs (the frame takes the
// pointer; its document area does not): a picture of the clipboard pasted on it reaches every
// button of the command, and a reset gives them all the command's own image back.
TEST_F(CustomizeSheetTest, APastedImageReachesEveryButtonOfTheCommandAndAResetTakesItBack) {
    CXTPCommandBars* bars = frame_->GetCommandBars();
    // The bar sits at the bottom of the frame so that a right-click on its buttons does not land
    // on the sheet.
    CXTPToolBar* bar = bars->Add(L"Drawing", xtpBarBottom); // clear of the sheet
    bar->GetControls()->Add(xtpControlButton, 1100);
    bar->GetControls()->Add(xtpControlButton, 1001);
    frame_->RecalcLayout();
    pal::test::pump();
    // A 16 x 16 red picture on the clipboard, as a device-independent bitmap.
    const auto putPicture = [] {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 16;
        header.biHeight = 16;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        const size_t bytes = sizeof header + 16 * 16 * 4;
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        auto* data = static_cast<BYTE*>(::GlobalLock(block));
        std::memcpy(data, &header, sizeof header);
        for (int i = 0; i < 16 * 16; ++i) {
            const DWORD red = 0xFFFF0000;
            std::memcpy(data + sizeof header + i * 4, &red, 4);
        }
        ::GlobalUnlock(block);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        ASSERT_NE(::SetClipboardData(CF_DIB, block), nullptr);
        ::CloseClipboard();
    };
    putPicture();
    // Right-clicks the centre of a bar button in screen coordinates, then pumps so the button's
    // menu and the chosen answer are handled before returning.
    const auto rightClick = [&](int id) {
        CXTPControl* control = bar->GetControls()->FindControl(id);
        CPoint at = control->GetRect().CenterPoint();
        bar->ClientToScreen(&at);
        pal::test::click(at, pal::test::MouseButton::Right);
        pal::test::pump();
    };
    // The icon of the 1100 item inside the menu's pop-ups.
    const auto iconOfMenuItem = [&] {
        return bars->GetMenuBar()
            ->GetControls()
            ->FindControl(xtpControlError, 1100, FALSE, TRUE)
            ->GetIconId();
    };
    AfxGetApp()->m_pMainWnd = frame_;
    int pasted = 0;
    // While the sheet runs the frame stays enabled, so it takes the pointer, while its document
    // area is disabled; the commands page is shown before the right-clicks.
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            EXPECT_TRUE(frame_->IsWindowEnabled());
            EXPECT_FALSE(::IsWindowEnabled(frame_->m_hWndMDIClient));
            ASSERT_TRUE(sheet.SetActivePage(2));
            // answer sets the choice the button's menu takes at the next right-click, here pasting
            // the clipboard picture.
            answer(CDVCustomizeSheet::kPasteImage);
            rightClick(1100);
            pasted = bar->GetControls()->FindControl(1100)->GetIconId();
            // The pasted picture gets a new icon id with a 16-pixel image in the bars' image
            // manager; the menu item shares it, and 1001 keeps its own.
            EXPECT_NE(pasted, 1100);
            EXPECT_EQ(iconOfMenuItem(), pasted) << "the command's button in a menu shows it too";
            EXPECT_EQ(bar->GetControls()->FindControl(1001)->GetIconId(), 1001);
            EXPECT_NE(bars->GetImageManager()->GetImage(static_cast<UINT>(pasted), 16), nullptr);
            // The reset, chosen the same way, is checked after the sheet closes: both the button
            // and the menu item are back to 1100.
            answer(CDVCustomizeSheet::kResetImage);
            rightClick(1100);
        }});
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(bar->GetControls()->FindControl(1100)->GetIconId(), 1100);
    EXPECT_EQ(iconOfMenuItem(), 1100);
}

// The tool kit's image editor runs over the sheet, which owns it: what it does while it waits
// for the person is the test's.
class OwnedDialogSpy {
public:
    OwnedDialogSpy(HWND owner, std::function<void(HWND)> onIdle) : owner_(owner) {
        onIdle_ = std::move(onIdle);
        old_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnedDialogSpy::proc)));
    }
    // Restores the owner's old procedure and drops any step that never ran.
    ~OwnedDialogSpy() {
        ::SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
        onIdle_ = nullptr;
    }
    OwnedDialogSpy(const OwnedDialogSpy&) = delete;
    OwnedDialogSpy& operator=(const OwnedDialogSpy&) = delete;

private:
    // The step is taken out before it is called, so it runs once, and any idle it causes itself
    // passes to the old procedure.
    static LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && onIdle_) {
            const auto step = std::exchange(onIdle_, nullptr);
            step(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        return ::CallWindowProcW(old_, hwnd, message, wParam, lParam);
    }
    // The step and the old procedure are static, shared by every spy, so only one spy may be alive
    // at a time.
    static inline std::function<void(HWND)> onIdle_;
    static inline WNDPROC old_ = nullptr;
    HWND owner_;
};

// A picture edited from a button's menu becomes the custom icon of every button of its command,
// in bars and menus alike; the other commands keep theirs.
TEST_F(CustomizeSheetTest, AnEditedImageReachesEveryButtonOfTheCommand) {
    CXTPCommandBars* bars = frame_->GetCommandBars();
    CXTPToolBar* bar = bars->Add(L"Drawing", xtpBarBottom); // clear of the sheet
    bar->GetControls()->Add(xtpControlButton, 1100);
    bar->GetControls()->Add(xtpControlButton, 1001);
    frame_->RecalcLayout();
    pal::test::pump();
    AfxGetApp()->m_pMainWnd = frame_;
    int edited = 0;
    bool editorShown = false;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(2));
            // The editor step sets pixel (2, 2) to palette entry 5 and confirms with OK, so the
            // editor closes with a changed picture.
            OwnedDialogSpy spy(sheet.m_hWnd, [&](HWND dialog) {
                auto* editor = dynamic_cast<CXTPImageEditorDlg*>(CWnd::FromHandlePermanent(dialog));
                ASSERT_NE(editor, nullptr);
                editorShown = true;
                editor->SetPixel(2, 2, CXTPImageEditorDlg::kPalette[5]);
                editor->SendMessage(WM_COMMAND, IDOK);
            });
            answer(CDVCustomizeSheet::kEditImage);
            CXTPControl* control = bar->GetControls()->FindControl(1100);
            CPoint at = control->GetRect().CenterPoint();
            bar->ClientToScreen(&at);
            // The editor runs modally inside the right-click's handling, so by the time the pump
            // returns the new icon is on the button.
            pal::test::click(at, pal::test::MouseButton::Right);
            pal::test::pump();
            edited = control->GetIconId();
        }});
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_TRUE(editorShown);
    // The edited picture gets its own icon id with a 16-pixel image, shown by the menu's 1100 item
    // too, while 1001 keeps its own.
    EXPECT_NE(edited, 1100);
    EXPECT_NE(bars->GetImageManager()->GetImage(static_cast<UINT>(edited), 16), nullptr);
    EXPECT_EQ(bars->GetMenuBar()->GetControls()->FindControl(xtpControlError, 1100, FALSE, TRUE)->GetIconId(),
              edited)
        << "the command's item in a menu";
    EXPECT_EQ(bar->GetControls()->FindControl(1001)->GetIconId(), 1001);
}

// The options page -----------------------------------------------------------------------------

class OptionsPageTest : public CustomizeSheetTest {
protected:
    // Reads a check box's state on the page.
    static bool isChecked(CWnd* page, UINT id) {
        return page->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
    }
    static bool isEnabled(CWnd* page, UINT id) {
        return page->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
    }
    // BM_CLICK toggles the box and notifies the page as a person's click would, so the page's
    // handler runs.
    static void click(CWnd* page, UINT id) {
        CWnd* box = page->GetDlgItem(static_cast<int>(id));
        box->SendMessage(BM_CLICK);
    }
    // Setting the selection sends no notification of its own, so CBN_SELCHANGE is sent to the page
    // by hand.
    static void choose(CWnd* page, UINT id, int index) {
        auto* box = static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id)));
        box->SetCurSel(index);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
    }
};

// Starts with full menus on, screen tips on, names in tips on, extended tips 1 and tool tips -1.
TEST_F(OptionsPageTest, TheBoxesEditTheOptionsAtOnceAndScreenTipsGateTheirDetails) {
    using Page = ToolBarPropertyPage;
    CXTPCommandBarsOptions* options = frame_->GetCommandBars()->GetCommandBarsOptions();
    options->bAlwaysShowFullMenus = TRUE;
    options->bToolBarScreenTips = TRUE;
    GetSettings().toolTipsShowNames = true;
    GetOptions().extendedToolTips = 1;
    GetOptions().toolTips = -1;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            CWnd* page = sheet.GetPage(0);
            EXPECT_TRUE(isChecked(page, Page::kAlwaysFullMenus));
            EXPECT_FALSE(isEnabled(page, Page::kFullMenusAfterDelay));
            EXPECT_TRUE(isEnabled(page, Page::kResetUsage));
            for (UINT id : {Page::kShortcutsInTips, Page::kCommandNamesInTips, Page::kExtendedTips})
                EXPECT_TRUE(isEnabled(page, id)) << id;

            // Unticking always-full-menus turns the option off and enables the after-delay box it
            // had been disabling.
            click(page, Page::kAlwaysFullMenus);
            EXPECT_FALSE(options->bAlwaysShowFullMenus);
            EXPECT_TRUE(isEnabled(page, Page::kFullMenusAfterDelay));
            // Screen tips off sets tool tips to 0 and disables the three detail boxes; turning
            // them back on sets tool tips to 1, not back to -1.
            click(page, Page::kScreenTips);
            EXPECT_FALSE(options->bToolBarScreenTips);
            EXPECT_EQ(GetOptions().toolTips, 0);
            for (UINT id : {Page::kShortcutsInTips, Page::kCommandNamesInTips, Page::kExtendedTips})
                EXPECT_FALSE(isEnabled(page, id)) << id;
            click(page, Page::kScreenTips);
            EXPECT_EQ(GetOptions().toolTips, 1);
            click(page, Page::kCommandNamesInTips);
            EXPECT_FALSE(GetSettings().toolTipsShowNames);
            click(page, Page::kExtendedTips);
            EXPECT_EQ(GetOptions().extendedToolTips, 0);
            click(page, Page::kRibbon);
            EXPECT_TRUE(app_->ribbon);
            EXPECT_TRUE(isChecked(page, Page::kRibbon));
            // Animation entry 3 is the slide animation.
            choose(page, Page::kAnimation, 3);
            EXPECT_EQ(options->animateMenus, xtpAnimateSlide);
        }});
}

TEST_F(OptionsPageTest, TheIconSizesAndAnimationsAreListedWithTheCurrentOneChosen) {
    using Page = ToolBarPropertyPage;
    // The current icon size is 32 by 32 and the current animation is fade.
    app_->iconSize = SIZE{32, 32};
    frame_->GetCommandBars()->GetCommandBarsOptions()->animateMenus = xtpAnimateFade;
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            CWnd* page = sheet.GetPage(0);
            auto* sizes = static_cast<CComboBox*>(page->GetDlgItem(Page::kIconSize));
            ASSERT_EQ(sizes->GetCount(), 3);
            std::vector<std::wstring> texts;
            for (int i = 0; i < 3; ++i) {
                CString text;
                sizes->GetLBText(i, text);
                texts.emplace_back(text.GetString());
                // Each size entry carries its pixel size as data, 16 + 8 * index: 16, 24, 32.
                EXPECT_EQ(sizes->GetItemData(i), DWORD_PTR(16 + 8 * i));
            }
            EXPECT_EQ(texts, (std::vector<std::wstring>{L"Small (16 x 16)", L"Medium (24 x 24)",
                                                        L"Large (32 x 32)"}));
            // 32 by 32 is entry 2, so it is the one chosen; among the six animations fade is entry
            // 4.
            EXPECT_EQ(sizes->GetCurSel(), 2);
            auto* animations = static_cast<CComboBox*>(page->GetDlgItem(Page::kAnimation));
            EXPECT_EQ(animations->GetCount(), 6);
            EXPECT_EQ(animations->GetCurSel(), 4);
            EXPECT_TRUE(pal::test::keepSnapshot(sheet.m_hWnd, "customize-options-page"));
        }});
}

// Frames made after toolBars is set get a tabbed main tool bar of kind 1; frame_ was made before,
// so it has none.
TEST_F(OptionsPageTest, AnIconSizeReachesEveryFrameAndAFrameWithoutATabbedBarIsPassedOver) {
    // frame_ was made without a tab row, so it has no tabbed main tool bar; two frames with one.
    DefaultToolBarRow tabs;
    tabs.name = L"Drawing";
    tabs.kind = 1;
    tabs.ids = {1001, 1002};
    app_->toolBars = {tabs};
    EngineFrame* second = makeFrame();
    EngineFrame* third = makeFrame();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(frame_->GetTabbedMainToolBar(), nullptr);
    for (EngineFrame* frame : {second, third}) {
        ASSERT_NE(frame->GetTabbedMainToolBar(), nullptr);
        frame->GetTabbedMainToolBar()->GetToolBar()->SetIconSize(CSize(32, 32));
    }
    // Choosing entry 1 (24) on frame_'s sheet reaches the application once with 24, and resets the
    // icon size of both other frames' tabbed bars to (0, 0); frame_, having none, is passed over.
    run(frame_, 0,
        {[&](CDVCustomizeSheet& sheet) { choose(sheet.GetPage(0), ToolBarPropertyPage::kIconSize, 1); }});
    EXPECT_EQ(app_->applied, std::vector<LONG>{24});
    for (EngineFrame* frame : {second, third})
        EXPECT_EQ(frame->GetTabbedMainToolBar()->GetToolBar()->GetIconSize(), CSize(0, 0));
}

// What the ribbon page's command tree lists for a frame: its menus, the kernel's commands as
// the frame makes their controls (special ids left out), the person's commands, the templates.
TEST_F(CustomizeSheetTest, TheRibbonPagesCommandSourcesAreTheFramesOwn) {
    std::unique_ptr<CDVUserCommand> tool = std::make_unique<NamedCommand>(L"Run the checker");
    app_->commands.AddUserCommand(tool);
    // The predicate marks 3002 and the application's internal 17001 as special for these sources.
    const Dravik::UI::CommandSources sources = Dravik::UI::CommandSourcesOf(
        *frame_, [this](unsigned id) { return id == 3002 || app_->IsInternalApplicationCommand(id); });
    EXPECT_EQ(sources.menuBar, frame_->GetCommandBars()->GetMenuBar());
    EXPECT_EQ(sources.commandBars, frame_->GetCommandBars());
    EXPECT_EQ(sources.userCommands, &app_->commands);
    EXPECT_EQ(sources.templateFolder, TemplateFolderToFullPath(GetSettings().templateFolder.c_str()));

    auto captions = [&](int category) {
        Dravik::UI::CommandCaches caches(sources);
        std::vector<std::wstring> lines;
        for (const auto& node : Dravik::UI::CommandTreeBuilder(L"").Build(category, sources, caches))
            lines.push_back(node.caption.GetString());
        return lines;
    };
    // Of the kernel's commands Find is special, Internal is internal and 1003 has no caption,
    // leaving Circle and Line, sorted, with the ampersand of "&Line" gone.
    EXPECT_EQ(captions(Dravik::UI::kSystemCommands), (std::vector<std::wstring>{L"Circle", L"Line"}))
        << "special and internal commands and one without a caption left out";
    EXPECT_EQ(captions(Dravik::UI::kUserCommands), std::vector<std::wstring>{L"Run the checker"});
    EXPECT_EQ(captions(Dravik::UI::kTextMenu), (std::vector<std::wstring>{L"File", L"Help"}));
}

// A frame without a ribbon bar: the ribbon page takes the size of the sheet's other pages, so the
// sheet keeps the size every page of such a frame was laid out for, whichever page is shown.
TEST_F(CustomizeSheetTest, WithoutARibbonBarTheRibbonPageKeepsTheSheetAtTheSizeOfItsOtherPages) {
    // frame_ has no ribbon bar, which is the case this test covers.
    ASSERT_EQ(frame_->GetFrameRibbonBar(), nullptr);
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            CRect opened;
            sheet.GetWindowRect(&opened);
            // The ribbon page's own size, at which it would widen the sheet past every other page.
            CRect full(0, 0, 412, 266);
            ASSERT_TRUE(::MapDialogRect(sheet.GetActivePage()->m_hWnd, &full));
            // Every page must be smaller than that size in both directions, and the sheet's
            // rectangle must stay the one it opened with.
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                ASSERT_TRUE(sheet.SetActivePage(i));
                pal::test::pump();
                CRect page;
                sheet.GetActivePage()->GetWindowRect(&page);
                EXPECT_LT(page.Width(), full.Width()) << "page " << i;
                EXPECT_LT(page.Height(), full.Height()) << "page " << i;
                CRect now;
                sheet.GetWindowRect(&now);
                EXPECT_EQ(now, opened) << "page " << i;
            }
        }});
}

TEST_F(CustomizeSheetTest, SnapshotsOfEveryPage) {
    std::unique_ptr<CDVUserCommand> one = std::make_unique<NamedCommand>(L"Bracket");
    ASSERT_NE(app_->commands.AddUserCommand(one), 0u);
    // One snapshot name for each page in its order; the last says "without a tabbed bar" because
    // frame_ has none.
    const char* names[] = {"customize-options",  "customize-ribbon",
                           "customize-commands", "customize-keyboard",
                           "customize-profiles", "customize-modes-without-a-tabbed-bar"};
    run(frame_, 0, {[&](CDVCustomizeSheet& sheet) {
            ASSERT_EQ(sheet.GetPageCount(), static_cast<int>(std::size(names)));
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                ASSERT_TRUE(sheet.SetActivePage(i));
                pal::test::pump();
                EXPECT_TRUE(pal::test::keepSnapshot(sheet.m_hWnd, names[i])) << names[i];
            }
        }});
}

// Keys a person types ahead are never lost while a page is being made for the one before them:
// each case types its keys at once on the page the sheet opened on, before the sheet reads any;
// some while no window has the focus, as for a moment while a window is being made, the focus
// coming back to the page before the sheet reads them.
TEST_F(CustomizeSheetTest, PageKeysTypedAheadReachTheSheetWhileThePagesOnTheWayAreMade) {
    // Each case opens on its page, types all its keys at once from the first idle moment, and
    // reads where the sheet landed at the next: e.g. Ctrl+PgDn twice from Options (0) passes the
    // ribbon page (1) and lands on Commands (2).
    struct Case {
        const char* name;
        int openOn;
        int key;
        int times;
        bool shift;
        bool nothingFocused;
        int expected;
    };
    const Case cases[] = {
        {"Ctrl+PgDn twice from Options passes the ribbon page", 0, VK_NEXT, 2, false, false, 2},
        {"Ctrl+PgDn three times from Options", 0, VK_NEXT, 3, false, false, 3},
        {"Ctrl+Tab twice from Options", 0, VK_TAB, 2, false, false, 2},
        {"Ctrl+PgUp twice from Commands passes the ribbon page", 2, VK_PRIOR, 2, false, false, 0},
        {"Ctrl+Shift+Tab twice from Commands", 2, VK_TAB, 2, true, false, 0},
        {"Ctrl+PgDn twice typed while nothing had the focus", 0, VK_NEXT, 2, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ShowCustomizeDialog(0) opens on the remembered page, so the remembered page decides
        // where each case starts.
        CDVCustomizeSheet::SetRememberedPage(c.openOn);
        int landed = -1;
        frame_->onEnterIdle = [&](HWND dialog) {
            auto* sheet = dynamic_cast<CDVCustomizeSheet*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(sheet, nullptr);
            ASSERT_EQ(sheet->GetActiveIndex(), c.openOn);
            const HWND focus = ::GetFocus();
            ASSERT_NE(focus, nullptr);
            // With nothing focused the keys are typed into no window; the focus is given back to
            // the page before the sheet reads them.
            if (c.nothingFocused)
                ::SetFocus(nullptr);
            for (int i = 0; i < c.times; ++i) {
                if (c.shift)
                    pal::test::pressKey(c.key, {VK_CONTROL, VK_SHIFT});
                else
                    pal::test::pressKey(c.key, {VK_CONTROL});
            }
            ::SetFocus(focus);
            // The next idle moment comes once every key has been read.
            frame_->onEnterIdle = [&](HWND again) {
                auto* sheet = dynamic_cast<CDVCustomizeSheet*>(CWnd::FromHandlePermanent(again));
                ASSERT_NE(sheet, nullptr);
                landed = sheet->GetActiveIndex();
                sheet->PressButton(PSBTN_CANCEL);
            };
        };
        frame_->ShowCustomizeDialog(0);
        frame_->onEnterIdle = nullptr;
        EXPECT_EQ(landed, c.expected);
    }
}

// Both layouts of the ribbon page: every control inside the page, none over another, and the
// one-character buttons beside the search boxes as wide as their character needs.
TEST(RibbonPageLayout, EachLayoutKeepsItsControlsInsideApartAndItsSmallButtonsWhole) {
    // Checks both dialog templates of the ribbon page in dialog units.
    for (const UINT id : {RibbonPropertyPage::IDD, RibbonPropertyPage::kCompactIDD}) {
        SCOPED_TRACE(id);
        const pal::win::DialogTemplate* page = pal::win::findDialogTemplate(static_cast<WORD>(id));
        ASSERT_NE(page, nullptr);
        std::vector<CRect> shown;
        for (std::size_t i = 0; i < page->count; ++i) {
            const pal::win::DialogItem& item = page->items[i];
            // A drop-down list's height is its list's: the box itself is one line tall.
            const bool combo = std::wstring_view(item.className) == L"ComboBox";
            shown.emplace_back(item.x, item.y, item.x + item.cx, item.y + (combo ? 12 : item.cy));
            EXPECT_GE(shown.back().left, 0) << item.id;
            EXPECT_GE(shown.back().top, 0) << item.id;
            EXPECT_LE(shown.back().right, page->cx) << item.id;
            EXPECT_LE(shown.back().bottom, page->cy) << item.id;
            // A button captioned with one character must be at least 12 units wide.
            if (std::wstring_view(item.className) == L"Button" && std::wcslen(item.text) == 1) {
                EXPECT_GE(item.cx, 12) << item.id;
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                CRect both;
                // IntersectRect is true only for a non-empty overlap, so controls that merely
                // touch at an edge pass.
                EXPECT_FALSE(both.IntersectRect(&shown[i], &shown[j]))
                    << page->items[i].id << " and " << page->items[j].id;
            }
    }
}

} // namespace

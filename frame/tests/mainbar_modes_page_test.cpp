// The main-bar modes page of the customise sheet over the frame's real tabbed bar: its list in
// step with the tabs, the buttons it allows, new, rename, delete, move, show and hide, shortcuts
// and the two options, each acting on the bar at once; and a sheet of a second main window
// editing that window's bar.
#include "frame_tools_fixture.h"

#include "frame/TabToolBar.h"
#include "frame/TabbedMainToolBarAdapter.h"
#include "ribbon/CustomizeSheet.h"
#include "ribbon/MainbarModes.h"

#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;
using Page = MainbarModesDialog;

// These GUIDs identify the Drawing, Views and Model tabs that SetUp gives the application, so a
// test can find a tab with FindTab wherever it now sits.
constexpr GUID kDrawTab = {0x33333333, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x66}};
constexpr GUID kViewTab = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr GUID kModelTab = {0x2557C777, 0x3AA3, 0x4DE3, {0x9C, 0x16, 0x10, 0x8D, 0x2E, 0x13, 0xBB, 0x03}};

// What the next small dialog over the sheet gets before its OK is clicked: a name typed, or a
// key given to the key box.
struct DialogAnswer {
    // This text is typed into the name box whenever the dialog has one, including a key-only
    // answer, which leaves it empty.
    std::wstring name;
    // Zero leaves the key box untouched, so an answer made by named never sets an accelerator.
    WORD key = 0;
    BYTE modifiers = 0;
    // When set, the answer clicks IDCANCEL instead of IDOK, and the page must then leave the bar
    // as it was.
    bool cancel = false;
    std::string snapshot; // the dialog's picture kept under this name, when given
};
// Builds an answer for the name dialog: OK with this text and no key.
DialogAnswer named(const wchar_t* name) {
    DialogAnswer a;
    a.name = name;
    return a;
}
// Same as named but closed with Cancel; the text is typed first, so the page must ignore what the
// box holds.
DialogAnswer cancelled(const wchar_t* name) {
    DialogAnswer a = named(name);
    a.cancel = true;
    return a;
}
// Builds an answer for the shortcut dialog, with the modifiers given in accelerator flags such as
// FCONTROL and FSHIFT.
DialogAnswer keyed(WORD key, BYTE modifiers, bool cancel = false) {
    DialogAnswer a;
    a.key = key;
    a.modifiers = modifiers;
    a.cancel = cancel;
    return a;
}
// Takes the answer by value and adds only the snapshot name, so it wraps any of the builders
// above.
DialogAnswer pictured(DialogAnswer a, std::string name) {
    a.snapshot = std::move(name);
    return a;
}

// The sheet's window procedure is wrapped while a test answers its dialogs: a dialog the page
// opens sends the sheet its idle message.
std::vector<DialogAnswer> pendingAnswers;
// Holds the procedure replaced in run, so answeringProc can pass every other message on and run
// can put it back afterwards.
WNDPROC sheetProc = nullptr;
// Answers one queued dialog per idle message. It fills the name box, the key box or both, may keep
// a picture, then clicks OK or Cancel; that ends the dialog's modal loop, and control returns to
// the click that opened it.
LRESULT answeringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A modal dialog's loop sends WM_ENTERIDLE with MSGF_DIALOGBOX and the dialog's handle in
    // lParam. With no answers queued, the message goes on untouched.
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !pendingAnswers.empty()) {
        const auto dialog = reinterpret_cast<HWND>(lParam);
        // The dialog is recognised by its controls: a name box marks the name dialog and a key box
        // the shortcut dialog. A dialog with neither is left to the sheet and keeps its answer
        // queued.
        const HWND name = ::GetDlgItem(dialog, static_cast<int>(MainbarModeNameDialog::kName));
        const HWND key = ::GetDlgItem(dialog, static_cast<int>(MainbarModeShortcut::kKey));
        if (name != nullptr || key != nullptr) {
            // Answers are used first in, first out, so a test queues them in the order its clicks
            // open dialogs.
            const DialogAnswer answer = pendingAnswers.front();
            pendingAnswers.erase(pendingAnswers.begin());
            if (name != nullptr)
                ::SetWindowTextW(name, answer.name.c_str());
            // The key box's permanent CWnd is cast to the toolkit's key-assign control so the
            // accelerator can be set directly; a null cast skips it.
            if (key != nullptr && answer.key != 0) {
                auto* box = dynamic_cast<CXTPShortcutManager::CKeyAssign*>(CWnd::FromHandlePermanent(key));
                if (box != nullptr)
                    box->SetAccel(CXTPShortcutManagerAccel(0, answer.modifiers, answer.key));
            }
            // EXPECT is used because ASSERT cannot return from a function that returns LRESULT,
            // and the dialog must still be closed.
            if (!answer.snapshot.empty()) {
                EXPECT_TRUE(pal::test::keepSnapshot(dialog, answer.snapshot));
            }
            ::SendMessageW(::GetDlgItem(dialog, answer.cancel ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
            // Returning zero handles the idle message without the sheet's own procedure seeing it.
            return 0;
        }
    }
    return ::CallWindowProcW(sheetProc, hwnd, message, wParam, lParam);
}

// Each test builds real frames whose tabbed bar comes from the maker set in SetUp, then drives the
// frame's customise sheet through run.
class MainbarModesPageTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Kernel state is cleared on both sides of a test, so state left by one test does not
        // reach the next one's bar.
        dvkernel::test::reset();
        // One 1920 by 1080 monitor at 96 DPI, with its work area ending at 1040, keeps window
        // sizes and snapshots the same on every machine.
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        // The sheet starts on page zero; run then switches to the last page itself.
        CDVCustomizeSheet::SetRememberedPage(0);
        // Frames ask this maker for their tabbed bar. The fixture owns each adapter, so the bar
        // outlives the call and is freed in TearDown, after the frames are gone.
        EngineFrame::tabbedBarMaker = [this](CXTPCommandBars* bars, const std::wstring& caption) {
            adapters_.push_back(CDVTabbedMainToolBar::Create(bars, caption));
            return adapters_.back().get();
        };
        app_ = std::make_unique<PaneApplication>(std::set<int>{});
        // These three toolbars become the bar's tabs in this order. The false in the Views entry
        // is what the first test sees as its unchecked, hidden tab.
        app_->toolBars = {
            {L"Drawing", kDrawTab, 0, true, 1, {1075, 0, 1101, 1102}},
            {L"Views", kViewTab, 0, false, 1, {1075, 0, 1201}},
            {L"Model", kModelTab, 0, true, 1, {1075, 0, 1801, 1802}},
        };
        // Without this, answers left by a failed test would answer the next test's dialogs.
        pendingAnswers.clear();
    }
    void TearDown() override {
        // Only windows still present are destroyed, because a frame deletes itself with its
        // window.
        for (EngineFrame* frame : frames_)
            if (::IsWindow(frame->m_hWnd))
                frame->DestroyWindow();
        // Pumping lets pending destruction messages run before the maker and the adapters go.
        pal::test::pump();
        // The maker is cleared before the adapters it fills are freed.
        EngineFrame::tabbedBarMaker = nullptr;
        adapters_.clear();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // Creates a visible 880 by 480 frame at 20,20, lays it out and pumps messages, so its bar
    // exists before the test reads it.
    EngineFrame* makeFrame() {
        auto* frame = new EngineFrame; // deletes itself with its window
        frame->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 900, 500));
        frame->RecalcLayout();
        pal::test::pump();
        frames_.push_back(frame);
        return frame;
    }
    // Returns null when the frame has no tabbed bar, or when its bar is not this adapter type.
    static CDVTabToolBar* barOf(EngineFrame* frame) {
        auto* adapter = dynamic_cast<CDVTabbedMainToolBar*>(frame->GetTabbedMainToolBar());
        return adapter != nullptr ? adapter->GetTabToolBar() : nullptr;
    }

    // Runs the frame's sheet on its modes page; the step gets the page, then the sheet closes.
    void run(EngineFrame* frame, const std::function<void(Page&)>& step) {
        // The sheet is modal, so the step runs inside its loop; ran shows whether the frame ever
        // got the idle callback.
        bool ran = false;
        // The frame hears of the sheet's modal loop waiting through this callback, and everything
        // here runs at that point.
        frame->onEnterIdle = [&](HWND dialog) {
            auto* sheet = dynamic_cast<CDVCustomizeSheet*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(sheet, nullptr);
            ran = true;
            // The modes page is taken to be the sheet's last page.
            const int last = sheet->GetPageCount() - 1;
            auto* page = dynamic_cast<Page*>(sheet->GetPage(last));
            EXPECT_NE(page, nullptr);
            // The procedure is swapped only while the step runs. Dialogs the step opens are
            // answered, and the sheet's own procedure is back before the sheet is cancelled.
            if (page != nullptr && sheet->SetActivePage(last)) {
                sheetProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                    sheet->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&answeringProc)));
                step(*page);
                ::SetWindowLongPtrW(sheet->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheetProc));
            }
            // Cancel closes the sheet whether or not the step ran. It does not undo what the page
            // did to the bar, as the second-window test checks after run returns.
            sheet->PressButton(PSBTN_CANCEL);
        };
        frame->ShowCustomizeDialog(0);
        EXPECT_TRUE(ran) << "the sheet never waited for the person";
        // A leftover answer means a click that was expected to open a dialog opened none.
        EXPECT_TRUE(pendingAnswers.empty()) << "a dialog the test answered for never opened";
    }

    // BM_CLICK makes the button send its own WM_COMMAND to the page, as a real click would.
    static void click(Page& page, UINT id) { page.GetDlgItem(static_cast<int>(id))->SendMessage(BM_CLICK); }
    static bool enabled(Page& page, UINT id) {
        return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
    }
    // SetCurSel sends no notification, so LBN_SELCHANGE is sent by hand for the page to update its
    // buttons. Index -1 clears the selection.
    static void select(Page& page, int index) {
        CCheckListBox& list = page.GetModeList();
        list.SetCurSel(index);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::kModes, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list.m_hWnd));
    }
    // Reads the list's texts as shown, including any shortcut padded after the name.
    static std::vector<std::wstring> entries(Page& page) {
        std::vector<std::wstring> out;
        CCheckListBox& list = page.GetModeList();
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            out.emplace_back(text.GetString());
        }
        return out;
    }
    static std::vector<std::wstring> tabs(CDVTabToolBar* bar) {
        std::vector<std::wstring> out;
        for (int i = 0; i < bar->GetTabManager()->GetItemCount(); ++i)
            out.emplace_back(bar->GetTabManager()->GetItem(i)->GetCaption().GetString());
        return out;
    }
    // The list names the tabs in their order, each entry holding its own tab.
    static void expectInStep(Page& page, CDVTabToolBar* bar) {
        // The two counts must match before entries are paired with tabs by index. Each entry's
        // item data must be that tab's pointer, and its check must match the bar's customise
        // visibility.
        CCheckListBox& list = page.GetModeList();
        ASSERT_EQ(list.GetCount(), bar->GetTabManager()->GetItemCount());
        for (int i = 0; i < list.GetCount(); ++i) {
            CXTPTabManagerItem* tab = bar->GetTabManager()->GetItem(i);
            EXPECT_EQ(list.GetItemData(i), reinterpret_cast<DWORD_PTR>(tab)) << i;
            EXPECT_EQ(list.GetCheck(i), bar->IsCustomizeVisible(tab) ? 1 : 0) << i;
        }
    }
    // Collects, in control order, the ids of the bar's controls whose category equals a tab's
    // caption; a renamed tab's controls take the new caption.
    static std::vector<UINT> commandsOf(CDVTabToolBar* bar, const wchar_t* caption) {
        std::vector<UINT> ids;
        for (CXTPControl* control : *bar->GetControls())
            if (control->GetCategory() == caption)
                ids.push_back(static_cast<UINT>(control->GetID()));
        return ids;
    }

    std::unique_ptr<PaneApplication> app_;
    // Owns the adapters the maker hands out, while the frames only use them.
    std::vector<std::unique_ptr<CDVTabbedMainToolBar>> adapters_;
    // These pointers are not owned, since each frame deletes itself with its window.
    std::vector<EngineFrame*> frames_;
};

TEST_F(MainbarModesPageTest, TheListShowsEveryTabWithItsShortcutAndTheButtonsFollowTheSelection) {
    EngineFrame* frame = makeFrame();
    CDVTabToolBar* bar = barOf(frame);
    ASSERT_NE(bar, nullptr);
    // Ctrl+M on the Model tab gives the list a shortcut column to check.
    bar->SetAccel(bar->FindTab(kModelTab), 'M', FCONTROL | FVIRTKEY);
    bar->UpdateAccelerators();
    run(frame, [&](Page& page) {
        expectInStep(page, bar);
        const std::vector<std::wstring> shown = entries(page);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0], L"Drawing") << "a menu string without a tab character is listed unchanged";
        // The shortcut starts at about two thirds of the list's width.
        EXPECT_EQ(shown[2].rfind(L"Model ", 0), 0u);
        EXPECT_EQ(shown[2].substr(shown[2].size() - 6), L"Ctrl+M");
        // Searching from index 5, just past "Model", finds the shortcut's first character. A
        // position past 20 shows that padding spaces pushed it right.
        EXPECT_GT(shown[2].find_first_not_of(L' ', 5), 20u);
        EXPECT_EQ(page.GetModeList().GetCheck(1), 0) << "the hidden Views tab";

        struct Case {
            int selected;
            bool rename, toolBar, remove, up, down;
        };
        // Delete is never enabled, because all three tabs come from the application. Up is off on
        // row 0, Down on row 2, and with nothing selected (-1) every button is off.
        const Case cases[] = {
            {-1, false, false, false, false, false},
            {0, true, true, false, false, true},
            {1, true, true, false, true, true},
            {2, true, true, false, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.selected);
            select(page, c.selected);
            EXPECT_EQ(enabled(page, Page::kRename), c.rename);
            EXPECT_EQ(enabled(page, Page::kToToolBar), c.toolBar);
            EXPECT_EQ(enabled(page, Page::kDelete), c.remove);
            EXPECT_EQ(enabled(page, Page::kUp), c.up);
            EXPECT_EQ(enabled(page, Page::kDown), c.down);
        }
        EXPECT_TRUE(pal::test::keepSnapshot(page.GetParent()->m_hWnd, "customize-main-bar-modes"));
    });
}

TEST_F(MainbarModesPageTest, NewRenameMoveAndDeleteEditTheBarAtOnce) {
    EngineFrame* frame = makeFrame();
    CDVTabToolBar* bar = barOf(frame);
    ASSERT_NE(bar, nullptr);
    run(frame, [&](Page& page) {
        // A new mode, its name trimmed, with the standard commands.
        pendingAnswers = {named(L"  Mine  ")};
        // IDYES answers the page's question after the name, giving the new tab the standard
        // commands; the Plain case below answers IDNO.
        answer(IDYES);
        click(page, Page::kNew);
        EXPECT_EQ(tabs(bar), (std::vector<std::wstring>{L"Drawing", L"Views", L"Model", L"Mine"}));
        CXTPTabManagerItem* mine = bar->GetTabManager()->GetItem(3);
        EXPECT_TRUE(bar->IsUserItem(mine));
        EXPECT_EQ(bar->GetSelectedCategory(), mine);
        // With the standard commands the new tab gets nine controls; Plain, without them, gets
        // only 1075, 1115 and 1117.
        EXPECT_EQ(commandsOf(bar, L"Mine"),
                  (std::vector<UINT>{1075, 1065, 1064, 1072, 1001, 1029, 1027, 1115, 1117}));
        EXPECT_EQ(page.GetModeList().GetCurSel(), 3);
        EXPECT_TRUE(enabled(page, Page::kDelete));
        expectInStep(page, bar);

        // Names refused without a word: one taken, one of blanks; and a cancelled dialog.
        pendingAnswers = {named(L"Mine"), named(L"   "), cancelled(L"Other")};
        click(page, Page::kNew);
        click(page, Page::kNew);
        click(page, Page::kNew);
        EXPECT_EQ(bar->GetTabManager()->GetItemCount(), 4);

        // Without the standard commands.
        pendingAnswers = {named(L"Plain")};
        answer(IDNO);
        click(page, Page::kNew);
        EXPECT_EQ(commandsOf(bar, L"Plain"), (std::vector<UINT>{1075, 1115, 1117}));

        // Renaming: to its own name is accepted, to another tab's name does nothing.
        select(page, 3);
        // Three answers for three renames of Mine at index 3: its own name is accepted, Model is
        // taken and refused, and " Ours " is trimmed.
        pendingAnswers = {named(L"Mine"), named(L"Model"), named(L" Ours ")};
        click(page, Page::kRename);
        click(page, Page::kRename);
        EXPECT_EQ(tabs(bar)[3], L"Mine");
        click(page, Page::kRename);
        EXPECT_EQ(tabs(bar)[3], L"Ours");
        EXPECT_EQ(commandsOf(bar, L"Ours").size(), 9u) << "the controls moved with the tab";
        EXPECT_EQ(entries(page)[3], L"Ours");

        // Up and down move the tab and its entry, which stays selected.
        click(page, Page::kUp);
        EXPECT_EQ(tabs(bar), (std::vector<std::wstring>{L"Drawing", L"Views", L"Ours", L"Model", L"Plain"}));
        EXPECT_EQ(page.GetModeList().GetCurSel(), 2);
        click(page, Page::kDown);
        click(page, Page::kDown);
        EXPECT_EQ(tabs(bar), (std::vector<std::wstring>{L"Drawing", L"Views", L"Model", L"Plain", L"Ours"}));
        EXPECT_FALSE(enabled(page, Page::kDown));
        expectInStep(page, bar);

        // Delete takes a user tab and its controls; a system tab is never deleted.
        click(page, Page::kDelete);
        EXPECT_EQ(tabs(bar), (std::vector<std::wstring>{L"Drawing", L"Views", L"Model", L"Plain"}));
        EXPECT_TRUE(commandsOf(bar, L"Ours").empty());
        select(page, 0);
        // Drawing is an application tab, so four tabs remain.
        click(page, Page::kDelete);
        EXPECT_EQ(bar->GetTabManager()->GetItemCount(), 4);
        expectInStep(page, bar);
    });
}

TEST_F(MainbarModesPageTest, UncheckingHidesTheTabAtOnceAndADoubleClickMakesItCurrent) {
    EngineFrame* frame = makeFrame();
    CDVTabToolBar* bar = barOf(frame);
    ASSERT_NE(bar, nullptr);
    run(frame, [&](Page& page) {
        CCheckListBox& list = page.GetModeList();
        CRect item;
        list.GetItemRect(2, &item);
        // An x of 6 pixels lands on the item's check box at the left edge, so the click toggles
        // the check, not only the selection.
        const LPARAM onBox = MAKELPARAM(6, item.CenterPoint().y);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onBox);
        list.SendMessage(WM_LBUTTONUP, 0, onBox);
        CXTPTabManagerItem* model = bar->FindTab(kModelTab);
        EXPECT_FALSE(model->IsVisible());
        // The bar's layout record must show the hidden state too, not only the tab item.
        EXPECT_FALSE(bar->RecordOf(model)->visible) << "the layout keeps the choice";
        // A second click on the box checks it again and shows the tab.
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onBox);
        list.SendMessage(WM_LBUTTONUP, 0, onBox);
        EXPECT_TRUE(model->IsVisible());

        select(page, 2);
        // A double click on the Model entry must make Model the bar's selected tab.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::kModes, LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(list.m_hWnd));
        EXPECT_EQ(bar->GetSelectedCategory(), model);

        // The two options act on the bar.
        click(page, Page::kShowPrompts);
        EXPECT_TRUE(bar->IsShowPrompts());
        // 1801 is one of Model's commands; with prompts on, its caption sits below the icon.
        EXPECT_EQ(bar->GetControls()->FindControl(1801)->GetStyle(), xtpButtonIconAndCaptionBelow);
        click(page, Page::kStandardFont);
        EXPECT_TRUE(bar->IsStandardFont());
        // A new mode follows the prompts.
        pendingAnswers = {named(L"Mine")};
        answer(IDNO);
        click(page, Page::kNew);
        // 1115 is among the commands every new mode gets, so it shows that a mode added while
        // prompts are on takes the same style.
        EXPECT_EQ(bar->GetControls()->FindControl(1115)->GetStyle(), xtpButtonIconAndCaptionBelow);
        click(page, Page::kShowPrompts);
        EXPECT_FALSE(bar->IsShowPrompts());
        // Turning prompts off puts existing buttons back to the automatic style.
        EXPECT_EQ(bar->GetControls()->FindControl(1801)->GetStyle(), xtpButtonAutomatic);
    });
}

TEST_F(MainbarModesPageTest, AShortcutIsAssignedAndRemoved) {
    EngineFrame* frame = makeFrame();
    CDVTabToolBar* bar = barOf(frame);
    ASSERT_NE(bar, nullptr);
    run(frame, [&](Page& page) {
        select(page, 0);
        // Queues Ctrl+Shift+K for Drawing and keeps a picture of the shortcut dialog before OK.
        pendingAnswers = {pictured(keyed('K', FCONTROL | FSHIFT), "main-bar-mode-shortcut")};
        click(page, Page::kAssignKey);
        CXTPTabManagerItem* drawing = bar->FindTab(kDrawTab);
        EXPECT_EQ(bar->GetAccelKey(drawing), 'K');
        // Only the three modifier bits are compared, so other flags such as FVIRTKEY may also be
        // set.
        EXPECT_EQ(bar->GetAccelModifiers(drawing) & (FCONTROL | FSHIFT | FALT), FCONTROL | FSHIFT);
        const std::wstring shown = entries(page)[0];
        // The last 12 characters of the entry are the shortcut's text.
        EXPECT_EQ(shown.substr(shown.size() - 12), L"Ctrl+Shift+K");
        EXPECT_EQ(page.GetModeList().GetCurSel(), 0);
        // The shortcut selects its tab through the bar's accelerators.
        ASSERT_NE(bar->GetAccelerators(), nullptr);

        // A cancelled dialog changes nothing; removing takes the shortcut away.
        pendingAnswers = {keyed('J', FCONTROL, true)};
        click(page, Page::kAssignKey);
        EXPECT_EQ(bar->GetAccelKey(drawing), 'K');
        click(page, Page::kRemoveKey);
        EXPECT_EQ(bar->GetAccelKey(drawing), 0);
        // With no shortcut, the entry is the bare name again.
        EXPECT_EQ(entries(page)[0], L"Drawing");
    });
}

TEST_F(MainbarModesPageTest, TheSheetOfASecondWindowEditsThatWindowsBar) {
    EngineFrame* first = makeFrame();
    EngineFrame* second = makeFrame();
    CDVTabToolBar* firstBar = barOf(first);
    CDVTabToolBar* secondBar = barOf(second);
    ASSERT_NE(firstBar, nullptr);
    ASSERT_NE(secondBar, nullptr);
    ASSERT_NE(firstBar, secondBar);
    // The first frame is the application's main window while the second frame's sheet runs first,
    // so each page must edit its own frame's bar.
    AfxGetApp()->m_pMainWnd = first;
    for (EngineFrame* frame : {second, first}) {
        run(frame, [&](Page& page) {
            pendingAnswers = {named(frame == first ? L"First" : L"Second")};
            answer(IDNO);
            click(page, Page::kNew);
        });
    }
    // Cleared before TearDown destroys the frame it points to.
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(tabs(firstBar).back(), L"First");
    EXPECT_EQ(tabs(secondBar).back(), L"Second");
    // Each bar gained exactly one tab, three plus one.
    EXPECT_EQ(firstBar->GetTabManager()->GetItemCount(), 4);
    EXPECT_EQ(secondBar->GetTabManager()->GetItemCount(), 4);
}

TEST_F(MainbarModesPageTest, WithoutATabbedBarThePageListsNothingAndDoesNothing) {
    // With no toolbars, the frame builds no tabbed bar.
    app_->toolBars.clear();
    EngineFrame* frame = makeFrame();
    ASSERT_EQ(frame->GetTabbedMainToolBar(), nullptr);
    run(frame, [&](Page& page) {
        EXPECT_EQ(page.GetModeList().GetCount(), 0);
        // Each action, reached even past its disabled button, finds no bar and does nothing.
        for (UINT id : {Page::kNew, Page::kUp, Page::kDown, Page::kRename, Page::kDelete, Page::kAssignKey,
                        Page::kRemoveKey, Page::kShowPrompts, Page::kStandardFont, Page::kToToolBar})
            page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
        // The buttons that act without a selection are disabled as well, not only those that need
        // one.
        for (UINT id : {Page::kNew, Page::kRename, Page::kAssignKey, Page::kShowPrompts})
            EXPECT_FALSE(enabled(page, id)) << id;
    });
}

TEST_F(MainbarModesPageTest, SnapshotOfTheNameDialog) {
    EngineFrame* frame = makeFrame();
    run(frame, [&](Page& page) {
        // Renaming Model opens the name dialog, which is pictured and then cancelled, so the tab
        // keeps its name.
        select(page, 2);
        pendingAnswers = {pictured(cancelled(L"Model"), "main-bar-mode-name")};
        click(page, Page::kRename);
    });
}

} // namespace

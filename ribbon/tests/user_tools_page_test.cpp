// The user-tools dialog over the application's user commands: the list and the selected command's
// fields and icon, edits that act at once, deleting and running, and the command files a person
// exports and imports, whole or not at all.
#include "frame_tools_fixture.h"
#include "named_user_commands.h"

#include "ribbon/UserCommands.h"
#include "ribbon/UserToolsPage.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "afx/app.h"
#include "pal/path.h"
#include "pal/test/hooks.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::FileBytes;
using dvribbon::test::NamedKinds;
using dvribbon::test::PaneApplication;

// A command of the open-file kind as far as the dialog sees it.
class FileCommand : public CDVUserCommand {
public:
    // Execute reports success without doing anything, and Edit reports that no editor was
    // confirmed; the dialog tests only need a command that sits in the list and answers for its
    // kind.
    bool Execute() override { return true; }
    int GetType() const override { return 3; }
    bool Edit(CWnd*) override { return false; }
    // The description repeats the prompt, so "Bracket" gives "Bracket (File: Bracket.grb)"; the
    // list rows are compared with this text, so an edit of the prompt must change the row as well.
    std::wstring GetDescription() const override { return Prompt + L" (File: " + Prompt + L".grb)"; }
};

// The application hands the page its own command collection and whatever kinds the test puts in
// kinds, which stays null until a test sets it, as the run test does before the frame opens the
// dialog.
class UserToolsPageCommandsApplication : public PaneApplication {
public:
    UserToolsPageCommandsApplication() : PaneApplication({}) {}
    CDVUserCommands* GetUserCommands() override { return &commands; }
    UserCommandKinds* GetUserCommandKinds() override { return kinds; }
    CDVUserCommands commands;
    UserCommandKinds* kinds = nullptr;
};

class UserToolsPageTest : public pal::test::SandboxTest {
protected:
    // The one monitor set here is 1920 by 1080 with a work area down to 1040 at 96 dpi; the
    // chooser test expects exactly those edges when the dialog is pushed to the corner.
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        app_ = std::make_unique<UserToolsPageCommandsApplication>();
        frame_ = new EngineFrame; // deletes itself with its window
        // The frame is created visible at 100,40 and 1200 by 800, so the page has a real, shown
        // parent to sit over.
        frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 1300, 840));
        frame_->RecalcLayout();
        // Pumping lets the frame's creation messages run before created is checked.
        pal::test::pump();
        ASSERT_TRUE(frame_->created);
    }
    void TearDown() override {
        // A test may already have destroyed the page, as the deletion test does for each case,
        // hence the window check before DestroyWindow.
        if (page_ != nullptr && ::IsWindow(page_->m_hWnd))
            page_->DestroyWindow();
        // The page goes before the frame it belongs to, and the pump after both lets their
        // destruction messages finish before the application they may reach is reset.
        page_.reset();
        if (frame_ != nullptr && ::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }

    CDVUserCommands& commands() { return app_->commands; }

    // A command of the kind, in the application's collection; null when it found no id.
    CDVUserCommand* add(int type, const std::wstring& prompt, const std::wstring& icon = L"", UINT id = 0) {
        // Every command is a FileCommand, whose GetType is 3; the prompt, icon and id are set
        // before the collection takes it.
        std::unique_ptr<CDVUserCommand> command = std::make_unique<FileCommand>();
        command->Prompt = prompt;
        command->Icon = icon;
        command->id = id;
        // The raw pointer is taken before the call, because the owning pointer is handed to
        // AddUserCommand by reference.
        CDVUserCommand* raw = command.get();
        // AddUserCommand's result of zero is what the comment above calls finding no id; with id 0
        // the collection picks one, while the filler loop passes fixed ids.
        return commands().AddUserCommand(command) != 0 ? raw : nullptr;
    }
    // Three open-file commands with the bundled icons, as a person might have set them up.
    void addThree() {
        add(3, L"Bracket", L"run.ico");
        add(3, L"Flange", L"folder.ico");
        add(3, L"Housing", L"stop.ico");
    }

    // The dialog over the collection, without a modal loop of its own.
    CDVUserToolsPage& open() {
        // A new page replaces any earlier one in page_, so tests that open several times must
        // destroy the old window first, as the deletion test does.
        page_ = std::make_unique<CDVUserToolsPage>(&commands(), frame_, 121500);
        // The kinds are given before Create, so the page has them while its controls are filled.
        page_->SetKinds(&kinds_);
        // Create makes the page modeless instead of running DoModal, so the test can send it
        // messages and read it between steps; EXPECT rather than ASSERT, because this function
        // returns a reference.
        EXPECT_TRUE(page_->Create(CDVUserToolsPage::IDD, frame_));
        page_->ShowWindow(SW_SHOW);
        pal::test::pump();
        return *page_;
    }
    HWND item(UINT id) const { return ::GetDlgItem(page_->m_hWnd, static_cast<int>(id)); }
    // The zeroed 512-character buffer gives an empty string when the control has no text, and any
    // longer text would come back cut short.
    std::wstring textOf(UINT id) const {
        wchar_t text[512] = {};
        ::GetWindowTextW(item(id), text, 512);
        return text;
    }
    // The WM_COMMAND carries the control's handle in lParam, the same form as a notice the control
    // sends itself.
    void notify(UINT id, UINT code) {
        ::SendMessageW(page_->m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id)));
    }
    // BM_CLICK runs the button's handler before SendMessage returns, so its effects can be checked
    // on the next line.
    void click(UINT id) { ::SendMessageW(item(id), BM_CLICK, 0, 0); }
    // A person's typing in an edit (or the icon box): the text replaced, the change told.
    void type(UINT id, const std::wstring& text) {
        ::SetWindowTextW(item(id), text.c_str());
        // Setting an edit's text already makes it send EN_CHANGE, but a combo box does not send
        // CBN_EDITCHANGE for text set by a program, so the icon box's notice is sent by hand.
        if (id == CDVUserToolsPage::kIconBox)
            notify(id, CBN_EDITCHANGE);
    }
    void select(int row) {
        ::SendMessageW(item(CDVUserToolsPage::kCommandList), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        // LB_SETCURSEL changes the selection without telling the parent, so LBN_SELCHANGE is sent;
        // a row of -1 clears the selection.
        notify(CDVUserToolsPage::kCommandList, LBN_SELCHANGE);
    }
    int selectedRow() const {
        // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected, matching the -1 the
        // deletion cases expect.
        return static_cast<int>(::SendMessageW(item(CDVUserToolsPage::kCommandList), LB_GETCURSEL, 0, 0));
    }
    std::vector<std::wstring> listed() const {
        std::vector<std::wstring> rows;
        const HWND list = item(CDVUserToolsPage::kCommandList);
        const auto count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // The row is sized to the reported length plus one for the terminator, then cut back
            // to the count LB_GETTEXT returned.
            std::wstring row(static_cast<size_t>(::SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            row.resize(static_cast<size_t>(
                ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()))));
            rows.push_back(row);
        }
        return rows;
    }
    // The descriptions of the collection in its order.
    std::vector<std::wstring> described() {
        std::vector<std::wstring> rows;
        for (const auto& [id, command] : commands().GetCommands())
            rows.push_back(command->GetDescription());
        return rows;
    }
    // Everything a command file keeps of the collection, in its order.
    std::vector<std::wstring> kept() {
        std::vector<std::wstring> rows;
        // A command with id N, kind 3 and prompt "Bracket" yields "N|3|Bracket|Bracket (File:
        // Bracket.grb)", so any change to id, kind, prompt or description shows up as a
        // difference.
        for (const auto& [id, command] : commands().GetCommands())
            rows.push_back(std::to_wstring(id) + L"|" + std::to_wstring(command->GetType()) + L"|" +
                           command->Prompt + L"|" + command->GetDescription());
        return rows;
    }

    std::unique_ptr<UserToolsPageCommandsApplication> app_;
    EngineFrame* frame_ = nullptr;
    // The full path of a name in the sandbox root, in the application's own path form.
    std::wstring file(const std::string& name) const { return pal::path::fromNative(root() / name); }

    // kinds_ is declared before page_, so page_ is destroyed first and never outlives the kinds it
    // was given.
    NamedKinds kinds_;
    std::unique_ptr<CDVUserToolsPage> page_;
};

TEST_F(UserToolsPageTest, TheListShowsEveryCommandAndTheFieldsAndIconOfTheSelectedOne) {
    addThree();
    open();
    // Each row must be the command's description, in the collection's order.
    EXPECT_EQ(listed(), described());
    EXPECT_EQ(selectedRow(), 0) << "the first entry is selected";
    const CDVUserCommand* first = page_->GetSelectedCommand();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(CDVUserToolsPage::kPromptEdit), first->Prompt);
    EXPECT_EQ(textOf(CDVUserToolsPage::kIconBox), first->Icon);
    EXPECT_NE(page_->GetPreviewIcon(), nullptr) << "an icon of \"UserIcons\" by its bare name";

    // The icon box offers the icons of "UserIcons" by name.
    std::set<std::wstring> offered;
    const HWND box = item(CDVUserToolsPage::kIconBox);
    // The box's entries are gathered into a set, so their order does not matter but an extra or
    // missing name does.
    for (int i = 0; i < static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0)); ++i) {
        wchar_t name[MAX_PATH] = {};
        ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
        offered.insert(name);
    }
    EXPECT_EQ(offered, (std::set<std::wstring>{L"folder.ico", L"run.ico", L"stop.ico"}));

    // Row 2 is Housing, so the fields and preview must now come from a command other than the
    // first.
    select(2);
    const CDVUserCommand* third = page_->GetSelectedCommand();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(textOf(CDVUserToolsPage::kPromptEdit), third->Prompt);
    // No tooltip was set by addThree, so this checks that the edit shows the command's own tooltip
    // rather than an earlier text.
    EXPECT_EQ(textOf(CDVUserToolsPage::kTooltipEdit), third->Tooltip);
    EXPECT_EQ(textOf(CDVUserToolsPage::kIconBox), third->Icon);
    EXPECT_NE(page_->GetPreviewIcon(), nullptr);
    EXPECT_TRUE(pal::test::keepSnapshot(page_->m_hWnd, "user-tools-dialog-three-commands"));
}

// The frames' picture of a command follows its Icon: an icon file gives it, nothing takes it away,
// and a missing file or a document that carries no picture leaves the one there.
TEST_F(UserToolsPageTest, TheFramesPictureOfACommandFollowsItsIcon) {
    // plan.grb is a real drawing from the samples, while named.grb only has a drawing's extension
    // and holds plain text.
    std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "plan.grb");
    std::ofstream(root() / "named.grb") << "not a drawing";
    CDVUserCommand* command = add(3, L"Bracket", L"run.ico");
    ASSERT_NE(command, nullptr);
    CXTPImageManager* images = frame_->GetCommandBars()->GetImageManager();
    // The picture is there right after adding, before any dialog is opened.
    ASSERT_NE(images->Lookup(command->id), nullptr) << "added with its icon";
    // The cases run in order on one command, so each expectation depends on the picture the
    // previous case left: "missing.ico" after "run.ico" still finds a picture there.
    const struct {
        const char* name;
        std::wstring icon;
        bool pictured;
    } cases[] = {
        {"a missing file", L"missing.ico", true},
        {"a drawing", file("plan.grb"), true},
        {"nothing", L"", false},
        {"an icon file", L"stop.ico", true},
        {"another file with a drawing's name", file("named.grb"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        command->Icon = c.icon;
        // After each change of Icon this call is what brings the frame's image list up to date.
        UpdateUserCommandIcon(*command);
        EXPECT_EQ(images->Lookup(command->id) != nullptr, c.pictured);
    }

    // A drawing shows its own icon, at the bars' small and large sizes: its sheet over the band
    // of its kind, as the drawing's picture is, not the icon it had before.
    const std::unique_ptr<CDravikImage> own(DvwLoadDVDocImage(file("plan.grb").c_str(), g_szDocIcon));
    ASSERT_NE(own, nullptr);
    const pal::gdi::Surface ownPicture = pal::gdi::surfaceOf(own->GetHBITMAP());
    // The band colour is taken from the middle column, two rows above the bottom.
    const COLORREF band = ownPicture.pixel(ownPicture.width() / 2, ownPicture.height() - 2);
    // A picture from an icon file is put in place first, so the check below proves the drawing's
    // picture replaced it.
    command->Icon = L"run.ico";
    UpdateUserCommandIcon(*command);
    command->Icon = file("plan.grb");
    UpdateUserCommandIcon(*command);
    // For side 16 the sample point is (8, 14), and for 32 it is (16, 30), the same spot as on the
    // reference.
    for (const int side : {16, 32}) {
        SCOPED_TRACE(side);
        const CXTPImageManagerIcon* shown = images->Lookup(command->id, side);
        ASSERT_NE(shown, nullptr);
        ICONINFO info{};
        // GetIconInfo creates copies of the icon's colour and mask bitmaps, which the caller must
        // delete, as the loop does below.
        ASSERT_TRUE(::GetIconInfo(shown->GetIcon(), &info));
        const pal::gdi::Surface picture = pal::gdi::surfaceOf(info.hbmColor);
        EXPECT_EQ(picture.width(), side);
        EXPECT_EQ(picture.pixel(side / 2, side - 2), band) << "the drawing's band";
        pal::test::keepSnapshot(picture, "user-command-drawing-icon-" + std::to_string(side));
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
}

TEST_F(UserToolsPageTest, EditsOfTheFieldsChangeTheSelectedCommandAtOnce) {
    addThree();
    open();
    select(1);
    CDVUserCommand* command = page_->GetSelectedCommand();
    ASSERT_NE(command, nullptr);
    const std::vector<std::wstring> before = listed();

    // Setting the edit's text makes it send EN_CHANGE, and the page must copy the text into the
    // selected command at once.
    type(CDVUserToolsPage::kPromptEdit, L"Flange DN50");
    EXPECT_EQ(command->Prompt, L"Flange DN50");
    std::vector<std::wstring> expected = before;
    // Only row 1's text is expected to change; the other rows and their order stay as they were.
    expected[1] = command->GetDescription();
    EXPECT_EQ(listed(), expected) << "the entry's text follows, in its place";
    EXPECT_EQ(selectedRow(), 1);
    // The selection is the same command object, not a copy rebuilt from the list.
    EXPECT_EQ(page_->GetSelectedCommand(), command);

    type(CDVUserToolsPage::kTooltipEdit, L"Welding-neck flange");
    EXPECT_EQ(command->Tooltip, L"Welding-neck flange");

    struct Icon {
        const char* name;
        std::wstring typed;
        bool previewed;
    };
    const std::wstring absolute = pal::path::fromNative(binDir() / "UserIcons" / "stop.ico");
    // The command keeps whatever was typed, even a name with no file behind it; only the preview
    // depends on whether the file is found.
    const Icon icons[] = {
        {"a name in \"UserIcons\"", L"run.ico", true},
        {"an absolute path", absolute, true},
        {"a file that is not there", L"missing.ico", false},
        {"nothing", L"", false},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.name);
        type(CDVUserToolsPage::kIconBox, icon.typed);
        EXPECT_EQ(command->Icon, icon.typed) << "the command keeps the text";
        EXPECT_EQ(page_->GetPreviewIcon() != nullptr, icon.previewed);
    }

    // A name picked from the box's list.
    const HWND box = item(CDVUserToolsPage::kIconBox);
    // Starting at -1, CB_FINDSTRINGEXACT searches the whole list and gives a negative CB_ERR when
    // the name is not there.
    const auto picked = static_cast<int>(::SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(L"folder.ico")));
    ASSERT_GE(picked, 0);
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(picked), 0);
    // CB_SETCURSEL does not notify the parent, so CBN_SELENDOK is sent as a pick by mouse would
    // send it.
    notify(CDVUserToolsPage::kIconBox, CBN_SELENDOK);
    EXPECT_EQ(command->Icon, L"folder.ico");
    EXPECT_NE(page_->GetPreviewIcon(), nullptr);

    // A file chosen with the browse button.
    const auto chosen = root() / "my icons" / "run.ico";
    std::filesystem::create_directories(chosen.parent_path());
    std::filesystem::copy_file(binDir() / "UserIcons" / "run.ico", chosen);
    // The path is the answer the browse button's file dialog gets.
    answer(pal::path::fromNative(chosen));
    click(CDVUserToolsPage::kBrowseIconButton);
    EXPECT_EQ(command->Icon, pal::path::fromNative(chosen));
    EXPECT_EQ(textOf(CDVUserToolsPage::kIconBox), command->Icon);
    EXPECT_NE(page_->GetPreviewIcon(), nullptr);

    // The next selection shows its own fields, and showing them edits nothing.
    select(0);
    EXPECT_EQ(command->Prompt, L"Flange DN50");
    EXPECT_EQ(textOf(CDVUserToolsPage::kPromptEdit), page_->GetSelectedCommand()->Prompt);
}

// The icon chooser opens just below the browse button, its left edge on the button's, over the
// dialog it belongs to; a dialog near the screen's bottom still shows the chooser whole.
TEST_F(UserToolsPageTest, TheIconChooserOpensAtItsButton) {
    addThree();
    open();
    select(1);
    const std::wstring icon = page_->GetSelectedCommand()->Icon;
    // The window procedure is a lambda without captures, turned into a plain function pointer with
    // unary plus, so the state it needs lives in statics.
    static std::function<void(HWND)> whileChoosing;
    static WNDPROC pageProc = nullptr;
    pageProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(page_->m_hWnd, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
                                // A modal dialog's loop sends WM_ENTERIDLE to its owner when it
                                // goes idle, with the dialog's handle in lParam; exchange clears
                                // the step, so it runs only once for each opening.
                                if (message == WM_ENTERIDLE)
                                    if (auto step = std::exchange(whileChoosing, {}))
                                        step(reinterpret_cast<HWND>(l));
                                return ::CallWindowProcW(pageProc, hwnd, message, w, l);
                            })));
    // Where the chooser showed; the picture of it over the dialog is kept under `snapshot`.
    const auto chooserAt = [&](const std::string& snapshot) {
        RECT chooser{};
        // The step fills chooser by reference while the chooser is open, so chooser holds its
        // place by the time the click below returns.
        whileChoosing = [&](HWND dialog) {
            ::GetWindowRect(dialog, &chooser);
            RECT page{};
            ::GetWindowRect(page_->m_hWnd, &page);
            RECT both{};
            ::UnionRect(&both, &page, &chooser);
            const pal::gdi::Surface picture =
                pal::gdi::Surface::create(both.right - both.left, both.bottom - both.top);
            cairo_t* cr = cairo_create(picture.get());
            for (const auto& [window, rect] : {std::pair{page_->m_hWnd, page}, std::pair{dialog, chooser}}) {
                const pal::gdi::Surface shot = pal::test::snapshot(window);
                cairo_set_source_surface(cr, shot.get(), rect.left - both.left, rect.top - both.top);
                cairo_paint(cr);
            }
            cairo_destroy(cr);
            cairo_surface_mark_dirty(picture.get());
            EXPECT_TRUE(pal::test::keepSnapshot(picture, snapshot));
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        // The click returns only after the chooser has been cancelled.
        click(CDVUserToolsPage::kBrowseIconButton);
        return chooser;
    };
    // The button's rectangle is read at each call, because the page moves between the two checks.
    const auto button = [&] {
        RECT r{};
        ::GetWindowRect(item(CDVUserToolsPage::kBrowseIconButton), &r);
        return r;
    };

    const RECT beside = chooserAt("user-tools-icon-chooser");
    EXPECT_EQ(beside.left, button().left);
    EXPECT_EQ(beside.top, button().bottom);

    // The dialog moved near the screen's bottom right: the chooser stays on the work area.
    page_->SetWindowPos(nullptr, 1500, 900, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pal::test::pump();
    const RECT moved = chooserAt("user-tools-icon-chooser-at-the-edge");
    // The right edge at 1920 and the bottom at 1040 are the work area that SetUp gave the monitor.
    EXPECT_EQ(moved.right, 1920);
    EXPECT_EQ(moved.bottom, 1040);
    EXPECT_LE(moved.left, button().left);

    ::SetWindowLongPtrW(page_->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pageProc));
    EXPECT_EQ(page_->GetSelectedCommand()->Icon, icon) << "a cancelled chooser changes nothing";
}

TEST_F(UserToolsPageTest, WithNothingSelectedEditRunAndFieldEditsDoNothing) {
    addThree();
    open();
    // A row of -1 clears the selection, and the page is told as if by a click.
    select(-1);
    ASSERT_EQ(page_->GetSelectedCommand(), nullptr);
    const std::vector<std::wstring> before = kept();
    EXPECT_TRUE(textOf(CDVUserToolsPage::kPromptEdit).empty());
    for (const UINT id :
         {CDVUserToolsPage::kEditButton, CDVUserToolsPage::kDeleteButton, CDVUserToolsPage::kRunButton,
          CDVUserToolsPage::kPromptEdit, CDVUserToolsPage::kTooltipEdit, CDVUserToolsPage::kIconBox,
          CDVUserToolsPage::kBrowseIconButton})
        EXPECT_FALSE(::IsWindowEnabled(item(id))) << id;

    // Reached all the same (by a notice or a call), each does nothing: no prompt, no change.
    page_->OnEdit();
    page_->OnRun();
    page_->OnDelete();
    page_->OnBrowseIcon();
    type(CDVUserToolsPage::kPromptEdit, L"Nobody's");
    type(CDVUserToolsPage::kTooltipEdit, L"Nobody's");
    type(CDVUserToolsPage::kIconBox, L"run.ico");
    notify(CDVUserToolsPage::kIconBox, CBN_SELENDOK);
    EXPECT_TRUE(::IsWindow(page_->m_hWnd)) << "run did not end the dialog";
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(listed(), described());
    // No prompt recorded means no message box was shown for any of these.
    EXPECT_TRUE(journal("prompt").empty());
    // editedOver empty means no kind's editor was opened.
    EXPECT_TRUE(kinds_.editedOver.empty()) << "no editor was opened";
}

TEST_F(UserToolsPageTest, DeletingSelectsTheNeighbourAndTakesTheButtonsOffTheMainFrame) {
    struct Case {
        const char* name;
        int commands;
        int deleted;
        int selectedAfter; // -1: none
    };
    // After the last of three goes, the new last (row 1) is selected; after the middle goes, row 1
    // stays selected and is now the former third.
    const Case cases[] = {
        {"the first of three", 3, 0, 0},
        {"the middle one", 3, 1, 1},
        {"the last of three", 3, 2, 1},
        {"the only one", 1, 0, -1},
    };
    CWinThread* thread = AfxGetThread();
    ASSERT_NE(thread, nullptr);
    CWnd* mainWindow = thread->m_pMainWnd;
    // The thread's main window points at the frame for the test, so the buttons taken off are
    // those of this frame's bars; the old value is put back at the end.
    thread->m_pMainWnd = frame_;
    CXTPToolBar* bar = frame_->GetCommandBars()->Add(L"Mine", xtpBarTop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty collection, so the ids and rows of one case do not carry
        // into the next.
        commands().RemoveAll();
        for (int i = 0; i < c.commands; ++i)
            add(3, L"Part " + std::to_wstring(i));
        open();
        select(c.deleted);
        const UINT id = page_->GetSelectedCommand()->id;
        bar->GetControls()->Add(xtpControlButton, static_cast<int>(id));
        // Two buttons share the id, and both must go, since FindControl below must find none.
        bar->GetControls()->Add(xtpControlButton, static_cast<int>(id));
        click(CDVUserToolsPage::kDeleteButton);
        EXPECT_EQ(commands().Find(id), nullptr);
        EXPECT_EQ(listed(), described());
        EXPECT_EQ(selectedRow(), c.selectedAfter);
        if (c.selectedAfter < 0) {
            EXPECT_TRUE(textOf(CDVUserToolsPage::kPromptEdit).empty());
            EXPECT_TRUE(textOf(CDVUserToolsPage::kIconBox).empty());
        } else {
            EXPECT_EQ(textOf(CDVUserToolsPage::kPromptEdit), page_->GetSelectedCommand()->Prompt);
        }
        EXPECT_EQ(bar->GetControls()->FindControl(static_cast<int>(id)), nullptr) << "its buttons went";
        // The page is destroyed before the next case's open() replaces page_.
        page_->DestroyWindow();
    }
    thread->m_pMainWnd = mainWindow;
}

TEST_F(UserToolsPageTest, AddingAsksForTheKindAndItsEditorAndTakesTheNextFreeId) {
    add(3, L"Bracket");
    open();
    // The answer is the kind taken from the menu the add button shows.
    answer(4); // the kind chosen from the menu
    click(CDVUserToolsPage::kAddButton);
    // editedOver records the window each editor was opened over: here exactly one, the page.
    ASSERT_EQ(kinds_.editedOver, std::vector<CWnd*>{page_.get()}) << "its editor, over the dialog";
    ASSERT_EQ(listed().size(), 2u);
    CDVUserCommand* added = page_->GetSelectedCommand();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(added->GetType(), 4);
    // Bracket took the first id, so the new command takes the next free one, 37001.
    EXPECT_EQ(added->id, 37001u);
    EXPECT_EQ(commands().Find(37001), added);
    EXPECT_EQ(added->Prompt, L"New command");
    EXPECT_EQ(textOf(CDVUserToolsPage::kPromptEdit), L"New command");
    EXPECT_EQ(listed(), described());

    // The edit button opens the selected command's editor.
    click(CDVUserToolsPage::kEditButton);
    EXPECT_EQ(kinds_.editedOver.size(), 2u);

    // Nothing chosen from the menu, or the editor cancelled: nothing is added.
    answer(0);
    click(CDVUserToolsPage::kAddButton);
    // With confirms false the kind's editor reports a cancel, and the command must not be added.
    kinds_.confirms = false;
    answer(2);
    click(CDVUserToolsPage::kAddButton);
    kinds_.confirms = true;
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(commands().GetCommands().size(), 2u);

    // Every id taken: the new command is dropped and no entry is left for it.
    for (UINT id = 37002; id <= 37999; ++id)
        ASSERT_NE(add(3, L"Filler", L"", id), nullptr);
    // The fillers were added past the page, so its list is refilled before adding.
    page_->FillCommandList();
    answer(3);
    click(CDVUserToolsPage::kAddButton);
    // Still 1000 rows and commands: the new command found no id and left neither an entry nor a
    // command behind.
    EXPECT_EQ(listed().size(), 1000u);
    EXPECT_EQ(commands().GetCommands().size(), 1000u);
}

// The frame opens the dialog over the application's commands and kinds. Run ends the dialog
// first; the frame then runs the command from its posted message.
TEST_F(UserToolsPageTest, RunClosesTheDialogBeforeTheFrameRunsTheCommand) {
    addThree();
    // The window procedure below has no captures, so what it records lives in statics, cleared at
    // the start of the test.
    static std::vector<std::pair<UINT, bool>> heard; // id, whether the dialog was still there
    static HWND dialog = nullptr;
    static WNDPROC frameProc = nullptr;
    heard.clear();
    frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(frame_->m_hWnd, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
                                // Only commands with ids from 37000 to 37999 are recorded, along
                                // with whether the dialog's window still existed when each
                                // arrived.
                                if (message == WM_COMMAND && LOWORD(w) >= 37000 && LOWORD(w) <= 37999)
                                    heard.emplace_back(LOWORD(w), ::IsWindow(dialog) != FALSE);
                                return ::CallWindowProcW(frameProc, hwnd, message, w, l);
                            })));
    UINT chosen = 0;
    bool canAdd = false;
    // The kinds go on the application, so the dialog the frame opens can only get them from there.
    app_->kinds = &kinds_;
    // The frame calls this once its modal dialog is idle: it selects row 1, records that command's
    // id and clicks run.
    frame_->onEnterIdle = [&](HWND shown) {
        dialog = shown;
        canAdd =
            ::IsWindowEnabled(::GetDlgItem(shown, static_cast<int>(CDVUserToolsPage::kAddButton))) != FALSE;
        ::SendMessageW(::GetDlgItem(shown, static_cast<int>(CDVUserToolsPage::kCommandList)), LB_SETCURSEL, 1,
                       0);
        ::SendMessageW(shown, WM_COMMAND, MAKEWPARAM(CDVUserToolsPage::kCommandList, LBN_SELCHANGE), 0);
        chosen = dynamic_cast<CDVUserToolsPage*>(CWnd::FromHandlePermanent(shown))->GetSelectedCommand()->id;
        ::SendMessageW(::GetDlgItem(shown, static_cast<int>(CDVUserToolsPage::kRunButton)), BM_CLICK, 0, 0);
    };
    // OnUserTools returns once run has ended the dialog, and the pump then delivers the command
    // the frame posted.
    frame_->OnUserTools();
    pal::test::pump();
    ::SetWindowLongPtrW(frame_->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc));
    ASSERT_NE(chosen, 0u);
    EXPECT_TRUE(canAdd) << "the application's kinds reached the dialog";
    // Exactly one command was heard, the chosen one, and the dialog was already gone when it
    // arrived.
    EXPECT_EQ(heard, (std::vector<std::pair<UINT, bool>>{{chosen, false}}));
}

// The export and import buttons, each through its file dialog: what is exported is imported back
// in place of what the dialog shows then.
TEST_F(UserToolsPageTest, ExportAndImportGoThroughTheChosenFile) {
    addThree();
    open();
    // What the test records keep: the id and caption of each command, in order.
    const auto idsAndPrompts = [this] {
        std::vector<std::wstring> rows;
        for (const auto& [id, command] : commands().GetCommands())
            rows.push_back(std::to_wstring(id) + L" " + command->Prompt);
        return rows;
    };
    const std::vector<std::wstring> exported = idsAndPrompts();
    // The path is the answer the export button's save dialog gets.
    answer(file("three.dvcmd"));
    click(CDVUserToolsPage::kExportButton);
    // The first 8 bytes are two 4-byte numbers, the magic 0x1234 and 1, as FileBytes writes them.
    EXPECT_EQ(pal::test::readFile(root() / "three.dvcmd").substr(0, 8),
              FileBytes().number(0x1234).number(1).str());

    commands().RemoveAll();
    // A stray command stands in the collection before the import, so the import must replace what
    // is there, not add to it.
    add(3, L"Stray");
    page_->FillCommandList();
    answer(file("three.dvcmd"));
    click(CDVUserToolsPage::kImportButton);
    // The ids and prompts come back in their order, and the stray command is gone.
    EXPECT_EQ(idsAndPrompts(), exported);
    EXPECT_EQ(listed(), described()) << "the list shows what was read";
    EXPECT_EQ(selectedRow(), 0);
}

TEST_F(UserToolsPageTest, AFileThatIsNotAWholeCommandFileChangesNothingAndIsTold) {
    addThree();
    open();
    const std::vector<std::wstring> before = kept();
    // A whole file: the magic, 1, one entry with id 37000, kind 3 and prompt "One", and a closing
    // 0.
    const std::string whole = FileBytes().number(0x1234).number(1).entry(37000, 3, u"One").number(0).str();
    // Each case breaks one part: "no terminator" drops the last 4 bytes, the closing 0, and the
    // last case gives a string longer than the bytes left.
    const std::pair<const char*, std::string> cases[] = {
        {"no bytes", ""},
        {"another magic", FileBytes().number(0x4321).number(1).number(0).str()},
        {"no terminator", whole.substr(0, whole.size() - 4)},
        {"a string past the end",
         FileBytes().number(0x1234).number(1).number(37000).number(3).number(99).str()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile("broken.dvcmd", bytes);
        // The answer is for the prompt that tells of the bad file.
        answer(IDOK);
        EXPECT_FALSE(page_->ImportFrom(file("broken.dvcmd")));
        EXPECT_EQ(kept(), before);
        EXPECT_EQ(listed(), described());
    }
    answer(IDOK);
    // A file that is not there counts as one more bad file and is told the same way.
    EXPECT_FALSE(page_->ImportFrom(file("missing.dvcmd")));
    const auto told = journal("prompt");
    // One prompt for each broken file, plus one for the missing file.
    ASSERT_EQ(told.size(), std::size(cases) + 1);
    for (const auto& entry : told)
        EXPECT_NE(
            entry.get("text").find("is not a whole command file. The user commands have not been changed."),
            std::string::npos);
    EXPECT_EQ(kept(), before);
}

TEST_F(UserToolsPageTest, AnExportThatCannotBeWrittenIsToldAndLeavesTheOldFile) {
    addThree();
    open();
    const auto older = writeFile("kept.dvcmd", "an older file");
    // A plain file stands where the export's folder would be, so that path cannot be created.
    const auto blocker = writeFile("blocker", "a file where a folder should be");
    struct Case {
        const char* name;
        std::filesystem::path target;
        bool diskFull;
    };
    const Case cases[] = {
        {"a folder that cannot be", blocker / "tools.dvcmd", false},
        {"a full disk over an older file", older, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The injected failure reports ENOSPC, as a full disk would, while the older file is being
        // written over.
        if (c.diskFull)
            pal::test::injectWriteFailure(pal::test::WriteStep::DiskFull, ENOSPC);
        answer(IDOK);
        EXPECT_FALSE(page_->ExportTo(pal::path::fromNative(c.target)));
    }
    const auto told = journal("prompt");
    ASSERT_EQ(told.size(), std::size(cases));
    for (const auto& entry : told)
        EXPECT_NE(entry.get("text").find("could not be written"), std::string::npos);
    // The older file keeps its old content after the failed write.
    EXPECT_EQ(pal::test::readFile(older), "an older file");
    // Nothing was left behind under the path that could not be made.
    EXPECT_FALSE(std::filesystem::exists(blocker / "tools.dvcmd"));
}

} // namespace

// The folder chooser as a person uses it (keys and clicks in its tree, Ctrl for several folders,
// New folder) and as the responder answers it.
#include "dialog_fixture.h"

#include "pal/folder_dialog.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace folder_chooser_test {
namespace {

namespace fs = std::filesystem;
using controlstest::OwnedDialogTest;

constexpr int kTree = 0x0460;
constexpr int kChosenLine = 0x0461;

class FolderChooserTest : public OwnedDialogTest {
protected:
    void SetUp() override {
        OwnedDialogTest::SetUp();
        fs::create_directories(root() / "drive_c/Libraries/Bolts");
        fs::create_directories(root() / "drive_c/Libraries/Nuts");
        fs::create_directories(root() / "drive_c/Libraries/Washers");
        request.owner = owner;
        request.initial = L"C:\\Libraries";
        request.title = L"Libraries";
        request.multiple = true;
    }

    // Runs one step at each idle of the dialog, in turn.
    void steps(std::vector<std::function<void(HWND)>> list) {
        pending_ = std::move(list);
        nextStep_ = 0;
        armNextStep();
    }

    // The fixture takes the idle action away as it runs it: each step arms the one after it.
    void armNextStep() {
        onIdle = [this](HWND dialog) {
            if (nextStep_ >= pending_.size())
                return;
            armNextStep();
            pending_[nextStep_++](dialog);
        };
    }

    // A key with at most one modifier held; the step runs after this call has returned.
    static std::function<void(HWND)> key(int k, int modifier = 0) {
        return [k, modifier](HWND) {
            if (modifier != 0)
                pal::test::pressKey(k, {modifier});
            else
                pal::test::pressKey(k, {});
        };
    }

    // The screen point of a row's label in the tree.
    static POINT labelOf(HWND dialog, HTREEITEM item) {
        RECT r{};
        std::memcpy(&r, &item, sizeof item);
        SendDlgItemMessageW(dialog, kTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 6, (r.top + r.bottom) / 2};
        ClientToScreen(GetDlgItem(dialog, kTree), &p);
        return p;
    }
    static HTREEITEM caret(HWND dialog) {
        return reinterpret_cast<HTREEITEM>(
            SendDlgItemMessageW(dialog, kTree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    }
    static HTREEITEM next(HWND dialog, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(
            SendDlgItemMessageW(dialog, kTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }

    pal::folderdialog::Request request;

private:
    std::vector<std::function<void(HWND)>> pending_;
    std::size_t nextStep_ = 0;
};

// The tree opens at the folder asked for, on its drive; the arrows walk it, Ctrl adds the folder
// walked to, a click without Ctrl starts again, and a Ctrl+click adds another.
TEST_F(FolderChooserTest, APersonChoosesSeveralFoldersWithCtrl) {
    std::vector<std::wstring> lines;
    std::wstring drive;
    const auto line = [&](HWND dialog) { lines.push_back(textOf(GetDlgItem(dialog, kChosenLine))); };
    steps({
        [&](HWND dialog) {
            line(dialog);
            wchar_t text[16] = L"";
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = reinterpret_cast<HTREEITEM>(
                SendDlgItemMessageW(dialog, kTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            item.pszText = text;
            item.cchTextMax = 16;
            SendDlgItemMessageW(dialog, kTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            drive = text;
            pal::test::pressKey(VK_RIGHT);
        },
        key(VK_DOWN),
        key(VK_DOWN, VK_CONTROL),
        [&](HWND dialog) {
            line(dialog);
            // Washers, clicked alone: the choice starts again.
            const HTREEITEM washers = next(dialog, caret(dialog));
            pal::test::click(labelOf(dialog, washers));
        },
        [&](HWND dialog) {
            line(dialog);
            const HTREEITEM nuts = reinterpret_cast<HTREEITEM>(SendDlgItemMessageW(
                dialog, kTree, TVM_GETNEXTITEM, TVGN_PREVIOUS, reinterpret_cast<LPARAM>(caret(dialog))));
            pal::test::keyDown(VK_CONTROL);
            pal::test::click(labelOf(dialog, nuts));
            pal::test::keyUp(VK_CONTROL);
        },
        [&](HWND dialog) {
            line(dialog);
            pal::test::pressKey(VK_RETURN);
        },
    });
    const std::vector<std::wstring> chosen = pal::folderdialog::choose(request);
    EXPECT_EQ(drive, L"C:");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"C:\\Libraries");
    EXPECT_EQ(lines[1], L"C:\\Libraries\\Bolts; C:\\Libraries\\Nuts");
    EXPECT_EQ(lines[2], L"C:\\Libraries\\Washers");
    EXPECT_EQ(lines[3], L"C:\\Libraries\\Washers; C:\\Libraries\\Nuts");
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"C:\\Libraries\\Washers\\", L"C:\\Libraries\\Nuts\\"}));
    EXPECT_EQ(journal("prompt").back().get("by"), "input");
}

// Where one folder is asked for, Ctrl does not add a second.
TEST_F(FolderChooserTest, CtrlAddsNothingWhereOneFolderIsAskedFor) {
    request.multiple = false;
    steps({key(VK_RIGHT), key(VK_DOWN), key(VK_DOWN, VK_CONTROL), key(VK_RETURN)});
    EXPECT_EQ(pal::folderdialog::choose(request), std::vector<std::wstring>{L"C:\\Libraries\\Nuts\\"});
}

// New folder makes "New folder" in the folder selected and lets the person name it; the named
// folder is the one chosen. A second one takes the next free name.
TEST_F(FolderChooserTest, NewFolderIsMadeInTheSelectedFolderAndNamedThere) {
    request.multiple = false;
    std::wstring line;
    steps({
        key('N', VK_MENU),
        [&](HWND) {
            for (const wchar_t c : std::wstring(L"SCREWS"))
                pal::test::pressKey(c);
            pal::test::pressKey(VK_RETURN);
        },
        [&](HWND dialog) {
            line = textOf(GetDlgItem(dialog, kChosenLine));
            pal::test::pressKey(VK_RETURN);
        },
    });
    EXPECT_EQ(pal::folderdialog::choose(request), std::vector<std::wstring>{L"C:\\Libraries\\screws\\"});
    EXPECT_EQ(line, L"C:\\Libraries\\screws");
    EXPECT_TRUE(fs::is_directory(root() / "drive_c/Libraries/screws"));
    EXPECT_FALSE(fs::exists(root() / "drive_c/Libraries/New folder"));

    fs::create_directories(root() / "drive_c/Libraries/New folder");
    steps({key('N', VK_MENU), key(VK_ESCAPE), key(VK_RETURN)});
    EXPECT_EQ(pal::folderdialog::choose(request),
              std::vector<std::wstring>{L"C:\\Libraries\\New folder (2)\\"});
}

// The responder's answers: folders, OK for the initial folder, Cancel; and the answers the
// chooser cannot take.
TEST_F(FolderChooserTest, TheResponderChoosesCancelsOrIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> answer;
        bool multiple;
        bool mustExist;
        std::vector<std::wstring> chosen;
        bool refused;
    };
    const Case cases[] = {
        {"a folder", [&] { answer(L"C:\\Libraries\\Nuts"); }, false, true, {L"C:\\Libraries\\Nuts\\"}, false},
        {"OK", [&] { answer(1); }, false, true, {L"C:\\Libraries\\"}, false},
        {"Cancel", [&] { answer(2); }, false, true, {}, false},
        {"two folders",
         [&] { answer(L"C:\\Libraries\\Nuts|C:\\Libraries\\Bolts"); },
         true,
         true,
         {L"C:\\Libraries\\Nuts\\", L"C:\\Libraries\\Bolts\\"},
         false},
        {"two where one is asked",
         [&] { answer(L"C:\\Libraries\\Nuts|C:\\Libraries\\Bolts"); },
         false,
         true,
         {},
         true},
        {"a missing folder", [&] { answer(L"C:\\Nowhere"); }, false, true, {}, true},
        {"a missing folder, allowed",
         [&] { answer(L"C:\\Nowhere"); },
         false,
         false,
         {L"C:\\Nowhere\\"},
         false},
        {"another button", [&] { answer(7); }, false, true, {}, true},
    };
    allowRefusedAnswers = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request.multiple = c.multiple;
        request.mustExist = c.mustExist;
        c.answer();
        const std::size_t refusedBefore = journal("prompt.refused").size();
        EXPECT_EQ(pal::folderdialog::choose(request), c.chosen);
        EXPECT_EQ(journal("prompt.refused").size() > refusedBefore, c.refused);
    }
}

} // namespace
} // namespace folder_chooser_test

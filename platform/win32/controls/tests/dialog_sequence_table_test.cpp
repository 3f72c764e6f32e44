// The platform's whole message order around dialogs, as the dialog's procedure and its owner
// hear it: a modal dialog disables its owner before it is made and enables it again before it
// hides. Only the messages each row speaks of are compared, so painting and the layer's queries
// of itself stay out.
#include "recorder.h"

#include "pal/test/hooks.h"
#include "win/controls.h"

#include <gtest/gtest.h>

#include <set>

namespace controlstest {
namespace {

using usertest::optional;
using Seq = std::vector<std::string>;

constexpr WORD kEmptyTemplate = 330;
const pal::win::DialogTemplate kSequenceTemplates[] = {
    {kEmptyTemplate, L"Empty", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 10, 10, 100,
     50, nullptr, 0, L"MS Shell Dlg", 8},
};
const pal::win::DialogTemplateSet sequenceTemplates(kSequenceTemplates, std::size(kSequenceTemplates));

// The dialog's procedure writes down all it hears, as the window layer's recorder does; its
// timer ends it.
INT_PTR recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (auto* r = usertest::Recorder::current;
        r && r->recording && message != WM_GETTEXTLENGTH && message != WM_GETTEXT && message != WM_GETICON)
        r->log.push_back("dialog:" + usertest::messageName(message));
    if (message == WM_TIMER) {
        KillTimer(dialog, wParam);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

class DialogSequence : public usertest::RecordedTest {
protected:
    void SetUp() override {
        RecordedTest::SetUp();
        InitCommonControls();
        parent = create("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    }

    // The rows `got` holds of the messages `expected` speaks of, with the same windows.
    static Seq spokenOf(const Seq& got, const Seq& expected) {
        std::set<std::string> spoken;
        for (std::string row : expected) {
            if (const size_t mark = row.find(" ("); mark != std::string::npos)
                row.resize(mark);
            spoken.insert(row);
        }
        Seq out;
        for (const std::string& row : got)
            if (spoken.count(row))
                out.push_back(row);
        return out;
    }

    HWND parent = nullptr;
};

TEST_F(DialogSequence, AModalDialogDisablesItsOwnerFirstAndEnablesItBeforeItHides) {
    // The first idle moment starts the dialog's timer and lets it fall due.
    bool timed = false;
    recorder.hook = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (hwnd == parent && message == WM_ENTERIDLE && !timed) {
            timed = true;
            SetTimer(reinterpret_cast<HWND>(lParam), 1, 10, nullptr);
            pal::test::advanceClock(10);
        }
        return false;
    };
    take();
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kEmptyTemplate), parent, &recordingProc, 0), IDOK);
    recorder.hook = nullptr;
    const Seq expected = {"parent:WM_CANCELMODE",
                          "parent:WM_KILLFOCUS",
                          "parent:WM_ENABLE",
                          "dialog:WM_SETFONT",
                          "dialog:WM_INITDIALOG",
                          "dialog:WM_SHOWWINDOW",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_NCACTIVATE",
                          "dialog:WM_ACTIVATE",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_WINDOWPOSCHANGED",
                          optional("dialog:WM_NCCALCSIZE"),
                          optional("parent:WM_ENTERIDLE"),
                          optional("parent:WM_ENTERIDLE"),
                          "dialog:WM_TIMER",
                          "parent:WM_ENABLE",
                          "dialog:WM_WINDOWPOSCHANGING",
                          "dialog:WM_WINDOWPOSCHANGED",
                          "dialog:WM_NCACTIVATE",
                          "dialog:WM_ACTIVATE",
                          optional("dialog:WM_WINDOWPOSCHANGING"),
                          optional("dialog:WM_WINDOWPOSCHANGED"),
                          "parent:WM_SETFOCUS",
                          "dialog:WM_DESTROY",
                          "dialog:WM_NCDESTROY"};
    const Seq got = spokenOf(take(), expected);
    EXPECT_TRUE(usertest::sameOrder(got, expected)) << usertest::describeOrder(got, expected);
}

} // namespace
} // namespace controlstest

// The task bar's progress: each change journaled with its window, the state each window shows
// kept, and requests that make no sense refused without a trace.
#include "win/system/taskbar.h"

#include "pal/test/sandbox_test.h"

#include <cstdint>
#include <string>

namespace {

using Taskbar = pal::test::SandboxTest;

HWND fakeWindow(std::uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

TEST_F(Taskbar, ChangesAreJournaledAndEachWindowKeepsItsState) {
    ITaskbarList3* taskbar = GetTaskbarList3();
    ASSERT_NE(taskbar, nullptr);
    const HWND first = fakeWindow(0x1001), second = fakeWindow(0x1002);
    struct Step {
        HWND window;
        TBPFLAG state; // set, or for a value the state expected after it
        bool value;
        ULONGLONG completed, total;
        const char* journaled;
    };
    const Step steps[] = {
        {first, TBPF_INDETERMINATE, false, 0, 0, "indeterminate"},
        {second, TBPF_NORMAL, true, 3, 10, "normal"},
        {first, TBPF_NOPROGRESS, false, 0, 0, "none"},
        {second, TBPF_PAUSED, false, 0, 0, "paused"},
        {second, TBPF_PAUSED, true, 5, 10, "paused"}, // a value does not end the pause
        {first, TBPF_NORMAL, true, 10, 10, "normal"}, // a value on no progress shows it
        {first, TBPF_ERROR, false, 0, 0, "error"},
    };
    for (const Step& s : steps) {
        const HRESULT result = s.value ? taskbar->SetProgressValue(s.window, s.completed, s.total)
                                       : taskbar->SetProgressState(s.window, s.state);
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(taskbar->GetProgressState(s.window), s.state);
    }
    const auto entries = journal("taskbar.progress");
    ASSERT_EQ(entries.size(), std::size(steps));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].get("window"),
                  std::to_string(reinterpret_cast<std::uintptr_t>(steps[i].window)));
        EXPECT_EQ(entries[i].get("state"), steps[i].journaled);
        EXPECT_EQ(entries[i].has("total"), steps[i].value);
    }
    EXPECT_EQ(entries[1].get("completed"), "3");
    EXPECT_EQ(entries[1].get("total"), "10");
    taskbar->SetProgressState(first, TBPF_NOPROGRESS);
    taskbar->SetProgressState(second, TBPF_NOPROGRESS);
}

TEST_F(Taskbar, RequestsThatMakeNoSenseAreRefusedAndLeaveNoTrace) {
    ITaskbarList3* taskbar = GetTaskbarList3();
    const HWND window = fakeWindow(0x2001);
    EXPECT_EQ(taskbar->SetProgressState(nullptr, TBPF_NORMAL), E_INVALIDARG);
    EXPECT_EQ(taskbar->SetProgressState(window, static_cast<TBPFLAG>(3)), E_INVALIDARG);
    EXPECT_EQ(taskbar->SetProgressValue(nullptr, 1, 2), E_INVALIDARG);
    EXPECT_EQ(taskbar->SetProgressValue(window, 3, 2), E_INVALIDARG);
    EXPECT_EQ(taskbar->GetProgressState(window), TBPF_NOPROGRESS);
    EXPECT_TRUE(journal("taskbar.progress").empty());
}

} // namespace

/*
 * Tests the menu commands that apply a stored profile when none is stored, and the command that
 * resets all user settings. The reset command's collaborators are the application object, a host
 * application, and a kernel proxy. Each is replaced by a recorder that appends to one shared step
 * list reached through gRecord, so a test can check the order of save, command ending, reset and
 * restart. gRecord must point at the fixture's record from SetUp until TearDown, because every
 * override writes through it. The registry key and profile name of the global application object
 * are set per test, and they decide the subkey the reset is asked to clear.
 */
#include "ribbon/ProfileCommands.h"

#include "ribbon/FrameToolsApplication.h"

#include "DravikKernel/DravikServerAppProxy.h"
#include "pal/text.h"

#include "pal/test/sandbox_test.h"

#include "afxwin.h"

#include "pal/test/recording_cmd_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using pal::test::RecordingCmdUI;

// boxes returns every message box text in the prompt journal, oldest first, including those of
// earlier cases.
class ProfileCommands : public pal::test::SandboxTest {
protected:
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            if (entry.get("kind") == "MessageBox")
                texts.push_back(entry.get("text"));
        return texts;
    }
};

// With nothing stored, the apply commands for the first, fifth and tenth entries all return 0.
// Every entry's update disables it, 1200 included.
TEST_F(ProfileCommands, WithoutProfilesNothingIsAppliedAndEveryEntryIsDisabled) {
    for (auto apply : {ApplyProfileCommand<0>, ApplyProfileCommand<4>, ApplyProfileCommand<9>})
        EXPECT_EQ(apply(0), 0);
    for (UINT id : {1190u, 1199u, 1200u}) {
        RecordingCmdUI item;
        item.m_nID = id;
        UpdateApplyProfileCommand(&item);
        EXPECT_EQ(item.enabled, 0) << id;
    }
}

// The application, the kernel and the add-ons as the reset meets them, each step written to
// one list so that the order shows.
struct ResetRecord {
    std::vector<std::string> steps;
    // false makes SaveAllModified refuse, as when changed drawings are not saved.
    bool saveAgrees = true;
    // 1 is a successful reset and 0 a failed one, as the cases use them.
    int resetResult = 1;
};
// The overrides are virtual functions called by the command, with no way to pass the record in, so
// they reach it through this pointer. It must be set before any of them runs.
ResetRecord* gRecord = nullptr;

class ResettingApp : public CWinApp {
public:
    // The global application object whose registry key and profile name the reset command reads.
    ResettingApp() : CWinApp(L"Reset") {}
    // Records the save, and lets the reset go on only when the record agrees.
    BOOL SaveAllModified() override {
        gRecord->steps.push_back("save");
        return gRecord->saveAgrees ? TRUE : FALSE;
    }
};
ResettingApp gApp;

class ResetHost : public FrameToolsApplication {
public:
    size_t GetMainFrameCount() const override { return 1; }
    // Records the subkey the reset is asked to clear, and returns the scripted result.
    int ResetUserSettings(const std::wstring& subKey) override {
        gRecord->steps.push_back("reset " + pal::text::toUtf8(subKey));
        return gRecord->resetResult;
    }
    void Restart(bool keepState) override {
        gRecord->steps.push_back(keepState ? "restart keeping" : "restart");
    }
};

class EndingKernel : public DravikServerAppProxy {
public:
    // Records "end every command" only for a null document with all set; any other call shows as
    // "end some command".
    void TerminateAllCommands(CDvw32Doc* document, bool all) override {
        gRecord->steps.push_back(document == nullptr && all ? "end every command" : "end some command");
    }
};

class ResetSettingsCommandTest : public ProfileCommands {
protected:
    void SetUp() override {
        ProfileCommands::SetUp();
        gRecord = &record;
        // The reset's subkey is built from these two fields, which gives "SOFTWARE\\Acme\\Tool
        // 18.0" in the expected steps.
        setText(gApp.m_pszRegistryKey, L"Acme");
        setText(gApp.m_pszProfileName, L"Tool 18.0");
    }
    void TearDown() override {
        gRecord = nullptr;
        ProfileCommands::TearDown();
    }
    // Frees the field's previous text with free and stores a wcsdup copy, so the application
    // object can release it the same way.
    static void setText(LPCWSTR& field, const wchar_t* text) {
        std::free(const_cast<wchar_t*>(field));
        field = wcsdup(text);
    }
    ResetRecord record;
    ResetHost host;
    EndingKernel kernel;
};

// A refused question does nothing and returns 0. A refused save stops after the save and returns
// 1. A successful reset and a failed one both end every command, reset, and restart without
// keeping state; the failure also shows a second box.
TEST_F(ResetSettingsCommandTest, AsksBeforeAnythingAndEndsCommandsOnlyOnceNothingCanStopTheReset) {
    struct Case {
        const char* what;
        int reply;
        bool saveAgrees;
        int resetResult;
        int result;
        std::vector<std::string> steps;
        size_t boxes; // the question included
    };
    const std::string reset = "reset SOFTWARE\\Acme\\Tool 18.0";
    const Case cases[] = {
        {"declined", IDNO, true, 1, 0, {}, 1},
        {"the changed drawings not saved", IDYES, false, 1, 1, {"save"}, 1},
        {"reset", IDYES, true, 1, 0, {"save", "end every command", reset, "restart"}, 1},
        {"a failed reset is told, and the program restarts all the same",
         IDYES,
         true,
         0,
         0,
         {"save", "end every command", reset, "restart"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty step list with its own save and reset results.
        record = ResetRecord{{}, c.saveAgrees, c.resetResult};
        // Boxes build up over the cases, so only those shown after this count belong to the case.
        const size_t before = boxes().size();
        answer(c.reply);
        // The failure case shows a second box, which needs its own reply.
        if (c.boxes == 2)
            answer(IDOK);
        EXPECT_EQ(ResetSettingsCommand(0), c.result);
        EXPECT_EQ(record.steps, c.steps);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size() - before, c.boxes);
        // The first new box is always the question, asked before anything else happens.
        EXPECT_EQ(
            shown[before],
            "All your settings will be reset to their defaults and the program will restart. Continue?");
        if (c.boxes == 2) {
            EXPECT_EQ(shown.back(), "The user settings could not be reset.");
        }
    }
}

} // namespace

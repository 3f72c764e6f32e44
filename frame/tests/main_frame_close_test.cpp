// A main frame's close: each question that can refuse leaves everything as it was; the work of a
// close runs only once every question agreed.
#include "frame/MainFrameClose.h"

#include "afxwin.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/system_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dvframe::CloseOutcome;

// A close host that answers each question with the value in its fields. It appends a label to done
// for every step it is told to run, so a test can compare the exact order of the close.
struct Host : dvframe::CloseHost {
    CDocument* document = nullptr;
    bool canCloseFrame = true;
    bool shownElsewhere = false;
    bool saveAllModified = true;
    bool addOnsAllow = true;
    // Nesting depth of the message loop that PumpNesting reports. At 1 the close goes ahead; at 2
    // it is posted again.
    int nesting = 1;
    int frames = 1;
    bool mainFrame = true;
    // The active document's flag as each question saw it.
    std::vector<BOOL> modifiedWhenAsked;
    // Labels of the steps run, in call order. Questions that only answer, such as CanCloseFrame,
    // add nothing here.
    std::vector<std::string> done;

    void ActivateFrame() override { done.push_back("activate"); }
    void TerminateActiveDocumentCommands() override { done.push_back("terminate"); }
    int PumpNesting() const override { return nesting; }
    void RepostClose() override { done.push_back("repost"); }
    void KeepPaneWindowStates() override { done.push_back("panes"); }
    CDocument* GetActiveDocument() override { return document; }
    bool CanCloseFrame(CDocument& d) override {
        // The flag is read as the question is asked, so a later change by the close does not hide
        // what this question saw.
        modifiedWhenAsked.push_back(d.IsModified());
        return canCloseFrame;
    }
    bool ShownByAnotherMainFrame(CDocument&) override { return shownElsewhere; }
    bool SaveAllModified() override {
        // Records the active document's flag only when there is one. Hosts without a document
        // leave modifiedWhenAsked empty.
        if (document != nullptr)
            modifiedWhenAsked.push_back(document->IsModified());
        return saveAllModified;
    }
    bool IsApplicationMainFrame() const override { return mainFrame; }
    int NumMainFrames() const override { return frames; }
    bool AddOnsAllowExit() override { return addOnsAllow; }
    void ActivateNextMainFrame() override { done.push_back("next"); }
    void PrepareExit() override { done.push_back("exit"); }
    void ReleaseFrameViews() override { done.push_back("views"); }
    void SaveOpenDocuments() override { done.push_back("open-docs"); }
    void CloseAllDocuments() override { done.push_back("close-docs"); }
    void DestroyFrame() override { done.push_back("destroy"); }
};

// The steps that run before any question is answered. A refusal must stop right after them: they
// are the whole of done when a question says no.
const std::vector<std::string> kQuestionsOnly{"activate", "terminate", "panes"};

// One refusal per case with every other answer yes. The default host is the application's only
// main frame, so the add-on veto applies to the last close.
TEST(MainFrameClose, EachRefusalKeepsTheFramesAndTheModifiedFlag) {
    struct Case {
        const char* name;
        bool canCloseFrame, saveAllModified, addOnsAllow;
    };
    const Case cases[] = {
        {"the document refuses", false, true, true},
        {"the save question is cancelled", true, false, true},
        {"an add-on vetoes the last close", true, true, false},
    };
    for (const Case& c : cases) {
        CDocument document;
        document.SetModifiedFlag(TRUE);
        Host host;
        host.document = &document;
        host.canCloseFrame = c.canCloseFrame;
        host.saveAllModified = c.saveAllModified;
        host.addOnsAllow = c.addOnsAllow;
        EXPECT_EQ(dvframe::CloseMainFrame(host), CloseOutcome::Refused) << c.name;
        EXPECT_TRUE(document.IsModified()) << c.name;
        EXPECT_EQ(host.done, kQuestionsOnly) << c.name << ": nothing of the close ran";
    }
}

// The frame's own question sees the document modified. By the time SaveAllModified asks, the flag
// is already clear, so the application does not ask about the same document a second time.
TEST(MainFrameClose, TheActiveDocumentIsAskedOnlyOnce) {
    CDocument document;
    document.SetModifiedFlag(TRUE);
    Host host;
    host.document = &document;
    EXPECT_EQ(dvframe::CloseMainFrame(host), CloseOutcome::Closed);
    EXPECT_EQ(host.modifiedWhenAsked, (std::vector<BOOL>{TRUE, FALSE}))
        << "the application's question finds the document already answered";
    EXPECT_FALSE(document.IsModified());
}

// With a second main frame showing the document, the close answers for it without clearing its
// flag. The other frame still has to ask.
TEST(MainFrameClose, ADocumentAnotherMainFrameShowsKeepsItsModifiedFlag) {
    CDocument document;
    document.SetModifiedFlag(TRUE);
    Host host;
    host.frames = 2;
    host.document = &document;
    host.shownElsewhere = true;
    EXPECT_EQ(dvframe::CloseMainFrame(host), CloseOutcome::Closed);
    EXPECT_TRUE(document.IsModified()) << "the frame that closes it later asks about it";
}

// The last frame runs next, exit and close-docs as well as the common steps. A frame that is one
// of two and not the application's main frame skips those three and does not consult the add-ons.
// That is why addOnsAllow being false still ends in Closed.
TEST(MainFrameClose, TheLastFrameEndsTheApplicationOneOfTwoDoesNot) {
    Host last;
    EXPECT_EQ(dvframe::CloseMainFrame(last), CloseOutcome::Closed);
    EXPECT_EQ(last.done, (std::vector<std::string>{"activate", "terminate", "panes", "next", "exit", "views",
                                                   "open-docs", "close-docs", "destroy"}));

    Host oneOfTwo;
    oneOfTwo.frames = 2;
    oneOfTwo.mainFrame = false;
    oneOfTwo.addOnsAllow = false; // not asked: the application goes on
    EXPECT_EQ(dvframe::CloseMainFrame(oneOfTwo), CloseOutcome::Closed);
    EXPECT_EQ(oneOfTwo.done,
              (std::vector<std::string>{"activate", "terminate", "panes", "views", "open-docs", "destroy"}));
}

// Inside a nested loop the close only activates, ends the document's commands and posts itself
// again. It reports Retried, asks nothing and leaves the flag set.
TEST(MainFrameClose, ANestedLoopPostsTheCloseAgainAndAsksNothing) {
    CDocument document;
    document.SetModifiedFlag(TRUE);
    Host host;
    host.document = &document;
    host.nesting = 2;
    EXPECT_EQ(dvframe::CloseMainFrame(host), CloseOutcome::Retried);
    EXPECT_EQ(host.done, (std::vector<std::string>{"activate", "terminate", "repost"}));
    EXPECT_TRUE(host.modifiedWhenAsked.empty());
    EXPECT_TRUE(document.IsModified());
}

// The close's saves as another process sees the registry: none of them while the close writes,
// all of them once it has.
class MainFrameCloseSaves : public pal::test::SandboxTest {
protected:
    // Writes a registry value at PrepareExit and another at SaveOpenDocuments. It counts the
    // values visible from outside right after the second write and again at CloseAllDocuments.
    // Both counts start at -1, so a hook that never ran fails the comparisons.
    struct SavingHost : Host {
        explicit SavingHost(MainFrameCloseSaves& test) : test(test) {}
        void PrepareExit() override {
            Host::PrepareExit();
            test.save(L"Profiles");
        }
        void SaveOpenDocuments() override {
            Host::SaveOpenDocuments();
            test.save(L"OpenDocuments");
            seenWhileSaving = test.valuesSeenOutside();
        }
        void CloseAllDocuments() override {
            Host::CloseAllDocuments();
            seenOnceSaved = test.valuesSeenOutside();
        }
        MainFrameCloseSaves& test;
        int seenWhileSaving = -1, seenOnceSaved = -1;
    };

    // Creates or opens HKCU\Software\CloseSaves and stores the DWORD 1 under the given name. Each
    // distinct name adds one value, which is what the counts rely on.
    void save(const wchar_t* name) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\CloseSaves", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD one = 1;
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // A negative count means the outside view could not be read. That fails the test here, and the
    // value is still returned to the caller.
    static int valuesSeenOutside() {
        const int n = pal::test::registryValuesSeenOutside();
        EXPECT_GE(n, 0) << "the database could not be read from outside";
        return n;
    }
};

// "Before" gives a base count. While the close is inside SaveOpenDocuments, neither of its two
// writes may show from outside yet. By CloseAllDocuments both must show, making the count the base
// plus 2.
TEST_F(MainFrameCloseSaves, TheLastFramesSavesReachTheRegistryTogether) {
    save(L"Before");
    const int before = valuesSeenOutside();
    SavingHost host(*this);
    EXPECT_EQ(dvframe::CloseMainFrame(host), CloseOutcome::Closed);
    EXPECT_EQ(host.seenWhileSaving, before) << "the profiles' state showed before the documents' list";
    EXPECT_EQ(host.seenOnceSaved, before + 2) << "the saves are in before the documents close";
}

} // namespace

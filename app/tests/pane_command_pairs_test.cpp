// The commands that show panes, in the frame start-up makes: the product structure's command on
// the default bars and the twins' commands show the panes their windows paired them with, and
// three panes stay shut while the kernel cannot read the drawing's version.
#include "main_initialisation_fixture.h"

#include "DravikKernel/test/hooks.h"
#include "xtp/DockingPane.h"
#include "xtp/DockingPaneManager.h"

namespace dvapp::test {
namespace {

class PaneCommandPairsProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = false;
    bool checked = false;
};

class PaneCommandPairs : public MainInitialisation {
protected:
    void TearDown() override {
        dvkernel::test::setVersionNotSupported(false);
        MainInitialisation::TearDown();
    }
    CMainFrame* startedFrame() {
        if (!start())
            return nullptr;
        pal::test::pump();
        return onlyFrame();
    }
    // The pane shut, as a person closes it.
    static CXTPDockingPane* closedPane(CMainFrame* frame, int paneId) {
        CXTPDockingPane* pane = frame->GetPaneManager().FindPane(paneId);
        if (pane != nullptr && !pane->IsClosed())
            frame->GetPaneManager().ClosePane(pane);
        return pane;
    }
    static PaneCommandPairsProbe updated(CMainFrame* frame, UINT command) {
        PaneCommandPairsProbe probe;
        probe.m_nID = command;
        frame->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe;
    }
};

// Each command is offered while its pane is shut, and shows and selects it as a click on its
// button does; the product structure's is a kernel command outside the frame's pane commands,
// which only its pane window's pairing makes act.
TEST_F(PaneCommandPairs, EachStructureCommandShowsThePaneItsWindowPairedItWith) {
    CMainFrame* frame = startedFrame();
    ASSERT_NE(frame, nullptr);
    struct Case {
        UINT command;
        int paneId;
    };
    for (const Case c : {Case{1553, 1020}, Case{795, 1022}, Case{796, 1023}}) {
        CXTPDockingPane* pane = closedPane(frame, c.paneId);
        ASSERT_NE(pane, nullptr) << c.paneId;
        ASSERT_TRUE(pane->IsClosed()) << c.paneId;
        const PaneCommandPairsProbe before = updated(frame, c.command);
        EXPECT_TRUE(before.enabled) << c.command;
        EXPECT_FALSE(before.checked) << c.command;

        frame->SendMessage(WM_COMMAND, c.command);
        pal::test::pump();
        EXPECT_FALSE(pane->IsClosed()) << c.command;
        EXPECT_TRUE(pane->IsSelected()) << c.command;
        EXPECT_TRUE(updated(frame, c.command).checked) << c.command;
    }
}

// The quality, background-tasks and generation-queue panes have nothing to show of a drawing of
// a version the kernel cannot read: their commands then leave them shut; another pane's command
// still acts.
TEST_F(PaneCommandPairs, AnUnsupportedVersionKeepsTheVersionBoundPanesShut) {
    CMainFrame* frame = startedFrame();
    ASSERT_NE(frame, nullptr);
    struct Case {
        UINT command;
        int paneId;
        bool unsupported;
        bool shows;
    };
    const Case cases[] = {
        {818, 1032, true, false}, {822, 1036, true, false}, {824, 1039, true, false}, {817, 1031, true, true},
        {818, 1032, false, true}, {822, 1036, false, true}, {824, 1039, false, true},
    };
    for (const Case& c : cases) {
        CXTPDockingPane* pane = closedPane(frame, c.paneId);
        ASSERT_NE(pane, nullptr) << c.paneId;
        dvkernel::test::setVersionNotSupported(c.unsupported);
        frame->SelectPaneForCommand(c.command);
        pal::test::pump();
        EXPECT_EQ(!pane->IsClosed(), c.shows) << c.command << (c.unsupported ? " unsupported" : "");
    }
}

} // namespace
} // namespace dvapp::test

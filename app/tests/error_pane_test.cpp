// The error pane of the running application: a drawing whose variables do not evaluate shows
// its messages in pane 1005, which pops up once for each drawing's list, carries an icon for
// its state and runs the diagnostics commands.
#include "main_initialisation_fixture.h"

#include "app/ErrorWindow.h"

#include "DravikKernel/ContainerErrors.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/HiddenErrors.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/Diagnostics.h"
#include "pal/path.h"
#include "pal/test/hooks.h"
#include "pal/test/snapshot.h"
#include "xtp/DockingPaneManager.h"
#include "xtp/PropExchange.h"

namespace dvapp::test {
namespace {

using Dravik::Variable;
using Dravik::VarType;

// The icon for each state, with and without blocked messages and hidden ones.
TEST(ErrorPaneIcon, TheStateBlockedAndHiddenChooseTheIcon) {
    // Each case pairs a state and the two flags with the icon number that ErrorWindow::IconFor
    // must return for them.
    struct Case {
        unsigned state;
        bool blocked, hidden;
        int icon;
    };
    // The table shows that for Messages the blocked flag alone keeps 784 while the hidden flag
    // switches it to 4152, and that ErrorsArrived gives 4152 whatever the flags are.
    const Case cases[] = {
        {ErrorWindow::NoMessages, false, false, 4153},    {ErrorWindow::NoMessages, true, false, 4152},
        {ErrorWindow::NoMessages, false, true, 4152},     {ErrorWindow::Messages, false, false, 784},
        {ErrorWindow::Messages, true, false, 784},        {ErrorWindow::Messages, false, true, 4152},
        {ErrorWindow::ErrorsArrived, false, false, 4152}, {ErrorWindow::ErrorsArrived, true, true, 4152},
        {ErrorWindow::NotSet, false, false, 4153},        {ErrorWindow::NotSet, false, true, 4152},
    };
    // The streamed text names the failing case, because a bare mismatch of two icon numbers would
    // not say which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorWindow::IconFor(c.state, c.blocked, c.hidden), c.icon)
            << "state " << c.state << " blocked " << c.blocked << " hidden " << c.hidden;
}

class ErrorPane : public MainInitialisation {
protected:
    // Restores the shared state that the tests change, so that a later test starts with no hidden
    // messages and with diagnostics off.
    void TearDown() override {
        // The loop runs over a std::set built from the hidden list, because Show changes that list
        // while the loop is still walking it.
        for (const std::wstring& message : std::set<std::wstring>(GetHiddenErrorCont().GetHidden()))
            GetHiddenErrorCont().Show(message);
        // The tests that add elements turn diagnostics on to get a second message, so TearDown
        // turns it off again.
        GetSettings().diagnostics = false;
        MainInitialisation::TearDown();
    }

    // A drawing whose "gap" uses a variable it does not have.
    std::wstring writeBrokenDrawing(const std::string& name) {
        // The content holds width = 120 and gap = width-margin, and nothing defines margin; that
        // is why gap gives the one message that rowText(0) reads back.
        CDvw32Doc document;
        document.Cont2D()->LoadContent({},
                                       {Variable{VarType::Real, L"width", L"120", 120.0},
                                        Variable{VarType::Real, L"gap", L"width-margin", 0.0}},
                                       {});
        const std::wstring path = pal::path::fromNative(root() / name);
        std::wstring error;
        // EXPECT is used here rather than ASSERT, because gtest's ASSERT macros can only return
        // from functions that return void.
        EXPECT_TRUE(Dravik::grb::SaveFile(document, path, &error)) << pal::path::toNative(error);
        return path;
    }
    // The program up with the pane made and then closed.
    bool startWithClosedPane() {
        // Each call starts the program, so the case loop in
        // HidingTheSelectedMessagesFollowsTheAnswer calls stop() before it comes back here.
        if (!start())
            return false;
        pal::test::pump();
        frame = onlyFrame();
        if (frame == nullptr)
            return false;
        // A fixed frame size of 1400 by 900 keeps the docking layout the same from run to run.
        frame->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER | SWP_NOACTIVATE);
        frame->SendMessage(WM_COMMAND, 784, 0); // the pane's show command makes it
        pal::test::pump();
        // Showing the pane is what creates the ErrorWindow, so both the pane and the window must
        // exist before the pane can be closed.
        if (pane() == nullptr || window() == nullptr)
            return false;
        // The pane starts closed, so the tests can tell when a drawing's messages pop it up.
        frame->GetPaneManager().ClosePane(ErrorWindow::kPaneId);
        pal::test::pump();
        return pane()->IsClosed();
    }
    CXTPDockingPane* pane() { return frame->GetPaneManager().FindPane(ErrorWindow::kPaneId); }
    // The dynamic_cast gives null when the application holds no ErrorWindow, and the callers check
    // for that with ASSERT_NE.
    ErrorWindow* window() { return dynamic_cast<ErrorWindow*>(app->GetErrorWindow(false)); }
    CDvw32Doc* open(const std::wstring& path) {
        // Pumping after the open lets the messages of the loaded drawing reach the pane before the
        // caller looks at it.
        auto* document = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(path.c_str()));
        pal::test::pump();
        return document;
    }
    std::wstring rowText(int row, int column = 0) {
        // std::get throws if the cell does not hold text, so a non-text cell fails the test
        // instead of comparing silently.
        return std::get<std::wstring>(
            window()->GetDialog()->GetList().GetModel()->GetData(row, column, dvpf::Role::Text));
    }

    // Set by startWithClosedPane; pane() dereferences it, so pane() may only be called after that
    // function has succeeded.
    CMainFrame* frame = nullptr;
};

TEST_F(ErrorPane, ADrawingsErrorsAppearInThePaneWhichPopsUpOnceForItsList) {
    ASSERT_TRUE(startWithClosedPane());
    CDvw32Doc* document = open(writeBrokenDrawing("broken.grb"));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->HaveErrorCont());
    dvpf::CDVDiagnosticsDialog* dialog = window()->GetDialog();
    ASSERT_NE(dialog, nullptr) << "the active drawing's list is the pane's";
    // Compares addresses: the pane shows the document's own error container and not a copy of it.
    EXPECT_EQ(&dialog->GetContainer(), &document->GetErrorCont());
    ASSERT_EQ(dialog->GetErrorCount(), 1);
    EXPECT_EQ(rowText(0), L"Variable \"gap\": the expression \"width-margin\" cannot be evaluated");
    EXPECT_EQ(rowText(0, 1), L"gap");
    EXPECT_FALSE(pane()->IsClosed()) << "the messages found on opening popped the pane up";
    EXPECT_TRUE(::IsWindowVisible(dialog->m_hWnd));

    // The person closes it with the pane's close command; a new error of the same drawing leaves
    // it closed but marks the icon.
    window()->SendMessage(WM_COMMAND, 1494, 0);
    // The close command must close the pane before the test can show that a later message leaves
    // it closed.
    ASSERT_TRUE(pane()->IsClosed());
    pal::test::pump();
    // With diagnostics on, the added line brings the count from 1 to 2 on the same list, so the
    // pane has already popped up for it once.
    GetSettings().diagnostics = true;
    document->Cont2D()->AddElement(
        Dravik::Element{Dravik::ElementKind::Line, 0, 0, L"", {10, 10, 10, 10}, L""});
    pal::test::pump();
    EXPECT_EQ(dialog->GetErrorCount(), 2);
    EXPECT_TRUE(pane()->IsClosed()) << "once for each list";
    EXPECT_EQ(window()->GetIconState(), ErrorWindow::ErrorsArrived);

    // Another drawing's list pops it up again.
    CDvw32Doc* second = open(writeBrokenDrawing("second.grb"));
    ASSERT_NE(second, nullptr);
    // A second drawing gets its own dialog, which becomes the pane's dialog while that drawing is
    // active.
    ASSERT_NE(window()->GetDialog(), dialog);
    EXPECT_FALSE(pane()->IsClosed());
    EXPECT_FALSE(::IsWindowVisible(dialog->m_hWnd)) << "the first drawing's list stands aside";

    // Back on the first drawing: its list again, with both messages.
    POSITION at = document->GetFirstViewPosition();
    CView* view = document->GetNextView(at);
    ASSERT_NE(view, nullptr);
    // Activating the first drawing's MDI frame is what brings its dialog back into the pane.
    frame->MDIActivate(view->GetParentFrame());
    pal::test::pump();
    EXPECT_EQ(window()->GetDialog(), dialog);
}

TEST_F(ErrorPane, AutoShowOffKeepsThePaneClosedAndTheSettingTravelsWithTheLayout) {
    ASSERT_TRUE(startWithClosedPane());
    ASSERT_TRUE(window()->IsAutoShow()) << "on by default";
    // Command 1603 toggles auto-show, so sending it twice turns it back to the value it had.
    window()->SendMessage(WM_COMMAND, 1603, 0);
    EXPECT_FALSE(window()->IsAutoShow());
    ASSERT_NE(open(writeBrokenDrawing("broken.grb")), nullptr);
    // With auto-show off a new drawing's message only marks the icon and does not open the pane.
    EXPECT_TRUE(pane()->IsClosed());
    EXPECT_EQ(window()->GetIconState(), ErrorWindow::ErrorsArrived);
    ASSERT_NE(window()->GetDialog(), nullptr);
    EXPECT_FALSE(window()->GetDialog()->IsCommandChecked(1603)) << "the tool bar shows it off";

    // Stored with the docking layout and read back into a new pane window; a layout without
    // the key leaves it on.
    for (const bool value : {false, true}) {
        // Toggles only when needed, so each pass starts with exactly the value it is about to
        // store.
        if (window()->IsAutoShow() != value)
            window()->SendMessage(WM_COMMAND, 1603, 0);
        // FALSE makes this node a store; the node at 163 is built with TRUE and reads that stored
        // XML back.
        CXTPPropExchangeXMLNode store(FALSE, nullptr, L"Pane");
        ASSERT_TRUE(window()->DoPropExchange(&store, pane()));
        const CString xml = store.GetXML();
        EXPECT_NE(std::wstring(xml.GetString()).find(L"ErrorWnd_AutoShow"), std::wstring::npos);
        CXTPPropExchangeXMLNode load(TRUE, nullptr, L"Pane");
        ASSERT_TRUE(load.LoadFromString(xml));
        // A default-constructed window has no handle, so only DoPropExchange can give it its
        // value.
        ErrorWindow restored;
        if (value)
            restored.SendMessage(WM_COMMAND, 1603, 0); // not yet made: no message reaches it
        ASSERT_TRUE(restored.DoPropExchange(&load, nullptr));
        EXPECT_EQ(restored.IsAutoShow(), value);
    }
    CXTPPropExchangeXMLNode empty(TRUE, nullptr, L"Pane");
    ASSERT_TRUE(empty.LoadFromString(L"<Pane/>"));
    ErrorWindow fresh;
    // Turns the live window off first, so that the fresh window's true can only come from the
    // default it keeps when the key is missing.
    window()->SendMessage(WM_COMMAND, 1603, 0);
    ASSERT_TRUE(fresh.DoPropExchange(&empty, nullptr));
    EXPECT_TRUE(fresh.IsAutoShow());
}

TEST_F(ErrorPane, HidingTheSelectedMessagesFollowsTheAnswer) {
    struct Case {
        int answer;
        bool hidden, blocked;
    };
    // IDCANCEL changes nothing, IDNO hides the message's text everywhere, and IDYES blocks the
    // variable gap in this drawing only.
    for (const Case c : {Case{IDCANCEL, false, false}, Case{IDNO, true, false}, Case{IDYES, false, true}}) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(startWithClosedPane());
        // Uses a separate file for each answer, so that no run opens a drawing written by an
        // earlier one.
        CDvw32Doc* document = open(writeBrokenDrawing("hide" + std::to_string(c.answer) + ".grb"));
        ASSERT_NE(document, nullptr);
        dvpf::CDVDiagnosticsDialog* dialog = window()->GetDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->GetList().SetSelectedRows({0});
        const unsigned iconBefore = window()->GetIconState();
        // Queues the reply for the prompt that command 1496 shows; a count of zero afterwards
        // proves the prompt was asked once.
        pal::test::pushAnswer(c.answer);
        window()->SendMessage(WM_COMMAND, 1496, 0);
        EXPECT_EQ(pal::test::pendingAnswers(), 0u) << "asked once";
        const std::wstring text = L"Variable \"gap\": the expression \"width-margin\" cannot be evaluated";
        EXPECT_EQ(GetHiddenErrorCont().IsHidden(text), c.hidden);
        EXPECT_EQ(document->GetErrorCont().GetBlockedObjects().count(L"gap") != 0, c.blocked);
        if (c.answer == IDCANCEL) {
            EXPECT_EQ(window()->GetIconState(), iconBefore) << "Cancel changes nothing";
            EXPECT_EQ(dialog->GetErrorCount(), 1);
        } else {
            EXPECT_EQ(window()->GetIconState(), ErrorWindow::NotSet) << "the next change recomputes the icon";
            // The list drops the message only after an idle pass, so the count is checked after
            // OnIdle.
            app->OnIdle(0);
            EXPECT_EQ(dialog->GetErrorCount(), 0) << "the message leaves the list";
        }
        if (c.answer == IDYES) {
            EXPECT_TRUE(document->GetErrorCont().IsAllMessagesBlocked());
        }
        // Shows the text again before the next case, because otherwise the hidden list would carry
        // over into it.
        GetHiddenErrorCont().Show(text);
        stop();
        pal::test::pump();
    }
}

TEST_F(ErrorPane, ThePaneWithMessagesForAPersonToSee) {
    ASSERT_TRUE(startWithClosedPane());
    // Diagnostics on, so that the added circle brings a second message and the snapshot shows two
    // rows.
    GetSettings().diagnostics = true;
    CDvw32Doc* document = open(writeBrokenDrawing("broken.grb"));
    ASSERT_NE(document, nullptr);
    document->Cont2D()->AddElement(
        Dravik::Element{Dravik::ElementKind::Circle, 0, 0, L"hole", {50, 50, 0}, L""});
    pal::test::pump();
    // Floating the pane at 700 by 230 fixes the size of the snapshot.
    frame->GetPaneManager().FloatPane(pane(), CRect(100, 100, 800, 330));
    frame->GetPaneManager().ShowPane(pane());
    pal::test::pump();
    app->OnIdle(0);
    pal::test::pump();
    ASSERT_NE(window()->GetDialog(), nullptr);
    EXPECT_EQ(window()->GetDialog()->GetErrorCount(), 2);
    // Selects the second row, so the image also shows how a selected row looks.
    window()->GetDialog()->GetList().SetSelectedRows({1});
    pal::test::pump();
    // The capture takes the root window that holds the floating pane, not only the list inside it.
    EXPECT_TRUE(pal::test::keepSnapshot(::GetAncestor(window()->m_hWnd, GA_ROOT), "error-pane"));
}

} // namespace
} // namespace dvapp::test

// The technical-requirements pane of the running application: command 823 shows it, it lists the
// requirements of the bundled sample drawing with its page column, follows the active drawing
// through the idle passes, and the kernel's request for the leaders command draws a leader that a
// save and a reopen keep.
#include "main_initialisation_fixture.h"

#include "app/ServerAppProxy.h"
#include "techreq/LeadersCmd.h"
#include "techreq/TechRequirementWindow.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/MarkContainer.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/View.h"
#include "pal/gdi.h"
#include "pal/test/hooks.h"
#include "pal/test/snapshot.h"
#include "xtp/DockingPaneManager.h"

namespace dvapp::test {
namespace {

class TechRequirementsPane : public MainInitialisation {
protected:
    // The program up with the sample open and the pane floating beside the frame.
    techreq::TechRequirementWindow* startWithSample(const std::wstring& sample) {
        if (!start())
            return nullptr;
        pal::test::pump();
        frame = onlyFrame();
        if (frame == nullptr)
            return nullptr;
        frame->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER | SWP_NOACTIVATE);
        document = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(sample.c_str()));
        if (document == nullptr)
            return nullptr;
        frame->SendMessage(WM_COMMAND, 823, 0);
        pal::test::pump();
        CXTPDockingPane* pane = frame->GetPaneManager().FindPane(1038);
        if (pane == nullptr)
            return nullptr;
        frame->GetPaneManager().FloatPane(pane, CRect(100, 100, 1000, 330));
        frame->GetPaneManager().ShowPane(pane);
        pal::test::pump();
        idle();
        return dynamic_cast<techreq::TechRequirementWindow*>(app->GetTechRequirementsWindow(false));
    }
    void idle() {
        app->OnIdle(0);
        pal::test::pump();
    }
    CMainFrame* frame = nullptr;
    CDvw32Doc* document = nullptr;
};

TEST_F(TechRequirementsPane, ListsTheSamplesRequirementsAndFollowsTheActiveDrawing) {
    techreq::TechRequirementWindow* pane = startWithSample(copySample("plate.grb"));
    ASSERT_NE(pane, nullptr) << "command 823 shows the pane and its window is the requirements pane";
    ASSERT_NE(pane->GetDialog(), nullptr);
    EXPECT_EQ(pane->GetDocument(), document);
    auto& dialog = *pane->GetDialog();
    auto& model = dialog.GetModel();
    ASSERT_EQ(model.GetRowCount(), 4);
    EXPECT_EQ(model.GetColumnCount(), 7) << "the sample's one sheet";
    EXPECT_EQ(std::get<std::wstring>(model.GetHeaderData(6, dvpf::Role::Text)), L"Лист 1");
    EXPECT_EQ(std::get<std::wstring>(model.GetData(2, 2, dvpf::Role::Text)), L"Поверхности\\Покрытие");
    EXPECT_EQ(dialog.GetActivePage(), 0);

    // What a person sees: the highlight on, one row selected and the pointer resting on another.
    dialog.GetHighlightToggle().SetChecked(true);
    dialog.GetModel().RefreshHighlight();
    auto& list = dialog.GetList();
    list.SetSelectedRows({1});
    const RECT row = list.GetCellRect(3, 3);
    list.PointerMovedTo({row.left + 40, (row.top + row.bottom) / 2});
    pal::test::pump();
    ASSERT_NE(list.GetHintImage(), nullptr);
    EXPECT_TRUE(pal::test::keepSnapshot(::GetAncestor(pane->m_hWnd, GA_ROOT), "tech-requirements-pane"));
    ICONINFO hint{};
    ASSERT_TRUE(::GetIconInfo(list.GetHintImage(), &hint));
    EXPECT_TRUE(pal::test::keepSnapshot(pal::gdi::surfaceOf(hint.hbmColor), "tech-requirements-hint"));
    ::DeleteObject(hint.hbmColor);
    ::DeleteObject(hint.hbmMask);

    // A requirement made meanwhile shows after the next idle pass.
    GetTechRequirementManager(document)->Create(L"Проверить плоскостность.", {}, {0});
    EXPECT_EQ(model.GetRowCount(), 4);
    idle();
    EXPECT_EQ(model.GetRowCount(), 5);

    // The drawing closed: the pane is empty.
    document->OnCloseDocument();
    pal::test::pump();
    idle();
    EXPECT_EQ(pane->GetDocument(), nullptr);
    EXPECT_EQ(model.GetRowCount(), 0);
}

TEST_F(TechRequirementsPane, TheKernelsLeadersRequestDrawsALeaderThatASaveAndAReopenKeep) {
    const std::wstring path = copySample("leaders.grb");
    techreq::TechRequirementWindow* pane = startWithSample(path);
    ASSERT_NE(pane, nullptr);
    auto& dialog = *pane->GetDialog();
    ASSERT_NE(DravikServerAppProxy::Instance(), nullptr);
    DravikServerAppProxy::Instance()->StartTechRequirementLeaders();
    ASSERT_NE(dialog.GetLeadersCommand(), nullptr);
    idle();
    ASSERT_EQ(dialog.GetMode(), techreq::TechRequirementDialog::Leaders);
    EXPECT_EQ(dialog.GetViewPage(), 0);
    TechRequirementManager& manager = *GetTechRequirementManager(document);
    const std::size_t before = manager.GetByIndex(1)->GetInscriptions().size();
    dialog.GetLeadersCommand()->AddLeader(1, 0);
    EXPECT_EQ(manager.GetByIndex(1)->GetInscriptions().size(), before + 1);
    dialog.GetLeadersCommand()->OnDvKeyPressed(1021);
    idle();
    EXPECT_EQ(dialog.GetMode(), techreq::TechRequirementDialog::Default);
    EXPECT_FALSE(document->IsInCommand());

    CDVView* view = dynamic_cast<CDVView*>(document->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->RedrawWindow();
    EXPECT_TRUE(pal::test::keepSnapshot(view->m_hWnd, "tech-requirements-leader", true));
    std::wstring error;
    ASSERT_TRUE(document->DoFileSave(&error));
    document->OnCloseDocument();
    pal::test::pump();
    auto* again = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetTechRequirementManager(again)->GetByIndex(1)->GetInscriptions().size(), before + 1);
}

// A person presses Create on the pane, the requirement editor is answered, and the new note
// stands on the sample's sheet; the frame's undo takes it away and redo brings it back, and a
// save and a reopen keep it. Selecting the inscribed requirement marks its leader on the drawing.
TEST_F(TechRequirementsPane, CreatePressedPutsANewNoteOnTheSheetThatUndoTakesAndASaveKeeps) {
    const std::wstring path = copySample("create.grb");
    techreq::TechRequirementWindow* pane = startWithSample(path);
    ASSERT_NE(pane, nullptr);
    auto& dialog = *pane->GetDialog();
    TechRequirementManager& manager = *GetTechRequirementManager(document);
    ASSERT_EQ(manager.GetCount(), 4u);
    auto* create = dialog.FindControl(L"Create");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create->GetHwnd(), nullptr);
    pal::test::pushAnswer(L"Проверить плоскостность: не более 0,1.");
    ::SendMessageW(create->GetHwnd(), BM_CLICK, 0, 0);
    pal::test::pump();
    idle();
    ASSERT_EQ(manager.GetCount(), 5u);
    const TechRequirement* made = manager.GetAll().back();
    EXPECT_EQ(made->GetText(), L"Проверить плоскостность: не более 0,1.");
    EXPECT_EQ(made->GetProperties().pages, std::vector<int>{0}) << "on the sheet the active view shows";
    EXPECT_EQ(dialog.GetModel().GetRowCount(), 5);
    EXPECT_EQ(document->Cont2D()->GetUndoName(), TechRequirement::GetUndoName(1));

    CDVView* view = dynamic_cast<CDVView*>(document->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The coating requirement's leader is marked while it is selected.
    auto& list = dialog.GetList();
    for (int row = 0; row < dialog.GetModel().GetRowCount(); ++row)
        if (!dialog.GetModel().GetRow(row)->GetInscriptions().empty()) {
            list.SetSelectedRows({row});
            list.OnSelectionChanged();
        }
    EXPECT_FALSE(document->Cont2D()->GetMarkContainer().GetMarks().empty());
    view->RedrawWindow();
    EXPECT_TRUE(pal::test::keepSnapshot(view->m_hWnd, "tech-requirements-created", true));
    EXPECT_TRUE(
        pal::test::keepSnapshot(::GetAncestor(pane->m_hWnd, GA_ROOT), "tech-requirements-pane-created"));

    frame->SendMessage(WM_COMMAND, 1115, 0); // Edit > Undo
    pal::test::pump();
    idle();
    EXPECT_EQ(manager.GetCount(), 4u);
    EXPECT_EQ(dialog.GetModel().GetRowCount(), 4);
    ASSERT_TRUE(document->Cont2D()->Redo());
    idle();
    EXPECT_EQ(manager.GetCount(), 5u);

    std::wstring error;
    ASSERT_TRUE(document->DoFileSave(&error));
    document->OnCloseDocument();
    pal::test::pump();
    auto* again = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(GetTechRequirementManager(again)->GetCount(), 5u);
    EXPECT_EQ(GetTechRequirementManager(again)->GetAll().back()->GetText(),
              L"Проверить плоскостность: не более 0,1.");
}

} // namespace
} // namespace dvapp::test

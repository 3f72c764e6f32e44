// DravikCad on the null display with a drawing open: the 3D tab's camera and quality
// drop-downs list what the kernel hands over, a person's pick reaches the kernel's questions,
// and the kernel reads the ribbon's copies in either display mode. The pictures are kept for a
// person to look at (DV_PAL_SNAPSHOTS).
#include "main_initialisation_fixture.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/Objects.h"
#include "frame/CommandBars.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "panels/RenderPopups.h"
#include "xtp/CommandBars.h"
#include "xtp/PopupBar.h"
#include "xtp/RibbonBar.h"
#include "xtp/RibbonGroup.h"
#include "xtp/RibbonTab.h"
#include "xtp/ToolBar.h"

#include <memory>

namespace dvapp::test {
namespace {

class RenderPopupsProgram : public MainInitialisation {
protected:
    static DravikServerAppProxy& kernel() { return *DravikServerAppProxy::Instance(); }

    // The frame in ribbon mode with its 3D tab selected; that tab's control of the id.
    template <class Control> Control* ribbonControl(CMainFrame* frame, int id) {
        auto* ribbon = DYNAMIC_DOWNCAST(CXTPRibbonBar, frame->GetRibbonBar());
        for (int t = 0; ribbon != nullptr && t < ribbon->GetTabCount(); ++t) {
            CXTPRibbonTab* tab = ribbon->GetTab(t);
            if (tab->GetCaption() != L"3D")
                continue;
            ribbon->GetControlTab()->SetSelectedItem(tab);
            frame->RecalcLayout();
            pal::test::pump();
            for (int g = 0; g < tab->GetGroups()->GetCount(); ++g)
                for (CXTPControl* control : *tab->GetGroups()->GetAt(g)->GetControls())
                    if (control->GetID() == id)
                        return dynamic_cast<Control*>(control);
        }
        return nullptr;
    }
    static POINT at(CXTPControl* control) {
        CRect rect = control->GetRect();
        control->GetParent()->ClientToScreen(&rect);
        return rect.CenterPoint();
    }
    // Drops the popup with a click and picks its entry with another.
    static void pick(CXTPControlPopup* popup, int entry, const char* snapshot = nullptr) {
        pal::test::click(at(popup));
        pal::test::pump();
        auto* bar = dynamic_cast<CXTPPopupBar*>(popup->GetCommandBar());
        ASSERT_TRUE(bar != nullptr && bar->IsOpen());
        ASSERT_GT(bar->GetControls()->GetCount(), entry);
        if (snapshot != nullptr) {
            EXPECT_TRUE(pal::test::keepSnapshot(bar->m_hWnd, snapshot));
        }
        pal::test::click(at(bar->GetControls()->GetAt(entry)));
        pal::test::pump();
    }
};

TEST_F(RenderPopupsProgram, ThePersonsCameraAndQualityReachTheKernel) {
    ASSERT_TRUE(start({copySample("plate.grb")}));
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    CDvw32Doc* document = DVGetActiveDoc();
    ASSERT_NE(document, nullptr);
    frame->GetRibbonCommandBars()->SetRibbonMode(true);
    frame->RecalcLayout();
    pal::test::pump();
    auto* camera = ribbonControl<OptixCameraPopup>(frame, 2041);
    auto* quality = ribbonControl<OptixQualityPopup>(frame, 2042);
    ASSERT_NE(camera, nullptr) << "the 3D tab's Photo group holds the camera";
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(kernel().GetSyspanelControl2042(), 2) << "the quality starts at its third level";
    EXPECT_EQ(quality->GetCaption(), L"High");
    // This kernel renders nothing: both follow their commands' state and are greyed.
    const std::wstring cannot = Dravik::I18n::Translate("commands.not_in_this_kernel");
    for (CXTPControl* control : {static_cast<CXTPControl*>(camera), static_cast<CXTPControl*>(quality)}) {
        EXPECT_FALSE(control->GetEnabled()) << control->GetID();
        EXPECT_NE(std::wstring(control->GetTooltip()).find(cannot), std::wstring::npos) << control->GetID();
        // As a kernel that renders would keep them: enabled for the person's picks below.
        control->SetFlags(control->GetFlags() | xtpFlagManualUpdate);
        control->SetEnabled(TRUE);
    }

    const CDVObject* front = document->Add3DObject(std::make_shared<Dravik::Camera3D>(17, L"Front"));
    const CDVObject* top = document->Add3DObject(std::make_shared<Dravik::Camera3D>(42, L"Top"));
    kernel().SetCameras({front, top}, nullptr);
    EXPECT_EQ(camera->GetCaption(), L"Default camera");
    EXPECT_EQ(kernel().GetSyspanelSelected3DObject(), nullptr) << "the default camera is no object";

    ASSERT_NO_FATAL_FAILURE(pick(camera, 2, "program-camera-drop-down"));
    EXPECT_EQ(kernel().GetSyspanelSelected3DObject(), top);
    EXPECT_EQ(camera->GetCaption(), L"Top");

    ASSERT_NO_FATAL_FAILURE(pick(quality, 0, "program-quality-drop-down"));
    EXPECT_EQ(kernel().GetSyspanelControl2042(), 0);
    EXPECT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "program-photo-group"));

    // The kernel's own 32-bit request names the camera as well.
    frame->SetSyspanelInt(document->Cont2D(), 2041, 17);
    EXPECT_EQ(kernel().GetSyspanelSelected3DObject(), front);
    frame->SetSyspanelInt(document->Cont2D(), 2041, 99);
    EXPECT_EQ(kernel().GetSyspanelSelected3DObject(), front) << "an unknown camera changes nothing";

    // With the classic tool bars shown, the kernel still reads the ribbon's copies.
    frame->GetRibbonCommandBars()->SetRibbonMode(false);
    frame->RecalcLayout();
    pal::test::pump();
    EXPECT_EQ(kernel().GetSyspanelSelected3DObject(), front);
    EXPECT_EQ(kernel().GetSyspanelControl2042(), 0);

    // A value the kernel hands every control: the camera shows the object of that id, quietly,
    // and the quality keeps its level.
    kernel().UpdateCommandBarControls(42);
    EXPECT_EQ(kernel().GetSyspanelSelected3DObject(), top);
    EXPECT_EQ(camera->GetCaption(), L"Top");
    EXPECT_EQ(kernel().GetSyspanelControl2042(), 0);
}

// A tool bar's copy of the quality, made when the bar was filled, starts at the same level as
// the ribbon's: its third level ticked and named.
TEST_F(RenderPopupsProgram, AToolBarsQualityStartsAtTheDefaultLevel) {
    ASSERT_TRUE(start());
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    frame->GetRibbonCommandBars()->SetRibbonMode(false);
    frame->RecalcLayout();
    pal::test::pump();
    CXTPCommandBars* bars = frame->GetCommandBars();
    OptixQualityPopup* quality = nullptr;
    for (int i = 0; quality == nullptr && i < bars->GetCount(); ++i)
        if (CXTPToolBar* bar = bars->GetAt(i);
            bar != frame->GetRibbonBar() && bar->GetType() == xtpBarTypeNormal)
            quality = dynamic_cast<OptixQualityPopup*>(bar->GetControls()->FindControl(2042));
    ASSERT_NE(quality, nullptr) << "a default tool bar holds the quality";
    EXPECT_EQ(quality->GetQuality(), OptixQualityPopup::kDefaultQuality);
    EXPECT_EQ(quality->GetCaption(), L"High");
    CXTPControls* levels = quality->GetCommandBar()->GetControls();
    ASSERT_GT(levels->GetCount(), OptixQualityPopup::kDefaultQuality);
    for (int i = 0; i < levels->GetCount(); ++i)
        EXPECT_EQ(levels->GetAt(i)->GetChecked() != FALSE, i == OptixQualityPopup::kDefaultQuality) << i;
}

} // namespace
} // namespace dvapp::test

// The camera and rendering-quality drop-downs: what they list, what a pick tells the frame, and
// what their copies take over.
#include "panels/RenderPopups.h"

#include "panel_fixture.h"

#include "DravikKernel/Objects.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "xtp/CommandBars.h"
#include "xtp/PopupBar.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A frame that records the commands 2041 and 2042 with the value the sender holds, and copies
// an executed control's value into the other copies, as the main frame does.
class RenderPopupsFrame : public panels::test::CopyingFrame {
public:
    // One recorded command: the control id and the Id field of the value held by the control found
    // for it. The defaulted comparison lets a test compare the whole vector against a braced list
    // such as {{2041, 17}}.
    struct Command {
        int id;
        std::int64_t value;
        bool operator==(const Command&) const = default;
    };
    // Filled in the order OnCommand sees the two ids; only the tests clear it.
    std::vector<Command> commands;

    // For ids 2041 and 2042 the value is read from the first entry of copies with that id. With
    // the order set in SetUp, a 2041 command therefore reads camera, not cameraCopy. Returning
    // TRUE keeps these two ids from the base frame; any other id goes on to CXTPFrameWnd.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (id == 2041 || id == 2042) {
            for (CXTPControl* copy : copies)
                if (copy->GetID() == id) {
                    commands.push_back({id, dynamic_cast<IDataExchange*>(copy)->GetValue()->Id});
                    break;
                }
            return TRUE;
        }
        return CXTPFrameWnd::OnCommand(wParam, lParam);
    }
};

class RenderPopups : public panels::test::PanelTest<RenderPopupsFrame> {
protected:
    RenderPopups() : PanelTest(L"Render popups", CRect(0, 0, 640, 360)) {}

    // Two top toolbars each get a camera popup under 2041 and a quality popup under 2042, so every
    // popup has one copy with the same id for the frame to carry values to. Only the quality
    // popups are initialised; the camera popups list nothing until SetCameras.
    void SetUp() override {
        SandboxTest::SetUp();
        // An assertion inside startApp only leaves startApp; this stops SetUp as well when
        // startApp failed.
        ASSERT_NO_FATAL_FAILURE(startApp());
        CXTPCommandBars* bars = app.frame->GetCommandBars();
        CXTPToolBar* photo = bars->Add(L"Photo", xtpBarTop);
        CXTPToolBar* second = bars->Add(L"Ribbon stand-in", xtpBarTop);
        camera = new OptixCameraPopup(bars);
        photo->GetControls()->Add(camera, 2041);
        quality = new OptixQualityPopup(bars);
        photo->GetControls()->Add(quality, 2042);
        cameraCopy = new OptixCameraPopup(bars);
        second->GetControls()->Add(cameraCopy, 2041);
        qualityCopy = new OptixQualityPopup(bars);
        second->GetControls()->Add(qualityCopy, 2042);
        // OnCommand takes the first copy whose id matches, so this order decides which control a
        // command is read from.
        app.frame->copies = {camera, quality, cameraCopy, qualityCopy};
        for (auto* each : {quality, qualityCopy})
            each->Initialize();
        // Lays the bars out so each control has a rect, which at() turns into a screen point to
        // click.
        app.frame->RecalcLayout();
        addDocuments();
        // cameras[0] is Front with id 17 and cameras[1] is Bird's eye with id 42. The tests'
        // expected ids and captions rest on this order.
        for (auto [id, name] : {std::pair{17, L"Front"}, std::pair{42, L"Bird's eye"}})
            cameras.push_back(active.Add3DObject(std::make_shared<Dravik::Camera3D>(id, name)));
    }
    std::vector<const CDVObject*> cameraList() const { return {cameras.begin(), cameras.end()}; }
    // Reads the entries of the popup's own command bar and marks a checked entry with " *", so
    // L"Front *" means Front is ticked. The result is empty while the bar holds no entries.
    static std::vector<std::wstring> captions(CXTPControlPopup& popup) {
        std::vector<std::wstring> all;
        for (CXTPControl* each : *popup.GetCommandBar()->GetControls())
            all.push_back(std::wstring(each->GetCaption()) + (each->GetChecked() ? L" *" : L""));
        return all;
    }
    // Where a person clicks a control: its middle, on the screen.
    static POINT at(CXTPControl* control) {
        CRect rect = control->GetRect();
        // GetRect is in the parent bar's client coordinates, so it is moved to the screen before
        // the click.
        control->GetParent()->ClientToScreen(&rect);
        return rect.CenterPoint();
    }
    // A click on the popup drops it; a click on its entry picks that.
    void pick(CXTPControlPopup& popup, int entry) {
        // pump lets the click's messages run before the popup is checked. Entries are counted from
        // 0 within the dropped bar. For the camera popup, entry 0 is the default camera, so entry
        // 1 picks Front.
        pal::test::click(at(&popup));
        pal::test::pump();
        ASSERT_TRUE(popup.GetPopuped());
        auto* bar = dynamic_cast<CXTPPopupBar*>(popup.GetCommandBar());
        ASSERT_TRUE(bar->IsOpen());
        pal::test::click(at(bar->GetControls()->GetAt(entry)));
        pal::test::pump();
    }

    OptixCameraPopup* camera = nullptr;
    OptixCameraPopup* cameraCopy = nullptr;
    OptixQualityPopup* quality = nullptr;
    OptixQualityPopup* qualityCopy = nullptr;
    std::vector<CDVObject*> cameras;
};

TEST_F(RenderPopups, TheCamerasHandedOverAreListedAfterTheDefaultWithTheCurrentOneTicked) {
    // Handing the list over sets the caption and current id at once but only marks the entries for
    // a rebuild. They are built when the drop-down opens, which clears NeedsRebuild.
    camera->SetCameras(cameraList(), cameras[1]);
    EXPECT_EQ(camera->GetCaption(), L"Bird's eye");
    EXPECT_EQ(camera->GetCurrent(), 42);
    EXPECT_TRUE(camera->NeedsRebuild());
    pal::test::click(at(camera));
    pal::test::pump();
    ASSERT_TRUE(camera->GetPopuped());
    EXPECT_EQ(captions(*camera), (std::vector<std::wstring>{L"Default camera", L"Front", L"Bird's eye *"}));
    EXPECT_FALSE(camera->NeedsRebuild());
    EXPECT_TRUE(pal::test::keepSnapshot(camera->GetCommandBar()->m_hWnd, "camera-drop-down"));
    // Closes the drop-down so none stays open for the steps below.
    app.frame->GetCommandBars()->ClosePopups();
    EXPECT_TRUE(app.frame->commands.empty()) << "handing cameras over tells the frame nothing";

    // No current camera: the default entry.
    camera->SetCameras(cameraList(), nullptr);
    EXPECT_EQ(camera->GetCaption(), L"Default camera");
    EXPECT_EQ(camera->GetCurrent(), 0);

    // Reset empties the list until the next hand-over: the drop-down is empty, the caption kept.
    camera->Reset();
    EXPECT_TRUE(camera->GetCameras().empty());
    EXPECT_EQ(camera->GetCurrent(), 0);
    EXPECT_TRUE(camera->NeedsRebuild());
    pal::test::click(at(camera));
    pal::test::pump();
    EXPECT_TRUE(captions(*camera).empty());
    app.frame->GetCommandBars()->ClosePopups();
}

TEST_F(RenderPopups, PickingACameraTellsTheFrameOnceAndEveryCopyShowsIt) {
    // Both copies get the same list with no current camera, so a pick on one can be carried into
    // the other.
    for (auto* each : {camera, cameraCopy})
        each->SetCameras(cameraList(), nullptr);
    ASSERT_NO_FATAL_FAILURE(pick(*camera, 1));
    // Exactly one command, carrying Front's id 17, although two controls share 2041.
    EXPECT_EQ(app.frame->commands, (std::vector<RenderPopupsFrame::Command>{{2041, 17}}));
    EXPECT_EQ(camera->GetCurrent(), 17);
    EXPECT_EQ(camera->GetCaption(), L"Front");
    EXPECT_EQ(cameraCopy->GetCurrent(), 17) << "the copy takes the value without telling the frame";
    EXPECT_EQ(cameraCopy->GetCaption(), L"Front");
    EXPECT_FALSE(camera->GetPopuped());
    // The pick closes the drop-down and moves the tick from Default camera to Front.
    EXPECT_EQ(captions(*camera), (std::vector<std::wstring>{L"Default camera", L"Front *", L"Bird's eye"}));
}

TEST_F(RenderPopups, ACameraSetByTheKernelTellsTheFrameAndAnUnknownOneChangesNothing) {
    // The cases run in order on one popup: the -1 case expects 42 only because the case before it
    // set 42.
    camera->SetCameras(cameraList(), cameras[0]);
    const struct {
        SysPanelValue record;
        std::int64_t current;
        const wchar_t* caption;
    } cases[] = {
        {IntegerValue(42), 42, L"Bird's eye"}, // a 32-bit request carries the id too
        {IntegerValue(-1), 42, L"Bird's eye"}, // no such camera
        {IntegerValue(0), 0, L"Default camera"},
    };
    for (const auto& c : cases) {
        app.frame->commands.clear();
        camera->SetValue(nullptr, c.record); // no document is asked for
        EXPECT_EQ(camera->GetCurrent(), c.current) << c.record.Id;
        EXPECT_EQ(camera->GetCaption(), c.caption) << c.record.Id;
        // Even a request that names no camera sends one command.
        EXPECT_EQ(app.frame->commands.size(), 1u) << "the frame hears of every request";
    }
    // A record whose integer and id disagree: the id holds the camera.
    SysPanelValue record;
    record.Integer = 17;
    // 2^40 + 17 is 1099511627793, which names no camera, so the current id stays at 0 from the
    // last case. The Integer field of 17 is not used.
    record.Id = (std::int64_t{1} << 40) + 17;
    camera->SetValue(nullptr, record);
    EXPECT_EQ(camera->GetCurrent(), 0);
}

TEST_F(RenderPopups, ACopiedCameraPopupKeepsTheListButCopyingTheValueDoesNot) {
    camera->SetCameras(cameraList(), cameras[1]);
    // Clone hands back a control the test must release; the deleter calls InternalRelease when the
    // pointer leaves scope.
    std::unique_ptr<CXTPControl, void (*)(CXTPControl*)> clone(camera->Clone(FALSE),
                                                               [](CXTPControl* c) { c->InternalRelease(); });
    auto* copied = dynamic_cast<OptixCameraPopup*>(clone.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetCameras(), camera->GetCameras());
    EXPECT_EQ(copied->GetCurrent(), 42);
    // The clone has a command bar of its own whose entries are not built yet.
    EXPECT_TRUE(copied->NeedsRebuild());
    EXPECT_NE(copied->GetCommandBar(), camera->GetCommandBar()) << "each copy drops its own buttons";

    // The value alone: a popup that was never handed the cameras cannot show the camera.
    cameraCopy->CopyValueFrom(*camera);
    EXPECT_TRUE(cameraCopy->GetCameras().empty());
    EXPECT_EQ(cameraCopy->GetCurrent(), 0);
    cameraCopy->SetCameras(cameraList(), nullptr);
    cameraCopy->CopyValueFrom(*camera);
    EXPECT_EQ(cameraCopy->GetCurrent(), 42);
    EXPECT_TRUE(app.frame->commands.empty());
}

TEST_F(RenderPopups, TheCameraListDoesNotDropWhileTheBarsAreCustomised) {
    camera->SetCameras(cameraList(), nullptr);
    app.frame->GetCommandBars()->SetCustomizeMode(TRUE);
    // In customise mode OnSetPopup still answers TRUE, but nothing drops and the entries stay
    // unbuilt. The mode is turned off again afterwards.
    EXPECT_TRUE(camera->OnSetPopup(TRUE));
    EXPECT_FALSE(camera->GetPopuped());
    EXPECT_TRUE(camera->NeedsRebuild());
    app.frame->GetCommandBars()->SetCustomizeMode(FALSE);
}

TEST_F(RenderPopups, TheQualityStartsAtTheThirdLevelAndIgnoresLevelsItHasNot) {
    // Initialize in SetUp set level 2 and built the four entries, so captions needs no open
    // drop-down here.
    EXPECT_EQ(quality->GetQuality(), 2);
    EXPECT_EQ(quality->GetCaption(), L"High");
    EXPECT_EQ(captions(*quality), (std::vector<std::wstring>{L"Draft", L"Medium", L"High *", L"Best"}));
    // Levels run from 0 to 3, so 7, -1 and 4 each leave level 2 in place.
    for (int level : {7, -1, 4}) {
        quality->SetValue(nullptr, IntegerValue(level));
        EXPECT_EQ(quality->GetQuality(), 2) << level;
    }
    quality->SetValue(nullptr, IntegerValue(0));
    EXPECT_EQ(quality->GetQuality(), 0);
    EXPECT_EQ(quality->GetCaption(), L"Draft");
    EXPECT_TRUE(app.frame->commands.empty()) << "a level set from outside tells the frame nothing";
    // Reset returns to level 2, the initialised level, not to 0.
    quality->Reset();
    EXPECT_EQ(quality->GetQuality(), 2);
    // Built without command bars and never initialised, this popup reports level 0.
    OptixQualityPopup fresh;
    EXPECT_EQ(fresh.GetQuality(), 0) << "until it is initialised";
}

TEST_F(RenderPopups, PickingAQualityTellsTheFrameAndEveryCopy) {
    // Entry 3 is Best, level 3. The frame hears of it once, and the copy takes level 3 together
    // with its tick.
    ASSERT_NO_FATAL_FAILURE(pick(*quality, 3));
    EXPECT_EQ(app.frame->commands, (std::vector<RenderPopupsFrame::Command>{{2042, 3}}));
    EXPECT_EQ(quality->GetCaption(), L"Best");
    EXPECT_EQ(qualityCopy->GetQuality(), 3);
    EXPECT_EQ(captions(*qualityCopy), (std::vector<std::wstring>{L"Draft", L"Medium", L"High", L"Best *"}));
    // Reopened only for the snapshots; it is closed again before cloning.
    pal::test::click(at(quality));
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(quality->GetCommandBar()->m_hWnd, "quality-drop-down"));
    EXPECT_TRUE(pal::test::keepSnapshot(app.frame->m_hWnd, "render-popups-frame"));
    app.frame->GetCommandBars()->ClosePopups();

    // Unlike the camera clone, this clone already holds its four entries with Best ticked.
    std::unique_ptr<CXTPControl, void (*)(CXTPControl*)> clone(quality->Clone(FALSE),
                                                               [](CXTPControl* c) { c->InternalRelease(); });
    auto* copied = dynamic_cast<OptixQualityPopup*>(clone.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetQuality(), 3);
    EXPECT_EQ(captions(*copied), (std::vector<std::wstring>{L"Draft", L"Medium", L"High", L"Best *"}));
}

} // namespace

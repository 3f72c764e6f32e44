// The layer and coordinate-system controls of the system panel: what their drop-downs list,
// where a choice goes, a new layer named by the person, and the values every copy shows.
#include "panels/PickerDialogs.h"
#include "panels/SysPanelControls.h"

#include "panel_fixture.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Dravik;

// A frame that records the commands its controls send, with the value they point to, and that
// copies an executed control's value into the other copies, as the main frame does.
class PickerControlsFrame : public panels::test::CopyingFrame {
public:
    // One recorded command: the sender's id, the int32 that lParam pointed to (0 when lParam is
    // null), and whether the active drawing's 2D container was inside an undo block when the
    // command arrived.
    struct Command {
        int id;
        std::int32_t value;
        bool inUndoBlock;
    };
    std::vector<Command> commands;
    CDvw32Doc* document = nullptr;

    // Only the four ids the tests listen for are recorded and swallowed by returning TRUE; any
    // other command falls through to the base frame's handling.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // The tests below show where each comes from: 911 from the layer controls, 912 from the
        // coordinate controls, 2130 from the coordinate list's last entry, and 2875 from a
        // coordinate value below -1.
        if (id == 911 || id == 912 || id == 2130 || id == 2875) {
            commands.push_back({id, lParam != 0 ? *reinterpret_cast<const std::int32_t*>(lParam) : 0,
                                document != nullptr && document->Cont2D()->InUndoBlock()});
            return TRUE;
        }
        return CXTPFrameWnd::OnCommand(wParam, lParam);
    }
};

// The shell's side: the one frame, and the input form answered as the test says.
class PickerControlsModule : public panels::test::FrameModule {
public:
    std::optional<std::wstring> formAnswer; // none: the form is cancelled
    int forms = 0;
    // Counts every form shown and checks its caption, its two entries and the 255-character limit
    // of the second, where the new layer's name is typed. With an answer it writes that name into
    // the second entry and confirms; without one it cancels.
    int ShowSettingsDialog(HWND, unsigned caption,
                           std::vector<UIModuleProxy::SettingsEntry>& entries) override {
        ++forms;
        EXPECT_EQ(caption, 10123u);
        EXPECT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries.at(1).MaxLength, 255);
        if (!formAnswer)
            return IDCANCEL;
        entries.at(1).Text = *formAnswer;
        return IDOK;
    }
};

// The application's callback: an integer for the panel reaches every copy, as every frame's
// system panel and ribbon would take it.
class Kernel : public DravikServerAppProxy {
public:
    std::vector<CXTPControl*>* copies = nullptr;
    // Sets the value on every copy whose id matches, so the control that asked gets the value back
    // as well. copies must point at the frame's list before any call, and the cast relies on each
    // listed control implementing IDataExchange, as all four in SetUp do.
    void set_syspanel_int(DVDocument* document, int id, std::int32_t value) override {
        for (CXTPControl* copy : *copies)
            if (copy->GetID() == id)
                dynamic_cast<IDataExchange*>(copy)->SetValue(document, SysPanelValue{0.0, -1, value, L""});
    }
};

// Builds a layer element with the given name, state bytes and line width, always with color 3,
// ready for CreateElement.
std::shared_ptr<LAYER> layer(const wchar_t* name, std::array<std::uint8_t, 7> states = {}, double width = 0) {
    auto made = std::make_shared<LAYER>();
    made->name = name;
    made->states = states;
    made->lineWidth = width;
    made->color = 3;
    return made;
}

// One layer picker and one coordinate picker on the panel toolbar, plus a second pair with the
// same ids on another toolbar, so each test can check that a value reaches both.
class Pickers : public panels::test::PanelTest<PickerControlsFrame, PickerControlsModule> {
protected:
    Pickers() : PanelTest(L"Pickers", CRect(0, 0, 800, 420)) {}

    // startApp must run first because the frame exists only after it. The kernel callback and the
    // frame's document pointer are set before any control acts, and the controls are in place
    // before addDocuments makes the drawing active.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startApp());
        kernel.copies = &app.frame->copies;
        app.frame->document = &active;
        CXTPToolBar* panel = app.frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
        CXTPToolBar* second = app.frame->GetCommandBars()->Add(L"Ribbon stand-in", xtpBarTop);
        layers = new CLayerPopupControl;
        panel->GetControls()->Add(layers, 911);
        layersCopy = new CLayerPopupControl;
        second->GetControls()->Add(layersCopy, 911);
        lcs = new LCSPopupControl;
        panel->GetControls()->Add(lcs, 912);
        lcsCopy = new LCSPopupControl;
        second->GetControls()->Add(lcsCopy, 912);
        // The frame's copying and the kernel callback both walk this one vector, so a control left
        // out of it would never follow the others.
        app.frame->copies = {layers, layersCopy, lcs, lcsCopy};
        app.frame->RecalcLayout();
        addDocuments();

        DVDocument& c = *active.Cont2D();
        // Two pages, so that sheet A's coordinate list can be checked for leaving out what belongs
        // to sheet B.
        c.SetPages(
            {Page{PageKind::Sheet, 420, 297, L"Sheet A"}, Page{PageKind::Sheet, 297, 210, L"Sheet B"}});
        // The three layers, in list order 0, Contour, Axes: Contour has its fourth state byte set
        // and a 0.5 width, and Axes has its first, third and fifth.
        base = c.CreateElement(layer(L"0"));
        contour = c.CreateElement(layer(L"Contour", {0, 0, 0, 1, 0, 0, 0}, 0.5));
        axes = c.CreateElement(layer(L"Axes", {1, 0, 1, 0, 1, 0, 0}));
        // Systems on page 0 are listed and the page-1 system is not. boreLcs projects
        // projectedSystem, which is why the list later shows Bore axis where Model origin would
        // be.
        projectedSystem = system(L"Model origin", 0);
        freeSystem = system(L"Top face", 0);
        system(L"Other sheet's system", 1);
        boreLcs = point(L"Bore axis", 0, projectedSystem);
        point(L"Other sheet's axis", 1, -1);
        // Page 0 current and layer 0 shown is the starting state every test relies on.
        c.SetCurrentPage(0);
        setLayer(base);
    }
    // Creates a 3D coordinate system on the given page of the active drawing and returns its
    // element id.
    std::int64_t system(const wchar_t* name, std::uint32_t page) {
        auto made = std::make_shared<CoordinateSystem3D>();
        made->name = name;
        made->page = page;
        return active.Cont2D()->CreateElement(made);
    }
    // Creates a fixing point on a page, linked through projection to a system id (-1 for none),
    // and returns its id.
    std::int64_t point(const wchar_t* name, std::uint32_t page, std::int64_t projection) {
        auto made = std::make_shared<FIXING_POINT>();
        made->name = name;
        made->page = page;
        made->projection = projection;
        return active.Cont2D()->CreateElement(made);
    }
    // Sets both layer controls directly rather than through the frame; the first layer test still
    // counts exactly one command afterwards, so nothing is recorded here.
    void setLayer(std::int64_t id) {
        for (CLayerPopupControl* c : {layers, layersCopy})
            c->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, static_cast<std::int32_t>(id), L""});
    }
    // Reads column 0 of every row, in row order.
    static std::vector<std::wstring> texts(CListCtrl& list) {
        std::vector<std::wstring> all;
        for (int i = 0; i < list.GetItemCount(); ++i)
            all.push_back(std::wstring(list.GetItemText(i, 0)));
        return all;
    }
    // Clears every row first, so only the given rows end up selected and focused.
    static void selectOnly(CListCtrl& list, std::vector<int> rows) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Sends the dialog the WM_NOTIFY with NM_CLICK that a mouse click on the row would produce, so
    // the dialog's own handler runs without real input.
    static void click(CDialog& dialog, CListCtrl& list, int row) {
        NMITEMACTIVATE item{};
        item.hdr.hwndFrom = list.GetSafeHwnd();
        item.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
        item.hdr.code = NM_CLICK;
        item.iItem = row;
        dialog.SendMessage(WM_NOTIFY, item.hdr.idFrom, reinterpret_cast<LPARAM>(&item));
    }
    // Drops the layer list and picks the row with a click; -1 is the last row, the new layer.
    void pickLayerRow(int row) {
        layers->ShowLayerDialog();
        CLayerSelectDialog* dialog = layers->GetLayerDialog();
        ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
        // For example, with the four rows 0, Contour, Axes and New layer..., -1 becomes 3.
        if (row < 0)
            row = dialog->GetList().GetItemCount() - 1;
        selectOnly(dialog->GetList(), {row});
        click(*dialog, dialog->GetList(), row);
    }
    // The drawing's default layer, which a pick updates when nothing is selected.
    std::int32_t defaultLayer() { return active.GetDefaultParameters().GetDefaultLayer(); }

    Kernel kernel;
    CLayerPopupControl* layers = nullptr;
    CLayerPopupControl* layersCopy = nullptr;
    LCSPopupControl* lcs = nullptr;
    LCSPopupControl* lcsCopy = nullptr;
    // Element ids filled in by SetUp; -1 until then.
    std::int64_t base = -1, contour = -1, axes = -1, projectedSystem = -1, freeSystem = -1, boreLcs = -1;
};

// ---- layers -----------------------------------------------------------------------------------

TEST_F(Pickers, TheLayerListShowsTheDrawingsLayersAndAPickGoesToTheDefaultsTheCommandAndEveryCopy) {
    layers->ShowLayerDialog();
    CLayerSelectDialog* dialog = layers->GetLayerDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    // The control stays pressed while its drop-down is open.
    EXPECT_TRUE(layers->GetPressed());
    EXPECT_EQ(texts(dialog->GetList()),
              (std::vector<std::wstring>{L"0", L"Contour", L"Axes", L"New layer..."}));
    // GetSelection returns element ids, not row numbers.
    EXPECT_EQ(dialog->GetList().GetSelection(), std::vector<std::int64_t>{base})
        << "the shown layer is selected";
    CRect window;
    dialog->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), layers->GetDialogRect().Size()) << "the drop-down opens at the remembered size";
    ASSERT_TRUE(pal::test::keepSnapshot(app.frame->GetSafeHwnd(), "layer_panel"));
    ASSERT_TRUE(pal::test::keepSnapshot(dialog->GetSafeHwnd(), "layer_drop_down"));

    // The person makes it larger, then picks Axes.
    dialog->SetWindowPos(nullptr, 0, 0, 340, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    selectOnly(dialog->GetList(), {2});
    click(*dialog, dialog->GetList(), 2);
    // A click on a single selected row closes the drop-down and applies the choice to the control,
    // to the copy through the frame, and to the defaults, and sends one 911 command carrying the
    // Axes id.
    EXPECT_EQ(dialog->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(layers->GetPressed());
    EXPECT_EQ(layers->GetLayer(), axes);
    EXPECT_EQ(layersCopy->GetLayer(), axes) << "every copy shows it";
    EXPECT_EQ(defaultLayer(), axes);
    ASSERT_EQ(app.frame->commands.size(), 1u);
    EXPECT_EQ(app.frame->commands[0].id, 911);
    EXPECT_EQ(app.frame->commands[0].value, axes);
    EXPECT_EQ(layers->GetDialogRect().Size(), CSize(340, 260)) << "the next drop-down opens so";

    // The same layer again changes and sends nothing.
    pickLayerRow(2);
    // Still one command: the repeated pick sent nothing.
    EXPECT_EQ(app.frame->commands.size(), 1u);
}

TEST_F(Pickers, APickWithObjectsSelectedGoesToThemAndStillReachesTheOtherCopy) {
    // The Layer parameter's descriptor id, used to read the layer back from the object.
    const int layerId = ObjectParametersProvider::Instance().GetDescriptorByName(L"Layer")->Id;
    auto object = std::make_shared<CDVObject>();
    // With an object selected, the pick goes into that object's Layer parameter and the defaults
    // stay at 0.
    active.GetParameters().Selection.push_back(object);
    pickLayerRow(1);
    EXPECT_EQ(*object->GetParameterValue(layerId)->get<dveval::VariantParameter::Integer>(), contour);
    EXPECT_TRUE(app.frame->commands.empty()) << "the selection took it; no command hears of it";
    EXPECT_EQ(layersCopy->GetLayer(), contour) << "without this the copy would keep the old layer";
    // Picking Contour in the copy is therefore no change.
    EXPECT_EQ(defaultLayer(), 0);
}

TEST_F(Pickers, SeveralSelectedEntriesChangeNothing) {
    layers->ShowLayerDialog();
    CLayerSelectDialog* dialog = layers->GetLayerDialog();
    selectOnly(dialog->GetList(), {1, 2});
    // With two rows selected, neither a click nor Enter (IDOK) chooses anything, and the drop-down
    // stays open.
    click(*dialog, dialog->GetList(), 2);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(dialog->GetSafeHwnd(), nullptr);
    EXPECT_EQ(layers->GetLayer(), base);
    // Enter with one entry takes it and keeps the drop-down.
    selectOnly(dialog->GetList(), {1});
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(dialog->GetSafeHwnd(), nullptr);
    EXPECT_EQ(layers->GetLayer(), contour);
    // Becoming inactive closes it without a choice.
    selectOnly(dialog->GetList(), {2});
    // WA_INACTIVE closes the drop-down, and the layer stays Contour even though Axes is selected.
    dialog->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(dialog->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(layers->GetPressed());
    EXPECT_EQ(layers->GetLayer(), contour);
}

TEST_F(Pickers, ANewLayerIsNamedMadeInOneUndoStepAndApplied) {
    struct Case {
        const char* what;
        std::optional<std::wstring> answer;
        bool made;
        std::wstring message; // the message box's text, empty for none
    };
    // Only the last two answers make a layer. That shows the duplicate check tells case apart,
    // that leading and trailing blanks are removed, and that an answer of blanks alone acts like a
    // cancel, with no message.
    const Case cases[] = {
        {"cancelled", std::nullopt, false, L""},
        {"blanks", L"   \t ", false, L""},
        {"an existing name", L"Axes", false, L"A layer named \"Axes\" already exists."},
        {"300 characters", std::wstring(300, L'x'), false,
         L"A layer name has at most 255 characters and no control characters."},
        {"a control character", L"bad\x01name", false,
         L"A layer name has at most 255 characters and no control characters."},
        {"names differ by case", L"axes", true, L""},
        {"trimmed", L"  Hatching  ", true, L""},
    };
    for (const Case& c : cases) {
        module.formAnswer = c.answer;
        // Cases that expect a message box get IDOK ready as its answer.
        if (!c.message.empty())
            answer(IDOK);
        // Counts taken before each pick, so each case is checked by difference rather than by
        // absolute numbers.
        const std::size_t objects = active.Cont2D()->GetObjects().size();
        const std::size_t steps = active.Cont2D()->GetUndoCount();
        const std::int32_t before = layers->GetLayer();
        const std::size_t promptsBefore = journal("prompt").size();
        // The last row, New layer..., opens the name form.
        pickLayerRow(-1);
        // The drop-down closes in every case, whether a layer was made or not.
        EXPECT_EQ(layers->GetLayerDialog()->GetSafeHwnd(), nullptr) << c.what;
        EXPECT_EQ(active.Cont2D()->GetObjects().size(), objects + (c.made ? 1 : 0)) << c.what;
        EXPECT_EQ(active.Cont2D()->GetUndoCount(), steps + (c.made ? 1 : 0)) << c.what;
        const auto prompts = journal("prompt");
        EXPECT_EQ(prompts.size(), promptsBefore + (c.message.empty() ? 0 : 1)) << c.what;
        if (!c.message.empty() && !prompts.empty()) {
            EXPECT_EQ(prompts.back().get("text"), pal::text::toUtf8(c.message)) << c.what;
        }
        if (!c.made) {
            EXPECT_EQ(layers->GetLayer(), before) << c.what;
            continue;
        }
        const std::int32_t made = layers->GetLayer();
        ASSERT_NE(active.Cont2D()->GetSafeObject(made), nullptr) << c.what;
        // The name is stored after trimming: "  Hatching  " becomes Hatching, and "axes" keeps its
        // lower case.
        EXPECT_EQ(active.Cont2D()->GetSafeObject(made)->GetName(),
                  c.what == std::string("trimmed") ? L"Hatching" : L"axes");
        EXPECT_EQ(defaultLayer(), made) << c.what;
        EXPECT_EQ(layersCopy->GetLayer(), made) << c.what;
        // The new layer and its use make one undo step named New layer.
        EXPECT_EQ(active.Cont2D()->GetUndoName(), L"New layer") << c.what;
    }
    // One form per case, the cancelled one included.
    EXPECT_EQ(module.forms, static_cast<int>(std::size(cases)));
    // Undo takes the last layer away; the control then draws nothing for it.
    const std::int32_t last = layers->GetLayer();
    // The last case made Hatching, so undoing removes it while the control still holds its id.
    ASSERT_TRUE(active.Cont2D()->Undo());
    EXPECT_EQ(active.Cont2D()->GetSafeObject(last), nullptr);
    // Drawing with an id that no longer resolves must get through.
    layers->RedrawParent();
}

TEST_F(Pickers, TheLayerControlTakesOnlyItsFramesDrawing) {
    // A value from another frame's drawing, or from no drawing, leaves the layer at 0's id.
    layers->SetValue(other.Cont2D(), SysPanelValue{0.0, -1, static_cast<std::int32_t>(axes), L""});
    EXPECT_EQ(layers->GetLayer(), base);
    layers->SetValue(nullptr, SysPanelValue{0.0, -1, static_cast<std::int32_t>(axes), L""});
    EXPECT_EQ(layers->GetLayer(), base);
    // Reset empties the layer to -1.
    layers->Reset();
    EXPECT_EQ(layers->GetLayer(), -1);
    // Without a drawing nothing drops.
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    layers->ShowLayerDialog();
    // With no active drawing, the drop-down is either never made or has no window, and the button
    // is not pressed.
    EXPECT_TRUE(layers->GetLayerDialog() == nullptr || layers->GetLayerDialog()->GetSafeHwnd() == nullptr);
    EXPECT_FALSE(layers->GetPressed());
}

TEST_F(Pickers, StateIconsStopAtTheFirstThatDoesNotFit) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 7> states;
        double width;
        int room; // pixels right of the name
        std::vector<int> drawn;
    };
    // Each icon takes 15 pixels and must end strictly left of the edge. With room 46, the third
    // icon ends at 145, which is left of 146, so three are drawn; with room 45 the edge is 145, so
    // drawing stops after two even though later icons are set.
    const Case cases[] = {
        {"none set", {}, 0, 200, {}},
        {"every one", {1, 0, 1, 1, 1, 1, 1}, 0.3, 200, {546, 548, 550, 0, 556, 558, 554}},
        {"hidden by the second byte's low bits", {0, 2, 0, 0, 0, 0, 0}, 0, 200, {546}},
        {"the second byte's other bits", {0, 4, 0, 0, 0, 0, 0}, 0, 200, {}},
        {"room for three", {1, 0, 1, 1, 1, 1, 1}, 0.3, 3 * 15 + 1, {546, 548, 550}},
        {"an icon must end left of the edge", {1, 0, 1, 1, 1, 1, 1}, 0.3, 3 * 15, {546, 548}},
    };
    for (const Case& c : cases) {
        LAYER l;
        l.states = c.states;
        l.lineWidth = c.width;
        std::vector<int> drawn;
        // IconPlaces is static and takes the name's right end (100) and the edge (100 + room);
        // only the icon ids are compared, not their positions.
        for (const auto& [icon, x] : CLayerPopupControl::IconPlaces(l, 100, 100 + c.room))
            drawn.push_back(icon);
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

TEST_F(Pickers, TheLayerControlFollowsTheSelectionOrTheDefaults) {
    auto* view = new CDVView; // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 80, 200, 200), app.frame, 1));
    const int layerId = ObjectParametersProvider::Instance().GetDescriptorByName(L"Layer")->Id;
    // Contour is the default, so any case that falls back shows Contour.
    active.GetDefaultParameters().SetDefaultLayer(static_cast<std::int32_t>(contour), false);
    // Replaces the selection with one new object per id, each carrying that id as its Layer
    // parameter.
    auto select = [&](std::vector<std::int64_t> ids) {
        active.GetParameters().Selection.clear();
        for (std::int64_t id : ids) {
            auto object = std::make_shared<CDVObject>();
            object->SetParameterValue(layerId, dveval::VariantParameter(static_cast<std::int32_t>(id)));
            active.GetParameters().Selection.push_back(object);
        }
    };
    struct Case {
        const char* what;
        std::vector<std::int64_t> selected;
        unsigned flags;
        bool inCommand;
        std::int64_t shown;
    };
    const Case cases[] = {
        {"objects on one layer show it", {axes, axes}, 0, false, axes},
        {"objects on several show the default", {axes, base}, 0, false, contour},
        {"flag 0x20 is ignored", {axes}, 0x20, false, contour},
        {"a document in a command is ignored", {axes}, 0, true, contour},
        {"nothing selected shows the default", {}, 0, false, contour},
    };
    for (const Case& c : cases) {
        select(c.selected);
        if (c.inCommand)
            active.BeginCommand(L"LINE");
        // Event 515 with this drawing, these flags and this view makes the control read the
        // selection: a single shared layer is shown, and anything else falls back to the default.
        ApplicationEventArgs args(&active, c.flags, view);
        ApplicationEventManager::runEvent(515, args);
        // Called after every case, so the command begun for the inCommand case is ended before the
        // next case runs.
        active.EndCommand();
        EXPECT_EQ(layers->GetLayer(), c.shown) << c.what;
    }
    // Its own change (source 0) is not read back.
    select({axes});
    // Axes is selected, so still showing Contour after event 1037 proves the control did not read
    // its own change back.
    ObjectsPropertiesChangedArgs own(&active, 0, view);
    ApplicationEventManager::runEvent(1037, own);
    EXPECT_EQ(layers->GetLayer(), contour);
    view->DestroyWindow();
}

// ---- coordinate systems ---------------------------------------------------------------------

TEST_F(Pickers, TheCoordinateListOffersThePageItsSystemsAndTheCommandLast) {
    lcs->ShowLCSDialog();
    LCSSelectDialog* dialog = lcs->GetLCSDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    // The page's system is labelled with the current sheet's name; Bore axis takes Model origin's
    // place; page-1 entries are left out; the command entry comes last.
    const std::vector<std::wstring> expected = {
        I18n::Translate("PageCoordinateSystem") + L" (Sheet A)",
        L"Bore axis",
        L"Top face",
        I18n::Translate("CreateOrSelectCoordinateSystem"),
    };
    EXPECT_EQ(texts(dialog->GetList()), expected)
        << "other sheets' systems are left out, and the model's origin shows through its axis";
    bool selected = false;
    // GetSelectedObject returns the selected row's object and reports through the flag whether any
    // row is selected; row 0 carries page 0's own object.
    EXPECT_EQ(dialog->GetList().GetSelectedObject(&selected), active.Cont2D()->GetPageObject(0));
    EXPECT_TRUE(selected) << "the page's own system is the current one";
    ASSERT_TRUE(pal::test::keepSnapshot(app.frame->GetSafeHwnd(), "coordinate_panel"));
    ASSERT_TRUE(pal::test::keepSnapshot(dialog->GetSafeHwnd(), "coordinate_drop_down"));

    // A change that leaves nothing selected chooses nothing (not the last entry's command),
    // and picking the current entry again keeps the list open.
    dialog->GetList().SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_NE(dialog->GetSafeHwnd(), nullptr);
    dialog->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_NE(dialog->GetSafeHwnd(), nullptr);
    // Neither toggling row 0 off nor turning it back on sent a command.
    EXPECT_TRUE(app.frame->commands.empty());

    // The system the pointer is over is the one the drawing highlights.
    NMLISTVIEW hot{};
    hot.hdr.hwndFrom = dialog->GetList().GetSafeHwnd();
    hot.hdr.idFrom = LCSList::IDC_LIST;
    hot.hdr.code = LVN_HOTTRACK;
    hot.iItem = 1;
    // LVN_HOTTRACK over row 1 makes Bore axis the drawing's last found object.
    dialog->SendMessage(WM_NOTIFY, hot.hdr.idFrom, reinterpret_cast<LPARAM>(&hot));
    EXPECT_EQ(active.Cont2D()->GetLastFoundObject(), active.Cont2D()->GetSafeObject(boreLcs));
}

TEST_F(Pickers, EachKindOfEntryIsChosenItsOwnWay) {
    struct Case {
        const char* what;
        int row;
        std::int32_t start;
        bool madeLCS;
        std::vector<int> commands;
    };
    // start is the control's value before the drop-down opens. Row 0 from 5 checks that the page's
    // own entry resets to -1, and row 3 keeps -1 because only the command is sent.
    const Case cases[] = {
        {"a local system", 1, -1, false, {912}},
        {"the page's own", 0, 5, false, {912}},
        {"a model system gets a local one, in one step", 2, -1, true, {912}},
        {"the last entry starts the command", 3, -1, false, {2130}},
    };
    for (const Case& c : cases) {
        app.frame->commands.clear();
        lcs->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, c.start, L""});
        const std::size_t objects = active.Cont2D()->GetObjects().size();
        const std::size_t steps = active.Cont2D()->GetUndoCount();
        lcs->ShowLCSDialog();
        LCSSelectDialog* dialog = lcs->GetLCSDialog();
        ASSERT_NE(dialog->GetSafeHwnd(), nullptr) << c.what;
        CListCtrl& list = dialog->GetList();
        // Selecting the row alone, with no click, chooses it and closes the drop-down.
        list.SetItemState(c.row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_FALSE(lcs->GetPressed()) << c.what << ": the drop-down closed";
        std::vector<int> ids;
        for (const auto& command : app.frame->commands)
            ids.push_back(command.id);
        EXPECT_EQ(ids, c.commands) << c.what;
        EXPECT_EQ(active.Cont2D()->GetObjects().size(), objects + (c.madeLCS ? 1 : 0)) << c.what;
        EXPECT_EQ(active.Cont2D()->GetUndoCount(), steps + (c.madeLCS ? 1 : 0)) << c.what;
        switch (c.row) {
        case 0:
            EXPECT_EQ(lcs->GetLCS(), -1) << c.what;
            break;
        case 1:
            EXPECT_EQ(lcs->GetLCS(), boreLcs) << c.what;
            EXPECT_EQ(lcsCopy->GetLCS(), boreLcs) << c.what << ": every copy shows it";
            break;
        case 2: {
            // Row 2 is Top face, a model system, so choosing it creates a fixing point that
            // projects it, and that new point becomes the control's value.
            const auto* made =
                dynamic_cast<const FIXING_POINT*>(active.Cont2D()->GetSafeObject(lcs->GetLCS()));
            ASSERT_NE(made, nullptr) << c.what;
            EXPECT_EQ(made->projection, freeSystem) << c.what;
            EXPECT_TRUE(made->visible) << c.what;
            EXPECT_EQ(made->type, 2u) << c.what;
            EXPECT_TRUE(app.frame->commands.at(0).inUndoBlock)
                << c.what << ": the command hears of it inside the step";
            // The 912 command carries the new point's id, sent while its undo step was still open.
            EXPECT_EQ(app.frame->commands.at(0).value, lcs->GetLCS()) << c.what;
            break;
        }
        default:
            EXPECT_EQ(lcs->GetLCS(), c.start) << c.what << ": the value stays";
        }
    }
    // The made system now hides its model system from the list.
    lcs->ShowLCSDialog();
    // Four rows again: page, Bore axis, the new point in Top face's place, and the command.
    EXPECT_EQ(lcs->GetLCSDialog()->GetList().GetItemCount(), 4);
    lcs->CloseLCSDialog();
}

TEST_F(Pickers, AValueBelowMinusOneAsksTheFrameAgainAndKeepsMinusOne) {
    lcs->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, static_cast<std::int32_t>(boreLcs), L""});
    // SetLCS with -7 keeps -1 and sends command 2875 to the frame.
    lcs->SetLCS(-7);
    EXPECT_EQ(lcs->GetLCS(), -1);
    ASSERT_EQ(app.frame->commands.size(), 1u);
    EXPECT_EQ(app.frame->commands[0].id, 2875);
    EXPECT_EQ(lcsCopy->GetLCS(), -1) << "nobody else was told";
    // A stale value draws no text and drops nothing wrong.
    lcs->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, 9999, L""});
    lcs->RedrawParent();
    lcs->ShowLCSDialog();
    bool selected = true;
    EXPECT_EQ(lcs->GetLCSDialog()->GetList().GetSelectedObject(&selected), nullptr);
    EXPECT_FALSE(selected);
    lcs->CloseLCSDialog();
    // Without a drawing nothing drops, and a reset goes back to the page's system.
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    lcs->ShowLCSDialog();
    EXPECT_EQ(lcs->GetLCSDialog()->GetSafeHwnd(), nullptr);
    lcs->Reset();
    EXPECT_EQ(lcs->GetLCS(), -1);
}

// The end of a command resets the panel: the coordinate system stays while the frame shows a
// drawing, which has its systems still, and goes back to the page's own without one.
TEST_F(Pickers, AResetKeepsTheSystemWhileTheFrameShowsADrawing) {
    const auto bore = static_cast<std::int32_t>(boreLcs);
    // Reset keeps the bore system while the frame has a drawing, and falls back to -1 once it has
    // none.
    lcs->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, bore, L""});
    lcs->Reset();
    EXPECT_EQ(lcs->GetLCS(), bore);
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    lcs->Reset();
    EXPECT_EQ(lcs->GetLCS(), -1);
}

} // namespace

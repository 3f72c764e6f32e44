// Ribbon definitions applied onto a live ribbon of the library's tabs and groups and saved back;
// optional controls, the group's context entries and the ribbon-free controls; the bundled
// default state on a frame's ribbon, for a person to look at.
#include "DravikUI/Ribbon.h"
#include "DravikUI/XML.h"
#include "DravikUI/XMLDefinitions.h"
#include "DravikUI/XMLMainFrameState.h"

#include "XTToolkitPro.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace XML = Dravik::UI::XML;

// Frame whose OnCreate adds a ribbon of the library's RibbonBar class to its command bars;
// creation fails with -1 if the command bars cannot be set up or no ribbon is made, so SetUp's
// init fails rather than leaving ribbon null.
class Frame : public CXTPMDIFrameWnd {
public:
    Dravik::UI::RibbonBar* ribbon = nullptr;
    int OnCreate(LPCREATESTRUCTW lpcs) {
        if (CXTPMDIFrameWnd::OnCreate(lpcs) == -1 || !InitCommandBars())
            return -1;
        // The static_cast relies on Add making an object of the runtime class it is given.
        ribbon = static_cast<Dravik::UI::RibbonBar*>(
            GetCommandBars()->Add(L"Ribbon", xtpBarTop, RUNTIME_CLASS(Dravik::UI::RibbonBar)));
        return ribbon != nullptr ? 0 : -1;
    }
    // Every id from 1 to 60000 is routed to a no-op handler and enabled, so the controls the
    // definitions create are drawn enabled in the snapshots.
    void OnAnyCommand(UINT) {}
    void OnUpdateAny(CCmdUI* ui) { ui->Enable(TRUE); }

protected:
    // Left empty because the frame lives inside the App object; MFC's frame default deletes the
    // window object here, which would free a member.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CXTPMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(1, 60000, &Frame::OnAnyCommand)
ON_UPDATE_COMMAND_UI_RANGE(1, 60000, &Frame::OnUpdateAny)
END_MESSAGE_MAP()

using App = pal::test::OneFrameApp<Frame>;

// Fixture files are found under DV_SOURCE_DIR, or under the working directory when it is not set.
std::filesystem::path sourceFile(const std::string& relative) {
    const char* source = std::getenv("DV_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / relative;
}

class RibbonTest : public pal::test::SandboxTest {
protected:
    // The application run is started per test and the ribbon pointer taken from its frame only
    // after init succeeds; a failed ASSERT here skips the test body.
    void SetUp() override {
        SandboxTest::SetUp();
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
        ribbon = app.frame.ribbon;
    }
    // Product and mode go back to -1 and 0 first, since the default-state test changes these
    // settings and they outlive a test; then the app run is torn down before user state and
    // sandbox are reset.
    void TearDown() override {
        XML::SetProduct(-1);
        XML::SetMode(0);
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    // A failed load is reported with the file's name but still returns the state, so callers check
    // ribbonBar themselves.
    static Dravik::UI::MainFrameState load(const std::filesystem::path& file) {
        Dravik::UI::MainFrameState state;
        EXPECT_TRUE(state.loadDefault(file, XML::FormatVersion)) << file;
        return state;
    }
    static void snapshot(HWND hwnd, const std::string& name) {
        ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name));
    }

    App app{L"Ribbon definitions", CRect(20, 20, 1220, 420)};
    std::unique_ptr<pal::test::AppRun> run;
    Dravik::UI::RibbonBar* ribbon = nullptr;
};

TEST_F(RibbonTest, ADefinitionAppliedOntoTheRibbonSavesBackAsItWas) {
    const Dravik::UI::MainFrameState state = load(sourceFile("outside/DravikUI/tests/fixtures/xml/full.xml"));
    ASSERT_TRUE(state.ribbonBar);
    // Applying builds the tabs, groups and controls; pumping messages lets the ribbon lay itself
    // out before its state is read.
    state.ribbonBar->apply(ribbon, {});
    run->pump();

    ASSERT_EQ(ribbon->GetTabCount(), 3);
    auto* home = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->GetTab(0));
    ASSERT_NE(home, nullptr) << "the ribbon makes the library's tabs";
    EXPECT_TRUE(home->HasGUID(L"{84f3eaa9-60fb-4df4-ae1d-3f08a30223ae}"));
    EXPECT_FALSE(home->HasTags());
    auto* tables = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->GetTab(1));
    ASSERT_NE(tables, nullptr);
    EXPECT_TRUE(tables->HasTag(L"TABLE"));
    // A tab the user disabled stays on the ribbon but hidden.
    EXPECT_TRUE(tables->IsDisabledByUser());
    EXPECT_FALSE(tables->IsVisible());

    auto* create = dynamic_cast<Dravik::UI::RibbonGroup*>(home->GetGroups()->GetAt(0));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->GetCode(), 32);
    ASSERT_EQ(create->GetCount(), 4);
    // The group's second control is an optional split button; being hidden, it makes the group
    // show its option button.
    CXTPControl* split = create->GetAt(1);
    EXPECT_EQ(split->GetType(), xtpControlSplitButtonPopup);
    EXPECT_TRUE(Dravik::UI::IsOptionalControl(split));
    EXPECT_FALSE(split->IsVisible());
    EXPECT_TRUE(create->IsOptionButtonVisible()) << "a hidden optional control shows the option button";
    EXPECT_EQ(ribbon->GetQuickAccessControls()->GetCount(), 2);

    // Saving the live ribbon must give back what was applied, compared field by field: GUIDs,
    // captions, tags, the user's disabling, group codes and each control's id, tag and optional
    // state.
    XML::RibbonBar saved;
    saved.save(ribbon, XML::FormatVersion, {});
    ASSERT_EQ(saved.tabs.size(), 3u);
    for (std::size_t t = 0; t < saved.tabs.size(); ++t) {
        const XML::RibbonTab& a = saved.tabs[t];
        const XML::RibbonTab& b = state.ribbonBar->tabs[t];
        EXPECT_EQ(a.guid, b.guid);
        EXPECT_EQ(a.caption, b.caption);
        EXPECT_EQ(a.tags, b.tags);
        EXPECT_EQ(a.disabledByUser, b.disabledByUser);
        ASSERT_EQ(a.groups.size(), b.groups.size());
        for (std::size_t g = 0; g < a.groups.size(); ++g) {
            EXPECT_EQ(a.groups[g].guid, b.groups[g].guid);
            EXPECT_EQ(a.groups[g].code, b.groups[g].code);
            ASSERT_EQ(a.groups[g].controls.size(), b.groups[g].controls.size());
            for (std::size_t c = 0; c < a.groups[g].controls.size(); ++c) {
                EXPECT_EQ(a.groups[g].controls[c].id, b.groups[g].controls[c].id);
                EXPECT_EQ(a.groups[g].controls[c].tag, b.groups[g].controls[c].tag);
                EXPECT_EQ(a.groups[g].controls[c].optional, b.groups[g].controls[c].optional);
            }
        }
    }
    EXPECT_EQ(saved.quickAccess.size(), 2u);

    XML::Document document;
    // One tab written alone under a RibbonTab root and read back equals the tab as the
    // whole-ribbon save wrote it.
    XML::SaveRibbonTab(ribbon->GetTab(0), document.resetRoot(XML::TagNames::RibbonTab), {});
    XML::RibbonTab again;
    ASSERT_TRUE(again.load(document.root(), XML::FormatVersion));
    EXPECT_EQ(again, saved.tabs[0]) << "a tab written to a file reads back the same";
}

// Tabs read from a file of their own: one the ribbon has (by GUID) takes the file's caption
// and groups in its place, a new one goes at the end, and a file of no use changes nothing.
TEST_F(RibbonTest, TabsFromAFileReplaceTheirNamesakesAndAddTheRest) {
    const Dravik::UI::MainFrameState state = load(sourceFile("outside/DravikUI/tests/fixtures/xml/full.xml"));
    ASSERT_TRUE(state.ribbonBar);
    state.ribbonBar->apply(ribbon, {});
    ASSERT_EQ(ribbon->GetTabCount(), 3);

    const auto oneTab = writeFile("one-tab.xml", R"(<ribbonTab version="18.0.21.0"
        guid="{84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}" caption="Start">
      <ribbonGroup caption="Zeichnen"><button id="1065"/></ribbonGroup>
    </ribbonTab>)");
    // The file's root may be a single tab or a ribbonBar; the answer is the count of tabs read, 1
    // here, and the matching tab takes the file's caption and its one group.
    EXPECT_EQ(XML::LoadRibbonTabs(oneTab, ribbon, {}), 1);
    ASSERT_EQ(ribbon->GetTabCount(), 3) << "the tab is replaced, not added";
    EXPECT_EQ(ribbon->GetTab(0)->GetCaption(), CString(L"Start"));
    ASSERT_EQ(ribbon->GetTab(0)->GetGroups()->GetCount(), 1);
    EXPECT_EQ(ribbon->GetTab(0)->GetGroups()->GetAt(0)->GetCaption(), CString(L"Zeichnen"));

    const auto twoTabs = writeFile("two-tabs.xml", R"(<ribbonBar version="18.0.21.0">
      <ribbonTab guid="{84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}" caption="Anfang"/>
      <ribbonTab guid="{0B0B0B0B-1111-2222-3333-444444444444}" caption="Norm"/>
    </ribbonBar>)");
    // Two tabs read: the first GUID matches tab 0, renamed in place, and the unknown one is
    // appended at index 3, making four.
    EXPECT_EQ(XML::LoadRibbonTabs(twoTabs, ribbon, {}), 2);
    ASSERT_EQ(ribbon->GetTabCount(), 4);
    EXPECT_EQ(ribbon->GetTab(0)->GetCaption(), CString(L"Anfang"));
    auto* added = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->GetTab(3));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->HasGUID(L"{0B0B0B0B-1111-2222-3333-444444444444}"));
    EXPECT_EQ(added->GetCaption(), CString(L"Norm"));
    run->pump();
    snapshot(app.frame.m_hWnd, "ribbon-language-tabs");

    struct Useless {
        const char* name;
        const char* text;
    };
    // Malformed XML, a root of another kind and an empty file each read no tab; one file name is
    // rewritten for each.
    const Useless useless[] = {
        {"not XML", "<ribbonBar"},
        {"another root", "<toolBar id=\"5\"/>"},
        {"empty", ""},
    };
    for (const Useless& u : useless) {
        SCOPED_TRACE(u.name);
        EXPECT_EQ(XML::LoadRibbonTabs(writeFile("useless.xml", u.text), ribbon, {}), 0);
        EXPECT_EQ(ribbon->GetTabCount(), 4);
    }
    // A path that does not exist also reads nothing and leaves the four tabs.
    EXPECT_EQ(XML::LoadRibbonTabs(root() / "missing.xml", ribbon, {}), 0);
    EXPECT_EQ(ribbon->GetTabCount(), 4);
}

TEST_F(RibbonTest, OptionalControlsAreHiddenAndShownFromTheGroupsContextMenu) {
    CXTPRibbonTab* tab = ribbon->AddTab(L"Tab");
    auto* group = dynamic_cast<Dravik::UI::RibbonGroup*>(tab->AddGroup(L"Group"));
    ASSERT_NE(group, nullptr);
    CXTPControl* a = group->Add(xtpControlButton, 1065, L"New");
    CXTPControl* b = group->Add(xtpControlButton, 1001, L"Open");
    CXTPControl* label = group->Add(xtpControlLabel, 0, L"Label");
    // A command button can be optional; a label added with id 0 cannot.
    EXPECT_TRUE(Dravik::UI::CanBeOptional(a));
    EXPECT_FALSE(Dravik::UI::CanBeOptional(label)) << "a control without a command";

    // Once b is made optional and hidden, the group shows its option button.
    Dravik::UI::MakeControlOptional(b, true, true);
    EXPECT_TRUE(Dravik::UI::IsOptionalControl(b));
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(group->IsOptionButtonVisible());

    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(app.frame.GetCommandBars());
    // The context menu lists the group's two command controls and not the label, each ticked while
    // its control is shown.
    group->GetContextMenu(popup);
    ASSERT_EQ(popup->GetControlCount(), 2);
    EXPECT_EQ(popup->GetControl(0)->GetCaption(), L"New");
    EXPECT_TRUE(popup->GetControl(0)->GetChecked());
    EXPECT_FALSE(popup->GetControl(1)->GetChecked());
    // Executing b's entry shows it and ends its optional state; with no hidden optional control
    // left, the option button goes.
    popup->GetControl(1)->OnExecute();
    EXPECT_FALSE(Dravik::UI::IsOptionalControl(b));
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FALSE(group->IsOptionButtonVisible());
    popup->InternalRelease();

    Dravik::UI::MakeControlOptional(a, true, false);
    // The extra reference keeps a valid after RemoveControl lets go of it, so it can still be
    // asked about; the release at the end drops it.
    a->InternalAddRef();
    Dravik::UI::RemoveControl(a);
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_FALSE(Dravik::UI::IsOptionalControl(a)) << "a removed control is no longer the group's";
    EXPECT_FALSE(group->IsOptionButtonVisible());
    a->InternalRelease();
}

TEST_F(RibbonTest, AControlChangesTypeInItsPlaceAndKnowsItsIndex) {
    CXTPRibbonTab* tab = ribbon->AddTab(L"Tab");
    auto* group = dynamic_cast<Dravik::UI::RibbonGroup*>(tab->AddGroup(L"Group"));
    ASSERT_NE(group, nullptr);
    CXTPControl* first = group->Add(xtpControlButton, 1065, L"New");
    CXTPControl* second = group->Add(xtpControlButton, 1001, L"Open");
    second->SetBeginGroup(TRUE);
    second->SetParameter(L"<Lib>part.grb");
    Dravik::UI::MakeControlOptional(second, true, false);
    CXTPControl* loose = CXTPControl::CreateControl(xtpControlButton);

    // GetIndexOfControl gives the position in the owning collection, or -1 for a control in none
    // and for null.
    struct IndexCase {
        const char* name;
        const CXTPControl* control;
        int index;
    } const indexes[] = {
        {"first", first, 0}, {"second", second, 1}, {"in no collection", loose, -1}, {"none", nullptr, -1}};
    for (const IndexCase& c : indexes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dravik::UI::GetIndexOfControl(c.control), c.index);
    }

    EXPECT_FALSE(Dravik::UI::HasCustomizableCommandBar(second));
    // ChangeControlType makes a new control in the same slot, carrying over id, caption,
    // parameter, group start and optional state; the split kind gets a customisable command bar,
    // which the button had not.
    CXTPControl* split = Dravik::UI::ChangeControlType(second, xtpControlSplitButtonPopup);
    ASSERT_NE(split, nullptr);
    ASSERT_NE(split, second);
    EXPECT_EQ(group->GetAt(1), split);
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_EQ(split->GetType(), xtpControlSplitButtonPopup);
    EXPECT_EQ(split->GetID(), 1001);
    EXPECT_EQ(split->GetCaption(), L"Open");
    EXPECT_EQ(split->GetParameter(), L"<Lib>part.grb");
    EXPECT_TRUE(split->GetBeginGroup());
    EXPECT_TRUE(Dravik::UI::IsOptionalControl(split)) << "a hidden control stays hidden";
    EXPECT_TRUE(Dravik::UI::HasCustomizableCommandBar(split));
    auto* bar = dynamic_cast<CXTPControlPopup*>(split)->GetCommandBar();
    bar->GetControls()->Add(xtpControlButton, 1002);

    // Asking for the type a control already has returns that very control.
    EXPECT_EQ(Dravik::UI::ChangeControlType(split, xtpControlSplitButtonPopup), split) << "already that type";
    CXTPControl* button = Dravik::UI::ChangeControlType(split, xtpControlButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(group->GetAt(1), button);
    EXPECT_EQ(button->GetType(), xtpControlButton);
    EXPECT_EQ(button->GetID(), 1001);
    EXPECT_FALSE(Dravik::UI::HasCustomizableCommandBar(button));
    // A control in no collection cannot be replaced, so null comes back; the loose control's own
    // reference is released afterwards.
    EXPECT_EQ(Dravik::UI::ChangeControlType(loose, xtpControlPopup), nullptr) << "in no collection";
    loose->InternalRelease();
}

TEST_F(RibbonTest, TheBundledDefaultStateGivesTheRibbonItsTabs) {
    // Product 1 and mode 8 are set before loading; TearDown sets them back to -1 and 0.
    XML::SetProduct(1);
    XML::SetMode(8);
    const Dravik::UI::MainFrameState state = load(sourceFile("app/DefaultState.xml"));
    ASSERT_TRUE(state.ribbonBar);
    XML::RibbonBarApplicationParameters parameters;
    // The createControl hook answers null for every control it is asked about.
    parameters.createControl = [](const XML::Control&, CXTPCommandBar*) -> CXTPControl* { return nullptr; };
    state.ribbonBar->apply(ribbon, parameters);
    // The program names its commands; here each gets its id, so that the picture is readable.
    for (int t = 0; t < ribbon->GetTabCount(); ++t)
        for (int g = 0; g < ribbon->GetTab(t)->GetGroups()->GetCount(); ++g) {
            CXTPRibbonGroup* group = ribbon->GetTab(t)->GetGroups()->GetAt(g);
            for (int c = 0; c < group->GetCount(); ++c)
                group->GetAt(c)->SetCaption((L"Cmd " + std::to_wstring(group->GetAt(c)->GetID())).c_str());
            // Groups without a caption are named by their place in the tab, counting from 1.
            if (group->GetCaption().IsEmpty())
                group->SetCaption((L"Group " + std::to_wstring(g + 1)).c_str());
        }
    // Selecting the second tab, which the default state calls View, and recalculating the frame's
    // layout before pumping makes the snapshot show that tab laid out.
    ribbon->SetCurSel(1);
    app.frame.GetCommandBars()->RecalcFrameLayout();
    run->pump();

    // Each tab of the definition makes one ribbon tab, the first being the home tab found by its
    // GUID.
    EXPECT_EQ(ribbon->GetTabCount(), static_cast<int>(state.ribbonBar->tabs.size()));
    auto* home = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->GetTab(0));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->HasGUID(L"{84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}"));
    EXPECT_EQ(ribbon->GetSelectedTab()->GetCaption(), L"View");
    snapshot(app.frame.GetSafeHwnd(), "default-state-ribbon-3d");
}

} // namespace

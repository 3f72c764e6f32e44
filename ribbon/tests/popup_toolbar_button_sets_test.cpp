// The pop-up tool bars' sets as the ribbon page shows and edits them: captions, the order of the
// view's tree, the choices of a new set and the dialog that offers them, and the page's edits as
// the editor takes them.
#include "ribbon/PopupToolBarButtonSets.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Forms.h"
#include "DravikUI/FormsToolBar.h"
#include "pal/test/idle_script_owner.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_test.h"
#include "win/controls/combobox.h"
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageManager.h"
#include "xtp/PopupBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace {

using namespace Dravik::UI;
using Button = PopupToolBar::Button;

// Loads the English catalogue so that captions can be compared with English text; TearDown loads
// an empty catalogue again.
class ButtonSetsTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
    }
    void TearDown() override {
        Dravik::I18n::LoadCatalogue(L"");
        SandboxTest::TearDown();
    }
    // Translates a catalogue key and returns it as a CString, for captions that come from the
    // catalogue.
    static CString text(const char* key) { return Dravik::I18n::Translate(key).c_str(); }
};

// A key's fields are view type, object type, object sub-type and flags, in that brace order, as
// the SCOPED_TRACE line reads them.
TEST_F(ButtonSetsTest, ASetIsCaptionedByItsViewTypeOrItsKindOfObject) {
    struct Case {
        ButtonSetKey key;
        CString caption;
    };
    // View types 1 to 3 have fixed captions, 4 and 5 come from the catalogue, and 6 has none;
    // object type 0 means any object whatever its sub-type, and the multiple flag appends the
    // translated word in parentheses.
    const Case cases[] = {
        {{1, 0, -1, 0}, L"Drawing views"},
        {{2, 0, -1, 0}, L"Model views"},
        {{3, 0, -1, 0}, L"Assembly views"},
        {{4, 0, -1, 0}, text("panels.dynamic_toolbar.view_types.cam")},
        {{5, 0, -1, 0}, text("panels.dynamic_toolbar.view_types.fea")},
        {{6, 0, -1, 0}, L""},
        {{0, 0, -1, 1}, text("panels.dynamic_toolbar.objects.any")},
        {{0, 0, 4, 1}, text("panels.dynamic_toolbar.objects.any")},
        {{0, 24, -1, 0}, text("panels.dynamic_toolbar.objects.24")},
        {{0, 24, 3, 0}, text("panels.dynamic_toolbar.objects.24_3")},
        {{0, 24, 3, kButtonSetMultiple},
         text("panels.dynamic_toolbar.objects.24_3") + L" (" +
             text("panels.dynamic_toolbar.objects.multiple") + L")"},
    };
    // The trace labels each failure with the key's view type, object type and sub-type.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.key.viewType << "/" << c.key.objectType << "/" << c.key.objectSubType);
        EXPECT_EQ(std::wstring(PopupToolBarSetCaption(c.key).GetString()),
                  std::wstring(c.caption.GetString()));
    }
    EXPECT_EQ(Dravik::I18n::Translate("panels.dynamic_toolbar.objects.any"), L"Any object")
        << "the set for any object has a caption of its own";
}

// The view of a frame's sets: view sets before object sets whatever their captions, each kind
// in ordinal order; buttons in the set's order, each by the first caption there is, and one
// without any caption left out.
TEST_F(ButtonSetsTest, TheTreeListsViewSetsFirstThenObjectSetsEachByCaption) {
    // Gives command 1738 the caption "Move"; command 811 keeps its caption from the kernel, and
    // 39999 gets no strings at all.
    UIModuleProxy::CommandStrings strings;
    strings.Caption = L"Move";
    UIModuleProxy::Instance().SetCommandStrings(1738, strings);
    // The sets are listed out of order; the Drawing views set's Move is not shown in the panel,
    // and command 811 appears twice, once hidden and once shown.
    PopupToolBarEditor editor({
        {0, 24, 3, 0, {{1738, true}}},
        {2, 0, -1, 0, {}},
        {0, 0, -1, 0, {{1738, true}, {811, false}, {39999, true}, {811, true}}},
        {1, 0, -1, 0, {{1738, false}}},
        {0, 0, -1, kButtonSetMultiple, {}},
    });
    std::vector<std::wstring> lines;
    for (const PopupToolBarSetNode& set : BuildPopupToolBarSets(nullptr, editor)) {
        lines.push_back(set.caption.GetString());
        for (const auto& button : set.buttons)
            lines.push_back(L"  " + std::wstring(button.caption.GetString()) +
                            (button.button.showInPanel ? L" *" : L""));
    }
    const std::wstring properties = UIModuleProxy::Instance().GetCommandStrings(811)->Caption;
    const std::wstring any = text("panels.dynamic_toolbar.objects.any").GetString();
    // The view sets come first (1 before 2), then the object sets by object type: the any-object
    // set, its multiple form, then type 24 sub-type 3. A star marks a shown button, 39999 is
    // dropped and both entries for 811 are kept.
    const std::vector<std::wstring> expected{
        L"Drawing views",
        L"  Move",
        L"Model views",
        any,
        L"  Move *",
        L"  " + properties,
        L"  " + properties + L" *",
        any + L" (" + text("panels.dynamic_toolbar.objects.multiple").GetString() + L")",
        text("panels.dynamic_toolbar.objects.24_3").GetString(),
        L"  Move *",
    };
    EXPECT_EQ(lines, expected);
    // A tree builder with no frame yields no sets at all.
    EXPECT_TRUE(MainFrameTreeBuilder(nullptr).Build(editor).empty()) << "nothing without a frame";
}

// With no command strings registered, the caption comes from the control with that id on the given
// pop-up bar; an id with no control gives an empty caption.
TEST_F(ButtonSetsTest, AButtonWithoutStringsTakesThePopupToolBarsCaption) {
    CXTPCommandBars* bars = CXTPCommandBars::CreateCommandBars();
    auto* bar = new PopupToolBar;
    ASSERT_TRUE(bars->Add(bar, L"Pop-up", xtpBarFloating));
    bar->GetControls()->Add(xtpControlButton, 39998)->SetCaption(L"Own caption");
    EXPECT_EQ(std::wstring(PopupToolBarButtonCaption(39998, bar).GetString()), L"Own caption");
    EXPECT_EQ(std::wstring(PopupToolBarButtonCaption(39997, bar).GetString()), L"");
    // Releases the command bars, which also frees the pop-up bar added to them.
    bars->InternalRelease();
}

// The count is five view types plus each of the 73 object kinds twice (alone and several), which
// makes 151 choices.
TEST_F(ButtonSetsTest, TheNewSetChoicesAreTheViewTypesAndEachKindAloneAndSeveralSortedByCaption) {
    const std::vector<ButtonSetChoice> choices = PopupToolBarSetChoices();
    EXPECT_EQ(choices.size(), 5u + 2u * 73u);
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        return std::wstring_view(a.caption.GetString()) < std::wstring_view(b.caption.GetString());
    }));
    // Gathers the full keys so that duplicates would show up as a smaller set.
    std::set<std::tuple<int, int, int, unsigned>> keys;
    for (const ButtonSetChoice& choice : choices) {
        keys.emplace(choice.key.viewType, choice.key.objectType, choice.key.objectSubType, choice.key.flags);
        EXPECT_FALSE(choice.caption.IsEmpty());
    }
    EXPECT_EQ(keys.size(), choices.size()) << "every choice is another set";
    EXPECT_TRUE(keys.count({1, 0, -1, 0}));
    EXPECT_TRUE(keys.count({0, 701, -1, 1}));
    EXPECT_TRUE(keys.count({0, 701, -1, 3}));
    EXPECT_TRUE(keys.count({0, 0, -1, 3}));
    // The table's first entry is the any-object kind (0, -1) and its last, at index 72, is (0x2BD,
    // -1), which fits the 73 kinds counted above.
    EXPECT_EQ(kPopupToolBarObjectKinds[0], std::make_pair(0, -1));
    EXPECT_EQ(kPopupToolBarObjectKinds[72], std::make_pair(701, -1));
}

// Each kind a set can be made for shows the kernel's picture of it, entered in the tree's images
// once however often its sets are shown; a view set shows none.
TEST_F(ButtonSetsTest, EveryObjectKindsSetShowsItsKindsPictureEnteredOnce) {
    // The image manager starts empty, so its command count afterwards equals the number of
    // distinct pictures entered.
    CXTPImageManager images;
    std::set<int> pictures;
    for (const auto& [type, subType] : kPopupToolBarObjectKinds) {
        SCOPED_TRACE(testing::Message() << type << "_" << subType);
        // The same kind is asked for with flags 1 and 3 and must yield the same picture id,
        // entered only once.
        for (unsigned flags : {1u, 3u}) {
            const int id = ButtonSetIconId({0, type, subType, flags}, &images);
            ASSERT_GE(id, 1);
            CXTPImageManagerIcon* icon = images.GetImage(static_cast<UINT>(id), 16);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->GetWidth(), 16);
            pictures.insert(id);
        }
    }
    EXPECT_EQ(images.GetCommands().size(), pictures.size()) << "each picture entered once";
    EXPECT_GE(pictures.size(), 30u) << "the kinds' types differ at a glance";
    EXPECT_EQ(ButtonSetIconId({0, 24, 3, 1}, &images), ButtonSetIconId({0, 24, -1, 1}, &images))
        << "a sub-type shows its type's picture";
    EXPECT_NE(ButtonSetIconId({0, 24, -1, 1}, &images), ButtonSetIconId({0, 25, -1, 1}, &images));
    // A result of 0 means there is no picture: for a view set, for a kind the kernel has no
    // picture of, or when there is no image manager.
    EXPECT_EQ(ButtonSetIconId({2, 0, -1, 0}, &images), 0) << "a view set";
    EXPECT_EQ(ButtonSetIconId({0, 6, -1, 1}, &images), 0) << "a kind the kernel has no picture of";
    EXPECT_EQ(ButtonSetIconId({0, 24, -1, 1}, nullptr), 0);
}

// Choosing a kind that has a set finds that set (by the multiple-selection bit, whatever its
// other flags); any other choice is a new set.
TEST(ButtonSetChoice, AKindThatHasASetFindsItInsteadOfAddingASecond) {
    // The second set carries the extra bit 4, yet a choice with flags 1 still finds it, because
    // only the multiple-selection bit is compared.
    const std::vector<ButtonSetKey> sets{{1, 0, -1, 0}, {0, 24, 3, 1 | 4}, {0, 24, 3, 3}};
    struct Case {
        const char* what;
        ButtonSetKey choice;
        std::optional<std::size_t> found;
    };
    const Case cases[] = {
        {"a view type", {1, 0, -1, 0}, 0},
        {"one object of a kind", {0, 24, 3, 1}, 1},
        {"several of that kind", {0, 24, 3, 3}, 2},
        {"a sub-type without a set", {0, 24, 4, 1}, std::nullopt},
        {"another view type", {2, 0, -1, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is the index of the matching set in the vector, or empty when there is none.
        EXPECT_EQ(FindButtonSet(sets, c.choice), c.found);
    }
}

// Only a plain button with a nonzero command id qualifies; pop-ups, split buttons, edit boxes and
// null do not.
TEST(ButtonSetEdits, OnlyAPlainButtonOfACommandGoesIntoASet) {
    CXTPControlButton plain;
    plain.SetID(1738);
    CXTPControlButton noCommand;
    CXTPControlPopup popup;
    popup.SetID(1739);
    // The controls made by the factory functions are released at the end; the ones on the stack
    // are not.
    CXTPControlPopup* splitWithBar = CXTPControlPopup::CreateControlPopup(xtpControlSplitButtonPopup);
    splitWithBar->SetID(1740);
    CXTPControl* edit = CXTPControl::CreateControl(xtpControlEdit);
    edit->SetID(1741);
    struct Case {
        const char* what;
        const CXTPControl* control;
        bool can;
    };
    const Case cases[] = {
        {"a plain button", &plain, true}, {"a button without a command", &noCommand, false},
        {"a pop-up", &popup, false},      {"a split button", splitWithBar, false},
        {"an edit box", edit, false},     {"nothing", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanPutIntoButtonSet(c.control), c.can);
    }
    splitWithBar->InternalRelease();
    edit->InternalRelease();
}

TEST(ButtonSetEdits, EachEditReachesTheEditorAndMarksTheSetModified) {
    // One set for object type 24 holding buttons 10 and 11, both shown in the panel.
    PopupToolBarEditor editor({{0, 24, -1, 0, {{10, true}, {11, true}}}});
    ButtonSetKey key{0, 24, -1, 0};
    // Reads the buttons back from the editor each time, so every check sees the editor's current
    // state.
    auto buttons = [&] { return editor.FindSet(0, 24, -1, 0)->buttons; };

    // Position 1 puts button 12 between 10 and 11; the key is updated in place, and its flags
    // become kButtonSetModified.
    EXPECT_TRUE(PutButtonIntoSet(key, 12, true, 1, editor));
    EXPECT_EQ(buttons(), (std::vector<Button>{{10, true}, {12, true}, {11, true}}));
    EXPECT_EQ(key.flags, kButtonSetModified);
    // A command id of 0 is refused.
    EXPECT_FALSE(PutButtonIntoSet(key, 0, true, -1, editor)) << "no command";

    Button button{12, true};
    // Flips the button passed in, and the set's copy is replaced at its old position rather than
    // moved.
    EXPECT_TRUE(ToggleButtonShowInPanel(key, button, editor));
    EXPECT_FALSE(button.showInPanel);
    EXPECT_EQ(buttons(), (std::vector<Button>{{10, true}, {12, false}, {11, true}}))
        << "put again in its place";

    // The add-base bit is set on both the key and the editor's set; a second toggle clears it from
    // the key again.
    EXPECT_TRUE(ToggleButtonSetAddBase(key, editor));
    EXPECT_EQ(key.flags, kButtonSetAddBase | kButtonSetModified);
    EXPECT_TRUE(editor.FindSet(0, 24, -1, 0)->flags & kButtonSetAddBase);
    EXPECT_TRUE(ToggleButtonSetAddBase(key, editor));
    EXPECT_EQ(key.flags & kButtonSetAddBase, 0u);

    RemoveButtonFromSet(key, 10, editor);
    EXPECT_EQ(buttons(), (std::vector<Button>{{12, false}, {11, true}}));

    // This key has no set in the editor yet, so toggling fails and leaves the flags as they were;
    // putting a button into it creates the set.
    ButtonSetKey fresh{0, 25, 1, kButtonSetAddBase | kButtonSetMultiple};
    EXPECT_EQ(editor.FindSet(0, 25, 1, fresh.flags), nullptr) << "a new set lives in the tree alone";
    EXPECT_FALSE(ToggleButtonSetAddBase(fresh, editor)) << "the editor has no such set yet";
    EXPECT_EQ(fresh.flags, kButtonSetAddBase | kButtonSetMultiple);
    EXPECT_TRUE(PutButtonIntoSet(fresh, 40, true, -1, editor));
    EXPECT_NE(editor.FindSet(0, 25, 1, fresh.flags), nullptr) << "until a button is put into it";

    // Deleting by key removes the set from the editor.
    DeleteButtonSet(key, editor);
    EXPECT_EQ(editor.FindSet(0, 24, -1, 0), nullptr);
}

// The dialog of a new set, in the program's own form and under the toolkit's modal dialog: a
// picture of it for a person, and the choice it ends with.
class ButtonSetDialogTest : public pal::test::UserTest {
protected:
    // An application object for the dialog to run under, and an owner window that runs its script
    // steps, each step receiving the dialog's handle.
    CWinApp app{L"ButtonSets"};
    pal::test::IdleScriptOwner owner;
    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                   nullptr, nullptr));
    }
    void TearDown() override {
        owner.DestroyWindow();
        Dravik::I18n::LoadCatalogue(L"");
        UserTest::TearDown();
    }
};

TEST_F(ButtonSetDialogTest, TheDialogOffersTheChoicesWithTheFirstChosen) {
    const std::vector<ButtonSetChoice> choices = PopupToolBarSetChoices();
    dvpf::WpfDockFormView view(PopupToolBarButtonSetDialog::kName);
    // Fills the combo box with every choice, and the first one starts selected.
    const auto select = PopupToolBarButtonSetDialog::MakeForm(view, choices);
    ASSERT_EQ(select->GetItemCount(), static_cast<int>(choices.size()));
    EXPECT_EQ(select->GetSelectedIndex(), 0);
    dvpf::ModalDialog dialog(&owner, view, PopupToolBarButtonSetDialog::kName);
    PopupToolBarButtonSetDialog::Arrange(dialog, view);
    // The first step photographs the dialog, checks the combo's item count and opens its
    // drop-down; the second photographs the open list, closes it, chooses entry 3 and presses OK.
    owner.script = {
        [&](HWND shown) {
            EXPECT_TRUE(pal::test::keepSnapshot(shown, "popup_toolbar_button_set_dialog"));
            const HWND combo = select->GetHwnd();
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(choices.size()));
            ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
            ::PostMessageW(shown, WM_USER, 0, 0);
        },
        [&](HWND shown) {
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            ::SendMessageW(select->GetHwnd(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
            ASSERT_NE(info.hwndList, nullptr);
            EXPECT_TRUE(pal::test::keepSnapshot(info.hwndList, "popup_toolbar_button_set_dialog_list"));
            ::SendMessageW(select->GetHwnd(), CB_SHOWDROPDOWN, FALSE, 0);
            select->Choose(3);
            ::SendMessageW(shown, WM_COMMAND, IDOK, 0);
        }};
    // Ending with OK makes DoModal return 0, and the chosen entry's custom id is 3.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(select->GetSelectedCustomId(), 3);
}

// A string answer picks an entry by its caption; the number answers stand for accepting the first
// entry as it opened (0) and for cancelling (3).
TEST_F(ButtonSetDialogTest, TheDialogEndsWithTheKeyOfTheChosenKindOrWithNone) {
    const std::vector<ButtonSetChoice> choices = PopupToolBarSetChoices();
    const CString any = Dravik::I18n::Translate("panels.dynamic_toolbar.objects.any").c_str();
    const auto anyOne =
        std::find_if(choices.begin(), choices.end(), [&](const auto& c) { return c.caption == any; });
    ASSERT_NE(anyOne, choices.end());
    struct Case {
        const char* what;
        std::variant<int, std::wstring> answer;
        std::optional<ButtonSetKey> key;
    };
    // Choosing one object of any kind ends with a key carrying kButtonSetAddBase, and naming an
    // entry the list lacks, like cancelling, ends with no key.
    const Case cases[] = {
        {"a view type", std::wstring(L"Model views"), ButtonSetKey{2, 0, -1, 0}},
        {"one object of any kind", std::wstring(any.GetString()), ButtonSetKey{0, 0, -1, kButtonSetAddBase}},
        {"accepted as it opened: the first entry", 0, choices.front().key},
        {"cancelled", 3, std::nullopt},
        {"an entry the list does not have", std::wstring(L"No such kind"), std::nullopt},
    };
    allowRefusedAnswers = true; // the last answer names no entry
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (const int* number = std::get_if<int>(&c.answer))
            answer(*number);
        else
            answer(std::get<std::wstring>(c.answer));
        // A new dialog is made for each case, so no choice carries over from the case before.
        EXPECT_EQ(PopupToolBarButtonSetDialog(&owner).DoModal(), c.key);
    }
}

} // namespace

// A combo box whose list a subclass makes as a window of its own: the combo box keeps the
// window's items in step, drops it under itself, and the site hands back the window's drawing,
// item ends and choice.
#include "bars_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bars_test {
namespace {

using ::testing::ElementsAre;

constexpr UINT kOwnList = 135; // among the commands the frame logs

class OwnList : public CXTPControlComboBoxList {
public:
    using CXTPControlComboBoxList::CXTPControlComboBoxList;
    std::vector<UINT> drawn;
    std::vector<ULONG_PTR> ended;
    // The list is an owner-drawn popup that still keeps its strings, so windowItems can read the
    // texts back while painting is handed to DrawListItem. A null site gives a popup with no owner
    // window.
    BOOL CreateListWindow(CWnd* site) override {
        HWND list = ::CreateWindowExW(
            0, L"LISTBOX", nullptr,
            WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0, 0, 0,
            site != nullptr ? site->GetSafeHwnd() : nullptr, nullptr, nullptr, nullptr);
        AttachListWindow(list);
        return list != nullptr;
    }
    // Records only the item id of each drawing request. The test checks that this is not empty
    // once the list drops.
    void DrawListItem(const DRAWITEMSTRUCT& item) override { drawn.push_back(item.itemID); }
    // Records the item data of each item the window ends. The test counts these entries after
    // items are deleted and the list is emptied.
    void DeleteListItem(const DELETEITEMSTRUCT& item) override { ended.push_back(item.itemData); }
};

class OwnListCombo : public CXTPControlComboBox {
public:
    // The combo gets an OwnList in place of its usual list. The public pointer lets the test reach
    // the recorded ids and the window.
    OwnListCombo() {
        list = new OwnList(this);
        SetListBox(list);
    }
    OwnList* list;
};

// Reads every string the window holds, in order, into a 64-character buffer; the short captions
// used here fit in it. A window with no items gives an empty vector.
std::vector<std::wstring> windowItems(HWND list) {
    std::vector<std::wstring> all;
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        all.emplace_back(text);
    }
    return all;
}

TEST_F(BarsTest, AComboBoxKeepsItsOwnListWindowInStepDropsItAndTakesItsChoice) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    run.pump();
    auto* combo = new OwnListCombo;
    app.frame.edit->GetControls()->Add(combo, kOwnList);
    combo->SetWidth(120);
    combo->SetFlags(combo->GetFlags() | xtpFlagManualUpdate);
    app.frame.RecalcLayout();
    // The window is made with the frame as its site before any item is added. Every step below is
    // then mirrored into a window that already exists.
    ASSERT_TRUE(combo->list->CreateListWindow(&app.frame));
    HWND window = combo->list->GetListWindow();

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::wstring> items;
    };
    // Each step changes the combo and lists the window's texts expected afterwards. Insert at 1
    // lands between "one" and "three", delete at 0 drops the first item, and ResetContent leaves
    // nothing.
    const Step steps[] = {
        {"added", [&] { combo->AddString(L"one"), combo->AddString(L"three"); }, {L"one", L"three"}},
        {"inserted", [&] { combo->InsertString(1, L"two"); }, {L"one", L"two", L"three"}},
        {"deleted", [&] { combo->DeleteString(0); }, {L"two", L"three"}},
        {"emptied", [&] { combo->ResetContent(); }, {}},
        {"filled",
         [&] { combo->AddString(L"a"), combo->AddString(L"b"), combo->AddString(L"c"); },
         {L"a", L"b", L"c"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(windowItems(window), step.items);
    }
    // Three item ends are expected. DeleteString(0) removes "one", and ResetContent removes "two"
    // and "three"; the items a, b and c are still held.
    EXPECT_EQ(combo->list->ended.size(), 3u) << "each item's end reached the list through the site";

    pal::test::click(at(combo, 6));
    run.pump();
    ASSERT_TRUE(combo->GetDroppedState());
    ASSERT_TRUE(::IsWindowVisible(window));
    EXPECT_FALSE(combo->list->drawn.empty()) << "the site handed the drawing back";
    // A click on the second item chooses it.
    RECT item{};
    ::SendMessageW(window, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // The centre of item 1's rectangle, turned into screen coordinates. After the last step the
    // list holds a, b, c, so this is "b".
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ClientToScreen(window, &p);
    pal::test::click(p);
    run.pump();
    EXPECT_FALSE(combo->GetDroppedState());
    // Choosing index 1 closes the drop, shows "b" in the edit and sends the combo's command once.
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetEditText(), L"b");
    EXPECT_THAT(app.frame.log, ElementsAre("command 135"));
}

} // namespace
} // namespace bars_test

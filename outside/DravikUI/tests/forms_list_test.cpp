// The forms toolkit's table and tool bar: a check box that goes to the model and comes back
// from it, widths by share and by pixels, the pointer's row, and controls whose programmatic
// changes stay silent while the person's are heard.
#include "DravikUI/FormsList.h"
#include "DravikUI/FormsToolBar.h"

#include "afxwin.h"
#include "pal/test/user_test.h"
#include "pal/text.h"
#include "win/controls/listview.h"
#include "xtp/ImageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rows of a name and a check box; the second row's box may not be changed.
class Model : public dvpf::ListControlModel {
public:
    // Row 1 starts ticked; every other row starts clear.
    std::vector<bool> ticked{false, true, false};
    struct Change {
        int row, column;
        dvpf::CheckState state;
    };
    // Every change the list asked the model for, in order; a refused request adds nothing.
    std::vector<Change> asked;
    // The picture of the check column's header; none by default.
    dvpf::Image checkPicture;

    int GetRowCount() const override { return static_cast<int>(ticked.size()); }
    // Only column 1 carries a check box; column 2 has no data in any role.
    int GetColumnCount() const override { return 3; }
    dvpf::Value GetData(int row, int column, int role) const override {
        if (column == 0 && role == dvpf::Role::Text)
            return L"row " + std::to_wstring(row);
        if (column != 1)
            return {};
        switch (role) {
        case dvpf::Role::Check:
            return ticked[row] ? dvpf::CheckState::Checked : dvpf::CheckState::Unchecked;
        case dvpf::Role::CheckShown:
            return true;
        case dvpf::Role::Editable:
            // Row 1's check box cannot be changed, so a click on it must not reach TryChangeData.
            return row != 1;
        default:
            return {};
        }
    }
    dvpf::Value GetHeaderData(int column, int role) const override {
        if (role == dvpf::Role::Icon && column == 1 && !checkPicture.IsEmpty())
            return checkPicture;
        if (role != dvpf::Role::Width)
            return {};
        // A negative width is a fixed number of pixels (30 for the check column), and fractions
        // are shares of the room left: 0.75 for column 0 and 0.25 for column 2.
        return column == 1 ? dvpf::Value(-30) : dvpf::Value(column == 0 ? 0.75 : 0.25);
    }
    // Accepts only a check-role change that carries a CheckState, records it, stores it and
    // notifies the list, so the list reads the new state back from the model rather than keeping
    // its own.
    bool TryChangeData(int row, int column, int role, const dvpf::Value& value) override {
        const auto* state = std::get_if<dvpf::CheckState>(&value);
        if (role != dvpf::Role::Check || state == nullptr)
            return false;
        asked.push_back({row, column, *state});
        ticked[row] = *state == dvpf::CheckState::Checked;
        NotifyDataChanged(row, 1, column, 1);
        return true;
    }
};

class FormsListTest : public pal::test::UserTest {
protected:
    // An MFC application object exists for the fixture's lifetime, as the MFC windows below
    // expect.
    CWinApp app{L"FormsList"};
    CWnd owner;
    dvpf::WpfDockFormView view{L"Form"};
    Model model;
    std::shared_ptr<dvpf::ListControl> list = dvpf::ListControl::Create(L"List");

    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr));
        list->SetSelectionMode(1);
        list->SetModel(&model);
        view.AddControl(list);
        // The view is 334 pixels wide; the width tests measure the list's client area rather than
        // relying on this number.
        ASSERT_NE(view.Create(owner.m_hWnd, RECT{0, 0, 334, 200}), nullptr);
    }
    void TearDown() override {
        list->SetModel(nullptr);
        owner.DestroyWindow();
        UserTest::TearDown();
    }
    // Presses and releases the left button at the middle of the cell, in the list's client
    // coordinates.
    void click(int row, int column) {
        const RECT cell = list->GetCellRect(row, column);
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        ::SendMessageW(list->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(list->GetHwnd(), WM_LBUTTONUP, 0, at);
    }
};

TEST_F(FormsListTest, ACheckStateGoesToTheModelAndComesBackFromIt) {
    // The first click asks for Checked because row 0 is clear; the model stores it, so the second
    // click asks for Unchecked.
    click(0, 1);
    click(0, 1);
    click(1, 1);            // not editable
    // The model changes row 2 behind the list's back and notifies it; the list must then ask for
    // Unchecked, proving that it reread the model.
    model.ticked[2] = true; // the model's own change
    model.NotifyDataChanged(2, 1, 1, 1);
    click(2, 1);
    ASSERT_EQ(model.asked.size(), 3u);
    EXPECT_EQ(model.asked[0].state, dvpf::CheckState::Checked) << "ticked is 0";
    EXPECT_EQ(model.asked[1].state, dvpf::CheckState::Unchecked) << "the list read the model back";
    EXPECT_EQ(model.asked[2].row, 2);
    EXPECT_EQ(model.asked[2].state, dvpf::CheckState::Unchecked);
    // Rows 0 and 2 end where they began, and row 1 was never changed.
    EXPECT_EQ(model.ticked, (std::vector<bool>{false, true, false}));
    click(0, 0); // a text cell changes nothing
    EXPECT_EQ(model.asked.size(), 3u);
}

// A header with a picture shows it (the narrow check column has room for nothing else); the
// others show none, and a reset keeps it.
TEST_F(FormsListTest, AColumnHeadersPictureIsShownInTheHeader) {
    // Reads the header's format flags and reports whether the column shows an image.
    const auto pictured = [&](int column) {
        LVCOLUMNW header{};
        header.mask = LVCF_FMT | LVCF_IMAGE;
        ::SendMessageW(list->GetHwnd(), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&header));
        return (header.fmt & LVCFMT_IMAGE) != 0;
    };
    EXPECT_FALSE(pictured(1)) << "the model gives no picture yet";
    constexpr UINT kPicture = 64110;
    // Builds a solid 16-by-16 icon from a 32-bit colour bitmap; the bitmap can be deleted once the
    // icon is made, and the icon once the image manager has it.
    std::vector<DWORD> bits(16 * 16, 0xFF2060A0u);
    HBITMAP colour = ::CreateBitmap(16, 16, 1, 32, bits.data());
    ICONINFO info{TRUE, 0, 0, nullptr, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    XTPImageManager()->SetIcon(icon, kPicture, CSize(16, 16));
    ::DestroyIcon(icon);
    model.checkPicture = dvpf::Image::FromResourceIcon(static_cast<int>(kPicture), {16});
    // Only the reset makes the list read the header data again and pick up the new picture.
    model.NotifyDataReset();
    EXPECT_TRUE(pictured(1));
    EXPECT_FALSE(pictured(0));
    EXPECT_FALSE(pictured(2));
    // Hiding a column recomputes the widths, and the check column's picture must survive that.
    list->SetColumnVisible(2, false); // the widths change, the picture stays
    EXPECT_TRUE(pictured(1));
}

TEST_F(FormsListTest, FixedWidthsComeFirstAndSharesDivideTheRest) {
    RECT client{};
    ::GetClientRect(list->GetHwnd(), &client);
    EXPECT_EQ(list->GetColumnWidth(1), 30);
    // Untitled columns need 16 pixels each before the shares divide the rest.
    const int spare = client.right - 30 - 2 * 16 - 2;
    EXPECT_EQ(list->GetColumnWidth(0), 16 + spare * 3 / 4);
    EXPECT_EQ(list->GetColumnWidth(2), 16 + spare / 4);
    list->SetColumnVisible(2, false);
    EXPECT_EQ(list->GetColumnWidth(2), 0);
    // With column 2 hidden, its 16-pixel minimum and its share both go to column 0.
    EXPECT_EQ(list->GetColumnWidth(0), client.right - 30 - 2)
        << "the hidden column's share goes to the others";
    model.NotifyDataReset();
    EXPECT_FALSE(list->IsColumnVisible(2)) << "a hidden column stays hidden through a reset";
}

TEST_F(FormsListTest, TheProgramsChangesAreNotHeardAndThePersonsAre) {
    auto select = dvpf::SelectControl::Create(L"Pick");
    auto toggle = dvpf::ToggleControl::Create(L"Switch");
    auto bar = dvpf::ToolBarControl::Create(L"Bar");
    bar->AddControl(select);
    bar->AddControl(toggle);
    view.AddControl(bar);
    select->AddItem(L"one", 10);
    select->AddItem(L"two", 20);
    select->AddItem(L"off", 30);
    select->SetItemEnabled(2, false);
    // A control inside a bar is still named within the form, without the bar's name.
    EXPECT_EQ(toggle->GetFullId(), L"Form.Switch") << "named within the form";

    std::vector<std::string> heard;
    list->OnSelectionChanged = [&] { heard.push_back("selection"); };
    list->OnHighlight = [&](int row) { heard.push_back("highlight " + std::to_string(row)); };
    select->OnIndexChanged = [&] { heard.push_back("choice"); };
    toggle->OnCheckedChanged = [&] { heard.push_back("toggle"); };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"rows selected by the program",
         [&] {
             // Setting the selection from the program raises no event.
             list->SetSelectedRows({2, 0});
         },
         {}},
        {"a row clicked", [&] { click(1, 0); }, {"selection"}},
        {"muted, a row clicked",
         [&] {
             // The guard mutes the list's user events for its scope only; the click still selects
             // row 2, as the final check shows.
             dvpf::EventHost::SuppressUserEvents quiet(*list);
             click(2, 0);
         },
         {}},
        {"an entry chosen by the program", [&] { select->SetSelectedIndex(1); }, {}},
        {"an entry chosen", [&] { select->Choose(0); }, {"choice"}},
        {"a disabled entry chosen", [&] { select->Choose(2); }, {}},
        {"ticked by the program", [&] { toggle->SetChecked(true); }, {}},
        {"pressed", [&] { ::SendMessageW(toggle->GetHwnd(), BM_CLICK, 0, 0); }, {"toggle"}},
        {"the pointer over rows and off them",
         [&] {
             const RECT row1 = list->GetCellRect(1, 0);
             // Two moves inside row 1 raise a single highlight; a move below the rows raises -1.
             list->PointerMovedTo({row1.left + 5, row1.top + 2});
             list->PointerMovedTo({row1.left + 8, row1.top + 3});
             list->PointerMovedTo({5, 190});
         },
         {"highlight 1", "highlight -1"}},
        {"the pointer over a row, then out of the list",
         [&] {
             const RECT row2 = list->GetCellRect(2, 0);
             ::SendMessageW(list->GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(row2.left + 5, row2.top + 2));
             ::SendMessageW(list->GetHwnd(), WM_MOUSELEAVE, 0, 0);
         },
         {"highlight 2", "highlight -1"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        c.act();
        EXPECT_EQ(heard, c.heard) << c.what;
    }
    EXPECT_EQ(select->GetSelectedCustomId(), 10) << "a disabled entry is never chosen";
    EXPECT_FALSE(toggle->IsChecked());
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{2});
}

// The bar's hints live in a window owned by the top-level one, not in the bar: a form closed
// while its main window stays takes them with it.
TEST_F(FormsListTest, ABarsHintsGoWithTheBar) {
    // Lists every top-level window of the tooltip class; hint windows are top-level, so they
    // cannot be found among the bar's children.
    const auto tipWindows = [] {
        std::vector<HWND> found;
        ::EnumWindows(
            [](HWND hwnd, LPARAM into) {
                wchar_t name[64] = {};
                ::GetClassNameW(hwnd, name, 64);
                if (std::wstring(name) == TOOLTIPS_CLASSW)
                    reinterpret_cast<std::vector<HWND>*>(into)->push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    const std::vector<HWND> before = tipWindows();
    auto bar = dvpf::ToolBarControl::Create(L"Bar");
    bar->AddControl(dvpf::ToggleControl::Create(L"Switch"));
    view.AddControl(bar);
    ASSERT_NE(bar->GetHwnd(), nullptr);
    std::vector<HWND> made;
    // Keeps only the tooltip windows that were created after the bar was added.
    for (HWND tip : tipWindows())
        if (std::find(before.begin(), before.end(), tip) == before.end())
            made.push_back(tip);
    ASSERT_EQ(made.size(), 1u) << "the bar's hints";

    ::DestroyWindow(bar->GetHwnd());
    EXPECT_TRUE(::IsWindow(owner.m_hWnd));
    EXPECT_FALSE(::IsWindow(made.front())) << "the hints outlived their bar";
    EXPECT_EQ(tipWindows(), before);
}

// The form's settings carry which columns its lists show; an entry that is damaged or names no
// list of the form changes nothing.
TEST_F(FormsListTest, TheFormsSettingsCarryItsListsColumnsBackAndForth) {
    list->SetColumnVisible(1, false);
    // The saved text is the list's name and then one digit per column, with 1 marking a hidden
    // column: hiding column 1 gives "010".
    view.SaveSettings();
    EXPECT_EQ(view.GetSettings(), L"List:010");
    list->SetColumnVisible(1, true);
    const struct {
        const wchar_t* settings;
        std::vector<bool> shown;
    } cases[] = {
        {L"List:010", {true, false, true}}, {L"List:101", {false, true, false}},
        {L"List:1x1", {true, true, true}},  {L"Other:111;List", {true, true, true}},
        {L"", {true, true, true}},
    };
    for (const auto& c : cases) {
        // Every column is shown again before each case, so a case that changes nothing leaves all
        // three shown.
        for (int column = 0; column < 3; ++column)
            list->SetColumnVisible(column, true);
        view.SetSettings(c.settings);
        view.LoadSettings();
        std::vector<bool> shown;
        for (int column = 0; column < 3; ++column)
            shown.push_back(list->IsColumnVisible(column));
        EXPECT_EQ(shown, c.shown) << pal::text::toUtf8(c.settings);
    }
}

} // namespace

namespace {

// A pop-up whose close is only posted still closes at the toolkit's idle step, and the last
// idle step closes every pop-up: no message loop is left to do it once the program ends.
TEST_F(FormsListTest, TheIdleStepClosesWhatTheLoopWouldAndTheLastClosesEveryPopup) {
    struct Case {
        const char* name;
        bool leftByThePerson;
        int last;
        bool staysOpen;
    };
    // A popup left in use closes only at the last idle step, while one the person left
    // (deactivated) closes at any idle step.
    const Case cases[] = {
        {"in use, ordinary idle step", false, 0, true},
        {"in use, last idle step", false, 1, false},
        {"left, ordinary idle step", true, 0, false},
        {"left, last idle step", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto popup = dvpf::PopupControl::Create(L"Popup");
        auto content = dvpf::CompoundStringControl::Create(L"Text");
        popup->SetContent(content);
        popup->Open();
        ASSERT_TRUE(popup->IsOpen());
        // The popup's own window is the parent of its content's window.
        const HWND window = ::GetParent(content->GetHwnd());
        ASSERT_NE(window, nullptr);
        // Deactivating the popup's window is how the person leaves it; the close this triggers is
        // only posted, and the idle step carries it out.
        if (c.leftByThePerson)
            ::SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
        dvpf::OnIdle(c.last);
        EXPECT_EQ(popup->IsOpen(), c.staysOpen);
        EXPECT_EQ(::IsWindow(window) != FALSE, c.staysOpen);
        EXPECT_EQ(content->GetHwnd() != nullptr, c.staysOpen);
        // Closes the popup that stays open in the first case; in the other cases it is already
        // closed.
        popup->Close();
    }
}

} // namespace

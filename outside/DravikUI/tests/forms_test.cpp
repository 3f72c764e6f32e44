// The forms toolkit: a form's controls stacked in its window, a list keeping rows with ids and
// colours, user events that programmatic changes do not raise, and a modal dialog that ends
// with the kind of the button pressed (none when it closes otherwise).
#include "DVTextCore/I18n.h"
#include "DravikUI/BaseDockFormView.h"
#include "DravikUI/Forms.h"
#include "pal/path.h"
#include "pal/test/idle_script_owner.h"

#include "afxwin.h"
#include "pal/test/user_test.h"
#include "win/controls/edit.h"
#include "win/controls/listview.h"
#include "xtp/ImageManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace {

using Owner = pal::test::IdleScriptOwner;

// The owner window also runs the dialog tests' scripts: before each DoModal a test resets next to
// 0 and gives a script whose steps receive the shown dialog's window.
class FormsTest : public pal::test::UserTest {
protected:
    CWinApp app{L"Forms"};
    Owner owner;
    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr));
    }
    void TearDown() override {
        owner.DestroyWindow();
        UserTest::TearDown();
    }
    // A form with a text field over a list of three rows.
    void build(dvpf::WpfDockFormView& view) {
        text = dvpf::CompoundStringControl::Create(L"Filter");
        list = dvpf::SimpleListControl::Create(L"Rows");
        view.AddControl(text);
        view.AddControl(list);
        list->SetIdMappingEnabled(true);
        list->SetRowColorsEnabled(true);
        list->SetRowCount(3);
        for (int row = 0; row < 3; ++row) {
            // With id mapping on, rows 0 to 2 carry the ids 100 to 102.
            list->SetRowId(row, 100 + row);
            list->SetData(row, 0, L"row " + std::to_wstring(row));
        }
        view.FinishUiSetup();
    }
    std::shared_ptr<dvpf::CompoundStringControl> text;
    std::shared_ptr<dvpf::SimpleListControl> list;
};

TEST_F(FormsTest, AFormStacksItsControlsAndTheListFillsTheRest) {
    dvpf::WpfDockFormView view(L"Form");
    build(view);
    EXPECT_EQ(text->GetFullId(), L"Form.Filter");
    ASSERT_NE(view.Create(owner.m_hWnd, RECT{0, 0, 300, 200}), nullptr);
    CRect field, rows;
    ::GetWindowRect(text->GetHwnd(), field);
    ::GetWindowRect(list->GetHwnd(), rows);
    EXPECT_EQ(field.Width(), 300);
    EXPECT_EQ(field.Height(), text->GetPreferredHeight());
    // The list starts at or below the field's bottom edge and ends exactly at the view's bottom,
    // 200 pixels below the field's top.
    EXPECT_GT(rows.top, field.bottom - 1);
    EXPECT_EQ(rows.bottom - field.top, 200) << "the list takes what is left";
    EXPECT_EQ(::SendMessageW(list->GetHwnd(), LVM_GETITEMCOUNT, 0, 0), 3);
}

// A control whose full id has a ".label" text in the catalogue shows it above itself; the others
// show none, and the last control still takes what is left.
TEST_F(FormsTest, AControlWithALabelInTheCatalogueShowsItAboveItself) {
    // A one-line catalogue that gives only the text field a label.
    ASSERT_TRUE(Dravik::I18n::LoadCatalogue(
        pal::path::fromNative(writeFile("forms.lng", "Form.Filter.label = Filter by name\n")).c_str()));
    dvpf::WpfDockFormView view(L"Form");
    build(view);
    ASSERT_NE(view.Create(owner.m_hWnd, RECT{0, 0, 300, 200}), nullptr);
    std::vector<HWND> labels;
    // Every child of the view other than the field and the list counts as a label.
    for (HWND child = ::GetWindow(view.GetHwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (child != text->GetHwnd() && child != list->GetHwnd())
            labels.push_back(child);
    ASSERT_EQ(labels.size(), 1u) << "the list has no label";
    wchar_t shown[64] = {};
    ::GetWindowTextW(labels[0], shown, 64);
    EXPECT_STREQ(shown, L"Filter by name");
    CRect label, field, rows;
    ::GetWindowRect(labels[0], label);
    ::GetWindowRect(text->GetHwnd(), field);
    ::GetWindowRect(list->GetHwnd(), rows);
    EXPECT_LT(label.bottom, field.top + 1) << "the label stands above its field";
    EXPECT_GT(label.Height(), 0);
    EXPECT_EQ(rows.bottom - label.top, 200) << "the list takes what is left";
    // The least size leaves room for more than the field and its label together.
    EXPECT_GT(view.GetMinSize().cy, text->GetPreferredHeight() + label.Height());
    Dravik::I18n::LoadCatalogue(L"");
}

TEST_F(FormsTest, AListKeepsItsRowsWithIdsColoursAndTexts) {
    struct Case {
        const char* name;
        std::function<void(dvpf::SimpleListControl&)> change;
        int row;
        std::int64_t id;
        std::wstring text;
    };
    const Case cases[] = {
        {"as built", [](auto&) {}, 1, 101, L"row 1"},
        {"new text", [](auto& l) { l.SetData(2, 0, L"changed"); }, 2, 102, L"changed"},
        {"row out of range", [](auto& l) { l.SetData(7, 0, L"lost"); }, 7, -1, L""},
        {"column out of range", [](auto& l) { l.SetData(0, 3, L"lost"); }, 0, 100, L"row 0"},
        {"without id mapping the index", [](auto& l) { l.SetIdMappingEnabled(false); }, 2, 2, L"row 2"},
        {"all removed", [](auto& l) { l.RemoveAll(); }, 0, -1, L""},
    };
    // Each case builds a fresh view so that no change carries into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvpf::WpfDockFormView view(L"Form");
        build(view);
        view.Create(owner.m_hWnd, RECT{0, 0, 300, 200});
        c.change(*list);
        EXPECT_EQ(list->GetRowId(c.row), c.id);
        EXPECT_EQ(list->GetData(c.row, 0), c.text);
    }
    dvpf::WpfDockFormView view(L"Form");
    build(view);
    list->SetRowColor(1, RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(list->GetRowColor(1), RGB(0x80, 0x80, 0x80));
    EXPECT_FALSE(list->GetSelectedRow());
    list->SelectRow(2);
    // The view here was never created, so this checks the selection without a window.
    EXPECT_EQ(list->GetSelectedRow(), 2) << "the selection is the list's, with or without its window";
    // Shrinking to two rows drops row 2 and its selection with it.
    list->SetRowCount(2);
    EXPECT_FALSE(list->GetSelectedRow()) << "a row that went is not selected";
}

TEST_F(FormsTest, ARowShowsTheProgramsPictureOfItsCommandAtTheSizeAsked) {
    // A command with pictures at two sizes, as the program's images hold them.
    constexpr UINT kPictured = 64100;
    const auto square = [](int side) {
        std::vector<DWORD> bits(static_cast<size_t>(side * side), 0xFF2060A0u);
        HBITMAP colour = ::CreateBitmap(side, side, 1, 32, bits.data());
        ICONINFO info{TRUE, 0, 0, nullptr, colour};
        HICON icon = ::CreateIconIndirect(&info);
        ::DeleteObject(colour);
        return icon;
    };
    // Registers one command id with pictures at 16 and 32 pixels.
    HICON small = square(16);
    HICON large = square(32);
    ASSERT_TRUE(small != nullptr && large != nullptr);
    XTPImageManager()->SetIcon(small, kPictured, CSize(16, 16));
    XTPImageManager()->SetIcon(large, kPictured, CSize(32, 32));
    ::DestroyIcon(small);
    ::DestroyIcon(large);
    const struct {
        int id;
        std::initializer_list<int> sizes;
        bool pictured;
    } cases[] = {{static_cast<int>(kPictured), {16, 32}, true},
                 {static_cast<int>(kPictured), {24}, true}, // the nearest the program has
                 {64101, {16, 32}, false},
                 {0, {16}, false},
                 {-5, {16}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const dvpf::Image image = dvpf::Image::FromResourceIcon(c.id, c.sizes);
        EXPECT_EQ(image.IsEmpty(), !c.pictured);
        EXPECT_EQ(image.GetIcon(16) != nullptr, c.pictured);
    }
    const dvpf::Image both = dvpf::Image::FromResourceIcon(static_cast<int>(kPictured), {16, 32});
    EXPECT_NE(both.GetIcon(16), both.GetIcon(32)) << "each size its own";
    EXPECT_EQ(both.GetIcon(48), both.GetIcon(32)) << "larger than any: the largest";

    dvpf::WpfDockFormView view(L"Form");
    build(view);
    view.Create(owner.m_hWnd, RECT{0, 0, 300, 200});
    list->SetIcon(1, 0, both);
    // A picture on column 1 is ignored, so row 2 shows none.
    list->SetIcon(2, 1, both); // pictures only in the first column
    const auto imageOf = [&](int row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        ::SendMessageW(list->GetHwnd(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    };
    EXPECT_GE(imageOf(1), 0);
    EXPECT_LT(imageOf(0), 0) << "a row without a picture shows none";
    EXPECT_LT(imageOf(2), 0);
    EXPECT_NE(::SendMessageW(list->GetHwnd(), LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
    // Setting the same row count redisplays the rows, and row 1 must keep its picture.
    list->SetRowCount(3); // shown anew: the picture stays with its row
    EXPECT_GE(imageOf(1), 0);
}

TEST_F(FormsTest, OnlyThePersonsChangesRaiseEvents) {
    dvpf::WpfDockFormView view(L"Form");
    build(view);
    view.Create(owner.m_hWnd, RECT{0, 0, 300, 200});
    int changes = 0;
    text->OnTextChanged = [&] { ++changes; };
    text->SetText(L"by the program");
    EXPECT_EQ(changes, 0);
    ::SendMessageW(text->GetHwnd(), EM_SETSEL, 14, 14);
    ::SendMessageW(text->GetHwnd(), WM_CHAR, L'x', 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(text->GetText(), L"by the programx");
}

// A read-only box, made so or turned so once shown, keeps its text against typing; the program
// still sets it.
TEST_F(FormsTest, AReadOnlyBoxKeepsItsTextAgainstTyping) {
    // Read-only is set before the window exists in one pass and after it exists in the other; both
    // must block typing.
    for (const bool beforeItShows : {true, false}) {
        SCOPED_TRACE(beforeItShows ? "made read-only" : "turned read-only");
        dvpf::WpfDockFormView view(L"Form");
        build(view);
        text->SetText(L"A.1");
        if (beforeItShows)
            text->SetReadOnly(true);
        ASSERT_NE(view.Create(owner.m_hWnd, RECT{0, 0, 300, 200}), nullptr);
        if (!beforeItShows)
            text->SetReadOnly(true);
        EXPECT_TRUE(text->IsReadOnly());
        ::SendMessageW(text->GetHwnd(), EM_SETSEL, 3, 3);
        ::SendMessageW(text->GetHwnd(), WM_CHAR, L'x', 0);
        EXPECT_EQ(text->GetText(), L"A.1");
        text->SetText(L"B.1");
        EXPECT_EQ(text->GetText(), L"B.1");
    }
}

TEST_F(FormsTest, TheDialogEndsWithTheKindOfItsButton) {
    struct Case {
        const char* name;
        std::function<void(dvpf::ModalDialog&, HWND)> end;
        std::optional<int> result;
    };
    const Case cases[] = {
        {"the accept button", [](auto& d, HWND) { d.PressButton(0); }, 0},
        {"the cancel button", [](auto& d, HWND) { d.PressButton(1); }, 3},
        {"Enter", [](auto&, HWND w) { ::SendMessageW(w, WM_COMMAND, IDOK, 0); }, 0},
        {"Escape", [](auto&, HWND w) { ::SendMessageW(w, WM_COMMAND, IDCANCEL, 0); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvpf::WpfDockFormView view(L"Form");
        build(view);
        dvpf::ModalDialog dialog(&owner, view, L"Form.Title");
        dialog.AddButton(0);
        dialog.AddButton(3);
        // A press before the dialog is shown is ignored and does not end the later DoModal.
        dialog.PressButton(0); // before it shows: nothing
        owner.next = 0;
        owner.script = {[&](HWND shown) {
            EXPECT_NE(view.GetHwnd(), nullptr) << "the form is in the dialog";
            EXPECT_EQ(::GetParent(view.GetHwnd()), shown);
            c.end(dialog, shown);
        }};
        EXPECT_EQ(dialog.DoModal(), c.result);
    }
    // Without buttons a close ends it with none.
    dvpf::WpfDockFormView view(L"Form");
    build(view);
    dvpf::ModalDialog bare(&owner, view, L"Form.Title");
    owner.next = 0;
    // With no buttons, closing the window ends DoModal with no result.
    owner.script = {[](HWND shown) { ::SendMessageW(shown, WM_CLOSE, 0, 0); }};
    EXPECT_EQ(bare.DoModal(), std::nullopt);
}

// Without a person, a dialog given an answerer takes the responder's answer as it shows: a text
// is carried out in the form before the accept button, a number presses the button of that kind.
TEST_F(FormsTest, ADialogWithAnAnswererTakesTheRespondersAnswer) {
    struct Case {
        const char* name;
        std::variant<int, std::wstring> answer;
        std::optional<int> result;
        std::optional<int> selected;
    };
    const Case cases[] = {
        {"a row's text", std::wstring(L"row 2"), 0, 2},
        {"the cancel button", 3, 3, std::nullopt},
        {"the accept button", 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvpf::WpfDockFormView view(L"Form");
        build(view);
        dvpf::ModalDialog dialog(&owner, view, L"Form.Title");
        dialog.AddButton(0);
        dialog.AddButton(3);
        std::vector<std::wstring> heard;
        // The answerer selects the row whose first cell matches the text and reports whether it
        // found one.
        dialog.AnswerWith([&](const std::wstring& text) {
            heard.push_back(text);
            for (int row = 0; row < list->GetRowCount(); ++row)
                if (list->GetData(row, 0) == text) {
                    list->SelectRow(row);
                    return true;
                }
            return false;
        });
        // A text answer goes through the answerer and then accepts, giving 0 with row 2 selected;
        // a number presses the button of that kind without calling the answerer.
        if (const int* number = std::get_if<int>(&c.answer))
            answer(*number);
        else
            answer(std::get<std::wstring>(c.answer));
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(list->GetSelectedRow(), c.selected);
        EXPECT_EQ(heard.size(), std::holds_alternative<std::wstring>(c.answer) ? 1u : 0u);
    }
}

// A greyed accept button ends nothing, by key, click or call; the dialog hears which button
// ends it before it goes, and opens at its size with the least it can shrink to.
TEST_F(FormsTest, AGreyedButtonEndsNothingAndThePressIsHeardBeforeTheEnd) {
    dvpf::WpfDockFormView view(L"Form");
    build(view);
    dvpf::ModalDialog dialog(&owner, view, L"Form.Title");
    dialog.AddButton(0);
    dialog.AddButton(3);
    dialog.SetButtonEnabled(0, false);
    // Opens at 600 by 300 and cannot be shrunk below 500 by 250.
    dialog.SetSize({600, 300}, {500, 250});
    std::vector<int> heard;
    dialog.OnButtonPressed = [&](int kind) { heard.push_back(kind); };
    owner.next = 0;
    owner.script = {[&](HWND shown) {
        RECT box{};
        ::GetWindowRect(shown, &box);
        EXPECT_EQ(box.right - box.left, 600);
        EXPECT_EQ(box.bottom - box.top, 300);
        MINMAXINFO limits{};
        ::SendMessageW(shown, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(limits.ptMinTrackSize.x, 500);
        EXPECT_EQ(limits.ptMinTrackSize.y, 250);
        const HWND ok = ::GetDlgItem(shown, 1000);
        EXPECT_FALSE(::IsWindowEnabled(ok));
        ::SendMessageW(shown, WM_COMMAND, IDOK, 0);
        dialog.PressButton(0);
        ::SendMessageW(shown, WM_COMMAND, 1000, reinterpret_cast<LPARAM>(ok));
        EXPECT_TRUE(heard.empty()) << "still open";
        // Enabling it again re-enables the window, so the next Enter ends the dialog with kind 0
        // and is heard exactly once.
        dialog.SetButtonEnabled(0, true);
        EXPECT_TRUE(::IsWindowEnabled(ok));
        ::SendMessageW(shown, WM_COMMAND, IDOK, 0);
    }};
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(heard, std::vector<int>{0});
}

// A dock form takes the room it is given, never less than its least size.
TEST(BaseDockFormView, TheBestSizeIsTheRoomGrownToTheFormsLeastSize) {
    CBaseDockFormView form;
    form.SetMinSize(SIZE{200, 120});
    struct Case {
        SIZE room;
        SIZE best;
    };
    const Case cases[] = {
        {{300, 200}, {300, 200}}, {{100, 200}, {200, 200}}, {{300, 50}, {300, 120}}, {{0, 0}, {200, 120}}};
    for (const Case& c : cases) {
        SIZE size = c.room;
        form.GetBestSize(size);
        EXPECT_EQ(size.cx, c.best.cx) << c.room.cx << "x" << c.room.cy;
        EXPECT_EQ(size.cy, c.best.cy) << c.room.cx << "x" << c.room.cy;
    }
}

} // namespace

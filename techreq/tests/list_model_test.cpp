// The requirements list: its columns and what each cell and header answers, the page columns a
// drawing keeps hidden, the changes it refuses, the highlight of inscribed rows and committed
// leaders, the hint pictures made once, and the page box of a selection changed in one step.
#include "techreq_fixture.h"

#include "DVTextCore/I18n.h"
#include "pal/gdi.h"

namespace techreq::test {
namespace {

using dvpf::Value;
namespace Role = dvpf::Role;

// Expected texts go through the same translation the model uses, so the checks hold in any
// interface language.
std::wstring tr(const char* key) {
    return Dravik::I18n::Translate(key);
}

// Returns the held value, or a value-initialised T when the variant holds another alternative. For
// example, as<double> on a monostate gives 0.0, so a wrong alternative fails the comparison
// instead of throwing.
template <class T> T as(const Value& value) {
    const T* held = std::get_if<T>(&value);
    return held != nullptr ? *held : T{};
}

using ListTest = PaneTest;

// With no drawing there are six fixed columns. The three pages here, the second flagged false,
// give 8: the six plus one for the first page and one for the third, so column 7 carries "Sheet
// 3".
TEST_F(ListTest, ColumnsAreSixOrSixAndOneForEachSheet) {
    auto& model = dialog().GetModel();
    EXPECT_EQ(model.GetColumnCount(), 6) << "no drawing";
    CDvw32Doc* doc = open("three", {true, false, true}, {{L"Blunt the edges.", 1, {0}}});
    pane().SetDocument(doc);
    EXPECT_EQ(model.GetColumnCount(), 8) << "the model page carries no notes";
    EXPECT_EQ(as<std::wstring>(model.GetHeaderData(7, Role::Text)), L"Sheet 3");
    auto& view = dialog().GetViewList();
    // Choosing the entry with custom id 2 in the View list sets the page filter to 2 and removes
    // the page columns again.
    view.Choose(view.FindByCustomId(2));
    EXPECT_EQ(model.GetPageFilter(), 2);
    EXPECT_EQ(model.GetColumnCount(), 6) << "a page chosen in View shows no page columns";
    // Column 0 has a width share of 0.02, held as a double. Column 1 answers no width at all while
    // the page columns are gone.
    EXPECT_EQ(as<double>(model.GetHeaderData(0, Role::Width)), 0.02);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(model.GetHeaderData(1, Role::Width)));
}

// Input order is Coat (type 3), Untyped (type 0), Ordered (type 1), so after sorting, row 0 is
// Ordered, row 1 is Coat and row 2 is Untyped. Column 0 and RowIdentity give the requirement's
// input position: Ordered is third, hence 3, and Untyped is second, hence 2.
TEST_F(ListTest, CellsAndHeadersAnswerByRole) {
    CDvw32Doc* doc = open("roles", {true, true},
                          {{L"Coat.", 3, {1}}, {L"Untyped.", 0, {}}, {L"Ordered.", 1, {0, 1}, 0, true}});
    pane().SetDocument(doc);
    auto& model = dialog().GetModel();
    ASSERT_EQ(model.GetRowCount(), 3);
    // Sorted by the catalogue: General, then Coating, then no type.
    struct Cell {
        int row, column, role;
        Value expected;
    };
    const Cell cells[] = {
        {0, 0, Role::Text, 3},
        {0, 1, Role::Text, std::wstring(L"General")},
        {1, 1, Role::Text, std::wstring(L"Surfaces")},
        {1, 2, Role::Text, std::wstring(L"Surfaces\\Coating")},
        {2, 1, Role::Text, tr("TechRequirementDialog.List.UnknownType")},
        {2, 2, Role::Text, tr("TechRequirementDialog.List.UnknownType")},
        {0, 3, Role::Text, std::wstring(L"Ordered.")},
        {0, 4, Role::Text, tr("TechRequirementDialog.List.OrsaSource")},
        {1, 4, Role::Text, std::wstring(L"-")},
        {0, 6, Role::Check, dvpf::CheckState::Checked},
        {1, 6, Role::Check, dvpf::CheckState::Unchecked},
        {1, 7, Role::CheckShown, true},
        {1, 7, Role::Tristate, false},
        {1, 4, Role::Align, dvpf::Alignment{1}},
        {1, 3, Role::Align, {}},
        {2, 5, Role::RowIdentity, 2},
        {1, 0, Role::Editable, false},
        {1, 1, Role::Editable, false},
        {1, 2, Role::Editable, true},
        {1, 3, Role::Editable, true},
        {1, 4, Role::Editable, false},
        {1, 6, Role::Editable, true},
        {1, 3, Role::Check, {}},
    };
    for (const Cell& c : cells) {
        // The variant's alternative is compared first. The value is compared only when the
        // alternatives agree, so a mismatch reports once instead of failing inside std::get.
        const Value got = model.GetData(c.row, c.column, c.role);
        EXPECT_EQ(got.index(), c.expected.index()) << c.row << "," << c.column << " role " << c.role;
        if (got.index() == c.expected.index() && !std::holds_alternative<dvpf::Image>(got)) {
            EXPECT_TRUE(std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    // Images have no value comparison here. For an image, matching the alternative
                    // is the whole check, and icons are checked separately below.
                    if constexpr (std::is_same_v<T, dvpf::Image>)
                        return true;
                    else
                        return value == std::get<T>(c.expected);
                },
                got))
                << c.row << "," << c.column << " role " << c.role;
        }
    }
    EXPECT_TRUE(std::holds_alternative<dvpf::Image>(model.GetData(0, 5, Role::Icon)));
    // Header widths: fixed for the suppression column, shares for the rest, the page columns
    // sharing 0.6 with the main type.
    EXPECT_EQ(as<int>(model.GetHeaderData(5, Role::Width)), -24);
    EXPECT_EQ(as<double>(model.GetHeaderData(3, Role::Width)), 0.28);
    EXPECT_EQ(as<double>(model.GetHeaderData(1, Role::Width)), 0.3);
    EXPECT_EQ(as<double>(model.GetHeaderData(7, Role::Width)), 0.3);
    EXPECT_EQ(as<std::wstring>(model.GetHeaderData(5, Role::ToolTip)),
              tr("TechRequirementDialog.List.Suppress"));
    // Only column 1 groups. Column 2 answers nothing for the grouping role rather than false.
    EXPECT_TRUE(as<bool>(model.GetHeaderData(1, Role::Grouping)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(model.GetHeaderData(2, Role::Grouping)));
}

// Column visibility is remembered per drawing. Hiding column 7 in the two-page drawing must not
// hide column 6, the only page column of the one-page drawing. Returning to the first drawing
// brings its hidden column 7 back while column 6 stays visible.
TEST_F(ListTest, HiddenPageColumnsComeBackWithTheirDrawing) {
    CDvw32Doc* first = open("first", {true, true}, {{L"One.", 1, {0}}});
    CDvw32Doc* second = open("second", {true}, {{L"Two.", 1, {0}}});
    pane().SetDocument(first);
    dialog().GetList().SetColumnVisible(7, false);
    pane().SetDocument(second);
    EXPECT_TRUE(dialog().GetList().IsColumnVisible(6));
    pane().SetDocument(first);
    EXPECT_FALSE(dialog().GetList().IsColumnVisible(7)) << "restored by the full refresh";
    EXPECT_TRUE(dialog().GetList().IsColumnVisible(6));
}

// TryChangeData accepts only the Check role carrying a CheckState, on an existing row and page
// column. Each case breaks exactly one of these conditions. The raw roles 5 and 11 are passed as
// plain numbers.
TEST_F(ListTest, OnlyAPageBoxMayBeChanged) {
    CDvw32Doc* doc = open("refusals", {true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    auto& model = dialog().GetModel();
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    struct Case {
        const char* what;
        int row, column, role;
        Value value;
    };
    const Case cases[] = {
        {"a text", 0, 3, Role::Text, std::wstring(L"new")},
        {"the check role of a text column", 0, 3, Role::Check, dvpf::CheckState::Unchecked},
        {"another role of a page column", 0, 6, Role::Text, std::wstring(L"x")},
        {"the text role of a page column given a check state", 0, 6, Role::Text, dvpf::CheckState::Unchecked},
        {"role 5 of a page column given a check state", 0, 6, 5, dvpf::CheckState::Unchecked},
        {"the editable role of a page column given a check state", 0, 6, 11, dvpf::CheckState::Unchecked},
        {"a page column given no check state", 0, 6, Role::Check, true},
        {"a row that is not there", 4, 6, Role::Check, dvpf::CheckState::Unchecked},
        {"a column that is not there", 0, 9, Role::Check, dvpf::CheckState::Unchecked},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(model.TryChangeData(c.row, c.column, c.role, c.value)) << c.what;
    // A refused change must add no undo step and must leave requirement 1 ticked on page 0.
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps);
    EXPECT_TRUE(GetTechRequirementManager(doc)->GetByIndex(1)->IsOnPage(0));
}

// Only column 3's Background role is read. Monostate means no highlight.
TEST_F(ListTest, InscribedRowsAndTheCommittedLeaderAreHighlightedOnlyWithTheToggle) {
    CDvw32Doc* doc = open("highlight", {true}, {{L"Inscribed.", 1, {0}, 1}, {L"Plain.", 1, {0}}});
    pane().SetDocument(doc);
    auto& model = dialog().GetModel();
    const auto colour = [&](int row) { return model.GetData(row, 3, Role::Background); };
    EXPECT_TRUE(std::holds_alternative<std::monostate>(colour(0))) << "the toggle is off";
    dialog().GetHighlightToggle().SetChecked(true);
    // The inscribed row gets its colour once the toggle is on. The plain row stays without one.
    EXPECT_EQ(as<dvpf::Color>(colour(0)), (dvpf::Color{122, 188, 255}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(colour(1)));

    // In leaders mode the committed leader's row comes first, when its page is the View's.
    dialog().GetViewList().Choose(dialog().GetViewList().FindByCustomId(0));
    dialog().SetCommittedLink(TechReqLink{2, 0});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(colour(1))) << "not in leaders mode";
    dialog().SetMode(TechRequirementDialog::Leaders);
    EXPECT_EQ(as<dvpf::Color>(colour(1)), (dvpf::Color{198, 188, 255}));
    // A link with no page no longer matches the View's page, so row 0 falls back to the inscribed
    // colour.
    dialog().SetCommittedLink(TechReqLink{1, std::nullopt});
    EXPECT_EQ(as<dvpf::Color>(colour(0)), (dvpf::Color{122, 188, 255})) << "another page: inscribed only";
}

// The wrapped renderer counts drawings per requirement. Requirement indexes start at 1, hence the
// minus one. Two full hover passes must draw each of the 100 hints exactly once, so the second
// pass is served from the pictures already made.
TEST_F(ListTest, EachRowsHintIsDrawnOnceAndHoveringLeavesNoDrawingObjects) {
    std::vector<Req> many;
    for (int i = 0; i < 100; ++i)
        many.push_back({L"Requirement " + std::to_wstring(i), 1, {0}});
    CDvw32Doc* doc = open("hundred", {true}, many);
    pane().SetDocument(doc);
    auto& model = dialog().GetModel();
    std::vector<int> drawn(100, 0);
    model.SetHintRenderer([&](const TechRequirement& r, CDvw32Doc& d) {
        ++drawn[static_cast<std::size_t>(r.GetReqIndex() - 1)];
        return RenderRequirementHint(r, d);
    });
    auto& list = dialog().GetList();
    const std::size_t before = pal::gdi::liveObjects();
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 100; ++row) {
            list.OnHighlight(row);
            EXPECT_NE(list.GetHintImage(), nullptr);
        }
    // Hovering no row (-1) clears the shown hint.
    list.OnHighlight(-1);
    EXPECT_EQ(list.GetHintImage(), nullptr);
    EXPECT_EQ(drawn, std::vector<int>(100, 1));
    const HICON hint = model.GetHintImage(3);
    // GetIconInfo hands back copies of the icon's colour and mask bitmaps, which are deleted below
    // so that the live-object count can return to its starting value.
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(hint, &info));
    BITMAP bits{};
    ::GetObjectW(info.hbmColor, sizeof bits, &bits);
    EXPECT_EQ(bits.bmWidth, 500);
    EXPECT_EQ(bits.bmHeight, 75);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    // Rebuilding the rows drops each row's cached picture, bringing the live drawing objects back
    // to the count taken before hovering.
    model.RebuildRows(true);
    EXPECT_EQ(pal::gdi::liveObjects(), before) << "the pictures go with the rows";
}

// Rows 0 to 2 are selected and the page-0 box of row 1 is clicked at its centre. Requirements 1 to
// 3 all lose page 0 in a single undo step named for three requirements, and the unselected
// requirement 4 keeps page 0.
TEST_F(ListTest, UntickingAPageOnASelectedRowTakesTheSelectionOffItInOneStep) {
    CDvw32Doc* doc = open("untick", {true},
                          {{L"One.", 1, {0}}, {L"Two.", 1, {0}}, {L"Three.", 1, {0}}, {L"Four.", 1, {0}}});
    pane().SetDocument(doc);
    auto& list = dialog().GetList();
    list.SetSelectedRows({0, 1, 2});
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    const RECT box = list.GetCellRect(1, 6);
    ASSERT_TRUE(list.ClickedAt({(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
    const TechRequirementManager& manager = *GetTechRequirementManager(doc);
    for (int index : {1, 2, 3})
        EXPECT_FALSE(manager.GetByIndex(index)->IsOnPage(0)) << index;
    EXPECT_TRUE(manager.GetByIndex(4)->IsOnPage(0)) << "not selected";
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1);
    EXPECT_EQ(doc->Cont2D()->GetUndoName(), TechRequirement::GetUndoName(3));
    // Undoing the one step restores every requirement it changed. Requirement 2 is checked as the
    // sample.
    ASSERT_TRUE(doc->Cont2D()->Undo());
    EXPECT_TRUE(manager.GetByIndex(2)->IsOnPage(0));

    // A row outside the selection changes alone.
    list.SetSelectedRows({0, 1});
    // Row 3 is outside the selection {0, 1}, so clicking it unticks only requirement 4 and leaves
    // the selected rows alone.
    const RECT other = list.GetCellRect(3, 6);
    list.ClickedAt({(other.left + other.right) / 2, (other.top + other.bottom) / 2});
    EXPECT_FALSE(manager.GetByIndex(4)->IsOnPage(0));
    EXPECT_TRUE(manager.GetByIndex(1)->IsOnPage(0));
}

} // namespace
} // namespace techreq::test

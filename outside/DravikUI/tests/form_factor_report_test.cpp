// The form-factor table over real document files: its rows and columns, the search, the names-only
// view, and the layout kept in its state file.
#include "DravikUI/FormFactorReport.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/DocumentFile.h"
#include "pal/path.h"
#include "pal/test/hooks.h"
#include "pal/test/user_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Dravik::UI::FormFactorReportControl;

class FormFactorTable : public pal::test::UserTest {
protected:
    // Copies the sample document into the test's root under the given name, loads it, gives it the
    // real variables d and l, stores the form-factor text as given, saves it back and returns the
    // path; calling it again with the same name replaces the earlier file.
    std::wstring part(const char* name, const char* formFactors) {
        const fs::path path = root() / name;
        // overwrite_existing is needed because a test may write the same name twice, as the reload
        // check below does with bolt.grb.
        fs::copy_file(binDir() / "Samples/sample-a3.grb", path, fs::copy_options::overwrite_existing);
        const std::wstring wide = pal::path::fromNative(path);
        std::wstring error;
        auto document = Dravik::grb::LoadFile(wide, &error);
        EXPECT_NE(document, nullptr) << pal::text::toUtf8(error);
        document->Cont2D()->create_real_var(L"d", -1, L"5", 0);
        document->Cont2D()->create_real_var(L"l", -1, L"5", 0);
        // The text is stored verbatim: a bracketed line starts a form factor and each name=value
        // line under it gives that form factor a value.
        document->SetPicture(Dravik::XmlDB::FormFactor::kFormFactorsStream, formFactors);
        EXPECT_TRUE(Dravik::grb::SaveFile(*document, wide, &error)) << pal::text::toUtf8(error);
        return wide;
    }
    // Reads the table as displayed, one row of captions per row and one caption per column, so
    // rows that the search hides are absent from the result.
    static std::vector<std::vector<std::wstring>> cells(FormFactorReportControl& report) {
        std::vector<std::vector<std::wstring>> out;
        for (int row = 0; row < report.GetRowCount(); ++row) {
            std::vector<std::wstring> line;
            for (int column = 0; column < report.GetColumnCount(); ++column)
                line.push_back(
                    report.GetRow(row)->GetRecord()->GetItem(column)->GetCaption(nullptr).GetString());
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(FormFactorTable, EachFormFactorIsARowWithAValueUnderEachVariableItGives) {
    FormFactorReportControl report;
    // M8 gives d and $razrab; M10 gives l before d, and neither gives all three.
    report.SetActiveDocument(part("bolt.grb", "[M8]\nd=8\n$razrab=\"Smith\"\n[M10]\nl=40.5\nd=10\n"), false);
    ASSERT_NE(report.GetProvider(), nullptr);
    // The name column plus one column per variable that any form factor gives: d, $razrab and l
    // make 3, so 4 in all.
    ASSERT_EQ(report.GetColumnCount(), 4);
    EXPECT_EQ(report.GetColumn(0)->GetCaption(), Dravik::I18n::Translate("FormFactorView.Name"));
    EXPECT_FALSE(report.GetColumn(0)->GetCaption().IsEmpty());
    // Columns follow the order in which variables first appear in the text (d and $razrab from M8,
    // then l, which only M10 adds), not the order inside a section and not sorted.
    EXPECT_EQ(report.GetColumn(1)->GetCaption(), L"d");
    EXPECT_EQ(report.GetColumn(2)->GetCaption(), L"$razrab");
    EXPECT_EQ(report.GetColumn(3)->GetCaption(), L"l");
    // A variable that a form factor does not give shows an empty cell, the quotes around Smith are
    // dropped, and 40.5 is shown as written.
    const std::vector<std::vector<std::wstring>> all = {{L"M8", L"8", L"Smith", L""},
                                                        {L"M10", L"10", L"", L"40.5"}};
    EXPECT_EQ(cells(report), all);

    // The search matches part of any cell, name or value, ignoring case: "m1" finds only M10,
    // "SMITH" finds M8 by its $razrab value, "40." finds M10 by l, and the empty search shows
    // every row.
    const struct {
        const wchar_t* search;
        std::vector<std::wstring> names;
    } searches[] = {
        {L"", {L"M8", L"M10"}}, {L"m1", {L"M10"}}, {L"SMITH", {L"M8"}}, {L"40.", {L"M10"}}, {L"x", {}}};
    for (const auto& s : searches) {
        SCOPED_TRACE(pal::text::toUtf8(s.search));
        report.SetSearchText(s.search);
        std::vector<std::wstring> names;
        for (const auto& line : cells(report))
            names.push_back(line[0]);
        EXPECT_EQ(names, s.names);
    }
    // Clears the search so the later checks see both rows again.
    report.SetSearchText(L"");

    report.SetSelectedFormFactor(L"M10");
    EXPECT_EQ(report.GetFocusedFormFactor(), L"M10");
    // Names-only leaves only the name column visible, and the flag is kept in the state the
    // control saves.
    report.SetNamesOnly(true);
    EXPECT_EQ(report.GetVisibleColumnCount(), 1);
    EXPECT_TRUE(report.GetState().namesOnly);

    // The same document again keeps its table; asked to reload, it reads the file anew.
    const auto* provider = report.GetProvider();
    // The same path with no reload request must keep the very same provider object, which is
    // checked by pointer.
    report.SetActiveDocument(provider->GetDocumentPath(), false);
    EXPECT_EQ(report.GetProvider(), provider);
    // bolt.grb is overwritten with a single M12, and the reload flag makes the control read it
    // anew even though the path is unchanged.
    report.SetActiveDocument(part("bolt.grb", "[M12]\nd=12\n"), true);
    EXPECT_EQ(cells(report), (std::vector<std::vector<std::wstring>>{{L"M12", L"12"}}));
    EXPECT_EQ(report.GetVisibleColumnCount(), 1) << "the names-only view stays";

    // A value that is not a number makes the document unusable to the table: the provider is
    // dropped and no rows remain.
    report.SetActiveDocument(part("broken.grb", "[M8]\nd=eight\n"), false);
    EXPECT_EQ(report.GetProvider(), nullptr);
    EXPECT_EQ(report.GetRowCount(), 0);
}

// The window a table stands in, hearing the commands its rows' menu gives.
class Heard : public CWnd {
public:
    // Command ids in the order they arrived.
    std::vector<UINT> commands;

protected:
    // The low word of wParam is the command id; the message still goes on to the base window.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// A right click on a row makes it the focused one and its menu's choice goes to the parent as
// that command; a click below the rows, or a menu left without a choice, gives nothing.
TEST_F(FormFactorTable, ARowsMenuTellsTheParentToOpenOrInsertWithThatRowsFormFactor) {
    // A visible pop-up parent is needed so the report's context menu has a window to send its
    // commands to.
    Heard parent;
    ASSERT_TRUE(
        parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
    FormFactorReportControl report;
    ASSERT_TRUE(report.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 1));
    report.SetActiveDocument(part("bolt.grb", "[M8]\nd=8\n[M10]\nd=10\n[M12]\nd=12\n"), false);
    ASSERT_EQ(report.GetRowCount(), 3);
    // The menu item captions the answers below pick by text.
    const std::wstring open = Dravik::I18n::Translate("FormFactorView.Open");
    const std::wstring insert = Dravik::I18n::Translate("FormFactorView.Insert");
    const struct {
        const char* what;
        int row; // -1: below the rows
        std::wstring chosen;
        std::vector<UINT> commands;
        std::wstring focused;
    } cases[] = {
        {"insert with the second", 1, insert, {FormFactorReportControl::kInsertCommand}, L"M10"},
        {"open with the third", 2, open, {FormFactorReportControl::kOpenCommand}, L"M12"},
        {"left without a choice", 0, L"", {}, L"M8"},
        {"below the rows", -1, L"", {}, L"M8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        parent.commands.clear();
        // Each case queues one answer for the menu: the caption to choose, or 0 for leaving it
        // without a choice. A shown menu takes its answer, so an answer still queued afterwards
        // means no menu appeared.
        pal::test::clearAnswers();
        if (c.chosen.empty())
            pal::test::pushAnswer(0);
        else
            pal::test::pushAnswer(c.chosen);
        // By default the point lies five row heights under the header, below the third and last
        // row.
        CPoint at(40, report.GetHeaderHeight() + report.GetRowHeight() * 5);
        if (c.row >= 0)
            at = report.GetRow(c.row)->GetRect().CenterPoint();
        // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
        report.ClientToScreen(&at);
        report.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(report.GetSafeHwnd()),
                           MAKELPARAM(at.x, at.y));
        EXPECT_EQ(parent.commands, c.commands);
        // In the "below the rows" case, M8 stays focused only because the case before it
        // right-clicked row 0; the cases rely on their order.
        EXPECT_EQ(report.GetFocusedFormFactor(), c.focused);
        EXPECT_EQ(pal::test::pendingAnswers(), c.row < 0 ? 1u : 0u) << "a menu only for a row";
    }
    // Drops the answer that the "below the rows" case left queued so it cannot reach a later menu.
    pal::test::clearAnswers();
    report.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(FormFactorTable, TheStateIsKeptInItsFileAndAnEmptyPathKeepsNone) {
    const std::wstring file = pal::path::fromNative(root() / "FormFactorPreview");
    FormFactorReportControl::State state;
    // Loading a file that does not exist leaves the defaults.
    state.Load(file);
    EXPECT_EQ(state, FormFactorReportControl::State{}) << "no file: the defaults";

    // Name width 210, value width 70 and names-only on, matching the NameWidth and ValueWidth
    // attributes of the file below.
    const FormFactorReportControl::State given{210, 70, true};
    ASSERT_TRUE(given.Save(file));
    FormFactorReportControl::State read;
    read.Load(file);
    EXPECT_EQ(read, given);

    const struct {
        const char* what;
        const char* bytes;
        FormFactorReportControl::State expected;
    } files[] = {
        {"not XML", "<FormFactorPreview", {}},
        {"widths out of reach",
         "<FormFactorPreview NameWidth=\"-5\" ValueWidth=\"90000\"/>",
         {16, 2000, false}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        writeFile("FormFactorPreview", f.bytes);
        FormFactorReportControl::State loaded;
        loaded.Load(file);
        EXPECT_EQ(loaded, f.expected);
    }

    // Counts the entries in the root, so the check after saving to an empty path shows that no
    // file was created.
    const auto before = std::distance(fs::directory_iterator(root()), fs::directory_iterator());
    FormFactorReportControl::State none;
    none.Load(L"");
    EXPECT_EQ(none, FormFactorReportControl::State{});
    EXPECT_FALSE(given.Save(L""));
    EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), before);
}

} // namespace

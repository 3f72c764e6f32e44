// The default tool bars: the table's shape, its build for the application modes 0, 2, 8 and
// 16, and the rules of the build on small tables of its own.
#include "app/CommandIdRanges.h"
#include "app/DefaultToolBars.h"

#include "pal/text.h"
#include "ribbon/ApplicationMode.h"

#include "afxwin.h"
#include "win/com/guid.h"

#include "fixture_table.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dvapp::test {
namespace {

// A string resource the build can load in place of a built-in caption; 64002, used later, has no
// entry in this table, so loading it fails.
constexpr UINT kFixtureCaptionString = 64001;
const AFX_STRING_RESOURCE kStrings[] = {{kFixtureCaptionString, L"Localised bar"}};
AFX_STRING_TABLE(kStrings);

using DefaultToolbarsIds = std::vector<std::uint32_t>;

// Copies a record's entries up to, not including, the end marker; a record whose whole entry array
// is filled has no marker, so the copy then runs to the array's end.
std::vector<ToolBarEntry> entriesOf(const DefaultToolBarRecord& record) {
    std::vector<ToolBarEntry> entries;
    for (const ToolBarEntry& entry : record.entries) {
        if (entry.id == kToolBarEntriesEnd)
            break;
        entries.push_back(entry);
    }
    return entries;
}

// Looks a bar of the shipped table up by comparing the wide caption; an unknown caption throws,
// which fails the calling test rather than handing back a reference to nothing.
const DefaultToolBarRecord& bar(const std::wstring& caption) {
    for (const DefaultToolBarRecord& record : DefaultToolBarTable())
        if (caption == record.caption)
            return record;
    throw std::out_of_range("no such bar");
}

// Only the first count ids belong to the built bar, so the copy stops there.
DefaultToolbarsIds defaultToolbarsIdsOf(const BuiltToolBar& built) {
    return DefaultToolbarsIds(built.ids.begin(),
                              built.ids.begin() + static_cast<std::ptrdiff_t>(built.count));
}

// Builds the shipped table for one mode and keys each bar's ids by caption; the map sorts by
// caption, so a caller that needs the build order passes order to receive the captions as they
// were built.
std::map<std::wstring, DefaultToolbarsIds> build(std::uint32_t mode,
                                                 std::vector<std::wstring>* order = nullptr) {
    BuiltToolBars result;
    BuildToolBars(DefaultToolBarTable(), mode, result);
    std::map<std::wstring, DefaultToolbarsIds> bars;
    for (const BuiltToolBar& built : result.span()) {
        bars[built.record->caption] = defaultToolbarsIdsOf(built);
        if (order)
            order->push_back(built.record->caption);
    }
    return bars;
}

TEST(DefaultToolBarTable, HoldsItsTwentyThreeBarsWithTheirEntryCounts) {
    const std::map<std::wstring, size_t> counts = {{L"Startup", 8},
                                                   {L"2D", 42},
                                                   {L"Sketch", 49},
                                                   {L"3D", 53},
                                                   {L"3D Assembly", 37},
                                                   {L"Workplane", 41},
                                                   {L"Workplane (Sketch)", 40},
                                                   {L"Edit", 31},
                                                   {L"Parameters", 38},
                                                   {L"Sheet Metal", 35},
                                                   {L"Table", 25},
                                                   {L"BOM", 42},
                                                   {L"BOMs", 16},
                                                   {L"Analysis", 35},
                                                   {L"Weld", 18},
                                                   {L"Geometry", 24},
                                                   {L"Database", 35},
                                                   {L"Photo View", 16},
                                                   {L"Explode animation", 19},
                                                   {L"Compatible", 41},
                                                   {L"Context", 3},
                                                   {L"FullScreen", 2},
                                                   {L"View", 41}};
    const auto table = DefaultToolBarTable();
    // Twenty-three bars plus a closing record whose caption is the end marker, so the loop below
    // stops one short of the size.
    ASSERT_EQ(table.size(), 24u);
    EXPECT_STREQ(table.back().caption, kToolBarTableEnd);
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        // Every caption must be one of the expected ones; an unknown caption stops the test before
        // its count is read.
        const auto it = counts.find(table[i].caption);
        ASSERT_NE(it, counts.end());
        EXPECT_EQ(entriesOf(table[i]).size(), it->second) << pal::text::toUtf8(table[i].caption);
        for (const ToolBarEntry& entry : entriesOf(table[i])) {
            // Entries with id 0 are separators and are not looked up; every other id must fall in
            // a known command id range.
            if (entry.id != 0) {
                EXPECT_NE(FindCommandIdRange(entry.id), nullptr) << entry.id;
            }
        }
    }
    // Only the tabs have identities.
    EXPECT_TRUE(IsEqualGUID(*bar(L"View").guid, GUID_NULL));
    // View is of kind 4 and Context of kind 6; the build tests below rely on a kind 4 bar getting
    // no prefix ids.
    EXPECT_EQ(bar(L"View").kind, 4u);
    EXPECT_EQ(bar(L"Context").kind, 6u);
    // Comparing only Data1 is enough to show that the 2D tab's identity is not the null one.
    EXPECT_EQ(bar(L"2D").guid->Data1, 0xD773CF70u);
}

TEST(DefaultToolBarTable, BarsStartWithTheirGroups) {
    // The eleven ids most document bars open with, separators included; resize keeps only that
    // many of each bar's ids, and would pad with zeros if a bar were shorter.
    const DefaultToolbarsIds documentGroup = {1065, 1064, 1072, 0, 1001, 1029, 1027, 0, 1115, 1117, 0};
    for (const wchar_t* caption : {L"2D", L"Sketch", L"3D", L"3D Assembly", L"Edit", L"Parameters",
                                   L"Sheet Metal", L"Analysis", L"Weld", L"Geometry", L"Explode animation"}) {
        DefaultToolbarsIds ids;
        for (const ToolBarEntry& entry : entriesOf(bar(caption)))
            ids.push_back(entry.id);
        ids.resize(documentGroup.size());
        EXPECT_EQ(ids, documentGroup) << pal::text::toUtf8(caption);
    }
    // These three bars open with only the group's last three ids; the counts above give each more
    // than three entries, so indexes 0 to 2 stay in range.
    for (const wchar_t* caption : {L"Table", L"BOM", L"BOMs"}) {
        const auto entries = entriesOf(bar(caption));
        EXPECT_EQ((DefaultToolbarsIds{entries[0].id, entries[1].id, entries[2].id}),
                  (DefaultToolbarsIds{1115, 1117, 0}));
    }
}

TEST(DefaultToolBarTable, EntriesCarryTheirOwnMasks) {
    // Gives the mask of the first entry with that id, or 0 when the bar lacks it, so a missing id
    // fails every non-zero expectation.
    auto maskOf = [](const wchar_t* caption, std::uint32_t id) {
        for (const ToolBarEntry& entry : entriesOf(bar(caption)))
            if (entry.id == id)
                return entry.mask;
        return 0u;
    };
    // Counts a bar's entries whose mask is exactly this one, separators included.
    auto countWithMask = [](const wchar_t* caption, std::uint32_t mask) {
        size_t count = 0;
        for (const ToolBarEntry& entry : entriesOf(bar(caption)))
            count += entry.mask == mask ? 1 : 0;
        return count;
    };
    EXPECT_EQ(maskOf(L"Startup", 1064), 941u);
    for (const wchar_t* caption : {L"2D", L"Sketch", L"Edit", L"Parameters", L"Compatible"})
        EXPECT_EQ(maskOf(caption, 1064), 557u) << pal::text::toUtf8(caption);
    for (const wchar_t* caption : {L"3D", L"3D Assembly", L"Sheet Metal", L"Analysis", L"Weld", L"Geometry"})
        EXPECT_EQ(maskOf(caption, 1027), 575u) << pal::text::toUtf8(caption);
    EXPECT_EQ(maskOf(L"2D", 1222), 557u);
    EXPECT_EQ(maskOf(L"Parameters", 1583), 557u);
    EXPECT_EQ(maskOf(L"Explode animation", 1115), 575u);
    EXPECT_EQ(countWithMask(L"3D", 575), 4u); // 1027, 1162, 3146 and one separator
    EXPECT_EQ(countWithMask(L"Workplane", 941), 40u);
    EXPECT_EQ(maskOf(L"Workplane (Sketch)", 1175), 575u);
    // By the sizes checked in the mode 2 and mode 16 builds, View comes out with 41 entries less
    // these eleven.
    EXPECT_EQ(countWithMask(L"View", 941), 11u);
    EXPECT_EQ(maskOf(L"View", 1589), 575u);
    // The mode 2 size of Compatible subtracts exactly these thirteen entries.
    EXPECT_EQ(countWithMask(L"Compatible", 8), 13u);
}

TEST(DefaultToolBars, ModeZeroBuildsNoBars) {
    // Mode 0 takes no bar at all, so the map is empty rather than holding empty bars.
    EXPECT_TRUE(build(0).empty());
}

TEST(DefaultToolBars, The2DModeBuildsTheBarsOfItsMasksWithoutThe3DEntries) {
    std::vector<std::wstring> order;
    const auto bars = build(2, &order);
    // The build keeps the table's order, so the captions are compared as a sequence, not as the
    // map's sorted keys.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"Startup", L"2D", L"Sketch", L"Edit", L"Parameters",
                                                L"Table", L"BOM", L"BOMs", L"Database", L"Compatible",
                                                L"Context", L"FullScreen", L"View"}));
    // Startup opens with the two prefix ids 1075 and 0, then its table entries without 1064, which
    // the mode 8 build keeps.
    EXPECT_EQ(bars.at(L"Startup"), (DefaultToolbarsIds{1075, 0, 1065, 1072, 0, 1001, 0, 1203, 1111}));
    const DefaultToolbarsIds& twoD = bars.at(L"2D");
    EXPECT_EQ((DefaultToolbarsIds(twoD.begin(), twoD.begin() + 5)),
              (DefaultToolbarsIds{1075, 0, 1065, 1072, 0}));
    // Two prefix ids plus the 42 table entries, less 1064 and 1222, the two entries of mask 557
    // checked above.
    EXPECT_EQ(twoD.size(), 2u + 42u - 2u); // without 1064 and 1222
    EXPECT_EQ(bars.at(L"Context"), (DefaultToolbarsIds{1743, 1744, 1745}));
    EXPECT_EQ(bars.at(L"FullScreen"), (DefaultToolbarsIds{1254, 2814}));
    const DefaultToolbarsIds& view = bars.at(L"View");
    // Forty-one entries less the eleven of mask 941, and no prefix since View is of kind 4.
    EXPECT_EQ(view.size(), 41u - 11u);
    EXPECT_EQ(view.front(), 1589u); // a kind-4 bar starts with its own first entry
    // Two prefix ids plus 41 entries, less the thirteen of mask 8 and one more entry: 29 in all,
    // as the mode 16 test also expects.
    EXPECT_EQ(bars.at(L"Compatible").size(), 2u + 41u - 13u - 1u);
}

TEST(DefaultToolBars, The3DModeBuildsEveryBarWithEveryEntry) {
    const auto bars = build(8);
    // Mode 8 builds all 23 bars.
    ASSERT_EQ(bars.size(), 23u);
    // first(23) leaves out the closing record; a tab's size is its two prefix ids plus all its
    // entries, any other kind's just its entries.
    for (const DefaultToolBarRecord& record : DefaultToolBarTable().first(23)) {
        const size_t prefix = record.kind == TabbedToolBarTab ? 2 : 0;
        EXPECT_EQ(bars.at(record.caption).size(), prefix + entriesOf(record).size())
            << pal::text::toUtf8(record.caption);
    }
    // The 3D bar: two prefix ids plus its 53 entries.
    EXPECT_EQ(bars.at(L"3D").size(), 55u);
    // Unlike mode 2, Startup keeps 1064 here, so its list is ten ids long.
    EXPECT_EQ(bars.at(L"Startup"), (DefaultToolbarsIds{1075, 0, 1065, 1064, 1072, 0, 1001, 0, 1203, 1111}));
}

TEST(DefaultToolBars, TheGSModeLeavesOutThe3DBarsAndThe3DOnlyEntries) {
    std::vector<std::wstring> order;
    const auto bars = build(16, &order);
    // Thirteen bars, as many as mode 2 builds; 3D and Workplane are not among them.
    EXPECT_EQ(order.size(), 13u);
    EXPECT_EQ(bars.count(L"3D"), 0u);
    EXPECT_EQ(bars.count(L"Workplane"), 0u);
    // Startup, View and Compatible come out as in mode 2.
    EXPECT_EQ(bars.at(L"Startup"), (DefaultToolbarsIds{1075, 0, 1065, 1072, 0, 1001, 0, 1203, 1111}));
    EXPECT_EQ(bars.at(L"View").size(), 30u);
    EXPECT_EQ(bars.at(L"Compatible").size(), 29u);
}

// Small tables of the test's own --------------------------------------------------------------

DefaultToolBarRecord record(const wchar_t* caption, std::uint32_t kind, std::uint32_t mask,
                            std::vector<ToolBarEntry> entries, std::uint32_t captionString = 0) {
    // Zero-initialised, so fields not set below and entries past the list are zero.
    DefaultToolBarRecord r{};
    // Copies at most 80 wide characters; wcsncpy pads a shorter caption with terminators.
    std::wcsncpy(r.caption, caption, 80);
    r.captionStringId = captionString;
    // Every test record points at the null GUID, so code reading the identity always has an object
    // behind the pointer.
    r.guid = &GUID_NULL;
    r.kind = kind;
    r.editionMask = mask;
    for (size_t i = 0; i < entries.size(); ++i)
        r.entries[i] = entries[i];
    // The end marker goes right after the last entry only when the array has room; a full list has
    // none, and entriesOf then reads to the array's end.
    if (entries.size() < kToolBarEntryCount)
        r.entries[entries.size()] = {kToolBarEntriesEnd, 0};
    // The same builder every shipped record uses, as the golden test checks.
    r.build = BuildToolBarIds;
    return r;
}

DefaultToolBarRecord endRecord() {
    // A record captioned with the table end marker closes a test table; records after it are not
    // built.
    return record(kToolBarTableEnd, 0, 0, {});
}

TEST(DefaultToolBars, ABarWithoutIdsGivesItsElementToTheNextBar) {
    // Empty and Last empty are tabs whose only entry has mask 8, so mode 2 gives them no ids;
    // Skipped is of kind 0 and is left out although its masks match; Other edition has record mask
    // 8; After the end follows the closing record.
    std::vector<DefaultToolBarRecord> table = {
        record(L"Empty", 1, 2, {{1001, 8}}),        record(L"Full", 4, 2, {{1001, 2}, {0, 2}, {1029, 2}}),
        record(L"Skipped", 0, 2, {{1001, 2}}),      record(L"Other edition", 4, 8, {{1001, 8}}),
        record(L"Last empty", 1, 2, {{1029, 8}}),   endRecord(),
        record(L"After the end", 4, 2, {{1001, 2}})};
    BuiltToolBars result;
    BuildToolBars(table, 2, result);
    // Empty yields no ids, so its element is reused for Full and only two elements end up counted.
    ASSERT_EQ(result.count, 2u);
    EXPECT_STREQ(result.bars[0].record->caption, L"Full");
    // Full is of kind 4, so it has no prefix: just its three entries, separator included.
    EXPECT_EQ(defaultToolbarsIdsOf(result.bars[0]), (DefaultToolbarsIds{1001, 0, 1029}));
    // The last bar taken keeps its empty element.
    EXPECT_STREQ(result.bars[1].record->caption, L"Last empty");
    EXPECT_EQ(result.bars[1].count, 0u);
}

TEST(DefaultToolBars, CaptionsComeFromTheStringsWhenTheyLoad) {
    // The first record names a string the fixture table holds; the second names 64002, which it
    // lacks.
    std::vector<DefaultToolBarRecord> table = {record(L"Built in", 4, 2, {{1001, 2}}, kFixtureCaptionString),
                                               record(L"Kept", 4, 2, {{1001, 2}}, 64002), endRecord()};
    BuiltToolBars result;
    BuildToolBars(table, 2, result);
    // The build writes the loaded caption into the caller's own table record; when the string does
    // not load, the built-in caption stays.
    EXPECT_STREQ(table[0].caption, L"Localised bar");
    EXPECT_STREQ(table[1].caption, L"Kept");
}

TEST(DefaultToolBars, AListHoldsSixtyIdsAndATabLeavesTwoOfThemToItsPrefix) {
    // Sixty entries fill the record's whole entry array, so record() writes no end marker.
    std::vector<ToolBarEntry> sixty(kToolBarEntryCount, ToolBarEntry{1001, 2});
    std::vector<DefaultToolBarRecord> full = {record(L"Full", 4, 2, sixty), endRecord()};
    BuiltToolBars result;
    BuildToolBars(full, 2, result);
    // A kind 4 bar has no prefix, so sixty entries give exactly sixty ids.
    EXPECT_EQ(result.bars[0].count, 60u);

    std::vector<DefaultToolBarRecord> tab = {record(L"Tab", 1, 2, sixty), endRecord()};
    // A tab needs two prefix ids beyond its sixty entries, more than a list holds, and the build
    // throws length_error.
    EXPECT_THROW(BuildToolBars(tab, 2, result), std::length_error);
    std::vector<ToolBarEntry> fiftyEight(58, ToolBarEntry{1001, 2});
    // Fifty-eight entries plus the two prefix ids fill the list exactly; result is reused from the
    // build that threw and is filled again.
    tab = {record(L"Tab", 1, 2, fiftyEight), endRecord()};
    BuildToolBars(tab, 2, result);
    EXPECT_EQ(result.bars[0].count, 60u);
}

TEST(DefaultToolBars, AreBuiltOnceAndKeptWhenTheModeChanges) {
    // Flattens a build into caption and ids pairs in build order, so two builds can be compared
    // whole.
    const auto bars = [](std::span<const BuiltToolBar> built) {
        std::vector<std::pair<std::wstring, DefaultToolbarsIds>> result;
        for (const BuiltToolBar& element : built)
            result.emplace_back(element.record->caption, defaultToolbarsIdsOf(element));
        return result;
    };
    // The default bars as built under the current fixed edition code.
    const auto first = bars(BuildDefaultToolBars());
    // Alder builds six bars where GS builds thirteen: switch to the one that a second build
    // would tell apart.
    const std::uint32_t other = build(128).size() == first.size() ? 16 : 128;
    ASSERT_NE(build(other).size(), first.size());
    // The code is saved and restored around the second build so later tests see the edition they
    // started with.
    const std::uint32_t saved = GetFixedEditionCode();
    SetFixedEditionCode(other);
    const auto second = bars(BuildDefaultToolBars());
    SetFixedEditionCode(saved);
    // Same captions and ids as before: the second call gives the first build's bars, not a rebuild
    // for the new edition.
    EXPECT_EQ(second, first);
}

// Golden tables ------------------------------------------------------------------------------

std::string joinIds(const DefaultToolbarsIds& ids) {
    // Joins ids with single spaces, none before the first; an empty list gives an empty string.
    std::string text;
    for (const std::uint32_t id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

TEST(DefaultToolBarTable, TheHeadersAreTheirGoldenTableRowForRow) {
    // Rows of the golden file split at '|', one per bar in table order, with no row for the
    // closing record.
    const auto golden = readFixtureTable("default_toolbars.txt", '|');
    const auto table = DefaultToolBarTable();
    ASSERT_EQ(table.size(), golden.size() + 1);
    for (size_t i = 0; i < golden.size(); ++i) {
        const DefaultToolBarRecord& record = table[i];
        std::wstring guid = pal::com::guidToString(*record.guid);
        // Drops the first and last characters of the GUID text before it is compared.
        guid = guid.substr(1, guid.size() - 2);
        // Columns in the golden file's order: caption, caption string id, GUID, bar id, second
        // flag, kind, edition mask and entry count.
        const FixtureRow actual = {pal::text::toUtf8(record.caption),
                                   std::to_string(record.captionStringId),
                                   pal::text::toUtf8(guid),
                                   std::to_string(record.barId),
                                   std::to_string(record.secondFlag),
                                   std::to_string(record.kind),
                                   std::to_string(record.editionMask),
                                   std::to_string(entriesOf(record).size())};
        // Rows are compared as joined text so that a mismatch prints the whole row, numbered from
        // 1.
        EXPECT_EQ(joinFixtureRow(actual, '|'), joinFixtureRow(golden[i], '|')) << "row " << i + 1;
        EXPECT_EQ(record.build, &BuildToolBarIds) << "row " << i + 1;
    }
    EXPECT_STREQ(table.back().caption, kToolBarTableEnd);
}

// Birch (256) builds only the bars and entries of the masks that hold its bit;
// AlderAdministrator (512) is in every mask of the table.
TEST(DefaultToolBars, TheBuildsOfModes256And512AreTheirGoldenLists) {
    std::map<std::uint32_t, std::vector<std::string>> expected;
    // Column 0 is the mode; columns 1 and 2, caption and ids, are rejoined into one line per built
    // bar, in file order.
    for (const FixtureRow& row : readFixtureTable("default_toolbar_builds.txt", '|'))
        expected[static_cast<std::uint32_t>(std::stoul(row[0]))].push_back(row[1] + "|" + row[2]);
    // The file must hold lists for exactly two modes.
    ASSERT_EQ(expected.size(), 2u);
    for (const auto& [mode, bars] : expected) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        BuiltToolBars result;
        BuildToolBars(DefaultToolBarTable(), mode, result);
        std::vector<std::string> actual;
        // Each built bar gives a line in the same form: its caption, then its space-joined ids.
        for (const BuiltToolBar& built : result.span())
            actual.push_back(pal::text::toUtf8(built.record->caption) + "|" +
                             joinIds(defaultToolbarsIdsOf(built)));
        EXPECT_EQ(actual, bars);
    }
}

} // namespace
} // namespace dvapp::test

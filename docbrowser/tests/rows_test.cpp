// The rows over a model: lazy children, filters, excluded and hidden rows, PDM twins, names,
// menus, cells, icons, the eye and the folder browse button.
#include "rows_fixture.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/FileClipboard.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/Settings.h"
#include "afx/oledata.h"
#include "xtp/PopupBar.h"

namespace rows_test {
namespace {

// Builds a new popup bar, lets the record fill it as its context menu, and returns the entries as
// strings read by the fixture's entries helper. A fresh bar per call keeps one record's menu from
// mixing with another's.
std::vector<std::string> menuOf(Record* record) {
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(nullptr);
    record->BuildContextMenu(bar);
    std::vector<std::string> out = entries(bar);
    // The entries are copied out before the bar is released, so the returned vector does not
    // depend on the bar outliving this call.
    bar->InternalRelease();
    return out;
}

// Same as menuOf, but the record builds the menu for a selection. The record that is clicked and
// the whole selection are passed separately, so a test can vary the selection while keeping the
// clicked row.
std::vector<std::string> selectionMenuOf(Record* record, const std::vector<Record*>& selected) {
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(nullptr);
    record->BuildSelectionContextMenu(bar, selected);
    std::vector<std::string> out = entries(bar);
    bar->InternalRelease();
    return out;
}

// An application that keeps the files it was asked to open.
class RecordingApp : public CWinApp {
public:
    // Paths in the order the panel asked to open them; DoubleClicksExpandOpenOrEdit compares this
    // whole list.
    std::vector<std::wstring> opened;
    // The one-argument overload forwards to the two-argument one, so both kinds of open request
    // end up in the same list.
    CDocument* OpenDocumentFile(LPCWSTR file) override { return OpenDocumentFile(file, TRUE); }
    // Records the path and returns nullptr, so no document is really opened; only the request is
    // observed.
    CDocument* OpenDocumentFile(LPCWSTR file, BOOL) override {
        opened.push_back(file);
        return nullptr;
    }
};

using Rows = RowsTest;

// Before any expansion only the configurations show. The shown() rows are indented two spaces per
// level, so "    Bolts" is two levels below a configuration.
TEST_F(Rows, ChildrenComeOnFirstExpansionBehindAPlaceholder) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"Empty", L"Works"}));
    auto* works = record<ConfigurationRecord>(L"Works");
    ASSERT_EQ(works->GetChilds()->GetCount(), 1);
    EXPECT_EQ(works->GetChilds()->GetAt(0)->GetItemCount(), 0) << "the placeholder child";
    EXPECT_FALSE(record<ConfigurationRecord>(L"Empty")->HasChildren())
        << "no button for an empty configuration";
    EXPECT_FALSE(tree->GetExpandButtonRect(row(L"Works")).IsRectEmpty());

    // Expansion goes level by level: each expand creates the rows of the next level, so Fasteners
    // has no row to find until Works is expanded.
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    EXPECT_EQ(shown(),
              (std::vector<std::wstring>{L"Empty", L"Works", L"  Fasteners", L"    Bolts",
                                         L"      _frame.grb", L"      a.grb", L"      b.grb", L"    Nuts"}));
    // The panel keeps the expanded state per model object, and expanding the rows is expected to
    // set it for the group and the library alike.
    EXPECT_TRUE(panel.IsLibrariesGroupExpanded(worksConfiguration));
    EXPECT_TRUE(panel.IsLibraryExpanded(boltsLibrary));
    // Collapsing keeps the children; expanding again fills nothing anew.
    CXTPReportRecord* first = record<LibraryRecord>(L"Bolts")->GetChilds()->GetAt(0);
    // Collapsing through the row, not through the panel; the panel's flag is expected to follow.
    row(L"Bolts")->SetExpanded(FALSE);
    EXPECT_FALSE(panel.IsLibraryExpanded(boltsLibrary));
    expand(L"Bolts");
    // Pointer equality shows the second expansion reused the old child records instead of building
    // new ones.
    EXPECT_EQ(record<LibraryRecord>(L"Bolts")->GetChilds()->GetAt(0), first);
}

TEST_F(Rows, FiltersShowWhatMatchesAndThePathToIt) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    struct Case {
        const char* name;
        std::wstring filter;
        std::vector<std::wstring> rows;
    };
    // Each case gives the filter and the full list of rows shown() must return after the children
    // are rebuilt with it. The two configurations stay in every case, even when nothing matches.
    const Case cases[] = {
        // A group's name: the group shows, and all below it when opened.
        {"group name", L"fasten", {L"Empty", L"Works", L"  Fasteners", L"    Bolts", L"    Nuts"}},
        // A drawing deep down: only the path to it opens.
        {"deep drawing", L"m6", {L"Empty", L"Works", L"  Fasteners", L"    Nuts", L"      m6.grb"}},
        {"nothing", L"zzz", {L"Empty", L"Works"}},
    };
    // Each case starts from Works expanded and rebuilds its children with the case's filter.
    // Populate is needed so the tree's rows reflect the rebuilt records.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* works = record<ConfigurationRecord>(L"Works");
        works->SetExpanded(TRUE);
        works->UpdateChildren(c.filter);
        tree->Populate();
        // A match on the group's own name keeps it closed, so the test opens it to see its
        // libraries. The deep-drawing case needs no such step because the path to m6.grb opens by
        // itself.
        if (c.filter == L"fasten")
            expand(L"Fasteners");
        EXPECT_EQ(shown(), c.rows);
    }
    // Matching is against the searchable form: case and script folding.
    EXPECT_TRUE(MatchesFilterInDescendants(worksConfiguration, L"m6", &panel));
    EXPECT_TRUE(MatchesFilterInDescendants(worksConfiguration, L"bolts", &panel));
    EXPECT_FALSE(MatchesFilterInDescendants(worksConfiguration, L"notes", &panel))
        << "a text file is no drawing";
    // Hidden descendants count only while hidden objects show.
    panel.SetLibraryHidden(nutsLibrary, true);
    // With Nuts hidden and hidden objects not shown, m6.grb under it no longer counts as a match.
    EXPECT_FALSE(MatchesFilterInDescendants(worksConfiguration, L"m6", &panel));
    panel.SetShowHidden(true);
    // Turning on show-hidden brings the hidden library's drawing back into the search.
    EXPECT_TRUE(MatchesFilterInDescendants(worksConfiguration, L"m6", &panel));
    // A hidden group hides its own name and everything below it alike.
    panel.SetShowHidden(false);
    panel.SetLibraryHidden(nutsLibrary, false);
    panel.SetLibrariesGroupHidden(fastenersGroup, true);
    EXPECT_FALSE(MatchesFilterInDescendants(worksConfiguration, L"fasten", &panel));
    EXPECT_FALSE(MatchesFilterInDescendants(worksConfiguration, L"m6", &panel));
    panel.SetShowHidden(true);
    // Only the name check is repeated here: with hidden objects shown, the hidden group matches by
    // its name again.
    EXPECT_TRUE(MatchesFilterInDescendants(worksConfiguration, L"fasten", &panel));
}

TEST_F(Rows, ExcludedObjectsShowGreyOnlyWhenAskedFor) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    // b.grb is marked excluded in the library before any row is built, so the first listing
    // already leaves it out.
    boltsLibrary->SetDocumentExcluded(L"b.grb", true);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    // While the panel does not show excluded objects, neither Old nor the excluded b.grb gets a
    // row.
    EXPECT_EQ(row(L"Old"), nullptr);
    EXPECT_EQ(row(L"b.grb"), nullptr);
    // Switching the panel does not touch rows that already exist. The children are rebuilt and
    // repopulated, and the new rows are expanded again before they are looked up.
    panel.SetShowExcluded(true);
    auto* works = record<ConfigurationRecord>(L"Works");
    works->UpdateChildren(L"");
    tree->Populate();
    expand(L"Fasteners");
    expand(L"Bolts");
    // The expected colour is read from the system at run time, so the test holds under any colour
    // scheme.
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    ASSERT_NE(row(L"Old"), nullptr);
    // Both cell 0 and cell 4 of Old are grey, so the colour covers the whole row and not just the
    // name.
    EXPECT_EQ(row(L"Old")->GetRecord()->GetItem(0)->GetTextColor(), grey);
    EXPECT_EQ(row(L"Old")->GetRecord()->GetItem(4)->GetTextColor(), grey);
    ASSERT_NE(row(L"b.grb"), nullptr);
    EXPECT_EQ(row(L"b.grb")->GetRecord()->GetItem(0)->GetTextColor(), grey);
    // A drawing that is not excluded keeps the default colour in the same listing.
    EXPECT_EQ(row(L"a.grb")->GetRecord()->GetItem(0)->GetTextColor(), CLR_DEFAULT);
}

// The second argument of makeTree makes the tree of PDM records: each level checked below has its
// PDM record type.
TEST_F(Rows, PdmTwinsMakeTheSubtreeAndRefuseDrops) {
    DocumentsMenuDlg panel;
    makeTree(&panel, true);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    EXPECT_NE(record<PDMConfigurationRecord>(L"Works"), nullptr);
    EXPECT_NE(record<PDMLibrariesGroupRecord>(L"Fasteners"), nullptr);
    EXPECT_NE(record<PDMLibraryRecord>(L"Bolts"), nullptr);
    EXPECT_NE(record<PDMDocumentRecord>(L"a.grb"), nullptr);
    // The PDM configuration's icon index is fixed by this assertion.
    EXPECT_EQ(record<PDMConfigurationRecord>(L"Works")->GetIconIndex(), 4380);

    // A list of drawings on the clipboard: a plain library takes it, the twins do not.
    ASSERT_TRUE(FileClipboard::Instance().Copy({bolts + L"a.grb"}));
    // Attaching to the clipboard lets GetDropEffect read the same data a paste would see.
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // A plain library record is built directly over Nuts, outside the tree, to compare with the
    // PDM twins.
    LibraryRecord plain(nutsLibrary);
    // Without key state the plain library offers a copy; with MK_CONTROL it offers a move.
    EXPECT_EQ(plain.GetDropEffect(&data, 0), DROPEFFECT_COPY);
    EXPECT_EQ(plain.GetDropEffect(&data, MK_CONTROL), DROPEFFECT_MOVE);
    // The configuration, group and library twins are each expected to refuse the data with no key
    // state at all.
    for (Record* twin : std::vector<Record*>{record<Record>(L"Works"), record<Record>(L"Fasteners"),
                                             record<Record>(L"Bolts")})
        EXPECT_EQ(twin->GetDropEffect(&data, 0), DROPEFFECT_NONE);
}

// A PDM library asks the system to bring its repository folder up to date before it lists the
// drawings, with the kernel's update setting; a refusal is logged and the listing goes on.
TEST_F(Rows, APdmLibraryRefreshesItsFolderBeforeListing) {
    DocumentsMenuDlg panel;
    makeTree(&panel, true);
    expand(L"Works");
    expand(L"Fasteners");
    // Clears what the PDM test hooks recorded and scripted, so calls() below lists only the
    // refreshes made by these expansions.
    dvpdm::test::clearScript();
    // Both library folders are made known to the PDM hooks; the Nuts folder is registered with the
    // extra flag set.
    dvpdm::test::addFile(dvpdm::test::knownPath(bolts));
    dvpdm::test::addFile(dvpdm::test::knownPath(nuts, true));
    dvpdm::test::setWorkMixEnabled(true);
    NativeSettings::Settings& settings = GetSettings();
    const int update = settings.pdmUpdate;
    // The last number in each recorded call follows this setting at the moment of expansion: Bolts
    // is expanded under 1 and gives "... 0 1", Nuts under 0 and gives "... 0 0".
    settings.pdmUpdate = 1;
    // The log capture is cleared just before the expansions, so the single warning expected below
    // comes from them.
    dvlog::test::clearCapture();
    expand(L"Bolts");
    settings.pdmUpdate = 0;
    expand(L"Nuts");
    settings.pdmUpdate = update;
    dvpdm::test::setWorkMixEnabled(false);
    EXPECT_EQ(dvpdm::test::calls(), (std::vector<std::wstring>{L"refresh folder " + bolts + L" 0 1",
                                                               L"refresh folder " + nuts + L" 0 0"}));
    // The script is cleared once calls() has been read, so the row checks below run without PDM
    // answers queued.
    dvpdm::test::clearScript();
    EXPECT_NE(row(L"a.grb"), nullptr);
    EXPECT_NE(row(L"m6.grb"), nullptr) << "listed after the refusal";
    // Exactly one warning is expected, and both drawings still have rows, so the listing carries
    // on past the refresh.
    EXPECT_EQ(dvlog::test::capturedAt(DVLogWarning),
              (std::vector<std::string>{"PDM: the repository folder could not be refreshed"}));
}

TEST_F(Rows, AConfigurationKeepsItsNameAGroupTakesANewOne) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    expand(L"Works");
    struct Case {
        const wchar_t* row;
        const wchar_t* typed;
        const wchar_t* cell;
        const wchar_t* model;
    };
    // Each case gives the row, the text typed, and the expected cell caption and model name after
    // Enter. Works, a configuration, keeps "Works" in both places; Fasteners becomes "Screws" in
    // both.
    const Case cases[] = {
        {L"Works", L"Shop", L"Works", L"Works"},
        {L"Fasteners", L"Screws", L"Screws", L"Screws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.row));
        CXTPReportRow* r = row(c.row);
        // Configuration and group rows are handled through the same base type; GetLibrariesGroup
        // gives the model object whose name is checked.
        auto* record = dynamic_cast<GroupRecordBase*>(r->GetRecord());
        // The edit arguments are filled by hand to open the in-place editor on the name cell, item
        // 0, of the row.
        XTP_REPORTRECORDITEM_ARGS args;
        args.pControl = tree.get();
        args.pRow = r;
        args.pItem = record->GetItem(0);
        ASSERT_TRUE(tree->EditItem(&args));
        tree->GetInplaceEdit()->SetWindowText(c.typed);
        // Enter in the in-place editor commits the typed text, which goes through the record's own
        // handling of the edit.
        tree->GetInplaceEdit()->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(std::wstring(record->GetItem(0)->GetCaption(nullptr)), c.cell);
        EXPECT_EQ(record->GetLibrariesGroup()->GetName(), c.model);
    }
}

TEST_F(Rows, MenusOfEachKindOfRow) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    // b.grb is excluded after its row exists. The menus below are built from a.grb, which is not
    // excluded, and so offer only Exclude.
    boltsLibrary->SetDocumentExcluded(L"b.grb", true);
    struct Case {
        const char* name;
        Record* record;
        std::vector<std::string> menu;
    };
    // Entry strings come from the fixture's entries helper, with their leading marks kept as
    // written. The library's bracketed entry is compared as one string.
    const Case cases[] = {
        {"configuration",
         record<Record>(L"Works"),
         {"active_configuration", "|open_in_explorer", "open_window", "|add_folder", "add_group", "|-paste",
          "|save", "save_as", "|close", "|exclude", "|standard_elements", "|alter_names"}},
        {"libraries group",
         record<Record>(L"Fasteners"),
         {"open_window", "|add_folder", "add_group", "|delete", "rename", "|cut", "copy", "-paste",
          "|exclude", "|standard_elements"}},
        {"library",
         record<Record>(L"Bolts"),
         {"open_in_explorer", "open_window", "|[Part2D Assembly2D Part3D Assembly3D ]", "use_relative_path",
          "create_toolbar", "delete", "delete_from_disc", "rename", "|cut", "copy", "-paste", "|exclude",
          "|standard_elements", "symbol"}},
        {"drawing",
         record<Record>(L"a.grb"),
         {"open_in_explorer", "copy_full_path", "|open", "-insert_as_fragment", "-insert_as_picture",
          "delete", "rename", "properties", "|cut", "copy", "|exclude"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.record, nullptr);
        EXPECT_EQ(menuOf(c.record), c.menu);
    }
    // Drawings of a selection: Exclude and Include both when the marks differ; nothing when the
    // selection mixes kinds.
    panel.SetShowExcluded(true);
    record<LibraryRecord>(L"Bolts")->UpdateChildren(L"");
    tree->Populate();
    // a.grb is included and b.grb excluded, so the marks differ and the menu carries both Exclude
    // and Include.
    std::vector<Record*> drawings{record<Record>(L"a.grb"), record<Record>(L"b.grb")};
    EXPECT_EQ(selectionMenuOf(drawings[0], drawings),
              (std::vector<std::string>{"delete", "cut", "copy", "|exclude", "|include"}));
    // Adding the library row makes the selection mixed, and the menu is expected to be empty.
    std::vector<Record*> mixed{drawings[0], drawings[1], record<Record>(L"Bolts")};
    EXPECT_TRUE(selectionMenuOf(drawings[0], mixed).empty());
    // An excluded library's drawings offer neither.
    boltsLibrary->SetExcluded(true); // the library's rows are made again
    // After the library is excluded, the drawing's menu ends at Copy, with no Exclude or Include.
    // The record is looked up anew because the library's rows were made again.
    EXPECT_EQ(menuOf(record<Record>(L"a.grb")).back(), "copy");
    // Standard elements is ticked when every library has it.
    nutsLibrary->SetStandardElements(true);
    std::vector<Record*> libraries{record<Record>(L"Bolts"), record<Record>(L"Nuts")};
    // Only Nuts has standard elements here, so the entry appears once and without the "*" the next
    // check looks for.
    const auto mixedFlags = selectionMenuOf(libraries[1], libraries);
    EXPECT_EQ(std::count(mixedFlags.begin(), mixedFlags.end(), "|standard_elements"), 1);
    boltsLibrary->SetStandardElements(true);
    const auto sameFlags = selectionMenuOf(libraries[1], libraries);
    // With both libraries set, the entry carries "*", which this test reads as ticked.
    EXPECT_EQ(std::count(sameFlags.begin(), sameFlags.end(), "|*standard_elements"), 1);
}

TEST_F(Rows, MenusOfPdmRows) {
    DocumentsMenuDlg panel;
    makeTree(&panel, true);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    // Without the PDM work mix there is no Update.
    EXPECT_EQ(menuOf(record<Record>(L"Works")),
              (std::vector<std::string>{"active_configuration", "|open_in_explorer", "|close"}));
    EXPECT_EQ(menuOf(record<Record>(L"Fasteners")), (std::vector<std::string>{"open_window", "|copy"}));
    EXPECT_EQ(menuOf(record<Record>(L"Bolts")),
              (std::vector<std::string>{"open_in_explorer", "open_window", "create_toolbar", "|copy"}));
    EXPECT_EQ(menuOf(record<Record>(L"a.grb")),
              (std::vector<std::string>{"open_in_explorer", "|open", "-insert_as_fragment",
                                        "-insert_as_picture", "properties", "|copy"}));
}

TEST_F(Rows, DoubleClicksExpandOpenOrEdit) {
    // Constructing the app makes it the current MFC application, so the panel's open requests land
    // in its opened list.
    RecordingApp app;
    DocumentsMenuDlg panel;
    makeTree(&panel);
    expand(L"Works");
    expand(L"Fasteners");
    // The name of a library toggles its row.
    tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON,
                      MAKELPARAM(cellPoint(L"Bolts", L"Name").x, cellPoint(L"Bolts", L"Name").y));
    EXPECT_TRUE(record<LibraryRecord>(L"Bolts")->IsExpanded());
    ASSERT_NE(row(L"a.grb"), nullptr);
    // The same double-click again collapses the row, and the drawing rows go with it.
    tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON,
                      MAKELPARAM(cellPoint(L"Bolts", L"Name").x, cellPoint(L"Bolts", L"Name").y));
    EXPECT_FALSE(record<LibraryRecord>(L"Bolts")->IsExpanded());
    EXPECT_EQ(row(L"a.grb"), nullptr);
    // The Author cell of an editable row opens its editor instead.
    tree->FindColumn(L"Author")->SetVisible(TRUE);
    tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON,
                      MAKELPARAM(cellPoint(L"Bolts", L"Author").x, cellPoint(L"Bolts", L"Author").y));
    ASSERT_NE(tree->GetInplaceEdit(), nullptr);
    tree->GetInplaceEdit()->SetWindowText(L"Anna");
    tree->GetInplaceEdit()->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(boltsLibrary->GetAuthor(), L"Anna");
    // Opening the editor on the Author cell does not toggle the row: Bolts stays collapsed from
    // the second double-click.
    EXPECT_FALSE(record<LibraryRecord>(L"Bolts")->IsExpanded());
    // A drawing's name opens it, as Enter does.
    expand(L"Bolts");
    tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON,
                      MAKELPARAM(cellPoint(L"a.grb", L"Name").x, cellPoint(L"a.grb", L"Name").y));
    // The second drawing is opened by selecting its row and pressing Enter. The opened list
    // expects the double-clicked one first, then this one.
    tree->SelectRow(row(L"b.grb"));
    tree->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(app.opened, (std::vector<std::wstring>{bolts + L"a.grb", bolts + L"b.grb"}));
}

TEST_F(Rows, ARefusedValueLeavesTheCell) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    // A drawing's Path is refused (and not editable); its Author is the file's, not an edit.
    auto* drawing = record<DocumentRecord>(L"a.grb");
    // A drawing rejects both a new path and an author, reporting false for each.
    EXPECT_FALSE(drawing->SetPath(L"C:\\x.grb"));
    EXPECT_FALSE(drawing->SetAuthor(L"x"));
    // The name item of the configuration row is used directly, to call its edit handler without
    // the in-place editor.
    auto* item = static_cast<ReportRecordItem*>(record<Record>(L"Works")->GetItem(0));
    XTP_REPORTRECORDITEM_ARGS args;
    args.pControl = tree.get();
    args.pRow = row(L"Works");
    args.pItem = item;
    // Feeding the edit handler a new name for a configuration leaves both the caption and the
    // editor's value at the old name.
    item->OnEditChanged(&args, L"Shop");
    EXPECT_EQ(item->GetCaption(nullptr), L"Works");
    EXPECT_EQ(item->GetEditor()->GetValue(), L"Works");
}

TEST_F(Rows, IconsOfNamesTellFoldersAndDrawingsApart) {
    DocumentsMenuDlg panel;
    // A second "Nuts" elsewhere, and a library whose folder is gone.
    auto spare = CreateLibrariesGroup(L"Spare");
    spare->AddLibrary(CreateLibrary(folder("spare/Nuts").c_str()));
    ILibrary* gone = spare->AddLibrary(CreateLibrary((bolts + L"gone\\").c_str()));
    gone->SetName(L"Gone");
    worksConfiguration->AddSubGroup(std::move(spare));
    makeTree(&panel);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    expand(L"Spare");
    const struct {
        const wchar_t* row;
        int icon;
    } cases[] = {{L"Bolts", 4302}, {L"Nuts", 4310}, {L"Gone", 4307}, {L"a.grb", 40749}, {L"Fasteners", 446}};
    for (const auto& c : cases) {
        ASSERT_NE(row(c.row), nullptr) << pal::text::toUtf8(c.row);
        EXPECT_EQ(row(c.row)->GetRecord()->GetItem(0)->GetIconIndex(), c.icon) << pal::text::toUtf8(c.row);
    }
    // The caching manager's own icons when it has them.
    auto* images = static_cast<CachingImageManager*>(tree->GetImageManager());
    images->SetExtensionIcon(L".grb", 40782);
    // ForgetPaths runs before the read, so the item reports the extension icon just set instead of
    // one found before.
    images->ForgetPaths();
    EXPECT_EQ(row(L"a.grb")->GetRecord()->GetItem(0)->GetIconIndex(), 40782);
    // Without a caching image manager the plain ids stay.
    tree->SetImageManager(new CXTPImageManager);
    EXPECT_EQ(row(L"a.grb")->GetRecord()->GetItem(0)->GetIconIndex(), 40749);
    EXPECT_EQ(row(L"Bolts")->GetRecord()->GetItem(0)->GetIconIndex(), 4302);
}

TEST_F(Rows, TheEyeOfOneSelectedRowActsOnAll) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    // b.grb is hidden before the click, so the three selected drawings start in mixed states.
    panel.SetDocumentHidden(boltsLibrary, L"b.grb", true); // one of three hidden already
    panel.SetShowHidden(true);
    record<LibraryRecord>(L"Bolts")->UpdateChildren(L"");
    tree->Populate();
    // Cell 5 is the eye; its icon differs between the hidden b.grb and the shown a.grb.
    EXPECT_EQ(row(L"b.grb")->GetRecord()->GetItem(5)->GetIconIndex(), 40754);
    EXPECT_EQ(row(L"a.grb")->GetRecord()->GetItem(5)->GetIconIndex(), 40753);
    tree->SelectRow(row(L"_frame.grb"));
    // TRUE adds the row to the existing selection, so three rows end up selected.
    tree->SelectRow(row(L"a.grb"), TRUE);
    tree->SelectRow(row(L"b.grb"), TRUE);
    const CRect eye = tree->GetItemRect(row(L"a.grb"), tree->FindColumn(L"Visible"));
    // The click lands 4 pixels inside the eye cell of a.grb. Every selected drawing is then
    // expected hidden, including b.grb, which already was.
    tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(eye.left + 4, eye.top + 4));
    for (const wchar_t* name : {L"_frame.grb", L"a.grb", L"b.grb"})
        EXPECT_TRUE(panel.IsDocumentHidden(boltsLibrary, name)) << pal::text::toUtf8(name);
    EXPECT_EQ(tree->GetSelectedRows().size(), 3u) << "the click kept the selection";
    // With hidden rows not shown, a click hides the rows and the focus stays on a row shown.
    panel.SetShowHidden(false);
    panel.SetDocumentHidden(boltsLibrary, L"_frame.grb", false);
    panel.SetDocumentHidden(boltsLibrary, L"a.grb", false);
    panel.SetDocumentHidden(boltsLibrary, L"b.grb", false);
    tree->SelectRow(row(L"a.grb"));
    const CRect eye2 = tree->GetItemRect(row(L"a.grb"), tree->FindColumn(L"Visible"));
    tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(eye2.left + 4, eye2.top + 4));
    // The clicked row disappears once hidden, while the focus is expected to sit on some row still
    // shown.
    EXPECT_EQ(row(L"a.grb"), nullptr);
    ASSERT_NE(tree->GetFocusedRow(), nullptr);
    // The eye column's header icon is checked after the click; the expected id is fixed by this
    // test.
    EXPECT_EQ(tree->FindColumn(L"Visible")->GetHeaderIconId(), 40823);
}

TEST_F(Rows, WithoutABrowserPanelViewStateIsLeftAlone) {
    // Without a panel there is no owner dialog, and view state such as hidden or excluded has
    // nowhere to be kept.
    makeTree(nullptr);
    auto* works = record<ConfigurationRecord>(L"Works");
    EXPECT_EQ(GetOwnerDialog(works), nullptr);
    expand(L"Works");
    EXPECT_NE(row(L"Fasteners"), nullptr) << "rows work without a panel";
    EXPECT_FALSE(works->IsHidden());
    // Setting the hidden mark is ignored without a panel: IsHidden stays false.
    works->SetHidden(true);
    EXPECT_FALSE(works->IsHidden());
    EXPECT_EQ(row(L"Old"), nullptr) << "excluded objects stay out without a panel to show them";
}

TEST_F(Rows, BrowsingAFolderKeepsARelativePathRelative) {
    const std::wstring chosen = folder("lib/Washers");
    struct Case {
        const char* name;
        std::wstring stored;
        std::wstring expected;
    };
    // The configuration's file lies in the sandbox root, so "lib\..." is relative to it.
    worksConfiguration->SetPath(pal::path::fromNative(root() / "works.tws"));
    // Each case gives the library's stored path and the path expected after browsing to
    // lib/Washers. A relative or missing relative path ends as "lib/Washers"; the absolute Nuts
    // path ends as the absolute chosen folder.
    const Case cases[] = {
        {"relative stays relative", L"lib\\Nuts\\", L"lib/Washers"},
        {"absolute stays absolute", nuts, chosen},
        {"a missing folder becomes relative", L"lib\\Missing\\", L"lib/Washers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nutsLibrary->SetPath(c.stored);
        LibraryRecordButtonBrowse button(nutsLibrary);
        // The folder dialog's answer is queued before the click that opens it.
        answer(chosen);
        // Releasing the button runs the browse; no point is needed, so nullptr is passed.
        button.OnLButtonUp(nullptr);
        EXPECT_EQ(pal::text::toUtf8(nutsLibrary->GetPath()), pal::text::toUtf8(c.expected));
    }
    // Cancelled: nothing changes.
    LibraryRecordButtonBrowse button(nutsLibrary);
    // This numeric answer is the cancel the comment above names. The path stays as the last case
    // left it.
    answer(2);
    button.OnLButtonUp(nullptr);
    EXPECT_EQ(nutsLibrary->GetPath(), L"lib/Washers");
}

TEST_F(Rows, AnUnderscoreSortsFirstAfterARename) {
    DocumentsMenuDlg panel;
    makeTree(&panel);
    expand(L"Works");
    expand(L"Fasteners");
    expand(L"Bolts");
    auto* b = record<DocumentRecord>(L"b.grb");
    // After the rename, the list is repopulated to re-sort. "_bar.grb" is expected ahead of
    // "_frame.grb" and "a.grb".
    b->ApplyName(L"_bar.grb");
    tree->Populate();
    EXPECT_EQ(shown(),
              (std::vector<std::wstring>{L"Empty", L"Works", L"  Fasteners", L"    Bolts", L"      _bar.grb",
                                         L"      _frame.grb", L"      a.grb", L"    Nuts"}));
    // A name starting with an underscore gets sort priority -1 on the name item, which puts it
    // above the others.
    EXPECT_EQ(b->GetItem(0)->GetSortPriority(), -1);
    // Cell 1 shows the library folder joined with the new name.
    EXPECT_EQ(std::wstring(b->GetItem(1)->GetCaption(nullptr)), bolts + L"_bar.grb");
    b->ApplyName(L"z.grb");
    // Renaming to a name without an underscore puts the priority back to 0.
    EXPECT_EQ(b->GetItem(0)->GetSortPriority(), 0);
}

} // namespace
} // namespace rows_test

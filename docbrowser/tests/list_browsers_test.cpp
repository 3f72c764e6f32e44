// The preview's lists over real folders: what a fill lists and in which order, the images of
// libraries, the folder's notices (renames among them), label editing with the names a rename
// refuses, the menus by selection, and a hidden list letting go of what it showed.
#include "preview_fixture.h"

#include "pal/test/snapshot.h"

namespace rows_test {
namespace {

// The fixture creates the pane through makePane and a documents panel as a child of frame, then
// hands the pane that panel, which the lists below consult for hidden and excluded items.
class ListBrowsers : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        makePane(false);
        panel = std::make_unique<DocumentsMenuDlg>();
        ASSERT_TRUE(panel->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 200, 200), frame, 1004));
        pane->SetBrowserPanel(panel.get());
    }
    void TearDown() override {
        // The pane holds a pointer to the panel, so the pane goes first; the panel's window is
        // destroyed only if Create made one.
        pane.reset();
        if (panel && panel->GetSafeHwnd() != nullptr)
            panel->DestroyWindow();
        panel.reset();
        PreviewTest::TearDown();
    }
    std::wstring path(const std::string& relative) { return pal::path::fromNative(root() / relative); }
    // Returns the first row bearing the label, or nullptr when none does.
    ListItem* itemLabelled(Browser& browser, const std::wstring& label) {
        for (ListItem* item : browser.GetItems())
            if (item->GetLabel() == label)
                return item;
        return nullptr;
    }
    CPoint pointOf(Browser& browser, const std::wstring& label) {
        CRect r;
        // LVIR_BOUNDS gives the whole row's rectangle, and its centre is a point that a click or a
        // menu position lands on that row.
        browser.GetItemRect(itemLabelled(browser, label)->FindRow(), &r, LVIR_BOUNDS);
        return r.CenterPoint();
    }
    void select(Browser& browser, std::initializer_list<const wchar_t*> labels) {
        // Index -1 applies the change to every row, so earlier selections are cleared before the
        // given labels are selected.
        browser.SetItemState(-1, 0, LVIS_SELECTED);
        for (const wchar_t* l : labels)
            browser.SetItemState(itemLabelled(browser, l)->FindRow(), LVIS_SELECTED, LVIS_SELECTED);
    }
    std::vector<std::string> menu(Browser& browser, CPoint point) {
        auto* popup = CXTPPopupBar::CreatePopupBar(nullptr);
        // Each call gets its own popup, read through entries and released, so entries from
        // separate calls never mix.
        browser.ShowContextMenu(popup, point);
        std::vector<std::string> out = entries(popup);
        popup->InternalRelease();
        return out;
    }
    // A label edit ending with the text (null: cancelled), as the list tells its parent.
    void endEdit(Browser& browser, const std::wstring& label, const wchar_t* text) {
        // Zero-initialised so the fields not set below are 0; a null pszText is how a list view
        // reports a cancelled edit.
        NMLVDISPINFOW info{};
        info.hdr.hwndFrom = browser.GetSafeHwnd();
        info.hdr.code = LVN_ENDLABELEDITW;
        info.item.iItem = itemLabelled(browser, label)->FindRow();
        info.item.pszText = const_cast<LPWSTR>(text);
        // Sent to the pane, the list's parent, with the list's window as sender, as the real
        // notification would arrive.
        pane->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    }

    std::unique_ptr<DocumentsMenuDlg> panel;
};

TEST_F(ListBrowsers, AFolderListsSubFoldersFirstThenUnderscoreDrawingsThenTheOthers) {
    folder("shelf/Sub");
    folder("shelf/.cache");
    drawing("shelf/_frame.grb");
    drawing("shelf/0plate.grb");
    drawing("shelf/b.grb");
    drawing("shelf/.secret.grb");
    writeFile("shelf/notes.txt", "text");
    pane->ShowFolder(path("shelf"), true);
    FolderBrowser& list = pane->GetFolderBrowser();
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"Sub", L"_frame.grb", L"0plate.grb", L"b.grb"}))
        << "no hidden files or folders, no \".\" or \"..\", no other files";
    EXPECT_EQ(list.GetFolder(), path("shelf") + L"/");

    // A hidden file the folder's watch reports is listed.
    list.OnFileAdded(SharedPathName(path("shelf/.secret.grb")));
    // .secret.grb sorts between _frame.grb and 0plate.grb because '.' (0x2E) comes before '0'
    // (0x30) in code units, while the underscore drawing still leads.
    EXPECT_EQ(labels(list),
              (std::vector<std::wstring>{L"Sub", L"_frame.grb", L".secret.grb", L"0plate.grb", L"b.grb"}));
    EXPECT_FALSE(list.SetFolder(path("shelf/"))) << "the same folder only sorts again";

    // A double click on a sub-folder's row shows that folder, one level further down.
    const CPoint sub = pointOf(list, L"Sub");
    // The double click is sent to the centre of the Sub row, so it lands on that row.
    list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(sub.x, sub.y));
    EXPECT_EQ(pane->GetShownFolder(), path("shelf/Sub") + L"/");
    // Sub holds nothing, so the list is empty.
    EXPECT_TRUE(labels(list).empty());
    pane->LevelUp();
    EXPECT_EQ(pane->GetShownFolder(), path("shelf") + L"/");

    // Enter opens the focused row; with none focused it opens nothing.
    const struct {
        const wchar_t* focused;
        std::wstring shown;
    } keys[] = {{nullptr, path("shelf") + L"/"}, {L"Sub", path("shelf/Sub") + L"/"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.focused != nullptr ? "a row focused" : "none focused");
        pane->ShowFolder(path("shelf"), true);
        // Focus and selection are first cleared from every row, so in the first case Enter meets
        // no focused row and the shown folder stays shelf.
        list.SetItemState(-1, 0, LVIS_FOCUSED | LVIS_SELECTED);
        if (k.focused != nullptr)
            list.SetItemState(itemLabelled(list, k.focused)->FindRow(), LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
        list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(pane->GetShownFolder(), k.shown);
    }
}

TEST_F(ListBrowsers, ALibrariesImageTellsAMissingFolderAndANameBorneTwice) {
    ILibrary* twin = fastenersGroup->AddLibrary(CreateLibrary(folder("elsewhere/Bolts").c_str()));
    // gone is given by path and its folder is never created, which is what makes its image the
    // missing-folder one.
    ILibrary* lost = worksConfiguration->AddLibrary(CreateLibrary(path("gone").c_str()));
    pane->ShowLibrariesGroup(fastenersGroup, true);
    // Counts the rows shown with the name-borne-twice image; each comparison adds 1 or 0.
    int twice = 0;
    for (ListItem* item : pane->GetLibrariesGroupBrowser().GetItems())
        twice += item->GetImageIndex() == StandardImages::kNameBorneTwice;
    EXPECT_EQ(twice, 1) << "the library the name does not find first";
    ASSERT_NE(twin, nullptr);

    pane->ShowConfiguration(worksConfiguration, true);
    ConfigurationBrowser& list = pane->GetConfigurationBrowser();
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"Fasteners", L"gone"})) << "no excluded library";
    EXPECT_EQ(static_cast<LibraryItem*>(itemLabelled(list, L"gone"))->GetLibrary(), lost);
    EXPECT_EQ(itemLabelled(list, L"gone")->GetImageIndex(), StandardImages::kMissingFolder);
    EXPECT_EQ(itemLabelled(list, L"Fasteners")->GetImageIndex(), StandardImages::kGroup);

    // Added libraries come at the end, unsorted, until the next fill.
    worksConfiguration->AddLibrary(CreateLibrary(folder("lib/Anchors").c_str()));
    // The library added while the list is shown lands at the end, after gone.
    EXPECT_EQ(labels(list).back(), L"Anchors");
    // SetConfiguration with the configuration already shown returns false yet sorts again, which
    // moves Anchors to the front.
    EXPECT_FALSE(list.SetConfiguration(worksConfiguration));
    EXPECT_EQ(labels(list).front(), L"Anchors");
}

// The kernel hands a library's drawings over in its own order, letter case ignored; the list
// keeps its own rule ("_" drawings first, then by code units), whether the drawings came in that
// order or not.
TEST_F(ListBrowsers, ALibrarysDrawingsStandInTheListsOwnOrderWhateverOrderTheyComeIn) {
    const struct {
        const char* what;
        std::vector<const char*> added;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"in order already", {}, {L"_frame.grb", L"a.grb", L"b.grb"}},
        {"capitals after the kernel's order",
         {"lib/Bolts/Zed.grb", "lib/Bolts/_Ab.grb", "lib/Bolts/B2.grb"},
         {L"_Ab.grb", L"_frame.grb", L"B2.grb", L"Zed.grb", L"a.grb", L"b.grb"}},
    };
    // The cases run in order on the same folder, so files added by one case stay for the next;
    // SetLibrary(nullptr) between them makes the next ShowLibrary fill afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* file : c.added)
            drawing(file);
        pane->ShowLibrary(boltsLibrary, true);
        // In code-unit order capitals come before small letters: "_Ab" precedes "_frame" because
        // 'A' is below 'f', and "B2" and "Zed" precede "a" and "b".
        EXPECT_EQ(labels(pane->GetLibraryBrowser()), c.rows);
        pane->GetLibraryBrowser().SetLibrary(nullptr);
    }
}

TEST_F(ListBrowsers, ALibraryFollowsRenamesOfItsFilesAndCarriesTheirExcludedMarks) {
    // Excluded drawings stay listed here, so the rows can be checked while the marks follow the
    // renames.
    panel->SetShowExcluded(true);
    boltsLibrary->SetDocumentExcluded(L"a.grb", true);
    boltsLibrary->SetDocumentExcluded(L"b.grb", true);
    pane->ShowLibrary(boltsLibrary, true);
    LibraryBrowser& list = pane->GetLibraryBrowser();
    ASSERT_EQ(labels(list), (std::vector<std::wstring>{L"_frame.grb", L"a.grb", L"b.grb"}));
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::wstring> rows;
        std::vector<std::wstring> excluded;
    };
    const Case cases[] = {
        {"notes.txt", "notes.grb", {L"_frame.grb", L"a.grb", L"b.grb", L"notes.grb"}, {L"a.grb", L"b.grb"}},
        {"a.grb", "a.txt", {L"_frame.grb", L"b.grb", L"notes.grb"}, {L"b.grb"}},
        {"b.grb", "c.grb", {L"_frame.grb", L"c.grb", L"notes.grb"}, {L"c.grb"}},
        {"unknown.grb", "other.grb", {L"_frame.grb", L"c.grb", L"notes.grb"}, {L"c.grb"}},
        {"notes.grb", "notes.txt", {L"_frame.grb", L"c.grb"}, {L"c.grb"}},
    };
    // The cases build on each other: each starts from the rows and marks left by the one before.
    for (const Case& c : cases) {
        // unknown.grb does not exist, so no file moves and the notice alone must change nothing.
        if (fs::exists(root() / "lib/Bolts" / c.from))
            fs::rename(root() / "lib/Bolts" / c.from, root() / "lib/Bolts" / c.to);
        // The notice is delivered directly, as the folder's watch would deliver it, with full
        // paths under the library's folder.
        list.OnFileNameChanged(SharedPathName(bolts + pal::text::fromUtf8(c.from)),
                               SharedPathName(bolts + pal::text::fromUtf8(c.to)));
        EXPECT_EQ(labels(list), c.rows) << c.from << " -> " << c.to;
        EXPECT_EQ(boltsLibrary->GetExcludedDocuments(), c.excluded) << c.from << " -> " << c.to;
    }
    // A drawing removed from the folder takes its mark with it.
    fs::remove(root() / "lib/Bolts/c.grb");
    // The file is removed from disk before the notice is delivered.
    list.OnFileRemoved(SharedPathName(bolts + L"c.grb"));
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"_frame.grb"}));
    EXPECT_TRUE(boltsLibrary->GetExcludedDocuments().empty());
}

TEST_F(ListBrowsers, ALabelEditRenamesTheFileAndNamesThatLeaveTheFolderAreRefused) {
    pane->ShowLibrary(boltsLibrary, true);
    LibraryBrowser& list = pane->GetLibraryBrowser();
    struct Case {
        const wchar_t* typed; // null: the edit was cancelled
        bool renamed;
    };
    // The refused cases are a cancelled edit, an empty name, "." and "..", and names with "/" or
    // "\" that would reach outside the folder.
    const Case cases[] = {{nullptr, false}, {L"", false},          {L".", false},
                          {L"..", false},   {L"../up.grb", false}, {L"x\\y.grb", false}};
    for (const Case& c : cases) {
        // The count of shell calls taken before the edit, so each refusal can be checked to have
        // made none.
        const std::size_t asked = journal("SHFileOperation").size();
        endEdit(list, L"b.grb", c.typed);
        EXPECT_TRUE(fs::exists(root() / "lib/Bolts/b.grb"))
            << (c.typed ? pal::text::toUtf8(c.typed) : "cancelled");
        // Refused before the shell is asked: it would take ".." as the folder above.
        EXPECT_EQ(journal("SHFileOperation").size(), asked) << (c.typed ? pal::text::toUtf8(c.typed) : "");
        // After each refusal the row's text is back to the old name.
        EXPECT_EQ(itemLabelled(list, L"b.grb")->GetText(), L"b.grb");
    }
    // Makes sure that "../up.grb" did not create a file in the folder above.
    EXPECT_FALSE(fs::exists(root() / "lib/up.grb"));
    // A plain name passes the checks and renames the file on disk.
    endEdit(list, L"b.grb", L"bracket.grb");
    EXPECT_FALSE(fs::exists(root() / "lib/Bolts/b.grb"));
    EXPECT_TRUE(fs::exists(root() / "lib/Bolts/bracket.grb"));
    EXPECT_EQ(itemLabelled(list, L"b.grb")->GetText(), L"b.grb")
        << "the label changes with the folder's notice";

    // A library's row renames the library.
    pane->ShowLibrariesGroup(fastenersGroup, true);
    // On a group's list the edited row is a library, so the library's name changes rather than a
    // file's.
    endEdit(pane->GetLibrariesGroupBrowser(), L"Nuts", L"Hex nuts");
    EXPECT_EQ(nutsLibrary->GetName(), L"Hex nuts");
    EXPECT_NE(itemLabelled(pane->GetLibrariesGroupBrowser(), L"Hex nuts"), nullptr);
}

TEST_F(ListBrowsers, TheMenuFollowsTheSelection) {
    pane->ShowLibrary(boltsLibrary, true);
    LibraryBrowser& library = pane->GetLibraryBrowser();
    // (-50, -50) lies outside every row, so this is the menu with nothing selected.
    EXPECT_EQ(menu(library, CPoint(-50, -50)),
              (std::vector<std::string>{"|[Part2D Assembly2D Part3D Assembly3D ]", "-paste"}))
        << "nothing selected";
    select(library, {L"a.grb"});
    EXPECT_EQ(
        menu(library, pointOf(library, L"a.grb")),
        (std::vector<std::string>{"open_in_explorer", "open", "-insert_as_fragment", "-insert_as_picture",
                                  "delete", "rename", "properties", "|cut", "copy", "|exclude"}));
    // With one row selected, a click outside every row gives an empty menu.
    EXPECT_TRUE(menu(library, CPoint(-50, -50)).empty()) << "one row selected, a click beside it";
    // (-1, -1) is the position a list reports for a menu asked for from the keyboard.
    EXPECT_EQ(menu(library, CPoint(-1, -1)), menu(library, pointOf(library, L"a.grb")))
        << "the keyboard's menu is the selected row's";
    select(library, {L"a.grb", L"b.grb"});
    // With two drawings selected only delete, cut and copy remain.
    EXPECT_EQ(menu(library, pointOf(library, L"a.grb")), (std::vector<std::string>{"delete", "cut", "copy"}));

    pane->ShowConfiguration(worksConfiguration, true);
    ConfigurationBrowser& configuration = pane->GetConfigurationBrowser();
    EXPECT_EQ(menu(configuration, CPoint(-50, -50)),
              (std::vector<std::string>{"|add_folder", "add_group", "|-paste"}));
    select(configuration, {L"Fasteners"});
    EXPECT_EQ(
        menu(configuration, pointOf(configuration, L"Fasteners")),
        (std::vector<std::string>{"open_window", "|delete", "rename", "|cut", "copy", "-paste", "|exclude"}));
    // The selection is cleared before excluded entries are shown, and Old is listed only from then
    // on, so it can be selected together with Fasteners.
    configuration.SetItemState(-1, 0, LVIS_SELECTED);
    panel->SetShowExcluded(true);
    select(configuration, {L"Fasteners", L"Old"});
    // A group and a library selected together give no menu.
    EXPECT_TRUE(menu(configuration, pointOf(configuration, L"Old")).empty()) << "a group and a library";
    select(configuration, {L"Old"});
    const std::vector<std::string> old = menu(configuration, pointOf(configuration, L"Old"));
    ASSERT_FALSE(old.empty());
    // Old is listed only with excluded entries shown, and its menu ends with "|include".
    EXPECT_EQ(old.back(), "|include");
}

// The entry is made for an item and acts on it when chosen; a row gone meanwhile leaves it idle.
TEST_F(ListBrowsers, TheRenameEntryEditsItsItemsLabelUnlessTheRowIsGone) {
    pane->ShowLibrary(boltsLibrary, true);
    LibraryBrowser& library = pane->GetLibraryBrowser();
    library.ShowWindow(SW_SHOW);
    using ListItemContextMenuItems::Rename;
    // The entry is made with new for the row of a.grb; Execute starts a label edit on that row.
    auto* rename = new Rename(itemLabelled(library, L"a.grb"), false);
    EXPECT_EQ(rename->GetItem(), itemLabelled(library, L"a.grb"));
    rename->Execute();
    ASSERT_NE(library.GetEditControl(), nullptr) << "the label is being edited";
    CString text;
    library.GetEditControl()->GetWindowText(text);
    EXPECT_EQ(std::wstring(text), L"a.grb");
    // Escape cancels the edit, so a.grb keeps its name.
    library.GetEditControl()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);

    // Removing the row clears the entry's item, so the later Execute has no row to edit.
    itemLabelled(library, L"a.grb")->Remove();
    EXPECT_EQ(rename->GetItem(), nullptr);
    rename->Execute();
    EXPECT_EQ(library.GetEditControl(), nullptr) << "no row, no edit";
    // The entry was made with new and never added to a menu, so it is released here.
    rename->InternalRelease();
}

TEST_F(ListBrowsers, HidingInThePanelTakesRowsAwayAndShowingAgainWaitsForTheNextFill) {
    pane->ShowLibrariesGroup(fastenersGroup, true);
    LibrariesGroupBrowser& list = pane->GetLibrariesGroupBrowser();
    ASSERT_EQ(labels(list), (std::vector<std::wstring>{L"Bolts", L"Nuts"}));
    // Hiding a library takes its row away at once, with no refill.
    panel->SetLibraryHidden(nutsLibrary, true);
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"Bolts"}));
    // Un-hiding adds nothing back; the row returns only with the refill that SetShowHidden(true)
    // brings.
    panel->SetLibraryHidden(nutsLibrary, false);
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"Bolts"}))
        << "no longer hidden: nothing until a fill";
    panel->SetShowHidden(true);
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"Bolts", L"Nuts"}));

    pane->ShowLibrary(boltsLibrary, true);
    // Showing hidden items is turned off again before a drawing is hidden, so the hide takes its
    // row away.
    panel->SetShowHidden(false);
    panel->SetDocumentHidden(boltsLibrary, L"a.grb", true);
    EXPECT_EQ(labels(pane->GetLibraryBrowser()), (std::vector<std::wstring>{L"_frame.grb", L"b.grb"}));
}

// A clipart's preview has no back-link to the panel: its lists learn the panel from the program,
// leave out what is hidden there and follow later hiding as the panel's own lists do.
TEST_F(ListBrowsers, AClipartsListsLeaveOutWhatThePanelHides) {
    struct ProgramPanel {
        // Sets the program's panel source for the length of this test and clears it in the
        // destructor, so the lambda's pointer to this panel is not used once the test ends.
        explicit ProgramPanel(DocumentsMenuDlg* panel) {
            DocumentsMenuDlg::SetProgramPanelSource([panel](bool) -> CWnd* { return panel; });
        }
        ~ProgramPanel() { DocumentsMenuDlg::SetProgramPanelSource(nullptr); }
    } program(panel.get());
    // Both hides are made before the clipart exists, so its first fills must leave them out.
    panel->SetLibraryHidden(nutsLibrary, true);
    panel->SetDocumentHidden(boltsLibrary, L"a.grb", true);
    PreviewWnd clipart(true);
    ASSERT_TRUE(clipart.Create(frame, 4));
    // The clipart has no panel of its own, so whatever it hides must come through the program's
    // panel source.
    ASSERT_EQ(clipart.GetBrowserPanel(), nullptr);

    clipart.ShowLibrariesGroup(fastenersGroup, true);
    EXPECT_EQ(labels(clipart.GetLibrariesGroupBrowser()), (std::vector<std::wstring>{L"Bolts"}));
    clipart.ShowLibrary(boltsLibrary, true);
    EXPECT_EQ(labels(clipart.GetLibraryBrowser()), (std::vector<std::wstring>{L"_frame.grb", L"b.grb"}));
    // Hiding b.grb while the clipart shows the library removes its row there too.
    panel->SetDocumentHidden(boltsLibrary, L"b.grb", true);
    EXPECT_EQ(labels(clipart.GetLibraryBrowser()), (std::vector<std::wstring>{L"_frame.grb"}))
        << "hidden while shown";
    // Showing hidden items on the panel brings both hidden drawings back into the clipart's list.
    panel->SetShowHidden(true);
    EXPECT_EQ(labels(clipart.GetLibraryBrowser()),
              (std::vector<std::wstring>{L"_frame.grb", L"a.grb", L"b.grb"}));
}

TEST_F(ListBrowsers, AHiddenListLetsGoOfWhatItShowed) {
    pane->ShowLibrary(boltsLibrary, true);
    LibraryBrowser& library = pane->GetLibraryBrowser();
    EXPECT_EQ(library.GetItemCount(), 3);
    EXPECT_NE(library.GetDispatcher(), nullptr) << "the library's folder is followed";
    // Showing a folder hides the library list, which drops its library, its rows and its
    // dispatcher.
    pane->ShowFolder(bolts, true);
    EXPECT_EQ(library.GetLibrary(), nullptr);
    EXPECT_EQ(library.GetItemCount(), 0);
    EXPECT_TRUE(library.GetItems().empty());
    EXPECT_EQ(library.GetDispatcher(), nullptr);
}

TEST_F(ListBrowsers, ALibrarysIconsAsAPersonSeesThem) {
    // plate.grb and _cover.grb are written by savedDrawing, and the test expects these two to be
    // the rows with their own icons.
    savedDrawing("lib/Bolts/plate.grb");
    savedDrawing("lib/Bolts/_cover.grb");
    // A fixed window size and icon size make the kept snapshot comparable from one run to the
    // next.
    pane->MoveWindow(CRect(0, 0, 460, 300));
    pane->SetIconSize(64);
    pane->ShowLibrary(boltsLibrary, true);
    LibraryBrowser& list = pane->GetLibraryBrowser();
    ASSERT_EQ(labels(list),
              (std::vector<std::wstring>{L"_cover.grb", L"_frame.grb", L"a.grb", L"b.grb", L"plate.grb"}));
    select(list, {L"plate.grb"});
    const pal::gdi::Surface shot = pal::test::snapshot(pane->GetSafeHwnd(), true);
    // The snapshot is kept under the name "preview_library_icons".
    pal::test::keepSnapshot(shot, "preview_library_icons");
    // The saved drawings show their pages; the others the drawing's standard picture.
    EXPECT_GE(list.GetImages().GetPathCount(), 5u) << "each drawing's icon was asked for once drawn";
    // Counts rows whose image index is 12 or more, and the test expects exactly two.
    int ownIcons = 0;
    for (ListItem* item : list.GetItems())
        ownIcons += item->GetImageIndex() >= 12;
    EXPECT_EQ(ownIcons, 2);
}

} // namespace
} // namespace rows_test

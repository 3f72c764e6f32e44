// The command tree of the ribbon page: the categories of its combo, what each category lists
// (over a menu bar, the kernel's, the application's and a person's commands, the program's real
// template folder and its bundled library configuration), and what a search leaves of it.
#include "ribbon/CommandTree.h"

#include "named_user_commands.h"
#include "ribbon/FileButton.h"
#include "ribbon/UserCommands.h"

#include "DVTextCore/I18n.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikUI/ImageManager.h"
#include "docbrowser/LibraryGallery.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"
#include "xtp/MenuBar.h"
#include "xtp/PopupBar.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Dravik::UI;
using Kind = CommandTreeNode::Kind;

// The tree as lines: one per item, indented by depth, the kind marked for what is not a control
// ("[sep]", "[file] <parameter>", "[gallery] <subject>", "+" for a folder or heading).
void describe(const std::vector<CommandTreeNode>& nodes, int depth, std::vector<std::wstring>& lines) {
    // Walks the nodes in order and writes each node's line before recursing into its children at
    // the next depth, so every parent line comes just above the lines of what it holds, as the
    // expected lists in the tests read.
    for (const CommandTreeNode& node : nodes) {
        // The indent is two spaces a level: a node at depth 2, such as Picture under File and
        // Export, starts with four spaces.
        std::wstring line(static_cast<size_t>(depth) * 2, L' ');
        switch (node.kind) {
        case Kind::Separator:
            line += L"[sep]";
            break;
        case Kind::FileButton:
            // A file button's line adds the control's parameter after its caption, e.g. "[file]
            // screw <Sample drawings>screw.grb", so a FileButton node must carry a control.
            line += std::wstring(L"[file] ") + node.caption.GetString() + L" " +
                    node.control->GetParameter().GetString();
            break;
        case Kind::LibraryGallery:
            line += std::wstring(L"[gallery] ") + node.caption.GetString();
            break;
        case Kind::Plain:
            line += std::wstring(L"+ ") + node.caption.GetString();
            break;
        // An ordinary control is written with its caption alone and no mark, which is how the
        // system and user command lists read.
        case Kind::Control:
            line += node.caption.GetString();
            break;
        }
        lines.push_back(line);
        describe(node.children, depth + 1, lines);
    }
}

// Starts at depth 0 with an empty list; an empty tree gives an empty vector, which the cases where
// nothing matches compare against.
std::vector<std::wstring> describe(const std::vector<CommandTreeNode>& nodes) {
    std::vector<std::wstring> lines;
    describe(nodes, 0, lines);
    return lines;
}

// True only if every node at every depth is expanded; an empty list counts as expanded, so it is
// true for a tree with no nodes at all.
bool allExpanded(const std::vector<CommandTreeNode>& nodes) {
    for (const CommandTreeNode& node : nodes)
        if (!node.expanded || !allExpanded(node.children))
            return false;
    return true;
}

// The line describe writes for a separator node, so the expected lists can name it without
// repeating the literal.
std::wstring separator() {
    return L"[sep]";
}

// Each test gets a command-bars object with a menu bar, an application with four application
// commands, and two user commands, all wired into one CommandSources that the tree builder and the
// caches read.
class CommandTreeTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        bars = CXTPCommandBars::CreateCommandBars();
        CXTPMenuBar* menu = bars->SetMenu(L"Menu bar");
        // File holds New (1001), Open (1002), an Export pop-up with Picture (1100) and PDF (1101),
        // Special (3002), and a button added with a final TRUE that the text-menu case expects to
        // stay out.
        auto* file = static_cast<CXTPControlPopup*>(menu->GetControls()->Add(xtpControlPopup, 0));
        file->SetCaption(L"&File");
        givePopupBar(file);
        CXTPControls* items = file->GetCommandBar()->GetControls();
        items->Add(xtpControlButton, 1001)->SetCaption(L"&New");
        items->Add(xtpControlButton, 1002)->SetCaption(L"&Open");
        auto* exportPopup = static_cast<CXTPControlPopup*>(items->Add(xtpControlPopup, 0));
        exportPopup->SetCaption(L"E&xport");
        // Beginning a group is what puts the "[sep]" line above Export in the text-menu and menu
        // trees.
        exportPopup->SetBeginGroup(TRUE);
        givePopupBar(exportPopup);
        exportPopup->GetCommandBar()->GetControls()->Add(xtpControlButton, 1100)->SetCaption(L"Picture");
        exportPopup->GetCommandBar()->GetControls()->Add(xtpControlButton, 1101)->SetCaption(L"PDF");
        // 3002 is special under isSpecial below, so it stays out of both the text menu and the
        // system commands.
        items->Add(xtpControlButton, 3002)->SetCaption(L"Special");
        items->Add(xtpControlButton, 1103, L"", -1, TRUE)->SetCaption(L"Made for a menu");
        // Help sits on the bar itself without a pop-up, so category 1 lists it as a single item.
        menu->GetControls()->Add(xtpControlButton, 1200)->SetCaption(L"&Help");

        sources.menuBar = menu;
        sources.commandBars = bars;
        // Of these ids, 3002 is special and 1300 and 17001 have empty captions, so the system list
        // keeps New, Open, Picture and Trim sheet, sorted, with the ampersand of "&New" gone.
        sources.commandIds = {1001, 1002, 1100, 3002, 1300, 17000, 17001};
        // 17002 is the id the loop below gives to the third application command, the one created
        // with true as its last argument.
        sources.isSpecial = [](unsigned id) { return id == 3002 || id == 17002; };
        // The maker reads the captions field through this, so a test that edits captions before
        // building a cache sees its edits; an id missing from the map gets a button with no
        // caption.
        sources.createControl = [this](unsigned id) -> CXTPControl* {
            auto* button = new CXTPControlButton;
            button->SetID(static_cast<int>(id));
            if (const auto it = captions.find(id); it != captions.end())
                button->SetCaption(it->second.c_str());
            return button;
        };

        // The application's name, "Sheet tools", is the heading its commands are listed under in
        // the application category.
        CDVApplicationManager& applications = CDVApplicationManager::Instance();
        tools = applications.AddApplication(
            std::make_unique<CDVBaseApplication>(L"TOOLS", L"Sheet tools", L"", 0, false));
        // The loop gives these ids 17000 to 17003: 17000 captioned "Trim sheet", 17001 uncaptioned
        // and so shown as "#17001", 17002 special, and 17003 of the unregistered "GONE"
        // application, which stays out.
        commands.push_back(std::make_unique<CDVAppCommand>(L"TOOLS", 1, false));
        commands.push_back(std::make_unique<CDVAppCommand>(L"TOOLS", 2, false));
        commands.push_back(std::make_unique<CDVAppCommand>(L"TOOLS", 3, true));
        commands.push_back(std::make_unique<CDVAppCommand>(L"GONE", 4, false));
        for (size_t i = 0; i < commands.size(); ++i) {
            commands[i]->SetID(17000 + static_cast<int>(i));
            sources.applicationCommands.push_back(commands[i].get());
        }
        // One user command with a prompt and one without; the expected lists show the one without
        // as "#37001".
        for (const wchar_t* prompt : {L"Run the checker", L""}) {
            std::unique_ptr<CDVUserCommand> command = std::make_unique<dvribbon::test::NamedCommand>(1);
            command->Prompt = prompt;
            userCommands.AddUserCommand(command);
        }
        sources.userCommands = &userCommands;
    }
    // The application manager is one instance for the whole program, so the application added in
    // SetUp is removed here to keep it out of later tests.
    void TearDown() override {
        CDVApplicationManager::Instance().RemoveApplication(tools);
        bars->InternalRelease();
        SandboxTest::TearDown();
    }

    // Attaches a fresh pop-up bar and then drops the reference CreatePopupBar returned, leaving
    // the popup as what holds the bar.
    void givePopupBar(CXTPControlPopup* popup) {
        popup->SetCommandBar(CXTPPopupBar::CreatePopupBar(bars));
        popup->GetCommandBar()->InternalRelease();
    }

    // Each call builds fresh caches and passes the search through GetSearchableEquivalent, which
    // is how "SHEET t" finds "Sheet tools" and "PART" finds "part".
    std::vector<std::wstring> tree(int category, const std::wstring& search = {}) {
        CommandCaches caches(sources);
        return describe(
            CommandTreeBuilder(Dravik::GetSearchableEquivalent(search)).Build(category, sources, caches));
    }

    CXTPCommandBars* bars = nullptr;
    CommandSources sources;
    // The captions createControl gives by id; 1300 and 17001 are empty so that the captionless
    // cases have something to leave out or number.
    std::map<unsigned, std::wstring> captions{{1001, L"&New"},    {1002, L"Open"}, {1100, L"Picture"},
                                              {3002, L"Special"}, {1300, L""},     {17000, L"Trim sheet"},
                                              {17001, L""}};
    CDVUserCommands userCommands;
    CDVBaseApplication* tools = nullptr;
    std::vector<std::unique_ptr<IApplicationCommand>> commands;
};

// The menu bar's top-level controls come first with their index as data, ampersands dropped
// ("&File" becomes "File"), then the seven fixed categories with data -1 down to -7.
TEST_F(CommandTreeTest, TheComboListsTheMenusThenTheSevenCategories) {
    std::vector<std::pair<std::wstring, int>> entries;
    for (const CommandCategoryEntry& entry : CommandCategoryEntries(sources.menuBar))
        entries.emplace_back(entry.caption.GetString(), entry.data);
    auto text = [](const char* key) { return Dravik::I18n::Translate(key); };
    const std::vector<std::pair<std::wstring, int>> expected{
        {L"File", 0},
        {L"Help", 1},
        {text("command_categories.system_commands"), -1},
        {text("command_categories.application_commands"), -2},
        {text("command_categories.user_commands"), -3},
        {text("command_categories.all_commands"), -4},
        {text("command_categories.text_menu"), -5},
        {text("command_categories.new_document_commands"), -6},
        {text("command_categories.fragment_commands"), -7},
    };
    EXPECT_EQ(entries, expected);
    // A null menu bar removes only the menu entries; the seven fixed categories remain.
    EXPECT_EQ(CommandCategoryEntries(nullptr).size(), 7u) << "without a menu bar the fixed categories stay";
}

TEST_F(CommandTreeTest, EachCategoryListsItsCommandsAndASearchKeepsWhatMatches) {
    struct Case {
        const char* what;
        int category;
        std::wstring search;
        std::vector<std::wstring> lines;
    };
    // Worked cases: "expo" keeps File, the separator, Export and both its items, but drops New and
    // Open; "pdf" keeps Export with PDF alone; category 0 lists File's controls without a File
    // line; under all commands "zzz" leaves only the leading separator.
    const Case cases[] = {
        {"system commands: sorted, special and captionless ones left out",
         kSystemCommands,
         L"",
         {L"New", L"Open", L"Picture", L"Trim sheet"}},
        {"an application command without a caption is numbered; unknown applications and internal "
         "commands stay out",
         kApplicationCommands,
         L"",
         {L"+ Sheet tools", L"  #17001", L"  Trim sheet"}},
        {"an application whose name matches keeps all its commands",
         kApplicationCommands,
         L"SHEET t",
         {L"+ Sheet tools", L"  #17001", L"  Trim sheet"}},
        {"an application keeps only the commands that match",
         kApplicationCommands,
         L"trim",
         {L"+ Sheet tools", L"  Trim sheet"}},
        {"user commands, numbered without a caption", kUserCommands, L"", {L"#37001", L"Run the checker"}},
        {"all commands start with a separator, each command once",
         kAllCommands,
         L"",
         {separator(), L"#17001", L"#37001", L"New", L"Open", L"Picture", L"Run the checker", L"Trim sheet"}},
        {"the separator stays whatever the search", kAllCommands, L"zzz", {separator()}},
        {"the text menu: the bar with its pop-ups, special and transient controls left out",
         kTextMenu,
         L"",
         {L"File", L"  New", L"  Open", L"  [sep]", L"  Export", L"    Picture", L"    PDF", L"Help"}},
        {"a pop-up that matches keeps all it holds",
         kTextMenu,
         L"expo",
         {L"File", L"  [sep]", L"  Export", L"    Picture", L"    PDF"}},
        {"a pop-up keeps only the controls that match",
         kTextMenu,
         L"pdf",
         {L"File", L"  [sep]", L"  Export", L"    PDF"}},
        {"a menu of the bar: its controls",
         0,
         L"",
         {L"New", L"Open", L"[sep]", L"Export", L"  Picture", L"  PDF"}},
        {"a top-level control without a pop-up is one item", 1, L"", {L"Help"}},
        {"a search that nothing matches", kSystemCommands, L"zzz", {}},
    };
    // SCOPED_TRACE tags any failure with the case's text, since every case runs in the same test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree(c.category, c.search), c.lines);
    }
}

TEST_F(CommandTreeTest, AnActiveSearchExpandsWhatItKeepsAndWithoutAMenuBarNothingIsListed) {
    CommandCaches caches(sources);
    // With "pdf" every kept node is expanded; with no search at least one node of the text menu is
    // left collapsed.
    EXPECT_TRUE(allExpanded(CommandTreeBuilder(L"pdf").Build(kTextMenu, sources, caches)));
    EXPECT_FALSE(allExpanded(CommandTreeBuilder(L"").Build(kTextMenu, sources, caches)));
    EXPECT_EQ(tree(kTextMenu, L"zzz").size(), 0u);
    // A builder given false as its second argument does not narrow: despite "zzz", category 0
    // gives the same six lines as the unsearched case (New, Open, the separator, Export, Picture,
    // PDF).
    EXPECT_EQ(describe(CommandTreeBuilder(L"zzz", false).Build(0, sources, caches)).size(), 6u)
        << "a builder that does not narrow lists everything";
    // With no menu bar even the system commands list nothing, though commandIds is still set.
    sources.menuBar = nullptr;
    EXPECT_TRUE(tree(kSystemCommands).empty());
}

// 1001 is listed twice and 1002 is recaptioned "New", so all three system entries share the key
// "New"; a second call makes no new controls.
TEST_F(CommandTreeTest, ACacheIsMadeOnceAndKeepsTwoCommandsOfOneCaption) {
    int made = 0;
    sources.commandIds = {1001, 1002, 1001};
    const auto create = sources.createControl;
    sources.createControl = [&](unsigned id) {
        ++made;
        return create(id);
    };
    captions[1002] = L"New";
    CommandCaches caches(sources);
    EXPECT_EQ(caches.SystemCommands().size(), 3u);
    // count by caption works because the cache holds several entries under one caption.
    EXPECT_EQ(caches.SystemCommands().count(L"New"), 3u);
    caches.SystemCommands();
    EXPECT_EQ(made, 3) << "the system commands were made once";
    // The first AllCommands call makes two more controls, the two eligible application commands,
    // and the second call makes none: 3 becomes 5.
    caches.AllCommands();
    caches.AllCommands();
    EXPECT_EQ(made, 5) << "then the application's two, once";
    // 1001 appears once in all commands even though it is listed twice, so "New" counts 1001 and
    // 1002: two.
    EXPECT_EQ(caches.AllCommands().count(L"New"), 2u) << "one command, even listed twice, comes once";
}

// The program's own template folder and bundled library configuration, as a person sees them.
class BundledDocumentsTest : public CommandTreeTest {
protected:
    // The template folder is the program's own, and the bundled Samples.tws from the binary folder
    // is opened into the browser's global group; a failure stops the test with the error text.
    void SetUp() override {
        CommandTreeTest::SetUp();
        sources.templateFolder = TemplateFolderToFullPath(L"");
        std::wstring error;
        const std::wstring configuration = pal::path::fromNative(binDir() / "Configurations" / "Samples.tws");
        ASSERT_NE(DocumentsMenu::OpenConfigurationFile(configurations, configuration, &error), nullptr)
            << error;
    }
    void TearDown() override {
        // The group is global, so it is emptied here or the bundled configuration would reach
        // later tests.
        configurations.Clear();
        CommandTreeTest::TearDown();
    }
    // The browser's own configurations, which galleries resolve their subjects in.
    DocumentsMenu::IConfigurationsGroup& configurations = DocumentsMenu::GlobalCfgGroup();
};

// A configuration shows as a gallery holding a gallery for each library, whose file buttons carry
// "<library>file" as their parameter; templates carry their path relative to the template folder.
TEST_F(BundledDocumentsTest, TheTemplatesAndTheBundledLibrariesAreListedAndNarrowedByName) {
    const std::wstring library = L"[gallery] Samples";
    const std::vector<std::wstring> samples{L"[gallery] Samples", L"  [gallery] Sample drawings",
                                            L"    [file] sample-a3 <Sample drawings>sample-a3.grb",
                                            L"    [file] screw <Sample drawings>screw.grb"};
    std::vector<std::wstring> templates;
    for (const wchar_t* name :
         {L"2dassembly", L"3dassembly", L"drawing", L"fragment", L"part", L"sheetpart", L"text"})
        templates.push_back(std::wstring(L"[file] ") + name + L" " + name + L".grb");
    // New documents list the templates first and then the libraries, the order the first case
    // expects.
    std::vector<std::wstring> everything = templates;
    everything.insert(everything.end(), samples.begin(), samples.end());
    struct Case {
        const char* what;
        int category;
        std::wstring search;
        std::vector<std::wstring> lines;
    };
    // Worked searches: "PART" keeps part and sheetpart, since a match may fall inside a name;
    // "drawings" and "samp" match a library and a configuration and keep everything below; "a3"
    // matches only a drawing's name and keeps nothing.
    const Case cases[] = {
        {"new documents: the templates, then the libraries", kNewDocumentCommands, L"", everything},
        {"fragments: the libraries alone", kFragmentCommands, L"", samples},
        {"a template found by its name",
         kNewDocumentCommands,
         L"PART",
         {L"[file] part part.grb", L"[file] sheetpart sheetpart.grb"}},
        {"a library found by its name shows all its drawings", kFragmentCommands, L"drawings", samples},
        {"a configuration found by its name shows everything below it", kFragmentCommands, L"samp", samples},
        {"a drawing's name alone finds nothing among the libraries", kFragmentCommands, L"a3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree(c.category, c.search), c.lines);
    }
    // The controls behind the nodes: the single top node has the fragment command's id, its first
    // child's gallery resolves to library 0 of configuration 0, the top gallery resolves to the
    // configuration, and the library's first file button has the fragment command's id too.
    CommandCaches caches(sources);
    const auto fragments = CommandTreeBuilder(L"").Build(kFragmentCommands, sources, caches);
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].control->GetID(), kFragmentCommand);
    const auto* gallery = dynamic_cast<LibraryGallery*>(fragments[0].children.at(0).control.get());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->ResolveSubject().library, configurations.GetAt(0)->GetLibrary(0))
        << "the library's gallery is bound to the library";
    EXPECT_EQ(dynamic_cast<LibraryGallery*>(fragments[0].control.get())->ResolveSubject().group,
              configurations.GetAt(0));
    EXPECT_EQ(fragments[0].children[0].children.at(0).control->GetID(), kFragmentCommand);
}

// Fasteners holds only a sub-group and Empty holds nothing, so both are "+" folders, while Bolts,
// which holds the Hex library, is a gallery; m10.grb is excluded and never listed.
TEST_F(BundledDocumentsTest, AGroupWithLibrariesIsAGalleryListingItsSubGroupsFirstAndOneWithoutIsAFolder) {
    DocumentsMenu::IConfiguration* configuration = configurations.GetAt(0);
    DocumentsMenu::ILibrariesGroup* fasteners =
        configuration->AddSubGroup(DocumentsMenu::CreateLibrariesGroup(L"Fasteners"));
    DocumentsMenu::ILibrariesGroup* bolts =
        fasteners->AddSubGroup(DocumentsMenu::CreateLibrariesGroup(L"Bolts"));
    fs::create_directories(root() / "Hex");
    std::ofstream(root() / "Hex" / "m8.grb") << "x";
    std::ofstream(root() / "Hex" / "m10.grb") << "x";
    DocumentsMenu::ILibrary* hex =
        bolts->AddLibrary(DocumentsMenu::CreateLibrary(pal::path::fromNative(root() / "Hex").c_str()));
    hex->SetDocumentExcluded(L"m10.grb", true);
    configuration->AddSubGroup(DocumentsMenu::CreateLibrariesGroup(L"Empty"));

    // Sub-groups come before libraries, so Fasteners and Empty precede Sample drawings within
    // Samples.
    EXPECT_EQ(tree(kFragmentCommands),
              (std::vector<std::wstring>{L"[gallery] Samples", L"  + Fasteners", L"    [gallery] Bolts",
                                         L"      [gallery] Hex", L"        [file] m8 <Hex>m8.grb",
                                         L"  + Empty", L"  [gallery] Sample drawings",
                                         L"    [file] sample-a3 <Sample drawings>sample-a3.grb",
                                         L"    [file] screw <Sample drawings>screw.grb"}))
        << "sub-groups before libraries, an excluded drawing left out";
    // "bolt" keeps Bolts and everything under it, plus Samples and Fasteners above it; Empty and
    // Sample drawings drop out.
    EXPECT_EQ(tree(kFragmentCommands, L"bolt"),
              (std::vector<std::wstring>{L"[gallery] Samples", L"  + Fasteners", L"    [gallery] Bolts",
                                         L"      [gallery] Hex", L"        [file] m8 <Hex>m8.grb"}))
        << "a group found by its name with all below it, and the groups above it";
    // "m8" matches only a drawing's name, and among the libraries that finds nothing.
    EXPECT_EQ(tree(kFragmentCommands, L"m8"), std::vector<std::wstring>{});
}

// A folder tree of the test's own: sub-folders, documents of both kinds in any case, other
// files, a hidden entry, and links that lead back up and out.
TEST_F(CommandTreeTest, TheFolderScanListsDocumentsInTheirFoldersFollowsNoLinkAndEnds) {
    // The tree holds a hidden folder, a hidden file, a .txt file, two folder links that lead back
    // up, and a file link, none of which the expected scan lists.
    const fs::path top = root() / "Templates";
    fs::create_directories(top / "Sheets" / "A3");
    fs::create_directories(top / "Empty");
    fs::create_directories(top / ".hidden");
    std::ofstream(top / "plate.GRB") << "x";
    std::ofstream(top / "notes.txt") << "x";
    std::ofstream(top / ".secret.grb") << "x";
    std::ofstream(top / "Sheets" / "frame.grs") << "x";
    std::ofstream(top / "Sheets" / "A3" / "title.grb") << "x";
    std::ofstream(top / ".hidden" / "inside.grb") << "x";
    fs::create_directory_symlink(top, top / "Sheets" / "loop");
    fs::create_directory_symlink(top / "Sheets", top / "Sheets" / "A3" / "back");
    fs::create_symlink(top / "plate.GRB", top / "linked.grb");
    sources.templateFolder = pal::path::fromNative(top);

    CommandCaches caches(sources);
    std::vector<CommandTreeNode> scanned;
    // ScanFolder is called directly, with the id that every file button it makes should carry.
    CommandTreeBuilder(L"").ScanFolder(scanned, sources.templateFolder, kNewDocumentCommand);
    // Kept are an upper-case ".GRB", a ".grs" and an empty folder; parameters are relative paths
    // with backslashes; within each folder entries are ordered by name (Empty, plate, Sheets, then
    // A3 before frame).
    EXPECT_EQ(describe(scanned),
              (std::vector<std::wstring>{L"+ Empty", L"[file] plate plate.GRB", L"+ Sheets", L"  + A3",
                                         L"    [file] title Sheets\\A3\\title.grb",
                                         L"  [file] frame Sheets\\frame.grs"}));
    std::vector<CommandTreeNode> found;
    // "title" keeps only the path down to title.grb; Empty and frame drop out.
    CommandTreeBuilder(L"title").ScanFolder(found, sources.templateFolder, kNewDocumentCommand);
    EXPECT_EQ(describe(found),
              (std::vector<std::wstring>{L"+ Sheets", L"  + A3", L"    [file] title Sheets\\A3\\title.grb"}));
    std::vector<CommandTreeNode> folder;
    CommandTreeBuilder(L"sheets").ScanFolder(folder, sources.templateFolder, kNewDocumentCommand);
    // "sheets" matches the folder, so Sheets, A3, title and frame all stay: four lines.
    EXPECT_EQ(describe(folder).size(), 4u) << "a folder found by its name keeps its whole content";
    ASSERT_FALSE(scanned.empty());
    // scanned[1] is plate's button, which carries the id passed to ScanFolder.
    EXPECT_EQ(scanned[1].control->GetID(), kNewDocumentCommand);
}

// The folder chain under Deep is kMaxFolderDepth + 4 levels deep, with bottom.grb at its end.
TEST_F(CommandTreeTest, AFolderDeeperThanAnyRealTreeEndsTheScanThere) {
    fs::path deep = root() / "Deep";
    for (int i = 0; i <= CommandTreeBuilder::kMaxFolderDepth + 3; ++i)
        deep /= "d";
    fs::create_directories(deep);
    std::ofstream(deep / "bottom.grb") << "x";
    std::vector<CommandTreeNode> scanned;
    CommandTreeBuilder(L"").ScanFolder(scanned, pal::path::fromNative(root() / "Deep"), kNewDocumentCommand);
    int depth = 0;
    // Counts levels by following each level's first node down until a level is empty; the scan is
    // expected to list kMaxFolderDepth + 1 levels and nothing below.
    for (const std::vector<CommandTreeNode>* level = &scanned; !level->empty();
         level = &level->front().children)
        ++depth;
    EXPECT_EQ(depth, CommandTreeBuilder::kMaxFolderDepth + 1);
}

// The image manager maps ".grb" to 7001; one button sits in a tool bar of these bars, one in no
// bar, and one points at a path that does not exist.
TEST_F(CommandTreeTest, AFileButtonTakesItsDocumentsIconWhenItsItemIsFirstDrawn) {
    fs::create_directories(root() / "Parts");
    std::ofstream(root() / "Parts" / "bolt.grb") << "x";
    auto* images = new ImageManager;
    images->SetExtensionIcon(L".grb", 7001);
    bars->SetImageManager(images);
    CXTPToolBar* bar = bars->Add(L"Files", xtpBarTop);
    FileButton* inBar =
        MakeFileButton(kFragmentCommand, pal::path::fromNative(root() / "Parts" / "bolt.grb"), L"");
    bar->GetControls()->Add(inBar, kFragmentCommand, inBar->GetParameter());
    ControlRef loose = ControlRef::Adopt(
        MakeFileButton(kFragmentCommand, pal::path::fromNative(root() / "Parts" / "bolt.grb"), L""));
    ControlRef missing = ControlRef::Adopt(MakeFileButton(kFragmentCommand, L"C:\\nowhere\\x.grb", L""));

    // A button in the bars both gets 7001 back and takes it as its icon.
    EXPECT_EQ(ResolveFileButtonIcon(*inBar, images), 7001);
    EXPECT_EQ(inBar->GetIconId(), 7001) << "the button shares the tree's image manager";
    EXPECT_EQ(ResolveFileButtonIcon(static_cast<FileButton&>(*loose.get()), images), 7001);
    // A button in no bar gets 7001 back, yet its own icon stays the fragment command's id.
    EXPECT_EQ(loose->GetIconId(), kFragmentCommand) << "a button outside the bars keeps its icon";
    // A path to no file gives 0.
    EXPECT_EQ(ResolveFileButtonIcon(static_cast<FileButton&>(*missing.get()), images), 0);
}

// The caption is the file name without its last extension ("a3.frame.grb" gives "a3.frame", with
// either slash); the parameter is the path, prefixed with "<library>" when a library is given.
TEST(FileButtonItems, AFileButtonIsCaptionedWithTheFileNameAndNamesItsLibrary) {
    struct Case {
        std::wstring path, library, caption, parameter;
    };
    const Case cases[] = {
        {L"Sheets\\a3.frame.grb", L"", L"a3.frame", L"Sheets\\a3.frame.grb"},
        {L"bolt.grb", L"Fasteners", L"bolt", L"<Fasteners>bolt.grb"},
        {L"C:/x/plate.grs", L"", L"plate", L"C:/x/plate.grs"},
    };
    for (const Case& c : cases) {
        ControlRef button = ControlRef::Adopt(MakeFileButton(1072, c.path, c.library));
        EXPECT_EQ(std::wstring(button->GetCaption().GetString()), c.caption);
        EXPECT_EQ(std::wstring(button->GetParameter().GetString()), c.parameter);
        EXPECT_EQ(button->GetID(), 1072);
    }
}

} // namespace

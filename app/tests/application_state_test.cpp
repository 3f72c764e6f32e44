// The application's own data between sessions: the application commands file, the frame state
// of a profile, the documents to reopen, and what happens when one of the files is damaged.
#include "startup_fixture.h"

#include "frame/StateFrames.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikUI/XML.h"
#include "pal/path.h"
#include "xtp/CommandBars.h"
#include "xtp/Controls.h"
#include "xtp/ImageManager.h"
#include "xtp/PopupBar.h"
#include "xtp/PropExchange.h"
#include "xtp/ToolBar.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace dvapp::test {
namespace {

// Parsed as a UniqueIdentifier for the managed command in the round trip, and written as the AppId
// of a type "1" entry when the skipped-entry case builds its file; it has to parse there, or that
// entry would be skipped too.
constexpr char kManagedKey[] = "{6A1F7C20-1B2D-4E3F-8A9B-0C1D2E3F4A5B}";

// Reads the whole file in binary mode, with no line-ending conversion, so saved files and fixtures
// are compared byte for byte.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds one ApplicationCommand element with the attributes the loader reads, always with
// IsInternal="0"; entry("0", "Hatch", 3, 17000) gives <ApplicationCommand Type="0" AppId="Hatch"
// InternalID="3" CommandID="17000" IsInternal="0"/>. Here type "0" loads as a classic command, "1"
// with a parsable key as a managed one, and "9" is skipped.
std::string entry(const std::string& type, const std::string& appId, int internalId, int commandId) {
    std::ostringstream text;
    text << "<ApplicationCommand Type=\"" << type << "\" AppId=\"" << appId << "\" InternalID=\""
         << internalId << "\" CommandID=\"" << commandId << "\" IsInternal=\"0\"/>";
    return text.str();
}

// Wraps the entries, with no separators, in a Settings root under a utf-8 declaration, the form
// the commands file is read in.
std::string settings(const std::vector<std::string>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>";
    for (const auto& e : entries)
        text += e;
    return text + "</Settings>\n";
}

// A main frame as the state code sees it: what was applied to it, and its name when saved.
class FakeFrame : public StateFrame {
public:
    // The name is only written back out by SaveXmlState, so the saved file shows which open frame
    // each mainWindow came from.
    explicit FakeFrame(std::wstring frameName) : name(std::move(frameName)) {}
    // Null unless a case attaches a command bar set, as the remap-on-load case does for the second
    // frame only.
    CXTPCommandBars* GetCommandBars() override { return bars; }
    // Keeps the state's address rather than a copy, so frames that were given the same saved
    // window can be compared by pointer. Every call must ask for both placement and layout.
    void ApplyState(const MainFrameState& state, bool applyPlacement, bool layout) override {
        applied.push_back(&state);
        EXPECT_TRUE(applyPlacement);
        EXPECT_TRUE(layout);
    }
    // Gives each saved mainWindow element a name attribute, so the saved file lists open0, open1
    // and so on, in frame order.
    void SaveXmlState(Dravik::UI::XML::Node element) override { element.setAttribute(L"name", name); }

    std::wstring name;
    // One entry per ApplyState call; an empty vector means the frame got no state.
    std::vector<const MainFrameState*> applied;
    // Set only for frames made by CreateFromState, which is how the cases tell created frames from
    // opened ones.
    std::shared_ptr<MainFrameState> createdFrom;
    CXTPCommandBars* bars = nullptr;
};

class FakeFrames : public StateFrames {
public:
    // Hands out raw pointers in the order the frames were opened; the frames vector keeps
    // ownership.
    std::vector<StateFrame*> GetMainFrames() override {
        std::vector<StateFrame*> list;
        for (auto& frame : frames)
            list.push_back(frame.get());
        return list;
    }
    // Appends a frame named "new" and stores the state it was made from, without calling
    // ApplyState on it, so a created frame has createdFrom set and applied empty.
    StateFrame* CreateFromState(const std::shared_ptr<MainFrameState>& state) override {
        frames.push_back(std::make_unique<FakeFrame>(L"new"));
        frames.back()->createdFrom = state;
        return frames.back().get();
    }
    // Numbering starts at 0 on every call, so after frames.clear() a second open(1) again yields a
    // frame named open0.
    void open(int count) {
        for (int i = 0; i < count; ++i)
            frames.push_back(std::make_unique<FakeFrame>(L"open" + std::to_wstring(i)));
    }
    // Owns every fake frame; clearing it stands for closing all main frames between cases.
    std::vector<std::unique_ptr<FakeFrame>> frames;
};

class ApplicationState : public StartupTest {
protected:
    // The base set-up runs first. The current application key is saved before it is replaced, so
    // TearDown can restore it, and the fake frames are attached to every new application.
    void SetUp() override {
        StartupTest::SetUp();
        previousKey = DravikProfileManager::GetApplicationKey();
        DravikProfileManager::SetApplicationKey(L"Software\\Dravik\\DravikCad");
        Dravik::UI::XML::SetProduct(1); // "3D"
        app = std::make_unique<DravikApp>();
        app->SetStateFrames(&frames);
    }
    // Undoes SetUp in reverse order: product reset to -1, application key restored, then the base
    // tear-down.
    void TearDown() override {
        Dravik::UI::XML::SetProduct(-1);
        DravikProfileManager::SetApplicationKey(previousKey.c_str());
        StartupTest::TearDown();
    }

    // The application commands file, application.xml, in the program folder, as a native path for
    // the standard file calls.
    std::filesystem::path commandsFile() const {
        return pal::path::toNative(DVAppendProgramPath(L"application.xml", 1, true));
    }
    // Path of the frame state file; the other product's copy and the ".bad" copy are named from
    // it.
    std::filesystem::path stateFile() const {
        return pal::path::toNative(CDvw32App::GetStateFilePath(nullptr, true));
    }
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the next line reads them. An existing file is overwritten.
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // One row per command in index order: "AddOnName#InternalID" for a classic command,
    // "managed#InternalID" otherwise, paired with the command ID it was given, for example
    // {L"Hatch#3", 17000}.
    std::vector<std::pair<std::wstring, int>> table() const {
        std::vector<std::pair<std::wstring, int>> rows;
        for (size_t i = 0; i < app->GetApplicationCommandCount(); ++i) {
            IApplicationCommand* command = app->GetApplicationCommandAt(i);
            std::wstring name = L"managed";
            if (auto* classic = dynamic_cast<CDVAppCommand*>(command))
                name = classic->GetAddOnName();
            rows.emplace_back(name + L"#" + std::to_wstring(command->GetInternalID()), command->GetID());
        }
        return rows;
    }

    FakeFrames frames;
    std::wstring previousKey;
};

// Application commands file --------------------------------------------------------------------

TEST_F(ApplicationState, CommandsFileRoundTripsKindsIdsAndFlags) {
    // IDs are handed out in the order commands are added, starting at 17000: Hatch gets 17000 and
    // the managed command 17001, which is what the lookups after reloading expect.
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Hatch", 3, true));
    app->AddApplicationCommand(std::make_unique<ApplicationCommand>(
        7, *Dravik::UniqueIdentifier::TryParse(pal::text::fromUtf8(kManagedKey)), false));
    ASSERT_TRUE(app->SaveApplicationCommandsFile());

    app.reset(); // one application object at a time
    // A fresh application starts with no commands, so anything found after the load came from the
    // file.
    app = std::make_unique<DravikApp>();
    ASSERT_TRUE(app->LoadApplicationCommandsFile());
    ASSERT_EQ(app->GetApplicationCommandCount(), 2u);
    // Looked up by the ID the command had when saved. The dynamic_cast checks that its kind
    // survived the round trip as well as its fields.
    auto* classic = dynamic_cast<CDVAppCommand*>(app->GetApplicationCommand(17000));
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->GetAddOnName(), L"Hatch");
    EXPECT_EQ(classic->GetInternalID(), 3);
    EXPECT_TRUE(classic->IsInternal());
    auto* managed = dynamic_cast<ApplicationCommand*>(app->GetApplicationCommand(17001));
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(managed->GetKeyID(), *Dravik::UniqueIdentifier::TryParse(pal::text::fromUtf8(kManagedKey)));
    EXPECT_EQ(managed->GetInternalID(), 7);
    EXPECT_FALSE(managed->IsInternal());
}

TEST_F(ApplicationState, CommandIconsTravelWithTheirCommands) {
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Plain", 1, false));
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Pictured", 2, false));
    // A 16 by 16 image at 32 bits per pixel, every pixel the same value, as the colour bitmap of
    // the icon.
    std::vector<DWORD> bits(16 * 16, 0xFFC80000u);
    HBITMAP colour = ::CreateBitmap(16, 16, 1, 32, bits.data());
    ICONINFO info{TRUE, 0, 0, nullptr, colour};
    // The icon is built from the colour bitmap alone, with no mask, and the bitmap is freed right
    // after.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    // Registers the icon under 17001, the ID of "Pictured", the second command added.
    ASSERT_TRUE(XTPImageManager()->SetIcon(icon, 17001));
    ::DestroyIcon(icon);
    ASSERT_TRUE(app->SaveApplicationCommandsFile());
    // Emptying the image manager means any icon found after the reload must have come back from
    // the file.
    XTPImageManager()->RemoveAll();

    app.reset(); // one application object at a time
    app = std::make_unique<DravikApp>();
    ASSERT_TRUE(app->LoadApplicationCommandsFile());
    // "Plain" saved no icon, so none is found for it after loading.
    EXPECT_EQ(XTPImageManager()->Lookup(17000), nullptr);
    EXPECT_NE(XTPImageManager()->Lookup(17001, 16), nullptr);
    const std::string saved = readBytes(commandsFile());
    // find equals rfind also when there is no "<Icon" at all; it is the lookup of 17001 above that
    // makes sure exactly one entry carries an icon.
    EXPECT_EQ(saved.find("<Icon"), saved.rfind("<Icon")); // one entry carries an icon
    XTPImageManager()->RemoveAll();
}

// Hatch#3 is listed under both 17000 and 17001 but loads once, and Hatch#4 takes the next free ID.
// So saved 17000 and 17001 both remap to 17000, and saved 17002 remaps to 17001.
TEST_F(ApplicationState, DuplicateEntriesCollapseAndBothSavedIdsReachTheOneCommand) {
    // A loading exchange over a Settings root, filled from text rather than a file, so
    // LoadApplicationCommands can be fed any entries.
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Settings");
    ASSERT_TRUE(exchange.LoadFromString(
        pal::text::fromUtf8(settings({entry("0", "Hatch", 3, 17000), entry("0", "Hatch", 3, 17001),
                                      entry("0", "Hatch", 4, 17002)}))
            .c_str()));
    const auto remap = app->LoadApplicationCommands(&exchange);
    EXPECT_EQ(table(), (std::vector<std::pair<std::wstring, int>>{{L"Hatch#3", 17000}, {L"Hatch#4", 17001}}));
    EXPECT_EQ(remap.ids, (std::map<int, int>{{17000, 17000}, {17001, 17000}, {17002, 17001}}));
    EXPECT_TRUE(remap.dropped.empty());
}

// A skipped entry must not shift later buttons onto the wrong commands: each control keeps the
// command it was saved with, and one whose command is gone leaves its bar.
TEST_F(ApplicationState, SkippedEntryLeavesLaterButtonsOnTheirOwnCommands) {
    // The type "9" entry and the type "1" entry whose AppId does not parse are both skipped.
    // Hatch, saved as 17002, becomes 17000, and the managed key, saved as 17003, becomes 17001.
    // The saved IDs 17000 and 17001 then name nothing that was loaded.
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Settings");
    ASSERT_TRUE(exchange.LoadFromString(
        pal::text::fromUtf8(settings({entry("9", "Gone", 1, 17000), entry("1", "not-an-id", 2, 17001),
                                      entry("0", "Hatch", 3, 17002), entry("1", kManagedKey, 5, 17003)}))
            .c_str()));
    const auto remap = app->LoadApplicationCommands(&exchange);
    EXPECT_EQ(table(),
              (std::vector<std::pair<std::wstring, int>>{{L"Hatch#3", 17000}, {L"managed#5", 17001}}));

    // The controls carry the IDs they were saved with. The remap has to turn 17002 into 17000 and
    // 17003 into 17001, and remove the two whose commands were skipped, even though their IDs
    // match the new ones.
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(nullptr);
    CXTPControls* controls = bar->GetControls();
    controls->Add(xtpControlButton, 17000); // the skipped unknown type
    controls->Add(xtpControlButton, 17002); // Hatch
    // 1340 is outside the application command range, so the popup itself is kept; its sub bar
    // shows that the remap also reaches bars nested under popups.
    auto* popup = static_cast<CXTPControlPopup*>(controls->Add(xtpControlButtonPopup, 1340));
    CXTPPopupBar* sub = CXTPPopupBar::CreatePopupBar(nullptr);
    popup->SetCommandBar(sub);
    // The popup now holds the sub bar, so the reference from its creation is given up here, and
    // the sub bar lives as long as the popup.
    sub->InternalRelease();
    sub->GetControls()->Add(xtpControlButton, 17003); // the managed command
    sub->GetControls()->Add(xtpControlButton, 17001); // the unparsable identifier
    controls->Add(xtpControlButton, 1204);            // not an application command

    // Top level: 17000 removed, 17002 to 17000, 1340 and 1204 kept. Sub bar: 17003 to 17001, 17001
    // removed. The warnings name the saved IDs of the removed controls.
    RemapApplicationCommandIds(controls, remap);
    std::vector<int> ids;
    for (int i = 0; i < controls->GetCount(); ++i)
        ids.push_back(controls->GetAt(i)->GetID());
    EXPECT_EQ(ids, (std::vector<int>{17000, 1340, 1204}));
    ASSERT_EQ(popup->GetCommandBar()->GetControls()->GetCount(), 1);
    EXPECT_EQ(popup->GetCommandBar()->GetControls()->GetAt(0)->GetID(), 17001);
    EXPECT_TRUE(hasLine(DVLogWarning, "Removed control 17000: its application command was not loaded"));
    EXPECT_TRUE(hasLine(DVLogWarning, "Removed control 17001: its application command was not loaded"));
    bar->InternalRelease();
}

TEST_F(ApplicationState, LoadingTheCommandsFileRemapsTheBarsOfEveryMainFrame) {
    // Gone (type 9, saved as 17000) is skipped, and Hatch#3, saved as 17001, loads as 17000.
    write(commandsFile(), settings({entry("9", "Gone", 1, 17000), entry("0", "Hatch", 3, 17001)}));
    frames.open(2);
    // The command bars are reference counted, so the unique_ptr releases them through
    // InternalRelease instead of deleting them.
    auto release = [](CXTPCommandBars* owned) { owned->InternalRelease(); };
    std::unique_ptr<CXTPCommandBars, decltype(release)> bars(CXTPCommandBars::CreateCommandBars(), release);
    CXTPToolBar* bar = bars->Add(L"Add-ons", xtpBarTop);
    ASSERT_NE(bar, nullptr);
    bar->GetControls()->Add(xtpControlButton, 17000);
    bar->GetControls()->Add(xtpControlButton, 17001);
    // Only the second of the two frames has bars, so the load must walk all main frames and not
    // only the first.
    frames.frames[1]->bars = bars.get();

    // Loading the file remaps the frame's bars: the control saved as 17000 goes, and the one saved
    // as 17001 becomes 17000.
    ASSERT_TRUE(app->LoadApplicationCommandsFile());
    ASSERT_EQ(bar->GetControls()->GetCount(), 1);
    EXPECT_EQ(bar->GetControls()->GetAt(0)->GetID(), 17000);
    EXPECT_EQ(app->GetApplicationCommand(17000)->GetInternalID(), 3);
}

TEST_F(ApplicationState, IdsRunFrom17000To32000AndEntriesPastThemAreDropped) {
    // Internal IDs 0 to 15000 fill IDs 17000 to 32000, one each: 15001 commands, the whole range.
    for (int i = 0; i <= 15000; ++i)
        ASSERT_NE(app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Many", i, false)), nullptr);
    // 17000 + 15000 = 32000, the last ID there is.
    EXPECT_EQ(app->GetApplicationCommand(32000)->GetInternalID(), 15000);
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Settings");
    ASSERT_TRUE(exchange.LoadFromString(
        pal::text::fromUtf8(settings({entry("0", "Late", 1, 17005), entry("0", "Many", 7, 17007)})).c_str()));
    // Late#1 has no free ID left and is dropped under its saved ID 17005. Many#7 is already
    // registered, at 17000 + 7 = 17007, so it maps onto itself and nothing new is added.
    const auto remap = app->LoadApplicationCommands(&exchange);
    EXPECT_EQ(app->GetApplicationCommandCount(), 15001u);
    EXPECT_EQ(remap.ids, (std::map<int, int>{{17007, 17007}}));
    EXPECT_EQ(remap.dropped, (std::set<int>{17005}));
}

TEST_F(ApplicationState, RegisteringTheSameCommandKeepsOrReplacesTheEntry) {
    // Hatch with internal ID 3 is the key: the same add-on name and internal ID count as the same
    // command.
    IApplicationCommand* first =
        app->RegisterApplicationCommand(std::make_unique<CDVAppCommand>(L"Hatch", 3, false), false);
    // Without replacing, the entry already registered is returned and the new object is not used,
    // so the first command's IsInternal flag stays false.
    EXPECT_EQ(app->RegisterApplicationCommand(std::make_unique<CDVAppCommand>(L"Hatch", 3, true), false),
              first);
    EXPECT_FALSE(first->IsInternal());
    // With replacing, the new object takes over the existing entry and keeps its ID, 17000, so the
    // count stays at one.
    IApplicationCommand* replaced =
        app->RegisterApplicationCommand(std::make_unique<CDVAppCommand>(L"Hatch", 3, true), true);
    EXPECT_EQ(replaced->GetID(), 17000);
    EXPECT_TRUE(replaced->IsInternal());
    EXPECT_EQ(app->GetApplicationCommandCount(), 1u);
}

// OnApplicationCommand ---------------------------------------------------------------------------

class Runner : public AddOnCommandRunner {
public:
    // Records each run with the document it was given, null when there was none.
    void Run(IApplicationCommand& command, CDvw32Doc* document) override {
        runs.emplace_back(command.GetID(), document);
    }
    // Only commands with internal ID 2 ("Object") ask to be sent to the view as object commands.
    bool WantsObjectCommands(const IApplicationCommand& command) const override {
        return command.GetInternalID() == 2;
    }
    // Answers from the selection field, so a case can turn the stored selection on between calls.
    bool HasStoredSelection(CDvw32Doc*) const override { return selection; }
    void SendObjectCommand(CDvw32Doc*, UINT id) override { objectCommands.push_back(id); }

    std::vector<std::pair<int, CDvw32Doc*>> runs;
    std::vector<UINT> objectCommands;
    bool selection = false;
};

TEST_F(ApplicationState, ApplicationCommandsRunByTheirRules) {
    Runner runner;
    app->SetAddOnCommandRunner(&runner);
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Plain", 1, false));    // 17000
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Object", 2, false));   // 17001
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Handled", 3, false));  // 17002
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Anywhere", 4, false)); // 17003
    std::vector<std::pair<UINT, CDvw32Doc*>> handled;
    // The false flag means this handler needs a document; 17003's handler below is marked true and
    // runs without one.
    app->SetApplicationCommandHandler(17002,
                                      {[&](CDvw32Doc* d, UINT id) { handled.emplace_back(id, d); }, false});
    app->SetApplicationCommandHandler(17003,
                                      {[&](CDvw32Doc* d, UINT id) { handled.emplace_back(id, d); }, true});

    // Outside the range, past the table: nothing.
    for (UINT id : {16999u, 17004u, 32001u})
        app->OnApplicationCommand(id);
    // The three IDs are below the range, inside it but past the four entries, and above it: none
    // of them reaches the runner.
    EXPECT_TRUE(runner.runs.empty());

    // Without a document: the add-on runs; a handler only when it allows that.
    app->OnApplicationCommand(17000);
    // With no document, 17000 goes to the add-on runner with null, 17002's handler is not called,
    // and 17003's handler is called with null.
    app->OnApplicationCommand(17002);
    app->OnApplicationCommand(17003);
    EXPECT_EQ(runner.runs, (std::vector<std::pair<int, CDvw32Doc*>>{{17000, nullptr}}));
    EXPECT_EQ(handled, (std::vector<std::pair<UINT, CDvw32Doc*>>{{17003, nullptr}}));

    auto& documents = DocumentManager::Instance();
    CDvw32Doc* document = documents.CreateDocument(Dravik::DocumentKind::Drawing, L"Sheet");
    // From here on the commands see this document as the active one.
    documents.SetActiveDocument(document);
    // Object commands go to the view only with a stored selection.
    app->OnApplicationCommand(17001);
    // The call just before ran with no stored selection and sent nothing to the view; with the
    // selection set, 17001 is sent once as an object command.
    runner.selection = true;
    app->OnApplicationCommand(17001);
    app->OnApplicationCommand(17000);
    EXPECT_EQ(runner.objectCommands, (std::vector<UINT>{17001}));
    app->OnApplicationCommand(17002);
    // The handler gets the active document along with the command ID.
    EXPECT_EQ(handled.back(), (std::pair<UINT, CDvw32Doc*>{17002, document}));

    // A document that cannot be edited runs nothing.
    const auto runsBefore = runner.runs.size();
    const auto handledBefore = handled.size();
    // Read-only stops all four commands, even 17003, whose handler runs with no document at all.
    document->SetReadOnly(true);
    for (UINT id : {17000u, 17001u, 17002u, 17003u})
        app->OnApplicationCommand(id);
    EXPECT_EQ(runner.runs.size(), runsBefore);
    EXPECT_EQ(handled.size(), handledBefore);
    // The document manager is shared, so the document is closed before the next case runs.
    documents.CloseDocument(document);
}

TEST_F(ApplicationState, TheCommandRangeReachesTheHandler) {
    Runner runner;
    app->SetAddOnCommandRunner(&runner);
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Plain", 1, false));
    // The whole range, 17000 to 32000, is claimed as handled, even an ID with no entry such as
    // 32000, while 32001 is left to the rest of the command routing; only 17000 reached the
    // runner.
    EXPECT_TRUE(app->OnCmdMsg(17000, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(app->OnCmdMsg(32000, CN_COMMAND, nullptr, nullptr)); // in range, no entry: nothing
    EXPECT_FALSE(app->OnCmdMsg(32001, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(runner.runs, (std::vector<std::pair<int, CDvw32Doc*>>{{17000, nullptr}}));
}

// The program's own runner: the managed manager runs the commands its add-ons described, as the
// kernel commands of their own numbers, and nothing else.
std::vector<CDvw32Doc*> g_describedRuns;

TEST_F(ApplicationState, TheInstalledRunnerRunsOnlyWhatAnAddOnDescribed) {
    // This number serves both as the kernel command's ID and as the internal ID of both
    // application commands, so either would reach that kernel command if it ran.
    constexpr int kInternal = 64501;
    // The registered callback captures nothing and records into this global, so the global is
    // cleared before each run.
    g_describedRuns.clear();
    DVCommandContainer::Instance().RegisterCommand(new DVDocumentCommand(kInternal, L"Test.Described",
                                                                         [](CDvw32Doc* document) {
                                                                             g_describedRuns.push_back(
                                                                                 document);
                                                                             return 0;
                                                                         },
                                                                         nullptr, {}),
                                                   kInternal);
    const auto key = Dravik::UniqueIdentifier::TryParse(L"{0B8E4C52-1F3A-4D6E-9A27-5C1D3E8F4B60}");
    ASSERT_TRUE(key.has_value());
    app->AddApplicationCommand(std::make_unique<ApplicationCommand>(kInternal, *key, false));  // 17000
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Classic", kInternal, false)); // 17001

    // The managed manager has not yet been told about this key, so running 17000 records nothing.
    app->OnApplicationCommand(17000);
    EXPECT_TRUE(g_describedRuns.empty()) << "a command no add-on described";

    // Once the key is described with this internal ID, the managed command may run as that kernel
    // command.
    ApplicationManager::Get().DescribeCommand(*key, kInternal, {});
    app->OnApplicationCommand(17000);
    // A classic command with the same internal ID never runs it, and 17000 with no active document
    // adds nothing either.
    app->OnApplicationCommand(17001);
    auto& documents = DocumentManager::Instance();
    CDvw32Doc* document = documents.CreateDocument(Dravik::DocumentKind::Drawing, L"Sheet");
    documents.SetActiveDocument(document);
    app->OnApplicationCommand(17000);
    document->SetReadOnly(true);
    // Read-only again stops the command, so only the one run with the editable document is
    // recorded.
    app->OnApplicationCommand(17000);
    EXPECT_EQ(g_describedRuns, std::vector<CDvw32Doc*>{document})
        << "a document command with an editable document only; never a classic command without its add-on";
    documents.CloseDocument(document);
}

// Documents to reopen ------------------------------------------------------------------------------

TEST_F(ApplicationState, OpenDocumentsAreListedOnlyWithAPathAndOnlyWhenReopenIsOn) {
    // A fixed registry key and profile name, so the GetProfile and WriteProfile calls read and
    // write one known place.
    app->SetRegistryKey(L"Dravik");
    app->SetRegistryProfileName(L"DravikCad");
    auto& documents = DocumentManager::Instance();
    CDvw32Doc* saved = documents.CreateDocument(Dravik::DocumentKind::Drawing, L"Saved");
    saved->SetPathName(std::wstring(L"/work/a.dvd"));
    CDvw32Doc* unsaved = documents.CreateDocument(Dravik::DocumentKind::Drawing, L"New");
    CDvw32Doc* other = documents.CreateDocument(Dravik::DocumentKind::Part3D, L"Part");
    other->SetPathName(std::wstring(L"/work/b.dvp"));

    app->SaveOpenDocuments();
    // Only documents with a path are listed, of either kind; the unsaved "New" is left out, giving
    // a count of 2.
    EXPECT_EQ(app->GetProfileInt(L"OpenDocuments", L"Count", -1), 2u);
    EXPECT_EQ(app->GetDocumentsToReopen(), (std::vector<std::wstring>{L"/work/a.dvd", L"/work/b.dvp"}));

    // With reopen off, the save writes a count of 0 and removes Document0, so the default "none"
    // comes back.
    app->SetReopenDocuments(false);
    app->SaveOpenDocuments();
    EXPECT_EQ(app->GetProfileInt(L"OpenDocuments", L"Count", -1), 0u);
    EXPECT_EQ(app->GetProfileStringW(L"OpenDocuments", L"Document0", L"none"), CString(L"none"));
    EXPECT_TRUE(app->GetDocumentsToReopen().empty());
    for (CDvw32Doc* document : {saved, unsaved, other})
        documents.CloseDocument(document);
}

// Every program on the sandbox lists its documents at its end: one's save keeps what another
// listed meanwhile, and drops only what it closed itself.
TEST_F(ApplicationState, OpenDocumentsAnotherProgramListedMeanwhileStayListed) {
    app->SetRegistryKey(L"Dravik");
    app->SetRegistryProfileName(L"DravikCad");
    auto& documents = DocumentManager::Instance();
    CDvw32Doc* mine = documents.CreateDocument(Dravik::DocumentKind::Drawing, L"Mine");
    mine->SetPathName(std::wstring(L"/work/mine.dvd"));
    // Stands for another program's save made meanwhile, listing a document this program never
    // opened.
    app->WriteProfileInt(L"OpenDocuments", L"Count", 1);
    app->WriteProfileStringW(L"OpenDocuments", L"Document0", L"/work/theirs.dvd");
    app->SaveOpenDocuments();
    // This program's own documents come first, followed by what the other program had listed.
    EXPECT_EQ(app->GetDocumentsToReopen(),
              (std::vector<std::wstring>{L"/work/mine.dvd", L"/work/theirs.dvd"}));

    documents.CloseDocument(mine);
    // Only "mine" is dropped, because this program closed it; "theirs" stays.
    app->SaveOpenDocuments();
    EXPECT_EQ(app->GetDocumentsToReopen(), (std::vector<std::wstring>{L"/work/theirs.dvd"}));
}

// The library configurations to open again are one list of every program on the sandbox, as the
// documents are: a save keeps what another program listed meanwhile, with its active one when
// this program has none, and drops only what this program closed.
TEST_F(ApplicationState, OpenConfigurationsAnotherProgramListedMeanwhileStayListed) {
    app->SetRegistryKey(L"Dravik");
    app->SetRegistryProfileName(L"DravikCad");
    // Reads the list back the way it is stored: a Count, then Configuration0, Configuration1 and
    // so on.
    const auto listed = [&] {
        std::vector<std::wstring> paths;
        const int count = static_cast<int>(app->GetProfileInt(L"OpenConfigurations", L"Count", 0));
        for (int i = 0; i < count; ++i)
            paths.emplace_back(app->GetProfileStringW(L"OpenConfigurations",
                                                      (L"Configuration" + std::to_wstring(i)).c_str(), L"")
                                   .GetString());
        return paths;
    };
    const auto active = [&] {
        // The default of 9 shows when Active is missing, so a written -1 can be told apart from no
        // value.
        return static_cast<int>(app->GetProfileInt(L"OpenConfigurations", L"Active", 9));
    };
    auto& group = DocumentsMenu::GlobalCfgGroup();
    DocumentsMenu::IConfiguration* mine = group.Add(DocumentsMenu::CreateConfiguration(L"Mine", false));
    mine->SetPath(L"C:\\Libraries\\Mine.tws");
    app->WriteProfileInt(L"OpenConfigurations", L"Count", 2);
    // The same path as "Mine" but in different case; the save keeps one entry for it, spelled as
    // this program has it.
    app->WriteProfileStringW(L"OpenConfigurations", L"Configuration0", L"C:\\Libraries\\mine.TWS");
    app->WriteProfileStringW(L"OpenConfigurations", L"Configuration1", L"C:\\Libraries\\Theirs.tws");
    // The other program's active index, which the save keeps while this program has no active
    // configuration.
    app->WriteProfileInt(L"OpenConfigurations", L"Active", 1);

    app->SaveOpenConfigurations();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"C:\\Libraries\\Mine.tws", L"C:\\Libraries\\Theirs.tws"}))
        << "one entry for a path listed twice in another case";
    EXPECT_EQ(active(), 1) << "the other program's active configuration, as this one has none active";

    mine->SetActive(true);
    app->SaveOpenConfigurations();
    // Mine is first in the saved list, so its index, 0, is written as the active one.
    EXPECT_EQ(active(), 0);

    ASSERT_TRUE(mine->Close(false));
    app->SaveOpenConfigurations();
    EXPECT_EQ(listed(), std::vector<std::wstring>{L"C:\\Libraries\\Theirs.tws"})
        << "closed here, so not kept";
    // The active configuration was this program's own and is now closed, so -1 is written for no
    // active configuration.
    EXPECT_EQ(active(), -1);
}

// Frame state ------------------------------------------------------------------------------------

TEST_F(ApplicationState, SaveStateWritesEveryFrameAndMarksTheProfile) {
    // With save-at-exit clear, SaveState writes nothing and still answers true; once set, having
    // no frames answers false, still without a file.
    EXPECT_TRUE(app->SaveState()); // the save-at-exit flag is clear: nothing, and no complaint
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
    app->SetSaveAtExit(true);
    EXPECT_FALSE(app->SaveState()); // no frames
    EXPECT_FALSE(std::filesystem::exists(stateFile()));

    frames.open(2);
    ASSERT_TRUE(app->SaveState());
    Dravik::UI::XML::Document document;
    ASSERT_TRUE(document.loadFile(stateFile()));
    EXPECT_EQ(document.root().name(), L"state");
    // The product attribute comes from the product set in SetUp, so a file can later be matched to
    // the product that wrote it.
    EXPECT_EQ(document.root().attribute(L"product", L""), L"3D");
    std::vector<std::wstring> names;
    for (const auto& window : document.root().children(L"mainWindow"))
        names.push_back(window.attribute(L"name", L""));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"open0", L"open1"}));
    // rfind from position 0 only matches at the start, so this checks that the file begins with
    // the utf-8 declaration.
    EXPECT_EQ(readBytes(stateFile()).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // The next start reads it without being forced.
    frames.frames.clear();
    frames.open(1);
    // A file written by SaveState is read without forcing, unlike a file written by hand, which
    // needs the force flag.
    EXPECT_TRUE(app->LoadState(nullptr, false));
    EXPECT_EQ(frames.frames[0]->applied.size(), 1u);
}

TEST_F(ApplicationState, SaveStateAnswersFalseWhenTheCommandsFileCannotBeWritten) {
    app->SetSaveAtExit(true);
    frames.open(1);
    app->AddApplicationCommand(std::make_unique<CDVAppCommand>(L"Hatch", 3, false));
    // A folder where the file should be: the file cannot be written.
    std::filesystem::create_directories(commandsFile() / "blocked");
    // Making the commands file path a directory makes that save fail, and SaveState answers false.
    EXPECT_FALSE(app->SaveState());
    // The frame state is still written when the commands file cannot be.
    EXPECT_TRUE(std::filesystem::exists(stateFile()));
}

// A profile applied by the kernel asks the application for its frame state: the profile's saved
// windows come to the open frame, and the one too many opens a frame of its own.
TEST_F(ApplicationState, AProfileTheKernelAppliesLaysOutTheFramesFromItsState) {
    app->SetSaveAtExit(true);
    frames.open(2);
    ASSERT_TRUE(app->SaveState());
    // Copies the current profile, with its two saved windows, into a profile named "Evening".
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Evening"));
    frames.frames.clear();
    frames.open(1);

    // The one open frame takes the first saved window, and the second saved window opens a frame
    // of its own.
    ASSERT_TRUE(DravikProfileManager::Apply(L"Evening"));
    EXPECT_EQ(frames.frames[0]->applied.size(), 1u);
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_NE(frames.frames[1]->createdFrom, nullptr);
}

// An empty product leaves out the product attribute. stateText("state", "3D", 1) gives the
// declaration, a newline, then <state product="3D"><mainWindow/></state> and a final newline.
std::string stateText(const std::string& root, const std::string& product, int windows) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root;
    if (!product.empty())
        text += " product=\"" + product + "\"";
    text += ">";
    for (int i = 0; i < windows; ++i)
        text += "<mainWindow/>";
    return text + "</" + root + ">\n";
}

TEST_F(ApplicationState, LoadStateTakesOnlyThisProductsStateDocument) {
    frames.open(1);
    EXPECT_FALSE(app->LoadState(nullptr, true)); // no file
    // The root "State" differs from "state" only in case, and it is still rejected.
    write(stateFile(), stateText("State", "3D", 1));
    EXPECT_FALSE(app->LoadState(nullptr, true));
    EXPECT_TRUE(frames.frames[0]->applied.empty());

    write(stateFile(), stateText("state", "2D", 2));
    // A state of another product is not applied and opens no frames, though it holds two windows.
    EXPECT_FALSE(app->LoadState(nullptr, true));
    EXPECT_EQ(frames.frames.size(), 1u);
    EXPECT_TRUE(frames.frames[0]->applied.empty());

    // Without the profile's mark the file is not read unless forced.
    write(stateFile(), stateText("state", "3D", 1));
    // The file has the right product but no mark from a save, so only a forced load takes it.
    EXPECT_FALSE(app->LoadState(nullptr, false));
    EXPECT_TRUE(app->LoadState(nullptr, true));
    EXPECT_EQ(frames.frames[0]->applied.size(), 1u);
}

// Two products that share the folder take turns: each keeps the other's state beside its own,
// and finds its own again when its turn comes; neither is ever saved over by the other.
TEST_F(ApplicationState, AnotherProductsStateIsKeptBesideAndComesBackWithItsProduct) {
    // The other product's state is kept in the same folder, named "state." plus the product plus
    // ".xml".
    const auto beside = [&](const std::string& product) {
        std::filesystem::path file = stateFile();
        return file.replace_filename("state." + product + ".xml");
    };
    const std::string theirs = stateText("state", "2D", 2);
    const std::string mine = stateText("state", "3D", 1);
    struct Case {
        const char* situation;
        bool ownBeside;
        bool loads;
    };
    // First case: the state file holds only the 2D state, so nothing loads and that state moves
    // aside. Second case: this product's own state waits beside it, so it comes back into the
    // state file and loads.
    for (const Case& c : {Case{"the other product's state alone", false, false},
                          Case{"this product's own kept beside", true, true}}) {
        SCOPED_TRACE(c.situation);
        frames.frames.clear();
        frames.open(1);
        // Clears what the previous case left beside, so each case starts with the 2D state in the
        // main file only.
        std::filesystem::remove(beside("2D"));
        write(stateFile(), theirs);
        if (c.ownBeside)
            write(beside("3D"), mine);
        // LoadState answers a BOOL; comparing it with FALSE turns it into a bool for the
        // comparison.
        EXPECT_EQ(app->LoadState(nullptr, true) != FALSE, c.loads);
        EXPECT_EQ(frames.frames[0]->applied.size(), c.loads ? 1u : 0u);
        EXPECT_EQ(readBytes(beside("2D")), theirs) << "the other product's state is kept whole";
        EXPECT_FALSE(std::filesystem::exists(beside("3D")));
        // After the load, the state file exists only when this product's own state was moved back
        // into it.
        EXPECT_EQ(std::filesystem::exists(stateFile()), c.loads);
        app->SetSaveAtExit(true);
        // The save writes this product's own state file and must leave the 2D copy beside it
        // untouched.
        ASSERT_TRUE(app->SaveState());
        EXPECT_EQ(readBytes(beside("2D")), theirs) << "and never saved over";
    }
}

TEST_F(ApplicationState, SavedWindowsAndOpenFramesPairUp) {
    struct Case {
        int saved, open;
        size_t framesAfter;
        size_t created;
    };
    // Three saved, one open: the open frame is laid out and two are created. One saved, three
    // open: all three take the one saved window. Two and two pair up, with nothing created.
    for (const Case c : {Case{3, 1, 3, 2}, Case{1, 3, 3, 0}, Case{2, 2, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.saved) + " saved, " + std::to_string(c.open) + " open");
        frames.frames.clear();
        frames.open(c.open);
        // An empty product writes no product attribute, and the forced load still accepts the
        // file.
        write(stateFile(), stateText("state", "", c.saved));
        ASSERT_TRUE(app->LoadState(nullptr, true));
        ASSERT_EQ(frames.frames.size(), c.framesAfter);
        size_t created = 0;
        for (auto& frame : frames.frames) {
            if (frame->createdFrom) {
                ++created;
                EXPECT_TRUE(frame->applied.empty());
            } else {
                EXPECT_EQ(frame->applied.size(), 1u);
            }
        }
        EXPECT_EQ(created, c.created);
        // Frames beyond the saved windows take the last one read.
        for (int i = c.saved; i < c.open; ++i) {
            // Every open frame past the saved windows got the same state object as the last frame
            // that had a saved window.
            EXPECT_EQ(frames.frames[static_cast<size_t>(i)]->applied[0],
                      frames.frames[static_cast<size_t>(c.saved - 1)]->applied[0]);
        }
    }
}

// Damaged files ----------------------------------------------------------------------------------

TEST_F(ApplicationState, DamagedFilesAreKeptAsideAndNeverOverwrittenWithNothing) {
    // Each kind of damage has a commands fixture and a state fixture of the same name under the
    // fixtures folder.
    for (const char* damage : {"truncated", "empty", "not_xml"}) {
        SCOPED_TRACE(damage);
        const auto commandsFixture =
            std::filesystem::path(DVAPP_FIXTURES) / "state" / (std::string("application_") + damage + ".xml");
        const auto stateFixture =
            std::filesystem::path(DVAPP_FIXTURES) / "state" / (std::string("state_") + damage + ".xml");
        // copy_file refuses to overwrite an existing file by default, so both files are removed
        // first.
        std::filesystem::remove(commandsFile());
        std::filesystem::remove(stateFile());
        std::filesystem::copy_file(commandsFixture, commandsFile());
        std::filesystem::copy_file(stateFixture, stateFile());

        app.reset(); // one application object at a time
        app = std::make_unique<DravikApp>();
        app->SetStateFrames(&frames);
        // No frames and, after the failed load, no commands: the session has nothing of its own to
        // save.
        frames.frames.clear();
        EXPECT_FALSE(app->LoadApplicationCommandsFile());
        EXPECT_EQ(app->GetApplicationCommandCount(), 0u);
        EXPECT_FALSE(app->LoadState(nullptr, true));

        // The session ends with nothing of its own to save.
        app->SetSaveAtExit(true);
        // The answer is not checked, since with no frames it is false; what matters is what ends
        // up on disk.
        app->SaveState();
        EXPECT_FALSE(std::filesystem::exists(commandsFile()));
        EXPECT_FALSE(std::filesystem::exists(stateFile()));
        // The ".bad" name sits beside the file, the full file name with ".bad" appended.
        auto aside = [](std::filesystem::path file) {
            return file.replace_filename(file.filename().string() + ".bad");
        };
        // The damaged bytes are kept whole in the ".bad" files, and neither original name is
        // written again.
        EXPECT_EQ(readBytes(aside(commandsFile())), readBytes(commandsFixture));
        EXPECT_EQ(readBytes(aside(stateFile())), readBytes(stateFixture));
    }
}

// A settings file past the size read is never read: it is kept aside whole, the session goes on
// with the defaults and saves nothing over it, and the log tells it once.
TEST_F(ApplicationState, OversizedSettingsFilesAreKeptAsideUnreadAndToldOnce) {
    // 16 << 20 is 16777216 bytes, the size named in the failure line.
    constexpr size_t kLargest = 16u << 20;
    struct Case {
        const char* file;
        const char* root;
    };
    for (const Case& c : {Case{"state", "state"}, Case{"application", "Settings"}}) {
        SCOPED_TRACE(c.file);
        const bool state = std::string(c.file) == "state";
        const std::filesystem::path file = state ? stateFile() : commandsFile();
        std::filesystem::remove(stateFile());
        std::filesystem::remove(commandsFile());
        // Well-formed, so its size alone is what keeps it unread.
        const std::string head = std::string("<?xml version=\"1.0\"?><") + c.root + ">";
        const std::string tail = std::string("</") + c.root + ">";
        // Spaces fill the file so that head, padding and tail add up to exactly one byte past the
        // size read, while the XML stays well-formed.
        const std::string content = head + std::string(kLargest + 1 - head.size() - tail.size(), ' ') + tail;
        write(file, content);

        app.reset();
        app = std::make_unique<DravikApp>();
        app->SetStateFrames(&frames);
        frames.frames.clear();
        // Clearing the capture means the count below only sees what this load logged.
        dvlog::test::clearCapture();
        if (state)
            EXPECT_FALSE(app->LoadState(nullptr, true));
        else
            EXPECT_FALSE(app->LoadApplicationCommandsFile());
        EXPECT_FALSE(std::filesystem::exists(file));
        const std::filesystem::path aside = file.string() + ".bad";
        EXPECT_EQ(std::filesystem::file_size(aside), content.size()) << "kept whole";
        size_t told = 0;
        for (const std::string& line : dvlog::test::capturedAt(DVLogFailure))
            told += line.find("more than the 16777216 read; kept as") != std::string::npos;
        EXPECT_EQ(told, 1u);

        app->SetSaveAtExit(true);
        app->SaveState();
        // The file stays absent after the save, and the ".bad" copy keeps its size.
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing saved over it";
        EXPECT_EQ(std::filesystem::file_size(aside), content.size());
    }
}

// A file just at the size read is read as any other.
TEST_F(ApplicationState, ASettingsFileAtTheSizeReadIsRead) {
    constexpr size_t kLargest = 16u << 20;
    const std::string head = "<?xml version=\"1.0\"?><Settings>";
    const std::string tail = "</Settings>";
    // Exactly kLargest bytes, one fewer than in the oversized case, and still a valid empty
    // Settings root.
    write(commandsFile(), head + std::string(kLargest - head.size() - tail.size(), ' ') + tail);
    EXPECT_TRUE(app->LoadApplicationCommandsFile());
    EXPECT_TRUE(std::filesystem::exists(commandsFile()));
    EXPECT_FALSE(std::filesystem::exists(commandsFile().string() + ".bad"));
}

// The same through the program's own start-up and shut-down.
TEST_F(ApplicationState, StartUpKeepsADamagedCommandsFileAside) {
    const auto fixture = std::filesystem::path(DVAPP_FIXTURES) / "state" / "application_truncated.xml";
    std::filesystem::copy_file(fixture, commandsFile());
    // start() runs the program's own start-up, which tries to load the damaged file.
    start();
    EXPECT_EQ(app->GetApplicationCommandCount(), 0u);
    app->SetSaveAtExit(true);
    app->SaveState();
    stop();
    EXPECT_FALSE(std::filesystem::exists(commandsFile()));
    // After shut-down the damaged bytes are only in the ".bad" file, and no commands file was
    // written over them.
    EXPECT_EQ(readBytes(commandsFile().string() + ".bad"), readBytes(fixture));
}

TEST_F(ApplicationState, CommandsFileWithAnotherRootIsKeptAside) {
    // Well-formed XML, but with the root of a state file rather than Settings, is treated like
    // damage and moved aside.
    write(commandsFile(), "<?xml version=\"1.0\"?><state/>");
    EXPECT_FALSE(app->LoadApplicationCommandsFile());
    EXPECT_FALSE(std::filesystem::exists(commandsFile()));
    EXPECT_TRUE(std::filesystem::exists(commandsFile().string() + ".bad"));
}

} // namespace
} // namespace dvapp::test

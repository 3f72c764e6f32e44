/*
 * Checks the command registry through DVCommandContainer and GlobalContainer. It covers command
 * objects and bare ids being registered and owned, and commands run and updated directly or along
 * the OnCmdMsg route. It also covers lookups by id and name, registration of id ranges, and the
 * names the kernel gives its own commands after a full session start. Documents and update items
 * are opaque marker pointers. The run and update functions record what reached them in globals and
 * counters that each test resets, so a check can tell whether a command ran and with what.
 */
#include "DravikKernel/Commands.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/test/hooks.h"
#include "afx/cmdtarget.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/CommandCatalogue.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <map>
#include <string>

namespace {

// The kernel only passes documents and update items through; tests hand it markers.
CDvw32Doc* const kDocument = reinterpret_cast<CDvw32Doc*>(0x1000);
// Passed off as a CCmdUI. updateDocument and updateSystem cast it back and count their calls in
// updates.
struct Item {
    int updates = 0;
};
CCmdUI* asCmdUI(Item& item) {
    return reinterpret_cast<CCmdUI*>(&item);
}

// 0 means no document command ran, 1 that one ran with kDocument, 2 that it ran with another
// document. -1 means no system command ran.
int g_lastDocumentRun = 0;
std::int64_t g_lastArgument = -1;

// Returns 7 so its result is told apart from runSystem's 1.
int runDocument(CDvw32Doc* document) {
    g_lastDocumentRun = document == kDocument ? 1 : 2;
    return 7;
}
void updateDocument(CDvw32Doc*, CCmdUI* cmdUI) {
    ++reinterpret_cast<Item*>(cmdUI)->updates;
}
int runSystem(std::int64_t argument) {
    g_lastArgument = argument;
    return 1;
}
void updateSystem(CCmdUI* cmdUI) {
    ++reinterpret_cast<Item*>(cmdUI)->updates;
}
// Unregisters its own id while it runs, as an exit command may.
int runAndUnregister(std::int64_t) {
    GlobalContainer::Instance().UnregisterCmd(4000);
    return 5;
}

// Counts its destructions, to show that the container owns what it is given.
class CountedCommand : public DVSystemCommand {
public:
    // deaths_ refers to the test's own counter, which must outlive the command.
    CountedCommand(unsigned id, int& deaths)
        : DVSystemCommand(id, L"Counted", runSystem, nullptr, {}), deaths_(deaths) {}
    ~CountedCommand() override { ++deaths_; }

private:
    int& deaths_;
};

// Each test starts with no registered commands, an empty trace and both globals at their "nothing
// ran" values.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        dvkernel::test::reset();
        dvtrace::test::clear();
        g_lastDocumentRun = 0;
        g_lastArgument = -1;
    }
    void TearDown() override { dvkernel::test::reset(); }
    DVCommandContainer& container() { return DVCommandContainer::Instance(); }
};

TEST_F(Commands, ObjectsRunAndUpdateThroughTheContainer) {
    EXPECT_TRUE(container().RegisterCommand(
        new DVDocumentCommand(1029, L"DocumentSave", runDocument, updateDocument, DVCommandFlags(0)), 1029));
    EXPECT_TRUE(container().RegisterCommand(
        new DVSystemCommand(1111, L"Settings", runSystem, updateSystem, DVCommandFlags(16)), 1111));
    // No name and no update function; used below to show an update call that changes nothing.
    EXPECT_TRUE(container().RegisterCommand(new DVSystemCommand(2085, {}, runSystem, nullptr, {}), 2085));

    EXPECT_EQ(container().RunCommand(1029, kDocument, 0), 7);
    EXPECT_EQ(g_lastDocumentRun, 1);
    // The argument reaches runSystem unchanged.
    EXPECT_EQ(container().RunCommand(1111, nullptr, 42), 1);
    EXPECT_EQ(g_lastArgument, 42);

    Item item;
    EXPECT_TRUE(container().UpdateCommandUI(1029, kDocument, asCmdUI(item)));
    EXPECT_TRUE(container().UpdateCommandUI(1111, nullptr, asCmdUI(item)));
    EXPECT_EQ(item.updates, 2);
    // Without an update function the item is left alone.
    EXPECT_FALSE(container().UpdateCommandUI(2085, nullptr, asCmdUI(item)));

    // A document command is not a system command; the flags given at registration are read back as
    // they were given.
    const DVCommand* save = container().GetCommand(1029);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isSystemCommand());
    EXPECT_TRUE(container().GetCommand(1111)->isSystemCommand());
    EXPECT_EQ(container().GetCommand(1111)->GetFlags(), DVCommandFlags(16));
}

TEST_F(Commands, ADocumentCommandWithoutADocumentIsNeitherRunNorUpdated) {
    container().RegisterCommand(
        new DVDocumentCommand(1200, L"DocumentClose", runDocument, updateDocument, {}), 1200);
    // 0 means a command object exists but was not run. nullopt, below, means there is nothing to
    // run at all.
    EXPECT_EQ(container().RunCommand(1200, nullptr, 0), 0);
    EXPECT_EQ(g_lastDocumentRun, 0);
    Item item;
    EXPECT_FALSE(container().UpdateCommandUI(1200, nullptr, asCmdUI(item)));
    EXPECT_EQ(item.updates, 0);
    // An id without an object has nothing to run.
    container().RegisterCommand(903, L"ToggleDockingPanesLock", DVCommandFlags(16));
    EXPECT_EQ(container().RunCommand(903, nullptr, 0), std::nullopt);
    EXPECT_EQ(container().RunCommand(904, nullptr, 0), std::nullopt);
}

// An item of a bar or a menu as the frame's road updates it.
class StateItem : public CCmdUI {
public:
    // Records only the last Enable: 1 on, 0 off; the other updates are ignored.
    void Enable(BOOL on) override { state = on ? 1 : 0; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    int state = -1; // untouched
};

void disableSystem(CCmdUI* cmdUI) {
    cmdUI->Enable(FALSE);
}

TEST_F(Commands, TheFramesRoadRunsAndUpdatesRegisteredObjectsAndLeavesEveryOtherIdToTheRest) {
    container().RegisterCommand(new DVDocumentCommand(1029, L"DocumentSave", runDocument, nullptr, {}), 1029);
    container().RegisterCommand(new DVSystemCommand(57601, {}, runSystem, nullptr, {}), 57601);
    container().RegisterCommand(new DVSystemCommand(1045, L"DocumentSetAccess", runSystem, disableSystem, {}),
                                1045);
    container().RegisterCommand(903, L"ToggleDockingPanesLock", DVCommandFlags(16));
    struct Case {
        unsigned id;
        CDvw32Doc* document;
        bool routed; // the library took it
        int state;   // what the update made of the item
        bool ran;
    };
    const Case cases[] = {
        {1029, nullptr, true, 0, false},    // a document command without a document
        {1029, kDocument, true, 1, true},   // with one, and no update function: on
        {57601, nullptr, true, 1, true},    // a system command runs without a document
        {1045, kDocument, true, 0, true},   // its update function decides
        {903, kDocument, false, -1, false}, // a bare id goes on along the road
        {904, kDocument, false, -1, false}, // so does an unknown one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        StateItem item;
        // The item travels as pExtra of CN_UPDATE_COMMAND_UI. routed says whether the container
        // took the id.
        EXPECT_EQ(container().OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &item, nullptr, c.document), c.routed);
        EXPECT_EQ(item.state, c.state);
        AFX_CMDHANDLERINFO info;
        g_lastDocumentRun = 0;
        g_lastArgument = -1;
        // Given handler info, OnCmdMsg only reports whether it would handle the id. The freshly
        // reset globals stay at 0 and -1, whose sum plus one is 0.
        EXPECT_EQ(container().OnCmdMsg(c.id, CN_COMMAND, nullptr, &info, c.document), c.ran);
        EXPECT_EQ(g_lastDocumentRun + (g_lastArgument + 1), 0) << "asking whether it runs runs nothing";
        // Without handler info the command runs: a document command sets g_lastDocumentRun to 1,
        // and a system command gets 0 from the null pExtra.
        EXPECT_EQ(container().OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr, c.document), c.ran);
        EXPECT_EQ(g_lastDocumentRun == 1 || g_lastArgument == 0, c.ran);
    }
    // A system-panel control's value reaches the command as its argument: the value's address.
    const int value = 7;
    g_lastArgument = -1;
    EXPECT_TRUE(container().OnCmdMsg(57601, CN_COMMAND, const_cast<int*>(&value), nullptr, nullptr));
    // The address arrives as a 64-bit integer and is compared as one.
    EXPECT_EQ(g_lastArgument, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&value)));
}

TEST_F(Commands, TheContainerOwnsWhatItIsGivenAndRefusesASecondObjectForAnId) {
    int deaths = 0;
    EXPECT_TRUE(container().RegisterCommand(new CountedCommand(1048, deaths), 1048));
    EXPECT_FALSE(container().RegisterCommand(new CountedCommand(1048, deaths), 1048));
    EXPECT_EQ(deaths, 1); // the refused one
    // Ids 0 and 65536 lie outside 1 to 65535 and are refused and deleted. A null object is refused
    // with nothing to delete, so deaths goes from 1 to 3.
    EXPECT_FALSE(container().RegisterCommand(new CountedCommand(0, deaths), 0));
    EXPECT_FALSE(container().RegisterCommand(new CountedCommand(65536, deaths), 65536));
    EXPECT_FALSE(container().RegisterCommand(nullptr, 1049));
    EXPECT_EQ(deaths, 3);
    EXPECT_FALSE(container().IsRegistered(0));
    EXPECT_FALSE(container().IsRegistered(65536));
    EXPECT_FALSE(container().IsRegistered(1049));

    // Unregistering through GlobalContainer deletes the owned object.
    EXPECT_TRUE(GlobalContainer::Instance().UnregisterCmd(1048));
    EXPECT_EQ(deaths, 4);
    EXPECT_FALSE(container().IsRegistered(1048));
}

TEST_F(Commands, AnObjectTakesTheEntryOfABareIdAndABareRegistrationKeepsTheObject) {
    // A bare registration has a name and flags but no object; the object registered next takes
    // over both.
    GlobalContainer::Instance().RegisterCmd(1019, L"Old", 1019, DVCommandFlags(1));
    EXPECT_EQ(container().GetCommand(1019), nullptr);
    EXPECT_TRUE(container().RegisterCommand(
        new DVSystemCommand(1019, L"Quit", runSystem, nullptr, DVCommandFlags(16)), 1019));
    EXPECT_EQ(container().GetCommandName(1019), L"Quit");
    EXPECT_EQ(container().GetCommandFlags(1019), DVCommandFlags(16));

    // A bare registration on an id that has an object replaces its name and flags but keeps the
    // object.
    container().RegisterCommand(1019, L"Exit", DVCommandFlags(24));
    EXPECT_EQ(container().GetCommandName(1019), L"Exit");
    EXPECT_EQ(container().GetCommandFlags(1019), DVCommandFlags(24));
    // The kept Quit object still runs runSystem, which returns 1.
    EXPECT_EQ(container().RunCommand(1019, nullptr, 3), 1);

    const auto seen = dvkernel::test::registeredCommands();
    EXPECT_TRUE(seen.at(1019).hasCommand);
    EXPECT_TRUE(seen.at(1019).systemCommand);
}

TEST_F(Commands, LookUpsByIdAndByName) {
    container().RegisterCommand(8390, L"SecondaryModelRepresentationUpdate", DVCommandFlags(1));
    GlobalContainer::Instance().RegisterCmd(1110, L"", 1110, DVCommandFlags(16));
    GlobalContainer::Instance().RegisterCmd(1254, L"WindowFullScreen", 1254, DVCommandFlags(16));
    // The same name in lower case, on a second id.
    GlobalContainer::Instance().RegisterCmd(1255, L"windowfullscreen", 1255, {});

    EXPECT_EQ(container().GetCommandName(8390), L"SecondaryModelRepresentationUpdate");
    EXPECT_EQ(container().GetCommandName(1110), L""); // known, without a name
    EXPECT_EQ(container().GetCommandName(1111), std::nullopt);
    EXPECT_EQ(container().GetCommandName(0), std::nullopt);

    EXPECT_EQ(container().GetCommandId(L"SecondaryModelRepresentationUpdate"), 8390u);
    // Name lookup ignores case but must match the whole name. The empty name finds nothing, though
    // 1110 is registered under "".
    EXPECT_EQ(container().GetCommandId(L"SECONDARYMODELREPRESENTATIONUPDATE"), 8390u);
    EXPECT_EQ(container().GetCommandId(L"SecondaryModelRepresentation"), std::nullopt);
    EXPECT_EQ(container().GetCommandId(L"NoSuchCommand"), std::nullopt);
    EXPECT_EQ(container().GetCommandId(L""), std::nullopt);
    // Two ids under one name: the lower one.
    EXPECT_EQ(container().GetCommandId(L"WindowFullScreen"), 1254u);

    EXPECT_EQ(container().GetCommandFlags(1254), DVCommandFlags(16));
    EXPECT_TRUE(container().GetCommandFlags(4242).empty());
    // Ids come back ascending, including 1110 with its empty name.
    EXPECT_EQ(container().GetCommandIds(), (std::vector<unsigned>{1110, 1254, 1255, 8390}));
}

TEST_F(Commands, BlocksAreInclusiveAndKeepWhatIsRegistered) {
    container().RegisterCommand(701, L"Named", DVCommandFlags(1));
    // Inclusive at both ends: 700 to 749 is 50 ids. 701, registered before, keeps its name and
    // flags; the rest get flags 8 and an empty name.
    container().RegisterCommands(700, 749, DVCommandFlags(8));
    EXPECT_TRUE(container().IsRegistered(700));
    EXPECT_TRUE(container().IsRegistered(749));
    EXPECT_FALSE(container().IsRegistered(750));
    EXPECT_EQ(container().GetCommandName(701), L"Named");
    EXPECT_EQ(container().GetCommandFlags(701), DVCommandFlags(1));
    EXPECT_EQ(container().GetCommandFlags(702), DVCommandFlags(8));
    EXPECT_EQ(container().GetCommandName(702), L"");

    container().RegisterCommands(3449, 3401, DVCommandFlags(24)); // reversed: nothing
    EXPECT_FALSE(container().IsRegistered(3401));
    // The range stops at 65535: 65530 to 65535 adds 6 ids to the 50 of 700 to 749.
    container().RegisterCommands(65530, 70000, DVCommandFlags(24));
    EXPECT_TRUE(container().IsRegistered(65535));
    EXPECT_EQ(container().GetCommandIds().size(), 50u + 6u);
}

TEST_F(Commands, ACommandThatUnregistersItselfFinishesItsRun) {
    container().RegisterCommand(new DVSystemCommand(4000, L"SelfRemoving", runAndUnregister, nullptr, {}),
                                4000);
    // The run finishes and returns its value even though the command removed its own id during the
    // run.
    EXPECT_EQ(container().RunCommand(4000, nullptr, 0), 5);
    EXPECT_FALSE(container().IsRegistered(4000));
}

TEST_F(Commands, SessionRegistrationsOutsideTheCommandSpaceAreIgnored) {
    // Ids below 1 or above 65535 are ignored, and unregistering one reports false.
    GlobalContainer::Instance().RegisterCmd(-5, L"Negative", -5, {});
    GlobalContainer::Instance().RegisterCmd(70000, L"TooLarge", 70000, {});
    EXPECT_TRUE(container().GetCommandIds().empty());
    EXPECT_FALSE(GlobalContainer::Instance().UnregisterCmd(-5));
}

class KernelCommandNames : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
    }
    void TearDown() override {
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
};

TEST_F(KernelCommandNames, EachCommandTheKernelCarriesOutIsNamedByALetterCodeOfItsOwn) {
    GlobalContainer& session = GlobalContainer::Instance();
    // The three init steps, in this order, start a full session; DestroySession at the end closes
    // it.
    ASSERT_TRUE(session.PreInitSession(1));
    ASSERT_TRUE(session.PostInitSession());
    ASSERT_TRUE(session.FinishInitSession());
    DVCommandContainer& commands = DVCommandContainer::Instance();
    // The code of each, as the typed keys read it: the letters before the colon.
    std::map<std::wstring, unsigned> codes;
    for (const unsigned id : commands.GetCommandIds()) {
        const DVCommand* command = commands.GetCommand(id);
        if (command == nullptr || command->GetName().empty())
            continue; // a value control of a command, not one a person starts
        // Names read "CODE:Name", such as "MV:MoveSelection": the code is "MV", and the part after
        // the colon must equal the object's own name.
        const std::wstring name = commands.GetCommandName(id).value_or(L"");
        const auto colon = name.find(L':');
        ASSERT_NE(colon, std::wstring::npos) << id;
        const std::wstring code = name.substr(0, colon);
        EXPECT_TRUE(code.size() == 2 || code.size() == 3) << id;
        for (const wchar_t c : code)
            EXPECT_TRUE(std::iswupper(c) || std::iswdigit(c)) << id;
        EXPECT_EQ(name.substr(colon + 1), command->GetName()) << id;
        // emplace returns false for a code already taken.
        EXPECT_TRUE(codes.emplace(code, id).second) << "two commands typed as one: " << id;
    }
    EXPECT_EQ(codes.size(), 4u) << "Move, Text, Extrusion and Sketch settings";
    // No code starts another, so that each runs once all its letters are typed.
    for (const auto& [code, id] : codes)
        for (const auto& [other, otherId] : codes)
            EXPECT_TRUE(id == otherId || other.compare(0, code.size(), code) != 0) << id << " " << otherId;
    EXPECT_EQ(commands.GetCommandName(1738), L"MV:MoveSelection");
    // Its running document names it as ever, and that name still finds it.
    EXPECT_EQ(commands.GetCommandId(L"MoveSelection"), 1738u);
    session.DestroySession(0);
}

} // namespace

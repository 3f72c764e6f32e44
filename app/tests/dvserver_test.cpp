// "DVW32.SERVER" between real processes: this test is the client, the server a program that
// registers it as DravikCad's start-up does. What other programs rely on: the title-block
// variables committed as one undo step, the enumerations, the path forms, the version answers,
// commands to the main window, the lock, and a server that survives bad calls.
#include "app/DVServer.h"

#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/WorkSession.h"
#include "pal/com/dispatch.h"
#include "pal/com/variant.h"
#include "pal/test/classes_root.h"
#include "pal/test/eventually.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"
#include "win/com.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// posix_spawn takes the environment as an argument, and the killed-client test passes this
// process's own environment to the spawned client program through this declaration.
extern char** environ;

namespace {

using pal::com::invoke;
using pal::com::invokeByName;
using pal::com::longArgument;
using pal::com::shortArgument;
using pal::com::textArgument;
using pal::com::Variant;
using pal::test::classesDefault;
using pal::test::eventually;
using pal::test::setClassesDefault;
namespace fs = std::filesystem;

// The DISPIDs clients bind to, by position in the server's map.
enum : DISPID {
    // Ids 5 to 10, 15, 20 to 26, 29 and 37 have no name here. The later tests invoke 7, 8, 10, 23
    // to 26, 29 and 37 by number.
    kOpenFile = 1,
    kFindFile = 2,
    kGetActiveFile = 3,
    kOpenLibraryConfiguration = 4,
    kCloseFile = 11,
    kOpenFileEx = 12,
    kGetFirstFile = 13,
    kGetNextFile = 14,
    kGetPreview = 16,
    kGetIcon = 17,
    kReleasePreview = 18,
    kReleaseIcon = 19,
    kSetCurrentFolder = 27,
    kExtractFileIcon = 28,
    kGetVersion = 30,
    kGetVersionType = 31,
    kGetVersionInfo = 32,
    kQuit = 33,
    kGetFirstFileEx = 34,
    kGetNextFileEx = 35,
    kProcessCommand = 36,
};

// Anything that is not a string, and a null BSTR, both read as empty. This lets the tests compare
// the end of an enumeration, a missing answer and an empty answer against the same L"".
std::wstring textOf(const Variant& v) {
    return v.vt == VT_BSTR && v.bstrVal ? std::wstring(v.bstrVal) : std::wstring();
}

class Server : public pal::test::SandboxTest {
protected:
    // Each test registers the host anew with -RegServer before any client connects. A non-zero
    // exit status from the registration aborts the test here. CoInitialize must come before any
    // COM call in the test body.
    void SetUp() override {
        SandboxTest::SetUp();
        CoInitialize(nullptr);
        const std::string host = (binDir() / "dvserver_host").string();
        ASSERT_EQ(std::system(("\"" + host + "\" -RegServer").c_str()), 0);
    }
    // The held proxies are released before waiting, because a server with a living client does not
    // end. Every start recorded under "dvserver.host" then gets up to 60 to record its exit. A
    // server that never exits is killed and still counts as a failure. CoUninitialize comes only
    // after all COM work is done.
    void TearDown() override {
        for (IDispatch* d : held)
            d->Release();
        for (const auto& started : journal("dvserver.host")) {
            const bool ended = eventually([&] { return exitOf(started.pid) != nullptr; }, 60);
            if (!ended)
                killIfOurs(started.pid);
            EXPECT_TRUE(ended) << "a server that outlived its clients";
        }
        CoUninitialize();
        SandboxTest::TearDown();
    }

    // Starts the server with these arguments for the first client, and connects.
    IDispatch* start(const std::wstring& arguments = L"") {
        const std::wstring host = pal::text::fromUtf8((binDir() / "dvserver_host").string());
        setClassesDefault(L"CLSID\\" + pal::com::guidToString(kServerFactoryClsid) + L"\\LocalServer32",
                          L"\"" + host + L"\" " + arguments);
        return connect();
    }
    // Failures are EXPECTs, not ASSERTs, so a failed connect returns nullptr. The callers then
    // stop on their own ASSERT_NE. A successful proxy joins held so that TearDown releases it.
    IDispatch* connect() {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(kServerProgId, &clsid), S_OK);
        IDispatch* app = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&app)),
                  S_OK);
        if (app)
            held.push_back(app);
        return app;
    }
    // Removing the proxy from held first keeps TearDown from releasing it a second time.
    void release(IDispatch* d) {
        std::erase(held, d);
        d->Release();
    }
    std::wstring doc(const std::string& name) const { return pal::text::fromUtf8((root() / name).string()); }
    // Each name becomes flag, a space, the quoted full path, and a trailing space. For example,
    // {"a.dvd"} gives --doc "<root>/a.dvd" followed by a space. The results of two calls can
    // therefore be joined, as the FindFile test does with "--dirty".
    std::wstring docArgs(std::initializer_list<const char*> names, const char* flag = "--doc") const {
        std::wstring args;
        for (const char* n : names)
            args += pal::text::fromUtf8(flag) + L" \"" + doc(n) + L"\" ";
        return args;
    }
    // Each call rereads the exit journal into exits and returns a pointer into that vector. The
    // pointer is valid only until the next exitOf call, so callers use it at once or fetch it
    // again.
    const pal::journal::Entry* exitOf(long pid) {
        exits = journal("dvserver.host.exit");
        for (const auto& e : exits)
            if (e.pid == pid)
                return &e;
        return nullptr;
    }

    // Proxies this fixture owns one reference to, released by release() or by TearDown.
    std::vector<IDispatch*> held;
    // Storage for the last journal read by exitOf, kept as a member so the returned pointer
    // outlives the call.
    std::vector<pal::journal::Entry> exits;
};

// Registration must write both directions: from the ProgID to the factory's CLSID, and from the
// CLSID back to the ProgID.
TEST_F(Server, RegistersTheProgIdForTheApplicationsFactory) {
    EXPECT_EQ(classesDefault(std::wstring(kServerProgId) + L"\\CLSID"),
              pal::com::guidToString(kServerFactoryClsid));
    EXPECT_EQ(classesDefault(L"CLSID\\" + pal::com::guidToString(kServerFactoryClsid) + L"\\ProgID"),
              kServerProgId);
}

TEST_F(Server, TitleBlockVariablesAreReadWrittenAndCommittedAsOneUndoStep) {
    IDispatch* app = start(docArgs({"лист.dvd"}));
    ASSERT_NE(app, nullptr);
    Variant document, vars, value, ok;
    ASSERT_EQ(invokeByName(app, L"GetActiveFile", {}, &document), S_OK);
    ASSERT_EQ(document.vt, VT_DISPATCH);
    ASSERT_EQ(invokeByName(document.pdispVal, L"GetModelVars", {}, &vars), S_OK);
    ASSERT_EQ(vars.vt, VT_DISPATCH);
    // The stored expression carries its quotes. SetVarExpression below is given bare text, and
    // reading it back shows the server quoted it.
    ASSERT_EQ(invokeByName(vars.pdispVal, L"GetVarExpression", {textArgument(L"$razrab")}, &value), S_OK);
    EXPECT_EQ(textOf(value), L"\"Петров\"");
    ASSERT_EQ(invokeByName(vars.pdispVal, L"SetVarExpression",
                           {textArgument(L"$razrab"), textArgument(L"Иванов И.И.")}),
              S_OK);
    // The name passed to OK is the undo step's name, which the exit journal reports after
    // shutdown.
    ASSERT_EQ(invokeByName(vars.pdispVal, L"OK", {textArgument(L"Редактирование форматки")}, &ok), S_OK);
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    Variant after;
    ASSERT_EQ(invokeByName(vars.pdispVal, L"GetVarExpression", {textArgument(L"$razrab")}, &after), S_OK);
    EXPECT_EQ(textOf(after), L"\"Иванов И.И.\"");

    // The same document object every time.
    Variant again;
    ASSERT_EQ(invoke(app, kGetActiveFile, {}, &again), S_OK);
    EXPECT_EQ(again.pdispVal, document.pdispVal);

    // This test starts exactly one server, so the first start entry is its pid. It is taken before
    // release because the assertions after shutdown need it.
    const long pid = journal("dvserver.host").at(0).pid;
    // Every variant holding a proxy into the server is cleared before the last release. Otherwise
    // a reference would remain and the server could not end to write its exit entry.
    VariantClear(&vars);
    VariantClear(&document);
    VariantClear(&again);
    release(app);
    ASSERT_TRUE(eventually([&] { return exitOf(pid) != nullptr; }, 60));
    const auto* exit = exitOf(pid);
    // The exit record shows the committed value, a single undo step and that step's name.
    EXPECT_EQ(exit->get("razrab"), "Иванов И.И.");
    EXPECT_EQ(exit->get("undo"), "1");
    EXPECT_EQ(exit->get("undoName"), "Редактирование форматки");
}

TEST_F(Server, GetFirstAndNextFileWalkTheOpenDocumentsInOrder) {
    IDispatch* app = start(docArgs({"a.dvd", "b.dvd", "c.dvd"}));
    ASSERT_NE(app, nullptr);
    // The position starts at 99, so a server that never writes through the reference is caught.
    // VT_BYREF with piVal lets the call write the position back into pos.
    short pos = 99;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &pos;
    std::vector<std::wstring> paths;
    std::vector<short> positions;
    Variant r;
    ASSERT_EQ(invoke(app, kGetFirstFile, {ref}, &r), S_OK);
    // The comma operator records the path and the position the call wrote in one statement.
    paths.push_back(textOf(r)), positions.push_back(pos);
    for (int i = 0; i < 3; ++i) {
        Variant n;
        ASSERT_EQ(invoke(app, kGetNextFile, {ref}, &n), S_OK);
        paths.push_back(textOf(n)), positions.push_back(pos);
    }
    EXPECT_EQ(paths, (std::vector<std::wstring>{doc("a.dvd"), doc("b.dvd"), doc("c.dvd"), L""}));
    // After the last document, the next call answers an empty path and position -1 instead of
    // failing.
    EXPECT_EQ(positions, (std::vector<short>{0, 1, 2, -1}));

    // The Ex enumeration without a GetFirstFileEx starts at position 1.
    Variant ex;
    // The non-Ex walk has already run past the end, yet this returns b.dvd. The Ex enumeration
    // therefore keeps a cursor of its own.
    ASSERT_EQ(invoke(app, kGetNextFileEx, {}, &ex), S_OK);
    EXPECT_EQ(textOf(ex), doc("b.dvd"));
}

TEST_F(Server, WithoutDocumentsTheEnumerationsAnswerEmpty) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    // A start of 5 shows that -1 is written by the call, not left over.
    short pos = 5;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &pos;
    Variant r, ex;
    ASSERT_EQ(invoke(app, kGetFirstFile, {ref}, &r), S_OK);
    // With nothing open the answer is still a BSTR, only an empty one, not VT_EMPTY.
    EXPECT_EQ(r.vt, VT_BSTR);
    EXPECT_EQ(textOf(r), L"");
    EXPECT_EQ(pos, -1);
    ASSERT_EQ(invoke(app, kGetFirstFileEx, {}, &ex), S_OK);
    EXPECT_EQ(textOf(ex), L"");
}

TEST_F(Server, TwoClientsEnumerateAtOnceWithoutDisturbingEachOther) {
    IDispatch* first = start(docArgs({"a.dvd", "b.dvd", "c.dvd"}));
    ASSERT_NE(first, nullptr);
    // connect passes no arguments, so the second client reaches the same server and the same three
    // documents.
    IDispatch* second = connect();
    ASSERT_NE(second, nullptr);
    std::vector<std::wstring> seenFirst, seenSecond;
    // Each answer in a variant of its own: invoke writes over what it is given.
    auto ask = [](IDispatch* client, DISPID id, std::vector<std::wstring>& seen) {
        Variant r;
        ASSERT_EQ(invoke(client, id, {}, &r), S_OK);
        seen.push_back(textOf(r));
    };
    ask(first, kGetFirstFileEx, seenFirst);
    ask(second, kGetFirstFileEx, seenSecond);
    // The calls interleave, one client then the other. Both still see the full list, which shows
    // each client's Ex cursor is its own.
    for (int i = 0; i < 3; ++i) {
        ask(first, kGetNextFileEx, seenFirst);
        ask(second, kGetNextFileEx, seenSecond);
    }
    const std::vector<std::wstring> all{doc("a.dvd"), doc("b.dvd"), doc("c.dvd"), L""};
    EXPECT_EQ(seenFirst, all);
    EXPECT_EQ(seenSecond, all);
}

TEST_F(Server, VersionsAndCommandsToTheMainWindow) {
    struct Case {
        std::wstring args;
        LONG type;
    };
    // Each case needs its own process, because the --3d argument is read at start-up. Without
    // "--3d" the type is 0, "--3d 1" gives 4 and "--3d 2" gives 3. Version 1800 and info 1 are the
    // same in all three.
    for (const Case& c : {Case{L"", 0}, Case{L"--3d 1", 4}, Case{L"--3d 2", 3}}) {
        IDispatch* app = start(c.args);
        ASSERT_NE(app, nullptr);
        Variant version, type, info;
        ASSERT_EQ(invoke(app, kGetVersion, {}, &version), S_OK);
        EXPECT_EQ(version.lVal, 1800);
        ASSERT_EQ(invoke(app, kGetVersionType, {}, &type), S_OK);
        EXPECT_EQ(type.lVal, c.type) << pal::text::toUtf8(c.args);
        ASSERT_EQ(invoke(app, kGetVersionInfo, {}, &info), S_OK);
        EXPECT_EQ(info.lVal, 1);
        release(app);
        // back() is the newest start, the one this iteration launched.
        const long pid = journal("dvserver.host").back().pid;
        ASSERT_TRUE(eventually([&] { return exitOf(pid) != nullptr; }, 60));
    }

    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    Variant sent;
    // A short -2 is accepted and answers 1. The journal shows it reached the main window as a
    // 64-bit wparam with the sign extended.
    ASSERT_EQ(invoke(app, kProcessCommand, {shortArgument(-2)}, &sent), S_OK);
    EXPECT_EQ(sent.lVal, 1);
    // 40000 is above a signed short's 32767, so the server refuses it with DISP_E_OVERFLOW and
    // posts nothing. That is why the command journal holds one entry.
    ASSERT_EQ(invoke(app, kProcessCommand, {longArgument(40000)}, &sent), DISP_E_OVERFLOW)
        << "not a 16-bit id";
    const auto commands = journal("dvserver.command");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].get("wparam"), "fffffffffffffffe") << "the id widened with its sign";
}

TEST_F(Server, SetCurrentFolderStoresOnlyTheEighteenDialogsFolders) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    struct Case {
        LONG mask;
        short stored;
    };
    // Only bits 0 to 17 count. Masks with only bit 18 or higher set answer 0, and 0x80000001
    // answers 1 through bit 0 alone. Across all six masks, only bits 0 and 17 are ever set.
    for (const Case& c : {Case{0, 0}, Case{1 << 18, 0}, Case{LONG(0xFFFC0000u), 0}, Case{1, 1},
                          Case{1 << 17, 1}, Case{LONG(0x80000001u), 1}}) {
        Variant r;
        ASSERT_EQ(invoke(app, kSetCurrentFolder, {textArgument(L"C:\\Проекты"), longArgument(c.mask)}, &r),
                  S_OK);
        EXPECT_EQ(r.iVal, c.stored) << std::hex << c.mask;
    }
    // Where the file dialogs look next time, as this user's settings keep it.
    DravikProfileManager::SetApplicationKey(L"Software\\Dravik\\DravikCad 18");
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), L"C:\\Проекты");
    EXPECT_EQ(CPathManager::GetPath(L"DialogSaveLibraries"), L"C:\\Проекты");
    EXPECT_EQ(CPathManager::GetPath(L"DialogExportPreview"), L"") << "bit 9 was never set";
}

TEST_F(Server, BothFactoriesServeTheApplicationObject) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    // DVServer::guid is a second class from the ProgID's factory CLSID used by start, yet it
    // yields an object answering the same version.
    const CLSID staticClass = DVServer::guid;
    IDispatch* other = nullptr;
    ASSERT_EQ(CoCreateInstance(staticClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&other)),
              S_OK);
    // Held by the fixture so TearDown releases it.
    held.push_back(other);
    Variant version;
    ASSERT_EQ(invoke(other, kGetVersion, {}, &version), S_OK);
    EXPECT_EQ(version.lVal, 1800);
}

// OpenFile opens as a person's open does; OpenFileEx goes to the document manager itself.
TEST_F(Server, OpenFileTakesTheApplicationsOpenRoadAndOpenFileExTheDocumentManagers) {
    // The library folder gets a copy named болт.grb. The two plain drawings are copies of the same
    // sample, and the session lists them with index 1, second, as active.
    fs::create_directories(root() / "lib");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "lib" / "болт.grb");
    const std::wstring first = doc("first.grb"), second = doc("second.grb");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "first.grb");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "second.grb");
    std::wstring error;
    ASSERT_TRUE(Dravik::SaveWorkSession(doc("bench.grs"),
                                        Dravik::WorkSession{L"Стенд", {first, second}, 1, false}, &error))
        << pal::text::toUtf8(error);
    // The server is another process: the one message it shows is answered by a script.
    const fs::path script = writeFile("answers.txt", "1\n");
    // The variable is set only around start, so the launched server inherits it. Its one answer
    // line goes to the single message box the missing file raises.
    setenv("DV_PAL_ANSWERS", script.c_str(), 1);
    IDispatch* app = start(L"--lib \"Крепёж=" + doc("lib") + L"\"");
    unsetenv("DV_PAL_ANSWERS");
    ASSERT_NE(app, nullptr);
    // The AddRef keeps the proxy alive after r is destroyed, so pointer comparisons stay valid.
    // Each reference is released at the end of the test.
    const auto opened = [&](DISPID id, std::vector<VARIANT> args) -> IDispatch* {
        Variant r;
        EXPECT_EQ(invoke(app, id, std::move(args), &r), S_OK);
        IDispatch* d = r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
        if (d != nullptr)
            d->AddRef();
        return d;
    };
    const auto openFile = [&](const std::wstring& path) { return opened(kOpenFile, {textArgument(path)}); };

    // "<Крепёж>" names the library given with --lib. The second open answers the same object, and
    // FindFile with the full path inside lib finds it too.
    IDispatch* bolt = openFile(L"<Крепёж>болт.grb");
    ASSERT_NE(bolt, nullptr);
    IDispatch* again = openFile(L"<Крепёж>болт.grb");
    EXPECT_EQ(again, bolt) << "found open, not opened twice";
    IDispatch* found = opened(kFindFile, {textArgument(doc("lib/болт.grb"))});
    EXPECT_EQ(found, bolt);

    // A work session opens its drawings and answers the one that was active.
    IDispatch* session = openFile(doc("bench.grs"));
    ASSERT_NE(session, nullptr);
    IDispatch* active = opened(kFindFile, {textArgument(second)});
    EXPECT_EQ(session, active);
    IDispatch* other = opened(kFindFile, {textArgument(first)});
    EXPECT_NE(other, nullptr) << "the session's other drawing is open as well";

    // A file that is not there: the person is told, and the client gets nothing.
    EXPECT_EQ(openFile(doc("missing.grb")), nullptr);
    // Exactly one prompt, a message box, answered by the responder from the script.
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].get("kind"), "MessageBox");
    EXPECT_EQ(prompts[0].get("text"), "File not found");
    EXPECT_EQ(prompts[0].get("by"), "responder");

    // OpenFileEx answers the same objects, and a failure is the client's alone to see.
    IDispatch* boltEx =
        opened(kOpenFileEx, {textArgument(L"<Крепёж>болт.grb"), shortArgument(0), shortArgument(0)});
    EXPECT_EQ(boltEx, bolt);
    EXPECT_EQ(opened(kOpenFileEx, {textArgument(doc("missing.grb")), shortArgument(0), shortArgument(0)}),
              nullptr);
    EXPECT_EQ(journal("prompt").size(), 1u);
    // Every pointer from opened was AddRef'd once, duplicates included, so each one is released
    // once.
    for (IDispatch* d : {bolt, again, found, session, active, other, boltEx})
        if (d != nullptr)
            d->Release();
}

TEST_F(Server, TheLockKeepsTheServerWhileAClientHoldsItAndLetsItEndAfter) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    const long pid = journal("dvserver.host").at(0).pid;
    IDispatch* second = connect();
    ASSERT_NE(second, nullptr);
    release(app);
    // Three is a short wait in which the server must not end, because the second client still
    // holds it.
    EXPECT_FALSE(eventually([&] { return exitOf(pid) != nullptr; }, 3)) << "ended while a client held it";
    Variant version;
    ASSERT_EQ(invoke(second, kGetVersion, {}, &version), S_OK);
    release(second);
    ASSERT_TRUE(eventually([&] { return exitOf(pid) != nullptr; }, 60));
    // After the last release the server ends with no lock left.
    EXPECT_EQ(exitOf(pid)->get("locks"), "0");
}

TEST_F(Server, QuitEndsTheProgramOnceAfterTheCallHasAnswered) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    const long pid = journal("dvserver.host").at(0).pid;
    Variant r;
    // The call answers, VT_I4 0, before the program ends. A single exit entry with exits 1 shows
    // the shutdown ran once.
    ASSERT_EQ(invoke(app, kQuit, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    EXPECT_EQ(r.lVal, 0);
    ASSERT_TRUE(eventually([&] { return exitOf(pid) != nullptr; }, 60));
    EXPECT_EQ(exitOf(pid)->get("exits"), "1");
    EXPECT_EQ(journal("dvserver.host.exit").size(), 1u) << "one shut-down";
}

TEST_F(Server, FindFileAndCloseFileMeanTheVeryFileAndCloseKeepsAModifiedDocument) {
    // Two drawings that differ only by case are two files here.
    IDispatch* app = start(docArgs({"plan.dvd", "Plan.dvd"}) + docArgs({"dirty.dvd"}, "--dirty"));
    ASSERT_NE(app, nullptr);
    // This local vector shadows the fixture's held, so these references are released below, not by
    // TearDown.
    std::vector<IDispatch*> held; // proxies compare by identity only while held
    const auto found = [&](const std::wstring& path) -> IDispatch* {
        Variant r;
        EXPECT_EQ(invoke(app, kFindFile, {textArgument(path)}, &r), S_OK);
        IDispatch* d = r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
        if (d != nullptr) {
            d->AddRef();
            held.push_back(d);
        }
        return d;
    };
    IDispatch* lower = found(doc("plan.dvd"));
    IDispatch* upper = found(doc("Plan.dvd"));
    EXPECT_NE(lower, nullptr);
    EXPECT_NE(upper, nullptr);
    EXPECT_NE(lower, upper) << "each name finds its own drawing";
    // The path is made full before lookup, so sub/../Plan.dvd finds the Plan.dvd drawing. PLAN.DVD
    // matches neither file.
    EXPECT_EQ(found(doc("sub/../Plan.dvd")), upper) << "made full first";
    EXPECT_EQ(found(doc("PLAN.DVD")), nullptr) << "no such file";
    for (IDispatch* d : held)
        d->Release();
    // Each walk restarts with GetFirstFileEx and stops at the first empty path, which marks the
    // end of the list.
    auto openPaths = [&] {
        std::vector<std::wstring> paths;
        Variant r;
        EXPECT_EQ(invoke(app, kGetFirstFileEx, {}, &r), S_OK);
        for (std::wstring path = textOf(r); !path.empty();) {
            paths.push_back(path);
            Variant n;
            EXPECT_EQ(invoke(app, kGetNextFileEx, {}, &n), S_OK);
            path = textOf(n);
        }
        return paths;
    };
    struct Case {
        std::wstring path;
        short answer;
        std::vector<std::wstring> left;
    };
    // The cases run in order on one server, so each list reflects the closes before it. The
    // modified drawing answers 0 and stays open. The unknown name answers 0. The normalised path
    // closes Plan.dvd and answers 1. An empty path closes nothing.
    const Case cases[] = {
        {doc("dirty.dvd"), 0, {doc("plan.dvd"), doc("Plan.dvd"), doc("dirty.dvd")}}, // its changes stay
        {doc("PLAN.DVD"), 0, {doc("plan.dvd"), doc("Plan.dvd"), doc("dirty.dvd")}},  // no such file
        {doc("sub/../Plan.dvd"), 1, {doc("plan.dvd"), doc("dirty.dvd")}},            // made full first
        {L"", 0, {doc("plan.dvd"), doc("dirty.dvd")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.path));
        Variant r;
        ASSERT_EQ(invoke(app, kCloseFile, {textArgument(c.path)}, &r), S_OK);
        EXPECT_EQ(r.iVal, c.answer);
        EXPECT_EQ(openPaths(), c.left);
    }
}

// Strings a client hands in are bounded by what the member can use: a longer one is refused
// whole with E_INVALIDARG, before anything of it is kept or looked up, and the server goes on.
TEST_F(Server, StringsLongerThanTheMemberCanUseAreRefusedAndNothingOfThemIsKept) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    // The folder limit is 1023 characters, and the path limit 32767 is the longest extended
    // Windows path.
    constexpr size_t kLongestFolder = 1023; // what the file dialogs read back
    constexpr size_t kLongestPath = 32767;
    // "C:\\" is 3 characters, plus 1020 of 'п', giving exactly 1023, the longest folder that is
    // accepted.
    const std::wstring folder = L"C:\\" + std::wstring(kLongestFolder - 3, L'п');
    struct Case {
        DISPID id;
        size_t length;
        HRESULT expected; // S_OK, or the exception's code
    };
    const Case cases[] = {
        {kSetCurrentFolder, kLongestFolder, S_OK},    {kSetCurrentFolder, kLongestFolder + 1, E_INVALIDARG},
        {kSetCurrentFolder, 2'000'000, E_INVALIDARG}, {kOpenFile, kLongestPath + 1, E_INVALIDARG},
        {kFindFile, kLongestPath + 1, E_INVALIDARG},  {kFindFile, kLongestPath, S_OK},
        {kCloseFile, 2'000'000, E_INVALIDARG},        {kGetPreview, kLongestPath + 1, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " with " + std::to_string(c.length) + " characters");
        // The kept folder is the first case's; every longer one starts the same way.
        std::wstring text = folder + std::wstring(c.length - std::min(c.length, folder.size()), L'x');
        text.resize(c.length);
        std::vector<VARIANT> args{textArgument(text)};
        // 0x3FFFF sets bits 0 to 17, so a refused folder that was kept anyway would show in every
        // dialog's setting.
        if (c.id == kSetCurrentFolder)
            args.push_back(longArgument(0x3FFFF));
        // DISPPARAMS lists arguments last to first. Invoke is called directly rather than through
        // invoke so the EXCEPINFO can be read.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        Variant result;
        EXCEPINFO exception{};
        UINT badArgument = 0;
        const HRESULT hr = app->Invoke(c.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                                       &exception, &badArgument);
        // reversed holds shallow copies of the same BSTRs, so only args is cleared, to free each
        // string once.
        for (VARIANT& v : args)
            VariantClear(&v);
        if (c.expected == S_OK) {
            EXPECT_EQ(hr, S_OK);
        } else {
            // A refusal comes back as DISP_E_EXCEPTION, with E_INVALIDARG in the exception's
            // scode.
            EXPECT_EQ(hr, DISP_E_EXCEPTION);
            EXPECT_EQ(exception.scode, c.expected);
        }
        // The EXCEPINFO starts zeroed, and SysFreeString does nothing for a null BSTR, so these
        // calls hold whether or not the server filled the fields.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    DravikProfileManager::SetApplicationKey(L"Software\\Dravik\\DravikCad 18");
    // Both read folders are still the 1023-character folder. Neither the 1024-character call nor
    // the two-million-character call replaced it.
    EXPECT_EQ(CPathManager::GetPath(L"DialogOpen"), folder) << "the refused ones kept nothing";
    EXPECT_EQ(CPathManager::GetPath(L"DialogSaveLibraries"), folder);
    Variant version;
    ASSERT_EQ(invoke(app, kGetVersion, {}, &version), S_OK);
    EXPECT_EQ(version.lVal, 1800);
}

TEST_F(Server, AnUnknownLibraryInAPathOpensNothing) {
    IDispatch* app = start(docArgs({"a.dvd"}));
    ASSERT_NE(app, nullptr);
    for (const wchar_t* path : {L"<Нет такой>a.dvd", L"<Нет такой>"}) {
        Variant r;
        ASSERT_EQ(invoke(app, kOpenFile, {textArgument(path)}, &r), S_OK);
        // The call itself succeeds. A non-dispatch answer or a null dispatch both count as opening
        // nothing.
        EXPECT_TRUE(r.vt != VT_DISPATCH || r.pdispVal == nullptr) << pal::text::toUtf8(path);
    }
}

TEST_F(Server, BadArgumentsAreRefusedAndTheServerKeepsServing) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    struct Case {
        DISPID id;
        std::vector<VARIANT> args;
        HRESULT expected;
    };
    // The bad cases are: one argument too many, a missing second argument, text where a number is
    // required, two arguments for CloseFile, and an id with no member.
    const std::vector<Case> cases = {
        {kGetVersion, {longArgument(1)}, DISP_E_BADPARAMCOUNT},
        {kSetCurrentFolder, {textArgument(L"C:\\")}, DISP_E_PARAMNOTOPTIONAL},
        {kProcessCommand, {textArgument(L"не число")}, DISP_E_TYPEMISMATCH},
        {kCloseFile, {textArgument(L"a"), textArgument(L"b")}, DISP_E_BADPARAMCOUNT},
        {99, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(invoke(app, c.id, c.args), c.expected) << c.id;
    Variant version;
    ASSERT_EQ(invoke(app, kGetVersion, {}, &version), S_OK);
    EXPECT_EQ(version.lVal, 1800);
}

TEST_F(Server, AClientKilledMidCallLeavesTheServerServingWithItsObjectsReleased) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    const long server = journal("dvserver.host").at(0).pid;
    const std::string program = (binDir() / "dvserver_client").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t client = 0;
    // The spawned client is a separate program that connects on its own and makes a long call.
    ASSERT_EQ(posix_spawn(&client, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // The "dvserver.slow" entry shows the long call is under way inside the server before the
    // client is killed.
    ASSERT_TRUE(eventually([&] { return !journal("dvserver.slow").empty(); }, 60))
        << "the client's long call";
    ::kill(client, SIGKILL);
    int status = 0;
    ::waitpid(client, &status, 0);

    Variant version;
    ASSERT_EQ(invoke(app, kGetVersion, {}, &version), S_OK) << "still serving";
    EXPECT_EQ(version.lVal, 1800);
    // The dead client's object went with it: the last living client's release ends the server.
    release(app);
    ASSERT_TRUE(eventually([&] { return exitOf(server) != nullptr; }, 60));
    // Locks falling to 0 after only this client's release shows the dead client's reference was
    // dropped.
    EXPECT_EQ(exitOf(server)->get("locks"), "0");
}

TEST_F(Server, OpenLibraryConfigurationAsksThroughTheResponderForAMissingFile) {
    // The server is another process: its answers come from a script.
    const fs::path script = writeFile("answers.txt", (root() / "fresh").string() + "\n2\n");
    setenv("DV_PAL_ANSWERS", script.c_str(), 1);
    IDispatch* app = start();
    unsetenv("DV_PAL_ANSWERS");
    ASSERT_NE(app, nullptr);
    Variant r;
    ASSERT_EQ(invoke(app, kOpenLibraryConfiguration, {textArgument(doc("missing.tws"))}, &r), S_OK);
    EXPECT_EQ(r.iVal, 1);
    // The name was given without an extension, and the server added ".tws". The requested
    // missing.tws is not created.
    EXPECT_TRUE(fs::exists(root() / "fresh.tws")) << "made by the call, with the default extension";
    EXPECT_FALSE(fs::exists(root() / "missing.tws"));
    // Cancelled: nothing is made, and the unattended client is not kept waiting.
    ASSERT_EQ(invoke(app, kOpenLibraryConfiguration, {textArgument(doc("other.tws"))}, &r), S_OK);
    EXPECT_EQ(r.iVal, 0);
    EXPECT_FALSE(fs::exists(root() / "other.tws"));
    const auto prompts = journal("prompt");
    // Two prompts in all, one per call, the first a file dialog answered by the responder.
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].get("kind"), "FileDialog");
    EXPECT_EQ(prompts[0].get("by"), "responder");
}

TEST_F(Server, PreviewsAndIconsComeFromTheDocumentFile) {
    const std::wstring path = doc("icon.dvd");
    {
        // The drawing is saved in this process with an icon picture, so the server reads a real
        // file.
        CDvw32Doc drawing;
        drawing.SetPicture(g_szDocIcon, Dravik::MakeIconPng(drawing));
        std::wstring error;
        ASSERT_TRUE(drawing.DoFileSave(path, &error)) << pal::text::toUtf8(error);
    }
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    struct Case {
        DISPID id;
        std::wstring file;
        short result;
    };
    // Files with a picture answer 1. The release ids take no argument and answer 0 here. A missing
    // file answers 0.
    for (const Case& c : {Case{kGetPreview, path, 1}, Case{kGetIcon, path, 1}, Case{kReleasePreview, L"", 0},
                          Case{kReleaseIcon, L"", 0}, Case{kGetIcon, doc("missing.dvd"), 0}}) {
        Variant r;
        std::vector<VARIANT> args;
        if (!c.file.empty())
            args.push_back(textArgument(c.file));
        ASSERT_EQ(invoke(app, c.id, std::move(args), &r), S_OK) << c.id;
        EXPECT_EQ(r.iVal, c.result) << c.id;
    }

    Variant r;
    // The arguments are the source, the target BMP, width 48, height 24 and flags 0.
    ASSERT_EQ(invoke(app, kExtractFileIcon,
                     {textArgument(path), textArgument(doc("icon.bmp")), shortArgument(48), shortArgument(24),
                      longArgument(0)},
                     &r),
              S_OK);
    EXPECT_EQ(r.iVal, 1);
    const std::string bmp = pal::test::readFile(root() / "icon.bmp");
    // 54 bytes of headers plus 48 × 24 pixels at 4 bytes each is 54 + 4608 = 4662 bytes.
    ASSERT_EQ(bmp.size(), 54u + 48 * 24 * 4);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Offsets 18 and 22 are the width and height fields of the info header. One byte is enough
    // since 48 and 24 are below 256.
    EXPECT_EQ(static_cast<unsigned char>(bmp[18]), 48);
    EXPECT_EQ(static_cast<unsigned char>(bmp[22]), 24);
    ASSERT_EQ(invoke(app, kExtractFileIcon,
                     {textArgument(doc("missing.dvd")), textArgument(doc("none.bmp")), shortArgument(48),
                      shortArgument(24), longArgument(0)},
                     &r),
              S_OK);
    EXPECT_EQ(r.iVal, 0);
    EXPECT_FALSE(fs::exists(root() / "none.bmp"));
}

TEST_F(Server, LibrariesOfTheActiveConfiguration) {
    // Save As asks the person for the file: the server's answer comes from a script.
    const fs::path script = writeFile("answers.txt", (root() / "renamed").string() + "\n");
    setenv("DV_PAL_ANSWERS", script.c_str(), 1);
    IDispatch* app = start(L"--lib \"Крепёж=" + doc("lib") + L"\"");
    unsetenv("DV_PAL_ANSWERS");
    ASSERT_NE(app, nullptr);
    Variant count, name, path, set, made;
    // Id 23 answers 1, the one library given with --lib, and id 24 answers its name at index 0.
    ASSERT_EQ(invoke(app, 23, {}, &count), S_OK);
    EXPECT_EQ(count.iVal, 1);
    ASSERT_EQ(invoke(app, 24, {shortArgument(0)}, &name), S_OK);
    EXPECT_EQ(textOf(name), L"Крепёж");
    ASSERT_EQ(invoke(app, 25, {shortArgument(0)}, &path), S_OK);
    EXPECT_FALSE(textOf(path).empty());
    Variant missing;
    // Index 1 is past the end and answers an empty string instead of an error.
    ASSERT_EQ(invoke(app, 24, {shortArgument(1)}, &missing), S_OK);
    EXPECT_EQ(textOf(missing), L"");
    // Id 26 with an unknown library name answers 0.
    ASSERT_EQ(invoke(app, 26, {textArgument(L"Нет такой"), textArgument(doc("x"))}, &set), S_OK);
    EXPECT_EQ(set.iVal, 0);
    // Id 8 with five texts answers 1, and the count then rises to 2.
    ASSERT_EQ(invoke(app, 8,
                     {textArgument(L"Болты"), textArgument(doc("bolts")), textArgument(L"Петров"),
                      textArgument(L"Завод №3"), textArgument(L"Для сборки")},
                     &made),
              S_OK);
    EXPECT_EQ(made.iVal, 1);
    ASSERT_EQ(invoke(app, 23, {}, &count), S_OK);
    EXPECT_EQ(count.iVal, 2);

    // Saved under the name the client gives, with every text of the library made above; nobody
    // is asked for it.
    Variant saved;
    ASSERT_EQ(invoke(app, 7, {textArgument(doc("named.tws"))}, &saved), S_OK);
    EXPECT_EQ(saved.iVal, 1);
    const std::string file = pal::test::readFile(root() / "named.tws");
    for (const char* text : {"Болты", "Петров", "Завод №3", "Для сборки"})
        EXPECT_NE(file.find(text), std::string::npos) << text << " in " << file;
    // The name came from the client, so the script's answer was not used.
    EXPECT_FALSE(fs::exists(root() / "renamed.tws"));
    // A file that cannot be written is a failure the client hears.
    Variant refused;
    // named.tws is a file, so a path inside it cannot be written.
    ASSERT_EQ(invoke(app, 7, {textArgument(doc("named.tws/inside.tws"))}, &refused), S_OK);
    EXPECT_EQ(refused.iVal, 0);
    // Without a name the person chooses the file.
    Variant asked;
    // With an empty name the script's "renamed" is used, and ".tws" is added.
    ASSERT_EQ(invoke(app, 7, {textArgument(L"")}, &asked), S_OK);
    EXPECT_EQ(asked.iVal, 1);
    EXPECT_TRUE(fs::exists(root() / "renamed.tws"));
}

TEST_F(Server, ShowApplicationAnswersThePreviousShowCommandAndLinkUpdateItsPreviousState) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    std::vector<short> previous;
    // Each call answers the show command in force before it. The first answer is SW_SHOWNORMAL.
    for (short show : {SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_RESTORE}) {
        Variant r;
        ASSERT_EQ(invoke(app, 10, {shortArgument(show)}, &r), S_OK);
        previous.push_back(r.iVal);
    }
    EXPECT_EQ(previous, (std::vector<short>{SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED}));

    std::vector<LONG> wasOn;
    // Id 37 answers the previous state. It starts at 1, so the calls with 0, 0, 1, 1 answer 1, 0,
    // 0, 1.
    for (LONG on : {0, 0, 1, 1}) {
        Variant r;
        ASSERT_EQ(invoke(app, 37, {longArgument(on)}, &r), S_OK);
        wasOn.push_back(r.lVal);
    }
    EXPECT_EQ(wasOn, (std::vector<LONG>{1, 0, 0, 1}));
}

TEST_F(Server, CreateNewFileMakesADocumentFromThePrototype) {
    IDispatch* app = start();
    ASSERT_NE(app, nullptr);
    Variant made;
    ASSERT_EQ(invoke(app, 29, {}, &made), S_OK);
    ASSERT_EQ(made.vt, VT_DISPATCH);
    ASSERT_NE(made.pdispVal, nullptr);
    // The position starts at 9. The new document is the only one open, so GetFirstFile writes 0.
    short pos = 9;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &pos;
    Variant first;
    ASSERT_EQ(invoke(app, kGetFirstFile, {ref}, &first), S_OK);
    EXPECT_EQ(pos, 0) << "listed with the open documents";
}

// Path forms, in this process: the library comes from the active configuration.
TEST_F(Server, PathResolutionTable) {
    // The global group is cleared first, so only the one active configuration built here is
    // resolved against.
    auto& group = DocumentsMenu::GlobalCfgGroup();
    group.Clear();
    auto configuration = DocumentsMenu::CreateConfiguration(L"Стенд", false);
    configuration->SetActive(true);
    auto library = DocumentsMenu::CreateLibrary(L"C:\\Библиотеки\\Крепёж");
    library->SetName(L"Крепёж");
    // The expected paths append names straight to this folder, so it must end with a separator.
    const std::wstring folder = DocumentsMenu::GetLibraryAbsolutePath(library.get());
    configuration->AddLibrary(std::move(library));
    group.Add(std::move(configuration));
    const std::wstring profiles = DVAppendProgramPath(L"profiles", 0, false);

    struct Case {
        std::wstring path;
        std::optional<std::wstring> resolved;
    };
    // A bare "<Крепёж>" resolves to an empty string. An unknown library gives nullopt, which
    // differs from empty. "<@...>" maps into the profiles folder. Text before the bracket is kept,
    // and unbalanced brackets pass through unchanged.
    const std::vector<Case> cases = {
        {L"C:\\a.dvd", L"C:\\a.dvd"},
        {L"<Крепёж>", L""},
        {L"<Крепёж>болт.dvd", folder + L"болт.dvd"},
        {L"x:<Крепёж>болт.dvd", L"x:" + folder + L"болт.dvd"},
        {L"<@Стандарт>рамка.dvd", profiles + L"\\Стандарт\\рамка.dvd"},
        {L"<Нет такой>болт.dvd", std::nullopt},
        {L"a>b<c", L"a>b<c"},
        {L"<без конца", L"<без конца"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveServerPath(c.path), c.resolved) << pal::text::toUtf8(c.path);
    // Cleared again so the global group does not carry into other tests. This uses EXPECTs only,
    // so it runs even when a case fails.
    group.Clear();
}

} // namespace

// The work mix over a vault folder of the sandbox: what connects, what each explorer lists, a
// picked file's working copy, the counted objects and the failures a vault can be told to give.
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The work mix is reached through Instance(), so it is disconnected before and after every test.
// Teardown also resets the scripted connection name so it cannot reach a later test.
class Vault : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        DVPDMWorkMix::Instance().Disconnect();
    }
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        dvpdm::test::setConnectionName(L"");
        SandboxTest::TearDown();
    }

    static fs::path vault() { return dvpdm::VaultFolder(); }
    static void put(const fs::path& relative, const std::string& bytes = "x") {
        fs::create_directories((vault() / relative).parent_path());
        std::ofstream(vault() / relative) << bytes;
    }
    // A small vault: two drawings at the top, one in a folder, a library and the control files.
    static void smallVault() {
        put("plan.grb");
        put("Assembly/frame.grb");
        put("notes.txt");
        put("Libraries/Bolts/m8.grb");
        put(".pdm/name", "Works archive\n");
        put(".pdm/favourites", "plan.grb\n\nAssembly/frame.grb\n");
        put(".pdm/mail", "Review plan.grb\n");
        put(".pdm/settings", "Steel\nAluminium\n");
        put(".pdm/archives-name", "Archive 2026\n");
    }
    // Writes the named operations, one per line, into the fail file and replaces any earlier list.
    static void failing(const std::string& operations) { put(".pdm/fail", operations); }

    // Creates one explorer, reads its rows, and releases the explorer before its source. A missing
    // source still records a failure and returns an empty list, so the caller's comparison also
    // fails instead of crashing.
    static std::vector<std::wstring> rowsOf(DVPDMExplorerKind kind) {
        DVPDMExplorerSource* source = DVPDMWorkMix::Instance().GetExplorerSource(kind);
        EXPECT_NE(source, nullptr);
        if (source == nullptr)
            return {};
        DVPDMExplorer* explorer = source->CreateExplorer();
        const std::vector<std::wstring> rows = explorer->Rows();
        DVPDMProxy::Release(explorer);
        DVPDMProxy::Release(source);
        return rows;
    }
};

// A command that keeps what it was given, as the program's select command opens it.
class Recorder : public DVPDMExplorerCommand {
public:
    bool Execute(DVPDMRefObject* selected) override {
        auto* copy = dynamic_cast<DVPDMWorkingCopyProxy*>(selected);
        if (copy != nullptr)
            opened.push_back(copy->GetLocalPath());
        return copy != nullptr;
    }
    std::vector<std::wstring> opened;
};

// Connecting needs the vault folder to exist, and writing any file under .pdm creates it. The
// listener hears true on connect and false on disconnect. A second Connect while connected returns
// false. Once disconnected, no page provider or explorer source is given.
TEST_F(Vault, ConnectsOnlyToAVaultFolderThatExistsAndReportsItsName) {
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    EXPECT_FALSE(workMix.CanConnect()) << "no vault folder";
    EXPECT_FALSE(workMix.Connect(1, L""));
    EXPECT_FALSE(workMix.IsEnabled());

    put(".pdm/placeholder");
    ASSERT_TRUE(workMix.CanConnect());
    bool heard = false;
    workMix.SetConnectionListener([&](bool connected) { heard = connected; });
    ASSERT_TRUE(workMix.Connect(1, L""));
    EXPECT_TRUE(heard);
    EXPECT_EQ(workMix.OrsaInfo(), L"PDM Vault") << "without a name of its own, the folder's";
    EXPECT_FALSE(workMix.Connect(1, L"")) << "already connected";
    workMix.Disconnect();
    EXPECT_FALSE(heard);
    EXPECT_EQ(workMix.GetPageProvider(), nullptr);
    EXPECT_EQ(workMix.GetExplorerSource(DVPDMExplorerKind::Archives), nullptr);

    // The name file's CRLF is trimmed, so the reported name is the first line's text.
    put(".pdm/name", "Works archive\r\n");
    ASSERT_TRUE(workMix.Connect(1, L""));
    EXPECT_EQ(workMix.OrsaInfo(), L"Works archive");
    // The listener captures the local "heard", so it is cleared before that variable goes away.
    workMix.SetConnectionListener(nullptr);
}

// A missing file and unreadable contents (words, a bare prefix, too many digits) all give 0. Both
// decimal and "0x"/"0X" hex are accepted, with leading blank lines skipped.
TEST_F(Vault, TheVersionIsTheControlFilesNumberWhileConnected) {
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    put(".pdm/placeholder");
    const struct {
        const char* file; // null: no version file
        std::uint64_t version;
    } cases[] = {
        {nullptr, 0},
        {"11000000000000\n", 0x11000000000000},
        {"0x10FFFFFFFFFFFF\r\n", 0x10FFFFFFFFFFFF},
        {"\n\n0X2a\n", 0x2a},
        {"eleven\n", 0},
        {"0x\n", 0},
        {"12345678901234567\n", 0}, // more digits than the number holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "none");
        // The file is removed every round so the no-file case, and each new content, stands alone.
        fs::remove(vault() / ".pdm/version");
        if (c.file != nullptr)
            put(".pdm/version", c.file);
        // Before connecting the version is 0 whatever the file holds.
        EXPECT_EQ(workMix.GetVersion(), 0u) << "not connected";
        ASSERT_TRUE(workMix.Connect(1, L""));
        EXPECT_EQ(workMix.GetVersion(), c.version);
        workMix.Disconnect();
    }
}

// OnIdle checks that the vault folder is still there. The first idle call after the folder is
// moved disconnects and notifies false. A further idle call sends nothing, so the listener hears
// exactly true then false.
TEST_F(Vault, AVaultFolderThatGoesEndsTheConnectionAtTheNextIdleCallAndIsToldOnce) {
    smallVault();
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    std::vector<bool> heard;
    workMix.SetConnectionListener([&heard](bool connected) { heard.push_back(connected); });
    ASSERT_TRUE(workMix.Connect(1, L""));
    const std::shared_ptr<DVPDMObject> pdm = workMix.GetPDMObject();
    ASSERT_NE(pdm, nullptr);

    pdm->OnIdle();
    EXPECT_TRUE(workMix.IsEnabled()) << "the vault is still there";
    // Renaming the folder away makes it vanish from the path the work mix watches.
    fs::rename(vault(), vault().string() + ".moved");
    pdm->OnIdle();
    EXPECT_FALSE(workMix.IsEnabled());
    pdm->OnIdle();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    workMix.SetConnectionListener(nullptr);
}

// A regular file at the vault's path is not a vault: CanConnect and Connect both answer false.
// Once the path is free, put recreates the folder, and a "connect" failure throws while leaving
// the work mix disconnected.
TEST_F(Vault, AVaultThatIsAFileOrRefusesTheConnectionLeavesTheWorkMixDisconnected) {
    fs::create_directories(vault().parent_path());
    std::ofstream(vault()) << "not a folder";
    EXPECT_FALSE(DVPDMWorkMix::Instance().CanConnect());
    EXPECT_FALSE(DVPDMWorkMix::Instance().Connect(1, L""));
    fs::remove(vault());

    failing("connect\n");
    EXPECT_THROW(DVPDMWorkMix::Instance().Connect(1, L""), DVPDMExceptionProxy);
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsEnabled());
}

TEST_F(Vault, AFolderThatCannotBeReadIsAPdmFailureAndLeavesTheWorkMixDisconnected) {
    smallVault();
    dvpdm::VaultFolder(); // the sandbox's folders are made before the child gives up its rights
    // Removing every permission makes the vault folder unreadable to a process without
    // capabilities.
    fs::permissions(vault(), fs::perms::none);
    // The check runs in a child that gives up the rights to pass over permissions: the tests
    // may run as the superuser, whom no permission stops otherwise.
    const pid_t child = fork();
    if (child == 0) {
        // Version 3 takes two data words; setting both to zero with pid 0 clears the calling
        // process's effective, permitted and inheritable sets. That includes the capability to
        // override file permissions.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2] = {};
        // Exit code 3 marks a child that could not drop its capabilities, so the test cannot tell
        // anything about the permission check.
        if (syscall(SYS_capset, &header, none) != 0)
            _exit(3);
        try {
            DVPDMWorkMix::Instance().Connect(1, L"");
        } catch (const DVPDMExceptionProxy&) {
            // Exit code 0 only if Connect threw the PDM failure and the work mix was left
            // disconnected.
            _exit(DVPDMWorkMix::Instance().IsEnabled() ? 2 : 0);
        } catch (...) {
            // Any other exception gives exit code 4.
            _exit(4);
        }
        // Reaching this line means Connect returned without throwing.
        _exit(1);
    }
    // Permissions are restored before any ASSERT can end the test early, so teardown can still
    // remove the folder.
    int status = 0;
    waitpid(child, &status, 0);
    fs::permissions(vault(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: connected, 2: connected though it failed, 3: rights kept";
}

// Desktop lists the top level sorted, with folders marked by a trailing slash. Archives lists
// every file under the vault, sorted by relative path. LibraryElements lists paths relative to
// Libraries. Mail and settings rows are their files' lines. No explorer shows the control folder.
TEST_F(Vault, EachExplorerListsItsOwnPartOfTheVault) {
    smallVault();
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    const struct {
        DVPDMExplorerKind kind;
        std::vector<std::wstring> rows;
    } cases[] = {
        {DVPDMExplorerKind::Desktop, {L"Assembly/", L"Libraries/", L"notes.txt", L"plan.grb"}},
        {DVPDMExplorerKind::Favorites, {L"plan.grb", L"Assembly/frame.grb"}},
        {DVPDMExplorerKind::Archives,
         {L"Assembly/frame.grb", L"Libraries/Bolts/m8.grb", L"notes.txt", L"plan.grb"}},
        {DVPDMExplorerKind::Search, {}},
        {DVPDMExplorerKind::Mail, {L"Review plan.grb"}},
        {DVPDMExplorerKind::ConfigurationSettings, {L"Steel", L"Aluminium"}},
        {DVPDMExplorerKind::LibraryElements, {L"Bolts/m8.grb"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(c.kind), c.rows) << "kind " << static_cast<unsigned>(c.kind);

    // The Archives name comes from the archives-name file without its newline. The Favorites
    // source has an empty name.
    const struct {
        DVPDMExplorerKind kind;
        const wchar_t* name;
    } names[] = {{DVPDMExplorerKind::Archives, L"Archive 2026"}, {DVPDMExplorerKind::Favorites, L""}};
    for (const auto& n : names) {
        DVPDMExplorerSource* source = DVPDMWorkMix::Instance().GetExplorerSource(n.kind);
        EXPECT_EQ(source->GetName(), n.name);
        DVPDMProxy::Release(source);
    }
}

// The Archives rows are sorted, so row 0 is "Assembly/frame.grb". Activating it checks the file
// out into .pdm/work under the same relative path, with the same bytes, and hands the working copy
// to the command.
TEST_F(Vault, APickedArchiveFileIsCheckedOutAndItsWorkingCopyGoesToTheSelectCommand) {
    smallVault();
    put("Assembly/frame.grb", "the frame");
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    DVPDMExplorerSource* source = DVPDMWorkMix::Instance().GetExplorerSource(DVPDMExplorerKind::Archives);
    DVPDMExplorer* explorer = source->CreateExplorer();
    DVPDMProxy::Release(source);
    auto* command = new Recorder;
    explorer->SetSelectCommand(command);
    // A new command starts with one reference, and SetSelectCommand adds the explorer's.
    EXPECT_EQ(command->References(), 2) << "the explorer holds its own";

    ASSERT_TRUE(explorer->Activate(0));
    ASSERT_EQ(command->opened.size(), 1u);
    const fs::path local = pal::path::toNative(command->opened[0]);
    EXPECT_EQ(local, vault() / ".pdm" / "work" / "Assembly" / "frame.grb");
    EXPECT_EQ(pal::test::readFile(local), "the frame");
    // There are four rows (indices 0 to 3), so index 4 is refused with false.
    EXPECT_FALSE(explorer->Activate(4)) << "past the last row";

    DVPDMProxy::Release(explorer);
    EXPECT_EQ(command->References(), 1) << "the explorer let its hold go";
    // The test's own reference is the last one.
    DVPDMProxy::Release(command);
}

// A path that climbs out of the vault, points into the control folder, names a missing file or a
// folder, or is empty is refused. Release only runs if CheckOut returned.
TEST_F(Vault, AWorkingCopyIsMadeOnlyOfAFileInsideTheVault) {
    smallVault();
    put(".pdm/secret", "control");
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    for (const wchar_t* path : {L"../outside.grb", L".pdm/secret", L"missing.grb", L"Assembly", L""})
        EXPECT_THROW(DVPDMProxy::Release(dvpdm::CheckOut(path)), DVPDMExceptionProxy) << path;
    DVPDMWorkingCopyProxy* copy = dvpdm::CheckOut(L"plan.grb");
    EXPECT_TRUE(fs::exists(pal::path::toNative(copy->GetLocalPath())));
    DVPDMProxy::Release(copy);
}

// The system's own choice of a file: asked only while connected, it starts in the vault, and
// what is chosen is checked out; a file of elsewhere is refused.
TEST_F(Vault, AFileChosenInTheSystemsDialogIsCheckedOutAndOneOutsideTheVaultIsRefused) {
    smallVault();
    put("Configurations/Std.tws", "the standard");
    std::ofstream(root() / "elsewhere.tws") << "not the vault's";
    // Filter pairs of description and pattern are each ended by a null, with an extra null closing
    // the list.
    const wchar_t* filter = L"Configurations (*.tws)\0*.tws\0\0";
    EXPECT_EQ(dvpdm::ChooseFile(nullptr, L"Open", filter), nullptr) << "not connected";
    EXPECT_TRUE(journal("prompt").empty()) << "nothing is asked while not connected";

    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    // The reply is resolved against the folder the dialog opens in, the vault, and that file is
    // checked out into .pdm/work.
    answer(std::wstring(L"Configurations/Std.tws")); // taken from the folder the dialog shows
    DVPDMWorkingCopyProxy* copy = dvpdm::ChooseFile(nullptr, L"Open", filter);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pal::path::toNative(copy->GetLocalPath()),
              vault() / ".pdm" / "work" / "Configurations" / "Std.tws");
    EXPECT_EQ(pal::test::readFile(pal::path::toNative(copy->GetLocalPath())), "the standard");
    DVPDMProxy::Release(copy);
    const auto prompts = journal("prompt");
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back().get("caption"), "Open");

    // A cancel returns null without throwing, while files outside the vault or in its control
    // folder throw.
    answer(IDCANCEL);
    EXPECT_EQ(dvpdm::ChooseFile(nullptr, L"Open", filter), nullptr);
    answer(pal::path::fromNative(root() / "elsewhere.tws"));
    EXPECT_THROW(dvpdm::ChooseFile(nullptr, L"Open", filter), DVPDMExceptionProxy);
    answer(pal::path::fromNative(vault() / ".pdm" / "name"));
    EXPECT_THROW(dvpdm::ChooseFile(nullptr, L"Open", filter), DVPDMExceptionProxy) << "the control folder";
}

// The program starts in the person's Documents, beside the vault: a row's path is the vault's,
// never one under the current folder.
TEST_F(Vault, AWorkingCopyIsMadeOfTheVaultsFileWhateverTheCurrentFolder) {
    smallVault();
    put("Assembly/plan.grb", "the vault's");
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    const fs::path before = fs::current_path();
    // Moving the current folder to the vault's parent means a row path resolved against it would
    // name a file that does not exist there.
    fs::current_path(vault().parent_path());
    DVPDMWorkingCopyProxy* copy = nullptr;
    EXPECT_NO_THROW(copy = dvpdm::CheckOut(L"Assembly/plan.grb"));
    // The old current folder is restored before any ASSERT can end the test, so later tests are
    // not affected.
    fs::current_path(before);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pal::path::toNative(copy->GetLocalPath()), vault() / ".pdm" / "work" / "Assembly" / "plan.grb");
    std::ifstream made(pal::path::toNative(copy->GetLocalPath()));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "the vault's");
    DVPDMProxy::Release(copy);
}

// Each case must first succeed with no fail file, then throw once its operation is listed. The
// fail file is removed again so the next case starts clean.
TEST_F(Vault, EveryOperationTheVaultIsToldToFailThrowsAPdmFailure) {
    smallVault();
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    DVPDMPageProvider* provider = DVPDMWorkMix::Instance().GetPageProvider();
    DVPDMExplorerSource* source = DVPDMWorkMix::Instance().GetExplorerSource(DVPDMExplorerKind::Archives);
    const struct {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"page", [&] { DVPDMProxy::Release(provider->CreatePage(L"Start")); }},
        {"page-window",
         [&] {
             // The page is released on both paths, and a failure is rethrown so EXPECT_THROW still
             // sees it.
             DVPDMPage* page = provider->CreatePage(L"Start");
             try {
                 page->GetWindow();
             } catch (...) {
                 DVPDMProxy::Release(page);
                 throw;
             }
             DVPDMProxy::Release(page);
         }},
        {"descriptor",
         [&] {
             DVPDMPage* page = provider->CreatePage(L"Start");
             try {
                 DVPDMProxy::Release(page->GetDescriptor());
             } catch (...) {
                 DVPDMProxy::Release(page);
                 throw;
             }
             DVPDMProxy::Release(page);
         }},
        {"explorer", [&] { DVPDMProxy::Release(source->CreateExplorer()); }},
        {"checkout", [&] { DVPDMProxy::Release(dvpdm::CheckOut(L"plan.grb")); }},
    };
    for (const auto& c : cases) {
        EXPECT_NO_THROW(c.call()) << c.operation;
        failing(std::string(c.operation) + "\n");
        EXPECT_THROW(c.call(), DVPDMExceptionProxy) << c.operation;
        fs::remove(vault() / ".pdm" / "fail");
    }
    // The source and provider are held across every case and released only at the end.
    DVPDMProxy::Release(source);
    DVPDMProxy::Release(provider);
}

// ReportError shows the failure's text in a single message box and returns the scripted answer
// IDOK. Only prompts of kind MessageBox are counted.
TEST_F(Vault, AFailureTellsThePersonInOneMessageBox) {
    answer(IDOK);
    DVPDMExceptionProxy failure("The vault refused the page");
    EXPECT_EQ(failure.ReportError(), IDOK);
    std::vector<pal::journal::Entry> boxes;
    for (const pal::journal::Entry& prompt : journal("prompt"))
        if (prompt.get("kind") == "MessageBox")
            boxes.push_back(prompt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].get("text").find("The vault refused the page"), std::string::npos);
}

TEST_F(Vault, APageGivesItsCaptionAndAWindowThatGoesWithIt) {
    smallVault();
    // The page caption is the caption file's first line without its newline.
    put(".pdm/caption", "Works archive home\n");
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    DVPDMPageProvider* provider = DVPDMWorkMix::Instance().GetPageProvider();
    DVPDMPage* page = provider->CreatePage(L"Start");
    DVPDMProxy::Release(provider);
    const HWND window = page->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(page->GetWindow(), window) << "one window a page";
    DVPDMPageDescriptor* descriptor = page->GetDescriptor();
    EXPECT_EQ(descriptor->GetCaption(), L"Works archive home");
    EXPECT_NE(descriptor->GetIcon(), nullptr);
    // An AddRef matched by a Release leaves the count where it was, so the final Release below is
    // the last one.
    DVPDMProxy::AddRef(descriptor);
    DVPDMProxy::Release(descriptor);
    EXPECT_EQ(descriptor->References(), 1);
    DVPDMProxy::Release(descriptor);
    DVPDMProxy::Release(page);
    // The page's window is destroyed when the page's last reference goes.
    EXPECT_FALSE(::IsWindow(window));
}

// A reference control shows the vault file its reference names, whatever the case or braces of
// the reference; one the vault does not know names nothing; none is given while disconnected.
TEST_F(Vault, AReferenceControlShowsTheObjectItsReferenceNamesAndItsWindowGoesWhenItCloses) {
    smallVault();
    // The malformed second line names nothing. Looked up as a reference, it gives an empty path
    // like an unknown one.
    put(".pdm/references", "{0A1B2C3D-0000-4000-8000-00000000000F}\tAssembly/frame.grb\nnot a line\n");
    // While disconnected, no control is given even for a known reference.
    EXPECT_EQ(DVPDMWorkMix::Instance().GetReferenceControl(L"{0A1B2C3D-0000-4000-8000-00000000000F}"),
              nullptr);
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    const struct {
        const wchar_t* reference;
        const wchar_t* path;
        const wchar_t* caption;
    } cases[] = {
        {L"{0A1B2C3D-0000-4000-8000-00000000000F}", L"Assembly/frame.grb", L"frame.grb"},
        {L"0a1b2c3d-0000-4000-8000-00000000000f", L"Assembly/frame.grb", L"frame.grb"},
        {L"{0A1B2C3D-0000-4000-8000-000000000010}", L"", L""},
        {L"not a line", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pal::path::fromNative(fs::path(c.reference)));
        DVPDMReferenceControl* control = DVPDMWorkMix::Instance().GetReferenceControl(c.reference);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetPath(), c.path);
        EXPECT_EQ(control->GetCaption(), c.caption);
        // An icon is given only when a path was found, and the caller destroys it.
        HICON icon = control->GetIcon();
        EXPECT_EQ(icon != nullptr, *c.path != L'\0');
        if (icon != nullptr)
            ::DestroyIcon(icon);
        const HWND window = control->GetWindow();
        ASSERT_TRUE(::IsWindow(window));
        EXPECT_EQ(control->GetWindow(), window) << "one window a control";
        // Close destroys the window; the control is then released on its own.
        control->Close();
        EXPECT_FALSE(::IsWindow(window));
        DVPDMProxy::Release(control);
    }

    // Each step the vault is told to fail throws, and a control that goes takes its window along.
    DVPDMReferenceControl* control = DVPDMWorkMix::Instance().GetReferenceControl(L"x");
    const struct {
        const char* operation;
        std::function<void()> call;
    } failures[] = {
        {"reference", [] { DVPDMProxy::Release(DVPDMWorkMix::Instance().GetReferenceControl(L"x")); }},
        {"reference-window", [&] { control->GetWindow(); }},
        {"reference-close", [&] { control->Close(); }},
    };
    // Each operation fails once while listed, then the fail file is removed so the next case
    // starts clean.
    for (const auto& f : failures) {
        failing(std::string(f.operation) + "\n");
        EXPECT_THROW(f.call(), DVPDMExceptionProxy) << f.operation;
        fs::remove(vault() / ".pdm" / "fail");
    }
    // Here the control is released without Close, and its window still goes.
    const HWND window = control->GetWindow();
    DVPDMProxy::Release(control);
    EXPECT_FALSE(::IsWindow(window));
}

// The six-digit names p100000 to p109999 sort in the same order as their numbers, so the first and
// last rows are known.
TEST_F(Vault, TenThousandFilesListInTheArchivesWindowWhichAsksOnlyForTheRowsItDraws) {
    put(".pdm/name", "Big");
    for (int k = 0; k < 10000; ++k)
        put("Parts/p" + std::to_string(100000 + k) + ".grb", "");
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    DVPDMExplorerSource* source = DVPDMWorkMix::Instance().GetExplorerSource(DVPDMExplorerKind::Archives);
    DVPDMExplorer* explorer = source->CreateExplorer();
    DVPDMProxy::Release(source);
    ASSERT_EQ(explorer->Rows().size(), 10000u);
    EXPECT_EQ(explorer->Rows().front(), L"Parts/p100000.grb");
    EXPECT_EQ(explorer->Rows().back(), L"Parts/p109999.grb");

    // A 300 by 400 popup STATIC window serves as the parent for the explorer window.
    const HWND parent =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    const HWND window = explorer->CreateExplorerWindow(parent);
    ASSERT_NE(window, nullptr);
    // The list is the explorer window's first child, and it reports all 10000 rows.
    const HWND list = ::GetWindow(window, GW_CHILD);
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 10000);
    wchar_t text[64] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(list, LVM_GETITEMTEXTW, 9999, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"Parts/p109999.grb");

    // Close destroys the explorer window before the explorer is released, and the parent goes
    // last.
    explorer->Close();
    EXPECT_FALSE(::IsWindow(window));
    DVPDMProxy::Release(explorer);
    ::DestroyWindow(parent);
}

} // namespace

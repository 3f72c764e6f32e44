// What the browser's menu entries do to the model and to real folders: targets looked up
// before each act, folder trees imported, drawings made from prototypes, folders deleted to the
// trash, configurations saved and closed, PDM updates, and the libraries clipboard.
#include "rows_fixture.h"

#include "docbrowser/BrowserIcons.h"
#include "docbrowser/DataObject.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/LibraryImport.h"
#include "docbrowser/ReplaceDlg.h"

#include "DVPDMProxy/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/ClipboardManager.h"
#include "afx/oledata.h"
#include "pal/test/file_privileges.h"
#include "pal/test/idle_script_owner.h"
#include "pal/test/snapshot.h"
#include "win/ole/clipboard.h"
#include "xtp/ImageManager.h"

#include <algorithm>
#include <cstring>

namespace rows_test {
namespace {

using BrowserCommands = RowsTest;

// Describes a group as a sorted list, so tests don't depend on the order things were added. Each
// sub-group reads "Name{members,}", recursively and with a trailing comma, and each library
// appears by name, as in "Lib{A{A1,},B,}".
std::vector<std::wstring> membersOf(const ILibrariesGroup* group) {
    std::vector<std::wstring> out;
    for (std::size_t i = 0; i < group->GetSubGroupsCount(); ++i) {
        const ILibrariesGroup* g = group->GetSubGroup(i);
        std::wstring text = g->GetName() + L"{";
        for (const std::wstring& m : membersOf(g))
            text += m + L",";
        out.push_back(text + L"}");
    }
    for (std::size_t i = 0; i < group->GetLibrariesCount(); ++i)
        out.push_back(group->GetLibrary(i)->GetName());
    std::sort(out.begin(), out.end());
    return out;
}

// Both commands are built before either runs. Removing fastenersGroup together with its own
// sub-group removes each once, and the library command then finds its target gone with that
// sub-group and skips it.
TEST_F(BrowserCommands, TargetsAreLookedUpBeforeEachActAndOneGoneIsSkipped) {
    ILibrariesGroup* screws = fastenersGroup->AddSubGroup(CreateLibrariesGroup(L"Screws"));
    ILibrary* m3 = screws->AddLibrary(CreateLibrary(nuts.c_str()));
    // The group and its own sub-group and library chosen together: each goes once.
    LibrariesGroupMenuItems::Remove removeGroups(std::vector<ILibrariesGroup*>{fastenersGroup, screws});
    LibraryMenuItems::Remove removeLibrary(m3);
    removeGroups.Execute();
    EXPECT_EQ(membersOf(worksConfiguration), (std::vector<std::wstring>{L"Old"}));
    removeLibrary.Execute();
    // After Execute the command's target list drops the library that is no longer there.
    EXPECT_TRUE(removeLibrary.GetTargets().empty());
    // Removing a library from the model leaves its folder on disk.
    EXPECT_TRUE(fs::exists(fs::path(pal::text::toUtf8(bolts)))) << "removing leaves the folder";

    // Commands of one target do nothing with none or two.
    IConfiguration* works = worksConfiguration;
    emptyConfiguration->SetActive(true);
    // Single-target commands do nothing when given two targets, even the same one twice, or none.
    // Here works stays inactive and gets no sub-group.
    ConfigurationMenuItems::Active(std::vector<IConfiguration*>{works, works}).Execute();
    ConfigurationMenuItems::Active(std::vector<IConfiguration*>{}).Execute();
    EXPECT_FALSE(works->IsActive());
    LibrariesGroupMenuItems::AddGroup(std::vector<ILibrariesGroup*>{works, emptyConfiguration}).Execute();
    EXPECT_EQ(works->GetSubGroupsCount(), 0u);
    ConfigurationMenuItems::Active(works).Execute();
    EXPECT_TRUE(works->IsActive());
    // The cast picks the overload for a single ILibrariesGroup, so the command has exactly one
    // target.
    LibrariesGroupMenuItems::AddGroup(static_cast<ILibrariesGroup*>(works)).Execute();
    EXPECT_EQ(membersOf(works), (std::vector<std::wstring>{L"New group{}", L"Old"}));
}

TEST_F(BrowserCommands, OnlyPercentSTakesTheName) {
    // A catalogue with one entry mixing %d, %%, %n and %s.
    const fs::path catalogue = writeFile("Test.lng", "docs_menu.saving_config_error = %d%% of %s: %n %s\n");
    ASSERT_TRUE(Dravik::I18n::LoadCatalogue(pal::path::fromNative(catalogue).c_str()));
    // Both %s take the name, and %d, %% and %n are left exactly as written.
    EXPECT_EQ(FormatWithName("docs_menu.saving_config_error", L"Works"), L"%d%% of Works: %n Works");
}

// A folder with sub-folders becomes a group, and a folder without any becomes a library. A plain
// file such as top.grb adds nothing, and a name with a dot keeps it.
TEST_F(BrowserCommands, AFolderTreeBecomesGroupsAndLibraries) {
    for (const char* f : {"in/Lib/A/A1", "in/Lib/B", "in/Parts.old", "in/Loop/Sub"})
        fs::create_directories(root() / f);
    writeFile("in/Lib/top.grb", "x");
    // The link makes a loop: in/Loop/Sub/back points back to in/Loop.
    fs::create_directory_symlink(root() / "in/Loop", root() / "in/Loop/Sub/back");
    // The configuration gets a path so the imported library can be given a path relative to it.
    worksConfiguration->SetPath(pal::path::fromNative(root() / "Works.tws"));
    struct Case {
        const char* folder;
        std::vector<std::wstring> added;
    };
    const Case cases[] = {
        {"in/Lib", {L"Lib{A{A1,},B,}"}},
        {"in/Parts.old/", {L"Parts.old"}},
        // The link back up is a library of its own and is not listed again.
        {"in/Loop", {L"Loop{Sub{back,},}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ILibrariesGroup* into = emptyConfiguration->AddSubGroup(CreateLibrariesGroup(L"Into"));
        // A trailing "/" is added when the case names one, so the "in/Parts.old/" case checks that
        // a final separator changes nothing.
        ImportFolder(into, pal::path::fromNative(root() / c.folder) +
                               (std::string(c.folder).back() == '/' ? L"/" : L""));
        EXPECT_EQ(membersOf(into), c.added);
        // Each case imports into a fresh group, so only that case's results are compared.
        delete into;
    }
    // A library stores the form the model computes inside its configuration.
    ImportFolder(worksConfiguration, pal::path::fromNative(root() / "in/Parts.old"));
    ILibrary* partsOld = FindLibraryByName(worksConfiguration, L"Parts.old");
    ASSERT_NE(partsOld, nullptr);
    // The stored path is exactly the relative form, and the absolute form ends in "/".
    EXPECT_EQ(partsOld->GetPath(), GetLibraryRelativePath(partsOld));
    EXPECT_EQ(GetLibraryAbsolutePath(partsOld), pal::path::fromNative(root() / "in/Parts.old") + L"/");
}

// The drawing copies the prototype and takes the lowest free number, so a gap is filled first.
// With Part 1 and Part 2 present it is Part 3, and with only Part 2 present it is Part 1.
TEST_F(BrowserCommands, ANewDrawingTakesTheFirstFreeNumber) {
    writeFile("proto/Part.grb", "prototype");
    const std::wstring saved = GetSettings().files.prototypes[0];
    // The first prototype setting is pointed at a test file and restored at the end, so later
    // tests see the original setting.
    GetSettings().files.prototypes[0] = pal::path::fromNative(root() / "proto/Part.grb");
    struct Case {
        std::vector<std::string> present;
        std::string made;
    };
    const Case cases[] = {{{"Part 1.grb", "Part 2.grb"}, "Part 3.grb"}, {{"Part 2.grb"}, "Part 1.grb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        fs::remove_all(root() / "made");
        for (const std::string& p : c.present)
            writeFile("made/" + p, "x");
        FolderMenuItems::Part2D(folder("made")).Execute();
        EXPECT_EQ(pal::test::readFile(root() / "made" / c.made), "prototype");
    }
    GetSettings().files.prototypes[0] = saved;
}

TEST_F(BrowserCommands, DeletedFoldersClearOnlyThePathsOfFoldersThatWent) {
    // Two libraries of one folder: both point nowhere once it is in the trash.
    ILibrary* twin = fastenersGroup->AddLibrary(CreateLibrary(bolts.c_str()));
    // Both libraries pointing at the deleted folder get an empty path, not just the one the
    // command was built from.
    FolderMenuItems::Delete(bolts).Execute();
    EXPECT_FALSE(fs::exists(fs::path(pal::text::toUtf8(bolts))));
    EXPECT_EQ(journal("SHFileOperation").back().get("operation"), "3");
    EXPECT_EQ(boltsLibrary->GetPath(), L"");
    EXPECT_EQ(twin->GetPath(), L"");

    // Missing folders (and an empty text) call no shell at all.
    const std::size_t calls = journal("SHFileOperation").size();
    // A folder that no longer exists and an empty path are skipped before the shell is called, so
    // the number of calls is unchanged.
    FolderMenuItems::Delete(std::vector<std::wstring>{bolts, L""}).Execute();
    EXPECT_EQ(journal("SHFileOperation").size(), calls);

    // A deletion that cannot take the folder clears nothing.
    const std::wstring kept = nutsLibrary->GetPath();
    // Without write permission on the parent and without file privileges the deletion fails. In
    // that case nuts keeps both its folder and its path. The permission is given back afterwards
    // so the fixture can clean up.
    fs::permissions(root() / "lib", fs::perms::owner_write, fs::perm_options::remove);
    {
        pal::test::WithoutFilePrivileges unprivileged;
        FolderMenuItems::Delete(nuts).Execute();
    }
    fs::permissions(root() / "lib", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(fs::exists(fs::path(pal::text::toUtf8(nuts))));
    EXPECT_EQ(nutsLibrary->GetPath(), kept);
}

// "Two" has its path in a folder that does not exist, so it is the one that cannot be saved.
TEST_F(BrowserCommands, ClosingAsksOnceForTheOneThatCannotBeSavedAndNoKeepsIt) {
    ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
    GlobalCfgGroup().Clear();
    std::vector<IConfiguration*> three;
    for (const char* name : {"One", "Two", "Three"}) {
        auto c = std::make_unique<IConfiguration>(pal::text::fromUtf8(name));
        c->SetPath(std::string(name) == "Two" ? pal::path::fromNative(root() / "missing" / "Two.tws")
                                              : pal::path::fromNative(root() / (std::string(name) + ".tws")));
        three.push_back(GlobalCfgGroup().Add(std::move(c)));
    }
    // A failed save is told and the next is saved all the same.
    answer(IDOK);
    // Answered with OK, the failed save of Two is reported, and Three is still written afterwards.
    ConfigurationMenuItems::Save(three).Execute();
    EXPECT_TRUE(fs::exists(root() / "Three.tws"));
    answer(IDNO);
    // Closing prompts once, naming "Two" with Yes and No buttons, so the second prompt overall is
    // that question. Answering No keeps Two open while One and Three close.
    ConfigurationMenuItems::Close(three).Execute();
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[1].get("text").find("\"Two\""), std::string::npos);
    EXPECT_EQ(prompts[1].get("flags"), std::to_string(MB_YESNO));
    ASSERT_EQ(GlobalCfgGroup().GetCount(), 1u);
    EXPECT_EQ(GlobalCfgGroup().GetAt(0)->GetName(), L"Two");
}

TEST_F(BrowserCommands, APdmFailureIsToldOnceAndEndsTheUpdate) {
    dvpdm::test::clearScript();
    dvpdm::test::setWorkMixEnabled(true);
    worksConfiguration->SetPath(pal::path::fromNative(root() / "Works.tws"));
    emptyConfiguration->SetPath(pal::path::fromNative(root() / "Empty.tws"));
    // Only the works configuration's file is scripted to fail its update.
    dvpdm::test::FileScript failing = dvpdm::test::knownPath(worksConfiguration->GetPath());
    failing.failUpdate = true;
    dvpdm::test::addFile(failing);
    dvpdm::test::addFile(dvpdm::test::knownPath(emptyConfiguration->GetPath()));
    answer(IDOK);
    // One prompt and a single "update" call show that the first failure is reported and ends the
    // run before the empty configuration is updated.
    ConfigurationMenuItems::Update(std::vector<IConfiguration*>{worksConfiguration, emptyConfiguration})
        .Execute();
    EXPECT_EQ(journal("prompt").size(), 1u);
    const auto calls = dvpdm::test::calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::wstring& c) { return c.rfind(L"update", 0) == 0; }),
              1);
    // Libraries: each known folder is updated.
    dvpdm::test::addFile(dvpdm::test::knownPath(bolts));
    // Only the bolts folder is known to PDM, so the last call is the update of that folder.
    LibraryMenuItems::Update(std::vector<ILibrary*>{boltsLibrary, nutsLibrary}).Execute();
    EXPECT_EQ(dvpdm::test::calls().back(), L"update folder " + bolts + L" 0");
    dvpdm::test::setWorkMixEnabled(false);
    dvpdm::test::clearScript();
}

// Every occurrence is replaced, left to right and without overlap: "aaa" with "aa" replaced by "b"
// gives "ba". "Old" does not match "old", and an empty search text leaves the text unchanged.
TEST_F(BrowserCommands, ReplacingInPathsIsCaseSensitiveAndLeavesAnEmptyFindAlone) {
    struct Case {
        const wchar_t* text;
        const wchar_t* what;
        const wchar_t* with;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"/old/parts/old/", L"old", L"new", L"/new/parts/new/"},
        {L"/Old/old", L"old", L"x", L"/Old/x"},
        {L"aaa", L"aa", L"b", L"ba"},
        {L"/lib/", L"", L"x", L"/lib/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.what, c.with), c.result) << pal::text::toUtf8(c.text);
}

// The bytes of the clipboard's block under a format, or none.
std::optional<std::vector<std::uint8_t>> clipboardBytes(UINT format) {
    // Empty when the clipboard cannot be opened or holds no block under the format. Otherwise the
    // bytes are copied out before the clipboard closes.
    std::optional<std::vector<std::uint8_t>> out;
    if (!::OpenClipboard(nullptr))
        return out;
    if (HANDLE block = ::GetClipboardData(format)) {
        const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(block));
        out.emplace(p, p + ::GlobalSize(block));
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return out;
}

// Emptying the clipboard first leaves this format as its only content. SetClipboardData hands the
// block to the clipboard, so it is not freed here.
void putOnClipboard(UINT format, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty())
        std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    ::SetClipboardData(format, block);
    ::CloseClipboard();
}

// The payload is an 8-byte little-endian count followed by 16 bytes per identifier. An empty copy
// is eight zero bytes, and two groups give 8 + 32 bytes with a count of 2.
TEST_F(BrowserCommands, ThePayloadIsACountAndTheIdentifiersInMemoryOrder) {
    auto& clipboard = LibrariesClipboard::Instance();
    ASSERT_TRUE(clipboard.Copy(std::vector<ILibrary*>{}));
    EXPECT_EQ(clipboardBytes(LibrariesClipboard::LibraryFormat()), (std::vector<std::uint8_t>(8, 0)));
    ASSERT_TRUE(clipboard.Copy(std::vector<ILibrariesGroup*>{fastenersGroup, worksConfiguration}));
    const auto bytes = clipboardBytes(LibrariesClipboard::GroupFormat());
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 8u + 32u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + 8),
              (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}));
    const auto& id = fastenersGroup->GetGuid().bytes;
    // Each identifier appears in its in-memory GUID layout: its first three fields are
    // byte-reversed relative to the bytes array and the last eight bytes stay in order.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin() + 8, bytes->begin() + 24),
              (std::vector<std::uint8_t>{id[3], id[2], id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9],
                                         id[10], id[11], id[12], id[13], id[14], id[15]}));
    // Copying groups replaces the earlier library data, so nothing is left under the library
    // format.
    EXPECT_FALSE(
        clipboardBytes(LibrariesClipboard::LibraryFormat()).value_or(std::vector<std::uint8_t>{}).size());
}

TEST_F(BrowserCommands, ACopyPastesAgainAndAgainACutOnce) {
    auto& clipboard = LibrariesClipboard::Instance();
    ILibrariesGroup* a = emptyConfiguration->AddSubGroup(CreateLibrariesGroup(L"A"));
    ILibrariesGroup* b = emptyConfiguration->AddSubGroup(CreateLibrariesGroup(L"B"));
    // A copy can be pasted any number of times. Each paste adds new libraries with the same names,
    // and the originals stay where they were.
    LibraryMenuItems::Copy(std::vector<ILibrary*>{boltsLibrary, nutsLibrary}).Execute();
    EXPECT_TRUE(LibrariesGroupMenuItems::Paste(a).GetEnabled());
    LibrariesGroupMenuItems::Paste(a).Execute();
    LibrariesGroupMenuItems::Paste(b).Execute();
    EXPECT_EQ(membersOf(a), (std::vector<std::wstring>{L"Bolts", L"Nuts"}));
    EXPECT_EQ(membersOf(b), (std::vector<std::wstring>{L"Bolts", L"Nuts"}));
    EXPECT_NE(a->GetLibrary(0), boltsLibrary);
    EXPECT_EQ(membersOf(fastenersGroup), (std::vector<std::wstring>{L"Bolts", L"Nuts"})) << "the copied stay";

    // A cut pastes once and moves the library itself. After that, pasting is disabled and a direct
    // Paste returns false, leaving b unchanged.
    LibraryMenuItems::Cut(oldLibrary).Execute();
    LibrariesGroupMenuItems::Paste(a).Execute();
    EXPECT_EQ(oldLibrary->GetParent(), a) << "a cut moves";
    EXPECT_FALSE(LibrariesGroupMenuItems::Paste(b).GetEnabled());
    EXPECT_FALSE(clipboard.Paste(b));
    EXPECT_EQ(b->GetLibrariesCount(), 2u);

    // Something else on the clipboard: a waiting copy finds nothing to paste.
    LibraryMenuItems::Copy(boltsLibrary).Execute();
    // Once other data is on the clipboard, the waiting copy finds nothing to paste.
    Dravik::ClipboardManager::setText(nullptr, L"text");
    EXPECT_FALSE(LibrariesGroupMenuItems::Paste(b).GetEnabled());
}

TEST_F(BrowserCommands, DropsOnGroupsCopyOrMoveAndRefuseWhatCannotBeRead) {
    auto& clipboard = LibrariesClipboard::Instance();
    ILibrariesGroup* target = emptyConfiguration->AddSubGroup(CreateLibrariesGroup(L"Target"));
    ILibrariesGroup* inner = fastenersGroup->AddSubGroup(CreateLibrariesGroup(L"Inner"));
    // Puts the dragged group on the clipboard, reads it back as a data object and asks for the
    // effect, dropping only when the effect is not none.
    const auto dropGroup = [&](ILibrariesGroup* dragged, ILibrariesGroup* onto, DWORD keys) {
        clipboard.Copy(std::vector<ILibrariesGroup*>{dragged});
        COleDataObject data;
        data.AttachClipboard();
        const DROPEFFECT effect = clipboard.GetDropEffectOnGroup(&data, keys, onto);
        if (effect != DROPEFFECT_NONE) {
            EXPECT_TRUE(clipboard.DropOnGroup(&data, onto, effect));
        }
        return effect;
    };
    // A plain drag adds an empty group of the name; Ctrl moves the group itself.
    EXPECT_EQ(dropGroup(fastenersGroup, target, 0), DROPEFFECT_COPY);
    EXPECT_EQ(membersOf(target), (std::vector<std::wstring>{L"Fasteners{}"}));
    EXPECT_EQ(dropGroup(fastenersGroup, target, MK_CONTROL), DROPEFFECT_MOVE);
    EXPECT_EQ(fastenersGroup->GetParent(), target);
    // Not into itself or below itself.
    EXPECT_EQ(dropGroup(fastenersGroup, inner, MK_CONTROL), DROPEFFECT_NONE);
    COleDataObject data;
    data.AttachClipboard();
    // Forcing a move of a group into its own sub-group is refused too, and the parent stays
    // target.
    clipboard.DropOnGroup(&data, inner, DROPEFFECT_MOVE);
    EXPECT_EQ(fastenersGroup->GetParent(), target);

    // Blocks any program may leave under the names: short, a count that does not fit, a count
    // of none.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool taken;
    };
    // The count's high bytes are set so it far exceeds the single identifier the block holds.
    std::vector<std::uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    huge.resize(8 + 16, 0);
    const Case cases[] = {
        {"short", {1, 0, 0}, false},
        {"count past the block", huge, false},
        {"one more byte", std::vector<std::uint8_t>(8 + 16 + 1, 0), false},
        {"none", std::vector<std::uint8_t>(8, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putOnClipboard(LibrariesClipboard::LibraryFormat(), c.bytes);
        COleDataObject offered;
        offered.AttachClipboard();
        const std::vector<std::wstring> before = membersOf(target);
        // Every malformed block is refused. A count of zero is accepted, but like the rest it adds
        // nothing to the target.
        EXPECT_EQ(clipboard.DropOnGroup(&offered, target, DROPEFFECT_COPY), c.taken);
        EXPECT_EQ(membersOf(target), before);
    }
    // Data of neither format is no drop at all.
    Dravik::ClipboardManager::setText(nullptr, L"text");
    COleDataObject text;
    text.AttachClipboard();
    EXPECT_EQ(clipboard.GetDropEffectOnGroup(&text, 0, target), DROPEFFECT_NONE);
    EXPECT_FALSE(clipboard.DropOnGroup(&text, target, DROPEFFECT_COPY));
}

} // namespace
} // namespace rows_test

namespace rows_test {
namespace {

// The modal dialogs of the commands, driven as a person would from their owner, the main window.
class BrowserDialogs : public RowsTest {
protected:
    // An owner window is made the application's main window so the commands' modal dialogs open
    // over it. The script steps then run on each dialog.
    void SetUp() override {
        RowsTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), nullptr, 0));
        app.m_pMainWnd = &owner;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        owner.DestroyWindow();
        RowsTest::TearDown();
    }
    // Sets a control's text directly, as typing would leave it.
    static void type(HWND dialog, int id, const wchar_t* text) {
        ::SetWindowTextW(::GetDlgItem(dialog, id), text);
    }
    // BM_CLICK acts as a press of the button, which ends a modal dialog on OK or Cancel.
    static void click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    CWinApp app;
    pal::test::IdleScriptOwner owner;
};

TEST_F(BrowserDialogs, ReplaceChangesEveryChosenLibrarysPathOnlyOnOk) {
    boltsLibrary->SetPath(L"/old/Bolts/");
    nutsLibrary->SetPath(L"/old/Nuts/old/");
    owner.script = {[&](HWND d) {
        type(d, CReplaceDlg::kFindWhat, L"old");
        type(d, CReplaceDlg::kReplaceWith, L"new");
        ::UpdateWindow(d);
        EXPECT_TRUE(pal::test::keepSnapshot(pal::test::snapshot(d), "replace_in_paths_dialog"));
        click(d, IDCANCEL);
    }};
    // With Cancel chosen, no path changes.
    LibraryMenuItems::Replace(std::vector<ILibrary*>{boltsLibrary, nutsLibrary}).Execute();
    EXPECT_EQ(boltsLibrary->GetPath(), L"/old/Bolts/") << "cancelled";
    // The step position is set back to the start before the new script is given.
    owner.next = 0;
    owner.script = {[&](HWND d) {
        type(d, CReplaceDlg::kFindWhat, L"old");
        type(d, CReplaceDlg::kReplaceWith, L"new");
        click(d, IDOK);
    }};
    // With OK, every occurrence of "old" in each chosen path is replaced, "/old/Nuts/old/"
    // included.
    LibraryMenuItems::Replace(std::vector<ILibrary*>{boltsLibrary, nutsLibrary}).Execute();
    EXPECT_EQ(boltsLibrary->GetPath(), L"/new/Bolts/");
    EXPECT_EQ(nutsLibrary->GetPath(), L"/new/Nuts/new/");
}

TEST_F(BrowserDialogs, PropertiesEditedReachTheFile) {
    const std::wstring path = bolts + L"a.grb";
    owner.script = {[&](HWND d) {
        type(d, 1301, L"Hex bolt");
        type(d, 1303, L"Eva Lind");
        click(d, IDOK);
    }};
    // Fields 1301 and 1303 are typed and confirmed with OK. The values must reach the file itself,
    // and properties that were not edited keep their values.
    DocumentMenuItems::Properties(path).Execute();
    const CDVPropertySet read = Dravik::DravikDocument2::ReadProperties(path.c_str());
    EXPECT_EQ(read.GetTitle(), L"Hex bolt");
    EXPECT_EQ(read.GetAuthor(), L"Eva Lind");
    EXPECT_EQ(read.GetCompany(), L"Works Ltd") << "the rest as it was";
    // Two drawings chosen: no dialog at all.
    DocumentMenuItems::Properties(std::vector<std::wstring>{path, path}).Execute();
}

} // namespace
} // namespace rows_test

namespace rows_test {
namespace {

// A movable block holding exactly the bytes, with no terminator added.
HGLOBAL blockOf(const std::string& bytes) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    return block;
}

// Reads the block's whole GlobalSize as bytes.
std::string bytesOf(HGLOBAL block) {
    const auto* p = static_cast<const char*>(::GlobalLock(block));
    std::string out(p, ::GlobalSize(block));
    ::GlobalUnlock(block);
    return out;
}

// With fRelease TRUE the object takes ownership of the block. With FALSE it keeps its own copy,
// which is why the test frees lent right after the call.
TEST(DataObject, AnswersAsADataObjectOfItsEntries) {
    IDataObject* object = CDataObject::Create();
    FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC drop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    EXPECT_EQ(object->GetData(&text, &medium), DV_E_FORMATETC) << "no entry yet";
    EXPECT_EQ(object->SetData(nullptr, &medium, TRUE), E_INVALIDARG);
    EXPECT_EQ(object->SetData(&text, nullptr, TRUE), E_INVALIDARG);

    // Given with the flag, the object owns the block; without, it keeps a copy of its own.
    STGMEDIUM owned{};
    owned.tymed = TYMED_HGLOBAL;
    owned.hGlobal = blockOf("owned");
    ASSERT_EQ(object->SetData(&text, &owned, TRUE), S_OK);
    STGMEDIUM lent{};
    lent.tymed = TYMED_HGLOBAL;
    lent.hGlobal = blockOf("lent");
    ASSERT_EQ(object->SetData(&drop, &lent, FALSE), S_OK);
    ::GlobalFree(lent.hGlobal);

    struct Case {
        FORMATETC asked;
        HRESULT query;
        std::string served;
    };
    // The medium type is matched as a bit mask: asking with extra bits alongside TYMED_HGLOBAL
    // succeeds, while asking without it fails. A different aspect or a format that was never set
    // also fails.
    const Case cases[] = {
        {text, S_OK, "owned"},
        {drop, S_OK, "lent"},
        {{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | 4}, S_OK, "owned"},
        {{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, 4}, DV_E_FORMATETC, ""},
        {{CF_UNICODETEXT, nullptr, 2, -1, TYMED_HGLOBAL}, DV_E_FORMATETC, ""},
        {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC, ""},
    };
    for (const Case& c : cases) {
        FORMATETC asked = c.asked;
        EXPECT_EQ(object->QueryGetData(&asked), c.query);
        STGMEDIUM out{};
        EXPECT_EQ(object->GetData(&asked, &out), c.query);
        if (c.query == S_OK) {
            EXPECT_EQ(out.tymed, TYMED_HGLOBAL);
            EXPECT_EQ(out.pUnkForRelease, nullptr);
            // Each GetData hands out a new block with no release object, so the caller frees it
            // with ReleaseStgMedium.
            EXPECT_NE(out.hGlobal, owned.hGlobal) << "a copy is handed out";
            EXPECT_EQ(bytesOf(out.hGlobal), c.served);
            ReleaseStgMedium(&out);
        }
    }
    STGMEDIUM here{};
    EXPECT_EQ(object->GetDataHere(&text, &here), DV_E_FORMATETC);
    FORMATETC canonical = text;
    canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(&here);
    // Even while refusing, the call clears the output's target device.
    EXPECT_EQ(object->GetCanonicalFormatEtc(&text, &canonical), E_NOTIMPL);
    EXPECT_EQ(canonical.ptd, nullptr);

    IEnumFORMATETC* formats = nullptr;
    // The enumerator lists the formats in the order they were set.
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[3]{};
    ULONG count = 0;
    formats->Next(3, listed, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(listed[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(listed[1].cfFormat, CF_HDROP);
    formats->Release();
    // Any direction other than DATADIR_GET is not implemented.
    EXPECT_EQ(object->EnumFormatEtc(2, &formats), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(object->DAdvise(&text, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);

    void* same = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, &same), S_OK);
    EXPECT_EQ(same, object);
    EXPECT_EQ(object->QueryInterface(IID_IStream, &same), E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IDataObject, nullptr), E_INVALIDARG);
    // The count started at 1 from Create and rose to 2 with the IUnknown query, so AddRef gives 3.
    // The releases then count back down to 0.
    EXPECT_EQ(object->AddRef(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

} // namespace
} // namespace rows_test

namespace rows_test {
namespace {

TEST(MenuIcons, EveryMenuEntrysPictureIsLoadedUnderItsIconId) {
    CXTPImageManager images;
    // The loader reports 33 pictures, one for each id listed below.
    ASSERT_EQ(LoadContextMenuIcons(images), 33);
    for (const unsigned id :
         {1026u,  1077u,  1032u,  8011u, 1113u,  8002u, 1735u, 43207u, 1059u, 1736u,  4309u,
          1029u,  1093u,  1119u,  1109u, 1912u,  1201u, 1127u, 1231u,  1232u, 4302u,  446u,
          40817u, 40819u, 40818u, 1001u, 40820u, 1065u, 1064u, 2044u,  2043u, 40753u, 40754u})
        EXPECT_NE(images.GetImage(id, 16), nullptr) << id;
    EXPECT_EQ(images.GetImage(1459, 16), nullptr) << "the Update picture goes under 43207 only";
}

} // namespace
} // namespace rows_test

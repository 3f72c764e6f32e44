// User commands: the collection's ids and order, what the profile keeps of each kind, command-file
// bodies and the library form of paths.
#include "ribbon/UserCommands.h"

#include "Compression/Streams.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DocumentsMenu.h"
#include "pal/path.h"
#include "win/system/registry.h"

#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Docs = DocumentsMenu;

// Sandboxed fixture with its own application key, so the profile values written below land under
// sectionKey. The global configuration group is cleared before and after each test, so libraries
// from addLibrary do not carry over.
class UserCommands : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        DravikProfileManager::SetApplicationKey(L"Software\\Dravik\\UserCommandsTest");
        Docs::GlobalCfgGroup().Clear();
    }
    void TearDown() override {
        Docs::GlobalCfgGroup().Clear();
        SandboxTest::TearDown();
    }

    // A configuration with one library of the folder (created); the library's absolute path.
    std::wstring addLibrary(const std::wstring& folderName) {
        const fs::path folder =
            pal::path::toNative(pal::path::fromNative(root() / "libs") + L"/" + folderName);
        fs::create_directories(folder);
        auto configuration = std::make_unique<Docs::IConfiguration>(L"Parts");
        configuration->SetPath(pal::path::fromNative(root() / "Parts.tws"));
        Docs::IConfiguration* added = Docs::GlobalCfgGroup().Add(std::move(configuration));
        added->AddLibrary(Docs::CreateLibrary(pal::path::fromNative(folder).c_str()));
        // Tests append file names straight to this path, as in library + L"Bolt.grb", and
        // MakeLibraryPath turns such a path back into <Fasteners>Bolt.grb.
        return Docs::GetLibraryAbsolutePath(added->GetLibrary(0));
    }

    // Lists the ids in the collection's order and checks that each command's own id field matches
    // the id it is filed under.
    static std::vector<UINT> ids(const CDVUserCommands& commands) {
        std::vector<UINT> list;
        for (const auto& [id, command] : commands.GetCommands()) {
            EXPECT_EQ(command->id, id);
            list.push_back(id);
        }
        return list;
    }

    // Asks first for the size in bytes, then reads. The size includes the terminator, which substr
    // trims. A missing value reads as <missing>, so its absence can be compared like any other
    // string.
    static std::wstring readString(const std::wstring& key, const wchar_t* name) {
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS)
            return L"<missing>";
        std::wstring text(size / sizeof(wchar_t), L'\0');
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &size);
        return text.substr(0, text.find(L'\0'));
    }
    // Checks only that a value of any type exists; no data is read.
    static bool hasValue(const std::wstring& key, const wchar_t* name) {
        return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }
    static DWORD readDword(const std::wstring& key, const wchar_t* name) {
        // value keeps its starting number when the read fails, so a missing value differs from a
        // stored zero.
        DWORD value = 0xDEAD, size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }
    // The default section matches the name the tests pass to SaveUserCommands and
    // LoadUserCommands.
    static std::wstring sectionKey(const wchar_t* section = L"UserCommands") {
        return DravikProfileManager::GetApplicationKey() + L"\\" + section;
    }
};

// An open-file command whose File is the prompt plus .grb; id 0 lets AddUserCommand choose the id.
std::unique_ptr<CDVUserCommand> fileCommand(const wchar_t* prompt, UINT id = 0) {
    auto command = std::make_unique<CDVOpenFileUserCommand>();
    command->Prompt = prompt;
    command->File = std::wstring(prompt) + L".grb";
    command->id = id;
    return command;
}

TEST_F(UserCommands, TheCollectionKeepsTheOrderOfItsHashBucketsNewestFirst) {
    CDVUserCommands commands;
    for (int k = 0; k < 10; ++k) {
        std::unique_ptr<CDVUserCommand> command = fileCommand(L"c");
        // Each add without an id takes the next id in turn, 37000 through 37009.
        ASSERT_EQ(commands.AddUserCommand(command), 37000u + k);
    }
    // A free id given by the caller is kept as it is.
    std::unique_ptr<CDVUserCommand> sameBucket = fileCommand(L"late", 37026);
    ASSERT_EQ(commands.AddUserCommand(sameBucket), 37026u);
    // Buckets 0, 0, 1, 2, 3, 6, 7, 8, 12, 13, 14: 37026 shares bucket 0 with 37009 and, being
    // newer, comes first.
    EXPECT_EQ(ids(commands), (std::vector<UINT>{37026, 37009, 37006, 37003, 37000, 37008, 37005, 37002, 37007,
                                                37004, 37001}));
    // Removing succeeds once. A second Remove of the same id returns false, and 10 of the 11
    // commands remain.
    ASSERT_TRUE(commands.Remove(37003));
    EXPECT_FALSE(commands.Remove(37003));
    EXPECT_EQ(commands.GetCount(), 10u);
    EXPECT_EQ(commands.Find(37003), nullptr);
}

TEST_F(UserCommands, EveryKindComesBackFromTheProfileWithCyrillicAndLongPathsAndLibraryTwins) {
    const std::wstring library = addLibrary(L"Крепёж");
    // 300 characters, longer than MAX_PATH, to show that strings are stored whole.
    const std::wstring longName(300, L'ж');
    const std::wstring inLibrary = library + L"Болт М8.grb";

    CDVUserCommands saved;
    std::vector<std::unique_ptr<CDVUserCommand>> made;
    // made[k] holds type k + 1, and the static casts below rely on that: 1 macro, 2 program, 3
    // file, 4 folder, 5 library, 6 fragment, 7 new document.
    for (int type = 1; type <= 7; ++type)
        made.push_back(CreateUserCommand(type));
    // Types outside 1 to 7 make no command.
    EXPECT_EQ(CreateUserCommand(0), nullptr);
    EXPECT_EQ(CreateUserCommand(8), nullptr);
    auto& macro = static_cast<CDVMacroUserCommand&>(*made[0]);
    macro.Macro = L"Макрос " + longName;
    auto& app = static_cast<CDVExternalAppUserCommand&>(*made[1]);
    app.App = library + L"Программа.exe";
    app.Args = L"\"с пробелом\" -x";
    app.Wait = true;
    static_cast<CDVOpenFileUserCommand&>(*made[2]).File = L"C:\\" + longName + L"\\Чертёж.grb";
    static_cast<CDVOpenFolderUserCommand&>(*made[3]).Folder = library;
    auto& openLibrary = static_cast<CDVOpenLibraryUserCommand&>(*made[4]);
    openLibrary.Library = L"Крепёж";
    openLibrary.Mode = 2;
    static_cast<CDVFragmentUserCommand&>(*made[5]).Path = inLibrary;
    static_cast<CDVCreateDocumentUserCommand&>(*made[6]).Prototype = L"C:\\Шаблоны\\Деталь.grb";
    for (auto& command : made) {
        command->Prompt = L"Команда " + std::to_wstring(command->GetType());
        command->Tooltip = longName;
        // Only the fragment's icon lies inside the library, so only it should get an IconInLibrary
        // twin; icon.ico gets none.
        command->Icon = command->GetType() == CDVUserCommand::kFragment ? inLibrary : L"icon.ico";
        ASSERT_NE(saved.AddUserCommand(command), 0u);
    }
    saved.SaveUserCommands(L"UserCommands");

    // The strings are stored whole, and a path inside a library also in the library's form.
    EXPECT_EQ(readDword(sectionKey(), L"Count"), 7u);
    const auto& list = saved.GetCommands();
    // Subkeys Command0, Command1, ... follow the collection's order, so list[k] is the command
    // stored under Command k.
    for (size_t k = 0; k < list.size(); ++k) {
        const std::wstring key = sectionKey() + L"\\Command" + std::to_wstring(k);
        const CDVUserCommand& command = *list[k].second;
        EXPECT_EQ(readDword(key, L"Type"), static_cast<DWORD>(command.GetType()));
        EXPECT_EQ(readDword(key, L"ID"), command.id);
        EXPECT_EQ(readString(key, L"Tooltip"), longName);
        const bool iconInLibrary = command.GetType() == CDVUserCommand::kFragment;
        EXPECT_EQ(readString(key, L"IconInLibrary"), iconInLibrary ? L"<Крепёж>Болт М8.grb" : L"<missing>");
        if (command.GetType() == CDVUserCommand::kExternalApp) {
            // A program path inside the library is also stored as the library name in angle
            // brackets followed by the rest of the path.
            EXPECT_EQ(readString(key, L"AppInLibrary"), L"<Крепёж>Программа.exe");
        }
        if (command.GetType() == CDVUserCommand::kOpenFile) {
            EXPECT_FALSE(hasValue(key, L"FileInLibrary"));
        }
    }

    CDVUserCommands loaded;
    ASSERT_TRUE(loaded.LoadUserCommands(L"UserCommands"));
    ASSERT_EQ(loaded.GetCount(), 7u);
    // What each command keeps, compared through its stream record, which holds every field.
    for (const auto& [id, command] : saved.GetCommands()) {
        const CDVUserCommand* back = loaded.Find(id);
        ASSERT_NE(back, nullptr) << id;
        EXPECT_EQ(back->GetType(), command->GetType());
        // Both sides are written through the same stream record, so equal bytes mean every field
        // came back.
        dvio::MemoryWriteStream a, b;
        ASSERT_TRUE(command->Write(a));
        ASSERT_TRUE(back->Write(b));
        EXPECT_EQ(a.Bytes(), b.Bytes()) << command->GetType();
    }
    // Loading keeps the saved order, not just the ids.
    EXPECT_EQ(ids(loaded), ids(saved));
}

TEST_F(UserCommands, AMovedLibraryKeepsItsCommandsThroughTheTwin) {
    const std::wstring library = addLibrary(L"Parts");
    CDVUserCommands saved;
    std::unique_ptr<CDVUserCommand> fragment = std::make_unique<CDVFragmentUserCommand>(library + L"Nut.grb");
    ASSERT_EQ(saved.AddUserCommand(fragment), 37000u);
    saved.SaveUserCommands(L"UserCommands");

    const fs::path moved = root() / "moved" / "Parts";
    fs::create_directories(moved);
    // The library's path changes while the old folder still exists. The loaded path follows the
    // new place, so the twin wins over the stored absolute path.
    Docs::GlobalCfgGroup().GetAt(0)->GetLibrary(0)->SetPath(pal::path::fromNative(moved));
    CDVUserCommands loaded;
    ASSERT_TRUE(loaded.LoadUserCommands(L"UserCommands"));
    const auto* back = static_cast<const CDVFragmentUserCommand*>(loaded.Find(37000));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Path,
              Docs::GetLibraryAbsolutePath(Docs::GlobalCfgGroup().GetAt(0)->GetLibrary(0)) + L"Nut.grb");
}

// The first save writes Count 5 and Command0 to Command4. The second writes Count 3 and leaves
// Command3 and Command4 in place, and loading reads only as many as Count says.
TEST_F(UserCommands, SavingFewerCommandsLeavesTheOldSubkeysBeyondTheCount) {
    CDVUserCommands commands;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) {
        std::unique_ptr<CDVUserCommand> command = fileCommand(name);
        ASSERT_NE(commands.AddUserCommand(command), 0u);
    }
    commands.SaveUserCommands(L"UserCommands");
    commands.Remove(37003);
    commands.Remove(37004);
    commands.SaveUserCommands(L"UserCommands");
    EXPECT_EQ(readDword(sectionKey(), L"Count"), 3u);
    EXPECT_TRUE(hasValue(sectionKey() + L"\\Command3", L"Type"));
    EXPECT_TRUE(hasValue(sectionKey() + L"\\Command4", L"Type"));
    CDVUserCommands loaded;
    ASSERT_TRUE(loaded.LoadUserCommands(L"UserCommands"));
    EXPECT_EQ(loaded.GetCount(), 3u);
}

TEST_F(UserCommands, StoredIdsThatAreBadOrTakenArePlacedAsAnAddPlacesThem) {
    // Written by hand as a damaged or edited profile might hold them.
    const struct {
        DWORD type;
        DWORD id;
        bool hasId;
        UINT placed; // 0: not loaded
    } rows[] = {
        {3, 37500, true, 37500}, // kept
        {3, 37500, true, 37501}, // taken: the next free id
        {3, 5, true, 37000},     // below the range: the first free id
        {3, 0, false, 37001},    // none stored
        {9, 37600, true, 0},     // no such kind
        {3, 40000, true, 37002}, // above the range
    };
    HKEY root = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, sectionKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &root, nullptr),
              ERROR_SUCCESS);
    // Count is 7 while only Command0 to Command5 exist; the load still succeeds.
    DWORD count = std::size(rows) + 1; // one subkey more than exists
    RegSetValueExW(root, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (size_t k = 0; k < std::size(rows); ++k) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, (L"Command" + std::to_wstring(k)).c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rows[k].type),
                       sizeof(DWORD));
        if (rows[k].hasId)
            RegSetValueExW(key, L"ID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rows[k].id),
                           sizeof(DWORD));
        const std::wstring prompt = L"row" + std::to_wstring(k);
        // The byte count includes the terminating null.
        RegSetValueExW(key, L"Prompt", 0, REG_SZ, reinterpret_cast<const BYTE*>(prompt.c_str()),
                       static_cast<DWORD>((prompt.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    RegCloseKey(root);

    CDVUserCommands commands;
    ASSERT_TRUE(commands.LoadUserCommands(L"UserCommands"));
    // Six rows less the unknown type 9. Trace: 37500 is kept, and the second 37500 is taken and
    // moves to the next free id above it, 37501. Then 5, the row with no id, and 40000 each get
    // the lowest free id in turn: 37000, 37001, 37002.
    EXPECT_EQ(commands.GetCount(), 5u);
    for (size_t k = 0; k < std::size(rows); ++k) {
        if (rows[k].placed == 0)
            continue;
        // The prompt rowk shows which stored row landed on which id.
        const CDVUserCommand* command = commands.Find(rows[k].placed);
        ASSERT_NE(command, nullptr) << k;
        EXPECT_EQ(command->Prompt, L"row" + std::to_wstring(k));
    }
}

TEST_F(UserCommands, AProfileWithoutTheSectionKeepsTheCommandsAndFails) {
    CDVUserCommands commands;
    std::unique_ptr<CDVUserCommand> command = fileCommand(L"kept");
    ASSERT_EQ(commands.AddUserCommand(command), 37000u);
    // An absent section returns false and leaves the collection untouched.
    EXPECT_FALSE(commands.LoadUserCommands(L"NoSuchSection"));
    EXPECT_EQ(commands.GetCount(), 1u);
    // As a profile item: no category in the profile and no plain section either.
    EXPECT_EQ(commands.LoadState(), DravikProfileItem::NotFound);
    EXPECT_EQ(commands.GetCount(), 1u);
    // Saved with the profile, it comes back from the profile's section.
    EXPECT_EQ(commands.SaveState(), 0);
    CDVUserCommands loaded;
    EXPECT_EQ(loaded.LoadState(), DravikProfileItem::Loaded);
    ASSERT_NE(loaded.Find(37000), nullptr);
    EXPECT_EQ(loaded.Find(37000)->Prompt, L"kept");
}

// Each description is the prompt followed by the kind and the target in brackets. Kinds 3 and 6
// share the File label, and kind 7 uses a translated one.
TEST_F(UserCommands, DescriptionsNameTheKindAndTheTarget) {
    struct Row {
        int type;
        std::wstring expected;
    };
    const Row rows[] = {
        {1, L"Run (Macro: Bolts)"},
        {2, L"Run (Program: Bolts)"},
        {3, L"Run (File: Bolts)"},
        {4, L"Run (Folder: Bolts)"},
        {5, L"Run (Library: Bolts)"},
        {6, L"Run (File: Bolts)"},
        {7, L"Run (" + Dravik::I18n::Translate(L"user_commands.create_document") + L": Bolts)"},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CDVUserCommand> command = CreateUserCommand(row.type);
        command->Prompt = L"Run";
        // Sets the one target field of each kind to Bolts.
        switch (row.type) {
        case 1:
            static_cast<CDVMacroUserCommand&>(*command).Macro = L"Bolts";
            break;
        case 2:
            static_cast<CDVExternalAppUserCommand&>(*command).App = L"Bolts";
            break;
        case 3:
            static_cast<CDVOpenFileUserCommand&>(*command).File = L"Bolts";
            break;
        case 4:
            static_cast<CDVOpenFolderUserCommand&>(*command).Folder = L"Bolts";
            break;
        case 5:
            static_cast<CDVOpenLibraryUserCommand&>(*command).Library = L"Bolts";
            break;
        case 6:
            static_cast<CDVFragmentUserCommand&>(*command).Path = L"Bolts";
            break;
        case 7:
            static_cast<CDVCreateDocumentUserCommand&>(*command).Prototype = L"Bolts";
            break;
        }
        EXPECT_EQ(command->GetDescription(), row.expected) << row.type;
    }
}

// The constructor fills Prompt and Tooltip from the path. A leading part in angle brackets is
// dropped, and a lowercase .grb or .grs at the very end is cut; .GRB in capitals and an extension
// inside a folder name stay. <Lib> alone leaves an empty name, while Icon and Path keep the text
// unchanged.
TEST_F(UserCommands, AFragmentIsNamedAfterItsDocument) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } rows[] = {
        {L"<Fasteners>Bolts\\M8.grb", L"Bolts\\M8"},      {L"<Fasteners>Nut.grs", L"Nut"},
        {L"C:\\Parts\\Washer.grb", L"C:\\Parts\\Washer"}, {L"C:\\Parts\\Pin.GRB", L"C:\\Parts\\Pin.GRB"},
        {L"C:\\a.grs\\b.grb", L"C:\\a.grs\\b"},           {L"<Lib>", L""},
    };
    for (const auto& row : rows) {
        const CDVFragmentUserCommand command(row.path);
        EXPECT_EQ(command.Prompt, row.name) << row.path;
        EXPECT_EQ(command.Tooltip, row.name);
        EXPECT_EQ(command.Icon, row.path);
        EXPECT_EQ(command.Path, row.path);
    }
}

// A text resolves only when its library name, read up to the last >, is a known library and
// something follows it; every other text here gives an empty string.
TEST_F(UserCommands, OnlyATextWithSomethingAfterItsLibraryResolves) {
    const std::wstring library = addLibrary(L"Fasteners");
    const struct {
        const wchar_t* text;
        std::wstring resolved;
    } rows[] = {
        {L"<Fasteners>Bolt.grb", library + L"Bolt.grb"},
        {L"x<Fasteners>a>b.grb", L""}, // the name runs to the last ">": "Fasteners>a"
        {L"<Fasteners>", L""},
        {L"<Unknown>Bolt.grb", L""},
        {L"Fasteners>Bolt.grb", L""},
        {L">Bolt<", L""},
        {L"C:\\Bolt.grb", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ResolveLibraryPath(row.text), row.resolved) << row.text;
    // MakeLibraryPath goes the other way and gives an empty string for a path in no library.
    EXPECT_EQ(MakeLibraryPath(library + L"Bolt.grb"), L"<Fasteners>Bolt.grb");
    EXPECT_EQ(MakeLibraryPath(L"C:\\Elsewhere\\Bolt.grb"), L"");
}

TEST_F(UserCommands, CommandFilesComeBackWholeAndDamagedOnesChangeNothing) {
    CDVUserCommands source;
    for (int type = 1; type <= 7; ++type) {
        std::unique_ptr<CDVUserCommand> command = CreateUserCommand(type);
        command->Prompt = L"Команда " + std::to_wstring(type);
        ASSERT_NE(source.AddUserCommand(command), 0u);
    }
    dvio::MemoryWriteStream file;
    ASSERT_TRUE(source.WriteUserCommands(file));
    const std::string bytes = file.Bytes();
    // The file begins with magic 0x1234 and version 1 as four-byte little-endian numbers, and ends
    // with a four-byte zero terminator.
    ASSERT_EQ(bytes.substr(0, 8), std::string("\x34\x12\0\0\x01\0\0\0", 8));
    ASSERT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));

    CDVUserCommands target;
    std::unique_ptr<CDVUserCommand> old = fileCommand(L"old");
    ASSERT_EQ(target.AddUserCommand(old), 37000u);
    // Every cut short of the terminator, and a wrong magic, leave the collection as it was.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        dvio::MemoryReadStream in(std::string_view(bytes).substr(0, cut));
        ASSERT_FALSE(target.ReadUserCommands(in)) << cut;
        ASSERT_EQ(target.GetCount(), 1u) << cut;
    }
    std::string wrongMagic = bytes;
    // Only the first byte of the magic changes; the read fails and the old prompt is still there.
    wrongMagic[0] = 0x35;
    dvio::MemoryReadStream wrong(wrongMagic);
    EXPECT_FALSE(target.ReadUserCommands(wrong));
    EXPECT_EQ(target.Find(37000)->Prompt, L"old");

    dvio::MemoryReadStream whole(bytes);
    // The whole file replaces the old command: afterwards the ids are the source's, in the
    // source's order.
    ASSERT_TRUE(target.ReadUserCommands(whole));
    EXPECT_EQ(ids(target), ids(source));
    for (const auto& [id, command] : source.GetCommands())
        EXPECT_EQ(target.Find(id)->Prompt, command->Prompt);
}

TEST_F(UserCommands, AnUnknownTypeInACommandFileReadsNoRecord) {
    dvio::MemoryWriteStream file;
    // Magic, version 7, then id 37005 with type 42, which has no kind, then id 37001 with type 4.
    // An unknown type is followed directly by the next id, not by a record.
    const std::uint32_t head[] = {0x1234, 7, 37005, 42, 37001, 4};
    file.Write(head, sizeof head);
    CDVOpenFolderUserCommand folder;
    folder.Prompt = L"Folder";
    folder.id = 37001;
    // Writes only the folder's record; the id and type before it are the framing written above.
    ASSERT_TRUE(folder.Write(file));
    const std::uint32_t end = 0;
    file.Write(&end, sizeof end);
    CDVUserCommands commands;
    dvio::MemoryReadStream in(file.Bytes());
    ASSERT_TRUE(commands.ReadUserCommands(in));
    // Only the folder command is added, under the id from the file.
    EXPECT_EQ(ids(commands), std::vector<UINT>{37001});
}

} // namespace

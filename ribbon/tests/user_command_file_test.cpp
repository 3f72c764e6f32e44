// The command file's framing over records of a test's own: what an export holds, that it reads
// back equal, how ids are placed on import, and that a file which is not whole changes nothing.
#include "named_user_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using dvribbon::test::FileBytes;
using dvribbon::test::NamedCommand;
using dvribbon::test::NamedKinds;

// Fixture over a NamedKinds record set: add fills a collection with the test's own NamedCommand
// records, kept flattens it for comparison, and write and read hand the same records to both
// directions of the command file.
class UserCommandFile : public ::testing::Test {
protected:
    // Builds a NamedCommand of the given type. An id of 0 leaves the choice of id to the
    // collection, and a zero return from AddUserCommand fails the test.
    void add(CDVUserCommands& into, int type, const std::wstring& prompt, UINT id = 0) {
        std::unique_ptr<CDVUserCommand> command = std::make_unique<NamedCommand>(type);
        command->Prompt = prompt;
        command->id = id;
        ASSERT_NE(into.AddUserCommand(command), 0u);
    }
    // What the file keeps of the collection: id, type and caption of each, in order.
    static std::vector<std::wstring> kept(const CDVUserCommands& commands) {
        std::vector<std::wstring> rows;
        // Rows follow GetCommands order, so two collections compare equal only when their order
        // matches as well as their contents.
        for (const auto& [id, command] : commands.GetCommands())
            rows.push_back(std::to_wstring(id) + L" " + std::to_wstring(command->GetType()) + L" " +
                           command->Prompt);
        return rows;
    }
    // A failed write is reported here, but its bytes are still returned so the test goes on.
    std::string write(const CDVUserCommands& commands) {
        dvio::MemoryWriteStream stream;
        EXPECT_TRUE(WriteUserCommandFile(commands, stream, records));
        return stream.Bytes();
    }
    bool read(CDVUserCommands& commands, const std::string& bytes) {
        dvio::MemoryReadStream stream(bytes);
        return ReadUserCommandFile(commands, stream, records);
    }

    // Shared by every read and write of a test. Its versions list grows by one for each record
    // read, holding the version that record was handed.
    NamedKinds records;
};

TEST_F(UserCommandFile, AnExportHoldsEveryCommandAndReadsBackEqual) {
    CDVUserCommands commands;
    // Ids run 37010, 37020, ... 37070, one for each type from 1 to 7.
    for (int type = 1; type <= 7; ++type)
        add(commands, type, L"Команда " + std::to_wstring(type), 37000 + 10 * type);
    const std::string bytes = write(commands);

    CDVUserCommands again;
    // With id 0 this takes 37000. Since kept(again) must then equal kept(commands), a successful
    // read replaces what the collection held.
    add(again, 3, L"Replaced");
    ASSERT_TRUE(read(again, bytes));
    EXPECT_EQ(kept(again), kept(commands));
    // Writing the read collection again gives the same bytes, so nothing is lost or reordered on
    // the way back.
    EXPECT_EQ(write(again), bytes);
    EXPECT_EQ(records.versions, std::vector<std::uint32_t>(7, 1)) << "each record is told the version";

    EXPECT_EQ(write(CDVUserCommands()), FileBytes().number(0x1234).number(1).number(0).str())
        << "no commands: magic, version and the terminator";
}

TEST_F(UserCommandFile, AnImportKeepsFreeIdsMovesTakenOnesAndSkipsTypesOfNoKind) {
    CDVUserCommands commands;
    // This old command is gone after the read, which is why the out-of-range entry can take 37000.
    add(commands, 3, L"Old one");
    const std::string bytes = FileBytes()
                                  .number(0x1234)
                                  .number(7) // any version is read and handed on
                                  .entry(37005, 3, u"Kept")
                                  .entry(37005, 2, u"Moved up")
                                  .entry(12, 4, u"Out of range")
                                  .number(37100)
                                  .number(8) // no record: the next value is a key
                                  .entry(37002, 1, u"After the unknown type")
                                  .number(0)
                                  .str();
    // The first 37005 is free and kept. The second 37005 is taken and moves to 37006. 12 is out of
    // range and gets the first free id, 37000. Type 8 reads no record, so 37100 was its id and
    // 37002 is the next entry's id.
    ASSERT_TRUE(read(commands, bytes));
    std::vector<std::wstring> rows = kept(commands);
    // Sorted because GetCommands lists in bucket order, not in the order of the file.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"37000 4 Out of range", L"37002 1 After the unknown type",
                                               L"37005 3 Kept", L"37006 2 Moved up"}));
    // Four records were read, each handed version 7; the unknown type 8 read none.
    EXPECT_EQ(records.versions, std::vector<std::uint32_t>(4, 7));

    // With every id taken within the file, the rest are dropped.
    FileBytes full;
    full.number(0x1234).number(1);
    // The range holds 1000 ids. Each repeat of 37000 moves to a new id until they run out, so of
    // the 1001 entries the last is dropped and the read still succeeds.
    for (std::uint32_t i = 0; i < 1001; ++i)
        full.entry(37000, 3, u"Same id");
    ASSERT_TRUE(read(commands, full.number(0).str()));
    EXPECT_EQ(commands.GetCommands().size(), 1000u);
}

TEST_F(UserCommandFile, AFileThatIsNotWholeLeavesTheCommandsAsTheyWere) {
    CDVUserCommands commands;
    add(commands, 3, L"Bracket");
    add(commands, 2, L"Calculator");
    const std::vector<std::wstring> before = kept(commands);
    const std::string whole =
        FileBytes().number(0x1234).number(1).entry(37000, 3, u"One").entry(37001, 6, u"Two").number(0).str();
    // In the first string case, the length field after id 37000 and type 3 asks for 1000 units
    // while only two bytes follow. In the second it asks for 0xFFFFFFFF.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"no bytes", ""},
        {"another magic", FileBytes().number(0x4321).number(1).number(0).str()},
        {"a string longer than the file",
         FileBytes().number(0x1234).number(1).number(37000).number(3).number(1000).str() + "ab"},
        {"a string longer than any",
         FileBytes().number(0x1234).number(1).number(37000).number(3).number(0xFFFFFFFF).str()},
    };
    // Cut anywhere before its end: at every field and inside each.
    for (size_t size = 1; size < whole.size(); ++size)
        cases.emplace_back("cut after " + std::to_string(size) + " bytes", whole.substr(0, size));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Each case must fail, and kept must match before in order as well as in content.
        EXPECT_FALSE(read(commands, bytes));
        EXPECT_EQ(kept(commands), before);
    }
    // The whole file still reads afterwards and replaces the two commands with its own two.
    ASSERT_TRUE(read(commands, whole));
    EXPECT_EQ(kept(commands).size(), 2u);
}

TEST_F(UserCommandFile, AStreamThatTakesNoMoreFailsTheExport) {
    // A stream that stops taking bytes after a few.
    class ShortStream : public dvio::MemoryWriteStream {
    public:
        explicit ShortStream(size_t room) : room_(room) {}
        // Passes on at most room_ bytes and returns what the base took, so a short count is the
        // only sign of the stop.
        std::size_t Write(const void* buffer, std::size_t size) override {
            const std::size_t taken = std::min(size, room_);
            room_ -= taken;
            return MemoryWriteStream::Write(buffer, taken);
        }

    private:
        size_t room_;
    };
    CDVUserCommands commands;
    add(commands, 3, L"Bracket");
    const size_t whole = write(commands).size();
    // Every room from 0 bytes to one short of the whole file must fail, so each write down to the
    // terminator is checked.
    for (size_t room = 0; room < whole; ++room) {
        ShortStream stream(room);
        EXPECT_FALSE(WriteUserCommandFile(commands, stream, records)) << room;
    }
}

} // namespace

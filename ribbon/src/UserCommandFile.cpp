/*
 * Saves and loads the set of user commands as a stream of 32-bit values: a magic number and
 * version, then for each command its id, its type and the record its kind writes, closed by a zero
 * id. Creating, reading, writing and editing records all go through a UserCommandKinds object.
 * ProgramUserCommandKinds returns the one that forwards to the commands' own methods. Reading
 * gathers every record first and replaces the container's contents only after the terminator has
 * been read.
 */
#include "ribbon/UserCommandFile.h"

#include "ribbon/UserCommands.h"

#include "UserCommandValues.h"

#include "Compression/Streams.h"

#include <vector>

namespace {

class OwnKinds : public UserCommandKinds {
public:
    std::unique_ptr<CDVUserCommand> Create(int type) override { return CreateUserCommand(type); }
    bool Read(CDVUserCommand& command, dvio::IReadStream& stream, std::uint32_t version) override {
        return command.Read(stream, version);
    }
    bool Write(const CDVUserCommand& command, dvio::IWriteStream& stream) override {
        return command.Write(stream);
    }
    bool Edit(CDVUserCommand& command, CWnd* parent) override { return command.Edit(parent); }
};

} // namespace

UserCommandKinds& ProgramUserCommandKinds() {
    // A function-local static: created on the first call and shared by every caller afterwards.
    static OwnKinds kinds;
    return kinds;
}

bool WriteUserCommandFile(const CDVUserCommands& commands, dvio::IWriteStream& stream,
                          UserCommandKinds& records) {
    if (!dvusercmd::WriteU32(stream, kUserCommandFileMagic) ||
        !dvusercmd::WriteU32(stream, kUserCommandFileVersion))
        return false;
    // Null entries are left out of the stream, and any failed write stops at once with false.
    for (const auto& [id, command] : commands.GetCommands())
        if (command != nullptr &&
            (!dvusercmd::WriteU32(stream, id) ||
             !dvusercmd::WriteU32(stream, static_cast<std::uint32_t>(command->GetType())) ||
             !records.Write(*command, stream)))
            return false;
    return dvusercmd::WriteU32(stream, 0);
}

bool ReadUserCommandFile(CDVUserCommands& commands, dvio::IReadStream& stream, UserCommandKinds& records) {
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    // The version is not compared with the current one; it is handed to each record's Read.
    if (!dvusercmd::ReadU32(stream, magic) || magic != kUserCommandFileMagic ||
        !dvusercmd::ReadU32(stream, version))
        return false;
    std::vector<std::unique_ptr<CDVUserCommand>> read;
    for (;;) {
        std::uint32_t key = 0;
        std::uint32_t type = 0;
        if (!dvusercmd::ReadU32(stream, key))
            return false;
        if (key == 0)
            break;
        if (!dvusercmd::ReadU32(stream, type))
            return false;
        std::unique_ptr<CDVUserCommand> command = records.Create(static_cast<int>(type));
        // If a type cannot be created by the kinds, no command is made and the loop goes on to
        // read the next key.
        if (command == nullptr)
            continue;
        // The id is set before Read, so the record reader already sees it.
        command->id = key;
        if (!records.Read(*command, stream, version))
            return false;
        read.push_back(std::move(command));
    }
    // This point is reached only after the zero terminator. A read failure anywhere earlier
    // returns false with the existing commands untouched.
    commands.RemoveAll();
    for (std::unique_ptr<CDVUserCommand>& command : read)
        commands.AddUserCommand(command);
    return true;
}

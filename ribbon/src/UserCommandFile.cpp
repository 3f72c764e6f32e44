#include "ribbon/UserCommandFile.h"

#include "ribbon/UserCommands.h"

#include "Compression/Streams.h"

#include <vector>

namespace {

bool readNumber(dvio::IReadStream& stream, std::uint32_t& value) {
    unsigned char bytes[4] = {};
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
            std::uint32_t(bytes[3]) << 24;
    return true;
}

bool writeNumber(dvio::IWriteStream& stream, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    return stream.Write(bytes, sizeof bytes) == sizeof bytes;
}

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
    static OwnKinds kinds;
    return kinds;
}

bool WriteUserCommandFile(const CDVUserCommands& commands, dvio::IWriteStream& stream,
                          UserCommandKinds& records) {
    if (!writeNumber(stream, kUserCommandFileMagic) || !writeNumber(stream, kUserCommandFileVersion))
        return false;
    for (const auto& [id, command] : commands.GetCommands())
        if (command != nullptr && (!writeNumber(stream, id) ||
                                   !writeNumber(stream, static_cast<std::uint32_t>(command->GetType())) ||
                                   !records.Write(*command, stream)))
            return false;
    return writeNumber(stream, 0);
}

bool ReadUserCommandFile(CDVUserCommands& commands, dvio::IReadStream& stream, UserCommandKinds& records) {
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (!readNumber(stream, magic) || magic != kUserCommandFileMagic || !readNumber(stream, version))
        return false;
    std::vector<std::unique_ptr<CDVUserCommand>> read;
    for (;;) {
        std::uint32_t key = 0;
        std::uint32_t type = 0;
        if (!readNumber(stream, key))
            return false;
        if (key == 0)
            break;
        if (!readNumber(stream, type))
            return false;
        std::unique_ptr<CDVUserCommand> command = records.Create(static_cast<int>(type));
        if (command == nullptr)
            continue;
        command->id = key;
        if (!records.Read(*command, stream, version))
            return false;
        read.push_back(std::move(command));
    }
    commands.RemoveAll();
    for (std::unique_ptr<CDVUserCommand>& command : read)
        commands.AddUserCommand(command);
    return true;
}

// The command file ("*.dvcmd") a person shares the user commands through: a magic number and a
// version, then for every command its key (its id), its type and its record, then a key of 0.
// Numbers are 32-bit little-endian. The file's framing is kept here; each kind of command keeps
// its own record.
#pragma once

#include "pal/visibility.h"

#include <cstdint>
#include <memory>

DV_EXPORTS_BEGIN

class CDVUserCommand;
class CDVUserCommands;
class CWnd;
namespace dvio {
class IReadStream;
class IWriteStream;
} // namespace dvio

inline constexpr std::uint32_t kUserCommandFileMagic = 0x1234;
inline constexpr std::uint32_t kUserCommandFileVersion = 1;

// What differs between the kinds of command: how one is made, edited, and kept in a file.
class UserCommandKinds {
public:
    virtual ~UserCommandKinds() = default;
    // A new, empty command of the type; null for a type of no kind.
    virtual std::unique_ptr<CDVUserCommand> Create(int type) = 0;
    // Reads the command's record (its id among it); false when the stream holds no whole one.
    virtual bool Read(CDVUserCommand& command, dvio::IReadStream& stream, std::uint32_t version) = 0;
    // False when the stream took less than the whole record.
    virtual bool Write(const CDVUserCommand& command, dvio::IWriteStream& stream) = 0;
    // The kind's own editor over `parent`; true when the person confirmed it.
    virtual bool Edit(CDVUserCommand& command, CWnd* parent) = 0;
};

// The kinds this program has, each command reading, writing and editing itself.
UserCommandKinds& ProgramUserCommandKinds();

// Every command of the collection in its order; false when the stream failed.
bool WriteUserCommandFile(const CDVUserCommands& commands, dvio::IWriteStream& stream,
                          UserCommandKinds& records);

// Replaces the collection with the file's commands only once the whole file has been read to its
// terminator: a wrong magic, a file that ends early or a record that runs past the end gives
// false and leaves the collection as it was. An entry whose type is no kind has no record, so
// the value after its type is the next key. The commands are placed as added ones are: a taken
// id or one outside the range moves to the first free id, and with none free the command is
// dropped.
bool ReadUserCommandFile(CDVUserCommands& commands, dvio::IReadStream& stream, UserCommandKinds& records);

DV_EXPORTS_END

// User commands of a test's own whose file record is their caption and id, and the bytes of a
// command file spelt out, for the tests of command files.
#pragma once

#include "ribbon/UserCommandFile.h"
#include "ribbon/UserCommands.h"

#include "Compression/Streams.h"
#include "DravikKernel/StreamStrings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dvribbon::test {

// A command whose record is its caption and its id.
class NamedCommand : public CDVUserCommand {
public:
    explicit NamedCommand(int type) : type_(type) {}
    bool Execute() override { return true; }
    int GetType() const override { return type_; }
    bool Edit(CWnd*) override { return false; }
    std::wstring GetDescription() const override { return Prompt; }

private:
    int type_;
};

class NamedKinds : public UserCommandKinds {
public:
    std::unique_ptr<CDVUserCommand> Create(int type) override {
        return type >= 1 && type <= 7 ? std::make_unique<NamedCommand>(type) : nullptr;
    }
    bool Read(CDVUserCommand& command, dvio::IReadStream& stream, std::uint32_t version) override {
        versions.push_back(version);
        CString prompt;
        std::uint32_t id = 0;
        if (!DvwReadUniString(stream, prompt) || stream.Read(&id, 4) != 4)
            return false;
        command.Prompt = prompt.GetString();
        command.id = id;
        return true;
    }
    bool Write(const CDVUserCommand& command, dvio::IWriteStream& stream) override {
        const std::uint32_t id = command.id;
        return DvwWriteString(stream, command.Prompt.c_str()) && stream.Write(&id, 4) == 4;
    }
    // The editor: confirms while `confirms` is set, and keeps the windows it was shown over.
    bool Edit(CDVUserCommand& command, CWnd* parent) override {
        editedOver.push_back(parent);
        return confirms;
    }
    std::vector<std::uint32_t> versions;
    bool confirms = true;
    std::vector<CWnd*> editedOver;
};

// The bytes of a command file, spelt out.
class FileBytes {
public:
    FileBytes& number(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    FileBytes& text(const std::u16string& value) {
        number(static_cast<std::uint32_t>(value.size()));
        for (const char16_t unit : value) {
            bytes_ += static_cast<char>(unit & 0xFF);
            bytes_ += static_cast<char>(unit >> 8);
        }
        return *this;
    }
    // One entry: key, type, then the record (caption, id).
    FileBytes& entry(std::uint32_t key, std::uint32_t type, const std::u16string& prompt) {
        return number(key).number(type).text(prompt).number(key);
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace dvribbon::test

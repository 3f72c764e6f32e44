// Commands a person defines without programming (run a macro, start a program, open a file ...):
// each carries an id of 37000-37999, and the application keeps one collection of them for the
// whole process. The frame tools run them by id and enable their controls while the id is held.
//
// Paths may be kept in a library's form, "<library name>rest": such a path follows its library
// when the library moves to another folder. The registry keeps both forms of every path (the
// plain value and its "...InLibrary" twin); streams and command files keep the plain path only.
#pragma once

#include "DravikKernel/ProfileManager.h"
#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWnd;
class CXTPControl;
class CXTPCommandBars;
namespace dvio {
class IReadStream;
class IWriteStream;
} // namespace dvio

DV_EXPORTS_BEGIN

class CDVUserCommand {
public:
    // Type codes of the kinds, as stored in the registry and in command files.
    enum Type : int {
        kMacro = 1,
        kExternalApp = 2,
        kOpenFile = 3,
        kOpenFolder = 4,
        kOpenLibrary = 5,
        kFragment = 6,
        kCreateDocument = 7,
    };

    virtual ~CDVUserCommand() = default;

    // Writes the base values ("ID", "Prompt", "Tooltip", "Icon" with its twin), then the kind's,
    // into an open key; "Type" is the collection's to write.
    virtual void SaveToRegistry(HKEY key) const;
    // Reads them back; a missing value leaves its field as it is.
    virtual void LoadFromRegistry(HKEY key);
    // The stream record: Prompt, Tooltip, Icon, id, then the kind's fields. False when the
    // stream took less than the whole record.
    virtual bool Write(dvio::IWriteStream& stream) const;
    // False when the stream ends inside the record or holds no whole string; `version` is the
    // enclosing stream's, which no kind needs.
    virtual bool Read(dvio::IReadStream& stream, UINT version);
    // Runs the command; true on success.
    virtual bool Execute() = 0;
    // The kind's type code (1-7).
    virtual int GetType() const = 0;
    // The line of the user-tools list: Prompt, " (", the kind word, ": ", the target, ")".
    virtual std::wstring GetDescription() const = 0;
    // The kind's editor under `parent`; true when the person confirmed a change.
    virtual bool Edit(CWnd* parent) = 0;

    // A button (or, `asSplitPopup`, a split-button popup with a new popup bar of `commandBars`)
    // carrying the command's id, caption and tooltip; the icon is put into every main frame.
    static CXTPControl* CreateControl(CDVUserCommand* command, bool asSplitPopup,
                                      CXTPCommandBars* commandBars);

    std::wstring Prompt;
    std::wstring Tooltip;
    std::wstring Icon;
    UINT id = 0; // 0 until the collection holds the command

protected:
    // The description with the kind word and target given.
    std::wstring Describe(const std::wstring& kindWord, const std::wstring& target) const;
};

class CDVMacroUserCommand : public CDVUserCommand {
public:
    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    bool Execute() override;
    int GetType() const override { return kMacro; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring Macro;
};

class CDVExternalAppUserCommand : public CDVUserCommand {
public:
    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    // Starts App (quoted, so a folder with blanks works) with Args split as the platform splits
    // a command line; no shell ever sees them. With Wait the main frame is disabled until the
    // program ends.
    bool Execute() override;
    int GetType() const override { return kExternalApp; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring App;
    std::wstring Args;
    bool Wait = false;
};

class CDVOpenFileUserCommand : public CDVUserCommand {
public:
    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    bool Execute() override;
    int GetType() const override { return kOpenFile; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring File;
};

class CDVOpenFolderUserCommand : public CDVUserCommand {
public:
    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    bool Execute() override;
    int GetType() const override { return kOpenFolder; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring Folder;
};

class CDVOpenLibraryUserCommand : public CDVUserCommand {
public:
    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    bool Execute() override;
    int GetType() const override { return kOpenLibrary; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring Library;
    int Mode = 0; // kept and edited; running the command does not use it
};

class CDVFragmentUserCommand : public CDVUserCommand {
public:
    CDVFragmentUserCommand() = default;
    // A command inserting the fragment document at `path`, named after the document's file (the
    // part after a library's ">", without ".grb" or ".grs"); the document gives the icon.
    explicit CDVFragmentUserCommand(const std::wstring& path);

    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    bool Execute() override;
    int GetType() const override { return kFragment; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring Path;
};

class CDVCreateDocumentUserCommand : public CDVUserCommand {
public:
    void SaveToRegistry(HKEY key) const override;
    void LoadFromRegistry(HKEY key) override;
    bool Write(dvio::IWriteStream& stream) const override;
    bool Read(dvio::IReadStream& stream, UINT version) override;
    bool Execute() override;
    int GetType() const override { return kCreateDocument; }
    std::wstring GetDescription() const override;
    bool Edit(CWnd* parent) override;

    std::wstring Prototype;
};

// A new, empty command of the type code (1-7); null for any other code.
std::unique_ptr<CDVUserCommand> CreateUserCommand(int type);

// The full path a library form ("<name>rest") stands for; empty when the text is not of that form
// (no "<", no ">" at or after it, or nothing after the last ">") or no library has the name.
std::wstring ResolveLibraryPath(const std::wstring& text);
// The library form of a full path; empty when the path lies in no library.
std::wstring MakeLibraryPath(const std::wstring& fullPath);

// The icon file the command's Icon names: empty for none; the resolved library form; an absolute
// path as it stands; else a file of "UserIcons" in the program folder.
std::wstring GetUserIconFile(const std::wstring& icon);
// Puts the command's icon under its id into the image manager of every main frame that is not
// being destroyed, or removes it there when Icon is empty. A file that does not exist, or a
// document with no icons, changes nothing.
void UpdateUserCommandIcon(const CDVUserCommand& command);

// The application's user commands: a settings-profile item ("UserCommands"). Commands are kept in
// the order the stored profiles and command files have always had: 17 hash buckets in ascending
// order, an id's bucket its Park-Miller step modulo 17, the newest entry of a bucket first.
class CDVUserCommands : public DravikProfileItem {
public:
    static constexpr UINT CM_USER_COMMAND_FIRST = 37000;
    static constexpr UINT CM_USER_COMMAND_LAST = 37999;

    // The pairs (id, command) in iteration order.
    using CommandList = std::vector<std::pair<UINT, const std::unique_ptr<CDVUserCommand>&>>;

    CDVUserCommands();
    ~CDVUserCommands() override;

    // Takes the command under its own id when that is free and in the range, else under the
    // first free id from 37000; 0 (the command stays the caller's) for a null command or when
    // every id is taken.
    UINT AddUserCommand(std::unique_ptr<CDVUserCommand>& command);
    CDVUserCommand* Find(UINT id) const;
    // Deletes the command of the id; false when there is none.
    bool Remove(UINT id);
    void RemoveAll();
    std::size_t GetCount() const;
    CommandList GetCommands() const;
    // The first fragment command with this path (as stored), or null.
    CDVFragmentUserCommand* FindFragment(const std::wstring& path) const;

    // The registry layout under `section` (relative to the application key). Loading replaces the
    // collection only when the section opens; it places every id as AddUserCommand does.
    bool LoadUserCommands(const std::wstring& section);
    void SaveUserCommands(const std::wstring& section) const;

    int LoadState() override;
    int SaveState() override;

    // The body of a command file: magic, version, (key, type, record)..., terminator 0. Reading
    // replaces the collection only when the stream reads whole to its terminator; false, and the
    // collection as it was, otherwise. Writing answers false when the stream took less.
    bool ReadUserCommands(dvio::IReadStream& stream);
    bool WriteUserCommands(dvio::IWriteStream& stream) const;

    // The bucket of an id (0-16), which decides the iteration order.
    static unsigned BucketOf(UINT id);

private:
    static constexpr unsigned kBuckets = 17;
    struct Entry {
        UINT id;
        std::unique_ptr<CDVUserCommand> command;
    };
    // Stores under the id, replacing a command held there in its place.
    void Store(UINT id, std::unique_ptr<CDVUserCommand> command);
    UINT FreeId(UINT wanted) const;

    std::vector<Entry> m_buckets[kBuckets]; // each newest first
};

DV_EXPORTS_END

// What a command's tip card says: its title, a short and a longer description with a picture,
// the keys that call it and its name. Read once per command and kept for the process, from the
// kernel's command strings and from the description files of the folder "CommandInfo".
#pragma once

#include "DVGC/WinBMP.h"
#include "pal/visibility.h"
#include "win/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

DV_EXPORTS_BEGIN

class CXTPCommandBars;

// The picture of a command's card. Most cards are never opened, so a picture named by a
// description file is decoded from that file the first time anything looks at it.
class CommandCardPicture {
public:
    CommandCardPicture() = default;
    // A picture decoded already (the kernel's own cards).
    explicit CommandCardPicture(CWinBMP bitmap) : bitmap_(std::move(bitmap)) {}
    // The picture of the file at `path`, laid over `background`, decoded at the first look; a
    // file that is missing or no picture gives none.
    static CommandCardPicture FromFile(std::wstring path, COLORREF background);

    HBITMAP GetHandle() const { return decoded().GetHandle(); }
    bool IsEmpty() const { return decoded().IsEmpty(); }
    // Zero for no picture.
    SIZE GetSize() const { return decoded().GetSize(); }

    // Equal when both show the same pixels, or both none.
    bool operator==(const CommandCardPicture& other) const { return decoded() == other.decoded(); }

private:
    struct File {
        std::wstring path;
        COLORREF background = 0;
    };
    const CWinBMP& decoded() const;

    mutable std::optional<File> file_;
    mutable CWinBMP bitmap_;
};

struct CommandDescriptionRecord {
    std::wstring name; // the command's internal name; empty when it has none
    std::wstring title;
    std::wstring description;
    std::wstring extendedDescription;
    std::wstring keyboardCall; // every way to call it from the keyboard, joined by "; "
    CommandCardPicture picture;

    bool operator==(const CommandDescriptionRecord&) const = default;
};

// The record of a command, read and kept on first use; null for the commands that have no
// description (application commands, system menu commands, ...). Its picture is laid over
// `background`.
const CommandDescriptionRecord* ReadCommandDescription(UINT id, CXTPCommandBars* commandBars,
                                                       COLORREF background);
// A record the kernel supplies: kept when the command has none yet (true); else true only
// when it equals the one kept.
bool CacheCommandDescription(UINT id, const CommandDescriptionRecord& record);
// Recomputes the keyboard call of every kept record from the command bars' shortcuts.
void RefreshCommandToolTips(CXTPCommandBars* commandBars);

// Whether a command's card may end in the hint that F1 opens the help.
bool ShowsHelpHint(UINT id);

// The two parts of a description file's text: its description and, after a line "---", its
// longer description; none when the text is empty once trimmed.
struct CommandDescriptionText {
    std::wstring description;
    std::wstring extendedDescription;
};
std::optional<CommandDescriptionText> ParseCommandDescription(std::wstring_view text);

// The name of a command's description file without its extension: its internal name, or its
// decimal id when it has none; none for a nameless add-on command and for a name that would
// leave the folder (a path separator, a drive colon, "..").
std::optional<std::wstring> CommandDescriptionFileName(UINT id, std::wstring_view name);

// The keyboard call from the command's keyboard code, its own shortcut text and the shortcuts
// the command bars give it, lowest priority first, without repeats.
std::wstring CommandKeyboardCall(UINT id, std::wstring_view keyCode, std::wstring_view shortcut,
                                 CXTPCommandBars* commandBars);

DV_EXPORTS_END

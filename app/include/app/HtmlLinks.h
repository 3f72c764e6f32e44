// The embedded pages' links: what a page's link asks of the program, and tutorial tabs.
#pragma once

#include "pal/visibility.h"

#include <optional>
#include <string>
#include <string_view>

DV_EXPORTS_BEGIN

// True when the link was the program's to carry out (the page must not navigate), false when
// the page may navigate itself.
bool HandleHtmlLink(const wchar_t* url);
// Shows a page in a tutorial tab; nothing for an empty address.
void OpenInTutorialDocument(const wchar_t* url);

enum class HtmlLinkKeyword {
    None,
    Open,
    New,
    Help,
    Tutor,
    TutorHtm,
    Contents,
    Support,
    Example,
    Shell,
    Video
};

struct HtmlLinkCommand {
    HtmlLinkKeyword keyword = HtmlLinkKeyword::None;
    // The text after the keyword in its own letter case ("%20" read as a blank for "open").
    std::wstring argument;
};

// The command of a link that carries "?dvcommand=" (in any letter case); nothing for another
// link. A keyword counts only at the very start of the command.
std::optional<HtmlLinkCommand> ParseHtmlLinkCommand(std::wstring_view url);

// `relative` inside the tutorials `folder`; empty when it is absolute or climbs out of it with
// "..", so that no page can reach beyond the tutorials.
std::wstring TutorialsPath(const std::wstring& folder, std::wstring_view relative);

// The prototype kind a "new" link names (letter case aside): 3d 1, 2d 0, 3dassembly 4,
// 2dassembly 3, sheetpart 5, anything else 0.
int PrototypeKindOfLink(std::wstring_view name);

// Whether the shell would start `path` as a program rather than open it as a document.
bool IsProgramPath(std::wstring_view path);

DV_EXPORTS_END

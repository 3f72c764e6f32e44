// The keys of the browser's panel and preview: both load accelerator table 1051, whose commands
// are the context-menu entries a person would otherwise pick (and the preview's moves). A key
// acts on what the menu would act on at that moment, so it does only what the menu offers there.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CXTPCommandBars;
class CXTPPopupBar;

namespace DocumentsMenu {

namespace BrowserKeys {

inline constexpr UINT kAcceleratorTable = 1051;

// The commands the table names.
inline constexpr UINT kRename = 8011;
inline constexpr UINT kDelete = 1032;
inline constexpr UINT kCut = 8002;
inline constexpr UINT kCopy = 1735;
inline constexpr UINT kPaste = 1736;
inline constexpr UINT kRefresh = 43207;
inline constexpr UINT kLevelUp = 40819;
inline constexpr UINT kBack = 40812;
inline constexpr UINT kForward = 40813;

// The table into the bars' shortcuts; false (and a log line) when the program carries none.
bool LoadAccelerators(CXTPCommandBars* bars);
// A key typed into an edit (a row's name being edited, the find box) belongs to the edit.
bool IsKeyForAnEdit(const MSG* msg);
// Whether a command from the table stands for menu entries.
bool IsMenuCommand(UINT command);
// Runs the first enabled entry of the menu (sub-menus included) that the command stands for;
// false when the menu offers none.
bool RunMenuEntry(CXTPPopupBar* menu, UINT command);

} // namespace BrowserKeys

} // namespace DocumentsMenu

DV_EXPORTS_END

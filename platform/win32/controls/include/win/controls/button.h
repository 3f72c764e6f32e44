// "Button": push, default push, check boxes, three-state boxes, radio buttons, group boxes,
// owner-drawn buttons, buttons that show an icon or a bitmap, and split buttons whose arrow part
// asks the parent for a drop-down (BCN_DROPDOWN).
#pragma once

#include "pal/visibility.h"
#include "win/controls/commctrl.h" // NMHDR
#include "win/gdi/icon.h"          // IMAGE_ICON, IMAGE_BITMAP
#include "win/gdi/imagelist.h"
#include "win/user.h"

DV_EXPORTS_BEGIN

inline constexpr const wchar_t* WC_BUTTONW = L"Button";

constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_3STATE = 0x00000005;
constexpr DWORD BS_AUTO3STATE = 0x00000006;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_USERBUTTON = 0x00000008;
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_PUSHBOX = 0x0000000A;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD BS_SPLITBUTTON = 0x0000000C;
constexpr DWORD BS_DEFSPLITBUTTON = 0x0000000D;
constexpr DWORD BS_TYPEMASK = 0x0000000F;
constexpr DWORD BS_LEFTTEXT = 0x00000020;
constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
constexpr DWORD BS_TEXT = 0x00000000;
constexpr DWORD BS_ICON = 0x00000040;
constexpr DWORD BS_BITMAP = 0x00000080;
constexpr DWORD BS_LEFT = 0x00000100;
constexpr DWORD BS_RIGHT = 0x00000200;
constexpr DWORD BS_CENTER = 0x00000300;
constexpr DWORD BS_TOP = 0x00000400;
constexpr DWORD BS_BOTTOM = 0x00000800;
constexpr DWORD BS_VCENTER = 0x00000C00;
constexpr DWORD BS_PUSHLIKE = 0x00001000;
constexpr DWORD BS_MULTILINE = 0x00002000;
constexpr DWORD BS_NOTIFY = 0x00004000;
constexpr DWORD BS_FLAT = 0x00008000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr UINT BM_SETDONTCLICK = 0x00F8;

constexpr int BST_UNCHECKED = 0x0000;
constexpr int BST_CHECKED = 0x0001;
constexpr int BST_INDETERMINATE = 0x0002;
constexpr int BST_PUSHED = 0x0004;
constexpr int BST_FOCUS = 0x0008;
constexpr int BST_DROPDOWNPUSHED = 0x0400;

// Split buttons: the arrow part's width and whether the button is split at all (BCSS_NOSPLIT:
// the whole button is its arrow and every click asks for the drop-down).
constexpr UINT BCM_FIRST = 0x1600;
constexpr UINT BCM_SETDROPDOWNSTATE = BCM_FIRST + 0x0006;
constexpr UINT BCM_SETSPLITINFO = BCM_FIRST + 0x0007;
constexpr UINT BCM_GETSPLITINFO = BCM_FIRST + 0x0008;
constexpr UINT BCSIF_GLYPH = 0x0001;
constexpr UINT BCSIF_IMAGE = 0x0002;
constexpr UINT BCSIF_STYLE = 0x0004;
constexpr UINT BCSIF_SIZE = 0x0008;
constexpr UINT BCSS_NOSPLIT = 0x0001;
constexpr UINT BCSS_STRETCH = 0x0002;
constexpr UINT BCSS_ALIGNLEFT = 0x0004;
constexpr UINT BCSS_IMAGE = 0x0008;
struct BUTTON_SPLITINFO {
    UINT mask;
    HIMAGELIST himlGlyph; // kept, not drawn: the arrow is the button's own
    UINT uSplitStyle;
    SIZE size;
};
using PBUTTON_SPLITINFO = BUTTON_SPLITINFO*;

constexpr UINT BCN_FIRST = 0U - 1250U;
constexpr UINT BCN_DROPDOWN = BCN_FIRST + 0x0002;
// BCN_DROPDOWN's notification: the arrow part in the button's client coordinates.
struct NMBCDROPDOWN {
    NMHDR hdr;
    RECT rcButton;
};
using LPNMBCDROPDOWN = NMBCDROPDOWN*;

constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_HILITE = 2;
constexpr UINT BN_UNHILITE = 3;
constexpr UINT BN_DISABLE = 4;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT BN_PUSHED = BN_HILITE;
constexpr UINT BN_UNPUSHED = BN_UNHILITE;
constexpr UINT BN_DBLCLK = BN_DOUBLECLICKED;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;

DV_EXPORTS_END

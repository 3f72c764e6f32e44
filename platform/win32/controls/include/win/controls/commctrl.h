// The common controls that InitCommonControlsEx registers here: the progress bar, the month
// calendar and the link control (the item controls have headers of their own); the notification
// header they share.
#pragma once

#include "pal/visibility.h"
#include "win/user.h"

DV_EXPORTS_BEGIN

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    // The notification code. The families count down from zero in unsigned arithmetic, so NM_CLICK
    // = 0U - 2 = 0xFFFFFFFE, which reads as -2 once cast to int.
    UINT code;
};
using LPNMHDR = NMHDR*;

// Each family takes its own band of negative codes, so a parent can sort codes by value. Generic
// NM codes run from 0 down to -8, LVN from -100, PSN from -200 and MCN from -746.
constexpr UINT NM_FIRST = 0;
// Unsigned wrap-around makes this 0xFFFFFFFF, the same bit pattern as -1.
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

// Set dwSize to sizeof(INITCOMMONCONTROLSEX) before the call; dwICC is an OR of the ICC_ bits
// below.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
// Each ICC_ value is a single bit, so classes are requested together by OR-ing them. For example,
// ICC_PROGRESS_CLASS | ICC_LINK_CLASS is 0x8020.
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_HOTKEY_CLASS = 0x00000040;
constexpr DWORD ICC_ANIMATE_CLASS = 0x00000080;
// This is the OR of the eight bits above it, 0x01 through 0x80.
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
constexpr DWORD ICC_USEREX_CLASSES = 0x00000200;
constexpr DWORD ICC_COOL_CLASSES = 0x00000400;
constexpr DWORD ICC_INTERNET_CLASSES = 0x00000800;
constexpr DWORD ICC_PAGESCROLLER_CLASS = 0x00001000;
constexpr DWORD ICC_NATIVEFNTCTL_CLASS = 0x00002000;
constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;
constexpr DWORD ICC_LINK_CLASS = 0x00008000;
// Registers the classes the bits name; FALSE for a structure of the wrong size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
void InitCommonControls();

// Messages shared by several controls start here. PBM_SETBKCOLOR reuses CCM_SETBKCOLOR (0x2001)
// instead of taking a WM_USER offset of its own.
constexpr UINT CCM_FIRST = 0x2000;
constexpr UINT CCM_SETBKCOLOR = CCM_FIRST + 1;

// Progress bar ------------------------------------------------------------------------------
inline constexpr const wchar_t* PROGRESS_CLASSW = L"msctls_progress32";
// Style bits ORed into the progress bar's window style when it is created.
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
constexpr DWORD PBS_MARQUEE = 0x08;
constexpr DWORD PBS_SMOOTHREVERSE = 0x10;
// These are WM_USER offsets, so they coincide in number with the trackbar's. PBM_SETRANGE and
// TBM_GETRANGEMIN are both WM_USER + 1, so a message means something only for the class it is sent
// to.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// PBM_SETRANGE32 takes the low and high bounds as whole ints in wParam and lParam. PBM_SETRANGE
// instead packs them into the 16-bit halves of lParam.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;
constexpr UINT PBM_SETMARQUEE = WM_USER + 10;
constexpr UINT PBM_GETSTEP = WM_USER + 13;
constexpr UINT PBM_GETBKCOLOR = WM_USER + 14;
constexpr UINT PBM_GETBARCOLOR = WM_USER + 15;
constexpr UINT PBM_SETSTATE = WM_USER + 16;
constexpr UINT PBM_GETSTATE = WM_USER + 17;
// The states start at 1, so 0 is not one of them.
constexpr int PBST_NORMAL = 1;
constexpr int PBST_ERROR = 2;
constexpr int PBST_PAUSED = 3;
// PBM_GETRANGE fills this structure with the lower and upper bounds.
struct PBRANGE {
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

// Month calendar -----------------------------------------------------------------------------
inline constexpr const wchar_t* MONTHCAL_CLASSW = L"SysMonthCal32";
constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;
constexpr DWORD MCS_NOTRAILINGDATES = 0x0040;
constexpr DWORD MCS_SHORTDAYSOFWEEK = 0x0080;
constexpr DWORD MCS_NOSELCHANGEONNAV = 0x0100;
// This shares the value 0x1000 with LVM_FIRST. MCM_GETCURSEL (0x1001) has the same number as
// LVM_SETBKCOLOR, so only the target window tells them apart.
constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
constexpr UINT MCM_GETMAXSELCOUNT = MCM_FIRST + 3;
constexpr UINT MCM_SETMAXSELCOUNT = MCM_FIRST + 4;
constexpr UINT MCM_GETSELRANGE = MCM_FIRST + 5;
constexpr UINT MCM_SETSELRANGE = MCM_FIRST + 6;
constexpr UINT MCM_GETMONTHRANGE = MCM_FIRST + 7;
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
constexpr UINT MCM_HITTEST = MCM_FIRST + 14;
constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;
// Flag bits telling which bounds of the range are set; both set gives 0x3.
constexpr WPARAM GDTR_MIN = 0x0001;
constexpr WPARAM GDTR_MAX = 0x0002;
// Chooses the wParam of MCM_GETMONTHRANGE: only the fully shown months, or every month that has
// any day drawn.
constexpr DWORD GMR_VISIBLE = 0;
constexpr DWORD GMR_DAYSTATE = 1;
// 0U - 746U is 0xFFFFFD16. MCN_SELECT is -746 and MCN_SELCHANGE is MCN_FIRST - 3 = -749.
constexpr UINT MCN_FIRST = 0U - 746U;
constexpr UINT MCN_SELECT = MCN_FIRST;
constexpr UINT MCN_GETDAYSTATE = MCN_FIRST - 1;
constexpr UINT MCN_SELCHANGE = MCN_FIRST - 3;
constexpr UINT MCN_VIEWCHANGE = MCN_FIRST - 4;
// NMSELECT names this same structure, so a single handler layout serves both MCN_SELECT and
// MCN_SELCHANGE.
struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using LPNMSELCHANGE = NMSELCHANGE*;
using NMSELECT = NMSELCHANGE;
using LPNMSELECT = NMSELCHANGE*;
// Bits 16 to 19 name the area and bits 24 and 25 a direction. For example, MCHT_TITLEBTNNEXT is
// 0x00010000 | 0x01000000 | 0x3 = 0x01010003.
constexpr UINT MCHT_TITLE = 0x00010000;
constexpr UINT MCHT_CALENDAR = 0x00020000;
constexpr UINT MCHT_TODAYLINK = 0x00030000;
constexpr UINT MCHT_NEXT = 0x01000000;
constexpr UINT MCHT_PREV = 0x02000000;
constexpr UINT MCHT_NOWHERE = 0x00000000;
constexpr UINT MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001;
constexpr UINT MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT;
constexpr UINT MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV;
constexpr UINT MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x0003;
constexpr UINT MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x0003;
// Set cbSize and pt (client coordinates) before MCM_HITTEST. uHit comes back as one of the MCHT_
// values, and st holds the date when a day was hit.
struct MCHITTESTINFO {
    UINT cbSize;
    POINT pt;
    UINT uHit;
    SYSTEMTIME st;
};
using PMCHITTESTINFO = MCHITTESTINFO*;

// Trackbar (a horizontal slider) -------------------------------------------------------------
inline constexpr const wchar_t* TRACKBAR_CLASSW = L"msctls_trackbar32";
// TBS_HORZ is zero, so a trackbar with no orientation bit is horizontal.
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
// lParam packs the minimum into its low word and the maximum into its high word; wParam nonzero
// redraws.
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
// WM_HSCROLL codes of a trackbar.
constexpr WORD TB_LINEUP = 0;
// These arrive in the low word of WM_HSCROLL's wParam. TB_THUMBTRACK comes repeatedly during a
// drag, and TB_ENDTRACK comes once after the key or mouse is released.
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Link control ----------------------------------------------------------------------------------
inline constexpr const wchar_t* WC_LINK = L"SysLink";
// Style bits of the link control.
constexpr DWORD LWS_TRANSPARENT = 0x0001;
constexpr DWORD LWS_IGNORERETURN = 0x0002;
constexpr DWORD LWS_NOPREFIX = 0x0004;
constexpr DWORD LWS_USEVISUALSTYLE = 0x0008;
constexpr DWORD LWS_USECUSTOMTEXT = 0x0010;
constexpr DWORD LWS_RIGHT = 0x0020;
// Both counts are in WCHARs, terminator included. L_MAX_URL_LENGTH comes to 2048 + 32 + 4 = 2084.
constexpr int MAX_LINKID_TEXT = 48;
constexpr int L_MAX_URL_LENGTH = 2048 + 32 + 4;
// Mask bits saying which LITEM fields a call reads or fills.
constexpr UINT LIF_ITEMINDEX = 0x00000001;
constexpr UINT LIF_STATE = 0x00000002;
constexpr UINT LIF_ITEMID = 0x00000004;
constexpr UINT LIF_URL = 0x00000008;
constexpr UINT LIS_FOCUSED = 0x00000001;
constexpr UINT LIS_ENABLED = 0x00000002;
constexpr UINT LIS_VISITED = 0x00000004;
constexpr UINT LIS_HOTTRACK = 0x00000008;
constexpr UINT LIS_DEFAULTCOLORS = 0x00000010;
// iLink picks the link by index; stateMask limits which LIS_ bits of state are read or written.
struct LITEM {
    UINT mask;
    int iLink;
    UINT state;
    UINT stateMask;
    WCHAR szID[MAX_LINKID_TEXT];
    WCHAR szUrl[L_MAX_URL_LENGTH];
};
using PLITEM = LITEM*;
// pt goes in; item comes back describing the link under it.
struct LHITTESTINFO {
    POINT pt;
    LITEM item;
};
using PLHITTESTINFO = LHITTESTINFO*;
struct NMLINK {
    NMHDR hdr;
    LITEM item;
};
using PNMLINK = NMLINK*;
// The link messages begin at WM_USER + 0x300, that is WM_USER + 768.
constexpr UINT LM_HITTEST = WM_USER + 0x300;
constexpr UINT LM_GETIDEALHEIGHT = WM_USER + 0x301;
constexpr UINT LM_SETITEM = WM_USER + 0x302;
constexpr UINT LM_GETITEM = WM_USER + 0x303;
// This is the same message number as LM_GETIDEALHEIGHT.
constexpr UINT LM_GETIDEALSIZE = LM_GETIDEALHEIGHT;

// Property sheets ---------------------------------------------------------------------------------
constexpr UINT PSN_FIRST = 0U - 200U;
// PSN_FIRST is -200, so PSN_APPLY is -202 and PSN_QUERYCANCEL is -209.
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
// A page returns one of these for PSN_KILLACTIVE or PSN_APPLY. NOERROR lets the change go ahead;
// INVALID keeps the sheet open; INVALID_NOCHANGEPAGE also keeps the same page active.
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam; // PSN_APPLY: TRUE when OK closes the sheet
};
using LPPSHNOTIFY = PSHNOTIFY*;
// Sheet messages are WM_USER offsets and are not listed in ascending order: PSM_UNCHANGED (+109)
// follows PSM_PRESSBUTTON (+113).
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
// wParam values for PSM_PRESSBUTTON.
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;
// The child id of the sheet's Apply button.
constexpr int ID_APPLY_NOW = 0x3021;

DV_EXPORTS_END

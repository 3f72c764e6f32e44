// The visual style of the controls: a program asks whether styled drawing is on, opens the style
// of a control class and draws a part of it in a state. Styled drawing is on unless the program
// turned it off for its controls; the style knows the button class's check box.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

DV_DECLARE_HANDLE(HTHEME);

// What SetThemeAppProperties allows.
constexpr DWORD STAP_ALLOW_NONCLIENT = 0x1;
constexpr DWORD STAP_ALLOW_CONTROLS = 0x2;
constexpr DWORD STAP_ALLOW_WEBCONTENT = 0x4;

// The button class's parts, and the check box's states: unticked, ticked and mixed, each normal,
// hot, pressed and disabled.
enum BUTTONPARTS { BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4 };
enum CHECKBOXSTATES {
    CBS_UNCHECKEDNORMAL = 1,
    CBS_UNCHECKEDHOT,
    CBS_UNCHECKEDPRESSED,
    CBS_UNCHECKEDDISABLED,
    CBS_CHECKEDNORMAL,
    CBS_CHECKEDHOT,
    CBS_CHECKEDPRESSED,
    CBS_CHECKEDDISABLED,
    CBS_MIXEDNORMAL,
    CBS_MIXEDHOT,
    CBS_MIXEDPRESSED,
    CBS_MIXEDDISABLED,
};

BOOL IsAppThemed();
void SetThemeAppProperties(DWORD flags);
DWORD GetThemeAppProperties();
// Null when styled drawing is off for controls or no class of the list has a style.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
// The part's glyph, at its own size, centred in the rectangle and cut to the clip when given.
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);

DV_EXPORTS_END

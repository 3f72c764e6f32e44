// Key names by the keyboard's scan codes (the PC keyboard's first set, which the display's key
// codes give here), and the virtual keys those keys stand for. The names are the English ones of
// a plain keyboard.
#include "win/user/input.h"
#include "win/user/keynames.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace {

// One row of the scan-code table: a scan code, whether the key arrives with the extended prefix,
// the virtual key it stands for and its name. Rows may share a scan and extended pair (0x1D gives
// both VK_CONTROL and VK_LCONTROL), and every lookup by that pair takes the first such row.
struct Key {
    UINT scan;
    bool extended;
    int vk;
    const wchar_t* name;
};

// The first row for a virtual key is the one MapVirtualKey gives for it.
constexpr Key kKeys[] = {
    {0x01, false, VK_ESCAPE, L"Esc"},
    {0x02, false, '1', L"1"},
    {0x03, false, '2', L"2"},
    {0x04, false, '3', L"3"},
    {0x05, false, '4', L"4"},
    {0x06, false, '5', L"5"},
    {0x07, false, '6', L"6"},
    {0x08, false, '7', L"7"},
    {0x09, false, '8', L"8"},
    {0x0A, false, '9', L"9"},
    {0x0B, false, '0', L"0"},
    {0x0C, false, VK_OEM_MINUS, L"-"},
    {0x0D, false, VK_OEM_PLUS, L"="},
    {0x0E, false, VK_BACK, L"Backspace"},
    {0x0F, false, VK_TAB, L"Tab"},
    {0x10, false, 'Q', L"Q"},
    {0x11, false, 'W', L"W"},
    {0x12, false, 'E', L"E"},
    {0x13, false, 'R', L"R"},
    {0x14, false, 'T', L"T"},
    {0x15, false, 'Y', L"Y"},
    {0x16, false, 'U', L"U"},
    {0x17, false, 'I', L"I"},
    {0x18, false, 'O', L"O"},
    {0x19, false, 'P', L"P"},
    {0x1A, false, VK_OEM_4, L"["},
    {0x1B, false, VK_OEM_6, L"]"},
    {0x1C, false, VK_RETURN, L"Enter"},
    {0x1C, true, VK_RETURN, L"Num Enter"},
    {0x1D, false, VK_CONTROL, L"Ctrl"},
    {0x1D, false, VK_LCONTROL, L"Ctrl"},
    {0x1D, true, VK_RCONTROL, L"Right Ctrl"},
    {0x1E, false, 'A', L"A"},
    {0x1F, false, 'S', L"S"},
    {0x20, false, 'D', L"D"},
    {0x21, false, 'F', L"F"},
    {0x22, false, 'G', L"G"},
    {0x23, false, 'H', L"H"},
    {0x24, false, 'J', L"J"},
    {0x25, false, 'K', L"K"},
    {0x26, false, 'L', L"L"},
    {0x27, false, VK_OEM_1, L";"},
    {0x28, false, VK_OEM_7, L"'"},
    {0x29, false, VK_OEM_3, L"`"},
    {0x2A, false, VK_SHIFT, L"Shift"},
    {0x2A, false, VK_LSHIFT, L"Shift"},
    {0x2B, false, VK_OEM_5, L"\\"},
    {0x2C, false, 'Z', L"Z"},
    {0x2D, false, 'X', L"X"},
    {0x2E, false, 'C', L"C"},
    {0x2F, false, 'V', L"V"},
    {0x30, false, 'B', L"B"},
    {0x31, false, 'N', L"N"},
    {0x32, false, 'M', L"M"},
    {0x33, false, VK_OEM_COMMA, L","},
    {0x34, false, VK_OEM_PERIOD, L"."},
    {0x35, false, VK_OEM_2, L"/"},
    {0x35, true, VK_DIVIDE, L"Num /"},
    {0x36, false, VK_RSHIFT, L"Right Shift"},
    {0x37, false, VK_MULTIPLY, L"Num *"},
    {0x37, true, VK_SNAPSHOT, L"Prnt Scrn"},
    {0x38, false, VK_MENU, L"Alt"},
    {0x38, false, VK_LMENU, L"Alt"},
    {0x38, true, VK_RMENU, L"Right Alt"},
    {0x39, false, VK_SPACE, L"Space"},
    {0x3A, false, VK_CAPITAL, L"Caps Lock"},
    {0x3B, false, VK_F1, L"F1"},
    {0x3C, false, VK_F2, L"F2"},
    {0x3D, false, VK_F3, L"F3"},
    {0x3E, false, VK_F4, L"F4"},
    {0x3F, false, VK_F5, L"F5"},
    {0x40, false, VK_F6, L"F6"},
    {0x41, false, VK_F7, L"F7"},
    {0x42, false, VK_F8, L"F8"},
    {0x43, false, VK_F9, L"F9"},
    {0x44, false, VK_F10, L"F10"},
    {0x45, false, VK_PAUSE, L"Pause"},
    {0x45, true, VK_NUMLOCK, L"Num Lock"},
    {0x46, false, VK_SCROLL, L"Scroll Lock"},
    {0x47, false, VK_NUMPAD7, L"Num 7"},
    {0x47, true, VK_HOME, L"Home"},
    {0x48, false, VK_NUMPAD8, L"Num 8"},
    {0x48, true, VK_UP, L"Up"},
    {0x49, false, VK_NUMPAD9, L"Num 9"},
    {0x49, true, VK_PRIOR, L"Page Up"},
    {0x4A, false, VK_SUBTRACT, L"Num -"},
    {0x4B, false, VK_NUMPAD4, L"Num 4"},
    {0x4B, true, VK_LEFT, L"Left"},
    {0x4C, false, VK_NUMPAD5, L"Num 5"},
    {0x4D, false, VK_NUMPAD6, L"Num 6"},
    {0x4D, true, VK_RIGHT, L"Right"},
    {0x4E, false, VK_ADD, L"Num +"},
    {0x4F, false, VK_NUMPAD1, L"Num 1"},
    {0x4F, true, VK_END, L"End"},
    {0x50, false, VK_NUMPAD2, L"Num 2"},
    {0x50, true, VK_DOWN, L"Down"},
    {0x51, false, VK_NUMPAD3, L"Num 3"},
    {0x51, true, VK_NEXT, L"Page Down"},
    {0x52, false, VK_NUMPAD0, L"Num 0"},
    {0x52, true, VK_INSERT, L"Insert"},
    {0x53, false, VK_DECIMAL, L"Num Del"},
    {0x53, true, VK_DELETE, L"Delete"},
    {0x57, false, VK_F11, L"F11"},
    {0x58, false, VK_F12, L"F12"},
    {0x5B, true, VK_LWIN, L"Left Windows"},
    {0x5C, true, VK_RWIN, L"Right Windows"},
    {0x5D, true, VK_APPS, L"Application"},
};

// Which keys have two of a kind whose names the "do not care" bit merges.
const wchar_t* plainName(const Key& key) {
    // Scan 0x36 is the right Shift, a separate key with no extended flag, so it is matched by scan
    // alone and merged into the plain "Shift".
    if (key.scan == 0x36)
        return L"Shift";
    // The extended 0x1D and 0x38 rows are the right Ctrl and right Alt; the merged name is the
    // left key's. Every other key keeps its own name, so the extended Enter still reads "Num
    // Enter".
    if (key.extended && (key.scan == 0x1D || key.scan == 0x38))
        return key.scan == 0x1D ? L"Ctrl" : L"Alt";
    return key.name;
}

} // namespace

// Bits 16 to 23 of lParam give the scan code, bit 24 the extended flag and bit 25 the "do not
// care" flag; the name of the first matching row is copied and cut to fit. For example, 0x011D0000
// gives "Right Ctrl", while 0x031D0000 gives "Ctrl".
int GetKeyNameTextW(LONG lParam, LPWSTR buffer, int size) {
    // A null buffer or a size of zero or less returns 0 and leaves the buffer untouched, since
    // there is no room even for the terminator.
    if (buffer == nullptr || size <= 0)
        return 0;
    const UINT scan = (static_cast<ULONG>(lParam) >> 16) & 0xFF;
    const bool extended = (lParam >> 24) & 1;
    const bool dontCare = (lParam >> 25) & 1;
    const auto key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [&](const Key& k) { return k.scan == scan && k.extended == extended; });
    // A scan code with no row, such as 0x54, leaves an empty string and returns 0, the same result
    // as a name that could not be written.
    if (key == std::end(kKeys)) {
        buffer[0] = L'\0';
        return 0;
    }
    const wchar_t* name = dontCare ? plainName(*key) : key->name;
    // One place is kept for the terminator, and the return value counts only the characters
    // written: "Backspace" into a buffer of size 4 becomes "Bac" and returns 3.
    const int length = std::min(static_cast<int>(std::wcslen(name)), size - 1);
    std::wmemcpy(buffer, name, static_cast<size_t>(length));
    buffer[length] = L'\0';
    return length;
}

// Only the mapping from virtual key to scan code and the reverse are handled; any other map type
// returns 0, as does a code with no row.
UINT MapVirtualKeyW(UINT code, UINT mapType) {
    switch (mapType) {
    // The scan code comes back without its extended flag, so VK_HOME gives 0x47, the same code as
    // VK_NUMPAD7.
    case MAPVK_VK_TO_VSC:
        for (const Key& k : kKeys) {
            if (static_cast<UINT>(k.vk) == code)
                return k.scan;
        }
        return 0;
    case MAPVK_VSC_TO_VK:
        // Extended rows are skipped, so 0x47 gives VK_NUMPAD7 rather than VK_HOME, and 0x1D gives
        // VK_CONTROL, the first of its two plain rows. 0x36 gives VK_RSHIFT.
        for (const Key& k : kKeys) {
            if (k.scan == code && !k.extended)
                return static_cast<UINT>(k.vk);
        }
        return 0;
    default:
        return 0;
    }
}

// Key names by scan code and extended flag, and the virtual keys behind the scan codes.
#include "win/user.h"
#include "win/user/keynames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the lParam of a key message: the scan code shifted up 16 bits, the extended flag as bit
// 24 and the don't-care bit as bit 25, so scan 0x1D extended gives 0x011D0000, and with don't-care
// 0x031D0000.
LONG keyParam(UINT scan, bool extended, bool dontCare = false) {
    return static_cast<LONG>((scan << 16) | (extended ? 1u << 24 : 0) | (dontCare ? 1u << 25 : 0));
}

// The buffer starts as "untouched" so that a call writing nothing still shows up, and the returned
// count must match the length written, not counting the terminator; size may lower the limit but
// must not exceed 64.
std::wstring nameOf(LONG lParam, int size = 64) {
    wchar_t buffer[64] = L"untouched";
    const int length = GetKeyNameTextW(lParam, buffer, size);
    EXPECT_EQ(length, static_cast<int>(std::wstring(buffer).size()));
    return buffer;
}

TEST(KeyNames, AKeyIsNamedByItsScanCodeAndExtendedFlag) {
    const struct {
        UINT vk;
        bool extended;
        const wchar_t* name;
    } keys[] = {
        {'X', false, L"X"},
        {VK_CONTROL, false, L"Ctrl"},
        {VK_CONTROL, true, L"Right Ctrl"},
        {VK_MENU, true, L"Right Alt"},
        {VK_RETURN, true, L"Num Enter"},
        {VK_HOME, true, L"Home"},
        {VK_NUMPAD7, false, L"Num 7"},
        {VK_F12, false, L"F12"},
        {VK_OEM_2, false, L"/"},
        {VK_RSHIFT, false, L"Right Shift"},
        {VK_ESCAPE, false, L"Esc"},
        {VK_DELETE, true, L"Delete"},
    };
    for (const auto& k : keys) {
        // The scan code comes from the virtual-key map, and the extended flag alone picks between
        // names such as "Ctrl" and "Right Ctrl".
        const UINT scan = MapVirtualKeyW(k.vk, MAPVK_VK_TO_VSC);
        EXPECT_NE(scan, 0u) << k.vk;
        EXPECT_EQ(nameOf(keyParam(scan, k.extended)), k.name) << k.vk;
    }
}

// With bit 25 set, the left and right keys share one name, while the extended flag still keeps
// Home apart from the numeric-pad key on scan 0x47.
TEST(KeyNames, TheDontCareBitMergesTheTwoKeysOfAKind) {
    const struct {
        LONG lParam;
        const wchar_t* name;
    } keys[] = {
        {keyParam(0x1D, true, true), L"Ctrl"},
        {keyParam(0x38, true, true), L"Alt"},
        {keyParam(0x36, false, true), L"Shift"},
        {keyParam(0x47, true, true), L"Home"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(nameOf(k.lParam), k.name);
}

TEST(KeyNames, UnknownKeysAndSmallBuffersAreAnsweredSafely) {
    EXPECT_EQ(nameOf(keyParam(0x7F, false)), L"");
    // Six characters hold five letters and the terminator, so "Right Ctrl" is cut to "Right".
    EXPECT_EQ(nameOf(keyParam(0x1D, true), 6), L"Right");
    EXPECT_EQ(GetKeyNameTextW(keyParam(0x2D, false), nullptr, 10), 0);
    wchar_t one[1] = {L'x'};
    EXPECT_EQ(GetKeyNameTextW(keyParam(0x2D, false), one, 1), 0);
    EXPECT_EQ(one[0], L'\0');
    EXPECT_EQ(MapVirtualKeyW(0x47, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_NUMPAD7));
    EXPECT_EQ(MapVirtualKeyW(0x2D, MAPVK_VSC_TO_VK), static_cast<UINT>('X'));
    EXPECT_EQ(MapVirtualKeyW(0xFF, MAPVK_VK_TO_VSC), 0u);
    EXPECT_EQ(MapVirtualKeyW('X', 7), 0u);
}

} // namespace

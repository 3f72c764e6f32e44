// The controls' visual style: flat, light boxes with a one-pixel frame and marks in the accent
// colour, where the classic look has sunken edges. Only the parts a program of this system draws
// itself are known; every other class opens no style, and the program draws classically.
#include "win/controls/uxtheme.h"

#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <string>

namespace {

std::atomic<DWORD> appProperties{STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT};

// One style object stands for the button class; the handle only has to be told apart from null.
struct ButtonStyle {
    int unused = 0;
};
ButtonStyle buttonStyle;

HTHEME buttonTheme() {
    return reinterpret_cast<HTHEME>(&buttonStyle);
}

bool namesButton(std::wstring entry) {
    entry.erase(std::remove_if(entry.begin(), entry.end(), [](wchar_t c) { return std::iswspace(c); }),
                entry.end());
    std::transform(entry.begin(), entry.end(), entry.begin(), [](wchar_t c) { return std::towupper(c); });
    return entry == L"BUTTON";
}

// How a check box of each state looks: its frame, its inside and its mark's colour.
struct CheckLook {
    COLORREF frame;
    COLORREF inside;
    COLORREF mark;
};
constexpr COLORREF kAccent = RGB(0, 95, 184), kAccentHot = RGB(0, 120, 215), kInk = RGB(51, 51, 51),
                   kGround = RGB(255, 255, 255), kPressed = RGB(204, 228, 247),
                   kDisabled = RGB(160, 160, 160), kDisabledGround = RGB(242, 242, 242);
// By state within each of unticked, ticked and mixed: normal, hot, pressed, disabled.
constexpr CheckLook kLooks[] = {
    {kInk, kGround, kAccent},
    {kAccentHot, kGround, kAccentHot},
    {kAccent, kPressed, kAccent},
    {kDisabled, kDisabledGround, kDisabled},
};

void fill(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void drawCheckBox(HDC dc, const RECT& glyph, int state) {
    const int mark = (state - 1) / 4; // 0 unticked, 1 ticked, 2 mixed
    const CheckLook& look = kLooks[(state - 1) % 4];
    fill(dc, glyph, look.frame);
    RECT inside = glyph;
    InflateRect(&inside, -1, -1);
    fill(dc, inside, look.inside);
    const int w = inside.right - inside.left, h = inside.bottom - inside.top;
    if (mark == 2) {
        RECT square{inside.left + w / 4, inside.top + h / 4, inside.right - w / 4, inside.bottom - h / 4};
        fill(dc, square, look.mark);
    } else if (mark == 1) {
        const HPEN pen = CreatePen(PS_SOLID, std::max(2, w / 5), look.mark);
        const HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, inside.left + w / 5, inside.top + h / 2, nullptr);
        LineTo(dc, inside.left + w * 2 / 5, inside.top + h * 3 / 4);
        LineTo(dc, inside.right - w / 5, inside.top + h / 4);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

} // namespace

BOOL IsAppThemed() {
    return (appProperties.load() & STAP_ALLOW_CONTROLS) != 0 ? TRUE : FALSE;
}

void SetThemeAppProperties(DWORD flags) {
    appProperties.store(flags);
}

DWORD GetThemeAppProperties() {
    return appProperties.load();
}

HTHEME OpenThemeData(HWND, LPCWSTR classList) {
    if (classList == nullptr || !IsAppThemed())
        return nullptr;
    // A list of class names separated by semicolons; the first one with a style wins.
    const std::wstring list = classList;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(L';', start), list.size());
        if (namesButton(list.substr(start, end - start)))
            return buttonTheme();
        start = end + 1;
    }
    return nullptr;
}

HRESULT CloseThemeData(HTHEME theme) {
    return theme == buttonTheme() ? S_OK : E_HANDLE;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    if (theme != buttonTheme())
        return E_HANDLE;
    if (dc == nullptr || rect == nullptr || part != BP_CHECKBOX || state < CBS_UNCHECKEDNORMAL ||
        state > CBS_MIXEDDISABLED)
        return E_INVALIDARG;
    // The glyph keeps its size where the rectangle is larger, and shrinks to fit a smaller one.
    const int size = std::min(
        {static_cast<int>(13 * GetDpiForSystem() / 96), rect->right - rect->left, rect->bottom - rect->top});
    if (size < 3)
        return S_OK;
    const int left = (rect->left + rect->right - size) / 2, top = (rect->top + rect->bottom - size) / 2;
    const RECT glyph{left, top, left + size, top + size};
    const int saved = SaveDC(dc);
    if (clip != nullptr)
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    drawCheckBox(dc, glyph, state);
    RestoreDC(dc, saved);
    return S_OK;
}

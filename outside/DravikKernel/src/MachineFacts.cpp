/*
 * Builds short text descriptions of the machine. The operating system line comes from uname. The
 * screen lines give each display monitor's size, followed by one colour depth and dpi read from
 * the screen DC. The printers line is fixed. The monitor text is assembled by an enumeration
 * callback that appends to a Screens record passed through the LPARAM, so the depth suffix must be
 * filled in before EnumDisplayMonitors runs.
 */
#include "DravikKernel/MachineFacts.h"

#include "pal/text.h"
#include "win/gdi.h"
#include "win/user.h"

#include <string>
#include <sys/utsname.h>

std::wstring GetSystemVersion() {
    utsname name{};
    if (::uname(&name) != 0)
        return L"Unknown";
    return pal::text::fromUtf8(std::string(name.sysname) + " " + name.release + " " + name.machine);
}

namespace {

struct Screens {
    std::wstring depth; // shared by every screen of the display
    std::wstring text;
};

// Returning TRUE, even when a monitor's info cannot be read, keeps the enumeration going over the
// remaining monitors. Lines after the first are preceded by CRLF, so two monitors give "Screen
// 1920x1080, 32 bits, 96 dpi\r\nScreen 1280x1024, 32 bits, 96 dpi".
BOOL describeMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* screens = reinterpret_cast<Screens*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    const RECT& r = info.rcMonitor;
    if (!screens->text.empty())
        screens->text += L"\r\n";
    screens->text += L"Screen " + std::to_wstring(r.right - r.left) + L"x" +
                     std::to_wstring(r.bottom - r.top) + screens->depth;
    return TRUE;
}

} // namespace

std::wstring GetVideoControllersInfo() {
    Screens screens;
    if (HDC screen = GetDC(nullptr)) {
        screens.depth = L", " + std::to_wstring(GetDeviceCaps(screen, BITSPIXEL)) + L" bits, " +
                        std::to_wstring(GetDeviceCaps(screen, LOGPIXELSX)) + L" dpi";
        ReleaseDC(nullptr, screen);
    }
    EnumDisplayMonitors(nullptr, nullptr, describeMonitor, reinterpret_cast<LPARAM>(&screens));
    return screens.text.empty() ? L"No screen" : screens.text;
}

std::wstring GetPrintersInfo() {
    // Printing reaches no printer of the machine here: the program prints to files only.
    return L"No printers are installed";
}

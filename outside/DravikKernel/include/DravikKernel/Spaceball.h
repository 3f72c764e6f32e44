// The 3D mouse: a six-axis controller with buttons, set up per view mode.
//
// A mapping says, for one view mode, which device axis drives which motion (with a sensitivity
// factor and a direction), an overall sensitivity, and what each device button produces (a
// command or a key). The device manager holds the mappings in use (the presets, one per mode)
// and the device itself.
//
// The keys a mapping writes into its section of a mapping file:
//   "Axis1" .. "Axis6"  "<target axis 0-5> <factor> <invert 0|1>"
//   "Sensitivity"       "<factor>"
//   "Flag"              "0" or "1" (version 2 files; version 1 files have none and keep it)
//   "Button<id>"        "command <id>" or "key <virtual-key> <extended 0|1>"
// Factors lie in 0..kMaxFactor. A section with a key of another shape, or a value out of range,
// is refused as a whole: Load then leaves the mapping as it was.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace dvio {
class IniFile;
}

enum SpaceballViewModes {
    SpaceballView3D = 0,
    SpaceballViewWorkplane = 1,
    SpaceballView2D = 2,
    SpaceballViewNone = 3
};
constexpr int kSpaceballModeCount = 4;

class CDVSpaceballMapping {
public:
    static constexpr double kMaxFactor = 10.0;
    static constexpr int kAxisCount = 6;

    struct ButtonEvent {
        enum Kind { Command = 0, Key = 1 };
        int kind = Command;
        std::uint32_t command = 0;
        std::uint8_t key = 0;
        std::uint8_t extended = 0;
        bool operator==(const ButtonEvent&) const = default;
    };
    struct Axis {
        int index = 0;
        double factor = 1.0;
        bool invert = false;
        bool operator==(const Axis&) const = default;
    };

    CDVSpaceballMapping();

    ButtonEvent GetButtonEvent(std::uint32_t button) const;
    void SetButtonEvent(std::uint32_t button, const ButtonEvent& event) { m_buttons[button] = event; }
    const std::map<std::uint32_t, ButtonEvent>& GetButtonEvents() const { return m_buttons; }

    std::array<Axis, kAxisCount> m_axes;
    double m_sensitivity = 1.0;
    bool m_flag = false;

    // Writes the mapping's keys into `section` of the file.
    void Save(dvio::IniFile& file, const wchar_t* section) const;
    // Reads `section` as written by a file of `version` (1 or 2); false, and nothing changed,
    // when the section holds a key or value the mapping cannot take.
    bool Load(const dvio::IniFile& file, const wchar_t* section, int version);

    // Makes this mapping the device manager's preset of `mode` (a named preset when `name` is
    // given; named presets are kept under the name only).
    void SavePreset(int mode, const wchar_t* name = nullptr) const;

    bool operator==(const CDVSpaceballMapping&) const = default;

private:
    std::map<std::uint32_t, ButtonEvent> m_buttons;
};

class CDVSpaceballDeviceManager {
public:
    struct Button {
        std::uint32_t id = 0;
        std::wstring name;
    };
    struct DeviceInfo {
        std::wstring name;
        int buttonCount = 0;
    };

    // Whether a device serves the window.
    static bool Detect(HWND window);
    static bool GetDeviceInfo(HWND window, DeviceInfo& info);
    static std::vector<Button> GetDeviceSupportButtons(HWND window);

    // While a window holds the device, the device's motions go to it in `mode` instead of the
    // active view.
    static void Lock(HWND window, int mode);
    static void Unlock(HWND window);
    static HWND GetLockedWindow();

    static bool GetPresetForMode(int mode, CDVSpaceballMapping& mapping);
    static bool GetDefaultMapping(int mode, CDVSpaceballMapping& mapping);
    // The presets saved since the last call take effect for the device.
    static void UpdatePresets();
    // The device's buttons answer for the window's view from now on.
    static void UpdateButtons(HWND window);

    // The registered window message through which the device talks to a locked window.
    static unsigned GetMessageID();
    static bool ParseMessage(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                             void* callback);
};

DV_EXPORTS_END

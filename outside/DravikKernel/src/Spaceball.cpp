/*
 * Keeps one process-wide device record behind a mutex and answers each device-manager query from
 * it. When no device is plugged, the detect, info and button queries each try to plug one in from
 * the DV_KERNEL_SPACEBALL environment variable. Mappings convert to INI keys and back: Save writes
 * axes, sensitivity, flag and buttons, while Load takes a section only if every key in it parses,
 * and otherwise leaves the mapping as it was. Presets, the locked window and the preset-update
 * count all live in the shared record, and the detail functions reset it or read those last two.
 */
#include "DravikKernel/Spaceball.h"

#include "DravikKernel/detail/spaceball.h"

#include "Compression/IniFile.h"
#include "DravikKernel/View.h"
#include "windows.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <sstream>

namespace {

// Every function here reaches this one record through device() and takes mutex before it reads or
// writes any field.
struct DeviceState {
    std::mutex mutex;
    bool plugged = false;
    std::wstring name;
    std::vector<CDVSpaceballDeviceManager::Button> buttons;
    HWND locked = nullptr;
    int lockedMode = SpaceballView3D;
    // One saved mapping per mode, indexed by the mode number that validMode admits.
    std::array<CDVSpaceballMapping, kSpaceballModeCount> presets;
    // Presets kept under a name, each holding every mode. Saving one mode under a new name leaves
    // that name's other modes default-constructed.
    std::map<std::wstring, std::array<CDVSpaceballMapping, kSpaceballModeCount>> named;
    // Counts UpdatePresets calls since the last plugSpaceball reset.
    int presetUpdates = 0;
    HWND buttonsWindow = nullptr;
};

// A function-local static, built on the first call and then shared by all callers.
DeviceState& device() {
    static DeviceState state;
    return state;
}

// A child process cannot be given a device through the hooks: DV_KERNEL_SPACEBALL, a number of
// buttons from 1 to 32, plugs in a device with that many. A device already plugged in stays.
constexpr int kMostEnvironmentButtons = 32;

// Any rejected value leaves the record unchanged. For example, "12" plugs 12 buttons with ids 1 to
// 12 named "Button 1" to "Button 12", while "12x", "0" or "33" plug nothing.
void plugFromEnvironment(DeviceState& s) {
    if (s.plugged)
        return;
    const char* value = std::getenv("DV_KERNEL_SPACEBALL");
    if (value == nullptr || *value == '\0')
        return;
    char* end = nullptr;
    const long count = std::strtol(value, &end, 10);
    // The check on *end rejects trailing text after the digits, so only a whole number counts.
    if (*end != '\0' || count < 1 || count > kMostEnvironmentButtons)
        return;
    s.plugged = true;
    s.name = L"Stand-in device";
    s.buttons.clear();
    for (long i = 1; i <= count; ++i)
        s.buttons.push_back({static_cast<std::uint32_t>(i), L"Button " + std::to_wstring(i)});
}

bool validMode(int mode) {
    return mode >= 0 && mode < kSpaceballModeCount;
}

// isfinite turns away NaN and infinities before the range test, which NaN would otherwise pass
// through unnoticed.
bool validFactor(double factor) {
    return std::isfinite(factor) && factor >= 0.0 && factor <= CDVSpaceballMapping::kMaxFactor;
}

// Reads exactly the whitespace-separated fields, nothing after them.
template <typename... T> bool readFields(const std::wstring& text, T&... fields) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    (in >> ... >> fields);
    // fail() is set when any field is missing or will not parse into its type. The classic locale
    // keeps '.' as the decimal point whatever the user's locale is.
    if (in.fail())
        return false;
    in >> std::ws;
    // Trailing whitespace is allowed, but any further text fails. For example, "3 1.5 0" reads
    // three fields, while "3 1.5 0 7" returns false.
    return in.eof();
}

std::wstring spaceballNumber(double value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    // Seventeen significant digits let a double written by Save read back exactly in Load.
    out.precision(17);
    out << value;
    return out.str();
}

// Accepts "command <id>" with a 32-bit id, or "key <code 0-255> <extended 0 or 1>". Anything else
// returns false and leaves event untouched.
bool readButton(const std::wstring& text, CDVSpaceballMapping::ButtonEvent& event) {
    std::wstring kind;
    if (text.rfind(L"command ", 0) == 0) {
        unsigned long long id = 0;
        // The id is read into 64 bits so that a value above 32 bits is refused rather than cut
        // down.
        if (!readFields(text.substr(8), id) || id > 0xFFFFFFFFull)
            return false;
        event = {CDVSpaceballMapping::ButtonEvent::Command, static_cast<std::uint32_t>(id), 0, 0};
        return true;
    }
    if (text.rfind(L"key ", 0) == 0) {
        unsigned code = 0, extended = 0;
        if (!readFields(text.substr(4), code, extended) || code > 0xFF || extended > 1)
            return false;
        event = {CDVSpaceballMapping::ButtonEvent::Key, 0, static_cast<std::uint8_t>(code),
                 static_cast<std::uint8_t>(extended)};
        return true;
    }
    return false;
}

} // namespace

// The default mapping sends each axis to itself with factor 1 and no inversion.
CDVSpaceballMapping::CDVSpaceballMapping() {
    for (int i = 0; i < kAxisCount; ++i)
        m_axes[static_cast<size_t>(i)] = Axis{i, 1.0, false};
}

CDVSpaceballMapping::ButtonEvent CDVSpaceballMapping::GetButtonEvent(std::uint32_t button) const {
    auto it = m_buttons.find(button);
    // A button with no entry maps to a default-constructed ButtonEvent.
    return it != m_buttons.end() ? it->second : ButtonEvent{};
}

// Writes keys such as "Axis1 = 0 1 0", "Sensitivity", "Flag = 1", "Button7 = key 65 0" and
// "Button9 = command 42". These are the formats Load reads back.
void CDVSpaceballMapping::Save(dvio::IniFile& file, const wchar_t* section) const {
    for (int i = 0; i < kAxisCount; ++i) {
        const Axis& axis = m_axes[static_cast<size_t>(i)];
        const std::wstring key = L"Axis" + std::to_wstring(i + 1);
        const std::wstring value = std::to_wstring(axis.index) + L" " + spaceballNumber(axis.factor) + L" " +
                                   (axis.invert ? L"1" : L"0");
        file.SetString(section, key.c_str(), value.c_str());
    }
    file.SetString(section, L"Sensitivity", spaceballNumber(m_sensitivity).c_str());
    file.SetString(section, L"Flag", m_flag ? L"1" : L"0");
    for (const auto& [id, event] : m_buttons) {
        const std::wstring key = L"Button" + std::to_wstring(id);
        const std::wstring value =
            event.kind == ButtonEvent::Key
                ? L"key " + std::to_wstring(event.key) + L" " + std::to_wstring(event.extended)
                : L"command " + std::to_wstring(event.command);
        file.SetString(section, key.c_str(), value.c_str());
    }
}

// Only versions 1 and 2 are read. Under version 1 a Flag key falls through to the last branch and
// fails the whole load. Keys that are absent keep the mapping's current values.
bool CDVSpaceballMapping::Load(const dvio::IniFile& file, const wchar_t* section, int version) {
    const dvio::IniFile::Section* keys = file.FindSection(section);
    if (keys == nullptr || (version != 1 && version != 2))
        return false;
    // All edits go to a copy, which replaces *this only after every entry has parsed. A bad entry
    // therefore changes nothing.
    CDVSpaceballMapping read = *this;
    for (const dvio::IniFile::Entry& entry : *keys) {
        const std::wstring& key = entry.key;
        // The key must be exactly five characters long, and its digit picks the slot, so Axis1
        // fills slot 0.
        if (key.size() == 5 && key.compare(0, 4, L"Axis") == 0 && key[4] >= L'1' && key[4] <= L'6') {
            Axis axis;
            int invert = 0;
            if (!readFields(entry.value, axis.index, axis.factor, invert) || axis.index < 0 ||
                axis.index >= kAxisCount || !validFactor(axis.factor) || (invert != 0 && invert != 1))
                return false;
            axis.invert = invert == 1;
            read.m_axes[static_cast<size_t>(key[4] - L'1')] = axis;
        } else if (key == L"Sensitivity") {
            double factor = 0;
            if (!readFields(entry.value, factor) || !validFactor(factor))
                return false;
            read.m_sensitivity = factor;
        } else if (key == L"Flag" && version >= 2) {
            if (entry.value != L"0" && entry.value != L"1")
                return false;
            read.m_flag = entry.value == L"1";
        } else if (key.rfind(L"Button", 0) == 0 && key.size() > 6 && key.size() <= 16) {
            wchar_t* end = nullptr;
            // The key's length limit of 7 to 16 leaves at most ten digits after "Button", and the
            // 32-bit check below catches values that fit in ten digits but not in 32 bits.
            const unsigned long long id = std::wcstoull(key.c_str() + 6, &end, 10);
            ButtonEvent event;
            // Checking key[6] turns away a leading sign or space that wcstoull would otherwise
            // accept, as in "Button+5".
            if (*end != L'\0' || id > 0xFFFFFFFFull || !std::iswdigit(key[6]) ||
                !readButton(entry.value, event))
                return false;
            read.m_buttons[static_cast<std::uint32_t>(id)] = event;
        } else {
            return false;
        }
    }
    *this = std::move(read);
    return true;
}

// An invalid mode is ignored. A null or empty name stores into the per-mode presets, and any other
// name stores under that name.
void CDVSpaceballMapping::SavePreset(int mode, const wchar_t* name) const {
    if (!validMode(mode))
        return;
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    if (name != nullptr && *name != L'\0')
        s.named[name][static_cast<size_t>(mode)] = *this;
    else
        s.presets[static_cast<size_t>(mode)] = *this;
}

bool CDVSpaceballDeviceManager::Detect(HWND) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    plugFromEnvironment(s);
    return s.plugged;
}

bool CDVSpaceballDeviceManager::GetDeviceInfo(HWND, DeviceInfo& info) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    plugFromEnvironment(s);
    if (!s.plugged)
        return false;
    info.name = s.name;
    info.buttonCount = static_cast<int>(s.buttons.size());
    return true;
}

std::vector<CDVSpaceballDeviceManager::Button> CDVSpaceballDeviceManager::GetDeviceSupportButtons(HWND) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    plugFromEnvironment(s);
    return s.plugged ? s.buttons : std::vector<Button>{};
}

// An out-of-range mode is locked as SpaceballView3D.
void CDVSpaceballDeviceManager::Lock(HWND window, int mode) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    s.locked = window;
    s.lockedMode = validMode(mode) ? mode : SpaceballView3D;
}

// Only the window that holds the lock can release it, so an Unlock from any other window leaves
// the lock in place.
void CDVSpaceballDeviceManager::Unlock(HWND window) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    if (s.locked == window)
        s.locked = nullptr;
}

HWND CDVSpaceballDeviceManager::GetLockedWindow() {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    return s.locked;
}

bool CDVSpaceballDeviceManager::GetPresetForMode(int mode, CDVSpaceballMapping& mapping) {
    if (!validMode(mode))
        return false;
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    mapping = s.presets[static_cast<size_t>(mode)];
    return true;
}

// Every valid mode gets the same default-constructed mapping.
bool CDVSpaceballDeviceManager::GetDefaultMapping(int mode, CDVSpaceballMapping& mapping) {
    if (!validMode(mode))
        return false;
    mapping = CDVSpaceballMapping{};
    return true;
}

void CDVSpaceballDeviceManager::UpdatePresets() {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    ++s.presetUpdates;
}

void CDVSpaceballDeviceManager::UpdateButtons(HWND window) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    s.buttonsWindow = window;
}

// View kind 1 gives 2D, kind 2 gives 3D and any other kind gives none. A null view counts as 3D.
int CDVSpaceballDeviceManager::GetViewMode(CDVView* view) {
    if (view == nullptr)
        return SpaceballView3D;
    switch (view->GetViewKind()) {
    case 1:
        return SpaceballView2D;
    case 2:
        return SpaceballView3D;
    default:
        return SpaceballViewNone;
    }
}

// The id is registered once, on the first call, and the same value is then returned for the rest
// of the process.
unsigned CDVSpaceballDeviceManager::GetMessageID() {
    static const unsigned id = RegisterWindowMessageW(L"DravikSpaceballMessage");
    return id;
}

// The stand-in device sends nothing, so no message carries motion to parse.
bool CDVSpaceballDeviceManager::ParseMessage(HWND, unsigned message, std::uintptr_t, std::intptr_t, void*) {
    // Returns true only for this message id while a device is plugged. Detect may plug one in from
    // the environment first.
    return message == GetMessageID() && Detect(nullptr);
}

namespace dvkernel::detail {

// Replaces the device and clears the lock, presets, named presets, update count and buttons
// window. An empty button list leaves no device plugged. lockedMode is not reset.
void plugSpaceball(const std::wstring& name, const std::vector<CDVSpaceballDeviceManager::Button>& buttons) {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    s.plugged = !buttons.empty();
    s.name = name;
    s.buttons = buttons;
    s.locked = nullptr;
    s.presets = {};
    s.named.clear();
    s.presetUpdates = 0;
    s.buttonsWindow = nullptr;
}

int spaceballPresetUpdates() {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    return s.presetUpdates;
}

HWND spaceballButtonsWindow() {
    DeviceState& s = device();
    std::lock_guard lock(s.mutex);
    return s.buttonsWindow;
}

} // namespace dvkernel::detail

// DravikCad on a real X11 display, its profiles page driven as a person drives it: a stored
// profile renamed in place and applied with the keys. The copy reaches the current settings, the
// category no part of the program owns is reported in a warning box, and the sheet closes.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

const std::wstring kProfiles = L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\";

void putText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY open = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &open, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(open, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(open);
}

// A text value as the program left it; empty when it is not there.
std::wstring textAt(const std::wstring& key, const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

bool keyExists(const std::wstring& key) {
    HKEY open = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS)
        return false;
    RegCloseKey(open);
    return true;
}

class ProfilesOnX11 : public ClassicProgramOnX11 {
protected:
    // A profile an earlier session stored: the kernel's settings with an organisation of its own,
    // and the settings of a plotter program that is not installed now.
    void arrange() override {
        ClassicProgramOnX11::arrange();
        putText(kProfiles + L"Drafting\\Settings", L"Organization", L"Drafting office");
        putText(kProfiles + L"Drafting\\Plotter\\~Summary", L"Name", L"Plotter");
        putText(kProfiles + L"Current\\Settings", L"Organization", L"Head office");
    }
};

// The Tools menu of the classic layout: Settings, then Profiles.
TEST_F(ProfilesOnX11, AStoredProfileRenamedInPlaceAndAppliedBecomesTheCurrentSettings) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const std::vector<Window> shown = topLevel();
    keys({XK_Alt_L, XK_t});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "Alt, T opens the Tools menu";
    keys({XK_Down, XK_Return});
    Window sheet = 0;
    ASSERT_TRUE(eventually([&] { return (sheet = titled("Customize")) != 0 && focused() == sheet; }))
        << "Profiles opens the customise sheet";
    // The tree has the keyboard: the current settings first, then the stored profile.
    keys({XK_Home, XK_Down});
    ASSERT_TRUE(keepPicture(sheet, "x11-profiles-page"));
    chord({XK_Alt_L}, XK_r);
    type("Evening");
    ASSERT_TRUE(keepPicture(sheet, "x11-profiles-renaming"));
    keys({XK_Return});
    // The key is copied, then the old one goes.
    ASSERT_TRUE(eventually([&] {
        return keyExists(kProfiles + L"Evening\\Settings") && !keyExists(kProfiles + L"Drafting");
    })) << "Enter renames the profile";
    ASSERT_TRUE(keepPicture(sheet, "x11-profiles-renamed"));
    ASSERT_NE(titled("Customize"), 0u) << "Enter ends the edit and leaves the sheet open";
    EXPECT_EQ(textAt(kProfiles + L"Evening\\Settings", L"Organization"), L"Drafting office");

    chord({XK_Alt_L}, XK_a);
    ASSERT_TRUE(eventually([&] {
        return textAt(kProfiles + L"Current\\Settings", L"Organization") == L"Drafting office";
    })) << "Apply copies the profile's settings over the current ones";
    // The plotter's settings are reported, in a box that has the keyboard.
    Window report = 0;
    ASSERT_TRUE(eventually([&] {
        report = focused();
        return report != 0 && report != main && report != sheet && titled("Customize") == 0 &&
               titleOf(report).rfind("DRAVIK CAD", 0) == 0;
    })) << "the sheet closes and the report shows";
    ASSERT_TRUE(keepPicture(report, "x11-profiles-apply-report"));
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return focused() == main; }))
        << "the report closes and the main window has the keyboard";
    EXPECT_EQ(textAt(kProfiles + L"Current\\Settings", L"Organization"), L"Drafting office");
}

} // namespace

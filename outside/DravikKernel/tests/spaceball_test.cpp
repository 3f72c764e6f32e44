/*
 * Checks that CDVSpaceballMapping writes itself to an ini section and reads the same values back,
 * that it keeps to the key set of the requested version, and that any bad line rejects a whole
 * section while leaving the mapping untouched. It also covers CDVSpaceballDeviceManager with a
 * device that is either plugged in through the test hooks or described by DV_KERNEL_SPACEBALL.
 * edited() serves as the reference mapping, with axes, sensitivity, flag and two kinds of button
 * event all set away from their defaults.
 */
#include "DravikKernel/Spaceball.h"
#include "DravikKernel/test/spaceball.h"

#include "Compression/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

CDVSpaceballMapping edited() {
    CDVSpaceballMapping mapping;
    mapping.m_axes[0] = {5, 0.37, true};
    mapping.m_axes[4] = {1, 2.5, false};
    mapping.m_sensitivity = 0.379;
    mapping.m_flag = true;
    mapping.SetButtonEvent(1, {CDVSpaceballMapping::ButtonEvent::Command, 1111, 0, 0});
    // The button id 4000000000 is above the signed 32-bit range, so it checks that ids are kept as
    // unsigned values.
    mapping.SetButtonEvent(4000000000u, {CDVSpaceballMapping::ButtonEvent::Key, 0, 0xA3, 1});
    return mapping;
}

TEST(SpaceballMapping, WhatItSavesLoadsBackUnchanged) {
    dvio::IniFile file;
    edited().Save(file, L"3D");
    dvio::IniFile reread;
    // Serializing and parsing again makes the load read text, not the saved object.
    reread.Parse(file.Serialize());
    CDVSpaceballMapping loaded;
    ASSERT_TRUE(loaded.Load(reread, L"3D", 2));
    EXPECT_EQ(loaded, edited());
    // Axis index 0 is written as "Axis1", so the keys count from 1. The boolean is written as 1.
    EXPECT_EQ(reread.GetString(L"3D", L"Axis1"), L"5 0.37 1");
    // The key code 0xA3 is written in decimal, as 163.
    EXPECT_EQ(reread.GetString(L"3D", L"Button4000000000"), L"key 163 1");
}

TEST(SpaceballMapping, AVersionOneSectionHasNoFlagAndKeepsTheMappingsOwn) {
    dvio::IniFile file;
    file.Parse("[3D]\nSensitivity=0.5\nFlag=1\n");
    CDVSpaceballMapping mapping;
    // Version 1 has no Flag key, so a section containing one fails to load.
    EXPECT_FALSE(mapping.Load(file, L"3D", 1)); // a key the version does not have
    file.Parse("[3D]\nSensitivity=0.5\n");
    mapping.m_flag = true;
    ASSERT_TRUE(mapping.Load(file, L"3D", 1));
    // A version-1 load leaves m_flag as the mapping had it and still reads Sensitivity.
    EXPECT_TRUE(mapping.m_flag);
    EXPECT_DOUBLE_EQ(mapping.m_sensitivity, 0.5);
}

// Each section below has one bad line after good ones: the mapping must stay as it was.
TEST(SpaceballMapping, ASectionWithAnyBadLineChangesNothing) {
    // Axis numbers 1 to 6, axis indices 0 to 5 and a boolean of 0 or 1 are the accepted forms. So
    // are exactly three axis fields, a sensitivity that parses in full within range, a numeric
    // flag, a button key with an id that fits, and events of kind "command" or "key" with a key
    // code up to 255 and a last value of 0 or 1. Each line breaks one of these.
    const char* bad[] = {
        "Axis7=0 1 0",      "Axis1=6 1 0",        "Axis1=-1 1 0",
        "Axis1=0 11 0",     "Axis1=0 -0.1 0",     "Axis1=0 nan 0",
        "Axis1=0 1 2",      "Axis1=0 1",          "Axis1=0 1 0 9",
        "Sensitivity=",     "Sensitivity=1e400",  "Sensitivity=0.5x",
        "Flag=yes",         "Button=command 1",   "Button1x=command 1",
        "Button1=command",  "Button1=command -1", "Button1=key 256 0",
        "Button1=key 65 2", "Button1=mouse 1",    "Button99999999999=key 65 0",
        "Unknown=1",
    };
    for (const char* line : bad) {
        dvio::IniFile file;
        // The good lines come before the bad one, so a load that applied lines as it read them
        // would already have changed the mapping.
        file.Parse(std::string("[2D]\nAxis2=3 0.25 1\nButton7=command 1111\n") + line + "\n");
        CDVSpaceballMapping mapping = edited();
        EXPECT_FALSE(mapping.Load(file, L"2D", 2)) << line;
        EXPECT_EQ(mapping, edited()) << line;
    }
}

TEST(SpaceballDeviceManager, APluggedDeviceServesPresetsAndAnUnpluggedOneNothing) {
    // An empty button list leaves no device plugged in. Detection and device info then both fail.
    dvkernel::test::plugSpaceball({});
    EXPECT_FALSE(CDVSpaceballDeviceManager::Detect(nullptr));
    CDVSpaceballDeviceManager::DeviceInfo info;
    EXPECT_FALSE(CDVSpaceballDeviceManager::GetDeviceInfo(nullptr, info));

    dvkernel::test::plugSpaceball({{1, L"Button 1"}, {2, L"Button 2"}});
    EXPECT_TRUE(CDVSpaceballDeviceManager::Detect(nullptr));
    ASSERT_TRUE(CDVSpaceballDeviceManager::GetDeviceInfo(nullptr, info));
    EXPECT_EQ(info.buttonCount, 2);
    edited().SavePreset(SpaceballViewNone);
    edited().SavePreset(SpaceballView3D, L"Named");
    CDVSpaceballMapping preset;
    ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(SpaceballViewNone, preset));
    EXPECT_EQ(preset, edited());
    ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(SpaceballView3D, preset));
    // A named preset for a mode is not what GetPresetForMode returns. The 3D mode here yields a
    // default mapping.
    EXPECT_EQ(preset, CDVSpaceballMapping{}); // a named preset is not the mode's own
    // A mode value of 4 gets no preset.
    EXPECT_FALSE(CDVSpaceballDeviceManager::GetPresetForMode(4, preset));
    // Unplugging here keeps the device out of later tests.
    dvkernel::test::plugSpaceball({});
}

// The running program is given a device by its environment; a value that is not a button count
// from 1 to 32 gives none.
TEST(SpaceballDeviceManager, TheEnvironmentPlugsInADeviceWithThatManyButtons) {
    const struct {
        const char* value;
        int buttons;
    } cases[] = {{"3", 3}, {"1", 1}, {"32", 32}, {"0", 0}, {"33", 0}, {"-2", 0}, {"4x", 0}, {"", 0}};
    for (const auto& c : cases) {
        // Unplugging first leaves only the environment to decide on the device.
        dvkernel::test::plugSpaceball({});
        ::setenv("DV_KERNEL_SPACEBALL", c.value, 1);
        EXPECT_EQ(CDVSpaceballDeviceManager::Detect(nullptr), c.buttons > 0) << c.value;
        const auto buttons = CDVSpaceballDeviceManager::GetDeviceSupportButtons(nullptr);
        ASSERT_EQ(static_cast<int>(buttons.size()), c.buttons) << c.value;
        if (c.buttons > 0) {
            // Buttons get ids from 1 and names "Button N", so the last one carries the count.
            EXPECT_EQ(buttons.front().id, 1u);
            EXPECT_EQ(buttons.back().name, L"Button " + std::to_wstring(c.buttons));
        }
    }
    // A device the hooks plugged in stays as it is.
    ::setenv("DV_KERNEL_SPACEBALL", "5", 1);
    // A device plugged in through the hooks is used as it is, even with the variable asking for 5
    // buttons.
    dvkernel::test::plugSpaceball({{7, L"Only"}});
    EXPECT_EQ(CDVSpaceballDeviceManager::GetDeviceSupportButtons(nullptr).size(), 1u);
    ::unsetenv("DV_KERNEL_SPACEBALL");
    dvkernel::test::plugSpaceball({});
    EXPECT_FALSE(CDVSpaceballDeviceManager::Detect(nullptr));
}

} // namespace

// What a module declares by id in the resources folder beside it, loaded through its handle: an
// icon group at two sizes, a bitmap strip cut into icons, an accelerator table, a string table,
// and the errors of what is missing.
#include "pal/test/pump.h"
#include "pal/test/user_hooks.h"
#include "pal/test/user_test.h"
#include "win/controls.h"
#include "win/module_resources.h"
#include "win/system/module.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Loads the test module before each test and frees it afterwards, so every test starts from a
// fresh load of its resources.
class ModuleResources : public pal::test::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        module = LoadLibraryW(L"dvpal_test_module.dll");
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        FreeLibrary(module);
        UserTest::TearDown();
    }
    // The colour in the middle of an icon drawn at its own size.
    static COLORREF middleOf(HICON icon, int size) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, size, size);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        const COLORREF c = GetPixel(dc, size / 2, size / 2);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return c;
    }
    HMODULE module = nullptr;
};

TEST_F(ModuleResources, AnIconGroupGivesTheSizeAskedFor) {
    const struct {
        int size;
        COLORREF colour;
    } sizes[] = {{16, RGB(220, 0, 0)}, {32, RGB(0, 0, 220)}};
    // With an explicit size, LoadImageW picks that size's image from the group: red at 16 and blue
    // at 32.
    for (const auto& s : sizes) {
        HICON icon =
            static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(128), IMAGE_ICON, s.size, s.size, 0));
        ASSERT_NE(icon, nullptr) << s.size;
        EXPECT_EQ(middleOf(icon, s.size), s.colour) << "the group's own picture at " << s.size;
        DestroyIcon(icon);
    }
    HICON standard = LoadIconW(module, MAKEINTRESOURCEW(128));
    ASSERT_NE(standard, nullptr);
    // LoadIconW takes no size, and the check expects the 32-pixel picture.
    EXPECT_EQ(middleOf(standard, 32), RGB(0, 0, 220)) << "LoadIconW takes the system's size";
}

// A shared icon is the same handle for the same size each time, survives DestroyIcon, and is
// another handle at another size; an unshared one is new each time.
TEST_F(ModuleResources, ASharedIconIsMadeOnceForEachSize) {
    const auto load = [this](int size, UINT flags) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, flags));
    };
    HICON small = load(16, LR_SHARED);
    ASSERT_NE(small, nullptr);
    // Loading the shared icon again at 16 gives the same handle, and loading it at 32 gives
    // another one.
    EXPECT_EQ(load(16, LR_SHARED), small);
    EXPECT_NE(load(32, LR_SHARED), small);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(128)), LoadIconW(module, MAKEINTRESOURCEW(128)));
    // DestroyIcon is called on a shared handle here. The loads that follow expect the same handle
    // back, still drawing red.
    DestroyIcon(small);
    EXPECT_EQ(load(16, LR_SHARED), small) << "a shared icon outlives DestroyIcon";
    EXPECT_EQ(middleOf(small, 16), RGB(220, 0, 0));
    // Without LR_SHARED, every load returns a new handle, which the caller must destroy.
    HICON own = load(16, 0);
    HICON another = load(16, 0);
    EXPECT_NE(own, small);
    EXPECT_NE(another, own);
    DestroyIcon(own);
    DestroyIcon(another);
}

TEST_F(ModuleResources, ABitmapStripIsCutIntoIcons) {
    // The same strip is loaded by id 300 and by the name "tools".
    for (LPCWSTR name : {static_cast<LPCWSTR>(MAKEINTRESOURCEW(300)), static_cast<LPCWSTR>(L"tools")}) {
        HBITMAP strip = static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, 0));
        ASSERT_NE(strip, nullptr);
        BITMAP bm{};
        GetObjectW(strip, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 64);
        EXPECT_EQ(bm.bmHeight, 16);
        // The 64-pixel strip is cut into images of 16x16, giving 64 / 16 = 4 images. ImageList_Add
        // returns 0, the index of the first one.
        HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
        EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
        ASSERT_EQ(ImageList_GetImageCount(list), 4);
        const COLORREF colours[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(240, 200, 0)};
        for (int i = 0; i < 4; ++i) {
            // ImageList_GetIcon makes a new icon, so each one is destroyed after it is sampled.
            HICON icon = ImageList_GetIcon(list, i, 0);
            EXPECT_EQ(middleOf(icon, 16), colours[i]) << "tool " << i;
            DestroyIcon(icon);
        }
        ImageList_Destroy(list);
        DeleteObject(strip);
    }
}

// Points at the running test's vector only while accelerators are pressed, and is null otherwise,
// so commandWindow records nothing outside that stretch.
std::vector<WORD>* commandsSeen = nullptr;

LRESULT commandWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A high word of 1 marks a command that came from an accelerator. Menu commands (0) and
    // control notifications are not recorded.
    if (message == WM_COMMAND && HIWORD(wParam) == 1 && commandsSeen)
        commandsSeen->push_back(LOWORD(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(ModuleResources, AnAcceleratorTablesKeysReachAWindowAsItsCommands) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &commandWindow;
    wc.lpszClassName = L"KeysTarget";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    const HWND window = CreateWindowExW(0, L"KeysTarget", L"Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                        300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);

    const HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(1));
    ASSERT_NE(table, nullptr);
    // With a null buffer, CopyAcceleratorTableW returns the number of entries in the table.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 4) << "the key that names no key is left out";
    std::vector<WORD> seen;
    commandsSeen = &seen;
    const struct {
        int key;
        std::initializer_list<int> modifiers;
        std::vector<WORD> expected;
    } cases[] = {
        {'O', {VK_CONTROL}, {57601}}, {'S', {VK_CONTROL, VK_SHIFT}, {1093}}, {'S', {VK_CONTROL}, {}},
        {VK_F5, {}, {32771}},         {VK_RETURN, {VK_MENU}, {32772}},       {'Q', {VK_CONTROL}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        seen.clear();
        pal::test::pressKey(c.key, c.modifiers);
        pal::test::PumpOptions options;
        // Every queued message is first offered to TranslateAcceleratorW. A nonzero result means
        // the table turned the key into a WM_COMMAND sent to window.
        options.preTranslate = [&](MSG& m) { return TranslateAcceleratorW(window, table, &m) != 0; };
        pal::test::pump(options);
        EXPECT_EQ(seen, c.expected);
    }
    // The pointer is cleared before seen goes out of scope.
    commandsSeen = nullptr;
    DestroyAcceleratorTable(table);

    // By name, in any case of letters.
    const HACCEL named = LoadAcceleratorsW(module, L"viewer");
    ASSERT_NE(named, nullptr);
    ACCEL key{};
    // A buffer of one entry returns only the table's first entry.
    ASSERT_EQ(CopyAcceleratorTableW(named, &key, 1), 1);
    EXPECT_EQ(key.key, VK_DELETE);
    EXPECT_EQ(key.cmd, 57634);
    EXPECT_EQ(key.fVirt, FVIRTKEY);
    DestroyAcceleratorTable(named);
    DestroyWindow(window);
}

TEST_F(ModuleResources, AStringTableGivesItsTextsById) {
    wchar_t buffer[64];
    // The count excludes the terminator: "Strings by id" is 13 characters.
    EXPECT_EQ(LoadStringW(module, 101, buffer, 64), 13);
    EXPECT_STREQ(buffer, L"Strings by id");
    // A buffer of 8 holds 7 characters plus the terminator.
    EXPECT_EQ(LoadStringW(module, 101, buffer, 8), 7) << "cut to the buffer, with its terminator";
    EXPECT_STREQ(buffer, L"Strings");
    const wchar_t* held = nullptr;
    // A size of 0 makes LoadStringW store a read-only pointer to the text inside the module. That
    // text is not terminated, so only the returned length, 11, is read.
    EXPECT_EQ(LoadStringW(module, 57344, reinterpret_cast<LPWSTR>(&held), 0), 11);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::wstring(held, 11), L"Test module") << "with no size, the module's own text";

    // Strings are found in blocks of sixteen, as the platform keeps them.
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(101 / 16 + 1), RT_STRING), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(57344 / 16 + 1), RT_STRING), nullptr);
    // A string table block holds ids from 16 * (block - 1) to 16 * block - 1. Id 101 is in block 7
    // and id 57344 is in block 3585. Block 8 holds ids 112 to 127, none of which is declared, so
    // it does not exist.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(101 / 16 + 2), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(ModuleResources, LoadBitmapAndFindResourceReachThePicturesById) {
    HBITMAP strip = LoadBitmapW(module, MAKEINTRESOURCEW(300));
    ASSERT_NE(strip, nullptr);
    BITMAP bm{};
    GetObjectW(strip, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 64);
    EXPECT_EQ(bm.bmHeight, 16);
    DeleteObject(strip);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(128), RT_GROUP_ICON), nullptr);
    // The name "Tools" finds the bitmap that was loaded as "tools" earlier.
    EXPECT_NE(FindResourceW(module, L"Tools", RT_BITMAP), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_ACCELERATOR), nullptr);
}

// Each case clears the last error, checks that the loader returned nothing, and checks the error
// it set. The program's own module has no resource section, so it fails with
// ERROR_RESOURCE_DATA_NOT_FOUND rather than a name or type error.
TEST_F(ModuleResources, WhatIsMissingFailsAsThePlatformFailsThroughEveryLoader) {
    const HMODULE program = GetModuleHandleW(nullptr);
    wchar_t buffer[16] = L"x";
    const struct {
        const char* what;
        std::function<bool()> load; // true when something came back
        DWORD error;
    } cases[] = {
        {"an accelerator table the module does not declare",
         [&] { return LoadAcceleratorsW(module, MAKEINTRESOURCEW(2)) != nullptr; },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"accelerators of a module without resources",
         [&] { return LoadAcceleratorsW(program, MAKEINTRESOURCEW(1)) != nullptr; },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"a string the module does not declare", [&] { return LoadStringW(module, 102, buffer, 16) != 0; },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a string of a module without resources", [&] { return LoadStringW(program, 101, buffer, 16) != 0; },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"a bitmap the module does not declare",
         [&] { return LoadBitmapW(module, MAKEINTRESOURCEW(302)) != nullptr; },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a type the module declares nothing of",
         [&] { return FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_CURSOR) != nullptr; },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a type of a name", [&] { return FindResourceW(module, MAKEINTRESOURCEW(1), L"PNG") != nullptr; },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.load()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // buffer started as "x". The failed LoadStringW calls leave it empty.
    EXPECT_STREQ(buffer, L"") << "a string not found leaves the buffer empty";
}

TEST_F(ModuleResources, WhatIsMissingFailsAsThePlatformFails) {
    const struct {
        const char* what;
        HMODULE module;
        LPCWSTR name;
        UINT type;
        DWORD error;
    } cases[] = {
        {"an id the module does not declare", module, MAKEINTRESOURCEW(999), IMAGE_ICON,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a kind the module declares nothing of", module, MAKEINTRESOURCEW(128), IMAGE_CURSOR,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a picture outside the module's folder", module, MAKEINTRESOURCEW(301), IMAGE_BITMAP,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a module without resources", GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON, 1812},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        // A size of 0 by 0 asks for the resource's own size, so each failure comes from the lookup
        // itself and not from the size.
        EXPECT_EQ(LoadImageW(c.module, c.name, c.type, 0, 0, 0), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

} // namespace

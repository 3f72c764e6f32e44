// Drag and drop within one program, driven by simulated mouse and keys: OLE drops between two
// windows, files dropped on a window that accepts them, and the ways a drop fails cleanly.
#include "drag_fixture.h"

#include "pal/test/user_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using oletest::unicodeBlock;

using oletest::fileList;
using DragDrop = oletest::DragFixture;
using oletest::gReceived;

// Each case registers a fresh target, drags a text block along four points and releases on the
// last, then checks the result, the effect and the target's call sequence. Target and data are
// revoked and released at the end of every case, so the next case starts with the window
// unregistered.
TEST_F(DragDrop, AnOleDragBetweenTwoWindowsChoosesItsEffectByKeyStateAndIsCancelledByEsc) {
    struct Case {
        const char* name;
        // Virtual-key codes pressed inside the drag callback and released only after drag returns.
        std::vector<int> held; // keys held while releasing
        bool escape;
        HRESULT result;
        DWORD effect;
        std::vector<std::string> calls;
    } cases[] = {
        {"plain drag moves", {}, false, DRAGDROP_S_DROP, DROPEFFECT_MOVE, {"enter", "over", "drop"}},
        {"ctrl-drag copies",
         {VK_CONTROL},
         false,
         DRAGDROP_S_DROP,
         DROPEFFECT_COPY,
         {"enter", "over", "drop"}},
        {"esc cancels", {}, true, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, {"enter", "over", "leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = new oletest::TestTarget;
        ASSERT_EQ(RegisterDragDrop(target, t), S_OK);
        auto* data = new oletest::TestData;
        data->add(CF_UNICODETEXT, unicodeBlock(L"a fragment"));
        // The path starts at (160,150), off the target, and ends at (620,170) on it. The callback
        // presses the case's keys before the release, so the key state seen at the release decides
        // the effect or the cancel.
        const Outcome out = drag(data, {{160, 150}, {600, 150}, {610, 160}, {620, 170}}, [&] {
            for (int k : c.held)
                pal::test::keyDown(k);
            if (c.escape)
                pal::test::keyDown(VK_ESCAPE);
        });
        // Releasing the keys after the drag keeps later cases from starting with Ctrl or Esc still
        // down. The pump then delivers the queued key messages.
        if (c.escape)
            pal::test::keyUp(VK_ESCAPE);
        for (int k : c.held)
            pal::test::keyUp(k);
        pal::test::pump();
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.effect, c.effect);
        // Entering at the first point over the target, then one move for each later point.
        std::vector<std::string> calls = t->calls;
        // std::unique drops only adjacent repeats, so {"enter","over","over","over","drop"}
        // becomes {"enter","over","drop"}. The check therefore does not depend on how many moves
        // were reported.
        calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
        EXPECT_EQ(calls, c.calls);
        if (c.result == DRAGDROP_S_DROP) {
            EXPECT_EQ(t->droppedText, L"a fragment");
            // The OLE drop point is the release point in screen coordinates, the last of the four
            // points.
            EXPECT_EQ(t->dropPoint.x, 620);
            EXPECT_EQ(t->dropPoint.y, 170);
        }
        EXPECT_EQ(RevokeDragDrop(target), S_OK);
        t->Release();
        data->Release();
    }
    EXPECT_FALSE(journal("drag-cursor").empty()) << "the default cursors are journaled";
}

TEST_F(DragDrop, ADropOutsideAnyTargetIsNoDrop) {
    auto* t = new oletest::TestTarget;
    ASSERT_EQ(RegisterDragDrop(target, t), S_OK);
    auto* data = new oletest::TestData;
    data->add(CF_UNICODETEXT, unicodeBlock(L"x"));
    // The drag starts on the target at (600,150) and is released at (1500,900), off it. The drop
    // is cancelled with no effect.
    const Outcome out = drag(data, {{600, 150}, {1500, 900}});
    EXPECT_EQ(out.result, DRAGDROP_S_CANCEL);
    EXPECT_EQ(out.effect, DROPEFFECT_NONE);
    EXPECT_EQ(t->calls.back(), "leave") << "the pointer left the target before the release";
    RevokeDragDrop(target);
    t->Release();
    data->Release();
}

TEST_F(DragDrop, AFileListDroppedOnAWindowThatAcceptsFilesReachesWmDropfilesWithItsPathsAndPoint) {
    DragAcceptFiles(target, TRUE);
    // DragAcceptFiles is checked through the extended style it sets.
    EXPECT_TRUE(GetWindowLongW(target, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_ACCEPTFILES));
    auto* data = new oletest::TestData;
    data->add(CF_HDROP, fileList({L"C:\\docs\\one.grb", L"C:\\docs\\two.grb"}));
    const Outcome out = drag(data, {{520, 120}, {530, 140}});
    EXPECT_EQ(out.result, DRAGDROP_S_DROP);
    EXPECT_EQ(out.effect, DROPEFFECT_COPY);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].hwnd, target);
    // WM_DROPFILES carries the drop handle in wParam.
    HDROP drop = reinterpret_cast<HDROP>(gReceived[0].wParam);
    // Index 0xFFFFFFFF asks for the count. A null buffer asks for a length in characters without
    // the terminator: "C:\docs\one.grb" has 15.
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileW(drop, 0, nullptr, 0), 15u);
    wchar_t path[MAX_PATH];
    EXPECT_EQ(DragQueryFileW(drop, 1, path, MAX_PATH), 15u);
    EXPECT_STREQ(path, L"C:\\docs\\two.grb");
    // With a buffer of 8 characters, 7 are copied and the 8th holds the terminator, giving
    // "C:\docs". The return value counts only the copied characters.
    EXPECT_EQ(DragQueryFileW(drop, 1, path, 8), 7u) << "truncated to the buffer";
    EXPECT_STREQ(path, L"C:\\docs");
    // Index 2 is past the two-entry list and yields 0.
    EXPECT_EQ(DragQueryFileW(drop, 2, path, MAX_PATH), 0u);
    POINT p{};
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    // The point is client-relative: the release at screen (530,140) gives (30,40). These
    // expectations therefore place the client origin at screen (500,100).
    EXPECT_EQ(p.x, 30) << "in the client area of the window";
    EXPECT_EQ(p.y, 40);
    DragFinish(drop);
    // A freed block reports size 0 here, which is how the release by DragFinish is observed.
    EXPECT_EQ(GlobalSize(drop), 0u) << "DragFinish frees the list";

    // A drag without files is not taken; nor is anything once the window stops accepting files.
    auto* text = new oletest::TestData;
    text->add(CF_UNICODETEXT, unicodeBlock(L"no files"));
    EXPECT_EQ(drag(text, {{530, 140}}).effect, DROPEFFECT_NONE);
    DragAcceptFiles(target, FALSE);
    EXPECT_EQ(drag(data, {{530, 140}}).effect, DROPEFFECT_NONE);
    // Neither refused drag may add a WM_DROPFILES, so the one from the first drop is still the
    // only one.
    EXPECT_TRUE(gReceived.size() == 1u);
    data->Release();
    text->Release();
}

TEST_F(DragDrop, AWindowWithATargetThatAlsoAcceptsFilesGetsTheFilesItsTargetDeclinesAsWmDropfiles) {
    struct Case {
        const char* name;
        bool acceptsFiles;
        bool files, text; // what the drag offers
        DWORD effect;
        bool dropFiles;  // WM_DROPFILES arrived
        std::string end; // the target's last call
    } cases[] = {
        {"files the target declines", true, true, false, DROPEFFECT_COPY, true, "leave"},
        {"text the target takes", true, false, true, DROPEFFECT_MOVE, false, "drop"},
        {"files with text: the target's choice stands", true, true, true, DROPEFFECT_MOVE, false, "drop"},
        {"files on a window that does not accept them", false, true, false, DROPEFFECT_NONE, false, "leave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = new oletest::TestTarget;
        // onlyText makes the target decline drags without text. A files-only drag is then left to
        // the window's own WM_DROPFILES handling when the window accepts files.
        t->onlyText = true;
        ASSERT_EQ(RegisterDragDrop(target, t), S_OK);
        DragAcceptFiles(target, c.acceptsFiles);
        auto* data = new oletest::TestData;
        if (c.files)
            data->add(CF_HDROP, fileList({L"C:\\docs\\plan.grb"}));
        if (c.text)
            data->add(CF_UNICODETEXT, unicodeBlock(L"a fragment"));
        // gReceived is shared across cases, so it is emptied before each drag to count only this
        // case's WM_DROPFILES.
        gReceived.clear();
        const Outcome out = drag(data, {{520, 120}, {530, 140}});
        pal::test::pump();
        EXPECT_EQ(out.effect, c.effect);
        // Any effect other than none is expected with a completed drop, and none with a cancel.
        EXPECT_EQ(out.result, c.effect ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL);
        ASSERT_EQ(gReceived.size(), c.dropFiles ? 1u : 0u);
        if (c.dropFiles) {
            HDROP drop = reinterpret_cast<HDROP>(gReceived[0].wParam);
            wchar_t path[MAX_PATH];
            // 16 is the length of "C:\docs\plan.grb" without its terminator.
            EXPECT_EQ(DragQueryFileW(drop, 0, path, MAX_PATH), 16u);
            EXPECT_STREQ(path, L"C:\\docs\\plan.grb");
            DragFinish(drop);
        }
        ASSERT_FALSE(t->calls.empty());
        EXPECT_EQ(t->calls.front(), "enter");
        EXPECT_EQ(t->calls.back(), c.end);
        // The target's Drop must run exactly once when it took the drop. It must not run at all
        // when the files went to WM_DROPFILES instead.
        EXPECT_EQ(std::count(t->calls.begin(), t->calls.end(), "drop"), c.end == "drop" ? 1 : 0);
        // Clearing the accept flag and revoking the target restores the window for the next case.
        DragAcceptFiles(target, FALSE);
        RevokeDragDrop(target);
        t->Release();
        data->Release();
    }
}

TEST_F(DragDrop, ADataObjectThatFailsOrLiesAboutItsMediumMakesTheDropFailCleanly) {
    // Each misbehaviour is tried twice with the same data object: first read by an OLE target in
    // its Drop, then read by the layer for a window that accepts files. Both reads must end with
    // no drop effect.
    for (auto how : {oletest::Misbehaviour::FailGetData, oletest::Misbehaviour::WrongMedium,
                     oletest::Misbehaviour::BadHandle}) {
        // The enum is traced as an integer to tell the three runs apart.
        SCOPED_TRACE(static_cast<int>(how));
        // Onto an OLE target, which reads the data in its Drop.
        auto* t = new oletest::TestTarget;
        ASSERT_EQ(RegisterDragDrop(target, t), S_OK);
        auto* data = new oletest::TestData(how);
        data->add(CF_UNICODETEXT, unicodeBlock(L"x"));
        data->add(CF_HDROP, fileList({L"C:\\a.grb"}));
        Outcome out = drag(data, {{600, 150}});
        EXPECT_EQ(out.result, DRAGDROP_S_CANCEL);
        EXPECT_EQ(out.effect, DROPEFFECT_NONE);
        EXPECT_TRUE(t->dropReadFailed);
        RevokeDragDrop(target);
        t->Release();

        // Onto a window that accepts files, where the layer itself reads the list.
        DragAcceptFiles(target, TRUE);
        // The target is revoked by now, so only the files path can take this drop.
        out = drag(data, {{600, 150}});
        EXPECT_EQ(out.effect, DROPEFFECT_NONE);
        EXPECT_TRUE(gReceived.empty()) << "no WM_DROPFILES without a sound list";
        DragAcceptFiles(target, FALSE);
        data->Release();
    }
}

TEST_F(DragDrop, DroppedFileListsWithAWrongSizeOrAMissingTerminatorAreRefusedWithoutReadingPastThem) {
    // Builds a DROPFILES header with the given list offset and wide flag. The header is 20 bytes,
    // so offset 20 puts the list right after it, and the 19-byte case is one byte short of a
    // header.
    auto header = [](DWORD offset, BOOL wide) {
        DROPFILES h{offset, {3, 4}, FALSE, wide};
        return std::string(reinterpret_cast<const char*>(&h), sizeof h);
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shorter than the header", std::string(19, '\0')},
        {"list offset past the end", header(64, TRUE) + unicodeBlock(L"a") + std::string(2, '\0')},
        {"list offset inside the header", header(4, TRUE) + unicodeBlock(L"a") + std::string(2, '\0')},
        {"no closing terminator", header(20, TRUE) + unicodeBlock(L"a")},
        {"path cut short", header(20, TRUE) + std::string("a\0b", 3)},
        {"narrow path without terminator", header(20, FALSE) + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the bytes of the case: anything read beyond them would be outside the block.
        HGLOBAL h = GlobalAlloc(GMEM_FIXED, c.bytes.size());
        std::memcpy(h, c.bytes.data(), c.bytes.size());
        HDROP drop = static_cast<HDROP>(h);
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);
        // Prefilled so the check below shows that a refused query writes nothing into the buffer.
        wchar_t path[8] = L"same";
        EXPECT_EQ(DragQueryFileW(drop, 0, path, 8), 0u);
        EXPECT_STREQ(path, L"same");
        // The point starts at (-1,-1), so a refusal must leave it untouched.
        POINT p{-1, -1};
        EXPECT_FALSE(DragQueryPoint(drop, &p));
        EXPECT_EQ(p.x, -1);
        DragFinish(drop);
    }
    // A null handle counts as no files.
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(DragDrop, RegistrationNeedsOleALiveWindowAndOneTargetPerWindow) {
    auto* t = new oletest::TestTarget;
    EXPECT_EQ(RegisterDragDrop(nullptr, t), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(target, t), S_OK);
    // A second registration of the same window is refused even with the same target, and a second
    // revoke finds nothing registered.
    EXPECT_EQ(RegisterDragDrop(target, t), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RevokeDragDrop(target), S_OK);
    EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED);
    HRESULT other = S_OK;
    // The new thread has not initialised OLE, so registering from it fails with
    // CO_E_NOTINITIALIZED even for a window that is free to register.
    std::thread([&] { other = RegisterDragDrop(target, t); }).join();
    EXPECT_EQ(other, CO_E_NOTINITIALIZED);
    t->Release();
}

// The names of a drop are asked for one by one; whatever the block held when each was asked for
// is what comes back, however long the list and however the block changed in between.
TEST_F(DragDrop, EachDroppedNameIsReadFromTheBlockAsItIsWhenAskedFor) {
    // Builds a wide DROPFILES block: a 20-byte header, each name with its terminator, then a final
    // empty name of 2 bytes.
    const auto block = [](const std::vector<std::wstring>& names) {
        std::string bytes;
        {
            DROPFILES h{sizeof(DROPFILES), {3, 4}, FALSE, TRUE};
            bytes.assign(reinterpret_cast<const char*>(&h), sizeof h);
        }
        for (const std::wstring& name : names)
            bytes += unicodeBlock(name);
        return bytes + std::string(2, '\0');
    };
    const auto nameAt = [](HDROP drop, UINT i) {
        // The first call gets the length, and one more character leaves room for the terminator.
        // The resize trims to the length actually copied.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        return name;
    };
    std::vector<std::wstring> many;
    for (int i = 0; i < 10000; ++i)
        many.push_back(L"/srv/parts/part " + std::to_wstring(i) + L".grb");
    const std::string first = block(many);
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, first.size());
    std::memcpy(h, first.data(), first.size());
    HDROP drop = static_cast<HDROP>(h);
    // 10000 names check the count and every index of a long list.
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 10000u);
    for (UINT i = 0; i < 10000; ++i)
        ASSERT_EQ(nameAt(drop, i), many[i]);

    struct Case {
        const char* name;
        std::vector<std::wstring> names;
    } cases[] = {
        // The same size as before, other bytes.
        {"the same length, other names", {std::wstring(first.size() / 2 - 12, L'y')}},
        {"a shorter list", {L"/a", L"/b"}},
        {"no names", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = block(c.names);
        // When the size differs, the old block is freed and a new one allocated. When it matches,
        // the same handle is reused, so the reads below see bytes that changed under an unchanged
        // handle.
        if (bytes.size() != GlobalSize(h)) {
            DragFinish(drop);
            h = GlobalAlloc(GMEM_FIXED, bytes.size());
            drop = static_cast<HDROP>(h);
        }
        std::memcpy(h, bytes.data(), bytes.size());
        // The "no names" case checks that a header followed only by the final empty name counts
        // zero.
        ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), c.names.size());
        for (UINT i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(nameAt(drop, i), c.names[i]);
    }
    DragFinish(drop);
}

} // namespace

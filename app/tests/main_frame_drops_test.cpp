// What a person drops on a main window or clicks on its bars: files from the desktop open, go
// into the drawing they were dropped on as a fragment (one asked for when there are several) or
// are left to a PDM pane; a control's parameter opens a template, inserts a fragment or hands a
// web page or mail to the desktop, and no other kind of address; library data dragged onto the
// window is taken only when it is sound.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "frame/MainFrame.h"
#include "ribbon/OrsaFrame.h"
#include "ribbon/RibbonBar.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/View.h"
#include "XTToolkitPro.h"
#include "afx/oledata.h"
#include "docbrowser/LibraryGallery.h"
#include "pal/text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

class FrameDrops : public MainInitialisation {
protected:
    // The PDM work mix is disconnected before the base teardown runs, so a connection made in one
    // test (the PDM pane test connects) does not carry into the next.
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        MainInitialisation::TearDown();
    }

    // A fragment of `lines` short lines, saved under `name` in the sandbox.
    std::wstring fragmentFile(const std::string& name, int lines) {
        // The fragment is built in memory and given the Fragment kind before any element goes in.
        CDvw32Doc fragment;
        fragment.SetKind(Dravik::DocumentKind::Fragment);
        // Line i runs level from (0, 5i) to (10, 5i) and is named f<i>, so lines = 3 gives three
        // lines at y = 0, 5 and 10, named f0, f1 and f2.
        for (int i = 0; i < lines; ++i)
            fragment.Cont2D()->AddElement(
                {Dravik::ElementKind::Line, 0, 0, L"f" + std::to_wstring(i), {0, 5.0 * i, 10, 5.0 * i}, {}});
        const std::wstring path = pal::path::fromNative(root() / name);
        std::wstring error;
        // A failed save is only an EXPECT, so the path is still returned and a later drop then
        // meets a missing file.
        EXPECT_TRUE(fragment.DoFileSave(path, &error)) << pal::text::toUtf8(error);
        return path;
    }

    // The drop as the desktop hands it to the frame: the names at a point of the frame's client.
    static void drop(CMainFrame* frame, const std::vector<std::wstring>& names, POINT screen) {
        // Builds the wide, double-null-ended list that DROPFILES carries: each name is followed by
        // one null and one more closes the list. {"a", "bc"} gives a\0bc\0\0, no names give a lone
        // \0, and an empty first name puts the closing nulls first, so the names after it are
        // never read.
        std::u16string list;
        for (const std::wstring& name : names) {
            for (const wchar_t c : name)
                list += static_cast<char16_t>(c);
            list += u'\0';
        }
        list += u'\0';
        // DROPFILES holds the point in the frame's client coordinates, while callers give screen
        // points.
        POINT client = screen;
        frame->ScreenToClient(&client);
        // The block holds exactly the header followed by the list, with no slack.
        const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(char16_t);
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        ASSERT_NE(block, nullptr);
        auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
        // pFiles is the offset of the list from the start of the header, and fWide says the names
        // are UTF-16.
        header->pFiles = sizeof(DROPFILES);
        header->pt = client;
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                    list.size() * sizeof(char16_t));
        ::GlobalUnlock(block);
        // SendMessage is synchronous, so whatever the drop did can be read as soon as this
        // returns.
        frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    }

    // Gives the centre in screen coordinates, which is what drop expects.
    static POINT centreOf(CWnd* window) {
        CRect r;
        window->GetWindowRect(&r);
        return r.CenterPoint();
    }
    // A point of the frame's bars, where no view is.
    static POINT onTheBars(CMainFrame* frame) {
        // Client point (5, 5) is converted to screen coordinates, so it follows the frame wherever
        // it sits.
        POINT point{5, 5};
        frame->ClientToScreen(&point);
        return point;
    }

    // Holds the path of every document the manager has, in its order, so comparing whole vectors
    // shows any document opened or closed.
    static std::vector<std::wstring> openPaths() {
        std::vector<std::wstring> paths;
        for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
            paths.emplace_back(document->GetPathName().GetString());
        return paths;
    }
    static CDVView* activeView(CMainFrame* frame) {
        // This is null when the active view is not a CDVView.
        return dynamic_cast<CDVView*>(frame->GetActiveDravikView());
    }

    size_t formDialogs() const {
        // Counts every FormDialog prompt journalled so far; callers take the difference across a
        // drop.
        size_t count = 0;
        for (const auto& entry : journal("prompt"))
            count += entry.get("kind") == "FormDialog";
        return count;
    }

    // The plan open in the only frame, its view active.
    CDVView* startWithPlan() {
        // The sample is copied before start, and null comes back if start or opening fails, so
        // callers can ASSERT on it.
        const std::wstring plan = copySample("plan.grb");
        if (!start() || OpenDocumentByPath(plan.c_str()) == nullptr)
            return nullptr;
        // The pump lets activation settle before the active view is read.
        pal::test::pump();
        return activeView(onlyFrame());
    }
};

// What one drop did to the drawing it landed on.
struct DropEffect {
    // This is the change in the drawing's element count.
    size_t elementsAdded = 0;
    // This is the change in its undo count; one drop that inserts anything is expected to add
    // exactly one step.
    size_t undoSteps = 0;
};

TEST_F(FrameDrops, OneFileDroppedOnADrawingGoesInAsAFragmentAndOfSeveralOnlyTheChosenOne) {
    CDVView* view = startWithPlan();
    ASSERT_NE(view, nullptr);
    CMainFrame* frame = onlyFrame();
    CDvw32Doc* plan = view->GetDvwDocument();
    const std::wstring two = fragmentFile("two lines.grb", 2), three = fragmentFile("three lines.grb", 3);
    const std::wstring other = copySample("other.grb");
    // A drawing goes in as a fragment too: its current page's elements less its sheet frame and
    // title block, as the plan (a copy of the same sample) holds them.
    size_t drawn = 0;
    // Counts the plan's elements on its current page, leaving out the sheet frame and title block.
    // other.grb is a copy of the same sample, so this is what dropping it should add.
    for (const Dravik::Element& e : plan->Cont2D()->GetElements())
        drawn += e.page == static_cast<std::uint32_t>(plan->Cont2D()->GetCurrentPage()) &&
                 e.kind != Dravik::ElementKind::SheetFrame && e.kind != Dravik::ElementKind::TitleBlock;
    // A zero count would make the drawing case look the same as a drop that did nothing.
    ASSERT_GT(drawn, 0u);
    struct Case {
        const char* name;
        std::vector<std::wstring> files;
        std::vector<std::wstring> answers; // a row's text, or "0"/"3" for a button
        size_t questions;
        DropEffect effect;
    };
    // The chosen row decides what goes in: two lines.grb adds 2 and three lines.grb adds 3,
    // wherever it stood in the list. Cancelling, or accepting with no row chosen, adds neither
    // elements nor an undo step.
    const Case cases[] = {
        {"one file, no question", {two}, {}, 0, {2, 1}},
        {"of two, the row chosen", {two, three}, {L"three lines.grb"}, 1, {3, 1}},
        {"of three, the last row", {three, other, two}, {L"two lines.grb"}, 1, {2, 1}},
        {"the choice cancelled", {two, three}, {L"3"}, 1, {0, 0}},
        {"accepted with no row chosen", {two, three}, {L"0"}, 1, {0, 0}},
        {"a drawing, without its frame and title block", {other}, {}, 0, {drawn, 1}},
        {"no names at all", {}, {}, 0, {0, 0}},
        {"an empty first name, which ends the list", {L"", two, three}, {}, 0, {0, 0}},
    };
    // One snapshot is taken for all cases, because no case may open anything.
    const std::vector<std::wstring> before = openPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers are queued before the drop so the chooser finds them. "0" and "3" go in as
        // button numbers, and any other text picks the row bearing it.
        for (const std::wstring& a : c.answers) {
            if (a == L"0" || a == L"3")
                answer(std::stoi(a));
            else
                answer(a);
        }
        // Baselines are taken per case, because the cases add to the same plan one after another.
        const size_t elements = plan->Cont2D()->GetElements().size(), undo = plan->Cont2D()->GetUndoCount();
        const size_t questions = formDialogs();
        drop(frame, c.files, centreOf(view));
        EXPECT_EQ(formDialogs() - questions, c.questions);
        EXPECT_EQ(plan->Cont2D()->GetElements().size() - elements, c.effect.elementsAdded);
        EXPECT_EQ(plan->Cont2D()->GetUndoCount() - undo, c.effect.undoSteps) << "one step, whatever it holds";
        EXPECT_EQ(openPaths(), before) << "nothing dropped on a drawing opens";
        // Inserting must not move activation away from the view that took the drop.
        EXPECT_EQ(activeView(frame), view);
    }
    // Across all the cases no message box may have been raised.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(FrameDrops, FilesDroppedOnAPdmPaneAreLeftToItAndOnTheBarsTheyOpen) {
    const fs::path vault = dvpdm::VaultFolder();
    // The vault gets a plan in an Assembly folder before start, so the pane has content once
    // connected.
    fs::create_directories(vault / "Assembly");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", vault / "Assembly" / "plan.grb");
    const std::wstring first = copySample("first.grb");
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    frame->SendMessage(WM_COMMAND, 2074, 0); // connect
    pal::test::pump();
    ASSERT_TRUE(DVPDMWorkMix::Instance().IsEnabled());
    frame->GetPaneManager().ShowPane(1012, FALSE);
    pal::test::pump();
    // Looked up without creating it, so the two asserts below fail if showing the pane did not
    // build the archives window.
    auto* archives = dynamic_cast<COrsaFrame*>(app->GetOrsaArchivesWindow(false, false));
    ASSERT_NE(archives, nullptr);
    ASSERT_TRUE(archives->IsWindowVisible());
    const std::vector<std::wstring> before = openPaths();
    // A drop at the pane's centre must open nothing. The same file dropped on the bars opens, and
    // it appears last in the manager's list with its path unchanged.
    drop(frame, {first}, centreOf(archives));
    EXPECT_EQ(openPaths(), before) << "the pane's business";
    drop(frame, {first}, onTheBars(frame));
    EXPECT_EQ(openPaths().size(), before.size() + 1);
    EXPECT_EQ(openPaths().back(), first);
}

TEST_F(FrameDrops, BadNamesOpenNothingAndLeaveTheDrawingAsItWas) {
    CDVView* view = startWithPlan();
    ASSERT_NE(view, nullptr);
    CMainFrame* frame = onlyFrame();
    CDvw32Doc* plan = view->GetDvwDocument();
    // The folder's name ends in .grb, so only its being a folder can keep it from opening.
    fs::create_directories(root() / "a folder.grb");
    std::vector<std::wstring> many;
    // Ten thousand names, none of which exists on disk.
    for (int i = 0; i < 10000; ++i)
        many.push_back(pal::path::fromNative(root() / ("missing " + std::to_string(i) + ".grb")));
    std::wstring longest = pal::path::fromNative(root()) + L"/";
    // Pads the root plus "/" with x up to exactly 32,767 characters; this needs the root itself to
    // be shorter than that.
    longest.append(32767 - longest.size(), L'x');
    struct Case {
        const char* name;
        std::vector<std::wstring> files;
        bool onTheView;
        std::vector<std::wstring> answers;
    };
    // Each bad name is dropped both on the bars, where it would open, and on the drawing, where it
    // would be inserted. The last case answers the chooser with the final row, and that file is
    // missing too.
    const Case cases[] = {
        {"a missing file", {many.front()}, false, {}},
        {"a folder", {pal::path::fromNative(root() / "a folder.grb")}, false, {}},
        {"a name of 32,767 characters", {longest}, false, {}},
        {"ten thousand missing files", many, false, {}},
        {"a missing file on the drawing", {many.front()}, true, {}},
        {"a folder on the drawing", {pal::path::fromNative(root() / "a folder.grb")}, true, {}},
        {"ten thousand names on the drawing, the last chosen", many, true, {L"missing 9999.grb"}},
    };
    const std::vector<std::wstring> before = openPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::wstring& a : c.answers)
            answer(a);
        const size_t elements = plan->Cont2D()->GetElements().size(), undo = plan->Cont2D()->GetUndoCount();
        drop(frame, c.files, c.onTheView ? centreOf(view) : onTheBars(frame));
        // Every case is held to the same snapshot, so a single stray open fails all the cases
        // after it.
        EXPECT_EQ(openPaths(), before);
        EXPECT_EQ(plan->Cont2D()->GetElements().size(), elements);
        EXPECT_EQ(plan->Cont2D()->GetUndoCount(), undo);
    }
}

class ControlParameters : public FrameDrops {
protected:
    // The control executed on the frame, as the command bars tell it; the frame's answer.
    static LRESULT execute(CMainFrame* frame, CXTPControl& control) {
        // Builds the execute notification: no source window, the control's id and XTP_CN_EXECUTE,
        // plus a pointer to the control. It is sent with the id as wParam, and the frame's result
        // is returned; the tests read 1 as taken and 0 as not taken.
        NMXTPCONTROL executed{{nullptr, static_cast<UINT_PTR>(control.GetID()), XTP_CN_EXECUTE}, &control};
        return frame->SendMessage(WM_XTP_CONTROLNOTIFY, control.GetID(), reinterpret_cast<LPARAM>(&executed));
    }
    // Counts the ShellExecute calls journalled so far.
    size_t shellOpens() const { return journal("ShellExecute").size(); }
};

TEST_F(ControlParameters, OnlyWebPagesAndMailGoToTheDesktopAnyOtherSchemeIsRefusedAndLogged) {
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    struct Case {
        const wchar_t* parameter;
        int id;
        LRESULT result;
        bool toTheDesktop;
        bool logged;
    };
    // The scheme check ignores case, so HTTPS passes. Other schemes are refused with a warning
    // that names the parameter, while a drive path or plain words are refused silently. Under id
    // 1026 even an https address is refused.
    const Case cases[] = {
        {L"http://example.org/help", 40100, 1, true, false},
        {L"https://example.org/", 40100, 1, true, false},
        {L"HTTPS://EXAMPLE.ORG/", 40100, 1, true, false},
        {L"mailto:support@example.org", 40100, 1, true, false},
        {L"file:///usr/bin/xterm", 40100, 0, false, true},
        {L"ftp://example.org/a", 40100, 0, false, true},
        {L"javascript:alert(1)", 40100, 0, false, true},
        {L"shell:startup", 40100, 0, false, true},
        {L"x-program-launch:calc", 40100, 0, false, true},
        {L"C:\\tools\\run.exe", 40100, 0, false, false}, // a drive, not an address
        {L"plain words", 40100, 0, false, false},
        {L"https://example.org/", 1026, 0, false, false}, // the insert ids take no addresses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.parameter));
        // The capture is cleared so that the warning check sees only this case.
        dvlog::test::clearCapture();
        CXTPControlButton button;
        button.SetID(c.id);
        button.SetParameter(c.parameter);
        const size_t opens = shellOpens();
        EXPECT_EQ(execute(frame, button), c.result);
        // An ASSERT here keeps back() from reading an entry this case did not add.
        ASSERT_EQ(shellOpens() - opens, c.toTheDesktop ? 1u : 0u);
        if (c.toTheDesktop) {
            const auto entry = journal("ShellExecute").back();
            // The desktop must get the parameter exactly as given, with the open verb.
            EXPECT_EQ(entry.get("file"), pal::text::toUtf8(c.parameter));
            EXPECT_EQ(entry.get("verb"), "open");
            EXPECT_EQ(entry.get("show"), "5");
        }
        bool logged = false;
        // A warning counts only if it contains the parameter's text.
        for (const std::string& line : dvlog::test::capturedAt(DVLogWarning))
            logged |= line.find(pal::text::toUtf8(c.parameter)) != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(ControlParameters, ATemplateOpensAGalleryDocumentOpensAndAFragmentGoesIntoTheActiveDrawing) {
    CDVView* view = startWithPlan();
    ASSERT_NE(view, nullptr);
    CMainFrame* frame = onlyFrame();
    CDvw32Doc* plan = view->GetDvwDocument();
    DVRibbonBar* ribbon = frame->GetDVRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_GT(ribbon->GetTabCount(), 1);
    // Tab 1 is selected first so the check after opening the template can see it restored.
    ribbon->SelectTab(1);
    const std::wstring fragment = fragmentFile("bolt.grb", 2);

    // The template folder is the program's prototypes unless the settings name another.
    CXTPControlButton missing;
    missing.SetID(1072);
    missing.SetParameter(L"no such template.grb");
    const size_t documents = openPaths().size();
    // A template that cannot be found leaves the result at 0 and opens nothing.
    EXPECT_EQ(execute(frame, missing), 0) << "nothing found: the value goes on";
    EXPECT_EQ(openPaths().size(), documents);

    CXTPControlButton prototype;
    prototype.SetID(1072);
    prototype.SetParameter(L"drawing.grb");
    EXPECT_EQ(execute(frame, prototype), 1);
    ASSERT_EQ(openPaths().size(), documents + 1);
    // Only the file name is compared, since the folder depends on the settings.
    EXPECT_EQ(fs::path(pal::path::toNative(openPaths().back())).filename(), "drawing.grb");
    EXPECT_EQ(ribbon->GetSelectedTab()->GetIndex(), 1) << "the person's tab again";

    // A gallery gives its chosen document; a header row or no choice gives none.
    Dravik::UI::LibraryGallery gallery;
    gallery.SetID(1072);
    gallery.SetParameter(L"gallery");
    auto* items = new CXTPControlGalleryItems;
    gallery.SetItems(items);
    items->InternalRelease(); // the gallery holds the one reference
    // The label is row 0 and the document is row 1, so selecting 0 picks a header and selecting 1
    // picks bracket.grb.
    gallery.GetItems()->AddLabel(L"Fasteners");
    gallery.AddDocumentItem(copySample("bracket.grb"));
    EXPECT_EQ(execute(frame, gallery), 0) << "nothing chosen";
    gallery.SetSelectedItem(0);
    EXPECT_EQ(execute(frame, gallery), 0) << "a header row";
    gallery.SetSelectedItem(1);
    EXPECT_EQ(execute(frame, gallery), 1);
    EXPECT_EQ(fs::path(pal::path::toNative(openPaths().back())).filename(), "bracket.grb");

    // A fragment goes into the active drawing.
    OpenDocumentByPath(plan->GetPathName().GetString());
    pal::test::pump();
    ASSERT_EQ(activeView(frame), view);
    const size_t elements = plan->Cont2D()->GetElements().size(), undo = plan->Cont2D()->GetUndoCount();
    // Both ids insert the same two-line fragment, so the plan gains 2 × 2 = 4 elements and one
    // undo step per insert, two in all.
    for (int id : {1026, 1314}) {
        CXTPControlButton insert;
        insert.SetID(id);
        insert.SetParameter(fragment.c_str());
        EXPECT_EQ(execute(frame, insert), 1) << id;
    }
    EXPECT_EQ(plan->Cont2D()->GetElements().size(), elements + 4);
    EXPECT_EQ(plan->Cont2D()->GetUndoCount(), undo + 2);
    CXTPControlButton nothing;
    nothing.SetID(1026);
    nothing.SetParameter(L"no such fragment.grb");
    // A fragment that is missing returns 0 and, as the final check shows, raises no message box.
    EXPECT_EQ(execute(frame, nothing), 0);
    EXPECT_TRUE(boxes().empty());
}

// The "Library" and "Libraries group" payloads: a count, then identifiers.
HGLOBAL payload(std::uint64_t count, size_t identifiers) {
    // The payload is an 8-byte count followed by 16 bytes per identifier. Each filler byte holds
    // its own offset, so two identifiers give a 40-byte block with bytes 8 to 39.
    std::string bytes(8 + 16 * identifiers, '\0');
    // The count is written low byte first.
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    for (size_t i = 8; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    return block;
}

TEST_F(FrameDrops, LibraryDataDraggedOnTheWindowIsMovedThereOnlyWhenSound) {
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    const auto format = [](const wchar_t* name) {
        return static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(name));
    };
    struct Case {
        const char* name;
        const wchar_t* format;
        std::uint64_t count;
        size_t identifiers;
        DROPEFFECT over;
        BOOL dropped;
    };
    // With a count of 3 but 2 identifiers, 8 + 48 = 56 bytes are needed and only 40 are there.
    // 0x1000000000000001 × 16 wraps to 16 in 64 bits, making 8 + 16 equal the 24-byte block, so a
    // size check that multiplies would be fooled; it must still be refused. An unknown format is
    // refused while dragging over, but a bad count only at the drop.
    const Case cases[] = {
        {"two libraries", L"Library", 2, 2, DROPEFFECT_MOVE, TRUE},
        {"no libraries", L"Library", 0, 0, DROPEFFECT_MOVE, TRUE},
        {"a group", L"Libraries group", 1, 1, DROPEFFECT_MOVE, TRUE},
        {"a count beyond the block", L"Library", 3, 2, DROPEFFECT_MOVE, FALSE},
        {"a count that would wrap", L"Libraries group", 0x1000000000000001ull, 1, DROPEFFECT_MOVE, FALSE},
        {"text only", L"Plain text of a test", 1, 1, DROPEFFECT_NONE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COleDataSource source;
        source.CacheGlobalData(format(c.format), payload(c.count, c.identifiers));
        COleDataObject data;
        // The data object reads straight from the source, so over and drop both see the cached
        // block.
        data.Attach(source.GetInterface(TRUE));
        // The move effect is expected even though the control key state is passed.
        EXPECT_EQ(frame->DragDropOver(frame, &data, MK_CONTROL, CPoint(10, 10)), c.over);
        EXPECT_EQ(frame->DragDropDrop(frame, &data, DROPEFFECT_MOVE, CPoint(10, 10)), c.dropped);
    }
}

} // namespace
} // namespace dvapp::test

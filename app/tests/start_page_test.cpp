// The start page in the started program: one tab for each main window, reused when asked for
// again, none in a window that is closing; its page lists the recent-file list with its pins and
// follows the list's changes, the theme and the prototypes folder; its requests open, pin,
// remove, make from a prototype and close the page as the person asked.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/StartPage.h"
#include "app/StartPages.h"

#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Settings.h"
#include "DravikManagedUIProxy/StartPageLayout.h"
#include "pal/path.h"
#include "pal/test/snapshot.h"
#include "win/system/registry.h"

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;
namespace layout = DravikManagedUIProxy::start_page_layout;
using DravikManagedUIProxy::RecentItem;
using DravikManagedUIProxy::StartPageController;

class StartPages : public MainInitialisation {
protected:
    // The program started with `count` drawings opened before, the first of them the newest;
    // the list keeps `size` entries.
    bool startWithRecent(int count, int size = 10) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\Current\\Settings", 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring text = std::to_wstring(size);
        RegSetValueExW(key, L"RecentFileCount", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        if (!start())
            return false;
        for (int i = count; i-- > 0;)
            app->AddToRecentFileList(drawing(i).c_str());
        list = app->GetRecentFileList();
        return list != nullptr;
    }
    // Drawing `i` of the sandbox, a copy of the sample named "d<i>.grb".
    std::wstring drawing(int i) {
        const fs::path path = root() / ("d" + std::to_string(i) + ".grb");
        if (!fs::exists(path))
            fs::copy_file(binDir() / "Samples" / "sample-a3.grb", path);
        return pal::path::fromNative(path);
    }
    static std::vector<CStartPageDocument*> pages() {
        std::vector<CStartPageDocument*> found;
        if (CMultiDocTemplate* t = FindStartPageTemplate())
            for (POSITION p = t->GetFirstDocPosition(); p != nullptr;)
                found.push_back(dynamic_cast<CStartPageDocument*>(t->GetNextDoc(p)));
        return found;
    }
    static CManagedStartPage* viewOf(CDocument* page) {
        POSITION at = page != nullptr ? page->GetFirstViewPosition() : nullptr;
        return at != nullptr ? dynamic_cast<CManagedStartPage*>(page->GetNextView(at)) : nullptr;
    }
    // What the page shows, each entry as "<path>[ pinned]".
    static std::vector<std::wstring> shown(CManagedStartPage* view) {
        std::vector<std::wstring> out;
        for (const RecentItem& item : StartPageController::GetRecentItems(view->GetControl()))
            out.push_back(item.path + (item.pinned ? L" pinned" : L""));
        return out;
    }
    // What the list holds, the same way.
    std::vector<std::wstring> listed() const {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->GetCount(); ++i)
            out.push_back(std::wstring((*list)[i].GetString()) +
                          (list->GetItem(i)->IsPinned() ? L" pinned" : L""));
        return out;
    }
    // A click in the page, as the person gives it.
    static void click(CManagedStartPage* view, const RECT& r) {
        HWND control = reinterpret_cast<HWND>(view->GetControl());
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(control, WM_LBUTTONUP, 0, at);
    }
    static std::wstring activeTitle(CMainFrame* main) {
        CMDIChildWnd* active = main->MDIGetActive();
        CDocument* document = active != nullptr ? active->GetActiveDocument() : nullptr;
        return document != nullptr ? std::wstring(document->GetTitle().GetString()) : std::wstring();
    }

    CDVRecentFileList* list = nullptr;
};

TEST_F(StartPages, OneTabForEachMainWindowBroughtToTheFrontWhenAskedForAgain) {
    ASSERT_TRUE(start());
    CMainFrame* first = onlyFrame();
    ASSERT_NE(first, nullptr);
    // Setting 1 asks for the PDM work-mix page; with no work mix connected the start page stands in.
    GetSettings().startPage = 1;
    OpenStartPages();
    ASSERT_EQ(pages().size(), 1u);
    CStartPageDocument* page = pages()[0];
    EXPECT_EQ(std::wstring(page->GetTitle().GetString()), L"Start page");
    CMDIChildWnd* tab = first->MDIGetActive();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetActiveDocument(), page);
    CString caption;
    tab->GetWindowText(caption);
    EXPECT_EQ(std::wstring(caption.GetString()), L"Start page");

    // A drawing in front, then the start page again: the same tab comes back.
    ASSERT_NE(OpenDocumentByPath(copySample("plan.grb").c_str()), nullptr);
    ASSERT_NE(first->MDIGetActive(), tab);
    EXPECT_EQ(OpenStartPage(), page);
    EXPECT_EQ(pages().size(), 1u);
    EXPECT_EQ(first->MDIGetActive(), tab);

    CMainFrame* second = first->Clone();
    ASSERT_NE(second, nullptr);
    second->ShowFirstTime();
    second->ActivateFrame();
    ASSERT_EQ(GetMainFrame(), second);
    CStartPageDocument* secondPage = OpenStartPage();
    ASSERT_NE(secondPage, nullptr);
    EXPECT_NE(secondPage, page) << "another main window gets a start page of its own";
    EXPECT_EQ(pages().size(), 2u);
    EXPECT_EQ(second->MDIGetActive()->GetActiveDocument(), secondPage);
    EXPECT_EQ(first->MDIGetActive(), tab);
}

TEST_F(StartPages, AMainWindowThatIsClosingGetsNoStartPage) {
    ASSERT_TRUE(start());
    CMainFrame* main = onlyFrame();
    ASSERT_NE(main, nullptr);
    CDVDocTemplate* documents = CDVDocTemplate::AutoMainFrame::FindDocTemplate();
    ASSERT_NE(documents, nullptr);
    // Registered with the documents' template for the time of its close.
    documents->AddMainFrame(main);
    EXPECT_EQ(OpenStartPage(), nullptr);
    documents->RemoveMainFrame(main);
    EXPECT_TRUE(pages().empty());

    // On its way out.
    main->MarkAsBeingDestroyed();
    EXPECT_EQ(OpenStartPage(), nullptr);
    EXPECT_TRUE(pages().empty());
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(StartPages, TheTabKeepsItsOwnIconAndThePageFillsTheViewInTheProgramsTheme) {
    ASSERT_TRUE(startWithRecent(3));
    ASSERT_TRUE(app->SetTheme(L"office2016white"));
    CManagedStartPage* view = viewOf(OpenStartPage());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(StartPageController::GetTheme(view->GetControl()), 2);
    CFrameWnd* tab = view->GetParentFrame();
    const auto icon = reinterpret_cast<HICON>(tab->SendMessage(WM_GETICON, ICON_SMALL, 0));
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info)) << "the icon the view loaded and let go is still the tab's";
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);

    RECT client{}, page{};
    view->GetClientRect(&client);
    ::GetClientRect(reinterpret_cast<HWND>(view->GetControl()), &page);
    EXPECT_EQ(page.right, client.right);
    EXPECT_EQ(page.bottom, client.bottom);
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(onlyFrame()->m_hWnd, "start-page-in-light-frame"));

    ASSERT_TRUE(app->SetTheme(L"office2016black"));
    EXPECT_EQ(StartPageController::GetTheme(view->GetControl()), 3);
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(onlyFrame()->m_hWnd, "start-page-in-dark-frame"));
}

TEST_F(StartPages, ThePageListsTheRecentFilesInOrderAndFollowsEveryChangeOfTheList) {
    ASSERT_TRUE(startWithRecent(4));
    list->GetItem(2)->SetPinned(TRUE); // d2 goes first among the pinned
    CManagedStartPage* view = viewOf(OpenStartPage());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(view), listed());
    EXPECT_EQ(shown(view).front(), drawing(2) + L" pinned");

    // Moved to the top, removed, added, pinned and unpinned from the list's side.
    app->AddToRecentFileList(drawing(3).c_str());
    EXPECT_EQ(shown(view), listed());
    list->Remove(1);
    EXPECT_EQ(shown(view), listed());
    app->AddToRecentFileList(drawing(7).c_str());
    EXPECT_EQ(shown(view), listed());
    list->GetItem(0)->SetPinned(FALSE);
    list->OnPinStateChanged(-1);
    EXPECT_EQ(shown(view), listed());

    // From the page's side: a pin that moves the entry among the pinned, an unpin, a removal.
    click(view, layout::PinBox(3));
    EXPECT_EQ(shown(view), listed());
    EXPECT_TRUE(list->GetItem(0)->IsPinned() || list->GetItem(1)->IsPinned());
    click(view, layout::PinBox(0));
    EXPECT_EQ(shown(view), listed());
    const int before = list->GetCount();
    click(view, layout::RemoveBox(1));
    EXPECT_EQ(list->GetCount(), before - 1);
    EXPECT_EQ(shown(view), listed());
}

TEST_F(StartPages, TheSeventeenthOfTwentyEntriesOpensItsOwnDrawing) {
    ASSERT_TRUE(startWithRecent(20, 20));
    ASSERT_EQ(list->GetCount(), 20);
    CManagedStartPage* view = viewOf(OpenStartPage());
    ASSERT_NE(view, nullptr);
    for (const int index : {16, 19, 15}) {
        SCOPED_TRACE(index);
        const std::wstring path = std::wstring((*list)[index].GetString());
        view->OpenRecentDocument(index, false);
        CMDIChildWnd* active = onlyFrame()->MDIGetActive();
        ASSERT_NE(active, nullptr);
        auto* opened = dynamic_cast<CDvw32Doc*>(active->GetActiveDocument());
        ASSERT_NE(opened, nullptr) << "a drawing came to the front";
        EXPECT_EQ(std::wstring(opened->GetPathName().GetString()), path);
        EXPECT_EQ(std::wstring((*list)[0].GetString()), path) << "and went to the top of the list";
    }
}

TEST_F(StartPages, EveryIndexedRequestIgnoresAnIndexOutsideTheList) {
    ASSERT_TRUE(startWithRecent(3));
    CManagedStartPage* view = viewOf(OpenStartPage());
    ASSERT_NE(view, nullptr);
    const std::vector<std::wstring> before = listed();
    const size_t documents = DocumentManager::Instance().GetDocumentCount();
    for (const int index : {3, -1, 100}) {
        SCOPED_TRACE(index);
        view->OpenRecentDocument(index, true);
        view->RemoveRecentDocument(index);
        view->SetRecentDocumentPinned(index, true);
        view->OnRecentFilePinStateChanged(index);
        view->OnRecentFileRemoved(index);
    }
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(shown(view), before);
    EXPECT_EQ(DocumentManager::Instance().GetDocumentCount(), documents);
    EXPECT_EQ(pages().size(), 1u);
}

TEST_F(StartPages, TheCloseFlagClosesThePageOnlyWhenADrawingCameToTheFront) {
    ASSERT_TRUE(startWithRecent(3));
    fs::remove(pal::path::toNative(drawing(1)));
    CManagedStartPage* view = viewOf(OpenStartPage());
    ASSERT_NE(view, nullptr);
    const std::wstring missing = std::wstring((*list)[1].GetString());

    // A drawing that is gone: it leaves the list and the page, which stays open.
    answer(IDYES); // "Remove from recent?"
    view->OpenRecentDocument(1, true);
    EXPECT_TRUE(GetSettings().closeStartPage) << "the person's choice is kept";
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(shown(view), listed());
    for (const std::wstring& entry : listed())
        EXPECT_NE(entry, missing);

    // Without the flag the page stays behind the drawing.
    view->OpenRecentDocument(1, false);
    EXPECT_FALSE(GetSettings().closeStartPage);
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_NE(onlyFrame()->MDIGetActive(), view->GetParentFrame());

    OpenStartPage();
    view->OpenRecentDocument(1, true);
    EXPECT_TRUE(pages().empty()) << "a drawing came to the front: the page closed";
    EXPECT_EQ(activeTitle(onlyFrame()).empty(), false);
}

TEST_F(StartPages, ADrawingIsMadeFromAPrototypeOfTheTemplateFolderAndShownInFront) {
    fs::create_directories(root() / "prototypes");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "prototypes" / "Sheet A3.grb");
    ASSERT_TRUE(startWithRecent(0));
    GetSettings().templateFolder = pal::path::fromNative(root() / "prototypes");
    CManagedStartPage* view = viewOf(OpenStartPage());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(StartPageController::GetPrototypes(view->GetControl()).size(), 1u);

    click(view, layout::PrototypeTile(0));
    ASSERT_EQ(DocumentManager::Instance().GetDocumentCount(), 1u);
    CDvw32Doc* made = DocumentManager::Instance().GetDocuments().front();
    EXPECT_TRUE(made->GetPathName().IsEmpty()) << "a new drawing, not the prototype";
    ASSERT_NE(onlyFrame()->MDIGetActive(), nullptr);
    EXPECT_EQ(onlyFrame()->MDIGetActive()->GetActiveDocument(), made);
    EXPECT_EQ(pages().size(), 1u) << "the page closes only when the person asked for it";

    // The prototypes folder changed in the settings reaches the page.
    fs::create_directories(root() / "other");
    view->SetPrototypeFolder(pal::path::fromNative(root() / "other"), true);
    EXPECT_TRUE(StartPageController::GetPrototypes(view->GetControl()).empty());
}

} // namespace
} // namespace dvapp::test

// The cliparts that others fill, in the running program: a PDM reference a person chooses, an
// add-on's window, the 3D module's model tree; each in a pane of its own, through the frame's
// layout and the add-on's comings and goings.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "docbrowser/ApplicationClipart.h"
#include "docbrowser/ExpandedFormClipart.h"
#include "docbrowser/ModelTreeClipart.h"
#include "docbrowser/WorkmixClipart.h"
#include "frame/MainFrame.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/PaneForm.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/BaseDockFormView.h"
#include "XTToolkitPro.h"
#include "pal/test/snapshot.h"
#include "xtp/PropExchange.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// The id written at the head of the vault's reference line in the first test and parsed back there
// to reopen the same clipart, so it must match that line's spelling.
constexpr wchar_t kReference[] = L"{5B0C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3}";

// An add-on that runs without a library: window 1 has a text, window 2 none, others no window.
class TestAddOn : public CDVBaseApplication {
public:
    explicit TestAddOn(const wchar_t* key) : CDVBaseApplication(key, key, L"", 0, false) {}
    // Loaded follows the running flag, so a test can stop or restart the add-on after the manager
    // holds it, without adding or removing it.
    bool IsLoaded() const override { return running; }
    HWND CreateFloatingWindow(int windowId, HWND parent) override {
        // Refuses while stopped and for any id outside 1..2, returning null; window 3 gets no
        // window even while running.
        if (!running || windowId < 1 || windowId > 2)
            return nullptr;
        // Window 1's text "Parts list" becomes the pane's title; window 2's empty text leaves the
        // stored title given to ShowApplicationClipart, as the second test checks case by case.
        return ::CreateWindowExW(0, L"STATIC", windowId == 1 ? L"Parts list" : L"", WS_CHILD, 0, 0, 0, 0,
                                 parent, nullptr, nullptr, nullptr);
    }
    bool running = true;
};

// A kernel's form with a window of its own and a least size.
class TestForm : public DVPaneForm {
public:
    // The window is made at once as a child of the owner, so the form has one before the shell
    // attaches it; the tests then expect it moved into the clipart.
    explicit TestForm(HWND owner) {
        window = ::CreateWindowExW(0, L"STATIC", L"Hole", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr,
                                   nullptr);
    }
    // Destroys the window only if it still exists, because closing the clipart hides the form and
    // leaves the window alive.
    ~TestForm() override {
        if (::IsWindow(window))
            ::DestroyWindow(window);
    }
    HWND GetFormWindow() const override { return window; }
    std::wstring GetFormTitle() const override { return L"Hole parameters"; }
    // 7201 is also the number the tests pass to FindExpandedFormClipart to find this form's
    // clipart.
    UINT GetFormIconId() const override { return 7201; }
    // The least size the clipart keeps the form at: a 100x300 client still gives a 250x300 form.
    SIZE GetFormMinSize() const override { return SIZE{250, 150}; }
    // Counted so the last test can see that detaching the form never calls it.
    void OnLeavePane() override { ++left; }
    HWND window = nullptr;
    int left = 0;
};

// The managed add-ons' manager with one add-on of its own: it makes window 1 and takes the
// F2 key pressed in it.
class ManagedAddOns : public IApplicationManagerProxy {
public:
    // Reports a single managed add-on.
    int GetCount() const override { return 1; }
    bool CanClose() override { return true; }
    // Sets *running from the flag for any key, but reports found only for "Managed.Tool", so every
    // other key is unknown whatever the flag says.
    bool FindApplication(const std::wstring& key, bool* running) override {
        *running = this->running;
        return key == L"Managed.Tool";
    }
    // Only "Managed.Tool" window 1 gets a window; its text "Managed list" is the title the managed
    // test expects on the pane.
    HWND CreateApplicationWindow(const std::wstring& key, int windowId, HWND parent) override {
        if (key != L"Managed.Tool" || windowId != 1)
            return nullptr;
        return ::CreateWindowExW(0, L"STATIC", L"Managed list", WS_CHILD, 0, 0, 0, 0, parent, nullptr,
                                 nullptr, nullptr);
    }
    // Every offer is recorded before the answer, so the tests see offers for messages it leaves
    // too; only a WM_KEYDOWN of F2 is taken, F3 or WM_CHAR return false.
    bool PreTranslateApplicationMessage(const std::wstring& key, int windowId, MSG* message) override {
        offered.push_back({key, windowId, message->message});
        return message->message == WM_KEYDOWN && message->wParam == VK_F2;
    }
    struct Offer {
        std::wstring key;
        int windowId;
        UINT message;
    };
    std::vector<Offer> offered;
    bool running = true;
};

class ClipartKinds : public MainInitialisation {
protected:
    // The proxy is cleared because the ManagedAddOns it may point at lives on the finished test's
    // stack.
    void TearDown() override {
        dvkernel::test::setApplicationManagerProxy(nullptr);
        // Drops the work mix connection the reference test made, before the base teardown runs.
        DVPDMWorkMix::Instance().Disconnect();
        // The kernel's reset lets every application go, these add-ons with them.
        MainInitialisation::TearDown();
    }

    // Adds a TestAddOn to the application manager, which takes the unique_ptr, and casts back the
    // pointer AddApplication returns so tests can flip its running flag.
    TestAddOn* addOn(const wchar_t* key) {
        return static_cast<TestAddOn*>(
            CDVApplicationManager::Instance().AddApplication(std::make_unique<TestAddOn>(key)));
    }
    // Writes the bytes, one "x" by default, to a path under the vault folder, making its parent
    // folders first.
    static void put(const fs::path& relative, const std::string& bytes = "x") {
        fs::create_directories((dvpdm::VaultFolder() / relative).parent_path());
        std::ofstream(dvpdm::VaultFolder() / relative, std::ios::binary) << bytes;
    }
    // The view's dialog control id is the id the pane manager knows its pane by; null for a null
    // view.
    CXTPDockingPane* paneOf(const CClipartView* view) {
        return view != nullptr ? onlyFrame()->GetPaneManager().FindPane(view->GetDlgCtrlID()) : nullptr;
    }
    // "(no pane)" lets a missing pane fail a title comparison instead of crashing the test.
    static std::wstring titleOf(CXTPDockingPane* pane) {
        return pane != nullptr ? std::wstring(pane->GetTitle().GetString()) : L"(no pane)";
    }
    // The frame of its own a floating pane lies in; null for a docked pane.
    static CWnd* floatingFrame(CXTPDockingPane* pane) {
        // Only a floating pane has a tabbed container worth asking; its container is the mini
        // frame when the dynamic_cast succeeds.
        CXTPDockingPaneTabbedContainer* tabs =
            pane != nullptr && pane->IsFloating() ? pane->GetTabbedContainer() : nullptr;
        return tabs != nullptr ? dynamic_cast<CXTPDockingPaneMiniWnd*>(tabs->GetContainer()) : nullptr;
    }
    // Left empty for a docked or null pane, so a comparison with a wanted rectangle fails instead
    // of crashing.
    static CRect floatingRect(CXTPDockingPane* pane) {
        CRect rect;
        if (CWnd* floating = floatingFrame(pane))
            floating->GetWindowRect(&rect);
        return rect;
    }
    void command(UINT id) {
        // SendMessage runs the command before returning; the pump then lets whatever it posted
        // finish before the test looks.
        onlyFrame()->SendMessage(WM_COMMAND, id, 0);
        pal::test::pump();
    }
    // The frame's layout stored and loaded back, as a change of screens does.
    void reloadLayout() {
        // The layout goes out to XML text and comes back through a new node, so all that returns
        // is what the layout actually wrote.
        CXTPPropExchangeXMLNode out(FALSE, nullptr, L"Layout");
        onlyFrame()->ExchangeLayout(&out, false, true);
        CXTPPropExchangeXMLNode in(TRUE, nullptr, L"Layout");
        // An ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(in.LoadFromString(out.GetXML()));
        onlyFrame()->ExchangeLayout(&in, false, true);
        pal::test::pump();
    }
};

TEST_F(ClipartKinds, APdmReferenceChosenByItsCommandFloatsInAPaneAndOpeningItAgainFloatsItBack) {
    put("Assembly/plan.grb");
    put("notes.txt");
    // One reference line: the id, a tab, then the vault path; notes.txt has no line, so choosing
    // it must open nothing.
    put(".pdm/references", std::string("{5B0C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3}\tAssembly/plan.grb\n"));
    ASSERT_TRUE(start());
    command(2074);
    // Nothing below can open a reference unless the work mix is connected at this point.
    ASSERT_TRUE(DVPDMWorkMix::Instance().IsConnected());

    // A cancel or a file that no reference names opens nothing.
    for (const std::wstring& reply : {std::wstring(L"notes.txt"), std::wstring()}) {
        // The empty reply stands for the cancel case, answered with IDCANCEL instead of a name.
        if (reply.empty())
            answer(IDCANCEL);
        else
            answer(reply);
        command(2003);
        // Neither the unnamed file nor the cancel may leave a clipart view behind.
        EXPECT_TRUE(ClipartViews().empty());
    }

    answer(std::wstring(L"Assembly/plan.grb"));
    command(2003);
    ASSERT_EQ(ClipartViews().size(), 1u);
    auto* clipart = dynamic_cast<WorkmixClipart*>(ClipartViews().front());
    ASSERT_NE(clipart, nullptr);
    // 11000 is the low end of the clipart ids checked in a later test; this first clipart gets it.
    EXPECT_EQ(clipart->GetDlgCtrlID(), 11000);
    CXTPDockingPane* pane = paneOf(clipart);
    ASSERT_NE(pane, nullptr);
    // A new reference clipart opens floating, titled by the file name without its folder.
    EXPECT_TRUE(pane->IsFloating());
    EXPECT_EQ(titleOf(pane), L"plan.grb");
    ASSERT_NE(clipart->GetContentWindow(), nullptr);
    // Its icon is registered in the pane images under the clipart's id at 16 pixels.
    EXPECT_NE(onlyFrame()->GetPaneManager().GetImageManager()->GetImage(11000, 16), nullptr) << "its icon";
    ASSERT_NE(floatingFrame(pane), nullptr);
    EXPECT_TRUE(pal::test::keepSnapshot(floatingFrame(pane)->m_hWnd, "pdm-reference-clipart-floating"));

    // Moved away, the same reference brings the same clipart back to the default place.
    onlyFrame()->GetPaneManager().FloatPane(pane, CRect(400, 300, 700, 500));
    pal::test::pump();
    const auto reference = Dravik::UniqueIdentifier::TryParse(kReference);
    ASSERT_TRUE(reference.has_value());
    // The same reference gives back the existing clipart, not a second one, and the view count
    // stays 1.
    EXPECT_EQ(OpenWorkmixClipart(*reference), clipart);
    pal::test::pump();
    EXPECT_EQ(ClipartViews().size(), 1u);
    const CRect placed = floatingRect(paneOf(clipart));
    // (100,100) and 320x240 are where reopening puts the pane, whatever move came before.
    EXPECT_EQ(placed.TopLeft(), CPoint(100, 100));
    EXPECT_EQ(placed.Size(), CSize(320, 240));
    EXPECT_EQ(OpenWorkmixClipart(Dravik::UniqueIdentifier()), nullptr);
    EXPECT_EQ(ClipartViews().size(), 1u);
}

TEST_F(ClipartKinds, AnAddOnsClipartShowsItsWindowOrItsTitleAndComesBackWhenShownAgain) {
    addOn(L"Vendor.Tool");
    ASSERT_TRUE(start());
    struct Case {
        int windowId;
        const wchar_t* title;
    };
    // Window 1 has text of its own, so the pane takes it; window 2 has none, so the stored title
    // shows.
    for (const Case c : {Case{1, L"Parts list"}, Case{2, L"Stored title"}}) {
        // -1 and null give no icon number and no module, unlike the module icon test that passes
        // 128 and a module.
        ApplicationClipart* clipart =
            ShowApplicationClipart(L"Vendor.Tool", c.windowId, L"Stored title", nullptr, 0, -1, nullptr);
        ASSERT_NE(clipart, nullptr) << c.windowId;
        pal::test::pump();
        EXPECT_EQ(titleOf(paneOf(clipart)), c.title);
        EXPECT_NE(clipart->GetContentWindow(), nullptr);
        EXPECT_TRUE(IsApplicationClipartVisible(L"Vendor.Tool", c.windowId));
        ASSERT_NE(floatingFrame(paneOf(clipart)), nullptr);
        EXPECT_TRUE(pal::test::keepSnapshot(floatingFrame(paneOf(clipart))->m_hWnd,
                                            "add-on-clipart-" + std::to_string(c.windowId)));
    }

    // Looking window 1 up returns the clipart the loop made.
    ApplicationClipart* clipart = FindApplicationClipart(L"Vendor.Tool", 1);
    CXTPDockingPane* pane = paneOf(clipart);
    Dravik::UI::DockingPaneManager& panes = onlyFrame()->GetPaneManager();
    // Two ways a pane stops showing, run in turn on the same pane; after each, showing again must
    // bring it back.
    const struct {
        const char* name;
        std::function<void()> hide;
    } hidings[] = {
        {"closed by a person", [&] { pane->Close(); }},
        {"collapsed to its side",
         [&] {
             // Docked on the left first, so the hide works on a docked pane as the case's name
             // says.
             panes.DockPane(pane, xtpPaneDockLeft);
             panes.HidePane(pane);
         }},
    };
    for (const auto& h : hidings) {
        SCOPED_TRACE(h.name);
        h.hide();
        pal::test::pump();
        EXPECT_FALSE(IsApplicationClipartVisible(L"Vendor.Tool", 1));
        // Hiding in either way keeps the clipart; only its visibility changes.
        EXPECT_EQ(FindApplicationClipart(L"Vendor.Tool", 1), clipart) << "the add-on's clipart stays";
        // Shown again, its pane shows, whatever state it was left in.
        EXPECT_EQ(ShowApplicationClipart(L"Vendor.Tool", 1, L"", nullptr, 0, -1, nullptr), clipart);
        pal::test::pump();
        EXPECT_FALSE(paneOf(clipart)->IsClosed());
        // Two views stay, windows 1 and 2 from the first loop, so showing again adds none.
        EXPECT_EQ(ClipartViews().size(), 2u);
    }
}

// The kernel places an add-on's clipart only while it floats: its frame takes the rectangle and
// answers it, and the clipart's view state is taken anew, as after a person's move.
TEST_F(ClipartKinds, AnAddOnsFloatingClipartMovesWhereTheKernelSaysAndStoresItsViewState) {
    addOn(L"Vendor.Tool");
    ASSERT_TRUE(start());
    ApplicationClipart* clipart = ShowApplicationClipart(L"Vendor.Tool", 1, L"T", nullptr, 0, -1, nullptr);
    ASSERT_NE(clipart, nullptr);
    pal::test::pump();
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    ASSERT_NE(shell, nullptr);
    CXTPDockingPane* pane = paneOf(clipart);
    ASSERT_NE(pane, nullptr);
    CXTPDockingPaneManager& panes = onlyFrame()->GetPaneManager();
    const RECT wanted{420, 260, 740, 500};
    RECT answered{};

    // Docked first: the kernel's move and rectangle calls must ignore a docked pane.
    panes.DockPane(pane, xtpPaneDockLeft);
    pal::test::pump();
    shell->MoveApplicationClipart(L"Vendor.Tool", 1, wanted);
    EXPECT_FALSE(shell->GetApplicationClipartRect(L"Vendor.Tool", 1, answered)) << "docked";
    // A state recorded while the pane was collapsed to its side, before it floated.
    panes.HidePane(pane);
    pal::test::pump();
    clipart->StoreViewState(pane);
    ASSERT_EQ(clipart->GetViewState(), CClipartView::Hidden);

    // Floated and shown, the pane now has the frame the kernel's move works on.
    panes.FloatPane(pane, CRect(100, 100, 300, 300));
    panes.ShowPane(pane);
    pal::test::pump();
    ASSERT_TRUE(pane->IsFloating());
    shell->MoveApplicationClipart(L"Vendor.Tool", 1, wanted);
    ASSERT_TRUE(shell->GetApplicationClipartRect(L"Vendor.Tool", 1, answered));
    // The rectangle answered and the frame's own rectangle both equal the one asked for.
    EXPECT_EQ(CRect(answered), CRect(wanted));
    EXPECT_EQ(floatingRect(pane), CRect(wanted));
    EXPECT_NE(clipart->GetViewState(), CClipartView::Hidden) << "stored anew";
}

// The clipart ids run from 11000 to 20999: an add-on's clipart numbered just outside them is no
// clipart to the kernel, inside them it is.
TEST_F(ClipartKinds, OnlyAnAddOnsClipartNumberedWithinTheClipartIdsIsAClipartId) {
    addOn(L"Vendor.Tool");
    ASSERT_TRUE(start());
    ApplicationClipart* clipart = ShowApplicationClipart(L"Vendor.Tool", 1, L"T", nullptr, 0, -1, nullptr);
    ASSERT_NE(clipart, nullptr);
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    ASSERT_NE(shell, nullptr);
    // The clipart's own id is kept to put back after the probes.
    const int own = clipart->GetDlgCtrlID();
    for (const int id : {10999, 11000, 20999, 21000}) {
        SCOPED_TRACE(id);
        // Each probed id is set on the clipart itself, so the check is made against a window that
        // really has it; 10999 and 21000 lie just outside 11000..20999 and must be refused.
        clipart->SetDlgCtrlID(id);
        EXPECT_EQ(shell->IsClipartId(id), id >= 11000 && id <= 20999);
    }
    // Restored so the pane lookup and teardown find the clipart under its real id.
    clipart->SetDlgCtrlID(own);
}

// An add-on gives its pane's icon through the shell as the bytes of an SVG picture or of an
// icon file; other bytes leave the icon it had.
TEST_F(ClipartKinds, AnAddOnsPaneIconComesFromThePictureOrIconFileItGives) {
    addOn(L"Vendor.Tool");
    ASSERT_TRUE(start());
    // Window 2, whose empty text leaves the stored title, so only the icon changes in this test.
    ApplicationClipart* clipart =
        ShowApplicationClipart(L"Vendor.Tool", 2, L"Stored", nullptr, 0, -1, nullptr);
    ASSERT_NE(clipart, nullptr);
    pal::test::pump();
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    ASSERT_NE(shell, nullptr);
    CXTPImageManager* images = onlyFrame()->GetPaneManager().GetImageManager();
    const UINT id = static_cast<UINT>(clipart->GetDlgCtrlID());
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                            R"(<rect width="16" height="16" fill="#d02020"/></svg>)";
    // An icon file the cases expect to hold 16 and 32 pixel sizes.
    const std::string ico = pal::test::readFile(sourcePath("platform/win32/gdi/tests/fixtures/alpha.ico"));
    struct Case {
        const char* name;
        std::string bytes;
        bool vector;
        std::vector<int> widths;
    };
    // Order matters: each refused case checks that the icon file's 16 and 32 sizes from the case
    // before are still there, and the last case must switch back to a vector icon.
    const Case cases[] = {
        {"an SVG picture", svg, true, {}},
        {"an icon file of two sizes", ico, false, {16, 32}},
        {"neither: the icon stays", "not a picture", false, {16, 32}},
        {"an icon file cut short: the icon stays", ico.substr(0, 30), false, {16, 32}},
        {"an SVG picture again", svg, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One call takes both SVG and icon file bytes; the shell tells the kinds apart itself.
        shell->SetApplicationClipartSvgIcon(L"Vendor.Tool", 2, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(images->IsVectorIcon(id) != FALSE, c.vector);
        for (int width : c.widths)
            EXPECT_NE(images->Lookup(id, width), nullptr) << width;
        // The icon number stays -1 throughout, since byte icons set none.
        EXPECT_EQ(clipart->iconId, -1);
    }
    // Kept, the picture comes back when the pane's icon is made again; a number replaces it.
    images->RemoveIcon(id);
    clipart->UpdateIcon(nullptr);
    EXPECT_TRUE(images->IsVectorIcon(id));
    // Setting an icon number, 0 here, forgets the kept picture, so the next rebuild is not a
    // vector icon.
    shell->SetApplicationClipartIconId(L"Vendor.Tool", 2, 0);
    images->RemoveIcon(id);
    clipart->UpdateIcon(nullptr);
    EXPECT_FALSE(images->IsVectorIcon(id)) << "the picture was forgotten";
    ASSERT_NE(floatingFrame(paneOf(clipart)), nullptr);
    // The picture is given again so the snapshot shows a vector icon.
    shell->SetApplicationClipartSvgIcon(L"Vendor.Tool", 2, svg.data(), svg.size());
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(floatingFrame(paneOf(clipart))->m_hWnd, "add-on-clipart-svg-icon"));
}

// An add-on that names an icon of its own module by number gets that picture (the test
// module's icon 128: blue at the system's size).
TEST_F(ClipartKinds, AnAddOnsPaneIconComesFromItsOwnModuleByNumber) {
    addOn(L"Vendor.Tool");
    ASSERT_TRUE(start());
    HMODULE module = LoadLibraryW(L"dvpal_test_module.dll");
    ASSERT_NE(module, nullptr);
    ApplicationClipart* clipart =
        ShowApplicationClipart(L"Vendor.Tool", 2, L"Stored", nullptr, 0, 128, module);
    ASSERT_NE(clipart, nullptr);
    pal::test::pump();
    // The 32 pixel icon is looked up under the clipart's id, as the pane shows it.
    CXTPImageManagerIcon* icon = onlyFrame()->GetPaneManager().GetImageManager()->Lookup(
        static_cast<UINT>(clipart->GetDlgCtrlID()), 32);
    ASSERT_NE(icon, nullptr);
    // The icon is drawn into a 32x32 memory bitmap and its centre pixel read; the old object is
    // selected back before the bitmap and context are freed.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, icon->GetIcon(), 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(dc, 16, 16), RGB(0, 0, 220));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The clipart keeps the module handle; the library is freed only after this check.
    EXPECT_EQ(clipart->iconModule, module);
    FreeLibrary(module);
}

// A managed add-on's window fills its pane as a native one's does, and the add-on sees the
// messages for it before the program: what it takes goes no further.
TEST_F(ClipartKinds, AManagedAddOnsWindowFillsItsPaneAndSeesItsMessagesFirst) {
    ManagedAddOns managed;
    // The hook stays until TearDown clears it, before this local manager is gone.
    dvkernel::test::setApplicationManagerProxy(&managed);
    ASSERT_TRUE(start());
    // Stopped before asking, so the shell refuses, returns null and logs the not-running line.
    managed.running = false;
    dvlog::test::clearCapture();
    EXPECT_EQ(ShowApplicationClipart(L"Managed.Tool", 1, L"T", nullptr, 0, -1, nullptr), nullptr);
    EXPECT_TRUE(hasLine(DVLogExpected, "Ignoring the request to create a docking pane for the not-running "
                                       "application \"Managed.Tool\""));
    managed.running = true;
    ApplicationClipart* clipart = ShowApplicationClipart(L"Managed.Tool", 1, L"T", nullptr, 0, -1, nullptr);
    ASSERT_NE(clipart, nullptr);
    pal::test::pump();
    const HWND content = clipart->GetContentWindow();
    ASSERT_NE(content, nullptr);
    // The managed window is moved into the clipart, as a native add-on's is.
    EXPECT_EQ(::GetParent(content), clipart->GetSafeHwnd());
    EXPECT_EQ(titleOf(paneOf(clipart)), L"Managed list");

    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        bool taken;
    };
    const Case cases[] = {
        {"the key it takes", WM_KEYDOWN, VK_F2, true},
        {"a key it leaves", WM_KEYDOWN, VK_F3, false},
        {"a character", WM_CHAR, 'a', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        managed.offered.clear();
        MSG message{content, c.message, c.key, 0, 0, {}};
        // MFC's walk starts at the content window and stops at the frame; it is true only when the
        // add-on took the message.
        EXPECT_EQ(CWnd::WalkPreTranslateTree(onlyFrame()->GetSafeHwnd(), &message) != FALSE, c.taken);
        // One offer per message, with the add-on's key, window 1 and the message, even when it is
        // not taken.
        ASSERT_EQ(managed.offered.size(), 1u);
        EXPECT_EQ(managed.offered[0].key, L"Managed.Tool");
        EXPECT_EQ(managed.offered[0].windowId, 1);
        EXPECT_EQ(managed.offered[0].message, c.message);
    }

    // Its window gone, the add-on is asked no more.
    clipart->DestroyContent();
    managed.offered.clear();
    MSG message{clipart->GetSafeHwnd(), WM_KEYDOWN, VK_F2, 0, 0, {}};
    CWnd::WalkPreTranslateTree(onlyFrame()->GetSafeHwnd(), &message);
    EXPECT_TRUE(managed.offered.empty());
}

TEST_F(ClipartKinds, AnApplicationThatDoesNotRunGetsNoPaneAndLosesItsPaneOnALayoutLoad) {
    TestAddOn* stopped = addOn(L"Vendor.Stopped");
    // Stopped before the program starts, while its registration stays.
    stopped->running = false;
    TestAddOn* tool = addOn(L"Vendor.Tool");
    ASSERT_TRUE(start());
    struct Case {
        const wchar_t* key;
        const char* line;
    };
    // One key never added and one added but stopped; each has its own log line and gets no pane.
    const Case cases[] = {
        {L"Vendor.Missing",
         "Ignoring the request to create a docking pane for the non-existent application \"Vendor.Missing\""},
        {L"Vendor.Stopped",
         "Ignoring the request to create a docking pane for the not-running application \"Vendor.Stopped\""},
    };
    for (const Case& c : cases) {
        // Cleared each time so hasLine sees only this attempt's lines.
        dvlog::test::clearCapture();
        EXPECT_EQ(ShowApplicationClipart(c.key, 1, L"T", nullptr, 0, -1, nullptr), nullptr);
        EXPECT_TRUE(hasLine(DVLogExpected, c.line)) << c.line;
        EXPECT_TRUE(ClipartViews().empty());
    }

    ApplicationClipart* clipart = ShowApplicationClipart(L"Vendor.Tool", 1, L"T", nullptr, 0, -1, nullptr);
    ASSERT_NE(clipart, nullptr);
    // The pane id is read before the reload, since the pane itself is dropped by it.
    const int paneId = clipart->GetDlgCtrlID();
    // Stopped, the add-on loses its pane at the next layout load, while the clipart stays.
    tool->running = false;
    reloadLayout();
    EXPECT_EQ(onlyFrame()->GetPaneManager().FindPane(paneId), nullptr) << "its pane is lost";
    EXPECT_EQ(FindApplicationClipart(L"Vendor.Tool", 1), clipart) << "the add-on's clipart is kept";

    // Running again, the next load gives the same clipart a pane titled with window 1's text.
    tool->running = true;
    reloadLayout();
    CXTPDockingPane* back = paneOf(clipart);
    ASSERT_NE(back, nullptr) << "running again, it gets a pane at the next layout";
    EXPECT_EQ(titleOf(back), L"Parts list");
}

TEST_F(ClipartKinds, AModelTreeOpensOnTheStateItWasGivenAndKeepsItThroughTheLayout) {
    ASSERT_TRUE(start());
    // The model tree is available only in the 3D edition.
    ASSERT_NE(CDVCom_Is3D::Instance(), nullptr) << "the 3D edition";
    // An add-on asks the shell for the tree.
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    ASSERT_NE(shell, nullptr);
    // State bytes {7,8,9}, spec type "Bodies" and group type 4; the checks below read each one
    // back.
    ASSERT_TRUE(shell->OpenModelTreeClipart({7, 8, 9}, L"Bodies", 4));
    ASSERT_FALSE(ClipartViews().empty());
    auto* tree = dynamic_cast<ModelTreeClipart*>(ClipartViews().back());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetGroupType(), 4);
    pal::test::pump();
    EXPECT_EQ(titleOf(paneOf(tree)), L"Bodies");
    ASSERT_NE(floatingFrame(paneOf(tree)), nullptr);
    EXPECT_TRUE(pal::test::keepSnapshot(floatingFrame(paneOf(tree))->m_hWnd, "model-tree-clipart"));
    ASSERT_NE(tree->GetContentWindow(), nullptr);
    ASSERT_NE(tree->GetTree(), nullptr);
    EXPECT_EQ(tree->GetTree()->GetState(), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(::GetParent(tree->GetContentWindow()), tree->GetSafeHwnd());

    const int paneId = tree->GetDlgCtrlID();
    CXTPPropExchangeXMLNode out(FALSE, nullptr, L"Layout");
    onlyFrame()->ExchangeLayout(&out, false, true);
    const std::wstring xml = out.GetXML().GetString();
    // The state goes into the layout as hex pairs: bytes 7, 8, 9 become "070809".
    EXPECT_NE(xml.find(L"ModelTreeWndState=\"070809\""), std::wstring::npos);
    // Destroyed and deleted by hand, so the load must build a new clipart from the XML alone,
    // found by the saved pane id.
    tree->DestroyWindow();
    delete tree;
    CXTPPropExchangeXMLNode in(TRUE, nullptr, L"Layout");
    ASSERT_TRUE(in.LoadFromString(xml.c_str()));
    onlyFrame()->ExchangeLayout(&in, false, true);
    auto* back = dynamic_cast<ModelTreeClipart*>(FindClipartById(paneId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWindowState(), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(back->GetSpecType(), L"Bodies");
}

// The tree follows the program: the drawing a person works on, its closing, and the theme.
TEST_F(ClipartKinds, AModelTreeFollowsTheActiveDrawingItsClosingAndTheTheme) {
    const std::wstring plan = copySample("plan.grb");
    ASSERT_TRUE(start());
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    ASSERT_NE(shell, nullptr);
    // Opened before any drawing, so the tree starts with no document.
    ASSERT_TRUE(shell->OpenModelTreeClipart({1}, L"Bodies", 4));
    auto* tree = dynamic_cast<ModelTreeClipart*>(ClipartViews().back());
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetTree(), nullptr);
    EXPECT_EQ(tree->GetTree()->GetDocument(), nullptr);

    auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(plan.c_str()));
    ASSERT_NE(document, nullptr);
    pal::test::pump();
    EXPECT_EQ(tree->GetTree()->GetDocument(), document);
    // With a drawing active, the title becomes the spec type, " - " and the drawing's title.
    EXPECT_EQ(titleOf(paneOf(tree)), L"Bodies - " + std::wstring(document->GetTitle().GetString()));

    for (const wchar_t* theme : {L"office2016black", L"office2013light"}) {
        // Each theme set must reach the tree as the UI module's current theme number.
        ASSERT_TRUE(UIModuleProxy::Instance().SetTheme(std::wstring_view(theme)));
        pal::test::pump();
        const auto current = UIModuleProxy::Instance().GetCurrentTheme();
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(tree->GetTree()->GetTheme(), current->Number) << "the tree follows the theme";
    }

    // Closing the drawing must clear the tree's document.
    document->OnCloseDocument();
    pal::test::pump();
    EXPECT_EQ(tree->GetTree()->GetDocument(), nullptr) << "the closed drawing is let go";
}

TEST_F(ClipartKinds, AnExpandedFormIsAttachedSizedToAtLeastItsLeastSizeAndDetached) {
    ASSERT_TRUE(start());
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    ASSERT_NE(shell, nullptr);
    // The form's window starts as a child of the frame; showing it moves it into the clipart.
    TestForm form(onlyFrame()->m_hWnd);
    ASSERT_NE(form.window, nullptr);
    ASSERT_TRUE(shell->ShowExpandedFormClipart(&form));
    pal::test::pump();
    // Found by the form's icon id 7201.
    ExpandedFormClipart* clipart = FindExpandedFormClipart(7201);
    ASSERT_NE(clipart, nullptr);
    CXTPDockingPane* pane = paneOf(clipart);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(titleOf(pane), L"Hole parameters");
    EXPECT_EQ(::GetParent(form.window), clipart->GetSafeHwnd());
    EXPECT_TRUE(::IsWindowVisible(form.window));
    auto* listed = dynamic_cast<Dravik::UI::DockingPane*>(pane);
    ASSERT_NE(listed, nullptr);
    // This pane is left out of the frame's pane lists.
    EXPECT_FALSE(listed->ShowInPaneLists()) << "kept out of the pane lists";
    ASSERT_NE(floatingFrame(pane), nullptr);
    EXPECT_TRUE(pal::test::keepSnapshot(floatingFrame(pane)->m_hWnd, "expanded-form-clipart"));

    struct Case {
        CSize client;
        CSize form;
    };
    // The form takes the client size but not below 250x150: 400x300 stays, 100 wide grows to 250,
    // 80 high grows to 150.
    for (const Case c :
         {Case{{400, 300}, {400, 300}}, Case{{100, 300}, {250, 300}}, Case{{300, 80}, {300, 150}}}) {
        clipart->MoveWindow(0, 0, c.client.cx, c.client.cy);
        CRect placed;
        ::GetWindowRect(form.window, &placed);
        EXPECT_EQ(placed.Size(), c.form) << c.client.cx << "x" << c.client.cy;
    }
    // Showing the same form again reuses its clipart.
    EXPECT_TRUE(shell->ShowExpandedFormClipart(&form)) << "shown again";
    EXPECT_EQ(FindExpandedFormClipart(7201), clipart);

    // Closing hides the form and keeps its window, without calling OnLeavePane, and the clipart is
    // gone.
    shell->CloseExpandedFormClipart(&form);
    pal::test::pump();
    EXPECT_FALSE(::IsWindowVisible(form.window)) << "the form is hidden, not destroyed";
    EXPECT_TRUE(::IsWindow(form.window));
    EXPECT_EQ(form.left, 0) << "detached, the form is given back as it was";
    EXPECT_EQ(FindExpandedFormClipart(7201), nullptr) << "its pane closed, the clipart goes";
}

} // namespace
} // namespace dvapp::test

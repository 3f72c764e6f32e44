// The layout entry of a docking pane that shows a clipart: its kind and its own state are
// stored, and loading brings the clipart back, made anew when it is gone.
#include "frame/DockingPanes.h"

#include "docbrowser/ApplicationClipart.h"
#include "docbrowser/Clipart.h"
#include "docbrowser/DocumentsMenuClipart.h"
#include "docbrowser/ExpandedFormClipart.h"
#include "docbrowser/ModelTreeClipart.h"
#include "docbrowser/WorkmixClipart.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/ApplicationManager.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"
#include "xtp/PropExchange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kPaneId = 3500;

struct Frame {
    CFrameWnd* window = new CFrameWnd;
    std::unique_ptr<CDVDockingPaneManager> panes = std::make_unique<CDVDockingPaneManager>();
    CXTPDockingPane* pane = nullptr;

    explicit Frame(bool install = true) {
        window->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300));
        if (install)
            panes->InstallDockingPanes(window);
        pane = panes->CreatePane(kPaneId, CRect(0, 0, 200, 200), xtpPaneDockLeft);
    }
    ~Frame() {
        DestroyAllClipartViews();
        panes.reset();
        if (::IsWindow(window->m_hWnd))
            window->DestroyWindow();
    }
};

template <class T> T* placeClipart(Frame& frame, T* clipart = new T) {
    EXPECT_TRUE(clipart->Create(L"STATIC", nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame.window, kPaneId));
    return clipart;
}

// An application clipart gets a window only for an application that runs.
ApplicationClipart* placeApplication(Frame& frame, int windowId) {
    return placeClipart(frame,
                        new ApplicationClipart(L"Vendor.Tool", windowId, L"", nullptr, 0, -1, nullptr));
}

std::wstring store(CXTPDockingPane* pane, bool* ok = nullptr) {
    CXTPPropExchangeXMLNode exchange(FALSE, nullptr, L"Pane");
    const BOOL stored = pane->DoPropExchange(&exchange);
    if (ok)
        *ok = stored != FALSE;
    return exchange.GetXML().GetString();
}

BOOL load(CXTPDockingPane* pane, const std::wstring& xml) {
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Pane");
    EXPECT_TRUE(exchange.LoadFromString(xml.c_str()));
    return pane->DoPropExchange(&exchange);
}

// An add-on that runs without a library of its own.
class RunningAddOn : public CDVBaseApplication {
public:
    explicit RunningAddOn(const wchar_t* key) : CDVBaseApplication(key, key, L"", 0, false) {}
    bool IsLoaded() const override { return running; }
    bool running = true;
};

class ClipartPane : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        addOn = static_cast<RunningAddOn*>(
            CDVApplicationManager::Instance().AddApplication(std::make_unique<RunningAddOn>(L"Vendor.Tool")));
    }
    void TearDown() override {
        DestroyAllClipartViews();
        if (addOn != nullptr) {
            addOn->running = false; // a running add-on is not let go
            CDVApplicationManager::Instance().RemoveApplication(addOn);
        }
        SetDockingPaneWindowLookup(nullptr);
        SandboxTest::TearDown();
    }
    RunningAddOn* addOn = nullptr;
};

struct KindCase {
    const wchar_t* type;
    std::function<CClipartView*(Frame&)> place;
};

TEST_F(ClipartPane, EveryKindComesBackFromItsLayout) {
    const KindCase cases[] = {
        {L"ModelTree", [](Frame& f) -> CClipartView* { return placeClipart<ModelTreeClipart>(f); }},
        {L"Workmix", [](Frame& f) -> CClipartView* { return placeClipart<WorkmixClipart>(f); }},
        {L"DocumentsMenu", [](Frame& f) -> CClipartView* { return placeClipart<DocumentsMenuClipart>(f); }},
        {L"ExpandedForm", [](Frame& f) -> CClipartView* { return placeClipart<ExpandedFormClipart>(f); }},
        {L"Application", [](Frame& f) -> CClipartView* { return placeApplication(f, 12); }},
    };
    for (const KindCase& c : cases) {
        Frame frame;
        c.place(frame);
        bool stored = false;
        const std::wstring xml = store(frame.pane, &stored);
        EXPECT_TRUE(stored) << c.type;
        EXPECT_NE(xml.find(std::wstring(L"Type=\"") + c.type + L"\""), std::wstring::npos) << xml;

        DestroyAllClipartViews();
        EXPECT_TRUE(load(frame.pane, xml)) << c.type;
        CClipartView* back = FindClipartById(kPaneId);
        ASSERT_NE(back, nullptr) << c.type;
        EXPECT_STREQ(ClipartTypeName(back), c.type);
        EXPECT_EQ(::GetParent(back->GetSafeHwnd()), frame.window->GetSafeHwnd());
        EXPECT_EQ(ClipartViews().size(), 1u);
        if (back->IsApplicationClipart()) {
            auto* application = static_cast<ApplicationClipart*>(back);
            EXPECT_EQ(application->appKey, L"Vendor.Tool");
            EXPECT_EQ(application->windowId, 12);
        }
    }
}

TEST_F(ClipartPane, ALoadedClipartThatExistsIsKept) {
    Frame frame;
    auto* clipart = placeApplication(frame, 3);
    const std::wstring xml = store(frame.pane);
    clipart->SetDlgCtrlID(77); // the pane id is given again on loading
    EXPECT_TRUE(load(frame.pane, xml));
    EXPECT_EQ(ClipartViews().size(), 1u);
    EXPECT_EQ(clipart->GetDlgCtrlID(), kPaneId);
}

TEST_F(ClipartPane, FailuresAreReported) {
    {
        Frame frame;
        dvlog::test::clearCapture();
        EXPECT_FALSE(load(frame.pane, LR"(<Pane ID="3500"><Clipart Type="Spreadsheet"/></Pane>)"));
        EXPECT_TRUE(ClipartViews().empty());
        EXPECT_EQ(dvlog::test::capturedAt(6).size(), 1u);
    }
    {
        // Without a frame to hold it the clipart's child window cannot be made: nothing is kept.
        Frame frame(false);
        EXPECT_FALSE(load(frame.pane, LR"(<Pane ID="3500"><Clipart Type="ModelTree"/></Pane>)"));
        EXPECT_TRUE(ClipartViews().empty());
        // An add-on's clipart found by its key has no window to give either: only the pane fails,
        // the clipart stays for the add-on that holds it.
        auto* addOn = new ApplicationClipart;
        addOn->appKey = L"Vendor.Tool";
        addOn->windowId = 4;
        EXPECT_FALSE(load(
            frame.pane,
            LR"(<Pane ID="3500"><Clipart Type="Application" AppKey="Vendor.Tool" WindowID="4"/></Pane>)"));
        EXPECT_EQ(ClipartViews(), std::vector<CClipartView*>{addOn});
    }
}

std::wstring storeLayout(CXTPDockingPaneManager& panes) {
    CXTPPropExchangeXMLNode exchange(FALSE, nullptr, L"Panes");
    EXPECT_TRUE(panes.DoPropExchange(&exchange));
    return exchange.GetXML().GetString();
}

// Panes with nothing to show now (no window behind them, as the PDM panes while the PDM is away)
// keep their places: the layout a start reads is the one the start before it kept.
TEST_F(ClipartPane, PanesWithNothingBehindThemKeepTheirPlacesInTheLayout) {
    CStatic shown;
    SetDockingPaneWindowLookup([&](int id) -> CWnd* { return id == kPaneId + 2 ? &shown : nullptr; });
    std::wstring first;
    {
        Frame frame;
        CXTPDockingPane* second =
            frame.panes->CreatePane(kPaneId + 1, CRect(0, 0, 200, 200), xtpPaneDockLeft);
        frame.panes->AttachPane(second, frame.pane);
        CXTPDockingPane* third =
            frame.panes->CreatePane(kPaneId + 2, CRect(0, 0, 200, 200), xtpPaneDockBottom);
        frame.panes->CreatePane(kPaneId + 3, CRect(0, 0, 200, 200), xtpPaneDockRight, third);
        first = storeLayout(*frame.panes);
    }
    for (int id = kPaneId; id <= kPaneId + 3; ++id)
        EXPECT_NE(first.find(L"ID=\"" + std::to_wstring(id) + L"\""), std::wstring::npos) << id;
    Frame again;
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Panes");
    ASSERT_TRUE(exchange.LoadFromString(first.c_str()));
    ASSERT_TRUE(again.panes->DoPropExchange(&exchange));
    ASSERT_NE(again.panes->FindPane(kPaneId), nullptr);
    EXPECT_EQ(again.panes->FindPane(kPaneId)->GetContainer(),
              again.panes->FindPane(kPaneId + 1)->GetContainer());
    EXPECT_EQ(storeLayout(*again.panes), first);
}

// A layout whose clipart entries name a kind that is not known, or places that name nothing, or
// a view state of no kind: those entries are passed over or left empty with a log line, and the
// rest of the layout comes back.
TEST_F(ClipartPane, BadClipartEntriesLeaveTheRestOfTheLayout) {
    std::wstring layout;
    {
        Frame frame;
        for (int id : {kPaneId + 1, kPaneId + 2, kPaneId + 3}) {
            frame.panes->CreatePane(id, CRect(0, 0, 200, 200), xtpPaneDockLeft);
            ASSERT_TRUE((new DocumentsMenuClipart(L"C:\\Parts\\"))
                            ->Create(L"STATIC", nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame.window, id));
        }
        layout = storeLayout(*frame.panes);
    }
    // Each change goes into the entry of its own pane: the first, second or third found.
    const auto replace = [&](const std::wstring& from, const std::wstring& to, int nth) {
        std::size_t at = layout.find(from);
        for (int i = 0; i < nth && at != std::wstring::npos; ++i)
            at = layout.find(from, at + 1);
        ASSERT_NE(at, std::wstring::npos) << pal::text::toUtf8(from);
        layout.replace(at, from.size(), to);
    };
    replace(L"ContentType=\"3\" FolderPath=\"C:\\Parts\\\"",
            L"ContentType=\"2\" LibID=\"{0A0B0C0D-1111-2222-3333-444455556666}\"", 2);
    replace(L"ViewState=\"2\"", L"ViewState=\"7\"", 1);
    replace(L"Type=\"DocumentsMenu\"", L"Type=\"Spreadsheet\"", 0);
    DestroyAllClipartViews();

    dvlog::test::clearCapture();
    Frame again;
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Panes");
    ASSERT_TRUE(exchange.LoadFromString(layout.c_str())) << pal::text::toUtf8(layout);
    ASSERT_TRUE(again.panes->DoPropExchange(&exchange));
    EXPECT_NE(again.panes->FindPane(kPaneId), nullptr) << "the pane without a clipart";
    EXPECT_EQ(again.panes->FindPane(kPaneId + 1), nullptr) << "the unknown kind is left out";
    for (int id : {kPaneId + 2, kPaneId + 3}) {
        EXPECT_NE(again.panes->FindPane(id), nullptr) << id;
        EXPECT_NE(FindClipartById(id), nullptr) << id;
    }
    auto* deadLibrary = dynamic_cast<DocumentsMenuClipart*>(FindClipartById(kPaneId + 3));
    ASSERT_NE(deadLibrary, nullptr);
    EXPECT_EQ(deadLibrary->GetContentType(), DocumentsMenuClipart::ContentType::Library);
    EXPECT_EQ(deadLibrary->FindLibrary(), nullptr);
    EXPECT_FALSE(deadLibrary->CreateContent(nullptr)) << "an empty pane";
    EXPECT_EQ(dynamic_cast<CClipartView*>(FindClipartById(kPaneId + 2))->GetViewState(), CClipartView::Shown);
    EXPECT_GE(dvlog::test::capturedAt(6).size(), 3u) << "the kind, the view state and the library";
}

TEST_F(ClipartPane, OtherPaneContentsKeepTheirOwnExchange) {
    struct Content : Dravik::UI::DockingPaneChildWindow {
        int exchanged = 0;
        using DockingPaneChildWindow::DoPropExchange;
        BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane*) override {
            ++exchanged;
            return TRUE;
        }
    } content;
    SetDockingPaneWindowLookup([&](int id) -> CWnd* { return id == kPaneId ? &content : nullptr; });
    Frame frame;
    bool stored = false;
    const std::wstring xml = store(frame.pane, &stored);
    EXPECT_TRUE(stored);
    EXPECT_EQ(xml.find(L"Clipart"), std::wstring::npos);
    EXPECT_TRUE(load(frame.pane, xml));
    EXPECT_EQ(content.exchanged, 2);
}

// An application clipart belongs to its add-on: a layout that cannot give it a window (its
// application stopped) loses the pane, never the clipart the add-on holds.
TEST_F(ClipartPane, ALayoutLoadKeepsAnApplicationClipartItCannotGiveAWindow) {
    Frame frame;
    auto* clipart = placeApplication(frame, 3);
    const std::wstring xml = store(frame.pane);
    clipart->DestroyWindow();
    addOn->running = false;
    EXPECT_FALSE(load(frame.pane, xml));
    ASSERT_EQ(ClipartViews().size(), 1u);
    EXPECT_EQ(ClipartViews().front(), clipart);
    EXPECT_EQ(FindApplicationClipart(L"Vendor.Tool", 3), clipart);
}

// The model tree's window state is taken only when the stored bytes agree with the stored size
// and stay within a sane amount; otherwise the state the clipart had stays and the log says so.
TEST_F(ClipartPane, AModelTreesWindowStateIsTakenOnlyWhenItsSizeAgreesWithItsBytes) {
    struct Case {
        const char* name;
        const wchar_t* keys;
        std::vector<std::uint8_t> state;
        size_t warnings;
    };
    const Case cases[] = {
        {"agreeing", LR"(ModelTreeWndStateSize="3" ModelTreeWndState="0A0B0C")", {0x0A, 0x0B, 0x0C}, 0},
        {"no size", LR"(ModelTreeWndState="0A0B0C")", {9}, 0},
        {"size 0", LR"(ModelTreeWndStateSize="0" ModelTreeWndState="0A0B0C")", {9}, 0},
        {"size above the bytes", LR"(ModelTreeWndStateSize="4" ModelTreeWndState="0A0B0C")", {9}, 1},
        {"size below the bytes", LR"(ModelTreeWndStateSize="2" ModelTreeWndState="0A0B0C")", {9}, 1},
        {"no bytes", LR"(ModelTreeWndStateSize="3")", {9}, 1},
        {"huge", LR"(ModelTreeWndStateSize="4294967295" ModelTreeWndState="0A")", {9}, 1},
        {"over a mebibyte", LR"(ModelTreeWndStateSize="1048577" ModelTreeWndState="0A")", {9}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame;
        auto* tree = new ModelTreeClipart({9}, 0, L"");
        ASSERT_TRUE(tree->Create(L"STATIC", nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame.window, kPaneId));
        dvlog::test::clearCapture();
        const std::wstring xml =
            std::wstring(LR"(<Pane ID="3500"><Clipart Type="ModelTree" ModelTreeGroupType="2" )") + c.keys +
            L"/></Pane>";
        EXPECT_TRUE(load(frame.pane, xml));
        EXPECT_EQ(FindClipartById(kPaneId), tree) << "the rest of the entry is read";
        EXPECT_EQ(tree->GetWindowState(), c.state);
        EXPECT_EQ(tree->GetGroupType(), 2);
        EXPECT_EQ(dvlog::test::capturedAt(DVLogWarning).size(), c.warnings);
    }
}

// A tree without a state stores neither key; one with a state stores both, which load back.
TEST_F(ClipartPane, AModelTreeStoresItsStateOnlyWhenItHasOne) {
    for (const std::vector<std::uint8_t>& state :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 255}}) {
        Frame frame;
        auto* tree = new ModelTreeClipart(state, 5, L"Bodies");
        ASSERT_TRUE(tree->Create(L"STATIC", nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame.window, kPaneId));
        const std::wstring xml = store(frame.pane);
        EXPECT_EQ(xml.find(L"ModelTreeWndStateSize") != std::wstring::npos, !state.empty()) << xml;
        EXPECT_EQ(xml.find(L"ModelTreeWndState=") != std::wstring::npos, !state.empty()) << xml;
        DestroyAllClipartViews();
        EXPECT_TRUE(load(frame.pane, xml));
        auto* back = dynamic_cast<ModelTreeClipart*>(FindClipartById(kPaneId));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetWindowState(), state);
        EXPECT_EQ(back->GetGroupType(), 5);
        EXPECT_EQ(back->GetSpecType(), L"Bodies");
    }
}

} // namespace

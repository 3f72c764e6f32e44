/*
 * Provides the shell and fixture shared by the pane tests. DrawingShell registers one drawing
 * template and a fixed-size MDI frame. PaneTest starts the application around each test. open
 * saves a drawing to a .grb file in the sandbox and reopens it through the application. pane makes
 * the requirements pane on first use.
 */
#include "techreq_fixture.h"

#include "afx/resource.h"

namespace techreq::test {

namespace {

// kDrawingResource is an MFC document-template string giving the .grb filter and extension;
// kAppResource is loaded by LoadFrame.
const AFX_STRING_RESOURCE kStrings[] = {
    {kDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.grb)\n.grb"},
    {kAppResource, L"Dravik"},
};
const pal::mfc::StringTable kTable(&kStrings, kStrings, sizeof kStrings / sizeof kStrings[0]);

// The same n always gives equal ids, and n from 1 to 3 names the three catalogue types made in
// open; n is cut to its low byte.
Dravik::UniqueIdentifier typeId(int n) {
    Dravik::UniqueIdentifier id;
    id.bytes[0] = 0x40;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

} // namespace

BOOL DrawingShell::InitInstance() {
    AddDocTemplate(CDVDocTemplate::Create(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                                          RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CDVView)));
    // m_pMainWnd is set only after LoadFrame succeeds, so main() never returns a frame that failed
    // to load.
    auto* main = new CMDIFrameWnd;
    if (!main->LoadFrame(kAppResource))
        return FALSE;
    m_pMainWnd = main;
    main->MoveWindow(20, 20, 1000, 760);
    main->ShowWindow(SW_SHOW);
    return TRUE;
}

void PaneTest::SetUp() {
    SandboxTest::SetUp();
    dvkernel::test::reset();
    AnnotateModuleProxy::Attach();
    run_ = std::make_unique<pal::test::AppRun>(app_);
    ASSERT_TRUE(run_->init());
}

// Runs in reverse of SetUp: the pane goes first, while its parent frame and the documents still
// exist.
void PaneTest::TearDown() {
    pane_.reset();
    app_.CloseAllDocuments(TRUE);
    run_.reset();
    AnnotateModuleProxy::Detach();
    dvkernel::test::reset();
    SandboxTest::TearDown();
}

CDvw32Doc* PaneTest::open(const std::string& name, const std::vector<bool>& sheets,
                          const std::vector<Req>& requirements) {
    CDvw32Doc made;
    std::vector<Dravik::Page> pages;
    // Pages are numbered by position across both kinds, so {true, false} gives "Sheet 1" and
    // "Model 2", each 420 by 297.
    for (std::size_t i = 0; i < sheets.size(); ++i)
        pages.push_back({sheets[i] ? Dravik::PageKind::Sheet : Dravik::PageKind::Model, 420, 297,
                         (sheets[i] ? L"Sheet " : L"Model ") + std::to_wstring(i + 1)});
    made.Cont2D()->SetPages(pages);
    Dravik::TechReqState state;
    state.types.Add({typeId(1), {}, L"General"});
    state.types.Add({typeId(2), {}, L"Surfaces"});
    state.types.Add({typeId(3), typeId(2), L"Coating", false});
    int index = 0;
    for (const Req& r : requirements) {
        TechRequirement::Properties p;
        // Indexes start at 1 in list order; every leader goes on the first listed page, so a Req
        // with leaders needs at least one page.
        p.index = ++index;
        p.text = r.text;
        p.typeId = r.type == 0 ? Dravik::UniqueIdentifier{} : typeId(r.type);
        p.pages = r.pages;
        p.sourceType = r.fromPdm ? Dravik::kTechRequirementFromPdm : 0;
        for (int i = 0; i < r.leaders; ++i)
            p.inscriptions.push_back({static_cast<std::uint32_t>(r.pages.front()), 10, 10, 20, 20});
        state.requirements.push_back(p);
    }
    made.Cont2D()->GetTechRequirements().LoadState(state);
    const std::filesystem::path file = root() / (name + ".grb");
    std::wstring error;
    EXPECT_TRUE(Dravik::grb::SaveFile(made, pal::text::fromUtf8(file.string()), &error));
    // The returned document is the one read back from the file, not made; it is null if opening
    // fails.
    auto* doc = dynamic_cast<CDvw32Doc*>(app_.OpenDocumentFile(pal::text::fromUtf8(file.string()).c_str()));
    pump();
    return doc;
}

TechRequirementWindow& PaneTest::pane() {
    if (pane_ == nullptr) {
        pane_ = std::make_unique<TechRequirementWindow>();
        EXPECT_TRUE(
            pane_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 300), app_.main(), 1038));
        pane_->OnShowPane(nullptr);
    }
    return *pane_;
}

} // namespace techreq::test

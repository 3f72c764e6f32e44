/*
 * Supplies the ribbon test fixture: a ribbon subclass that logs tab changes and draws generated
 * icons, and an MDI frame that builds that ribbon in OnCreate and logs its notifications,
 * commands, minimise and right-click messages. The ribbon writes into the frame's log through a
 * pointer set in OnCreate, so both share one ordered record. The flags refuse, refuseChanging and
 * takeRightClicks let a test make either side turn a change or a click away. RibbonTest::SetUp
 * depends on the app having made the frame, which makes the ribbon, before it reads frame->ribbon.
 */
#include "ribbon_fixture.h"

#include "pal/test/user_hooks.h"

#include <cstdint>

namespace toolkit_test {

// DYNCREATE lets the command bars create a LoggingRibbon from the RUNTIME_CLASS passed to Add in
// OnCreate.
IMPLEMENT_DYNCREATE(LoggingRibbon, CXTPRibbonBar)
IMPLEMENT_DYNCREATE(RibbonFrame, CXTPMDIFrameWnd)

BEGIN_MESSAGE_MAP(RibbonFrame, CXTPMDIFrameWnd)
ON_WM_CREATE()
ON_NOTIFY(TCN_XTP_SELCHANGING, XTP_ID_RIBBONCONTROLTAB, &RibbonFrame::OnSelChanging)
ON_NOTIFY(TCN_XTP_SELCHANGE, XTP_ID_RIBBONCONTROLTAB, &RibbonFrame::OnSelChange)
ON_COMMAND_RANGE(ID_PASTE, ID_BACKSTAGE_RECENT, &RibbonFrame::OnRibbonCommand)
ON_MESSAGE(WM_XTP_RIBBONMINIMIZED, &RibbonFrame::OnRibbonMinimized)
ON_MESSAGE(WM_XTP_CONTROLCONTEXTMENU, &RibbonFrame::OnControlContextMenu)
END_MESSAGE_MAP()

namespace {

// Mnemonics are stripped and each wide character is cast to char, so "&Home" becomes "Home"; only
// ASCII captions come through unchanged.
std::string narrow(const CString& text) {
    const CString s = CXTPDrawHelpers::StripMnemonics(text);
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += static_cast<char>(s[i]);
    return out;
}

// A tile of a colour with a lighter band across, premultiplied ARGB.
HICON makeIcon(int size, COLORREF c, bool round) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    // A negative height makes the DIB top-down, so row y starts at px[y * size].
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP color = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<std::uint32_t*>(bits);
    // For size 32 the inset is 4, leaving a 24-pixel square or circle.
    const int inset = size / 8;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The offsets from the centre are doubled to avoid half pixels: with size 32, x = 0
            // gives dx = -31 and x = 31 gives 31.
            const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
            // In doubled units a diameter of size - 2 * inset compares against its own square; for
            // size 32, dx² + dy² must be at most 576, a radius of 12 pixels.
            const bool inside = round ? dx * dx + dy * dy <= (size - 2 * inset) * (size - 2 * inset)
                                      : x >= inset && x < size - inset && y >= inset && y < size - inset;
            if (!inside) {
                px[y * size + x] = 0;
                continue;
            }
            // For size 32 the white band covers rows 13 to 18.
            const bool band = y >= size / 2 - size / 10 && y < size / 2 + size / 10;
            const int r = band ? 255 : GetRValue(c), g = band ? 255 : GetGValue(c),
                      b = band ? 255 : GetBValue(c);
            // Alpha is always 0xFF, so premultiplying leaves the colour unchanged; pixels outside
            // the shape are 0 and fully transparent.
            px[y * size + x] = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
                               (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
        }
    }
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    // CreateIconIndirect copies the bitmaps, which is why both can be deleted straight after.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    // The caller owns the icon; GetControlIcon hands it to icons_.
    return icon;
}

const AFX_STRING_RESOURCE kRibbonFixtureStrings[] = {
    {kAppResource + 10, L"Dravik"},
};
const pal::mfc::StringTable kRibbonFixtureTable(&kRibbonFixtureStrings, kRibbonFixtureStrings,
                                                sizeof kRibbonFixtureStrings /
                                                    sizeof kRibbonFixtureStrings[0]);

} // namespace

// icons_ owns every icon it has made, so each is destroyed once, here.
LoggingRibbon::~LoggingRibbon() {
    for (auto& [key, icon] : icons_)
        ::DestroyIcon(icon);
}

// A nonzero return stops the change before the frame hears TCN_SELCHANGING, so the log then ends
// at this line.
BOOL LoggingRibbon::OnTabChanging(CXTPRibbonTab* pTab) {
    if (log)
        log->push_back("OnTabChanging " + narrow(pTab->GetCaption()));
    return refuse;
}

void LoggingRibbon::OnTabChanged(CXTPRibbonTab* pTab) {
    if (log)
        log->push_back("OnTabChanged " + narrow(pTab->GetCaption()));
}

// The colour cycles by id modulo 6: ID_PASTE (101) gets RGB(40, 160, 170), and id 181 gets RGB(60,
// 140, 210).
COLORREF LoggingRibbon::IconColor(int id) {
    static const COLORREF colors[] = {RGB(214, 80, 60),  RGB(60, 140, 210), RGB(80, 170, 90),
                                      RGB(230, 160, 40), RGB(140, 90, 190), RGB(40, 160, 170)};
    return colors[static_cast<size_t>(id) % std::size(colors)];
}

// largeIcon is 0 unless a test sets it, and 0 keeps the base class's size.
CSize LoggingRibbon::GetLargeIconSize() const {
    return largeIcon ? CSize(largeIcon, largeIcon) : CXTPRibbonBar::GetLargeIconSize();
}

HICON LoggingRibbon::GetControlIcon(CXTPControl* pControl, int nSize) {
    // The size is recorded even on a cache hit, so iconAsked always holds the last request.
    iconAsked[pControl->GetID()] = nSize;
    // The key joins command and size, so Paste at 32 is 10132; each size of a command gets its own
    // cached icon, found by a linear search.
    const long key = pControl->GetID() * 100L + nSize;
    for (auto& [k, icon] : icons_) {
        if (k == key)
            return icon;
    }
    // Even ids get round tiles and odd ids square ones.
    HICON icon = makeIcon(nSize, IconColor(pControl->GetID()), pControl->GetID() % 2 == 0);
    icons_.emplace_back(key, icon);
    return icon;
}

// Each step needs the one before; any failure returns -1, which fails LoadFrame, so InitInstance
// returns FALSE.
int RibbonFrame::OnCreate(LPCREATESTRUCTW lpcs) {
    if (CXTPMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!InitCommandBars())
        return -1;
    ribbon = static_cast<LoggingRibbon*>(
        GetCommandBars()->Add(L"The Ribbon", xtpBarTop, RUNTIME_CLASS(LoggingRibbon)));
    if (!ribbon)
        return -1;
    // The log pointer is set before buildRibbon so that nothing the ribbon reports during building
    // is missed.
    ribbon->log = &log;
    buildRibbon(ribbon);
    return 0;
}

// Returning 1 refuses the change; the selection then stays and no TCN_SELCHANGE follows.
void RibbonFrame::OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMXTPTABCHANGE*>(pNMHDR);
    log.push_back("TCN_SELCHANGING " + narrow(nm->pTab->GetCaption()));
    *pResult = refuseChanging ? 1 : 0;
}

void RibbonFrame::OnSelChange(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMXTPTABCHANGE*>(pNMHDR);
    log.push_back("TCN_SELCHANGE " + narrow(nm->pTab->GetCaption()));
    *pResult = 0;
}

// The message map routes ids 101 to 162 here, so the launcher's group id (152) and backstage
// commands (161) are logged too; ids above 162 are not.
void RibbonFrame::OnRibbonCommand(UINT nID) {
    log.push_back("command " + std::to_string(nID));
}

void buildRibbon(CXTPRibbonBar* ribbon) {
    CXTPRibbonTab* home = ribbon->AddTab(L"&Home");
    CXTPRibbonGroup* clipboard = home->AddGroup(L"Clipboard");
    clipboard->SetID(ID_GROUP_CLIPBOARD);
    // Priorities decide which group gives way first as the ribbon narrows: Font (left at its
    // default), then Editing (1), then Clipboard (2).
    clipboard->SetReducePriority(2);
    clipboard->Add(xtpControlButton, ID_PASTE, L"&Paste")->SetStyle(xtpButtonIconAndCaptionBelow);
    clipboard->Add(xtpControlButton, ID_CUT, L"Cu&t");
    clipboard->Add(xtpControlButton, ID_COPY, L"&Copy");
    CXTPRibbonGroup* font = home->AddGroup(L"Font");
    font->SetID(ID_GROUP_FONT);
    font->ShowOptionButton();
    for (auto [id, caption] :
         {std::pair{ID_BOLD, L"&Bold"}, {ID_ITALIC, L"&Italic"}, {ID_UNDERLINE, L"&Underline"}})
        font->Add(xtpControlButton, id, caption)->SetStyle(xtpButtonIcon);
    // Grow Font starts a new group of controls after the three icon-only buttons.
    font->Add(xtpControlButton, ID_GROW, L"&Grow Font")->SetBeginGroup(TRUE);
    font->Add(xtpControlButton, ID_SHRINK, L"&Shrink Font");
    CXTPRibbonGroup* editing = home->AddGroup(L"Editing");
    editing->SetID(ID_GROUP_EDITING);
    editing->SetReducePriority(1);
    editing->Add(xtpControlButton, ID_FIND, L"&Find")->SetStyle(xtpButtonIconAndCaptionBelow);
    editing->Add(xtpControlButton, ID_REPLACE, L"&Replace");
    editing->Add(xtpControlButton, ID_SELECT, L"&Select All");

    CXTPRibbonTab* view = ribbon->AddTab(L"&View");
    CXTPRibbonGroup* zoom = view->AddGroup(L"Zoom");
    zoom->SetID(ID_GROUP_ZOOM);
    zoom->Add(xtpControlButton, ID_ZOOM, L"&Zoom")->SetStyle(xtpButtonIconAndCaptionBelow);
    zoom->Add(xtpControlButton, ID_ZOOM100, L"100%");
    zoom->Add(xtpControlButton, ID_NEWWINDOW, L"&New Window")->SetStyle(xtpButtonIconAndCaptionBelow);

    for (auto [id, caption] : {std::pair{ID_SAVE, L"Save"}, {ID_UNDO, L"Undo"}, {ID_REDO, L"Redo"}})
        ribbon->GetQuickAccessControls()->Add(xtpControlButton, id)->SetCaption(caption);
}

BOOL RibbonApp::InitInstance() {
    SetRegistryKey(L"Dravik Tests");
    ::InitCommonControls(); // tooltips, as a program does at start-up
    AddDocTemplate(new CMultiDocTemplate(kSheetResource, RUNTIME_CLASS(Sheet), RUNTIME_CLASS(SheetFrame),
                                         RUNTIME_CLASS(SheetView)));
    auto* made = new RibbonFrame;
    if (!made->LoadFrame(kAppResource))
        return FALSE;
    m_pMainWnd = made;
    // The frame starts 900 wide, where the narrowing tests begin with every group at full size.
    made->MoveWindow(40, 40, 900, 560);
    made->ShowWindow(SW_SHOW);
    return TRUE;
}

void RibbonTest::SetUp() {
    SandboxTest::SetUp();
    ASSERT_TRUE(run.init());
    // The cast holds because InitInstance always makes a RibbonFrame as the main window.
    frame = static_cast<RibbonFrame*>(app.m_pMainWnd);
    ribbon = frame->ribbon;
    // Pumping once lets the first layout and paint finish before any test reads rectangles.
    run.pump();
}

void RibbonTest::TearDown() {
    CXTPPaintManager::Current()->SetTheme(L"office2013light");
    SandboxTest::TearDown();
}

CPoint RibbonTest::onScreen(CPoint client) const {
    ribbon->ClientToScreen(&client);
    return client;
}

// The frame changes by the difference: if the bar is 884 wide and 600 is wanted, the frame shrinks
// by 284 while keeping its left, top and height.
void RibbonTest::setRibbonWidth(int width) {
    CRect bar, outer;
    ribbon->GetWindowRect(&bar);
    frame->GetWindowRect(&outer);
    frame->MoveWindow(outer.left, outer.top, outer.Width() + (width - bar.Width()), outer.Height());
    run.pump();
}

// Pumping after each step makes the ribbon handle the press before the move, and the move before
// the release.
void RibbonTest::drag(CPoint from, CPoint to) {
    pal::test::mouseDown(from);
    run.pump();
    pal::test::mouseMove(to);
    run.pump();
    pal::test::mouseUp(to);
    run.pump();
}

LRESULT RibbonFrame::OnControlContextMenu(WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const NMXTPCONTROL*>(lParam);
    // wParam is logged as the control's id ("right click 141" for Save); the suffix marks a record
    // that is missing, has no control, or is not an NM_RCLICK.
    log.push_back("right click " + std::to_string(wParam) +
                  (record != nullptr && record->pControl != nullptr && record->hdr.code == NM_RCLICK
                       ? ""
                       : " without its control"));
    // Returning 1 takes the click, so neither the control nor the ribbon's menu sees it.
    return takeRightClicks ? 1 : 0;
}

LRESULT RibbonFrame::OnRibbonMinimized(WPARAM, LPARAM lParam) {
    const auto* from = reinterpret_cast<CXTPRibbonBar*>(lParam);
    // lParam tells which ribbon changed; a null one is logged as another ribbon, restored.
    log.push_back(std::string(from == ribbon ? "our ribbon " : "another ribbon ") +
                  (from != nullptr && from->IsRibbonMinimized() ? "minimised" : "restored"));
    return 0;
}

} // namespace toolkit_test

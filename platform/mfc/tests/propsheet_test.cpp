// Property sheets: the order in which pages hear of a page change, Apply, OK and Cancel; and
// dialog data exchange with the standard controls.
#include "afx/sliderctrl.h"
#include "afxcmn.h"
#include "afxwin.h"
#include "pal/test/sandbox_test.h"

#include <functional>

namespace {

constexpr UINT IDD_PAGE_ONE = 310;
constexpr UINT IDD_PAGE_TWO = 311;
constexpr UINT IDD_EXCHANGE = 312;
constexpr UINT IDC_TITLE = 1001;
constexpr UINT IDC_SCALE = 1002;
constexpr UINT IDC_A = 1003, IDC_B = 1004, IDC_C = 1005;
// These ids match the items in the templates below.
constexpr UINT IDC_FORMAT = 1006, IDC_FONTS = 1007, IDC_PAPER = 1008, IDC_PROGRESS = 1009, IDC_SLIDER = 1010;

// Each page holds one edit control; positions and sizes are in dialog units.
const AFX_DLGITEM kPageOne[] = {
    {L"Edit", L"", IDC_TITLE, WS_TABSTOP | WS_BORDER, 7, 7, 100, 12},
};
const AFX_DLGITEM kPageTwo[] = {
    {L"Edit", L"", IDC_SCALE, WS_TABSTOP | WS_BORDER, 7, 7, 60, 12},
};
// WS_GROUP on A starts the radio group and WS_GROUP on the format combo ends it, so DDX_Radio sees
// exactly A, B and C. The format combo is a drop list, read by index; the paper combo is a
// drop-down with editable text, read by DDX_CBString.
const AFX_DLGITEM kExchange[] = {
    {L"Button", L"A", IDC_A, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 7, 40, 10},
    {L"Button", L"B", IDC_B, BS_AUTORADIOBUTTON, 7, 19, 40, 10},
    {L"Button", L"C", IDC_C, BS_AUTORADIOBUTTON, 7, 31, 40, 10},
    {L"ComboBox", L"", IDC_FORMAT, WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST, 60, 7, 80, 60},
    {L"ListBox", L"", IDC_FONTS, WS_TABSTOP | WS_BORDER, 60, 24, 80, 40},
    {L"ComboBox", L"", IDC_PAPER, WS_TABSTOP | CBS_DROPDOWN, 60, 70, 80, 60},
    {L"msctls_progress32", L"", IDC_PROGRESS, 0, 7, 90, 130, 8},
    {L"msctls_trackbar32", L"", IDC_SLIDER, WS_TABSTOP, 7, 99, 130, 10},
};
const AFX_DLGTEMPLATE kPropsheetTemplates[] = {
    {IDD_PAGE_ONE, L"General", WS_POPUP | WS_CAPTION, 0, 0, 160, 80, kPageOne, std::size(kPageOne)},
    {IDD_PAGE_TWO, L"Scale", WS_POPUP | WS_CAPTION, 0, 0, 120, 100, kPageTwo, std::size(kPageTwo)},
    {IDD_EXCHANGE, L"Exchange", WS_POPUP | WS_CAPTION, 0, 0, 150, 120, kExchange, std::size(kExchange)},
};
AFX_DIALOG_TEMPLATES(kPropsheetTemplates);

using Log = std::vector<std::string>;

// Logs each callback as "name:Callback" into the shared log. The refuse flags make the matching
// callback fail, so the tests can see how the sheet reacts.
class Page : public CPropertyPage {
public:
    Page(UINT id, const char* name, Log& log) : CPropertyPage(id), name_(name), log_(log) {}
    bool refuseLeaving = false;
    bool refuseApply = false;
    bool refuseCancel = false;
    BOOL OnInitDialog() override {
        log_.push_back(name_ + ":OnInitDialog");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        log_.push_back(name_ + ":OnSetActive");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        log_.push_back(name_ + ":OnKillActive");
        // FALSE keeps this page active, so the sheet does not switch pages.
        return refuseLeaving ? FALSE : CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override {
        log_.push_back(name_ + ":OnApply");
        // FALSE stops the apply, and OK with it, at this page.
        return refuseApply ? FALSE : CPropertyPage::OnApply();
    }
    // Neither override calls the base class; each only writes to the log.
    void OnOK() override { log_.push_back(name_ + ":OnOK"); }
    void OnCancel() override { log_.push_back(name_ + ":OnCancel"); }
    BOOL OnQueryCancel() override {
        log_.push_back(name_ + ":OnQueryCancel");
        // FALSE keeps the sheet open.
        return refuseCancel ? FALSE : TRUE;
    }

private:
    std::string name_;
    // The referenced log must outlive the page. In the fixture, `log` is declared before the
    // pages, so it is built first and destroyed last.
    Log& log_;
};

class PropertySheetTest : public pal::test::SandboxTest {
protected:
    CWinApp app{L"Sheets"};
    CWnd owner;
    Log log;
    Page one{IDD_PAGE_ONE, "one", log};
    Page two{IDD_PAGE_TWO, "two", log};
    CPropertySheet sheet{L"Settings"};
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr));
        // The owner stands in as the app's main window.
        app.m_pMainWnd = &owner;
        sheet.AddPage(&one);
        // Pages are added before the sheet is created; they get no windows yet.
        sheet.AddPage(&two);
    }
    void TearDown() override {
        // Not every test creates the sheet.
        if (sheet.m_hWnd)
            sheet.DestroyWindow();
        app.m_pMainWnd = nullptr;
        owner.DestroyWindow();
        MSG msg;
        // Drains messages left from destroying the windows, so none reach the next test.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        SandboxTest::TearDown();
    }
    // Returns the log and empties it, so each check sees only the calls made since the last
    // take().
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
    bool applyEnabled() { return ::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)) != FALSE; }
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndAskedBeforeTheyAreLeft) {
    ASSERT_TRUE(sheet.Create(&owner));
    // Creating the sheet makes and activates only the first page.
    EXPECT_EQ(take(), (Log{"one:OnInitDialog", "one:OnSetActive"}));
    EXPECT_EQ(two.m_hWnd, nullptr) << "a page is made when it is first shown";
    const struct {
        const char* name;
        std::function<void()> act;
        Log heard;
        int active;
    } steps[] = {
        {"to the second page",
         [&] { sheet.SetActivePage(1); },
         {"one:OnKillActive", "two:OnInitDialog", "two:OnSetActive"},
         1},
        {"back by PSM_SETCURSEL",
         [&] { ::SendMessageW(sheet.m_hWnd, PSM_SETCURSEL, 0, 0); },
         {"two:OnKillActive", "one:OnSetActive"},
         0},
        {"a page that refuses to be left",
         [&] {
             // The flag is set for this step only and cleared before the next one.
             one.refuseLeaving = true;
             sheet.SetActivePage(1);
             one.refuseLeaving = false;
         },
         {"one:OnKillActive"},
         0},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(take(), s.heard) << s.name;
        EXPECT_EQ(sheet.GetActiveIndex(), s.active) << s.name;
        // Page one is visible only while it is the active page.
        EXPECT_EQ((one.GetStyle() & WS_VISIBLE) != 0, s.active == 0) << s.name;
    }
}

TEST_F(PropertySheetTest, ApplyAsksEveryMadePageAndOkClosesTheSheet) {
    ASSERT_TRUE(sheet.Create(&owner));
    sheet.SetActivePage(1);
    take();
    // Apply stays disabled until a page is marked modified.
    EXPECT_FALSE(applyEnabled());
    two.SetModified();
    EXPECT_TRUE(applyEnabled());
    ::SendMessageW(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)));
    // The active page is left first, then every page that has a window hears OnApply then OnOK, in
    // page order. Page one has a window from the first step.
    EXPECT_EQ(take(), (Log{"two:OnKillActive", "one:OnApply", "one:OnOK", "two:OnApply", "two:OnOK"}));
    EXPECT_FALSE(applyEnabled()) << "applied: nothing left to apply";
    one.refuseApply = true;
    sheet.PressButton(PSBTN_OK);
    // When page one refuses, the sheet switches to it (page two left, page one set active) and
    // stays open, with m_nResult still -1.
    EXPECT_EQ(take(), (Log{"two:OnKillActive", "one:OnApply", "two:OnKillActive", "one:OnSetActive"}));
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the page that refused is shown";
    EXPECT_EQ(sheet.m_nResult, -1);
    one.refuseApply = false;
    sheet.PressButton(PSBTN_OK);
    // Page one is now active, so it is the page that is left first.
    EXPECT_EQ(take(), (Log{"one:OnKillActive", "one:OnApply", "one:OnOK", "two:OnApply", "two:OnOK"}));
    EXPECT_EQ(sheet.m_nResult, IDOK);
}

TEST_F(PropertySheetTest, CancelAsksTheActivePageThenResetsEveryMadePage) {
    ASSERT_TRUE(sheet.Create(&owner));
    take();
    one.refuseCancel = true;
    sheet.PressButton(PSBTN_CANCEL);
    // A refusal stops Cancel after the query; nothing is reset and the sheet stays open.
    EXPECT_EQ(take(), Log{"one:OnQueryCancel"});
    EXPECT_EQ(sheet.m_nResult, -1);
    one.refuseCancel = false;
    sheet.PressButton(PSBTN_CANCEL);
    // Only the active page is asked; here page one is the only page with a window, so it alone
    // hears OnCancel.
    EXPECT_EQ(take(), (Log{"one:OnQueryCancel", "one:OnCancel"}));
    EXPECT_EQ(sheet.m_nResult, IDCANCEL);
}

// The owner presses a key (Enter: OK) on the modal sheet the first time the sheet's loop goes idle.
class IdleOwner : public CWnd {
public:
    int idle = 0;
    int key = VK_RETURN;
    LRESULT OnEnterIdle(WPARAM, LPARAM lParam) {
        // The counter makes the key go out only on the first idle. The message's lParam carries
        // the modal window's handle.
        if (idle++ == 0)
            ::PostMessageW(reinterpret_cast<HWND>(lParam), WM_KEYDOWN, key, 0);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(IdleOwner, CWnd)
ON_MESSAGE(WM_ENTERIDLE, &IdleOwner::OnEnterIdle)
END_MESSAGE_MAP()

TEST_F(PropertySheetTest, ModalSheetRunsItsLoopAndEnterPressesOk) {
    IdleOwner idleOwner;
    ASSERT_TRUE(idleOwner.CreateEx(0, nullptr, L"idle owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                   200, nullptr, nullptr));
    CPropertySheet modal(L"Modal", &idleOwner);
    Page page{IDD_PAGE_ONE, "modal", log};
    modal.AddPage(&page);
    // Enter presses OK, so the log ends with OnKillActive, OnApply and OnOK, and DoModal returns
    // IDOK.
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(take(), (Log{"modal:OnInitDialog", "modal:OnSetActive", "modal:OnKillActive", "modal:OnApply",
                           "modal:OnOK"}));
    // After DoModal, the sheet has no window and its owner is enabled again.
    EXPECT_EQ(modal.m_hWnd, nullptr);
    EXPECT_TRUE(idleOwner.IsWindowEnabled());
    idleOwner.DestroyWindow();
}

// However the modal sheet ends, its owner is enabled before the sheet hides, so activation and the
// focus go back to the owner's control that had them, not to another window of the program (the
// fixture's owner, below).
TEST_F(PropertySheetTest, AModalSheetGivesActivationAndTheFocusBackToItsOwner) {
    IdleOwner idleOwner;
    ASSERT_TRUE(idleOwner.CreateEx(0, nullptr, L"idle owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                   200, nullptr, nullptr));
    // A child edit of the owner that holds the focus before each sheet opens.
    const HWND edit = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20,
                                        idleOwner.m_hWnd, nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        int key;
        INT_PTR result;
    } endings[] = {{"Enter", VK_RETURN, IDOK}, {"Escape", VK_ESCAPE, IDCANCEL}};
    for (const auto& end : endings) {
        SCOPED_TRACE(end.name);
        ::SetActiveWindow(idleOwner.m_hWnd);
        ::SetFocus(edit);
        // The counter is reset so the posted key goes out again for this ending.
        idleOwner.idle = 0;
        idleOwner.key = end.key;
        CPropertySheet modal(L"Modal", &idleOwner);
        Page page{IDD_PAGE_ONE, "modal", log};
        modal.AddPage(&page);
        EXPECT_EQ(modal.DoModal(), end.result);
        EXPECT_EQ(::GetActiveWindow(), idleOwner.m_hWnd);
        EXPECT_EQ(::GetFocus(), edit);
    }
    idleOwner.DestroyWindow();
}

// Nobody at a display and no script of the owner's: the sheet's loop asks the responder, as a
// dialog's does, and a sheet nobody answers ends as cancelled instead of waiting for ever.
TEST_F(PropertySheetTest, WithNobodyAtADisplayTheResponderAnswersTheModalSheet) {
    struct Case {
        const char* answer;
        std::function<void()> give;
        INT_PTR result;
        const char* journaled;
    };
    nobodyAtADisplay();
    allowUnansweredPrompts = true;
    const Case cases[] = {
        {"a button's id", [&] { answer(IDOK); }, IDOK, "prompt"},
        {"a button's text", [&] { answer(std::wstring(L"cancel")); }, IDCANCEL, "prompt"},
        {"none", [] {}, IDCANCEL, "prompt.unanswered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The count is taken before each case, so each sheet must add exactly one entry of the
        // expected kind.
        const size_t before = journal(c.journaled).size();
        c.give();
        CPropertySheet modal(L"Modal", &owner);
        Page page{IDD_PAGE_ONE, "modal", log};
        modal.AddPage(&page);
        // With no answer given, the sheet ends as cancelled and the journal entry is
        // "prompt.unanswered".
        EXPECT_EQ(modal.DoModal(), c.result);
        const auto prompts = journal(c.journaled);
        ASSERT_EQ(prompts.size(), before + 1);
        // The journal records the sheet's title as the prompt's caption.
        EXPECT_EQ(prompts.back().get("caption"), "Modal");
        EXPECT_EQ(modal.m_hWnd, nullptr);
        EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    }
}

// A dialog whose members go to the controls and come back through DoDataExchange.
class Exchange : public CDialog {
public:
    Exchange() : CDialog(IDD_EXCHANGE) {}
    // Index within the radio group: 1 checks B at start.
    int radio = 1;
    // Index 2 selects the third format, "A2".
    int format = 2;
    int font = 0;
    CString paper = L"A3";
    CListBox fonts;
    CProgressCtrl progress;
    CSliderCtrl slider;
    // UpdateData(FALSE) moves the slider to this position.
    int level = 37;
    BOOL OnInitDialog() override {
        // The strings are added before the base OnInitDialog, which calls UpdateData(FALSE); the
        // indexes and the text need the items to exist.
        for (const wchar_t* f : {L"A4 portrait", L"A3", L"A2"}) {
            ::SendDlgItemMessageW(m_hWnd, IDC_FORMAT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
            ::SendDlgItemMessageW(m_hWnd, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
            ::SendDlgItemMessageW(m_hWnd, IDC_FONTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
        }
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_FONTS, fonts);
        DDX_Control(pDX, IDC_PROGRESS, progress);
        DDX_Radio(pDX, IDC_A, radio);
        DDX_CBIndex(pDX, IDC_FORMAT, format);
        DDX_LBIndex(pDX, IDC_FONTS, font);
        DDX_CBString(pDX, IDC_PAPER, paper);
        DDX_Control(pDX, IDC_SLIDER, slider);
        DDX_Slider(pDX, IDC_SLIDER, level);
    }
};

using ExchangeTest = PropertySheetTest;

TEST_F(ExchangeTest, MembersReachTheControlsAndComeBack) {
    Exchange dialog;
    ASSERT_TRUE(dialog.Create(IDD_EXCHANGE, &owner));
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_B), BST_CHECKED);
    EXPECT_EQ(::SendDlgItemMessageW(dialog.m_hWnd, IDC_FORMAT, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(dialog.fonts.GetCurSel(), 0) << "DDX_Control attached the list";
    CString text;
    // Index 5 is past the three items, so the call fails and `text` stays empty.
    dialog.fonts.GetText(5, text);
    EXPECT_TRUE(text.IsEmpty()) << "an index that is not there leaves the string alone";
    dialog.progress.SetRange32(0, 10);
    // SetPos returns the previous position, 0 for a new control.
    EXPECT_EQ(dialog.progress.SetPos(4), 0);
    EXPECT_EQ(dialog.slider.GetPos(), 37) << "DDX_Slider moved the slider";
    const struct {
        int low, high, pos;
        int shown;
    } slides[] = {{0, 100, 80, 80}, {0, 50, 80, 50}, {10, 20, 0, 10}};
    for (const auto& s : slides) {
        dialog.slider.SetRange(s.low, s.high, TRUE);
        dialog.slider.SetPos(s.pos);
        int low = -1, high = -1;
        dialog.slider.GetRange(low, high);
        EXPECT_EQ(low, s.low);
        EXPECT_EQ(high, s.high);
        EXPECT_EQ(dialog.slider.GetPos(), s.shown);
    }
    // Each setter returns the old value: a page size of 20 and a line size of 1 by default.
    EXPECT_EQ(dialog.slider.SetPageSize(5), 20);
    EXPECT_EQ(dialog.slider.GetPageSize(), 5);
    EXPECT_EQ(dialog.slider.SetLineSize(2), 1);
    EXPECT_EQ(dialog.slider.GetLineSize(), 2);
    CString paper;
    dialog.GetDlgItemText(IDC_PAPER, paper);
    // DDX_CBString put "A3" into the drop-down's edit field.
    EXPECT_EQ(paper, L"A3");
    dialog.CheckDlgButton(IDC_B, BST_UNCHECKED);
    dialog.CheckDlgButton(IDC_C, BST_CHECKED);
    ::SendDlgItemMessageW(dialog.m_hWnd, IDC_FORMAT, CB_SETCURSEL, 0, 0);
    dialog.fonts.SetCurSel(2);
    dialog.SetDlgItemText(IDC_PAPER, L"Custom 300x200");
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    // C is index 2 in the group.
    EXPECT_EQ(dialog.radio, 2);
    EXPECT_EQ(dialog.format, 0);
    EXPECT_EQ(dialog.font, 2);
    EXPECT_EQ(dialog.paper, L"Custom 300x200");
    EXPECT_EQ(dialog.level, 10);
    dialog.CheckDlgButton(IDC_C, BST_UNCHECKED);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    // With no button of the group checked, DDX_Radio stores -1.
    EXPECT_EQ(dialog.radio, -1) << "no button of the group is checked";
    dialog.DestroyWindow();
}

} // namespace

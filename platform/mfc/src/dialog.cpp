/*
 * Implements dialog data exchange and CDialog on top of a dialog-template helper. Each DDX_
 * function takes its control through CDataExchange::PrepareCtrl, which remembers it for focus. It
 * then either reads the control into a member (m_bSaveAndValidate) or writes the member into the
 * control. Any failure throws a CUserException that UpdateData catches and turns into FALSE.
 * CDialog builds its window from a template through dialogProcOfClassLibrary, which attaches the
 * object at WM_INITDIALOG so the message map handles everything after. DoModal disables the owner,
 * creates the dialog hidden and runs RunModalLoop until EndModalLoop or EndDialog clears
 * continueModal_, then hides and destroys the window.
 */
#include "afx/dialog.h"
#include "afx/app.h"
#include "afx/sliderctrl.h"
#include "afx/wndmsg.h"
#include "pal/unattended_dialog.h"

#include <algorithm>
#include <mutex>
#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

void AfxThrowUserException() {
    // Thrown by pointer; the catcher must call Delete on it, as UpdateData does.
    throw new CUserException;
}

// Data exchange ------------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int nIDC) {
    const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // The assert disappears in release builds, where the exchange fails instead.
    ASSERT(control != nullptr && "dialog data exchange names a control the dialog does not have");
    if (control == nullptr)
        Fail();
    // Remembered so that Fail can give the focus to the control prepared last.
    lastControl_ = control;
    return control;
}

void CDataExchange::Fail() {
    // When loading the controls, Fail throws without moving the focus; when saving, the focus
    // first goes to the offending control so the user sees which field failed.
    if (!m_bSaveAndValidate)
        AfxThrowUserException();
    if (lastControl_ != nullptr)
        ::SetFocus(lastControl_);
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextW(control, value);
}

namespace {

// A whole number in the control, or a message and a failed exchange.
long long readNumber(CDataExchange* pDX, int nIDC, bool isSigned) {
    BOOL ok = FALSE;
    // ok reports whether the text parsed as a number; for a signed read, raw holds the bits of the
    // signed value.
    const UINT raw = pDX->m_pDlgWnd->GetDlgItemInt(nIDC, &ok, isSigned ? TRUE : FALSE);
    if (!ok) {
        AfxMessageBox(isSigned ? L"Please enter an integer." : L"Please enter a positive integer.",
                      MB_OK | MB_ICONEXCLAMATION);
        // Fail always throws, so the return below is reached only after a successful read.
        pDX->Fail();
    }
    // A signed read reinterprets the bits: raw 0xFFFFFFFF gives -1. An unsigned read keeps
    // 4294967295.
    return isSigned ? static_cast<long long>(static_cast<int>(raw)) : static_cast<long long>(raw);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    // Called for its existence check and to remember the control for focus; the handle it returns
    // is not needed here.
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(readNumber(pDX, nIDC, true));
    else
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, static_cast<UINT>(value), TRUE);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<UINT>(readNumber(pDX, nIDC, false));
    else
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, value, FALSE);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // BM_GETCHECK gives 0 for unchecked, 1 for checked and 2 for indeterminate.
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        // In release builds the clamp keeps the state in range: 5 becomes 2 and -1 becomes 0.
        ASSERT(value >= 0 && value <= 2);
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(std::clamp(value, 0, 2)), 0);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
    // An already attached wrapper makes the exchange a no-op, so repeated UpdateData calls never
    // subclass twice.
    if (control.m_hWnd != nullptr)
        return;
    const HWND hwnd = pDX->PrepareCtrl(nIDC);
    if (!control.SubclassWindow(hwnd))
        pDX->Fail();
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    const HWND first = pDX->PrepareCtrl(nIDC);
    ASSERT((::GetWindowLongW(first, GWL_STYLE) & WS_GROUP) && "a radio group starts with WS_GROUP");
    // When loading, anything below -1 becomes -1, which matches no index, so every button is
    // cleared.
    if (!pDX->m_bSaveAndValidate)
        value = std::max(value, -1);
    int index = 0;
    int found = -1;
    // Walks the siblings in window order from the first button until the next control marked
    // WS_GROUP, which starts another group.
    for (HWND c = first; c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (c != first && (::GetWindowLongW(c, GWL_STYLE) & WS_GROUP))
            break;
        // Controls that are not radio buttons are skipped without taking an index, so indices
        // count radio buttons only.
        if (!(::SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            // The first checked button wins, and none checked leaves -1: with three buttons and
            // the second checked, value becomes 1.
            if (found < 0 && ::SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
                found = index;
        } else {
            ::SendMessageW(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
    if (pDX->m_bSaveAndValidate)
        value = found;
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND combo = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CWnd::FromHandle(combo)->GetWindowText(value);
        return;
    }
    // wParam -1 searches the whole list. The style's low two bits give the box type, so the test
    // below holds for simple and drop-down boxes but not drop-down lists.
    const LRESULT found = ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(value)));
    // A box with an edit shows the value even when no item starts with it.
    if (found == CB_ERR && (::GetWindowLongW(combo, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
        ::SetWindowTextW(combo, value);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    const HWND combo = pDX->PrepareCtrl(nIDC);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and setting -1 clears the
    // selection; the list box version below works the same way.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    const HWND list = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    const HWND slider = pDX->PrepareCtrl(nIDC);
    // wParam TRUE makes the slider redraw at its new position.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
    else
        ::SendMessageW(slider, TBM_SETPOS, TRUE, value);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    // Only CUserException is caught, and it is deleted so it does not leak; any other exception
    // leaves UpdateData.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
}

// CDialog ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// The dialog procedure of the class library's dialogs: at WM_INITDIALOG the dialog's object
// takes the window over, so that every later message goes through its message map.
INT_PTR dialogProcOfClassLibrary(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_INITDIALOG is handled here; other messages get FALSE and so go to default dialog
    // handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // lParam is the CDialog passed at creation in createFromTemplate; an object already attached
    // to another window is refused.
    if (dialog == nullptr || (dialog->m_hWnd != nullptr && dialog->m_hWnd != hwnd))
        return FALSE;
    if (dialog->m_hWnd == nullptr && !dialog->SubclassWindow(hwnd))
        return FALSE;
    // lParam becomes 0 because the original carried the object pointer; the handler's result
    // becomes the dialog procedure's answer.
    return dialog->WindowProc(WM_INITDIALOG, wParam, 0);
}

BOOL CDialog::createFromTemplate(HWND hWndOwner, bool visible, bool child) {
    // With no template for the id, FALSE is returned before any window exists.
    const AFX_DLGTEMPLATE* t = pal::win::findDialogTemplate(static_cast<WORD>(m_nIDTemplate));
    if (t == nullptr)
        return FALSE;
    // A template may name any common control: the class library registers them before a dialog.
    const INITCOMMONCONTROLSEX common{sizeof common, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&common);
    // A copy, so the shared template is left unchanged; the window is created hidden so that
    // initialisation and centring happen before it shows.
    AFX_DLGTEMPLATE hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    if (child) {
        // As a child the frame styles are stripped and the dialog is placed at 0,0 inside its
        // parent.
        hidden.style =
            (hidden.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)) |
            WS_CHILD | DS_CONTROL;
        hidden.x = hidden.y = 0;
    }
    // Success also needs m_hWnd, which is set only when dialogProcOfClassLibrary attached the
    // object.
    if (!pal::win::createDialog(hidden, hWndOwner, &dialogProcOfClassLibrary,
                                reinterpret_cast<LPARAM>(this)) ||
        m_hWnd == nullptr)
        return FALSE;
    // DoModal passes false, so unless the template asks to be visible, RunModalLoop shows the
    // dialog at its first idle moment.
    if (visible || (t->style & WS_VISIBLE))
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    // An already chosen help id is kept.
    m_nIDTemplate = nIDTemplate;
    if (m_nIDHelp == 0)
        m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
    // Without a parent the main window owns the dialog; with neither, it has no owner.
    CWnd* owner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    return createFromTemplate(owner ? owner->m_hWnd : nullptr, false);
}

INT_PTR CDialog::DoModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The top-level ancestor is used, so a child parent still blocks its whole window.
    const HWND owner = parent ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    // Only an owner that was enabled is disabled, so the end never enables an owner that something
    // else had disabled.
    const bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    // -1 remains the result when creation fails or a quit message ends the dialog.
    m_nModalResult = -1;
    continueModal_ = true;
    if (createFromTemplate(owner, false)) {
        // The owner was disabled before the dialog was made; EndDialog enables it again before
        // the dialog hides, so that activation and the focus go back to it.
        if (enableOwner)
            pal::win::beginModal(m_hWnd, owner);
        // An EndDialog inside OnInitDialog has already cleared continueModal_, so the loop is
        // skipped.
        if (continueModal_)
            RunModalLoop();
        if (m_hWnd != nullptr) {
            pal::win::endModal(m_hWnd);
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    continueModal_ = false;
    if (enableOwner) // a dialog that went without EndDialog
        ::EnableWindow(owner, TRUE);
    // The window is destroyed on every path, including a failed creation that left a window
    // behind.
    DestroyWindow();
    return m_nModalResult;
}

// The dialog shows itself when its queue first runs dry, tells its owner that it is idle
// (WM_ENTERIDLE) and gives itself idle time (WM_KICKIDLE) until it declines.
int CDialog::RunModalLoop(DWORD) {
    // idle decides whether idle work runs when the queue empties; idleCount is sent with
    // WM_KICKIDLE and restarts at 0 after a message that counts as idle.
    bool idle = true;
    LONG idleCount = 0;
    bool showOnIdle = !IsWindowVisible();
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    inModalLoop_ = true;
    continueModal_ = true;
    MSG peek{};
    CWinThread* thread = AfxGetThread();
    // Consulted only when idle work is done and nothing is queued.
    pal::win::UnattendedDialog unattended(m_hWnd);
    while (continueModal_) {
        while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            if (owner != nullptr && idleCount == 0)
                ::SendMessageW(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(m_hWnd));
            // continueModal_ is checked again because an idle handler may have ended the dialog; a
            // handler answering 0 stops idle calls until the next idle-resetting message.
            if (!continueModal_ || !SendMessage(WM_KICKIDLE, 0, idleCount++))
                idle = false;
        }
        if (!continueModal_)
            break;
        // Idle work done and nothing queued: only a person would move the dialog now.
        if (!::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            const auto outcome = unattended.answer();
            // Ignored ends the dialog as cancelled, and Answered restarts idle processing; any
            // other outcome falls through to the pump, which waits for input.
            if (outcome == pal::win::UnattendedDialog::Outcome::Ignored) {
                EndModalLoop(IDCANCEL);
                break;
            }
            if (outcome == pal::win::UnattendedDialog::Outcome::Answered) {
                idle = true;
                idleCount = 0;
                continue;
            }
        }
        // Pumps until the queue is empty, then returns to the idle stage.
        do {
            if (!AfxPumpMessage()) {
                // WM_QUIT ends the dialog and is left for the outer loop.
                AfxPostQuitMessage(thread ? static_cast<int>(thread->m_msgCur.wParam) : 0);
                m_nModalResult = -1;
                continueModal_ = false;
                break;
            }
            if (!continueModal_)
                break;
            MSG* current = thread ? &thread->m_msgCur : &peek;
            // Without a thread object, every message counts as one that restarts idle work.
            if (thread ? thread->IsIdleMessage(current) : TRUE) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
    inModalLoop_ = false;
    return m_nModalResult;
}

void CDialog::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    // Posts only once; the WM_NULL wakes a pump that is blocked waiting for messages.
    if (continueModal_) {
        continueModal_ = false;
        PostMessage(WM_NULL, 0, 0); // wakes the loop
    }
}

void CDialog::EndDialog(int nResult) {
    // A modal dialog's loop is stopped; in every case the result is recorded and the window is
    // ended.
    if (inModalLoop_ || continueModal_)
        EndModalLoop(nResult);
    m_nModalResult = nResult;
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, nResult);
}

// A modal dialog (its owner disabled, or none) that its own initialisation neither showed nor
// moved opens centred on its owner.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    CRect before;
    ::GetWindowRect(m_hWnd, &before);
    // Sampled before OnInitDialog so that a show or move done by it can be detected.
    const bool hidden = !(GetStyle() & WS_VISIBLE);
    const LRESULT result = OnInitDialog();
    // m_hWnd is null here if OnInitDialog destroyed the window.
    if (m_hWnd == nullptr || !hidden || (GetStyle() & (WS_VISIBLE | WS_CHILD)))
        return result;
    CRect after;
    ::GetWindowRect(m_hWnd, &after);
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // An enabled owner means a modeless dialog, which is not centred.
    if (after.TopLeft() == before.TopLeft() && (owner == nullptr || !::IsWindowEnabled(owner)))
        CenterWindow();
    return result;
}

BOOL CDialog::OnInitDialog() {
    // Loads the members into the controls; a failed exchange is ignored here.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // On a failed validation the dialog stays open, with the focus already on the bad control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    // Routed as an IDCANCEL command so that whatever the message map binds to it, OnCancel or an
    // override, runs.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// The dialog keyboard (Tab, arrows, mnemonics, Enter, Escape) for messages of the dialog.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only key messages for the dialog or its children go to IsDialogMessageW, and those it
    // consumes go no further.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) && ::IsDialogMessageW(m_hWnd, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

/*
 * Runs CWinThread objects: it starts OS threads for them, drives the message pump and idle loop,
 * and finds the current thread. A thread started by CreateThread enters ThreadStart::run. That
 * either calls the plain procedure or runs InitInstance, then Run or ExitInstance, and afterwards
 * clears this thread's temporaries and calls Delete. Run drives runMessageLoop until WM_QUIT. Each
 * message passes through PumpMessage, where PreTranslateMessage offers it to thread handlers and
 * the window tree before dispatch, and OnIdle is called while the queue is empty. currentThread is
 * per thread, so AfxGetThread falls back to the application object wherever run has not set it.
 */
#include "afx/app.h"
#include "afx/wnd.h"
#include "pal/registry.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// Set by ThreadStart::run for as long as the thread runs, and null on every other thread.
thread_local CWinThread* currentThread = nullptr;

} // namespace

// The entry of every thread started by CreateThread.
struct ThreadStart {
    static DWORD run(LPVOID param) {
        CWinThread* thread = static_cast<CWinThread*>(param);
        currentThread = thread;
        DWORD code = 0;
        // A thread with a procedure never calls InitInstance or Run. If InitInstance fails,
        // ExitInstance supplies the exit code.
        if (thread->m_pfnThreadProc != nullptr) {
            code = thread->m_pfnThreadProc(thread->m_pThreadParams);
        } else if (thread->InitInstance()) {
            code = static_cast<DWORD>(thread->Run());
        } else {
            code = static_cast<DWORD>(thread->ExitInstance());
        }
        currentThread = nullptr;
        // The temporaries are thread_local, so they must be cleared on this thread before it ends.
        pal::mfc::deleteTemporaryWindows();
        // Delete may free the object, so only the saved code is used after this call.
        thread->Delete();
        return code;
    }
};

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
    // Freeing the object on its own thread makes AfxGetThread fall back to the application object.
    if (currentThread == this)
        currentThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    DWORD id = 0;
    // Always start suspended so that m_hThread is set before the thread can end and delete us.
    m_hThread = ::CreateThread(lpSecurityAttrs, nStackSize, &ThreadStart::run, this,
                               dwCreateFlags | CREATE_SUSPENDED, &id);
    if (m_hThread == nullptr)
        return FALSE;
    m_nThreadID = id;
    // A priority recorded before creation, as AfxBeginThread does, is applied here while the
    // thread is still suspended.
    if (priority_ != 0)
        ::SetThreadPriority(m_hThread, priority_);
    // The thread is resumed only when the caller did not ask for suspension. Otherwise the caller
    // must call ResumeThread.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        ::ResumeThread(m_hThread);
    return TRUE;
}

DWORD CWinThread::ResumeThread() {
    return ::ResumeThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority) {
    // Before creation this only records the value and returns TRUE, and CreateThread applies it
    // later.
    priority_ = nPriority;
    return m_hThread == nullptr || ::SetThreadPriority(m_hThread, nPriority);
}

BOOL CWinThread::InitInstance() {
    // The base fails, so a thread with neither a procedure nor an override goes straight to
    // ExitInstance.
    return FALSE;
}

int CWinThread::ExitInstance() {
    // Once GetMessage has returned WM_QUIT, m_msgCur holds it, and its wParam is the code passed
    // to PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

CWnd* CWinThread::GetMainWnd() {
    // A window set as active on the thread takes precedence over the main window.
    return m_pActiveWnd != nullptr ? m_pActiveWnd : m_pMainWnd;
}

void CWinThread::Delete() {
    if (m_bAutoDelete)
        delete this;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
    // The exception ends the message, not the program; a window that failed in WM_CREATE is
    // not created.
    const UINT message = pMsg ? pMsg->message : 0;
    // The exception object is freed here, so callers must not use e afterwards.
    e->Delete();
    // Returning -1 from WM_CREATE makes window creation fail.
    return message == WM_CREATE ? -1 : 0;
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessageW(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    // WM_KICKIDLE is never translated or dispatched. A message claimed by PreTranslateMessage is
    // consumed.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // A message with no window goes to the thread's own message map first.
    if (pMsg->hwnd == nullptr && DispatchThreadMessageEx(pMsg))
        return TRUE;
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr)
        return FALSE;
    // The walk runs from the target window up through its parents and stops at the main window.
    if (CWnd::WalkPreTranslateTree(main->m_hWnd, pMsg))
        return TRUE;
    // A modeless window outside the main window's tree still gets the main window's keys; one
    // that the main window owns was already offered to it by the walk.
    if (pMsg->hwnd != nullptr && CWnd::FromHandle(pMsg->hwnd)->GetTopLevelParent() != main)
        return main->PreTranslateMessage(pMsg);
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* msg) {
    // Searches the message map, then each base map. The first match wins, and the handler's return
    // decides whether the message counts as handled. Ordinary messages need entries with zero code
    // and id. Registered messages (0xC000 and up) match entries tagged 0xC000 whose registered id
    // holds the same value.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            const bool match =
                msg->message < 0xC000
                    ? e->nMessage == msg->message && e->nCode == 0 && e->nID == 0
                    : e->nMessage == 0xC000 && e->pRegistered && *e->pRegistered == msg->message;
            if (!match)
                continue;
            AFX_CALL call;
            call.message = msg->message;
            call.wParam = msg->wParam;
            call.lParam = msg->lParam;
            return e->pfn(*this, call) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // A count of 0 refreshes command states once per idle period, and later counts clear the
    // temporaries. Only a negative count returns TRUE, so a loop counting up from 0 stops idling
    // after its first call.
    if (lCount <= 0) {
        // Bars and frames bring their command states up to date.
        CWnd* main = m_pMainWnd;
        if (main != nullptr && main->m_hWnd != nullptr && main->IsWindowVisible()) {
            AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else {
        pal::mfc::deleteTemporaryWindows();
    }
    return lCount < 0;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // A mouse move repeated at the same point with the same message does not restart idle work.
    // For two WM_MOUSEMOVE at (10,20), the first returns TRUE and the second FALSE. WM_PAINT and
    // kCaretTimer never restart it either.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (lastCursor_.x == pMsg->pt.x && lastCursor_.y == pMsg->pt.y && pMsg->message == lastMouseMessage_)
            return FALSE;
        lastCursor_ = pMsg->pt;
        lastMouseMessage_ = pMsg->message;
        return TRUE;
    }
    constexpr UINT kCaretTimer = 0x0118;
    return pMsg->message != WM_PAINT && pMsg->message != kCaretTimer;
}

namespace pal::mfc {

// Returns true when PumpMessage meets WM_QUIT. It returns false in Idle mode once the queue is
// empty or the step limit is passed, and in the second case exhausted is set. Steps are counted
// only in Idle mode with a nonzero limit, and each OnIdle call and each pumped message is one
// step: with limit 3, the fourth step returns.
bool runMessageLoop(CWinThread& thread, LoopEnd end, LoopState& state) {
    size_t steps = 0;
    const auto spent = [&] { return end == LoopEnd::Idle && state.limit != 0 && ++steps > state.limit; };
    state.exhausted = false;
    MSG peek{};
    for (;;) {
        // While idle work is wanted and nothing is queued, OnIdle is called with rising counts
        // until it returns FALSE.
        while (state.idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (spent()) {
                state.exhausted = true;
                return false;
            }
            if (!thread.OnIdle(state.idleCount++))
                state.idle = false;
        }
        // In Idle mode the loop returns rather than block in GetMessage. In Quit mode PumpMessage
        // waits for the next message.
        if (end == LoopEnd::Idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE))
            return false;
        do {
            if (spent()) {
                state.exhausted = true;
                return false;
            }
            if (!thread.PumpMessage())
                return true;
            // A message accepted by IsIdleMessage restarts idle work from count 0.
            if (thread.IsIdleMessage(&thread.m_msgCur)) {
                state.idle = true;
                state.idleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

} // namespace pal::mfc

int CWinThread::Run() {
    pal::mfc::LoopState state;
    // In Quit mode the loop ends only on WM_QUIT, so its result is not needed.
    pal::mfc::runMessageLoop(*this, pal::mfc::LoopEnd::Quit, state);
    // What a program saves as it ends (its settings, its lists) reaches the registry as one
    // change, with one sync of the disk.
    pal::reg::Batch batch;
    return ExitInstance();
}

CWinThread* AfxGetThread() {
    // Outside threads started here, falls back to the application object, which may be null.
    if (currentThread != nullptr)
        return currentThread;
    return AfxGetApp();
}

// Handles every queued message without blocking. WM_QUIT is removed and not posted again, so the
// caller must act on the FALSE. The thread's m_msgCur receives each message, so handlers see it as
// current.
BOOL AfxPumpWaitingMessages() {
    CWinThread* thread = AfxGetThread();
    MSG own{};
    MSG& msg = thread != nullptr ? thread->m_msgCur : own;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return FALSE;
        if (thread != nullptr && (msg.message == WM_KICKIDLE || thread->PreTranslateMessage(&msg)))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

BOOL AfxPumpMessage() {
    CWinThread* thread = AfxGetThread();
    if (thread != nullptr)
        return thread->PumpMessage();
    // With no thread object, this is a bare GetMessage and dispatch with no pre-translation.
    MSG msg;
    if (!::GetMessageW(&msg, nullptr, 0, 0))
        return FALSE;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    return TRUE;
}

void AfxPostQuitMessage(int nExitCode) {
    ::PostQuitMessage(nExitCode);
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    // On failure the new object is freed and null is returned. On success, what happens to it
    // after the thread ends depends on Delete.
    auto* thread = new CWinThread(pfnThreadProc, pParam);
    thread->SetThreadPriority(nPriority);
    if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    CObject* object = pThreadClass ? pThreadClass->CreateObject() : nullptr;
    // An object that is not a CWinThread is freed, and null is returned.
    CWinThread* thread = DYNAMIC_DOWNCAST(CWinThread, object);
    if (thread == nullptr) {
        delete object;
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

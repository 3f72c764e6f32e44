/*
 * Runs the frame's status bar: message, prompt, X and Y coordinate and info panes, plus three
 * background-work panes that stay hidden until a background progress shows them with a bar and
 * four buttons. One counter, m_counter, is shared by foreground progress, background progress and
 * SuspendUpdates. Only a Begin from 0 creates a bar, nested Begins just count, and the End that
 * returns the counter to 0 destroys the bar. At 2 or more, the prompt, coordinate, info and
 * progress setters do nothing. Prompt and progress redraws are throttled, and progress state goes
 * to the journal as taskbar state.
 */
#include "panels/StatusLine.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/ImageManager.h"
#include "DravikUI/Images.h"
#include "pal/journal.h"

#include <algorithm>
#include <cwctype>

namespace {

// Each throttle allows 20 redraws per 250 ms window, the window's opening one included.
constexpr DWORD kThrottleWindowMs = 250;
constexpr DWORD kRedrawsPerWindow = 20;
constexpr int kMarqueeMs = 100;
// The button pane is 140 wide; four 18-wide buttons with 3-pixel gaps take 84 of it.
constexpr int kBackgroundButtonsWidth = 140;
constexpr int kButtonWidth = 18;
constexpr int kButtonGap = 3;
constexpr UINT kInitialPromptString = 10588;

struct ButtonLook {
    const wchar_t* image;
    const wchar_t* tipKey;
};

// Indexed by Button in placeButton, so the rows follow the order of the Button values.
constexpr ButtonLook kButtonLooks[CStatusLine::ButtonCount] = {
    {L"PauseExplodeAnimation.svg", L"BackgroundTasks.ButtonGroup.PauseBtn.Hint"},
    {L"EnableAnimation.svg", L"BackgroundTasks.ButtonGroup.ResumeBtn.Hint"},
    {L"BackgroundTasks.Interrupt.svg", L"BackgroundTasks.ButtonGroup.InterruptBtn.Hint"},
    {L"ShowBackgroundTasksWindow.svg", L"panes.background_tasks"},
};

// Keeps the text up to the first CR or LF, and null gives an empty string; for example,
// "Done\r\nnext" becomes "Done".
std::wstring firstLine(const wchar_t* text) {
    std::wstring line = text != nullptr ? text : L"";
    line = line.substr(0, line.find_first_of(L"\r\n"));
    return line;
}

// Trims whitespace at both ends; text made only of spaces becomes empty.
std::wstring statusLineTrimmed(std::wstring text) {
    auto space = [](wchar_t c) { return std::iswspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

// The taskbar button of the application's main frame; the effect leaves the process, so it goes
// to the journal.
void taskbarProgress(const char* state, int value = 0, int total = 0) {
    std::vector<std::pair<std::string, std::string>> fields{{"state", state}};
    if (std::string_view(state) == "normal") {
        fields.emplace_back("value", std::to_string(value));
        fields.emplace_back("total", std::to_string(total));
    }
    pal::journal::record("taskbar.progress", std::move(fields));
}

} // namespace

IMPLEMENT_DYNAMIC(CStatusLine, CXTPStatusBar)

CStatusLine::CStatusLine() {
    const DWORD now = ::GetTickCount();
    m_progressThrottle.start = now;
    m_promptThrottle.start = now;
}

CStatusLine::~CStatusLine() = default;

// Widths come from the screen width. For 1920: quarter is 480, progressPart 672, coordinate
// clamp(96, 70, 100) = 96 and background 532, giving panes of 465, 495, 96, 96, 96, 266, 266 and
// 140. Splitting background as half and the rest keeps its total exact when it is odd.
void CStatusLine::CreatePanes() {
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    const int quarter = screen / 4;
    const int progressPart = static_cast<int>(screen * 35 / 100);
    const int coordinate = std::clamp((screen - 2 * quarter - progressPart) / 3, 70, 100);
    const int background = progressPart - kBackgroundButtonsWidth;
    struct PaneSpec {
        int width;
        UINT style;
    };
    const PaneSpec specs[8] = {
        {quarter - 15, SBPS_STRETCH},
        {quarter + 15, SBPS_STRETCH},
        {coordinate, SBPS_POPOUT},
        {coordinate, SBPS_POPOUT},
        {coordinate, SBPS_POPOUT},
        {background / 2, SBPS_STRETCH},
        {background - background / 2, SBPS_STRETCH},
        {kBackgroundButtonsWidth, SBPS_STRETCH},
    };
    // Clearing first lets a second call rebuild the panes rather than append eight more.
    RemoveAll();
    for (int i = 0; i < 8; ++i) {
        CXTPStatusBarPane* pane = AddIndicator(kPaneIds[i]);
        pane->SetWidth(specs[i].width);
        pane->SetStyle(specs[i].style);
        // Panes 5 to 7 belong to background progress and stay hidden until BeginBackgroundProgress
        // shows them.
        if (i >= 5)
            pane->SetVisible(FALSE);
    }
    GetPane(5)->SetTextAlignment(DT_RIGHT);
    GetPane(0)->SetText(L">");
    GetPane(1)->SetText(DVLoadString(kInitialPromptString).c_str());
    // The coordinate, info and background texts are cleared only while updates are not suspended.
    if (m_counter < 2)
        for (int i = 2; i <= 5; ++i)
            GetPane(i)->SetText(L"");
    RecalcLayout();
    if (::IsWindow(GetSafeHwnd()))
        Invalidate(FALSE);
}

// Before any pane exists, the last message set is returned.
std::wstring CStatusLine::GetMessage() const {
    return GetPaneCount() > 0 ? std::wstring(GetPane(0)->GetText()) : m_message;
}

void CStatusLine::setPane(int index, const wchar_t* text) {
    if (CXTPStatusBarPane* pane = GetPane(index))
        pane->SetText(text);
}

void CStatusLine::repaint() {
    ++m_repaints;
    if (::IsWindow(GetSafeHwnd())) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

bool CStatusLine::allowRedraw(Throttle& throttle) const {
    // With no progress running, every redraw passes.
    if (m_counter == 0)
        return true;
    const DWORD now = ::GetTickCount();
    DWORD elapsed = now - throttle.start;
    if (now < throttle.start)
        elapsed -= 1;
    // Inside a window the count climbs 1, 2 and so on, and calls pass while it stays under 20, so
    // the opening call and 19 more pass. A new window starts at 0, or at 19 after a saturated one,
    // where the next call reaches 20 and is refused.
    if (elapsed < kThrottleWindowMs)
        return ++throttle.count < kRedrawsPerWindow;
    // A saturated window leaves the next one only its opening redraw.
    throttle.start = now;
    throttle.count = throttle.count >= kRedrawsPerWindow ? kRedrawsPerWindow - 1 : 0;
    return true;
}

void CStatusLine::SetMessage(const wchar_t* text) {
    m_message = firstLine(text);
    setPane(0, m_message.c_str());
}

void CStatusLine::SetPrompt(const wchar_t* text, bool redraw) {
    // While suspended, the prompt is dropped, not stored; during a single progress it still
    // updates.
    if (m_counter > 1)
        return;
    const bool wasEmpty = m_prompt.empty();
    m_prompt = statusLineTrimmed(firstLine(text));
    setPane(1, m_prompt.c_str());
    // A prompt appearing or vanishing always repaints. allowRedraw is then not called, so such
    // repaints do not use up the window's count.
    if (redraw && (wasEmpty != m_prompt.empty() || allowRedraw(m_promptThrottle)))
        repaint();
    // The progress bar is laid over the right part of the prompt pane, so it is refreshed after
    // the prompt text changes.
    if (IsProgressActive())
        updateProgress();
}

void CStatusLine::SetCoordinateX(const wchar_t* text, bool prefixed) {
    if (m_counter > 1)
        return;
    std::wstring shown = text != nullptr ? text : L"";
    // Only non-empty text gets the prefix: "12.5" shows as "X=12.5", and empty stays empty.
    if (prefixed && !shown.empty())
        shown = L"X=" + shown;
    setPane(2, shown.c_str());
}

void CStatusLine::SetCoordinateY(const wchar_t* text, bool prefixed) {
    if (m_counter > 1)
        return;
    std::wstring shown = text != nullptr ? text : L"";
    if (prefixed && !shown.empty())
        shown = L"Y=" + shown;
    setPane(3, shown.c_str());
}

void CStatusLine::SetInfoText(const wchar_t* text) {
    if (m_counter <= 1)
        setPane(4, text != nullptr ? text : L"");
}

void CStatusLine::SetBackgroundTaskText(const wchar_t* text) {
    if (m_counter <= 1)
        setPane(5, text != nullptr ? text : L"");
}

bool CStatusLine::IsProgressActive() const {
    return ::IsWindow(m_progress.GetSafeHwnd()) != FALSE;
}

bool CStatusLine::BeginProgress() {
    // The counter rises even when no bar is made, so each BeginProgress needs its own EndProgress.
    ++m_counter;
    if (m_counter > 1 || IsProgressActive())
        return false;
    // Fresh counts keep an earlier run's redraws from throttling the first updates of this one.
    m_progressThrottle.count = 0;
    m_promptThrottle.count = 0;
    CRect rect;
    GetItemRect(1, &rect);
    // The bar takes the right two fifths of the prompt pane; for a 495-wide pane, its left edge is
    // 198 left of the right edge.
    rect.left = rect.right - static_cast<int>(2 * (rect.Width() / 5.0));
    rect.DeflateRect(1, 1);
    if (!m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_MARQUEE, rect, this, 0))
        return false;
    // These fields mirror the control, and updateProgress clamps and draws from them.
    m_position = 0;
    m_step = 1;
    m_maximum = 100;
    // The bar runs as a marquee until updateProgress sees a position of 0 or more.
    setMarquee(true);
    repaint();
    taskbarProgress("indeterminate");
    return true;
}

void CStatusLine::setMarquee(bool on) {
    m_marquee = on;
    m_progress.SetMarquee(on, on ? kMarqueeMs : 0);
}

void CStatusLine::SetStep(int step) {
    // Ignored while suspended or with no bar, so the fields stay in step with the control.
    if (m_counter < 2 && IsProgressActive()) {
        m_progress.SetStep(step);
        m_step = step;
    }
}

void CStatusLine::SetRange(int maximum) {
    if (m_counter < 2 && IsProgressActive()) {
        m_progress.SetRange32(0, maximum);
        m_maximum = maximum;
    }
}

void CStatusLine::StepIt() {
    if (m_counter <= 1 && IsProgressActive()) {
        // The step adds up unclamped here; updateProgress caps the position at the maximum.
        m_position += m_step;
        updateProgress();
    }
}

void CStatusLine::SetPos(int position) {
    if (m_counter < 2 && IsProgressActive()) {
        m_position = position;
        updateProgress();
    }
}

void CStatusLine::updateProgress() {
    // A throttled call returns before clamping, but the position field has already changed, so the
    // next call that passes shows it.
    if (!allowRedraw(m_progressThrottle))
        return;
    // For example, maximum 100 and position 130 shows 100; a negative position switches back to
    // the marquee.
    if (m_position > m_maximum)
        m_position = m_maximum;
    if (m_position < 0) {
        setMarquee(true);
    } else {
        setMarquee(false);
        m_progress.SetPos(m_position);
        // A range of 0 has no fraction to show: the taskbar keeps its running indicator.
        if (m_maximum > 0)
            taskbarProgress("normal", m_position, m_maximum);
        else
            taskbarProgress("indeterminate");
    }
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

bool CStatusLine::EndProgress() {
    // An unmatched end must not leave the counter below 0, or the next begin would open nothing.
    m_counter = std::max(m_counter - 1, 0);
    // A nested end only counts down; the taskbar and the bar are cleared only at 0.
    if (m_counter >= 1)
        return false;
    // The taskbar is cleared even if the bar was never created.
    taskbarProgress("none");
    if (!IsProgressActive())
        return false;
    setMarquee(false);
    const bool destroyed = m_progress.DestroyWindow() != FALSE;
    repaint();
    return destroyed;
}

void CStatusLine::SuspendUpdates(bool suspend) {
    // Suspending adds 2, lifting the counter past the setters' limit while keeping a running
    // progress's 1 underneath. Resuming takes 2 back, never going below 0; for example, 3 goes to
    // 1 and 1 goes to 0.
    if (suspend)
        m_counter += 2;
    else
        m_counter = m_counter < 2 ? 0 : m_counter - 2;
}

void CStatusLine::backgroundLayout(CRect* bar, CRect (&buttons)[ButtonCount]) const {
    CRect pane;
    GetItemRect(7, &pane);
    // The buttons first: the bar ends short of the leftmost of them.
    int right = pane.right - kButtonGap;
    // Laid out right to left. For a pane ending at 1000, the buttons span 916-934, 937-955,
    // 958-976 and 979-997, and the bar ends at 911 at most.
    for (int i = ButtonCount - 1; i >= 0; --i) {
        buttons[i] = CRect(right - kButtonWidth, pane.top, right, pane.bottom);
        right -= kButtonWidth + kButtonGap;
    }
    GetItemRect(6, bar);
    if (bar->right > buttons[0].left - 5)
        bar->right = buttons[0].left - 5;
    bar->bottom -= 2;
}

void CStatusLine::placeButton(Button button, const CRect& rect) {
    std::unique_ptr<CXTPButton>& made = m_buttons[button];
    // A button made before is moved and shown again, since EndBackgroundProgress only hides it.
    if (made) {
        made->MoveWindow(&rect, TRUE);
        made->ShowWindow(SW_SHOW);
        return;
    }
    auto created = std::make_unique<CXTPButton>();
    // If creation fails nothing is stored, so the next layout tries again.
    if (!created->Create(L"", WS_CHILD | WS_VISIBLE | BS_ICON, rect, this, kButtonCommands[button]))
        return;
    UINT icon = 0;
    // The icon is set only when the image manager is the application's own and the image path is
    // found; otherwise the button has no picture.
    auto* images = dynamic_cast<Dravik::UI::ImageManager*>(GetImageManager());
    if (images != nullptr) {
        const std::wstring path =
            Dravik::Images::ResourceManager::Instance().GetImagePath(kButtonLooks[button].image);
        if (!path.empty())
            icon = images->AddCustomIconFromFile(path.c_str());
    }
    const SIZE size = UIModuleProxy::Instance().GetIconSize(SIZE{16, 16});
    if (icon != 0 && images != nullptr)
        if (CXTPImageManagerIcon* image = images->GetImage(icon, size.cx))
            created->SetIcon(CSize(size.cx, size.cy), image);
    m_tips[button] = Dravik::I18n::Translate(kButtonLooks[button].tipKey);
    // The button is stored only once created, which the check at the top of this method relies on.
    made = std::move(created);
}

bool CStatusLine::BeginBackgroundProgress(bool marquee) {
    // Shares the counter with BeginProgress, and the counter rises even on failure, so a
    // background progress cannot begin while another progress is counted.
    ++m_counter;
    if (m_counter > 1 || ::IsWindow(m_background.GetSafeHwnd()))
        return false;
    for (int i = 5; i <= 7; ++i)
        GetPane(i)->SetVisible(TRUE);
    RecalcLayout();
    CRect bar;
    CRect buttons[ButtonCount];
    backgroundLayout(&bar, buttons);
    if (!m_background.Create(WS_CHILD | WS_VISIBLE | (marquee ? PBS_MARQUEE : 0), bar, this, 8))
        return false;
    m_background.SetStep(1);
    m_background.SetRange32(0, 100);
    // Without a marquee, the bar shows the position set by SetBackgroundProgress, over 0 to 100.
    m_background.SetMarquee(marquee, kMarqueeMs);
    taskbarProgress("indeterminate");
    for (int i = 0; i < ButtonCount; ++i)
        placeButton(static_cast<Button>(i), buttons[i]);
    repaint();
    return true;
}

void CStatusLine::SetBackgroundProgress(int percent) {
    // For example, 150 shows 100 and -5 shows 0.
    if (m_counter < 2 && ::IsWindow(m_background.GetSafeHwnd()))
        m_background.SetPos(std::clamp(percent, 0, 100));
}

bool CStatusLine::EndBackgroundProgress() {
    m_counter = std::max(m_counter - 1, 0);
    if (m_counter >= 1)
        return false;
    taskbarProgress("none");
    if (!::IsWindow(m_background.GetSafeHwnd()))
        return false;
    // Buttons are hidden, not destroyed, so placeButton reuses them next time.
    for (auto& button : m_buttons)
        if (button)
            button->ShowWindow(SW_HIDE);
    const bool destroyed = m_background.DestroyWindow() != FALSE;
    for (int i = 5; i <= 7; ++i)
        GetPane(i)->SetVisible(FALSE);
    RecalcLayout();
    repaint();
    return destroyed;
}

void CStatusLine::onCommand(UINT id) {
    auto& manager = dvrt::StatusLineBkProcManager::Instance();
    // Pause, resume and interrupt go to the background-process manager; 822 is reposted to the
    // main frame as its own command.
    switch (id) {
    case 886:
        manager.Pause();
        break;
    case 887:
        manager.Resume();
        break;
    case 723:
        manager.Interrupt();
        break;
    case 822:
        if (CFrameWnd* frame = UIModuleProxy::Instance().GetMainFrameOfWindow(GetSafeHwnd()))
            frame->PostMessage(WM_COMMAND, 822, 0);
        break;
    default:
        break;
    }
}

void CStatusLine::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    // The panes are written by the kernel, not updated as commands: the frame's update would
    // disable them as commands nothing carries out, and a disabled pane shows no text.
    const auto& manager = dvrt::StatusLineBkProcManager::Instance();
    // Pause and Resume are enabled from the manager's state on each update.
    if (m_buttons[Pause])
        m_buttons[Pause]->EnableWindow(manager.isPauseEnabled());
    if (m_buttons[Resume])
        m_buttons[Resume]->EnableWindow(manager.isResumeEnabled());
}

LRESULT CStatusLine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A non-zero lParam marks a command from a child control; the background buttons' ids are
    // handled here and go no further.
    if (message == WM_COMMAND && lParam != 0) {
        const UINT id = LOWORD(wParam);
        if (std::find(std::begin(kButtonCommands), std::end(kButtonCommands), id) !=
            std::end(kButtonCommands)) {
            onCommand(id);
            return 0;
        }
    }
    // The base class handles the resize first, so the panes have their new rectangles before the
    // bar and buttons are placed again.
    const LRESULT result = CXTPStatusBar::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && ::IsWindow(m_background.GetSafeHwnd())) {
        CRect bar;
        CRect buttons[ButtonCount];
        backgroundLayout(&bar, buttons);
        m_background.MoveWindow(&bar, TRUE);
        for (int i = 0; i < ButtonCount; ++i)
            placeButton(static_cast<Button>(i), buttons[i]);
    }
    return result;
}

LRESULT CTextProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The bar is painted here only from position 1; at 0 the control draws itself.
    if (message == WM_PAINT && GetPos() >= 1) {
        CPaintDC dc(this);
        paint(dc);
        return 0;
    }
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}

void CTextProgressCtrl::paint(CDC& dc) {
    const int percent = GetPos();
    CRect client;
    GetClientRect(&client);
    CRect done = client;
    // The position is taken as a percent: a 200-wide client at 37 fills 74 pixels.
    done.right = client.left + client.Width() * percent / 100;
    CRect rest = client;
    rest.left = done.right;
    dc.FillSolidRect(&done, RGB(6, 176, 37));
    dc.FillSolidRect(&rest, RGB(220, 220, 220));
    CFont font;
    // Point size is given in tenths, so 100 is 10 points.
    font.CreatePointFont(100, L"Tahoma", &dc);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    wchar_t text[16];
    std::swprintf(text, 16, L"%d%%", percent);
    dc.DrawText(text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the local font is destroyed.
    dc.SelectObject(old);
}

/*
 * Shows a startup splash on a thread of its own. A CSplashWnd picks a banner bitmap, draws the
 * legal notice and any edition caption onto a copy of it, and shows the copy as an opaque layered
 * popup. RunSplash then polls the main thread's windows every kPollMs. While any other visible
 * window that is not a main frame exists there, the splash is moved off screen, and it comes back
 * once none is left. The loop ends when its close event is signalled or a newer splash has
 * replaced that event. SplashThreadProc runs RunSplash and then deletes the window object.
 */
#include "app/Splash.h"
#include "app/Dvw32App.h"
#include "app/StartupIni.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Windows.h"
#include "afx/globaldata.h"
#include "afxres.h"
#include "ribbon/ApplicationMode.h"
#include "win/base.h"

#include <cwchar>

#include <mutex>

namespace {

constexpr DWORD kPollMs = 200;
// Primary monitor height in pixels from which the larger banner at scale 2 is tried.
constexpr int kLargeMonitorHeight = 1800;
constexpr int kNoticeYear = 2025;
constexpr int kLogKeepDays = 7;
constexpr UINT kCaptionFormat = 42471;

// The editions whose splash names them, each in a colour of its own that reads on the banner's
// blue.
struct EditionCaption {
    std::uint32_t code;
    const wchar_t* text;
    COLORREF colour;
};
// Codes are compared with GetFixedEditionCode(); any other edition gets no caption.
constexpr EditionCaption kEditionCaptions[] = {
    {128, L"Alder", RGB(178, 236, 164)},
    {256, L"Birch", RGB(255, 226, 176)},
    {512, L"Alder Administrator", RGB(196, 228, 255)},
};

// The notice in the languages the kernel has a country for; the others read it in English.
struct LegalNotice {
    Country country;
    const wchar_t* text;
};
// Each text is a format whose %d receives kNoticeYear in DrawPicture.
constexpr LegalNotice kLegalNotices[] = {
    {Russian, L"\u00A9 1992\u2013%d Dravik. \u0412\u0441\u0435 \u043F\u0440\u0430\u0432\u0430 "
              L"\u0437\u0430\u0449\u0438\u0449\u0435\u043D\u044B. \u041F\u0440\u043E\u0433\u0440"
              L"\u0430\u043C\u043C\u0430 \u043E\u0445\u0440\u0430\u043D\u044F\u0435\u0442\u0441\u044F "
              L"\u0437\u0430\u043A\u043E\u043D\u043E\u043C \u043E\u0431 \u0430\u0432\u0442\u043E"
              L"\u0440\u0441\u043A\u043E\u043C \u043F\u0440\u0430\u0432\u0435 \u0438 "
              L"\u043C\u0435\u0436\u0434\u0443\u043D\u0430\u0440\u043E\u0434\u043D\u044B\u043C\u0438 "
              L"\u0434\u043E\u0433\u043E\u0432\u043E\u0440\u0430\u043C\u0438."},
    {German, L"\u00A9 1992\u2013%d Dravik. Alle Rechte vorbehalten. Dieses Programm ist durch das "
             L"Urheberrecht und internationale Vertr\u00E4ge gesch\u00FCtzt."},
    {Italian, L"\u00A9 1992\u2013%d Dravik. Tutti i diritti riservati. Questo programma \u00E8 protetto "
              L"dalle leggi sul diritto d'autore e dai trattati internazionali."},
    {Polish, L"\u00A9 1992\u2013%d Dravik. Wszelkie prawa zastrze\u017Cone. Program jest chroniony prawem "
             L"autorskim i umowami mi\u0119dzynarodowymi."},
    {Czech,
     L"\u00A9 1992\u2013%d Dravik. V\u0161echna pr\u00E1va vyhrazena. Tento program je chr\u00E1n\u011Bn "
     L"autorsk\u00FDm z\u00E1konem a mezin\u00E1rodn\u00EDmi smlouvami."},
};
constexpr const wchar_t* kEnglishNotice =
    L"\u00A9 1992\u2013%d Dravik. All rights reserved. This program is protected by copyright law "
    L"and international treaties.";

// The close event of the newest splash. Each splash has an event of its own, so that a splash
// that is still going away cannot take the event of the next one with it.
struct CloseEvent {
    std::mutex mutex;
    HANDLE handle = nullptr;
};

CloseEvent& closeEvent() {
    // Allocated once and never freed, so the mutex stays usable for any splash thread still
    // running while statics are destroyed at exit.
    static CloseEvent* e = new CloseEvent;
    return *e;
}

// A splash whose event has been replaced by a newer splash's reads false here and ends its loop.
bool isCurrentEvent(HANDLE event) {
    CloseEvent& e = closeEvent();
    std::lock_guard lock(e.mutex);
    return e.handle == event;
}

// The program's icon by the title of the edition that runs; none without one.
HICON programIcon() {
    const CDvw32App* app = GetDvw32App();
    const UINT titleId = app != nullptr ? app->GetTitleStringId() : 0;
    if (titleId == 0)
        return nullptr;
    // The title string id also serves as the icon resource id in the executable.
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(titleId));
}

bool restartedAfterCrash() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->GetProfileInt(L"ErrorRestore", L"Restart", 0) != 0;
}

} // namespace

// A non-empty image path is resolved against the program path, and an empty one stays empty so
// ChooseImage falls back to the banners. The new event becomes the current one, replacing any
// older splash's.
CSplashWnd::CSplashWnd(const std::wstring& imagePath, bool drawTexts)
    : imagePath_(imagePath.empty() ? imagePath : DVAppendProgramPath(imagePath.c_str(), 0, false)),
      fontName_(UIModuleProxy::Instance().GetFontName()), caption_(GetSplashCaption()), icon_(programIcon()),
      drawTexts_(drawTexts), afterCrash_(restartedAfterCrash()),
      closeEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), taskbar_(GetGlobalData()->GetITaskbarList3()),
      mainThreadId_(GetCurrentThreadId()) {
    CloseEvent& e = closeEvent();
    std::lock_guard lock(e.mutex);
    e.handle = closeEvent_;
}

CSplashWnd::~CSplashWnd() {
    {
        CloseEvent& e = closeEvent();
        std::lock_guard lock(e.mutex);
        // Clears the slot only while it still holds this splash's event, so a newer splash's event
        // stays current.
        if (e.handle == closeEvent_)
            e.handle = nullptr;
    }
    if (closeEvent_ != nullptr)
        CloseHandle(closeEvent_);
}

// Returns a path and a scale. A given existing image is used at scale 1. On a monitor 1800 or more
// pixels high, Banner4K is tried at scale 2. Otherwise Banner is used at 1, or an empty path when
// it is missing. For example, a 2160-pixel monitor without Banner4K gets Banner at scale 1.
CSplashWnd::Image CSplashWnd::ChooseImage(const std::wstring& imagePath, int monitorHeight) {
    if (!imagePath.empty() && dvapp::IsExistingFile(imagePath))
        return {imagePath, 1};
    if (monitorHeight >= kLargeMonitorHeight) {
        const std::wstring large = DVAppendProgramPath(L"Banner4K.bmp", 0, false);
        if (dvapp::IsExistingFile(large))
            return {large, 2};
    }
    const std::wstring normal = DVAppendProgramPath(L"Banner.bmp", 0, false);
    return {dvapp::IsExistingFile(normal) ? normal : std::wstring(), 1};
}

std::wstring GetSplashLegalNotice() {
    for (const LegalNotice& notice : kLegalNotices)
        if (notice.country == COUNTRY)
            return notice.text;
    return kEnglishNotice;
}

bool GetSplashEditionText(std::wstring& caption, COLORREF& colour) {
    // Outputs are cleared first, so a false result leaves an empty caption and colour 0.
    caption.clear();
    colour = 0;
    const std::uint32_t edition = GetFixedEditionCode();
    for (const EditionCaption& row : kEditionCaptions)
        if (row.code == edition) {
            caption = row.text;
            colour = row.colour;
            return true;
        }
    return false;
}

std::wstring GetSplashCaption() {
    const CDvw32App* app = GetDvw32App();
    const UINT titleId = app != nullptr ? app->GetTitleStringId() : 0;
    std::wstring product = titleId != 0 ? DVLoadString(titleId) : std::wstring();
    // The application title resource is used only when the edition's title is missing or loads
    // empty.
    if (wchar_t title[256] = {}; product.empty() && AfxLoadString(AFX_IDS_APP_TITLE, title, 256) > 0)
        product = title;
    CString caption;
    caption.Format(DVLoadString(kCaptionFormat).c_str(), product.c_str());
    return caption.GetString();
}

// Draws on a copy so the loaded bitmap is left untouched. Every coordinate and font size is a
// design pixel value multiplied by scale.
bool CSplashWnd::DrawPicture(HBITMAP bitmap, int scale) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC screen = ::GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HGDIOBJ oldCopy = SelectObject(source, copy);
    HDC original = CreateCompatibleDC(screen);
    HGDIOBJ oldOriginal = SelectObject(original, bitmap);
    BitBlt(source, 0, 0, info.bmWidth, info.bmHeight, original, 0, 0, SRCCOPY);
    SelectObject(original, oldOriginal);
    DeleteDC(original);

    SetBkMode(source, TRANSPARENT);
    HFONT font =
        CreateFontW(-13 * scale, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, fontName_.c_str());
    HGDIOBJ oldFont = SelectObject(source, font);
    SetTextColor(source, RGB(0, 0, 0));
    wchar_t notice[512];
    std::swprintf(notice, 512, GetSplashLegalNotice().c_str(), kNoticeYear);
    // Measured first, then centred in its band above the bottom edge.
    RECT strip{22 * scale, info.bmHeight - 70 * scale, info.bmWidth - 22 * scale, info.bmHeight};
    RECT measured = strip;
    DrawTextW(source, notice, -1, &measured, DT_WORDBREAK | DT_CALCRECT);
    const int band = 82 * scale;
    const int textHeight = measured.bottom - measured.top;
    // This centres the text in the 82-pixel band that ends at the bottom edge. At scale 1 with
    // text 30 high: top = h-70 + (82-30)/2 - 12 = h-56, and bottom = h-26, so the text is centred
    // on h-41, the middle of h-82..h.
    strip.top += (band - textHeight) / 2 - (band - 70 * scale);
    strip.bottom = strip.top + textHeight;
    DrawTextW(source, notice, -1, &strip, DT_WORDBREAK);
    SelectObject(source, oldFont);
    DeleteObject(font);

    std::wstring caption;
    COLORREF colour = 0;
    if (GetSplashEditionText(caption, colour)) {
        HFONT large =
            CreateFontW(-30 * scale, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, fontName_.c_str());
        HGDIOBJ old = SelectObject(source, large);
        SetTextColor(source, colour);
        // Under the German setting the longer captions keep to the right of the picture.
        const bool german = COUNTRY == German;
        RECT place{(german ? 15 : 30) * scale, 120 * scale, info.bmWidth - 30 * scale,
                   info.bmHeight - 150 * scale};
        DrawTextW(source, caption.c_str(), -1, &place, DT_SINGLELINE | (german ? DT_RIGHT : DT_LEFT));
        SelectObject(source, old);
        DeleteObject(large);
    }

    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    POINT position{window.left, window.top};
    SIZE size{info.bmWidth, info.bmHeight};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    // The window takes the picture's size at its current top-left, and with ULW_OPAQUE the picture
    // is shown without alpha blending.
    const BOOL shown =
        UpdateLayeredWindow(m_hWnd, screen, &position, &size, source, &origin, 0, &blend, ULW_OPAQUE);
    SelectObject(source, oldCopy);
    DeleteObject(copy);
    DeleteDC(source);
    ::ReleaseDC(nullptr, screen);
    return shown != FALSE;
}

// EnumThreadWindows callback. Returning TRUE goes on past the splash itself, hidden windows and
// main frames. The first other visible window stops the enumeration and marks something else as
// visible. On the first such find, the splash saves its rectangle, drops its taskbar progress,
// moves far off screen and hands that window the foreground.
BOOL CSplashWnd::OnMainThreadWindow(HWND window) {
    if (window == m_hWnd || !::IsWindowVisible(window))
        return TRUE;
    // The window objects are the main thread's and may go while this thread looks: one is only
    // compared with the main frames, never touched (a frame is a window at the same address).
    if (CWnd* wnd = CWnd::FromHandlePermanent(window);
        wnd && UIModuleProxy::Instance().IsMainFrame(reinterpret_cast<CFrameWnd*>(wnd)))
        return TRUE;
    nothingElseVisible_ = false;
    if (!movedAway_) {
        if (taskbar_ != nullptr)
            taskbar_->SetProgressState(m_hWnd, TBPF_NOPROGRESS);
        ::GetWindowRect(m_hWnd, &savedRect_);
        ::SetWindowPos(m_hWnd, nullptr, -10000, -10000, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        movedAway_ = true;
        ::SetForegroundWindow(window);
    }
    return FALSE;
}

BOOL SplashEnumThreadWindowsProc(HWND window, LPARAM splash) {
    return reinterpret_cast<CSplashWnd*>(splash)->OnMainThreadWindow(window);
}

void CSplashWnd::RunSplash() {
    HMONITOR monitor = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    // The monitor height decides whether the large banner is tried.
    const Image image = ChooseImage(imagePath_, info.rcMonitor.bottom - info.rcMonitor.top);
    // Nothing to draw, nothing to show: without texts the layered window would stay empty.
    if (image.path.empty() || !drawTexts_)
        return;
    auto* bitmap =
        static_cast<HBITMAP>(LoadImageW(nullptr, image.path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (bitmap == nullptr)
        return;
    BITMAP measure{};
    if (GetObjectW(bitmap, sizeof measure, &measure) == 0 || measure.bmWidth <= 0 || measure.bmHeight <= 0) {
        DeleteObject(bitmap);
        return;
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_WAIT);
    wc.hIcon = icon_;
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
    // The class goes with the window: the next splash registers it again with its own icon.
    struct Unregister {
        ~Unregister() { UnregisterClassW(kClassName, nullptr); }
    } unregister;
    const RECT& work = info.rcWork;
    // Centres the picture in the work area. For example, a 1920x1040 work area at the origin and a
    // 600x400 picture give a top-left of (660, 320).
    RECT place{work.left + (work.right - work.left - measure.bmWidth) / 2,
               work.top + (work.bottom - work.top - measure.bmHeight) / 2, 0, 0};
    place.right = place.left + measure.bmWidth;
    place.bottom = place.top + measure.bmHeight;
    AdjustWindowRectEx(&place, WS_POPUP, FALSE, WS_EX_LAYERED);
    // Called after AdjustWindowRectEx, so the adjusted outer rectangle is what gets kept on
    // screen.
    Dravik::UI::EnsureIsVisible(place);
    if (!CreateEx(WS_EX_LAYERED, kClassName, caption_.c_str(), WS_POPUP | WS_VISIBLE, place, nullptr, 0)) {
        DeleteObject(bitmap);
        return;
    }
    // After a crash restart, the splash takes the foreground itself.
    if (afterCrash_)
        ::SetForegroundWindow(m_hWnd);
    if (taskbar_ != nullptr)
        taskbar_->SetProgressState(m_hWnd, TBPF_INDETERMINATE);
    const bool shown = DrawPicture(bitmap, image.scale);
    DeleteObject(bitmap);
    // The loop runs only if the picture was shown, and each pass checks the main thread's windows
    // again.
    for (bool first = true; shown; first = false) {
        nothingElseVisible_ = true;
        EnumThreadWindows(mainThreadId_, SplashEnumThreadWindowsProc, reinterpret_cast<LPARAM>(this));
        // Once nothing else is visible, the splash returns to its saved rectangle, takes the
        // foreground and gets its progress state back.
        if (nothingElseVisible_ && movedAway_) {
            ::SetWindowPos(m_hWnd, nullptr, savedRect_.left, savedRect_.top,
                           savedRect_.right - savedRect_.left, savedRect_.bottom - savedRect_.top,
                           SWP_NOZORDER);
            ::SetForegroundWindow(m_hWnd);
            if (taskbar_ != nullptr)
                taskbar_->SetProgressState(m_hWnd, TBPF_INDETERMINATE);
            movedAway_ = false;
        }
        // Never waits for a message: the close comes as an event, not a message.
        AfxPumpWaitingMessages();
        // Old logs are cleaned once, on the first pass, while the splash is already on screen.
        if (first)
            DVLog_Cleanup(kLogKeepDays);
        // Ends when there is no event, the wait is signalled or fails, or a newer splash has
        // become current.
        if (closeEvent_ == nullptr || WaitForSingleObject(closeEvent_, kPollMs) != WAIT_TIMEOUT ||
            !isCurrentEvent(closeEvent_))
            break;
    }
    // The button goes with the window, and its progress with it.
    if (taskbar_ != nullptr && !movedAway_)
        taskbar_->SetProgressState(m_hWnd, TBPF_NOPROGRESS);
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

// Thread entry that owns the splash: it destroys any window still left, then deletes the object.
UINT SplashThreadProc(LPVOID splash) {
    auto* window = static_cast<CSplashWnd*>(splash);
    window->RunSplash();
    if (window->m_hWnd != nullptr)
        window->DestroyWindow();
    delete window;
    return 0;
}

// Sets only the current splash's event, and only once. Nothing happens with no current splash or
// when the event is already set. The mutex keeps this from interleaving with a constructor or
// destructor changing the slot.
void SignalSplashClose() {
    CloseEvent& e = closeEvent();
    std::lock_guard lock(e.mutex);
    if (e.handle == nullptr || WaitForSingleObject(e.handle, 0) == WAIT_OBJECT_0)
        return;
    DVLog_Write(DVLogProgress, "Closing the splash window");
    SetEvent(e.handle);
}

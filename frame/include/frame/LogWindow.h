// The log window: a top-level window that shows this process's log read-only and follows it as
// it grows. Closing it only hides it; the application shows it again on request.
#pragma once

#include "frame/LogSnapshot.h"

#include "afxwin.h"
#include "pal/visibility.h"

#include <cstdint>
#include <functional>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

class LogWindow : public CWnd {
public:
    static constexpr UINT kEditId = 59648;

    // What reads the log, given the bytes shown so far.
    using Reader = std::function<LogSnapshot(std::uint64_t shown)>;

    explicit LogWindow(Reader reader = ReadLogSnapshot);
    ~LogWindow() override;

    // The window, captioned with the translation of "log_window"; false when it was not made.
    bool Create();
    // The UI module's theme number: the text takes the theme's list colours (a theme of the
    // system's own controls, or none, leaves the system's).
    void SetTheme(int theme);
    int GetTheme() const { return m_theme; }
    // Shows the whole log anew when its size changed since the last time; a log that cannot be
    // read leaves the window as it was (the failure goes to the log).
    void Refresh();
    CEdit& GetEdit() { return m_edit; }
    std::uint64_t GetShownBytes() const { return m_shown; }

protected:
    int OnCreate(LPCREATESTRUCTW lpcs);
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnShowWindow(BOOL show, UINT status);
    void OnWindowPosChanged(WINDOWPOS* pos);
    LRESULT OnEditColor(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    Reader m_reader;
    CEdit m_edit;
    CFont m_font;
    // The ground of the text in the theme's colours; none while the system's show.
    CBrush m_ground;
    COLORREF m_textColour = 0;
    int m_theme = -1;
    std::uint64_t m_shown = 0;
};

} // namespace Dravik::UI

DV_EXPORTS_END

// A pane that an add-on application asked for.
#pragma once

#include "docbrowser/Clipart.h"

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

namespace Dravik::UI {
class GenericMainFrame;
}

// A pane that an add-on application asked for: it is known by the application's key and the
// application's own window id, which it keeps in the layout. It outlives its pane: a person's
// close only closes the pane, and a replaced layout gets a new one.
class ApplicationClipart : public CClipartView {
public:
    ApplicationClipart() = default;
    // A rectangle given is where the pane floats (creation flag 16 follows it).
    ApplicationClipart(std::wstring key, int window, std::wstring caption, const RECT* rect,
                       DWORD creationFlags, int icon, HMODULE module);
    ~ApplicationClipart() override;

    std::wstring appKey;
    int windowId = -1;
    // Shown when the content window has no text.
    std::wstring title;
    CRect floatingRect;
    DWORD flags = 0;
    int iconId = -1;
    HMODULE iconModule = nullptr;

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    bool IsApplicationClipart() const override { return true; }
    // The add-on makes the window for its window id; false when it makes none.
    bool CreateContent(CXTPDockingPane* pane) override;
    void DestroyContent() override;
    HWND GetContentWindow() const override;
    void UpdateTitle(CXTPDockingPane* pane) override;
    void UpdateIcon(CXTPDockingPane* pane) override;

    void SetIconId(int icon, HMODULE module, CXTPDockingPane* pane);
    // Registered at once, not kept.
    void SetIconHandle(HICON icon, CXTPDockingPane* pane);
    // An SVG picture kept as the icon; bytes that are no SVG picture are taken as an icon file
    // and registered at once, not kept.
    void SetSvgIcon(const void* data, size_t size, CXTPDockingPane* pane);
    void SetTitle(const std::wstring& caption);

    // A message for a window a managed add-on made is offered to that add-on first.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    // No window for an application that is missing or not running.
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

private:
    HWND m_content = nullptr;
    // The content came from the managed add-ons' manager.
    bool m_managed = false;
    CXTPImageManagerVectorImageHandle m_vectorIcon;
};

// The application clipart with this window id and application key (exact); null when none.
ApplicationClipart* FindApplicationClipart(const std::wstring& appKey, int windowId);
// Whether the add-on of the key (a native one, else a managed one) is there and running.
bool IsApplicationRunning(const std::wstring& appKey);
// The clipart's pane in `frame` (null: the main frame), made when it has none; null, with a line
// in the log, when the application is missing or not running or no pane can be made.
CXTPDockingPane* CreateApplicationClipartPane(ApplicationClipart& clipart,
                                              Dravik::UI::GenericMainFrame* frame);
// After a frame's layout was loaded (null: the main frame): the panes of applications that are
// gone go, the others' panes are made where missing and take the recorded state.
void RestoreApplicationClipartPanes(Dravik::UI::GenericMainFrame* frame);
// The clipart of the key and window id shown: found, its pane is shown again; else made with its
// pane (null, and nothing kept, when no pane can be made).
ApplicationClipart* ShowApplicationClipart(const std::wstring& appKey, int windowId,
                                           const std::wstring& title, const RECT* rect, DWORD flags,
                                           int iconId, HMODULE iconModule);
// The clipart exists and its pane is neither closed nor hidden.
bool IsApplicationClipartVisible(const std::wstring& appKey, int windowId);

DV_EXPORTS_END

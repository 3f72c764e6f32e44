// The windows of the seven PDM panes: each hosts the window of a PDM explorer of its kind, keeps
// its pane's caption and icon, and lets the explorer see keys first. A pane shown while the PDM
// is connected fills itself; a lost connection empties it, a new one fills it again.
#pragma once

#include "DVPDMProxy/Vault.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <cstdint>
#include <functional>
#include <string>

DV_EXPORTS_BEGIN

class COrsaFrame : public CWnd {
public:
    // The frame's own message: make the content once the pane has settled after showing.
    static constexpr UINT kMakeContentMessage = WM_USER + 125;

    explicit COrsaFrame(std::uint32_t kind);
    ~COrsaFrame() override;

    std::uint32_t GetKind() const { return m_kind; }
    // A window is hosted, or the PDM can give one.
    bool IsAvailable() const;
    // Closes and lets go of the explorer; its window goes with it.
    void Disconnect();
    // Fills the frame again when it shows, else only re-titles its pane.
    void Reconnect();
    void NotifyExplorer();
    // The caption of the frame's kind; `withAccelerator` puts "&" before a caption that has text.
    std::wstring GetCaption(bool withAccelerator) const;
    HWND GetHostedWindow() const { return m_hosted; }
    static int PaneIdOf(std::uint32_t kind);
    static int CommandIdOf(std::uint32_t kind);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void MakeContent();
    // The pane (and the command that shows it) take the explorer's picture, or else the pane
    // shows the command's.
    void SetIcons();
    void RetitlePane();
    void EraseBackground(HDC dc);
    void PlaceHosted();

    HWND m_hosted = nullptr;
    DVPDMExplorer* m_explorer = nullptr;
    std::uint32_t m_kind;
    // Making the content failed (and was reported) since the frame last showed or reconnected.
    bool m_failed = false;
};

// What a file picked in the archives runs: its working copy opens through the application's
// own road (CWinApp::OpenDocumentFile), so a file the program cannot open is reported there and
// never started.
class DVPDMExplorerSelectCommand : public DVPDMExplorerCommand {
public:
    bool Execute(DVPDMRefObject* selected) override;
};

DV_EXPORTS_END

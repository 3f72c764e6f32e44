// What the system panel's benches stand on: a frame with command bars, and the shell's answers
// with that one frame holding every window.
#pragma once

#include "DravikKernel/UIModuleProxy.h"
#include "afxwin.h"
#include "xtp/FrameWnd.h"

#include <string>
#include <vector>

namespace dvbench {

class PanelFrame : public CXTPFrameWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_CREATE)
            return CXTPFrameWnd::WindowProc(message, wParam, lParam);
        const LRESULT result = CXTPFrameWnd::WindowProc(message, wParam, lParam);
        return result == -1 || !InitCommandBars() ? -1 : result;
    }
};

class PanelModule : public UIModuleProxy::Module {
public:
    CFrameWnd* frame = nullptr;
    std::vector<UIModuleProxy::ThemeDescription> GetThemes() const override { return {}; }
    std::wstring GetDefaultThemeName() const override { return {}; }
    bool ApplyTheme(int) override { return false; }
    CFrameWnd* GetMainFrameOfWindow(HWND) const override { return frame; }
    CFrameWnd* GetChildFrameOwner(CFrameWnd*) const override { return nullptr; }
    void SetCommandBarsIconSizes(CXTPCommandBars*, SIZE, SIZE, SIZE, bool) override {}
    SIZE ScaleIconSize(SIZE size) const override { return size; }
    StatusLineProxy* GetStatusLine(CFrameWnd*) const override { return nullptr; }
    int ShowSettingsDialog(HWND, unsigned, std::vector<UIModuleProxy::SettingsEntry>&) override { return 0; }
    bool CommandStateGet(unsigned, bool&, bool&) const override { return false; }
};

// A bench's one main window: a panel frame made the application's main window and the shell's
// answers pointing at it, all undone when this goes.
class PanelBenchWindow {
public:
    PanelBenchWindow(CWinApp& app, const wchar_t* title, const CRect& place) : app_(app) {
        auto* frame = new PanelFrame;
        if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place))
            return;
        frame_ = frame;
        app_.m_pMainWnd = frame;
        module_.frame = frame;
        UIModuleProxy::Instance().SetMainWindow(frame);
        UIModuleProxy::Instance().SetModule(&module_);
    }
    ~PanelBenchWindow() {
        if (frame_ == nullptr)
            return;
        UIModuleProxy::Instance().SetModule(nullptr);
        UIModuleProxy::Instance().SetMainWindow(nullptr);
        frame_->DestroyWindow();
        app_.m_pMainWnd = nullptr;
    }
    PanelBenchWindow(const PanelBenchWindow&) = delete;
    PanelBenchWindow& operator=(const PanelBenchWindow&) = delete;

    PanelFrame* frame() const { return frame_; }

private:
    CWinApp& app_;
    PanelFrame* frame_ = nullptr;
    PanelModule module_;
};

} // namespace dvbench

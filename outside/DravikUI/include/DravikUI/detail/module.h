// The UI library's side of the kernel's UI-module proxy.
#pragma once

#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Themes.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

// The library's implementation of the kernel's UI-module interface. It is final and its
// constructor is private, so outside the class itself an object is reached only through Instance.
class Module final : public UIModuleProxy::Module {
public:
    static Module& Instance();

    // Themes are applied by their position number, while the default theme is reported by its
    // name.
    std::vector<UIModuleProxy::ThemeDescription> GetThemes() const override;
    std::wstring GetDefaultThemeName() const override;
    bool ApplyTheme(int number) override;
    CFrameWnd* GetMainFrameOfWindow(HWND window) const override;
    CFrameWnd* GetChildFrameOwner(CFrameWnd* childFrame) const override;
    void SetCommandBarsIconSizes(CXTPCommandBars* commandBars, SIZE normal, SIZE large, SIZE popup,
                                 bool largeIcons) override;
    SIZE ScaleIconSize(SIZE size) const override;
    HICON LoadIcon(int id, bool large) override;
    StatusLineProxy* GetStatusLine(CFrameWnd* mainFrame) const override;
    // The entries go by non-const reference, so the call may change them in place for the caller
    // to read afterwards.
    int ShowSettingsDialog(HWND owner, unsigned captionId,
                           std::vector<UIModuleProxy::SettingsEntry>& entries) override;
    void FilterRibbonPart(CXTPRibbonBar* ribbon, const GUID& part,
                          const std::function<bool(AnalysisRibbonId)>& show) override;
    void SetSelectionFilterSet(CFrameWnd* mainFrame, int set) override;
    void RegisterPaneCommand(CFrameWnd* mainFrame, int paneId, unsigned command) override;

private:
    // Being private, the constructor leaves Instance as the way for outside code to get the
    // module.
    Module();
};

// The settings dialog of check boxes (SettingsDialog.cpp).
int RunSettingsDialog(HWND owner, unsigned captionId, std::vector<UIModuleProxy::SettingsEntry>& entries);

} // namespace Dravik::UI

DV_EXPORTS_END

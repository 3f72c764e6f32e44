// The user-interface theme, the ribbon mode and the tool-bar icon size: each applied to every
// main frame and remembered for the next session.
#include "app/Dvw32App.h"
#include "app/LogWindowHost.h"
#include "app/StartPageThemes.h"

#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/ThemeChangedArgs.h"
#include "DravikManagedUIProxy/DravikManagedUIProxy.h"
#include "DravikUI/BaseDockFormView.h"
#include "DravikUI/ExpandedFormView.h"
#include "xtp/PaintManager.h"

namespace {

// Theme n owns command 3401 + n, so at most 49 themes (3401 to 3449) can be chosen.
constexpr UINT kThemesFirstThemeCommand = 3401;
constexpr UINT kLastThemeCommand = 3449;
constexpr int kThemeCommandCount = kLastThemeCommand - kThemesFirstThemeCommand + 1;

// Start-page looks 1, 3 and 5 switch the WPF parts, the dock forms and the expanded forms to dark.
bool IsDarkStartPageTheme(int look) {
    return look == 1 || look == 3 || look == 5;
}

} // namespace

bool CDvw32App::SetTheme(const std::wstring& themeName) {
    UIModuleProxy& ui = UIModuleProxy::Instance();
    const std::optional<int> number = ui.GetThemeNumber(themeName);
    // An unknown name, a number outside the command block, or a refusal by the UI module leaves
    // every setting as it was.
    if (!number || *number < 0 || *number >= kThemeCommandCount || !ui.SetTheme(*number))
        return false;

    m_uiStyle = themeName;
    m_themeCommand = kThemesFirstThemeCommand + static_cast<UINT>(*number);
    // Stored in the profile only when settings are saved at exit.
    if (m_saveAtExit)
        WriteProfileStringW(L"Settings", L"UIStyle", themeName.c_str());

    const int look = ThemeFromName(themeName);
    ForEachStartPageView([look](IStartPageView* view) { view->SetTheme(look); });

    const bool dark = IsDarkStartPageTheme(look);
    DravikManagedUIProxy::WpfAccessor::EnableDarkTheme(dark);
    CBaseDockFormView::SetDefaultBackgroundColor(dark ? RGB(141, 141, 141) : RGB(255, 255, 255));
    ExpandedFormView::EnableTheme(dark);

    if (IMacroManager* macros = MacroManagerInstance())
        macros->SetTheme(themeName.c_str());

    // Both the log window and the event get the number and name the UI module now reports, not the
    // ones asked for.
    if (const std::optional<UIModuleProxy::ThemeDescription> theme = ui.GetCurrentTheme()) {
        if (dvapp::LogWindowHost::Instance().Exists())
            dvapp::LogWindowHost::Instance().SetTheme(theme->Number);
        ThemeChangedArgs args(theme->Number, theme->Name);
        ApplicationEventManager::runEvent(ThemeChangedArgs::kEvent, args);
    }
    return true;
}

void CDvw32App::OnThemeCommand(UINT id) {
    // The checked theme again does nothing. The offset indexes the UI module's names, so 3403
    // selects the third name.
    if (id == m_themeCommand || id < kThemesFirstThemeCommand)
        return;
    const std::vector<std::wstring> names = UIModuleProxy::Instance().GetThemeNames();
    const size_t index = id - kThemesFirstThemeCommand;
    if (index < names.size() && SetTheme(names[index]))
        m_themeCommand = id;
}

void CDvw32App::OnUpdateThemeCommand(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(pCmdUI->m_nID == m_themeCommand);
}

void CDvw32App::SetRibbonMode(bool ribbon) {
    m_ribbonMode = ribbon;
    // Stored before the frames are changed, so frames made later can read it.
    ForEachMainFrame([ribbon](CMainFrame* frame) { frame->SetRibbonMode(ribbon); });
}

void CDvw32App::SetToolBarIconSize(CSize size) {
    // A zero or negative side is ignored. Either side above 16 counts as large: 24 by 24 is large,
    // 16 by 16 is not.
    if (size.cx < 1 || size.cy < 1)
        return;
    m_toolBarIconSize = size;
    m_toolBarIconSizeScaled = CXTPDpi::ScaleIcon(size);
    const bool large = size.cx > 16 || size.cy > 16;
    ForEachMainFrame([&](CMainFrame* frame) {
        UIModuleProxy::Instance().SetCommandBarsIconSizes(frame->GetCommandBars(), CSize(16, 16), size,
                                                          CSize(16, 16), large);
        frame->ApplyCommandBarOptions(true);
    });
}

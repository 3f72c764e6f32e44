// The customise sheet of a main frame: the tool kit's sheet with the program's options page, its
// command categories and the pages of the program's own settings around the tool kit's commands
// and keyboard pages. Every page acts at once; there is no apply step.
#pragma once

#include "pal/visibility.h"
#include "ribbon/ProfilePage.h"
#include "ribbon/RibbonPropertyPage.h"

#include "afxwin.h"
#include "xtp/Customize.h"
#include "xtp/PropertyPage.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CDVUserCommands;
class CFrameToolsEngine;
class CXTPCommandBar;
class CXTPCommandBars;
class CXTPControl;
class CXTPControls;
class CXTPMenuBar;

// The options of the frame's command bars and of the application that the bars' look depends on:
// full menus, the ribbon, the icon size of the tool bars, screen tips and command cards, menu
// animation.
class ToolBarPropertyPage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(ToolBarPropertyPage)
public:
    static constexpr UINT IDD = 783;
    static constexpr UINT kAlwaysFullMenus = 100, kFullMenusAfterDelay = 101, kResetUsage = 102,
                          kScreenTips = 104, kShortcutsInTips = 105, kAnimation = 106, kRibbon = 806,
                          kIconSize = 1215, kCommandNamesInTips = 1134, kExtendedTips = 1274;
    // The group lines stretched with the page.
    static constexpr UINT kLowerLine = 107, kUpperLine = 108;

    explicit ToolBarPropertyPage(CXTPCommandBars* commandBars);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Every main frame's tabbed main tool bar drops its own icon size, then the application
    // applies the size chosen to every frame.
    void OnChangeIconSize();

protected:
    void OnAlwaysFullMenus();
    void OnFullMenusAfterDelay();
    void OnResetUsage();
    void OnRibbon();
    void OnScreenTips();
    void OnShortcutsInTips();
    void OnCommandNamesInTips();
    void OnExtendedTips();
    void OnAnimation();
    DECLARE_MESSAGE_MAP()

private:
    // The boxes from the options and settings, and which of them may be used.
    void Refresh();
    void FillIconSizes();
    void FillAnimations();

    CXTPCommandBars* m_commandBars;
    CButton m_alwaysFullMenus, m_fullMenusAfterDelay, m_ribbon, m_screenTips, m_shortcutsInTips,
        m_commandNamesInTips, m_extendedTips;
    CComboBox m_iconSize, m_animation;
    CStatic m_upperLine, m_lowerLine;
};

// The sheet as a frame's customise request runs it: the frame's document area and panes stay
// disabled while it is open, customise mode is on only while the commands page shows, the sheet
// never shrinks below the size it opened with, and the next sheet opens on the page this one
// closed on. An image changed for a dragged button changes on every button of its command.
class CDVCustomizeSheet : public CXTPCustomizeSheet {
    DECLARE_DYNAMIC(CDVCustomizeSheet)
public:
    // Disables the frame's MDI client and every pane window of the frame.
    CDVCustomizeSheet(CXTPCommandBars* commandBars, CWnd* frame, const std::vector<HWND>& disable);
    ~CDVCustomizeSheet() override;

    BOOL OnInitDialog() override;
    using CXTPCustomizeSheet::SetActivePage;
    BOOL SetActivePage(int nPage) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Every control of the command in the sheet's bars (and their popups at any depth) takes the
    // custom icon id; their bars redraw. Nothing without a main frame.
    void SetCommandIcon(int commandId, int customIconId);

    // The page the next sheet opens on.
    static int GetRememberedPage();
    static void SetRememberedPage(int page);

    // The windows disabled at construction, each with whether it was enabled.
    const std::vector<std::pair<HWND, bool>>& GetDisabledWindows() const { return m_disabled; }

    // The tool kit's image commands of the commands page.
    static constexpr UINT kPasteImage = 9127, kResetImage = 9128, kEditImage = 9129, kNameChanged = 9130;
    static constexpr UINT kControlNotify = 10338;

private:
    void ApplyCustomizeMode();
    // Runs the tool kit's own handling of an image command on the dragged control and spreads a
    // new custom icon to the command's other controls.
    LRESULT RunImageCommand(UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<std::pair<HWND, bool>> m_disabled;
    CSize m_initialSize;
};

// The commands page's categories as the sheet fills them from a frame's menu bar: one per
// top-level control (its popup's items, those inside sub-popups captioned with their path), all
// commands completed from the command container, the built-in menus, the new menu, and the user
// commands.
struct CustomizeCategorySources {
    CXTPMenuBar* menuBar = nullptr;
    // The ids of the command container, in its order.
    std::vector<unsigned> commandIds;
    // Ids no customisation list offers.
    std::function<bool(unsigned)> isSpecial;
    // The control of a command for the all-commands category; null when none can be made.
    std::function<CXTPControl*(unsigned)> createControl;
    CDVUserCommands* userCommands = nullptr;
    CXTPCommandBars* commandBars = nullptr;
};
void FillCustomizeCategories(CXTPCustomizeCommandsPage& page, const CustomizeCategorySources& sources);
// The keyboard page's categories from the same menu bar, the sub-popups' own entries left out.
void FillKeyboardCategories(CXTPCustomizeKeyboardPage& page, CXTPMenuBar* menuBar);

DV_EXPORTS_END

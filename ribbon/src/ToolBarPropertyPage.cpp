// The options page of the customise sheet: what it edits acts at once on the frame's command bars,
// the application's options and every main frame.
#include "ribbon/CustomizeSheet.h"

#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "XTToolkitPro.h"

#include <cstdio>
#include <iterator>

namespace {

// Icon sizes offered in the size list, in pixels. Each value is both the suffix of its translation
// key and its item data, so 24 gives the key "icon_sizes.24" and item data 24.
constexpr int kIconSizes[] = {16, 24, 32};

// Setting a check box does nothing until the box is bound to a window, so Refresh can run on a
// page whose controls are not all attached.
void check(CButton& box, bool on) {
    if (box.m_hWnd != nullptr)
        box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

// A box that has no window reads as unchecked, which Refresh uses when enabling the tip options.
bool checked(const CButton& box) {
    return box.m_hWnd != nullptr && box.GetCheck() == BST_CHECKED;
}

void toolBarPropertyPageEnable(CWnd& control, bool on) {
    if (control.m_hWnd != nullptr)
        control.EnableWindow(on ? TRUE : FALSE);
}

// The entry whose data is `value` is chosen; the first when none is.
void selectByData(CComboBox& box, DWORD_PTR value) {
    int chosen = 0;
    for (int i = 0; i < box.GetCount(); ++i) {
        if (box.GetItemData(i) == value) {
            chosen = i;
            break;
        }
    }
    // An empty list gets -1, which clears the selection instead of naming index 0. Example: with
    // data 16, 24 and 32 and a value of 20, chosen stays 0 and the 16 entry is shown.
    box.SetCurSel(box.GetCount() > 0 ? chosen : -1);
}

} // namespace

IMPLEMENT_DYNAMIC(ToolBarPropertyPage, CXTPPropertyPage)

BEGIN_MESSAGE_MAP(ToolBarPropertyPage, CXTPPropertyPage)
ON_BN_CLICKED(ToolBarPropertyPage::kAlwaysFullMenus, &ToolBarPropertyPage::OnAlwaysFullMenus)
ON_BN_CLICKED(ToolBarPropertyPage::kFullMenusAfterDelay, &ToolBarPropertyPage::OnFullMenusAfterDelay)
ON_BN_CLICKED(ToolBarPropertyPage::kResetUsage, &ToolBarPropertyPage::OnResetUsage)
ON_BN_CLICKED(ToolBarPropertyPage::kRibbon, &ToolBarPropertyPage::OnRibbon)
ON_BN_CLICKED(ToolBarPropertyPage::kScreenTips, &ToolBarPropertyPage::OnScreenTips)
ON_BN_CLICKED(ToolBarPropertyPage::kShortcutsInTips, &ToolBarPropertyPage::OnShortcutsInTips)
ON_BN_CLICKED(ToolBarPropertyPage::kCommandNamesInTips, &ToolBarPropertyPage::OnCommandNamesInTips)
ON_BN_CLICKED(ToolBarPropertyPage::kExtendedTips, &ToolBarPropertyPage::OnExtendedTips)
ON_CBN_SELCHANGE(ToolBarPropertyPage::kIconSize, &ToolBarPropertyPage::OnChangeIconSize)
ON_CBN_SELCHANGE(ToolBarPropertyPage::kAnimation, &ToolBarPropertyPage::OnAnimation)
END_MESSAGE_MAP()

ToolBarPropertyPage::ToolBarPropertyPage(CXTPCommandBars* commandBars)
    : CXTPPropertyPage(IDD), m_commandBars(commandBars) {}

// Binds each member control to its dialog item. The helpers above test m_hWnd because a member is
// attached only here. The reset button and the two separator lines are not bound here.
void ToolBarPropertyPage::DoDataExchange(CDataExchange* pDX) {
    CXTPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kAlwaysFullMenus, m_alwaysFullMenus);
    DDX_Control(pDX, kFullMenusAfterDelay, m_fullMenusAfterDelay);
    DDX_Control(pDX, kRibbon, m_ribbon);
    DDX_Control(pDX, kIconSize, m_iconSize);
    DDX_Control(pDX, kScreenTips, m_screenTips);
    DDX_Control(pDX, kShortcutsInTips, m_shortcutsInTips);
    DDX_Control(pDX, kCommandNamesInTips, m_commandNamesInTips);
    DDX_Control(pDX, kAnimation, m_animation);
    DDX_Control(pDX, kExtendedTips, m_extendedTips);
}

// The base OnInitDialog runs DoDataExchange first, so the fills and Refresh find bound controls.
// The two lists are filled before their selection is set from the current values, and Refresh then
// sets the check boxes.
BOOL ToolBarPropertyPage::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    FillIconSizes();
    FillAnimations();
    Refresh();
    // Resetting usage is possible only when the page sits inside a CXTPCustomizeSheet; on any
    // other parent the button stays disabled.
    if (CWnd* reset = GetDlgItem(kResetUsage))
        reset->EnableWindow(DYNAMIC_DOWNCAST(CXTPCustomizeSheet, GetParent()) != nullptr ? TRUE : FALSE);
    // A separator line is subclassed only if the dialog has that item. It is then anchored at both
    // top corners, so it stretches with the page's width.
    for (const auto& [id, line] :
         {std::pair<UINT, CStatic*>{kUpperLine, &m_upperLine}, {kLowerLine, &m_lowerLine}}) {
        if (GetDlgItem(static_cast<int>(id)) != nullptr && line->SubclassDlgItem(id, this))
            SetResize(id, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_TOPRIGHT);
    }
    return TRUE;
}

void ToolBarPropertyPage::FillIconSizes() {
    if (m_iconSize.m_hWnd == nullptr)
        return;
    // If AddString fails, that size is skipped, so every entry that exists still carries its own
    // size as data.
    for (const int size : kIconSizes) {
        wchar_t key[32] = {};
        std::swprintf(key, std::size(key), L"icon_sizes.%u", static_cast<unsigned>(size));
        const int at = m_iconSize.AddString(Dravik::I18n::Translate(key).c_str());
        if (at < 0)
            continue;
        m_iconSize.SetItemData(at, static_cast<DWORD_PTR>(size));
    }
    // With no application instance the current size is 0. That matches no entry, so selectByData
    // picks the first one, 16.
    const FrameToolsApplication* application = FrameToolsApplication::Instance();
    const LONG current = application != nullptr ? application->GetToolBarIconSize().cx : 0;
    selectByData(m_iconSize, static_cast<DWORD_PTR>(current));
}

void ToolBarPropertyPage::FillAnimations() {
    if (m_animation.m_hWnd == nullptr)
        return;
    // Every resource id from XTP_IDS_ANIMATION_SYSDEF to XTP_IDS_ANIMATION_NONE is tried, and ids
    // with empty text are skipped. Each entry's data is its offset from the first id, so the id
    // two past SYSDEF carries 2, and that offset is what OnAnimation stores as the animation type.
    for (UINT id = XTP_IDS_ANIMATION_SYSDEF; id <= XTP_IDS_ANIMATION_NONE; ++id) {
        const CString text = XTPResourceManager()->LoadString(id);
        if (text.IsEmpty())
            continue;
        const int at = m_animation.AddString(text);
        if (at >= 0)
            m_animation.SetItemData(at, id - XTP_IDS_ANIMATION_SYSDEF);
    }
    const CXTPCommandBarsOptions* options =
        m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr;
    // Without command bars or their options, data 0 is sought, which selects the entry for the
    // first id if present.
    selectByData(m_animation, options != nullptr ? static_cast<DWORD_PTR>(options->animateMenus) : 0);
}

// Reads state back from the command bar options, the application, the settings and the options
// into the controls. Every click handler writes its one value and then calls this, so the enabled
// state of dependent boxes follows each change.
void ToolBarPropertyPage::Refresh() {
    const CXTPCommandBarsOptions* options =
        m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr;
    if (options != nullptr) {
        check(m_alwaysFullMenus, options->bAlwaysShowFullMenus != FALSE);
        // The delay box can be used only while full menus are not forced on.
        toolBarPropertyPageEnable(m_fullMenusAfterDelay, options->bAlwaysShowFullMenus == FALSE);
        check(m_fullMenusAfterDelay, options->bShowFullAfterDelay != FALSE);
        check(m_screenTips, options->bToolBarScreenTips != FALSE);
        check(m_shortcutsInTips, options->bToolBarAccelTips != FALSE);
    }
    const FrameToolsApplication* application = FrameToolsApplication::Instance();
    check(m_ribbon, application != nullptr && application->UsesRibbon());
    // The three tip detail boxes follow the screen-tips box as it now shows. Without command bar
    // options, that is whatever the box already held.
    const bool tips = checked(m_screenTips);
    toolBarPropertyPageEnable(m_shortcutsInTips, tips);
    toolBarPropertyPageEnable(m_commandNamesInTips, tips);
    toolBarPropertyPageEnable(m_extendedTips, tips);
    // Command names and extended tips are kept in the settings and the options rather than in the
    // command bar options, so they are shown even when no command bars exist.
    check(m_commandNamesInTips, GetSettings().toolTipsShowNames);
    check(m_extendedTips, GetOptions().extendedToolTips != 0);
}

void ToolBarPropertyPage::OnAlwaysFullMenus() {
    if (CXTPCommandBarsOptions* options =
            m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr)
        options->bAlwaysShowFullMenus = checked(m_alwaysFullMenus) ? TRUE : FALSE;
    // Refresh re-enables or disables the delay box to match the new full-menus state.
    Refresh();
}

void ToolBarPropertyPage::OnFullMenusAfterDelay() {
    if (CXTPCommandBarsOptions* options =
            m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr)
        options->bShowFullAfterDelay = checked(m_fullMenusAfterDelay) ? TRUE : FALSE;
    Refresh();
}

// The tool kit here keeps no record of the commands a person used, so after the question there
// is nothing further to forget.
void ToolBarPropertyPage::OnResetUsage() {
    AfxMessageBox(XTPResourceManager()->LoadString(XTP_IDS_CONFIRM_RESETDATA),
                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
}

void ToolBarPropertyPage::OnRibbon() {
    // The ribbon choice is stored on the application, and Refresh shows what the application then
    // reports. With no application, the box ends up unchecked.
    if (FrameToolsApplication* application = FrameToolsApplication::Instance())
        application->SetUsesRibbon(checked(m_ribbon));
    Refresh();
}

void ToolBarPropertyPage::OnScreenTips() {
    // Screen tips are written to two places: the command bar options as TRUE or FALSE, and the
    // program options' toolTips as 1 or 0.
    const bool on = checked(m_screenTips);
    if (CXTPCommandBarsOptions* options =
            m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr)
        options->bToolBarScreenTips = on ? TRUE : FALSE;
    // A value in the options is one the person set (unset is -1).
    GetOptions().toolTips = on ? 1 : 0;
    Refresh();
}

void ToolBarPropertyPage::OnShortcutsInTips() {
    if (CXTPCommandBarsOptions* options =
            m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr)
        options->bToolBarAccelTips = checked(m_shortcutsInTips) ? TRUE : FALSE;
    Refresh();
}

void ToolBarPropertyPage::OnCommandNamesInTips() {
    GetSettings().toolTipsShowNames = checked(m_commandNamesInTips);
    Refresh();
}

void ToolBarPropertyPage::OnExtendedTips() {
    GetOptions().extendedToolTips = checked(m_extendedTips) ? 1 : 0;
    Refresh();
}

// No Refresh is needed here, since Refresh does not touch the animation list. A selection of -1 or
// missing options leaves the animation setting unchanged.
void ToolBarPropertyPage::OnAnimation() {
    const int at = m_animation.GetCurSel();
    CXTPCommandBarsOptions* options =
        m_commandBars != nullptr ? m_commandBars->GetCommandBarsOptions() : nullptr;
    if (at >= 0 && options != nullptr)
        options->animateMenus = static_cast<XTPAnimationType>(m_animation.GetItemData(at));
}

// A frame whose default bars have no tabbed main tool bar is passed over.
void ToolBarPropertyPage::OnChangeIconSize() {
    // With no window or no selection there is nothing to apply.
    const int at = m_iconSize.m_hWnd != nullptr ? m_iconSize.GetCurSel() : -1;
    if (at < 0)
        return;
    const int size = static_cast<int>(m_iconSize.GetItemData(at));
    // Each tabbed main tool bar has its icon size set to (0, 0) before the application applies the
    // chosen size. Picking the 24 entry passes SIZE{24, 24} to ApplyToolBarIconSize.
    UIModuleProxy::Instance().ForEachMainFrame([](CFrameWnd* frame) {
        const auto* engine = dynamic_cast<CFrameToolsEngine*>(frame);
        TabbedMainToolBar* tabbed = engine != nullptr ? engine->GetTabbedMainToolBar() : nullptr;
        if (CXTPToolBar* bar = tabbed != nullptr ? tabbed->GetToolBar() : nullptr)
            bar->SetIconSize(CSize(0, 0));
    });
    if (FrameToolsApplication* application = FrameToolsApplication::Instance())
        application->ApplyToolBarIconSize(SIZE{size, size});
}

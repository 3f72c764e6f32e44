// The standard classes are the system's: registered when the library loads and again whenever
// the window layer is cleared. The common controls wait for InitCommonControlsEx.
#include "control.h"

#include "pal/detail/system_classes.h"
#include "win/controls/trackbar.h"

namespace pal::ctl {
namespace {

// Passing COLOR_3DFACE here gives the dialog class its background brush without creating a GDI
// brush.
HBRUSH colorBrush(int index) {
    // A system colour index plus one stands for that colour's brush.
    return reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(index + 1));
}

} // namespace

// Registers seven control classes and the dialog class. ListBox and ComboLBox share listBoxProc,
// but ComboLBox is registered with CS_SAVEBITS instead of CS_PARENTDC, because the combo box shows
// it as a popup under itself.
void registerStandardClasses() {
    registerControlClass(L"Button", &buttonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
    registerControlClass(L"Static", &staticProc, CS_DBLCLKS | CS_PARENTDC);
    registerControlClass(L"Edit", &editProc, CS_DBLCLKS | CS_PARENTDC);
    registerControlClass(L"ListBox", &listBoxProc, CS_DBLCLKS | CS_PARENTDC);
    registerControlClass(L"ComboLBox", &listBoxProc, CS_DBLCLKS | CS_SAVEBITS);
    registerControlClass(L"ComboBox", &comboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
    registerControlClass(L"ScrollBar", &scrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
    // DLGWINDOWEXTRA reserves the window bytes DefDlgProcW keeps its state in.
    registerControlClass(WC_DIALOG, &DefDlgProcW, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA,
                         colorBrush(COLOR_3DFACE));
    // The window layer calls these predicates with a window's style. Button lets the pointer
    // through only for group boxes, so hit tests go on to the controls underneath.
    pal::detail::letPointerThrough(L"Button", &buttonLetsPointerThrough);
    pal::detail::letPointerThrough(L"Static", &staticLetsPointerThrough);
}

namespace {

// Registered at load: every program that links the controls has its standard classes.
const bool registered = [] {
    // The lambda runs during static initialisation; the constant exists only so that it runs.
    pal::detail::addSystemClasses(&registerStandardClasses);
    return true;
}();

} // namespace
} // namespace pal::ctl

using namespace pal::ctl;

// A null pointer or a wrong dwSize fails with ERROR_INVALID_PARAMETER. Otherwise each set flag
// registers its classes, and TRUE is returned even when no flag matched. Calling it again
// registers the same classes again.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (init->dwICC & ICC_PROGRESS_CLASS)
        registerControlClass(PROGRESS_CLASSW, &progressProc, CS_HREDRAW | CS_VREDRAW);
    if (init->dwICC & ICC_BAR_CLASSES)
        registerControlClass(TRACKBAR_CLASSW, &trackbarProc, CS_HREDRAW | CS_VREDRAW);
    if (init->dwICC & ICC_DATE_CLASSES)
        registerControlClass(MONTHCAL_CLASSW, &monthCalProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    if (init->dwICC & ICC_LINK_CLASS)
        registerControlClass(WC_LINK, &linkProc, CS_HREDRAW | CS_VREDRAW);
    if (init->dwICC & ICC_LISTVIEW_CLASSES) {
        registerControlClass(WC_LISTVIEWW, &lv::listViewProc, CS_DBLCLKS);
        registerControlClass(WC_HEADERW, &headerProc, CS_DBLCLKS);
    }
    if (init->dwICC & ICC_TREEVIEW_CLASSES)
        registerControlClass(WC_TREEVIEWW, &treeViewProc, CS_DBLCLKS);
    if (init->dwICC & ICC_TAB_CLASSES)
        registerControlClass(WC_TABCONTROLW, &tabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    // Tooltips come with any of the tree, tab, bar or list-view flags. They get kStateExtra window
    // bytes and no background brush.
    if (init->dwICC & (ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES))
        registerControlClass(TOOLTIPS_CLASSW, &toolTipProc, CS_SAVEBITS, kStateExtra, nullptr);
    // The standard classes were already registered at load; this flag registers them once more.
    if (init->dwICC & ICC_STANDARD_CLASSES)
        registerStandardClasses();
    return TRUE;
}

void InitCommonControls() {
    // Only those ICC_WIN95_CLASSES bits that the branches above test lead to registrations.
    const INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
}

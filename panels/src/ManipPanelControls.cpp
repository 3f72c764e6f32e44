#include "panels/ManipPanelControls.h"

#include "DravikKernel/NumericEdit.h"
#include "panels/SyspanelEditCtrl.h"

namespace {

constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
constexpr UINT kUp = 38;
constexpr UINT kDown = 40;

bool Commits(UINT key) {
    return key == kEnter || key == 117 || key == 119 || key == 120 || key == 122; // Enter, F6, F8, F9, F11
}

// The window of a manipulator's edit. A key goes to the control's hook; what the hook leaves
// goes to the plain edit. The numeric edit's own keys (F6, F8, F9, F11, Enter, Escape) are the
// running command's here.
class ManipEditWindow : public CSyspanelEditCtrl {
public:
    using CSyspanelEditCtrl::CSyspanelEditCtrl;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_KEYDOWN)
            return CSyspanelEditCtrl::WindowProc(message, wParam, lParam);
        if (m_pControl != nullptr && m_pControl->OnHookKeyDown(static_cast<UINT>(wParam), lParam))
            return 0;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

} // namespace

CXTPControlEditCtrl* CManipPanelEdit::CreateEditCtrl() {
    return new ManipEditWindow(this);
}

CManipPanelEdit::CManipPanelEdit(CDVSysPanelEditImpl* object)
    : CSyspanelEdit(L"", 0, 0.1), ManipulatorPanelControl(object) {}

void CManipPanelEdit::SetEditStyle(DWORD style) {
    const DWORD old = m_editStyle;
    m_editStyle = style;
    CXTPControlEditCtrl* edit = GetEditCtrl();
    if (edit == nullptr || edit->GetSafeHwnd() == nullptr)
        return;
    edit->ModifyStyle(old & 0xFFFF & ~ES_READONLY, style & 0xFFFF & ~ES_READONLY);
    edit->SendMessage(EM_SETREADONLY, (m_bReadOnly || (style & ES_READONLY) != 0) ? TRUE : FALSE, 0);
}

void CManipPanelEdit::OnShowWindow(BOOL show) {
    CSyspanelEdit::OnShowWindow(show);
    if (show && m_editStyle != 0)
        SetEditStyle(m_editStyle); // a window made afresh takes the style too
}

void CManipPanelEdit::OnEditChanged() {
    CSyspanelEdit::OnEditChanged();
    CDVSysPanelCtrlImpl* object = GetKernelObject();
    if (object == nullptr)
        return;
    const CString text = GetEditText();
    if (IsNumericEx(text.GetString()))
        object->OnCommit(this);
    else
        object->OnEdit(this);
}

BOOL CManipPanelEdit::OnHookKeyDown(UINT key, LPARAM flags) {
    m_lastKey = key;
    if (CDVSysPanelCtrlImpl* object = GetKernelObject()) {
        if (Commits(key))
            object->OnCommit(this);
        else if (key == kUp || key == kDown)
            object->OnEdit(this);
        // The command may have ended and taken this edit's object with it.
        if ((object = GetKernelObject()) != nullptr && object->OnKey(key, static_cast<UINT>(flags)))
            return TRUE;
    }
    return CXTPControlEdit::OnHookKeyDown(key, flags);
}

void CManipPanelEdit::OnKillFocus(HWND next) {
    CSyspanelEdit::OnKillFocus(next);
    if (CDVSysPanelCtrlImpl* object = GetKernelObject();
        object != nullptr && m_lastKey != kEnter && m_lastKey != kEscape)
        object->OnFocusLost(this);
}

void CManipPanelCheckBox::OnClick(BOOL keyboard, CPoint point) {
    if (!GetEnabled())
        return;
    CXTPControlCheckBox::OnClick(keyboard, point);
    // No command stands behind the box to tick it: the click does.
    SetChecked(GetChecked() == TRUE ? FALSE : TRUE);
    if (CDVSysPanelCtrlImpl* object = GetKernelObject())
        object->OnCommit(this);
}

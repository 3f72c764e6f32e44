/*
 * Builds and runs a modal dialog of extra parameters. The constructor lays the controls out on an
 * in-memory dialog template: one caption and one edit box per entry of extraBoxes(), a check box
 * put in once before the first box that follows the flag, then OK and Cancel. make() creates the
 * window hidden and sets which boxes are enabled. showModal() shows the form and runs its modal
 * loop. WindowProc ends that loop on OK, Cancel or the close box, and re-enables the
 * flag-following boxes when the check box is clicked.
 */
#include "Forms.h"

namespace stamps {
namespace {
constexpr WORD kExtraTemplate = 201;
constexpr short kCaptionWidth = 70, kBoxWidth = 110, kLine = 16, kMargin = 7;
// The form is 7 + 70 + 110 + 7 = 194 dialog units wide.
constexpr short kExtraFormWidth = kMargin + kCaptionWidth + kBoxWidth + kMargin;
} // namespace

ExtraForm::ExtraForm(CWnd* owner, const std::map<std::wstring, bool>& bound)
    : form_(kExtraTemplate, L"Дополнительные параметры", kExtraFormWidth, kMargin + 9 * kLine + 14 + kMargin),
      owner_(owner), bound_(bound) {
    short y = kMargin;
    for (const ExtraBox& box : extraBoxes()) {
        // While check_ is still 0 the check box has not been added, so it is added only once,
        // above the first box that follows the flag.
        if (box.followsFlag && check_ == 0) {
            check_ = form_.add(L"Check", L"Button", L"Справочная таблица", BS_AUTOCHECKBOX | WS_TABSTOP,
                               kMargin, y + 2, kCaptionWidth + kBoxWidth, 10);
            y += kLine;
        }
        form_.label(box.caption, kMargin, static_cast<short>(y + 2), kCaptionWidth - 4, 9);
        form_.add(box.control, L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, kMargin + kCaptionWidth,
                  y, kBoxWidth, 12);
        y += kLine;
    }
    y += kLine / 2;
    // The buttons are right-aligned: OK starts at 194 − 7 − 110 − 4 = 73, and Cancel runs from 132
    // to 187, which leaves the right margin.
    ok_ = form_.add(L"ОК", L"Button", L"ОК", BS_PUSHBUTTON | WS_TABSTOP,
                    kExtraFormWidth - kMargin - 2 * 55 - 4, y, 52, 14);
    cancel_ = form_.add(L"Отменить", L"Button", L"Отменить", BS_PUSHBUTTON | WS_TABSTOP,
                        kExtraFormWidth - kMargin - 55, y, 55, 14);
    // These ids are recorded in the controls set that respond() is given at idle time.
    form_.controls.ok = ok_;
    form_.controls.cancel = cancel_;
    form_.seal();
}

BOOL ExtraForm::make() {
    // Made hidden: the template's controls are visible, the form is not until asked for.
    if (!Create(kExtraTemplate, owner_))
        return FALSE;
    ShowWindow(SW_HIDE);
    for (const ExtraBox& box : extraBoxes())
        ::EnableWindow(control(box.control), !box.followsFlag && bound_.count(box.control) != 0);
    return TRUE;
}

HWND ExtraForm::control(const std::wstring& name) const {
    const auto found = form_.controls.ids.find(name);
    return found == form_.controls.ids.end() ? nullptr : ::GetDlgItem(m_hWnd, found->second);
}

bool ExtraForm::checked() const {
    return ::IsDlgButtonChecked(m_hWnd, check_) == BST_CHECKED;
}

void ExtraForm::setChecked(bool on) {
    // If the box is already in the asked state, followFlag is not run again.
    if (checked() == on)
        return;
    ::CheckDlgButton(m_hWnd, check_, on ? BST_CHECKED : BST_UNCHECKED);
    followFlag();
}

void ExtraForm::followFlag() {
    // The reference-table boxes follow the flag, but only where a variable takes what is typed.
    for (const ExtraBox& box : extraBoxes())
        if (box.followsFlag)
            ::EnableWindow(control(box.control), checked() && bound_.count(box.control) != 0);
}

void ExtraForm::showModal() {
    const HWND owner = owner_ ? owner_->m_hWnd : nullptr;
    // Only an owner that was enabled is disabled here, so an owner that someone else disabled is
    // not re-enabled afterwards.
    const bool disable = owner && ::IsWindowEnabled(owner);
    if (disable)
        ::EnableWindow(owner, FALSE);
    ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
    ShowWindow(SW_HIDE);
    if (disable)
        ::EnableWindow(owner, TRUE);
    if (owner)
        ::SetActiveWindow(owner);
}

LRESULT ExtraForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The modal loop sends WM_KICKIDLE when it is idle.
    case WM_KICKIDLE:
        if (!pal::responder::personAnswers())
            respond(m_hWnd, form_.controls);
        return FALSE;
    case WM_CLOSE:
        // The close box hides the form like its buttons: what was typed is kept for OK.
        EndModalLoop(IDCANCEL);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && (id == ok_ || id == cancel_))
            EndModalLoop(id == ok_ ? IDOK : IDCANCEL);
        else if (HIWORD(wParam) == BN_CLICKED && id == check_)
            followFlag();
        return 0;
    }
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

} // namespace stamps

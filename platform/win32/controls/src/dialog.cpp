// The dialog manager: dialogs made from templates declared in code, their default procedure,
// modal loops and the helpers that reach a dialog's controls by id.
#include "control.h"
#include "dialog_state.h"
#include "paint.h"

#include "pal/text.h"
#include "pal/unattended_dialog.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace pal::ctl {
namespace {

// A dialog lives on the thread that made it, and only that thread runs its procedure and its
// keyboard: each thread keeps its own dialogs' state.
std::map<HWND, DialogState>& states() {
    // Each thread gets its own map, built on first use, so a lookup never sees another thread's
    // dialogs and needs no lock.
    thread_local std::map<HWND, DialogState> all;
    return all;
}

// One registered array of templates with its length; the array pointer also identifies the set
// when it is removed.
struct TemplateSet {
    const pal::win::DialogTemplate* templates;
    size_t count;
};
// Guards the list of template sets, which any thread may register, look up or remove, unlike the
// per-thread dialog states.
std::mutex templatesMutex;
std::vector<TemplateSet>& templateSets() {
    // Never deleted, so a DialogTemplateSet destroyed during static teardown still finds a live
    // vector to remove itself from.
    static auto* sets = new std::vector<TemplateSet>;
    return *sets;
}

// The messages whose answer is what the dialog procedure returns rather than DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
    // For these messages DefDlgProcW returns the procedure's own result, such as the brush for
    // WM_CTLCOLORBTN; for every other message it returns DWLP_MSGRESULT.
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

bool isButtonClass(LPCWSTR name) {
    // Only a string name can match, compared case-insensitively so "BUTTON" counts; a class given
    // as an atom is never taken for a button.
    return name && !IS_INTRESOURCE(name) && CompareStringOrdinal(name, -1, L"Button", -1, TRUE) == CSTR_EQUAL;
}

HWND firstTabItem(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// Demotes the old default only if it currently shows the default frame, then promotes the new one
// only if it is a plain push button. The id is recorded even when no control has it, and id 0
// clears the default.
void setDefaultButton(HWND dialog, WORD id) {
    DialogState* s = dialogState(dialog);
    if (!s)
        return;
    const HWND old = s->defId ? GetDlgItem(dialog, s->defId) : nullptr;
    if (old && (dialogCode(old) & DLGC_DEFPUSHBUTTON))
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    s->defId = id;
    const HWND now = id ? GetDlgItem(dialog, id) : nullptr;
    if (now && (dialogCode(now) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// The template's font at the screen's 96 dots per inch; the system's dialog font without one.
HFONT dialogFont(const pal::win::DialogTemplate& t, bool* owned) {
    *owned = false;
    // Without DS_SETFONT or a face name the stock GUI font is used and is not owned, so it is
    // never deleted.
    if (!(t.style & DS_SETFONT) || !t.fontFace)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int points = t.pointSize ? t.pointSize : 8;
    // A size of 0 is taken as 8 points. The negative height asks for a character height in pixels,
    // rounded to the nearest: 8 points gives (768+36)/72 = 11.
    const HFONT font = CreateFontW(-((points * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, t.fontFace);
    *owned = font != nullptr;
    // If creation fails, the stock font is used and owned stays false, so the dialog never deletes
    // a stock object.
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The average character width (from the 52 letters, rounded as the platform rounds) and the
// height of the font: 4 horizontal and 8 vertical dialog units.
SIZE unitsOf(HFONT font) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    // The 52-letter extent divided by 26 is twice the average width; adding 1 and halving rounds
    // it half up. An extent of 338 gives 13, then (13+1)/2 = 7.
    GetTextExtentPoint32W(dc, letters, 52, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    const LONG width = (size.cx / 26 + 1) / 2;
    // A width or height of zero, as from a failed measurement, falls back to 6 by 13.
    return SIZE{width > 0 ? width : 6, tm.tmHeight > 0 ? tm.tmHeight : 13};
}

int toPixelsX(short units, SIZE base) {
    // A horizontal dialog unit is a quarter of the average width, rounded to the nearest for
    // non-negative values: 50 units at width 7 give (350+2)/4 = 88 pixels.
    return (units * static_cast<int>(base.cx) + 2) / 4;
}
int toPixelsY(short units, SIZE base) {
    // A vertical unit is an eighth of the height: 14 units at height 13 give (182+4)/8 = 23
    // pixels.
    return (units * static_cast<int>(base.cy) + 4) / 8;
}

// Builds a dialog from a template. The window is created hidden, then its state, procedure, font
// and controls are set up, WM_INITDIALOG is sent, and it is shown only if the template asked. It
// returns null if the window, a required control, or initialisation fails.
HWND build(const pal::win::DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
    bool ownsFont = false;
    const HFONT font = dialogFont(t, &ownsFont);
    const SIZE base = unitsOf(font);
    // Kept hidden while controls are made and WM_INITDIALOG runs. WS_EX_CONTROLPARENT lets tab
    // navigation and dialogControls reach into it.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle | WS_EX_CONTROLPARENT;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (!(style & WS_CHILD))
        style |= WS_POPUP;
    RECT r{0, 0, toPixelsX(t.cx, base), toPixelsY(t.cy, base)};
    // The template gives the client size; this grows it to the whole window, frame and caption
    // included.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    POINT at{toPixelsX(t.x, base), toPixelsY(t.y, base)};
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A top-level dialog whose template names no place opens centred on its owner, or on the
    // screen without one, as one that asks for the centre does; any top-level dialog is kept on
    // the work area of its owner's monitor.
    const bool topLevel = !(style & WS_CHILD);
    // A top-level template at 0,0 without DS_ABSALIGN counts as unplaced.
    const bool unplaced = topLevel && t.x == 0 && t.y == 0 && !(style & DS_ABSALIGN);
    MONITORINFO work{sizeof work, {}, {}, 0};
    // The work area of the owner's monitor, or of the primary monitor when there is no owner.
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &work);
    if ((style & DS_CENTER) || unplaced) {
        RECT area = work.rcWork;
        // Centres on the owner's window unless the owner is minimised. An owner spanning 100 to
        // 900 with a dialog 300 wide gives x = 100 + (800-300)/2 = 350.
        if (owner && topLevel && !IsIconic(owner))
            GetWindowRect(owner, &area);
        at = POINT{area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2};
    } else if (owner && topLevel && !(style & DS_ABSALIGN)) {
        // Template coordinates count from the owner's client area unless DS_ABSALIGN makes them
        // screen coordinates.
        ClientToScreen(owner, &at);
    }
    if (topLevel) {
        const RECT& r = work.rcWork;
        // The upper clamp comes first, so a dialog wider than the work area keeps its left edge on
        // screen. On a 0 to 1920 area, a 400-wide dialog at 1700 moves to 1520.
        at.x = std::max(r.left, std::min<LONG>(at.x, r.right - width));
        at.y = std::max(r.top, std::min<LONG>(at.y, r.bottom - height));
    }
    const HWND dialog = CreateWindowExW(exStyle, WC_DIALOG, t.caption ? t.caption : L"", style, at.x, at.y,
                                        width, height, owner, nullptr, nullptr, nullptr);
    // The template font is freed here because no state holds it yet.
    if (!dialog) {
        if (ownsFont)
            DeleteObject(font);
        return nullptr;
    }
    // std::map keeps references stable across insertions, so this reference survives controls that
    // create dialogs of their own. Messages sent during CreateWindowExW found no state.
    DialogState& s = addDialogState(dialog);
    s.units = base;
    s.modal = modal;
    // Kept for WM_GETFONT and, when the template made it, deleted with the dialog.
    s.font = font;
    s.templateFont = ownsFont ? font : nullptr;
    // Only a template that names its font hands it out; the others' controls keep their own.
    const bool setFont = (t.style & DS_SETFONT) != 0;
    // Installed only after creation, so the procedure hears nothing of window creation.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (setFont)
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (size_t i = 0; i < t.count; ++i) {
        const pal::win::DialogItem& item = t.items[i];
        // Items are always children, never popups, and visible unless marked hidden.
        DWORD itemStyle = (item.style | WS_CHILD) & ~WS_POPUP;
        if (!item.hidden)
            itemStyle |= WS_VISIBLE;
        // WS_EX_NOPARENTNOTIFY keeps the creation and destruction of controls from being reported
        // to the dialog; the item id is passed as the menu handle.
        const HWND control =
            CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, item.text ? item.text : L"",
                            itemStyle, toPixelsX(item.x, base), toPixelsY(item.y, base),
                            toPixelsX(item.cx, base), toPixelsY(item.cy, base), dialog,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr, nullptr);
        if (!control) {
            // With DS_NOFAILCREATE a control that fails is skipped. Otherwise the whole dialog is
            // destroyed, and the template font now in the state is left for DefDlgProcW to delete
            // at WM_NCDESTROY.
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dialog);
            return nullptr;
        }
        if (setFont)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The default is read from the template: the platform asks no control anything before
        // WM_INITDIALOG.
        if (!dialogState(dialog)->defId && isButtonClass(item.className) && buttonIsDefault(item.style))
            dialogState(dialog)->defId = item.id;
    }
    const HWND first = firstTabItem(dialog);
    // A nonzero answer asks for the default focus. The dialog may have destroyed itself during
    // initialisation, hence IsWindow, and the first tab item is fetched again because
    // initialisation may have changed the controls.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
        const HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (focus)
            focusControl(dialog, focus);
    }
    if (!IsWindow(dialog))
        return nullptr;
    // Only a template with WS_VISIBLE is shown here; runModal shows a modal dialog in any case.
    if (t.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Runs until EndDialog marks the dialog ended or the window is gone, then returns the result and
// destroys the window.
INT_PTR runModal(HWND dialog, HWND owner, HWND disabledOwner) {
    pal::win::beginModal(dialog, disabledOwner);
    DialogState* s = dialogState(dialog);
    // A dialog ended during WM_INITDIALOG is never shown.
    if (s && !s->ended)
        ShowWindow(dialog, SW_SHOWNORMAL);
    MSG msg{};
    bool quit = false;
    pal::win::UnattendedDialog unattended(dialog);
    while (IsWindow(dialog) && (s = dialogState(dialog)) && !s->ended) {
        // WM_ENTERIDLE goes to the owner only when the queue is empty and the style allows it. The
        // owner may end the dialog while handling it, so the state is checked again.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && owner &&
            !(GetWindowLongW(dialog, GWL_STYLE) & DS_NOIDLEMSG))
            SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        if ((s = dialogState(dialog)) == nullptr || s->ended)
            break;
        // With the queue still empty, UnattendedDialog may answer: Ignored cancels the dialog with
        // IDCANCEL, Answered loops back to recheck the state, and any other outcome waits in
        // GetMessageW.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            const auto outcome = unattended.answer();
            if (outcome == pal::win::UnattendedDialog::Outcome::Ignored) {
                EndDialog(dialog, IDCANCEL);
                break;
            }
            if (outcome == pal::win::UnattendedDialog::Outcome::Answered)
                continue;
        }
        // On WM_QUIT the loop stops and the quit is posted again later with the same exit code, so
        // an outer loop also sees it.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // -1 when the state is gone, as when the window was destroyed without EndDialog.
    INT_PTR result = -1;
    if ((s = dialogState(dialog)))
        result = s->result;
    if (quit)
        PostQuitMessage(static_cast<int>(msg.wParam));
    pal::win::endModal(dialog);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

void saveFocus(HWND dialog) {
    DialogState* s = dialogState(dialog);
    const HWND focus = GetFocus();
    // Only a descendant of the dialog is remembered.
    if (s && focus && IsChild(dialog, focus))
        s->savedFocus = focus;
}

// False when the dialog has no control to take the focus.
bool restoreFocus(HWND dialog) {
    DialogState* s = dialogState(dialog);
    // While focusControl is calling SetFocus, the dialog's own WM_SETFOCUS must not redirect the
    // focus it is giving.
    if (s && s->focusing)
        return true;
    HWND focus = s && s->savedFocus && IsWindow(s->savedFocus) && IsChild(dialog, s->savedFocus)
                     ? s->savedFocus
                     : firstTabItem(dialog);
    // Restored focus does not move the default frame.
    if (focus)
        focusControl(dialog, focus, false);
    return focus != nullptr;
}

} // namespace

DialogState* dialogState(HWND dialog) {
    auto& all = states();
    auto it = all.find(dialog);
    // A stale entry for a destroyed window is treated as absent.
    return it == all.end() || !IsWindow(dialog) ? nullptr : &it->second;
}

DialogState& addDialogState(HWND dialog) {
    auto& all = states();
    // Entries of dead windows are pruned on each addition; an existing entry for the same handle
    // is returned unchanged.
    std::erase_if(all, [](const auto& entry) { return !IsWindow(entry.first); });
    return all[dialog];
}

void removeDialogState(HWND dialog) {
    states().erase(dialog);
}

LRESULT dialogCode(HWND control, const MSG* msg) {
    // Without a message, both wParam and lParam are 0.
    return SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void focusControl(HWND dialog, HWND control, bool moveDefault) {
    if (!control)
        return;
    const LRESULT code = dialogCode(control);
    // Selected before the focus arrives, so that a selection the dialog makes when it hears
    // EN_SETFOCUS stands.
    if (code & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    if (DialogState* s = dialogState(dialog))
        s->focusing = true;
    SetFocus(control);
    if (DialogState* s = dialogState(dialog))
        s->focusing = false;
    // The focus given back (the dialog's WM_SETFOCUS and activation) leaves the default alone.
    if (!moveDefault || !IsWindow(control))
        return;
    // The default frame moves to a push button that takes the focus, and back when it leaves:
    // the control that has it now is asked again, then the dialog for its default, then the
    // other buttons.
    const LRESULT now = dialogCode(control);
    // Asked through the dialog's procedure, so an application's own DM_GETDEFID answer is
    // respected.
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    const HWND defButton = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
    for (HWND c : dialogControls(dialog)) {
        const LRESULT cc = c == control ? now : dialogCode(c);
        // Only push buttons take part; owner-drawn buttons are never restyled.
        if (!(cc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) || (styleOf(c) & BS_TYPEMASK) == BS_OWNERDRAW)
            continue;
        const bool pushButtonFocused = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
        // When focus lands on a push button it alone gets the frame; otherwise the dialog's
        // default gets it back. Focus on Cancel frames Cancel and clears OK; focus on an edit
        // frames OK again.
        const bool shouldBeDefault = pushButtonFocused ? c == control : c == defButton;
        if (shouldBeDefault && (cc & DLGC_UNDEFPUSHBUTTON))
            SendMessageW(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (!shouldBeDefault && (cc & DLGC_DEFPUSHBUTTON))
            SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

std::vector<HWND> dialogControls(HWND dialog) {
    std::vector<HWND> out;
    // Depth first in z-order: the children of a nested control parent follow it directly.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
        if (GetWindowLongW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            const auto inner = dialogControls(c);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

} // namespace pal::ctl

using namespace pal::ctl;

namespace pal::win {

DialogTemplateSet::DialogTemplateSet(const DialogTemplate* templates, std::size_t count)
    : templates_(templates) {
    std::lock_guard lock(templatesMutex);
    // The set keeps only a pointer, so the array must outlive it.
    templateSets().push_back({templates, count});
}

DialogTemplateSet::~DialogTemplateSet() {
    std::lock_guard lock(templatesMutex);
    // Every entry with the same array pointer is removed, including one registered by another set
    // with that array.
    std::erase_if(templateSets(), [this](const TemplateSet& s) { return s.templates == templates_; });
}

const DialogTemplate* findDialogTemplate(WORD id) {
    std::lock_guard lock(templatesMutex);
    // When ids repeat, the set registered first wins.
    for (const TemplateSet& s : templateSets()) {
        for (size_t i = 0; i < s.count; ++i) {
            if (s.templates[i].id == id)
                return &s.templates[i];
        }
    }
    return nullptr;
}

HWND createDialog(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
    return build(t, owner, proc, param, false);
}

INT_PTR dialogBox(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
    if (owner)
        owner = GetAncestor(owner, GA_ROOT);
    // The owner is disabled before the dialog is made, as the platform does: it has given up
    // its focus and any capture before the dialog hears its first message.
    const bool disables = owner && IsWindowEnabled(owner);
    if (disables)
        EnableWindow(owner, FALSE);
    const HWND dialog = build(t, owner, proc, param, true);
    if (!dialog) {
        if (disables)
            EnableWindow(owner, TRUE);
        return -1;
    }
    // Only an owner this call disabled is passed on, so an owner that was already disabled stays
    // disabled afterwards.
    return runModal(dialog, owner, disables ? owner : nullptr);
}

void beginModal(HWND dialog, HWND disabledOwner) {
    // If the caller disabled no owner, the dialog's owner is disabled here, but only if it was
    // enabled; an owner already disabled is not recorded and will not be enabled.
    const HWND owner = disabledOwner ? disabledOwner : GetWindow(dialog, GW_OWNER);
    if (!dialogState(dialog) || !owner)
        return;
    if (!disabledOwner) {
        if (!IsWindowEnabled(owner))
            return;
        EnableWindow(owner, FALSE);
    }
    if (DialogState* s = dialogState(dialog))
        s->disabledOwner = owner;
}

void endModal(HWND dialog) {
    DialogState* s = dialogState(dialog);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    // Cleared before enabling, so a second call or EndDialog cannot enable the owner twice.
    if (s && s->disabledOwner) {
        const HWND disabled = s->disabledOwner;
        s->disabledOwner = nullptr;
        EnableWindow(disabled, TRUE);
    }
    // Activation returns to the owner only if the dialog still holds it.
    if (owner && GetActiveWindow() == dialog)
        SetActiveWindow(owner);
}

SIZE dialogBaseUnits(HWND dialog) {
    const DialogState* s = dialogState(dialog);
    // A window without dialog state gets the units of the stock GUI font.
    return s ? s->units : unitsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

} // namespace pal::win

namespace {

const pal::win::DialogTemplate* templateNamed(LPCWSTR name) {
    // Only integer ids are looked up; a string name fails with ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const auto* t = pal::win::findDialogTemplate(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    if (!t)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return t;
}

} // namespace

// The instance is ignored; the template is found by id among the registered sets.
HWND CreateDialogParamW(HINSTANCE, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const auto* t = templateNamed(templateName);
    return t ? pal::win::createDialog(*t, owner, proc, param) : nullptr;
}

INT_PTR DialogBoxParamW(HINSTANCE, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const auto* t = templateNamed(templateName);
    return t ? pal::win::dialogBox(*t, owner, proc, param) : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* s = dialogState(dialog);
    if (!s) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The window is only hidden, not destroyed; runModal sees ended and destroys it.
    s->result = result;
    s->ended = true;
    // The owner first: hiding the active dialog passes activation on, and only an enabled
    // owner can take it.
    if (const HWND owner = s->disabledOwner) {
        s->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // WM_NULL makes a waiting GetMessageW return.
    PostMessageW(dialog, WM_NULL, 0, 0); // wakes the modal loop
    return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC))) {
        // Cleared before each call so a procedure that sets no result never returns a stale one.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        // The procedure's answer to WM_INITDIALOG always stands, even when zero, so the default
        // branch below handles it only when there is no procedure.
        if (handled || message == WM_INITDIALOG)
            return answersDirectly(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
        if (!IsWindow(dialog))
            return 0;
    }
    DialogState* s = dialogState(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Posts a Cancel click unless a Cancel button exists and is disabled; lParam is its handle
        // or null.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            saveFocus(dialog);
        // A dialog without a control to focus keeps the keyboard itself, as any window does.
        else if (!restoreFocus(dialog) && !HIWORD(wParam) && GetFocus() != dialog)
            SetFocus(dialog);
        return 0;
    case WM_SETFOCUS:
        restoreFocus(dialog);
        return 0;
    case WM_KILLFOCUS:
        return 0;
    case DM_GETDEFID:
        // A dialog without a default button names OK, as Enter then commands it.
        return MAKELONG(s && s->defId ? s->defId : IDOK, DC_HASDEFID);
    case DM_SETDEFID:
        setDefaultButton(dialog, static_cast<WORD>(wParam));
        return TRUE;
    case DM_REPOSITION:
        return 0;
    case WM_NEXTDLGCTL: {
        HWND next = nullptr;
        // A nonzero LOWORD(lParam) means wParam is the control itself; otherwise a nonzero wParam
        // moves to the previous tab item.
        if (LOWORD(lParam))
            next = reinterpret_cast<HWND>(wParam);
        else
            next = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (next)
            focusControl(dialog, next);
        return 0;
    }
    case WM_SETFONT:
        if (s)
            s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return defaultControlColor(message);
    case WM_ERASEBKGND:
        paintDialogBackground(dialog, reinterpret_cast<HDC>(wParam));
        // 1 reports the background erased.
        return 1;
    case WM_NCDESTROY:
        // The template font is freed and the state dropped before DefWindowProcW finishes the
        // destruction.
        if (s && s->templateFont)
            DeleteObject(s->templateFont);
        removeDialogState(dialog);
        break;
    default:
        break;
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect || !dialogState(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const SIZE base = dialogState(dialog)->units;
    auto scale = [](LONG v, LONG mul, LONG div) {
        // Rounds half away from zero in 64 bits: -10 units at width 7 give (-70-2)/4 = -18.
        return static_cast<LONG>((static_cast<long long>(v) * mul + (v >= 0 ? div / 2 : -div / 2)) / div);
    };
    rect->left = scale(rect->left, base.cx, 4);
    rect->right = scale(rect->right, base.cx, 4);
    rect->top = scale(rect->top, base.cy, 8);
    rect->bottom = scale(rect->bottom, base.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // The system font's average width and height.
    return static_cast<LONG>(MAKELONG(8, 16));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND control = GetDlgItem(dialog, id);
    // 0 when there is no such control, the same as a control answering 0.
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    const HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // A missing control leaves an empty string in any usable buffer.
        if (buffer && size > 0)
            buffer[0] = L'\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::wstring text =
        isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(static_cast<unsigned>(value));
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    const HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    const std::wstring text = textOf(control);
    size_t i = 0;
    // Accepts spaces or tabs, a sign only when signed, at least one digit, more spaces or tabs,
    // and nothing else. "  -42 " signed gives 0xFFFFFFD6 with translated TRUE; "12a" or "+5"
    // unsigned give 0.
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    const size_t digits = i;
    long long value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i++] - L'0');
        // Stops as soon as the value exceeds 32 bits, so long inputs cannot overflow.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    // i equal to digits means no digit followed the sign.
    if (i == digits || i != text.size())
        return 0;
    if (negative)
        value = -value;
    // Signed accepts -2147483648 but not 2147483648.
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : value > 0xFFFFFFFFLL)
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    // TRUE whenever the control exists, whatever it did with the message.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // 0, unchecked, when there is no such control.
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    // A reversed range is swapped: 1003 to 1001 covers 1001 to 1003.
    if (first > last)
        std::swap(first, last);
    bool found = false;
    // Only direct children are checked or unchecked; TRUE only if the id to check lies in the
    // range.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        if (id < first || id > last)
            continue;
        SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        found |= id == check;
    }
    return found ? TRUE : FALSE;
}

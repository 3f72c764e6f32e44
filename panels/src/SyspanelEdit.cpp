/*
 * An edit field on the system panel holding a SysPanelValue: a real number, an index into the
 * active document's variables, and the shown text. GetValue reads the window text as either a
 * number or a variable name, creating the variable inside an undo block when needed. readNumber
 * applies the kWide, kNotNegative and kPositive rules. Commit passes the result to the document as
 * the parameter named m_name, and focus loss, deselection and spin changes lead into it.
 * OnApplicationEvent refreshes the value from that parameter while the user is not typing.
 */
#include "panels/SyspanelEdit.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/NumericEdit.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/View.h"
#include "panels/SyspanelEditCtrl.h"
#include "panels/SystemPanelParameters.h"
#include "win/numbers.h"
#include "xtp/CommandBar.h"
#include "xtp/PaintManager.h"

#include <cmath>

namespace {

// String resource ids: the undo block's text in GetValue and the warning shown when a variable is
// refused.
constexpr UINT kCreateVariableUndoText = 210;
constexpr UINT kVariableRefused = 125;
// Passed to FONT_STYLE::GetSizeFromPage for the default FontSize value.
constexpr int kSystemPanelFontTarget = 8;

// Strips spaces and tabs at both ends, so "  x1 \t" gives "x1"; text that is all blanks gives an
// empty string.
std::wstring syspanelEditTrimmed(const CString& text) {
    std::wstring s(text.GetString());
    const auto first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

} // namespace

// A comma counts as the decimal point, so "2,5" reads as 2.5; _wtof yields 0 when no number starts
// the text.
double CSyspanelEdit::ReadEditNumber(const CString& text) {
    CString points = text;
    points.Replace(L',', L'.');
    return _wtof(points);
}

// True only for text IsNumericEx accepts whose read value is infinity or NaN.
bool CSyspanelEdit::IsNonFiniteNumber(const CString& text) {
    return IsNumericEx(text) && !std::isfinite(ReadEditNumber(text));
}

CSyspanelEdit::CSyspanelEdit(const wchar_t* name, int flags, double spinStep, int settingsId1,
                             int settingsId2)
    : m_name(name != nullptr ? name : L""), m_flags(flags), m_spinStep(spinStep), m_settingsId1(settingsId1),
      m_settingsId2(settingsId2) {
    // 80 pixels at 96 DPI for kWide fields, otherwise 46, scaled to the screen.
    SetWidth(CXTPDpi::ScaleX((flags & kWide) != 0 ? 80 : 46));
    ShowSpinButtons(TRUE);
}

// Makes the edit window a CSyspanelEditCtrl, which GetSyspanelEditCtrl and the spin and show
// handlers depend on.
CXTPControlEditCtrl* CSyspanelEdit::CreateEditCtrl() {
    return new CSyspanelEditCtrl(this);
}

CSyspanelEditCtrl* CSyspanelEdit::GetSyspanelEditCtrl() const {
    return dynamic_cast<CSyspanelEditCtrl*>(m_pEdit);
}

CDvw32Doc* CSyspanelEdit::GetActiveDocument() const {
    CFrameWnd* frame = GetControlFrame(this);
    return frame != nullptr ? DVGetActiveDoc(frame->GetSafeHwnd()) : nullptr;
}

// std::nullopt for a null document or a negative or out-of-range index; otherwise the variable at
// that index.
std::optional<Dravik::Variable> CSyspanelEdit::variableAt(CDvw32Doc* document, int index) const {
    if (document == nullptr || index < 0)
        return std::nullopt;
    const auto& variables = document->Cont2D()->GetVariables();
    if (static_cast<std::size_t>(index) >= variables.size())
        return std::nullopt;
    return variables[static_cast<std::size_t>(index)];
}

// A FontSize field's default comes from the active document's page; every other field, and
// FontSize without a document, uses g_fDefaultCtrlValue.
std::wstring CSyspanelEdit::GetDefaultText() const {
    if (m_name == L"FontSize")
        if (CDvw32Doc* document = GetActiveDocument())
            return GetDefaultEditString(
                FONT_STYLE::GetSizeFromPage(document->Cont2D()->GetPageStatus(-1), kSystemPanelFontTarget));
    return GetDefaultEditString(g_fDefaultCtrlValue);
}

// Either default counts, so the generic default shown in a FontSize field is still recognised.
bool CSyspanelEdit::IsDefaultText(const CString& text) const {
    return text == GetDefaultText().c_str() || text == GetDefaultEditString(g_fDefaultCtrlValue).c_str();
}

// A variable index shows the variable's name or expression; an index the document no longer has
// shows "0" and is cleared. The sentinel shows the default text, and anything else the formatted
// number, as its magnitude when unsigned.
void CSyspanelEdit::RedrawText() {
    CDvw32Doc* document = GetActiveDocument();
    std::wstring text;
    if (m_value.Variable >= 0) {
        if (const auto variable = variableAt(document, m_value.Variable)) {
            text = FORMULA::GetNameOrExpression(*variable);
        } else {
            text = L"0";
            m_value.Variable = -1;
        }
    } else if (m_value.Real == GetSentinel()) {
        text = GetDefaultText();
    } else {
        text = CDockFormEdit::FloatFormat(m_signed ? m_value.Real : std::abs(m_value.Real), m_precision,
                                          document);
    }
    SetEditText(text.c_str());
    // A narrow field shows the start of what it holds, not where the last typing ended.
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr && ::GetFocus() != m_pEdit->m_hWnd)
        m_pEdit->SetSel(0, 0);
}

void CSyspanelEdit::Reset() {
    m_value = SysPanelValue{};
    SetEditText(L"");
}

// Taken only for the active document of this control's frame; the integer field is not copied.
void CSyspanelEdit::SetValue(Dravik::DVDocument* document, const SysPanelValue& value) {
    if (!IsActiveDocumentOf(this, document))
        return;
    m_value.Text = value.Text;
    m_value.Real = value.Real;
    m_value.Variable = value.Variable;
    RedrawText();
}

const SysPanelValue* CSyspanelEdit::GetValue() {
    // Set for the whole call and cleared on every return by Done, so OnKillFocus, for example when
    // the warning box takes focus, neither rewrites the text nor commits while parsing runs.
    m_parsing = true;
    struct Done {
        bool& parsing;
        ~Done() { parsing = false; }
    } done{m_parsing};

    textFromWindow();
    CString text = GetEditText();
    m_value.Text = text.GetString();
    // In a kWide field the default text reads as empty and a sentinel value as 0.
    if ((m_flags & kWide) != 0) {
        if (IsDefaultText(text))
            text.Empty();
        if (m_value.Real == GetSentinel())
            m_value.Real = 0.0;
    }
    if (IsNumericEx(text)) {
        m_value.Variable = -1;
    } else if (CDvw32Doc* document = GetActiveDocument()) {
        // A text of spaces alone names nothing: it is taken as empty.
        const std::wstring name = syspanelEditTrimmed(text);
        // Text still naming the linked variable returns at once, creating nothing.
        if (const auto variable = variableAt(document, m_value.Variable);
            variable && FORMULA::GetNameOrExpression(*variable) == name)
            return &m_value;
        Dravik::DVDocument* content = document->Cont2D();
        const int previous = m_value.Variable;
        int result = 0;
        int created = -1;
        {
            // The block opened here is closed here, whatever the kernel answers: left open,
            // every later change would join it and Undo would stay refused.
            struct Block {
                Dravik::DVDocument* content;
                bool opened;
                ~Block() {
                    if (opened)
                        content->end_undo_block();
                }
            } block{content, content->GetUndoMode() == 0};
            if (block.opened)
                content->start_undo_block(0, kCreateVariableUndoText, false, false);
            if (!name.empty()) {
                double value = m_value.Real;
                // A result of 1 or more is success: created is the new index and value the
                // evaluated number.
                result = content->create_real_var(name, created, value, 0);
                if (result >= 1)
                    m_value.Real = value;
            }
        }
        // An empty name unlinks, so the text is read as a number below. A failure keeps the
        // previous link or -1, and only a result of exactly 0 shows the warning.
        m_value.Variable = name.empty() ? -1 : created;
        if (!name.empty() && result < 1) {
            m_value.Variable = previous < 0 ? -1 : previous;
            if (result == 0)
                DVMessageBox::Show(DVLoadString(kVariableRefused).c_str(), MB_OK | MB_ICONWARNING);
        }
        // Redrawing shows the variable's stored form, and that text becomes the value's text.
        RedrawText();
        text = GetEditText();
        m_value.Text = text.GetString();
    }
    if (m_value.Variable == -1)
        readNumber(text);
    return &m_value;
}

// Unsigned fields re-apply the stored sign: stored -3 with text "5" gives -5. A zero in a kWide
// field becomes 0 only if the text contains '0'; empty text gives the sentinel, shown as the
// default. kNotNegative lifts negatives to 0, and kPositive turns anything below 1e-6, such as
// 0.0000001, into 1.0.
void CSyspanelEdit::readNumber(const CString& text) {
    double number = ReadEditNumber(text);
    if (!std::isfinite(number)) {
        // No parameter holds it: the value stays and the edit shows it again.
        MessageBeep(static_cast<UINT>(-1));
        RedrawText();
        m_value.Text = GetEditText().GetString();
        return;
    }
    if (!m_signed && m_value.Real < -1e-10)
        number = -number;
    if (number != 0.0)
        m_value.Real = number;
    else if ((m_flags & kWide) != 0)
        m_value.Real = text.Find(L'0') >= 0 ? 0.0 : GetSentinel();
    else
        m_value.Real = 0.0;
    if ((m_flags & kNotNegative) != 0 && m_value.Real < 0.0)
        m_value.Real = 0.0;
    if ((m_flags & kPositive) != 0 && m_value.Real < 1e-6)
        m_value.Real = 1.0;
}

// Only from another CSyspanelEdit following the same active document; the shown text is copied
// too.
void CSyspanelEdit::CopyValueFrom(const IDataExchange& source) {
    const auto* other = dynamic_cast<const CSyspanelEdit*>(&source);
    if (other == nullptr || other == this || other->GetActiveDocument() != GetActiveDocument())
        return;
    m_value.Real = other->m_value.Real;
    m_value.Variable = other->m_value.Variable;
    m_value.Text = other->m_value.Text;
    SetEditText(other->GetEditText());
}

// The constructor restores the configuration and Copy the base state; value, precision and sign
// are carried across by hand after that.
CXTPControl* CSyspanelEdit::Clone(BOOL bRecursive) {
    auto* copy = new CSyspanelEdit(m_name.c_str(), m_flags, m_spinStep, m_settingsId1, m_settingsId2);
    copy->Copy(this, bRecursive);
    copy->m_value = m_value;
    copy->m_precision = m_precision;
    copy->m_signed = m_signed;
    return copy;
}

// Skipped while the edit window has focus, so typing is not overwritten; only a Real parameter is
// taken.
void CSyspanelEdit::OnApplicationEvent(int, ApplicationEventArgs& args) {
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr && ::GetFocus() == m_pEdit->m_hWnd)
        return;
    CDvw32Doc* document = DocumentToFollow(*this, args);
    if (document == nullptr || IsOwnPropertiesChange(args))
        return;
    std::optional<dveval::VariantParameter> value = GetParameterValue(document, m_name);
    const auto* real = value ? value->get<dveval::VariantParameter::Real>() : nullptr;
    if (real == nullptr)
        return;
    m_value.Real = real->Value;
    m_value.Variable = real->Variable;
    RedrawText();
    m_value.Text = GetEditText().GetString();
}

// Nothing happens with no window, while the control is selected or when the text is unmodified.
// From here on, Unmark clears the modified flag on every path, m_noCommit included, so one change
// commits at most once.
void CSyspanelEdit::Commit() {
    CXTPControlEditCtrl* edit = GetEditCtrl();
    if (edit == nullptr || edit->m_hWnd == nullptr || GetSelected() || !edit->GetModify())
        return;
    struct Unmark {
        CXTPControlEditCtrl* edit;
        ~Unmark() {
            if (edit->m_hWnd != nullptr)
                edit->SetModify(FALSE);
        }
    } unmark{edit};
    if (m_noCommit)
        return;
    // The value belongs to the command of this edit's own frame; another main window's
    // command must not hear of it.
    CFrameWnd* frame = GetControlFrame(this);
    CDvw32Doc* document = frame != nullptr ? DVGetActiveDoc(frame->GetSafeHwnd()) : nullptr;
    if (document == nullptr)
        return;
    textFromWindow();
    if (IsNonFiniteNumber(GetEditText())) {
        MessageBeep(static_cast<UINT>(-1));
        RedrawText();
        return;
    }
    // While the document runs a command, the frame gets a WM_COMMAND with this control's id
    // instead of the value.
    if (document->IsInCommand()) {
        frame->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetID()), 0);
        return;
    }
    const SysPanelValue* value = GetValue();
    dvtypes::Units& units = dvtypes::Units::Instance();
    // Keeps the low 30 bits of the current unit's index.
    const auto unit = static_cast<std::uint32_t>(units.GetIndexFor(units.GetUnit(-1))) & 0x3FFFFFFFu;
    SetParameterValue(document, m_name, dveval::RealValue{value->Real, value->Variable, unit});
}

// Keeps the text on entry so a kWide field left empty gets it back, and clears a default so typing
// starts in an empty field.
void CSyspanelEdit::OnSetFocus(HWND) {
    textFromWindow();
    m_savedText = GetEditText();
    if ((m_flags & kWide) != 0 && IsDefaultText(m_savedText))
        SetEditText(L"");
}

// A clamped field left with a number its rule would change shows the default text instead. Commit
// follows the base handling.
void CSyspanelEdit::OnKillFocus(HWND hwndNew) {
    if (!m_parsing) {
        textFromWindow();
        const CString text = GetEditText();
        if ((m_flags & kWide) != 0 && text.IsEmpty()) {
            SetEditText(m_savedText);
        } else if ((m_flags & (kNotNegative | kPositive)) != 0 && IsNumericEx(text)) {
            double number = ReadEditNumber(text);
            if (!m_signed && number < -1e-10)
                number = -number;
            if (((m_flags & kNotNegative) != 0 && number < 0.0) ||
                ((m_flags & kPositive) != 0 && number < 1e-6))
                SetEditText(GetDefaultText().c_str());
        }
    }
    CXTPControlEdit::OnKillFocus(hwndNew);
    // Leaving the edit for good ends the entry, also when the bar never selected the control.
    if (!m_parsing)
        Commit();
}

void CSyspanelEdit::OnEditChanged() {
    CXTPControlEdit::OnEditChanged();
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr)
        m_pEdit->SetModify(TRUE);
}

// Deselection commits unless the pointer is still over the control, for example when clicking
// inside it.
BOOL CSyspanelEdit::OnSetSelected(int bSelected) {
    const BOOL changed = CXTPControlEdit::OnSetSelected(bSelected);
    if (changed && bSelected == 0 && m_pParent != nullptr && m_pParent->m_hWnd != nullptr) {
        CPoint pointer;
        ::GetCursorPos(&pointer);
        m_pParent->ScreenToClient(&pointer);
        if (!m_rcControl.PtInRect(pointer))
            Commit();
    }
    return changed;
}

// m_noCommit holds for the base execution and is cleared after it, so a Commit reached from there
// only clears the modified flag.
void CSyspanelEdit::OnExecute() {
    m_noCommit = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_noCommit};
    CXTPControlEdit::OnExecute();
}

void CSyspanelEdit::Draw(CDC* pDC) {
    CXTPControlEdit::Draw(pDC);
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr)
        m_pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void CSyspanelEdit::OnShowWindow(BOOL bShow) {
    CXTPControlEdit::OnShowWindow(bShow);
    if (CSyspanelEditCtrl* edit = GetSyspanelEditCtrl(); bShow && edit != nullptr && edit->m_hWnd != nullptr)
        edit->CreateEdit();
}

// Steps times direction: three steps with direction -1 gives -3.
void CSyspanelEdit::NotifySpinChanged(int count, int direction) {
    if (CSyspanelEditCtrl* edit = GetSyspanelEditCtrl(); edit != nullptr && edit->m_hWnd != nullptr)
        edit->SpinAction(count * direction);
}

// The number a spin starts from. It follows GetValue's reading without changing m_value and
// evaluates a new name with kEvaluateOnly. A zero in a kWide FontSize field without '0' in its
// text starts from the page's font size.
double CSyspanelEdit::GetSpinBaseValue() const {
    CString text = m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr ? [this] {
        CString window;
        m_pEdit->GetWindowText(window);
        return window;
    }()
                                                                    : GetEditText();
    double stored = m_value.Real;
    if ((m_flags & kWide) != 0) {
        if (IsDefaultText(text))
            text.Empty();
        if (stored == GetSentinel())
            stored = 0.0;
    }
    CDvw32Doc* document = GetActiveDocument();
    if (!IsNumericEx(text) && document != nullptr) {
        const std::wstring name = syspanelEditTrimmed(text);
        if (const auto variable = variableAt(document, m_value.Variable);
            variable && FORMULA::GetNameOrExpression(*variable) == name)
            return variable->value;
        if (!name.empty()) {
            int index = m_value.Variable;
            double value = stored;
            if (document->Cont2D()->create_real_var(name, index, value, Dravik::DVDocument::kEvaluateOnly) <
                1)
                index = m_value.Variable;
            if (index >= 0)
                return value;
        }
    }
    double number = ReadEditNumber(text);
    if (!m_signed && stored < -1e-10)
        number = -number;
    if (number == 0.0 && (m_flags & kWide) != 0)
        number =
            text.Find(L'0') >= 0 || m_name != L"FontSize" || document == nullptr
                ? 0.0
                : FONT_STYLE::GetSizeFromPage(document->Cont2D()->GetPageStatus(-1), kSystemPanelFontTarget);
    if ((m_flags & kNotNegative) != 0 && number < 0.0)
        number = 0.0;
    if ((m_flags & kPositive) != 0 && number < 1e-6)
        number = 1.0;
    return number;
}

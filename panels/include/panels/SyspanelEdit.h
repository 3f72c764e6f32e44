// The numeric edit of the system panel (level, priority, font size) and of the manipulator
// panels: it shows a real value or the name of one of the drawing's variables, takes a number,
// a name or an expression, and steps its value with spin buttons or a list of values.
#pragma once

#include "DravikKernel/DVDocument.h"
#include "pal/visibility.h"
#include "panels/DataExchange.h"

#include <optional>
#include <string>

DV_EXPORTS_BEGIN

class CSyspanelEditCtrl;

class CSyspanelEdit : public dvui::SystemPanelControlBase<CXTPControlEdit> {
public:
    // Bits of the edit's flags.
    static constexpr int kWide = 1;        // a wide field that may show the default text
    static constexpr int kSentinel255 = 2; // 255, not 99999, stands for "no value"
    static constexpr int kPositive = 4;    // the value must be above 0
    static constexpr int kNotNegative = 8; // the value must not be below 0

    // The name of the document parameter the edit writes (empty for a manipulator's edit), its
    // flags, the step of its spin buttons (0 or less: 1) and the two ids of the kernel's list
    // of values it offers (-1: none).
    CSyspanelEdit(const wchar_t* name, int flags, double spinStep, int settingsId1 = -1,
                  int settingsId2 = -1);

    const std::wstring& GetName() const { return m_name; }
    int GetEditFlags() const { return m_flags; }
    double GetSpinStep() const { return m_spinStep; }
    int GetSettingsId1() const { return m_settingsId1; }
    int GetSettingsId2() const { return m_settingsId2; }
    double GetPrecision() const { return m_precision; }
    void SetPrecision(double precision) { m_precision = precision; }
    // Unsigned edits show and take the value without its sign.
    bool IsSigned() const { return m_signed; }
    void SetSigned(bool isSigned) { m_signed = isSigned; }
    // The value that stands for "no value": 255 or 99999 by the flags.
    double GetSentinel() const { return (m_flags & kSentinel255) != 0 ? 255.0 : 99999.0; }

    void Reset() override;
    void SetValue(Dravik::DVDocument* document, const SysPanelValue& value) override;
    // Reads what was typed first: a number, a variable's name, or a new variable.
    const SysPanelValue* GetValue() override;
    void CopyValueFrom(const IDataExchange& source) override;
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override;
    // A copy (the ribbon's collapsed tab, say) edits the same parameter and shows the same value.
    CXTPControl* Clone(BOOL bRecursive = FALSE) override;

    // Shows the value again: the variable's name or expression, the default text, or the
    // number.
    void RedrawText();
    // Sends the typed value where it belongs, when the edit window says it was changed.
    void Commit();
    // Steps the value `count` times in `direction`, by the spin settings of the edit window.
    void NotifySpinChanged(int count, int direction) override;

    void OnSetFocus(HWND hwndOld) override;
    void OnKillFocus(HWND hwndNew) override;
    void OnEditChanged() override;
    BOOL OnSetSelected(int bSelected) override;
    void OnExecute() override;
    void Draw(CDC* pDC) override;
    void OnShowWindow(BOOL bShow) override;

    // The document this edit writes to: the active document of its own frame.
    CDvw32Doc* GetActiveDocument() const;
    // The default text the edit shows now: the page's font size for a font-size edit.
    std::wstring GetDefaultText() const;
    bool IsDefaultText(const CString& text) const;
    // The current value as the spin buttons start from it, without changing the edit.
    double GetSpinBaseValue() const;
    CSyspanelEditCtrl* GetSyspanelEditCtrl() const;

    // A typed number as the edits read it: commas are decimal points.
    static double ReadEditNumber(const CString& text);
    // Whether a text reads as a number no parameter can hold (an overflow, "inf").
    static bool IsNonFiniteNumber(const CString& text);

protected:
    CXTPControlEditCtrl* CreateEditCtrl() override;

private:
    void readNumber(const CString& text);
    std::optional<Dravik::Variable> variableAt(CDvw32Doc* document, int index) const;

    std::wstring m_name;
    SysPanelValue m_value;
    int m_flags;
    CString m_savedText;
    double m_spinStep;
    double m_precision = 0.0;
    int m_settingsId1;
    int m_settingsId2;
    bool m_signed = true;
    bool m_parsing = false;
    bool m_noCommit = false;
};

DV_EXPORTS_END

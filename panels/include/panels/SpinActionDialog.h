// The spin settings of a numeric edit: step by the standard step, by a step of the person's, or
// through the edit's list of values.
#pragma once

#include "DravikUI/XTPDialog.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CSpinActionDialog : public CDravikXTPResizeDialog {
public:
    enum { IDD = 1598 };
    // The first of the three mode buttons (modes 0, 1, 2) and the step's edit box.
    static constexpr UINT kFirstMode = 1490;
    static constexpr UINT kStepEdit = 102;

    CSpinActionDialog(int mode, double step, CWnd* parent = nullptr);

    int GetMode() const { return m_mode; }
    double GetStep() const { return m_step; }

    BOOL OnInitDialog() override;
    // Takes the mode and the step; a step that is not a finite number above 0 is refused with
    // a beep and the dialog stays.
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void enableStep();

    int m_mode;
    double m_step;
};

DV_EXPORTS_END

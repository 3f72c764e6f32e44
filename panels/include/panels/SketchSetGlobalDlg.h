// The check-list the kernel asks for when a sketch set's global values are chosen: one row per
// value, ticked or not; OK writes the ticks into the caller's flags.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "afx/listctrl.h"
#include "pal/visibility.h"

#include <vector>

DV_EXPORTS_BEGIN

class CSketchSetGlobalDlg : public CDravikDialog {
public:
    enum { IDD = 20694 };
    static constexpr UINT kList = 1033;
    static constexpr UINT kTickAll = 2156;
    static constexpr UINT kClearAll = 2157;
    // The string whose width the first column takes.
    static constexpr UINT kWidestCaption = 1794;

    explicit CSketchSetGlobalDlg(std::vector<SketchSetGlobalRow>* rows, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Each row's flag takes its item's tick; then the dialog ends with OK.
    void OnOK() override;

protected:
    // The list is held as a list object of the dialog's own, so its items are reached through it.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void tickAll(bool ticked);

    std::vector<SketchSetGlobalRow>* m_rows;
    CListCtrl m_list;
};

DV_EXPORTS_END

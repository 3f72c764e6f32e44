// The small modal dialog in which a person gives a ribbon item (a tab, a group, a control) a new
// caption, or edits another one-line text of it.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

constexpr UINT XTP_IDD_RIBBONCUSTOMIZE_RENAME = 9480;
constexpr UINT XTP_IDC_RIBBONCUSTOMIZE_NAME = 9481;

class CXTPRibbonRenameDialog : public CDialog {
    DECLARE_DYNAMIC(CXTPRibbonRenameDialog)
public:
    explicit CXTPRibbonRenameDialog(CWnd* pParent = nullptr);

    // The text shown when the dialog opens, and the one taken on OK.
    CString m_strName;

    BOOL OnInitDialog() override;
    void OnOK() override;
};

DV_EXPORTS_END

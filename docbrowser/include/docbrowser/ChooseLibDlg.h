// The choice of one library among every library that a configuration holds directly, each row
// "library (configuration)"; OK hands the chosen one back, none when no row was chosen.
#pragma once

#include "afx/controls.h"
#include "pal/visibility.h"
#include "xtp/ResizeDialog.h"

DV_EXPORTS_BEGIN

namespace DocumentsMenu {
class ILibrary;
}

class CChooseLibDlg : public CXTPResizeDialog {
public:
    static constexpr UINT kTemplateId = 202;
    static constexpr UINT kListId = 1033;
    explicit CChooseLibDlg(CWnd* parent);
    ~CChooseLibDlg() override;

    // The library of the row selected when OK was pressed; null before, or without a row.
    DocumentsMenu::ILibrary* GetLibrary() const { return m_library; }
    CListBox& GetList() { return m_list; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CListBox m_list;
    DocumentsMenu::ILibrary* m_library = nullptr;
    HICON m_icon = nullptr; // owned
};

DV_EXPORTS_END

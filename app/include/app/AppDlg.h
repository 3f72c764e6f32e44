// The applications dialog: the add-ons the program knows, with their modules and states; from
// it a person deletes an add-on, starts one now or changes how one starts.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "afx/listctrl.h"
#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CDVBaseApplication;
namespace dvaux {
struct ApplicationIniFileEntry;
}

class CDVAppDlg : public CDravikDialog {
public:
    static constexpr UINT IDD = 1563;
    static constexpr UINT kList = 1267;
    static constexpr UINT kAdd = 1221;
    static constexpr UINT kDelete = 1134;
    static constexpr UINT kProperties = 1135;
    static constexpr UINT kStartNow = 1517;

    explicit CDVAppDlg(CWnd* parent = nullptr);

    // The add-on of a row; null for none.
    CDVBaseApplication* GetApplication(int row) const;
    int GetSelectedRow() const;
    void SelectRow(int row);
    CListCtrl& GetList() { return m_list; }

    // What the buttons do, for the row selected.
    void AddChosen();
    // Registers the add-on of a description file, lists it selected and keeps it in the
    // applications INI.
    void Add(const dvaux::ApplicationIniFileEntry& entry);
    void DeleteSelected();
    void StartSelected();
    void ShowProperties();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AddRow(CDVBaseApplication& application);
    void UpdateButtons();
    void Layout(int width, int height);

    CListCtrl m_list;
    SIZE m_initialSize{};
    SIZE m_clientSize{};
};

// The start mode of one add-on, chosen from the rows its mode allows.
class CAddonProp : public CDravikDialog {
public:
    static constexpr UINT IDD = 1562;
    static constexpr UINT kName = 1159;
    static constexpr UINT kModule = 1158;
    static constexpr UINT kStartMode = 1215;

    CAddonProp(CDVBaseApplication& application, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CDVBaseApplication& m_application;
};

DV_EXPORTS_END

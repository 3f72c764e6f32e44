// A combo box in a command bar: an edit part (unless it is a drop-down list) and a list that
// drops down as a popup bar. A change of the edit text reaches the frame as CBN_EDITCHANGE, a
// chosen item as CBN_SELCHANGE followed by the control's command.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/ControlEdit.h"
#include "xtp/PopupBar.h"

#include <vector>

DV_EXPORTS_BEGIN

class CXTPControlComboBox;

class CXTPControlComboBoxEditCtrl : public CXTPControlEditCtrl {
    DECLARE_DYNAMIC(CXTPControlComboBoxEditCtrl)
public:
    explicit CXTPControlComboBoxEditCtrl(CXTPControl* pControl = nullptr) : CXTPControlEditCtrl(pControl) {}
};

// The dropped-down list: one row per item, the current one marked. A subclass may show the
// items in a window of its own instead (an owner-drawn list box, say): it makes that window
// with CreateListWindow, the combo box keeps the window's items in step with its own, places
// and shows it, and the site's owner-drawing and notification messages for it come back here.
class CXTPControlComboBoxList : public CXTPPopupBar {
    DECLARE_DYNAMIC(CXTPControlComboBoxList)
public:
    explicit CXTPControlComboBoxList(CXTPControlComboBox* pCombo = nullptr);
    ~CXTPControlComboBoxList() override;
    CXTPControlComboBox* GetComboBox() const { return m_pCombo; }
    void SetComboBox(CXTPControlComboBox* pCombo) { m_pCombo = pCombo; }
    // Fills the rows from the combo box's items.
    void Rebuild();

    // The list's own window (a list box whose owner is the site); null while it has none.
    HWND GetListWindow() const { return m_hListWnd; }
    // Makes the list's own window with the site as owner; false when the list shows rows.
    virtual BOOL CreateListWindow(CWnd* pSite);
    void DestroyListWindow();
    // The owner-drawing messages the site received for the list's window.
    virtual void DrawListItem(const DRAWITEMSTRUCT& item);
    virtual void DeleteListItem(const DELETEITEMSTRUCT& item);
    // A list of the same kind for the combo box's copy; null when the copy keeps the rows.
    virtual CXTPControlComboBoxList* CloneList(CXTPControlComboBox* pCombo) const { return nullptr; }

    // A message of a site for the list window of some combo box: handled there and TRUE.
    static BOOL RouteSiteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    // Takes over a window the subclass made as the list's own.
    void AttachListWindow(HWND hWnd);

    CXTPControlComboBox* m_pCombo;
    HWND m_hListWnd = nullptr;
};

class CXTPControlComboBox : public CXTPControlEdit {
    DECLARE_DYNCREATE(CXTPControlComboBox)
public:
    CXTPControlComboBox();
    ~CXTPControlComboBox() override;

    int AddString(LPCWSTR lpszString);
    int InsertString(int nIndex, LPCWSTR lpszString);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void GetLBText(int nIndex, CString& rString) const;
    CString GetLBText(int nIndex) const;
    int FindStringExact(int nStartAfter, LPCWSTR lpszString) const;
    // The first item that begins with the text, ignoring case: searched from after nStartAfter
    // to the end and on from the top, so that every item is looked at. CB_ERR when none.
    int FindString(int nStartAfter, LPCWSTR lpszString) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetCurSel() const { return m_nCurSel; }
    // Selects an item (-1: none); the edit part shows its text. No notification.
    int SetCurSel(int nSelect);

    // A drop-down list has no edit part: only the list chooses.
    void SetDropDownListStyle(BOOL bDropDownListStyle = TRUE);
    BOOL GetDropDownListStyle() const { return m_bDropDownList; }
    void SetDropDownWidth(int nWidth) { m_nDropDownWidth = nWidth; }

    CXTPControlComboBoxList* GetListBox() const { return m_pList; }
    BOOL GetDroppedState() const;
    // Opens or closes the list.
    virtual BOOL ShowDropDown(BOOL bShow = TRUE);
    // The user chose an item in the list.
    virtual void OnSelChanged(int nIndex);
    // While a combo box's own list window is down, Escape pressed anywhere in the program closes
    // it, as the platform's combo box does: TRUE when the message was that key and was taken.
    static BOOL PreTranslateDroppedList(const MSG* pMsg);

    void OnEditChanged() override;
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnShowWindow(BOOL bShow) override;
    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;
    void DoPropExchange(CXTPPropExchange* pPX) override;
    CRect GetDropButtonRect() const;
    CRect GetEditRect() const override;

protected:
    CXTPControlEditCtrl* CreateEditCtrl() override { return new CXTPControlComboBoxEditCtrl(this); }
    // Gives the combo box a list of a subclass's kind, which it owns from then on.
    void SetListBox(CXTPControlComboBoxList* pList);
    void notify(UINT nCode);
    // The list window's choice: the list closes and the item is chosen.
    friend class CXTPControlComboBoxList;
    void listChosen();
    struct Item {
        CString text;
        DWORD_PTR data = 0;
    };
    std::vector<Item> m_items;
    int m_nCurSel = -1;
    BOOL m_bDropDownList = FALSE;
    int m_nDropDownWidth = 0;
    CXTPControlComboBoxList* m_pList = nullptr;
};

DV_EXPORTS_END

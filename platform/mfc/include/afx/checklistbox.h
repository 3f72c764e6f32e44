// A list box whose items each carry a check box: a click on the box or the space bar toggles the
// selected item's mark and tells the parent with CLBN_CHKCHANGE. The list paints itself, so any
// plain list box of a dialog template can be taken over.
#pragma once

#include "afx/controls.h"
#include "pal/visibility.h"

#include <vector>

DV_EXPORTS_BEGIN

constexpr UINT CLBN_CHKCHANGE = 40;

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_AUTO3STATE or BS_3STATE; the automatic styles toggle.
    void SetCheckStyle(UINT nStyle) { m_style = nStyle; }
    UINT GetCheckStyle() const { return m_style; }
    // 0 clear, 1 checked, 2 indeterminate; an index not in the list is ignored (GetCheck answers 0).
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const;
    // A disabled item's mark cannot be changed by the person.
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex) const;
    // The width of the box column at the left of every item, in pixels.
    static constexpr int kBoxColumn = 18;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Mark {
        int check = 0;
        bool enabled = true;
    };
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(m_marks.size()); }
    // Toggles as the style says and tells the parent; nothing for a disabled item.
    void toggle(int index);
    void paint();

    std::vector<Mark> m_marks;
    UINT m_style = 3; // BS_AUTOCHECKBOX
};

DV_EXPORTS_END

// A dock form of the kernel shown expanded in a pane of its own.
#pragma once

#include "docbrowser/Clipart.h"

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CBaseDockFormView;

// An expanded dialog form in a pane of its own, one clipart per form class. The form comes from
// outside after the pane is shown (AttachForm) and goes back the same way (DetachForm); the
// clipart does not own it.
class ExpandedFormClipart : public CClipartView {
public:
    ExpandedFormClipart() = default;
    explicit ExpandedFormClipart(int classId) : m_classId(classId) {}
    ~ExpandedFormClipart() override;

    int GetClassId() const { return m_classId; }
    CBaseDockFormView* GetForm() const { return m_form; }
    // A form held already is let go (destroyed when it owns its window, else reset).
    void AttachForm(CBaseDockFormView* form);
    // The form, hidden and no longer held; null when there was none.
    CBaseDockFormView* DetachForm();

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    bool CreateContent(CXTPDockingPane* pane) override { return true; }
    void DestroyContent() override;
    HWND GetContentWindow() const override;
    void UpdateTitle(CXTPDockingPane* pane) override;

protected:
    // The form takes the client size as far as it can.
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void placeForm();
    void releaseForm();

    CBaseDockFormView* m_form = nullptr;
    int m_classId = 0;
};

// The clipart of the form class; null when none.
ExpandedFormClipart* FindExpandedFormClipart(int classId);
// The clipart of the form class shown: found, its pane shows again; else made in a pane of the
// main frame kept out of the pane lists. Null, with a line in the log, when no pane can be made.
ExpandedFormClipart* ShowExpandedFormClipart(int classId);

DV_EXPORTS_END

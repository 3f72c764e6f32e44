// A PDM reference (work-mix) control in a pane of its own.
#pragma once

#include "docbrowser/Clipart.h"

#include "DravikKernel/UniqueIdentifier.h"

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class DVPDMReferenceControl;

// A PDM reference (work-mix) control in a pane of its own. Its content comes from the PDM
// connection: it goes when the connection ends and is made again when it comes back.
class WorkmixClipart : public CClipartView {
public:
    WorkmixClipart() = default;
    explicit WorkmixClipart(const Dravik::UniqueIdentifier& reference) : m_reference(reference) {}
    ~WorkmixClipart() override;

    const Dravik::UniqueIdentifier& GetReference() const { return m_reference; }
    DVPDMReferenceControl* GetReferenceControl() const { return m_control; }

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    bool IsOrsaPane() const override { return true; }
    // Always true: without a connection, or when the system fails, the pane stays empty.
    bool CreateContent(CXTPDockingPane* pane) override;
    void DestroyContent() override;
    HWND GetContentWindow() const override;
    void UpdateTitle(CXTPDockingPane* pane) override;
    // The icon of the control's current object, when it has one.
    void UpdateIcon(CXTPDockingPane* pane) override;

private:
    DVPDMReferenceControl* m_control = nullptr; // one reference held
    Dravik::UniqueIdentifier m_reference;
};

// The clipart of the reference, found or made, floated in a pane of the main frame at the
// default place. Null for the null reference; a clipart made for it without a pane is not kept,
// one found is answered even when no pane could be made.
WorkmixClipart* OpenWorkmixClipart(const Dravik::UniqueIdentifier& reference);

// The PDM reference cliparts' contents: made again for every one when the connection comes back,
// dropped for those whose windows lie in `frame` when it goes.
void RecreateWorkmixClipartContents();
void DestroyWorkmixClipartContents(CWnd* frame);

DV_EXPORTS_END

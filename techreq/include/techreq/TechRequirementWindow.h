// The technical-requirements pane: the window that hosts the requirements form, follows the
// active document and turns application events into refresh work, which it hands to the form
// in the application's idle time.
#pragma once

#include "techreq/TechRequirementDialog.h"

#include "DravikKernel/ApplicationEvents.h"
#include "DravikUI/DockingPane.h"

#include <memory>

namespace techreq {

class TechRequirementWindow : public Dravik::UI::DockingPaneChildWindow,
                              public TypedApplicationEventListener<514, 529, 768, 773, 772, 790, 778, 515> {
public:
    TechRequirementWindow();
    ~TechRequirementWindow() override;

    void SetDocument(CDvw32Doc* document);
    CDvw32Doc* GetDocument() const { return document_; }
    void StartLeadersCommand();
    void OnIdleUpdate();

    // The hosted form; null before the pane was first attached or shown.
    TechRequirementDialog* GetDialog() const { return dialog_.get(); }
    unsigned GetPendingFlags() const { return pendingFlags_; }
    bool IsPaneVisible() const;

    // The form's column layout is kept with the pane layout.
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    using Dravik::UI::DockingPaneChildWindow::DoPropExchange;
    void OnAttachedToPane(CXTPDockingPane* pane) override;
    void OnShowPane(CXTPDockingPane* pane) override;
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnEditPaste();
    DECLARE_MESSAGE_MAP()

private:
    void ensureDialog();
    // The document changed or went: shown at once when the pane shows, else at the next idle
    // pass after it is shown.
    void documentChanged();

    std::unique_ptr<TechRequirementDialog> dialog_;
    CDvw32Doc* document_ = nullptr;
    unsigned pendingFlags_ = 0;
    bool inCommand_ = false;
    std::wstring settings_;
};

} // namespace techreq

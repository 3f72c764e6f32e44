// The frame's pane commands: each selects (and so shows) the docking pane of its command.
#include "frame/MainFrame.h"

#include "DravikKernel/KernelServices.h"
#include "DravikKernel/View.h"
#include "XTToolkitPro.h"
#include "ribbon/FrameToolsApplication.h"

namespace {

// The panes of these commands have nothing to show of a document whose version the kernel does
// not support.
constexpr UINT kVersionBoundCommands[] = {818, 822, 824};
constexpr UINT kPropertiesCommand = 811;

} // namespace

void CMainFrame::SelectPaneForCommand(UINT id) {
    if (StVersionNotSupported())
        for (const UINT bound : kVersionBoundCommands)
            if (id == bound)
                return;
    // The properties pane is open already: the keyboard goes back to the drawing, so that the
    // person can go on where they were.
    if (id == kPropertiesCommand) {
        FrameToolsApplication* application = FrameToolsApplication::Instance();
        CWnd* properties = application != nullptr ? application->GetPropertiesWindow(false) : nullptr;
        if (properties != nullptr && ::IsWindow(properties->m_hWnd) && properties->IsWindowVisible())
            if (auto* view = dynamic_cast<CDVView*>(GetActiveView()))
                view->SetFocus();
    }
    if (CXTPDockingPane* pane = FindPaneByCommand(id))
        pane->Select();
}

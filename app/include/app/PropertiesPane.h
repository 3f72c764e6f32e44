// The Properties pane: what the person selected in the active drawing, one line a property
// (the element's kind, layer, colour and level), kept up to date as the selection or the
// selected element's properties change.
#pragma once

#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/PaneContent.h"
#include "DravikUI/DockingPane.h"
#include "app/PaneWindowSlots.h"

#include <memory>
#include <string>
#include <vector>

class CDVView;

namespace dvapp {

class PropertiesPane : public Dravik::UI::DockingPaneChildWindow,
                       public ActiveDocumentFollower,
                       public TypedApplicationEventListener<258, 783, 1037> {
public:
    static constexpr int kPaneId = 1007;
    // Its list of lines, a child of its own so that a module's panel may share the pane.
    static constexpr UINT kContentId = 100;

    PropertiesPane();
    ~PropertiesPane() override;

    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override;
    void OnApplicationEvent(int id, ApplicationEventArgs& args) override;

    // The lines the pane shows for what the view selects: none selected says so; one element
    // gives its kind, layer, colour and level.
    static std::vector<std::wstring> DescribeSelection(const CDVView* view);
    // The idle pass: the lines catch up with a change the events did not tell (the kernel's own
    // change of a selected element); nothing is redrawn when they are as shown.
    void OnIdleUpdate();
    const DVPaneContentWindow* GetContent() const { return m_content.get(); }

protected:
    int OnCreate(LPCREATESTRUCTW create);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    const CDVView* shownView() const;
    void refresh();

    CDvw32Doc* m_document = nullptr;
    std::unique_ptr<DVPaneContentWindow> m_content;
};

} // namespace dvapp

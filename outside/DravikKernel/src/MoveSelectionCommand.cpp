// The stand-in kernel's one command that picks objects: moving the selection. While it runs,
// every main frame shows the selection filters of plain drawing elements, and the first
// manipulator panel asks for the offset: a label and two edits, X and Y. Enter in either carries
// the move out by both (the stand-in has no geometry, so the move is only logged); Escape ends
// the command and everything it put on screen leaves with it.
#include "KernelCommands.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/ManipPanel.h"

#include <memory>

namespace dvkernel {
namespace {

constexpr unsigned kMoveSelection = 1738;
constexpr wchar_t kMoveSelectionCommandName[] = L"MoveSelection";
// The filter set of the drawing's plain elements.
constexpr int kMoveSelectionCommandFilterSet = 5;
constexpr UINT kMoveSelectionCommandEnter = 13;
constexpr UINT kMoveSelectionCommandEscape = 27;

CManipPanelProxy* moveSelectionCommandFirstPanel() {
    DravikServerAppProxy* app = DravikServerAppProxy::Instance();
    return app != nullptr ? static_cast<CManipPanelProxy*>(app->GetFrameObjectA()) : nullptr;
}

class MoveRun;

class OffsetEdit : public CDVSysPanelEditImpl {
public:
    OffsetEdit(MoveRun& run, int axis) : m_run(run), m_axis(axis) {}
    void OnCommit(CXTPControl*) override;
    bool OnKey(UINT key, UINT) override;

private:
    MoveRun& m_run;
    int m_axis;
};

class MoveRun {
public:
    MoveRun(CManipPanelProxy* panel, CDvw32Doc* drawing)
        : m_panel(panel), m_x(*this, 0), m_y(*this, 1), m_drawing(drawing),
          m_serial(Dravik::DocumentManager::Instance().GetOpenSerial(drawing)) {
        // The drawing is in the command while it runs: help asks for its topic, and typed codes
        // are the edits' text, not new commands.
        m_drawing->BeginCommand(kMoveSelectionCommandName);
        Dravik::DVDocument* document = drawing->Cont2D();
        showSelectionFilters(kMoveSelectionCommandFilterSet);
        if (m_panel == nullptr)
            return;
        m_panel->AddLabel(&m_label);
        m_panel->SetCaption(&m_label, L"Move by");
        for (OffsetEdit* edit : {&m_x, &m_y}) {
            m_panel->AddEdit(edit);
            m_panel->SetSigned(edit, true);
            m_panel->SetValue(edit, document, 0.0, -1);
        }
        m_panel->Recalculate();
        Focus(m_x);
    }
    ~MoveRun() {
        // The screen controls go before the objects they call back.
        if (m_panel != nullptr)
            m_panel->Clear();
        showSelectionFilters(-1);
        if (m_serial != 0 && Dravik::DocumentManager::Instance().GetOpenSerial(m_drawing) == m_serial &&
            m_drawing->GetCommandName() == kMoveSelectionCommandName)
            m_drawing->EndCommand();
    }

    void Commit(int axis, CDVSysPanelCtrlImpl* edit) {
        double value = 0.0;
        std::int32_t variable = 0;
        if (m_panel != nullptr && m_panel->GetValue(edit, value, variable))
            m_offset[axis] = value;
    }
    void Enter() { DVLog_Write(DVLogInfo, "Moved the selection by %g, %g", m_offset[0], m_offset[1]); }
    void AskToEnd() { m_ending = true; }
    bool Ending() const { return m_ending; }

private:
    void Focus(OffsetEdit& edit) {
        if (m_panel == nullptr)
            return;
        m_panel->SetFocus(&edit);
        m_panel->SetSelection(&edit, 0, -1, false);
    }

    CManipPanelProxy* m_panel;
    CDVSysPanelLabelImpl m_label;
    OffsetEdit m_x, m_y;
    double m_offset[2] = {0.0, 0.0};
    bool m_ending = false;
    CDvw32Doc* m_drawing;
    std::uint64_t m_serial;
};

void OffsetEdit::OnCommit(CXTPControl*) {
    m_run.Commit(m_axis, this);
}

bool OffsetEdit::OnKey(UINT key, UINT) {
    if (key == kMoveSelectionCommandEnter) {
        m_run.Enter();
        return true;
    }
    if (key == kMoveSelectionCommandEscape) {
        // The key arrives inside the edit's own window, which the end destroys: it comes at idle.
        m_run.AskToEnd();
        return true;
    }
    return false;
}

std::unique_ptr<MoveRun>& moveSelectionCommandRunning() {
    static std::unique_ptr<MoveRun> run;
    return run;
}

int runMoveSelection(CDvw32Doc* document) {
    if (moveSelectionCommandRunning() == nullptr)
        moveSelectionCommandRunning() = std::make_unique<MoveRun>(moveSelectionCommandFirstPanel(), document);
    return 1;
}

} // namespace

void registerMoveSelection() {
    // Registered once: a second session start finds the object there and keeps it.
    if (DVCommandContainer::Instance().GetCommand(kMoveSelection) != nullptr)
        return;
    DVCommandContainer::Instance().RegisterCommand(
        new DVDocumentCommand(kMoveSelection, kMoveSelectionCommandName, &runMoveSelection, nullptr, {}),
        kMoveSelection);
}

void endMoveSelectionIfAsked() {
    if (moveSelectionCommandRunning() != nullptr && moveSelectionCommandRunning()->Ending())
        moveSelectionCommandRunning().reset();
}

} // namespace dvkernel

// The stand-in kernel's one command that picks objects: moving the selection. While it runs,
// every main frame shows the selection filters of plain drawing elements; the first manipulator
// panel asks for the offset (X and Y, shown to a hundredth), shows the distance it makes in a
// field that cannot be typed in, and offers a "Copy" box; the second asks for a turn in degrees.
// Enter in an edit moves (or, with Copy ticked, copies) the selected elements by the offset,
// turned about the first one's first point, as one undo step; Escape ends the command and
// everything it put on screen leaves with it.
#include "KernelCommands.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/ManipPanel.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/View.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace dvkernel {
namespace {

constexpr unsigned kMoveSelection = 1738;
constexpr wchar_t kMoveSelectionCommandName[] = L"MoveSelection";
// The filter set of the drawing's plain elements.
constexpr int kMoveSelectionCommandFilterSet = 5;
constexpr UINT kMoveSelectionCommandEnter = 13;
constexpr UINT kMoveSelectionCommandEscape = 27;

// The offsets and the distance show to a hundredth, the turn to a tenth of a degree.
constexpr double kMoveSelectionCommandPrecision = 0.01;
constexpr double kMoveSelectionCommandAnglePrecision = 0.1;

CManipPanelProxy* moveSelectionCommandPanel(bool second) {
    DravikServerAppProxy* app = DravikServerAppProxy::Instance();
    if (app == nullptr)
        return nullptr;
    return static_cast<CManipPanelProxy*>(second ? app->GetFrameObjectB() : app->GetFrameObjectA());
}

// The element moved by the offset after a turn about the pivot; its sizes stay as they are.
Dravik::Element movedElement(Dravik::Element e, double dx, double dy, double degrees, double px, double py) {
    const double turn = degrees * std::numbers::pi / 180.0, c = std::cos(turn), s = std::sin(turn);
    const auto point = [&](std::size_t at) {
        if (at + 1 >= e.coords.size())
            return;
        const double x = e.coords[at] - px, y = e.coords[at + 1] - py;
        e.coords[at] = px + x * c - y * s + dx;
        e.coords[at + 1] = py + x * s + y * c + dy;
    };
    switch (e.kind) {
    case Dravik::ElementKind::Line:
    case Dravik::ElementKind::Polyline:
        for (std::size_t at = 0; at + 1 < e.coords.size(); at += 2)
            point(at);
        break;
    case Dravik::ElementKind::Arc:
        if (e.coords.size() > 3)
            e.coords[3] += degrees;
        point(0);
        break;
    case Dravik::ElementKind::Circle:
    case Dravik::ElementKind::Text:
        point(0);
        break;
    case Dravik::ElementKind::Picture:
        // A picture stays upright: it goes where its corner goes.
        if (e.coords.size() == 4) {
            const double width = e.coords[2] - e.coords[0], height = e.coords[3] - e.coords[1];
            point(0);
            e.coords[2] = e.coords[0] + width;
            e.coords[3] = e.coords[1] + height;
        }
        break;
    default: // the sheet's frame and title block stay with the sheet
        break;
    }
    return e;
}

class MoveRun;

// An edit of the command: axis 0 and 1 the offset, 2 the turn.
class OffsetEdit : public CDVSysPanelEditImpl {
public:
    OffsetEdit(MoveRun& run, int axis) : m_run(run), m_axis(axis) {}
    void OnCommit(CXTPControl*) override;
    bool OnKey(UINT key, UINT) override;

private:
    MoveRun& m_run;
    int m_axis;
};

class CopyBox : public CDVSysPanelCheckBoxImpl {
public:
    explicit CopyBox(MoveRun& run) : m_run(run) {}
    void OnCommit(CXTPControl*) override;

private:
    MoveRun& m_run;
};

class MoveRun {
public:
    MoveRun(CDvw32Doc* drawing)
        : m_panel(moveSelectionCommandPanel(false)), m_turnPanel(moveSelectionCommandPanel(true)),
          m_x(*this, 0), m_y(*this, 1), m_angle(*this, 2), m_distance(*this, -1), m_copy(*this),
          m_drawing(drawing), m_serial(Dravik::DocumentManager::Instance().GetOpenSerial(drawing)) {
        // The drawing is in the command while it runs: help asks for its topic, and typed codes
        // are the edits' text, not new commands.
        m_drawing->BeginCommand(kMoveSelectionCommandName);
        Dravik::DVDocument* document = drawing->Cont2D();
        showSelectionFilters(kMoveSelectionCommandFilterSet);
        if (m_panel != nullptr) {
            m_panel->AddLabel(&m_label);
            m_panel->SetCaption(&m_label, L"Move by");
            for (OffsetEdit* edit : {&m_x, &m_y}) {
                m_panel->AddEdit(edit);
                m_panel->SetSigned(edit, true);
                m_panel->SetPrecision(edit, kMoveSelectionCommandPrecision);
                m_panel->SetValue(edit, document, 0.0, -1);
            }
            m_panel->AddLabel(&m_distanceLabel);
            m_panel->SetCaption(&m_distanceLabel, L"Distance");
            m_panel->AddEdit(&m_distance);
            m_panel->SetPrecision(&m_distance, kMoveSelectionCommandPrecision);
            m_panel->SetReadOnly(&m_distance, true);
            m_panel->SetValue(&m_distance, document, 0.0, -1);
            m_panel->AddCheckBox(&m_copy);
            m_panel->AddLabel(&m_copyLabel);
            m_panel->SetCaption(&m_copyLabel, L"Copy");
            m_panel->SetChecked(&m_copy, false);
        }
        if (m_turnPanel != nullptr) {
            m_turnPanel->AddLabel(&m_angleLabel);
            m_turnPanel->SetCaption(&m_angleLabel, L"Turn by");
            m_turnPanel->AddEdit(&m_angle);
            m_turnPanel->SetSigned(&m_angle, true);
            m_turnPanel->SetPrecision(&m_angle, kMoveSelectionCommandAnglePrecision);
            m_turnPanel->SetValue(&m_angle, document, 0.0, -1);
        }
        if (m_panel != nullptr) {
            m_panel->Recalculate();
            Focus(m_x);
        }
    }
    ~MoveRun() {
        // The screen controls go before the objects they call back.
        if (m_turnPanel != nullptr)
            m_turnPanel->Clear();
        if (m_panel != nullptr)
            m_panel->Clear();
        endCommandOnPanel();
        if (DrawingAlive() && m_drawing->GetCommandName() == kMoveSelectionCommandName)
            m_drawing->EndCommand();
    }

    void Commit(int axis, CDVSysPanelCtrlImpl* edit) {
        CManipPanelProxy* panel = axis == 2 ? m_turnPanel : m_panel;
        double value = 0.0;
        std::int32_t variable = 0;
        if (axis < 0 || panel == nullptr || !panel->GetValue(edit, value, variable))
            return;
        m_offset[axis] = value;
        if (axis < 2 && m_panel != nullptr && DrawingAlive())
            m_panel->SetValue(&m_distance, m_drawing->Cont2D(), std::hypot(m_offset[0], m_offset[1]), -1);
    }
    void TakeCopy() {
        if (m_panel != nullptr)
            m_copying = m_panel->IsChecked(&m_copy);
        // The panel's buttons follow what the command now does.
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
            shell->SyspanelStatusChanged();
    }
    void Enter() {
        const std::size_t moved = MoveSelected();
        char turn[64] = "";
        if (m_offset[2] != 0.0)
            std::snprintf(turn, sizeof turn, ", turned by %g degrees", m_offset[2]);
        DVLog_Write(DVLogInfo, "Moved the selection by %g, %g%s%s (%zu elements)", m_offset[0], m_offset[1],
                    turn, m_copying ? " as a copy" : "", moved);
    }
    void AskToEnd() { m_ending = true; }
    bool Ending() const { return m_ending; }

private:
    void Focus(OffsetEdit& edit) {
        if (m_panel == nullptr)
            return;
        m_panel->SetFocus(&edit);
        m_panel->SetSelection(&edit, 0, -1, false);
    }
    bool DrawingAlive() const {
        return m_serial != 0 && Dravik::DocumentManager::Instance().GetOpenSerial(m_drawing) == m_serial;
    }
    // The elements the drawing's active view has selected, moved or copied as one step.
    std::size_t MoveSelected() {
        auto* view = DrawingAlive() ? dynamic_cast<CDVView*>(m_drawing->GetActiveView()) : nullptr;
        if (view == nullptr || view->GetSelection().empty())
            return 0;
        Dravik::DVDocument& content = *m_drawing->Cont2D();
        const auto& elements = content.GetElements();
        const std::vector<std::size_t> selected = view->GetSelection();
        const Dravik::Element* first =
            selected.front() < elements.size() ? &elements[selected.front()] : nullptr;
        if (first == nullptr || first->coords.size() < 2)
            return 0;
        const double px = first->coords[0], py = first->coords[1];
        Dravik::UndoBlock block(m_drawing, m_copying ? L"Copy" : L"Move");
        std::size_t count = 0;
        for (const std::size_t at : selected) {
            if (at >= content.GetElements().size())
                continue;
            Dravik::Element moved =
                movedElement(content.GetElements()[at], m_offset[0], m_offset[1], m_offset[2], px, py);
            if (m_copying)
                content.AddElement(std::move(moved));
            else
                content.ReplaceElement(at, std::move(moved));
            ++count;
        }
        return count;
    }

    CManipPanelProxy* m_panel;
    CManipPanelProxy* m_turnPanel;
    CDVSysPanelLabelImpl m_label, m_distanceLabel, m_copyLabel, m_angleLabel;
    OffsetEdit m_x, m_y, m_angle, m_distance;
    CopyBox m_copy;
    double m_offset[3] = {0.0, 0.0, 0.0}; // x, y, degrees
    bool m_copying = false;
    bool m_ending = false;
    CDvw32Doc* m_drawing;
    std::uint64_t m_serial;
};

void CopyBox::OnCommit(CXTPControl*) {
    m_run.TakeCopy();
}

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
        moveSelectionCommandRunning() = std::make_unique<MoveRun>(document);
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

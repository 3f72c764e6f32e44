// The stand-in kernel's 3D body command: extruding a body. While it runs, every main frame's
// system panel shows the controls of 3D bodies (the material among them), and the first
// manipulator panel asks for the height. A material picked on the panel comes to the command
// (the control hands it through its frame as the value of its command); Enter in the edit carries
// the extrusion out with the height and the material (the stand-in has no geometry, so it is
// only logged); Escape ends the command.
#include "KernelCommands.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/ManipPanel.h"
#include "DravikKernel/Materials.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dvkernel {
namespace {

constexpr unsigned kExtrusion = 1162;
constexpr wchar_t kCommandName[] = L"Draw3DExtrusion";
// The material control of the system panel; its value comes to the command under its id.
constexpr unsigned kMaterialControl = 918;
// The filter set of 3D bodies: the drawing controls, then the body's picture and material.
constexpr int kFilterSet = 4;
constexpr wchar_t kFirstMaterial[] = L"Steel";
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;

CManipPanelProxy* firstPanel() {
    DravikServerAppProxy* app = DravikServerAppProxy::Instance();
    return app != nullptr ? static_cast<CManipPanelProxy*>(app->GetFrameObjectA()) : nullptr;
}

class ExtrusionRun;

class HeightEdit : public CDVSysPanelEditImpl {
public:
    explicit HeightEdit(ExtrusionRun& run) : m_run(run) {}
    void OnCommit(CXTPControl*) override;
    bool OnKey(UINT key, UINT) override;

private:
    ExtrusionRun& m_run;
};

class ExtrusionRun {
public:
    ExtrusionRun(CManipPanelProxy* panel, CDvw32Doc* document)
        : m_panel(panel), m_document(document),
          m_serial(Dravik::DocumentManager::Instance().GetOpenSerial(document)), m_height(*this) {
        showSelectionFilters(kFilterSet);
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance()) {
            shell->EnableSyspanelControl(kMaterialControl, true);
            shell->set_syspanel_cstr(document->Cont2D(), kMaterialControl, m_material);
        }
        if (m_panel == nullptr)
            return;
        m_panel->AddLabel(&m_label);
        m_panel->SetCaption(&m_label, L"Extrude by");
        m_panel->AddEdit(&m_height);
        m_panel->SetValue(&m_height, document->Cont2D(), m_heightValue, -1);
        m_panel->Recalculate();
        m_panel->SetFocus(&m_height);
        m_panel->SetSelection(&m_height, 0, -1, false);
    }
    ~ExtrusionRun() {
        // The screen controls go before the objects they call back.
        if (m_panel != nullptr)
            m_panel->Clear();
        endCommandOnPanel();
        if (DocumentAlive())
            m_document->EndCommand();
    }

    void Commit(CDVSysPanelCtrlImpl* edit) {
        double value = 0.0;
        std::int32_t variable = 0;
        if (m_panel != nullptr && m_panel->GetValue(edit, value, variable))
            m_heightValue = value;
    }
    void TakeMaterial(const DVMaterialRecord& record) {
        if (record.kind == 1 && !record.name.empty())
            m_material = record.name;
    }
    void Enter() {
        DVLog_Write(DVLogInfo, "Extruded a body by %g in the material \"%ls\"", m_heightValue,
                    m_material.c_str());
        m_ending = true;
    }
    void AskToEnd() { m_ending = true; }
    // Asked to end, or ended from elsewhere: its drawing closed, or the command was terminated.
    bool Ended() const {
        return m_ending || !DocumentAlive() || m_document->GetCommandName() != kCommandName;
    }
    CDvw32Doc* GetDocument() const { return m_document; }

private:
    // The drawing is still the one the command began on (another may come at its address later).
    bool DocumentAlive() const {
        return m_serial != 0 && Dravik::DocumentManager::Instance().GetOpenSerial(m_document) == m_serial;
    }

    CManipPanelProxy* m_panel;
    CDvw32Doc* m_document;
    std::uint64_t m_serial;
    CDVSysPanelLabelImpl m_label;
    HeightEdit m_height;
    double m_heightValue = 10.0;
    std::wstring m_material = kFirstMaterial;
    bool m_ending = false;
};

void HeightEdit::OnCommit(CXTPControl*) {
    m_run.Commit(this);
}

bool HeightEdit::OnKey(UINT key, UINT) {
    if (key == kEnter) {
        m_run.Commit(this);
        m_run.Enter();
        return true;
    }
    if (key == kEscape) {
        // The key arrives inside the edit's own window, which the end destroys: it comes at idle.
        m_run.AskToEnd();
        return true;
    }
    return false;
}

std::unique_ptr<ExtrusionRun>& running() {
    static std::unique_ptr<ExtrusionRun> run;
    return run;
}

int runExtrusion(CDvw32Doc* document) {
    if (running() == nullptr && document->BeginCommand(kCommandName))
        running() = std::make_unique<ExtrusionRun>(firstPanel(), document);
    return 1;
}

// The material control's value, handed to the command running on the document; the argument is
// the address of the control's material record. Nothing runs: nothing takes it.
class MaterialValue : public DVCommand {
public:
    MaterialValue() : DVCommand(kMaterialControl, L"", {}) {}
    bool isSystemCommand() const override { return false; }
    int Run(CDvw32Doc* document, std::int64_t argument) override {
        ExtrusionRun* run = running().get();
        if (run == nullptr || argument == 0 || run->GetDocument() != document || run->Ended())
            return 0;
        run->TakeMaterial(*reinterpret_cast<const DVMaterialRecord*>(static_cast<std::intptr_t>(argument)));
        return 1;
    }
    bool UpdateUI(CDvw32Doc*, CCmdUI*) override { return false; }
};

} // namespace

void registerExtrusion() {
    DVCommandContainer& commands = DVCommandContainer::Instance();
    if (commands.GetCommand(kExtrusion) == nullptr)
        commands.RegisterCommand(new DVDocumentCommand(kExtrusion, kCommandName, &runExtrusion, nullptr, {}),
                                 kExtrusion);
    if (commands.GetCommand(kMaterialControl) == nullptr)
        commands.RegisterCommand(new MaterialValue, kMaterialControl);
}

void endExtrusionIfAsked() {
    if (running() != nullptr && running()->Ended())
        running().reset();
}

} // namespace dvkernel

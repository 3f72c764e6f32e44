// The diagnostics of the drawings: the dialog that lists a drawing's check messages, the
// window that keeps one dialog per drawing and hands the active one to the error pane, and the
// dialog of the messages a person chose not to see.
#pragma once

#include "DravikKernel/ContainerErrors.h"
#include "DravikUI/Forms.h"
#include "DravikUI/FormsList.h"
#include "DravikUI/FormsToolBar.h"
#include "afx/wnd.h"
#include "pal/visibility.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik {
class DravikDocument2;
}
using Dravik::DravikDocument2;

namespace dvpf {

// A drawing's messages as a list with the diagnostics commands above it. The commands are
// sent to the parent window (the error pane), which runs them. Messages hidden by the person
// (the kernel's hidden-messages store) and messages about blocked objects are not listed.
class CDVDiagnosticsDialog : public CWnd {
public:
    explicit CDVDiagnosticsDialog(ContainerErrors& container);
    ~CDVDiagnosticsDialog() override;

    // A hidden child over the parent's client area.
    bool Create(CWnd* parent);
    ContainerErrors& GetContainer() const { return container_; }

    // The messages listed, counting each message of a group.
    int GetErrorCount() const;
    // The rows again from the container and the hidden store.
    void Update();
    // Update when either changed since the last one.
    void UpdateIfNeed();
    // The messages of the selected rows, in row order.
    std::vector<ErrorMessage> GetSelectedErrors() const;
    // Messages of one text (a fragment inserted several times repeats its messages) stand in
    // one row with their count.
    bool IsGroupFragmentMessages() const { return group_; }
    void SetGroupFragmentMessages(bool group);

    // What the commands do to the selected messages' objects: delete the elements they name
    // (one undo step), tell what the variable is, edit or show the object.
    void DeleteObjects();
    void Edit();
    void EditVariable();
    void VariableInfo();
    void Zoom();

    // The tool-bar state of a command of the pane's (auto-show, the kernel's flag).
    void SetCommandChecked(unsigned command, bool checked);
    bool IsCommandChecked(unsigned command) const;

    WpfDockFormView& GetForm() { return *form_; }
    ListControl& GetList() { return *list_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Model;
    struct Row {
        std::wstring text;
        std::vector<std::size_t> messages; // indices into the container's messages
    };
    void sendCommand(unsigned command);
    const ErrorMessage* firstSelected() const;

    ContainerErrors& container_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<WpfDockFormView> form_;
    std::shared_ptr<ListControl> list_;
    std::map<unsigned, std::shared_ptr<ToggleControl>> toggles_;
    std::vector<Row> rows_;
    bool group_ = false;
    std::uint64_t version_ = 0;
    std::uint64_t hiddenVersion_ = 0;
    bool updated_ = false;
};

} // namespace dvpf

// The UI library's diagnostics window: it keeps a dialog for each drawing's error container,
// gives the error pane (the kernel callback's error window) the dialog of the container it is
// given, and tells the pane when that container's messages change.
class DiagnosticsWindow : public CWnd, public ContainerErrors::Listener {
public:
    static DiagnosticsWindow* Instance();
    ~DiagnosticsWindow() override;

    // The container whose dialog the pane shows; null shows none.
    void SetErrorContainer(ContainerErrors* container);
    ContainerErrors* GetErrorContainer() const { return current_; }
    // The dialog made for a container; null before it was shown once.
    dvpf::CDVDiagnosticsDialog* FindDialog(const ContainerErrors* container) const;
    // The pane's window goes: its dialogs go with it.
    void ForgetDialogs();

    void OnErrorsChanged(ContainerErrors& container, bool mayShow) override;
    void OnContainerDestroyed(ContainerErrors& container) override;

private:
    DiagnosticsWindow();
    dvpf::CDVDiagnosticsDialog* dialogFor(ContainerErrors& container, CWnd* pane);
    std::map<const ContainerErrors*, std::unique_ptr<dvpf::CDVDiagnosticsDialog>> dialogs_;
    ContainerErrors* current_ = nullptr;
};

// The messages the person hid, any of which may be shown again: a modal dialog.
class CHiddenErrorsDlg {
public:
    explicit CHiddenErrorsDlg(DravikDocument2* document, CWnd* parent = nullptr);
    // IDOK when the person accepted (the chosen messages are shown again), else IDCANCEL.
    INT_PTR DoModal();

private:
    DravikDocument2* document_;
    CWnd* parent_;
};

DV_EXPORTS_END

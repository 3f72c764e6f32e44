// The table of a library document's form factors and what stands around it: its saved layout,
// the search box and find button of its tool bar, and the command-bars window that hosts both.
#pragma once

#include "DravikKernel/FormFactors.h"
#include "DravikUI/CommandBarsSite.h"
#include "DravikUI/ReportControl.h"
#include "pal/visibility.h"
#include "xtp/ControlEdit.h"
#include "xtp/Controls.h"

#include <functional>
#include <memory>
#include <string>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

// One row per form factor: its name, then one column per variable the form factors give values.
// A row's context menu opens the document with its form factor or inserts it as a fragment with
// it: the choice goes to the parent as a command of this child, the row then the focused one.
class FormFactorReportControl : public ReportControl {
public:
    static constexpr UINT kOpenCommand = 1001;
    static constexpr UINT kInsertCommand = 1026;
    struct RowCommand {
        UINT id;
        const char* captionKey;
    };
    static const RowCommand kRowCommands[2];

    // What a person made of the table, kept from one preview to the next.
    struct State {
        int nameWidth = 160;
        int valueWidth = 90;
        bool namesOnly = false;
        // An empty path reads and writes nothing; a missing or unreadable file leaves the defaults.
        void Load(const std::wstring& path);
        bool Save(const std::wstring& path) const;
        bool operator==(const State&) const = default;
    };

    FormFactorReportControl();
    explicit FormFactorReportControl(const State& state);
    ~FormFactorReportControl() override;

    // The state as the table is now (a dragged column width included).
    State GetState() const;

    // Shows the form factors of the document at the path; without `reload` the table of the same
    // document stays as it is. A document without sound form factors leaves the table empty.
    void SetActiveDocument(const std::wstring& path, bool reload);
    Dravik::XmlDB::FormFactor::IFormFactorProvider* GetProvider() const { return provider_.get(); }
    // The row of the form factor becomes the focused one.
    void SetSelectedFormFactor(const std::wstring& name);
    // The focused row's form factor; empty without one.
    std::wstring GetFocusedFormFactor() const;

    // Only rows with the text in their name or a value stay (letter case ignored).
    void SetSearchText(const std::wstring& text);
    const std::wstring& GetSearchText() const { return search_; }
    CXTPReportColumn* GetSearchColumn() const { return GetColumnCount() > 0 ? GetColumn(0) : nullptr; }

    // Only the names, or the names with every value.
    void SetNamesOnly(bool namesOnly);
    bool IsNamesOnly() const { return state_.namesOnly; }

    void EnableDragDrog(bool enable) { EnableDragDrop(enable ? TRUE : FALSE); }
    void SetSite(CWnd* site) { site_ = site; }
    CWnd* GetSite() const { return site_; }

    std::function<void(const std::wstring&)> onFormFactorDrag;
    std::function<void(const std::wstring&)> onFormFactorDoubleClick;

protected:
    void OnBeginDrag(CPoint point, DWORD keyState) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    // For the row at the pointer, or for the focused row when the keyboard asks (-1, -1).
    void OnContextMenu(CPoint screen) override;

private:
    void Fill();
    std::wstring NameOf(const CXTPReportRow* row) const;

    State state_;
    std::unique_ptr<Dravik::XmlDB::FormFactor::IFormFactorProvider> provider_;
    std::wstring path_;
    std::wstring search_;
    CWnd* site_ = nullptr;
};

class ReportControlFindButton;

// The tool bar's edit box that filters its report control by the text typed (in the report's
// search column and the others).
class ReportControlSearchBox : public CXTPControlEdit {
public:
    explicit ReportControlSearchBox(FormFactorReportControl* report);
    void AddControl(ReportControlFindButton* button) { button_ = button; }
    // The report shows the rows that hold the box's text.
    void Search();
    void OnEditChanged() override;

private:
    FormFactorReportControl* report_;
    ReportControlFindButton* button_ = nullptr;
};

class ReportControlFindButton : public CXTPControlButton {
public:
    explicit ReportControlFindButton(ReportControlSearchBox* box) : box_(box) {}
    void OnExecute() override;

private:
    ReportControlSearchBox* box_;
};

// A command-bars window around a form-factor table: it follows the program's theme and switches
// the table between names only and names with values (command 8295).
class FormFactorControlSiteBase : public CommandBarsSiteBase {
public:
    static constexpr UINT kViewModeCommand = 8295;
    // The tool kit's list-box theme code (12, 16, any other the classic look).
    void SetTheme(int theme);
    int GetTheme() const { return theme_; }
    virtual FormFactorReportControl* GetReportControl() const = 0;
    // The bars dock at their edges and the table takes the rest.
    void Layout();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int theme_ = 0;
};

} // namespace Dravik::UI

DV_EXPORTS_END

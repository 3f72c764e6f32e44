// The technical-requirements form: a tool bar over the list of the active document's
// requirements. It follows the document and its active view, and changes between its default
// mode, a locked mode while the document runs another command and a leaders mode while the
// leaders command runs. Every change it makes to its own controls is made with their user
// events muted.
#pragma once

#include "DVPDMProxy/TechReqs.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikUI/Forms.h"
#include "DravikUI/FormsList.h"
#include "DravikUI/FormsToolBar.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CDvw32Doc;
class CDVView;

namespace techreq {

// A leader to draw: the requirement (by its index) and the page, when one is meant.
struct TechReqLink {
    int index = 0;
    std::optional<int> page;
    bool operator==(const TechReqLink&) const = default;
};

// The bits of the refresh work the pane hands over.
namespace RefreshFlag {
inline constexpr unsigned Refresh = 1;
inline constexpr unsigned Structure = 2;
inline constexpr unsigned Types = 4;
inline constexpr unsigned Full = 8;
inline constexpr unsigned Command = 16;
// All three together ask for the mode to be decided again.
inline constexpr unsigned ModeCheck = Structure | Types | Command;
} // namespace RefreshFlag

class TechRequirementDialog : public dvpf::WpfDockFormView {
public:
    class ListModel;
    class LeadersCmd;

    enum Mode { Default = 0, Locked = 1, Leaders = 2 };
    // The View list's two fixed entries.
    static constexpr std::int64_t kActiveViewEntry = -777;
    static constexpr std::int64_t kAllViewsEntry = -666;

    explicit TechRequirementDialog(bool docked);
    ~TechRequirementDialog();

    void SetDocument(CDvw32Doc* document);
    CDvw32Doc* GetDocument() const { return document_; }
    // The active view of the application changed.
    void OnActiveViewChanged(CDVView* view);

    // The one refresh behind every change.
    void Refresh(bool full);
    void ApplyPendingChanges(unsigned flags);
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    void updateEnabilityDefaultMode();
    void RunLeadersCommand();

    // The page of the active view when requirements may stand on it.
    std::optional<int> GetActivePage() const { return activePage_; }
    // The page the View list names: the active page, a page, or none for all views.
    std::optional<int> GetViewPage() const;
    bool IsHighlightOn() const;
    const std::optional<TechReqLink>& GetCommittedLink() const { return committedLink_; }
    void SetCommittedLink(std::optional<TechReqLink> link);
    // The running leaders command; empty when none runs.
    std::shared_ptr<LeadersCmd> GetLeadersCommand() const { return leadersCommand_.lock(); }
    void SetLeadersCommand(const std::shared_ptr<LeadersCmd>& command) { leadersCommand_ = command; }

    // The commands of the tool bar. Each ends with the form's refresh when it changed anything,
    // and every change of requirements it makes is one named step of the drawing's undo.
    void onCreate();
    void onEdit();
    void onDuplicate();
    void onCopy();
    void onPaste();
    void onRemove();
    void moveSelected(bool up);
    // The catalogue of types edited on a copy; unless cancelled, a changed copy replaces it.
    void onTypesSettings();
    void onExport();
    void onImportSource(std::int64_t source);
    // The chosen standard requirements of the PDM system made requirements of the drawing, as
    // one step named as the import source; false when none was made.
    bool importStandardRequirements(const std::vector<DVPDMTechReqHandle>& chosen);
    // The PDM side of the selected requirements: sent there, deleted there (their links
    // ended); no step of the drawing's history.
    void onExportToOrsa();
    void onRemoveFromOrsa();
    // Linked requirements brought up to date from the PDM system, as one step.
    void onSyncWithOrsa();
    // The requirements of the View page placed on that sheet, in a view that shows it: the
    // active one, else (when the person agrees) another one made active or a new one.
    void onCreateText();
    // The cell-edit rule: the operation goes to the edited row's requirement alone when that row
    // is not selected, else to every selected one until an operation answers true; one undo
    // step either way.
    void onCellValueEdit(int row, const std::function<bool(TechRequirement&)>& operation);
    // A click on a row's suppression picture turns its suppression over (the selection's, when
    // the row is in it).
    void onClickListIcon(int row, int column);
    // A cell the person edits: the Type column offers the catalogue's types to choose from, the
    // Text column opens the requirement editor.
    void onCellEditBegin(int row, int column);
    // The type chosen for a row: a position of the catalogue's sorted list, -1 for none.
    void onTypeChosen(int row, std::int64_t position);
    // The text of a row, edited in the requirement editor.
    void onEditText(int row);

    ListModel& GetModel() { return *model_; }
    dvpf::ListControl& GetList() { return *list_; }
    dvpf::SelectControl& GetViewList() { return *view_; }
    dvpf::SelectControl& GetImportSource() { return *importSource_; }
    dvpf::PopupControl& GetImportPopup() { return *importPopup_; }
    dvpf::ToggleControl& GetHighlightToggle() { return *highlight_; }
    // A tool-bar control by its id ("Create", "View", ...); null for none.
    dvpf::Control* FindControl(const std::wstring& id) const;

private:
    void build();
    void hookDefaultEvents();
    void hookLeadersEvents();
    void applyViewFilter(bool full);
    void structureCheck();
    void fillTypeEditor();
    void onViewChanged();
    void onSelectionChanged();
    // The leaders of the selected requirements on the View page are marked on the drawing.
    void markSelection();
    void onHighlight(int row);
    void onCreateInscription();
    std::vector<TechRequirement*> selectedRequirements() const;
    // The window modal editors and the clipboard belong to.
    HWND ownerWindow() const;
    void hookCommands();
    std::vector<dvpf::Control*> mutedControls() const;
    TechRequirementManager* manager() const;

    CDvw32Doc* document_ = nullptr;
    std::optional<int> activePage_;
    std::shared_ptr<dvpf::ToolBarControl> toolbar_;
    std::map<std::wstring, std::shared_ptr<dvpf::Control>> tools_;
    std::shared_ptr<dvpf::SelectControl> view_;
    std::shared_ptr<dvpf::SelectControl> importSource_;
    std::shared_ptr<dvpf::PopupControl> importPopup_;
    std::shared_ptr<dvpf::ToggleControl> highlight_;
    std::shared_ptr<dvpf::ListControl> list_;
    std::shared_ptr<dvpf::SelectControl> typeEditor_;
    std::unique_ptr<ListModel> model_;
    int mode_ = Default;
    std::weak_ptr<LeadersCmd> leadersCommand_;
    std::optional<TechReqLink> committedLink_;
};

class TechRequirementDialog::ListModel : public dvpf::ListControlModel {
public:
    // Paints a requirement's text into a picture for the row's hint; the picture is the
    // model's to destroy.
    using HintRenderer = std::function<HICON(const TechRequirement&, CDvw32Doc&)>;
    static constexpr SIZE kHintSize{500, 75};

    explicit ListModel(TechRequirementDialog* dialog);
    ~ListModel() override;

    int GetRowCount() const override { return static_cast<int>(rows_.size()); }
    int GetColumnCount() const override;
    dvpf::Value GetData(int row, int column, int role) const override;
    dvpf::Value GetHeaderData(int column, int role) const override;
    bool TryChangeData(int row, int column, int role, const dvpf::Value& value) override;

    void SetDocument(CDvw32Doc* document);
    CDvw32Doc* GetDocument() const { return document_; }
    void SetPageFilter(std::optional<int> page) { pageFilter_ = page; }
    std::optional<int> GetPageFilter() const { return pageFilter_; }
    const std::vector<int>& GetPages() const { return pages_; }
    TechRequirement* GetRow(int row) const;

    void RefreshPages();
    void RebuildRows(bool reset);
    void RestorePageColumns();
    void RefreshHighlight();
    void DropHints();
    // The hint picture of a row, made once and kept until the rows change; null for none.
    HICON GetHintImage(int row);
    void SetHintRenderer(HintRenderer renderer) { renderer_ = std::move(renderer); }

    // The key page-column memory keeps a document under.
    static std::uint64_t DocumentKey(const CDvw32Doc& document);

private:
    struct Hint {
        HICON icon = nullptr;
        bool valid = false;
    };
    bool isPageColumn(int column) const;

    std::vector<TechRequirement*> rows_;
    std::optional<int> pageFilter_;
    std::vector<int> pages_;
    CDvw32Doc* document_ = nullptr;
    TechRequirementDialog* dialog_;
    std::vector<Hint> hintImages_;
    std::map<std::uint64_t, std::vector<bool>> pageColumnMemory_;
    HintRenderer renderer_;
};

// The painter of hint pictures: the requirement's text on white, 500 by 75 pixels.
HICON RenderRequirementHint(const TechRequirement& requirement, CDvw32Doc& document);

} // namespace techreq

// Save-as-revision: a drawing kept in the PDM system saved as its next revision, with its
// revision variable, its file name and its PDM objects in step, or left exactly as it was.
// Registered by the application's named command table.
#pragma once

#include "DravikUI/Forms.h"
#include "DravikUI/FormsToolBar.h"
#include "pal/visibility.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CCmdUI;
class CDvw32Doc;
class COrsaAssemblyWnd;
class CWnd;
class DVPDMNomenclatureObjectProxy;
class DVPDMRevisionCandidate;
namespace Dravik {
class DVDocument;
}

// The designations after `current`: the next major one, and the next minor one when the
// designation has a minor part that can grow.
struct RevisionDesignations {
    std::wstring major;
    std::optional<std::wstring> minor;
};
RevisionDesignations NextRevisionDesignations(const std::wstring& current);

// The index of the document's revision variable ("$Revision" or "$Ревизия", the first in the
// list); -1 without one.
int FindRevisionVariable(const Dravik::DVDocument& content);

// The path the revision is saved to: the document's own with the old designation at the end of
// its name replaced by the new one (or the new one added), or, for a document never saved, its
// title with the new designation and the drawing extension (a name without a folder).
std::wstring MakeRevisionFileName(CDvw32Doc* document, const std::wstring& oldDesignation,
                                  const std::wstring& newDesignation);

// Whether a designation can be part of a file name: no folder separator, no "..", none of the
// characters no file name may hold.
bool IsRevisionDesignationUsableInFileName(const std::wstring& designation);

// The choice of the new revision: the PDM system's candidates when it offers any (the tag of
// each item is its candidate), else the next major revision (and, when built so, the next minor
// one).
class SaveAsRevisionDialog {
public:
    // Custom ids of the items.
    static constexpr std::int32_t kCandidate = 0, kNextMajor = 1, kNextMinor = 2;

    // The dialog takes references of its own to the candidates; `texts` (may be null) adds each
    // candidate's text to its name.
    SaveAsRevisionDialog(CWnd* owner, const std::wstring& current,
                         const std::vector<DVPDMRevisionCandidate*>& candidates,
                         const DVPDMNomenclatureObjectProxy* texts, bool withMinor = false);
    ~SaveAsRevisionDialog();
    SaveAsRevisionDialog(const SaveAsRevisionDialog&) = delete;
    SaveAsRevisionDialog& operator=(const SaveAsRevisionDialog&) = delete;

    // 0 when accepted; any other kind, or none, otherwise.
    std::optional<int> DoModal();
    std::int32_t GetChosenCustomId() const { return chosenId_; }
    // The chosen candidate (the dialog's reference); null for the next major or minor item.
    DVPDMRevisionCandidate* GetChosenTag() const { return chosenTag_; }

    dvpf::ModalDialog& GetDialog() { return dialog_; }
    dvpf::SelectControl& GetNewRevision() { return *select_; }
    dvpf::CompoundStringControl& GetCurrentRevision() { return *current_; }

private:
    void takeChoice();
    std::vector<DVPDMRevisionCandidate*> candidates_;
    dvpf::WpfDockFormView view_{L"dialogs.save_as_revision"};
    dvpf::ModalDialog dialog_;
    std::shared_ptr<dvpf::CompoundStringControl> current_;
    std::shared_ptr<dvpf::SelectControl> select_;
    std::int32_t chosenId_ = -1;
    DVPDMRevisionCandidate* chosenTag_ = nullptr;
};

// The new designation the person chooses after `current`; empty when cancelled.
std::wstring ChooseNewRevision(const std::wstring& current);

// The PDM save of the revision: the document, the new path and whether the path was made here
// (1) or given by the PDM system (0); non-zero when saved.
using RevisionStore = int (*)(CDvw32Doc* document, const std::wstring& path, int madeHere);

// The PDM assembly pane when it exists with its contents made; null otherwise.
using AssemblyPaneFinder = COrsaAssemblyWnd* (*)();

// Saves the document as its next revision through `store`. 0 when the save or the PDM system
// failed (the document as it was, but for objects nothing used), else 1, also when the person
// ended the run. A fragment edited in place has its fragment in the assembly linked to the new
// file; the assembly pane (`pane`, may be null) drops the document's old control and shows it
// anew.
int DocumentSaveAsRevision(CDvw32Doc* document, RevisionStore store, AssemblyPaneFinder pane = nullptr);
// Enabled for a document without the kernel's flag 0x10000 and without an embedded link while
// the PDM work mix is enabled, whose nomenclature object is ready for a revision and which has a
// revision variable.
void UpdateDocumentSaveAsRevision(CDvw32Doc* document, CCmdUI* cmdUI);

DV_EXPORTS_END

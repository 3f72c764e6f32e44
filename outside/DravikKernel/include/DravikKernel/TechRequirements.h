// The technical requirements of a drawing: a catalogue of types (main types with sub-types
// beneath them) and the requirements themselves, each with its text, its type, the pages it
// stands on and the leaders (inscriptions) drawn from it. They live in the document's content,
// so every change is a step of the drawing's undo history; they are kept in the document file.
#pragma once

#include "DravikKernel/UniqueIdentifier.h"
#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class DVDocRegenContext;
class DVPDMTechReqObjectProxy;
template <class T> class DVPDMHandle;

namespace Dravik {

class DVDocument;
class TechRequirementManager;

// The application events the requirements raise: their list or pages changed (768), the type
// catalogue changed (778), and a document goes away (514).
inline constexpr int kTechRequirementsChangedEvent = 768;
inline constexpr int kTechRequirementTypesChangedEvent = 778;
inline constexpr int kDocumentClosingEvent = 514;
// Raised when a drawing view becomes the active one or shows another page; carries the view.
inline constexpr int kActiveViewChangedEvent = 515;

// The name of the text elements that are a sheet's technical notes.
inline constexpr const wchar_t* kTechNotesElementName = L"TechnicalRequirementsText";

// Source type of a requirement that came from the PDM system.
inline constexpr int kTechRequirementFromPdm = 1;

struct TechRequirementType {
    UniqueIdentifier id;
    UniqueIdentifier parent; // null for a main type
    std::wstring name;
    bool showHeader = true;       // main types
    bool resetNumeration = false; // sub-types
    bool IsMainType() const { return parent.IsNull(); }
    const std::wstring& GetName() const { return name; }
    bool operator==(const TechRequirementType&) const = default;
};

class TechRequirementTypesDb {
public:
    // Main types in their order, each followed by its sub-types.
    const std::vector<TechRequirementType>& GetTypes() const { return types_; }
    const TechRequirementType* Find(const UniqueIdentifier& id) const;
    // The ids in catalogue order; only the main types when `mainOnly`.
    std::vector<UniqueIdentifier> GetAllSorted(bool mainOnly) const;
    // Position of the id in GetAllSorted(false); -1 when it is not there.
    int PositionOf(const UniqueIdentifier& id) const;
    // "Main<sep>Sub" for a sub-type, the name for a main type, empty for an unknown id.
    std::wstring GetFullName(const UniqueIdentifier& id, const std::wstring& separator) const;
    // The main type over the id (the type itself when it is one); null for an unknown id.
    const TechRequirementType* GetMainTypeParent(const UniqueIdentifier& id) const;

    UniqueIdentifier AddMainType(const std::wstring& name);
    // Null identifier when the parent is no main type.
    UniqueIdentifier AddChild(const UniqueIdentifier& parent, const std::wstring& name);
    // A type as read: false (and nothing added) for a repeated id, a null id or a parent that is
    // not a main type already listed.
    bool Add(const TechRequirementType& type);

    bool operator==(const TechRequirementTypesDb&) const = default;

private:
    std::vector<TechRequirementType> types_;
};

// A leader drawn from a requirement onto a page: from the requirement's mark (x1 y1) to the
// point it designates (x2 y2), millimetres on the page.
struct TechReqInscription {
    std::uint32_t page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TechReqInscription&) const = default;
};

class TechRequirement {
public:
    struct Properties {
        int index = 0; // unique within the document, from 1
        UniqueIdentifier typeId;
        std::wstring text;
        int sourceType = 0;
        std::vector<int> pages; // ascending
        bool suppressed = false;
        std::vector<TechReqInscription> inscriptions;
        // The id of the PDM system's standard requirement this one is linked to; empty for none.
        std::wstring pdmId;
        bool operator==(const Properties&) const = default;
    };

    TechRequirement(TechRequirementManager& manager, Properties properties)
        : manager_(&manager), props_(std::move(properties)) {}

    int GetReqIndex() const { return props_.index; }
    const UniqueIdentifier& GetTechTypeId() const { return props_.typeId; }
    // The text; `plain` is accepted for callers that ask for it, the text has no markup.
    const std::wstring& GetText(bool plain = true) const;
    int GetSourceType() const { return props_.sourceType; }
    const std::wstring& GetPdmId() const { return props_.pdmId; }
    bool IsOnPage(int page) const;
    bool IsSuppressed() const { return props_.suppressed; }
    const std::vector<TechReqInscription>& GetInscriptions() const { return props_.inscriptions; }
    const Properties& GetProperties() const { return props_; }
    // Whether the requirement still belongs to its document (a removed one answers false).
    bool IsAlive() const { return alive_; }

    // Changes, each an undoable step of the document; false when nothing changed.
    bool AddToPage(int page);
    bool RemoveFromPage(int page);
    bool SetSuppressed(bool suppressed, int page);
    bool SetTechTypeId(const UniqueIdentifier& type);
    bool UnassignTechType() { return SetTechTypeId(UniqueIdentifier{}); }
    // Lines of the text are kept as they are; false for an empty text or the same one.
    bool SetText(const std::wstring& text);

    // The name of an undo step of requirements: 1 create, 3 change, 4 delete.
    static std::wstring GetUndoName(int action);

private:
    friend class TechRequirementManager;
    TechRequirementManager* manager_;
    Properties props_;
    bool alive_ = true;
};

// All the requirement data of a document, as a value: what the file keeps and undo restores.
struct TechReqState {
    TechRequirementTypesDb types;
    std::vector<TechRequirement::Properties> requirements; // list order
    bool operator==(const TechReqState&) const = default;
};

class TechRequirementManager {
public:
    explicit TechRequirementManager(DVDocument& content);
    ~TechRequirementManager();
    TechRequirementManager(const TechRequirementManager&) = delete;
    TechRequirementManager& operator=(const TechRequirementManager&) = delete;

    // The document the manager's events name.
    void SetOwner(CDvw32Doc* owner) { owner_ = owner; }
    CDvw32Doc* GetOwner() const { return owner_; }

    const TechRequirementTypesDb& GetTypesDb() const { return state_.types; }
    // Replaces the catalogue; false when it is the same.
    bool SetTypesDb(const TechRequirementTypesDb& types);

    std::size_t GetCount() const { return live_.size(); }
    // In list order.
    std::vector<TechRequirement*> GetAll() const;
    TechRequirement* GetByIndex(int index) const;
    // The requirements of the page (all without one), in the order of their types in the
    // catalogue and then of the list; requirements of no known type come last. Suppressed ones
    // are left out unless `withSuppressed`.
    std::vector<TechRequirement*> GetSorted(std::optional<int> page, bool withSuppressed) const;
    TechRequirement* GetPreviousWithSameType(const TechRequirement& requirement,
                                             std::optional<int> page) const;
    TechRequirement* GetNextWithSameType(const TechRequirement& requirement, std::optional<int> page) const;

    // The sheet pages: the pages technical notes may stand on.
    std::vector<int> FindSuitablePages() const;
    bool IsValidPage(int page) const;
    bool IsValidPageToCreateTechNotes(int page) const { return IsValidPage(page); }
    // The pages some requirement stands on, ascending; with `withSuppressed` false only those of
    // unsuppressed ones.
    std::vector<int> GetPagesWithRequirements(bool withSuppressed) const;

    // One requirement for each non-empty line of the text, of no type, on no page; as one step.
    std::vector<TechRequirement*> CreateTechRequirementsFromText(const std::wstring& text, bool asOneBlock);
    TechRequirement* Create(const std::wstring& text, const UniqueIdentifier& type, std::vector<int> pages);
    // A copy of the requirement under a new index, at the end of the list: its text and type,
    // its pages when `withPages` (the page given as well, when valid), no leaders, not from the
    // PDM system. Null for a requirement of another document or one removed.
    TechRequirement* AddToDocument(const TechRequirement& source, bool withPages, std::optional<int> page,
                                   bool suppressed, bool fromPdm);
    // Removes the requirements, as one change; false when none of them was there.
    bool Delete(const std::vector<TechRequirement*>& requirements);
    // Swaps the requirement with the previous (up) or next one of its type in the order of the
    // page (of all pages without one); false when there is none.
    bool MoveRequirementPosition(const TechRequirement& requirement, std::optional<int> page, bool up);
    // The PDM system's standard requirements. A requirement imported from them or sent to them
    // is linked to its entry there (source type 1). The PDM system's side is not part of the
    // drawing's history: a link made or ended with its entry there (export, delete there) is
    // kept through every undo and redo. Failures of the PDM system are logged and answer false.
    //
    // New requirements of the entries, linked to them, as one change; false when none was made.
    bool ImportStandardReqsFromOrsa(const std::vector<DVPDMHandle<DVPDMTechReqObjectProxy>>& chosen);
    // Sends a requirement that is not linked yet to the PDM system's standard requirements and
    // links it to the new entry; false when PDM work is disabled or nothing was sent.
    bool AddToOrsaWorkItem(TechRequirement& requirement);
    // Linked requirements take the text their entry has now, and those whose entry is gone lose
    // their link; one change, false when nothing changed or PDM work is disabled.
    bool SyncRequirementsWithOrsa();
    // Ends the requirement's link (a change of the drawing, undone with its step); with `inPdm`
    // its entry is deleted in the PDM system as well, and the link's end goes with it through
    // the history. False for a requirement not linked, or with `inPdm` when the PDM system did
    // not delete it.
    bool DeleteInOrsa(TechRequirement& requirement, bool inPdm);
    // A leader of the requirement; false for an unknown requirement or a page it may not be on.
    bool AddInscription(int index, const TechReqInscription& inscription);

    // A sheet's technical notes: one numbered line a requirement of the page (suppressed ones
    // left out, in GetSorted's order), inside the frame above the title block, as text elements
    // named kTechNotesElementName. Placing them replaces the page's earlier notes, and takes
    // them away when the page has no requirement left; notes that would stay as they are are
    // not touched. False for a page that cannot carry notes, or one with neither requirements
    // nor notes. Changes of the requirements bring the notes of the pages that have them up
    // to date in the same undo step.
    bool PlaceTechNotes(int page);
    // The notes of the page follow its requirements when it has notes; with `create` a page
    // with requirements and no notes gets them.
    void UpdateTechNotes(int page, bool create, DVDocRegenContext*);
    void UpdateAllTechNotes(bool create, DVDocRegenContext*);
    // Whether the PDM work mix is connected.
    bool IsWorkWithOrsaEnabled() const;
    // Whether the clipboard holds requirements or text to make requirements of.
    bool CanCreateRichDocumentFromClipboard() const;
    // Puts the requirements on the clipboard in the requirements format (kTechRequirementsFormat)
    // and as text, one line each; false when none was given or the clipboard could not be had.
    bool CopyToClipboard(HWND owner, const std::vector<TechRequirement*>& requirements) const;
    // Makes requirements of what the clipboard holds, on the page when one is given: copied
    // requirements keep their text and, when this catalogue has it, their type; plain text
    // makes one requirement a line. Requirements data that cannot be read entirely is refused.
    // False when nothing was made.
    bool PasteFromClipboard(HWND owner, std::optional<int> page);
    // The text of the requirements of the page (all for -1), one line each, in list order.
    std::wstring CreateRichDocument(bool withSuppressed, int page, bool) const;
    // The clipboard data of requirements, and its reading back; nothing for data that is short,
    // foreign or damaged anywhere.
    std::string EncodeClipboardData(const std::vector<TechRequirement*>& requirements) const;
    static std::optional<std::vector<TechRequirement::Properties>> DecodeClipboardData(std::string_view data);

    const TechReqState& GetState() const { return state_; }
    // The state of a loaded file, without history and without events.
    void LoadState(TechReqState state);
    // The state an undo or redo goes back to.
    void Restore(const TechReqState& state);

private:
    friend class TechRequirement;
    friend class PositionsChangesScope;
    friend class TypesChangesScope;
    // Runs the change on a copy of the state and, when it changed anything, records it as an
    // undoable step of the content.
    template <class F> bool change(F&& mutate, int event);
    // The same for the requirement of the index alone.
    template <class F> bool changeOne(int index, F&& edit);
    // Sets (or with an empty id ends) a requirement's link as a fact of the PDM side: in the
    // state and in every state the history goes back or forth to, without a step of its own.
    void setLinkThroughHistory(int index, const std::wstring& pdmId);
    TechRequirement::Properties* find(int index);
    // The indexes of the page's note lines among the content's elements, ascending.
    std::vector<std::size_t> placedNotes(int page) const;
    void syncObjects();
    void raise(int event);

    DVDocument& content_;
    CDvw32Doc* owner_ = nullptr;
    TechReqState state_;
    // Objects stay alive for the document's life, so that a list holding one never dangles.
    std::vector<std::unique_ptr<TechRequirement>> objects_;
    std::vector<TechRequirement*> live_;
    int scopeDepth_ = 0;
    unsigned pendingEvents_ = 0;
};

// The name of the clipboard format of copied requirements.
inline constexpr const wchar_t* kTechRequirementsFormat = L"DravikCad.TechRequirements";

// The modal text editors of requirements. Like every question to a person they are live
// windows; without a person the responder answers: a number presses that button (1 OK, 2
// Cancel), a text replaces the text and presses OK, the two characters "\n" in it standing
// for a line break.
class TechRequirementEditor {
public:
    // False when cancelled; the text is changed only when confirmed.
    static bool EditText(HWND owner, std::wstring& text, const std::wstring& caption);
    // The text of one requirement; false when cancelled or unchanged.
    static bool EditSingleRequirement(HWND owner, CDvw32Doc* document, TechRequirement& requirement);
    // All requirements as lines of one text: a changed line changes its requirement, a line
    // added makes one, a line taken away removes one. False when cancelled or unchanged.
    static bool EditAllRequirements(HWND owner, CDvw32Doc* document);
};

// The requirement manager of a document; null for one without 2D content.
TechRequirementManager* GetTechRequirementManager(CDvw32Doc* document);

// One named undo step over the document's history. Cancel takes back what was changed inside
// the block and leaves no step.
class UndoBlock {
public:
    UndoBlock(CDvw32Doc* document, const std::wstring& name);
    ~UndoBlock();
    UndoBlock(const UndoBlock&) = delete;
    UndoBlock& operator=(const UndoBlock&) = delete;
    void Cancel();
    // Requirements register themselves with each change; kept for the callers that name them.
    void RegForChange(TechRequirement*) {}

private:
    DVDocument* content_ = nullptr;
    std::size_t mark_ = 0;
    bool open_ = false;
};

// Bracket a series of changes: the change event is raised once, when the outermost ends.
class PositionsChangesScope {
public:
    PositionsChangesScope(CDvw32Doc* document, bool notify);
    ~PositionsChangesScope();
    PositionsChangesScope(const PositionsChangesScope&) = delete;
    PositionsChangesScope& operator=(const PositionsChangesScope&) = delete;

private:
    TechRequirementManager* manager_;
};
class TypesChangesScope : public PositionsChangesScope {
public:
    using PositionsChangesScope::PositionsChangesScope;
};

} // namespace Dravik

using Dravik::TechRequirement;
using Dravik::TechRequirementManager;
using Dravik::TechRequirementTypesDb;

DV_EXPORTS_END

/*
 * Holds a document's technical requirements and their type catalogue as one value, state_, and
 * mirrors it into long-lived TechRequirement objects that callers keep pointers to. Every edit
 * goes through change, which copies the state and applies the edit. If anything differs, change
 * records before and after as one undo step together with the refreshed notes on the sheets, then
 * raises an application event. syncObjects rebuilds the live list after each state change, so an
 * object outlives deletion and comes back to life when its index returns. Scopes hold events back
 * until the outermost one closes, and the PDM functions call that system before changing anything
 * locally.
 */
#include "DravikKernel/TechRequirements.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/TechReqs.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "win/user.h"

#include <algorithm>
#include <map>

namespace Dravik {

// --- types ---

const TechRequirementType* TechRequirementTypesDb::Find(const UniqueIdentifier& id) const {
    // A null id is never found, even if the catalogue holds an entry with one.
    if (id.IsNull())
        return nullptr;
    const auto it = std::ranges::find(types_, id, &TechRequirementType::id);
    return it == types_.end() ? nullptr : &*it;
}

// Ids come back in catalogue order. With mainOnly set, sub-types are left out.
std::vector<UniqueIdentifier> TechRequirementTypesDb::GetAllSorted(bool mainOnly) const {
    std::vector<UniqueIdentifier> ids;
    for (const TechRequirementType& type : types_)
        if (!mainOnly || type.IsMainType())
            ids.push_back(type.id);
    return ids;
}

// Gives the type's place in the catalogue, or -1 for a null or unknown id. GetSorted uses this
// number as the rank it sorts by.
int TechRequirementTypesDb::PositionOf(const UniqueIdentifier& id) const {
    if (id.IsNull())
        return -1;
    const auto it = std::ranges::find(types_, id, &TechRequirementType::id);
    return it == types_.end() ? -1 : static_cast<int>(it - types_.begin());
}

// For example, main "Welding", sub-type "Seams" and separator " / " give "Welding / Seams". A
// missing parent leaves just the separator and the sub-type's name.
std::wstring TechRequirementTypesDb::GetFullName(const UniqueIdentifier& id,
                                                 const std::wstring& separator) const {
    const TechRequirementType* type = Find(id);
    if (type == nullptr)
        return {};
    if (type->IsMainType())
        return type->name;
    const TechRequirementType* main = Find(type->parent);
    return (main != nullptr ? main->name : std::wstring()) + separator + type->name;
}

// A main type returns itself. A sub-type returns its parent, or null when that parent is not in
// the catalogue.
const TechRequirementType* TechRequirementTypesDb::GetMainTypeParent(const UniqueIdentifier& id) const {
    const TechRequirementType* type = Find(id);
    return type == nullptr || type->IsMainType() ? type : Find(type->parent);
}

// Appends at the end with a freshly generated id, without going through Add's checks.
UniqueIdentifier TechRequirementTypesDb::AddMainType(const std::wstring& name) {
    TechRequirementType type;
    type.id = GenerateUniqueIdentifier();
    type.name = name;
    types_.push_back(type);
    return type.id;
}

// Returns a null id unless the parent is a main type already in the catalogue. The new sub-type
// shows no header, and Add places it after its siblings.
UniqueIdentifier TechRequirementTypesDb::AddChild(const UniqueIdentifier& parent, const std::wstring& name) {
    const TechRequirementType* main = Find(parent);
    if (main == nullptr || !main->IsMainType())
        return {};
    TechRequirementType type;
    type.id = GenerateUniqueIdentifier();
    type.parent = parent;
    type.name = name;
    type.showHeader = false;
    Add(type);
    return type.id;
}

// Refuses a null or duplicate id, and any sub-type whose parent is absent or is not itself a main
// type.
bool TechRequirementTypesDb::Add(const TechRequirementType& type) {
    if (type.id.IsNull() || Find(type.id) != nullptr)
        return false;
    if (type.IsMainType()) {
        types_.push_back(type);
        return true;
    }
    const TechRequirementType* main = Find(type.parent);
    if (main == nullptr || !main->IsMainType())
        return false;
    // After the parent's last sub-type, so that each main type is followed by its own.
    auto at = std::ranges::find(types_, type.parent, &TechRequirementType::id) + 1;
    // For example, with catalogue A, a1, B, adding a2 under A starts just past A, steps over a1,
    // stops at B, and gives A, a1, a2, B.
    while (at != types_.end() && !at->IsMainType())
        ++at;
    types_.insert(at, type);
    return true;
}

// --- requirements ---

const std::wstring& TechRequirement::GetText(bool) const {
    // The bool argument is ignored, and the stored text is always returned.
    return props_.text;
}

bool TechRequirement::IsOnPage(int page) const {
    // Binary search relies on pages staying sorted. AddToPage inserts at upper_bound and Create
    // sorts its list, and both keep that order.
    return std::ranges::binary_search(props_.pages, page);
}

// Refuses a dead object, a page that is not a sheet, or a page the requirement is already on.
bool TechRequirement::AddToPage(int page) {
    if (!alive_ || !manager_->IsValidPage(page) || IsOnPage(page))
        return false;
    // Goes through changeOne, so the new page is one undo step and also redraws the notes.
    return manager_->changeOne(
        props_.index, [&](Properties& p) { p.pages.insert(std::ranges::upper_bound(p.pages, page), page); });
}

bool TechRequirement::RemoveFromPage(int page) {
    // Removing a requirement from a page also drops any of its inscriptions placed on that page,
    // inside the same step.
    if (!alive_ || !IsOnPage(page))
        return false;
    return manager_->changeOne(props_.index, [&](Properties& p) {
        std::erase(p.pages, page);
        std::erase_if(p.inscriptions, [page](const TechReqInscription& i) {
            return i.page == static_cast<std::uint32_t>(page);
        });
    });
}

bool TechRequirement::SetSuppressed(bool suppressed, int) {
    // The int argument is ignored. Setting the value it already has returns false and records no
    // step.
    if (!alive_ || props_.suppressed == suppressed)
        return false;
    return manager_->changeOne(props_.index, [&](Properties& p) { p.suppressed = suppressed; });
}

bool TechRequirement::SetTechTypeId(const UniqueIdentifier& type) {
    // A null type clears the requirement's type, while a type missing from the catalogue is
    // refused.
    if (!alive_ || props_.typeId == type || (!type.IsNull() && manager_->GetTypesDb().Find(type) == nullptr))
        return false;
    return manager_->changeOne(props_.index, [&](Properties& p) { p.typeId = type; });
}

bool TechRequirement::SetText(const std::wstring& text) {
    // Empty text is refused, so every live requirement keeps some text.
    if (!alive_ || text.empty() || props_.text == text)
        return false;
    return manager_->changeOne(props_.index, [&](Properties& p) { p.text = text; });
}

// Action 1 names a create, 4 names a delete, and every other action names a change.
std::wstring TechRequirement::GetUndoName(int action) {
    switch (action) {
    case 1:
        return I18n::Translate("TechRequirement.UndoNames.Create");
    case 4:
        return I18n::Translate("TechRequirement.UndoNames.Delete");
    default:
        return I18n::Translate("TechRequirement.UndoNames.Change");
    }
}

// --- the manager ---

TechRequirementManager::TechRequirementManager(DVDocument& content) : content_(content) {}
TechRequirementManager::~TechRequirementManager() = default;

// The owner is set on each call so that events go to the document just asked about.
TechRequirementManager* GetTechRequirementManager(CDvw32Doc* document) {
    if (document == nullptr || document->Cont2D() == nullptr)
        return nullptr;
    TechRequirementManager& manager = document->Cont2D()->GetTechRequirements();
    manager.SetOwner(document);
    return &manager;
}

// Copies the state and applies the edit to the copy. If nothing changed, it returns false with no
// undo step and no event.
template <class F> bool TechRequirementManager::change(F&& mutate, int event) {
    auto after = std::make_shared<TechReqState>(state_);
    mutate(*after);
    if (*after == state_)
        return false;
    // The old state moves into the undo record's before, state_ takes a copy of after, and after
    // itself is shared with the record.
    auto before = std::make_shared<const TechReqState>(std::move(state_));
    state_ = *after;
    // Objects are rebuilt before the notes are redrawn, because UpdateAllTechNotes reads
    // requirements through the live list.
    syncObjects();
    // The notes already on the sheets follow, in the same step as the change they show.
    content_.start_undo_block(std::wstring{});
    content_.RecordTechRequirements(std::move(before), std::move(after));
    // With create set to false, only sheets that already carry notes are redrawn. A sheet with no
    // notes gets none added here.
    UpdateAllTechNotes(false, nullptr);
    content_.end_undo_block();
    // The event fires only after the undo block has closed, so listeners see a finished step.
    raise(event);
    return true;
}

// Edits the properties with the given index. An unknown index leaves the state equal, so the call
// returns false.
template <class F> bool TechRequirementManager::changeOne(int index, F&& edit) {
    return change(
        [&](TechReqState& state) {
            for (auto& p : state.requirements)
                if (p.index == index)
                    edit(p);
        },
        kTechRequirementsChangedEvent);
}

bool TechRequirementManager::SetTypesDb(const TechRequirementTypesDb& types) {
    return change(
        [&](TechReqState& state) {
            // The new catalogue and the clearing of types it no longer holds happen in one step,
            // which raises the types event.
            state.types = types;
            // A requirement keeps no type that the catalogue no longer has.
            for (auto& p : state.requirements)
                if (types.Find(p.typeId) == nullptr)
                    p.typeId = {};
        },
        kTechRequirementTypesChangedEvent);
}

// Returns a copy of the live objects in state order.
std::vector<TechRequirement*> TechRequirementManager::GetAll() const {
    return live_;
}

TechRequirement* TechRequirementManager::GetByIndex(int index) const {
    const auto it = std::ranges::find(live_, index, &TechRequirement::GetReqIndex);
    return it == live_.end() ? nullptr : *it;
}

// Filters by page and suppression, then stable-sorts by type position. A requirement with no type
// or an unknown type ranks after every type, and ties keep state order. For example, with types
// [A, B] and requirements r1 (B), r2 (none), r3 (A), the result is r3, r1, r2.
std::vector<TechRequirement*> TechRequirementManager::GetSorted(std::optional<int> page,
                                                                bool withSuppressed) const {
    std::vector<TechRequirement*> sorted;
    for (TechRequirement* requirement : live_)
        if ((!page || requirement->IsOnPage(*page)) && (withSuppressed || !requirement->IsSuppressed()))
            sorted.push_back(requirement);
    const auto rank = [this](const TechRequirement* r) {
        const int position = state_.types.PositionOf(r->GetTechTypeId());
        return position < 0 ? static_cast<int>(state_.types.GetTypes().size()) : position;
    };
    std::ranges::stable_sort(sorted, {}, rank);
    return sorted;
}

TechRequirement* TechRequirementManager::GetPreviousWithSameType(const TechRequirement& requirement,
                                                                 std::optional<int> page) const {
    // Suppressed requirements count as neighbours here, so moving skips nothing that the list
    // would show with suppressed entries included.
    const auto sorted = GetSorted(page, true);
    const auto it = std::ranges::find(sorted, &requirement);
    if (it == sorted.end() || it == sorted.begin())
        return nullptr;
    TechRequirement* previous = *(it - 1);
    return previous->GetTechTypeId() == requirement.GetTechTypeId() ? previous : nullptr;
}

TechRequirement* TechRequirementManager::GetNextWithSameType(const TechRequirement& requirement,
                                                             std::optional<int> page) const {
    const auto sorted = GetSorted(page, true);
    const auto it = std::ranges::find(sorted, &requirement);
    if (it == sorted.end() || it + 1 == sorted.end())
        return nullptr;
    TechRequirement* next = *(it + 1);
    return next->GetTechTypeId() == requirement.GetTechTypeId() ? next : nullptr;
}

// Every sheet page counts, by its position among the document's pages.
std::vector<int> TechRequirementManager::FindSuitablePages() const {
    std::vector<int> pages;
    const auto& all = content_.GetPages();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == PageKind::Sheet)
            pages.push_back(static_cast<int>(i));
    return pages;
}

bool TechRequirementManager::IsValidPage(int page) const {
    const auto& all = content_.GetPages();
    return page >= 0 && page < static_cast<int>(all.size()) &&
           all[static_cast<std::size_t>(page)].kind == PageKind::Sheet;
}

// Merges every requirement's page list, then sorts it and drops duplicates.
std::vector<int> TechRequirementManager::GetPagesWithRequirements(bool withSuppressed) const {
    std::vector<int> pages;
    for (const auto& p : state_.requirements)
        if (withSuppressed || !p.suppressed)
            pages.insert(pages.end(), p.pages.begin(), p.pages.end());
    std::ranges::sort(pages);
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// Splits the text at '\n', trims trailing '\r' and spaces, and drops empty lines. For example,
// "a\r\n\r\nb " gives "a" and "b". Each line gets the next index above the current highest, with
// no type and no pages, and all of them land in one step.
std::vector<TechRequirement*> TechRequirementManager::CreateTechRequirementsFromText(const std::wstring& text,
                                                                                     bool) {
    std::vector<std::wstring> lines;
    std::size_t from = 0;
    // The <= bound reads the last segment even when it has no closing newline. A text that ends in
    // '\n' yields an empty segment, which is then dropped.
    while (from <= text.size()) {
        std::size_t to = text.find(L'\n', from);
        if (to == std::wstring::npos)
            to = text.size();
        std::wstring line = text.substr(from, to - from);
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        from = to + 1;
    }
    std::vector<int> made;
    // A text with no lines leaves the state equal, so no step is made and the result is empty.
    change(
        [&](TechReqState& state) {
            int next = 1;
            for (const auto& p : state.requirements)
                next = std::max(next, p.index + 1);
            for (std::wstring& line : lines) {
                TechRequirement::Properties p;
                p.index = next++;
                p.text = std::move(line);
                made.push_back(p.index);
                state.requirements.push_back(std::move(p));
            }
        },
        kTechRequirementsChangedEvent);
    std::vector<TechRequirement*> created;
    for (const int index : made)
        created.push_back(GetByIndex(index));
    return created;
}

TechRequirement* TechRequirementManager::Create(const std::wstring& text, const UniqueIdentifier& type,
                                                std::vector<int> pages) {
    // Non-sheet pages are dropped and the rest sorted without duplicates, which keeps IsOnPage's
    // binary search correct.
    std::erase_if(pages, [this](int page) { return !IsValidPage(page); });
    std::ranges::sort(pages);
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // The new index, one above the highest in use, is worked out before change so that GetByIndex
    // can find the object afterwards.
    int index = 1;
    for (const auto& p : state_.requirements)
        index = std::max(index, p.index + 1);
    change(
        [&](TechReqState& state) {
            TechRequirement::Properties p;
            p.index = index;
            p.text = text;
            p.typeId = state.types.Find(type) != nullptr ? type : UniqueIdentifier{};
            p.pages = pages;
            state.requirements.push_back(std::move(p));
        },
        kTechRequirementsChangedEvent);
    return GetByIndex(index);
}

// Copies the source's text and type. It keeps the source's pages when withPages is set, and adds
// page if one is given. Only objects of this manager that are still alive are accepted.
TechRequirement* TechRequirementManager::AddToDocument(const TechRequirement& source, bool withPages,
                                                       std::optional<int> page, bool suppressed,
                                                       bool fromPdm) {
    if (source.manager_ != this || !source.IsAlive())
        return nullptr;
    std::vector<int> pages = withPages ? source.props_.pages : std::vector<int>{};
    if (page)
        pages.push_back(*page);
    TechRequirement* made = Create(source.props_.text, source.props_.typeId, std::move(pages));
    // The suppression and PDM marks are applied by a separate changeOne, which records its own
    // undo step after the one Create made.
    if (made != nullptr && (suppressed || fromPdm))
        changeOne(made->GetReqIndex(), [&](TechRequirement::Properties& p) {
            p.suppressed = suppressed;
            p.sourceType = fromPdm ? kTechRequirementFromPdm : 0;
        });
    return made;
}

// Null, foreign and dead objects are skipped. If none of the given objects matches, the state is
// unchanged and the call returns false.
bool TechRequirementManager::Delete(const std::vector<TechRequirement*>& requirements) {
    std::vector<int> indexes;
    for (const TechRequirement* r : requirements)
        if (r != nullptr && r->manager_ == this && r->IsAlive())
            indexes.push_back(r->GetReqIndex());
    return change(
        [&](TechReqState& state) {
            std::erase_if(state.requirements, [&](const TechRequirement::Properties& p) {
                return std::ranges::find(indexes, p.index) != indexes.end();
            });
        },
        kTechRequirementsChangedEvent);
}

bool TechRequirementManager::MoveRequirementPosition(const TechRequirement& requirement,
                                                     std::optional<int> page, bool up) {
    // Only a neighbour of the same type in the sorted order can be swapped with, so a requirement
    // never moves across a type boundary.
    const TechRequirement* other =
        up ? GetPreviousWithSameType(requirement, page) : GetNextWithSameType(requirement, page);
    if (other == nullptr)
        return false;
    const int a = requirement.GetReqIndex(), b = other->GetReqIndex();
    // Swapping the two entries in state order also swaps their sorted order, because the sort is
    // stable within a type. For example, state r1, r2 of type A, moving r2 up, gives r2, r1.
    return change(
        [&](TechReqState& state) {
            auto& list = state.requirements;
            const auto first = std::ranges::find(list, a, &TechRequirement::Properties::index);
            const auto second = std::ranges::find(list, b, &TechRequirement::Properties::index);
            if (first != list.end() && second != list.end())
                std::iter_swap(first, second);
        },
        kTechRequirementsChangedEvent);
}

// --- the PDM system's standard requirements ---

bool TechRequirementManager::IsWorkWithOrsaEnabled() const {
    // Reports whether the PDM work mode is switched on, which every PDM call below checks first.
    return DVPDMWorkMix::Instance().IsEnabled();
}

// Skips empty handles and entries with empty text. Each kept entry becomes a requirement linked by
// its PDM id, with no pages, and all of them are added in one step.
bool TechRequirementManager::ImportStandardReqsFromOrsa(
    const std::vector<DVPDMHandle<DVPDMTechReqObjectProxy>>& chosen) {
    return change(
        [&](TechReqState& state) {
            int next = 1;
            for (const auto& p : state.requirements)
                next = std::max(next, p.index + 1);
            for (const auto& entry : chosen) {
                if (!entry || entry->GetText().empty())
                    continue;
                TechRequirement::Properties p;
                p.index = next++;
                p.text = entry->GetText();
                p.sourceType = kTechRequirementFromPdm;
                p.pdmId = entry->GetId();
                state.requirements.push_back(std::move(p));
            }
        },
        kTechRequirementsChangedEvent);
}

// Changes a link without a new undo step. It edits the current state and amends the recorded
// history with the same edit, so that undo and redo keep the link, then marks the document
// modified.
void TechRequirementManager::setLinkThroughHistory(int index, const std::wstring& pdmId) {
    const auto link = [&](TechReqState& state) {
        for (auto& p : state.requirements)
            if (p.index == index) {
                p.pdmId = pdmId;
                p.sourceType = pdmId.empty() ? 0 : kTechRequirementFromPdm;
            }
    };
    link(state_);
    syncObjects();
    content_.AmendTechRequirementsHistory(link);
    content_.SetModified(true);
    raise(kTechRequirementsChangedEvent);
}

// Refuses foreign, dead or already PDM-sourced requirements. The text is exported first, and the
// link is set only once the export returns an entry.
bool TechRequirementManager::AddToOrsaWorkItem(TechRequirement& requirement) {
    if (requirement.manager_ != this || !requirement.IsAlive() ||
        requirement.GetSourceType() == kTechRequirementFromPdm || !IsWorkWithOrsaEnabled())
        return false;
    try {
        // A PDM failure is reported and returns false with nothing changed locally.
        const DVPDMTechReqHandle made = DVPDMTechReqService::Export(requirement.GetText());
        if (!made)
            return false;
        setLinkThroughHistory(requirement.GetReqIndex(), made->GetId());
        return true;
    } catch (const DVPDMException& failure) {
        failure.Report();
        return false;
    }
}

bool TechRequirementManager::SyncRequirementsWithOrsa() {
    if (!IsWorkWithOrsaEnabled())
        return false;
    // What the PDM system says of each linked requirement, asked before anything changes.
    std::map<int, std::optional<std::wstring>> answers;
    try {
        // Every linked requirement is looked up before any change, so a failure midway leaves the
        // document untouched.
        for (const auto& p : state_.requirements)
            if (!p.pdmId.empty()) {
                const DVPDMTechReqHandle entry = DVPDMTechReqService::Find(p.pdmId);
                answers[p.index] = entry ? std::optional(entry->GetText()) : std::nullopt;
            }
    } catch (const DVPDMException& failure) {
        failure.Report();
        return false;
    }
    // An entry no longer in the PDM system drops the link. A non-empty text from the PDM system
    // replaces the local text, and an empty one keeps it.
    return change(
        [&](TechReqState& state) {
            for (auto& p : state.requirements) {
                const auto answer = answers.find(p.index);
                if (answer == answers.end())
                    continue;
                if (!answer->second) {
                    p.pdmId.clear();
                    p.sourceType = 0;
                } else if (!answer->second->empty()) {
                    p.text = *answer->second;
                }
            }
        },
        kTechRequirementsChangedEvent);
}

// Only linked, PDM-sourced requirements are accepted. Without inPdm, the link is dropped as an
// undoable step. With inPdm, the PDM entry is deleted first and the link is then cleared through
// history.
bool TechRequirementManager::DeleteInOrsa(TechRequirement& requirement, bool inPdm) {
    if (requirement.manager_ != this || !requirement.IsAlive() ||
        requirement.GetSourceType() != kTechRequirementFromPdm)
        return false;
    if (!inPdm)
        return changeOne(requirement.GetReqIndex(), [](TechRequirement::Properties& p) {
            p.pdmId.clear();
            p.sourceType = 0;
        });
    if (!IsWorkWithOrsaEnabled())
        return false;
    try {
        // An entry already gone from the PDM system leaves nothing to delete there, only the link.
        if (!requirement.GetPdmId().empty())
            DVPDMTechReqService::Delete(requirement.GetPdmId());
    } catch (const DVPDMException& failure) {
        failure.Report();
        return false;
    }
    setLinkThroughHistory(requirement.GetReqIndex(), {});
    return true;
}

// Writes one text line per requirement in state order, not sorted by type. A negative page takes
// every page, and the bool argument is ignored.
std::wstring TechRequirementManager::CreateRichDocument(bool withSuppressed, int page, bool) const {
    std::wstring text;
    for (const TechRequirement* r : live_) {
        if ((page >= 0 && !r->IsOnPage(page)) || (!withSuppressed && r->IsSuppressed()))
            continue;
        text += r->GetText();
        text += L'\n';
    }
    return text;
}

// An inscription is added only for a requirement that is on the inscription's page.
bool TechRequirementManager::AddInscription(int index, const TechReqInscription& inscription) {
    const TechRequirement* requirement = GetByIndex(index);
    if (requirement == nullptr || !requirement->IsOnPage(static_cast<int>(inscription.page)))
        return false;
    return changeOne(index, [&](TechRequirement::Properties& p) { p.inscriptions.push_back(inscription); });
}

// Takes the state as it is, without an undo step or an event.
void TechRequirementManager::LoadState(TechReqState state) {
    state_ = std::move(state);
    syncObjects();
}

// Raises the types event when the catalogue differs from the current one, and the requirements
// event otherwise.
void TechRequirementManager::Restore(const TechReqState& state) {
    const bool types = !(state.types == state_.types);
    state_ = state;
    syncObjects();
    raise(types ? kTechRequirementTypesChangedEvent : kTechRequirementsChangedEvent);
}

// The objects follow the state: one object per index, kept (and revived) across removals.
void TechRequirementManager::syncObjects() {
    // Every object is first marked dead. Objects whose index is still in the state come back to
    // life with fresh properties, and a new index gets a new object. Objects are never removed
    // from objects_, so pointers held by callers stay valid.
    std::map<int, TechRequirement*> byIndex;
    for (const auto& object : objects_) {
        object->alive_ = false;
        byIndex[object->props_.index] = object.get();
    }
    live_.clear();
    for (const auto& p : state_.requirements) {
        TechRequirement*& object = byIndex[p.index];
        if (object == nullptr) {
            objects_.push_back(std::make_unique<TechRequirement>(*this, p));
            object = objects_.back().get();
        }
        object->props_ = p;
        object->alive_ = true;
        live_.push_back(object);
    }
}

// Inside a scope, bit 2 remembers a types change and bit 1 a requirements change. With no owner
// set, nothing is raised.
void TechRequirementManager::raise(int event) {
    if (scopeDepth_ > 0) {
        pendingEvents_ |= event == kTechRequirementTypesChangedEvent ? 2u : 1u;
        return;
    }
    if (owner_ != nullptr)
        ApplicationEventManager::runEvent(event, ApplicationEventArgs(owner_));
}

// --- blocks and scopes ---

UndoBlock::UndoBlock(CDvw32Doc* document, const std::wstring& name) {
    // Without a document or its content, the block stays closed and does nothing.
    if (document == nullptr || document->Cont2D() == nullptr)
        return;
    content_ = document->Cont2D();
    content_->start_undo_block(name);
    // The change count at opening time is the point that Cancel reverts to.
    mark_ = content_->GetOpenBlockChangeCount();
    open_ = true;
}

UndoBlock::~UndoBlock() {
    if (open_)
        content_->end_undo_block();
}

// Reverts the open block's changes and closes it, after which the destructor does nothing.
void UndoBlock::Cancel() {
    if (!open_)
        return;
    content_->RevertOpenBlockTo(mark_);
    content_->end_undo_block();
    open_ = false;
}

PositionsChangesScope::PositionsChangesScope(CDvw32Doc* document, bool)
    : manager_(GetTechRequirementManager(document)) {
    // Scopes nest, and each one adds a level of depth.
    if (manager_ != nullptr)
        ++manager_->scopeDepth_;
}

PositionsChangesScope::~PositionsChangesScope() {
    // Only the outermost scope fires the held events, each at most once, with types before
    // requirements. By then the depth is back to 0, so raise delivers them.
    if (manager_ == nullptr || --manager_->scopeDepth_ > 0)
        return;
    const unsigned pending = std::exchange(manager_->pendingEvents_, 0u);
    if (pending & 2u)
        manager_->raise(kTechRequirementTypesChangedEvent);
    if (pending & 1u)
        manager_->raise(kTechRequirementsChangedEvent);
}

} // namespace Dravik

// Changes of a catalogue of requirement types, made on its list of types (main types, each
// followed by its sub-types) and read back into the catalogue in that order.
#include "techreq/TechRequirementTypesDialog.h"

#include "DravikKernel/UniqueIdentifier.h"

#include <algorithm>

namespace techreq::types {

namespace {

using Dravik::TechRequirementType;
using Dravik::UniqueIdentifier;
using List = std::vector<TechRequirementType>;

// Builds a fresh catalogue by adding the list's types one by one in list order, then assigns it
// over db. The catalogue therefore reads back in exactly that order, and any type erased from the
// list is gone. The add, remove, move and edit functions below each change a copy taken from
// GetTypes and finish here.
void rebuild(TechRequirementTypesDb& db, const List& list) {
    TechRequirementTypesDb rebuilt;
    for (const TechRequirementType& type : list)
        rebuilt.Add(type);
    db = rebuilt;
}

// Linear search on the id field. It gives list.end() when no type has the id, and the first match
// if two types share it.
List::iterator find(List& list, const UniqueIdentifier& id) {
    return std::ranges::find(list, id, &TechRequirementType::id);
}

// The end of the group that starts at a main type: its last sub-type's next.
List::iterator groupEnd(List& list, List::iterator main) {
    // Scans forward to the next main type or the end. For [M1, s1, s2, M2] with main at M1, the
    // result points at M2, index 3. For a last main type with no sub-types, it is end().
    auto end = main + 1;
    while (end != list.end() && !end->IsMainType())
        ++end;
    return end;
}

// Every new type gets a freshly generated id. The header is shown by default only for a type made
// without a parent, and other fields keep their defaults.
TechRequirementType made(const std::wstring& name, const UniqueIdentifier& parent) {
    TechRequirementType type;
    type.id = GenerateUniqueIdentifier();
    type.parent = parent;
    type.name = name;
    type.showHeader = parent.IsNull();
    return type;
}

// The range a type moves as: a main type with its sub-types, a sub-type alone.
std::pair<List::iterator, List::iterator> unitOf(List& list, List::iterator at) {
    return {at, at->IsMainType() ? groupEnd(list, at) : at + 1};
}

// The neighbouring unit the type would pass; an empty range when there is none.
std::pair<List::iterator, List::iterator> neighbourOf(List& list, List::iterator at, bool up) {
    const auto [first, last] = unitOf(list, at);
    // For [M1, a, M2, b, c], moving M2 up walks back from a to M1, so the neighbour is [M1, M2),
    // the whole earlier group. Moving M2 down meets end() and gives an empty range. The walk back
    // expects a main type somewhere before every sub-type.
    if (at->IsMainType()) {
        if (up) {
            if (first == list.begin())
                return {first, first};
            auto previous = first - 1;
            while (!previous->IsMainType())
                --previous;
            return {previous, first};
        }
        if (last == list.end())
            return {last, last};
        return {last, groupEnd(list, last)};
    }
    // A sub-type's neighbour is one adjacent sub-type. A main type or the end of the list stops
    // it, so a sub-type stays inside its group.
    if (up) {
        if (first == list.begin() || (first - 1)->IsMainType())
            return {first, first};
        return {first - 1, first};
    }
    if (last == list.end() || last->IsMainType())
        return {last, last};
    return {last, last + 1};
}

} // namespace

UniqueIdentifier AddMainType(TechRequirementTypesDb& db, const std::wstring& name,
                             std::optional<UniqueIdentifier> after) {
    List list = db.GetTypes();
    auto at = list.end();
    // The new main type goes after the whole group of after. When after is absent, unknown or a
    // sub-type, it goes at the end of the list.
    if (after)
        if (const auto found = find(list, *after); found != list.end() && found->IsMainType())
            at = groupEnd(list, found);
    const TechRequirementType type = made(name, {});
    list.insert(at, type);
    rebuild(db, list);
    return type.id;
}

UniqueIdentifier AddChild(TechRequirementTypesDb& db, const UniqueIdentifier& parent,
                          const std::wstring& name, std::optional<UniqueIdentifier> after) {
    List list = db.GetTypes();
    const auto main = find(list, parent);
    // Returns an empty id and leaves the catalogue untouched when parent is unknown or is itself a
    // sub-type.
    if (main == list.end() || !main->IsMainType())
        return {};
    auto at = groupEnd(list, main);
    // By default the child ends its parent's group. An after that is a sub-type of the same parent
    // puts it right behind that one; any other after is ignored.
    if (after)
        if (const auto found = find(list, *after); found != list.end() && found->parent == parent)
            at = found + 1;
    const TechRequirementType type = made(name, parent);
    list.insert(at, type);
    rebuild(db, list);
    return type.id;
}

bool Remove(TechRequirementTypesDb& db, const UniqueIdentifier& id, int& count) {
    List list = db.GetTypes();
    const auto at = find(list, id);
    // count is reset first, so a failed removal reports zero. Removing a main type takes its
    // sub-types with it: a main type with two sub-types gives count 3.
    count = 0;
    if (at == list.end())
        return false;
    const auto [first, last] = unitOf(list, at);
    count = static_cast<int>(last - first);
    list.erase(first, last);
    rebuild(db, list);
    return true;
}

bool Clear(TechRequirementTypesDb& db) {
    // Reports false without touching db when there is nothing to clear, so callers can tell that
    // no change happened.
    if (db.GetTypes().empty())
        return false;
    db = TechRequirementTypesDb{};
    return true;
}

bool CanMove(const TechRequirementTypesDb& db, const UniqueIdentifier& id, bool up) {
    // Works on a copy of the list and changes nothing. A type can move when its neighbouring unit
    // in that direction is not empty.
    List list = db.GetTypes();
    const auto at = find(list, id);
    if (at == list.end())
        return false;
    const auto [first, last] = neighbourOf(list, at, up);
    return first != last;
}

bool Move(TechRequirementTypesDb& db, const UniqueIdentifier& id, bool up) {
    List list = db.GetTypes();
    const auto at = find(list, id);
    if (at == list.end())
        return false;
    const auto [nFirst, nLast] = neighbourOf(list, at, up);
    if (nFirst == nLast)
        return false;
    // Moving M2 up in [M1, a, M2, b] rotates [0, 4) around M2, giving [M2, b, M1, a]. Moving down,
    // the unit is rotated behind its neighbour in the same way.
    const auto [first, last] = unitOf(list, at);
    // Two adjacent ranges change places.
    if (up)
        std::rotate(nFirst, first, last);
    else
        std::rotate(first, nFirst, nLast);
    rebuild(db, list);
    return true;
}

namespace {

template <class F> bool edit(TechRequirementTypesDb& db, const UniqueIdentifier& id, F&& change) {
    List list = db.GetTypes();
    const auto at = find(list, id);
    if (at == list.end())
        return false;
    // The copy taken before the change lets edit report false and skip the rebuild when change
    // leaves the type equal, as when setting the name it already has.
    const TechRequirementType before = *at;
    change(*at);
    if (*at == before)
        return false;
    rebuild(db, list);
    return true;
}

} // namespace

bool SetName(TechRequirementTypesDb& db, const UniqueIdentifier& id, const std::wstring& name) {
    // An empty name is refused before any lookup is made.
    return !name.empty() && edit(db, id, [&](TechRequirementType& t) { t.name = name; });
}

bool SetShowHeader(TechRequirementTypesDb& db, const UniqueIdentifier& id, bool show) {
    // Only main types accept this flag. A sub-type or an unknown id yields false with no change.
    const auto* type = db.Find(id);
    return type != nullptr && type->IsMainType() &&
           edit(db, id, [&](TechRequirementType& t) { t.showHeader = show; });
}

bool SetResetNumeration(TechRequirementTypesDb& db, const UniqueIdentifier& id, bool reset) {
    // The reverse of SetShowHeader: only sub-types accept this flag, and a main type or an unknown
    // id yields false.
    const auto* type = db.Find(id);
    return type != nullptr && !type->IsMainType() &&
           edit(db, id, [&](TechRequirementType& t) { t.resetNumeration = reset; });
}

} // namespace techreq::types

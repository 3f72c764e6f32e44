/*
 * Holds a list of DVMark values without duplicates. Add and Clear report whether the list changed,
 * and IsMarked looks for a mark matching both a requirement index and an inscription.
 */
#include "DravikKernel/MarkContainer.h"

#include <algorithm>

namespace Dravik {

bool DVMarkContainer::Clear() {
    if (marks_.empty())
        return false;
    marks_.clear();
    return true;
}

bool DVMarkContainer::Add(const DVMark& mark) {
    if (std::ranges::find(marks_, mark) != marks_.end())
        return false;
    marks_.push_back(mark);
    return true;
}

bool DVMarkContainer::IsMarked(int requirement, const TechReqInscription& inscription) const {
    return std::ranges::any_of(marks_, [&](const DVMark& mark) {
        return mark.requirement == requirement && mark.inscription == inscription;
    });
}

} // namespace Dravik

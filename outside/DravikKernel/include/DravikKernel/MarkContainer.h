// What a choice made outside the drawing points out on it: marks of the document's objects,
// drawn in the highlight colour. Marks are neither kept in the file nor part of the undo history.
#pragma once

#include "DravikKernel/TechRequirements.h"
#include "pal/visibility.h"

#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik {

// The kinds of mark context: a requirement's leader is marked with kind 2.
inline constexpr int kTechRequirementMarkContext = 2;

struct DVMark {
    int contextKind = 0;
    int requirement = 0; // the requirement's index
    TechReqInscription inscription;
    bool operator==(const DVMark&) const = default;
};

class DVMarkContainer {
public:
    // Whether the marks changed.
    bool Clear();
    // False when the same mark is there already.
    bool Add(const DVMark& mark);
    const std::vector<DVMark>& GetMarks() const { return marks_; }
    bool IsMarked(int requirement, const TechReqInscription& inscription) const;

private:
    std::vector<DVMark> marks_;
};

} // namespace Dravik

DV_EXPORTS_END

#include "DravikKernel/CollectorForExtractingObjects.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/Objects.h"

#include <cstdint>
#include <vector>

std::size_t CCollectorForExtractingObjects::SafeDeleteUnusedObjects(CDvw32Doc* document) {
    Dravik::DVDocument* content = document != nullptr ? document->Cont2D() : nullptr;
    if (content == nullptr)
        return 0;
    // Layers, coordinate systems and the like stand for themselves; only a linked fragment
    // exists for the geometry it brought.
    std::vector<std::int64_t> unused;
    for (const Dravik::DVContainerObject* object : content->GetObjects())
        if (object->GetTypeCode() == Dravik::kObjectTypeFragment && !content->IsObjectUsed(object->GetId()))
            unused.push_back(object->GetId());
    for (const std::int64_t id : unused)
        content->DropUnusedObject(id);
    if (!unused.empty())
        document->UpdateAllViews(nullptr);
    return unused.size();
}

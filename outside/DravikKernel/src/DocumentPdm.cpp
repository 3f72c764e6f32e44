/*
 * Keeps a document's PDM link, which is created on first request, and works on its product
 * structures. It reads the assembly tree from the nomenclature, counts updates, checks structure
 * names before a nomenclature save and chooses the active structure.
 */
#include "DravikKernel/DocumentPdm.h"

#include "DVPDMProxy/WorkMix.h"

#include <set>

namespace Dravik {

DocumentPdmLink& DravikDocument2::GetPdmLink() {
    if (!pdm_)
        pdm_ = std::make_unique<DocumentPdmLink>();
    return *pdm_;
}

const std::wstring& DravikDocument2::GetPdmAssemblyTree() {
    // Returned when the document has no link yet; it is static so the returned reference outlives
    // the call.
    static const std::wstring none;
    if (!pdm_ || pdm_->nomenclature == nullptr)
        return pdm_ ? pdm_->assemblyTree : none;
    pdm_->assemblyTree = DVPDMWorkMix::Instance().ReadNomenclatureData(*pdm_->nomenclature);
    return pdm_->assemblyTree;
}

void UpdateProductStructures(DocumentPdmLink& link) {
    for (ProductStructure& structure : link.productStructures)
        ++structure.updates;
}

bool PrepareProductStructuresForNomenclatureSave(DocumentPdmLink& link) {
    // A structure with an empty name, or a name already seen, fails the check: names A, B, A fail
    // at the second A.
    std::set<std::wstring> names;
    for (const ProductStructure& structure : link.productStructures)
        if (structure.name.empty() || !names.insert(structure.name).second)
            return false;
    return true;
}

bool SetActiveProductStructure(DocumentPdmLink& link, size_t index) {
    if (index >= link.productStructures.size())
        return false;
    link.activeProductStructure = index;
    return true;
}

} // namespace Dravik

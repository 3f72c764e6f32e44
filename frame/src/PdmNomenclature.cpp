/*
 * Returns a file's nomenclature data from its PDM opening context, with the rest of that data
 * loaded first; the result is empty when the work mix is off, the file is not found, or a PDM
 * exception is reported.
 */
#include "frame/PdmNomenclature.h"

#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"

std::wstring NomenclatureDataOf(const std::wstring& path) {
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    if (!workMix.IsEnabled())
        return {};
    try {
        const std::shared_ptr<DVPDMFileObject> object = workMix.FindFile(path);
        if (!object)
            return {};
        DVPDMOpenningContext context = object->GetOpenningContext();
        context.LoadRemainingData();
        return context.GetNomenclatureData();
    } catch (const DVPDMException& e) {
        e.Report();
        return {};
    }
}

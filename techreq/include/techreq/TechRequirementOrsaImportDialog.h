// The choice of the PDM system's standard requirements to import into a drawing: a list of what
// the PDM system offers, several rows at a time, and OK only while something is chosen.
#pragma once

#include "DVPDMProxy/TechReqs.h"
#include "DravikUI/Forms.h"
#include "DravikUI/FormsList.h"

#include <memory>
#include <optional>
#include <vector>

class CDvw32Doc;
class CWnd;

namespace techreq {

class TechRequirementOrsaImportDialog {
public:
    TechRequirementOrsaImportDialog(CDvw32Doc* document, CWnd* owner);
    ~TechRequirementOrsaImportDialog();

    // The button that ended it (0 OK, 3 Cancel); none when it was closed otherwise.
    std::optional<int> DoModal();
    // The entries of the rows chosen when OK was pressed, in the order they were chosen; each a
    // hold of its own.
    std::vector<DVPDMTechReqHandle> GetChosenEntries() const;

    const std::vector<DVPDMTechReqHandle>& GetOffered() const { return offered_; }
    dvpf::ListControl& GetList() { return *list_; }
    dvpf::ModalDialog& GetDialog() { return dialog_; }
    dvpf::WpfDockFormView& GetView() { return view_; }

private:
    class Rows;
    CDvw32Doc* document_;
    std::vector<DVPDMTechReqHandle> offered_;
    std::vector<int> chosen_;
    dvpf::WpfDockFormView view_{L"TechRequirementOrsaImportDialog"};
    dvpf::ModalDialog dialog_;
    std::unique_ptr<Rows> rows_;
    std::shared_ptr<dvpf::ListControl> list_;
};

} // namespace techreq

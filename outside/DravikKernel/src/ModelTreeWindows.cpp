// The 3D module's model-tree windows, as far as the host sees them.
#include "DravikKernel/EditionModuleProxies.h"

#include "DravikKernel/Document.h"

#include "DVDiagnostics/Trace.h"
#include "KernelState.h"
#include "pal/text.h"

// The tree keeps the saved state bytes, element kind and group type as given. It has no window or
// document until RegisterModelTreeWindow and SetModelTreeDocument are called.
std::unique_ptr<CDVModelTreeWindow> CDVCom_Is3D::CreateModelTreeWindow(const std::vector<std::uint8_t>& state,
                                                                       const std::wstring& specType,
                                                                       int groupType) {
    auto tree = std::make_unique<CDVModelTreeWindow>();
    tree->state_ = state;
    tree->specType_ = specType;
    tree->groupType_ = groupType;
    return tree;
}

void CDVCom_Is3D::RegisterModelTreeWindow(CDVModelTreeWindow& tree, HWND window) {
    tree.window_ = window;
}

// The caption names the elements listed (by their kind, else the whole tree) and the document.
DVModelTreeDescription CDVCom_Is3D::DescribeModelTreeWindow(const CDVModelTreeWindow& tree) const {
    DVModelTreeDescription description;
    // An empty kind gives "Model tree". With a document titled "Part", the caption reads "Model
    // tree - Part".
    description.caption = tree.specType_.empty() ? L"Model tree" : tree.specType_;
    if (tree.document_ != nullptr)
        description.caption += L" - " + std::wstring(tree.document_->GetTitle().GetString());
    return description;
}

void CDVCom_Is3D::SetModelTreeDocument(CDVModelTreeWindow& tree, CDvw32Doc* document) {
    tree.document_ = document;
}

// Clears the link only if the tree shows the closed document, so closing another document leaves
// the tree as it is.
void CDVCom_Is3D::OnModelTreeDocumentClosed(CDVModelTreeWindow& tree, CDvw32Doc* document) {
    if (tree.document_ == document)
        tree.document_ = nullptr;
}

void CDVCom_Is3D::SetModelTreeTheme(CDVModelTreeWindow& tree, int theme) {
    tree.theme_ = theme;
}

void CDVCom_Is3D::ShowSelectionInModelTrees(CDvw32Doc* document) {
    // Only traces the call with the document's title, which is empty for a null document.
    dvtrace::record(
        dvkernel::kTraceName,
        "CDVCom_Is3D::ShowSelectionInModelTrees(" +
            pal::text::toUtf8(document != nullptr ? std::wstring(document->GetTitle().GetString()) : L"") +
            ")");
}

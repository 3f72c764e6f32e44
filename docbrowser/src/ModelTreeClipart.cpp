/*
 * Hosts a model tree inside a docking-pane clipart view; the tree is made and driven by the
 * instance that CDVCom_Is3D::Instance() returns. DoPropExchange saves and restores the group type,
 * the spec type, the icon id and the tree's opaque window state. CreateContent later hands that
 * state to the module and places the tree in a STATIC child window that fills the view. The pane's
 * title and icon come from the module's description of the tree. Document, theme and pane-attach
 * changes reach the module only while a tree exists.
 */
#include "docbrowser/ModelTreeClipart.h"

#include "ClipartKindPanes.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"
#include "xtp/PropExchange.h"

namespace {

constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// String resource loaded as the pane title once DestroyContent has released the tree.
constexpr UINT kClosedTreeTitle = 13393;
// A model tree's saved state is small; a layout that claims more is damaged or not ours.
constexpr DWORD kMostStateBytes = 1u << 20;

} // namespace

ModelTreeClipart::ModelTreeClipart() = default;

ModelTreeClipart::ModelTreeClipart(std::vector<std::uint8_t> windowState, int groupType,
                                   std::wstring specType)
    : windowState_(std::move(windowState)), specType_(std::move(specType)), groupType_(groupType) {}

ModelTreeClipart::~ModelTreeClipart() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    releaseTree();
}

void ModelTreeClipart::releaseTree() {
    if (::IsWindow(treeWindow_.GetSafeHwnd()))
        treeWindow_.DestroyWindow();
    tree_.reset();
}

// The base class exchanges its settings first, and the keyed values go both ways through the same
// calls; the spec type passes through a CString because PX_String works on one. The window state
// is written only when it is non-empty, so loading such a layout reads a size of 0 and keeps the
// windowState_ that the constructor gave.
BOOL ModelTreeClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    PX_Int(pPX, L"ModelTreeGroupType", groupType_, 0);
    CString specType = specType_.c_str();
    PX_String(pPX, L"ModelTreeSpecType", specType, L"");
    specType_ = specType.GetString();
    PX_Int(pPX, L"ModelTreeIconId", iconId_, 0);
    if (pPX->IsStoring()) {
        if (!windowState_.empty()) {
            DWORD size = static_cast<DWORD>(windowState_.size());
            PX_DWord(pPX, L"ModelTreeWndStateSize", size, 0);
            PX_Blob(pPX, L"ModelTreeWndState", windowState_.data(), size);
        }
        return TRUE;
    }
    DWORD size = 0;
    PX_DWord(pPX, L"ModelTreeWndStateSize", size, 0);
    if (size == 0)
        return TRUE;
    // The size is only believed when the stored bytes agree with it: a size alone could ask for
    // any amount of memory, and bytes of another length are not the state it describes.
    const DWORD stored = PX_BlobSize(pPX, L"ModelTreeWndState");
    // Example: a size of 4096 with 4096 bytes stored gives a 4096-byte buffer, while a size of
    // 4096 with 100 stored, or any size above 1 MiB, gives an empty one and the warning below.
    std::vector<std::uint8_t> state(size <= kMostStateBytes && size == stored ? size : 0);
    if (state.empty() || !PX_Blob(pPX, L"ModelTreeWndState", state.data(), size)) {
        DVLog_Write(DVLogWarning,
                    "Model tree pane %d: the layout's window state (%u bytes stored, %u said) is not taken",
                    GetDlgCtrlID(), static_cast<unsigned>(stored), static_cast<unsigned>(size));
        return TRUE;
    }
    // Only a fully read state replaces the old one; every rejection above leaves windowState_ as
    // it was.
    windowState_ = std::move(state);
    return TRUE;
}

// The old tree is released after the module is asked for a new one and before the result is
// checked, so a failed creation still leaves the view empty. On success the host gets the view's
// control id, is registered with the module and is given any remembered document, and then the
// icon and title are refreshed.
bool ModelTreeClipart::CreateContent(CXTPDockingPane* pane) {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    if (module == nullptr || !::IsWindow(m_hWnd))
        return false;
    std::unique_ptr<CDVModelTreeWindow> tree =
        module->CreateModelTreeWindow(windowState_, specType_, groupType_);
    releaseTree();
    if (!tree)
        return false;
    CRect client;
    GetClientRect(&client);
    if (!treeWindow_.Create(L"STATIC", nullptr, kTreeStyle, client, this, static_cast<UINT>(GetDlgCtrlID())))
        return false;
    tree_ = std::move(tree);
    module->RegisterModelTreeWindow(*tree_, treeWindow_.GetSafeHwnd());
    if (document_ != nullptr)
        module->SetModelTreeDocument(*tree_, document_);
    if (clipartkinds::WantsViewIcon(paneOrOwn(pane)))
        UpdateIcon(pane);
    UpdateTitle(pane);
    return true;
}

void ModelTreeClipart::DestroyContent() {
    releaseTree();
    if (CXTPDockingPane* pane = GetDockingPane())
        SetPaneTitle(DVLoadString(kClosedTreeTitle).c_str(), pane);
}

HWND ModelTreeClipart::GetContentWindow() const {
    return tree_ ? treeWindow_.GetSafeHwnd() : nullptr;
}

// The description also carries an icon handle that a title update does not use, so it is destroyed
// here; an empty caption leaves the current title.
void ModelTreeClipart::UpdateTitle(CXTPDockingPane* pane) {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    if (!tree_ || module == nullptr)
        return;
    const DVModelTreeDescription description = module->DescribeModelTreeWindow(*tree_);
    if (description.icon != nullptr)
        ::DestroyIcon(description.icon);
    if (!description.caption.empty())
        SetPaneTitle(description.caption.c_str(), pane);
}

// A module icon with a nonzero id wins, and its id is remembered for DoPropExchange to save.
// Otherwise a remembered id replaces the module's icon with one loaded by that id. With neither,
// the module's icon, if any, is used as is, and the final handle is destroyed after use.
void ModelTreeClipart::UpdateIcon(CXTPDockingPane* pane) {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    if (!tree_ || module == nullptr)
        return;
    DVModelTreeDescription description = module->DescribeModelTreeWindow(*tree_);
    if (description.icon != nullptr && description.iconId != 0) {
        iconId_ = description.iconId;
    } else if (iconId_ != 0) {
        if (description.icon != nullptr)
            ::DestroyIcon(description.icon);
        description.icon = UIModuleProxy::Instance().LoadIcon(iconId_, false);
    }
    if (description.icon == nullptr)
        return;
    SetPaneIcon(description.icon, pane);
    ::DestroyIcon(description.icon);
}

// The document is kept even without a tree, so a later CreateContent can hand it over.
void ModelTreeClipart::SetDocument(CDvw32Doc* document) {
    document_ = document;
    if (!tree_)
        return;
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance())
        module->SetModelTreeDocument(*tree_, document);
    if (clipartkinds::WantsViewIcon(GetDockingPane()))
        UpdateIcon(nullptr);
    UpdateTitle(nullptr);
}

// Only a matching document is forgotten, but the module hears of every closed document while a
// tree exists.
void ModelTreeClipart::OnDocumentClosed(CDvw32Doc* document) {
    if (document_ == document)
        document_ = nullptr;
    if (!tree_)
        return;
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance())
        module->OnModelTreeDocumentClosed(*tree_, document);
}

void ModelTreeClipart::OnAttachedToPane(CXTPDockingPane* pane) {
    CClipartView::OnAttachedToPane(pane);
    if (!tree_)
        return;
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance())
        module->RegisterModelTreeWindow(*tree_, treeWindow_.GetSafeHwnd());
}

void ModelTreeClipart::SetTheme(int theme, CXTPDockingPane* pane) {
    CClipartView::SetTheme(theme, pane);
    if (!tree_)
        return;
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance())
        module->SetModelTreeTheme(*tree_, theme);
}

ModelTreeClipart* OpenModelTreeClipart(const std::vector<std::uint8_t>& windowState,
                                       const std::wstring& specType, int groupType) {
    Dravik::UI::GenericMainFrame* frame = clipartkinds::MainFrame();
    if (frame == nullptr)
        return nullptr;
    // If pane creation fails, the view is destroyed and deleted here and null is returned.
    // CreateContent's result is not checked, so a returned view may hold no tree.
    auto* clipart = new ModelTreeClipart(windowState, groupType, specType);
    CXTPDockingPane* pane = CreateClipartPaneByFlags(clipart, frame, nullptr, 0);
    if (pane == nullptr) {
        if (::IsWindow(clipart->GetSafeHwnd()))
            clipart->DestroyWindow();
        delete clipart;
        return nullptr;
    }
    clipartkinds::Attach(*clipart, pane);
    clipart->CreateContent(pane);
    return clipart;
}

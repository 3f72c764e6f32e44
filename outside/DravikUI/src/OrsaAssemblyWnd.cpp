/*
 * Docked pane that, while the vault work mix is enabled, keeps one tree per open document. Each
 * tree lists the document's file and the files its fragment objects link to, each with its vault
 * revision. Trees live in m_controls, keyed by the document's path, or by its address while it is
 * unsaved. Only the active document's tree is shown and every other one is hidden. CreateContents
 * switches the pane on and must run, from OnCreate or later, before showActive does anything;
 * after that, each change of active document refills that document's tree. Each item stores an
 * index into its control's paths, and SelectWorkmixPosition matches items back to files through
 * it.
 */
#include "DravikUI/OrsaAssemblyWnd.h"

#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Objects.h"

#include <cwchar>
#include <set>
#include <vector>

namespace {

// Child, clipping its siblings, with buttons, lines and lines at the root, and the selection
// shown while the tree has no focus; shown only while its document is the active one.
constexpr DWORD kAssemblyTreeStyle = 0x44000027;

std::wstring assemblyFileName(const std::wstring& path) {
    // Both separators count, so "C:\lib/part.dv" gives "part.dv", and a path with neither is
    // returned whole.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A file as the pane lists it: its name, with the revision the vault lists for it.
std::wstring assemblyItemText(const std::wstring& path, const std::wstring& shownName) {
    std::wstring designation;
    // The proxy is released as soon as its designation is read; with no object or an empty
    // designation the bare name is shown.
    if (DVPDMNomenclatureObjectProxy* object = dvpdm::FindNomenclatureObject(path)) {
        designation = object->GetRevisionDesignation();
        DVPDMProxy::Release(object);
    }
    if (designation.empty())
        return shownName;
    return Dravik::I18n::FormatTranslation("panes.orsa.assembly.revision", shownName.c_str(),
                                           designation.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(COrsaAssemblyWnd, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

COrsaAssemblyWnd::COrsaAssemblyWnd() = default;

COrsaAssemblyWnd::~COrsaAssemblyWnd() {
    DestroyContents();
}

int COrsaAssemblyWnd::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
    if (Dravik::UI::DockingPaneChildWindow::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetWindowText(GetCaption().c_str());
    // A pane made while connected shows its contents at once.
    if (DVPDMWorkMix::Instance().IsEnabled())
        CreateContents();
    return 0;
}

void COrsaAssemblyWnd::OnSize(UINT nType, int cx, int cy) {
    Dravik::UI::DockingPaneChildWindow::OnSize(nType, cx, cy);
    // Every tree, hidden ones included, takes the full client area, so the tree shown next needs
    // no resize.
    for (auto& [key, control] : m_controls)
        control.tree->MoveWindow(0, 0, cx, cy);
}

std::wstring COrsaAssemblyWnd::GetCaption() const {
    return Dravik::I18n::Translate("panes.orsa.assembly");
}

bool COrsaAssemblyWnd::CreateContents() {
    // Repeated calls change nothing. A pane with no window yet, or a disabled work mix, stays
    // empty and returns false.
    if (m_contents)
        return true;
    if (m_hWnd == nullptr || !DVPDMWorkMix::Instance().IsEnabled())
        return false;
    m_contents = true;
    // The pane hears of the active document only while it has contents.
    m_active = Dravik::DocumentManager::Instance().GetActiveDocument();
    showActive();
    return true;
}

void COrsaAssemblyWnd::DestroyContents() {
    // Trees whose windows are already gone are only dropped from the map.
    for (auto& [key, control] : m_controls)
        if (control.tree->m_hWnd != nullptr)
            control.tree->DestroyWindow();
    m_controls.clear();
    m_contents = false;
    m_active = nullptr;
}

std::wstring COrsaAssemblyWnd::keyOf(const CDvw32Doc* document) {
    // Saved documents that share a path share a key, which makeControl uses to replace a tree held
    // under that file.
    const std::wstring path(document->GetPathName().GetString());
    if (!path.empty())
        return path;
    // A document never saved is known by itself alone.
    wchar_t own[40];
    // The address after "*" keeps two unsaved documents apart.
    std::swprintf(own, 40, L"*%p", static_cast<const void*>(document));
    return own;
}

std::wstring COrsaAssemblyWnd::GetKey(const CDvw32Doc* document) const {
    if (document == nullptr)
        return {};
    // The search is by document pointer, not by keyOf, so a document saved under a new path is
    // still found under its old key until RefreshAfterSave rebuilds it. An empty result means the
    // document has no tree.
    for (const auto& [key, control] : m_controls)
        if (control.document == document)
            return key;
    return {};
}

bool COrsaAssemblyWnd::DestroyControl(const std::wstring& key) {
    const auto it = m_controls.find(key);
    if (it == m_controls.end())
        return false;
    if (it->second.tree->m_hWnd != nullptr)
        it->second.tree->DestroyWindow();
    m_controls.erase(it);
    return true;
}

void COrsaAssemblyWnd::OnDocumentClosed(CDvw32Doc* document) {
    if (document == nullptr)
        return;
    // GetKey gives an empty key for a document with no tree, which matches no entry, so then only
    // the active pointer can change.
    DestroyControl(GetKey(document));
    if (m_active == document)
        m_active = nullptr;
}

void COrsaAssemblyWnd::RefreshAfterSave(CDvw32Doc* document, const std::wstring& keyBefore) {
    // Nothing happens unless a tree was held under keyBefore.
    if (document == nullptr || keyBefore.empty() || !DestroyControl(keyBefore))
        return;
    CDvw32Doc* assembly = dynamic_cast<CDvw32Doc*>(document->GetAssemblyDocument());
    // The tree of the document's assembly, or else any tree still held for the document, is
    // dropped as well. The document is then made active, which builds it a fresh tree under its
    // current key.
    OnDocumentClosed(assembly != nullptr ? assembly : document);
    OnSetActiveDoc(nullptr, document);
}

void COrsaAssemblyWnd::OnSetActiveDoc(CDvw32Doc* previous, CDvw32Doc* document) {
    (void)previous;
    // The previous document is not needed: showActive hides every tree but the active one.
    m_active = document;
    showActive();
}

CTreeCtrl* COrsaAssemblyWnd::GetShownControl() const {
    if (!m_contents || m_active == nullptr)
        return nullptr;
    const auto it = m_controls.find(GetKey(m_active));
    return it == m_controls.end() ? nullptr : it->second.tree.get();
}

COrsaAssemblyWnd::Control* COrsaAssemblyWnd::makeControl(CDvw32Doc* document) {
    const std::wstring key = keyOf(document);
    // A control made for another document under the same file gives way.
    DestroyControl(key);
    Control control{document, std::make_unique<CTreeCtrl>(), {}};
    CRect client;
    GetClientRect(&client);
    // A failed window creation leaves no map entry and returns nullptr, which callers must check.
    if (!control.tree->Create(kAssemblyTreeStyle, client, this, 0))
        return nullptr;
    // The returned pointer stays valid until that key is erased from the map.
    return &(m_controls[key] = std::move(control));
}

// The document's file at the root, the files linked into it below, each file once.
void COrsaAssemblyWnd::fill(Control& control) {
    CTreeCtrl& tree = *control.tree;
    // Items and paths are cleared together so that item data and paths indexes stay in step.
    tree.DeleteAllItems();
    control.paths.clear();
    const auto insert = [&](const std::wstring& path, const std::wstring& text, HTREEITEM parent) {
        const HTREEITEM item = tree.InsertItem(text.c_str(), parent);
        // The item data is the item's position in paths: the root is 0, the first linked file 1,
        // and so on.
        tree.SetItemData(item, control.paths.size());
        control.paths.push_back(path);
        return item;
    };
    CDvw32Doc* document = control.document;
    const std::wstring path(document->GetPathName().GetString());
    // An unsaved document has no file name, so its title is shown at the root.
    const HTREEITEM root =
        insert(path,
               assemblyItemText(path, path.empty() ? std::wstring(document->GetTitle().GetString())
                                                   : assemblyFileName(path)),
               TVI_ROOT);
    if (const Dravik::DVDocument* content = document->Cont2D()) {
        std::set<std::wstring> listed;
        // Only the first fragment for each link is listed: three fragments linking the same file
        // give one child.
        for (const Dravik::DVContainerObject* object : content->GetObjects())
            if (const auto* fragment = dynamic_cast<const Dravik::FragmentObject*>(object);
                fragment != nullptr && listed.insert(fragment->link).second)
                insert(fragment->link, assemblyItemText(fragment->link, assemblyFileName(fragment->link)),
                       root);
    }
    tree.Expand(root, TVE_EXPAND);
}

bool COrsaAssemblyWnd::SelectWorkmixPosition(const std::function<bool(const std::wstring&)>& accepts) {
    if (!m_contents && !CreateContents())
        return false;
    CTreeCtrl* tree = GetShownControl();
    if (tree == nullptr || !accepts)
        return false;
    // GetShownControl has just found this key, so at() does not throw here.
    const Control& control = m_controls.at(GetKey(m_active));
    // Depth first, parents before their children, as the tree lists them.
    std::vector<HTREEITEM> pending{tree->GetRootItem()};
    while (!pending.empty()) {
        const HTREEITEM item = pending.back();
        pending.pop_back();
        if (item == nullptr)
            continue;
        const std::size_t index = tree->GetItemData(item);
        // Item data outside paths is skipped.
        if (index < control.paths.size() && accepts(control.paths[index])) {
            tree->SelectItem(item);
            tree->EnsureVisible(item);
            return true;
        }
        // The child is pushed last so it is popped first. For root R with children A and B, where
        // A has child A1, the order is R, A, A1, B.
        pending.push_back(tree->GetNextSiblingItem(item));
        pending.push_back(tree->GetChildItem(item));
    }
    return false;
}

void COrsaAssemblyWnd::showActive() {
    if (!m_contents)
        return;
    Control* shown = nullptr;
    if (m_active != nullptr) {
        const std::wstring key = GetKey(m_active);
        // A document with no tree yet gets one; if creation fails, no tree is shown.
        shown = key.empty() ? makeControl(m_active) : &m_controls[key];
        if (shown != nullptr)
            fill(*shown);
    }
    for (auto& [key, control] : m_controls)
        control.tree->ShowWindow(&control == shown ? SW_SHOW : SW_HIDE);
}

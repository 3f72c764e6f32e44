// What is dropped on a main frame: files from the desktop open, or go into the drawing they
// were dropped on as a fragment; library data dragged inside the program goes to the documents
// browser's clipboard, which opens what it names.
#include "frame/MainFrame.h"

#include "frame/FileSelectionDialog.h"
#include "frame/OpenDocumentFiles.h"
#include "frame/PdmNomenclature.h"
#include "ribbon/OrsaFrame.h"

#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/View.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/PreviewFormFactorApplyManager.h"
#include "win/ole/dragdrop.h"

#include <string>
#include <vector>

namespace {

// The window under the point, or the first of its parents, that is of the class asked for.
template <class Window> Window* windowAtOrAbove(HWND window) {
    for (; window != nullptr; window = ::GetParent(window))
        if (auto* found = dynamic_cast<Window*>(CWnd::FromHandlePermanent(window)))
            return found;
    return nullptr;
}

std::vector<SharedPathName> droppedNames(HDROP drop) {
    std::vector<SharedPathName> names;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    names.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::wstring name(length + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), length + 1));
        if (!name.empty())
            names.emplace_back(name);
    }
    return names;
}

// One file goes into the drawing as it is; of several the person picks one, and a cancelled
// choice leaves everything as it was.
void insertDroppedFragment(CWnd* frame, CDVView& view, const std::vector<SharedPathName>& files,
                           POINT point) {
    CFragmentPath& fragment = CFragmentPath::InitInstance();
    fragment.Reset();
    size_t chosen = 0;
    if (files.size() > 1) {
        const std::optional<size_t> picked = ChooseFileInDialog(frame, files);
        if (!picked)
            return;
        chosen = *picked;
    }
    const HWND viewWindow = view.GetSafeHwnd();
    auto& formFactor = DocumentsMenu::PreviewFormFactorApplyManager::Instance();
    fragment.path = files[chosen].asCString();
    formFactor.Apply(fragment);
    std::wstring nomenclature = NomenclatureDataOf(fragment.path);
    fragment.held = nomenclature.empty() ? nullptr : &nomenclature;
    fragment.dropPoint = point;
    // The choice ran a message loop: the view may have closed meanwhile.
    if (::IsWindow(viewWindow))
        DravikSafeSendMessage(viewWindow, CDVView::kPathMessage, CDVView::kInsertFragmentCode,
                              reinterpret_cast<LPARAM>(&fragment));
    // The data lives here only; the fragment keeps no pointer to it.
    fragment.held = nullptr;
    formFactor.ClearPending();
}

} // namespace

// Files dropped from the desktop. The drop is released whatever becomes of the names; dropped
// on a PDM pane they are the pane's business, which takes none.
void CMainFrame::OnDropFiles(HDROP drop) {
    SetActiveWindow();
    POINT point{};
    ::DragQueryPoint(drop, &point);
    ClientToScreen(&point);
    const std::vector<SharedPathName> names = droppedNames(drop);
    ::DragFinish(drop);
    if (names.empty())
        return;
    const HWND under = ::WindowFromPoint(point);
    if (windowAtOrAbove<COrsaFrame>(under) != nullptr)
        return;
    if (CDVView* view = windowAtOrAbove<CDVView>(under)) {
        insertDroppedFragment(this, *view, names, point);
        return;
    }
    DocInitParams options = DocumentManager::GetDefaultInitParams();
    // Dropped files join the recent list and bring their window to the front, as opened ones do.
    options.options |= DocInitParams::kActivateFrame | DocInitParams::kAddToRecent;
    OpenDocumentFiles(names, options);
}

DROPEFFECT CMainFrame::DragDropOver(CWnd*, COleDataObject* data, DWORD, CPoint) {
    return DocumentsMenu::LibrariesClipboard::Instance().GetDropEffect(data);
}

BOOL CMainFrame::DragDropDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    return DocumentsMenu::LibrariesClipboard::Instance().Drop(this, data, effect, point) ? TRUE : FALSE;
}

/*
 * Supplies the material library, a pop-up list for choosing a material, an undo-step guard, and
 * material assignment to 3D bodies. The library is one process-wide list behind a mutex:
 * GetMaterials copies it, SetMaterials replaces it, and the selector fills its list box from such
 * a copy. The factory creates a selector per request and shows it under the given rectangle. A
 * selection change in the list goes through Window::OnCommand to picked, which maps the row back
 * to a material and reports it to the combo box callback. AssignMaterial hands a reversible change
 * to the document's undo recording when a document is given.
 */
#include "DravikKernel/Materials.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "afx/controls.h"

#include "KernelState.h"

#include "DVDiagnostics/Trace.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr UINT kListId = 100;
constexpr int kRows = 10;
constexpr int kRowHeight = 18;

struct Library {
    std::mutex mutex;
    std::vector<DVMaterial> materials{
        {1, 101, L"Steel"},  {1, 102, L"Stainless steel"}, {2, 201, L"Aluminium"}, {3, 301, L"Brass"},
        {3, 302, L"Copper"}, {4, 401, L"Glass"},           {5, 501, L"Oak"},       {6, 601, L"Polyamide"}};
};

Library& library() {
    // The library is allocated once and never deleted, so the reference stays valid through
    // program shutdown.
    static auto* shared = new Library;
    return *shared;
}

const wchar_t* const kNone = L"None";

// The selector: a pop-up window with the library's list. A pick reports the material to the
// control and leaves the window as it is; the control closes it.
class MaterialSelector : public IDVMaterialSelector {
public:
    MaterialSelector(CDvw32Doc* document, IDVMaterialComboBox* callback, int mode)
        : document_(document), callback_(callback), withNone_(mode == 2), window_(*this) {}
    ~MaterialSelector() override {
        if (window_.GetSafeHwnd() != nullptr)
            window_.DestroyWindow();
    }

    // Creates the popup and its notifying list box, then fills the list. With None, that row is 0,
    // so material rows are shifted down by one. Returns false if either window cannot be created.
    bool create() {
        if (!window_.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"Materials", WS_POPUP | WS_BORDER, 0,
                              0, 10, 10, nullptr, nullptr))
            return false;
        if (!list_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 10, 10), &window_,
                          kListId))
            return false;
        if (withNone_)
            list_.AddString(kNone);
        for (const DVMaterial& material : CDVCom_Is3D::GetMaterials())
            list_.AddString(material.name.c_str());
        return true;
    }

    CDvw32Doc* GetDocument() const override { return document_; }
    HWND GetSafeHwnd() const override { return window_.GetSafeHwnd(); }

    void Show(const CRect& rect, const DVMaterialRecord& current) override {
        const int width = std::max(rect.Width(), 1);
        // The height is the row count capped at kRows, times kRowHeight, plus 4. Eight materials
        // with None give 9*18+4 = 166; thirty materials give 10*18+4 = 184, and the list scrolls.
        const int height = std::min(list_.GetCount(), kRows) * kRowHeight + 4;
        // The popup goes just below the rectangle, at least one pixel wide, and does not take the
        // focus.
        window_.SetWindowPos(nullptr, rect.left, rect.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        list_.MoveWindow(0, 0, width - 2, height - 2);
        // Selects the current material's row, or None when its kind is 0 and None is offered.
        // FindStringExact returns -1 for no match, which leaves no row selected.
        list_.SetCurSel(
            list_.FindStringExact(-1, current.kind == 0 && withNone_ ? kNone : current.name.c_str()));
    }
    bool IsShown() const override { return window_.GetSafeHwnd() != nullptr && window_.IsWindowVisible(); }
    void Close() override {
        if (window_.GetSafeHwnd() != nullptr)
            window_.ShowWindow(SW_HIDE);
    }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Once the list box window is gone, messages are dropped and 0 is returned.
        return list_.GetSafeHwnd() != nullptr ? list_.SendMessage(message, wParam, lParam) : 0;
    }
    // Matches the text as FindStringExact does, ignoring case. The matching row is then reported
    // exactly like a selection made with the mouse.
    bool Pick(const std::wstring& name) override {
        const int index = list_.FindStringExact(-1, name.c_str());
        if (index < 0)
            return false;
        list_.SetCurSel(index);
        picked();
        return true;
    }

    // The None row yields a default-constructed record. A material row yields kind 1 with the
    // material's two ids. A row whose name is no longer in the library reports nothing.
    void picked() {
        CString text;
        list_.GetText(list_.GetCurSel(), text);
        DVMaterialRecord record;
        if (!(withNone_ && list_.GetCurSel() == 0)) {
            // Looked up by name in a fresh copy of the library, so with two same-named materials
            // the first one is reported.
            const std::vector<DVMaterial> materials = CDVCom_Is3D::GetMaterials();
            const auto found = std::find_if(materials.begin(), materials.end(), [&](const DVMaterial& m) {
                return m.name == std::wstring(text);
            });
            if (found == materials.end())
                return;
            record = DVMaterialRecord{1, found->id1, found->id2, found->name};
        }
        callback_->OnMaterialChosen(record);
    }

private:
    class Window : public CWnd {
    public:
        explicit Window(MaterialSelector& owner) : owner_(owner) {}
        // Only selection changes coming from the list count as picks; every other command goes to
        // CWnd.
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
            if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
                owner_.picked();
                return TRUE;
            }
            return CWnd::OnCommand(wParam, lParam);
        }

    private:
        MaterialSelector& owner_;
    };

    CDvw32Doc* document_;
    IDVMaterialComboBox* callback_;
    bool withNone_;
    Window window_;
    CListBox list_;
};

class SelectorFactory : public IDVMaterialSelectorFactory {
public:
    CDvw32Doc* document = nullptr;
    // Returns null without a callback or when the windows cannot be created; otherwise the
    // selector comes back already shown.
    std::unique_ptr<IDVMaterialSelector> CreateSelector(IDVMaterialComboBox* callback, const CRect& rect,
                                                        int mode, const DVMaterialRecord& current) override {
        auto selector = std::make_unique<MaterialSelector>(document, callback, mode);
        if (callback == nullptr || !selector->create())
            return nullptr;
        selector->Show(rect, current);
        return selector;
    }
};

} // namespace

// A single empty string, allocated once and never deleted, so the returned reference stays valid.
const std::wstring& IDVMaterialComboBox::GetEmptyName() const {
    static const std::wstring* empty = new std::wstring;
    return *empty;
}

// Only one undo block is open at a time: a second start returns false and leaves the first block
// open. The third argument is not passed on; 0 goes in its place.
bool CUndoRedoManager::StartUndoStep(int flags, unsigned nameId, int, int reserved) {
    if (open_)
        return false;
    document_.start_undo_block(flags, nameId, 0, reserved);
    open_ = true;
    return true;
}

void CUndoRedoManager::StopUndoStep() {
    // std::exchange clears the flag and returns its old value, so end_undo_block runs only for an
    // open block, and a repeated stop does nothing.
    if (!std::exchange(open_, false))
        return;
    document_.end_undo_block();
}

CUndoRedoManager* CDvw32Doc::GetUndoRedoManager() {
    // Created on the first request over the document's Cont2D content, and reused afterwards.
    if (!undoManager_)
        undoManager_ = std::make_unique<CUndoRedoManager>(*Cont2D());
    return undoManager_.get();
}

// There is one factory per thread, and each call points it at the given document, so selectors
// created afterwards carry that document. A null document yields null.
IDVMaterialSelectorFactory* CDVCom_Is3D::GetMaterialSelectorFactory(CDvw32Doc* document) {
    if (document == nullptr)
        return nullptr;
    // One factory a document would do; the stand-in's selectors need only to know theirs.
    static thread_local SelectorFactory factory;
    factory.document = document;
    return &factory;
}

// Searches by exact, case-sensitive name under the library lock and returns a copy of the first
// match.
std::optional<DVMaterial> CDVCom_Is3D::FindMaterial(CDvw32Doc*, const std::wstring& name, int) const {
    std::lock_guard lock(library().mutex);
    for (const DVMaterial& material : library().materials)
        if (material.name == name)
            return material;
    return std::nullopt;
}

void CDVCom_Is3D::GetBodyMaterial(const CDVObject& object, int, std::wstring& name,
                                  std::int32_t& code) const {
    // Objects that are not a Body3D give an empty name and code 0.
    const auto* body = dynamic_cast<const Dravik::Body3D*>(&object);
    name = body != nullptr ? body->material : std::wstring();
    code = body != nullptr ? body->code : 0;
}

bool CDVCom_Is3D::AssignMaterial(CDvw32Doc* document, const std::shared_ptr<CDVObject>& object,
                                 const DVMaterial& material, int, bool) {
    // The undo history keeps the body alive for as long as it may take the change back.
    auto body = std::dynamic_pointer_cast<Dravik::Body3D>(object);
    // Nothing changes, and false is returned, for a non-body or when the body already has this
    // name with code 0. Otherwise the name is set and the code cleared, and the lambda keeps the
    // old name and code so that the change can be reversed.
    if (body == nullptr || (body->material == material.name && body->code == 0))
        return false;
    const std::wstring before = body->material;
    const std::int32_t beforeCode = body->code;
    const auto change = [body, before, beforeCode, after = material.name](bool forward) {
        body->material = forward ? after : before;
        body->code = forward ? 0 : beforeCode;
    };
    // With a document, the change goes to its content's RecordOutsideChange. Without one, it is
    // applied once, directly, with no undo.
    if (document != nullptr)
        document->Cont2D()->RecordOutsideChange(change);
    else
        change(true);
    return true;
}

void CDVCom_Is3D::SetMaterials(std::vector<DVMaterial> materials) {
    std::lock_guard lock(library().mutex);
    library().materials = std::move(materials);
}

std::vector<DVMaterial> CDVCom_Is3D::GetMaterials() {
    std::lock_guard lock(library().mutex);
    // Returns a copy, so callers can iterate it without holding the lock.
    return library().materials;
}

void DVLibraryMaterialManager::ClearAll() {
    // Only records the call in the trace.
    dvtrace::record(dvkernel::kTraceName, "DVLibraryMaterialManager::ClearAll()");
}

DVLibraryMaterialManager& GetMaterialLibraryManager() {
    static auto* manager = new DVLibraryMaterialManager;
    return *manager;
}

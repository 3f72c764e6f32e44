/*
 * Shows and edits one material name in a toolbar popup. It keeps a material record and mirrors it
 * into the panel value as kind, name and a 64-bit id built from the record's two words. It draws
 * one of three things: the record name, the bracketed several-materials text, or the caption when
 * disabled. A click opens a selector from the 3D module's factory, and the pick returns through
 * OnMaterialChosen. That method hands the pick to a running command or, outside one, assigns it to
 * each selected object in one undo step. Application events re-read the selection's materials, and
 * a second class draws one centred icon.
 */
#include "panels/MaterialPopup.h"

#include "PickerControl.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/UIModuleProxy.h"
#include "xtp/CommandBar.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"

#include <algorithm>
#include <set>

namespace {

// The widths are unscaled pixels that pass through CXTPDpi::ScaleX, and the selector never opens
// narrower than the second. The state code equal to kSeveralMaterialsCode makes updateCaption show
// SeveralMaterialsText.
constexpr int kMaterialWidth = 137;
constexpr int kSelectorMinWidth = 280;
constexpr std::int32_t kSeveralMaterialsCode = 3;
constexpr unsigned kMaterialUndoName = 41931;

// The id the selector's two words make, for the control's value record.
std::int64_t idOf(const DVMaterialRecord& record) {
    // id2 goes through uint32 first, so a negative low word cannot spread its sign over the high
    // word: id1 = 1 with id2 = -1 gives 0x1FFFFFFFF, not -1.
    return (static_cast<std::int64_t>(record.id1) << 32) | static_cast<std::uint32_t>(record.id2);
}

// Whether the user-interface module places the document in the frame the control stands on.
bool belongsToFrame(CDvw32Doc* document, CFrameWnd* frame) {
    // A null document or frame never matches.
    if (document == nullptr || frame == nullptr)
        return false;
    // With an active view, the frame is found from the view's window; without one, the frame is
    // asked for its active document instead.
    if (CView* view = document->GetActiveView())
        return UIModuleProxy::Instance().GetMainFrameOfWindow(view->GetSafeHwnd()) == frame;
    return DVGetActiveDoc(frame->GetSafeHwnd()) == document;
}

} // namespace

const std::wstring& CMaterialPopup::SeveralMaterialsText() {
    // Built once on first call and never deleted, so the returned reference stays valid for the
    // rest of the program. It is the loaded string wrapped in square brackets.
    static const std::wstring* text = new std::wstring(L"[" + DVLoadString(43473) + L"]");
    return *text;
}

// m_kind is 1 with a None entry and 0 without. It goes to GetBodyMaterial and AssignMaterial as
// is, and to the selector factory as m_kind + 1.
CMaterialPopup::CMaterialPopup(bool withNone) : m_kind(withNone ? 1 : 0) {
    SeveralMaterialsText();
    SetType(xtpControlPopup);
    SetWidth(CXTPDpi::ScaleX(kMaterialWidth));
    SetFlags(GetFlags() | xtpFlagManualUpdate);
    syncValue();
}

CMaterialPopup::~CMaterialPopup() = default;

// The record and state code are set on the copy after Copy, and its value and caption are then
// rebuilt from them.
CXTPControl* CMaterialPopup::Clone(BOOL bRecursive) {
    auto* copy = new CMaterialPopup(WithNone());
    copy->Copy(this, bRecursive);
    copy->m_record = m_record;
    copy->m_stateCode = m_stateCode;
    copy->syncValue();
    copy->updateCaption();
    return copy;
}

void CMaterialPopup::syncValue() {
    m_value.Integer = static_cast<std::int32_t>(m_record.kind);
    m_value.Text = m_record.name;
    m_value.Id = idOf(m_record);
}

// The disabled state wins over the state code, and the state code wins over the name, which may be
// empty.
void CMaterialPopup::updateCaption() {
    if (!GetEnabled())
        m_shown = std::wstring(GetCaption());
    else if (m_stateCode == kSeveralMaterialsCode)
        m_shown = SeveralMaterialsText();
    else
        m_shown = m_record.name;
}

void CMaterialPopup::OnEnabledChanged() {
    updateCaption();
    RedrawParent();
}

CSize CMaterialPopup::GetSize(CDC*) {
    return panels::picker::Size(*this);
}

void CMaterialPopup::Draw(CDC* pDC) {
    const CRect content = panels::picker::DrawFrame(pDC, *this);
    panels::picker::DrawText(pDC, *this, content, m_shown);
}

// Returns early when neither code nor name changed, so repeated events cause no redraw or command
// message.
void CMaterialPopup::takeName(const std::wstring& name, std::int32_t code, bool notify) {
    if (code == m_stateCode && name == m_record.name)
        return;
    // kind is 0 for an empty name and 1 otherwise; id1 and id2 keep their old values.
    m_record.kind = name.empty() ? 0 : 1;
    m_record.name = name;
    m_stateCode = code;
    syncValue();
    updateCaption();
    RedrawParent();
    if (notify)
        handToCommand();
}

// An empty name is never sent. The command id is the control's id, and lParam points at m_record
// itself.
void CMaterialPopup::handToCommand() {
    if (m_record.name.empty())
        return;
    // The frame the control stands on runs the command that waits for the material; the other
    // copies of that frame show it.
    CFrameWnd* frame = GetControlFrame(this);
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return;
    DravikSafeSendMessage(frame->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(GetID()),
                          reinterpret_cast<LPARAM>(&m_record));
    ShareWithCopies(*this);
}

// Only name and kind are cleared: ids and state code stay, and nothing is redrawn.
void CMaterialPopup::Reset() {
    m_record.name.clear();
    m_record.kind = 0;
    syncValue();
    updateCaption();
}

// An outside value always gets state code 0 and never reaches the command.
void CMaterialPopup::SetValue(Dravik::DVDocument*, const SysPanelValue& value) {
    takeName(value.Text, 0, false);
}

// Sources of another type, and the control itself, are ignored.
void CMaterialPopup::CopyValueFrom(const IDataExchange& source) {
    const auto* other = dynamic_cast<const CMaterialPopup*>(&source);
    if (other == nullptr || other == this)
        return;
    m_record = other->m_record;
    m_stateCode = other->m_stateCode;
    syncValue();
    updateCaption();
    RedrawParent();
}

void CMaterialPopup::OnClick(BOOL, CPoint) {
    if (!GetEnabled() || GetParent() == nullptr)
        return;
    CDvw32Doc* document = panels::picker::ActiveDocument(*this);
    CRect rect = GetRect();
    GetParent()->ClientToScreen(&rect);
    // The selector is at least the scaled minimum width. For example, at 100% a control 137 pixels
    // wide opens one 280 pixels wide.
    rect.right = rect.left + std::max(rect.Width(), CXTPDpi::ScaleX(kSelectorMinWidth));
    // A selector already made for the same non-null document is shown again with the current
    // record; any other is closed and a new one made.
    if (m_selector != nullptr) {
        if (m_selector->GetDocument() == document && document != nullptr) {
            m_selector->Show(rect, m_record);
            return;
        }
        dropSelector();
    }
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    IDVMaterialSelectorFactory* factory =
        module != nullptr ? module->GetMaterialSelectorFactory(document) : nullptr;
    if (factory == nullptr)
        return;
    // With no module or no factory the click opens nothing, and m_selector stays null.
    m_selector = factory->CreateSelector(this, rect, m_kind + 1, m_record);
}

void CMaterialPopup::dropSelector() {
    if (m_selector == nullptr)
        return;
    m_selector->Close();
    m_selector.reset();
}

// Only a selector bound to the closing document is dropped.
void CMaterialPopup::DocumentClosing(CDvw32Doc* document) {
    if (m_selector != nullptr && m_selector->GetDocument() == document)
        dropSelector();
}

// With no selector every message yields 0.
LRESULT CMaterialPopup::PassToSelector(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_selector != nullptr ? m_selector->HandleMessage(message, wParam, lParam) : 0;
}

void CMaterialPopup::OnMaterialChosen(const DVMaterialRecord& record) {
    CDvw32Doc* document = panels::picker::ActiveDocument(*this);
    // The name counts only for kind 1, and the ids always count. So two kind-0 records that differ
    // only by name are not a change.
    const bool changed = record.kind != m_record.kind || (record.kind == 1 && record.name != m_record.name) ||
                         record.id1 != m_record.id1 || record.id2 != m_record.id2;
    if (changed) {
        m_record = record;
        m_stateCode = 0;
        syncValue();
        updateCaption();
        RedrawParent();
        // A changed pick reaches the waiting command only while one is running.
        if (document != nullptr && document->IsInCommand())
            handToCommand();
    }
    // Outside a command the pick goes to the selected bodies, also when it did not change.
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    // belongsToFrame returns false for a null document, so the later calls on document never see
    // null.
    if (module != nullptr && belongsToFrame(document, GetControlFrame(this)) && !document->IsInCommand() &&
        !document->GetParameters().Selection.empty()) {
        if (const std::optional<DVMaterial> material = module->FindMaterial(document, record.name, 1)) {
            CUndoRedoManager* undo = document->GetUndoRedoManager();
            // inStep is false with no manager or when the step cannot start, and AssignMaterial is
            // told which case holds.
            const bool inStep = undo != nullptr && undo->StartUndoStep(0, kMaterialUndoName, 2, 0);
            bool any = false;
            // A copy: an assignment may tell listeners that change the selection.
            const std::vector<std::shared_ptr<CDVObject>> selection = document->GetParameters().Selection;
            for (const std::shared_ptr<CDVObject>& object : selection)
                any = module->AssignMaterial(document, object, *material, m_kind, inStep) || any;
            if (inStep)
                undo->StopUndoStep();
            if (any)
                DVDocRegenContext regenerate(document, true, false, false);
        }
    }
    // The selector is closed but kept, so the next click on the same document shows it again.
    if (m_selector != nullptr)
        m_selector->Close();
    // The event fires after every pick, changed or not, with Source 0.
    ObjectsPropertiesChangedArgs args(document);
    args.Source = 0;
    ApplicationEventManager::runEvent(kObjectsPropertiesChangedEvent, args);
}

void CMaterialPopup::OnApplicationEvent(int, ApplicationEventArgs& args) {
    // Also skipped: changes the control itself caused, changes to fragment documents, and events
    // with the 0x20 flag.
    if ((args.Flags & 0x20) != 0 || GetParent() == nullptr || args.Document == nullptr ||
        args.Document->IsFragmentDocument() || IsOwnPropertiesChange(args))
        return;
    CDvw32Doc* document = args.Document;
    if (document != panels::picker::ActiveDocument(*this) || document->IsInCommand())
        return;
    const std::vector<std::shared_ptr<CDVObject>>& selection = document->GetParameters().Selection;
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    // An empty selection, or a missing module, shows no name and disables the control.
    if (selection.empty() || module == nullptr) {
        takeName(L"", 0, false);
        SetEnabled(FALSE);
        return;
    }
    // The sets count distinct non-empty names and non-zero codes. For example, two bodies of one
    // named material plus one with no name give a single name, so that name shows. Two names give
    // an empty one. A single code of kSeveralMaterialsCode shows the bracketed text.
    std::set<std::wstring> names;
    std::set<std::int32_t> codes;
    for (const std::shared_ptr<CDVObject>& object : selection) {
        std::wstring name;
        std::int32_t code = 0;
        module->GetBodyMaterial(*object, m_kind, name, code);
        if (!name.empty())
            names.insert(name);
        if (code != 0)
            codes.insert(code);
    }
    takeName(names.size() == 1 ? *names.begin() : std::wstring(), codes.size() == 1 ? *codes.begin() : 0,
             false);
    SetEnabled(TRUE);
}

// --- the picture ---

CStaticImageControl::CStaticImageControl(int imageId) : m_imageId(imageId) {
    // m_imageId is kept so that Clone can build a copy with the same icon.
    SetIconId(imageId);
    SetStyle(xtpButtonIcon);
}

CXTPControl* CStaticImageControl::Clone(BOOL bRecursive) {
    auto* copy = new CStaticImageControl(m_imageId);
    copy->Copy(this, bRecursive);
    return copy;
}

// The control is a square as high as a button.
CSize CStaticImageControl::GetSize(CDC*) {
    const int height = CXTPPaintManager::Current()->GetButtonHeight();
    return CSize(height, height);
}

// The tooltip is cleared on every draw, and image id 0 draws nothing.
void CStaticImageControl::Draw(CDC* pDC) {
    SetTooltip(L"");
    if (m_imageId == 0)
        return;
    CXTPCommandBar* bar = GetParent();
    // With no parent bar, a 16x16 icon is assumed.
    const CSize iconSize = bar != nullptr ? bar->GetIconSize() : CSize(16, 16);
    CXTPImageManagerIcon* icon = GetImage(iconSize.cx);
    if (icon == nullptr)
        return;
    const CRect rc = GetRect();
    // Centres the icon: a 22-pixel-wide rect with a 16-pixel icon puts it at left + 3.
    const CPoint at(rc.left + (rc.Width() - iconSize.cx) / 2, rc.top + (rc.Height() - iconSize.cy) / 2);
    icon->Draw(pDC, at, iconSize);
}

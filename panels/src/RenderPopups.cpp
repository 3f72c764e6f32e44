/*
 * Two toolbar popups pick render settings, a camera and a quality level, from drop-down bars of
 * checkable caption buttons. A button click finds the popup owning its bar and calls into it. The
 * popup stores the pick in m_value as both Id and Integer and updates its caption, and with notify
 * it runs its own execute. The camera popup rebuilds its buttons on the next open after the camera
 * list changes, while the quality popup makes its four buttons once. Copies keep their own
 * drop-down bars.
 */
#include "panels/RenderPopups.h"

#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Parameters.h"
#include "DravikUI/CommandBarHelpers.h"
#include "xtp/CommandBars.h"
#include "xtp/PopupBar.h"

#include <algorithm>
#include <array>

IMPLEMENT_DYNCREATE(OptixCameraPopup, Dravik::UI::AutoPopup)
IMPLEMENT_DYNCREATE(CameraPopupButton, CXTPControlButton)
IMPLEMENT_DYNCREATE(OptixQualityPopup, Dravik::UI::AutoPopup)
IMPLEMENT_DYNCREATE(OptixQualityPopupButton, CXTPControlButton)

namespace {

constexpr UINT kDefaultCameraString = 12353;
constexpr std::array<UINT, 4> kQualityStrings = {43455, 43458, 43459, 43483};

void givePopupBar(CXTPControlPopup& popup, CXTPCommandBars* bars) {
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars);
    bar->EnableCustomization(FALSE);
    popup.SetCommandBar(bar);
    bar->InternalRelease();
}

// The popup whose drop-down holds the button, when it is of the class.
template <class Popup> Popup* owningPopup(CXTPControl& button) {
    // Null when the button is not in a popup bar or that bar's popup is not of the class.
    CXTPCommandBar* bar = button.GetParent();
    if (bar == nullptr || !bar->IsPopupBar())
        return nullptr;
    return dynamic_cast<Popup*>(bar->GetControlPopup());
}

// Copies of a popup keep drop-downs of their own: a drop-down shared by two controls would
// show the ticks of whichever changed last.
void copyKeepingOwnBar(Dravik::UI::AutoPopup& popup, CXTPControl* source, BOOL recursive) {
    // The popup's own bar is held across Copy and set back for a non-recursive copy; a recursive
    // copy keeps the bar Copy gave it.
    CXTPCommandBar* own = popup.GetCommandBar();
    if (own != nullptr)
        own->InternalAddRef();
    popup.Dravik::UI::AutoPopup::Copy(source, recursive);
    if (own != nullptr && !recursive)
        popup.SetCommandBar(own);
    if (own != nullptr)
        own->InternalRelease();
}

void setCaption(CXTPControl& control, const std::wstring& caption) {
    // An unchanged caption causes no relayout.
    if (std::wstring(control.GetCaption()) == caption)
        return;
    control.SetCaption(caption.c_str());
    control.DelayLayoutParent();
}

} // namespace

// ---- the camera --------------------------------------------------------------------------------

OptixCameraPopup::OptixCameraPopup(CXTPCommandBars* bars) {
    SetType(xtpControlPopup);
    givePopupBar(*this, bars);
}

// Integer holds the id cut to 32 bits.
void OptixCameraPopup::takeCurrent(std::int64_t id) {
    m_value.Id = id;
    m_value.Integer = static_cast<std::int32_t>(id);
}

void OptixCameraPopup::SetCameras(const std::vector<const CDVObject*>& cameras, const CDVObject* current) {
    m_cameras.clear();
    // Entry 0 is always the default camera, with id 0; null cameras are skipped.
    m_cameras.push_back({0, DVLoadString(kDefaultCameraString)});
    for (const CDVObject* camera : cameras)
        if (camera != nullptr)
            m_cameras.push_back({camera->GetId(), camera->GetName()});
    // With m_rebuild set, SelectCamera leaves the buttons alone, and OnSetPopup rebuilds them with
    // ticks taken from GetCurrent. A null current selects the default camera.
    m_rebuild = true;
    SelectCamera(current != nullptr ? current->GetId() : 0, false);
}

void OptixCameraPopup::SelectCamera(std::int64_t id, bool notify) {
    auto found =
        std::find_if(m_cameras.begin(), m_cameras.end(), [&](const Camera& c) { return c.id == id; });
    // An id not in the list leaves caption and value unchanged.
    if (found != m_cameras.end()) {
        setCaption(*this, found->name);
        takeCurrent(found->id);
    }
    if (!m_rebuild && GetCommandBar() != nullptr) {
        CXTPControls* buttons = GetCommandBar()->GetControls();
        for (int i = 0; i < buttons->GetCount(); ++i)
            if (auto* button = dynamic_cast<CameraPopupButton*>(buttons->GetAt(i)))
                button->SetChecked(button->GetCameraId() == GetCurrent());
    }
    if (notify)
        CXTPControl::OnExecute();
}

// In customize mode the popup returns TRUE before the base handler and rebuilds nothing.
BOOL OptixCameraPopup::OnSetPopup(BOOL bPopup) {
    if (bPopup && GetCommandBar() != nullptr) {
        if (CXTPCommandBars* bars = GetCommandBars(); bars != nullptr && bars->IsCustomizeMode())
            return TRUE;
        if (m_rebuild) {
            CXTPControls* buttons = GetCommandBar()->GetControls();
            buttons->RemoveAll();
            for (const Camera& camera : m_cameras) {
                // Every button takes the popup's id.
                CXTPControl* button = buttons->Add(new CameraPopupButton(camera.id, camera.name), GetID());
                button->SetCaption(camera.name.c_str());
                button->SetChecked(camera.id == GetCurrent());
            }
            m_rebuild = false;
        }
    }
    return AutoPopup::OnSetPopup(bPopup);
}

// m_rebuild makes the copy fill its own bar with the copied cameras on its next open.
void OptixCameraPopup::Copy(CXTPControl* pControl, BOOL bRecursive) {
    copyKeepingOwnBar(*this, pControl, bRecursive);
    if (auto* other = dynamic_cast<OptixCameraPopup*>(pControl)) {
        m_cameras = other->m_cameras;
        m_value = other->m_value;
        m_rebuild = true;
    }
}

// Even the default entry goes, until the next SetCameras.
void OptixCameraPopup::Reset() {
    m_cameras.clear();
    takeCurrent(0);
    m_rebuild = true;
}

// Unlike SetCameras and CopyValueFrom, this path notifies.
void OptixCameraPopup::SetValue(Dravik::DVDocument*, const SysPanelValue& value) {
    SelectCamera(value.Id, true);
}

void OptixCameraPopup::CopyValueFrom(const IDataExchange& source) {
    if (const auto* other = dynamic_cast<const OptixCameraPopup*>(&source); other != nullptr && other != this)
        SelectCamera(other->GetCurrent(), false);
}

CameraPopupButton::CameraPopupButton(std::int64_t cameraId, const std::wstring& name) : m_cameraId(cameraId) {
    SetCaption(name.c_str());
    SetStyle(xtpButtonCaption);
    Dravik::UI::MarkTransient(this);
}

void CameraPopupButton::OnExecute() {
    // Selecting the camera tells the frame, whose command may hand the popup new cameras.
    InternalAddRef();
    if (auto* popup = owningPopup<OptixCameraPopup>(*this)) {
        SysPanelValue record;
        record.Id = m_cameraId;
        record.Integer = static_cast<std::int32_t>(m_cameraId);
        popup->SetValue(nullptr, record);
    }
    // The popup has told the frame; the button itself sends no command of its own.
    SetID(0);
    CXTPControlButton::OnExecute();
    InternalRelease();
}

void CameraPopupButton::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControlButton::Copy(pControl, bRecursive);
    if (auto* other = dynamic_cast<CameraPopupButton*>(pControl))
        m_cameraId = other->m_cameraId;
}

// ---- the quality -------------------------------------------------------------------------------

OptixQualityPopup::OptixQualityPopup(CXTPCommandBars* bars) {
    SetType(xtpControlPopup);
    givePopupBar(*this, bars);
    // The buttons follow kQualityStrings in order, so a button's index is its quality.
    CXTPControls* buttons = GetCommandBar()->GetControls();
    for (UINT text : kQualityStrings)
        buttons->Add(new OptixQualityPopupButton)->SetCaption(DVLoadString(text).c_str());
}

void OptixQualityPopup::SelectQuality(int index, bool notify) {
    CXTPCommandBar* bar = GetCommandBar();
    // An index outside the buttons keeps the previous quality and caption.
    if (bar == nullptr || index < 0 || index >= bar->GetControls()->GetCount())
        return;
    CXTPControls* buttons = bar->GetControls();
    for (int i = 0; i < buttons->GetCount(); ++i)
        buttons->GetAt(i)->SetChecked(i == index);
    setCaption(*this, std::wstring(buttons->GetAt(index)->GetCaption()));
    // Id and Integer both hold the index.
    m_value.Integer = index;
    m_value.Id = index;
    if (notify)
        CXTPControl::OnExecute();
}

void OptixQualityPopup::Copy(CXTPControl* pControl, BOOL bRecursive) {
    copyKeepingOwnBar(*this, pControl, bRecursive);
    if (auto* other = dynamic_cast<OptixQualityPopup*>(pControl))
        SelectQuality(other->GetQuality(), false);
}

void OptixQualityPopup::SetValue(Dravik::DVDocument*, const SysPanelValue& value) {
    // An outside value never notifies here, unlike the camera popup.
    SelectQuality(value.Integer, false);
}

void OptixQualityPopup::CopyValueFrom(const IDataExchange& source) {
    if (const auto* other = dynamic_cast<const OptixQualityPopup*>(&source);
        other != nullptr && other != this)
        SelectQuality(other->GetQuality(), false);
}

OptixQualityPopupButton::OptixQualityPopupButton() {
    SetStyle(xtpButtonCaption);
    Dravik::UI::MarkTransient(this);
}

void OptixQualityPopupButton::OnExecute() {
    InternalAddRef();
    // GetIndex is the button's place in the bar, the index SelectQuality expects.
    if (auto* popup = owningPopup<OptixQualityPopup>(*this))
        popup->SelectQuality(GetIndex(), true);
    CXTPControlButton::OnExecute();
    InternalRelease();
}

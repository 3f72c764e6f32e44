// The drop-downs of the photorealistic rendering commands on the ribbon: the camera the picture
// is taken from and the quality it is rendered at. Each drops a column of check buttons; picking
// one selects the value and executes the popup, so that the frame hears of the popup's id.
#pragma once

#include "DravikUI/PopupControls.h"
#include "pal/visibility.h"
#include "panels/DataExchange.h"

#include <cstdint>
#include <string>
#include <vector>

class CDVObject;
class CXTPCommandBars;

DV_EXPORTS_BEGIN

class OptixCameraPopup : public Dravik::UI::AutoPopup, public IDataExchange {
    DECLARE_DYNCREATE(OptixCameraPopup)
public:
    struct Camera {
        std::int64_t id = 0;
        std::wstring name;
        bool operator==(const Camera&) const = default;
    };

    OptixCameraPopup() : OptixCameraPopup(nullptr) {}
    explicit OptixCameraPopup(CXTPCommandBars* bars);

    const std::vector<Camera>& GetCameras() const { return m_cameras; }
    std::int64_t GetCurrent() const { return m_value.Id; }
    // Whether the buttons are made anew at the next drop-down.
    bool NeedsRebuild() const { return m_rebuild; }

    // The document's cameras after a first default entry (id 0), the current one selected
    // without telling the frame.
    void SetCameras(const std::vector<const CDVObject*>& cameras, const CDVObject* current);
    // Shows the camera of the id (an unknown id changes nothing) and ticks its button; with
    // `notify` the popup executes, so that the frame hears of it.
    void SelectCamera(std::int64_t id, bool notify);

    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;
    BOOL OnSetPopup(BOOL bPopup) override;
    // Enabled as its command is: a rendering command the kernel cannot carry out greys it.
    void OnIdleUpdate(CCmdTarget* pTarget) override { CXTPControl::OnIdleUpdate(pTarget); }

    void Reset() override;
    // Selects the camera of the record's id and tells the frame; any document.
    void SetValue(Dravik::DVDocument* document, const SysPanelValue& value) override;
    const SysPanelValue* GetValue() override { return &m_value; }
    void CopyValueFrom(const IDataExchange& source) override;
    // Shows the camera of the id without telling the frame.
    void TakeKernelValue(std::int64_t value) override { SelectCamera(value, false); }

private:
    void takeCurrent(std::int64_t id);

    std::vector<Camera> m_cameras;
    SysPanelValue m_value;
    bool m_rebuild = true;
};

// One camera of the camera popup's drop-down.
class CameraPopupButton : public CXTPControlButton {
    DECLARE_DYNCREATE(CameraPopupButton)
public:
    CameraPopupButton() : CameraPopupButton(0, L"") {}
    CameraPopupButton(std::int64_t cameraId, const std::wstring& name);
    std::int64_t GetCameraId() const { return m_cameraId; }
    void OnExecute() override;
    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;

private:
    std::int64_t m_cameraId;
};

// The quality the rendering commands work at: four levels, the button's place its index.
class OptixQualityPopup : public Dravik::UI::AutoPopup, public IDataExchange {
    DECLARE_DYNCREATE(OptixQualityPopup)
public:
    static constexpr int kDefaultQuality = 2;

    OptixQualityPopup() : OptixQualityPopup(nullptr) {}
    explicit OptixQualityPopup(CXTPCommandBars* bars);

    int GetQuality() const { return m_value.Integer; }
    // Ticks the level's button and shows its caption; an index without a button is ignored.
    // With `notify` the popup executes.
    void SelectQuality(int index, bool notify);

    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;
    void OnIdleUpdate(CCmdTarget* pTarget) override { CXTPControl::OnIdleUpdate(pTarget); }

    void Initialize() override { Reset(); }
    void Reset() override { SelectQuality(kDefaultQuality, false); }
    // Selects the record's level without telling the frame; any document.
    void SetValue(Dravik::DVDocument* document, const SysPanelValue& value) override;
    const SysPanelValue* GetValue() override { return &m_value; }
    void CopyValueFrom(const IDataExchange& source) override;

private:
    SysPanelValue m_value;
};

class OptixQualityPopupButton : public CXTPControlButton {
    DECLARE_DYNCREATE(OptixQualityPopupButton)
public:
    OptixQualityPopupButton();
    void OnExecute() override;
};

DV_EXPORTS_END

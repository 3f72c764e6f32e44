// The material control of the system panel, which shows the material of the selected 3D bodies
// (or the one the running command works with) and drops the 3D module's material selector; and
// the panel's picture-only control.
#pragma once

#include "DravikKernel/Materials.h"
#include "XTToolkitPro.h"
#include "pal/visibility.h"
#include "panels/DataExchange.h"

#include <cstdint>
#include <memory>
#include <string>

DV_EXPORTS_BEGIN

class CMaterialPopup : public dvui::SystemPanelControlBase<Dravik::UI::AutoPopup>,
                       public IDVMaterialComboBox {
public:
    // With `withNone` (command 905) the selector offers "None" too.
    explicit CMaterialPopup(bool withNone);
    ~CMaterialPopup() override;

    bool WithNone() const { return m_kind == 1; }
    // 0 for command 918, 1 for command 905.
    int GetKind() const { return m_kind; }
    const DVMaterialRecord& GetRecord() const { return m_record; }
    std::int32_t GetStateCode() const { return m_stateCode; }
    // What the control shows: its own caption when disabled; the several-materials text when the
    // bodies' only code is 3; else the material's name.
    const std::wstring& GetShownCaption() const { return m_shown; }
    IDVMaterialSelector* GetSelector() const { return m_selector.get(); }
    // The text shown for bodies of several materials.
    static const std::wstring& SeveralMaterialsText();

    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    CXTPControl* Clone(BOOL bRecursive = FALSE) override;
    void OnEnabledChanged() override;

    void Initialize() override { updateCaption(); }
    // Empties the name; the state code stays.
    void Reset() override;
    // Takes the record's text as the material's name, for any document, without telling the
    // command.
    void SetValue(Dravik::DVDocument* document, const SysPanelValue& value) override;
    const SysPanelValue* GetValue() override { return &m_value; }
    void CopyValueFrom(const IDataExchange& source) override;
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override;

    // The selector's pick.
    void OnMaterialChosen(const DVMaterialRecord& record) override;
    LRESULT PassToSelector(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The selector goes with the document it was made for.
    void DocumentClosing(CDvw32Doc* document);

private:
    class DocumentWatch : public TypedApplicationEventListener<514> {
    public:
        explicit DocumentWatch(CMaterialPopup& owner) : owner_(owner) {}
        void OnApplicationEvent(int, ApplicationEventArgs& args) override {
            owner_.DocumentClosing(args.Document);
        }

    private:
        CMaterialPopup& owner_;
    };

    void takeName(const std::wstring& name, std::int32_t code, bool notify);
    void handToCommand();
    void updateCaption();
    void syncValue();
    void dropSelector();

    DVMaterialRecord m_record;
    SysPanelValue m_value;
    std::unique_ptr<IDVMaterialSelector> m_selector;
    std::wstring m_shown;
    std::int32_t m_stateCode = 0;
    std::uint8_t m_kind;
    DocumentWatch m_watch{*this};
};

// A picture alone, centred in a bar button's room.
class CStaticImageControl : public CXTPControlStatic {
public:
    explicit CStaticImageControl(int imageId);
    int GetImageId() const { return m_imageId; }

    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CXTPControl* Clone(BOOL bRecursive = FALSE) override;

private:
    int m_imageId;
};

DV_EXPORTS_END

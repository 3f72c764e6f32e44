// The 3D module's materials as the shell sees them: the record a material is handed on in, the
// selector window the module drops under a control, the bodies of the 3D model that carry a
// material, and the undo steps material changes are made in.
#pragma once

#include "DravikKernel/Parameters.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;
namespace Dravik {
class DVDocument;
}

// A material as the selector reports it: its kind (1 a named material, 0 none), the module's
// two ids of it and its name.
struct DVMaterialRecord {
    std::uint32_t kind = 0;
    std::int32_t id1 = 0;
    std::int32_t id2 = 0;
    std::wstring name;
    bool operator==(const DVMaterialRecord&) const = default;
};

// A material of the module's library.
struct DVMaterial {
    std::int32_t id1 = 0;
    std::int32_t id2 = 0;
    std::wstring name;
};

// What a material control offers the selector: where a pick goes, and messages for the
// selector that reach the control first.
class IDVMaterialComboBox {
public:
    virtual ~IDVMaterialComboBox() = default;
    virtual void OnMaterialChosen(const DVMaterialRecord& record) = 0;
    // Passed on to the control's selector unchanged; 0 when it has none.
    virtual LRESULT PassToSelector(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The name a control shows when no material is chosen.
    virtual const std::wstring& GetEmptyName() const;
};

// The module's drop-down of materials: a pop-up window listing the library (mode 2 lists "None"
// first too). A pick is reported to the control; the window stays until it is closed.
class IDVMaterialSelector {
public:
    virtual ~IDVMaterialSelector() = default;
    virtual CDvw32Doc* GetDocument() const = 0;
    virtual HWND GetSafeHwnd() const = 0;
    // Shows the window at the rectangle's left, under it, the current material marked.
    virtual void Show(const CRect& rect, const DVMaterialRecord& current) = 0;
    virtual bool IsShown() const = 0;
    // Hides the window.
    virtual void Close() = 0;
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Picks the item of the list with the name ("None" for none), as a click would; false when
    // the list has no such item.
    virtual bool Pick(const std::wstring& name) = 0;
};

class IDVMaterialSelectorFactory {
public:
    virtual ~IDVMaterialSelectorFactory() = default;
    // A selector for the document, shown at once; null when no window could be made.
    virtual std::unique_ptr<IDVMaterialSelector> CreateSelector(IDVMaterialComboBox* callback,
                                                                const CRect& rect, int mode,
                                                                const DVMaterialRecord& current) = 0;
};

// The 3D module's keeper of the materials it has read from material libraries. After a profile
// brought other settings, everything kept is thrown away so that the module's next read takes
// the libraries the new settings name.
class DVLibraryMaterialManager {
public:
    void ClearAll();
};

// The 3D module's one library material manager.
DVLibraryMaterialManager& GetMaterialLibraryManager();

namespace Dravik {

inline constexpr int kObjectTypeBody = 1;

// A body of the 3D model: the selection may hold it, and it carries a material. Its state code
// is what the module reports with its material (3: the body's faces carry several).
class Body3D : public CDVObject {
public:
    Body3D(std::int64_t id, std::wstring name, std::wstring material = {}, std::int32_t code = 0)
        : material(std::move(material)), code(code), name_(std::move(name)) {
        SetId(id);
    }
    int GetTypeCode() const override { return kObjectTypeBody; }
    std::wstring GetName() const override { return name_; }

    std::wstring material;
    std::int32_t code = 0;

private:
    std::wstring name_;
};

} // namespace Dravik

// The undo steps of a document: changes made between StartUndoStep and StopUndoStep are undone
// as one.
class CUndoRedoManager {
public:
    explicit CUndoRedoManager(Dravik::DVDocument& document) : document_(document) {}
    // Opens a step named by the kernel's string of the id; the other arguments are the caller's
    // flags. False when a step of this manager is open already.
    bool StartUndoStep(int flags, unsigned nameId, int kind, int reserved);
    void StopUndoStep();
    bool IsStepOpen() const { return open_; }

private:
    Dravik::DVDocument& document_;
    bool open_ = false;
};

DV_EXPORTS_END

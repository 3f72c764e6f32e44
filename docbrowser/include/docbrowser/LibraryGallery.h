// The ribbon gallery of one library's drawings, or of every library of a libraries group, shown
// as large icons with captions: one click opens or inserts a drawing (the frame decides which by
// the gallery's command). The gallery fills itself the first time its bar sizes or updates it
// and keeps those items for its life; every copy of it, the drop-down's among them, shares them.
#pragma once

#include "DravikKernel/ApplicationEvents.h"
#include "afxwin.h"
#include "xtp/ControlGallery.h"

#include <string>

namespace DocumentsMenu {
class ILibrary;
class ILibrariesGroup;
} // namespace DocumentsMenu

namespace Dravik::UI {

// What a gallery's subject names: a libraries group, a library, or nothing.
struct LibraryGallerySubject {
    DocumentsMenu::ILibrariesGroup* group = nullptr;
    DocumentsMenu::ILibrary* library = nullptr;
};

// The subject text resolved against the open configurations: a group's or a library's GUID
// (searched depth first, configuration by configuration), else a library's name.
LibraryGallerySubject ResolveLibraryGallerySubject(const std::wstring& subject);

// The size of one item: two caption lines under an icon, with a padding above and below, half
// as wide again as it is high.
CSize LibraryGalleryItemSize(int textHeight, int iconHeight, int padding);

// The grid a drop-down opens with: columns that fit `width` (at least one), rows for all items.
CSize LibraryGalleryDropDownGrid(int width, int itemWidth, int itemCount);

class LibraryGallery : public CXTPControlGallery, public TypedApplicationEventListener<1036> {
    DECLARE_DYNCREATE(LibraryGallery)
public:
    static constexpr int kAutomatic = -1;

    LibraryGallery();
    ~LibraryGallery() override;

    // The subject as the ribbon's definition writes it: a GUID or a library name.
    void SetLibrariesGroupId(const CString& subject);
    // The group's GUID becomes the subject; none empties it.
    void SetLibrariesGroup(DocumentsMenu::ILibrariesGroup* group);
    LibraryGallerySubject ResolveSubject() const;

    // Columns set by a person, or kAutomatic.
    int GetWidth() const { return m_columns; }
    // 0 or less means automatic. The bar that holds the gallery is laid out again, now or at its
    // next layout.
    void SetWidth(int columns, bool applyNow);
    // The item columns the gallery shows now; 0 without items.
    int GetColumnCount() const;

    // A drawing at the end of the items, captioned with its file name without the extension.
    // The gallery needs items of its own for it.
    CXTPControlGalleryItem* AddDocumentItem(const std::wstring& path);
    // The full path of the selected item's drawing; empty for a header row or no selection.
    std::wstring GetSelectedItemPath() const;
    // The icon the customisation tree shows: a library's own icon file when it has one.
    int GetGalleryIconId();

    CSize GetSize(CDC* pDC) override;
    void OnCalcDynamicSize(DWORD dwMode) override;
    void OnIdleUpdate(CCmdTarget* pTarget) override;
    // The drop-down is sized to this gallery's width on its first opening: as many columns as
    // fit, rows for every item, at most a third of the screen high.
    BOOL OnSetPopup(BOOL bPopup) override;
    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override;

private:
    void EnsureItems();
    void TakeLibraryIcon(DocumentsMenu::ILibrary* library);
    void MakeDropDown();
    void SizeDropDown();

    int m_columns = kAutomatic;
    bool m_dropDownSized = false;
};

} // namespace Dravik::UI

// The gallery of library documents a ribbon or tool bar shows, as wide as a person set it in item
// columns or as wide as its items ask.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/ControlGallery.h"

#include <string>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

class LibraryGallery : public CXTPControlGallery {
    DECLARE_DYNCREATE(LibraryGallery)
public:
    static constexpr int kAutomatic = -1;

    // Columns set by a person, or kAutomatic.
    int GetWidth() const { return m_columns; }
    // 0 or less means automatic. The bar that holds the gallery is laid out again, now or at its
    // next layout.
    void SetWidth(int columns, bool applyNow);
    // The item columns the gallery shows now; 0 without items.
    int GetColumnCount() const;

    // A document of a library at the end of the items: captioned with its file name without
    // the extension. The gallery needs items of its own for it (SetItems).
    CXTPControlGalleryItem* AddDocumentItem(const std::wstring& path);
    // The full path of the selected item's document; empty for a header row or no selection.
    std::wstring GetSelectedItemPath() const;

    CSize GetSize(CDC* pDC) override;
    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;

private:
    int m_columns = kAutomatic;
};

} // namespace Dravik::UI

DV_EXPORTS_END

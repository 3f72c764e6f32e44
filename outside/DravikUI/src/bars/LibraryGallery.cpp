/*
 * A gallery whose items are library documents, each captioned by its file name without the
 * extension and carrying its full path. `GetSelectedItemPath` reads the path back from the
 * selected item, and `SetWidth` fixes the gallery's width to a column count or leaves it
 * automatic.
 */
#include "DravikUI/LibraryGallery.h"

#include "xtp/CommandBar.h"

namespace Dravik::UI {

namespace {

// One document of a library in the gallery.
class LibraryGalleryItem : public CXTPControlGalleryItem {
public:
    explicit LibraryGalleryItem(std::wstring path) : path_(std::move(path)) {
        // Either slash separates folders. For example, "C:\lib\part.v2.dvx" gives the caption
        // "part.v2", and ".hidden" keeps its whole name because its dot is at 0.
        const size_t slash = path_.find_last_of(L"\\/");
        std::wstring caption = slash == std::wstring::npos ? path_ : path_.substr(slash + 1);
        if (const size_t dot = caption.rfind(L'.'); dot != std::wstring::npos && dot > 0)
            caption.resize(dot);
        SetCaption(caption.c_str());
    }
    const std::wstring& GetPath() const { return path_; }

private:
    std::wstring path_;
};

} // namespace

IMPLEMENT_DYNCREATE(LibraryGallery, CXTPControlGallery)

CXTPControlGalleryItem* LibraryGallery::AddDocumentItem(const std::wstring& path) {
    // Returns null when the gallery has no item collection; otherwise the item goes at the end.
    if (m_pItems == nullptr)
        return nullptr;
    return m_pItems->AddItem(new LibraryGalleryItem(path), m_pItems->GetItemCount());
}

std::wstring LibraryGallery::GetSelectedItemPath() const {
    // Labels and items not made by `AddDocumentItem` give an empty path.
    const auto* item = dynamic_cast<const LibraryGalleryItem*>(GetItem(GetSelectedItem()));
    return item != nullptr && !item->IsLabel() ? item->GetPath() : std::wstring();
}

void LibraryGallery::SetWidth(int columns, bool applyNow) {
    // A zero or negative count means automatic width.
    m_columns = columns > 0 ? columns : kAutomatic;
    CXTPCommandBar* bar = GetParent();
    if (bar == nullptr)
        return;
    // Layout runs at once only when asked for and the bar's window exists; otherwise it is
    // delayed.
    if (applyNow && bar->GetSafeHwnd() != nullptr)
        bar->OnRecalcLayout();
    else
        bar->DelayLayout();
}

int LibraryGallery::GetColumnCount() const {
    const int itemWidth = m_pItems != nullptr ? m_pItems->GetItemSize().cx : 0;
    if (GetItemCount() == 0 || itemWidth <= 0)
        return 0;
    // Only whole columns count. For example, 250 pixels of items at 60 each gives 4.
    return GetItemsRect().Width() / itemWidth;
}

CSize LibraryGallery::GetSize(CDC* pDC) {
    CSize size = CXTPControlGallery::GetSize(pDC);
    if (m_columns > 0 && m_pItems != nullptr)
        size.cx = m_columns * m_pItems->GetItemSize().cx + 4; // the items and their frame
    return size;
}

void LibraryGallery::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControlGallery::Copy(pControl, bRecursive);
    if (const auto* other = dynamic_cast<const LibraryGallery*>(pControl))
        m_columns = other->m_columns;
}

} // namespace Dravik::UI

/*
 * Provides a command-bar gallery that shows the drawings of one library, or the drawings of each
 * direct library of a group under a header row naming that library. The gallery's parameter names
 * its subject, as identifier text or as a library name; ResolveSubject turns it into a group or a
 * library each time one is needed. EnsureItems fills the shared item list from the subject during
 * sizing and idle updates, until the subject is found. Each drawing item draws the icon stored in
 * its file, or else an icon from the image manager, with a caption of two lines below it.
 */
#include "docbrowser/LibraryGallery.h"

#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/UniqueIdentifier.h"
#include "DravikUI/ImageManager.h"
#include "win/system/shell.h"
#include "xtp/CommandBar.h"
#include "xtp/MultiMonitor.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"
#include "xtp/RibbonPaintManager.h"

#include <algorithm>
#include <cstdint>

namespace Dravik::UI {

namespace {

using DocumentsMenu::ILibrariesGroup;
using DocumentsMenu::ILibrary;

// Around an item's icon and caption, and between the items and the control's edge.
constexpr int kItemPadding = 2;
// Stretching lets the gallery take the free width; GetSize turns it off when a fixed column count
// is set.
constexpr int kStretch = xtpFlagControlStretched;
// Command ids compared with the gallery's own id in OnIdleUpdate.
constexpr int kInsertFile = 1026;
constexpr int kInsertFragment = 1314;

// Adds a backslash only when the folder does not already end in a separator: ("C:\Lib", "a.x")
// gives "C:\Lib\a.x", ("C:/Lib/", "a.x") gives "C:/Lib/a.x", and an empty folder gives the name
// alone.
std::wstring joined(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty())
        return name;
    const wchar_t last = folder.back();
    return last == L'\\' || last == L'/' ? folder + name : folder + L'\\' + name;
}

// The items a gallery and its copies share, with the height of the two caption lines.
class LibraryGalleryItems : public CXTPControlGalleryItems {
public:
    // Twice the font's line height, set in GetSize; when an icon is drawn, Draw keeps this much at
    // the bottom of the item for the caption.
    int textHeight = 0;
    // Whether the subject's drawings are in; until then each update of a gallery tries again.
    bool filled = false;
};

// One drawing of a library.
class LibraryGalleryItem : public CXTPControlGalleryItem {
public:
    // The caption is the file name without its extension: "C:\Lib\Bolt.x" shows as "Bolt".
    explicit LibraryGalleryItem(std::wstring path) : path_(std::move(path)) {
        std::wstring caption = ::PathFindFileNameW(path_.c_str());
        caption.resize(caption.size() - std::wcslen(::PathFindExtensionW(caption.c_str())));
        SetCaption(caption.c_str());
        SetToolTip(caption.c_str());
    }
    // The item owns the icon read from its file, so it destroys that icon and cannot be copied.
    ~LibraryGalleryItem() override { forgetDrawingIcon(); }
    LibraryGalleryItem(const LibraryGalleryItem&) = delete;
    LibraryGalleryItem& operator=(const LibraryGalleryItem&) = delete;
    const std::wstring& GetPath() const { return path_; }
    // Clears both caches, so the next draw reads the file's icon and asks for the path icon again.
    void ForgetImage() {
        image_ = -1;
        forgetDrawingIcon();
    }

    // The icon the drawing carries in its file, read when the item is first drawn and kept;
    // null for a file that has none or does not open.
    HICON GetDrawingIcon(int size) {
        // Read at most once per cache: a file with no icon leaves null and is not opened again
        // until the cache is forgotten.
        if (!iconRead_) {
            iconRead_ = true;
            if (const std::unique_ptr<CDvw32Doc> drawing = Dravik::grb::LoadFile(path_, nullptr))
                drawingIcon_ = drawing->LoadIconW(size);
        }
        return drawingIcon_;
    }

    // The icon is found when the item is first drawn and kept; 0 for none. Custom icon ids lie
    // above the signed range.
    UINT GetImageIndex() {
        // A value of -1 means not yet asked; an answer of 0 is kept as well, so a path with no
        // icon is not looked up on every draw.
        if (image_ >= 0)
            return static_cast<UINT>(image_);
        auto* manager = ImageManager::GetInstance(true);
        // Without an image manager the item keeps 0 and draws no path icon.
        image_ = manager != nullptr ? manager->GetPathIconId(path_, true) : 0;
        return static_cast<UINT>(image_);
    }

    void Draw(CDC* pDC, CXTPControlGallery* pGallery, CRect rcItem, BOOL bEnabled, BOOL bSelected,
              BOOL bPressed, BOOL bChecked) override {
        const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
        DrawFace(pDC, rcItem, bSelected, bPressed, bChecked);
        CRect inner = rcItem;
        inner.DeflateRect(CXTPDpi::ScaleX(kItemPadding), CXTPDpi::ScaleY(kItemPadding));
        // The caption starts at the top of the item and moves down only when an icon is drawn.
        int textTop = inner.top;
        const int width = ::GetSystemMetrics(SM_CXICON);
        // The icon is centred across the item at its top edge: for an inner rectangle from x = 10
        // to x = 110 and a 32-pixel icon, it starts at x = 44.
        const CPoint at((inner.left + inner.right - width) / 2, inner.top);
        // The drawing's own picture first; else the library's or the drawings' icon.
        const HICON own = GetDrawingIcon(width);
        // The path icon is looked up only when the file has no icon of its own.
        const UINT id = own == nullptr ? GetImageIndex() : 0;
        CXTPImageManagerIcon* icon = id != 0 ? ImageManager::GetInstance(true)->GetImage(id, width) : nullptr;
        if (own != nullptr)
            ::DrawIconEx(pDC->GetSafeHdc(), at.x, at.y, own, width, ::GetSystemMetrics(SM_CYICON), 0, nullptr,
                         DI_NORMAL);
        else if (icon != nullptr)
            icon->Draw(pDC, at, CSize(width, ::GetSystemMetrics(SM_CYICON)),
                       pGallery != nullptr && !pGallery->GetEnabled() ? xtpImageDisabled : xtpImageNormal);
        // With an icon, the caption takes the bottom textHeight of the item: for an inner bottom
        // of 100 and a textHeight of 32 it starts at 68; without an icon it fills the whole item.
        if (own != nullptr || icon != nullptr) {
            const auto* items = dynamic_cast<LibraryGalleryItems*>(m_pItems);
            textTop = inner.bottom - (items != nullptr ? items->textHeight : 0);
        }
        CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(bEnabled ? c.clrText : c.clrTextDisabled);
        CRect text(inner.left, textTop, inner.right, inner.bottom);
        // Word breaks and an ending ellipsis keep long names inside the caption area.
        pDC->DrawText(m_strCaption, &text,
                      DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS);
        pDC->SelectObject(old);
    }

private:
    void forgetDrawingIcon() {
        if (drawingIcon_ != nullptr)
            ::DestroyIcon(drawingIcon_);
        drawingIcon_ = nullptr;
        iconRead_ = false;
    }
    std::wstring path_;
    std::int64_t image_ = -1;
    HICON drawingIcon_ = nullptr;
    bool iconRead_ = false;
};

// A row naming the library whose drawings follow; it cannot be chosen.
class LibraryHeaderItem : public CXTPControlGalleryItem {
public:
    explicit LibraryHeaderItem(const ILibrary& library) {
        SetCaption(library.GetName().c_str());
        // A label item is shown but cannot be selected.
        m_bLabel = TRUE;
    }
};

void addHeader(CXTPControlGalleryItems& items, const ILibrary& library) {
    items.AddItem(new LibraryHeaderItem(library), -1);
}

// Documents marked excluded are left out; each one kept is appended after the items already
// present, with a full path built from the library's absolute folder.
void addItems(CXTPControlGalleryItems& items, ILibrary* library) {
    const std::wstring folder = DocumentsMenu::GetLibraryAbsolutePath(library);
    DocumentsMenu::ForEachLibraryDocument(library, [&](const std::wstring& name, ILibrary*, bool excluded) {
        if (!excluded)
            items.AddItem(new LibraryGalleryItem(joined(folder, name)), items.GetItemCount());
        return true;
    });
}

// The group or library bearing the identifier, below `group` or `group` itself, depth first.
LibraryGallerySubject findById(ILibrariesGroup* group, const UniqueIdentifier& id) {
    // The group itself is checked first, then each sub-group's tree in order, then the group's own
    // libraries, so the first match in that order wins.
    if (group->GetGuid() == id)
        return {group, nullptr};
    for (std::size_t i = 0; i < group->GetSubGroupsCount(); ++i)
        if (auto found = findById(group->GetSubGroup(i), id); found.group || found.library)
            return found;
    for (std::size_t i = 0; i < group->GetLibrariesCount(); ++i)
        if (group->GetLibrary(i)->GetGuid() == id)
            return {nullptr, group->GetLibrary(i)};
    // When nothing matches, both members are null.
    return {};
}

std::wstring subjectTextOf(const ILibrariesGroup& group) {
    std::wstring text = UniqueIdentifierToString(group.GetGuid());
    // Braced identifier text of 38 characters loses its braces, leaving the 36-character form that
    // is stored as the parameter.
    if (text.size() == 38 && text.front() == L'{' && text.back() == L'}')
        text = text.substr(1, 36);
    return text;
}

bool isMainThread() {
    const CWinApp* app = AfxGetApp();
    // Counted as the main thread when there is no application or its thread id is unknown.
    return app == nullptr || app->m_nThreadID == 0 || app->m_nThreadID == ::GetCurrentThreadId();
}

} // namespace

LibraryGallerySubject ResolveLibraryGallerySubject(const std::wstring& subject) {
    if (subject.empty())
        return {};
    DocumentsMenu::IConfigurationsGroup& configurations = DocumentsMenu::GlobalCfgGroup();
    // Text that parses as an identifier is looked up in every configuration and never falls back
    // to a name; any other text is taken as a library name.
    if (const auto id = UniqueIdentifier::TryParse(subject)) {
        for (std::size_t i = 0; i < configurations.GetCount(); ++i)
            if (auto found = findById(configurations.GetAt(i), *id); found.group || found.library)
                return found;
        return {};
    }
    return {nullptr, DocumentsMenu::FindLibraryByName(configurations, subject.c_str())};
}

CSize LibraryGalleryItemSize(int textHeight, int iconHeight, int padding) {
    // Two caption lines, padding above and below, and the icon: a text height of 16, an icon of 32
    // and padding of 2 give 68 high and 102 wide.
    const int height = 2 * textHeight + 2 * padding + iconHeight;
    return CSize(height * 3 / 2, height);
}

CSize LibraryGalleryDropDownGrid(int width, int itemWidth, int itemCount) {
    // An item width below 1 gives one column; a width of 300 with items 102 wide gives 2 columns,
    // and 5 items then need 3 rows; no items still gives one row.
    const int columns = itemWidth < 1 ? 1 : std::max(1, width / itemWidth);
    const int rows = std::max(1, (itemCount + columns - 1) / columns);
    return CSize(columns, rows);
}

IMPLEMENT_DYNCREATE(LibraryGallery, CXTPControlGallery)

LibraryGallery::LibraryGallery() {
    // A new gallery starts stretched and resizable both ways, as for the automatic width.
    SetFlags(GetFlags() | kStretch);
    SetResizable(TRUE, TRUE);
}

LibraryGallery::~LibraryGallery() = default;

void LibraryGallery::SetLibrariesGroupId(const CString& subject) {
    SetParameter(subject);
}

void LibraryGallery::SetLibrariesGroup(ILibrariesGroup* group) {
    SetParameter(group != nullptr ? subjectTextOf(*group).c_str() : L"");
}

LibraryGallerySubject LibraryGallery::ResolveSubject() const {
    return ResolveLibraryGallerySubject(GetParameter().GetString());
}

void LibraryGallery::SetWidth(int columns, bool applyNow) {
    // A count of zero or less is stored as kAutomatic.
    m_columns = columns > 0 ? columns : kAutomatic;
    CXTPCommandBar* bar = GetParent();
    if (bar == nullptr)
        return;
    // Lays out at once only when asked to and when the bar has a window; otherwise the layout
    // waits.
    if (applyNow && bar->GetSafeHwnd() != nullptr)
        bar->OnRecalcLayout();
    else
        bar->DelayLayout();
}

int LibraryGallery::GetColumnCount() const {
    const int itemWidth = m_pItems != nullptr ? m_pItems->GetItemSize().cx : 0;
    // No items or no item width gives 0, instead of a division by zero.
    if (GetItemCount() == 0 || itemWidth <= 0)
        return 0;
    // The number of whole columns that fit in the items area.
    return GetItemsRect().Width() / itemWidth;
}

CXTPControlGalleryItem* LibraryGallery::AddDocumentItem(const std::wstring& path) {
    // Nothing is added before EnsureItems has made the item list.
    if (m_pItems == nullptr)
        return nullptr;
    return m_pItems->AddItem(new LibraryGalleryItem(path), m_pItems->GetItemCount());
}

std::wstring LibraryGallery::GetSelectedItemPath() const {
    const auto* item = dynamic_cast<const LibraryGalleryItem*>(GetItem(GetSelectedItem()));
    return item != nullptr ? item->GetPath() : std::wstring();
}

void LibraryGallery::TakeLibraryIcon(ILibrary* library) {
    auto* manager = ImageManager::GetInstance(true);
    if (manager == nullptr || library == nullptr)
        return;
    const std::wstring folder = DocumentsMenu::GetLibraryAbsolutePath(library);
    if (folder.empty())
        return;
    // The callback names the files the image manager may take the folder's icon from: icon.ico,
    // then library.ico.
    const UINT id = manager->GetPathIconId(folder, true, [](const std::wstring& path) {
        return std::vector<std::wstring>{joined(path, L"icon.ico"), joined(path, L"library.ico")};
    });
    // The icon is set and the parent redrawn only when the icon has changed.
    if (id != 0 && static_cast<int>(id) != GetIconId()) {
        SetIconId(static_cast<int>(id));
        RedrawParent();
    }
}

int LibraryGallery::GetGalleryIconId() {
    // A library subject refreshes the icon before it is returned; a group subject keeps the icon
    // already set.
    if (const LibraryGallerySubject subject = ResolveSubject(); subject.library != nullptr)
        TakeLibraryIcon(subject.library);
    return GetIconId();
}

// The configurations of the last session open after the main windows are shown, and a person
// may open the library later: a subject that names nothing yet is looked for again at the next
// update, and once found the drawings stay as they were first listed.
void LibraryGallery::EnsureItems() {
    if (GetParent() == nullptr)
        return;
    // The item list is made once and shared with the drop-down copy, which takes it through Copy.
    if (m_pItems == nullptr) {
        auto* made = new LibraryGalleryItems;
        SetItems(made);
        made->InternalRelease(); // the gallery holds the one reference
    }
    // A drop-down gallery makes no drop-down of its own, so there is never more than one copy.
    if (GetCommandBar() == nullptr && !IsDropDownGallery())
        MakeDropDown();
    auto* items = dynamic_cast<LibraryGalleryItems*>(m_pItems);
    if (items == nullptr || items->filled)
        return;
    const LibraryGallerySubject subject = ResolveSubject();
    if (subject.library == nullptr && subject.group == nullptr)
        return;
    // Marked filled before the items are added, so later updates do not list them again, even if
    // the subject's libraries change.
    items->filled = true;
    if (subject.library != nullptr) {
        addItems(*items, subject.library);
        TakeLibraryIcon(subject.library);
    } else if (subject.group != nullptr) {
        // Only the group's own libraries are listed, each under a header row; the libraries of its
        // sub-groups are not.
        for (std::size_t i = 0; i < subject.group->GetLibrariesCount(); ++i) {
            ILibrary* library = subject.group->GetLibrary(i);
            addHeader(*items, *library);
            addItems(*items, library);
        }
    }
    OnItemsChanged();
}

CSize LibraryGallery::GetSize(CDC* pDC) {
    EnsureItems();
    // Sizes are recalculated only with a device context and on a ribbon; on other bars the base
    // size is used as it stands.
    if (pDC != nullptr && m_pItems != nullptr && GetParent() != nullptr &&
        GetParent()->GetType() == xtpBarTypeRibbon) {
        CSize item = m_pItems->GetItemSize();
        if (auto* own = dynamic_cast<LibraryGalleryItems*>(m_pItems)) {
            CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
            TEXTMETRICW metrics{};
            pDC->GetTextMetrics(&metrics);
            pDC->SelectObject(old);
            // Room for two caption lines, the height Draw keeps under an icon.
            own->textHeight = 2 * metrics.tmHeight;
            item = LibraryGalleryItemSize(metrics.tmHeight, ::GetSystemMetrics(SM_CYICON),
                                          CXTPDpi::ScaleY(kItemPadding));
            own->SetItemSize(item);
        }
        const CRect borders = GetBorders();
        int width = 0;
        // A column count of zero or more gives a width of that many items and turns stretching
        // off; any other value asks for one item's width and stretches to fill.
        if (m_columns >= 0) {
            SetFlags(GetFlags() & ~static_cast<DWORD>(kStretch));
            SetResizable(FALSE, TRUE);
            width = borders.left + item.cx * m_columns + borders.right;
        } else {
            SetFlags(GetFlags() | kStretch);
            SetResizable(TRUE, TRUE);
            width = borders.left + item.cx + borders.right;
        }
        CXTPRibbonPaintManager* ribbon = CXTPRibbonPaintManager::Current();
        // The height is capped at the ribbon group's height, less its caption and fixed margins,
        // so a tall item does not make the ribbon taller.
        const int available = ribbon->GetGroupsHeight() - ribbon->GetGroupCaptionHeight() -
                              CXTPDpi::ScaleY(2) - CXTPDpi::ScaleY(3) - CXTPDpi::ScaleY(2);
        const CSize size(width, std::min(borders.top + item.cy + borders.bottom, available));
        // The control size and the parent's layout change only when the size changes, so repeated
        // GetSize calls do not keep asking for layout.
        if (size != m_szControl) {
            SetControlSize(size);
            DelayLayoutParent();
        }
    }
    return CXTPControlGallery::GetSize(pDC);
}

void LibraryGallery::OnCalcDynamicSize(DWORD dwMode) {
    // The items are made before the base class sizes the gallery.
    EnsureItems();
    CXTPControlGallery::OnCalcDynamicSize(dwMode);
}

void LibraryGallery::OnIdleUpdate(CCmdTarget* pTarget) {
    EnsureItems();
    // The base update runs first; for the insert-command galleries, the enabled state it set is
    // then replaced.
    CXTPControlGallery::OnIdleUpdate(pTarget);
    // A gallery of an insert command inserts the chosen drawing itself, not through the
    // command: it is ready whenever a drawing is there to take it.
    if (pTarget != nullptr && (GetID() == kInsertFile || GetID() == kInsertFragment))
        SetEnabled(DVGetActiveDoc() != nullptr ? TRUE : FALSE);
}

// The drop-down lists the same items through a copy of this gallery, chosen from as this one is:
// same command, same subject.
void LibraryGallery::MakeDropDown() {
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(GetCommandBars());
    // The copy takes this gallery's settings and shared items through Copy, and is marked as a
    // drop-down so that it makes no drop-down of its own.
    auto* copy = new LibraryGallery;
    copy->Copy(this);
    copy->SetDropDownGallery(TRUE);
    // Added under the same id and parameter, so a choice in the drop-down acts as a choice made
    // here.
    bar->GetControls()->Add(copy, GetID(), GetParameter());
    SetCommandBar(bar);
    bar->InternalRelease(); // the gallery holds the one reference
}

// Sized in pixels throughout: this gallery's width and the item width are both screen pixels,
// so the columns are right at every screen density.
void LibraryGallery::SizeDropDown() {
    CXTPCommandBar* bar = GetCommandBar();
    auto* dropDown =
        bar != nullptr ? dynamic_cast<CXTPControlGallery*>(bar->GetControls()->GetAt(0)) : nullptr;
    if (dropDown == nullptr || m_pItems == nullptr)
        return;
    const CSize item = m_pItems->GetItemSize();
    // The grid's borders, without the scroll bar a size taken from this gallery would give it.
    dropDown->SetControlSize(CSize(0, 0));
    const CRect borders = dropDown->GetBorders();
    // Columns come from this gallery's on-screen width less the drop-down's borders, and rows from
    // the item count.
    const CSize grid =
        LibraryGalleryDropDownGrid(GetRect().Width() - borders.left - borders.right, item.cx, GetItemCount());
    dropDown->SetControlSize(grid.cx, grid.cy, item);
    const CSize wanted = dropDown->GetSize(nullptr);
    const HWND shown = GetParent() != nullptr ? GetParent()->GetSafeHwnd() : nullptr;
    // The drop-down is held to a third of the work area's height on the monitor showing the bar: a
    // work area 900 pixels high allows 300.
    const int tallest = CXTPMultiMonitor::GetWorkArea(shown).Height() / 3;
    if (wanted.cy > tallest) {
        dropDown->SetControlSize(CSize(wanted.cx, tallest));
        dropDown->DelayLayoutParent();
    }
}

BOOL LibraryGallery::OnSetPopup(BOOL bPopup) {
    // Sized once, on the first opening; later openings keep that size.
    if (bPopup && !m_dropDownSized && GetCommandBar() != nullptr) {
        SizeDropDown();
        m_dropDownSized = true;
    }
    return CXTPControlGallery::OnSetPopup(bPopup);
}

void LibraryGallery::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControlGallery::Copy(pControl, bRecursive); // shares the items
    // The column setting is carried over, so the copy sizes itself the same way.
    if (const auto* other = dynamic_cast<const LibraryGallery*>(pControl))
        m_columns = other->m_columns;
}

void LibraryGallery::OnApplicationEvent(int, ApplicationEventArgs&) {
    // Events raised on other threads are ignored.
    if (!isMainThread())
        return;
    auto* manager = ImageManager::GetInstance(false);
    // Every drawing item drops its cached icons and the image manager forgets its path, so the
    // next draw reads them afresh.
    for (int i = 0; i < GetItemCount(); ++i)
        if (auto* item = dynamic_cast<LibraryGalleryItem*>(GetItem(i))) {
            item->ForgetImage();
            if (manager != nullptr)
                manager->ForgetPath(item->GetPath());
        }
    // For a library subject the folder icon is forgotten and taken again; a group subject is only
    // redrawn.
    if (const LibraryGallerySubject subject = ResolveSubject(); subject.library != nullptr) {
        if (auto* manager = ImageManager::GetInstance(false))
            manager->ForgetPath(DocumentsMenu::GetLibraryAbsolutePath(subject.library));
        TakeLibraryIcon(subject.library);
    }
    RedrawParent();
}

} // namespace Dravik::UI

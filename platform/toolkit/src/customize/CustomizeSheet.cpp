#include "xtp/Customize.h"

#include "CustomizeImages.h"
#include "win/ole/clipboard.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageEditor.h"
#include "xtp/ImageManager.h"
#include "xtp/ResourceManager.h"

#include <cstring>
#include <vector>

namespace {

CXTPCustomizeSheet* gOpenSheet = nullptr;

// Icons pasted or edited onto controls take ids of their own from here, so that the command's own icon
// stays for its other controls and for a reset.
constexpr UINT kFirstPastedIcon = 0xF000;
UINT gNextPastedIcon = kFirstPastedIcon;

void redrawBarOf(CXTPControl* control) {
    if (CXTPCommandBar* bar = control->GetParent(); bar != nullptr && ::IsWindow(bar->m_hWnd))
        bar->Invalidate(FALSE);
}

// A device-independent bitmap of the clipboard (32 or 24 bits a pixel, uncompressed) as a bitmap
// of the drawing layer; null for anything else.
HBITMAP bitmapFromClipboard(HWND owner, CSize& size) {
    if (!::IsClipboardFormatAvailable(CF_DIB) || !::OpenClipboard(owner))
        return nullptr;
    HBITMAP bitmap = nullptr;
    if (HANDLE data = ::GetClipboardData(CF_DIB)) {
        const SIZE_T bytes = ::GlobalSize(data);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data));
        if (header != nullptr && bytes >= sizeof(BITMAPINFOHEADER) &&
            header->biSize >= sizeof(BITMAPINFOHEADER) && header->biCompression == BI_RGB &&
            (header->biBitCount == 32 || header->biBitCount == 24) && header->biWidth > 0 &&
            header->biWidth <= 256 && header->biHeight != 0 && std::abs(header->biHeight) <= 256) {
            const LONG height = std::abs(header->biHeight);
            const size_t stride = ((static_cast<size_t>(header->biWidth) * header->biBitCount + 31) / 32) * 4;
            const size_t need = header->biSize + stride * static_cast<size_t>(height);
            if (bytes >= need) {
                void* bits = nullptr;
                BITMAPINFO info{};
                std::memcpy(&info.bmiHeader, header, sizeof(BITMAPINFOHEADER));
                info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
                if (bitmap != nullptr && bits != nullptr)
                    std::memcpy(bits, reinterpret_cast<const BYTE*>(header) + header->biSize,
                                stride * static_cast<size_t>(height));
                size = CSize(header->biWidth, height);
            }
        }
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return bitmap;
}

// The picture becomes a custom icon of the control alone; the bitmap is the caller's no more.
void storeCustomIcon(CXTPCommandBars* bars, CXTPControl* control, HBITMAP bitmap, CSize size) {
    CXTPImageManager* images = bars != nullptr ? bars->GetImageManager() : nullptr;
    if (bitmap == nullptr || images == nullptr) {
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        return;
    }
    const UINT icon = gNextPastedIcon++;
    const bool set = images->SetIcons(bitmap, &icon, 1, size) != FALSE;
    ::DeleteObject(bitmap);
    if (!set)
        return;
    control->SetIconId(static_cast<int>(icon));
    redrawBarOf(control);
}

// The control's image at the size its bar shows, edited; kept only when OK closes the editor on
// a changed picture.
void editImage(CXTPCustomizeSheet* sheet, CXTPControl* control) {
    CXTPCommandBars* bars = sheet->GetCommandBars();
    CXTPCommandBar* bar = control->GetParent();
    CSize size = bar != nullptr ? bar->GetIconSize() : CSize(0, 0);
    if (size.cx <= 0 || size.cy <= 0)
        size = CSize(16, 16);
    CXTPImageEditorDlg editor(size, sheet);
    if (CXTPImageManager* images = bars != nullptr ? bars->GetImageManager() : nullptr)
        editor.SetPicture(images->GetImage(static_cast<UINT>(control->GetIconId()), size.cx));
    // The person may drag the control away while the editor runs: the reference keeps it.
    control->InternalAddRef();
    if (editor.DoModal() == IDOK && editor.IsModified() && control->GetParent() != nullptr)
        storeCustomIcon(bars, control, editor.CreatePictureBitmap(), editor.GetPictureSize());
    control->InternalRelease();
}

} // namespace

namespace xtp::customize {

CXTPCustomizeSheet* openSheet() {
    return gOpenSheet;
}

void setOpenSheet(CXTPCustomizeSheet* sheet) {
    gOpenSheet = sheet;
}

} // namespace xtp::customize

IMPLEMENT_DYNAMIC(CXTPCustomizeSheet, CXTPPropertySheet)

CXTPCustomizeSheet::CXTPCustomizeSheet(CXTPCommandBars* pCommandBars, UINT iSelectPage, CWnd* pParentWnd)
    : CXTPPropertySheet(XTPResourceManager()->LoadString(XTP_IDS_CUSTOMIZE), pParentWnd, iSelectPage),
      m_pCommandBars(pCommandBars), commands_(std::make_unique<CXTPCustomizeCommandsPage>(this)) {
    AddPage(commands_.get());
}

void CXTPCustomizeSheet::InsertPage(CPropertyPage* pPage, int nIndex) {
    insertPage(pPage, nIndex);
    if (GetNavigator() != nullptr)
        GetNavigator()->OnPageChanged();
}

CXTPCustomizeSheet::~CXTPCustomizeSheet() = default;

CXTPShortcutManager* CXTPCustomizeSheet::GetShortcutManager() const {
    if (m_pShortcutManager != nullptr)
        return m_pShortcutManager;
    return m_pCommandBars != nullptr ? m_pCommandBars->GetShortcutManager() : nullptr;
}

BOOL CXTPCustomizeSheet::OnInitDialog() {
    const BOOL result = CXTPPropertySheet::OnInitDialog();
    xtp::customize::setOpenSheet(this);
    if (m_pCommandBars != nullptr)
        m_pCommandBars->SetCustomizeMode(TRUE);
    return result;
}

LRESULT CXTPCustomizeSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        if (m_pCommandBars != nullptr)
            m_pCommandBars->SetCustomizeMode(FALSE);
        if (xtp::customize::openSheet() == this)
            xtp::customize::setOpenSheet(nullptr);
        break;
    case WM_SHOWWINDOW: {
        const LRESULT result = CXTPPropertySheet::WindowProc(message, wParam, lParam);
        // The bars being customised are the frame's: the frame takes the pointer while the sheet
        // runs (its bars in customise mode drag their buttons instead of running them), though
        // the sheet is modal to everything else.
        if (wParam != FALSE && m_pCommandBars != nullptr && m_pCommandBars->GetSite() != nullptr) {
            const HWND site = ::GetAncestor(m_pCommandBars->GetSite()->m_hWnd, GA_ROOT);
            if (site != nullptr && site == ::GetWindow(m_hWnd, GW_OWNER))
                ::EnableWindow(site, TRUE);
        }
        return result;
    }
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        if (id != xtp::customize::kPasteImage && id != xtp::customize::kResetImage &&
            id != xtp::customize::kEditImage)
            break;
        CXTPControl* control = CXTPCustomizeDropSource::GetDraggedControl();
        if (control == nullptr)
            return 0;
        if (id == xtp::customize::kResetImage) {
            control->SetIconId(0);
            redrawBarOf(control);
        } else if (id == xtp::customize::kPasteImage) {
            CSize size;
            storeCustomIcon(m_pCommandBars, control, bitmapFromClipboard(m_hWnd, size), size);
        } else {
            editImage(this, control);
        }
        return 0;
    }
    default:
        break;
    }
    return CXTPPropertySheet::WindowProc(message, wParam, lParam);
}

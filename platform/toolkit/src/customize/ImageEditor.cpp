/*
 * A modal dialog edits a small picture pixel by pixel. The constructor clamps the size and fills
 * every pixel with kTransparent; SetPicture may then load an icon, and after DoModal the caller
 * reads modified_ and takes a copy with CreatePictureBitmap. OnInitDialog runs layout, which sizes
 * the grid cells from the picture size and places the palette, preview, label and buttons in
 * pixels. WindowProc sends painting to paint, and left-button presses and drags to pointAt, which
 * sets a cell to the current palette entry or picks a swatch. pixels_ holds the picture row by
 * row, top row first, with alpha in the top byte, and drawing, editing and the bitmap copy all
 * share it.
 */
#include "xtp/ImageEditor.h"

#include "xtp/ImageManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CXTPImageEditorDlg, CDialog)

namespace {

// The buttons are placed again in pixels once the grid's size is known.
const AFX_DLGITEM kImageEditorItems[] = {
    {L"Static", L"Colors:", XTP_IDC_IMAGEEDITOR_COLORS, SS_LEFT, 150, 7, 50, 9},
    {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 210, 7, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 210, 24, 50, 14},
};
// The sizes here are in dialog units; layout replaces the dialog's size and the buttons' places
// once the picture size is known.
const AFX_DLGTEMPLATE kImageEditorTemplates[] = {
    {static_cast<WORD>(XTP_IDD_IMAGEEDITOR), L"Edit Button Image",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 270, 170, kImageEditorItems,
     std::size(kImageEditorItems)},
};
AFX_DIALOG_TEMPLATES(kImageEditorTemplates);

// All in pixels. kGridSide is the grid's target side: a 16-pixel picture gets 16-pixel cells and a
// 32-pixel one 8, while layout keeps cells at 4 or more.
constexpr int kMargin = 12, kGap = 16, kGridSide = 256, kSwatch = 22, kSwatchColumns = 2, kButtonWidth = 80,
              kButtonHeight = 24, kLabelHeight = 18;
constexpr COLORREF kCheckLight = RGB(255, 255, 255), kCheckDark = RGB(214, 214, 214),
                   kGridLine = RGB(190, 190, 190), kBorder = RGB(96, 96, 96), kChosen = RGB(0, 0, 0);

// The pixel as it shows over a background colour.
COLORREF over(CXTPImageEditorDlg::Pixel pixel, COLORREF background) {
    // rest is the background's share. Alpha 255 hides the background; alpha 0 leaves the channel's
    // own value added to the whole background.
    const unsigned alpha = pixel >> 24, rest = 255 - alpha;
    // Channels are taken as already scaled by alpha. Example: 0x80400000 over white gives alpha
    // 128 and rest 127, so red is 64 + 127 = 191 and green 0 + 127 = 127; the min caps channels
    // larger than their alpha.
    const auto mix = [&](unsigned premultiplied, unsigned back) {
        return static_cast<BYTE>(std::min(255u, premultiplied + back * rest / 255));
    };
    return RGB(mix((pixel >> 16) & 0xFF, GetRValue(background)),
               mix((pixel >> 8) & 0xFF, GetGValue(background)), mix(pixel & 0xFF, GetBValue(background)));
}

// The negative height makes row 0 the top row, matching the y * width + x index of pixels_. At 32
// bits each Pixel is one DWORD and rows need no padding, so the buffers copy straight across.
BITMAPINFO topDown32(CSize size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

// The index into this table is what current_, the swatches and pointAt use. The last entry is
// kTransparent, which paint draws as a checkered swatch.
const std::array<CXTPImageEditorDlg::Pixel, 17> CXTPImageEditorDlg::kPalette = {
    0xFF000000, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF800000,   0xFFFF0000,
    0xFF808000, 0xFFFFFF00, 0xFF008000, 0xFF00FF00, 0xFF008080,   0xFF00FFFF,
    0xFF000080, 0xFF0000FF, 0xFF800080, 0xFFFF00FF, kTransparent,
};

// Each side is clamped to 1..kMaxSide, so a zero or negative size still gives at least one pixel.
// pixels_ is sized from size_, so size_ must be declared before it.
CXTPImageEditorDlg::CXTPImageEditorDlg(CSize size, CWnd* pParentWnd)
    : CDialog(XTP_IDD_IMAGEEDITOR, pParentWnd),
      size_(std::clamp<LONG>(size.cx, 1, kMaxSide), std::clamp<LONG>(size.cy, 1, kMaxSide)),
      pixels_(static_cast<size_t>(size_.cx * size_.cy), kTransparent) {}

// The icon is drawn into a zeroed top-down section of the picture's size, then copied into
// pixels_. A null icon or a failed section returns FALSE and leaves the pixels as they were.
BOOL CXTPImageEditorDlg::SetPicture(const CXTPImageManagerIcon* pIcon) {
    if (pIcon == nullptr)
        return FALSE;
    BITMAPINFO info = topDown32(size_);
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr || bits == nullptr) {
        if (section != nullptr)
            ::DeleteObject(section);
        return FALSE;
    }
    // Zeroed bits give alpha 0, so any part the icon does not draw reads as transparent.
    std::memset(bits, 0, pixels_.size() * sizeof(Pixel));
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, section);
    CDC dc;
    dc.Attach(memory);
    pIcon->Draw(&dc, CPoint(0, 0), size_);
    dc.Detach();
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::GdiFlush();
    // The flush above makes sure batched drawing has reached the bits before they are read.
    std::memcpy(pixels_.data(), bits, pixels_.size() * sizeof(Pixel));
    ::DeleteObject(section);
    // The loaded picture is the starting point, so loading it alone does not count as an edit.
    modified_ = FALSE;
    return TRUE;
}

// Coordinates outside the picture read as kTransparent instead of indexing past pixels_.
CXTPImageEditorDlg::Pixel CXTPImageEditorDlg::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= size_.cx || y >= size_.cy)
        return kTransparent;
    return pixels_[static_cast<size_t>(y * size_.cx + x)];
}

// Writes outside the picture are ignored. A change repaints only its own cell and the preview,
// without erasing, so a drag does not flicker the whole grid.
void CXTPImageEditorDlg::SetPixel(int x, int y, Pixel pixel) {
    if (x < 0 || y < 0 || x >= size_.cx || y >= size_.cy)
        return;
    Pixel& at = pixels_[static_cast<size_t>(y * size_.cx + x)];
    // Painting a pixel with its own colour neither sets modified_ nor repaints.
    if (at == pixel)
        return;
    at = pixel;
    modified_ = TRUE;
    if (m_hWnd != nullptr) {
        const CRect cell = GetCellRect(x, y);
        InvalidateRect(&cell, FALSE);
        InvalidateRect(&preview_, FALSE);
    }
}

// The old and new swatches are invalidated 3 pixels wider because paint draws the selection frame
// up to 3 pixels outside a swatch.
void CXTPImageEditorDlg::SetCurrentColor(int nPaletteIndex) {
    if (nPaletteIndex < 0 || nPaletteIndex >= static_cast<int>(kPalette.size()) || nPaletteIndex == current_)
        return;
    if (m_hWnd != nullptr) {
        CRect was = GetSwatchRect(current_), now = GetSwatchRect(nPaletteIndex);
        was.InflateRect(3, 3);
        now.InflateRect(3, 3);
        InvalidateRect(&was, TRUE);
        InvalidateRect(&now, TRUE);
    }
    current_ = nPaletteIndex;
}

// grid_ and cell_ are set by layout, so the result only means something after OnInitDialog.
CRect CXTPImageEditorDlg::GetCellRect(int x, int y) const {
    const CPoint at(grid_.left + x * cell_, grid_.top + y * cell_);
    return CRect(at, CSize(cell_, cell_));
}

// Swatches fill two columns row by row. Example: index 5 is column 1, row 2, at palette_ plus (22,
// 44); the 3-pixel deflation leaves a 16-pixel square.
CRect CXTPImageEditorDlg::GetSwatchRect(int nPaletteIndex) const {
    const CPoint at(palette_.left + (nPaletteIndex % kSwatchColumns) * kSwatch,
                    palette_.top + (nPaletteIndex / kSwatchColumns) * kSwatch);
    CRect rc(at, CSize(kSwatch, kSwatch));
    rc.DeflateRect(3, 3);
    return rc;
}

// A new section holding a copy of pixels_ is returned, and the caller must delete it; null comes
// back when the section cannot be made.
HBITMAP CXTPImageEditorDlg::CreatePictureBitmap() const {
    BITMAPINFO info = topDown32(size_);
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr || bits == nullptr) {
        if (section != nullptr)
            ::DeleteObject(section);
        return nullptr;
    }
    std::memcpy(bits, pixels_.data(), pixels_.size() * sizeof(Pixel));
    return section;
}

BOOL CXTPImageEditorDlg::OnInitDialog() {
    // The base call creates the template's controls, which layout then moves.
    CDialog::OnInitDialog();
    layout();
    // TRUE lets the dialog manager give the first control the focus.
    return TRUE;
}

// The grid is as large as a 16-pixel icon at 16 times; larger icons get smaller squares.
void CXTPImageEditorDlg::layout() {
    // Example: a 16x16 picture gives 256 / 16 = 16-pixel cells, 48x48 gives 5, and 100x100 would
    // give 2, raised to 4.
    cell_ = std::max(4, kGridSide / std::max(size_.cx, size_.cy));
    grid_ = CRect(CPoint(kMargin, kMargin), CSize(size_.cx * cell_, size_.cy * cell_));
    const int column = grid_.right + kGap;
    // Rows are rounded up: 17 entries in 2 columns make 9 rows, a palette 44 by 198 pixels.
    const int rows = (static_cast<int>(kPalette.size()) + kSwatchColumns - 1) / kSwatchColumns;
    palette_ = CRect(CPoint(column, kMargin + kLabelHeight), CSize(kSwatchColumns * kSwatch, rows * kSwatch));
    // The preview is the picture at 1:1 with a 4-pixel margin on each side, which paint matches
    // with its +4 offsets.
    preview_ = CRect(CPoint(column, palette_.bottom + kGap), CSize(size_.cx + 8, size_.cy + 8));
    // The button column sits right of whichever of the palette and preview reaches further.
    const int buttons = std::max(palette_.right, static_cast<int>(preview_.right)) + kGap;
    if (CWnd* label = GetDlgItem(XTP_IDC_IMAGEEDITOR_COLORS))
        label->MoveWindow(column, kMargin, buttons - column, kLabelHeight - 2);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->MoveWindow(buttons, kMargin, kButtonWidth, kButtonHeight);
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->MoveWindow(buttons, kMargin + kButtonHeight + 6, kButtonWidth, kButtonHeight);

    // This is the client size the content needs; AdjustWindowRectEx grows it by the caption and
    // frame of the dialog's styles.
    CRect window(0, 0, buttons + kButtonWidth + kMargin,
                 std::max(grid_.bottom, static_cast<int>(preview_.bottom)) + kMargin);
    ::AdjustWindowRectEx(&window, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring needs a window to centre on, so it runs only when the dialog has a parent or an
    // owner.
    if (m_pParentWnd != nullptr || GetOwner() != nullptr)
        CenterWindow();
}

void CXTPImageEditorDlg::paint(CDC& dc) const {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < size_.cy; ++y) {
        for (int x = 0; x < size_.cx; ++x) {
            const COLORREF check = ((x + y) % 2) == 0 ? kCheckLight : kCheckDark;
            CRect cell = GetCellRect(x, y);
            // Grid lines show only when cells are at least 6 pixels; the cell's last column and
            // row of pixels keep the line colour.
            if (cell_ >= 6) {
                dc.FillSolidRect(&cell, kGridLine);
                cell.DeflateRect(0, 0, 1, 1);
            }
            dc.FillSolidRect(&cell, over(GetPixel(x, y), check));
        }
    }
    CRect border = grid_;
    border.InflateRect(1, 1);
    dc.Draw3dRect(&border, kBorder, kBorder);

    for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
        const CRect swatch = GetSwatchRect(i);
        if (kPalette[static_cast<size_t>(i)] == kTransparent) {
            // Transparent shows as the grid's empty squares do.
            const int half = swatch.Width() / 2;
            dc.FillSolidRect(&swatch, kCheckLight);
            dc.FillSolidRect(swatch.left + half, swatch.top, swatch.Width() - half, half, kCheckDark);
            dc.FillSolidRect(swatch.left, swatch.top + half, half, swatch.Height() - half, kCheckDark);
        } else {
            dc.FillSolidRect(&swatch, over(kPalette[static_cast<size_t>(i)], face));
        }
        dc.Draw3dRect(&swatch, kBorder, kBorder);
        // The selection mark is two 1-pixel frames, 3 and 2 pixels outside the swatch, inside the
        // area SetCurrentColor invalidates.
        if (i == current_) {
            CRect mark = swatch;
            mark.InflateRect(3, 3);
            dc.Draw3dRect(&mark, kChosen, kChosen);
            mark.DeflateRect(1, 1);
            dc.Draw3dRect(&mark, kChosen, kChosen);
        }
    }

    // The picture at its own size, as the button will show it.
    dc.FillSolidRect(&preview_, face);
    dc.Draw3dRect(&preview_, kBorder, kBorder);
    // Transparent pixels leave the face colour showing, as on a button; the others are blended
    // over the face.
    for (int y = 0; y < size_.cy; ++y)
        for (int x = 0; x < size_.cx; ++x)
            if (const Pixel p = GetPixel(x, y); p != kTransparent)
                dc.FillSolidRect(preview_.left + 4 + x, preview_.top + 4 + y, 1, 1, over(p, face));
}

// A point in the grid paints the cell under it on a press or a drag. Swatches are picked only on a
// press, with their hit area widened to the full 22-pixel square. Example: with cell_ 16 and grid_
// at (12, 12), the point (44, 30) paints cell (2, 1).
void CXTPImageEditorDlg::pointAt(CPoint point, bool pressed) {
    if (grid_.PtInRect(point) && cell_ > 0) {
        SetPixel((point.x - grid_.left) / cell_, (point.y - grid_.top) / cell_,
                 kPalette[static_cast<size_t>(current_)]);
        return;
    }
    if (!pressed)
        return;
    for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
        CRect swatch = GetSwatchRect(i);
        swatch.InflateRect(3, 3);
        if (swatch.PtInRect(point)) {
            SetCurrentColor(i);
            return;
        }
    }
}

LRESULT CXTPImageEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        paint(dc);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Only a press that starts in the grid captures the pointer and starts a drag, so a press
        // on a swatch does not paint when moved onto the grid.
        painting_ = grid_.PtInRect(point) != FALSE;
        if (painting_)
            ::SetCapture(m_hWnd);
        pointAt(point, true);
        return 0;
    }
    // Painting goes on only while the button stays down during a drag that began in the grid.
    case WM_MOUSEMOVE:
        if (painting_ && (wParam & MK_LBUTTON) != 0)
            pointAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), false);
        return 0;
    case WM_LBUTTONUP:
    // A lost capture also ends the drag. ReleaseCapture runs only on the button's release, since
    // the capture has already gone when WM_CAPTURECHANGED arrives; both messages still reach
    // CDialog.
    case WM_CAPTURECHANGED:
        if (painting_) {
            painting_ = false;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
        }
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

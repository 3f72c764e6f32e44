// The button image editor of customise mode: a modal dialog showing one icon enlarged as a grid
// of pixels beside a small palette. A left click (or a drag) on the grid paints the pixel with
// the chosen colour; OK keeps the picture, Cancel drops it.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

#include <array>
#include <vector>

DV_EXPORTS_BEGIN

class CXTPImageManagerIcon;

constexpr UINT XTP_IDD_IMAGEEDITOR = 30910;
constexpr UINT XTP_IDC_IMAGEEDITOR_PICTURE = 30911; // the frame around the grid
constexpr UINT XTP_IDC_IMAGEEDITOR_COLORS = 30912;  // the palette's label

class CXTPImageEditorDlg : public CDialog {
    DECLARE_DYNAMIC(CXTPImageEditorDlg)
public:
    // A pixel: premultiplied 0xAARRGGBB, as a 32-bit section holds it; 0 is transparent.
    using Pixel = DWORD;
    static constexpr int kMaxSide = 64;
    static constexpr Pixel kTransparent = 0;
    // The palette: sixteen colours and, last, transparent (erases).
    static const std::array<Pixel, 17> kPalette;

    // A blank (transparent) picture of the size, at most kMaxSide a side.
    CXTPImageEditorDlg(CSize size, CWnd* pParentWnd = nullptr);

    // The icon's normal image drawn at the editor's size; false when there is nothing to read.
    BOOL SetPicture(const CXTPImageManagerIcon* pIcon);

    CSize GetPictureSize() const { return size_; }
    Pixel GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Pixel pixel);
    // Whether a pixel was changed since the picture was set.
    BOOL IsModified() const { return modified_; }

    void SetCurrentColor(int nPaletteIndex);

    // Where things are in the dialog's client area, once it is made: a pixel's square of the grid
    // and a palette entry's swatch.
    CRect GetCellRect(int x, int y) const;
    CRect GetSwatchRect(int nPaletteIndex) const;

    // The picture as a 32-bit top-down section for the image manager; the caller deletes it.
    HBITMAP CreatePictureBitmap() const;

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layout();
    void paint(CDC& dc) const;
    // The click or drag at a client point: a swatch chooses, a grid square paints.
    void pointAt(CPoint point, bool pressed);

    CSize size_;
    std::vector<Pixel> pixels_;
    int current_ = 0;
    BOOL modified_ = FALSE;
    bool painting_ = false;
    int cell_ = 0;
    CRect grid_, palette_, preview_;
};

DV_EXPORTS_END

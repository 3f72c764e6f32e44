// Raster pictures opened as documents of their own: each in an ordinary document window of a
// main frame, shown by a view that centres, scrolls and zooms the picture.
#pragma once

#include "afx/gdi.h"
#include "afx/view.h"
#include "pal/visibility.h"

#include <memory>

DV_EXPORTS_BEGIN

class CMDIFrameWnd;
class CWinBMP;

class CImageDoc : public CDocument {
    DECLARE_DYNAMIC(CImageDoc)
public:
    // The picture's width and height in pixels.
    virtual CSize GetImageSize() const = 0;
};

class CDibDoc : public CImageDoc {
    DECLARE_DYNCREATE(CDibDoc)
public:
    CDibDoc() = default;
    ~CDibDoc() override;

    CSize GetImageSize() const override;
    BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
    // Null until a file was loaded.
    CBitmap* GetBitmap() const { return m_bitmap.get(); }

    // A picture is written in its own file's format; Save As asks where. A failed save is told.
    void OnDocumentSave();
    void OnDocumentSaveAs();
    void OnDocumentPrint();
    // A copy of the picture as the kernel prints it; empty without one.
    std::shared_ptr<CWinBMP> GetPrintPicture() const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool saveTo(const CString& path);
    std::unique_ptr<CBitmap> m_bitmap;
};

// Where a picture of iw x ih pixels at zoom z lands in a client area of W x H, and which part of
// it shows there.
struct ImageViewGeometry {
    bool fitsHorizontally = false;
    bool fitsVertically = false;
    CRect source;      // in the picture's pixels (left, top, width and height as right and bottom)
    CRect destination; // in client coordinates
    // The origin to keep: changed only where the picture is smaller than the client and centred.
    CPoint origin;
};
ImageViewGeometry ComputeImageViewGeometry(CSize client, CSize image, double zoom, CPoint origin);

// The zoom stays within these, so that doubling never overflows and halving never reaches 0.
inline constexpr double kMinImageZoom = 1.0 / 64;
inline constexpr double kMaxImageZoom = 64.0;

class CImageView : public CView {
    DECLARE_DYNCREATE(CImageView)
public:
    CImageView() = default;

    CDibDoc* GetDocument() const;
    double GetZoom() const { return m_zoom; }
    CPoint GetOrigin() const { return m_origin; }

    void OnDraw(CDC* pDC) override;
    // A picture prints whole on one page of the PDF printer, to the file the print dialog names;
    // a file that could not be written is told.
    void OnFilePrint();
    // The page as it will print covers the view until the command comes again or Escape is
    // pressed; it follows the view's size.
    void OnFilePrintPreview();
    CWnd* GetPrintPreview() const { return m_preview.get(); }
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnZoomOneToOne();
    void OnZoomIn();
    void OnZoomOut();

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct PreviewClose {
        void operator()(CWnd* window) const;
    };
    void closePreview() { m_preview.reset(); }

    CSize clientSize() const;
    void updateScrollBars();
    void scroll(int bar, UINT code, UINT position);
    void zoomTo(double factor);

    double m_zoom = 1.0;
    CPoint m_origin{0, 0};
    std::unique_ptr<CWnd, PreviewClose> m_preview;
};

// The one picture-document template, made and registered with the application on first use.
CMultiDocTemplate* GetImageDocTemplate();
// A picture document of the file, without a window; null when the file is no picture.
CDocument* CreateImageDocument(const wchar_t* path);
// A document window for the picture document in `mainFrame` (null: the application's main
// frame); false when there is no main frame.
bool ShowImageDocument(CDocument* document, const wchar_t* title, CMDIFrameWnd* mainFrame, bool activate);
// Both of the above; null when the picture does not open.
CDocument* OpenImageDocument(const wchar_t* path, const wchar_t* title, CMDIFrameWnd* mainFrame,
                             bool activate);

DV_EXPORTS_END

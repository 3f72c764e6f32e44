// The picture a drawing keeps of its page, shown by the preview pane when it shows a drawing.
// It paints through one off-screen bitmap, so the white ground never flashes before the picture.
#pragma once

#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentsMenu.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

namespace DocumentsMenu {

class FilePreview : public CWnd {
public:
    // A hidden child.
    BOOL Create(CWnd* parent);
    // Shows the picture of the drawing at the path within the library: white when it has none
    // or cannot be read. The library is remembered for the pane's level up.
    void LoadPicture(ILibrary* library, const std::wstring& relativePath);
    ILibrary* GetLibrary() const { return library_; }
    const CDravikImage* GetPicture() const { return picture_.get(); }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CDravikImage> picture_;
    ILibrary* library_ = nullptr;
};

} // namespace DocumentsMenu

DV_EXPORTS_END

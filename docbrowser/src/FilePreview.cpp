/*
 * Child window showing a library document's preview picture, scaled to fit its client area on
 * white and painted through an off-screen bitmap so the window never shows a half-drawn frame.
 */
#include "docbrowser/FilePreview.h"

namespace DocumentsMenu {

BEGIN_MESSAGE_MAP(FilePreview, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL FilePreview::Create(CWnd* parent) {
    // Created at zero size and without WS_VISIBLE, so the parent must size and show it.
    return CWnd::Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), parent, 0);
}

void FilePreview::LoadPicture(ILibrary* library, const std::wstring& relativePath) {
    library_ = library;
    const std::wstring path = GetLibraryAbsolutePath(library) + relativePath;
    // The old picture goes whatever comes: a drawing without one shows white, not its neighbour.
    picture_.reset(DvwLoadDVDocImage(path.c_str(), g_szDocPV));
    // A picture may be loaded before the window exists. In that case it simply appears at the
    // first paint.
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void FilePreview::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    // WHITENESS fills the whole bitmap white, so any area the picture does not cover stays white.
    memory.BitBlt(0, 0, client.Width(), client.Height(), nullptr, 0, 0, WHITENESS);
    if (picture_)
        picture_->Draw(memory.GetSafeHdc(), client, CDravikImage::DrawFit, 0, 0, CLR_INVALID);
    paint.BitBlt(client.left, client.top, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The memory DC's original bitmap is put back before the DC and bitmap go out of scope.
    memory.SelectObject(old);
}

} // namespace DocumentsMenu

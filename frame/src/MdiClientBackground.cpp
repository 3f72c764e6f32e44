/*
 * Paints an MDI client area with a solid colour and a centred picture, loaded once and shared
 * through Shared(): every caller gets the same object while any of them still holds it.
 * SetPicturePath chooses the picture ahead of time; when none is set, Background.png in the
 * program's folder is used. CDVMDIClientWnd keeps the shared background and erases with it unless
 * an MDI child is maximized. It also repaints everything on resize and drops activations that
 * CanSwitchToChildFrame refuses.
 */
#include "frame/MdiClient.h"

#include "DVDiagnostics/DVLog.h"
#include "DVGC/ImageBitmap.h"
#include "DravikKernel/KernelServices.h"
#include "DravikUI/ChildFrame.h"

#include <algorithm>
#include <mutex>

namespace {

// Guards both g_shared and g_picturePath.
std::mutex g_sharedLock;
// Weak, so the picture lives only while a holder keeps it; once all are gone, the next Shared()
// loads it again, from the path set by then.
std::weak_ptr<CMDIClientWndBackground> g_shared;
std::wstring g_picturePath;

} // namespace

CMDIClientWndBackground::CMDIClientWndBackground(const std::wstring& path) {
    m_bitmap = Dravik::CreateImageBitmap(path, kFillColor);
    // On failure the object stays usable, and Paint then draws only the fill colour.
    if (m_bitmap == nullptr) {
        DVLog_Write(DVLogWarning, "Failed to load background image from \"%ls\"", path.c_str());
        return;
    }
    BITMAP info{};
    ::GetObjectW(m_bitmap, sizeof(info), &info);
    m_size = CSize(info.bmWidth, info.bmHeight);
}

CMDIClientWndBackground::~CMDIClientWndBackground() {
    // The bitmap is owned by this object and freed here.
    if (m_bitmap != nullptr)
        ::DeleteObject(m_bitmap);
}

void CMDIClientWndBackground::SetPicturePath(const std::wstring& path) {
    std::lock_guard lock(g_sharedLock);
    g_picturePath = path;
}

std::wstring CMDIClientWndBackground::GetPicturePath() {
    {
        std::lock_guard lock(g_sharedLock);
        if (!g_picturePath.empty())
            return g_picturePath;
    }
    return DVAppendProgramPath(L"Background.png", 0, false);
}

// The path is read before locking because GetPicturePath takes the same non-recursive mutex.
std::shared_ptr<CMDIClientWndBackground> CMDIClientWndBackground::Shared() {
    const std::wstring path = GetPicturePath();
    std::lock_guard lock(g_sharedLock);
    std::shared_ptr<CMDIClientWndBackground> live = g_shared.lock();
    if (!live) {
        live = std::make_shared<CMDIClientWndBackground>(path);
        g_shared = live;
    }
    return live;
}

bool CMDIClientWndBackground::Paint(CDC* dc, const CRect& rect) const {
    CRect fill = rect;
    // The solid fill reaches one pixel further right and down than the rectangle.
    ++fill.right;
    ++fill.bottom;
    dc->FillSolidRect(&fill, kFillColor);
    if (m_bitmap == nullptr || m_size.cx <= 0 || m_size.cy <= 0)
        return false;
    // Centred, e.g. a 200x100 picture in an 800x600 rectangle starts at (300,250); a picture
    // larger than the rectangle is clamped to kMinLeft and kMinTop rather than going negative.
    const int left = std::max(kMinLeft, (rect.Width() - m_size.cx) / 2);
    const int top = std::max(kMinTop, (rect.Height() - m_size.cy) / 2);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), m_bitmap);
    dc->BitBlt(rect.left + left, rect.top + top, m_size.cx, m_size.cy, &memory, 0, 0, SRCCOPY);
    ::SelectObject(memory.GetSafeHdc(), old);
    return true;
}

bool CanSwitchToChildFrame(CWnd* frame, CDocument* document) {
    return Dravik::UI::MdiChildFrame::OnChildActivate(frame, document);
}

BEGIN_MESSAGE_MAP(CDVMDIClientWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_MDIACTIVATE, &CDVMDIClientWnd::OnMDIActivate)
END_MESSAGE_MAP()

CDVMDIClientWnd::CDVMDIClientWnd() : m_background(CMDIClientWndBackground::Shared()) {}

CDVMDIClientWnd::~CDVMDIClientWnd() {
    if (m_hWnd != nullptr)
        UnsubclassWindow();
}

bool CDVMDIClientWnd::IsChildMaximized() {
    BOOL maximized = FALSE;
    // WM_MDIGETACTIVE writes the maximized state of the active child through lParam.
    SendMessage(WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    return maximized != FALSE;
}

BOOL CDVMDIClientWnd::OnEraseBkgnd(CDC* pDC) {
    // A maximized child covers the client area, so the picture is not drawn.
    if (IsChildMaximized())
        return static_cast<BOOL>(Default());
    CRect client;
    GetClientRect(&client);
    m_background->Paint(pDC, client);
    return TRUE;
}

void CDVMDIClientWnd::OnSize(UINT, int, int) {
    // The picture is centred, so a resize moves it and the whole area is erased again.
    Default();
    if (!IsChildMaximized())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

LRESULT CDVMDIClientWnd::OnMDIActivate(WPARAM wParam, LPARAM) {
    // Returning 0 without Default() leaves the current child active.
    if (!CanSwitchToChildFrame(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
        return 0;
    return Default();
}

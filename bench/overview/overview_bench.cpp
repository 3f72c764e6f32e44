// Paints a page of 100,000 elements as the overview paints it (the page laid out by the
// graphics context, drawn with its detail rule) and as the drawing view draws it (the page fitted
// to the client), into memory bitmaps of one size; medians of nine alternate runs and their ratio
// (target: at most 1.5).
#include "app/BirdsEyeView.h"

#include "DravikKernel/PageRender.h"

#include "../common/BigDrawing.h"

#include "afx/gdi.h"
#include "win/gdi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kElements = 100'000;
constexpr int kRounds = 9;
constexpr RECT kClient{0, 0, 600, 420};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(HDC dc, const std::function<void(HDC)>& paint) {
    const auto start = std::chrono::steady_clock::now();
    paint(dc);
    ::GdiFlush();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const auto doc = dvbench::bigDrawing(kElements);
    const Dravik::DVDocument& page = *doc->Cont2D();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kClient.right;
    info.bmiHeader.biHeight = -kClient.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (bitmap == nullptr || dc == nullptr) {
        std::fprintf(stderr, "cannot make a bitmap to draw on\n");
        return 1;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap);

    const auto overview = [&](HDC target) {
        HBRUSH ground = ::CreateSolidBrush(RGB(240, 240, 240));
        ::FillRect(target, &kClient, ground);
        ::DeleteObject(ground);
        DVBEView::PaintPage(target, CRect(kClient), page, 0, RGB(240, 240, 240));
    };
    const auto drawingView = [&](HDC target) {
        HBRUSH desk = ::CreateSolidBrush(RGB(160, 164, 170));
        ::FillRect(target, &kClient, desk);
        ::DeleteObject(desk);
        Dravik::DrawPage(target, page, 0, Dravik::FitPage(page.GetPages()[0], kClient));
    };
    std::vector<double> ours, reference;
    for (int i = 0; i < kRounds; ++i) {
        ours.push_back(timed(dc, overview));
        reference.push_back(timed(dc, drawingView));
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    const double a = median(ours), b = median(reference);
    std::printf("overview repaint, %d elements, %dx%d: %.1f ms\n", kElements, static_cast<int>(kClient.right),
                static_cast<int>(kClient.bottom), a * 1e3);
    std::printf("drawing view, same page and size:    %.1f ms\n", b * 1e3);
    std::printf("ratio %.2f (target at most 1.5)\n", a / b);
    return 0;
}

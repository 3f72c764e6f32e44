// Shows a library of 20,000 drawings in the documents browser's preview (its list filled and
// sorted; no icon is drawn, as none is until the list paints) and, in the same run, lists the
// folder with std::filesystem and sorts the names by the same rule ("_" names first, then by
// code units); prints the best times of five rounds and their ratio (target: at most 3).
#include "docbrowser/PreviewWnd.h"

#include "pal/text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace DocumentsMenu;

namespace {

constexpr int kDrawings = 20'000;
constexpr int kRounds = 5;

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "preview-library-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const fs::path dir = pattern;
    for (int i = 0; i < kDrawings; ++i)
        std::ofstream(dir / ((i % 10 == 0 ? "_part" : "part") + std::to_string(i) + ".grb"), std::ios::binary)
            << "drawing";
    std::ofstream(dir / "notes.txt") << "not a drawing";
    const std::wstring folder = pal::text::fromUtf8(dir.string()) + L"/";
    auto configuration = std::make_unique<IConfiguration>(L"Bench");
    ILibrary* library = configuration->AddLibrary(CreateLibrary(folder.c_str()));
    GlobalCfgGroup().Add(std::move(configuration));

    CFrameWnd* frame = new CFrameWnd;
    frame->Create(nullptr, L"Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
    double bestList = 1e9, bestPlain = 1e9, bestFind = 1e9;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        PreviewWnd pane(false);
        pane.Create(frame, 3);
        pane.MoveWindow(CRect(0, 0, 780, 560));
        auto t0 = std::chrono::steady_clock::now();
        pane.ShowLibrary(library, true);
        bestList = std::min(bestList, seconds(std::chrono::steady_clock::now() - t0));
        LibraryBrowser& list = pane.GetLibraryBrowser();
        ok = ok && list.GetItemCount() == kDrawings && list.GetItemText(0, 0).GetString()[0] == L'_';

        t0 = std::chrono::steady_clock::now();
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".grb")
                names.push_back(pal::text::fromUtf8(entry.path().filename().string()));
        std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
            const bool underA = a[0] == L'_', underB = b[0] == L'_';
            if (underA != underB)
                return underA;
            return std::wcscmp(a.c_str(), b.c_str()) < 0;
        });
        bestPlain = std::min(bestPlain, seconds(std::chrono::steady_clock::now() - t0));
        ok = ok && names.size() == static_cast<std::size_t>(kDrawings);

        // Where the list's time goes: the platform's enumeration of the same files alone.
        t0 = std::chrono::steady_clock::now();
        WIN32_FIND_DATAW data{};
        std::size_t found = 0;
        if (HANDLE find = ::FindFirstFileW((folder + L"*.grb").c_str(), &data);
            find != INVALID_HANDLE_VALUE) {
            do
                ++found;
            while (::FindNextFileW(find, &data));
            ::FindClose(find);
        }
        bestFind = std::min(bestFind, seconds(std::chrono::steady_clock::now() - t0));
        ok = ok && found == static_cast<std::size_t>(kDrawings);
        pane.DestroyWindow();
    }
    frame->DestroyWindow();
    GlobalCfgGroup().Clear();
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("showing a library of %d drawings in the preview: %.3f s\n", kDrawings, bestList);
    std::printf("listing the folder and sorting the names: %.3f s\n", bestPlain);
    std::printf("ratio: %.2f (target: at most 3)\n", bestList / bestPlain);
    std::printf("of which the platform's FindFirstFileW over the same files alone: %.3f s\n", bestFind);
    if (!ok) {
        std::fprintf(stderr, "the list was not all there or not in order\n");
        return 1;
    }
    return 0;
}

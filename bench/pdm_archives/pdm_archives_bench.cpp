// Lists a vault of 10,000 files in the PDM archives explorer (the explorer made, its window
// made and the first screen of rows drawn as text) and, in the same run, lists the same folder
// with plain std::filesystem reads; best of nine rounds of each, and their ratio (target: at
// most 3).
#include "../common/ApplicationBench.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "windows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10'000;
constexpr int kRounds = 9;
constexpr int kScreenRows = 40;

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The archives as a person first sees them: the explorer, its window, a screen of rows.
bool listInArchives(HWND parent) {
    DVPDMExplorerSource* source = DVPDMWorkMix::Instance().GetExplorerSource(DVPDMExplorerKind::Archives);
    if (source == nullptr)
        return false;
    DVPDMExplorer* explorer = source->CreateExplorer();
    DVPDMProxy::Release(source);
    const HWND window = explorer->CreateExplorerWindow(parent);
    const HWND list = ::GetWindow(window, GW_CHILD);
    bool ok = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == kFiles;
    for (int k = 0; k < kScreenRows; ++k) {
        wchar_t text[260] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 260;
        ::SendMessageW(list, LVM_GETITEMTEXTW, k, reinterpret_cast<LPARAM>(&item));
        ok = ok && text[0] != L'\0';
    }
    explorer->Close();
    DVPDMProxy::Release(explorer);
    return ok;
}

// The least the same listing needs: every file's path under the folder.
size_t listPlainly(const fs::path& folder) {
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    return files;
}

} // namespace

int main() {
    dvbench::BenchSandbox sandbox("pdm-archives", "dvbench_pdm_archives");
    if (!sandbox.ready())
        return 1;
    const fs::path vault = dvpdm::VaultFolder();
    for (int k = 0; k < kFiles; ++k) {
        const fs::path file =
            vault / ("Folder" + std::to_string(k % 20)) / ("part" + std::to_string(k) + ".grb");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    if (!DVPDMWorkMix::Instance().Connect(1, L"")) {
        std::fprintf(stderr, "the vault does not connect\n");
        return 1;
    }
    const HWND parent =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 800, nullptr, nullptr, nullptr, nullptr);

    double bestArchives = 1e9, bestPlain = 1e9;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        ok = listInArchives(parent) && ok;
        bestArchives = std::min(bestArchives, seconds(std::chrono::steady_clock::now() - t0));
        t0 = std::chrono::steady_clock::now();
        ok = listPlainly(vault) == kFiles && ok;
        bestPlain = std::min(bestPlain, seconds(std::chrono::steady_clock::now() - t0));
    }
    ::DestroyWindow(parent);
    DVPDMWorkMix::Instance().Disconnect();
    std::printf("archives pane, %d files: %.2f ms\nplain directory reads: %.2f ms\nratio: %.2fx (target: at "
                "most 3x)\n",
                kFiles, bestArchives * 1000, bestPlain * 1000, bestArchives / bestPlain);
    return ok ? 0 : 1;
}

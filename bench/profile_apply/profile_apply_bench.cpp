// A stored settings profile applied to the running program (its values copied into the current
// settings and every profile item loading them: the frame, its bars and ribbon, the modules)
// against reading the same profile's values from the registry with plain calls. Starts up as
// DravikCad does, on the null display, in a sandbox of its own; two profiles alike applied in
// turn, medians of nine alternate runs. Target: at most 10 times the reading.
#include "app/DravikApp.h"

#include "DravikKernel/ProfileManager.h"
#include "windows.h"

#include "../common/ApplicationBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 9;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Every value below the key, each read whole; answers how many were read.
int readValues(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256, type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size + 2);
        DWORD got = size;
        if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &got) == ERROR_SUCCESS)
            ++count;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        count += readValues(key, name);
    }
    RegCloseKey(key);
    return count;
}

class ProfileApplyBench : public DravikApp {
public:
    BOOL InitInstance() override {
        if (!DravikApp::InitInstance())
            return fail("the start-up failed");
        DravikProfileManager::SaveState();
        const wchar_t* const names[] = {L"Bench one", L"Bench two"};
        for (const wchar_t* name : names)
            if (!DravikProfileManager::Copy(nullptr, name))
                return fail("a profile was not made");
        const std::wstring section = DravikProfileManager::GetApplicationKey() + L"\\" +
                                     DravikProfileManager::GetProfileSectionName(names[0]);
        std::vector<double> applied, read;
        int values = 0;
        // One of each unmeasured: the first apply and read find nothing warmed.
        for (int run = -1; run < kRuns; ++run) {
            const auto started = Clock::now();
            if (!DravikProfileManager::Apply(names[(run + 2) % 2]))
                return fail("a profile was not applied");
            const auto done = Clock::now();
            values = readValues(HKEY_CURRENT_USER, section);
            const auto readDone = Clock::now();
            if (run >= 0) {
                applied.push_back(seconds(done - started));
                read.push_back(seconds(readDone - done));
            }
        }
        const double a = median(applied), r = median(read);
        double load[1] = {-1};
        getloadavg(load, 1);
        std::printf("profile apply bench: medians of %d alternate runs, machine load %.1f\n", kRuns, load[0]);
        std::printf("  a profile applied:                   %8.3f ms\n", a * 1e3);
        std::printf("  its %3d registry values read:        %8.3f ms\n", values, r * 1e3);
        std::printf("  ratio: %.1f (target: at most 10)\n", a / r);
        m_ok = values > 0;
        return FALSE;
    }

    bool ok() const { return m_ok; }

private:
    BOOL fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return FALSE;
    }
    bool m_ok = false;
};

std::unique_ptr<ProfileApplyBench> gApp;

} // namespace

int main(int argc, char** argv) {
    return dvbench::runApplicationBench(argc, argv, "profile-apply", "ProfileApplyBench", gApp);
}

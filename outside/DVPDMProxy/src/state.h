// The work mix's switch and the files a test scripted, shared with the test hooks.
#pragma once

#include "pal/visibility.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The shared kernel carries this library. Hidden, these would leave the test hooks, linked into a
// test program, a second state beside the kernel's, and the vault's windows would read a switch
// the work mix never sets. Exported, the work mix, its windows and the hooks share one state.
DV_EXPORTS_BEGIN

namespace dvpdm::detail {

std::atomic<bool>& workMixEnabled();
std::atomic<bool>& workMixCanConnect();
std::atomic<bool>& pdmProgramsInstalled();
// Set by tests and by a connection to the vault, while nothing else reads it.
std::wstring& connectionName();
// Checks that the vault can be read and answers the name the connection reports; throws
// DVPDMExceptionProxy when it cannot be read or is told to fail connecting.
std::wstring OpenVault();
// Whether the vault's control folder tells the operation to fail (FORMAT.md).
bool Fails(const char* operation);
// The lines of a file of the vault's control folder, blank ones left out.
std::vector<std::wstring> ControlLines(const char* name);

// One file the PDM system knows, as a test describes it.
struct ScriptedFile {
    std::wstring path;
    int state = 1;
    bool readOnly = false;
    std::wstring nomenclatureId; // empty: the file's opening context is empty
    std::wstring nomenclatureData;
    bool failRefresh = false;
    bool failLoad = false;
    bool failUpdate = false;
    bool failState = false;
    bool failRevert = false;
};

// What the system's proxy answers for the integration parameters.
struct IntegrationProfile {
    long code = 1; // none named
    std::wstring profile;
    std::wstring remembered;
};

struct Script {
    std::mutex mutex;
    std::map<std::wstring, ScriptedFile> files;                             // by folded path
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> provider; // folded path: id, data
    std::set<std::wstring> failingStores;                                   // version names
    bool failNomenclatureRead = false;
    // What the material selection answers; none: the person cancels it.
    std::optional<std::array<std::wstring, 5>> material;
    IntegrationProfile integrationProfile;
    std::vector<std::wstring> calls;
};
Script& script();
// Paths compare without case.
std::wstring fold(const std::wstring& path);
void record(std::wstring call);

} // namespace dvpdm::detail

DV_EXPORTS_END

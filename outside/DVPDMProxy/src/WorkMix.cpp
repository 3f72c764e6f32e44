/*
 * Keeps the PDM connection state in process-wide switches and hands it to the rest of the library.
 * Connect turns the connection on when a test allows it or the vault folder exists and can be
 * opened. Disconnect turns it off, and so does OnIdle once the folder is gone. Each real change is
 * passed to one connection listener. A second listener hears repository changes; both are swapped
 * under one mutex and called outside it. Proxies and objects are handed out only while connected,
 * and integration profile answers come from the scripted state.
 */
#include "DVPDMProxy/WorkMix.h"

#include "DVPDMProxy/Vault.h"
#include "state.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/NotBuiltYet.h"

#include <functional>
#include <mutex>

namespace dvpdm::detail {

// Function-local statics are created on first use and reached only through these exported
// accessors, so the library and the test hooks see the same value.
std::atomic<bool>& workMixEnabled() {
    static std::atomic<bool> enabled{false};
    return enabled;
}

std::atomic<bool>& workMixCanConnect() {
    static std::atomic<bool> can{false};
    return can;
}

std::atomic<bool>& pdmProgramsInstalled() {
    static std::atomic<bool> installed{false};
    return installed;
}

std::wstring& connectionName() {
    static std::wstring name;
    return name;
}

} // namespace dvpdm::detail

DVPDMWorkMix& DVPDMWorkMix::Instance() {
    static DVPDMWorkMix workMix;
    return workMix;
}

bool DVPDMWorkMix::IsEnabled() const {
    return dvpdm::detail::workMixEnabled().load();
}

// A test switch answers yes at once; otherwise the vault folder must be a directory, and the
// error_code overload turns a failed check into false instead of an exception.
bool DVPDMWorkMix::CanConnect() const {
    if (dvpdm::detail::workMixCanConnect().load())
        return true;
    std::error_code error;
    return std::filesystem::is_directory(dvpdm::VaultFolder(), error);
}

namespace {

std::mutex& listenerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(bool)>& listener() {
    static std::function<void(bool)> heard;
    return heard;
}

std::function<void(const std::vector<std::wstring>&)>& repositoryListener() {
    static std::function<void(const std::vector<std::wstring>&)> heard;
    return heard;
}

// The listener is copied under the lock and called after it is released, so a listener that sets a
// new listener cannot deadlock on the mutex.
void tell(bool connected) {
    std::function<void(bool)> heard;
    {
        std::lock_guard lock(listenerMutex());
        heard = listener();
    }
    if (heard)
        heard(connected);
}

} // namespace

bool DVPDMWorkMix::Connect(int mode, const wchar_t* connection) {
    (void)mode;
    (void)connection;
    // Connecting while already connected, or with no vault, returns false and tells no listener.
    if (IsEnabled() || !CanConnect())
        return false;
    // A connection a test allows stands without a vault; the vault's own must be readable.
    if (!dvpdm::detail::workMixCanConnect().load())
        dvpdm::detail::connectionName() = dvpdm::detail::OpenVault();
    // The flag is set before the listener is told, so a listener calling IsEnabled already sees
    // true.
    dvpdm::detail::workMixEnabled().store(true);
    tell(true);
    return true;
}

void DVPDMWorkMix::Disconnect() {
    // exchange tells the listener only on a real change: disconnecting while already off is
    // silent.
    if (dvpdm::detail::workMixEnabled().exchange(false))
        tell(false);
}

void DVPDMWorkMix::SetConnectionListener(std::function<void(bool)> heard) {
    std::lock_guard lock(listenerMutex());
    listener() = std::move(heard);
}

void DVPDMWorkMix::SetRepositoryListener(std::function<void(const std::vector<std::wstring>&)> heard) {
    std::lock_guard lock(listenerMutex());
    repositoryListener() = std::move(heard);
}

void DVPDMWorkMix::NotifyRepositoryChanged(const std::vector<std::wstring>& files) {
    std::function<void(const std::vector<std::wstring>&)> heard;
    {
        std::lock_guard lock(listenerMutex());
        heard = repositoryListener();
    }
    if (heard)
        heard(files);
}

// Each call makes a new proxy; while disconnected the answer is null.
std::shared_ptr<DVPDMProxy> DVPDMWorkMix::GetProxy() const {
    return IsEnabled() ? std::make_shared<DVPDMProxy>() : nullptr;
}

// Records the call with the remembered value as passed in. Only code 0 overwrites both outputs;
// the default code 1 leaves them as they were.
long DVPDMProxy::GetIntegrationProfile(std::wstring& remembered, std::wstring& profile) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    const dvpdm::detail::IntegrationProfile& answer = scripted.integrationProfile;
    scripted.calls.push_back(L"profile " + remembered);
    if (answer.code == 0) {
        profile = answer.profile;
        remembered = answer.remembered;
    }
    return answer.code;
}

std::shared_ptr<DVPDMObject> DVPDMWorkMix::GetPDMObject() const {
    return IsEnabled() ? std::make_shared<DVPDMObject>() : nullptr;
}

void DVPDMObject::RunWorkMix() {
    if (!DVPDMWorkMix::Instance().IsEnabled())
        throw DVPDMException("the PDM system is not connected");
    DV_NOT_BUILT_YET("the PDM system: the work-mix operation");
}

void DVPDMObject::OnIdle() {
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    // A connection a test allows has no vault to lose.
    if (!workMix.IsEnabled() || dvpdm::detail::workMixCanConnect().load())
        return;
    std::error_code error;
    if (std::filesystem::is_directory(dvpdm::VaultFolder(), error))
        return;
    // Checked on each idle call, so the connection ends at the first idle after the folder
    // disappears.
    DVLog_Write(DVLogWarning, "PDM: the vault folder has gone; the connection ends");
    workMix.Disconnect();
}

void DVPDMException::Report() const {
    DVLog_Write(DVLogWarning, "PDM: %s", what());
}

// The name OpenVault or a test set; empty while disconnected, whatever the stored name.
std::wstring DVPDMWorkMix::OrsaInfo() const {
    return IsEnabled() ? dvpdm::detail::connectionName() : std::wstring();
}

DVPdmApiProxy& DVPdmApiProxy::Instance() {
    static DVPdmApiProxy proxy;
    return proxy;
}

bool DVPdmApiProxy::HasInstalledPrograms() const {
    DV_NOT_BUILT_YET("the PDM system: no PDM programs are installed");
    return dvpdm::detail::pdmProgramsInstalled().load();
}

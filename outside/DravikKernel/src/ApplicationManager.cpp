/*
 * Finds native add-on libraries listed in an INI file or under registry keys and keeps them in one
 * list owned by a process-wide CDVApplicationManager. Each CDVBaseApplication loads its library
 * with LoadLibraryW on Start and looks up its optional exports by name at each call.
 * StartApplications starts add-ons in phases chosen by their flags and records the started ones in
 * order; CreateApplicationTools then works forward through that order and UnloadApplications works
 * backward. ApplicationManager is a separate singleton that stores command descriptions and a
 * server-mode flag and writes trace lines. Its Proxy returns either a registered proxy or a native
 * one backed by the add-on list.
 */
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/Commands.h"

#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "KernelState.h"
#include "RegistryTree.h"

#include "Compression/IniFile.h"
#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Trace.h"
#include "pal/binaries.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/system.h"

#include <algorithm>
#include <cwchar>
#include <exception>

namespace {

using StartEntry = BOOL (*)();
using StopEntry = void (*)();

// These are export names looked up with GetProcAddress. Only kStart is required. When any other
// export is missing, its call does nothing or returns a default: CanExit returns true, OpenFile
// and GetCommandRange return false, and CreateFloatingWindow returns null.
constexpr const char* kStart = "DravikApplicationStart";
constexpr const char* kCanExit = "DravikApplicationCanExit";
constexpr const char* kStop = "DravikApplicationStop";
// This export is called through the same parameterless void signature as kStop.
constexpr const char* kCreateTools = "DravikApplicationCreateTools";
constexpr const char* kOpenFile = "DravikApplicationOpenFile";
using OpenFileEntry = BOOL (*)(const wchar_t*);
constexpr const char* kCommandRange = "DravikApplicationCommandRange";
using CommandRangeEntry = BOOL (*)(unsigned*, unsigned*);
constexpr const char* kOnCommand = "DravikApplicationOnCommand";
constexpr const char* kCreateFloatingWindow = "DravikApplicationCreateFloatingWindow";
using CreateFloatingWindowEntry = HWND (*)(int, HWND);
using OnCommandEntry = void (*)(CDvw32Doc*, unsigned);

std::string utf8(const std::wstring& text) {
    return pal::text::toUtf8(text);
}

// Parses with base 0, so hex such as "0x3" is accepted. A null pointer, or text that is not a
// number, gives 0.
unsigned toFlags(const std::wstring* text) {
    return text ? static_cast<unsigned>(std::wcstoul(text->c_str(), nullptr, 0)) : 0;
}

// A REG_SZ value is stored as raw bytes and read back here as wide characters. A missing value, or
// one of another type, gives empty text. The text is cut at its first null character, so 8 bytes
// holding "abc" plus a terminator give "abc".
std::wstring stringValue(const dvkernel::RegistryTree& key, const wchar_t* name) {
    const auto found = key.values.find(name);
    if (found == key.values.end() || found->second.type != REG_SZ)
        return {};
    std::wstring text(reinterpret_cast<const wchar_t*>(found->second.data.data()),
                      found->second.data.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// A value is copied only when it is a REG_DWORD of exactly four bytes. A missing, mistyped or
// wrongly sized value reads as 0.
unsigned dwordValue(const dvkernel::RegistryTree& key, const wchar_t* name) {
    const auto found = key.values.find(name);
    DWORD value = 0;
    if (found != key.values.end() && found->second.type == REG_DWORD &&
        found->second.data.size() == sizeof value)
        std::copy(found->second.data.begin(), found->second.data.end(), reinterpret_cast<BYTE*>(&value));
    return value;
}

} // namespace

// ---- CDVBaseApplication -------------------------------------------------------------------

CDVBaseApplication::CDVBaseApplication(std::wstring id, std::wstring name, std::wstring path, unsigned flags,
                                       bool fromIni)
    : m_id(std::move(id)), m_name(std::move(name)), m_flags(flags), m_fromIni(fromIni) {
    // An empty path stays empty. Any other path goes through DVAppendProgramPath before the lookup
    // below.
    m_path = path.empty() ? path : DVAppendProgramPath(path.c_str(), 0, false);
    if (m_name.empty())
        m_name = m_id;
    // Whether the module exists is decided once, here. Start later returns false without looking
    // again, and the failure is logged now rather than at start.
    m_notFound = m_path.empty() || pal::binaries::find(m_path, {}).empty();
    if (m_notFound)
        fail(L"The module of the application was not found: " + m_path);
}

// Writes Name, Path, Type and Flags into the section named by the identifier. Type is always
// written as 1, the only value LoadInstalledApplications accepts as native. Returns false for a
// null or empty path, otherwise the result of Save.
bool CDVBaseApplication::SaveInINI(const wchar_t* iniPath) const {
    if (iniPath == nullptr || *iniPath == L'\0')
        return false;
    dvio::IniFile ini;
    ini.Load(iniPath); // a file not there yet starts empty
    ini.SetString(m_id.c_str(), L"Name", m_name.c_str());
    ini.SetString(m_id.c_str(), L"Path", m_path.c_str());
    ini.SetInt(m_id.c_str(), L"Type", 1);
    ini.SetInt(m_id.c_str(), L"Flags", static_cast<int>(m_flags));
    return ini.Save(iniPath);
}

// Unloading here calls the add-on's stop export before its library is freed.
CDVBaseApplication::~CDVBaseApplication() {
    Unload();
}

// Stores the message as the last error and logs it. It returns false so that callers can end with
// return fail(...).
bool CDVBaseApplication::fail(const std::wstring& error) {
    m_error = error;
    DVLog_Write(DVLogOptionalFailure, "Application \"%s\" skipped: %s", utf8(m_id).c_str(),
                utf8(error).c_str());
    return false;
}

bool CDVBaseApplication::Start() {
    // Starting an add-on that is already loaded succeeds without calling its start export again.
    if (IsLoaded())
        return true;
    if (m_notFound)
        return false; // logged when it was listed
    HMODULE module = LoadLibraryW(m_path.c_str());
    if (!module)
        return fail(L"The module of the application is not a library: " + m_path);
    // The library is freed right away when the start export is missing, because m_module has not
    // been set yet.
    const auto start = reinterpret_cast<StartEntry>(GetProcAddress(module, kStart));
    if (!start) {
        FreeLibrary(module);
        return fail(L"The module of the application has no entry point DravikApplicationStart: " + m_path);
    }
    // m_module is set before start() runs. This lets a refusal go through Unload, which calls the
    // stop export and then frees the library.
    m_module = module;
    if (!start()) {
        Unload();
        return fail(L"The application refused to start");
    }
    // A successful start clears any error left by an earlier failed attempt.
    m_error.clear();
    dvtrace::record(dvkernel::kTraceName, "application started: " + utf8(m_id));
    return true;
}

void CDVBaseApplication::CreateTools() {
    if (!IsLoaded())
        return;
    if (const auto create =
            reinterpret_cast<StopEntry>(GetProcAddress(static_cast<HMODULE>(m_module), kCreateTools)))
        create();
}

bool CDVBaseApplication::CanExit() const {
    if (!IsLoaded())
        return true;
    const auto canExit =
        reinterpret_cast<StartEntry>(GetProcAddress(static_cast<HMODULE>(m_module), kCanExit));
    // An add-on without the export never blocks exit.
    return !canExit || canExit();
}

bool CDVBaseApplication::OpenFile(const wchar_t* path) {
    if (!IsLoaded() || path == nullptr)
        return false;
    const auto open =
        reinterpret_cast<OpenFileEntry>(GetProcAddress(static_cast<HMODULE>(m_module), kOpenFile));
    if (open == nullptr)
        return false;
    // A failure the add-on throws ends its attempt, not the program: the person is told of it.
    try {
        // Any nonzero BOOL from the add-on counts as having opened the file.
        return open(path) != FALSE;
    } catch (const std::exception& failure) {
        // The exception text is logged as UTF-8 and also converted to wide text. The shell is told
        // only when a DravikServerAppProxy instance exists.
        const std::wstring message = pal::text::fromUtf8(failure.what());
        DVLog_Write(DVLogOptionalFailure, "Application \"%s\" failed to open \"%s\": %s", utf8(m_id).c_str(),
                    utf8(path).c_str(), failure.what());
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
            shell->ReportApplicationError(m_name.c_str(), message.c_str());
        return false;
    }
}

// Both outputs are zeroed first. On any failure, including a reversed range such as first 20 and
// last 10, the caller sees 0 and 0.
bool CDVBaseApplication::GetCommandRange(unsigned& first, unsigned& last) const {
    first = last = 0;
    if (!IsLoaded())
        return false;
    const auto range =
        reinterpret_cast<CommandRangeEntry>(GetProcAddress(static_cast<HMODULE>(m_module), kCommandRange));
    if (range == nullptr || !range(&first, &last) || first > last) {
        first = last = 0;
        return false;
    }
    return true;
}

void CDVBaseApplication::OnCommand(CDvw32Doc* document, unsigned id) {
    if (!IsLoaded())
        return;
    if (const auto run =
            reinterpret_cast<OnCommandEntry>(GetProcAddress(static_cast<HMODULE>(m_module), kOnCommand)))
        run(document, id);
}

HWND CDVBaseApplication::CreateFloatingWindow(int windowId, HWND parent) {
    if (!IsLoaded())
        return nullptr;
    const auto create = reinterpret_cast<CreateFloatingWindowEntry>(
        GetProcAddress(static_cast<HMODULE>(m_module), kCreateFloatingWindow));
    return create != nullptr ? create(windowId, parent) : nullptr;
}

// Does nothing when no library is loaded, so a second call, such as from the destructor after
// UnloadApplications, has no effect. The stop export is called while the library is still mapped.
void CDVBaseApplication::Unload() {
    if (!m_module)
        return;
    if (const auto stop = reinterpret_cast<StopEntry>(GetProcAddress(static_cast<HMODULE>(m_module), kStop)))
        stop();
    FreeLibrary(static_cast<HMODULE>(m_module));
    m_module = nullptr;
    dvtrace::record(dvkernel::kTraceName, "application unloaded: " + utf8(m_id));
}

// ---- CDVApplicationManager ----------------------------------------------------------------

CDVApplicationManager& CDVApplicationManager::Instance() {
    // The manager is created on first use and never freed, so it stays valid during static
    // destruction.
    static CDVApplicationManager* manager = new CDVApplicationManager;
    return *manager;
}

// Only sections whose Type parses to 1 become native add-ons. A missing Path leaves the add-on
// marked not found, a missing Name makes it use its identifier, and a repeated identifier is
// dropped by AddApplication.
void CDVApplicationManager::LoadInstalledApplications(const dvio::IniFile& ini) {
    for (const auto& section : ini) {
        const std::wstring* type = section.find(L"Type");
        if (!type || toFlags(type) != 1)
            continue; // not a native add-on
        const std::wstring* name = section.find(L"Name");
        const std::wstring* path = section.find(L"Path");
        AddApplication(std::make_unique<CDVBaseApplication>(
            section.name(), name ? *name : L"", path ? *path : L"", toFlags(section.find(L"Flags")), true));
    }
}

void CDVApplicationManager::LoadInstalledApplicationsFromRegistry(const wchar_t* company,
                                                                  const wchar_t* language,
                                                                  const wchar_t* edition, bool is3D) {
    (void)language; // add-ons carry their own translations
    // Each subkey under the given path is one add-on, and the subkey's name becomes its
    // identifier. A path that cannot be read adds nothing.
    const auto load = [&](HKEY root, const std::wstring& path) {
        const auto tree = dvkernel::readRegistryTree(root, path);
        if (!tree)
            return;
        for (const auto& [id, key] : tree->keys) {
            // An add-on whose Needs3D DWORD is nonzero is skipped when the edition is not 3D.
            if (dwordValue(key, L"Needs3D") != 0 && !is3D) {
                DVLog_Write(DVLogProgress, "Application \"%s\" skipped: it needs a 3D edition",
                            utf8(id).c_str());
                continue;
            }
            auto application = std::make_unique<CDVBaseApplication>(
                id, stringValue(key, L"Name"), stringValue(key, L"Path"), dwordValue(key, L"Flags"), false);
            // Only add-ons read from the machine-wide root are marked installed.
            application->SetInstalled(root == HKEY_LOCAL_MACHINE);
            AddApplication(std::move(application));
        }
    };
    // The current user's list is read first. Because AddApplication keeps the first add-on of an
    // identifier, a per-user entry hides a machine-wide one with the same identifier. The
    // machine-wide list is read only when company and edition are both non-empty.
    load(HKEY_CURRENT_USER, DravikProfileManager::GetApplicationKey() + L"\\Applications");
    if (company && *company && edition && *edition)
        load(HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + std::wstring(company) + L"\\Applications\\" + edition);
}

void CDVApplicationManager::StartApplications(int firstPhase, int all) {
    // A nonzero firstPhase selects add-ons whose start mode is StartBeforeAll; zero selects those
    // with StartAutomatic.
    const unsigned mode =
        firstPhase ? CDVBaseApplication::StartBeforeAll : CDVBaseApplication::StartAutomatic;
    for (const auto& application : m_applications) {
        const unsigned flags = application->GetFlags();
        // Add-ons that have StartExplicitly set or are already loaded are skipped. When all is
        // zero, add-ons with NeedsPdm are left for a later call.
        if ((flags & CDVBaseApplication::StartModeMask) != mode ||
            (flags & CDVBaseApplication::StartExplicitly) || application->IsLoaded())
            continue;
        if (!all && (flags & CDVBaseApplication::NeedsPdm))
            continue;
        // Only successful starts are recorded in m_started, in list order. CreateApplicationTools
        // and UnloadApplications depend on that order.
        if (application->Start())
            m_started.push_back(application.get());
    }
}

void CDVApplicationManager::CreateApplicationTools() {
    // createToolsMode in the shared kernel state is true only while started add-ons create their
    // tools. The flag is set and cleared under the state mutex, but the add-on calls themselves
    // run without holding it.
    const auto setMode = [](bool on) {
        std::lock_guard lock(dvkernel::state().mutex);
        dvkernel::state().createToolsMode = on;
    };
    setMode(true);
    for (CDVBaseApplication* application : m_started)
        application->CreateTools();
    setMode(false);
}

// Compares case-insensitively against each add-on's identifier and then its name, and returns the
// first match in list order.
CDVBaseApplication* CDVApplicationManager::GetApplication(const wchar_t* idOrName) const {
    if (!idOrName)
        return nullptr;
    for (const auto& application : m_applications)
        if (pal::text::equalsNoCase(application->GetId(), idOrName) ||
            pal::text::equalsNoCase(application->GetName(), idOrName))
            return application.get();
    return nullptr;
}

CDVBaseApplication* CDVApplicationManager::AddApplication(std::unique_ptr<CDVBaseApplication> application) {
    // The duplicate check goes through GetApplication, so it also refuses an identifier that
    // equals, ignoring case, the name of an add-on already listed.
    if (!application || GetApplication(application->GetId().c_str()))
        return nullptr; // the first add-on of an identifier wins
    m_applications.push_back(std::move(application));
    return m_applications.back().get();
}

bool CDVApplicationManager::RemoveApplication(CDVBaseApplication* application) {
    const auto it = std::find_if(m_applications.begin(), m_applications.end(),
                                 [&](const auto& a) { return a.get() == application; });
    // A loaded add-on is kept and false is returned. An unloaded one is destroyed along with its
    // list entry.
    if (it == m_applications.end() || application->IsLoaded())
        return false;
    m_applications.erase(it);
    return true;
}

bool CDVApplicationManager::CanExit() const {
    // Every add-on is asked, loaded or not, and unloaded ones always agree. all_of stops at the
    // first refusal.
    return std::all_of(m_applications.begin(), m_applications.end(),
                       [](const auto& a) { return a->CanExit(); });
}

bool CDVApplicationManager::OpenFile(const wchar_t* path) {
    dvtrace::record(dvkernel::kTraceName, "add-ons offered: " + utf8(path != nullptr ? path : L""));
    // The file is offered in list order and stops at the first add-on that opens it, so later
    // add-ons never see it.
    return std::any_of(m_applications.begin(), m_applications.end(),
                       [&](const auto& application) { return application->OpenFile(path); });
}

std::wstring CDVApplicationManager::GetHelpFileOfTopic(int) const {
    return {};
}

void CDVApplicationManager::UnloadApplications() {
    // Started add-ons are unloaded in the reverse of their start order before the whole list is
    // passed through once more.
    for (auto it = m_started.rbegin(); it != m_started.rend(); ++it)
        (*it)->Unload();
    m_started.clear();
    for (const auto& application : m_applications)
        application->Unload(); // started on demand, outside the phases
}

// Returns both managers to an empty state. Unloading first keeps the reverse start order that
// destroying the list alone would not keep.
void resetApplicationsForKernel() {
    auto& manager = CDVApplicationManager::Instance();
    manager.UnloadApplications();
    manager.m_applications.clear();
    ApplicationManager& managed = ApplicationManager::Get();
    managed.m_descriptions.clear();
    managed.m_serverMode = false;
}

// ---- ApplicationManager -------------------------------------------------------------------

namespace {

class NativeProxy : public IApplicationManagerProxy {
public:
    // The native proxy reports no managed add-ons and leaves the decision to close to the native
    // add-on list.
    int GetCount() const override { return 0; }
    bool CanClose() override { return CDVApplicationManager::Instance().CanExit(); }
    void OnResetSettings() override {
        dvtrace::record(dvkernel::kTraceName, "ApplicationManager::OnResetSettings");
    }
};

} // namespace

ApplicationManager& ApplicationManager::Get() {
    static ApplicationManager* manager = new ApplicationManager;
    return *manager;
}

namespace {
IApplicationManagerProxy* g_otherProxy = nullptr;
}

// The pointer is stored as given and not owned. Passing null brings back the native proxy.
void dvkernel::detail::setApplicationManagerProxy(IApplicationManagerProxy* proxy) {
    g_otherProxy = proxy;
}

IApplicationManagerProxy* ApplicationManager::Proxy() {
    // The native proxy is created once and used whenever no other proxy has been set.
    static NativeProxy* proxy = new NativeProxy;
    return g_otherProxy != nullptr ? g_otherProxy : proxy;
}

// Only logs. Sections whose Type is present and neither 0 nor 1 are reported as skipped, and
// nothing is stored.
void ApplicationManager::LoadInstalledApplications(const dvio::IniFile& ini) {
    for (const auto& section : ini)
        if (const std::wstring* type = section.find(L"Type");
            type && toFlags(type) != 1 && toFlags(type) != 0)
            DVLog_Write(DVLogProgress, "Managed application \"%s\" skipped: no managed runtime",
                        utf8(section.name()).c_str());
}

void ApplicationManager::OnExitInstance() {
    dvtrace::record(dvkernel::kTraceName, "ApplicationManager::OnExitInstance");
}

void ApplicationManager::Refresh() {
    dvtrace::record(dvkernel::kTraceName, "ApplicationManager::Refresh");
}

void ApplicationManager::StartApplications(int firstPhase, int all) {
    dvtrace::record(dvkernel::kTraceName, "ApplicationManager::StartApplications " +
                                              std::to_string(firstPhase) + " " + std::to_string(all));
}

void ApplicationManager::EnterServerMode() {
    m_serverMode = true;
    dvtrace::record(dvkernel::kTraceName, "ApplicationManager::EnterServerMode");
}

void ApplicationManager::DescribeCommand(const Dravik::UniqueIdentifier& key, int internalId,
                                         AddOnCommandDescription description) {
    // A later description for the same key and internal id replaces the earlier one.
    m_descriptions[{key, internalId}] = description;
}

const AddOnCommandDescription*
ApplicationManager::GetCommandDescription(const IApplicationCommand& command) const {
    // Only an ApplicationCommand carries the key and internal id used for lookup, so any other
    // command has no description.
    const auto* managed = dynamic_cast<const ApplicationCommand*>(&command);
    if (managed == nullptr)
        return nullptr;
    const auto it = m_descriptions.find({managed->GetKeyID(), managed->GetInternalID()});
    return it != m_descriptions.end() ? &it->second : nullptr;
}

bool ApplicationManager::RunCommand(const IApplicationCommand& command, CDvw32Doc* document) {
    // Only described commands run, through the command container by internal id with argument 0.
    // has_value is true whenever a command object is registered for that id, whatever the command
    // returned.
    if (GetCommandDescription(command) == nullptr)
        return false;
    return DVCommandContainer::Instance()
        .RunCommand(static_cast<unsigned>(command.GetInternalID()), document, 0)
        .has_value();
}

void LoadInstalledApplicationsFromRegistry(const wchar_t* company, const wchar_t* language,
                                           const wchar_t* edition, bool is3D) {
    CDVApplicationManager::Instance().LoadInstalledApplicationsFromRegistry(company, language, edition, is3D);
}

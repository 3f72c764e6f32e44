/*
 * Answers the kernel's calls to its application when no window frame exists. The constructor makes
 * the newest proxy the process-wide instance and hooks two listeners on the PDM work mix.
 * Connection changes are forwarded to that instance. Changed vault files are gathered, without
 * duplicates, into the shared kernel state under its mutex. Most other methods return false, zero,
 * null or empty, and a few also record the call in the kernel trace. The destructor unhooks the
 * listeners only if this object is still the registered instance.
 */
#include "DravikKernel/DravikServerAppProxy.h"

#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/DVFileDialog.h"

#include "DravikKernel/ProfileManager.h"
#include "KernelState.h"

#include "DVDiagnostics/Trace.h"
#include "DVPDMProxy/WorkMix.h"
#include "pal/journal.h"
#include "pal/path.h"
#include "pal/text.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// Set by each constructor and cleared only by the destructor of the object it points to, so it is
// null before any proxy exists and after the registered one is destroyed.
std::atomic<DravikServerAppProxy*> g_instance{nullptr};

} // namespace

DravikServerAppProxy::DravikServerAppProxy() {
    // Assigned unconditionally, so a second proxy replaces the first as the instance; the first
    // one's destructor then leaves both the pointer and the listeners alone.
    g_instance = this;
    // The kernel tells the application of every PDM connection made or ended.
    DVPDMWorkMix::Instance().SetConnectionListener([](bool connected) {
        // The lambda captures nothing and looks the proxy up on each call, so a notification
        // arriving while no proxy is registered is dropped.
        if (DravikServerAppProxy* proxy = Instance())
            proxy->OnChangeOrsaConnectionState(connected);
    });
    // A change of the vault's files is told once the work that made it is over: a revision is
    // listed before its document is written there.
    DVPDMWorkMix::Instance().SetRepositoryListener([](const std::vector<std::wstring>& files) {
        // Duplicates are dropped and first-seen order is kept: with pending {a} and files {a, b,
        // b}, pending becomes {a, b}. The mutex guards the list shared through the kernel state.
        std::lock_guard lock(dvkernel::state().mutex);
        auto& pending = dvkernel::state().repositoryChanges;
        for (const std::wstring& file : files)
            if (std::find(pending.begin(), pending.end(), file) == pending.end())
                pending.push_back(file);
    });
}

DravikServerAppProxy::~DravikServerAppProxy() {
    DravikServerAppProxy* self = this;
    // The compare-and-swap clears the instance only when it still points here; if a newer proxy
    // has taken over, its pointer and its listeners stay in place.
    if (g_instance.compare_exchange_strong(self, nullptr)) {
        DVPDMWorkMix::Instance().SetConnectionListener(nullptr);
        DVPDMWorkMix::Instance().SetRepositoryListener(nullptr);
    }
}

DravikServerAppProxy* DravikServerAppProxy::Instance() {
    return g_instance;
}

std::wstring DravikServerAppProxy::GetProductIniFileName() {
    {
        auto& s = dvkernel::state();
        std::lock_guard lock(s.mutex);
        if (!s.productIni.empty())
            return s.productIni;
    }
    if (pal::effects::underTest())
        if (const char* env = std::getenv("DV_PRODUCT_INI"); env && *env)
            return pal::text::fromUtf8(env);
    // Example: program file dir/prog.exe gives dir/prog.ini, the program's stem with .ini appended
    // in the same folder.
    const auto program = pal::folders::programFile();
    return pal::path::fromNative(program.parent_path() / (program.stem().string() + ".ini"));
}

// Records for instance "TerminateAllCommands(null,true)"; only whether the document pointer is
// null is written, never its address.
void DravikServerAppProxy::TerminateAllCommands(CDvw32Doc* document, bool all) {
    // No command of the stand-in ever runs; the request is recorded.
    dvtrace::record(dvkernel::kTraceName, std::string("TerminateAllCommands(") +
                                              (document ? "document" : "null") + "," +
                                              (all ? "true" : "false") + ")");
}

bool DravikServerAppProxy::LoadState() {
    // Answers false after recording, so callers see that no state was loaded.
    dvtrace::record(dvkernel::kTraceName, "DravikServerAppProxy::LoadState");
    return false;
}

bool DravikServerAppProxy::SaveState() {
    // Answers false after recording, so callers see that no state was saved.
    dvtrace::record(dvkernel::kTraceName, "DravikServerAppProxy::SaveState");
    return false;
}

std::wstring DravikServerAppProxy::GetProfileFileExtension() {
    // Returned without a leading dot.
    return L"dvenv";
}

std::wstring DravikServerAppProxy::GetApplicationsIniPath() {
    return {};
}

StatusLineProxy* DravikServerAppProxy::GetStatusLine() {
    return nullptr;
}

std::wstring DravikServerAppProxy::GetWindowsProfileCurrentSectionName() {
    // Example: a profile section named P gives P\MainFrame, the backslash joining the two parts.
    return DravikProfileManager::GetProfileSectionName() + L"\\MainFrame";
}

void DravikServerAppProxy::OnActivateDocument(CDvw32Doc*) {}

void DravikServerAppProxy::OnDocumentClosed(CDvw32Doc*) {}

void DravikServerAppProxy::OnDocumentDeactivated(CDvw32Doc* document, int reason) {
    // The reason is written in decimal and the document only as "document" or "none".
    dvtrace::record(dvkernel::kTraceName, "DravikServerAppProxy::OnDocumentDeactivated(" +
                                              std::string(document != nullptr ? "document" : "none") + "," +
                                              std::to_string(reason) + ")");
}

// --- without an application: no frame to reach, neutral answers ---

std::int32_t DravikServerAppProxy::GetSyspanelMode() {
    return -1;
}

void DravikServerAppProxy::SetSyspanelControls(const std::vector<SyspanelCommandButton>&) {}

void DravikServerAppProxy::EnableSyspanelControl(int, bool) {}

void DravikServerAppProxy::DisableSyspanelControls() {}

void DravikServerAppProxy::SyspanelStatusChanged() {}

void DravikServerAppProxy::GetSyspanelFontName(std::wstring& name, int) {
    // Cleared so a caller never goes on reading an old font name from its own variable.
    name.clear();
}

void DravikServerAppProxy::set_syspanel_doublevar(Dravik::DVDocument*, int, double, std::int32_t) {}

void DravikServerAppProxy::set_syspanel_intvar(Dravik::DVDocument*, int, int, std::int32_t) {}

void DravikServerAppProxy::set_syspanel_cstr(Dravik::DVDocument*, int, const std::wstring&) {}

void DravikServerAppProxy::set_syspanel_font(Dravik::DVDocument*, int, const std::wstring&, int) {}

void DravikServerAppProxy::set_syspanel_int(Dravik::DVDocument*, int, std::int32_t) {}

// Neither split writes its outputs, so callers must have initialized them before the call.
void DravikServerAppProxy::SplitSyspanelRealValue(const SysPanelValue&, double&, std::int32_t&) {}

void DravikServerAppProxy::SplitSyspanelRealValueAsInt(const SysPanelValue&, int&, std::int32_t&) {}

// The output reference is left as the caller set it.
void DravikServerAppProxy::GetSyspanelIntValue(int, std::int32_t&) {}

void DravikServerAppProxy::SetSyspanelButtonStatus(int, bool, bool) {}

// Answers false and leaves both flags untouched; callers need to test the result before reading
// them.
bool DravikServerAppProxy::GetSyspanelButtonStatus(int, bool&, bool&) {
    return false;
}

bool DravikServerAppProxy::GetSyspanelControlValue(int, SysPanelValue&) {
    return false;
}

bool DravikServerAppProxy::InsertUserPopupMenu(const std::wstring&, HMENU, int, std::uint32_t,
                                               const std::wstring&) {
    return false;
}

bool DravikServerAppProxy::RemoveUserPopupMenu(const std::wstring&) {
    return false;
}

bool DravikServerAppProxy::InsertUserMenuItem(int, const std::wstring&, int, std::uint32_t) {
    return false;
}

void DravikServerAppProxy::UpdateInstalledConfigurationsMenu() {}

void DravikServerAppProxy::ShowToolbar(UINT, bool) {}

unsigned DravikServerAppProxy::SetHelpContext(unsigned, const wchar_t*, int) {
    return 0;
}

std::uint32_t DravikServerAppProxy::GetApplicationModeFlags(std::uint32_t& flags) {
    // Zero is written through the reference and also returned, so both ways of reading the flags
    // agree.
    flags = 0;
    return flags;
}

// Every edition and mode query from here through IsOrsa answers false.
bool DravikServerAppProxy::IsVirelo() {
    return false;
}

bool DravikServerAppProxy::IsMerrow() {
    return false;
}

bool DravikServerAppProxy::IsOstrel() {
    return false;
}

bool DravikServerAppProxy::IsConverter() {
    return false;
}

bool DravikServerAppProxy::IsAlderMode() {
    return false;
}

bool DravikServerAppProxy::IsBirchMode() {
    return false;
}

bool DravikServerAppProxy::IsAlderAdministratorMode() {
    return false;
}

bool DravikServerAppProxy::IsPreview() {
    return false;
}

bool DravikServerAppProxy::IsOrsa() {
    return false;
}

void DravikServerAppProxy::OnApplicationCommand(UINT) {}

// The command passed in by value is destroyed when the call ends, and 0 comes back instead of an
// id.
UINT DravikServerAppProxy::RegisterAppCommand(std::unique_ptr<IApplicationCommand>, UINT, HICON, HICON,
                                              const CommandTooltipInfo*) {
    return 0;
}

void DravikServerAppProxy::SetCommandIcon(UINT, HINSTANCE, const wchar_t*) {}

void DravikServerAppProxy::SetCommandIcon(UINT, const void*, std::uint64_t) {}

void DravikServerAppProxy::SetCommandIcon(UINT, const CXTPImageManagerIcon&) {}

void DravikServerAppProxy::SetCommandIcon(UINT, HICON) {}

void DravikServerAppProxy::SetCommandIcon(UINT, UINT, bool) {}

bool DravikServerAppProxy::IsApplicationCommandId(UINT id) {
    // Inclusive at both ends: 17000 and 32000 count, 16999 and 32001 don't. The range holds
    // although no command is ever registered here.
    return id >= 17000 && id <= 32000;
}

std::size_t DravikServerAppProxy::GetApplicationCommandCount() {
    // Zero, so a loop from 0 to this count never reaches GetApplicationCommandAt.
    return 0;
}

IApplicationCommand* DravikServerAppProxy::GetApplicationCommandAt(std::size_t) {
    return nullptr;
}

IApplicationCommand* DravikServerAppProxy::GetApplicationCommand(UINT) {
    return nullptr;
}

void DravikServerAppProxy::InsertRibbonSystemMenuItem(UINT, const wchar_t*, UINT, bool) {}

UINT DravikServerAppProxy::CreateApplicationToolbar(const std::wstring&, const std::wstring&, UINT, UINT,
                                                    const UINT*, int, bool, UINT) {
    return 0;
}

bool DravikServerAppProxy::IsApplicationToolbarVisible(const std::wstring&, const std::wstring&) {
    return false;
}

bool DravikServerAppProxy::ShowApplicationToolbar(const std::wstring&, const std::wstring&, bool) {
    return false;
}

bool DravikServerAppProxy::IsToolbarVisible(UINT) {
    return false;
}

UINT DravikServerAppProxy::CreateCustomToolbar(const std::wstring&, const std::wstring&,
                                               const std::vector<UINT>&, bool) {
    return 0;
}

bool DravikServerAppProxy::SetToolbarIcons(const std::vector<UINT>&, HBITMAP, HBITMAP) {
    return false;
}

bool DravikServerAppProxy::AddToolbarTab(const std::wstring&, const std::wstring&, const std::wstring&, UINT,
                                         UINT, const UINT*, int) {
    return false;
}

int DravikServerAppProxy::GetToolbarTabCount() {
    return 0;
}

bool DravikServerAppProxy::GetToolbarTabInfo(int, std::wstring&, std::wstring&, bool&) {
    return false;
}

bool DravikServerAppProxy::SetToolbarTabCustomizeVisible(const std::wstring&, bool) {
    return false;
}

void DravikServerAppProxy::GetProductStructurePaneState(DockingPaneState&) {}

bool DravikServerAppProxy::SetProductStructurePaneState(const DockingPaneState&) {
    return false;
}

void DravikServerAppProxy::GetModelTreePaneState(DockingPaneState&) {}

void DravikServerAppProxy::AttachFormPane(DVPaneForm*) {}

void DravikServerAppProxy::DetachFormPane() {}

void DravikServerAppProxy::FitFormPane() {}

std::wstring DravikServerAppProxy::GetBugReportAddress() {
    return {};
}

void DravikServerAppProxy::ReportApplicationError(const wchar_t* application, const wchar_t* message) {
    // Null texts are written as empty, so a null message gives "ReportApplicationError(app,)".
    dvtrace::record(dvkernel::kTraceName, "ReportApplicationError(" +
                                              pal::text::toUtf8(application ? application : L"") + "," +
                                              pal::text::toUtf8(message ? message : L"") + ")");
}

std::vector<std::pair<std::wstring, std::wstring>> DravikServerAppProxy::GetFileLockers(const wchar_t*) {
    return {};
}

void DravikServerAppProxy::CreateDocumentFileDialog(std::unique_ptr<CDVFileDialog>& dialog,
                                                    const FileDialogInfo& description, CWnd* parent) {
    // The dialog is built here; assigning to the caller's pointer destroys any dialog it held
    // before.
    dialog = std::make_unique<CDVFileDialog>(description, parent);
}

void DravikServerAppProxy::OnChangeOrsaConnectionState(bool connected) {
    // Reached through the connection listener hooked in the constructor; only the new state is
    // recorded.
    dvtrace::record(dvkernel::kTraceName,
                    std::string("OnChangeOrsaConnectionState(") + (connected ? "true" : "false") + ")");
}

void DravikServerAppProxy::ApplyOrsaProfile() {}

void DravikServerAppProxy::OnChangeSettings(const NativeSettings::Settings&) {}

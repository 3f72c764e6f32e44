// The PDM connection, the settings profile its integration parameters name, and new settings.
#include "app/ServerAppProxy.h"

#include "app/Dvw32App.h"
#include "app/StartPageThemes.h"
#include "frame/MainFrame.h"
#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Materials.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"

#include <memory>
#include <string>

namespace {

// Raised at the end of ApplyOrsaProfile with kSettingsFromProfile as its argument; the two string
// ids below head and annotate the warning that lists profile items which did not load.
constexpr int kSettingsChangedEvent = 1043;
constexpr unsigned kSettingsFromProfile = 16;
constexpr UINT kSomeSettingsNotApplied = 41014;
constexpr UINT kAppliedInPart = 41016;

// What belongs to this computer and this session rather than to a profile: the folders of the
// prototypes, fonts and colour books, the PDM system named, how PDM documents are updated, the
// start page shown, and a print asked for on the command line. A profile from the PDM system
// applies everything else.
void KeepMachineValues(NativeSettings::Settings& settings, const NativeSettings::Settings& before) {
    settings.templateFolder = before.templateFolder;
    settings.fontFolder = before.fontFolder;
    settings.colorBooksFolder = before.colorBooksFolder;
    settings.pdmText = before.pdmText;
    settings.pdmUpdate = before.pdmUpdate;
    settings.startPage = before.startPage;
    settings.directPrint = before.directPrint;
}

// True when each of the Files::kKinds prototype entries is equal in a and b; the first kind that
// differs ends the loop with false.
bool SamePrototypes(const NativeSettings::Files& a, const NativeSettings::Files& b) {
    for (int kind = 0; kind < NativeSettings::Files::kKinds; ++kind)
        if (a.prototypes[kind] != b.prototypes[kind])
            return false;
    return true;
}

} // namespace

// On connect the profile is applied before the base class and the application hear of the
// connection, so both already see the profile's settings; on disconnect they are only told.
void ServerAppProxy::OnChangeOrsaConnectionState(bool connected) {
    if (connected)
        ApplyOrsaProfile();
    DravikServerAppProxy::OnChangeOrsaConnectionState(connected);
    app_.OnChangeOrsaConnectionState(connected);
}

void ServerAppProxy::ApplyOrsaProfile() {
    // A nonzero Debug/IgnoreOrsaProfile value in the application's profile skips the whole step.
    if (app_.GetProfileInt(L"Debug", L"IgnoreOrsaProfile", 0) != 0)
        return;
    // Held for the call: the connection may end while the profile is applied.
    const std::shared_ptr<DVPDMProxy> pdm = DVPDMWorkMix::Instance().GetProxy();
    if (pdm == nullptr)
        return;
    // The name read now is written back once the profile's state is loaded, so afterwards the
    // application holds the name it had before loading.
    std::wstring remembered = app_.GetOrsaProfileFileName();
    std::wstring profile;
    // Any nonzero result stops here, before any settings are touched.
    if (pdm->GetIntegrationProfile(remembered, profile) != 0)
        return;
    if (!DravikProfileManager::Copy(profile.c_str(), nullptr)) {
        DVLog_Write(DVLogOptionalFailure,
                    "Failed to copy profile \"%ls\" specified in PDM integration parameters",
                    profile.c_str());
        return;
    }
    DVLog_Write(DVLogProgress, "Applying profile \"%ls\" specified in PDM integration parameters...",
                profile.c_str());

    // A copy taken before loading; KeepMachineValues later puts the machine's folders and session
    // values from it back onto the loaded settings.
    const NativeSettings::Settings before = GetSettings();
    app_.LoadState(profile.c_str(), true);
    std::wstring message;
    // Each item's LoadState is asked and the callback returns true in every case. The first item
    // not Loaded adds the heading, and each such item adds its name on a new line, with the
    // applied-in-part note for VersionNote. Example: items P Loaded, Q VersionNote and R with
    // another code give the heading, a colon, then "\nQ - note" and "\nR".
    DravikProfileManager::ForEachItem([&message](DravikProfileItem& item) {
        const int code = item.LoadState();
        if (code == DravikProfileItem::Loaded)
            return true;
        if (message.empty())
            message = DVLoadString(kSomeSettingsNotApplied) + L":";
        message += L"\n" + item.GetName();
        if (code == DravikProfileItem::VersionNote)
            message += L" - " + DVLoadString(kAppliedInPart);
        return true;
    });
    // The materials read so far came from the libraries the old settings named.
    GetMaterialLibraryManager().ClearAll();
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance())
        module->ReloadData();

    // A reference, so the restored values land in the live settings that the listeners below
    // receive.
    NativeSettings::Settings& settings = GetSettings();
    KeepMachineValues(settings, before);
    if (!message.empty())
        DVMessageBox::Show(message.c_str(), MB_ICONWARNING);

    app_.SetOrsaProfileFileName(remembered);
    // The font path follows the template folder just restored from before.
    SHXFONT::set_font_path(TemplateFolderToFullPath(settings.templateFolder.c_str()).c_str());
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        annotate->OnChangeSettings(settings);
    if (DravikServerAppProxy* kernel = DravikServerAppProxy::Instance())
        kernel->OnChangeSettings(settings);
    ApplicationEventManager::runEvent(kSettingsChangedEvent,
                                      ApplicationEventArgs(nullptr, kSettingsFromProfile));
}

void ServerAppProxy::OnChangeSettings(const NativeSettings::Settings& settings) {
    const NativeSettings::Settings& current = GetSettings();
    // Nothing is pushed when the template folder, every prototype kind and the start page all
    // equal the current settings; this method reads the current settings but does not store the
    // new ones.
    if (settings.templateFolder == current.templateFolder && SamePrototypes(settings.files, current.files) &&
        settings.startPage == current.startPage)
        return;
    const std::wstring folder = TemplateFolderToFullPath(settings.templateFolder.c_str());
    ForEachStartPageView([&folder](IStartPageView* view) { view->SetPrototypeFolder(folder, true); });
    CDvw32App::ForEachMainFrame([&folder](CMainFrame* frame) {
        if (!frame->IsRibbonMode())
            return;
        if (DVRibbonBar* ribbon = frame->GetDVRibbonBar())
            if (DVRibbonNewDocumentBackstagePage* page = ribbon->GetNewDocumentPage(false))
                page->SetPrototypeFolder(folder.c_str(), true);
    });
}

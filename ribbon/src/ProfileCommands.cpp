#include "ribbon/ProfileCommands.h"

#include "ribbon/FrameToolsApplication.h"

#include "DVDiagnostics/NotBuiltYet.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"

#include "afxwin.h"

#include <string>
#include <vector>

namespace {

constexpr UINT kFirstApplyProfile = 1190;
constexpr UINT kResetFailedString = 41010;
constexpr UINT kResetQuestionString = 41012;

// The settings profiles, in list order. The profile manager has none to offer in this build.
std::vector<std::wstring> profileNames() {
    DV_NOT_BUILT_YET("the settings profile manager: no profiles");
    return {};
}

int applyProfile(size_t index) {
    const std::vector<std::wstring> names = profileNames();
    if (index >= names.size())
        return 0;
    DV_NOT_BUILT_YET("ApplyProfile: the application of a settings profile");
    return 0;
}

} // namespace

int ApplyProfile1(std::int64_t) {
    return applyProfile(0);
}
int ApplyProfile2(std::int64_t) {
    return applyProfile(1);
}
int ApplyProfile3(std::int64_t) {
    return applyProfile(2);
}
int ApplyProfile4(std::int64_t) {
    return applyProfile(3);
}
int ApplyProfile5(std::int64_t) {
    return applyProfile(4);
}
int ApplyProfile6(std::int64_t) {
    return applyProfile(5);
}
int ApplyProfile7(std::int64_t) {
    return applyProfile(6);
}
int ApplyProfile8(std::int64_t) {
    return applyProfile(7);
}
int ApplyProfile9(std::int64_t) {
    return applyProfile(8);
}
int ApplyProfile10(std::int64_t) {
    return applyProfile(9);
}

void UpdateApplyProfile(CCmdUI* cmdUI) {
    if (cmdUI == nullptr)
        return;
    const bool exists =
        cmdUI->m_nID >= kFirstApplyProfile && cmdUI->m_nID - kFirstApplyProfile < profileNames().size();
    cmdUI->Enable(exists ? TRUE : FALSE);
}

int ResetSettingsCommand(std::int64_t) {
    // Asked before anything changes: declining leaves the running command and every setting
    // as they were.
    if (DVMessageBox::Show(DVLoadString(kResetQuestionString).c_str(),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !app->SaveAllModified())
        return 1;
    if (IApplicationManagerProxy* addOns = ApplicationManager::Proxy()) {
        if (!addOns->CanClose())
            return 1;
        addOns->OnResetSettings();
    }
    // Only now, with nothing left that could stop the reset, does the running command end.
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        proxy->TerminateAllCommands(nullptr, true);
    const auto part = [](const wchar_t* text) { return std::wstring(text != nullptr ? text : L""); };
    const std::wstring subKey =
        L"SOFTWARE\\" + part(app->m_pszRegistryKey) + L"\\" + part(app->m_pszProfileName);
    FrameToolsApplication* host = FrameToolsApplication::Instance();
    if (host == nullptr || host->ResetUserSettings(subKey) == 0)
        DVMessageBox::Show(DVLoadString(kResetFailedString).c_str(), MB_OK | MB_ICONERROR);
    if (host != nullptr)
        host->Restart(false);
    return 0;
}

int Profiles(std::int64_t) {
    // The customise sheet comes with the frame tools engine of the main frame; without it
    // there is no page to show.
    DV_NOT_BUILT_YET("Profiles: the customise sheet of the frame tools");
    return 1;
}

/*
 * Carries the profile commands that live outside the profiles page: applying a stored profile by
 * its position in the stored list, keeping the apply-profile menu entries in step with that list,
 * resetting every setting, and opening the customise sheet at its profiles page. apply_profile and
 * UpdateApplyProfileCommand both index the list from profileNames, so menu entry i applies
 * names[i] as long as the list does not change between the two calls. apply_profile ends through
 * FinishProfileApply, which it shares with the profiles page and which reloads the modules' data
 * and runs the application event.
 */
#include "ribbon/ProfileCommands.h"

#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/ProfilePage.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/UIModuleProxy.h"
#include "XTToolkitPro.h"

#include "ProfileStrings.h"
#include "afx/waitcursor.h"
#include "afxwin.h"

#include <string>
#include <vector>

namespace {

// The apply-profile commands take kApplyProfileCount consecutive IDs starting here, and an ID
// minus kFirstApplyProfile is the index into the stored profile list.
constexpr UINT kFirstApplyProfile = 1190;
constexpr UINT kApplyProfileCount = 10;
constexpr UINT kProfilesCommand = 1061;

// The stored profile names in the order GetProfiles gives them; the menu captions and
// apply_profile both index this same list.
std::vector<std::wstring> profileNames() {
    std::vector<std::wstring> names;
    DravikProfileManager::GetProfiles(names, true);
    return names;
}

bool equalNoCase(const std::wstring& a, const std::wstring& b) {
    return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

// Whether a stored category carries a version in its summary, as every category a program
// wrote does.
bool hasVersion(HKEY category) {
    DWORD type = 0;
    // Only the value's existence is asked for: no buffer is passed, and either a 32-bit or a
    // 64-bit number counts.
    return ::RegGetValueW(category, L"~Summary", L"Version", RRF_RT_REG_DWORD | RRF_RT_REG_QWORD, &type,
                          nullptr, nullptr) == ERROR_SUCCESS;
}

} // namespace

// Loads every category stored under the profile, not only the ticked ones the page would carry,
// and returns true only when no category had anything to report; an index past the list returns
// false before anything runs.
bool apply_profile(size_t index) {
    const std::vector<std::wstring> names = profileNames();
    if (index >= names.size())
        return false;
    const std::wstring& name = names[index];
    // Running commands end before any setting changes under them.
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        proxy->TerminateAllCommands(nullptr, true);
    CWaitCursor wait;
    // The stored profile's key is opened before anything changes: a profile that has gone
    // leaves the live settings as they were.
    const std::wstring section = DravikProfileManager::GetApplicationKey() + L"\\" +
                                 DravikProfileManager::GetProfileSectionName(name.c_str());
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, section.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // The key is closed here because the loop below, which closes it on the other path, never
    // runs.
    if (!DravikProfileManager::Copy(name.c_str(), nullptr)) {
        ::RegCloseKey(key);
        DVMessageBox::Show(DVLoadString(profile_strings::kCopyFailed).c_str(), MB_OK | MB_ICONERROR);
        return false;
    }
    DravikProfileManager::SetCurrentProfileName(name.c_str());
    std::wstring report = DVLoadString(profile_strings::kReport) + L":";
    bool noted = false;
    // The text browser's items are registered and the frame's profile state is loaded before the
    // categories below load their own state.
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    if (application != nullptr) {
        application->RegisterTextBrowserProfileItems();
        application->LoadProfileState(name, true);
    }
    std::wstring uiStyle;
    wchar_t category[257];
    // Walks the profile's subkeys by index until RegEnumKeyExW fails, which also covers
    // ERROR_NO_MORE_ITEMS; a subkey that cannot be opened is skipped.
    for (DWORD i = 0;; ++i) {
        // The length is both input and output, so it is reset to the buffer's 257 characters on
        // every pass, enough for any key name and its terminator.
        DWORD length = static_cast<DWORD>(std::size(category));
        if (::RegEnumKeyExW(key, i, category, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (::RegOpenKeyExW(key, category, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        const std::wstring section = category;
        bool claimed = false;
        // Every item whose section matches the subkey, ignoring case, loads its state; items
        // sharing a section each add a line under the same category name.
        DravikProfileManager::ForEachItem([&](DravikProfileItem& item) {
            if (!equalNoCase(item.GetSectionName(), section))
                return true;
            claimed = true;
            // The libraries are the documents' own; a profile brings their list along but they
            // are not opened again.
            if (equalNoCase(section, L"Libraries"))
                return true;
            // The UI style comes from the first matched item that yields a non-empty one.
            if (uiStyle.empty() && application != nullptr)
                uiStyle = application->ProfileItemUIStyle(item);
            if (const int result = item.LoadState(); result != DravikProfileItem::Loaded) {
                report += L"\n" + section;
                if (result == DravikProfileItem::VersionNote)
                    report += L" - " + DVLoadString(profile_strings::kVersionNote);
                noted = true;
            }
            return true;
        });
        // A subkey that no item claims is reported only when it has a version; Libraries counts as
        // claimed, so it is never reported.
        if (!claimed && hasVersion(sub)) {
            report += L"\n" + section + L" - " + DVLoadString(profile_strings::kUnknownCategory);
            noted = true;
        }
        ::RegCloseKey(sub);
    }
    ::RegCloseKey(key);
    // No idle pass is asked for here, unlike the page's own apply.
    FinishProfileApply(report, noted, uiStyle, false);
    return !noted;
}

void UpdateApplyProfileCommand(CCmdUI* cmdUI) {
    if (cmdUI == nullptr)
        return;
    const std::vector<std::wstring> names = profileNames();
    const size_t n = names.size();
    // The first entry lays out all ten in the bar that shows it, so that a menu lists exactly
    // the stored profiles.
    auto* bar = DYNAMIC_DOWNCAST(CXTPCommandBar, cmdUI->m_pOther);
    // Only the update call for the first ID rebuilds the bar; the calls for the other IDs only set
    // their enabled state.
    if (cmdUI->m_nID == kFirstApplyProfile && bar != nullptr && bar->GetControls() != nullptr) {
        CXTPControls* controls = bar->GetControls();
        for (UINT i = 0; i < kApplyProfileCount; ++i) {
            const int id = static_cast<int>(kFirstApplyProfile + i);
            CXTPControl* control = controls->FindControl(id);
            // With three stored profiles, entries 0 to 2 get captions and are shown, and the seven
            // after them are hidden.
            if (i >= n) {
                if (control != nullptr)
                    control->SetVisible(FALSE);
                continue;
            }
            // A missing control is added at position i, so the entries stay in ID order.
            if (control == nullptr)
                control = controls->Add(xtpControlButton, id, L"", static_cast<int>(i));
            if (control == nullptr)
                continue;
            CString caption;
            // Entries one to nine use their digit as mnemonic; the tenth gets "1&0 ", so its
            // mnemonic is 0.
            if (i < 9)
                caption.Format(L"&%d ", i + 1);
            else
                caption = L"1&0 ";
            control->SetCaption(caption + names[i].c_str());
            control->SetVisible(TRUE);
        }
        // The Profiles command begins a group only when at least one profile entry is shown.
        if (CXTPControl* profiles = controls->FindControl(static_cast<int>(kProfilesCommand)))
            profiles->SetBeginGroup(n > 0 ? TRUE : FALSE);
    }
    // The first comparison keeps the unsigned subtraction from wrapping for IDs below the range.
    const bool stored = cmdUI->m_nID >= kFirstApplyProfile && cmdUI->m_nID - kFirstApplyProfile < n;
    cmdUI->Enable(stored ? TRUE : FALSE);
    if (!stored)
        cmdUI->SetDisabledReason(Dravik::I18n::Translate("commands.disabled.no_profile").c_str());
}

// Returns 0 when the person declines or the reset ran, and 1 when saving modified documents or an
// add-on's close check stops it.
int ResetSettingsCommand(std::int64_t) {
    // Asked before anything changes: declining leaves the running command and every setting
    // as they were.
    if (DVMessageBox::Show(DVLoadString(profile_strings::kResetQuestion).c_str(),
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
    // The registry subkey under SOFTWARE named by the application's registry key and profile name;
    // a null part becomes empty, so key "K" and profile "P" give SOFTWARE\K\P.
    const std::wstring subKey =
        L"SOFTWARE\\" + part(app->m_pszRegistryKey) + L"\\" + part(app->m_pszProfileName);
    FrameToolsApplication* host = FrameToolsApplication::Instance();
    if (host == nullptr || host->ResetUserSettings(subKey) == 0)
        DVMessageBox::Show(DVLoadString(profile_strings::kResetFailed).c_str(), MB_OK | MB_ICONERROR);
    // The restart follows even when the reset failed, once the failure message is dismissed.
    if (host != nullptr)
        host->Restart(false);
    return 0;
}

// Returns 1 whether or not a sheet was opened.
int ShowProfilesPage(std::int64_t) {
    // The customise sheet comes with the frame tools of the main frame; without a main frame
    // there is no sheet to open.
    if (auto* frame = dynamic_cast<CFrameToolsEngine*>(UIModuleProxy::Instance().GetMainWindow()))
        frame->ShowCustomizeDialog(CFrameToolsEngine::kProfilesPage);
    return 1;
}

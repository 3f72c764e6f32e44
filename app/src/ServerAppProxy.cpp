/*
 * Forwards the kernel's calls on the server-application proxy to the application object app_ and
 * to the main frames. Setters of the system panel, toolbars and menus reach every main frame
 * through CDvw32App, while getters ask only GetMainFrame and fall back to a default (-1, false, an
 * empty name, or untouched outputs) when there is none. Add-on menu changes are refused unless the
 * global container is in create-tools mode. LoadState answers a start-up result once before
 * loading for real, and the edition queries turn the application mode code into flags and profile
 * file extensions.
 */
#include "app/ServerAppProxy.h"

#include "app/Dvw32App.h"
#include "frame/MainFrame.h"

#include "Compression/IniFile.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "panels/DataExchange.h"
#include "ribbon/ApplicationMode.h"

#include <utility>

namespace {

// Add-ons may change the frames' menus only while the application lets them create their tools.
bool ServerAppProxyMayCreateTools() {
    return GlobalContainer::Instance().InAppCreateToolsMode();
}

} // namespace

void ServerAppProxy::SetProfileName(const wchar_t* name) {
    app_.SetRegistryProfileName(name);
}

bool ServerAppProxy::IsApplicationStateClear() {
    return app_.IsApplicationStateClear();
}

void ServerAppProxy::AddApplicationName(const wchar_t* name) {
    app_.AddRegisteredName(name);
}

// The kernel hands the name over; it is not needed after the look-up.
bool ServerAppProxy::IsApplicationNameKnown(std::wstring name) {
    const std::wstring consumed = std::move(name);
    return app_.IsRegisteredName(consumed.c_str());
}

// The 3D module hears the old active document and the new one before the application switches,
// because GetActiveDocument still returns the old one at that point.
void ServerAppProxy::OnActivateDocument(CDvw32Doc* document) {
    if (CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
        module3D->OnDocumentChange(app_.GetActiveDocument(), document, 0);
    app_.SetActiveDocument(document);
}

void ServerAppProxy::OnDocumentClosed(CDvw32Doc* document) {
    // The closing document is passed as both old and new, with code 1; each main frame, the pane
    // windows and the application are then told in turn, and ForgetDocument runs last, after all
    // of them.
    if (CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
        module3D->OnDocumentChange(document, document, 1);
    // Frames that are not CMainFrame are skipped by the cast.
    for (CFrameWnd* frame : UIModuleProxy::Instance().GetMainFrames())
        if (auto* main = dynamic_cast<CMainFrame*>(frame))
            main->OnDocumentClosed(document);
    app_.TellPaneWindowsDocumentClosed(document);
    app_.OnDocumentClosed(document);
    app_.ForgetDocument(document);
}

std::wstring ServerAppProxy::GetApplicationsIniPath() {
    std::wstring path;
    app_.GetApplicationsIniPath(path);
    return path;
}

bool ServerAppProxy::LoadState() {
    // std::exchange reads startUpStateLoad_ and leaves it empty, so a result stored at start-up is
    // answered once without a second load; every later call, or any call when nothing was stored,
    // loads through app_.LoadState(nullptr, false).
    if (const std::optional<bool> atStart = std::exchange(startUpStateLoad_, std::nullopt))
        return *atStart;
    return app_.LoadState(nullptr, false) != FALSE;
}

bool ServerAppProxy::SaveState() {
    return app_.SaveState() != FALSE;
}

// --- the system panel ---

std::int32_t ServerAppProxy::GetSyspanelMode() {
    CMainFrame* frame = GetMainFrame();
    // -1 stands for no main frame.
    return frame != nullptr ? frame->GetSyspanelMode() : -1;
}

void ServerAppProxy::SetSyspanelControls(const std::vector<SyspanelCommandButton>& buttons) {
    // The kernel's buttons are copied once into the toolbar's own type, and the same vector goes
    // to every main frame.
    std::vector<CSysPanelToolbar::CommandButton> own;
    own.reserve(buttons.size());
    for (const SyspanelCommandButton& button : buttons)
        own.push_back({button.commandId, button.iconId, button.stringId});
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->SetSyspanelControls(own); });
}

void ServerAppProxy::EnableSyspanelControl(int id, bool enable) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->EnableSyspanelControl(id, enable); });
}

void ServerAppProxy::DisableSyspanelControls() {
    CDvw32App::ForEachMainFrame([](CMainFrame* frame) { frame->DisableSyspanelControls(); });
}

void ServerAppProxy::SyspanelStatusChanged() {
    CDvw32App::ForEachMainFrame([](CMainFrame* frame) { frame->SyspanelStatusChanged(); });
}

void ServerAppProxy::GetSyspanelFontName(std::wstring& name, int id) {
    // Cleared first, so the caller gets an empty name when there is no main frame.
    name.clear();
    if (CMainFrame* frame = GetMainFrame())
        frame->GetSyspanelFontName(name, id);
}

void ServerAppProxy::set_syspanel_doublevar(Dravik::DVDocument* document, int id, double value,
                                            std::int32_t flag) {
    CDvw32App::ForEachMainFrame(
        [&](CMainFrame* frame) { frame->SetSyspanelDoubleVar(document, id, value, flag); });
}

void ServerAppProxy::set_syspanel_intvar(Dravik::DVDocument* document, int id, int value, std::int32_t flag) {
    CDvw32App::ForEachMainFrame(
        [&](CMainFrame* frame) { frame->SetSyspanelIntVar(document, id, value, flag); });
}

void ServerAppProxy::set_syspanel_cstr(Dravik::DVDocument* document, int id, const std::wstring& text) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->SetSyspanelCString(document, id, text); });
}

// The frames' font controls take the face alone; the size is the kernel's business.
void ServerAppProxy::set_syspanel_font(Dravik::DVDocument* document, int id, const std::wstring& name, int) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->SetSyspanelFont(document, id, name); });
}

void ServerAppProxy::set_syspanel_int(Dravik::DVDocument* document, int id, std::int32_t value) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->SetSyspanelInt(document, id, value); });
}

void ServerAppProxy::SplitSyspanelRealValue(const SysPanelValue& record, double& value, std::int32_t& code) {
    // Without a main frame, value and code are left as the caller passed them.
    if (CMainFrame* frame = GetMainFrame())
        frame->SplitSyspanelRealValue(record, value, code);
}

void ServerAppProxy::SplitSyspanelRealValueAsInt(const SysPanelValue& record, int& value,
                                                 std::int32_t& code) {
    if (CMainFrame* frame = GetMainFrame())
        frame->SplitSyspanelRealValueAsInt(record, value, code);
}

void ServerAppProxy::GetSyspanelIntValue(int id, std::int32_t& value) {
    if (CMainFrame* frame = GetMainFrame())
        frame->GetSyspanelIntValue(id, value);
}

void ServerAppProxy::SetSyspanelButtonStatus(int id, bool enabled, bool ticked) {
    CDvw32App::ForEachMainFrame(
        [&](CMainFrame* frame) { frame->SetSyspanelButtonStatus(id, enabled, ticked); });
}

bool ServerAppProxy::GetSyspanelButtonStatus(int id, bool& checked, bool& disabled) {
    CMainFrame* frame = GetMainFrame();
    // False when there is no main frame; checked and disabled are then untouched.
    return frame != nullptr && frame->GetSyspanelButtonStatus(id, checked, disabled);
}

bool ServerAppProxy::GetSyspanelControlValue(int id, SysPanelValue& value) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr)
        return false;
    // value is written only when the frame returns one; otherwise it keeps what the caller passed
    // and false is returned.
    const std::optional<SysPanelValue> found = frame->GetSyspanelControlValue(id);
    if (!found)
        return false;
    value = *found;
    return true;
}

// --- add-on menus ---

bool ServerAppProxy::InsertUserPopupMenu(const std::wstring& caption, HMENU menu, int anchor,
                                         std::uint32_t placement, const std::wstring& key) {
    if (!ServerAppProxyMayCreateTools())
        return false;
    // Stops at the first frame that refuses and returns false; frames visited before it keep the
    // inserted menu.
    for (CMainFrame* frame : CDvw32App::GetMainFrames())
        if (!frame->InsertUserPopupMenu(caption, menu, anchor, placement, key))
            return false;
    return true;
}

bool ServerAppProxy::RemoveUserPopupMenu(const std::wstring& key) {
    if (!ServerAppProxyMayCreateTools())
        return false;
    // Each frame's removal result is ignored; true means only that the mode allowed the call.
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->RemoveUserPopupMenu(key); });
    return true;
}

bool ServerAppProxy::InsertUserMenuItem(int id, const std::wstring& text, int anchor,
                                        std::uint32_t placement) {
    if (!ServerAppProxyMayCreateTools())
        return false;
    // As in InsertUserPopupMenu, the first refusing frame ends the loop with false.
    for (CMainFrame* frame : CDvw32App::GetMainFrames())
        if (!frame->InsertUserMenuItem(id, text, anchor, placement))
            return false;
    return true;
}

void ServerAppProxy::UpdateInstalledConfigurationsMenu() {
    CDvw32App::ForEachMainFrame([](CMainFrame* frame) { frame->UpdateInstalledConfigurationsMenu(); });
}

void ServerAppProxy::ShowToolbar(UINT id, bool show) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->ShowToolbar(id, show); });
}

unsigned ServerAppProxy::SetHelpContext(unsigned helpId, const wchar_t* helpFile, int delta) {
    return app_.SetHelpContext(helpId, helpFile, delta);
}

// --- the edition ---

std::uint32_t ServerAppProxy::GetApplicationModeFlags(std::uint32_t& flags) {
    // Each edition's flags include those of the editions it grows from.
    static constexpr std::pair<std::uint32_t, std::uint32_t> kFlagsOfMode[] = {
        {2, 2}, {4, 6}, {8, 14}, {128, 46}, {256, 78}, {512, 142}};
    // Cleared first, so a mode code absent from the table yields 0 unless the Virelo bit is added.
    // Example: mode 8 gives 14, and with IsVirelo true, 14 | 0x10000 gives 0x1000E. The same value
    // is written to flags and returned.
    flags = 0;
    const std::uint32_t mode = GetApplicationModeCode();
    for (const auto& [code, value] : kFlagsOfMode)
        if (code == mode)
            flags = value;
    if (GlobalContainer::Instance().IsVirelo())
        flags |= 0x10000;
    return flags;
}

bool ServerAppProxy::IsVirelo() {
    return GlobalContainer::Instance().IsVirelo();
}

bool ServerAppProxy::IsMerrow() {
    return GlobalContainer::Instance().IsMerrow();
}

bool ServerAppProxy::IsOstrel() {
    return GlobalContainer::Instance().IsOstrel();
}

bool ServerAppProxy::IsAlderMode() {
    return GetApplicationModeCode() == 128;
}

bool ServerAppProxy::IsBirchMode() {
    return GetApplicationModeCode() == 256;
}

bool ServerAppProxy::IsAlderAdministratorMode() {
    return GetApplicationModeCode() == 512;
}

// --- profiles and errors ---

std::wstring ServerAppProxy::GetProfileFileExtension() {
    static constexpr std::pair<std::uint32_t, const wchar_t*> kExtensionOfMode[] = {
        {1, L"Viewenv"},   {2, L"2Denv"},    {4, L"SEenv"},    {8, L"3Denv"},  {16, L"GEOenv"},
        {32, L"GEO3Denv"}, {128, L"ALDenv"}, {256, L"BIRenv"}, {512, L"AAenv"}};
    // The first row whose code equals the mode gives the extension, for example 8 gives "3Denv";
    // any other code, such as 64, falls to the base class. Codes 1, 16 and 32 have an extension
    // here but no row in kFlagsOfMode.
    const std::uint32_t mode = GetApplicationModeCode();
    for (const auto& [code, extension] : kExtensionOfMode)
        if (code == mode)
            return extension;
    return DravikServerAppProxy::GetProfileFileExtension();
}

std::wstring ServerAppProxy::GetWindowsProfileCurrentSectionName() {
    // With a main frame, the frame's profile section is used; before one exists, the base class
    // answers.
    if (GetMainFrame() != nullptr)
        return CDvw32App::GetMainFrameProfileSection();
    return DravikServerAppProxy::GetWindowsProfileCurrentSectionName();
}

std::wstring ServerAppProxy::GetBugReportAddress() {
    dvio::IniFile ini;
    // Empty when the product ini file fails to load; a missing key also gives the empty default.
    if (!ini.Load(GetProductIniFileName().c_str()))
        return {};
    return ini.GetString(L"SETTINGS", L"BugReportAddress", L"");
}

void ServerAppProxy::ReportApplicationError(const wchar_t* application, const wchar_t* message) {
    // The base class is told first in every case; null pointers then read as empty strings, and
    // the message box follows only when a name or a text is given.
    DravikServerAppProxy::ReportApplicationError(application, message);
    const std::wstring name = application != nullptr ? application : L"";
    const std::wstring text = message != nullptr ? message : L"";
    if (name.empty() && text.empty())
        return;
    std::wstring shown;
    // Without a name the text is shown alone; with name "X" and text "m", the box shows: Error
    // occurred in application "X":, a line break, then m.
    if (name.empty()) {
        shown = text;
    } else {
        shown.reserve(4096);
        shown = L"Error occurred in application \"" + name + L"\":\n" + text;
    }
    DVMessageBox::Show(shown.c_str(), MB_ICONERROR);
}

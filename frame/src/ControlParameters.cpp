/*
 * Carries out what a control's parameter asks for when the control is used. That is opening a
 * template document, inserting a fragment into the active view, or opening a web or mail address
 * through the shell. ActOnControlParameter picks the action by control id. Each action reports
 * NotActed when it had nothing to work with, Refused when it declined, or Acted. For the first
 * two, the document comes from a gallery's selection or from a button's parameter.
 */
#include "frame/ControlParameters.h"

#include "frame/MainFrame.h"
#include "frame/PdmNomenclature.h"
#include "ribbon/RibbonBar.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/View.h"
#include "docbrowser/LibraryGallery.h"
#include "DravikUI/Ribbon.h"
#include "XTToolkitPro.h"
#include "win/system/shell.h"

#include <algorithm>
#include <array>
#include <cwctype>

bool IsShellOpenableUrl(const std::wstring& text) {
    if (!::PathIsURLW(text.c_str()))
        return false;
    std::wstring scheme = text.substr(0, text.find(L':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
    static constexpr std::array<const wchar_t*, 3> kAllowed = {L"http", L"https", L"mailto"};
    return std::any_of(kAllowed.begin(), kAllowed.end(),
                       [&](const wchar_t* allowed) { return scheme == allowed; });
}

namespace {

constexpr int kOpenTemplate = 1072;
constexpr int kInsertFragment = 1026;
constexpr int kInsertLibraryFragment = 1314;

bool isButtonLike(const CXTPControl& control) {
    const int type = control.GetType();
    // Relies on the XTP control types from button to split button popup lying next to one another
    // in the enum.
    return type >= xtpControlButton && type <= xtpControlSplitButtonPopup;
}

// The document a control names: a gallery's chosen one, or the file of a button's parameter
// looked up against `folder`; empty when there is none.
std::wstring documentOf(const CXTPControl& control, const std::wstring& parameter,
                        const std::wstring& folder) {
    if (const auto* gallery = dynamic_cast<const Dravik::UI::LibraryGallery*>(&control))
        return gallery->GetSelectedItemPath();
    if (isButtonLike(control))
        return DravikDocument2::FindPathName(parameter, folder);
    return {};
}

// The tab selected now, when a document opening may take the ribbon elsewhere and the person
// should find it as they left it: a visible tab that is not one of a document kind's own.
int tabToKeep(DVRibbonBar* ribbon) {
    CXTPRibbonTab* tab = ribbon != nullptr ? ribbon->GetSelectedTab() : nullptr;
    if (tab == nullptr || !tab->IsVisible())
        return -1;
    if (const auto* own = dynamic_cast<const Dravik::UI::RibbonTab*>(tab); own != nullptr && own->HasTags())
        return -1;
    return tab->GetIndex();
}

ParameterOutcome openTemplate(CMainFrame& frame, const CXTPControl& control, const std::wstring& parameter) {
    // A bare file name is looked up in the template folder from the settings, made a full path.
    const std::wstring folder = TemplateFolderToFullPath(GetSettings().templateFolder.c_str());
    const std::wstring path = documentOf(control, parameter, folder);
    if (path.empty())
        return ParameterOutcome::NotActed;
    DVRibbonBar* ribbon = frame.GetDVRibbonBar();
    const int tab = tabToKeep(ribbon);
    std::wstring error;
    // A document that fails to open is logged, yet the outcome is still Acted and the tab is still
    // restored.
    if (DocumentManager::Instance().OpenDocumentFile(path, DocumentManager::GetDefaultInitParams(), &error) ==
        nullptr)
        DVLog_Write(DVLogOptionalFailure, "The document %ls of control %d did not open: %ls", path.c_str(),
                    control.GetID(), error.c_str());
    // The ribbon's window may be gone once the document has opened, so the tab is reselected only
    // while that window exists.
    if (tab >= 0 && ribbon != nullptr && ::IsWindow(ribbon->GetSafeHwnd()))
        ribbon->SelectTab(tab);
    return ParameterOutcome::Acted;
}

ParameterOutcome insertFragment(CMainFrame& frame, const CXTPControl& control,
                                const std::wstring& parameter) {
    auto* view = dynamic_cast<CDVView*>(frame.GetActiveDravikView());
    if (view == nullptr)
        return ParameterOutcome::NotActed;
    // Fragments get no folder, so the parameter is looked up as it stands.
    const std::wstring path = documentOf(control, parameter, {});
    if (path.empty())
        return ParameterOutcome::NotActed;
    CFragmentPath& fragment = CFragmentPath::InitInstance();
    // The fragment path is one shared instance, reset so nothing from an earlier insertion carries
    // over.
    fragment.Reset();
    fragment.path = path;
    std::wstring nomenclature = NomenclatureDataOf(path);
    // held points at the local nomenclature, or is null when there is none.
    fragment.held = nomenclature.empty() ? nullptr : &nomenclature;
    view->InsertFragment(fragment);
    // Cleared before nomenclature goes out of scope, so the shared instance does not keep a
    // pointer to it.
    fragment.held = nullptr;
    return ParameterOutcome::Acted;
}

ParameterOutcome openUrl(CMainFrame& frame, const CXTPControl& control, const std::wstring& parameter) {
    // NotActed rather than Refused: a parameter that is not a URL at all is outside this action.
    if (!::PathIsURLW(parameter.c_str()))
        return ParameterOutcome::NotActed;
    if (!IsShellOpenableUrl(parameter)) {
        DVLog_Write(DVLogWarning, "Control %d names %ls: only web pages and mail go to the desktop",
                    control.GetID(), parameter.c_str());
        return ParameterOutcome::Refused;
    }
    ::ShellExecuteW(frame.GetSafeHwnd(), L"open", parameter.c_str(), nullptr, nullptr, SW_SHOW);
    return ParameterOutcome::Acted;
}

} // namespace

ParameterOutcome ActOnControlParameter(CMainFrame& frame, CXTPControl& control,
                                       const std::wstring& parameter) {
    switch (control.GetID()) {
    case kOpenTemplate:
        return openTemplate(frame, control, parameter);
    case kInsertFragment:
    case kInsertLibraryFragment:
        return insertFragment(frame, control, parameter);
    default:
        // Every other id treats its parameter as an address.
        return openUrl(frame, control, parameter);
    }
}

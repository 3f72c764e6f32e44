// The ribbon page's files: the whole ribbon or one tab saved to an XML file, and such a file
// loaded back into the ribbon. A failure is told in a message box over the page and leaves the
// ribbon, and any file already there, as they were.
#include "ribbon/RibbonPropertyPage.h"

#include "ribbon/FrameToolsEngine.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikUI/XMLDefinitions.h"
#include "XTToolkitPro.h"

#include <optional>
#include <set>
#include <string>

namespace {

constexpr wchar_t kTitleKey[] = L"panels.ribbon.import_export.message_title";

// The file the person names; none when the dialog is cancelled.
std::optional<std::wstring> askFileName(CWnd* owner, bool save) {
    std::wstring filter = Dravik::I18n::Translate(L"panels.ribbon.import_export.filter");
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING;
    if (save)
        flags |= OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    CFileDialog dialog(save ? FALSE : TRUE, L"xml", nullptr, flags, filter.c_str(), owner);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    std::wstring name = dialog.GetPathName().GetString();
    if (name.empty())
        return std::nullopt;
    return name;
}

} // namespace

void RibbonPropertyPage::ShowMessage(const wchar_t* key) {
    const std::wstring title = Dravik::I18n::Translate(kTitleKey);
    const std::wstring text = Dravik::I18n::Translate(key);
    ::MessageBoxW(GetSafeHwnd(), text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

bool RibbonPropertyPage::ExportFile(const std::wstring& file, CXTPRibbonTab* tab) {
    if (m_ribbon == nullptr && tab == nullptr)
        return false;
    const Dravik::UI::XML::SavingParameters parameters =
        m_frame != nullptr ? m_frame->GetRibbonSavingParameters() : Dravik::UI::XML::SavingParameters{};
    return Dravik::UI::XML::ExportRibbonFile(file.c_str(), m_ribbon, tab, parameters);
}

void RibbonPropertyPage::Export(CXTPRibbonTab* tab) {
    const std::optional<std::wstring> file = askFileName(this, true);
    if (!file)
        return;
    if (!ExportFile(*file, tab))
        ShowMessage(tab != nullptr ? L"panels.ribbon.import_export.errors.export_tab"
                                   : L"panels.ribbon.import_export.errors.export");
}

std::wstring RibbonPropertyPage::ImportFile(const std::wstring& file) {
    using Dravik::UI::XML::RibbonFileStatus;
    if (m_ribbon == nullptr)
        return L"panels.ribbon.import_export.errors.load_xml";
    Dravik::UI::XML::ApplicationParameters parameters = m_frame != nullptr
                                                            ? m_frame->GetRibbonApplicationParameters()
                                                            : Dravik::UI::XML::ApplicationParameters{};
    // A file made while an add-on was loaded names the add-on's commands: their buttons are kept,
    // and work again once the add-on is back; each such command is logged once.
    std::set<int> unknown;
    if (parameters.isKnownCommand) {
        parameters.createControl =
            [&unknown, known = parameters.isKnownCommand, create = parameters.createControl](
                const Dravik::UI::XML::Control& definition, CXTPCommandBar* bar) -> CXTPControl* {
            if (definition.id > 0 && !known(definition.id))
                unknown.insert(definition.id);
            return create ? create(definition, bar) : nullptr;
        };
    }
    const RibbonFileStatus status = Dravik::UI::XML::ImportRibbonFile(file.c_str(), m_ribbon, parameters);
    for (const int id : unknown)
        DVLog_Write(DVLogWarning,
                    "Ribbon import: the file names command %d, which the program does not know now; "
                    "its button is kept",
                    id);
    FillRibbonTree();
    if (status == RibbonFileStatus::Applied) {
        if (m_frame != nullptr)
            m_frame->RefreshCommandDependentControls();
        RecalcRibbonLayout();
        return {};
    }
    // A root of another kind, or a definition that does not load, is told too: the person would
    // otherwise take the silence for success.
    switch (status) {
    case RibbonFileStatus::NotXml:
        return L"panels.ribbon.import_export.errors.load_xml";
    default:
        return L"panels.ribbon.import_export.errors.xml_root_element";
    }
}

void RibbonPropertyPage::Import() {
    const std::optional<std::wstring> file = askFileName(this, false);
    if (!file)
        return;
    const std::wstring failure = ImportFile(*file);
    if (!failure.empty())
        ShowMessage(failure.c_str());
}

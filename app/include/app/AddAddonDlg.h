// Choosing an add-on to add from the description files ("*.dva") of a folder.
#pragma once

#include "DravikKernel/ApplicationIniFileEntry.h"
#include "DravikKernel/DravikDialog.h"
#include "pal/visibility.h"

#include <optional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CAddAddonDlg : public CDravikDialog {
public:
    static constexpr UINT IDD = 1561;
    static constexpr UINT kFolder = 1223;
    static constexpr UINT kList = 1157;
    static constexpr UINT kBrowse = 1658;

    explicit CAddAddonDlg(CWnd* parent = nullptr);

    // The folder the list comes from; the last one chosen, for every dialog of the process.
    static std::wstring& Folder();
    // The entries the list shows, in its order.
    const std::vector<dvaux::ApplicationIniFileEntry>& GetEntries() const { return m_entries; }
    // The entry chosen with OK; none before or without it.
    const std::optional<dvaux::ApplicationIniFileEntry>& GetChosen() const { return m_chosen; }
    void Fill();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    LRESULT ToList(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void Browse();
    void UpdateOk();

    std::vector<dvaux::ApplicationIniFileEntry> m_entries;
    std::optional<dvaux::ApplicationIniFileEntry> m_chosen;
};

DV_EXPORTS_END

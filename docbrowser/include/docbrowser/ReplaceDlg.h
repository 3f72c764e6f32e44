// The dialog that asks what text to replace in library paths, and by what.
#pragma once

#include "DravikKernel/DravikDialog.h"

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CReplaceDlg : public CDravikDialog {
public:
    static constexpr UINT kTemplateId = 1605;
    static constexpr int kFindWhat = 1213;
    static constexpr int kReplaceWith = 6;

    explicit CReplaceDlg(CWnd* parent = nullptr) : CDravikDialog(kTemplateId, parent) {}
    // Taken from the fields when the dialog ends with OK.
    std::wstring m_findWhat;
    std::wstring m_replaceWith;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Every occurrence of `what` in `text` replaced by `with`, left to right, case-sensitive and not
// overlapping; an empty `what` replaces nothing.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& what, const std::wstring& with);

DV_EXPORTS_END

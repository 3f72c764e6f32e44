// The technical-support dialog the About box opens: its mail address and web addresses become
// links; the mail link sends a support request, the web links open their pages.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CSupportDialog : public CDravikDialog {
public:
    static constexpr UINT IDD = 1400;
    static constexpr UINT kWebLink = 5555;
    static constexpr UINT kMailLink = 5556;

    explicit CSupportDialog(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

DV_EXPORTS_END

// The editors of two kinds of user command: the program a command starts, and the library a
// command opens.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CDVExternalAppDlg : public CDravikDialog {
public:
    // IDD names the dialog's template, as MFC dialogs take it; the other constants are ids of the
    // dialog's controls.
    static constexpr UINT IDD = 21246;
    static constexpr int kApp = 1202;
    static constexpr int kBrowse = 1203;
    static constexpr int kArgs = 1204;
    static constexpr int kWait = 3477;

    explicit CDVExternalAppDlg(CWnd* parent);
    BOOL OnInitDialog() override;

    // Public, so a caller can set these before the dialog runs and read them after it.
    std::wstring App;
    std::wstring Args;
    bool Wait = false;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
};

class CDVOpenLibraryDlg : public CDravikDialog {
public:
    // IDD names the dialog's template; kLibrary and kMode are ids of two of its controls.
    static constexpr UINT IDD = 21253;
    static constexpr int kLibrary = 1150;
    static constexpr int kMode = 3167;

    explicit CDVOpenLibraryDlg(CWnd* parent);
    BOOL OnInitDialog() override;

    std::wstring Library;
    // Starts at 0 until a caller or the dialog sets it.
    int Mode = 0;

protected:
    void OnOK() override;
};

DV_EXPORTS_END

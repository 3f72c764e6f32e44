// The preview of a library document that has form factors: their table under a small bar (a
// search box, a find button, the view mode). From the table a person opens the document with a
// form factor (double click, command 1001), inserts it into the active drawing with one (command
// 1026), or drags it out; the choice waits for the document in PreviewFormFactorApplyManager.
#pragma once

#include "DravikKernel/DocumentsMenu.h"
#include "DravikUI/FormFactorReport.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

class CFragmentPath;

namespace DocumentsMenu {

class FormFactorPreviewControlSite : public Dravik::UI::FormFactorControlSiteBase {
public:
    static constexpr UINT kOpenCommand = Dravik::UI::FormFactorReportControl::kOpenCommand;
    static constexpr UINT kInsertCommand = Dravik::UI::FormFactorReportControl::kInsertCommand;

    FormFactorPreviewControlSite();
    ~FormFactorPreviewControlSite() override;

    // Shows the form factors of the library's document; nothing without a table.
    void SetDocument(ILibrary* library, const std::wstring& relativePath, bool reload);
    // The document shown again as it was (when the window shows anew): only once a library and a
    // document are known.
    void Reload();
    ILibrary* GetLibrary() const { return library_; }
    std::wstring GetProviderDocumentPath() const;
    Dravik::UI::FormFactorReportControl* GetReportControl() const override { return report_.get(); }
    // Where the table's state is kept: "FormFactorPreview" in the options' form-factor folder;
    // empty when the options name no folder.
    static std::wstring GetStatePath();

    void OnFormFactorDoubleClick(const std::wstring& name);
    void OnFormFactorDrag(const std::wstring& name);
    // The focused row's form factor into the active drawing.
    void InsertFocused();
    // The fragment record of the shown document with the focused row's form factor: its full path,
    // its library link "<library>file" when the library is known, and the form factor's values as
    // its variables. False, and the record as it was, without a focused form factor.
    bool PrepareInsert(CFragmentPath& fragment);

protected:
    int OnCreate(LPCREATESTRUCTW cs);
    void OnDestroy();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    bool CreateToolBar();
    bool CreateReportControl();

    std::unique_ptr<Dravik::UI::FormFactorReportControl> report_;
    std::wstring statePath_;
    ILibrary* library_ = nullptr;
};

class FormFactorPreviewWnd : public CWnd {
public:
    static constexpr UINT kControlId = 1037;
    static constexpr UINT kSiteId = 59648;

    FormFactorPreviewWnd();
    ~FormFactorPreviewWnd() override;

    void SetDocument(ILibrary* library, const std::wstring& relativePath);
    // The tool kit's list-box theme code, as the preview's lists take it.
    void SetTheme(int theme);
    FormFactorPreviewControlSite& GetSite() { return site_; }

protected:
    int OnCreate(LPCREATESTRUCTW cs);
    void OnSize(UINT type, int cx, int cy);
    void OnShowWindow(BOOL show, UINT status);
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    FormFactorPreviewControlSite site_;
    int theme_ = -1;
};

// Made once by the preview pane, as a hidden child over the parent's client area; empty, with a
// line in the log, when the window cannot be made. The last holder's release destroys it.
std::shared_ptr<FormFactorPreviewWnd> CreateFormFactorPreviewWnd(CWnd* parent);

} // namespace DocumentsMenu

DV_EXPORTS_END

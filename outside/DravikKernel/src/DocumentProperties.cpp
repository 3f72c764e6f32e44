// A document file's properties edited in a dialog of their own, without opening the document
// in a window.
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DravikDialog.h"
#include "DravikKernel/KernelServices.h"

#include "afx/dialog.h"
#include "windows.h"

#include <iterator>

namespace {

// Ties PropertiesDialog to the one template registered below, where it is narrowed to WORD.
constexpr UINT kTemplateId = 1113;

// The fields in the order the dialog shows them, each with its control and its property.
struct Field {
    const wchar_t* label;
    WORD control;
    // Member-function pointers through which DoDataExchange reads and writes each property from
    // this table instead of by hand.
    const std::wstring& (CDVPropertySet::*get)() const;
    void (CDVPropertySet::*set)(std::wstring);
};
// Each entry's control ID must match an edit item in kItems; a new field needs a row here and a
// label/edit pair there.
const Field kFields[] = {
    {L"Title:", 1301, &CDVPropertySet::GetTitle, &CDVPropertySet::SetTitle},
    {L"Subject:", 1302, &CDVPropertySet::GetSubject, &CDVPropertySet::SetSubject},
    {L"Author:", 1303, &CDVPropertySet::GetAuthor, &CDVPropertySet::SetAuthor},
    {L"Company:", 1304, &CDVPropertySet::GetCompany, &CDVPropertySet::SetCompany},
    {L"Category:", 1305, &CDVPropertySet::GetCategory, &CDVPropertySet::SetCategory},
    {L"Keywords:", 1306, &CDVPropertySet::GetKeywords, &CDVPropertySet::SetKeywords},
    {L"Comments:", 1307, &CDVPropertySet::GetComments, &CDVPropertySet::SetComments},
};

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// Seven label/edit pairs on rows 18 units apart (labels at y 9, 27, …, 117), then OK and Cancel
// below them, all inside the 238 by 160 template.
const AFX_DLGITEM kItems[] = {
    {L"Static", kFields[0].label, 0, kLabel, 7, 9, 50, 10},
    {L"Edit", L"", kFields[0].control, kEdit, 60, 7, 170, 13},
    {L"Static", kFields[1].label, 0, kLabel, 7, 27, 50, 10},
    {L"Edit", L"", kFields[1].control, kEdit, 60, 25, 170, 13},
    {L"Static", kFields[2].label, 0, kLabel, 7, 45, 50, 10},
    {L"Edit", L"", kFields[2].control, kEdit, 60, 43, 170, 13},
    {L"Static", kFields[3].label, 0, kLabel, 7, 63, 50, 10},
    {L"Edit", L"", kFields[3].control, kEdit, 60, 61, 170, 13},
    {L"Static", kFields[4].label, 0, kLabel, 7, 81, 50, 10},
    {L"Edit", L"", kFields[4].control, kEdit, 60, 79, 170, 13},
    {L"Static", kFields[5].label, 0, kLabel, 7, 99, 50, 10},
    {L"Edit", L"", kFields[5].control, kEdit, 60, 97, 170, 13},
    {L"Static", kFields[6].label, 0, kLabel, 7, 117, 50, 10},
    {L"Edit", L"", kFields[6].control, kEdit, 60, 115, 170, 13},
    {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 126, 138, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 180, 138, 50, 14},
};
const AFX_DLGTEMPLATE kTemplates[] = {
    {static_cast<WORD>(kTemplateId), L"Document properties",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 238, 160, kItems, std::size(kItems)},
};
AFX_DIALOG_TEMPLATES(kTemplates);

class PropertiesDialog : public CDravikDialog {
public:
    // The dialog edits its own copy of the properties; UpdateProperties compares that copy with
    // the file's to see whether anything changed.
    PropertiesDialog(CWnd* owner, CDVPropertySet properties)
        : CDravikDialog(kTemplateId, owner), properties_(std::move(properties)) {}
    const CDVPropertySet& GetProperties() const { return properties_; }

protected:
    // Runs in both directions: on load DDX_Text fills each edit from the property, and on save it
    // reads the edit back. The setter runs in both cases, which on load writes back the same text.
    void DoDataExchange(CDataExchange* pDX) override {
        CDravikDialog::DoDataExchange(pDX);
        for (const Field& f : kFields) {
            CString text((properties_.*f.get)().c_str());
            DDX_Text(pDX, f.control, text);
            (properties_.*f.set)(static_cast<const wchar_t*>(text));
        }
    }

private:
    CDVPropertySet properties_;
};

} // namespace

// Loads the file at path without opening a window and shows the dialog on a copy of its
// properties. It writes the file back only after OK with a real change. Returns TRUE only after a
// successful save; a failed load or save shows the error and returns FALSE.
BOOL CDvw32Doc::UpdateProperties(CWnd* owner, const std::wstring& path) {
    std::wstring error;
    std::unique_ptr<CDvw32Doc> file = Dravik::grb::LoadFile(path, &error);
    if (file == nullptr) {
        DVMessageBox::Show(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    PropertiesDialog dialog(owner, file->GetProperties());
    // Cancel and an OK with nothing changed both return FALSE and leave the file untouched.
    if (dialog.DoModal() != IDOK || dialog.GetProperties() == file->GetProperties())
        return FALSE;
    file->SetProperties(dialog.GetProperties());
    if (!Dravik::grb::SaveFile(*file, path, &error)) {
        DVMessageBox::Show(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CDvw32Doc::OnClosePartialDocument() {
    DeleteContents();
}

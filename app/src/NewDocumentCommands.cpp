// The new-document dialog's two commands: a new document from a prototype the person chooses,
// and a document saved as a prototype under the name the person gives.
#include "app/CommandHandlers.h"

#include "app/Dvw32App.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "DravikManagedUIProxy/NewDocumentDialog.h"
#include "windows.h"

#include <string>

namespace dvapp::handlers {
namespace {

namespace dialog = DravikManagedUIProxy::NewDocumentDialog;

constexpr const wchar_t* kStateSection = L"NewDocumentDlg";
constexpr const wchar_t* kStateEntry = L"State";

std::wstring prototypesFolder() {
    return TemplateFolderToFullPath(GetSettings().templateFolder.c_str());
}

std::wstring loadState() {
    CDvw32App* app = GetDvw32App();
    return app != nullptr ? std::wstring(app->GetProfileStringW(kStateSection, kStateEntry).GetString())
                          : std::wstring();
}

void saveState(const std::wstring& state) {
    if (CDvw32App* app = GetDvw32App())
        app->WriteProfileStringW(kStateSection, kStateEntry, state.c_str());
}

HWND ownerOf(CDvw32Doc* document) {
    CFrameWnd* frame = document != nullptr ? document->FindFrame() : nullptr;
    if (frame == nullptr)
        if (CWnd* main = AfxGetMainWnd())
            return main->GetSafeHwnd();
    return frame != nullptr ? frame->GetSafeHwnd() : nullptr;
}

} // namespace

int DocumentNewFrom(std::int64_t) {
    std::wstring state = loadState();
    dialog::Choice choice;
    if (!dialog::DialogForwarder::ShowDialog(ownerOf(nullptr), dialog::NewFromPrototype, prototypesFolder(),
                                             L"", state, choice))
        return 1;
    saveState(state);
    DocumentManager& manager = DocumentManager::Instance();
    CDvw32Doc* document = manager.CreateAndSaveNewDocumentFromPrototype(
        choice.prototype.c_str(), DocumentManager::GetDefaultInitParams());
    if (document == nullptr)
        return 1;
    // The new document's modified flag is left as the save left it: only a save under the
    // chosen name clears it.
    if (!choice.fileName.empty())
        document->DoFileSave(choice.fileName, nullptr);
    else
        document->SetTitle(choice.title);
    return 1;
}

int DocumentSaveAsPrototype(CDvw32Doc* document) {
    if (document == nullptr)
        return 0;
    const std::wstring path(document->GetPathName());
    std::wstring state = loadState();
    dialog::Choice choice;
    const std::wstring proposed =
        path.empty() ? std::wstring(document->GetTitle()) : path.substr(path.find_last_of(L"\\/") + 1);
    if (!dialog::DialogForwarder::ShowDialog(ownerOf(document), dialog::SaveAsPrototype, prototypesFolder(),
                                             proposed, state, choice))
        return 1;
    std::wstring name = choice.fileName;
    if (name.find(L'.') == std::wstring::npos)
        name += L".grb";
    // A prototype is a copy: the document keeps its own path and changes.
    std::wstring folder = prototypesFolder();
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    document->DoFileSaveCopy((folder + name).c_str());
    return 1;
}

} // namespace dvapp::handlers

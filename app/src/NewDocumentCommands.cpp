// The new-document dialog's two commands: a new document from a prototype the person chooses,
// and a document saved as a prototype under the name the person gives.
#include "app/CommandHandlers.h"

#include "app/DocumentPipeline.h"
#include "app/Dvw32App.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "DravikManagedUIProxy/NewDocumentDialog.h"
#include "windows.h"

#include <string>
#include <utility>
#include <vector>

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

// Each value goes to its text variable, the one of that name replaced or a new one made, in
// one step of the history.
void SetProductStructureVariables(CDvw32Doc& document,
                                  const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    Dravik::DVDocument* content = document.Cont2D();
    if (content == nullptr)
        return;
    content->start_undo_block(0, 0, 0, 0);
    for (const auto& [name, value] : values)
        content->create_text_var(name, content->FindVariable(name), value, 0, 0);
    content->end_undo_block();
}

} // namespace

int DocumentNewFrom(std::int64_t) {
    std::wstring state = loadState();
    dialog::Choice choice;
    if (!dialog::DialogForwarder::ShowDialog(ownerOf(nullptr), dialog::NewFromPrototype, prototypesFolder(),
                                             L"", state, choice))
        return 1;
    saveState(state);
    // Made as the kernel makes it, and shown in front: a document nobody sees is no new one.
    CDvw32Doc* document = CreateShownDocumentFromPrototype(choice.prototype.c_str());
    if (document == nullptr)
        return 1;
    // The values make no change of the person's to ask about on closing: the document is as
    // the dialog made it.
    if (!choice.productStructure.empty()) {
        SetProductStructureVariables(*document, choice.productStructure);
        { DVDocRegenContext regenerate(document, true); }
        document->SetModifiedFlag(FALSE);
    }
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

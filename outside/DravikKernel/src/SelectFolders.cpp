#include "DravikKernel/SelectFolders.h"

#include "pal/folder_dialog.h"
#include "win/user.h"

std::vector<std::wstring> SelectFolders(HWND owner, const wchar_t* initialFolder, const wchar_t* title,
                                        bool mustExist, bool multiple) {
    pal::folderdialog::Request request;
    // Asked without an owner, the chooser still stands over the window the person works in, which
    // waits for it.
    request.owner = owner != nullptr ? owner : GetActiveWindow();
    request.initial = initialFolder ? initialFolder : L"";
    request.title = title ? title : L"";
    request.mustExist = mustExist;
    request.multiple = multiple;
    return pal::folderdialog::choose(request);
}

/*
 * Shows a modal list with one row per file, naming each by the last part of its path, and returns
 * the index of the row the person accepts, or nothing. The list is filled and placed in the view
 * before the dialog is built around it; a double click presses button 0, the value added as
 * kAccept.
 */
#include "frame/FileSelectionDialog.h"

#include "DravikUI/Forms.h"

#include <memory>

namespace {

constexpr int kAccept = 0;
constexpr int kCancel = 3;

} // namespace

// Keeps what follows the last slash or backslash: "C:\a\b.dv" gives "b.dv", while a path ending in
// a separator, whose name would be empty, is shown whole.
std::wstring FileSelectionRowText(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return path;
    std::wstring name = path.substr(slash + 1);
    return name.empty() ? path : name;
}

std::optional<size_t> ChooseFileInDialog(CWnd* owner, const std::vector<SharedPathName>& files) {
    dvpf::WpfDockFormView view(L"FileSelectionDialog");
    std::shared_ptr<dvpf::SimpleListControl> list = dvpf::SimpleListControl::Create(L"Files");
    list->SetColumnCount(1);
    list->SetColumnHeadersVisible(false);
    list->SetSelectionMode(0);
    list->SetEditMode(0);
    list->SetRowCount(static_cast<int>(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        list->SetData(static_cast<int>(i), 0, FileSelectionRowText(files[i].asCString()));
    view.AddControl(list);
    view.SetActiveControl(list.get());
    view.FinishUiSetup();

    dvpf::ModalDialog dialog(owner, view, L"dialogs.file_selection");
    dialog.AddButton(kAccept);
    dialog.AddButton(kCancel);
    list->OnCellDoubleClicked = [&dialog](int, int) { dialog.PressButton(0); };
    // Selects the first row whose text matches, so of two files with the same name only the upper
    // one is reached; no match returns false.
    dialog.AnswerWith([&list](const std::wstring& text) {
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetData(row, 0) == text) {
                list->SelectRow(row);
                return true;
            }
        return false;
    });
    if (dialog.DoModal() != kAccept)
        return std::nullopt;
    const std::optional<int> row = list->GetSelectedRow();
    if (!row || *row < 0 || *row >= static_cast<int>(files.size()))
        return std::nullopt;
    return static_cast<size_t>(*row);
}

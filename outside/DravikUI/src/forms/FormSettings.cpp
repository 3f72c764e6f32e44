// A form's settings as text: "<list id>:<one digit a column, 1 for a hidden one>", lists
// separated by ';'.
#include "DravikUI/Forms.h"
#include "DravikUI/FormsList.h"

#include <sstream>

namespace dvpf {

namespace {

// More columns than any list shows: a longer entry is damaged.
constexpr std::size_t kMostColumns = 1024;

// Only the first control with the id counts: if that one is no list, the result is null even when
// a later control shares the id.
ListControl* listOf(const std::vector<std::shared_ptr<Control>>& controls, const std::wstring& id) {
    for (const auto& control : controls)
        if (control->GetId() == id)
            return dynamic_cast<ListControl*>(control.get());
    return nullptr;
}

} // namespace

// Each list with a model gives one entry, its columns in model order: a list grid with three
// columns and the second hidden gives grid:010.
void WpfDockFormView::SaveSettings() {
    std::wstring text;
    for (const auto& control : controls_) {
        const auto* list = dynamic_cast<const ListControl*>(control.get());
        if (list == nullptr || list->GetModel() == nullptr)
            continue;
        if (!text.empty())
            text += L';';
        text += list->GetId() + L':';
        for (int column = 0; column < list->GetModel()->GetColumnCount(); ++column)
            text += list->IsColumnVisible(column) ? L'0' : L'1';
    }
    settings_ = std::move(text);
}

void WpfDockFormView::LoadSettings() {
    std::wistringstream entries(settings_);
    // Entries without a colon, with an unknown id, too many digits or any character but 0 and 1
    // are skipped whole.
    for (std::wstring entry; std::getline(entries, entry, L';');) {
        const std::size_t colon = entry.find(L':');
        if (colon == std::wstring::npos)
            continue;
        ListControl* list = listOf(controls_, entry.substr(0, colon));
        const std::wstring bits = entry.substr(colon + 1);
        if (list == nullptr || bits.size() > kMostColumns ||
            bits.find_first_not_of(L"01") != std::wstring::npos)
            continue;
        // Only as many columns as there are digits are set; the others keep their visibility.
        for (std::size_t column = 0; column < bits.size(); ++column)
            list->SetColumnVisible(static_cast<int>(column), bits[column] == L'0');
    }
}

} // namespace dvpf

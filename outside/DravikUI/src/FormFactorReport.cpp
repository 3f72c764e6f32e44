/*
 * Shows a drawing's form factors as a report table, with one row per form factor and one column
 * per variable. It keeps the column widths and the names-only mode in a small XML state file.
 * SetActiveDocument opens a provider for a path, and Fill rebuilds the columns and records from
 * it. SetSearchText then hides the records whose cells lack the text. The search box and the find
 * button pass the edit text to SetSearchText. The site base lays the table out below its docked
 * bars, sets its paint look from the theme and toggles names-only on the view-mode command.
 */
#include "DravikUI/FormFactorReport.h"

#include "DravikUI/ReportPaintManager.h"

#include "DVTextCore/I18n.h"

#include "pal/text.h"
#include "xtp/CommandBars.h"
#include "xtp/PropExchange.h"

#include <algorithm>
#include <charconv>

namespace Dravik::UI {

using namespace Dravik::XmlDB::FormFactor;

namespace {

std::wstring valueText(const VarValueRep& value) {
    // Numbers go through std::to_chars, so their text does not depend on the locale, and the UTF-8
    // result is turned into a wide string.
    if (!value.isNumber)
        return value.text;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value.number);
    return pal::text::fromUtf8(std::string_view(buffer, static_cast<size_t>(written.ptr - buffer)));
}

// The record of one form factor keeps its name, whatever its cells show.
class FormFactorRecord : public CXTPReportRecord {
public:
    explicit FormFactorRecord(std::wstring name) : name(std::move(name)) {}
    std::wstring name;
};

} // namespace

// --- the saved state ---

void FormFactorReportControl::State::Load(const std::wstring& path) {
    if (path.empty())
        return;
    CXTPPropExchangeXMLNode px(TRUE, nullptr, L"FormFactorPreview");
    if (!px.LoadFromFile(path.c_str()))
        return;
    // PX_Bool works on BOOL, so the flag passes through a BOOL and back. The current values act as
    // defaults when the file lacks an entry.
    BOOL namesOnlyFlag = namesOnly ? TRUE : FALSE;
    PX_Int(&px, L"NameWidth", nameWidth, nameWidth);
    PX_Int(&px, L"ValueWidth", valueWidth, valueWidth);
    PX_Bool(&px, L"NamesOnly", namesOnlyFlag, namesOnlyFlag);
    namesOnly = namesOnlyFlag != FALSE;
    // A width no one could see or grab is not a width a person gave.
    nameWidth = std::clamp(nameWidth, 16, 2000);
    // Both widths end up in 16..2000: a stored 5 becomes 16, and 5000 becomes 2000.
    valueWidth = std::clamp(valueWidth, 16, 2000);
}

bool FormFactorReportControl::State::Save(const std::wstring& path) const {
    if (path.empty())
        return false;
    CXTPPropExchangeXMLNode px(FALSE, nullptr, L"FormFactorPreview");
    // These are copies, since PX_Int and PX_Bool take non-const references and this method is
    // const.
    int name = nameWidth, value = valueWidth;
    BOOL namesOnlyFlag = namesOnly ? TRUE : FALSE;
    PX_Int(&px, L"NameWidth", name, 160);
    PX_Int(&px, L"ValueWidth", value, 90);
    PX_Bool(&px, L"NamesOnly", namesOnlyFlag, FALSE);
    return px.SaveToFile(path.c_str()) != FALSE;
}

// --- the table ---

FormFactorReportControl::FormFactorReportControl() = default;
FormFactorReportControl::FormFactorReportControl(const State& state) : state_(state) {}

FormFactorReportControl::~FormFactorReportControl() = default;

FormFactorReportControl::State FormFactorReportControl::GetState() const {
    State state = state_;
    // Live column widths win over the stored ones, so a width the person dragged is kept. With no
    // columns, the stored widths stay.
    if (GetColumnCount() > 0)
        state.nameWidth = GetColumn(0)->GetWidth();
    if (GetColumnCount() > 1)
        state.valueWidth = GetColumn(1)->GetWidth();
    return state;
}

void FormFactorReportControl::SetActiveDocument(const std::wstring& path, bool reload) {
    // The same path is left as it is unless reload is asked for or no provider is open.
    if (!reload && path == path_ && provider_)
        return;
    // Widths are captured before Fill removes the columns, so the new table opens with the
    // person's widths.
    const State kept = GetState();
    state_ = kept;
    path_ = path;
    provider_ = path.empty() ? nullptr : OpenFormFactorProvider(path);
    Fill();
}

void FormFactorReportControl::Fill() {
    // The focused row is dropped first, since the records behind the rows are about to be removed.
    SetFocusedRow(nullptr);
    GetRecords()->RemoveAll();
    RemoveAllColumns();
    if (!provider_) {
        Populate();
        return;
    }
    // The variables in the order the form factors first name them.
    std::vector<std::wstring> variables;
    // A variable's column follows its first appearance: factors naming (a,b) and then (b,c) give
    // the columns a, b, c.
    for (const FormFactorData& data : provider_->GetFormFactors())
        for (const auto& [name, value] : data.values)
            if (std::find(variables.begin(), variables.end(), name) == variables.end())
                variables.push_back(name);
    auto* names = AddColumn(
        new CXTPReportColumn(0, Dravik::I18n::Translate("FormFactorView.Name").c_str(), state_.nameWidth));
    names->SetInternalName(L"FormFactor");
    for (size_t i = 0; i < variables.size(); ++i) {
        auto* column =
            AddColumn(new CXTPReportColumn(static_cast<int>(i + 1), variables[i].c_str(), state_.valueWidth));
        column->SetInternalName(variables[i].c_str());
        // Names-only mode only hides the value columns, so switching back needs no refill.
        column->SetVisible(state_.namesOnly ? FALSE : TRUE);
    }
    for (const FormFactorData& data : provider_->GetFormFactors()) {
        auto* record = new FormFactorRecord(data.name);
        record->AddItem(new SimpleTextReportItem(data.name.c_str()));
        for (const std::wstring& variable : variables) {
            const auto found = std::find_if(data.values.begin(), data.values.end(),
                                            [&](const auto& value) { return value.first == variable; });
            record->AddItem(new SimpleTextReportItem(
                found != data.values.end() ? valueText(found->second).c_str() : L""));
        }
        AddRecord(record);
    }
    // The stored search is applied again, which also runs Populate for the new records.
    SetSearchText(search_);
}

std::wstring FormFactorReportControl::NameOf(const CXTPReportRow* row) const {
    const auto* record = row != nullptr ? dynamic_cast<const FormFactorRecord*>(row->GetRecord()) : nullptr;
    return record != nullptr ? record->name : std::wstring();
}

void FormFactorReportControl::SetSelectedFormFactor(const std::wstring& name) {
    // Matches the name the record keeps, not the cell text. A name with no row leaves the focus as
    // it was.
    for (int i = 0; i < GetRowCount(); ++i)
        if (NameOf(GetRow(i)) == name) {
            SetFocusedRow(GetRow(i));
            return;
        }
}

std::wstring FormFactorReportControl::GetFocusedFormFactor() const {
    return NameOf(GetFocusedRow());
}

void FormFactorReportControl::SetSearchText(const std::wstring& text) {
    search_ = text;
    // Matching is a lower-case substring test over every cell of a record, names and values alike.
    // An empty search shows every record.
    const std::wstring wanted = pal::text::toLower(text);
    CXTPReportRecords* records = GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        CXTPReportRecord* record = records->GetAt(i);
        bool shown = wanted.empty();
        for (int j = 0; !shown && j < record->GetItemCount(); ++j)
            shown = pal::text::toLower(record->GetItem(j)->GetCaption(nullptr).GetString()).find(wanted) !=
                    std::wstring::npos;
        record->SetVisible(shown ? TRUE : FALSE);
    }
    Populate();
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void FormFactorReportControl::SetNamesOnly(bool namesOnly) {
    state_ = GetState();
    state_.namesOnly = namesOnly;
    // Column 0, the names, always stays visible.
    for (int i = 1; i < GetColumnCount(); ++i)
        GetColumn(i)->SetVisible(namesOnly ? FALSE : TRUE);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void FormFactorReportControl::OnBeginDrag(CPoint point, DWORD) {
    const std::wstring name = NameOf(HitTest(point));
    if (!name.empty() && onFormFactorDrag)
        onFormFactorDrag(name);
}

void FormFactorReportControl::OnLButtonDblClk(UINT flags, CPoint point) {
    const std::wstring name = NameOf(HitTest(point));
    if (!name.empty() && onFormFactorDoubleClick)
        onFormFactorDoubleClick(name);
    else
        ReportControl::OnLButtonDblClk(flags, point);
}

const FormFactorReportControl::RowCommand FormFactorReportControl::kRowCommands[2] = {
    {kOpenCommand, "FormFactorView.Open"},
    {kInsertCommand, "FormFactorView.Insert"},
};

void FormFactorReportControl::OnContextMenu(CPoint screen) {
    if (screen.x != -1 || screen.y != -1) {
        CPoint client = screen;
        ScreenToClient(&client);
        CXTPReportRow* row = HitTest(client);
        // A right click off any form-factor row opens nothing.
        if (NameOf(row).empty())
            return;
        SetFocusedRow(row);
    } else {
        // From the keyboard the menu opens at the table's corner, for the focused row.
        screen = CPoint(0, 0);
        ClientToScreen(&screen);
    }
    // A keyboard request with no focused row opens nothing either.
    if (GetFocusedFormFactor().empty())
        return;
    HMENU menu = ::CreatePopupMenu();
    for (const RowCommand& command : kRowCommands)
        ::AppendMenuW(menu, MF_STRING, command.id, Dravik::I18n::Translate(command.captionKey).c_str());
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of posting it. The id is then sent to the parent as a WM_COMMAND from the table.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x,
                                                           screen.y, 0, GetSafeHwnd(), nullptr));
    ::DestroyMenu(menu);
    CWnd* parent = GetParent();
    if (chosen != 0 && parent != nullptr)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// --- the search box and the find button ---

ReportControlSearchBox::ReportControlSearchBox(FormFactorReportControl* report) : report_(report) {}

void ReportControlSearchBox::Search() {
    if (report_ != nullptr)
        report_->SetSearchText(GetEditText().GetString());
}

void ReportControlSearchBox::OnEditChanged() {
    CXTPControlEdit::OnEditChanged();
    Search();
}

void ReportControlFindButton::OnExecute() {
    if (box_ != nullptr)
        box_->Search();
}

// --- the site's base ---

void FormFactorControlSiteBase::SetTheme(int theme) {
    theme_ = theme;
    FormFactorReportControl* report = GetReportControl();
    if (report == nullptr)
        return;
    // The theme comes as the preview's lists take it: the tool kit's list-box looks 12 and 16.
    report->SetPaintManager(CreateReportPaintManager(theme == 12   ? kReportThemeOffice2013
                                                     : theme == 16 ? kReportThemeVisualStudio2015
                                                                   : kReportThemeOfficeXP));
    if (report->GetSafeHwnd() != nullptr)
        report->Invalidate();
}

void FormFactorControlSiteBase::Layout() {
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // Docked bars take their space from the client area first, and the table fills what is left.
    const CRect rest = GetCommandBars() != nullptr ? GetCommandBars()->LayoutDockedBars(client) : client;
    if (FormFactorReportControl* report = GetReportControl();
        report != nullptr && report->GetSafeHwnd() != nullptr)
        report->MoveWindow(&rest);
}

LRESULT FormFactorControlSiteBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Layout runs after the base has handled WM_SIZE, so it reads the client rectangle at its new
    // size.
    const LRESULT result = CommandBarsSiteBase::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        Layout();
    return result;
}

BOOL FormFactorControlSiteBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The view-mode command toggles names-only and is not passed on to the base.
    if (LOWORD(wParam) == kViewModeCommand) {
        if (FormFactorReportControl* report = GetReportControl())
            report->SetNamesOnly(!report->IsNamesOnly());
        return TRUE;
    }
    return CommandBarsSiteBase::OnCommand(wParam, lParam);
}

} // namespace Dravik::UI

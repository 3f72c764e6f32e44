/*
 * Shows a modal page, built from the item table below, that lists the user commands held by
 * m_commands and lets the user add, edit, delete, run, export and import them and change the
 * selected one's caption, tooltip and icon. OnCommand sends each control notice through a table of
 * id and code pairs to a member handler, and notices that match no pair go to the base dialog.
 * Each list row stores the raw CDVUserCommand pointer that m_commands holds, so GetSelectedCommand
 * reads the current command straight from the list box. m_filling is set while the page writes its
 * own fields, so the change handlers those writes raise do not copy the text back into the
 * command. An icon change runs through SetSelectedIcon and UpdateIconPreview, which reload the
 * preview and can redraw the tool bars of every main frame.
 */
#include "ribbon/UserToolsPage.h"

#include "ribbon/UserCommandFile.h"
#include "ribbon/UserCommands.h"

#include "Compression/FileReadStream.h"
#include "Compression/FileWriteStream.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/IconFile.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/MainFrame.h"
#include "DravikUI/Windows.h"
#include "XTToolkitPro.h"
#include "afx/controls.h"
#include "afx/filedialog.h"
#include "windows.h"

#include <algorithm>
#include <iterator>

namespace {

// Every control of the page is a visible child; buttons also take tab stops and the push-button
// style.
constexpr DWORD kUserToolsPageChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kUserToolsPageButton = kUserToolsPageChild | WS_TABSTOP | BS_PUSHBUTTON;

// Each entry gives a control's class, text, id and style, then its placement. The labels use
// 0xFFFF, the usual id of static text that no handler or lookup needs.
const AFX_DLGITEM kUserToolsPageItems[] = {
    {L"ListBox", L"", CDVUserToolsPage::kCommandList,
     kUserToolsPageChild | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 226,
     112},
    {L"Button", L"&Add...", CDVUserToolsPage::kAddButton, kUserToolsPageButton, 240, 7, 64, 14},
    {L"Button", L"&Edit...", CDVUserToolsPage::kEditButton, kUserToolsPageButton, 240, 25, 64, 14},
    {L"Button", L"&Delete", CDVUserToolsPage::kDeleteButton, kUserToolsPageButton, 240, 43, 64, 14},
    {L"Button", L"&Run", CDVUserToolsPage::kRunButton, kUserToolsPageButton, 240, 61, 64, 14},
    {L"Button", L"E&xport...", CDVUserToolsPage::kExportButton, kUserToolsPageButton, 240, 87, 64, 14},
    {L"Button", L"&Import...", CDVUserToolsPage::kImportButton, kUserToolsPageButton, 240, 105, 64, 14},
    {L"Static", L"&Caption:", 0xFFFF, kUserToolsPageChild | SS_LEFT, 7, 129, 40, 9},
    {L"Edit", L"", CDVUserToolsPage::kPromptEdit,
     kUserToolsPageChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 127, 183, 12},
    {L"Static", L"&Tooltip:", 0xFFFF, kUserToolsPageChild | SS_LEFT, 7, 146, 40, 9},
    {L"Edit", L"", CDVUserToolsPage::kTooltipEdit,
     kUserToolsPageChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 144, 183, 12},
    {L"Static", L"Ic&on:", 0xFFFF, kUserToolsPageChild | SS_LEFT, 7, 163, 40, 9},
    {L"ComboBox", L"", CDVUserToolsPage::kIconBox,
     kUserToolsPageChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 50, 161, 161, 80},
    {L"Button", L"...", CDVUserToolsPage::kBrowseIconButton, kUserToolsPageButton, 215, 160, 18, 14},
    {L"Static", L"", CDVUserToolsPage::kIconPreview,
     kUserToolsPageChild | SS_ICON | SS_CENTERIMAGE | SS_SUNKEN, 240, 127, 28, 28},
    {L"Button", L"Close", IDOK, kUserToolsPageChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 240, 180, 64, 14},
};
// One template, for IDD; std::size keeps its item count in step with the table.
const AFX_DLGTEMPLATE kDialogs[] = {
    {CDVUserToolsPage::IDD, L"User Tools", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 311, 201,
     kUserToolsPageItems, std::size(kUserToolsPageItems)},
};
AFX_DIALOG_TEMPLATES(kDialogs);

// Which handler a control's notice reaches.
struct UserToolsPageHandler {
    UINT id;
    UINT code;
    // Called through `this` by OnCommand once both id and code match.
    void (CDVUserToolsPage::*run)();
};
// Two entries share the icon box: CBN_EDITCHANGE reports typing and CBN_SELENDOK reports a pick
// from the list, and each has its own handler.
const UserToolsPageHandler kUserToolsPageHandlers[] = {
    {CDVUserToolsPage::kDeleteButton, BN_CLICKED, &CDVUserToolsPage::OnDelete},
    {CDVUserToolsPage::kRunButton, BN_CLICKED, &CDVUserToolsPage::OnRun},
    {CDVUserToolsPage::kAddButton, BN_CLICKED, &CDVUserToolsPage::OnAdd},
    {CDVUserToolsPage::kEditButton, BN_CLICKED, &CDVUserToolsPage::OnEdit},
    {CDVUserToolsPage::kExportButton, BN_CLICKED, &CDVUserToolsPage::ExportUserCommands},
    {CDVUserToolsPage::kImportButton, BN_CLICKED, &CDVUserToolsPage::ImportUserCommands},
    {CDVUserToolsPage::kBrowseIconButton, BN_CLICKED, &CDVUserToolsPage::OnBrowseIcon},
    {CDVUserToolsPage::kCommandList, LBN_SELCHANGE, &CDVUserToolsPage::ShowSelectedCommand},
    {CDVUserToolsPage::kPromptEdit, EN_CHANGE, &CDVUserToolsPage::OnNameChange},
    {CDVUserToolsPage::kTooltipEdit, EN_CHANGE, &CDVUserToolsPage::OnTooltipChange},
    {CDVUserToolsPage::kIconBox, CBN_EDITCHANGE, &CDVUserToolsPage::OnIconEditChange},
    {CDVUserToolsPage::kIconBox, CBN_SELENDOK, &CDVUserToolsPage::OnIconSelChange},
};

// The kinds the add button offers: the menu item's id is the kind's type code.
struct Kind {
    // Used both as the menu item id and as the argument to Create. No type is 0, so it never
    // matches the 0 that TrackPopupMenu returns when the menu is dismissed.
    int type;
    UINT stringId; // 0: the translation below
};
// Only the last kind has no string id, so kindName gives it the translated text instead.
const Kind kUserToolsPageKinds[] = {{1, 41694}, {2, 41695}, {3, 41696}, {4, 41697},
                                    {5, 41698}, {6, 41967}, {7, 0}};
// Every new command gets this caption after its kind's editor closes, replacing whatever the
// editor set.
constexpr UINT kNewCommandPrompt = 41699;
// The preview shows the icon at 32 pixels, from a frame of at least 16.
constexpr int kSmallestPreview = 16;
constexpr int kPreviewSize = 32;

// Picks a string resource when the kind has one and the translation otherwise.
std::wstring kindName(const Kind& kind) {
    return kind.stringId != 0 ? DVLoadString(kind.stringId)
                              : Dravik::I18n::Translate("user_commands.create_document");
}
constexpr UINT kCommandFileFilter = 41700;

// The file dialogs' filter of command files, in the class library's form.
std::wstring commandFileFilter() {
    // The loaded text gets one bar appended to close the filter list.
    return DVLoadString(kCommandFileFilter) + L"|";
}

void tell(const std::wstring& text) {
    // Every failure the page reports goes through this one exclamation box.
    DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

CXTPCommandBars* commandBarsOf(CWnd* frame) {
    // A frame that is not a hooked command-bars frame, or a null frame, gives null.
    auto* site = dynamic_cast<CXTPCommandBarsFrameHook*>(frame);
    return site != nullptr ? site->GetHookedCommandBars() : nullptr;
}

bool beingDestroyed(CFrameWnd* frame) {
    // Only a MainFrame can report that it is being destroyed; any other frame counts as live.
    const auto* mainFrame = dynamic_cast<Dravik::UI::MainFrame*>(frame);
    return mainFrame != nullptr && mainFrame->IsBeingDestroyed();
}

void redrawBars(CXTPCommandBars* bars) {
    // Bars whose window is gone are skipped, so DelayRedraw only reaches live tool bars.
    for (int i = 0; i < bars->GetCount(); ++i)
        if (CXTPToolBar* bar = bars->GetAt(i); bar != nullptr && ::IsWindow(bar->m_hWnd))
            bar->DelayRedraw();
}

} // namespace

CDVUserToolsPage::CDVUserToolsPage(CDVUserCommands* commands, CWnd* parent, UINT helpId)
    : CDravikDialog(IDD, parent), m_commands(commands) {
    m_nIDHelp = helpId;
}

CDVUserToolsPage::~CDVUserToolsPage() {
    // Both icons belong to the page, so they are destroyed here and nowhere else.
    if (m_previewIcon != nullptr)
        ::DestroyIcon(m_previewIcon);
    if (m_smallIcon != nullptr)
        ::DestroyIcon(m_smallIcon);
}

BOOL CDVUserToolsPage::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    CenterWindow();
    // Both lists are filled before ShowSelectedCommand, so row 0 is already selected when the
    // fields are first shown.
    FillCommandList();
    FillIconList();
    ShowSelectedCommand();
    // The null check on m_smallIcon keeps a second initialisation from loading a second icon and
    // losing the first.
    if (HINSTANCE icons = GlobalContainer::GetIconsDll(); icons != nullptr && m_smallIcon == nullptr) {
        m_smallIcon =
            static_cast<HICON>(::LoadImageW(icons, MAKEINTRESOURCEW(kSmallIcon), IMAGE_ICON, 16, 16, 0));
        if (m_smallIcon != nullptr)
            SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    }
    // TRUE lets the dialog give focus to its first tab stop.
    return TRUE;
}

BOOL CDVUserToolsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // For a control notice, the low word of wParam is the control id and the high word is the
    // notice code.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const UserToolsPageHandler& handler : kUserToolsPageHandlers) {
        // The first matching entry wins. A notice without one, such as the Close button's IDOK,
        // reaches the base dialog.
        if (handler.id != id || handler.code != code)
            continue;
        // Copied first: a member pointer called through `this` straight from the table trips
        // one compiler's checks.
        void (CDVUserToolsPage::*run)() = handler.run;
        (this->*run)();
        return TRUE;
    }
    return CDravikDialog::OnCommand(wParam, lParam);
}

LRESULT CDVUserToolsPage::ToList(UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND list = ::GetDlgItem(m_hWnd, static_cast<int>(kCommandList));
    // LB_ERR stands in for the reply whenever the list window does not exist, so callers treat it
    // as a failed query.
    return list != nullptr ? ::SendMessageW(list, message, wParam, lParam) : LB_ERR;
}

LRESULT CDVUserToolsPage::ToIconBox(UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND box = ::GetDlgItem(m_hWnd, static_cast<int>(kIconBox));
    return box != nullptr ? ::SendMessageW(box, message, wParam, lParam) : CB_ERR;
}

std::wstring CDVUserToolsPage::ItemText(UINT id) const {
    const HWND item = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (item == nullptr)
        return {};
    // One extra character leaves room for the terminator; the text is then cut to the count
    // actually copied, so a missing control or empty text gives an empty string.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

CDVUserCommand* CDVUserToolsPage::GetSelectedCommand() const {
    // LB_GETCURSEL gives LB_ERR, which is negative, when no row is selected.
    const LRESULT row = ToList(LB_GETCURSEL);
    if (row < 0)
        return nullptr;
    const LRESULT data = ToList(LB_GETITEMDATA, static_cast<WPARAM>(row));
    return data == LB_ERR ? nullptr : reinterpret_cast<CDVUserCommand*>(data);
}

void CDVUserToolsPage::FillCommandList() {
    // Rows follow the order GetCommands yields. The list has no sort style, so the row order is
    // that order.
    ToList(LB_RESETCONTENT);
    if (m_commands != nullptr) {
        for (const auto& [id, command] : m_commands->GetCommands()) {
            // Entries with id 0 or no command get no row.
            if (id == 0 || command == nullptr)
                continue;
            const LRESULT row =
                ToList(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(command->GetDescription().c_str()));
            if (row >= 0)
                ToList(LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(command.get()));
        }
    }
    // On an empty list this selects nothing, and GetSelectedCommand then returns null.
    ToList(LB_SETCURSEL, 0);
}

void CDVUserToolsPage::FillIconList() {
    ToIconBox(CB_RESETCONTENT);
    // Only plain .ico files directly in the program's UserIcons folder are offered, by file name
    // without the folder.
    const std::wstring pattern = DVAppendProgramPath(L"UserIcons\\*.ico", 0, false);
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
    // The loop never runs if the search failed; otherwise it stops when FindNextFileW returns
    // zero.
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(find, &found))
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            ToIconBox(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    if (find != INVALID_HANDLE_VALUE)
        ::FindClose(find);
}

void CDVUserToolsPage::ShowSelectedCommand() {
    const CDVUserCommand* command = GetSelectedCommand();
    // Setting the texts raises change notices, and m_filling stops the handlers from writing these
    // same values back into the command.
    m_filling = true;
    SetDlgItemText(kPromptEdit, command != nullptr ? command->Prompt.c_str() : L"");
    SetDlgItemText(kTooltipEdit, command != nullptr ? command->Tooltip.c_str() : L"");
    SetDlgItemText(kIconBox, command != nullptr ? command->Icon.c_str() : L"");
    m_filling = false;
    // false: showing a command does not change its icon, so the tool bars are not redrawn.
    UpdateIconPreview(false);
    UpdateControls();
}

void CDVUserToolsPage::UpdateControls() {
    const bool selected = GetSelectedCommand() != nullptr;
    // Add, Edit, Export and Import need both m_commands and m_kinds; Delete, Run and the fields
    // need only a selection.
    const bool kinds = m_commands != nullptr && m_kinds != nullptr;
    // Which control wants what to be on.
    const struct {
        UINT id;
        bool on;
    } controls[] = {
        {kAddButton, kinds},           {kEditButton, kinds && selected}, {kDeleteButton, selected},
        {kRunButton, selected},        {kExportButton, kinds},           {kImportButton, kinds},
        {kPromptEdit, selected},       {kTooltipEdit, selected},         {kIconBox, selected},
        {kBrowseIconButton, selected},
    };
    for (const auto& control : controls)
        if (CWnd* item = GetDlgItem(static_cast<int>(control.id)))
            item->EnableWindow(control.on ? TRUE : FALSE);
}

void CDVUserToolsPage::UpdateIconPreview(bool redraw) {
    const HWND preview = ::GetDlgItem(m_hWnd, static_cast<int>(kIconPreview));
    // The static is cleared before the old icon is destroyed, so it never holds a destroyed
    // handle.
    if (preview != nullptr)
        ::SendMessageW(preview, STM_SETICON, 0, 0);
    if (m_previewIcon != nullptr) {
        ::DestroyIcon(m_previewIcon);
        m_previewIcon = nullptr;
    }
    CDVUserCommand* command = GetSelectedCommand();
    if (command == nullptr)
        return;
    // The command's icon is refreshed before the bars are redrawn, so the redraw shows the new
    // icon.
    UpdateUserCommandIcon(*command);
    // Only icon changes pass true, and they redraw every live main frame's bars, not just this
    // page's owner.
    if (redraw)
        for (CFrameWnd* frame = Dravik::UI::GetFirstMainFrame(); frame != nullptr;
             frame = Dravik::UI::GetNextMainFrame(frame))
            if (CXTPCommandBars* bars = commandBarsOf(frame); bars != nullptr && !beingDestroyed(frame))
                redrawBars(bars);
    const std::wstring file = GetUserIconFile(command->Icon);
    // When the name resolves to no file, the preview stays empty.
    if (file.empty())
        return;
    dvio::FileReadStream stream(file, dvio::FileReadStream::kShareWrite);
    if (stream.IsOpen())
        m_previewIcon = LoadIconFromFile(stream, kSmallestPreview, kPreviewSize);
    if (m_previewIcon != nullptr && preview != nullptr)
        ::SendMessageW(preview, STM_SETICON, reinterpret_cast<WPARAM>(m_previewIcon), 0);
}

void CDVUserToolsPage::OnAdd() {
    if (m_commands == nullptr || m_kinds == nullptr)
        return;
    const HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return;
    for (const Kind& kind : kUserToolsPageKinds)
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kind.type), kindName(kind).c_str());
    RECT button{};
    // If the Add button is missing, the rectangle stays zero and the menu opens at the screen's
    // top-left corner.
    if (const HWND add = ::GetDlgItem(m_hWnd, static_cast<int>(kAddButton)))
        ::GetWindowRect(add, &button);
    // TPM_RETURNCMD makes the call return the chosen item's id, which is the kind's type, or 0
    // when the menu is dismissed.
    const int type = static_cast<int>(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                                       button.left, button.bottom, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    if (type == 0)
        return;
    std::unique_ptr<CDVUserCommand> command = m_kinds->Create(type);
    // Without a command, or if the user cancels its editor, the new command is dropped with
    // nothing added.
    if (command == nullptr || !m_kinds->Edit(*command, this))
        return;
    command->Prompt = DVLoadString(kNewCommandPrompt);
    // The raw pointer is taken before AddUserCommand, which receives the owning pointer itself.
    CDVUserCommand* added = command.get();
    // A command that finds no free id is dropped with nothing shown for it.
    if (m_commands->AddUserCommand(command) == 0)
        return;
    const LRESULT row = ToList(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added->GetDescription().c_str()));
    if (row < 0)
        return;
    // The new row is selected and shown, so the user can go on to change its caption.
    ToList(LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(added));
    ToList(LB_SETCURSEL, static_cast<WPARAM>(row));
    ShowSelectedCommand();
}

void CDVUserToolsPage::OnEdit() {
    if (CDVUserCommand* command = GetSelectedCommand(); command != nullptr && m_kinds != nullptr)
        m_kinds->Edit(*command, this);
}

void CDVUserToolsPage::OnDelete() {
    // Needs a selection; with no selection, or no m_commands, nothing happens.
    CDVUserCommand* command = GetSelectedCommand();
    if (command == nullptr || m_commands == nullptr)
        return;
    const auto index = static_cast<int>(ToList(LB_GETCURSEL));
    const UINT id = command->id;
    // The row goes before the command, so the list never points at a removed command. The id was
    // copied for use after removal.
    ToList(LB_DELETESTRING, static_cast<WPARAM>(index));
    m_commands->Remove(id);
    // Selection stays at the same position, or moves to the new last row. Deleting row 4 of 5
    // leaves 4 rows and selects min(4, 3) = 3.
    if (const auto left = static_cast<int>(ToList(LB_GETCOUNT)); left > 0)
        ToList(LB_SETCURSEL, static_cast<WPARAM>(std::min(index, left - 1)));
    ShowSelectedCommand();

    // Only the application's frame loses the buttons now; another frame keeps them until it
    // builds its bars again, where the id no longer enables them.
    CXTPCommandBars* bars = commandBarsOf(AfxGetMainWnd());
    if (bars == nullptr)
        return;
    for (int i = 0; i < bars->GetCount(); ++i) {
        CXTPToolBar* bar = bars->GetAt(i);
        CXTPControls* controls = bar != nullptr ? bar->GetControls() : nullptr;
        if (controls == nullptr)
            continue;
        // Walked backwards, so removing control c leaves the indexes still to be visited
        // unchanged.
        for (int c = controls->GetCount() - 1; c >= 0; --c)
            if (CXTPControl* control = controls->GetAt(c); control != nullptr && control->GetID() == int(id))
                controls->Remove(c);
    }
    redrawBars(bars);
}

void CDVUserToolsPage::OnRun() {
    const CDVUserCommand* command = GetSelectedCommand();
    if (command == nullptr)
        return;
    const UINT id = command->id;
    // The main window receives the command, or the dialog's parent when there is no main window.
    CWnd* frame = AfxGetMainWnd() != nullptr ? AfxGetMainWnd() : m_pParentWnd;
    EndDialog(IDOK);
    // Posted: the command runs once the dialog has gone.
    if (frame != nullptr && ::IsWindow(frame->m_hWnd))
        ::PostMessageW(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void CDVUserToolsPage::SetSelectedIcon(const std::wstring& icon) {
    CDVUserCommand* command = GetSelectedCommand();
    if (command == nullptr)
        return;
    // The text is stored as given: a file name from the list, a typed text or a full path from the
    // browse dialog. GetUserIconFile resolves it when the preview is drawn.
    command->Icon = icon;
    UpdateIconPreview(true);
}

void CDVUserToolsPage::OnBrowseIcon() {
    if (GetSelectedCommand() == nullptr)
        return;
    FileDialogInfo description;
    description.open = true;
    description.defaultExtension = L"ico";
    // Passing the browse button's bottom-left corner opens the chooser just below the button.
    description.filter = DVLoadString(40728) + L"|";
    description.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    // The chooser opens below the browse button, its left edge on the button's.
    CRect button;
    if (CWnd* browse = GetDlgItem(kBrowseIconButton))
        browse->GetWindowRect(&button);
    const std::wstring path =
        UIModuleProxy::Instance().SelectFile(description, this, POINT{button.left, button.bottom});
    if (path.empty())
        return;
    // m_filling keeps the box's own change notice from applying the path a second time;
    // SetSelectedIcon then applies it once.
    m_filling = true;
    SetDlgItemText(kIconBox, path.c_str());
    m_filling = false;
    SetSelectedIcon(path);
}

void CDVUserToolsPage::OnIconEditChange() {
    // Typed text is applied on every change, so the preview and bars follow each keystroke.
    if (!m_filling)
        SetSelectedIcon(ItemText(kIconBox));
}

void CDVUserToolsPage::OnIconSelChange() {
    // Reads the picked entry from the list, since the edit part may not yet hold the picked text
    // when CBN_SELENDOK arrives.
    const LRESULT picked = ToIconBox(CB_GETCURSEL);
    if (picked < 0)
        return;
    // A CB_ERR length is treated as 0; the extra character leaves room for the terminator.
    std::wstring name(static_cast<size_t>(std::max<LRESULT>(ToIconBox(CB_GETLBTEXTLEN, picked), 0)) + 1,
                      L'\0');
    const LRESULT length =
        ToIconBox(CB_GETLBTEXT, static_cast<WPARAM>(picked), reinterpret_cast<LPARAM>(name.data()));
    name.resize(length > 0 ? static_cast<size_t>(length) : 0);
    SetSelectedIcon(name);
}

void CDVUserToolsPage::ReplaceEntry(int index, CDVUserCommand* command) {
    // A list box cannot change a row's text, so the new text is inserted at index and the old row,
    // now pushed to index + 1, is deleted. Redraw is held off to avoid flicker.
    ToList(WM_SETREDRAW, FALSE);
    ToList(LB_INSERTSTRING, static_cast<WPARAM>(index),
           reinterpret_cast<LPARAM>(command->GetDescription().c_str()));
    ToList(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(command));
    ToList(LB_DELETESTRING, static_cast<WPARAM>(index + 1));
    // Deleting the old row may clear the selection, so the row is selected again.
    ToList(LB_SETCURSEL, static_cast<WPARAM>(index));
    ToList(WM_SETREDRAW, TRUE);
    if (const HWND list = ::GetDlgItem(m_hWnd, static_cast<int>(kCommandList)))
        ::InvalidateRect(list, nullptr, TRUE);
}

void CDVUserToolsPage::OnNameChange() {
    CDVUserCommand* command = GetSelectedCommand();
    if (m_filling || command == nullptr)
        return;
    command->Prompt = ItemText(kPromptEdit);
    // A non-null command implies a selection, so LB_GETCURSEL is a valid row here.
    ReplaceEntry(static_cast<int>(ToList(LB_GETCURSEL)), command);
}

void CDVUserToolsPage::OnTooltipChange() {
    CDVUserCommand* command = GetSelectedCommand();
    if (m_filling || command == nullptr)
        return;
    // Only the command changes, because the list shows the description, not the tooltip.
    command->Tooltip = ItemText(kTooltipEdit);
}

void CDVUserToolsPage::ExportUserCommands() {
    if (m_commands == nullptr || m_kinds == nullptr)
        return;
    const std::wstring filter = commandFileFilter();
    // A save dialog: FALSE, with .dvcmd added when no extension is typed and a prompt before
    // overwriting.
    CFileDialog dialog(FALSE, L"dvcmd", nullptr,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLESIZING,
                       filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        ExportTo(dialog.GetPathName().GetString());
}

void CDVUserToolsPage::ImportUserCommands() {
    if (m_commands == nullptr || m_kinds == nullptr)
        return;
    const std::wstring filter = commandFileFilter();
    CFileDialog dialog(TRUE, L"dvcmd", nullptr,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING, filter.c_str(),
                       this);
    if (dialog.DoModal() == IDOK)
        ImportFrom(dialog.GetPathName().GetString());
}

bool CDVUserToolsPage::ExportTo(const std::wstring& path) {
    if (m_commands == nullptr || m_kinds == nullptr)
        return false;
    dvio::FileWriteStream stream(path);
    // Commit runs only after a complete write, and a failure in either step shows the same message
    // naming the path.
    const bool written = WriteUserCommandFile(*m_commands, stream, *m_kinds) && stream.Commit();
    if (!written)
        tell(Dravik::I18n::FormatTranslation("user_commands.export_failed", path.c_str()));
    return written;
}

bool CDVUserToolsPage::ImportFrom(const std::wstring& path) {
    if (m_commands == nullptr || m_kinds == nullptr)
        return false;
    bool read = false;
    {
        // The block closes the file before the message box or the list refill.
        dvio::FileReadStream file(path, dvio::FileReadStream::kShareWrite);
        read = file.IsOpen() && ReadUserCommandFile(*m_commands, file, *m_kinds);
    }
    if (!read) {
        tell(Dravik::I18n::FormatTranslation("user_commands.import_failed", path.c_str()));
        return false;
    }
    // Every list and field is rebuilt from m_commands after a successful read.
    FillCommandList();
    FillIconList();
    ShowSelectedCommand();
    return true;
}

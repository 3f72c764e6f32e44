// The customise sheet of a frame and the command categories its commands and keyboard pages
// offer.
#include "ribbon/CustomizeSheet.h"

#include "ribbon/UserCommands.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/KernelServices.h"
#include "XTToolkitPro.h"

#include <string>

namespace {

constexpr UINT kUserCommandsCategory = 41693;

// The page the next sheet opens on; the sheet that closes last says which.
int rememberedPage = 0;

CString customizeSheetWithoutMnemonics(const CString& caption) {
    return CXTPDrawHelpers::StripMnemonics(caption.GetString());
}

// Gives the command bar behind a popup control, or null for any other kind of control; this is how
// both the category fill and the icon walk decide whether to go deeper.
CXTPCommandBar* popupBarOf(CXTPControl* control) {
    auto* popup = DYNAMIC_DOWNCAST(CXTPControlPopup, control);
    return popup != nullptr ? popup->GetCommandBar() : nullptr;
}

// The items of a popup and, captioned with their path, those of its sub-popups at any depth.
void addPopupItems(CXTPControls* target, CXTPCommandBar* popup, const CString& path) {
    // Example: a File popup holding Export, itself a popup holding PDF, yields "Export" and then
    // "Export | PDF". Top-level items keep the clone's own caption, since SetCaption runs only
    // when there is a path. An item skipped for having no caption or being temporary also drops
    // its sub-popup.
    if (popup == nullptr || popup->GetControls() == nullptr)
        return;
    for (CXTPControl* item : *popup->GetControls()) {
        const CString caption = customizeSheetWithoutMnemonics(item->GetCaption());
        if (caption.IsEmpty() || item->IsTemporary())
            continue;
        const CString shown = path.IsEmpty() ? caption : path + L" | " + caption;
        CXTPControl* clone = target->AddClone(item, -1, TRUE);
        if (clone != nullptr && !path.IsEmpty())
            clone->SetCaption(shown);
        if (CXTPCommandBar* sub = popupBarOf(item))
            addPopupItems(target, sub, shown);
    }
}

// What the commands page shows is only a list of controls; one that fails to come is left out
// and the sheet opens with the others.
void addUserCommands(CXTPCustomizeCommandsPage& page, const CustomizeCategorySources& sources) {
    // With no user-command source the category is not inserted at all.
    if (sources.userCommands == nullptr)
        return;
    std::wstring name = DVLoadString(kUserCommandsCategory);
    if (name.empty())
        name = L"User commands";
    CXTPControls* category = page.InsertCategory(name.c_str());
    for (const auto& [id, command] : sources.userCommands->GetCommands()) {
        // Only entries whose key lies in the user-command range and matches the command's own id
        // are offered; any other entry, and any whose control cannot be made, is logged and
        // skipped, so one failure does not stop the rest.
        if (!command || id < CDVUserCommands::CM_USER_COMMAND_FIRST ||
            id > CDVUserCommands::CM_USER_COMMAND_LAST || command->id != id) {
            DVLog_Write(1, "Customize: user command %u left out", id);
            continue;
        }
        CXTPControl* control = CDVUserCommand::CreateControl(command.get(), false, sources.commandBars);
        if (control == nullptr) {
            DVLog_Write(1, "Customize: user command %u left out", id);
            continue;
        }
        category->Add(control, control->GetID());
    }
}

} // namespace

// CDVCustomizeSheet ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDVCustomizeSheet, CXTPCustomizeSheet)

CDVCustomizeSheet::CDVCustomizeSheet(CXTPCommandBars* commandBars, CWnd* frame,
                                     const std::vector<HWND>& disable)
    : CXTPCustomizeSheet(commandBars, static_cast<UINT>(rememberedPage), frame) {
    // The base sheet was given the page that the last closed sheet stored at WM_DESTROY.
    SetResizable(TRUE);
    // Each window is disabled for the sheet's lifetime and its prior enabled state is recorded, so
    // the destructor puts back what it found rather than enabling windows that were already off.
    // Null or dead handles are skipped.
    for (const HWND window : disable) {
        if (window == nullptr || !::IsWindow(window))
            continue;
        m_disabled.emplace_back(window, ::IsWindowEnabled(window) != FALSE);
        ::EnableWindow(window, FALSE);
    }
}

CDVCustomizeSheet::~CDVCustomizeSheet() {
    for (const auto& [window, enabled] : m_disabled) {
        // Handles destroyed while the sheet was open are skipped.
        if (::IsWindow(window))
            ::EnableWindow(window, enabled ? TRUE : FALSE);
    }
}

int CDVCustomizeSheet::GetRememberedPage() {
    return rememberedPage;
}

void CDVCustomizeSheet::SetRememberedPage(int page) {
    // A negative index is stored as 0, so the next sheet is never asked to open on a negative
    // page.
    rememberedPage = page < 0 ? 0 : page;
}

BOOL CDVCustomizeSheet::OnInitDialog() {
    const BOOL result = CXTPCustomizeSheet::OnInitDialog();
    // Every page acts as it is edited: there is nothing for an Apply button to do, and OK and
    // Cancel take the places at the right.
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) {
        apply->DestroyWindow();
        RecalcLayout();
    }
    CRect window;
    GetWindowRect(&window);
    // This opening size becomes the minimum tracking size at WM_GETMINMAXINFO, so the resizable
    // sheet can grow but never shrink below how it first opened.
    m_initialSize = window.Size();
    // Applied at once because the sheet may open on a remembered page other than the commands
    // page.
    ApplyCustomizeMode();
    return result;
}

// Dragging controls between bars belongs to the commands page alone.
void CDVCustomizeSheet::ApplyCustomizeMode() {
    if (m_pCommandBars == nullptr)
        return;
    CPropertyPage* active = GetActivePage();
    // Customise mode is on only while the commands page is active and off on every other page.
    m_pCommandBars->SetCustomizeMode(active != nullptr && active == GetCommandsPage() ? TRUE : FALSE);
}

BOOL CDVCustomizeSheet::SetActivePage(int nPage) {
    // The mode is recomputed only when the page really changed.
    const BOOL changed = CXTPCustomizeSheet::SetActivePage(nPage);
    if (changed)
        ApplyCustomizeMode();
    return changed;
}

void CDVCustomizeSheet::SetCommandIcon(int commandId, int customIconId) {
    if (AfxGetMainWnd() == nullptr || m_pCommandBars == nullptr)
        return;
    // Recursive walk: every control whose id matches gets the new icon id, and the popup under any
    // control is visited too, so menus at any depth are covered.
    struct Walk {
        int id, icon;
        void bar(CXTPCommandBar* bar) const {
            if (bar == nullptr || bar->GetControls() == nullptr)
                return;
            bool changed = false;
            for (CXTPControl* control : *bar->GetControls()) {
                if (control->GetID() == id) {
                    control->SetIconId(icon);
                    changed = true;
                }
                this->bar(popupBarOf(control));
            }
            // A bar is redrawn only if one of its own controls changed and its window exists.
            if (changed && ::IsWindow(bar->m_hWnd))
                bar->DelayRedraw();
        }
    } walk{commandId, customIconId};
    // Every top-level bar is walked, so copies of the command on every bar get the icon.
    for (int i = 0; i < m_pCommandBars->GetCount(); ++i)
        walk.bar(m_pCommandBars->GetAt(i));
}

LRESULT CDVCustomizeSheet::RunImageCommand(UINT message, WPARAM wParam, LPARAM lParam) {
    // The dragged control's icon id is read before the base handler runs so it can be compared
    // after; if the edit changed it, SetCommandIcon gives the same icon to every other control
    // with that command id.
    CXTPControl* dragged = CXTPCustomizeDropSource::GetDraggedControl();
    const int before = dragged != nullptr ? dragged->GetIconId() : 0;
    const LRESULT result = CXTPCustomizeSheet::WindowProc(message, wParam, lParam);
    if (dragged != nullptr && dragged->GetIconId() != before)
        SetCommandIcon(dragged->GetID(), dragged->GetIconId());
    return result;
}

LRESULT CDVCustomizeSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // These three image commands and the name-change notification can alter the dragged
        // control's image, so they go through RunImageCommand.
        if (const UINT id = LOWORD(wParam); id == kPasteImage || id == kResetImage || id == kEditImage)
            return RunImageCommand(message, wParam, lParam);
        break;
    case kControlNotify:
        if (wParam == kNameChanged)
            return RunImageCommand(message, wParam, lParam);
        break;
    case WM_GETMINMAXINFO: {
        // The base limits come first and are then raised; while m_initialSize has no width, the
        // base limits stand.
        const LRESULT result = CXTPCustomizeSheet::WindowProc(message, wParam, lParam);
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam); info != nullptr && m_initialSize.cx > 0) {
            info->ptMinTrackSize.x = m_initialSize.cx;
            info->ptMinTrackSize.y = m_initialSize.cy;
        }
        return result;
    }
    case WM_DESTROY:
        // Read while the pages still exist; this index is the page the next sheet opens on.
        SetRememberedPage(GetActiveIndex());
        break;
    default:
        break;
    }
    return CXTPCustomizeSheet::WindowProc(message, wParam, lParam);
}

// The categories ---------------------------------------------------------------------------------

void FillCustomizeCategories(CXTPCustomizeCommandsPage& page, const CustomizeCategorySources& sources) {
    // One category for each top-level menu entry that has a caption and is not temporary, named
    // without access keys; a popup entry brings its flattened contents, a plain entry a clone of
    // itself.
    if (sources.menuBar != nullptr && sources.menuBar->GetControls() != nullptr) {
        for (CXTPControl* top : *sources.menuBar->GetControls()) {
            const CString name = customizeSheetWithoutMnemonics(top->GetCaption());
            if (name.IsEmpty() || top->IsTemporary())
                continue;
            CXTPControls* category = page.InsertCategory(name);
            if (CXTPCommandBar* popup = popupBarOf(top))
                addPopupItems(category, popup, CString());
            else
                category->AddClone(top, -1, TRUE);
        }
    }

    // The all-commands category is looked up under the same localised name it was inserted with.
    const CString all = XTPResourceManager()->LoadString(XTP_IDS_ALLCOMMANDS);
    page.InsertAllCommandsCategory(all);
    CXTPControls* allCommands = page.GetControls(all);
    // An id is skipped if it is already present, reported special, or if there is no factory; the
    // FindControl test also drops repeated ids. Controls that come out temporary or captionless
    // are released instead of added; the rest get captions without access keys.
    for (const unsigned id : sources.commandIds) {
        if (allCommands->FindControl(static_cast<int>(id)) != nullptr ||
            (sources.isSpecial && sources.isSpecial(id)) || !sources.createControl)
            continue;
        CXTPControl* control = sources.createControl(id);
        if (control == nullptr)
            continue;
        const CString caption = customizeSheetWithoutMnemonics(control->GetCaption());
        if (control->IsTemporary() || caption.IsEmpty()) {
            control->InternalRelease();
            continue;
        }
        control->SetCaption(caption);
        allCommands->Add(control, control->GetID());
    }

    // The built-in menus, new-menu and user-command categories are inserted after the menu-derived
    // and all-commands categories.
    page.InsertBuiltInMenus(XTPResourceManager()->LoadString(XTP_IDS_BUILTINMENUS));
    page.InsertNewMenuCategory(XTPResourceManager()->LoadString(XTP_IDS_NEWMENU));
    addUserCommands(page, sources);
}

void FillKeyboardCategories(CXTPCustomizeKeyboardPage& page, CXTPMenuBar* menuBar) {
    // Keyboard categories come only from the menu bar's controls; with no menu bar the page gets
    // none.
    if (menuBar != nullptr && menuBar->GetControls() != nullptr)
        page.AddCategories(menuBar->GetControls());
}

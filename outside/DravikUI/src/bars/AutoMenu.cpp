/*
 * Keeps one list of auto-menu buttons and fills every toolbar registered with it. A toolbar
 * registers in its constructor with whichever controller `Instance` returns at that moment, so a
 * controller must exist before its bars are made. `SetButtons` filters and stores the list, then
 * rebuilds each registered bar through `UpdateButtons`. `UpdateButtons` empties the bar and asks
 * `OnCreateControl` to build one button per stored entry. Destroying the controller detaches its
 * bars by clearing their `controller_`, and destroying a bar removes it from the controller's
 * `bars_`, so neither side keeps a pointer to the other after destruction.
 */
#include "DravikUI/AutoMenu.h"
#include "DravikUI/ToolBars.h"
#include "xtp/ImageManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(Dravik::UI::AutoMenuToolBar, CXTPToolBar)

namespace Dravik::UI {
namespace {

// Set by the first controller constructed and cleared only by that same controller's destructor. A
// controller constructed while the slot is taken never replaces it, and once the slot is cleared
// it stays empty until another controller is constructed.
AutoMenuController* g_controller = nullptr;

// The kernel's own auto-menu images, drawn as the pictures of the commands that mean the same:
// the technical-requirements pane, and ending the command.
struct KernelImage {
    int image;
    UINT command;
};
// Each pair is an image id first, then the command whose picture is copied under that image id.
constexpr KernelImage kKernelImages[] = {{1480, 823}, {33, 1745}};

// Copies the picture of the paired command under the image id, keeping a vector icon as a vector
// icon. Nothing is copied when the id is not in the table, the manager is null, an image already
// exists under the id, or the command has no picture. Because an existing image wins, the copy
// happens at most once per manager and never overwrites a picture already loaded. For example,
// icon id 1480 with nothing loaded gets the picture of command 823.
void loadKernelImage(CXTPImageManager* images, int image) {
    const auto found = std::find_if(std::begin(kKernelImages), std::end(kKernelImages),
                                    [&](const KernelImage& k) { return k.image == image; });
    if (images == nullptr || found == std::end(kKernelImages) ||
        images->GetImage(static_cast<UINT>(image)) != nullptr)
        return;
    CXTPImageManagerIcon* picture = images->GetImage(found->command);
    if (picture == nullptr)
        return;
    if (picture->IsVectorIcon())
        images->SetVectorIcon(picture->GetVectorImage(), static_cast<UINT>(image));
    else
        images->SetIcon(picture->GetIcon(), static_cast<UINT>(image));
}

} // namespace

// An empty hint, including that of an unknown id, reports false.
bool AutoMenuControllerBase::GetCmdHint(UINT id, std::wstring& hint) const {
    hint = GetButtonHint(id);
    return !hint.empty();
}

AutoMenuController::AutoMenuController() {
    if (g_controller == nullptr)
        g_controller = this;
}

// Bars that outlive the controller keep running with a null controller, and their `UpdateButtons`
// then only empties them.
AutoMenuController::~AutoMenuController() {
    for (AutoMenuToolBar* bar : bars_)
        bar->controller_ = nullptr;
    if (g_controller == this)
        g_controller = nullptr;
}

AutoMenuController* AutoMenuController::Instance() {
    return g_controller;
}

void AutoMenuController::SetButtons(std::vector<Button> buttons) {
    // Entries with id 0 are always dropped, and ids outside the auto-menu range are kept only with
    // a nonzero key. For example, {id 5, key 0} survives only if `IsAutoMenuId(5)` is true. The
    // filtering happens before storing, so `find` never sees the dropped entries.
    std::erase_if(buttons, [](const Button& b) { return b.id == 0 || (!IsAutoMenuId(b.id) && b.key == 0); });
    buttons_ = std::move(buttons);
    for (AutoMenuToolBar* bar : bars_)
        bar->UpdateButtons();
}

const AutoMenuController::Button* AutoMenuController::find(UINT id) const {
    const auto found =
        std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.id == id; });
    // The first entry with the id wins, and the pointer stays valid only until the next
    // `SetButtons` replaces `buttons_`.
    return found == buttons_.end() ? nullptr : &*found;
}

std::wstring AutoMenuController::GetButtonHint(UINT id) const {
    const Button* button = find(id);
    return button != nullptr ? button->hint : std::wstring();
}

int AutoMenuController::GetButtonKey(UINT id) const {
    // Ids outside the auto-menu range report 0 whatever key their stored entry has.
    const Button* button = IsAutoMenuId(id) ? find(id) : nullptr;
    return button != nullptr ? button->key : 0;
}

// Builds controls only for bars registered with this controller and ids it stores; returning FALSE
// leaves the request to the command bars' own handling. The new control is handed back through
// `request->pControl` for the caller to add.
BOOL AutoMenuController::OnCreateControl(XTP_COMMANDBARS_CREATECONTROL* request) {
    if (request == nullptr || !HasToolBar(request->pCommandBar))
        return FALSE;
    const Button* button = find(request->nID);
    if (button == nullptr)
        return FALSE;
    auto* control = new CXTPControlButton;
    control->SetCaption(button->caption.c_str());
    control->SetTooltip(button->hint.c_str());
    control->SetPrompt(button->hint.c_str());
    if (button->iconId != 0) {
        CXTPCommandBars* bars = request->pCommandBar->GetCommandBars();
        // A bar without command bars falls back to the global image manager, so the image is still
        // loaded somewhere before the control names it.
        loadKernelImage(bars != nullptr ? bars->GetImageManager() : XTPImageManager(), button->iconId);
        control->SetIconId(button->iconId);
    }
    request->pControl = control;
    return TRUE;
}

bool AutoMenuController::HasToolBar(const CXTPCommandBar* bar) const {
    return bar != nullptr && std::find(bars_.begin(), bars_.end(), bar) != bars_.end();
}

AutoMenuToolBar::AutoMenuToolBar() : controller_(AutoMenuController::Instance()) {
    if (controller_ != nullptr)
        controller_->bars_.push_back(this);
}

AutoMenuToolBar::~AutoMenuToolBar() {
    if (controller_ != nullptr)
        std::erase(controller_->bars_, this);
}

// The bar is emptied before the controller check, so a detached bar ends up with no buttons. Each
// control is added with its button id, and layout is only delayed, and only when the window
// exists.
void AutoMenuToolBar::UpdateButtons() {
    CXTPControls* controls = GetControls();
    controls->RemoveAll();
    if (controller_ == nullptr)
        return;
    for (const AutoMenuController::Button& button : controller_->GetButtons()) {
        XTP_COMMANDBARS_CREATECONTROL request;
        request.nID = button.id;
        request.pCommandBar = this;
        request.bToolBar = TRUE;
        if (controller_->OnCreateControl(&request))
            controls->Add(request.pControl, static_cast<int>(button.id));
    }
    if (::IsWindow(GetSafeHwnd()))
        DelayLayout();
}

CSize AutoMenuToolBar::CalcDynamicSize(int nLength, DWORD dwMode) {
    // A docked bar with nothing to show takes no room at all.
    if (IsDockedWithNothingToShow(this))
        return CSize(0, 0);
    return CXTPToolBar::CalcDynamicSize(nLength, dwMode);
}

} // namespace Dravik::UI

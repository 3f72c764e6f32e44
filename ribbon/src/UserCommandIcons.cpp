// The pictures and controls of user commands in the main frames.
#include "ribbon/UserCommands.h"

#include "DravikKernel/KernelServices.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/MainFrame.h"
#include "DravikUI/PopupControls.h"
#include "DravikUI/Windows.h"
#include "XTToolkitPro.h"
#include "win/system/file.h"
#include "win/system/shell.h"

#include <cwctype>

namespace {

bool endsWithNoCase(const std::wstring& text, const wchar_t* suffix) {
    const std::wstring end(suffix);
    if (text.size() < end.size())
        return false;
    for (size_t k = 0; k < end.size(); ++k)
        if (static_cast<wchar_t>(std::towlower(text[text.size() - end.size() + k])) != end[k])
            return false;
    return true;
}

} // namespace

std::wstring GetUserIconFile(const std::wstring& icon) {
    if (icon.empty())
        return {};
    if (std::wstring resolved = ResolveLibraryPath(icon); !resolved.empty())
        return resolved;
    if (!PathIsRelativeW(icon.c_str()))
        return icon;
    return DVAppendProgramPath((L"UserIcons\\" + icon).c_str(), 0, false);
}

void UpdateUserCommandIcon(const CDVUserCommand& command) {
    const std::wstring file = GetUserIconFile(command.Icon);
    if (!file.empty()) {
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return; // a missing file leaves every frame's icon as it is
        // A drawing carries its pictures inside; none of them can be read here, which leaves
        // the frames' icons as they are, as a drawing without icons would.
        if (endsWithNoCase(file, L".grb") || endsWithNoCase(file, L".grs"))
            return;
    }
    for (CFrameWnd* frame = Dravik::UI::GetFirstMainFrame(); frame != nullptr;
         frame = Dravik::UI::GetNextMainFrame(frame)) {
        auto* mainFrame = dynamic_cast<Dravik::UI::MainFrame*>(frame);
        if (mainFrame != nullptr && mainFrame->IsBeingDestroyed())
            continue;
        auto* generic = dynamic_cast<Dravik::UI::GenericMainFrame*>(frame);
        CXTPCommandBars* bars = generic != nullptr ? generic->GetCommandBars() : nullptr;
        CXTPImageManager* images = bars != nullptr ? bars->GetImageManager() : nullptr;
        if (images == nullptr)
            continue;
        images->RemoveIcon(command.id);
        if (!file.empty())
            images->SetIconFromIcoFile(file.c_str(), command.id);
    }
}

CXTPControl* CDVUserCommand::CreateControl(CDVUserCommand* command, bool asSplitPopup,
                                           CXTPCommandBars* commandBars) {
    if (command == nullptr)
        return nullptr;
    CXTPControl* control = nullptr;
    if (asSplitPopup) {
        auto* popup = new Dravik::UI::AutoPopup;
        popup->SetType(xtpControlSplitButtonPopup);
        if (commandBars != nullptr) {
            CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(commandBars);
            popup->SetCommandBar(bar);
            bar->InternalRelease();
        }
        control = popup;
    } else {
        control = new CXTPControlButton;
    }
    control->SetID(static_cast<int>(command->id));
    control->SetPrompt(command->Prompt.c_str());
    control->SetCaption(command->Prompt.c_str());
    control->SetTooltip(command->Tooltip.empty() ? command->Prompt.c_str() : command->Tooltip.c_str());
    UpdateUserCommandIcon(*command);
    return control;
}

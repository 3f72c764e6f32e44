// The pictures and controls of user commands in the main frames.
#include "ribbon/UserCommands.h"

#include "DVGC/DocumentImageCallback.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/StorageRef.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/MainFrame.h"
#include "DravikUI/PopupControls.h"
#include "DravikUI/Windows.h"
#include "XTToolkitPro.h"
#include "win/system/file.h"
#include "win/system/shell.h"

#include <memory>

// Resolution order is: a library path if ResolveLibraryPath finds one, then an absolute path as
// given, then a relative name under the program's UserIcons folder. Example: "gear.ico" that no
// library resolves becomes the program path plus "UserIcons\gear.ico".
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
    // A drawing's own icon picture, made into icons of the bars' sizes; empty for an icon file.
    CDVDocumentImageManager document;
    if (!file.empty()) {
        StorageRef storage;
        // The file is opened as storage only to learn what it is, and it is closed again at once.
        const HRESULT opened = storage.open(file.c_str(), StorageRef::kRead);
        storage.close();
        if (opened == STG_E_FILENOTFOUND || opened == STG_E_PATHNOTFOUND)
            return; // a missing file leaves every frame's icon as it is
        // A document gives the icons it carries, and one without leaves the frames' icons as
        // they are; any other file is taken as an icon file.
        if (SUCCEEDED(opened)) {
            const std::unique_ptr<CDravikImage> picture(DvwLoadDVDocImage(file.c_str(), g_szDocIcon));
            if (picture == nullptr || !document.LoadIcon(picture->GetHBITMAP()))
                return;
        }
    }
    // Every main frame is visited, except frames being destroyed and frames without an image
    // manager.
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
        // The old icon is removed first. When there are neither document icons nor a file, the
        // command has no icon in that frame.
        images->RemoveIcon(command.id);
        if (!document.GetIcons().empty()) {
            // Each icon the document yields is set under the same command id.
            for (HICON icon : document.GetIcons())
                images->SetIcon(icon, command.id);
        } else if (!file.empty()) {
            images->SetIconFromIcoFile(file.c_str(), command.id);
        }
    }
}

CXTPControl* CDVUserCommand::CreateControl(CDVUserCommand* command, bool asSplitPopup,
                                           CXTPCommandBars* commandBars) {
    if (command == nullptr)
        return nullptr;
    CXTPControl* control = nullptr;
    // A split popup gets a popup bar only when command bars are given. After SetCommandBar the
    // creation reference is released, leaving the popup to hold the bar.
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
    // The control's id is the command id, the same key the image managers use for the icons
    // updated below. The tooltip falls back to the prompt when it is empty.
    control->SetID(static_cast<int>(command->id));
    control->SetPrompt(command->Prompt.c_str());
    control->SetCaption(command->Prompt.c_str());
    control->SetTooltip(command->Tooltip.empty() ? command->Prompt.c_str() : command->Tooltip.c_str());
    UpdateUserCommandIcon(*command);
    return control;
}

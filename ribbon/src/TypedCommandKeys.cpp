// Status-line prompts of command ids, and commands started by typing their codes: a command
// named "code:text" runs when the typed code picks it alone.
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikUI/AutoMenu.h"
#include "DravikUI/GenericMainFrame.h"
#include "panels/StatusLine.h"

#include <cwctype>

namespace {

// Ids in this range take their status-line text first from the kernel's command strings, then from
// the 3D module.
constexpr UINT kFirstKernelCommand = 1000, kLastKernelCommand = 3400;
constexpr wchar_t kPrompt[] = L">";

// Only space, tab, CR and LF count as blanks, and an all-blank string yields an empty string.
std::wstring typedCommandKeysTrimmed(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The character a key adds to the typed code; 0 for keys that add none. Esc is 0x1B.
wchar_t typedCharacter(UINT key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == VK_ESCAPE)
        return static_cast<wchar_t>(key);
    // Numeric keypad keys map to digits, so VK_NUMPAD7 adds '7' just as the main '7' key does.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return static_cast<wchar_t>('0' + (key - VK_NUMPAD0));
    return 0;
}

} // namespace

// Handles three kinds of id: the kernel range, auto-menu ids whose hints come from the controller,
// and the idle prompt. Any other id returns false with text untouched.
bool CFrameToolsEngine::GetMessageString(UINT id, std::wstring& text) const {
    if (id >= kFirstKernelCommand && id <= kLastKernelCommand) {
        text = typedCommandKeysTrimmed(GlobalContainer::Instance().GetCmdStr(id));
        if (text.empty())
            if (const CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
                text = typedCommandKeysTrimmed(module3D->GetCommandString(id));
        return !text.empty();
    }
    if (Dravik::UI::AutoMenuControllerBase::IsAutoMenuId(id)) {
        const Dravik::UI::AutoMenuController* controller = Dravik::UI::AutoMenuController::Instance();
        return controller != nullptr && controller->GetCmdHint(id, text);
    }
    // The idle prompt shows the active command's own text through a recursive call, and falls back
    // to ">" when no command is active or that call gives nothing.
    if (id == kIdlePromptId) {
        text.clear();
        if (m_mainFrame != nullptr)
            if (const int command = m_mainFrame->GetActiveCommandId(); command != 0)
                GetMessageString(static_cast<UINT>(command), text);
        if (text.empty())
            text = kPrompt;
        return true;
    }
    return false;
}

// A key is considered only when focus is inside the main frame, the 3D module (if any) allows
// typed commands, and no command is running. The result is true only when a space opened the help.
// Every other path returns false, even after posting a command.
bool CFrameToolsEngine::OnTypedCommandKey(UINT virtualKey) {
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    if (m_mainFrame == nullptr || application == nullptr)
        return false;
    CWnd* focus = CWnd::GetFocus();
    if (focus == nullptr || !::IsChild(m_mainFrame->GetSafeHwnd(), focus->GetSafeHwnd()))
        return false;
    if (const CDVCom_Is3D* module3D = CDVCom_Is3D::Instance();
        module3D != nullptr && !module3D->AllowsTypedCommands())
        return false;
    if (m_mainFrame->GetActiveCommandId() != 0)
        return false;

    // The code lives on the application and grows across calls. It is cleared after a single match
    // or no match, and kept while several names still match.
    std::wstring& code = application->GetTypedCommandCode();
    if (virtualKey == VK_SPACE) {
        // A space in the middle of a code is ignored and changes nothing.
        if (!code.empty())
            return false;
        m_mainFrame->PostMessage(WM_COMMAND, kTypedCommandsHelpCommand, 0);
        return true;
    }
    const wchar_t character = typedCharacter(virtualKey);
    if (character == 0)
        return false;
    code = upper(code + character);

    // Names with no colon, or with the colon first, are skipped. Each name that begins with the
    // code counts, and the first such id is remembered. A match whose code part is exactly as long
    // as the typed code stops the scan. Example: with code "L" and "L:LINE" as the first match,
    // the scan stops at one candidate and that command runs.
    int candidates = 0;
    UINT firstCandidate = 0;
    DVCommandContainer& commands = DVCommandContainer::Instance();
    for (const unsigned id : commands.GetCommandIds()) {
        const std::wstring name = upper(commands.GetCommandName(id).value_or(std::wstring()));
        const size_t colon = name.find(L':');
        if (colon == std::wstring::npos || colon == 0)
            continue;
        if (name.compare(0, code.size(), code) == 0) {
            if (candidates++ == 0)
                firstCandidate = id;
            if (code.size() == colon)
                break;
        }
    }

    if (candidates == 1) {
        int state = 0;
        const CDVCom_Is3D* module3D = CDVCom_Is3D::Instance();
        // A command counts as unavailable only when the 3D module answers with 0 and a non-zero
        // state. In that case the prompt is reset and nothing runs.
        const bool unavailable =
            module3D != nullptr && module3D->GetCommandState(firstCandidate, state) == 0 && state != 0;
        if (unavailable) {
            m_statusLine->SetMessage(kPrompt);
        } else {
            // The command is posted, so it runs after this key is handled, and the status line
            // shows its command string.
            m_mainFrame->PostMessage(WM_COMMAND, firstCandidate, 0);
            m_statusLine->SetMessage(GlobalContainer::Instance().GetCmdStr(firstCandidate));
        }
        code.clear();
    } else if (candidates > 1) {
        // With several matches the status line shows ">" and then the code, for example ">LA".
        m_statusLine->SetMessage(kPrompt + code);
    } else {
        code.clear();
        m_statusLine->SetMessage(kPrompt);
    }
    return false;
}

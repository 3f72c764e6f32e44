// The stand-in kernel's text command: placing a line of text. While it runs, every main frame's
// system panel shows the text's controls (the font among them) and a text edit opens in the
// corner of the drawing's view. Control with a letter or a digit asks the text browser of that
// key for a ready text, which the browser puts into the edit; Enter places the text in the font
// the panel shows (the stand-in has no text objects, so the placing is only logged); Escape ends
// the command.
#include "KernelCommands.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/Fonts.h"
#include "DravikKernel/KeyState.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/TextBrowseRequest.h"
#include "afx/controls.h"
#include "afx/view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace dvkernel {
namespace {

constexpr unsigned kPlaceText = 1791;
// The filter set of texts: the drawing controls, then the font and its size.
constexpr int kPlaceTextCommandFilterSet = 2;
constexpr UINT kEditId = 0x7F10;
constexpr RECT kEditPlace{8, 8, 328, 32};
// The kernel's key commands: Control with A..Z, then with 0..9.
constexpr UINT kControlLetterCommands = 4000;
constexpr UINT kControlDigitCommands = 4026;

// The system panel's font and font size controls.
constexpr int kFontControl = 914;
constexpr int kFontSizeControl = 915;
constexpr double kUsualTextHeight = 3.5;

// The font and size the drawing gives new text.
std::pair<std::wstring, double> textDefaults(CDvw32Doc& document) {
    std::pair<std::wstring, double> defaults{Dravik::GetPageFontName(), kUsualTextHeight};
    for (const DefaultParameterContainer& container : document.GetDefaultParameters().GetData()) {
        if (const auto* held = container.GetParameter(L"FontName"))
            if (const auto* name = held->get<dveval::VariantParameter::String>();
                name != nullptr && !name->empty())
                defaults.first = *name;
        if (const auto* held = container.GetParameter(L"FontSize"))
            if (const auto* size = held->get<dveval::VariantParameter::Real>();
                size != nullptr && size->Value > 0)
                defaults.second = size->Value;
    }
    return defaults;
}

// The key command a key pressed with Control stands for; 0 for a key that has none.
UINT controlKeyCommand(UINT key) {
    if (key >= 'A' && key <= 'Z')
        return kControlLetterCommands + (key - 'A');
    if (key >= '0' && key <= '9')
        return kControlDigitCommands + (key - '0');
    return 0;
}

class TextRun;

class TextEdit : public CEdit {
public:
    explicit TextEdit(TextRun& run) : m_run(run) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TextRun& m_run;
    // The character a consumed key makes is not typed.
    bool m_swallowChar = false;
};

class TextRun {
public:
    TextRun(CDvw32Doc* document, CView* view)
        : m_document(document), m_serial(Dravik::DocumentManager::Instance().GetOpenSerial(document)),
          m_edit(*this) {
        showSelectionFilters(kPlaceTextCommandFilterSet);
        // The panel shows the font and size the text will take: the drawing's defaults for new
        // text, else the page's font at the usual height.
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance()) {
            const auto [font, size] = textDefaults(*document);
            shell->set_syspanel_font(document->Cont2D(), kFontControl, font, static_cast<int>(size));
            shell->set_syspanel_doublevar(document->Cont2D(), kFontSizeControl, size, -1);
        }
        if (view == nullptr ||
            !m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, kEditPlace, view, kEditId))
            return;
        m_edit.SetFocus();
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
            shell->SetTextBrowserEdit(m_edit.GetSafeHwnd());
    }
    ~TextRun() {
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
            shell->SetTextBrowserEdit(nullptr);
        // The edit went with its view when the drawing closed first.
        if (m_edit.GetSafeHwnd() != nullptr && ::IsWindow(m_edit.GetSafeHwnd()))
            m_edit.DestroyWindow();
        endCommandOnPanel();
        if (DocumentAlive())
            m_document->EndCommand();
    }

    bool OnKey(UINT key) {
        if (key == VK_RETURN) {
            Place();
            m_ending = true;
            return true;
        }
        if (key == VK_ESCAPE) {
            // The key arrives inside the edit's own window, which the end destroys: it comes at idle.
            m_ending = true;
            return true;
        }
        const UINT command = DVGetControlKeyState() ? controlKeyCommand(key) : 0;
        if (command == 0)
            return false;
        DVTextBrowseRequest request;
        request.edit = m_edit.GetSafeHwnd();
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
            shell->BrowseTextByKey(command, 0, &request, L"");
        return true;
    }
    // Asked to end, or ended from elsewhere: its drawing closed, or the command was terminated.
    bool Ended() const { return m_ending || !DocumentAlive() || m_document->GetCommandName() != L"DrawText"; }

private:
    void Place() {
        CString text;
        m_edit.GetWindowText(text);
        std::wstring font;
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
            shell->GetSyspanelFontName(font, -1);
        // The panel names no font of its list while it shows the default entry: the drawing's.
        if (font.empty() && DocumentAlive())
            font = textDefaults(*m_document).first;
        DVLog_Write(DVLogInfo, "Placed the text \"%ls\" in the font \"%ls\"",
                    static_cast<const wchar_t*>(text), font.c_str());
    }

    // The drawing is still the one the command began on (another may come at its address later).
    bool DocumentAlive() const {
        return m_serial != 0 && Dravik::DocumentManager::Instance().GetOpenSerial(m_document) == m_serial;
    }

    CDvw32Doc* m_document;
    std::uint64_t m_serial;
    TextEdit m_edit;
    bool m_ending = false;
};

LRESULT TextEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && m_run.OnKey(static_cast<UINT>(wParam))) {
        m_swallowChar = true;
        return 0;
    }
    if (message == WM_CHAR && m_swallowChar) {
        m_swallowChar = false;
        return 0;
    }
    if (message == WM_KEYDOWN)
        m_swallowChar = false;
    return CEdit::WindowProc(message, wParam, lParam);
}

std::unique_ptr<TextRun>& placeTextCommandRunning() {
    static std::unique_ptr<TextRun> run;
    return run;
}

int runPlaceText(CDvw32Doc* document) {
    if (placeTextCommandRunning() != nullptr || !document->BeginCommand(L"DrawText"))
        return 1;
    placeTextCommandRunning() = std::make_unique<TextRun>(document, document->GetActiveView());
    return 1;
}

} // namespace

void registerPlaceText() {
    if (DVCommandContainer::Instance().GetCommand(kPlaceText) != nullptr)
        return;
    DVCommandContainer::Instance().RegisterCommand(
        new DVDocumentCommand(kPlaceText, L"DrawText", &runPlaceText, nullptr, {}), kPlaceText);
}

void endPlaceTextIfAsked() {
    if (placeTextCommandRunning() != nullptr && placeTextCommandRunning()->Ended())
        placeTextCommandRunning().reset();
}

} // namespace dvkernel

/*
 * Holds the UI's shared state in one heap object behind a recursive mutex: the installed module,
 * the main window, the main frames, the active and faked frames, alt mode, counters, the theme and
 * command strings. UIModuleProxy reads and changes that state and forwards most UI questions to
 * the installed Module. When no module is installed it answers with null, zero, empty or the input
 * unchanged. Command strings come first from the shell's own entries, then from the command
 * catalogue, cached per loaded language. clearUiModule empties the session part and leaves the
 * module in place.
 */
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/CommandCatalogue.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/UIModule.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "afxwin.h"
#include "pal/text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace dvkernel {
void commandsChanged(); // KernelState.h, whose state() this file's own would hide
}

namespace {

struct UiFrames {
    // The mutex is recursive because members that hold the lock call others that take it again, as
    // MakeActiveMainFrame does through IsMainFrame.
    mutable std::recursive_mutex mutex;
    UIModuleProxy::Module* module = nullptr;
    CWnd* mainWindow = nullptr;
    std::vector<CFrameWnd*> frames;
    CFrameWnd* active = nullptr;
    // While faking is set, fake answers for the active frame even when it is null.
    CFrameWnd* fake = nullptr;
    bool faking = false;
    // Non-zero means alt mode; the start of a modal message box clears it.
    int altMode = 0;
    // Depth of nested modal message boxes, never below zero.
    int messageBoxes = 0;
    int resourceFailures = 0;
    std::optional<UIModuleProxy::ThemeDescription> theme;
    std::map<unsigned, UIModuleProxy::CommandStrings> commandStrings; // set by the shell
    // The catalogue's strings of a command, made once for each language loaded: bars, menus and
    // tips ask for them thousands of times at start, and each is four translations.
    std::map<unsigned, UIModuleProxy::CommandStrings> catalogueStrings;
    // The generation catalogueStrings was built for; a different one empties the cache at the next
    // lookup.
    std::uint64_t catalogueGeneration = 0;
};

UiFrames& uiFrames() {
    static UiFrames* f = new UiFrames;
    return *f;
}

using Lock = std::lock_guard<std::recursive_mutex>;

UIModuleProxy::Module* installedModule() {
    Lock lock(uiFrames().mutex);
    return uiFrames().module;
}

} // namespace

namespace dvkernel {
// For the kernel's reset (detail/control.h). The installed module stays: it belongs to the
// library that installed it, not to the session.
void clearUiModule() {
    Lock lock(uiFrames().mutex);
    uiFrames().mainWindow = nullptr;
    uiFrames().frames.clear();
    uiFrames().active = uiFrames().fake = nullptr;
    uiFrames().faking = false;
    uiFrames().altMode = 0;
    uiFrames().messageBoxes = 0;
    uiFrames().resourceFailures = 0;
    uiFrames().theme.reset();
    uiFrames().commandStrings.clear();
    uiFrames().catalogueStrings.clear();
    // Clearing the strings changes what commands show, so the change is announced.
    dvkernel::commandsChanged();
}
} // namespace dvkernel

UIModuleProxy& UIModuleProxy::Instance() {
    static UIModuleProxy* instance = new UIModuleProxy;
    return *instance;
}

// Splits the prompt at its first newline: "Open a file\nOpen" gives Description and ToolTip "Open
// a file", and Caption and Title "Open". Without a newline, all four are the whole prompt. Name is
// left unset.
UIModuleProxy::CommandStrings UIModuleProxy::CommandStrings::FromPromptString(std::wstring_view prompt) {
    CommandStrings strings;
    const size_t newline = prompt.find(L'\n');
    strings.Description = std::wstring(prompt.substr(0, newline));
    strings.Caption =
        newline == std::wstring_view::npos ? strings.Description : std::wstring(prompt.substr(newline + 1));
    strings.Title = strings.Caption;
    strings.ToolTip = strings.Description;
    return strings;
}

// Strings set by the shell win over the catalogue. An id with neither gives nullopt.
std::optional<UIModuleProxy::CommandStrings> UIModuleProxy::GetCommandStrings(unsigned id) const {
    {
        Lock lock(uiFrames().mutex);
        if (const auto it = uiFrames().commandStrings.find(id); it != uiFrames().commandStrings.end())
            return it->second;
    }
    const DVCatalogueCommand* command = DVFindCatalogueCommand(id);
    if (command == nullptr)
        return std::nullopt;
    const std::uint64_t generation = Dravik::I18n::CatalogueGeneration();
    {
        Lock lock(uiFrames().mutex);
        // A new language invalidates every cached entry at once.
        if (uiFrames().catalogueGeneration != generation) {
            uiFrames().catalogueStrings.clear();
            uiFrames().catalogueGeneration = generation;
        } else if (const auto it = uiFrames().catalogueStrings.find(id);
                   it != uiFrames().catalogueStrings.end()) {
            return it->second;
        }
    }
    // Translation runs outside the lock, so lookups of other ids are not held up meanwhile.
    DVCatalogueTexts texts = DVCatalogueTextsOf(*command);
    CommandStrings strings;
    strings.Caption = std::move(texts.caption);
    strings.Title = strings.Caption;
    strings.Name = command->name;
    strings.Description = std::move(texts.description);
    strings.ToolTip = std::move(texts.tip);
    Lock lock(uiFrames().mutex);
    // The strings are cached only if no language change came in while translating, so an older
    // language never lands in the new cache. They are returned either way.
    if (uiFrames().catalogueGeneration == generation)
        uiFrames().catalogueStrings[id] = strings;
    return strings;
}

void UIModuleProxy::SetCommandStrings(unsigned id, const CommandStrings& strings) {
    Lock lock(uiFrames().mutex);
    // An entry for the same id replaces the previous one and hides the catalogue's strings from
    // then on.
    uiFrames().commandStrings[id] = strings;
    dvkernel::commandsChanged();
}

void UIModuleProxy::SetModule(Module* m) {
    Lock lock(uiFrames().mutex);
    uiFrames().module = m;
}

UIModuleProxy::Module* UIModuleProxy::GetModule() const {
    return installedModule();
}

CWnd* UIModuleProxy::GetMainWindow() const {
    Lock lock(uiFrames().mutex);
    return uiFrames().mainWindow;
}

void UIModuleProxy::ForEachMainFrame(const std::function<void(CFrameWnd*)>& action) const {
    // Not under the lock: an action may create or destroy frames.
    for (CFrameWnd* frame : GetMainFrames())
        action(frame);
}

std::vector<CFrameWnd*> UIModuleProxy::GetMainFrames() const {
    Lock lock(uiFrames().mutex);
    // Returns a copy, so callers may iterate while frames are added or removed.
    return uiFrames().frames;
}

bool UIModuleProxy::IsMainFrame(CFrameWnd* frame) const {
    Lock lock(uiFrames().mutex);
    const auto& list = uiFrames().frames;
    return frame && std::find(list.begin(), list.end(), frame) != list.end();
}

void UIModuleProxy::SetMainWindow(CWnd* window) {
    Lock lock(uiFrames().mutex);
    uiFrames().mainWindow = window;
}

void UIModuleProxy::AddMainFrame(CFrameWnd* frame) {
    // A null frame is ignored, and a frame already listed is not added twice.
    if (!frame)
        return;
    Lock lock(uiFrames().mutex);
    auto& list = uiFrames().frames;
    if (std::find(list.begin(), list.end(), frame) == list.end())
        list.push_back(frame);
}

void UIModuleProxy::RemoveMainFrame(CFrameWnd* frame) {
    Lock lock(uiFrames().mutex);
    UiFrames& s = uiFrames();
    // std::erase returns how many were removed; zero means the frame was not listed, and nothing
    // else changes.
    if (!frame || std::erase(s.frames, frame) == 0)
        return;
    // The first remaining frame, or null when none remains, takes over as active frame and main
    // window wherever the removed frame held those roles.
    CFrameWnd* next = s.frames.empty() ? nullptr : s.frames.front();
    if (s.active == frame)
        s.active = next;
    // A frame is a window at the same address: CWnd is the first base of every frame.
    if (s.mainWindow == reinterpret_cast<CWnd*>(frame))
        s.mainWindow = reinterpret_cast<CWnd*>(next);
    // A frame that goes while it is faked active leaves no dangling answer behind.
    if (s.faking && s.fake == frame)
        s.fake = nullptr;
}

CFrameWnd* UIModuleProxy::GetActiveMainFrame() const {
    // This goes through UIModule::GetActiveMainFrame, so a faked frame is returned while one is
    // set.
    return UIModule::GetActiveMainFrame();
}

bool UIModuleProxy::MakeActiveMainFrame(CFrameWnd* frame) {
    Lock lock(uiFrames().mutex);
    // Only a listed frame can become active, and it becomes the main window too. IsMainFrame takes
    // the lock again, which the recursive mutex allows.
    if (!IsMainFrame(frame))
        return false;
    uiFrames().active = frame;
    uiFrames().mainWindow = reinterpret_cast<CWnd*>(frame);
    return true;
}

CFrameWnd* UIModuleProxy::GetMainFrameOfWindow(HWND window) const {
    Module* m = installedModule();
    return m && window ? m->GetMainFrameOfWindow(window) : nullptr;
}

CFrameWnd* UIModuleProxy::GetChildFrameOwner(CFrameWnd* childFrame) const {
    Module* m = installedModule();
    return m && childFrame ? m->GetChildFrameOwner(childFrame) : nullptr;
}

int UIModuleProxy::OpenDocumentView(CDvw32Doc* document, const std::vector<CRuntimeClass*>& viewClasses,
                                    CFrameWnd* mainFrame) const {
    // Returns 1 when a window was created in mainFrame for the document with the given view
    // classes, else 0.
    return new_window_in(document, mainFrame, viewClasses) != nullptr ? 1 : 0;
}

StatusLineProxy* UIModuleProxy::GetStatusLine() const {
    Module* m = installedModule();
    CFrameWnd* frame = GetActiveMainFrame();
    // Needs both a module and an active frame; while a frame is faked, the faked frame's status
    // line is asked for.
    return m && frame ? m->GetStatusLine(frame) : nullptr;
}

bool UIModuleProxy::IsAltMode() const {
    Lock lock(uiFrames().mutex);
    return uiFrames().altMode != 0;
}

void UIModuleProxy::SetAltMode(int mode) {
    Lock lock(uiFrames().mutex);
    uiFrames().altMode = mode;
}

void UIModuleProxy::OnResourceNotAvailable() {
    {
        Lock lock(uiFrames().mutex);
        ++uiFrames().resourceFailures;
    }
    // The count is raised before logging, so GetResourceFailureCount already includes this
    // failure.
    DVLog_Write(DVLogWarning, "A window or drawing resource of a command bar was not available");
}

void UIModuleProxy::NotifyPaneWindowCreated(CFrameWnd* frame, int paneId, int pairedId, bool value) {
    // Logged at level 3, with the frame's window handle cast to 32 bits for the %08x field; a null
    // frame logs 0.
    DVLog_Write(3, "Pane window %d (paired with %d, %d) created in frame 0x%08x", paneId, pairedId,
                value ? 1 : 0,
                static_cast<unsigned>(
                    reinterpret_cast<std::uintptr_t>(frame != nullptr ? frame->GetSafeHwnd() : nullptr)));
}

void UIModuleProxy::RegisterPaneCommand(CFrameWnd* mainFrame, int paneId, unsigned command) {
    if (Module* module = GetModule(); module != nullptr && mainFrame != nullptr)
        module->RegisterPaneCommand(mainFrame, paneId, command);
}

int UIModuleProxy::GetResourceFailureCount() const {
    Lock lock(uiFrames().mutex);
    return uiFrames().resourceFailures;
}

void UIModuleProxy::OnModalMessageBox(bool begins) {
    Lock lock(uiFrames().mutex);
    // Each begin goes one box deeper and turns alt mode off. An end with no box open leaves the
    // depth at zero.
    if (begins) {
        ++uiFrames().messageBoxes;
        uiFrames().altMode = 0;
    } else if (uiFrames().messageBoxes > 0) {
        --uiFrames().messageBoxes;
    }
}

int UIModuleProxy::GetModalMessageBoxDepth() const {
    Lock lock(uiFrames().mutex);
    return uiFrames().messageBoxes;
}

void UIModuleProxy::SetCommandBarsIconSizes(CXTPCommandBars* commandBars, SIZE normal, SIZE large, SIZE popup,
                                            bool largeIcons) const {
    if (Module* m = installedModule(); m && commandBars)
        m->SetCommandBarsIconSizes(commandBars, normal, large, popup, largeIcons);
}

// Picks the largest of 16, 24, 32 and 48 not above pixels: 40 gives 32 and 100 gives 48. Anything
// below 24 gives 16, even 8.
SIZE UIModuleProxy::GetBestUnscaledIconSize(int pixels) const {
    int best = 16;
    for (int size : {24, 32, 48}) {
        if (size <= pixels)
            best = size;
    }
    return SIZE{best, best};
}

bool UIModuleProxy::CommandStateGet(unsigned command, bool& enabled, bool& checked) const {
    Module* m = installedModule();
    return m != nullptr && m->CommandStateGet(command, enabled, checked);
}

HICON UIModuleProxy::LoadIcon(int id, bool large) const {
    Module* m = installedModule();
    return m != nullptr ? m->LoadIcon(id, large) : nullptr;
}

std::wstring UIModuleProxy::GetFontName() const {
    Module* m = installedModule();
    std::wstring name = m != nullptr ? m->GetFontName() : std::wstring();
    // Falls back to kDefaultFontName both without a module and when the module's name is empty.
    return name.empty() ? std::wstring(kDefaultFontName) : name;
}

void UIModuleProxy::FilterRibbonPart(CXTPRibbonBar* ribbon, const GUID& part,
                                     const std::function<bool(AnalysisRibbonId)>& show) const {
    if (Module* m = installedModule(); m != nullptr && ribbon != nullptr && show)
        m->FilterRibbonPart(ribbon, part, show);
}

SIZE UIModuleProxy::GetIconSize(SIZE size) const {
    Module* m = installedModule();
    return m ? m->ScaleIconSize(size) : size;
}

std::vector<UIModuleProxy::ThemeDescription> UIModuleProxy::GetThemes() const {
    Module* m = installedModule();
    return m ? m->GetThemes() : std::vector<ThemeDescription>{};
}

std::vector<std::wstring> UIModuleProxy::GetThemeNames() const {
    std::vector<std::wstring> names;
    for (const ThemeDescription& theme : GetThemes())
        names.push_back(theme.Name);
    return names;
}

// The first theme whose name matches exactly, case included, is returned.
std::optional<int> UIModuleProxy::GetThemeNumber(std::wstring_view name) const {
    for (const ThemeDescription& theme : GetThemes()) {
        if (theme.Name == name)
            return theme.Number;
    }
    return std::nullopt;
}

std::wstring UIModuleProxy::GetDefaultThemeName() const {
    Module* m = installedModule();
    return m ? m->GetDefaultThemeName() : std::wstring();
}

bool UIModuleProxy::SetTheme(int number) {
    const auto themes = GetThemes();
    const auto found = std::find_if(themes.begin(), themes.end(),
                                    [&](const ThemeDescription& theme) { return theme.Number == number; });
    // The number must be one of the module's themes. With no module the list is empty and every
    // number is refused here.
    if (found == themes.end()) {
        DVLog_Write(DVLogWarning, "Theme %d is not one of the UI module's themes", number);
        return false;
    }
    // The theme is remembered only after the module accepts it; on refusal, GetCurrentTheme keeps
    // the last applied theme.
    if (!installedModule()->ApplyTheme(number)) {
        DVLog_Write(DVLogWarning, "The UI module refused theme \"%s\"",
                    pal::text::toUtf8(found->Name).c_str());
        return false;
    }
    Lock lock(uiFrames().mutex);
    uiFrames().theme = *found;
    return true;
}

bool UIModuleProxy::SetTheme(std::wstring_view name) {
    const auto number = GetThemeNumber(name);
    if (!number) {
        DVLog_Write(DVLogWarning, "Unknown theme \"%s\"", pal::text::toUtf8(std::wstring(name)).c_str());
        return false;
    }
    return SetTheme(*number);
}

std::optional<UIModuleProxy::ThemeDescription> UIModuleProxy::GetCurrentTheme() const {
    Lock lock(uiFrames().mutex);
    return uiFrames().theme;
}

std::wstring UIModuleProxy::GetCurrentUIStyleName() const {
    Lock lock(uiFrames().mutex);
    // Empty until a theme has been set successfully.
    return uiFrames().theme ? uiFrames().theme->Name : std::wstring();
}

int UIModuleProxy::ShowSettingsDialog(HWND owner, unsigned captionId,
                                      std::vector<SettingsEntry>& entries) const {
    Module* m = installedModule();
    return m ? m->ShowSettingsDialog(owner, captionId, entries) : 0;
}

namespace UIModule {

// While a FakeActiveMainFrameManager is alive, its frame is returned instead of the real active
// one.
CFrameWnd* GetActiveMainFrame() {
    Lock lock(uiFrames().mutex);
    return uiFrames().faking ? uiFrames().fake : uiFrames().active;
}

void SetActiveMainFrame(CFrameWnd* frame) {
    Lock lock(uiFrames().mutex);
    // Unlike MakeActiveMainFrame, this neither checks the frame list nor changes the main window.
    uiFrames().active = frame;
}

// Saves the previous fake and flag, then installs frame; the destructor restores both, so nested
// instances unwind in reverse. Faking A then B, ending B's scope makes A the answer again.
FakeActiveMainFrameManager::FakeActiveMainFrameManager(CFrameWnd* frame) {
    Lock lock(uiFrames().mutex);
    m_previous = uiFrames().fake;
    m_wasFaking = uiFrames().faking;
    uiFrames().fake = frame;
    uiFrames().faking = true;
}

FakeActiveMainFrameManager::~FakeActiveMainFrameManager() {
    Lock lock(uiFrames().mutex);
    uiFrames().fake = m_previous;
    uiFrames().faking = m_wasFaking;
}

} // namespace UIModule

std::wstring UIModuleProxy::SelectFile(const FileDialogInfo& description, CWnd* parent,
                                       std::optional<POINT> at) const {
    CDVFileDialog dialog(description, parent);
    if (at)
        dialog.PlaceAt(*at);
    // An empty string means the dialog ended other than with OK.
    return dialog.DoModal() == IDOK ? std::wstring(dialog.GetPathName().GetString()) : std::wstring();
}

/*
 * Keeps the kernel's process-wide runtime: a macro manager made on demand, an idle counter and a
 * pause flag, plus the trace and country globals, all reset together by resetRuntime. The macro
 * manager owns every macro tree it makes, and an optional tool window whose own tree it also gets
 * through CreateTree. Each tree redraws its two headings whenever the active document or its icon
 * changes, and leaves the manager's list when OnDestroy is called on it. The status-line pause,
 * resume and interrupt calls and the shell toggles only set state and write to the call record.
 * The build time is parsed from the compiler's date and time macros.
 */
#include "DravikKernel/KernelRuntime.h"

#include "KernelState.h"

#include "DVDiagnostics/Trace.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/UIModuleProxy.h"
#include "afx/treectrl.h"
#include "afxwin.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

// Both globals return to these starting values in resetRuntime.
bool g_bTraceMessages = false;
Country COUNTRY = English;

namespace {

// Every call recorded in this file goes under kTraceName, so they all land in the same record in
// call order.
void record(const std::string& call) {
    dvtrace::record(dvkernel::kTraceName, call);
}

class MacroManager;

// A tree of the stand-in's shows the application's macros and the active document's, of which
// there are none: their two headings. It takes no message of the tree's.
class MacroTree : public IMacroTreeController {
public:
    // The tree control is not owned; the manager owns this object in its trees_ list, so the
    // manager must outlive it.
    MacroTree(MacroManager& manager, CTreeCtrl* tree) : manager_(manager), tree_(tree) {}
    // Each handler returns false, telling the caller the message was not handled here.
    bool OnCommand(unsigned, std::intptr_t) override { return false; }
    bool OnContextMenu(CWnd*, int, int) override { return false; }
    void OnDestroy(CTreeCtrl*) override;
    bool OnLButtonDblClk(unsigned, int, int) override { return false; }
    bool OnRButtonDown(unsigned, int, int) override { return false; }

    // The document's heading shows its icon when the manager has one.
    void Show(CDvw32Doc* document, HICON icon) {
        // Every Show rebuilds the tree from nothing, so calling it again and again never leaves
        // duplicate headings.
        tree_->DeleteAllItems();
        // The image list is created once and reused; RemoveAll then drops the previous Show's
        // icon, so the list holds at most one.
        if (images_.m_hImageList == nullptr)
            images_.Create(16, 16, ILC_COLOR32, 2, 1);
        images_.RemoveAll();
        // Without an icon no image list is attached, so the plain InsertItem calls below show no
        // image.
        tree_->SetImageList(icon != nullptr ? &images_ : nullptr, TVSIL_NORMAL);
        // With an image list every item shows an image unless told it has none.
        constexpr int kNoImage = -2;
        if (icon != nullptr)
            tree_->InsertItem(L"Application", kNoImage, kNoImage);
        else
            tree_->InsertItem(L"Application");
        // With no active document only the Application heading appears.
        if (document == nullptr)
            return;
        // Add returns -1 on failure, and the document heading then falls back to an item inserted
        // without an image index.
        const int image = icon != nullptr ? images_.Add(icon) : -1;
        if (image >= 0)
            tree_->InsertItem(document->GetTitle(), image, image);
        else
            tree_->InsertItem(document->GetTitle());
    }

private:
    MacroManager& manager_;
    // Not owned: it belongs to whoever passed it to CreateTree.
    CTreeCtrl* tree_;
    CImageList images_;
};

// The manager's own window: a tool window owned by the main window, holding one tree of the
// manager's. Closing it hides it; it goes with the manager.
class MacroWindow : public CWnd {
public:
    CTreeCtrl tree;
    // Set by makeWindow to the window tree's MacroTree; it stays null when CreateTree refused that
    // tree.
    IMacroTreeController* controller = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // WM_CLOSE is answered here and never reaches the default handler, so the window is only
        // hidden and ShowWindow can show it again.
        case WM_CLOSE:
            CWnd::ShowWindow(SW_HIDE);
            return 0;
        case WM_SIZE:
            // The tree may not exist yet when the first WM_SIZE arrives during CreateEx; LOWORD
            // and HIWORD are the new client width and height.
            if (tree.m_hWnd != nullptr)
                tree.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
            break;
        // OnDestroy makes the manager delete the MacroTree, so the pointer is cleared first and is
        // never touched again.
        case WM_DESTROY:
            // The controller is not used past the tree's end.
            if (IMacroTreeController* going = std::exchange(controller, nullptr))
                going->OnDestroy(&tree);
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The stand-in's macro manager knows no macros; it keeps the configuration it is given.
class MacroManager : public IMacroManager {
public:
    // DestroyWindow sends WM_DESTROY, which removes the window's tree from trees_ while the vector
    // still exists; the owned icon is released after that.
    ~MacroManager() override {
        if (window_ != nullptr && window_->m_hWnd != nullptr)
            window_->DestroyWindow();
        if (icon_ != nullptr)
            DestroyIcon(icon_);
    }
    // A show of 0 hides an existing window. Any other value creates the window on first use, or
    // after its handle is gone, and brings it to the front. If creation fails nothing is shown.
    void ShowWindow(int show) override {
        if (show == 0) {
            if (window_ != nullptr && window_->m_hWnd != nullptr)
                window_->CWnd::ShowWindow(SW_HIDE);
            return;
        }
        if ((window_ == nullptr || window_->m_hWnd == nullptr) && !makeWindow())
            return;
        window_->CWnd::ShowWindow(SW_SHOW);
        window_->SetForegroundWindow();
    }
    // Null both before the window is made and after its handle is gone.
    CWnd* GetWindow() const override {
        return window_ != nullptr && window_->m_hWnd != nullptr ? window_.get() : nullptr;
    }

    // Returns null for a missing or unmade tree control, and also while the kernel state's
    // macroTreesRefused count is positive, each refusal using one up. Example: with the count at
    // 2, the next two calls return null and the third makes a tree. A made tree is owned by trees_
    // and drawn at once for the active document.
    IMacroTreeController* CreateTree(CTreeCtrl* tree) override {
        if (tree == nullptr || tree->m_hWnd == nullptr)
            return nullptr;
        {
            std::lock_guard lock(dvkernel::state().mutex);
            if (dvkernel::state().macroTreesRefused > 0) {
                --dvkernel::state().macroTreesRefused;
                return nullptr;
            }
        }
        trees_.push_back(std::make_unique<MacroTree>(*this, tree));
        trees_.back()->Show(document_, iconOf(document_));
        return trees_.back().get();
    }
    // The second argument is ignored; every tree is redrawn for the new document.
    void SetActiveDocument(CDvw32Doc* document, int) override {
        document_ = document;
        showAll();
    }
    // The icon of one document is kept: the active one's, whose heading the trees show.
    void SetDocumentIcon(CDvw32Doc* document, HICON icon) override {
        record(std::string("SetDocumentIcon(") + (icon != nullptr ? "icon" : "none") + ")");
        // The manager takes ownership of the icon: the previous one is destroyed here and the last
        // one in the destructor. Trees are redrawn only when the icon belongs to the active
        // document; otherwise it waits in icon_ until that document becomes active.
        if (icon_ != nullptr)
            DestroyIcon(icon_);
        iconDocument_ = document;
        icon_ = icon;
        if (document == document_)
            showAll();
    }
    // Deletes the MacroTree at this address. It is called from that tree's own OnDestroy, so the
    // caller must not use the tree afterwards. An unknown pointer leaves trees_ unchanged.
    void Forget(MacroTree* tree) {
        std::erase_if(trees_, [tree](const std::unique_ptr<MacroTree>& kept) { return kept.get() == tree; });
    }

    // Configuration and theme are guarded by m_mutex, so any thread can read them; a null argument
    // stores an empty string.
    void SetConfiguration(const wchar_t* configuration) override {
        std::lock_guard lock(m_mutex);
        m_configuration = configuration ? configuration : L"";
    }
    std::wstring GetConfiguration() const override {
        std::lock_guard lock(m_mutex);
        return m_configuration;
    }
    void SetTheme(const wchar_t* theme) override {
        std::lock_guard lock(m_mutex);
        m_theme = theme ? theme : L"";
    }
    std::wstring GetTheme() const override {
        std::lock_guard lock(m_mutex);
        return m_theme;
    }
    // Returns false for every call; no macro is run.
    bool RunMacro(const wchar_t*, CDvw32Doc*) override { return false; }
    // The flag is kept even when there is no window, and AreWindowsEnabled reads it back.
    void EnableWindows(bool enable) override {
        m_windowsEnabled = enable;
        if (CWnd* window = GetWindow())
            window->EnableWindow(enable ? TRUE : FALSE);
    }
    bool AreWindowsEnabled() const override { return m_windowsEnabled; }

private:
    // Gives the icon only to the document it was set for, and never to a null document.
    HICON iconOf(CDvw32Doc* document) const {
        return document != nullptr && document == iconDocument_ ? icon_ : nullptr;
    }
    void showAll() {
        for (const auto& tree : trees_)
            tree->Show(document_, iconOf(document_));
    }

    // Creates a popup tool window owned by the main window when there is one, at 120,120 and 320
    // by 420. If CreateEx fails, window_ is reset so that the next ShowWindow tries again. The
    // tree fills the client area and gets its controller through CreateTree, so it counts against
    // macroTreesRefused like any other tree. A tree that fails to be created still leaves
    // makeWindow returning true.
    bool makeWindow() {
        window_ = std::make_unique<MacroWindow>();
        CWnd* owner = UIModuleProxy::Instance().GetMainWindow();
        constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
        // Child, visible, with buttons, lines and lines at the root, the selection always shown.
        constexpr DWORD kTreeStyle = 0x54000027;
        if (!window_->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)),
                               L"Macros", kStyle, 120, 120, 320, 420,
                               owner != nullptr ? owner->m_hWnd : nullptr, nullptr)) {
            window_.reset();
            return false;
        }
        CRect client;
        window_->GetClientRect(&client);
        if (window_->tree.Create(kTreeStyle, client, window_.get(), 0))
            window_->controller = CreateTree(&window_->tree);
        return true;
    }

    std::unique_ptr<MacroWindow> window_;
    // The trees and the document are the main thread's.
    std::vector<std::unique_ptr<MacroTree>> trees_;
    CDvw32Doc* document_ = nullptr;
    CDvw32Doc* iconDocument_ = nullptr;
    HICON icon_ = nullptr;
    // Atomic because it is read and written without m_mutex.
    std::atomic<bool> m_windowsEnabled{true};
    // Guards only the configuration and the theme, never the trees.
    mutable std::mutex m_mutex;
    std::wstring m_configuration;
    std::wstring m_theme;
};

// Erases this object's owning pointer, so the MacroTree is destroyed before Forget returns.
void MacroTree::OnDestroy(CTreeCtrl*) {
    manager_.Forget(this); // the last use of this object
}

// The process-wide runtime values: mutex guards macros, while idle and paused are atomics used
// without it.
struct Runtime {
    std::mutex mutex;
    std::unique_ptr<MacroManager> macros;
    std::atomic<unsigned> idle{0};
    std::atomic<bool> paused{false};
};

// Allocated once and never deleted, so it stays usable while other static objects are being
// destroyed.
Runtime& runtime() {
    static Runtime* r = new Runtime;
    return *r;
}

} // namespace

namespace dvkernel {
// Destroying the macro manager here also destroys its window and icon; the idle count, pause flag,
// trace flag and country go back to their starting values.
void resetRuntime() {
    std::lock_guard lock(runtime().mutex);
    runtime().macros.reset();
    runtime().idle = 0;
    runtime().paused = false;
    g_bTraceMessages = false;
    COUNTRY = English;
}

// Matches the code exactly and with case, so anything unknown, empty or in capitals leaves
// English. Example: L"de" gives German, while L"DE" and L"fr" give English.
void updateCountry(const std::wstring& alpha2) {
    static constexpr std::pair<std::wstring_view, Country> kCountries[] = {
        {L"ru", Russian}, {L"zh", Chinese}, {L"en", English},  {L"de", German}, {L"it", Italian},
        {L"pl", Polish},  {L"ko", Korean},  {L"ja", Japanese}, {L"cs", Czech},
    };
    COUNTRY = English;
    for (const auto& [code, country] : kCountries)
        if (alpha2 == code)
            COUNTRY = country;
}
} // namespace dvkernel

// __DATE__ has the form "Mmm dd yyyy" and __TIME__ the form "hh:mm:ss"; both are parsed into a tm,
// which mktime converts.
std::time_t DVGetBuildTime() {
    // The compiler's date and time of this file, read as local time.
    std::tm built{};
    char month[4] = {};
    std::sscanf(__DATE__, "%3s %d %d", month, &built.tm_mday, &built.tm_year);
    std::sscanf(__TIME__, "%d:%d:%d", &built.tm_hour, &built.tm_min, &built.tm_sec);
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The month's offset in kMonths divided by 3 gives the zero-based month: "Mar" is found at 6,
    // so tm_mon is 2.
    built.tm_mon = static_cast<int>(kMonths.find(month) / 3);
    // tm counts years from 1900.
    built.tm_year -= 1900;
    // A value of -1 lets mktime decide whether daylight saving applies.
    built.tm_isdst = -1;
    return std::mktime(&built);
}

std::wstring DVGetWebsiteAddress() {
    return L"https://www.dravik.example/";
}

// The call is only recorded; nothing else changes.
void automenu(int show) {
    record("automenu(" + std::to_string(show) + ")");
}

void ShowSyspanelSet(int show) {
    record("ShowSyspanelSet(" + std::to_string(show) + ")");
}

// Null until InitializeMacroManagerInstance has run, and null again after resetRuntime.
IMacroManager* MacroManagerInstance() {
    std::lock_guard lock(runtime().mutex);
    return runtime().macros.get();
}

// Creates the manager on the first call only; later calls return the same object.
IMacroManager* InitializeMacroManagerInstance() {
    std::lock_guard lock(runtime().mutex);
    if (!runtime().macros)
        runtime().macros = std::make_unique<MacroManager>();
    return runtime().macros.get();
}

namespace dvrt {

// Allocated once and never freed; its count lives in runtime(), so resetRuntime clears it.
TaskManager& TaskManager::Instance() {
    static TaskManager* manager = new TaskManager;
    return *manager;
}

// Each call adds one, and resetRuntime sets the count back to zero.
void TaskManager::Idle() {
    ++runtime().idle;
}

unsigned TaskManager::GetIdleCount() const {
    return runtime().idle;
}

StatusLineBkProcManager& StatusLineBkProcManager::Instance() {
    static StatusLineBkProcManager* manager = new StatusLineBkProcManager;
    return *manager;
}

void StatusLineBkProcManager::Pause() {
    runtime().paused = true;
    record("StatusLineBkProcManager::Pause");
}

void StatusLineBkProcManager::Resume() {
    runtime().paused = false;
    record("StatusLineBkProcManager::Resume");
}

// Interrupt clears the pause just as Resume does; only the recorded name differs.
void StatusLineBkProcManager::Interrupt() {
    runtime().paused = false;
    record("StatusLineBkProcManager::Interrupt");
}

void StatusLineBkProcManager::Update() {
    // No background task runs in the stand-in: the indicator stays hidden.
}

bool StatusLineBkProcManager::IsPaused() const {
    return runtime().paused;
}

} // namespace dvrt

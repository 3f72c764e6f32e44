// The kernel's run-time services that the application's start-up and idle time call: the
// message-trace switch, the automatic menus and the system-panel set, the macro manager, the
// background task manager and its status-line indicator.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <ctime>
#include <string>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CTreeCtrl;
class CWnd;

// Whether the kernel traces the string ids of the messages it shows (set by the application
// from the environment at start-up).
extern bool g_bTraceMessages;

// The kernel's interface language, set with the session's locale (English for a language the
// kernel has no number for).
enum Country : int {
    Russian = 0,
    Chinese = 1,
    English = 2,
    German = 3,
    Italian = 4,
    Polish = 5,
    Korean = 6,
    Japanese = 7,
    Czech = 8,
};
extern Country COUNTRY;

// When the running kernel was built, and the product's web address.
std::time_t DVGetBuildTime();
std::wstring DVGetWebsiteAddress();

// Shows (non-zero) or hides (0) every automatic menu; the kernel shows them as commands run.
void automenu(int show);
// Shows or hides the system-panel set of the running command.
void ShowSyspanelSet(int show);

// What a macros tree made by the macro manager hands its messages to, in the manager's slot
// order. Each answers whether it took the message; the tree handles one it declines itself.
class IMacroTreeController {
public:
    virtual ~IMacroTreeController() = default;
    virtual bool OnCommand(unsigned id, std::intptr_t lParam) = 0;
    virtual bool OnContextMenu(CWnd* window, int x, int y) = 0;
    // The tree is going; the controller is not used again.
    virtual void OnDestroy(CTreeCtrl* tree) = 0;
    virtual bool OnLButtonDblClk(unsigned flags, int x, int y) = 0;
    virtual bool OnRButtonDown(unsigned flags, int x, int y) = 0;
};

// The macro manager: made once the first main frame exists (InitializeMacroManagerInstance);
// MacroManagerInstance is null before.
class IMacroManager {
public:
    virtual ~IMacroManager() = default;
    // Fills the tree with the macros and answers the controller the tree hands its messages to
    // (the manager's, valid until the tree's OnDestroy); null when it cannot.
    virtual IMacroTreeController* CreateTree(CTreeCtrl* tree) { return nullptr; }
    // The document whose macros the trees show, or none.
    virtual void SetActiveDocument(CDvw32Doc* document, int flags) {}
    // The icon the trees show for the document; the manager takes it over (null: none).
    virtual void SetDocumentIcon(CDvw32Doc* document, HICON icon) {}
    virtual void SetConfiguration(const wchar_t* configuration) = 0;
    virtual std::wstring GetConfiguration() const = 0;
    // The theme the macros' windows follow.
    virtual void SetTheme(const wchar_t* theme) = 0;
    virtual std::wstring GetTheme() const = 0;
    // Runs a named macro on a document; false when there is no such macro.
    virtual bool RunMacro(const wchar_t* name, CDvw32Doc* document) = 0;
    // Lets the person pick a macro under `parent`; false when none was picked.
    virtual bool ChooseMacro(CWnd* parent, std::wstring& name) { return false; }
    // Whether the program may end now; a macro that is recording or running may refuse.
    virtual bool CanExit() { return true; }
    // Shows (non-zero) or hides (0) the manager's own window of the macros, owned by the main
    // window; it is made on first showing. Closing it only hides it.
    virtual void ShowWindow(int show) {}
    // That window, or null while it has not been made.
    virtual CWnd* GetWindow() const { return nullptr; }
    // The macros' windows take input only while the main frame does.
    virtual void EnableWindows(bool enable) {}
    virtual bool AreWindowsEnabled() const { return true; }
};

IMacroManager* MacroManagerInstance();
// Makes the macro manager when there is none yet; answers it.
IMacroManager* InitializeMacroManagerInstance();

namespace dvrt {

// The kernel's background tasks, advanced in the application's idle time.
class TaskManager {
public:
    static TaskManager& Instance();
    static void Idle();
    // How many idle steps were taken.
    unsigned GetIdleCount() const;

private:
    TaskManager() = default;
};

// The background tasks' indicator on the status line and its buttons.
class StatusLineBkProcManager {
public:
    static StatusLineBkProcManager& Instance();
    void Pause();
    void Resume();
    void Interrupt();
    // Brings the indicator up to date in idle time.
    void Update();
    bool IsPaused() const;
    // Whether the pause and the resume buttons can be used now.
    bool isPauseEnabled() const { return !IsPaused(); }
    bool isResumeEnabled() const { return IsPaused(); }

private:
    StatusLineBkProcManager() = default;
};

} // namespace dvrt

DV_EXPORTS_END

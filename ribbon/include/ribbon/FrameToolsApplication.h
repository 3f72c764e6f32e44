// What the frame tools ask of the application object: the pane windows shared by every main
// frame (made the first time a frame asks), the number of main frames, and the command code a
// person is typing, which survives switching between frames.
#pragma once

#include "pal/visibility.h"
#include "win/com/guid.h"
#include "win/types.h"

#include <cstddef>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDVUserCommands;
class DravikProfileItem;
class UserCommandKinds;
class CWnd;
namespace DravikManagedUIProxy {
class IPrototypesCallback;
}

// One bar of the default tool bars, as the application built them for the running mode.
struct DefaultToolBarRow {
    std::wstring name;
    GUID guid{};
    UINT barId = 0;
    bool visible = true;
    // 1 a tab of the tabbed main tool bar; 2 top, 3 left, 4 right, 5 bottom; 6 top, right of the
    // last visible bar; anything else a bar on none of the sides.
    UINT kind = 0;
    std::vector<UINT> ids; // 0 is a separator
};

class FrameToolsApplication {
public:
    // The application registers itself while it lives; Instance is null before and after.
    FrameToolsApplication();
    virtual ~FrameToolsApplication();
    FrameToolsApplication(const FrameToolsApplication&) = delete;
    FrameToolsApplication& operator=(const FrameToolsApplication&) = delete;
    static FrameToolsApplication* Instance();

    // The pane windows, made on first use when `create` is set; null when the application has
    // none of that kind (or it is switched off). The PDM panes' windows with `availableOnly` are
    // null too while the PDM cannot show them.
    virtual CWnd* GetOrsaArchivesWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaDesktopWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaFavoritesWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaConfigurationSettingsWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaSearchWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaMailWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaLibraryElementsWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetOrsaAssemblyWindow(bool availableOnly, bool create) { return nullptr; }
    virtual CWnd* GetProductStructureWindow(bool create) { return nullptr; }
    virtual CWnd* GetConfigurationsWindow(bool create) { return nullptr; }
    virtual CWnd* GetTechRequirementsWindow(bool create) { return nullptr; }
    virtual CWnd* GetModelTreeWindow(bool create) { return nullptr; }
    virtual CWnd* GetModelElementsWindow(bool create) { return nullptr; }
    virtual CWnd* GetDrawMenuWindow(bool create) { return nullptr; }
    virtual CWnd* GetPropertiesWindow(bool create) { return nullptr; }
    virtual CWnd* GetTaskWindow(bool create) { return nullptr; }
    virtual CWnd* GetNcWindow(bool create) { return nullptr; }
    virtual CWnd* GetStructureElementsWindow(bool create) { return nullptr; }
    virtual CWnd* GetCamWindow(bool create) { return nullptr; }
    virtual CWnd* GetWeldTreeWindow(bool create) { return nullptr; }
    virtual CWnd* GetMacrosWindow(bool create) { return nullptr; }
    virtual CWnd* GetAnnotationsWindow(bool create) { return nullptr; }
    virtual CWnd* GetLayersWindow(bool create) { return nullptr; }
    virtual CWnd* GetQualityManagementWindow(bool create) { return nullptr; }
    virtual CWnd* GetBackgroundTasksWindow(bool create) { return nullptr; }
    virtual CWnd* GetGenerationQueueWindow(bool create) { return nullptr; }
    virtual CWnd* GetBirdsEyeViewWindow(bool create) { return nullptr; }
    virtual CWnd* GetErrorWindow(bool create) { return nullptr; }
    virtual CWnd* GetVariablesWindow(bool create) { return nullptr; }
    virtual CWnd* GetAssemblyStructureWindow(bool create) { return nullptr; }
    virtual CWnd* GetMaterialWindow(bool create) { return nullptr; }
    // What the materials pane shows goes into the current settings before they are copied into
    // a profile or a file; nothing while there is no pane (none is made for it).
    virtual void SaveMaterialsContentState() {}
    virtual CWnd* GetFormFactorWindow(bool create) { return nullptr; }
    virtual CWnd* GetFindCommandWindow(bool create) { return nullptr; }
    virtual CWnd* GetFeaResultParametersWindow(bool create) { return nullptr; }

    // Whether an application command (17000-32000) is one of the program's internal ones, which
    // no command list offers.
    virtual bool IsInternalApplicationCommand(UINT id) const { return false; }

    // The default tool bars of a new main frame, in table order.
    virtual std::vector<DefaultToolBarRow> GetDefaultToolBars() { return {}; }

    // The size of the tool bars' icons the person chose.
    virtual SIZE GetToolBarIconSize() const { return SIZE{24, 24}; }
    // Stores the tool bars' icon size and applies it to every main frame.
    virtual void ApplyToolBarIconSize(SIZE size) {}
    // The ribbon in place of the classic menus and tool bars, in every main frame.
    virtual bool UsesRibbon() const { return false; }
    virtual void SetUsesRibbon(bool ribbon) {}

    // What the backstage's new-document page hands the prototypes control; null for none.
    virtual DravikManagedUIProxy::IPrototypesCallback* GetPrototypesCallback() { return nullptr; }
    // The person may have pinned or unpinned recent files (-1: any of them).
    virtual void OnRecentFilePinStateChanged(int index) {}

    // The PDM work-mix pages: every one takes a page again (the connection is back), or those
    // of one main frame let theirs go (the connection is lost).
    virtual void RefreshAllWorkmixPages() {}
    virtual void CloseWorkmixPagesOfFrame(CWnd* mainFrame) {}

    // The process's user commands; null when there are none.
    virtual CDVUserCommands* GetUserCommands() { return nullptr; }
    // The kinds of user command, which the user-tools dialog adds, edits and shares in files;
    // null while the application offers none.
    virtual UserCommandKinds* GetUserCommandKinds() { return nullptr; }

    // The main frames that exist now (a frame being created counts).
    virtual size_t GetMainFrameCount() const = 0;

    // Throws away the user's stored settings under the application key `subKey` (relative to
    // HKEY_CURRENT_USER); 1 when everything went, 0 otherwise.
    virtual int ResetUserSettings(const std::wstring& subKey) { return 0; }
    // Starts a fresh copy of the program and ends this one; without `keepState` nothing of
    // this session is written on the way out.
    virtual void Restart(bool keepState) {}
    // A settings profile's frame state applied to the open main frames; false when none was.
    virtual bool LoadProfileState(const std::wstring& profile, bool force) { return false; }
    // What applying a profile asks of the application around the items' loads: the text
    // browsers' items registered first, the UI style a main-frame item was saved with (empty
    // for any other item), the theme switched to it afterwards, and one idle pass at the end.
    virtual void RegisterTextBrowserProfileItems() {}
    virtual std::wstring ProfileItemUIStyle(DravikProfileItem& item) const { return {}; }
    virtual bool SwitchTheme(const std::wstring& themeName) { return false; }
    virtual void RunIdleOnce() {}

    // The code a person has typed so far; empty when nothing is typed.
    std::wstring& GetTypedCommandCode() { return m_typedCommandCode; }

private:
    std::wstring m_typedCommandCode;
};

DV_EXPORTS_END

// A page of the documents browser in a pane of its own: a configuration, a libraries group, a
// library or a folder, with back and forward through the places shown in it. The clipart keeps
// the place its page shows by identity (a configuration's file, a group's or library's
// identifier, a folder's path), never by the model's objects, which may go while it lives; the
// saved layout brings back the place shown last.
#pragma once

#include "docbrowser/Clipart.h"

#include "DravikKernel/DocumentsMenu.h"
#include "pal/visibility.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

namespace DocumentsMenu {
class PreviewWnd;
}

class DocumentsMenuClipart : public CClipartView, private DocumentsMenu::IConfigurationsGroup::IClient {
public:
    // The place's kind as the layout keeps it ("ContentType").
    enum class ContentType : int {
        None = -1,
        Configuration = 0,
        LibrariesGroup = 1,
        Library = 2,
        Folder = 3
    };

    DocumentsMenuClipart();
    explicit DocumentsMenuClipart(const std::wstring& folderPath);
    // A configuration given as a group is kept as the configuration.
    explicit DocumentsMenuClipart(DocumentsMenu::ILibrariesGroup* group);
    explicit DocumentsMenuClipart(DocumentsMenu::ILibrary* library);
    ~DocumentsMenuClipart() override;

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    // The page, showing the place kept; false (an empty pane) when there is none, or what it
    // names is gone.
    bool CreateContent(CXTPDockingPane* pane) override;
    void DestroyContent() override;
    HWND GetContentWindow() const override;
    void UpdateTitle(CXTPDockingPane* pane) override;
    void UpdateIcon(CXTPDockingPane* pane) override;
    void SetTheme(int theme, CXTPDockingPane* pane) override;

    // The page moved or was cleared: the place, icon, title and icon size follow it. A drawing
    // shown from the place leaves the place as it was.
    void SyncFromPreview();

    ContentType GetContentType() const { return type_; }
    // The model's objects the identity names now; null when gone or of another kind.
    DocumentsMenu::IConfiguration* FindConfiguration() const;
    DocumentsMenu::ILibrariesGroup* FindLibrariesGroup() const;
    DocumentsMenu::ILibrary* FindLibrary() const;

private:
    // Shows the place kept; false when it names nothing open now (said in the log with `say`).
    bool ShowPlace(bool say);
    // A place not open yet may come with a configuration opened later (those of the last
    // session open after the window's layout is read).
    void WaitForConfigurations(bool wait);
    void OnConfigurationAdded(DocumentsMenu::IConfigurationsGroup*, DocumentsMenu::IConfiguration*) override;

    void Keep(DocumentsMenu::IConfiguration* configuration);
    void Keep(DocumentsMenu::ILibrariesGroup* group);
    void Keep(DocumentsMenu::ILibrary* library);
    void KeepFolder(const std::wstring& folder);
    void Forget();

    int iconSize_ = 32;
    std::unique_ptr<DocumentsMenu::PreviewWnd> content_;
    ContentType type_ = ContentType::None;
    std::wstring configurationPath_;
    DocumentsMenu::Guid placeId_; // a configuration's (while the session lasts), group's or library's
    std::wstring folder_;
    bool waiting_ = false;
};

// A place in a new documents clipart of the main frame, in a pane of its own: docked as a tab
// beside `anchor` when given, else floating at `position` (screen) or the default place. Null,
// with nothing made, without a main frame, for a null object or an empty folder, or when no pane
// can be made.
DocumentsMenuClipart* OpenFolderClipart(const std::wstring& folderPath, CXTPDockingPane* anchor,
                                        const POINT* position);
DocumentsMenuClipart* OpenLibrariesGroupClipart(DocumentsMenu::ILibrariesGroup* group,
                                                CXTPDockingPane* anchor, const POINT* position);
DocumentsMenuClipart* OpenLibraryClipart(DocumentsMenu::ILibrary* library, CXTPDockingPane* anchor,
                                         const POINT* position);

DV_EXPORTS_END

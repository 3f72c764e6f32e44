// The dialog where a person manages the user commands: lists them, adds one of a chosen kind,
// edits, deletes and runs them, sets their caption, tooltip and icon, and shares all of them as a
// command file. Every change acts at once on the application's collection; there is nothing to
// apply or cancel.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CDVUserCommand;
class CDVUserCommands;
class UserCommandKinds;

class CDVUserToolsPage : public CDravikDialog {
public:
    static constexpr UINT IDD = 1299;
    static constexpr UINT kCommandList = 43078;
    static constexpr UINT kIconBox = 3476;
    static constexpr UINT kIconPreview = 1214;
    static constexpr UINT kPromptEdit = 43085;
    static constexpr UINT kTooltipEdit = 43086;
    static constexpr UINT kAddButton = 43079;
    static constexpr UINT kEditButton = 43083;
    static constexpr UINT kDeleteButton = 43080;
    static constexpr UINT kRunButton = 43090;
    static constexpr UINT kExportButton = 43087;
    static constexpr UINT kImportButton = 43084;
    static constexpr UINT kBrowseIconButton = 2301;
    // The icon of the dialog's caption in the kernel's icons module.
    static constexpr UINT kSmallIcon = 1215;

    // `commands` may be null: the list is then empty and nothing can be added.
    CDVUserToolsPage(CDVUserCommands* commands, CWnd* parent, UINT helpId);
    ~CDVUserToolsPage() override;

    BOOL OnInitDialog() override;

    // The handlers of the dialog's controls.
    void OnDelete();
    void OnRun();
    void OnAdd();
    void OnEdit();
    void OnBrowseIcon();
    void OnIconEditChange();
    void OnIconSelChange();
    void OnNameChange();
    void OnTooltipChange();
    // Asks for a file and writes every command into it; a file that cannot be written is told.
    void ExportUserCommands();
    // Asks for a file and replaces the commands with those it holds; a file that is not a whole
    // command file changes nothing and is told.
    void ImportUserCommands();

    // The two halves of the file handlers, after the file is chosen. False (after telling the
    // person) when nothing was written or nothing changed.
    bool ExportTo(const std::wstring& path);
    bool ImportFrom(const std::wstring& path);

    // The kinds of command: what the add and edit buttons make and edit and what command files
    // are made of; without them those buttons stay off.
    void SetKinds(UserCommandKinds* records) { m_kinds = records; }
    void FillCommandList();
    void FillIconList();
    void ShowSelectedCommand();
    void UpdateIconPreview(bool redraw);

    // The command of the selected entry; null when nothing is selected.
    CDVUserCommand* GetSelectedCommand() const;
    HICON GetPreviewIcon() const { return m_previewIcon; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT ToList(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT ToIconBox(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    std::wstring ItemText(UINT id) const;
    void UpdateControls();
    // The new icon of the selected command, shown at once here and in every frame.
    void SetSelectedIcon(const std::wstring& icon);
    // Puts the command's entry at `index` again with its current description.
    void ReplaceEntry(int index, CDVUserCommand* command);

    CDVUserCommands* m_commands;
    UserCommandKinds* m_kinds = nullptr;
    HICON m_previewIcon = nullptr;
    HICON m_smallIcon = nullptr;
    // Set while the dialog fills its own fields, whose change notices are then no edits.
    bool m_filling = false;
};

DV_EXPORTS_END

// The control sites of two panes whose contents live in the UI library: the assembly structure
// and the list of model elements. The application tells them when their pane shows, which
// document is active or closed, and when the PDM connection changes; each is one per process, as
// their pane windows are, and shows its content in a window it makes under its pane window.
#pragma once

#include "DravikKernel/PaneContent.h"
#include "pal/visibility.h"

#include <memory>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

namespace Dravik::UI {

// The content both sites show: the document they follow under their heading.
class PaneContentSite {
public:
    // The content window under `parent` (its id and style); false when it cannot be made.
    bool CreateWindowIn(CWnd* parent, UINT id, DWORD style);
    CWnd* GetWindow() const { return m_window.get(); }
    void SetDocument(CDvw32Doc* document);
    CDvw32Doc* GetDocument() const { return m_document; }
    // The document closes: the site lets go of it.
    void OnDocumentClosed(CDvw32Doc* document);
    void SetTheme(int theme);
    void DestroyWindow();
    // The PDM system or the kernel changed the states of the items (files, by their paths; none
    // listed: every item): a followed document among them is read again, with the revision the
    // vault now gives it, at the next idle pass.
    void OnChangeItemStates(const std::vector<std::wstring>& items);
    // The idle pass: the window catches up with a document that changed since it was shown
    // (a new title after a save under another name, or new item states); nothing is redrawn
    // when it had not.
    void UpdateIfDirty();

protected:
    explicit PaneContentSite(const char* headingKey) : m_headingKey(headingKey) {}
    void Show();

private:
    const char* m_headingKey;
    std::unique_ptr<DVPaneContentWindow> m_window;
    std::vector<std::wstring> linesNow() const;

    CDvw32Doc* m_document = nullptr;
    int m_theme = 0;
    // What the vault says of the followed document, read when it is followed and when its state
    // changes rather than at every idle pass.
    std::wstring m_revision;
    bool m_statesChanged = false;
};

class AssemblyStructureControlSite : public PaneContentSite {
public:
    static AssemblyStructureControlSite& Instance();
    void OnShow(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }
    // The structure shows the PDM columns only while the PDM system is connected.
    void OnChangeOrsaConnectionState(bool connected) { orsaConnected_ = connected; }
    bool IsOrsaConnected() const { return orsaConnected_; }

private:
    AssemblyStructureControlSite() : PaneContentSite("panes.assembly_structure") {}
    bool shown_ = false;
    bool orsaConnected_ = false;
};

} // namespace Dravik::UI

class CModelElementsList : public Dravik::UI::PaneContentSite {
public:
    static CModelElementsList& Instance();
    void OnShow(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }

private:
    CModelElementsList() : PaneContentSite("panes.model_elements") {}
    bool shown_ = false;
};

DV_EXPORTS_END

// The PDM assembly pane: while the PDM system is connected, the active document as the vault
// sees it, one control per document: a tree of the document's file and the files of the
// fragments linked into it, each with the revision the vault lists for it. A control is kept
// under a key made from its document's file, so that a document saved under another name (a new
// revision) has its old control taken away and a new one made.
#pragma once

#include "DravikUI/DockingPane.h"
#include "afx/treectrl.h"
#include "pal/visibility.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

class COrsaAssemblyWnd : public Dravik::UI::DockingPaneChildWindow {
public:
    COrsaAssemblyWnd();
    ~COrsaAssemblyWnd() override;

    // The contents are the controls; made while the PDM work mix is enabled, taken away with it.
    bool CreateContents();
    void DestroyContents();
    bool AreContentsCreated() const { return m_contents; }
    // The pane's caption: the translation of "panes.orsa.assembly".
    std::wstring GetCaption() const;

    // The key of the document's control; empty when the pane holds none for it.
    std::wstring GetKey(const CDvw32Doc* document) const;
    // Destroys the control of the key; false when there is none.
    bool DestroyControl(const std::wstring& key);
    // The document's control goes with the document.
    void OnDocumentClosed(CDvw32Doc* document);
    // After a save of the document, whose control had the key `keyBefore` (GetKey before the
    // save): that control goes, as does the one of the assembly the document is edited within,
    // and the document is shown anew under its file now. Nothing when the pane held no control.
    void RefreshAfterSave(CDvw32Doc* document, const std::wstring& keyBefore);
    // Shows the control of the document that becomes active (made when it has none) in place of
    // the previous one's; none shows nothing.
    void OnSetActiveDoc(CDvw32Doc* previous, CDvw32Doc* document);

    // Selects the first file of the shown control, from the root down, that `accepts` takes
    // (given the file's path) and brings it into view; false, the selection untouched, when it
    // takes none or no control shows. The pane's contents are made when missing.
    bool SelectWorkmixPosition(const std::function<bool(const std::wstring&)>& accepts);

    // The control that shows now; null for none.
    CTreeCtrl* GetShownControl() const;
    CDvw32Doc* GetActiveDocument() const { return m_active; }

protected:
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    struct Control {
        CDvw32Doc* document = nullptr;
        std::unique_ptr<CTreeCtrl> tree;
        // The item data of each item is its index here.
        std::vector<std::wstring> paths;
    };
    static std::wstring keyOf(const CDvw32Doc* document);
    Control* makeControl(CDvw32Doc* document);
    void fill(Control& control);
    void showActive();

    bool m_contents = false;
    CDvw32Doc* m_active = nullptr;
    std::map<std::wstring, Control> m_controls;
};

DV_EXPORTS_END

// The panes whose contents come from modules and libraries the kernel stand-in does not have,
// and the one it can fill: the layers pane lists the active drawing's layers; each of the others
// says in a line why it is empty, so that a pane a person opens is never a blank to wonder about.
#pragma once

#include "app/PaneWindowSlots.h"

#include "DravikKernel/LayerList.h"
#include "DravikUI/DockingPane.h"
#include "pal/visibility.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

namespace dvapp {

// A pane that shows one line of text, the translation of its key, over its whole window.
class NotePaneWindow : public Dravik::UI::DockingPaneChildWindow, public ActiveDocumentFollower {
public:
    explicit NotePaneWindow(const char* noteKey) : m_noteKey(noteKey) {}
    void SetActiveDocument(CDvw32Doc*, CDvw32Doc*) override {}
    // What the pane says now.
    std::wstring GetNote() const;
    // The window that shows the note: the pane's content.
    CWnd* GetNoteWindow() { return &m_note; }

    // The translator key of the note of a pane made as a note pane; null for other panes.
    static const char* NoteKeyOf(int paneId);

protected:
    void SetNote(const char* noteKey);
    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    LRESULT OnNoteColour(WPARAM dc, LPARAM control);
    DECLARE_MESSAGE_MAP()

private:
    const char* m_noteKey;
    CStatic m_note;
    // The pane's ground under the note, made again when the theme changes it.
    HBRUSH m_ground = nullptr;
    COLORREF m_groundColour = 0;
};

// A note pane that lists what the active drawing holds over its whole window, and shows its note
// in the list's place while there is nothing to list.
class ListNotePaneWindow : public NotePaneWindow {
public:
    using NotePaneWindow::NotePaneWindow;
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override;

protected:
    virtual const CListCtrl& list() const = 0;
    CListCtrl& list() { return const_cast<CListCtrl&>(std::as_const(*this).list()); }
    // Fills the list from the drawing again.
    virtual void reload() = 0;
    // The first column of every row, in order; none while the list is hidden.
    std::vector<std::wstring> shownNames() const;
    void OnSize(UINT type, int cx, int cy);

    CDvw32Doc* m_document = nullptr;

    DECLARE_MESSAGE_MAP()
};

} // namespace dvapp

// The layers pane: the active drawing's layers in the kernel's layer list, brought in step at
// idle time when they changed; a note when there is no drawing or it has no layers.
class CLayersWnd : public dvapp::ListNotePaneWindow {
public:
    static constexpr int kPaneId = 1031;

    CLayersWnd();
    // Fills the list again when the drawing's layers are no longer those it shows.
    void UpdateIfDirty();
    // The names the list shows, in its order.
    std::vector<std::wstring> GetShownLayers() const { return shownNames(); }
    const DVLayerList& GetList() const { return m_list; }

protected:
    const CListCtrl& list() const override { return m_list; }
    void reload() override;
    int OnCreate(LPCREATESTRUCT create);
    DECLARE_MESSAGE_MAP()

private:
    using LayerRows = std::vector<std::pair<std::int64_t, std::wstring>>;
    LayerRows layersOfDocument() const;

    DVLayerList m_list{0};
    LayerRows m_shown;
};

// The form-factors pane: the names of the active drawing's form factors, the chosen one
// selected; a note when there is no drawing or it has none.
class CFormFactorWnd : public dvapp::ListNotePaneWindow {
public:
    static constexpr int kPaneId = 1035;

    CFormFactorWnd();
    // The names the list shows, in its order, and the one selected (empty for none).
    std::vector<std::wstring> GetShownFormFactors() const { return shownNames(); }
    std::wstring GetSelectedFormFactor() const;

protected:
    const CListCtrl& list() const override { return m_list; }
    void reload() override;
    int OnCreate(LPCREATESTRUCT create);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
};

// The model configurations pane: the variants of a 3D model, which the 3D module keeps; the
// kernel stand-in has none, so the pane says so for whatever drawing is active.
class CConfigurationsWnd : public dvapp::NotePaneWindow {
public:
    static constexpr int kPaneId = 1030;

    CConfigurationsWnd();
    void SetActiveDocument(CDvw32Doc* previous, CDvw32Doc* document) override { m_document = document; }
    CDvw32Doc* GetDocument() const { return m_document; }
    // The configurations control the kernel works with: the pane's content.
    CWnd* GetControl() { return GetNoteWindow(); }

private:
    CDvw32Doc* m_document = nullptr;
};

DV_EXPORTS_END

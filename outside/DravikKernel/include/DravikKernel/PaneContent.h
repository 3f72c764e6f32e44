// What the kernel and its modules show in the program's structure panes: a window that lists
// lines of text under a heading, and the product-structure editor, of which there is one.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

#include <memory>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

class DVPaneContentWindow : public CWnd {
public:
    // A child window of `parent` over its whole client area.
    bool CreateIn(CWnd* parent, UINT id, DWORD style);
    void SetLines(std::wstring heading, std::vector<std::wstring> lines);
    const std::wstring& GetHeading() const { return m_heading; }
    const std::vector<std::wstring>& GetLines() const { return m_lines; }
    // 0 the light, 1 the dark ground.
    void SetDark(bool dark);
    // The ground of the program's theme of that number: dark only for a dark theme, as the UI
    // module lists them.
    void SetTheme(int theme);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    std::wstring m_heading;
    std::vector<std::wstring> m_lines;
    bool m_dark = false;
};

// The kernel's product-structure editor: it shows the structure of one document at a time, in a
// window it makes under the host it is given.
class ProductStructEditorProxy {
public:
    static ProductStructEditorProxy& Instance();
    // Shows `document` in a window of `rect` under `parent`; the window is made on first use
    // and moves to a new parent.
    void AttachToDocument(CDvw32Doc* document, CWnd* parent, const RECT& rect);
    CDvw32Doc* GetDocument() const { return m_document; }
    // The host's window goes: the editor's window goes with it, the document is let go.
    void DetachFromWindow();
    void Resize(int cx, int cy);
    void OnAttachedToPane();
    void SetTheme(int theme);
    // Brings what it shows up to date with the document's title.
    void OnIdle();
    void OnDocumentClosed(CDvw32Doc* document);
    CWnd* GetWindow() const { return m_window.get(); }

private:
    ProductStructEditorProxy() = default;
    void Show();
    CDvw32Doc* m_document = nullptr;
    std::unique_ptr<DVPaneContentWindow> m_window;
    int m_theme = 0;
};

DV_EXPORTS_END

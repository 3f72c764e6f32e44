// The kernel's editor of a drawing's variables, which the shell hosts in a pane. The editor is a
// window of the kernel's; the shell makes it, places it and tells it which document to show.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CXTPPropExchange;

// What the editor paints with. The editor starts in the system's colours; the host gives it its
// theme's, since the kernel knows theme numbers but not the looks they name.
struct VariableEditorColors {
    COLORREF Ground;
    COLORREF Text;
    COLORREF HeaderGround;
    COLORREF HeaderText;
    COLORREF Lines;
    COLORREF Note; // the line that says why the list is empty
};

class VariableEditorProxy {
public:
    static VariableEditorProxy& Instance();

    // A new editor window, a child of `parent` with the style and place given; null when the
    // window cannot be made. The caller owns the object and deletes it after its window.
    CWnd* Create(DWORD style, const RECT& rect, CWnd* parent);
    // The editor keeps no state of its own with the pane layout.
    void DoPropExchange(CWnd* editor, CXTPPropExchange* exchange);
    void OnAttachedToPane(CWnd* editor);
    void SetTheme(CWnd* editor, int theme);
    // The editor paints with these from now on.
    void SetColors(CWnd* editor, const VariableEditorColors& colors);
    // The system's colours, which a new editor paints with.
    static VariableEditorColors SystemColors();
    // The editor lists the document's variables from now on; null empties it.
    void SetDocument(CWnd* editor, CDvw32Doc* document);
    // The document the editor shows, and what it lists now: each variable's name (its
    // expression when it has none), expression and value, one line each, tab-separated.
    CDvw32Doc* GetDocument(CWnd* editor) const;
    std::vector<std::wstring> GetRows(CWnd* editor) const;

private:
    VariableEditorProxy() = default;
};

DV_EXPORTS_END

/*
 * Draws a read-only table of a drawing's variables in a child window, with one row per variable in
 * three columns: name, expression and value. The proxy singleton creates that window. Its setters
 * reach the window's fields through a dynamic_cast and then invalidate it, so each change shows at
 * the next paint. The paint code rebuilds the rows every time, as tab-separated strings that it
 * then splits back into columns. Before any read, the document pointer is checked against the
 * document manager's list of open documents.
 */
#include "DravikKernel/VariableEditor.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/NumericEdit.h"

#include <algorithm>
#include <cwchar>

namespace {

// The stand-in's editor lists the variables as they are each time it paints, so a variable
// made anywhere shows at the next paint without the editor being told.
class VariableEditorWnd : public CWnd {
public:
    // Set by SetDocument and never deleted here. It can outlive its document, so it is read only
    // through liveDocument.
    CDvw32Doc* document = nullptr;
    // Starts as the system colors at construction; SetColors replaces the whole set.
    VariableEditorColors colors = VariableEditorProxy::SystemColors();

    // The document, while it is still open: a closed one is never read.
    CDvw32Doc* liveDocument() const {
        if (document == nullptr)
            return nullptr;
        // A linear search of the open documents, run on every paint and every proxy read.
        const auto open = DocumentManager::Instance().GetDocuments();
        return std::find(open.begin(), open.end(), document) != open.end() ? document : nullptr;
    }

    // Builds each row as "name\texpression\tvalue", the form the paint loop splits on tabs.
    std::vector<std::wstring> rows() const {
        std::vector<std::wstring> result;
        CDvw32Doc* shown = liveDocument();
        if (shown == nullptr)
            return result;
        for (const Dravik::Variable& variable : shown->Cont2D()->GetVariables()) {
            wchar_t value[64];
            // Real values show up to ten significant digits: 1.0/3 becomes "0.3333333333". Other
            // types leave the value column empty.
            if (variable.type == Dravik::VarType::Real)
                std::swprintf(value, 64, L"%.10g", variable.value);
            else
                value[0] = L'\0';
            result.push_back(FORMULA::GetNameOrExpression(variable) + L"\t" + variable.expression + L"\t" +
                             value);
        }
        return result;
    }

protected:
    // Erasing is skipped (return 1) because the paint fills the whole client area itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND)
            return 1;
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, colors.Ground);
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        dc.SetBkMode(TRANSPARENT);
        // Row height is the font's text height plus 6 pixels of padding.
        const int line = dc.GetTextExtent(L"Ag", 2).cy + 6;
        // For a 500-pixel-wide client, the columns start at 6, 200 and 375. Each cell stops 4
        // pixels short of the next column, and the last stops 4 pixels short of the right edge.
        const int columns[3] = {client.left + 6, client.left + client.Width() * 2 / 5,
                                client.left + client.Width() * 3 / 4};
        const wchar_t* headings[3] = {L"Name", L"Expression", L"Value"};
        CRect header(client.left, client.top, client.right, client.top + line);
        dc.FillSolidRect(&header, colors.HeaderGround);
        dc.SetTextColor(colors.HeaderText);
        for (int i = 0; i < 3; ++i) {
            CRect cell(columns[i], header.top, i < 2 ? columns[i + 1] - 4 : client.right - 4, header.bottom);
            dc.DrawText(headings[i], -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        dc.SetTextColor(colors.Text);
        int top = header.bottom;
        const std::vector<std::wstring> listed = rows();
        if (listed.empty()) {
            CRect rest(client.left, top, client.right, client.bottom);
            dc.SetTextColor(colors.Note);
            // liveDocument is asked again to tell "no document" apart from "a document with no
            // variables".
            dc.DrawText(liveDocument() == nullptr ? L"No drawing" : L"The drawing has no variables", -1,
                        &rest, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
            return 0;
        }
        for (const std::wstring& row : listed) {
            // Rows below the client area are not drawn, and nothing scrolls.
            if (top >= client.bottom)
                break;
            std::size_t start = 0;
            for (int i = 0; i < 3; ++i) {
                // find gives npos after the last tab; the min turns that into the string's end.
                // "x\t2*y\t" yields "x", "2*y" and an empty value.
                const std::size_t end = std::min(row.find(L'\t', start), row.size());
                CRect cell(columns[i], top, i < 2 ? columns[i + 1] - 4 : client.right - 4, top + line);
                dc.DrawText(row.c_str() + start, static_cast<int>(end - start), &cell,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
                start = end + 1;
            }
            top += line;
            // A one-pixel separator on each row's last line. The old pen is selected back before
            // this pen is destroyed.
            CPen pen(PS_SOLID, 1, colors.Lines);
            CPen* old = dc.SelectObject(&pen);
            dc.MoveTo(client.left, top - 1);
            dc.LineTo(client.right, top - 1);
            dc.SelectObject(old);
        }
        return 0;
    }
};

// Yields null for any window this proxy did not create, so every proxy method then does nothing.
VariableEditorWnd* editorOf(CWnd* editor) {
    return dynamic_cast<VariableEditorWnd*>(editor);
}

} // namespace

VariableEditorProxy& VariableEditorProxy::Instance() {
    static VariableEditorProxy proxy;
    return proxy;
}

// Yields null without a created parent window. The window is deleted again if creation fails.
CWnd* VariableEditorProxy::Create(DWORD style, const RECT& rect, CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr)
        return nullptr;
    auto* window = new VariableEditorWnd;
    if (!window->Create(AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"Variables", style,
                        CRect(rect), parent, 0)) {
        delete window;
        return nullptr;
    }
    return window;
}

// The editor has no state to exchange.
void VariableEditorProxy::DoPropExchange(CWnd*, CXTPPropExchange*) {}

void VariableEditorProxy::OnAttachedToPane(CWnd* editor) {
    if (editor != nullptr && editor->m_hWnd != nullptr)
        editor->Invalidate();
}

// The theme number is ignored; only a repaint follows.
void VariableEditorProxy::SetTheme(CWnd* editor, int) {
    if (editor != nullptr && editor->m_hWnd != nullptr)
        editor->Invalidate();
}

void VariableEditorProxy::SetColors(CWnd* editor, const VariableEditorColors& colors) {
    if (VariableEditorWnd* window = editorOf(editor)) {
        window->colors = colors;
        if (window->m_hWnd != nullptr)
            window->Invalidate();
    }
}

// Read at call time, so a later change of the system colors shows only through another SetColors.
VariableEditorColors VariableEditorProxy::SystemColors() {
    return {::GetSysColor(COLOR_WINDOW),  ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_BTNFACE),
            ::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_BTNFACE),    ::GetSysColor(COLOR_GRAYTEXT)};
}

// A null document is allowed and paints as "No drawing".
void VariableEditorProxy::SetDocument(CWnd* editor, CDvw32Doc* document) {
    if (VariableEditorWnd* window = editorOf(editor)) {
        window->document = document;
        if (window->m_hWnd != nullptr)
            window->Invalidate();
    }
}

// Gives null for a document that has since closed, even though the pointer is still set.
CDvw32Doc* VariableEditorProxy::GetDocument(CWnd* editor) const {
    VariableEditorWnd* window = editorOf(editor);
    return window != nullptr ? window->liveDocument() : nullptr;
}

std::vector<std::wstring> VariableEditorProxy::GetRows(CWnd* editor) const {
    VariableEditorWnd* window = editorOf(editor);
    return window != nullptr ? window->rows() : std::vector<std::wstring>{};
}

// Document tabs of the program's own kinds (start page, tutorials): a new one made inside a
// given main frame, and one brought to the front of its main frame as document windows come.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CDocument;
class CMainFrame;
class CMDIChildWnd;
class CMultiDocTemplate;

// A new untitled document of the template, its frame made in `main` (the main window when
// null), whichever frame the application calls its main window. Null when it cannot be made.
CDocument* OpenDocumentTabIn(CMultiDocTemplate& tabs, CMainFrame* main);

// The document's frame inside `main`: the first view's frame that the main frame holds; null
// when none of its views shows there.
CMDIChildWnd* DocumentTabIn(CDocument& document, CMainFrame& main);

// Brings the tab to the front of `main`, titled by its document: maximised as the active
// document window is, or, with none active other than the tab, as the frame opens its document
// windows.
void ActivateDocumentTab(CMainFrame& main, CMDIChildWnd& tab, CDocument& document);

DV_EXPORTS_END

// Tutorial pages in document tabs: a document of its own kind whose views are embedded pages, one
// tab for each main frame that showed a tutorial, reused by the next tutorial link there.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CMultiDocTemplate;

class TutorialDocument : public CDocument {
    DECLARE_DYNCREATE(TutorialDocument)
public:
    static constexpr UINT kIconId = 1206;

    // Titled by the translation of "tutorial"; each view's frame shows the tutorial icon.
    BOOL OnNewDocument() override;
};

// The template of tutorial tabs, made and registered with the application on first use.
CMultiDocTemplate& GetTutorialTemplate();
// The template when a tutorial was shown already; null before.
CMultiDocTemplate* FindTutorialTemplate();

// At idle time: every embedded page (tutorial tabs and the main frames' help windows) whose
// navigation completed since the last time is redrawn.
void RedrawPendingTutorialViews();

DV_EXPORTS_END

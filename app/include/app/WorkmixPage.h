// The PDM system's own page in a document tab: a document without a file whose one view hosts
// the window of a page the work mix's page provider gives. One tab per main frame; it empties
// when the connection goes and fills again when it comes back.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

#include <string>
#include <unordered_set>

DV_EXPORTS_BEGIN

class DVPDMPage;

class CWorkmixPageDocument : public CDocument {
    DECLARE_DYNCREATE(CWorkmixPageDocument)
public:
    const std::wstring& GetPageCaption() const { return m_pageCaption; }
    void SetPageCaption(std::wstring caption) { m_pageCaption = std::move(caption); }

private:
    std::wstring m_pageCaption;
};

class CWorkmixPageView : public CView {
    DECLARE_DYNCREATE(CWorkmixPageView)
public:
    static constexpr UINT kFallbackIconId = 610;

    CWorkmixPageView();
    ~CWorkmixPageView() override;

    // Takes a page when it holds none and hosts its window; a PDM failure is reported and the
    // view keeps what it reached.
    void UpdatePage();
    // Destroys the page's window and the icon and lets the page go.
    void ReleasePage();

    DVPDMPage* GetPage() const { return m_page; }
    const std::wstring& GetPageName() const { return m_pageName; }
    HICON GetSmallIcon() const { return m_smallIcon; }
    HWND GetPageWindow() const { return m_pageWindow; }
    // The views that exist now.
    static const std::unordered_set<CWorkmixPageView*>& LiveViews();

    void OnDraw(CDC*) override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

private:
    void SetSmallIcon(HICON icon);

    DVPDMPage* m_page = nullptr;
    HWND m_pageWindow = nullptr;
    std::wstring m_pageName;
    HICON m_smallIcon = nullptr;
};

// The settings name a page, and the connected work mix has a page provider.
bool IsWorkmixPageAvailable();
// Opens the page in a tab of the current main frame, or brings the tab it has to the front.
void OpenWorkmixPage();
// The connection is back: every view takes a page again.
void RefreshAllWorkmixPages();
// The connection went: the views in that main frame let their pages go.
void CloseWorkmixPagesOfFrame(CWnd* mainFrame);

DV_EXPORTS_END

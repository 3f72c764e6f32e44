// The start page: a document tab of its own kind in each main frame that asked for it, shown by
// a view that hosts the managed start-page control and carries out what the person asks of it.
#pragma once

#include "app/StartPageThemes.h"

#include "DravikManagedUIProxy/StartPage.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <cstdint>

DV_EXPORTS_BEGIN

class CMainFrame;
class CMultiDocTemplate;

// No data of its own; titled by the program's string kTitleId.
class CStartPageDocument : public CDocument {
    DECLARE_DYNCREATE(CStartPageDocument)
public:
    static constexpr UINT kTitleId = 41446;
    static CString LoadTitle();
};

class CManagedStartPage : public CView,
                          public IStartPageView,
                          public DravikManagedUIProxy::IStartPageCallback {
    DECLARE_DYNCREATE(CManagedStartPage)
public:
    static constexpr UINT kIconId = 1068;
    // The first of the class library's recent-file commands and how many there are.
    static constexpr UINT kFirstRecentFileCommand = 57616;
    static constexpr int kRecentFileCommands = 16;

    std::int64_t GetControl() const { return m_control; }

    // IStartPageView
    void OnRecentFileAdded(int previousIndex) override;
    void OnRecentFileRemoved(int index) override;
    void OnRecentFilePinStateChanged(int index) override;
    void SetTheme(int theme) override;
    void SetPrototypeFolder(const std::wstring& folder, bool refresh) override;
    // The page lists again every entry of the recent-file list, in the list's order.
    void ReloadRecentItems();

    // DravikManagedUIProxy::IStartPageCallback
    void OpenRecentDocument(int index, bool closeStartPage) override;
    void RemoveRecentDocument(int index) override;
    void SetRecentDocumentPinned(int index, bool pinned) override;
    void OpenDocument(bool closeStartPage) override;
    void NewDocumentFrom(bool closeStartPage) override;
    void CreateDocumentFromPrototype(const wchar_t* prototypePath, bool closeStartPage) override;
    void SetDisplayOption(bool show) override;
    void FollowLink(const wchar_t* url) override;

    void OnDraw(CDC*) override {}
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

protected:
    int OnCreate(LPCREATESTRUCTW lpcs);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    HWND mainFrameWindow() const;
    // Closes this view's start page when asked and a drawing became active for it.
    void closeIfAsked(bool closeStartPage);

    std::int64_t m_control = 0;
};

// The start-page template once a start page was asked for; null before.
CMultiDocTemplate* FindStartPageTemplate();

// Shows the start page in the current main frame: its tab there is brought to the front, or a
// new one is opened. Null, and nothing opened, without a main frame or while it is closing.
CStartPageDocument* OpenStartPage();

DV_EXPORTS_END

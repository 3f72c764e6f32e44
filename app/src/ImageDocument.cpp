// The picture document, its template and the three ways in: made without a window for the
// kernel, shown in a document window of a main frame, or both for the open road.
#include "app/ImageDocument.h"

#include "app/Dvw32App.h"
#include "app/Logging.h"

#include "DVDiagnostics/DVLog.h"
#include "DVGC/ImageBitmap.h"
#include "DVGC/WinBMP.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/PrintBitmap.h"
#include "afx/filedialog.h"
#include "afx/mdi.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr UINT kDocumentSave = 1029;
constexpr UINT kDocumentSaveAs = 1093;
constexpr UINT kDocumentPrint = 1027;
// Transparent parts of a picture show this grey.
constexpr COLORREF kPictureBackground = RGB(125, 125, 125);
constexpr DWORD kFrameStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

std::mutex g_templateLock;
CMultiDocTemplate* g_template = nullptr;
// Without an application nobody owns the template; it is kept here instead.
std::unique_ptr<CMultiDocTemplate> g_unowned;

UINT templateResourceId() {
    const CDvw32App* app = GetDvw32App();
    return app != nullptr ? app->GetDocTemplateResourceId() : 0;
}

void tellSaveFailed(const CString& path) {
    CString text;
    text.Format(Dravik::I18n::Translate(L"Cannot save the picture \"%s\".").c_str(), path.GetString());
    DVMessageBox::Show(text.GetString(), MB_ICONWARNING | MB_OK);
}

} // namespace

IMPLEMENT_DYNAMIC(CImageDoc, CDocument)
IMPLEMENT_DYNCREATE(CDibDoc, CImageDoc)

BEGIN_MESSAGE_MAP(CDibDoc, CImageDoc)
ON_COMMAND(kDocumentSave, &CDibDoc::OnDocumentSave)
ON_COMMAND(kDocumentSaveAs, &CDibDoc::OnDocumentSaveAs)
ON_COMMAND(kDocumentPrint, &CDibDoc::OnDocumentPrint)
END_MESSAGE_MAP()

CDibDoc::~CDibDoc() {
    if (m_bitmap)
        m_bitmap->DeleteObject();
}

CSize CDibDoc::GetImageSize() const {
    BITMAP info{};
    if (!m_bitmap || m_bitmap->GetBitmap(&info) == 0)
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
}

BOOL CDibDoc::OnOpenDocument(LPCWSTR lpszPathName) {
    const std::wstring path = lpszPathName != nullptr ? lpszPathName : L"";
    DVLog_WriteW(DVLogProgress, L"Opening DIB document \"%ls\"...", path.c_str());
    BeginWaitCursor();
    HBITMAP picture = Dravik::CreateImageBitmap(path, kPictureBackground);
    // The reason stays for the open road, which tells the person.
    const Dravik::ImageFault fault = Dravik::GetLastImageFault();
    EndWaitCursor();
    if (picture == nullptr) {
        DVLog_WriteW(DVLogOptionalFailure, L"\"%ls\" is not a picture that can be shown (%d)", path.c_str(),
                     static_cast<int>(fault));
        return FALSE;
    }
    if (m_bitmap)
        m_bitmap->DeleteObject();
    m_bitmap = std::make_unique<CBitmap>();
    m_bitmap->Attach(picture);
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CDibDoc::saveTo(const CString& path) {
    CWinBMP picture;
    if (!picture.Create(m_bitmap ? static_cast<HBITMAP>(*m_bitmap) : nullptr, nullptr, 0, 0) ||
        !picture.Save(path.IsEmpty() ? nullptr : path.GetString())) {
        DVLog_WriteW(DVLogOptionalFailure, L"Saving the picture \"%ls\" failed", path.GetString());
        tellSaveFailed(path.IsEmpty() ? GetTitle() : path);
        return false;
    }
    SetModifiedFlag(FALSE);
    return true;
}

void CDibDoc::OnDocumentSave() {
    saveTo(GetPathName());
}

void CDibDoc::OnDocumentSaveAs() {
    CFileDialog dialog(
        FALSE, nullptr, GetPathName().GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
        Dravik::I18n::Translate(L"Pictures (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff)|*.png;*.jpg;*.jpeg;"
                                L"*.bmp;*.tif;*.tiff||")
            .c_str());
    if (dialog.DoModal() != IDOK)
        return;
    const CString chosen = dialog.GetPathName();
    if (saveTo(chosen)) {
        SetPathName(chosen, FALSE);
        SetTitle(chosen);
    }
}

std::shared_ptr<CWinBMP> CDibDoc::GetPrintPicture() const {
    auto picture = std::make_shared<CWinBMP>();
    if (!picture->Create(m_bitmap ? static_cast<HBITMAP>(*m_bitmap) : nullptr, nullptr, 0, 0))
        picture->Release();
    return picture;
}

// The kernel prints the picture; a document without one hands it an empty picture.
void CDibDoc::OnDocumentPrint() {
    print_bitmap(GetPrintPicture(), std::wstring(GetTitle().GetString()));
}

CMultiDocTemplate* GetImageDocTemplate() {
    std::lock_guard lock(g_templateLock);
    CWinApp* app = AfxGetApp();
    // A template registered with an application ends with it: the one made for an earlier
    // application (a test's) is known by its absence from this one's list.
    if (app != nullptr && g_template != nullptr && app->m_pDocManager != nullptr &&
        std::ranges::find(app->m_pDocManager->templates(), g_template) !=
            app->m_pDocManager->templates().end())
        return g_template;
    if (app == nullptr && g_unowned)
        return g_unowned.get();
    g_template = new CMultiDocTemplate(templateResourceId(), RUNTIME_CLASS(CDibDoc),
                                       RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CImageView));
    if (app != nullptr)
        app->AddDocTemplate(g_template);
    else
        g_unowned.reset(g_template);
    return g_template;
}

CDocument* CreateImageDocument(const wchar_t* path) {
    CDocument* document = GetImageDocTemplate()->CreateNewDocument();
    if (document == nullptr)
        return nullptr;
    if (!document->OnOpenDocument(path)) {
        delete document;
        return nullptr;
    }
    // The path is the file a later Save writes; the title names it in full.
    document->SetPathName(path, FALSE);
    document->SetTitle(path);
    return document;
}

bool ShowImageDocument(CDocument* document, const wchar_t* title, CMDIFrameWnd* mainFrame, bool activate) {
    if (mainFrame == nullptr)
        mainFrame = GetMainFrame();
    if (mainFrame == nullptr || document == nullptr)
        return false;
    auto* frame = static_cast<CMDIChildWnd*>(RUNTIME_CLASS(CMDIChildWnd)->CreateObject());
    const auto* picture = dynamic_cast<const CImageDoc*>(document);
    const CSize image = picture != nullptr ? picture->GetImageSize() : CSize(0, 0);
    const int frameWidth = image.cx + 4 + 2 * ::GetSystemMetrics(SM_CXFRAME);
    const int frameHeight =
        image.cy + ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + 4;
    CRect client;
    mainFrame->GetClientRect(&client);

    BOOL maximised = FALSE;
    CMDIChildWnd* active = mainFrame->MDIGetActive(&maximised);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CImageView);
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = document->GetDocTemplate();
    const DWORD style = kFrameStyle | (active != nullptr && maximised ? WS_MAXIMIZE : 0);
    // The document is the caller's whatever becomes of the frame.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    const BOOL loaded = frame->LoadFrame(templateResourceId(), style, mainFrame, &context);
    document->m_bAutoDelete = autoDelete;
    if (!loaded)
        return false;

    // A small picture gets a frame just around it, a large one no more than the main frame holds.
    if (!frame->IsZoomed()) {
        CRect placed;
        frame->GetWindowRect(&placed);
        if (CWnd* parent = frame->GetParent())
            parent->ScreenToClient(&placed);
        const int right = std::min(frameWidth, client.Width());
        const int bottom = std::min(frameHeight, client.Height());
        frame->MoveWindow(0, placed.top, right, std::max(0, bottom - static_cast<int>(placed.top)));
    }

    // The caption stays the title given, whatever the frame later makes of its own.
    frame->m_strTitle = title != nullptr ? CString(title) : document->GetTitle();
    frame->SetWindowText(frame->m_strTitle);
    if (auto* view = dynamic_cast<CView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST))) {
        frame->SetActiveView(view, TRUE);
        view->OnInitialUpdate();
    }
    if (active != nullptr) {
        mainFrame->MDIActivate(active);
        if (!activate)
            return true;
    }
    mainFrame->MDIActivate(frame);
    return true;
}

CDocument* OpenImageDocument(const wchar_t* path, const wchar_t* title, CMDIFrameWnd* mainFrame,
                             bool activate) {
    CDocument* document = CreateImageDocument(path);
    if (document != nullptr && !ShowImageDocument(document, title, mainFrame, activate)) {
        // Nothing would ever show or close a document left without a window.
        delete document;
        return nullptr;
    }
    return document;
}

/*
 * Connects a multi-document template to the Dravik document manager singleton, and adds free
 * helpers that open more windows on a document. The first template made through Create becomes the
 * manager's template, and it is cleared again when that template is destroyed. OpenDocumentFile
 * does one of three things: it makes a new hidden document, reuses a document the manager already
 * holds for the path, or has the manager open the file. It then either builds a frame through
 * ShowDocument or activates the frame the document already has. A list of main frames marked as
 * closing blocks new frames while that window goes away. Each frame creation clears the document's
 * auto-delete flag around the call, so a frame that fails to build cannot delete the document.
 */
#include "DravikKernel/DocTemplate.h"

#include "DravikKernel/DocumentManager.h"

#include "DVDiagnostics/DVLog.h"
#include "afx/app.h"
#include "afx/frame.h"
#include "afx/mdi.h"
#include "pal/text.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDVDocTemplate, CMultiDocTemplate)

CDVDocTemplate::CDVDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                               CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// Only the first template made here is registered with the manager. Later ones are still returned,
// but the manager keeps pointing at the first.
CDVDocTemplate* CDVDocTemplate::Create(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass) {
    auto* made = new CDVDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass);
    auto& manager = Dravik::DocumentManager::Instance();
    if (!manager.GetDocTemplate())
        manager.SetDocTemplate(made);
    return made;
}

// The manager's pointer is cleared only if it points at this template, so destroying any other
// template leaves the registration alone.
CDVDocTemplate::~CDVDocTemplate() {
    auto& manager = Dravik::DocumentManager::Instance();
    if (manager.GetDocTemplate() == this)
        manager.SetDocTemplate(nullptr);
}

CDVDocTemplate* CDVDocTemplate::AutoMainFrame::FindDocTemplate() {
    return Dravik::DocumentManager::Instance().GetDocTemplate();
}

// `opened` is true only when this call made the document. A document the manager already had is
// shown or activated, but it is never closed here if showing it fails.
CDocument* CDVDocTemplate::OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible) {
    auto& manager = Dravik::DocumentManager::Instance();
    std::wstring error;
    CDvw32Doc* document = nullptr;
    bool opened = false;
    // A null or empty path makes a new untitled document with hidden added to the default flags,
    // instead of opening a file.
    if (lpszPathName == nullptr || *lpszPathName == 0) {
        DocInitParams params = Dravik::DocumentManager::GetDefaultInitParams();
        params.flags |= DocInitParams::kCreateNew | DocInitParams::kHidden;
        document = manager.OpenDocumentFile({}, params, &error);
        opened = document != nullptr;
    } else {
        document = manager.FindDocument(lpszPathName);
        if (!document) {
            document = manager.OpenDocument(lpszPathName, &error);
            opened = document != nullptr;
        }
    }
    if (!document) {
        DVLog_Write(DVLogOptionalFailure, "%s", pal::text::toUtf8(error).c_str());
        return nullptr;
    }
    // In recovery mode a trailing ".err" in any letter case is dropped from the path, and the
    // document is marked modified. For example, "x.ERR" (5 characters) becomes "x", while a bare
    // ".err" (4 characters) is kept unchanged.
    if (opened && m_bRecovery) {
        std::wstring original(document->GetPathName());
        if (original.size() > 4 && pal::text::toLower(original.substr(original.size() - 4)) == L".err")
            original.resize(original.size() - 4);
        document->SetPathName(original);
        document->SetModifiedFlag(TRUE);
    }
    // A new document, or a held one without a window, needs a frame. Otherwise the existing frame
    // is brought forward.
    if (opened || !document->FindFrame()) {
        if (!ShowDocument(document, bMakeVisible != FALSE)) {
            if (opened)
                manager.CloseDocument(document);
            return nullptr;
        }
    } else {
        ActivateDocument(document);
    }
    return document;
}

// Refuses while the application's main window is in the closing list. On success the document
// joins this template and its new frame gets its initial update. On failure the document is
// removed again and its template pointer is cleared, so it no longer refers to this template.
bool CDVDocTemplate::ShowDocument(CDvw32Doc* document, bool visible) {
    if (!document)
        return false;
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (main && IsMainFrameClosing(dynamic_cast<CFrameWnd*>(main))) {
        DVLog_Write(DVLogProgress, "No frame for \"%s\": its main window is closing",
                    pal::text::toUtf8(std::wstring(document->GetTitle())).c_str());
        return false;
    }
    AddDocument(document);
    // The frame's failure must not take the document with it: it stays the manager's.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    // The flag is restored before the result is checked, so the document's own setting governs its
    // later closes.
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        RemoveDocument(document);
        document->m_pDocTemplate = nullptr;
        return false;
    }
    InitialUpdateFrame(frame, document, visible);
    return true;
}

// An MDI child is made the active child before the frame itself is activated. A document without a
// frame is left alone.
void CDVDocTemplate::ActivateDocument(CDvw32Doc* document) {
    CFrameWnd* frame = document ? document->FindFrame() : nullptr;
    if (!frame)
        return;
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
        child->MDIActivate();
    frame->ActivateFrame();
}

// Marks a main frame as closing. The check keeps each frame in the list at most once, and null is
// ignored.
void CDVDocTemplate::AddMainFrame(CFrameWnd* frame) {
    if (frame && !IsMainFrameClosing(frame))
        closingFrames_.push_back(frame);
}

// Removes every entry for the frame; a frame not in the list leaves it unchanged.
void CDVDocTemplate::RemoveMainFrame(CFrameWnd* frame) {
    std::erase(closingFrames_, frame);
}

bool CDVDocTemplate::IsMainFrameClosing(const CFrameWnd* frame) const {
    return frame && std::find(closingFrames_.begin(), closingFrames_.end(), frame) != closingFrames_.end();
}

// Opens one more frame on a document that already has a template and a frame, passing the first
// frame as the one to copy from. Returns null if either is missing or the frame cannot be made.
CFrameWnd* new_window(CDvw32Doc* document) {
    CDocTemplate* owner = document != nullptr ? document->GetDocTemplate() : nullptr;
    CFrameWnd* first = document != nullptr ? document->FindFrame() : nullptr;
    if (owner == nullptr || first == nullptr)
        return nullptr;
    // The document must outlive a frame that fails to be made.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = owner->CreateNewFrame(document, first);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr)
        return nullptr;
    owner->InitialUpdateFrame(frame, document, TRUE);
    return frame;
}

// Returns the distinct runtime classes of the views that sit in the document's first frame. Views
// in other frames are skipped, and a document with no frame gives an empty list.
std::vector<CRuntimeClass*> GetViewClasses(CDvw32Doc* document) {
    std::vector<CRuntimeClass*> classes;
    CFrameWnd* first = document != nullptr ? document->FindFrame() : nullptr;
    if (first == nullptr)
        return classes;
    // The views the frame holds itself come first: they make the views inside them.
    for (const bool direct : {true, false}) {
        for (POSITION at = document->GetFirstViewPosition(); at != nullptr;) {
            CView* view = document->GetNextView(at);
            if (view == nullptr || view->GetParentFrame() != first || (view->GetParent() == first) != direct)
                continue;
            CRuntimeClass* kind = view->GetRuntimeClass();
            // Each class appears once, at the place of its first view. For example, a direct view
            // of A followed by nested views B and A gives {A, B}.
            if (std::find(classes.begin(), classes.end(), kind) == classes.end())
                classes.push_back(kind);
        }
    }
    return classes;
}

// Builds a new frame of the template's frame class inside the given MDI main frame. Its first view
// is made from the front of viewClasses, and the document's first frame is recorded as the current
// frame. Returns null for a missing template, a non-MDI parent, an empty class list or a failed
// load.
CFrameWnd* new_window_in(CDvw32Doc* document, CFrameWnd* mainFrame,
                         const std::vector<CRuntimeClass*>& viewClasses) {
    CDocTemplate* owner = document != nullptr ? document->GetDocTemplate() : nullptr;
    auto* parent = dynamic_cast<CMDIFrameWnd*>(mainFrame);
    if (owner == nullptr || parent == nullptr || viewClasses.empty() || owner->m_pFrameClass == nullptr)
        return nullptr;
    CObject* made = owner->m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    // An object of the wrong class is deleted here, because nothing else owns it.
    if (frame == nullptr) {
        delete made;
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentFrame = document->FindFrame();
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = viewClasses.front();
    context.m_pNewDocTemplate = owner;
    // The document must outlive a frame that fails to be made (which deletes itself).
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    // Uses the template's resource ID, and a style that adds the document title to the caption.
    const BOOL loaded =
        frame->LoadFrame(owner->m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, parent, &context);
    document->m_bAutoDelete = autoDelete;
    if (!loaded)
        return nullptr;
    owner->InitialUpdateFrame(frame, document, TRUE);
    return frame;
}

#include "docbrowser/ApplicationClipart.h"

#include "xtp/PropExchange.h"

BOOL ApplicationClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    CString key = appKey.c_str();
    PX_String(pPX, L"AppKey", key, L"");
    PX_Int(pPX, L"WindowID", windowId, -1);
    appKey = key.GetString();
    return TRUE;
}

ApplicationClipart* FindApplicationClipart(const std::wstring& appKey, int windowId) {
    for (CClipartView* view : ClipartViews())
        if (view->IsApplicationClipart()) {
            auto* application = static_cast<ApplicationClipart*>(view);
            if (application->windowId == windowId && application->appKey == appKey)
                return application;
        }
    return nullptr;
}

/*
 * Converts between framework exceptions and OLE error reporting. Process maps any exception to an
 * SCODE, and the GetErrorMessage overrides write a message truncated to the caller's buffer.
 * fillExcepInfo builds an EXCEPINFO from a caught exception. dispatchExceptionFrom turns an
 * EXCEPINFO back into a heap COleDispatchException and takes over its strings. The throw helpers
 * throw heap pointers, which catchers free with Delete.
 */
#include "afx/oleexcept.h"

#include "afx/app.h"

#include <cwchar>
#include <string>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

BOOL oleexceptCopyMessage(const std::wstring& text, LPWSTR lpszError, UINT nMaxError) {
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // nMaxError is at least 1 here, so one slot is always left for the null. For example,
    // "Automation" with nMaxError 5 copies "Auto" and then the null.
    const size_t n = text.size() < nMaxError - 1 ? text.size() : nMaxError - 1;
    std::wmemcpy(lpszError, text.data(), n);
    lpszError[n] = 0;
    return TRUE;
}

BSTR bstrOf(const CString& s) {
    // An empty string gives a null BSTR rather than an allocated empty one.
    return s.IsEmpty() ? nullptr : SysAllocStringLen(s.GetString(), static_cast<UINT>(s.GetLength()));
}

CString textOf(BSTR s) {
    // The length comes from SysStringLen, so embedded nulls are kept.
    return s ? CString(s, static_cast<int>(SysStringLen(s))) : CString();
}

} // namespace

SCODE COleException::Process(const CException* pAnyException) {
    if (const auto* ole = DYNAMIC_DOWNCAST(COleException, pAnyException))
        return ole->m_sc;
    if (const auto* dispatch = DYNAMIC_DOWNCAST(COleDispatchException, pAnyException))
        return dispatch->m_scError != S_OK ? dispatch->m_scError : DISP_E_EXCEPTION;
    if (pAnyException != nullptr && pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext)
        *pnHelpContext = 0;
    wchar_t text[64];
    // For example, E_FAIL formats as "Automation error 0x80004005".
    std::swprintf(text, 64, L"Automation error 0x%08X", static_cast<unsigned>(m_sc));
    return oleexceptCopyMessage(text, lpszError, nMaxError);
}

BOOL COleDispatchException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext)
        *pnHelpContext = m_dwHelpContext;
    return oleexceptCopyMessage(std::wstring(m_strDescription.GetString()), lpszError, nMaxError);
}

void AfxThrowOleException(SCODE sc) {
    throw new COleException(sc);
}

void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription, UINT nHelpID) {
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

namespace pal::mfc {

void fillExcepInfo(const CException* e, EXCEPINFO* info) {
    if (info == nullptr)
        return;
    *info = EXCEPINFO{};
    if (const auto* dispatch = DYNAMIC_DOWNCAST(COleDispatchException, e)) {
        info->wCode = dispatch->m_wCode;
        // EXCEPINFO carries either wCode or scode; a nonzero wCode forces scode to 0.
        info->scode = dispatch->m_wCode != 0 ? 0 : COleException::Process(e);
        info->dwHelpContext = dispatch->m_dwHelpContext;
        info->bstrDescription = bstrOf(dispatch->m_strDescription);
        info->bstrHelpFile = bstrOf(dispatch->m_strHelpFile);
        // An empty source falls back to the application name.
        info->bstrSource =
            bstrOf(dispatch->m_strSource.IsEmpty() ? CString(AfxGetAppName()) : dispatch->m_strSource);
        return;
    }
    info->scode = COleException::Process(e);
    wchar_t text[256];
    if (e != nullptr && e->GetErrorMessage(text, 256))
        info->bstrDescription = SysAllocString(text);
    info->bstrSource = bstrOf(CString(AfxGetAppName()));
}

COleDispatchException* dispatchExceptionFrom(EXCEPINFO& info) {
    // The deferred fill-in runs once and is then cleared, so the fields read below are complete
    // and a second conversion does not call it again.
    if (info.pfnDeferredFillIn != nullptr) {
        info.pfnDeferredFillIn(&info);
        info.pfnDeferredFillIn = nullptr;
    }
    auto* e = new COleDispatchException(nullptr, info.dwHelpContext, info.wCode);
    e->m_scError = info.wCode != 0 ? S_OK : info.scode;
    e->m_strDescription = textOf(info.bstrDescription);
    e->m_strSource = textOf(info.bstrSource);
    e->m_strHelpFile = textOf(info.bstrHelpFile);
    // The exception now holds copies, so the BSTRs are freed and nulled to keep a later cleanup of
    // info from freeing them twice.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
    return e;
}

} // namespace pal::mfc

/*
 * An in-memory IDataObject for OLE transfers. SetData stores format and medium pairs, GetData and
 * QueryGetData find the first stored pair that matches a request, and EnumFormatEtc lists the
 * stored formats. Only global-memory media are handed out, each as a fresh copy the caller owns.
 * Advise calls are refused, and the object deletes itself, releasing every stored medium, when its
 * last reference goes.
 */
#include "docbrowser/DataObject.h"

#include "win/com/guid.h"

#include <cstring>

IDataObject* CDataObject::Create() {
    auto* made = new CDataObject;
    IDataObject* object = nullptr;
    // The returned pointer carries the reference that QueryInterface adds; the caller releases it.
    made->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&object));
    return object;
}

CDataObject::~CDataObject() {
    for (Entry& e : entries_)
        ReleaseStgMedium(&e.medium);
}

HRESULT CDataObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr)
        return E_INVALIDARG;
    if (IsEqualIID(iid, IID_IDataObject) || IsEqualIID(iid, IID_IUnknown)) {
        AddRef();
        *object = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDataObject::AddRef() {
    return static_cast<ULONG>(++references_);
}

ULONG CDataObject::Release() {
    // The object deletes itself when the count reaches zero, so nothing may touch it after the
    // last Release.
    const LONG left = --references_;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

const STGMEDIUM* CDataObject::Find(const FORMATETC* format) const {
    // A match needs the same clipboard format and aspect and at least one shared medium type.
    // Entries are searched in the order they were set, and the first match is returned.
    for (const Entry& e : entries_)
        if (e.format.cfFormat == format->cfFormat && e.format.dwAspect == format->dwAspect &&
            (e.format.tymed & format->tymed) != 0)
            return &e.medium;
    return nullptr;
}

HRESULT CDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (format == nullptr || medium == nullptr)
        return E_INVALIDARG;
    const STGMEDIUM* stored = Find(format);
    // A stored medium of any type other than global memory is reported as an unavailable format.
    if (stored == nullptr || stored->tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    const SIZE_T size = ::GlobalSize(stored->hGlobal);
    // The caller gets its own copy of the same size and frees it, since pUnkForRelease is left
    // null.
    HGLOBAL copy = ::GlobalAlloc(GMEM_FIXED, size);
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    const void* from = ::GlobalLock(stored->hGlobal);
    void* to = ::GlobalLock(copy);
    if (size != 0 && from != nullptr && to != nullptr)
        std::memcpy(to, from, size);
    ::GlobalUnlock(copy);
    ::GlobalUnlock(stored->hGlobal);
    medium->tymed = stored->tymed;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT CDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return DV_E_FORMATETC;
}

HRESULT CDataObject::QueryGetData(FORMATETC* format) {
    return format != nullptr && Find(format) != nullptr ? S_OK : DV_E_FORMATETC;
}

HRESULT CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out != nullptr)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT CDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (format == nullptr || medium == nullptr)
        return E_INVALIDARG;
    // With release set, the object takes the caller's medium as it is and frees it in the
    // destructor.
    Entry entry{*format, *medium};
    if (!release) {
        // The caller keeps its medium: the object holds its own copy, never the caller's.
        if (medium->tymed != TYMED_HGLOBAL)
            return DV_E_TYMED;
        const SIZE_T size = ::GlobalSize(medium->hGlobal);
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        const void* from = ::GlobalLock(medium->hGlobal);
        void* to = ::GlobalLock(copy);
        if (size != 0 && from != nullptr && to != nullptr)
            std::memcpy(to, from, size);
        ::GlobalUnlock(copy);
        ::GlobalUnlock(medium->hGlobal);
        entry.medium.hGlobal = copy;
        entry.medium.pUnkForRelease = nullptr;
    }
    // Entries are appended, so setting a format again adds another entry instead of replacing the
    // first.
    entries_.push_back(entry);
    return S_OK;
}

HRESULT CDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const Entry& e : entries_)
        formats.push_back(e.format);
    // Only the get direction is listed, and the formats come in the order they were set.
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), enumerator);
}

HRESULT CDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

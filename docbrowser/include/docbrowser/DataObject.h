// A small data object in memory: the formats it was given, each with its medium, handed out as
// copies of global memory. The file clipboard puts its file lists on the clipboard through it.
#pragma once

#include "pal/visibility.h"
#include "win/ole/dataobject.h"

#include <vector>

DV_EXPORTS_BEGIN

class CDataObject final : public IDataObject {
public:
    // A new object with one reference for the caller.
    static IDataObject* Create();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    // With `release` the object owns the medium and frees it when it goes; without, it keeps a
    // copy of the global memory and the caller keeps its own (other media cannot be copied:
    // DV_E_TYMED).
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) override;

private:
    CDataObject() = default;
    ~CDataObject();
    const STGMEDIUM* Find(const FORMATETC* format) const;

    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };
    LONG references_ = 0;
    std::vector<Entry> entries_;
};

DV_EXPORTS_END

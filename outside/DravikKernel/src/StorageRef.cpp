/*
 * Opens a document for reading only, closing any earlier open and keeping its info on S_OK.
 */
#include "DravikKernel/StorageRef.h"

HRESULT StorageRef::open(const wchar_t* path, int mode) {
    close();
    if (mode != kRead)
        return E_INVALIDARG;
    DocumentFileInfo read;
    const HRESULT result = ReadDocumentFileInfo(path, &read);
    if (result == S_OK) {
        info_ = read;
        open_ = true;
    }
    return result;
}

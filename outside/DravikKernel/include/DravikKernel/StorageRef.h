// A document file opened as the kernel's storage of a document, held while the reference lives.
// What matters to its callers is the answer to opening: the file is not there, it is one of the
// kernel's documents, or it is some other file (a picture, a foreign file), which they may read
// in their own way.
#pragma once

#include "DravikKernel/DocumentFile.h"
#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003);

class StorageRef {
public:
    // How a storage is opened; a document is only ever read here.
    static constexpr int kRead = 0;

    StorageRef() = default;
    StorageRef(const StorageRef&) = delete;
    StorageRef& operator=(const StorageRef&) = delete;

    // S_OK when the file is a document of the kernel; STG_E_FILENOTFOUND for a missing file,
    // STG_E_PATHNOTFOUND for a missing folder; another failure code (DocumentFile.h's codes) for
    // a file that is no document of this program or cannot be read. An open reference is closed
    // first. Any mode but kRead fails with E_INVALIDARG.
    HRESULT open(const wchar_t* path, int mode);
    bool isOpen() const { return open_; }
    // What the open document's header says; meaningful while open.
    const DocumentFileInfo& info() const { return info_; }
    void close() { open_ = false; }

private:
    bool open_ = false;
    DocumentFileInfo info_;
};

DV_EXPORTS_END

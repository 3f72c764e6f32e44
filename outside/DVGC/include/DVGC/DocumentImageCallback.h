// Who hears that a document's picture (its icon, its preview) changed: each document keeps one
// manager, and a window showing the picture registers a callback with it for as long as it shows
// it. Either may go first: a callback whose manager went is simply told nothing more.
#pragma once

#include "pal/visibility.h"

#include <cstddef>
#include <vector>

DV_EXPORTS_BEGIN

class CDVDocumentImageCallback;

class CDVDocumentImageManager {
public:
    CDVDocumentImageManager() = default;
    CDVDocumentImageManager(const CDVDocumentImageManager&) = delete;
    CDVDocumentImageManager& operator=(const CDVDocumentImageManager&) = delete;
    ~CDVDocumentImageManager();

    // Tells every registered callback, in registration order; a callback may unregister itself
    // or others meanwhile, and those no longer registered are not told.
    void ImageChanged();
    std::size_t GetCallbackCount() const { return callbacks_.size(); }

private:
    friend class CDVDocumentImageCallback;
    void Register(CDVDocumentImageCallback* callback);
    void Unregister(CDVDocumentImageCallback* callback);
    std::vector<CDVDocumentImageCallback*> callbacks_;
};

class CDVDocumentImageCallback {
public:
    // Registers with the manager (none: hears nothing).
    explicit CDVDocumentImageCallback(CDVDocumentImageManager* manager);
    CDVDocumentImageCallback(const CDVDocumentImageCallback&) = delete;
    CDVDocumentImageCallback& operator=(const CDVDocumentImageCallback&) = delete;
    virtual ~CDVDocumentImageCallback();

    virtual void OnImageChanged() = 0;
    CDVDocumentImageManager* GetManager() const { return manager_; }

private:
    friend class CDVDocumentImageManager;
    CDVDocumentImageManager* manager_;
};

DV_EXPORTS_END

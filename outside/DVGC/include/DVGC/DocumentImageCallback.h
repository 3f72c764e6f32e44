// Who hears that a document's picture (its icon, its preview) changed: each document keeps one
// manager, and a window showing the picture registers a callback with it for as long as it shows
// it. Either may go first: a callback whose manager went is simply told nothing more. A manager
// also makes the document's icon picture into the icons tool bars take.
#pragma once

#include "pal/visibility.h"
#include "win/gdi.h"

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

    // The sides icons are made at: the bars' small and large buttons.
    static constexpr int kIconSides[] = {16, 32};
    // Makes the document's icon picture (the kernel reads it from the file) into one icon of
    // every side of kIconSides, in that order, the picture scaled to fit and centred on a clear
    // square; they replace the icons made before. False, with no icons, for a null or empty
    // picture.
    bool LoadIcon(HBITMAP picture);
    // The icons made, each of its own size; they stay the manager's.
    const std::vector<HICON>& GetIcons() const { return icons_; }

private:
    void DestroyIcons();
    friend class CDVDocumentImageCallback;
    void Register(CDVDocumentImageCallback* callback);
    void Unregister(CDVDocumentImageCallback* callback);
    std::vector<CDVDocumentImageCallback*> callbacks_;
    std::vector<HICON> icons_;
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

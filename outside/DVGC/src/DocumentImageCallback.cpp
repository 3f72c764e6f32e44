#include "DVGC/DocumentImageCallback.h"

#include <algorithm>

CDVDocumentImageManager::~CDVDocumentImageManager() {
    for (CDVDocumentImageCallback* callback : callbacks_)
        callback->manager_ = nullptr;
}

void CDVDocumentImageManager::Register(CDVDocumentImageCallback* callback) {
    callbacks_.push_back(callback);
}

void CDVDocumentImageManager::Unregister(CDVDocumentImageCallback* callback) {
    std::erase(callbacks_, callback);
}

void CDVDocumentImageManager::ImageChanged() {
    const std::vector<CDVDocumentImageCallback*> told = callbacks_;
    for (CDVDocumentImageCallback* callback : told)
        if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end())
            callback->OnImageChanged();
}

CDVDocumentImageCallback::CDVDocumentImageCallback(CDVDocumentImageManager* manager) : manager_(manager) {
    if (manager_ != nullptr)
        manager_->Register(this);
}

CDVDocumentImageCallback::~CDVDocumentImageCallback() {
    if (manager_ != nullptr)
        manager_->Unregister(this);
}

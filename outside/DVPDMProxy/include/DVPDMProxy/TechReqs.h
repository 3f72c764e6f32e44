// The standard technical requirements the PDM system keeps for every drawing to draw on: a
// drawing imports them, sends its own to them, brings its imported ones up to date and deletes
// them there. Objects are counted (Vault.h); a DVPDMHandle holds one reference for as long as it
// lives. How the vault keeps them is written in ../../FORMAT.md.
#pragma once

#include "DVPDMProxy/Vault.h"
#include "pal/visibility.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

// One standard requirement: its id in the vault and its text.
class DVPDMTechReqObjectProxy : public DVPDMRefObject {
public:
    DVPDMTechReqObjectProxy(std::wstring id, std::wstring text)
        : id_(std::move(id)), text_(std::move(text)) {}
    const std::wstring& GetId() const { return id_; }
    const std::wstring& GetText() const { return text_; }

private:
    std::wstring id_;
    std::wstring text_;
};

// A hold on a counted object: a copy adds a reference, the end of one gives it back.
template <class T> class DVPDMHandle {
public:
    DVPDMHandle() = default;
    // Takes over a reference the caller was given (a new object's first one).
    static DVPDMHandle Adopt(T* object) {
        DVPDMHandle handle;
        handle.object_ = object;
        return handle;
    }
    DVPDMHandle(const DVPDMHandle& other) : object_(other.object_) { DVPDMProxy::AddRef(object_); }
    DVPDMHandle(DVPDMHandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    DVPDMHandle& operator=(DVPDMHandle other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~DVPDMHandle() { DVPDMProxy::Release(object_); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

using DVPDMTechReqHandle = DVPDMHandle<DVPDMTechReqObjectProxy>;

// The work mix's service of standard requirements. Every operation answers nothing (none,
// false) while the work mix is not connected, and throws DVPDMExceptionProxy when the vault
// cannot be read or written or is told to fail the operation.
class DVPDMTechReqService {
public:
    // The standard requirements, in the vault's order.
    static std::vector<DVPDMTechReqHandle> GetStandardRequirements();
    // A new standard requirement of the text (its line breaks made spaces); none for an empty
    // text.
    static DVPDMTechReqHandle Export(const std::wstring& text);
    // The requirement of the id as the vault has it now; none when it is no longer there.
    static DVPDMTechReqHandle Find(const std::wstring& id);
    // Deletes the requirement of the id; false when it was not there.
    static bool Delete(const std::wstring& id);
};

DV_EXPORTS_END

// The messages the kernel's checks leave on a drawing: what is wrong and which objects it is
// about. Each check replaces its own messages whenever it runs again; a person may block an
// object, which hides every message about it until the drawing is closed.
#pragma once

#include "pal/visibility.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace Dravik {

class DravikDocument2;

// The checks that report into a container.
enum class ErrorSource : int {
    Variables = 1, // real expressions that do not evaluate
    Geometry = 2,  // elements without extent (only while the extended diagnostics are on)
};

struct ErrorMessage {
    ErrorSource source = ErrorSource::Variables;
    std::wstring text;
    // Names of the objects the message is about, the one it is mainly about first; an element
    // without a name is "#" and its position from 1.
    std::vector<std::wstring> objects;
    bool operator==(const ErrorMessage&) const = default;
};

class ContainerErrors {
public:
    explicit ContainerErrors(DravikDocument2* document) : document_(document) {}
    ~ContainerErrors();
    ContainerErrors(const ContainerErrors&) = delete;
    ContainerErrors& operator=(const ContainerErrors&) = delete;

    DravikDocument2* GetDocument() const { return document_; }

    // Puts the check's messages in place of its earlier ones. The listener hears of it only
    // when something changed; it may show the messages when one is new.
    void ReplaceMessages(ErrorSource source, std::vector<ErrorMessage> messages);
    const std::vector<ErrorMessage>& GetMessages() const { return messages_; }
    // Grows with every change of the messages or of what is blocked.
    std::uint64_t GetVersion() const { return version_; }

    // A blocked object's messages are not shown; a message that names no object is never
    // blocked.
    void BlockError(const std::wstring& object);
    bool IsBlocked(const ErrorMessage& message) const;
    // There are messages and every one is blocked.
    bool IsAllMessagesBlocked() const;
    const std::set<std::wstring>& GetBlockedObjects() const { return blocked_; }

    // Who hears of every container's changes (the diagnostics window): one for the process.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnErrorsChanged(ContainerErrors& container, bool mayShow) = 0;
        virtual void OnContainerDestroyed(ContainerErrors& container) = 0;
    };
    static void SetListener(Listener* listener);
    static Listener* GetListener();

private:
    void changed(bool mayShow);
    DravikDocument2* document_;
    std::vector<ErrorMessage> messages_;
    std::set<std::wstring> blocked_;
    std::uint64_t version_ = 0;
};

} // namespace Dravik

using Dravik::ContainerErrors;
using Dravik::ErrorMessage;
using Dravik::ErrorSource;

DV_EXPORTS_END

/*
 * Keeps a container's error messages grouped by source and tells one process-wide listener when
 * they change. ReplaceMessages swaps in a source's whole list, and BlockError hides messages by
 * the name of their first object. Each change bumps version_ before calling OnErrorsChanged, and a
 * container being destroyed reports itself to the listener.
 */
#include "DravikKernel/ContainerErrors.h"

#include <algorithm>

namespace Dravik {

namespace {
ContainerErrors::Listener* g_listener = nullptr;
} // namespace

ContainerErrors::~ContainerErrors() {
    if (g_listener != nullptr)
        g_listener->OnContainerDestroyed(*this);
}

void ContainerErrors::SetListener(Listener* listener) {
    g_listener = listener;
}

ContainerErrors::Listener* ContainerErrors::GetListener() {
    return g_listener;
}

// Messages from other sources keep their order, ahead of the new list. Nothing is signalled when
// the new list equals the old one in the same order. Otherwise mayShow is true only if some
// message was not in the old list, so a shrinking list updates quietly.
void ContainerErrors::ReplaceMessages(ErrorSource source, std::vector<ErrorMessage> messages) {
    for (ErrorMessage& message : messages)
        message.source = source;
    std::vector<ErrorMessage> kept;
    std::vector<ErrorMessage> old;
    for (ErrorMessage& message : messages_)
        (message.source == source ? old : kept).push_back(std::move(message));
    // A check that runs again with the same findings changes nothing a person would notice.
    const bool same = old == messages;
    bool anyNew = false;
    if (!same)
        for (const ErrorMessage& message : messages)
            anyNew |= std::find(old.begin(), old.end(), message) == old.end();
    kept.insert(kept.end(), std::make_move_iterator(messages.begin()),
                std::make_move_iterator(messages.end()));
    messages_ = std::move(kept);
    if (!same)
        changed(anyNew);
}

void ContainerErrors::BlockError(const std::wstring& object) {
    if (!object.empty() && blocked_.insert(object).second)
        changed(false);
}

bool ContainerErrors::IsBlocked(const ErrorMessage& message) const {
    return !message.objects.empty() && blocked_.count(message.objects.front()) != 0;
}

bool ContainerErrors::IsAllMessagesBlocked() const {
    return !messages_.empty() && std::all_of(messages_.begin(), messages_.end(),
                                             [this](const ErrorMessage& m) { return IsBlocked(m); });
}

void ContainerErrors::changed(bool mayShow) {
    ++version_;
    if (g_listener != nullptr)
        g_listener->OnErrorsChanged(*this, mayShow);
}

} // namespace Dravik

// A bounded store of runs of text and what was worked out for each (a width, a layout), that lets
// the run used longest ago go when it is full. Emptying it whole when full would make a page of
// more distinct runs than it holds lay every run out again at every paint.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace pal::gdi {

template <class T> class RunCache {
public:
    // `release` is called for each value let go (a layout's reference, say).
    explicit RunCache(size_t capacity, std::function<void(T&)> release = {})
        : capacity_(capacity == 0 ? 1 : capacity), release_(std::move(release)) {}
    ~RunCache() {
        if (release_)
            for (auto& entry : order_)
                release_(entry.second);
    }
    RunCache(const RunCache&) = delete;
    RunCache& operator=(const RunCache&) = delete;

    // The value kept for `run`, now the most recently used; null when none is.
    T* find(std::wstring_view run) {
        const auto it = index_.find(run);
        if (it == index_.end())
            return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }
    // Keeps `value` for `run` (not kept yet), letting the least recently used run go when full.
    T& add(std::wstring_view run, T value) {
        if (order_.size() >= capacity_) {
            auto& oldest = order_.back();
            if (release_)
                release_(oldest.second);
            index_.erase(std::wstring_view(oldest.first));
            order_.pop_back();
        }
        order_.emplace_front(std::wstring(run), std::move(value));
        index_.emplace(std::wstring_view(order_.front().first), order_.begin());
        return order_.front().second;
    }
    size_t size() const { return order_.size(); }
    size_t capacity() const { return capacity_; }

private:
    using Order = std::list<std::pair<std::wstring, T>>;
    size_t capacity_;
    std::function<void(T&)> release_;
    Order order_; // the most recently used first; the index's keys view these strings
    std::unordered_map<std::wstring_view, typename Order::iterator> index_;
};

} // namespace pal::gdi

#pragma once
// A client event that the game attaches handlers to on the main thread and the client raises on
// its own delivery thread. Raising copies the handler list under the lock and calls it outside,
// so a handler may attach or clear handlers without deadlocking.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace plugins {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler after those already attached; all of them run, in order.
    void Add(Handler h) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(h));
    }
    // Replaces every handler with this one (a callback property rather than an event).
    void Set(Handler h) {
        std::lock_guard lock(mutex_);
        handlers_.clear();
        if (h) handlers_.push_back(std::move(h));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }

    void Raise(Args... args) const {
        std::vector<Handler> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& h : copy)
            if (h) h(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace plugins

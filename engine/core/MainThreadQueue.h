#pragma once
// Work posted from any thread (ad network clients deliver callbacks on their own threads) and
// run on the main thread, once per frame, in posting order.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(fn));
    }
    // Runs what was posted before the call; work posted while draining waits for the next frame.
    std::vector<std::function<void()>> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(pending_, {});
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine

#pragma once
// Independent pieces of work done on a few background threads while the frames go on (a scene's
// glyph bitmaps, its decoded images), any of which the main thread can ask for at once: Need(i)
// does piece i on the calling thread when no background thread has begun it, or waits for the
// one that has. So nothing is made twice, and nothing is used before it is made.
//
// fn(i) must touch only piece i's own results and what stays unchanged while the batch lives;
// Done(i) (or Need(i) returning) makes piece i's results safe to read on the calling thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BackgroundBatch {
public:
    // Starts on up to `threads` threads (fewer for a small batch, none for an empty one).
    BackgroundBatch(size_t count, std::function<void(size_t)> fn, size_t threads);
    // Pieces already begun are finished; the rest are left undone.
    ~BackgroundBatch();
    BackgroundBatch(const BackgroundBatch&) = delete;
    BackgroundBatch& operator=(const BackgroundBatch&) = delete;

    size_t size() const { return count_; }
    bool Done(size_t i) const { return state_[i].load(std::memory_order_acquire) == kFinished; }
    bool AllDone() const { return finished_.load(std::memory_order_acquire) == count_; }
    // Returns once piece i is done.
    void Need(size_t i);
    // Returns once every piece is done, the calling thread helping.
    void Finish();

    // Background threads for a batch: a few, leaving cores to the main and render threads.
    static size_t DefaultThreads();

private:
    static constexpr uint8_t kWaiting = 0, kRunning = 1, kFinished = 2;
    // Does piece i when nobody has begun it; false when someone has.
    bool TryRun(size_t i);
    void Work();

    size_t count_;
    std::function<void(size_t)> fn_;
    std::unique_ptr<std::atomic<uint8_t>[]> state_;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> finished_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable doneSignal_;
    std::vector<std::thread> threads_;
};

}  // namespace engine

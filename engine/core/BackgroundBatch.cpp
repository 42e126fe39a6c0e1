/*
 * Shares out numbered pieces between worker threads and callers. Workers draw indices from next_,
 * while Need and Finish go straight to a piece; the state in state_ decides who runs it.
 */
#include "engine/core/BackgroundBatch.h"

#include <algorithm>

namespace engine {

BackgroundBatch::BackgroundBatch(size_t count, std::function<void(size_t)> fn, size_t threads)
    : count_(count), fn_(std::move(fn)), state_(new std::atomic<uint8_t>[count]) {
    for (size_t i = 0; i < count_; ++i) state_[i].store(kWaiting, std::memory_order_relaxed);
    // Never more threads than pieces: 3 pieces with 8 threads asked gives 3, 10 pieces with 0
    // asked gives 1, and no pieces gives none.
    const size_t n = std::min(count_, std::max<size_t>(1, threads));
    threads_.reserve(n);
    for (size_t t = 0; t < n; ++t) threads_.emplace_back([this] { Work(); });
}

BackgroundBatch::~BackgroundBatch() {
    stop_.store(true);
    for (auto& t : threads_) t.join();
}

size_t BackgroundBatch::DefaultThreads() {
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<size_t>(cores / 2, 1, 4);
}

bool BackgroundBatch::TryRun(size_t i) {
    uint8_t expected = kWaiting;
    // Only one thread can move a piece from waiting to running, so fn_ runs at most once for each.
    if (!state_[i].compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
    try {
        fn_(i);
    } catch (...) {
        // A piece that failed is done all the same, with whatever results it left: its user
        // falls back to its own path (and says why) rather than waiting for ever.
    }
    {
        // Changing the state under the mutex keeps a waiter from missing the signal between its
        // check and its sleep.
        std::lock_guard lock(mutex_);
        state_[i].store(kFinished, std::memory_order_release);
        finished_.fetch_add(1, std::memory_order_acq_rel);
    }
    doneSignal_.notify_all();
    return true;
}

void BackgroundBatch::Work() {
    for (size_t i; !stop_.load(std::memory_order_relaxed) && (i = next_.fetch_add(1)) < count_;) TryRun(i);
}

void BackgroundBatch::Need(size_t i) {
    if (Done(i) || TryRun(i)) return;
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [&] { return Done(i); });
}

void BackgroundBatch::Finish() {
    // Pieces begun elsewhere are skipped here and waited for below.
    for (size_t i = 0; i < count_; ++i) TryRun(i);
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [&] { return AllDone(); });
}

}  // namespace engine

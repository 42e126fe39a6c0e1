#include "plugins/adnetworks/SandboxTimeline.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace plugins {

namespace {
// Due times are sums of frame steps; forgive their rounding.
constexpr double kEpsilon = 1e-6;
}  // namespace

SandboxTimeline::SandboxTimeline(double timeoutSeconds) : timeout_(timeoutSeconds), thread_([this] { Run(); }) {}

SandboxTimeline::~SandboxTimeline() { Stop(); }

void SandboxTimeline::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stop_ && !thread_.joinable()) return;
        stop_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    std::vector<Item> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(items_);
    }
    // `dropped` releases the tasks' captures here, outside the lock.
}

double SandboxTimeline::now() const {
    std::lock_guard lock(mutex_);
    return BaseLocked();
}

double SandboxTimeline::BaseLocked() const {
    // Work delivered at a moment schedules relative to that moment, not to where the clock went.
    return std::this_thread::get_id() == thread_.get_id() ? deliveringAt_ : now_;
}

size_t SandboxTimeline::pendingCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void SandboxTimeline::set_errorReporter(std::function<void(const std::string&)> report) {
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

void SandboxTimeline::After(double delay, Task task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    if (stop_) return;
    items_.push_back({BaseLocked() + std::max(0.0, delay), nextOrder_++, std::move(task)});
    std::push_heap(items_.begin(), items_.end(), Later);
}

bool SandboxTimeline::Later(const Item& a, const Item& b) {
    return a.due > b.due || (a.due == b.due && a.order > b.order);
}

bool SandboxTimeline::HasDueLocked() const { return !items_.empty() && items_.front().due <= now_ + kEpsilon; }

bool SandboxTimeline::AdvanceTo(double time) {
    std::unique_lock lock(mutex_);
    if (stop_) return true;
    if (time > now_) now_ = time;
    // Nothing to do and nothing in flight: no need to wake the thread.
    if (finished_ == requested_ && !HasDueLocked()) return true;
    const uint64_t ticket = ++requested_;
    wake_.notify_one();
    return idle_.wait_for(lock, std::chrono::duration<double>(timeout_), [&] { return stop_ || finished_ >= ticket; });
}

void SandboxTimeline::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || requested_ != finished_; });
        if (stop_) return;
        const uint64_t ticket = requested_;
        while (!stop_) {
            // The earliest item, ties in scheduling order, is the heap's top.
            if (!HasDueLocked()) break;
            std::pop_heap(items_.begin(), items_.end(), Later);
            Task task = std::move(items_.back().task);
            deliveringAt_ = items_.back().due;
            items_.pop_back();
            lock.unlock();
            std::string failure;
            try {
                task();
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                failure = "unknown exception";
            }
            task = nullptr;  // its captures go before the lock is taken again
            lock.lock();
            if (!failure.empty() && report_) {
                auto report = report_;
                lock.unlock();
                report("Sandbox ad network task failed: " + failure);
                lock.lock();
            }
        }
        finished_ = std::max(finished_, ticket);
        idle_.notify_all();
    }
}

}  // namespace plugins

#pragma once
// The sandbox networks' clock and delivery thread. Work is scheduled for a time on this clock;
// AdvanceTo (called by the main thread at the start of each frame with the frame's real time)
// moves the clock on and has the delivery thread run everything that has come due, in due order
// (ties in scheduling order), including work that this scheduled for the same moment. It returns
// once the delivery thread is done, so what the callbacks posted to the main thread is drained in
// that same frame: callbacks do arrive from another thread, as from a real client, yet every run
// is repeatable. Should the delivery thread not finish within the time-out (a handler that
// blocks), AdvanceTo reports false and the rest arrives later.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plugins {

class SandboxTimeline {
public:
    using Task = std::function<void()>;

    explicit SandboxTimeline(double timeoutSeconds = 2.0);
    ~SandboxTimeline();
    SandboxTimeline(const SandboxTimeline&) = delete;
    SandboxTimeline& operator=(const SandboxTimeline&) = delete;

    // The clock; on the delivery thread, the moment the work being delivered was due.
    double now() const;
    // From any thread, `delay` seconds after now(). Work scheduled after Stop is dropped.
    void After(double delay, Task task);
    bool AdvanceTo(double time);
    // Ends the delivery thread; pending work is dropped.
    void Stop();

    std::thread::id deliveryThreadId() const { return thread_.get_id(); }
    size_t pendingCount() const;
    // Called on the delivery thread with the text of an exception that left a task.
    void set_errorReporter(std::function<void(const std::string&)> report);

private:
    struct Item {
        double due;
        uint64_t order;
        Task task;
    };
    void Run();
    // Heap order: the earliest due, ties in scheduling order, on top.
    static bool Later(const Item& a, const Item& b);
    bool HasDueLocked() const;
    double BaseLocked() const;

    const double timeout_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Item> items_;  // a heap (Later)
    double now_ = 0;
    double deliveringAt_ = 0;
    uint64_t nextOrder_ = 0;
    uint64_t requested_ = 0;
    uint64_t finished_ = 0;
    bool stop_ = false;
    std::function<void(const std::string&)> report_;
    std::thread thread_;
};

}  // namespace plugins

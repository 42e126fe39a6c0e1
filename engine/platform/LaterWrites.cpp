/*
 * Queues whole-file writes and carries them out one at a time on a worker thread started when a
 * write is added. One mutex guards the queue, the path being written and the stop flag; wake_
 * signals the worker, done_ the waiters. A path counts as busy from queueing until its write and
 * any failure callback have returned.
 */
#include "engine/platform/LaterWrites.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/Durable.h"

namespace engine::platform {

namespace {

struct Pending {
    std::string path;
    std::string data;
    std::function<void(const std::string&)> onFailure;
};

class Writer {
public:
    ~Writer() { Drain(); }

    void Add(Pending p) {
        std::unique_lock lock(mutex_);
        // A write already under way has left the queue, so a newer one for its path is added at
        // the back. A replaced entry loses its callback too, while the newer one takes over its
        // place in line.
        for (Pending& q : queue_)
            if (q.path == p.path) {
                q = std::move(p);  // still waiting: the newer whole file takes its place
                return;
            }
        queue_.push_back(std::move(p));
        if (!thread_.joinable()) {
            stop_ = false;
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void WaitFor(const std::string& path) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !Busy(path); });
    }

    // Every write done, then the thread ends (it starts again with the next write).
    void Drain() {
        std::thread t;
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return queue_.empty() && writing_.empty(); });
            stop_ = true;
            wake_.notify_all();
            t = std::move(thread_);
        }
        // Joined without the mutex, which Run must take again before it can return.
        if (t.joinable()) t.join();
    }

private:
    bool Busy(const std::string& path) const {
        if (writing_ == path) return true;
        for (const Pending& q : queue_)
            if (q.path == path) return true;
        return false;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;  // asked to stop with nothing left
            Pending p = std::move(queue_.front());
            queue_.pop_front();
            writing_ = p.path;
            // Unlocked during the disk work so Add does not wait for a sync. writing_ is already
            // set, so WaitFor still sees the path as busy.
            lock.unlock();
            std::string error;
            if (!WriteFileDurably(p.path, p.data, &error) && p.onFailure) p.onFailure(error);
            lock.lock();
            writing_.clear();
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Pending> queue_;
    std::string writing_;  // the path being written; empty when none
    bool stop_ = false;
    std::thread thread_;
};

Writer& TheWriter() {
    // Made on first use; its destructor drains the queue, so writes still pending at a normal exit
    // are carried out.
    static Writer writer;
    return writer;
}

}  // namespace

void WriteFileDurablyLater(const std::string& path, std::string data,
                           std::function<void(const std::string& error)> onFailure) {
    TheWriter().Add({path, std::move(data), std::move(onFailure)});
}

void WaitForWritesOf(const std::string& path) { TheWriter().WaitFor(path); }

void WaitForAllWrites() { TheWriter().Drain(); }

}  // namespace engine::platform

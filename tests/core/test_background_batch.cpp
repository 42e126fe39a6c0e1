// Background work the main thread can ask for at once: each piece is done exactly once, on the
// asking thread when no background thread has begun it, else by the thread that has.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/BackgroundBatch.h"

namespace enginetest {
namespace {

using engine::BackgroundBatch;

// A gate the background thread's first piece waits at until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool reached = false, open = false;
    void Pass() {
        std::unique_lock lock(m);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    void AwaitReached() {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return reached; });
    }
    void Open() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
};

TEST(BackgroundBatch, APieceAskedForIsDoneHereUnlessBegunAndEveryPieceOnce) {
    Gate gate;
    constexpr size_t kCount = 4;
    std::vector<std::atomic<int>> runs(kCount);
    std::vector<std::thread::id> where(kCount);
    const auto main = std::this_thread::get_id();
    BackgroundBatch batch(
        kCount,
        [&](size_t i) {
            where[i] = std::this_thread::get_id();
            ++runs[i];
            if (i == 0) gate.Pass();
        },
        1);
    gate.AwaitReached();  // the one background thread holds piece 0
    EXPECT_FALSE(batch.Done(0));
    batch.Need(2);  // not begun: done here, at once
    EXPECT_TRUE(batch.Done(2));
    EXPECT_EQ(where[2], main);
    EXPECT_FALSE(batch.AllDone());

    gate.Open();
    batch.Need(0);  // begun: waited for
    EXPECT_NE(where[0], main);
    batch.Finish();
    EXPECT_TRUE(batch.AllDone());
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(runs[i], 1) << i;
}

TEST(BackgroundBatch, AFailedPieceIsDoneAndAnEmptyBatchIsDoneAtOnce) {
    BackgroundBatch failing(
        3, [](size_t i) {
            if (i == 1) throw std::runtime_error("bad piece");
        },
        2);
    failing.Need(1);
    EXPECT_TRUE(failing.Done(1));
    failing.Finish();
    EXPECT_TRUE(failing.AllDone());

    BackgroundBatch empty(0, [](size_t) { FAIL(); }, 4);
    EXPECT_TRUE(empty.AllDone());
    empty.Finish();
}

}  // namespace
}  // namespace enginetest

// Writes handed to the worker thread: in order, a newer whole file replacing one not yet started,
// readers and removers of the file waiting for them, failures reported, and the game's saves
// taking that path only while saving in the background is on.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "engine/platform/Durable.h"
#include "engine/platform/FileCalls.h"
#include "engine/platform/LaterWrites.h"
#include "tests/support/TempDir.h"

namespace {

using engine::platform::FileCalls;

// The real calls, with every file sync held until Open() and each rename counted.
class GatedCalls : public FileCalls {
public:
    int Fsync(int fd) override {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        return FileCalls::Fsync(fd);
    }
    int Rename(const char* from, const char* to) override {
        renames_.fetch_add(1);
        return FileCalls::Rename(from, to);
    }
    // Returns once a sync is being held (the worker is inside a write).
    void AwaitHeldSync() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ > 0; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int renames() const { return renames_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
    std::atomic<int> renames_{0};
};

struct CallsInstalled {
    explicit CallsInstalled(FileCalls* calls) { engine::platform::SetFileCalls(calls); }
    ~CallsInstalled() {
        engine::platform::WaitForAllWrites();
        engine::platform::SetFileCalls(nullptr);
    }
};

std::string Contents(const std::string& path) {
    auto r = engine::platform::ReadFile(path);
    return r.status == engine::platform::FileRead::Status::Ok ? r.data : "<" + r.error + ">";
}

}  // namespace

TEST(LaterWrites, AReaderWaitsAndFindsTheLastVersionAndAQueuedVersionIsReplaced) {
    enginetest::TempDir dir;
    const std::string path = dir.file("SavedGame.json"), other = dir.file("prefs.json");
    GatedCalls gate;
    CallsInstalled installed(&gate);
    engine::platform::WriteFileDurablyLater(path, "first", nullptr);
    gate.AwaitHeldSync();  // "first" is being written
    engine::platform::WriteFileDurablyLater(path, "second", nullptr);
    engine::platform::WriteFileDurablyLater(other, "prefs", nullptr);
    engine::platform::WriteFileDurablyLater(path, "third", nullptr);  // takes the place of "second"
    std::string read;
    std::thread reader([&] { read = Contents(path); });
    gate.Open();
    reader.join();
    EXPECT_EQ(read, "third");
    engine::platform::WaitForAllWrites();
    EXPECT_EQ(Contents(other), "prefs");
    EXPECT_EQ(gate.renames(), 3) << "first, third and prefs; second was never written";
}

TEST(LaterWrites, StaleTemporariesAreLookedForOnlyAfterTheWritesOfTheFile) {
    enginetest::TempDir dir;
    const std::string path = dir.file("SavedGame.json");
    GatedCalls gate;
    CallsInstalled installed(&gate);
    engine::platform::WriteFileDurablyLater(path, "progress", nullptr);
    gate.AwaitHeldSync();  // its temporary file is there now, and is not stale
    int removed = -1;
    std::thread cleaner([&] { removed = engine::platform::RemoveStaleTemporaries(path); });
    gate.Open();
    cleaner.join();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(Contents(path), "progress");
}

TEST(LaterWrites, AFailedWriteIsReportedAndKeepsTheOldFile) {
    enginetest::TempDir dir;
    const std::string path = dir.file("missing-folder/SavedGame.json");
    std::vector<std::string> errors;
    std::mutex m;
    engine::platform::WriteFileDurablyLater(path, "progress", [&](const std::string& e) {
        std::lock_guard lock(m);
        errors.push_back(e);
    });
    engine::platform::WaitForAllWrites();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("temporary file"), std::string::npos) << errors[0];
    EXPECT_FALSE(engine::files::Exists(path));
}

TEST(LaterWrites, TheGameSavesInTheBackgroundOnlyWhileAskedAndDeleteWaitsForThem) {
    enginetest::TempDir dir;
    const std::string path = dir.file("SavedGame.json");
    GatedCalls gate;
    CallsInstalled installed(&gate);
    engine::files::SetSavingInBackground(true);
    std::string error;
    EXPECT_TRUE(engine::files::Save(path, "queued", &error, nullptr));  // returns with the sync still held
    gate.AwaitHeldSync();
    bool deleted = false;
    std::thread remover([&] { deleted = engine::files::Delete(path); });
    gate.Open();
    remover.join();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(engine::files::Exists(path)) << "the write finished before the file was deleted, not after";
    engine::files::SetSavingInBackground(false);

    // Off: written before the call returns, and a failure is the call's result.
    EXPECT_TRUE(engine::files::Save(path, "now", &error, nullptr));
    EXPECT_EQ(Contents(path), "now");
    bool late = false;
    EXPECT_FALSE(engine::files::Save(dir.file("missing-folder/x.json"), "x", &error,
                                     [&](const std::string&) { late = true; }));
    EXPECT_FALSE(late);
    EXPECT_FALSE(error.empty());
}

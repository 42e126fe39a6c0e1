// The durable writer against a disk that loses what was not synced (PowerLossDisk), and the
// whole-file reader's answers.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <random>
#include <string>

#include "engine/platform/Durable.h"
#include "engine/platform/FileCalls.h"
#include "tests/faults/FaultyCalls.h"
#include "tests/platform/PowerLossDisk.h"

using engine::platform::Calls;
using engine::platform::FileRead;
using platformtest::PowerLossDisk;

namespace {

const std::string kFolder = "/disk";
const std::string kPath = kFolder + "/SavedGame.json";
const std::string kOld = std::string(100, 'o') + " old progress";
const std::string kNew = std::string(150, 'n') + " new progress, longer";

using Writer = std::function<bool(const std::string& path, const std::string& data)>;

bool Durable(const std::string& path, const std::string& data) {
    return engine::platform::WriteFileDurably(path, data, nullptr);
}

// Overwrites in place: a cut leaves a short or mixed file.
bool InPlace(const std::string& path, const std::string& data) {
    int fd = Calls().Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    for (size_t done = 0; done < data.size();) {
        ssize_t n = Calls().Write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return Calls().Close(fd), false;
        done += static_cast<size_t>(n);
    }
    return Calls().Close(fd) == 0;
}

// Renames without syncing first: the name may reach the disk before the data does.
bool RenameUnsynced(const std::string& path, const std::string& data) {
    std::string tmp = path + ".tmp";
    if (!InPlace(tmp, data)) return false;
    return Calls().Rename(tmp.c_str(), path.c_str()) == 0;
}

struct CutResult {
    int cuts = 0;
    int bad = 0;
    bool newAfterSuccess = true;
};

// Cuts the power after every call of one write, and many ways of losing what was not synced.
CutResult CutEverywhere(const Writer& write) {
    CutResult r;
    std::mt19937 rng(7);
    int total = 0;
    {
        PowerLossDisk disk(kFolder);
        disk.Put("SavedGame.json", kOld);
        engine::platform::SetFileCalls(&disk);
        write(kPath, kNew);
        engine::platform::SetFileCalls(nullptr);
        total = disk.calls();
    }
    for (int stop = 1; stop <= total + 1; ++stop) {
        PowerLossDisk disk(kFolder);
        disk.Put("SavedGame.json", kOld);
        disk.StopAt(stop);
        engine::platform::SetFileCalls(&disk);
        bool ok = write(kPath, kNew);
        engine::platform::SetFileCalls(nullptr);
        for (int mode = 0; mode < 64; ++mode) {
            auto image = disk.CutImage(rng, mode);
            auto it = image.find("SavedGame.json");
            ++r.cuts;
            if (it == image.end() || (it->second != kOld && it->second != kNew)) ++r.bad;
            if (ok && it != image.end() && it->second != kNew && mode == 0) r.newAfterSuccess = false;
        }
    }
    return r;
}

}  // namespace

TEST(PowerLoss, AfterAnyCutTheFileIsTheOldOrTheNewOne) {
    CutResult r = CutEverywhere(Durable);
    std::printf("figure powerloss_cuts %d\nfigure powerloss_bad_files %d\n", r.cuts, r.bad);
    EXPECT_GT(r.cuts, 500);
    EXPECT_EQ(r.bad, 0);
    EXPECT_TRUE(r.newAfterSuccess) << "a write that reported success must survive a cut";
}

// The model is strict enough to catch the usual mistakes.
TEST(PowerLoss, TheModelCatchesWritersThatAreNotDurable) {
    EXPECT_GT(CutEverywhere(InPlace).bad, 0);
    EXPECT_GT(CutEverywhere(RenameUnsynced).bad, 0);
}

TEST(ReadFile, TellsMissingFromUnreadableFromTooLarge) {
    PowerLossDisk disk(kFolder);
    disk.Put("SavedGame.json", kOld);
    engine::platform::SetFileCalls(&disk);
    FileRead ok = engine::platform::ReadFile(kPath, 1000);
    FileRead missing = engine::platform::ReadFile(kFolder + "/none.json", 1000);
    FileRead large = engine::platform::ReadFile(kPath, 10);
    FileRead folder = engine::platform::ReadFile(kFolder, 1000);
    engine::platform::SetFileCalls(nullptr);
    EXPECT_EQ(ok.status, FileRead::Status::Ok);
    EXPECT_EQ(ok.data, kOld);
    EXPECT_EQ(missing.status, FileRead::Status::Missing);
    EXPECT_EQ(large.status, FileRead::Status::TooLarge);
    EXPECT_EQ(folder.status, FileRead::Status::Failed);
    EXPECT_NE(folder.error.find("not a regular file"), std::string::npos) << folder.error;

    // A failure on any call but the final close of a read-only file is a failed read.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        faulttest::FaultyCalls faulty;
        faulttest::ScopedCalls scope(&faulty);
        faulty.Arm(n, EIO);
        FileRead r = engine::platform::ReadFile(IRONFOLD_SOURCE_DIR "/CMakeLists.txt");
        if (faulty.failed() == "close") {
            EXPECT_EQ(r.status, FileRead::Status::Ok);
        } else {
            EXPECT_EQ(r.status, FileRead::Status::Failed) << faulty.failed();
            EXPECT_NE(r.error.find("Input/output error"), std::string::npos) << r.error;
        }
    }
}

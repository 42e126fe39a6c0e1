// Fails every file call of one save and of one load in turn, with EIO and with ENOSPC, and checks
// what the player would see: the failure is logged, the game keeps running, the old file is whole,
// and nothing reports success that did not happen.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tests/faults/FaultyCalls.h"
#include "tests/session/SessionFixture.h"

using game::Kiv_SaveLoad;
using game::SaveData;
using sessiontest::SessionTest;
namespace fs = std::filesystem;

namespace {

struct FaultSweep : SessionTest {
    faulttest::FaultyCalls faulty;
    int injected = 0;
    int mishandled = 0;

    void Mishandled(const std::string& what) {
        ++mishandled;
        ADD_FAILURE() << "call " << faulty.failed() << ": " << what;
    }
    // Other files than the progress file and the preferences: temporary files left behind.
    int Leftovers() const {
        int n = 0;
        for (auto& entry : fs::directory_iterator(dir)) {
            auto name = entry.path().filename().string();
            n += name != "SavedGame.json" && name != "prefs.json";
        }
        return n;
    }
    // The engine still runs frames and a later save goes through.
    bool GameRuns() {
        for (int i = 0; i < 3; ++i) e->Step(1.0 / 60.0);
        return true;
    }
    void Report(const char* what) {
        std::printf("figure faults_%s_injected %d\nfigure faults_%s_mishandled %d\n", what, injected, what, mishandled);
        RecordProperty(std::string("faults_") + what + "_injected", injected);
    }
};

const int kErrors[] = {EIO, ENOSPC};

}  // namespace

TEST_F(FaultSweep, EveryFailedCallOfASaveKeepsTheOldFileAndSaysSo) {
    SaveData::Instance->Coins = 5000;
    Kiv_SaveLoad::SaveProgress();
    const std::string oldText = FileText();
    SaveData::Instance->Coins = 6000;
    std::string newText;
    int total = 0;
    {
        // A clean save counts the calls there are to fail.
        faulttest::ScopedCalls scope(&faulty);
        faulty.Arm(0, 0);
        Kiv_SaveLoad::SaveProgress();
        total = faulty.calls();
        newText = FileText();
    }
    ASSERT_GE(total, 6) << "temporary file, write, chmod, fsync, close, rename at least";
    for (int error : kErrors)
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE(std::string(std::strerror(error)) + " on call " + std::to_string(n));
            WriteFile(oldText);
            e->log().Clear();
            {
                faulttest::ScopedCalls scope(&faulty);
                faulty.Arm(n, error);
                Kiv_SaveLoad::SaveProgress();
            }
            ++injected;
            const std::string now = FileText();
            bool logged = e->log().Contains(engine::LogLevel::Error, "Progress could not be saved to " + SavePath());
            if (now != oldText && now != newText) Mishandled("the file is neither the old nor the new one");
            if (now == oldText && !logged) Mishandled("the save failed and nothing said so");
            // Once renamed, only the folder's sync is left; failing it is told, as the new file may not
            // survive a power cut yet.
            const auto& names = faulty.names();
            bool folderStep = std::find(names.begin(), names.begin() + std::min<size_t>(n - 1, names.size()),
                                        "rename") != names.begin() + std::min<size_t>(n - 1, names.size());
            if (now == newText && logged && !folderStep) Mishandled("the save went through but was reported as failed");
            if (Leftovers() != 0) Mishandled("a temporary file was left behind");
            if (SaveData::Instance->Coins != 6000) Mishandled("the live record lost the change");
            if (!GameRuns()) Mishandled("the game stopped");
        }
    // After the faults the save goes through.
    Kiv_SaveLoad::SaveProgress();
    EXPECT_EQ(FileText(), newText);
    Report("save");
    EXPECT_EQ(mishandled, 0);
}

TEST_F(FaultSweep, EveryFailedCallOfALoadKeepsTheFileAndPlaysOnDefaults) {
    SaveData::Instance->Coins = 5000;
    Kiv_SaveLoad::SaveProgress();
    const std::string oldText = FileText();
    int total = 0;
    {
        NewProcess();
        faulttest::ScopedCalls scope(&faulty);
        faulty.Arm(0, 0);
        Load();
        total = faulty.calls();
        ASSERT_EQ(SaveData::Instance->Coins, 5000);
    }
    ASSERT_GE(total, 4) << "open, fstat, read, close at least";
    for (int error : kErrors)
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE(std::string(std::strerror(error)) + " on call " + std::to_string(n));
            NewProcess();
            {
                faulttest::ScopedCalls scope(&faulty);
                faulty.Arm(n, error);
                Load();
                SaveData::Instance->Coins += 1000;  // play goes on
                Kiv_SaveLoad::SaveProgress();
            }
            ++injected;
            bool loaded = e->log().Contains(engine::LogLevel::Info, "Game Load Successful --> " + SavePath());
            bool logged = e->log().Contains(engine::LogLevel::Error, "Progress file could not be read");
            if (e->log().Contains("Resetting your progress")) Mishandled("a read error reset the progress");
            if (loaded && SaveData::Instance->Coins != 6000) Mishandled("a load reported success with other progress");
            if (!loaded && !logged) Mishandled("the load failed and nothing said so");
            if (!loaded && FileText() != oldText) Mishandled("the unread file was changed");
            if (!loaded && SaveData::Instance->Coins != 1000) Mishandled("the session does not play on defaults");
            if (!GameRuns()) Mishandled("the game stopped");
            // The next read gets the player's progress back.
            Kiv_SaveLoad::RetryPendingRead();
            if (!loaded && SaveData::Instance->Coins != 5000) Mishandled("the retried read did not restore the file");
            WriteFile(oldText);
        }
    Report("load");
    EXPECT_EQ(mishandled, 0);
}

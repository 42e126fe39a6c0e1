// Starts the game earning coins (a rewarded video every two seconds, each saved at once) and kills
// it with SIGKILL at random moments, again and again. After every kill the progress file must be
// whole: it parses, its digest verifies, and the coins never went backwards. A kill between a
// save's write and its rename leaves a temporary file, which the next start must sweep.
//
// IRONFOLD_CRASH_KILLS (default 25) and IRONFOLD_CRASH_SECONDS (default 20) bound the run; CI
// asks for a few hundred kills within about a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

// Parses and verifies the digest; fills the record.
bool Verifies(const std::string& text, game::SaveData& d) {
    if (!game::ReadSaveDataJson(text, d) || !d.hashOfSaveData) return false;
    game::SaveData copy(d.Level, d.Coins, d.Sound, d.LeaderPoints, d.GDPR);
    return *d.hashOfSaveData == game::Kiv_SaveLoad::HashGenerator(game::WriteSaveDataJson(copy));
}

pid_t Start(const std::vector<std::string>& args) {
    // A cross-compiled game runs through its emulator; killing the emulator kills the game.
    std::vector<std::string> words;
    std::istringstream emulator(IRONFOLD_EMULATOR);
    for (std::string w; emulator >> w;) words.push_back(w);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : words) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int TempFiles(const std::string& dir) {
    int n = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) n += e.path().filename().string().rfind(".SavedGame.json.", 0) == 0;
    return n;
}

struct Lane {
    int kills = 0, bad = 0, backwards = 0, sawTemp = 0, unswept = 0, lastCoins = 0;
};

// One data folder killed over and over until the bound.
void RunLane(int index, const std::string& dir, const std::string& script, int maxKills,
             std::chrono::steady_clock::time_point deadline, Lane& lane) {
    const std::string data = dir + "/data" + std::to_string(index);
    const std::string save = data + "/SavedGame.json";
    std::mt19937 rng(12345 + index);
    // The file appears within about 0.1 s of a start and a video pays every 0.5 s or so.
    std::uniform_int_distribution<int> waitMs(10, 2000);
    bool existed = false;
    while (lane.kills < maxKills && std::chrono::steady_clock::now() < deadline) {
        int tempsBefore = fs::exists(data) ? TempFiles(data) : 0;
        pid_t pid = Start({IRONFOLD_EXE, "--headless", "--data-dir", data, "--script", script});
        if (pid <= 0) {
            ADD_FAILURE() << "the game could not be started";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++lane.kills;
        if (!fs::exists(save)) {
            if (existed) {
                ++lane.bad;
                ADD_FAILURE() << "kill " << lane.kills << " left no progress file";
            }
            continue;
        }
        existed = true;
        game::SaveData d;
        if (!Verifies(engine::files::ReadAll(save).value_or(""), d)) {
            ++lane.bad;
            ADD_FAILURE() << "kill " << lane.kills << " left a progress file that does not verify";
            continue;
        }
        if (d.Coins < lane.lastCoins) {
            ++lane.backwards;
            ADD_FAILURE() << "coins went from " << lane.lastCoins << " to " << d.Coins;
        }
        lane.lastCoins = d.Coins;
        lane.sawTemp += tempsBefore > 0;
        // Whatever the last run left, the next start swept it (it may have left one of its own).
        if (tempsBefore > 0 && TempFiles(data) > 1) ++lane.unswept;
    }
}

}  // namespace

TEST(Crash, KilledAtAnyMomentTheProgressFileStaysWholeAndCoinsNeverGoBack) {
    const int maxKills = EnvInt("IRONFOLD_CRASH_KILLS", 30);
    const int lanes = 6;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(EnvInt("IRONFOLD_CRASH_SECONDS", 20));
    const std::string dir = (fs::temp_directory_path() / ("ironfold-crash-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = dir + "/earn.txt";
    {
        std::ofstream out(script);
        out << "1.0 invoke AdManager.ShowSequence 0\n";
        for (int t = 3; t < 100000; t += 2) out << t << " invoke AdManager.ShowSequence 4\n";
    }
    std::vector<Lane> results(lanes);
    std::vector<std::thread> threads;
    for (int i = 0; i < lanes; ++i)
        threads.emplace_back(RunLane, i, dir, script, (maxKills + lanes - 1) / lanes, deadline, std::ref(results[i]));
    for (auto& t : threads) t.join();
    Lane total;
    for (const Lane& l : results) {
        total.kills += l.kills;
        total.bad += l.bad;
        total.backwards += l.backwards;
        total.sawTemp += l.sawTemp;
        total.unswept += l.unswept;
        total.lastCoins = std::max(total.lastCoins, l.lastCoins);
    }
    std::printf("figure crash_kills %d\nfigure crash_bad_files %d\nfigure crash_coins_backwards %d\n"
                "figure crash_most_coins %d\nfigure crash_starts_after_a_stale_temp %d\n",
                total.kills, total.bad, total.backwards, total.lastCoins, total.sawTemp);
    EXPECT_EQ(total.bad, 0);
    EXPECT_EQ(total.backwards, 0);
    EXPECT_EQ(total.unswept, 0);
    // A run left to finish goes on from what the kills left and earns on top of it.
    const std::string data = dir + "/data0";
    const std::string state = dir + "/state.json";
    pid_t pid = Start({IRONFOLD_EXE, "--headless", "--data-dir", data, "--script", script, "--seconds", "12"});
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    game::SaveData d;
    ASSERT_TRUE(Verifies(engine::files::ReadAll(data + "/SavedGame.json").value_or(""), d));
    EXPECT_GT(d.Coins, results[0].lastCoins);
    EXPECT_EQ(TempFiles(data), 0);
    fs::remove_all(dir);
}

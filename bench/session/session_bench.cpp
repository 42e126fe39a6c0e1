// Saving progress beside a plain durable write of the same bytes (write, fsync, rename, folder
// sync): what serialising, hashing and the atomic write's own steps add to the disk's cost.
// The data folder sits beside this program (a real disk, not a memory file system, where a sync
// would cost nothing); IRONFOLD_BENCH_DIR puts it elsewhere.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"
#include "game/session/Session.h"

namespace {

namespace fs = std::filesystem;
using game::Kiv_SaveLoad;
using game::SaveData;

std::string benchDir;

struct World {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::string plainPath = engine::files::Join(benchDir, "Plain.json");

    World() {
        engine->log().set_echo(false);
        engine->log().set_capture(false);
        engine->application().set_persistentDataPath(benchDir);
        game::session::ResetSession();
        game::session::BindEngine(*engine);
        // A player some way into the game.
        SaveData& d = *SaveData::Instance;
        d.Level = 9;
        d.Coins = 12000;
        d.RateUsNumber = 31;
        d.LevelPlayed = {1, 2, 3, 4, 5, 6, 7, 8};
        d.players = std::vector<game::PlayerSaveableAttributes>{{"Bolt", 0, false}, {"Hammer", 3, true}, {"Vortex", 5, true}};
    }
    ~World() { game::session::ResetSession(); }

    void Save() {
        ++SaveData::Instance->Coins;
        Kiv_SaveLoad::SaveProgress();
    }
    // The bytes a save writes, for the plain writer.
    std::string Bytes() const { return game::WriteSaveDataJson(*SaveData::Instance); }

    void PlainWrite(const std::string& bytes) const {
        const std::string tmp = plainPath + ".tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), plainPath.c_str()) != 0) {
            std::perror("plain write");
            std::abort();
        }
        int dfd = ::open(benchDir.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dfd);
        ::close(dfd);
    }
};

void SaveProgress(benchmark::State& state) {
    World w;
    for (auto _ : state) w.Save();
}
BENCHMARK(SaveProgress)->Unit(benchmark::kMicrosecond);

void PlainDurableWrite(benchmark::State& state) {
    World w;
    const std::string bytes = w.Bytes();
    for (auto _ : state) w.PlainWrite(bytes);
}
BENCHMARK(PlainDurableWrite)->Unit(benchmark::kMicrosecond);

// The part of a save that is ours alone: the digest copy, its text, the hash and the file's text.
void SerialiseAndHash(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        SaveData::Instance->hashOfSaveData = Kiv_SaveLoad::HashGenerator(Kiv_SaveLoad::SaveObjectJSON());
        benchmark::DoNotOptimize(w.Bytes());
    }
}
BENCHMARK(SerialiseAndHash)->Unit(benchmark::kMicrosecond);

void LoadProgress(benchmark::State& state) {
    World w;
    w.Save();
    for (auto _ : state) {
        SaveData::Instance = std::make_unique<SaveData>();
        Kiv_SaveLoad::LoadProgress();
    }
}
BENCHMARK(LoadProgress)->Unit(benchmark::kMicrosecond);

double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Saves and plain writes taken in turns, so both see the same disk; medians in microseconds.
void PrintFigures() {
    World w;
    const std::string bytes = w.Bytes();
    std::vector<double> ours, plain;
    for (int i = 0; i < 400; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        w.Save();
        auto t1 = std::chrono::steady_clock::now();
        w.PlainWrite(bytes);
        auto t2 = std::chrono::steady_clock::now();
        ours.push_back(Micros(t1 - t0));
        plain.push_back(Micros(t2 - t1));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double o = median(ours), p = median(plain);
    std::printf("figure save_progress %.1f us\n", o);
    std::printf("figure plain_durable_write %.1f us\n", p);
    std::printf("figure save_progress_ratio %.3f x\n", o / p);
}

}  // namespace

int main(int argc, char** argv) {
    std::string base = std::getenv("IRONFOLD_BENCH_DIR") ? std::getenv("IRONFOLD_BENCH_DIR")
                                                          : fs::absolute(argv[0]).parent_path().string();
    std::string tmpl = (fs::path(base) / "session-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    benchDir = tmpl;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures();
    std::error_code ec;
    fs::remove_all(benchDir, ec);
    return 0;
}

// Headless scene frames: how many times faster than real time each scene runs once loaded (a
// 60 Hz frame is 16.7 ms of real time), the worst frame while each scene loads, and every level's
// load with its navigation bake. GamePlay is measured on the busiest shipped level with its
// briefing skipped, so its enemies, physics and HUD run as in play. Each figure is the median of
// several fresh loads, each the median of several batches of frames, so that a shared machine's
// bursts of load move it little; the spread of the loads is printed beside it. Frame figures are
// the main thread's CPU time, with the wall clock's beside them.
// The progress file goes to a fresh folder beside this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/FrameClock.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/Navigation.h"
#include "engine/ui/UISystem.h"
#include "game/Game.h"
#include "game/session/GameManager.h"
#include "game/session/LevelCatalogue.h"
#include "game/session/Session.h"

namespace {

namespace fs = std::filesystem;

std::string dataDir;

// The level GamePlay is measured on: the one with the most placements (foes among them).
constexpr int kBusiestLevel = 14;

struct SceneWorld {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    double worstLoadFrameMs = 0;
    explicit SceneWorld(const std::string& scene) {
        e->log().set_echo(false);
        e->log().set_capture(false);
        e->application().set_persistentDataPath(dataDir);
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);  // the game's own data, wherever the bench runs
        game::session::ResetSession();
        engine::app::Options o;
        game::MakeGame().install(*e, o);
        if (scene == "GamePlay") game::GameManager::Instance().CurrentLevel = kBusiestLevel;
        e->scenes().LoadScene(scene);
        for (int i = 0; i < 120; ++i) {  // the load and its first two seconds
            auto t0 = std::chrono::steady_clock::now();
            e->Step(1.0 / 60);
            auto t1 = std::chrono::steady_clock::now();
            worstLoadFrameMs = std::max(worstLoadFrameMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        if (scene != "GamePlay") return;
        // The briefing's skip button shows after a few seconds; press it as a player would, then
        // let the level run a second before it is measured.
        bool started = false;
        for (int i = 0; i < 600 && !started; ++i) {
            e->Step(1.0 / 60);
            started = e->service<engine::UISystem>().Click("SkipBtn");
        }
        if (!started) std::fprintf(stderr, "scenes_bench: the briefing of level %d could not be skipped\n", kBusiestLevel);
        e->StepFrames(60);
    }
    ~SceneWorld() {
        e.reset();
        game::session::ResetSession();
    }
};

void SceneFrame(benchmark::State& state, const char* scene) {
    SceneWorld w(scene);
    for (auto _ : state) w.e->Step(1.0 / 60);
}
BENCHMARK_CAPTURE(SceneFrame, MainMenu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneFrame, LevelSelection, "LevelSelection")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneFrame, PlayerSelection, "PlayerSelection")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneFrame, GamePlay, "GamePlay")->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The frame figures are the main thread's CPU time (see FrameClock.h); the wall clock's figure
// is printed beside each.
void Figures(const char* scene, const char* key) {
    constexpr int kLoads = 3, kBatches = 9, kFrames = 120;
    std::vector<double> cpu, wall, worstLoad;
    for (int run = 0; run < kLoads; ++run) {
        SceneWorld w(scene);
        std::vector<double> batchCpu, batchWall;
        for (int r = 0; r < kBatches; ++r) {
            const bench::FrameTiming t = bench::TimeFrames(kFrames, [&] { w.e->Step(1.0 / 60); });
            batchCpu.push_back(t.cpu);
            batchWall.push_back(t.wall);
        }
        cpu.push_back(Median(batchCpu));
        wall.push_back(Median(batchWall));
        worstLoad.push_back(w.worstLoadFrameMs);
    }
    const double frame = Median(cpu);
    const auto [fastest, slowest] = std::minmax_element(cpu.begin(), cpu.end());
    if (std::string(scene) == "GamePlay") std::printf("# GamePlay runs level %d, in play\n", kBusiestLevel);
    std::printf("figure %s_headless_frame %.2f us\n", key, frame * 1e6);
    std::printf("figure %s_headless_realtime %.0f x\n", key, (1.0 / 60) / frame);
    std::printf("figure %s_headless_realtime_wall %.0f x\n", key, (1.0 / 60) / Median(wall));
    std::printf("# %s: %d loads from %.0f x to %.0f x\n", key, kLoads, (1.0 / 60) / *slowest, (1.0 / 60) / *fastest);
    std::printf("figure %s_headless_worst_load_frame %.2f ms\n", key, Median(worstLoad));
}

// Every level's GamePlay load as the menus start it (in the background, a prepare step a frame),
// from the request until the level has run for a second: the bake's own time as the scene logs
// it ("Navigation mesh built from ... in N ms"), the worst frame, and how long the scene's build
// stood waiting for a bake not finished by then ("... waited for: N ms", 0 when not logged).
// Headless frames follow each other at once; paced ones start every 1/60 s, as in a window.
struct LevelLoad {
    double bakeMs = -1, worstFrameMs = 0, waitedMs = 0;
};

double NumberAfter(const std::string& text, const char* marker) {
    const auto at = text.rfind(marker);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + std::strlen(marker));
}

LevelLoad LoadLevel(engine::Engine& e, int level, bool paced) {
    game::GameManager::Instance().CurrentLevel = level;
    e.log().Clear();
    // A level loaded again would take its last load's mesh: each load here bakes, as a first one does.
    e.service<engine::Navigation>().bakeCache().Clear();
    auto op = e.scenes().LoadSceneAsync("GamePlay");
    LevelLoad out;
    const auto period = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (int frame = 0, after = 0; frame < 600 && after < 60; ++frame) {
        if (paced) std::this_thread::sleep_until(next);
        const auto t0 = std::chrono::steady_clock::now();
        next = t0 + period;
        e.Step(1.0 / 60);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        out.worstFrameMs = std::max(out.worstFrameMs, ms);
        if (op->isDone) ++after;
    }
    for (const auto& entry : e.log().entries()) {
        if (entry.text.find("Navigation mesh built from") != std::string::npos) out.bakeMs = NumberAfter(entry.text, " in ");
        if (entry.text.find("Navigation mesh bake waited for: ") != std::string::npos)
            out.waitedMs = NumberAfter(entry.text, ": ");
    }
    return out;
}

void LevelLoads() {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    e->application().set_persistentDataPath(dataDir);
    game::session::ResetSession();
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    engine::app::Options o;
    game::MakeGame().install(*e, o);
    const int levels = static_cast<int>(game::LevelCatalogue::Load(*e).levels.size());
    if (levels == 0) std::fprintf(stderr, "scenes_bench: no levels in %s\n", IRONFOLD_ASSETS_DIR);
    constexpr int kRuns = 3;
    std::vector<double> bakes;
    double worstFrame = 0, worstWait = 0, worstPacedFrame = 0, worstPacedWait = 0;
    for (int level = 1; level <= levels; ++level) {
        std::vector<double> own;
        double worst = 0;
        for (int r = 0; r < kRuns; ++r) {
            const LevelLoad l = LoadLevel(*e, level, false);
            if (l.bakeMs >= 0) own.push_back(l.bakeMs);
            worst = std::max(worst, l.worstFrameMs);
            worstWait = std::max(worstWait, l.waitedMs);
        }
        const LevelLoad paced = LoadLevel(*e, level, true);
        if (paced.bakeMs >= 0) own.push_back(paced.bakeMs);
        bakes.insert(bakes.end(), own.begin(), own.end());
        std::printf("figure level_%d_load_worst_frame %.2f ms\n", level, worst);
        std::printf("figure level_%d_load_worst_frame_paced %.2f ms\n", level, paced.worstFrameMs);
        if (own.empty())
            std::printf("# level %d: no navigation mesh was built\n", level);
        else
            std::printf("figure level_%d_navmesh_bake %.0f ms\n", level, Median(own));
        worstFrame = std::max(worstFrame, worst);
        worstPacedFrame = std::max(worstPacedFrame, paced.worstFrameMs);
        worstPacedWait = std::max(worstPacedWait, paced.waitedMs);
    }
    std::printf("figure level_load_worst_frame %.2f ms\n", worstFrame);
    std::printf("figure level_load_worst_frame_paced %.2f ms\n", worstPacedFrame);
    std::printf("figure level_navmesh_wait_worst %.0f ms\n", worstWait);
    std::printf("figure level_navmesh_wait_worst_paced %.0f ms\n", worstPacedWait);
    if (!bakes.empty()) {
        std::printf("figure level_navmesh_bake_median %.0f ms\n", Median(bakes));
        std::printf("figure level_navmesh_bake_slowest %.0f ms\n", *std::max_element(bakes.begin(), bakes.end()));
    }
    e.reset();
    game::session::ResetSession();
}

}  // namespace

int main(int argc, char** argv) {
    dataDir = (fs::path(argv[0]).parent_path() / "scenes_bench_data").string();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Figures("MainMenu", "main_menu");
    Figures("LevelSelection", "level_selection");
    Figures("PlayerSelection", "player_selection");
    Figures("GamePlay", "gameplay");
    LevelLoads();
    fs::remove_all(dataDir);
    return 0;
}

// Headless scene frames: how many times faster than real time each menu scene runs once
// loaded (a 60 Hz frame is 16.7 ms of real time), the worst frame while each scene loads, and
// every level's load with its navigation bake.
// The progress file goes to a fresh folder beside this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/Game.h"
#include "game/session/GameManager.h"
#include "game/session/LevelCatalogue.h"
#include "game/session/Session.h"

namespace {

namespace fs = std::filesystem;

std::string dataDir;

struct SceneWorld {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    double worstLoadFrameMs = 0;
    explicit SceneWorld(const std::string& scene) {
        e->log().set_echo(false);
        e->log().set_capture(false);
        e->application().set_persistentDataPath(dataDir);
        game::session::ResetSession();
        engine::app::Options o;
        game::MakeGame().install(*e, o);
        e->scenes().LoadScene(scene);
        for (int i = 0; i < 120; ++i) {  // the load and its first two seconds
            auto t0 = std::chrono::steady_clock::now();
            e->Step(1.0 / 60);
            auto t1 = std::chrono::steady_clock::now();
            worstLoadFrameMs = std::max(worstLoadFrameMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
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

void Figures(const char* scene, const char* key) {
    SceneWorld w(scene);
    std::vector<double> perFrame;
    for (int r = 0; r < 15; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) w.e->Step(1.0 / 60);
        auto t1 = std::chrono::steady_clock::now();
        perFrame.push_back(std::chrono::duration<double>(t1 - t0).count() / 200);
    }
    const double frame = Median(perFrame);
    std::printf("figure %s_headless_frame %.2f us\n", key, frame * 1e6);
    std::printf("figure %s_headless_realtime %.0f x\n", key, (1.0 / 60) / frame);
    std::printf("figure %s_headless_worst_load_frame %.2f ms\n", key, w.worstLoadFrameMs);
}


// Every level's GamePlay load as the menus start it (in the background, a prepare step a frame):
// the worst frame from the request until the level has run for a second, and its navigation
// bake as the scene logs it ("Navigation mesh built from ... in N ms").
void LevelLoads() {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    e->application().set_persistentDataPath(dataDir);
    game::session::ResetSession();
    engine::app::Options o;
    game::MakeGame().install(*e, o);
    const int levels = static_cast<int>(game::LevelCatalogue::Load(*e).levels.size());
    double worstOfAll = 0, slowestBake = 0;
    for (int level = 1; level <= levels; ++level) {
        game::GameManager::Instance().CurrentLevel = level;
        e->log().Clear();
        auto op = e->scenes().LoadSceneAsync("GamePlay");
        double worst = 0;
        for (int frame = 0, after = 0; frame < 600 && after < 60; ++frame) {
            const auto t0 = std::chrono::steady_clock::now();
            e->Step(1.0 / 60);
            const auto t1 = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (op->isDone) ++after;
        }
        double bake = -1;
        for (const auto& entry : e->log().entries())
            if (auto at = entry.text.find("Navigation mesh built from"); at != std::string::npos) {
                if (auto in = entry.text.rfind(" in "); in != std::string::npos) bake = std::atof(entry.text.c_str() + in + 4);
            }
        std::printf("figure level_%d_load_worst_frame %.2f ms\n", level, worst);
        std::printf("figure level_%d_navmesh_bake %.0f ms\n", level, bake);
        worstOfAll = std::max(worstOfAll, worst);
        slowestBake = std::max(slowestBake, bake);
    }
    std::printf("figure level_load_worst_frame %.2f ms\n", worstOfAll);
    std::printf("figure level_navmesh_bake_slowest %.0f ms\n", slowestBake);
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

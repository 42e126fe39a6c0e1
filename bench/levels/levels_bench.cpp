// The busiest level, measured three ways:
// - its load, split into reading the level files, baking its navigation mesh and the frame that
//   builds and starts the scene (each the median of a few loads in this process);
// - headless play under the autopilot: game seconds per wall second on the virtual clock, from
//   the first frame of play to the win (or the level's time limit);
// - a real window (a private Xvfb with Mesa's software renderer) at 1280x720 with the autopilot
//   playing, so enemies, shots and explosions are on the screen: the median, p95 and worst frame
//   of play and the frames over 100 ms, from the game's own frame log (--frame-log), leaving out
//   the first second after the scene takes over (those are the load's frames, measured by
//   bench/window); the frames of play that held a draw back waiting for its shader (frames_held);
//   and the game's CPU time a frame, all its threads (the software renderer's too) over all the
//   run's frames, which the machine's load moves much less than the frame times.
//   The renderer keeps compiled shaders in an on-disk cache of the bench's own. The first run
//   starts with it empty, as a player's first run does, and gives the _cold_cache_ figures
//   (median, worst, over 100 ms and frames held during play, and load_frames_held: frames that
//   held a draw back in the load's second). The next run is a player's second: its worst frame
//   of play and the files it still added to the cache (_second_run_). The figures without
//   either come from runs that added nothing to the cache (see bench::RunUntilWarm).
// The busiest level is the one with the most foes (enemies and targets), ties going to the one
// with the most placements. Machine load shows in every figure, so `uptime` belongs beside them.
// IRONFOLD_BENCH_SHOTS=DIR keeps the last warm run's last frame as DIR/level_N.png.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/FrameLog.h"
#include "bench/ShaderCache.h"
#include "engine/app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/Navigation.h"
#include "game/Game.h"
#include "game/actors/LevelLayout.h"
#include "game/session/GameManager.h"
#include "game/session/LevelCatalogue.h"
#include "game/session/Session.h"
#include "tests/gfx/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLoads = 5;
constexpr double kFrame = 1.0 / 60;
constexpr double kWindowSeconds = 60;  // of real time in the window
constexpr int kWindowRuns = 2;   // with a warm shader cache
constexpr int kFillingRuns = 2;  // runs at the most that still add to the cache after the cold one
constexpr double kPlayAfterLoadMs = 1000;  // the load's own frames, left to bench/window

std::string g_dataDir;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::unique_ptr<engine::Engine> MakeEngine(const engine::app::Options& o) {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    e->application().set_persistentDataPath(g_dataDir);
    game::session::ResetSession();
    game::MakeGame().install(*e, o);
    return e;
}

bool IsFoe(const std::string& prefab) {
    return prefab == "EnemyRobot" || prefab == "EnemyCar" || prefab == "FlyingCar" || prefab == "Target";
}

struct Busiest {
    int number = 0;  // 1-based
    game::LevelCatalogue::Level level;
    int foes = 0;
};

Busiest FindBusiest(engine::Engine& e) {
    const game::LevelCatalogue catalogue = game::LevelCatalogue::Load(e);
    Busiest best;
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        const auto& level = catalogue.levels[i];
        const int foes = int(std::count_if(level.placements.begin(), level.placements.end(),
                                           [](const auto& p) { return IsFoe(p.prefab); }));
        if (best.number == 0 || foes > best.foes ||
            (foes == best.foes && level.placements.size() > best.level.placements.size()))
            best = {int(i) + 1, level, foes};
    }
    return best;
}

// Reading the catalogue (every level file, as the scene's first load step does), baking the
// level's mesh, and the frame that builds the scene once prepared.
void LoadSplit(const Busiest& b) {
    std::vector<double> parse, bake, build, whole;
    for (int run = 0; run < kLoads; ++run) {
        engine::app::Options o;
        o.level = b.number;
        auto e = MakeEngine(o);
        auto t0 = Clock::now();
        const game::LevelCatalogue catalogue = game::LevelCatalogue::Load(*e);
        parse.push_back(Ms(t0, Clock::now()));

        const auto& level = catalogue.levels.at(size_t(b.number - 1));
        const auto settings = game::layout::NavSettings(level, e->service<engine::Navigation>().defaultSettings);
        t0 = Clock::now();
        const engine::NavMeshSources sources = game::layout::NavSources(level);
        std::string error;
        auto mesh = engine::NavMesh::Build(sources, settings, &error);
        bake.push_back(Ms(t0, Clock::now()));
        if (!mesh) std::fprintf(stderr, "levels_bench: the navigation mesh was not built: %s\n", error.c_str());

        // The scene as the menus start it: prepared in the background, then built in one frame.
        const auto start = Clock::now();
        auto op = e->scenes().LoadSceneAsync("GamePlay");
        double activation = 0;
        for (int frame = 0; frame < 600 && e->scenes().activeSceneName() != "GamePlay"; ++frame) {
            const auto f0 = Clock::now();
            e->Step(kFrame);
            if (e->scenes().activeSceneName() == "GamePlay") activation = Ms(f0, Clock::now());
        }
        whole.push_back(Ms(start, Clock::now()));
        build.push_back(activation);
        e.reset();
        game::session::ResetSession();
    }
    std::printf("figure level_%d_load_parse %.2f ms\n", b.number, Median(parse));
    std::printf("figure level_%d_load_navmesh_bake %.2f ms\n", b.number, Median(bake));
    std::printf("figure level_%d_load_build_frame %.2f ms\n", b.number, Median(build));
    std::printf("figure level_%d_load_request_to_play %.2f ms\n", b.number, Median(whole));
}

// The robot the autopilot's level tests play it with.
int RobotFor(int level) { return 1 + (level - 1) % 3; }

// The autopilot plays the level headless until it ends it (won or lost) or its time is up.
void HeadlessPlay(const Busiest& b) {
    engine::app::Options o;
    o.headless = true;
    o.autopilot = true;
    o.level = b.number;
    o.robot = RobotFor(b.number);
    auto e = MakeEngine(o);
    e->scenes().LoadScene("GamePlay");
    for (int i = 0; i < 600 && e->scenes().activeSceneName() != "GamePlay"; ++i) e->Step(kFrame);
    const double limit = b.level.isTimeBased ? b.level.minutes * 60.0 + b.level.seconds : 600.0;
    const double from = e->time().realtimeSinceStartup();
    const auto t0 = Clock::now();
    long frames = 0;
    while (!e->application().quitRequested() && e->time().realtimeSinceStartup() - from < limit + 5) {
        e->Step(kFrame);
        ++frames;
    }
    const double wall = Ms(t0, Clock::now()) / 1000;
    const double game = e->time().realtimeSinceStartup() - from;
    bool won = false;
    for (const auto& entry : e->log().entries())
        if (entry.text.find("autopilot: level " + std::to_string(b.number) + " won") != std::string::npos) won = true;
    if (!won) std::fprintf(stderr, "levels_bench: the autopilot did not win level %d headless\n", b.number);
    std::printf("figure level_%d_headless_play %.1f s\n", b.number, game);
    std::printf("figure level_%d_headless_frame %.1f us\n", b.number, wall / double(std::max(frames, 1L)) * 1e6);
    std::printf("figure level_%d_headless_realtime %.0f x\n", b.number, game / std::max(wall, 1e-9));
    e.reset();
    game::session::ResetSession();
}

// The frames of play: the level's, from a second after it took over. `loadHeld` and `playHeld`
// count the frames that held a draw back waiting for its shader, in that second and after it.
struct Play {
    std::vector<double> ms;
    long loadHeld = 0;
    long playHeld = 0;
    size_t allFrames = 0;
    double cpuMs = 0;
};

void AddPlayFrames(const std::vector<bench::LoggedFrame>& frames, Play& play) {
    double sinceLoad = -1;
    for (const auto& f : frames) {
        if (f.scene != "GamePlay") {
            sinceLoad = -1;
            continue;
        }
        sinceLoad = sinceLoad < 0 ? 0 : sinceLoad + f.ms;
        if (sinceLoad >= kPlayAfterLoadMs) {
            play.ms.push_back(f.ms);
            if (f.held > 0) ++play.playHeld;
        } else if (f.held > 0) {
            ++play.loadHeld;
        }
    }
    play.allFrames += frames.size();
}

#ifdef IRONFOLD_EXE
double ChildrenCpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3 +
           (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

// One run of the level in the window with the renderer's shader cache in `cache`; nullopt when
// it failed.
std::optional<Play> WindowRun(const Busiest& b, const bench::Env& env, const std::string& cache, bool screenshot) {
    const std::string log = g_dataDir + "/frames.txt";
    fs::remove_all(g_dataDir + "/window-data");
    std::vector<std::string> argv = {IRONFOLD_EXE,  "--autopilot", "--scene",   "GamePlay",
                                     "--level",     std::to_string(b.number),  "--robot", std::to_string(RobotFor(b.number)),
                                     "--window",    "1280x720",
                                     "--seconds",   std::to_string(kWindowSeconds),
                                     "--data-dir",  g_dataDir + "/window-data", "--frame-log", log};
    if (const char* shots = std::getenv("IRONFOLD_BENCH_SHOTS"); shots && screenshot) {
        argv.push_back("--screenshot");
        argv.push_back((fs::path(shots) / ("level_" + std::to_string(b.number) + ".png")).string());
    }
    Play play;
    const double cpuBefore = ChildrenCpuMs();
    const gfxtest::ProcessResult r = gfxtest::RunProcess(argv, bench::WithShaderCache(env, cache), kWindowSeconds + 120);
    play.cpuMs = ChildrenCpuMs() - cpuBefore;
    if (r.status != 0) {
        std::fprintf(stderr, "levels_bench: the window run failed (%d): %s\n", r.status, r.output.c_str());
        return std::nullopt;
    }
    AddPlayFrames(bench::ReadFrameLog(log), play);
    return play;
}

void Merge(Play& into, const Play& run) {
    into.ms.insert(into.ms.end(), run.ms.begin(), run.ms.end());
    into.loadHeld += run.loadHeld;
    into.playHeld += run.playHeld;
    into.allFrames += run.allFrames;
    into.cpuMs += run.cpuMs;
}

// Median, p95 (with `p95`), worst and frames over 100 ms of a run's frames of play, as
// level_N_window_1280x720_PREFIXNAME figures; false when there were none.
bool PrintPlay(const Busiest& b, const std::string& prefix, Play& play, bool p95) {
    if (play.ms.empty()) {
        std::fprintf(stderr, "levels_bench: no frames of play in the window\n");
        return false;
    }
    std::vector<double>& ms = play.ms;
    std::sort(ms.begin(), ms.end());
    const long over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 100; });
    const char* p = prefix.c_str();
    std::printf("figure level_%d_window_1280x720_%sframes %zu frames\n", b.number, p, ms.size());
    std::printf("figure level_%d_window_1280x720_%sframe_median %.1f ms\n", b.number, p, ms[ms.size() / 2]);
    if (p95) std::printf("figure level_%d_window_1280x720_%sframe_p95 %.1f ms\n", b.number, p, ms[ms.size() * 95 / 100]);
    std::printf("figure level_%d_window_1280x720_%sframe_worst %.1f ms\n", b.number, p, ms.back());
    std::printf("figure level_%d_window_1280x720_%sframes_over_100ms %ld frames\n", b.number, p, over);
    std::printf("figure level_%d_window_1280x720_%sframes_held %ld frames\n", b.number, p, play.playHeld);
    return true;
}
#endif

void WindowedPlay(const Busiest& b) {
#ifndef IRONFOLD_EXE
    (void)b;
    std::fprintf(stderr, "levels_bench: built without the windowed runtime; no window figures\n");
#else
    std::string why;
    auto x = gfxtest::Xvfb::Start(&why);
    if (!x) {
        std::fprintf(stderr, "levels_bench: %s; no window figures\n", why.c_str());
        return;
    }
    const bench::Env env = {{"DISPLAY", x->display()},
                            {"SDL_AUDIODRIVER", std::string("dummy")},
                            {"SDL_VIDEODRIVER", std::nullopt},
                            {"WAYLAND_DISPLAY", std::nullopt}};
    // The cold run starts with an empty cache; the runs after it in the cache it left give the
    // second run's figures and, once a run adds nothing to it, the warm ones.
    const std::string cache = g_dataDir + "/shader-cache";
    if (!bench::FreshShaderCache(cache, &why)) {
        std::fprintf(stderr, "levels_bench: %s; no window figures\n", why.c_str());
        return;
    }
    std::optional<Play> cold = WindowRun(b, env, cache, false);
    if (!cold) return;
    if (bench::ShaderCacheFiles(cache) == 0)
        std::fprintf(stderr, "levels_bench: the renderer wrote nothing to its shader cache %s: the warm figures are cold ones\n",
                     cache.c_str());
    if (PrintPlay(b, "cold_cache_", *cold, false))
        std::printf("figure level_%d_window_1280x720_cold_cache_load_frames_held %ld frames\n", b.number, cold->loadHeld);
    std::fflush(stdout);

    const auto runs = bench::RunUntilWarm<Play>(cache, kWindowRuns, kWindowRuns + kFillingRuns,
                                                [&] { return WindowRun(b, env, cache, true); });
    if (!runs) return;
    const Play& second = runs->front().result;
    std::printf("figure level_%d_window_1280x720_second_run_frame_worst %.1f ms\n", b.number,
                second.ms.empty() ? -1 : *std::max_element(second.ms.begin(), second.ms.end()));
    std::printf("figure level_%d_window_1280x720_second_run_cache_files_added %ld files\n", b.number, runs->front().added);
    Play warm;
    int warmRuns = 0;
    for (const auto& run : *runs)
        if (run.added == 0) {
            Merge(warm, run.result);
            ++warmRuns;
        }
    if (warmRuns < kWindowRuns) {
        std::fprintf(stderr, "levels_bench: the shader cache still grew after %zu runs; no warm figures\n", runs->size() + 1);
        return;
    }
    if (!PrintPlay(b, "", warm, true)) return;
    std::printf("figure level_%d_window_1280x720_cpu_per_frame %.1f ms\n", b.number,
                warm.cpuMs / double(std::max<size_t>(warm.allFrames, 1)));
#endif
}

}  // namespace

int main(int, char** argv) {
    // Absolute: the game and its renderer are handed paths inside it.
    g_dataDir = (fs::absolute(fs::path(argv[0])).parent_path() / "levels_bench_data").string();
    fs::remove_all(g_dataDir);
    fs::create_directories(g_dataDir);
    Busiest busiest;
    {
        auto e = MakeEngine({});
        busiest = FindBusiest(*e);
        e.reset();
        game::session::ResetSession();
    }
    if (busiest.number == 0) {
        std::fprintf(stderr, "levels_bench: no levels\n");
        return 1;
    }
    std::printf("# busiest level: %d (%s), %d foes, %zu placements\n", busiest.number, busiest.level.name.c_str(),
                busiest.foes, busiest.level.placements.size());
    std::printf("figure busiest_level %d level\n", busiest.number);
    std::fflush(stdout);
    LoadSplit(busiest);
    std::fflush(stdout);
    HeadlessPlay(busiest);
    std::fflush(stdout);
    WindowedPlay(busiest);
    fs::remove_all(g_dataDir);
    return 0;
}

// The game as a player starts it, in a real X window (a private Xvfb with Mesa's software
// renderer) and offscreen: how long until the first main-menu frame is on the screen, and the
// worst frame of every scene load of a walk through the menus into level 1, a retry of it, a win
// and the next level, and back out to the main menu, from the game's own frame-time report
// (--state-out "frameTimes" "loads": the frames while a scene is on its way and the second after
// it takes over). Loads are named by scene in order: GamePlay is the first level, GamePlay_2 the
// retry, GamePlay_3 the next level, MainMenu_2 the way out.
//
// The renderer keeps compiled shaders in an on-disk cache, and a shader's first compile costs far
// more than a frame. Every run gets a cache of its own under the bench's data folder, so nothing
// left by earlier runs on this machine moves a figure:
// - cold cache (a first run): each walk starts with an empty cache.
//     {window,offscreen}_cold_cache_load_worst_frame_SCENE  the load's worst frame, ms
//     {window,offscreen}_cold_cache_load_worst_frame        the worst of them
//     {window,offscreen}_cold_cache_frames_held_SCENE       frames that held a draw back waiting
//                                                           for its shader while SCENE was up
//                                                           (what a player sees pop in)
//     {window,offscreen}_cold_cache_frames_held             the same over the whole walk
// - a player's second run: the next walk in the cache the first cold walk left. One run need not
//   fill the cache: with the renderer here the second still adds to it and compiles in its frames.
//     {window,offscreen}_second_run_load_worst_frame        the worst load frame, ms
//     {window,offscreen}_second_run_cache_files_added       what it still added to the cache
// - warm cache: walks in that cache that added nothing to it (walks that still did are left out).
//     {window,offscreen}_load_worst_frame_SCENE, {window,offscreen}_load_worst_frame
// - cold start, wall time from starting the program to its first main-menu frame that drew
//   everything (the first frame-log line that held nothing back):
//     cold_start_first_menu_frame (median) and _best with the warm cache,
//     cold_start_first_menu_frame_cold_cache (median) with an empty cache each start.
//
// Each walk figure is the worst over a few walks; machine load shows in them, so `uptime` belongs
// beside the figures. Runs from any working directory: every path it hands the game is absolute.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/FrameLog.h"
#include "bench/ShaderCache.h"
#include "tests/gfx/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using bench::Env;

constexpr int kColdWalks = 2;     // the first one's cache is then walked in until it is warm
constexpr int kWarmWalks = 2;
constexpr int kFillingWalks = 2;  // walks at the most that still add to that cache
constexpr int kColdStarts = 5;

// Times since start; the splash hands over to the main menu after 3.5 s. Level 1 is won by
// completing its three objectives from the script (the way there is not what is measured); its
// win panel is up 1.5 s later. The state lines mark the level's reloads (the retry, the next
// level) for the held-frame counts, since the frame log names only the scene and it stays
// GamePlay; each is a few frames ahead of its click so that writing the report is not one of the
// load's frames.
constexpr const char* kWalk =
    "4.0 click AcceptBtn\n"
    "4.5 click PlayBtn\n"
    "6.0 click 1\n"
    "8.0 click PlayBtn\n"
    "13.0 click PauseBtn\n"
    "13.4 state reload-1\n"
    "13.5 click PauseRetryBtn\n"
    "16.0 wait scene GamePlay 10\n"
    "18.0 invoke KivDemo.TaskComplete\n"
    "18.1 invoke KivDemo.TaskComplete\n"
    "18.2 invoke KivDemo.TaskComplete\n"
    "21.9 state reload-2\n"
    "22.0 click NextBtn\n"
    "24.0 wait scene GamePlay 10\n"
    "27.0 click PauseBtn\n"
    "27.5 click PauseExitBtn\n"
    "28.0 click ExitYesBtn\n"
    "31.0 quit\n";
constexpr const char* kReloadMarks[] = {"reload-1", "reload-2"};

// Named figures in the order they first came, each the largest over the walks.
class Figures {
public:
    void Add(const std::string& name, double value) {
        if (!values_.count(name)) order_.push_back(name);
        values_[name] = std::max(values_[name], value);
    }
    const std::vector<std::string>& order() const { return order_; }
    double operator[](const std::string& name) const { return values_.at(name); }
    double Max() const {
        double all = 0;
        for (const auto& [name, value] : values_) all = std::max(all, value);
        return all;
    }

private:
    std::map<std::string, double> values_;
    std::vector<std::string> order_;
};

// "MainMenu", then "MainMenu_2" for the second time it comes, and so on.
std::string Numbered(std::map<std::string, int>& seen, const std::string& scene) {
    const int n = ++seen[scene];
    return scene + (n > 1 ? "_" + std::to_string(n) : "");
}

std::optional<nlohmann::json> ReadJson(const std::string& path) {
    std::ifstream in(path);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Each scene load in order, with its worst frame.
std::vector<std::pair<std::string, double>> LoadFrames(const std::string& statePath) {
    std::vector<std::pair<std::string, double>> loads;
    const auto state = ReadJson(statePath);
    if (!state || !state->contains("frameTimes") || !(*state)["frameTimes"].contains("loads")) {
        std::fprintf(stderr, "window_bench: no frame-time report with loads in %s\n", statePath.c_str());
        return loads;
    }
    std::map<std::string, int> seen;
    for (const auto& load : (*state)["frameTimes"]["loads"])
        loads.push_back({Numbered(seen, load["scene"]), load["worst"].get<double>()});
    return loads;
}

// Frames that held a draw back, for each time a scene was up: a new one starts where the scene
// changes and at each reload mark (the frame the mark's report was written in).
std::vector<std::pair<std::string, long>> HeldFrames(const std::vector<bench::LoggedFrame>& frames,
                                                     std::vector<long> reloads) {
    std::sort(reloads.begin(), reloads.end());
    std::vector<std::pair<std::string, long>> held;
    std::map<std::string, int> seen;
    std::string scene;
    size_t nextReload = 0;
    for (const auto& f : frames) {
        bool reloaded = false;
        while (nextReload < reloads.size() && f.number >= reloads[nextReload]) {
            reloaded = true;
            ++nextReload;
        }
        if (held.empty() || f.scene != scene || reloaded) {
            scene = f.scene;
            held.push_back({Numbered(seen, scene), 0});
        }
        if (f.held > 0) ++held.back().second;
    }
    return held;
}

Env WindowEnv(const std::string& display) {
    return {{"DISPLAY", display},
            {"SDL_AUDIODRIVER", std::string("dummy")},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

// Wall time from starting the program to the first frame-log line that held nothing back (the
// log is written as each frame is shown). The game is asked to quit once it is seen. -1 when no
// such frame came.
double ColdStart(const std::string& dir, const Env& env) {
    const std::string log = dir + "/cold-frames.txt";
    fs::remove(log);
    fs::remove_all(dir + "/cold-data");
    const std::vector<std::string> argv = {IRONFOLD_EXE, "--scene",     "MainMenu", "--frames", "1800",
                                           "--data-dir", dir + "/cold-data", "--frame-log", log};
    std::atomic<bool> seen{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread run([&] { gfxtest::RunProcess(argv, env, 60, [&] { return seen.load(); }); });
    double ms = -1;
    std::streamoff read = 0;  // complete lines already looked at
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        std::ifstream in(log, std::ios::binary);
        in.seekg(read);
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t end;
        size_t from = 0;
        bench::LoggedFrame f;
        bool drawn = false;
        while (!drawn && (end = rest.find('\n', from)) != std::string::npos) {
            drawn = bench::ParseFrameLine(rest.substr(from, end - from), f) && f.held == 0;
            from = end + 1;
        }
        read += std::streamoff(from);
        if (drawn) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    seen = true;  // stop it either way
    run.join();
    if (ms < 0) std::fprintf(stderr, "window_bench: no main-menu frame drew everything within 30 s\n");
    return ms;
}

double Median(std::vector<double> v) {
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double Best(std::vector<double> v) {
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

struct Walked {
    Figures loads;  // worst frame, ms
    Figures held;   // frames that held a draw back
    Figures heldAll;

    void Merge(const Walked& w) {
        for (const auto& name : w.loads.order()) loads.Add(name, w.loads[name]);
        for (const auto& name : w.held.order()) held.Add(name, w.held[name]);
        for (const auto& name : w.heldAll.order()) heldAll.Add(name, w.heldAll[name]);
    }
};

// One walk with the shader cache in `cache`; nullopt when it failed.
std::optional<Walked> Walk(const char* mode, const std::string& dir, const Env& env, const std::vector<std::string>& extra,
                           const std::string& cache) {
    const std::string script = dir + "/walk.txt";
    const std::string state = dir + "/state.json";
    const std::string log = dir + "/frames.txt";
    std::ofstream(script) << kWalk;
    fs::remove_all(dir + "/data");
    fs::remove(state);
    for (const char* mark : kReloadMarks) fs::remove(dir + "/state-" + mark + ".json");
    std::vector<std::string> argv = {IRONFOLD_EXE, "--data-dir", dir + "/data", "--script", script,
                                     "--state-out", state, "--frame-log", log};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const gfxtest::ProcessResult r = gfxtest::RunProcess(argv, bench::WithShaderCache(env, cache), 120);
    if (r.status != 0) {
        std::fprintf(stderr, "window_bench: %s run failed (%d): %s\n", mode, r.status, r.output.c_str());
        return std::nullopt;
    }
    if (r.output.find("nothing to click") != std::string::npos)
        std::fprintf(stderr, "window_bench: the walk missed a button:\n%s\n", r.output.c_str());
    Walked out;
    for (auto& [load, ms] : LoadFrames(state)) out.loads.Add(load, ms);

    std::vector<long> reloads;
    for (const char* mark : kReloadMarks) {
        const auto report = ReadJson(dir + "/state-" + mark + ".json");
        if (report && report->contains("frameTimes") && (*report)["frameTimes"].contains("frames"))
            reloads.push_back((*report)["frameTimes"]["frames"].get<long>());
        else
            std::fprintf(stderr, "window_bench: no frame count at the %s mark; its frames count with the scene before\n", mark);
    }
    long all = 0;
    for (auto& [scene, frames] : HeldFrames(bench::ReadFrameLog(log), reloads)) {
        out.held.Add(scene, double(frames));
        all += frames;
    }
    out.heldAll.Add("all", double(all));
    // The game's own count, where it gives one, must agree with the log's.
    if (const auto report = ReadJson(state); report && report->contains("frameTimes") &&
                                             (*report)["frameTimes"].contains("framesHeldBack")) {
        const long reported = (*report)["frameTimes"]["framesHeldBack"].get<long>();
        if (reported != all)
            std::fprintf(stderr, "window_bench: the frame log has %ld frames that held draws back, the report %ld\n", all,
                         reported);
    }
    return out;
}

void PrintLoads(const std::string& prefix, const Figures& loads) {
    for (const std::string& load : loads.order())
        std::printf("figure %s_load_worst_frame_%s %.1f ms\n", prefix.c_str(), load.c_str(), loads[load]);
    std::printf("figure %s_load_worst_frame %.1f ms\n", prefix.c_str(), loads.Max());
}

// The cold walks, each in an empty cache, then the first one's cache walked in until it is warm
// (see bench::RunUntilWarm): the first of those is a player's second run. The warm cache is left
// in `warmCache` for the cold starts; empty when the walks failed.
void Walks(const char* mode, const std::string& dir, const Env& env, const std::vector<std::string>& extra,
           std::string* warmCache = nullptr) {
    std::string why;
    const std::string primed = dir + "/cache/" + mode + "-warm";
    Walked cold;
    for (int w = 0; w < kColdWalks; ++w) {
        const std::string cache = w == 0 ? primed : dir + "/cache/" + mode + "-cold";
        if (!bench::FreshShaderCache(cache, &why)) {
            std::fprintf(stderr, "window_bench: %s\n", why.c_str());
            return;
        }
        const auto walked = Walk(mode, dir, env, extra, cache);
        if (!walked) return;
        cold.Merge(*walked);
    }
    if (bench::ShaderCacheFiles(primed) == 0)
        std::fprintf(stderr, "window_bench: the renderer wrote nothing to its shader cache %s: the warm figures are cold ones\n",
                     primed.c_str());
    const std::string coldPrefix = std::string(mode) + "_cold_cache";
    PrintLoads(coldPrefix, cold.loads);
    for (const std::string& scene : cold.held.order())
        std::printf("figure %s_frames_held_%s %.0f frames\n", coldPrefix.c_str(), scene.c_str(), cold.held[scene]);
    std::printf("figure %s_frames_held %.0f frames\n", coldPrefix.c_str(), cold.heldAll.Max());
    std::fflush(stdout);

    const auto runs = bench::RunUntilWarm<Walked>(primed, kWarmWalks, kWarmWalks + kFillingWalks,
                                                  [&] { return Walk(mode, dir, env, extra, primed); });
    if (!runs) return;
    std::printf("figure %s_second_run_load_worst_frame %.1f ms\n", mode, runs->front().result.loads.Max());
    std::printf("figure %s_second_run_cache_files_added %ld files\n", mode, runs->front().added);
    Walked warm;
    int warmWalks = 0;
    for (const auto& run : *runs)
        if (run.added == 0) {
            warm.Merge(run.result);
            ++warmWalks;
        }
    if (warmWalks < kWarmWalks) {
        std::fprintf(stderr, "window_bench: %s: the shader cache still grew after %zu walks; no warm figures\n", mode,
                     runs->size() + 1);
        return;
    }
    PrintLoads(mode, warm.loads);
    std::fflush(stdout);
    if (warmCache) *warmCache = primed;
}

}  // namespace

int main(int, char** argv) {
    // Absolute: the game is handed these paths and must find them whatever folder it runs in.
    const std::string dir = (fs::absolute(fs::path(argv[0])).parent_path() / "window_bench_data").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string why;
    auto x = gfxtest::Xvfb::Start(&why);
    if (!x) {
        std::fprintf(stderr, "window_bench: %s; only the offscreen figures\n", why.c_str());
    } else {
        const Env env = WindowEnv(x->display());
        std::string warmCache;
        Walks("window", dir, env, {}, &warmCache);
        if (!warmCache.empty()) {
            std::vector<double> warm;
            for (int i = 0; i < kColdStarts; ++i) warm.push_back(ColdStart(dir, bench::WithShaderCache(env, warmCache)));
            std::printf("figure cold_start_first_menu_frame %.1f ms\n", Median(warm));
            std::printf("figure cold_start_first_menu_frame_best %.1f ms\n", Best(warm));
        }
        std::vector<double> cold;
        const std::string empty = dir + "/cache/start-cold";
        for (int i = 0; i < kColdStarts; ++i) {
            if (!bench::FreshShaderCache(empty, &why)) {
                std::fprintf(stderr, "window_bench: %s\n", why.c_str());
                break;
            }
            cold.push_back(ColdStart(dir, bench::WithShaderCache(env, empty)));
        }
        std::printf("figure cold_start_first_menu_frame_cold_cache %.1f ms\n", Median(cold));
        std::fflush(stdout);
    }
    const Env offscreen = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_AUDIODRIVER", std::string("dummy")}};
    Walks("offscreen", dir, offscreen, {"--offscreen"});
    fs::remove_all(dir);
    return 0;
}

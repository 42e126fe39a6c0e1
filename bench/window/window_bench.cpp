// The game as a player starts it, in a real X window (a private Xvfb with Mesa's software
// renderer) and offscreen: how long until the first main-menu frame is on the screen, and the
// worst frame of every scene load of a walk through the menus into level 1, a retry of it, a win
// and the next level, and back out to the main menu, from the game's own frame-time report
// (--state-out "frameTimes" "loads": the frames while a scene is on its way and the second after
// it takes over). Loads are named by scene in order: GamePlay is the first level, GamePlay_2 the
// retry, GamePlay_3 the next level, MainMenu_2 the way out.
//
// Each figure is the worst over a few walks; machine load shows in them, so `uptime` belongs
// beside the figures. Runs from any working directory: every path it hands the game is absolute.
#include <algorithm>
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

#include "tests/gfx/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::optional<std::string>>;

constexpr int kWalks = 3;
constexpr int kColdStarts = 5;

// Times since start; the splash hands over to the main menu after 3.5 s. Level 1 is won by
// completing its three objectives from the script (the way there is not what is measured); its
// win panel is up 1.5 s later.
constexpr const char* kWalk =
    "4.0 click AcceptBtn\n"
    "4.5 click PlayBtn\n"
    "6.0 click 1\n"
    "8.0 click PlayBtn\n"
    "13.0 click PauseBtn\n"
    "13.5 click PauseRetryBtn\n"
    "16.0 wait scene GamePlay 10\n"
    "18.0 invoke KivDemo.TaskComplete\n"
    "18.1 invoke KivDemo.TaskComplete\n"
    "18.2 invoke KivDemo.TaskComplete\n"
    "22.0 click NextBtn\n"
    "24.0 wait scene GamePlay 10\n"
    "27.0 click PauseBtn\n"
    "27.5 click PauseExitBtn\n"
    "28.0 click ExitYesBtn\n"
    "31.0 quit\n";

// Each scene load in order ("MainMenu", then "MainMenu#2" for the second), with its worst frame.
std::vector<std::pair<std::string, double>> LoadFrames(const std::string& statePath) {
    std::vector<std::pair<std::string, double>> loads;
    std::ifstream in(statePath);
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    if (state.is_discarded() || !state.contains("frameTimes") || !state["frameTimes"].contains("loads")) {
        std::fprintf(stderr, "window_bench: no frame-time report with loads in %s\n", statePath.c_str());
        return loads;
    }
    std::map<std::string, int> seen;
    for (const auto& load : state["frameTimes"]["loads"]) {
        const std::string scene = load["scene"];
        const int n = ++seen[scene];
        loads.push_back({scene + (n > 1 ? "#" + std::to_string(n) : ""), load["worst"].get<double>()});
    }
    return loads;
}

Env WindowEnv(const std::string& display) {
    return {{"DISPLAY", display},
            {"SDL_AUDIODRIVER", std::string("dummy")},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

// Wall time from starting the program to its first frame-log line (written once the first
// frame is shown).
double ColdStart(const std::string& dir, const Env& env, const std::vector<std::string>& extra) {
    const std::string log = dir + "/cold-frames.txt";
    fs::remove(log);
    fs::remove_all(dir + "/cold-data");
    std::vector<std::string> argv = {IRONFOLD_EXE, "--scene", "MainMenu", "--frames", "5", "--data-dir",
                                     dir + "/cold-data", "--frame-log", log};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const auto start = std::chrono::steady_clock::now();
    std::thread run([&] { gfxtest::RunProcess(argv, env, 60); });
    double ms = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        std::ifstream in(log);
        std::string line;
        if (std::getline(in, line) && !line.empty()) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.join();
    return ms;
}

void Walks(const char* mode, const std::string& dir, const Env& env, const std::vector<std::string>& extra) {
    const std::string script = dir + "/walk.txt";
    std::ofstream(script) << kWalk;
    std::map<std::string, double> worst;
    std::vector<std::string> order;
    for (int w = 0; w < kWalks; ++w) {
        const std::string state = dir + "/state.json";
        fs::remove_all(dir + "/data");
        fs::remove(state);
        std::vector<std::string> argv = {IRONFOLD_EXE, "--data-dir", dir + "/data", "--script", script, "--state-out", state};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const gfxtest::ProcessResult r = gfxtest::RunProcess(argv, env, 120);
        if (r.status != 0) {
            std::fprintf(stderr, "window_bench: %s run failed (%d): %s\n", mode, r.status, r.output.c_str());
            return;
        }
        if (r.output.find("nothing to click") != std::string::npos)
            std::fprintf(stderr, "window_bench: the walk missed a button:\n%s\n", r.output.c_str());
        for (auto& [load, ms] : LoadFrames(state)) {
            if (!worst.count(load)) order.push_back(load);
            worst[load] = std::max(worst[load], ms);
        }
    }
    double all = 0;
    for (const std::string& load : order) {
        std::string key = load;
        std::replace(key.begin(), key.end(), '#', '_');
        std::printf("figure %s_load_worst_frame_%s %.1f ms\n", mode, key.c_str(), worst[load]);
        all = std::max(all, worst[load]);
    }
    std::printf("figure %s_load_worst_frame %.1f ms\n", mode, all);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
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
        std::vector<double> cold;
        for (int i = 0; i < kColdStarts; ++i) cold.push_back(ColdStart(dir, env, {}));
        std::printf("figure cold_start_first_menu_frame %.1f ms\n", Median(cold));
        std::printf("figure cold_start_first_menu_frame_best %.1f ms\n", *std::min_element(cold.begin(), cold.end()));
        Walks("window", dir, env, {});
    }
    const Env offscreen = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_AUDIODRIVER", std::string("dummy")}};
    Walks("offscreen", dir, offscreen, {"--offscreen"});
    fs::remove_all(dir);
    return 0;
}

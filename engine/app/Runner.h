#pragma once
// The `ironfold` executable's engine side: command line, headless runner on the virtual clock,
// scripted input and the end-of-run state report. The game hands over what only it knows.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

namespace engine {
class Engine;
}

namespace engine::app {

struct Options {
    bool headless = false;
    bool offscreen = false;
    std::string dataDir;     // empty: platform::DefaultDataFolder()
    std::string assetsDir;   // empty: platform::DefaultAssetsRoot() (beside the executable)
    std::string scene = "SplashScreen";
    std::string script;
    std::string record;      // --record: write the session's input as a script
    bool autopilot = false;  // --autopilot: the game's built-in player takes the controls
    unsigned autopilotSeed = 0;  // --autopilot-seed: 0 a steady hand, else the built-in player's variation
    std::string stateOut;
    std::string screenshot;
    std::string frameLog;    // one line per frame: number, milliseconds, scene
    int level = 0;           // 0: not given
    int robot = 0;           // 0: not given
    double seconds = -1;     // < 0: not given
    long long frames = -1;   // < 0: not given
    RuntimePlatform platform = RuntimePlatform::Desktop;
    int windowWidth = 0;     // --window WxH: the window's (headless: the screen's) size; 0: default
    int windowHeight = 0;
};

struct Game {
    // Checks the options against the game's own data (--level and --robot against its catalogues)
    // once the engine has its folders; a text is the one-line error for status 2.
    std::function<std::optional<std::string>(Engine&, const Options&)> checkOptions;
    // Registers the scene builders and applies presets (--level, --robot) before the first frame.
    std::function<void(Engine&, const Options&)> install;
    // The `session` member of the --state-out report.
    std::function<nlohmann::json()> sessionState;
    // Members the game adds to the report for the scene that is running (an empty object: none).
    std::function<nlohmann::json(Engine&)> sceneState;
};

// Whether a run should end now: quit asked for, or the --frames / --seconds limit reached (real
// time, which is the virtual clock when headless).
bool LimitReached(Engine& engine, const Options& o);

// Parses argv, builds an engine, runs it; returns the process exit status.
int Main(int argc, char** argv, const Game& game);

}  // namespace engine::app

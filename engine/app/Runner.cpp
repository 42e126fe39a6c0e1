/*
 * Runs the game from the command line to the exit status. Main parses options and script before it
 * builds an engine, so a mistake there costs nothing; it then sets up folders, assets, frame log
 * and recording, lets the game install itself, and loads the first scene. RunFrames hands over to
 * the headless loop here or to RunWindowed. Afterwards the recording is closed and the state
 * report written while the engine still exists. Helpers that return an optional status use an
 * empty one for "carry on".
 */
#include "engine/app/Runner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/app/FrameTimes.h"
#include "engine/app/Recorder.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/input/Screen.h"
#include "engine/app/Windowed.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/platform/Paths.h"
#if defined(__ANDROID__)
#include "engine/platform/sdl/RwAssetSource.h"
#endif

namespace engine::app {

namespace {

// Headless time moves by this fixed step however long a frame really takes, so --seconds 2 means
// about 120 frames.
constexpr double kHeadlessFrame = 1.0 / 60.0;

// Options that parse but cannot do what they say.
// "2340x1080": a phone's shape for screenshots and layout checks.
std::optional<std::string> ParseWindow(Options& o, const std::string& window) {
    // The split is at the first x; in "800x600x2" the second part is "600x2", which fails the
    // check for leftover characters below.
    const auto x = window.find('x');
    const std::string bad = "--window: '" + window + "' is not WIDTHxHEIGHT in pixels, each 16 to 8192";
    if (x == std::string::npos) return bad;
    int size[2] = {0, 0};
    const std::string parts[2] = {window.substr(0, x), window.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        // from_chars stops at the first character that is no digit, so end must be the end of the
        // part: "1080px" parses as 1080 but is refused. An empty part fails through ec.
        auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), size[i]);
        if (ec != std::errc() || end != parts[i].data() + parts[i].size() || size[i] < 16 || size[i] > 8192)
            return bad;
    }
    // Written only after both parts passed, so a bad size leaves the options untouched.
    o.windowWidth = size[0];
    o.windowHeight = size[1];
    return std::nullopt;
}

std::optional<std::string> CheckOptions(Options& o, const std::string& seconds, const std::string& frames) {
    // An empty text means the option was not given, and o.seconds keeps its -1, which LimitReached
    // takes as no limit.
    if (!seconds.empty()) {
        char* end = nullptr;
        // strtod also accepts "inf" and "nan", hence the isfinite test; the end pointer catches
        // trailing text such as "5s".
        o.seconds = std::strtod(seconds.c_str(), &end);
        if (end != seconds.c_str() + seconds.size() || !std::isfinite(o.seconds) || o.seconds < 0)
            return "--seconds: '" + seconds + "' is not a finite number of seconds, 0 or more";
    }
    if (!frames.empty()) {
        long long n = -1;
        auto [end, ec] = std::from_chars(frames.data(), frames.data() + frames.size(), n);
        // Told apart from the general error because the text is a proper number, only beyond what
        // long long holds.
        if (ec == std::errc::result_out_of_range) return "--frames: '" + frames + "' is too large";
        if (ec != std::errc() || end != frames.data() + frames.size() || n < 0)
            return "--frames: '" + frames + "' is not a whole number, 0 or more";
        o.frames = n;
    }
    // Seed 0 is the steady default, so it counts as not given and is accepted without --autopilot.
    if (o.autopilotSeed != 0 && !o.autopilot) return "--autopilot-seed needs --autopilot";
    if (o.headless && o.offscreen) return "--headless and --offscreen exclude each other (--offscreen renders)";
    if (o.headless && !o.screenshot.empty()) return "--screenshot needs rendering: use --offscreen instead of --headless";
    if (!o.record.empty() && o.record == o.script) return "--record would overwrite the --script it plays";
    // With an error_code, is_directory returns false for a path it cannot examine instead of
    // throwing.
    std::error_code ec;
    if (!o.assetsDir.empty() && !std::filesystem::is_directory(o.assetsDir, ec))
        return "--assets-dir: " + o.assetsDir + " is not a folder";
    return std::nullopt;
}

// Parses the command line; an error is one line on stderr and status 2; --help is status 0.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Ironfold: robots that fold into cars.", "ironfold"};
    std::string platform = "desktop";
    cli.add_flag("--headless", o.headless, "No window, no audio device, virtual clock, as fast as it can");
    cli.add_flag("--offscreen", o.offscreen, "Render without a display (software renderer)");
    cli.add_option("--data-dir", o.dataDir, "Persistent data folder");
    cli.add_option("--assets-dir", o.assetsDir, "Game data files (default: share/ironfold/assets beside bin/)");
    // Checked against the build list while parsing, so an unknown scene name ends the run before
    // any engine exists.
    cli.add_option("--scene", o.scene, "First scene to load")->check(CLI::IsMember(SceneManager::BuildList()));
    cli.add_option("--level", o.level, "Preset the session's level (1-based)")->check(CLI::Range(1, 1000));
    cli.add_option("--robot", o.robot, "Preset the session's robot (1-based)")->check(CLI::Range(1, 1000));
    // Taken as text so that ParseWindow and CheckOptions can do the strict parsing and word the
    // errors themselves.
    std::string seconds, frames, window;
    cli.add_option("--seconds", seconds, "Stop after S seconds of real time (virtual when headless)");
    cli.add_option("--frames", frames, "Stop after N frames");
    cli.add_option("--script", o.script, "Scripted input file");
    cli.add_option("--window", window, "Window size WIDTHxHEIGHT in pixels (headless: the screen's size)");
    cli.add_option("--record", o.record, "Write the session's input to FILE as a script (replay with --script)");
    cli.add_flag("--autopilot", o.autopilot, "Let the built-in player play the game through the controls");
    cli.add_option("--autopilot-seed", o.autopilotSeed,
                   "Vary the built-in player's hand (timing, stick) with this seed; 0: steady")
        ->check(CLI::Range(0u, 1000000000u));
    cli.add_option("--platform", platform, "Platform to report: android or desktop")
        ->check(CLI::IsMember({"android", "desktop"}));
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as PNG (windowed)");
    cli.add_option("--state-out", o.stateOut, "Write the end-of-run state as JSON");
    cli.add_option("--frame-log", o.frameLog, "Write one line per frame: number, milliseconds, scene");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first, or --help would
        // end as an error with status 2.
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 messages may span lines; the breaks become spaces to keep the error on one line.
        std::string msg = e.what();
        for (char& c : msg)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "ironfold: %s (see --help)\n", msg.c_str());
        return 2;
    }
    // IsMember has let only the two names through, so anything but "android" is "desktop" here.
    o.platform = platform == "android" ? RuntimePlatform::Android : RuntimePlatform::Desktop;
    std::optional<std::string> problem;
    if (!window.empty()) problem = ParseWindow(o, window);
    // Only the first problem is reported; a bad --window skips the remaining checks.
    if (!problem) problem = CheckOptions(o, seconds, frames);
    if (problem) {
        std::fprintf(stderr, "ironfold: %s (see --help)\n", problem->c_str());
        return 2;
    }
    return std::nullopt;
}

std::optional<int> LoadScript(const Options& o, ScriptPlayer& player) {
    if (o.script.empty()) return std::nullopt;
    auto text = files::ReadAll(o.script);
    if (!text) {
        std::fprintf(stderr, "ironfold: cannot read script %s\n", o.script.c_str());
        return 2;
    }
    ParsedScript parsed = ParseScript(*text);
    if (parsed.error) {
        std::fprintf(stderr, "ironfold: %s:%d: %s\n", o.script.c_str(), parsed.error->line,
                     parsed.error->message.c_str());
        return 2;
    }
    // The paths of state lines are derived from --state-out by StatePathFor, so without it there
    // is nothing to derive them from.
    if (o.stateOut.empty() && WritesStates(parsed.events)) {
        std::fprintf(stderr, "ironfold: %s: its state lines write beside the state report: give --state-out\n",
                     o.script.c_str());
        return 2;
    }
    // Replaces the whole player, so callbacks belong on it only after this call; Main sets onFed
    // and onState later for that reason.
    player = ScriptPlayer(std::move(parsed.events));
    return std::nullopt;
}

// Serves both the end-of-run report and the script's state lines, which differ only in path. False
// means the file was not written, and Main turns that into status 1.
bool WriteState(Engine& engine, const Options& o, const Game& game, const std::string& path) {
    nlohmann::json state = {
        {"scene", engine.scenes().activeSceneName()},
        {"time", engine.time().time()},
        {"realtime", engine.time().realtimeSinceStartup()},
        {"frames", engine.time().frameCount()},
        {"timeScale", engine.time().timeScale()},
        {"audioPaused", engine.service<Audio>().paused()},
        {"session", game.sessionState ? game.sessionState() : nlohmann::json::object()},
    };
    if (game.sceneState) {
        const nlohmann::json scene = game.sceneState(engine);
        // The game's members are merged at the top level, so one named like a member above, "time"
        // for instance, replaces it.
        for (auto it = scene.begin(); it != scene.end(); ++it) state[it.key()] = it.value();
    }
    // Frame times are the real clock's, so only a windowed run has them.
    if (!o.headless)
        if (auto* times = engine.findService<FrameTimes>(); times && times->count() > 0)
            state["frameTimes"] = times->Report();
    std::string error;
    if (!files::WriteAtomic(path, state.dump(2) + "\n", &error)) {
        engine.log().Error("State report " + path + " could not be written: " + error);
        return false;
    }
    return true;
}

// The recording's first lines: how it was made and how to play it again.
std::string RecordingHeading(int argc, char** argv) {
    std::string line = "ironfold";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Arguments with blanks or quotes are put in single quotes so that the reader can see
        // where each one begins and ends.
        line += " " + (arg.find_first_of(" \t\"'") == std::string::npos ? arg : "'" + arg + "'");
    }
    // Breaks inside an argument become spaces, since Recorder::Open starts a new heading line at
    // each \n and the command should stay on one.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return "Input recorded by: " + line +
           "\nReplay it with the same --scene, --level, --robot and a copy of the data folder as it was:\n"
           "  ironfold --headless --script THIS_FILE --state-out state.json";
}

int RunHeadless(Engine& engine, const Options& o, ScriptPlayer& script) {
    // Without --frame-log nothing is timed in a headless run.
    FrameTimes* times = o.frameLog.empty() ? nullptr : &engine.service<FrameTimes>();
    while (!LimitReached(engine, o)) {
        const auto start = std::chrono::steady_clock::now();
        // Events are fed for the time the coming step will reach, one frame ahead of the clock, so
        // they are in place when Step runs that frame. From realtime 0 the first frame gets events
        // up to 1/60 s.
        script.Feed(engine, engine.time().realtimeSinceStartup() + kHeadlessFrame);
        engine.Step(kHeadlessFrame);
        // Measured on the real clock although the game's clock is virtual: the log shows what the
        // work cost, script feeding included.
        if (times)
            times->Record(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                          engine.scenes().activeSceneName());
    }
    return 0;
}

}  // namespace

namespace {

// The assets: --assets-dir, else IRONFOLD_ASSETS, else the folder beside the executable (a build
// tree and an installed game have the same layout), so the game runs from any working directory.
// On a phone they are inside the package.
bool InstallAssets(Engine& engine, const Options& o) {
    std::string assets = o.assetsDir;
    // An IRONFOLD_ASSETS that is set but empty counts as not set, and the search goes on.
    if (assets.empty())
        if (const char* env = std::getenv("IRONFOLD_ASSETS"); env && *env) assets = env;
#if defined(__ANDROID__)
    // Reached only when neither the option nor the variable named a folder, so either still
    // overrides the package.
    if (assets.empty()) {
        engine.resources().set_assetSource(platform::RwAssets(), "package assets");
        return true;
    }
#endif
    if (assets.empty()) assets = platform::DefaultAssetsRoot();
    if (assets.empty()) {
        std::fprintf(stderr,
                     "ironfold: the game's assets were not found beside the executable (share/ironfold/assets); "
                     "give them with --assets-dir\n");
        return false;
    }
    engine.resources().set_assetsDir(assets);
    return true;
}

}  // namespace

// Tested before a frame rather than after it in the headless loop, so --frames 0 runs none. The
// limits are independent, and whichever is reached first ends the run.
bool LimitReached(Engine& engine, const Options& o) {
    if (engine.application().quitRequested()) return true;
    if (o.frames >= 0 && engine.time().frameCount() >= o.frames) return true;
    // Steps of 1/60 have no exact binary value, so the clock may land a hair short of the limit;
    // the tolerance avoids an extra frame then.
    if (o.seconds >= 0 && engine.time().realtimeSinceStartup() + Time::kEpsilon >= o.seconds) return true;
    return false;
}

namespace {

// --offscreen also goes to RunWindowed, since it renders; only --headless takes the loop without
// drawing.
int RunFrames(Engine& engine, const Options& o, ScriptPlayer& script) {
    return o.headless ? RunHeadless(engine, o, script) : RunWindowed(engine, o, script);
}

}  // namespace

// Status 2 stands for bad options, a bad script, or a frame log or recording that cannot be
// opened. Status 1 stands for a missing data folder or assets, or output that failed at the end.
int Main(int argc, char** argv, const Game& game) {
    Options o;
    if (auto status = ParseOptions(argc, argv, o)) return *status;
    ScriptPlayer script;
    if (auto status = LoadScript(o, script)) return *status;

    auto engine = std::make_unique<Engine>();
    // Only tests read the log back; a long run must not keep every line it printed.
    engine->log().set_capture(false);
    engine->application().set_platform(o.platform);
    std::string error;
    std::string dataDir = o.dataDir.empty() ? platform::DefaultDataFolder(&error) : o.dataDir;
    if (dataDir.empty()) {
        std::fprintf(stderr, "ironfold: no data folder (%s); give one with --data-dir\n", error.c_str());
        return 1;
    }
    if (!files::EnsureDirectory(dataDir, &error)) {
        std::fprintf(stderr, "ironfold: cannot create the data folder %s: %s\n", dataDir.c_str(), error.c_str());
        return 1;
    }
    // The data path, the preferences and the assets are set before checkOptions, which may look
    // things up through the engine.
    engine->application().set_persistentDataPath(dataDir);
    engine->prefs().Open(files::Join(dataDir, "prefs.json"));
    if (!InstallAssets(*engine, o)) return 1;

    if (game.checkOptions)
        if (auto problem = game.checkOptions(*engine, o)) {
            std::fprintf(stderr, "ironfold: %s (see --help)\n", problem->c_str());
            return 2;
        }
    if (!o.frameLog.empty() && !engine->service<FrameTimes>().OpenLog(o.frameLog)) {
        std::fprintf(stderr, "ironfold: cannot write the frame log %s\n", o.frameLog.c_str());
        return 2;
    }
    Recorder recorder;
    if (!o.record.empty()) {
        if (!recorder.Open(o.record, RecordingHeading(argc, argv), &error)) {
            std::fprintf(stderr, "ironfold: cannot write the recording %s: %s\n", o.record.c_str(), error.c_str());
            return 2;
        }
        // Listening starts before the game installs itself and the first scene loads, so input
        // from the very first frame is recorded.
        recorder.Attach(*engine);
        script.onFed = [&recorder](const ScriptEvent& e, double at) { recorder.Scripted(e, at); };
    }
    bool stateWriteFailed = false;
    script.onState = [&](const ScriptEvent& e) {
        // A failed state line does not stop the session; it is remembered and turns an otherwise
        // good run into status 1.
        if (!WriteState(*engine, o, game, StatePathFor(o.stateOut, e.name))) stateWriteFailed = true;
    };
    // Order matters: install registers the scene builders that LoadScene relies on, and the screen
    // gets its size before the first scene is asked for.
    if (game.install) game.install(*engine, o);
    if (o.windowWidth > 0) engine->service<Screen>().SetResolution(o.windowWidth, o.windowHeight);
    engine->scenes().LoadScene(o.scene);

    int status = RunFrames(*engine, o, script);
    // Finish reads the engine's clock and removes observers from its services, so it must run
    // before the engine is destroyed. Here and below, a status the run itself returned is kept
    // over a failure to write.
    if (recorder.open() && !recorder.Finish(*engine) && status == 0) status = 1;
    if (!o.stateOut.empty() && !WriteState(*engine, o, game, o.stateOut) && status == 0) status = 1;
    if (stateWriteFailed && status == 0) status = 1;
    // Locals are destroyed in reverse order, so without this the engine would outlive the recorder
    // and the other locals declared after it.
    engine.reset();
    return status;
}

}  // namespace engine::app

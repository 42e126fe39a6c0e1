#pragma once
// The windowed runner (SDL2 window, renderer, devices) lives in engine_gfx; a build without it
// links a stand-in that says so.
namespace engine {
class Engine;
}

namespace engine::app {

struct Options;
class ScriptPlayer;

// Runs the main loop on the real clock until quit or a limit; returns the exit status.
int RunWindowed(Engine& engine, const Options& options, ScriptPlayer& script);

}  // namespace engine::app

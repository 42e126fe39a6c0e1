#pragma once
// The windowed runtime, library `engine_gfx`: everything that needs a window, a GL context or a
// sound device, kept out of `engine` so that the engine, every test and every headless run
// build and work without them. Here are the window (Window), the renderer (GlRenderer, with the
// 3D scene in SceneRenderer and the UI in UiRenderer), device input (DeviceInput), the sound
// device (SdlMixerBackend) and the main loop below.
//
// The loop, one frame at a time on the real clock: window events go to the input layer, the
// script's due events are fed, the engine runs its frame (which draws in its render phase), the
// frame is shown. It ends on a quit (the window closed, Application::Quit, a script's `quit`) or
// at --frames / --seconds; then --screenshot saves the last frame drawn. Without vsync the loop
// paces itself to 60 frames a second.
#include <functional>

namespace engine {
class Engine;
}

namespace engine::app {
struct Options;
class ScriptPlayer;
}  // namespace engine::app

namespace engine::gfx {

class Window;

struct WindowedHooks {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool pace = true;  // without vsync, hold frames to 60 a second
    // Called before each frame's events are read (tests push SDL events here); `frame` counts from 0.
    std::function<void(Engine&, Window&, long frame)> beforeFrame;
    // Called after each frame is drawn, before it is shown.
    std::function<void(Engine&, Window&, long frame)> afterFrame;
};

int RunWindowed(Engine& engine, const app::Options& options, app::ScriptPlayer& script, const WindowedHooks& hooks);

}  // namespace engine::gfx

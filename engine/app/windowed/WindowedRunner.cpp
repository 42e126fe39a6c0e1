#include "engine/app/windowed/WindowedRunner.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "engine/app/FrameTimes.h"
#include "engine/app/Runner.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/app/Windowed.h"
#include "engine/app/windowed/DeviceInput.h"
#include "engine/app/windowed/GlRenderer.h"
#include "engine/app/windowed/Screenshot.h"
#include "engine/app/windowed/SdlMixerBackend.h"
#include "engine/app/windowed/ShaderWarmer.h"
#include "engine/app/windowed/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/input/Screen.h"

namespace engine::gfx {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPacedFrame = 1.0 / 60.0;

using app::LimitReached;

void ApplyScreenSize(Engine& engine, const Window& window) {
    const glm::ivec2 d = window.drawableSize();
    Screen& screen = engine.service<Screen>();
    if (d.x > 0 && d.y > 0 && (d.x != screen.width() || d.y != screen.height())) screen.SetResolution(d.x, d.y);
}

// Opening the sound device takes about a tenth of a second, so it runs on a thread beside the
// renderer's start-up and is taken in just before the first frame (no sound can have started).
struct SoundOpening {
    std::unique_ptr<SdlMixerBackend> device;
    std::string error;
};

std::future<SoundOpening> OpenSoundAsync(Engine& engine) {
    Log* log = &engine.log();  // kept by the device for later, not used while opening
    return std::async(std::launch::async, [log, assets = engine.resources().assetSource()] {
        SoundOpening s;
        s.device = SdlMixerBackend::Open(*log, assets, &s.error);
        // SDL keeps its error text in per-thread storage that it frees only for its own threads.
        SDL_TLSCleanup();
        return s;
    });
}

void InstallSound(Engine& engine, std::future<SoundOpening>& opening) {
    SoundOpening s = opening.get();
    if (!s.device) {
        engine.log().Warning("No sound device (" + s.error + "); playing silently");
        return;
    }
    engine.service<Audio>().set_backend(std::move(s.device));
}

}  // namespace

int RunWindowed(Engine& engine, const app::Options& o, app::ScriptPlayer& script, const WindowedHooks& hooks) {
#if defined(__GLIBC__)
    // The software renderer takes and frees megabytes a frame. By default the C library gives the
    // freed top of its heap back to the system and maps large blocks anew, so the next frame faults
    // the same pages in again: about 3 ms of a 16 ms frame. The game keeps them (up to 256 MB).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    WindowConfig config;
    config.width = hooks.width;
    config.height = hooks.height;
    config.offscreen = o.offscreen;
    config.vsync = hooks.vsync;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(config, &error);
    if (!window) {
        std::fprintf(stderr, "ironfold: %s\n", error.c_str());
        return 1;
    }
    ApplyScreenSize(engine, *window);
    engine.service<Screen>().set_dpi(window->dpi());
    std::future<SoundOpening> sound = OpenSoundAsync(engine);

    // Two or three workers: a cold shader cache has a dozen forms to compile for a level.
    std::unique_ptr<ShaderWarmer> warmer =
        ShaderWarmer::Start(*window, std::clamp(int(std::thread::hardware_concurrency()) / 4, 1, 3), engine.log());
    GlRenderer& renderer = engine.service<GlRenderer>();
    if (!renderer.Start(window->gles(), &error, warmer.get())) {
        std::fprintf(stderr, "ironfold: the renderer cannot start: %s\n", error.c_str());
        if (auto s = sound.get(); s.device) s.device.reset();
        return 1;
    }
    DeviceInput devices(engine, *window);
    InstallSound(engine, sound);
    // Progress and preferences go to the disk beside the frames, not in them: syncing a file can
    // take most of a second on a busy disk. Every write is finished before this returns.
    files::SetSavingInBackground(true);
    // Links go to the system's opener, which SDL starts directly (no shell sees the link).
    engine.application().set_linkOpener([&engine](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) engine.log().Warning("The link could not be opened: " + url);
    });
    int sleepTimeout = Application::kSystemSetting;

    int status = 0;
    long frame = 0;
    bool drewFrame = false;
    auto last = Clock::now();
    // A recorded session steps its clock by whole frames of 1/60 s, paced to the wall clock, as
    // the headless runner does: its replay then runs frame for frame what the player saw.
    const bool recording = !o.record.empty();
    const bool pace = (hooks.pace && !window->vsync()) || recording;
    app::FrameTimes& times = engine.service<app::FrameTimes>();
    while (!LimitReached(engine, o)) {
        const auto frameStart = Clock::now();
        if (hooks.beforeFrame) hooks.beforeFrame(engine, *window, frame);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) engine.application().Quit();
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                ApplyScreenSize(engine, *window);
            devices.Handle(e);
        }
        devices.EndOfEvents();
        ApplyScreenSize(engine, *window);
        if (engine.application().sleepTimeout() != sleepTimeout) {
            sleepTimeout = engine.application().sleepTimeout();
            sleepTimeout == Application::kNeverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }

        const auto now = Clock::now();
        const double dt = recording ? kPacedFrame : std::chrono::duration<double>(now - last).count();
        last = now;
        script.Feed(engine, engine.time().realtimeSinceStartup() + dt);
        engine.Step(dt);  // draws in its render phase
        drewFrame = true;
        if (hooks.afterFrame) hooks.afterFrame(engine, *window, frame);

        if (LimitReached(engine, o) && !o.screenshot.empty()) {
            renderer.RenderWhole();  // what waited for its shader is in the picture
            glm::ivec2 size;
            auto pixels = renderer.ReadPixels(&size);
            if (!SavePng(o.screenshot, pixels, size, &error)) {
                engine.log().Error("Screenshot could not be saved to " + o.screenshot + ": " + error);
                status = 1;
            }
        }
        window->Swap();
        times.Record(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count(),
                     engine.scenes().activeSceneName(), renderer.heldBack());
        ++frame;
        if (pace) {
            const auto due =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kPacedFrame));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    if (!drewFrame && !o.screenshot.empty()) {
        engine.log().Error("Screenshot not saved: no frame was drawn");
        status = 1;
    }

    files::SetSavingInBackground(false);
    // The sound device and the GL objects go before the window and the engine do.
    engine.service<Audio>().set_backend(std::make_unique<SilentAudioBackend>(engine.time()));
    renderer.Shutdown();
    warmer.reset();
    engine.application().set_linkOpener(nullptr);
    window.reset();
    SDL_Quit();
    return status;
}

}  // namespace engine::gfx

namespace engine::app {

int RunWindowed(Engine& engine, const Options& options, ScriptPlayer& script) {
    gfx::WindowedHooks hooks;
    if (options.windowWidth > 0) {
        hooks.width = options.windowWidth;
        hooks.height = options.windowHeight;
    }
    return gfx::RunWindowed(engine, options, script, hooks);
}

}  // namespace engine::app

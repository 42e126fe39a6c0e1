// Frame time of the windowed renderer under the software renderer (Mesa llvmpipe through SDL's
// offscreen driver, 1280x720): the game's main menu, and a scene of 500 simple models, batched
// by material, beside the same scene with a material per model (one draw call each) for scale.
// Each frame is the engine's whole frame plus glFinish, so the GPU's (here: the CPU's) drawing
// is inside the time. Median and worst over 300 frames after a warm-up.
// Last, the busiest level (14, see bench/levels) under the autopilot on the fixed 1/60 s step, so
// every run draws the same frames: the wall time and the CPU time (every thread of the process,
// the software renderer's included) of a frame of play, which machine load disturbs less.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Runner.h"
#include "engine/app/windowed/GlRenderer.h"
#include "engine/app/windowed/SceneRenderer.h"
#include "engine/app/windowed/Screenshot.h"
#include "engine/app/windowed/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "game/Game.h"
#include "plugins/effects/Effects.h"

namespace {

constexpr int kFrames = 300;
constexpr int kWarmUp = 30;

struct Result {
    double median = 0, worst = 0;
    double cpuMedian = -1;  // CPU milliseconds of the whole process a frame
    int drawCalls = 0;
    // Over a few frames after the measured ones, with pixel counting on: the scene's triangles a
    // frame and the pixels shaded per screen pixel (the overdraw), in all and by material.
    double triangles = 0, overdraw = 0;
    std::map<std::string, double> overdrawBy, trianglesBy;
};
std::map<std::string, Result> g_results;
std::unique_ptr<engine::gfx::Window> g_window;
std::string g_dataDir;

bool OpenWindow() {
    if (g_window) return true;
    engine::gfx::WindowConfig config;
    config.offscreen = true;
    config.vsync = false;
    std::string error;
    g_window = engine::gfx::Window::Open(config, &error);
    if (!g_window) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return g_window != nullptr;
}

std::unique_ptr<engine::Engine> MakeEngine() {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    e->application().set_persistentDataPath(g_dataDir);
    e->prefs().Open(engine::files::Join(g_dataDir, "prefs.json"));
    const glm::ivec2 d = g_window->drawableSize();
    e->service<engine::Screen>().SetResolution(d.x, d.y);
    return e;
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void Measure(benchmark::State& state, const std::string& name, engine::Engine& e, int warmUp = kWarmUp) {
    std::string error;
    auto& renderer = e.service<engine::gfx::GlRenderer>();
    if (!renderer.Start(g_window->gles(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < warmUp; ++i) {
        e.Step(1.0 / 60);
        glFinish();
    }
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuMs();
        e.Step(1.0 / 60);
        glFinish();
        g_window->Swap();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(CpuMs() - c0);
    }
    Result r;
    std::sort(cpu.begin(), cpu.end());
    r.cpuMedian = cpu[cpu.size() / 2];
    std::sort(ms.begin(), ms.end());
    r.median = ms[ms.size() / 2];
    r.worst = ms.back();
    r.drawCalls = renderer.sceneStats().drawCalls + renderer.uiDrawCalls();
    constexpr int kCounted = 30;
    const glm::ivec2 d = g_window->drawableSize();
    const double screenPixels = double(d.x) * double(d.y) * kCounted;
    renderer.set_countPixels(true);
    for (int i = 0; i < kCounted; ++i) {
        e.Step(1.0 / 60);
        const auto& s = renderer.sceneStats();
        r.triangles += double(s.triangles) / kCounted;
        r.overdraw += double(s.pixels) / screenPixels;
        for (const auto& [what, n] : s.pixelsBy) r.overdrawBy[what] += double(n) / screenPixels;
        for (const auto& [what, n] : s.trianglesBy) r.trianglesBy[what] += double(n) / kCounted;
    }
    renderer.set_countPixels(false);
    state.counters["median_ms"] = r.median;
    state.counters["worst_ms"] = r.worst;
    state.counters["draw_calls"] = r.drawCalls;
    g_results[name] = r;
    // IRONFOLD_BENCH_SHOTS=DIR keeps the last frame of each scene, to see what was measured.
    if (const char* shots = std::getenv("IRONFOLD_BENCH_SHOTS")) {
        glm::ivec2 size;
        auto pixels = renderer.ReadPixels(&size);
        engine::gfx::SavePng(engine::files::Join(shots, name + ".png"), pixels, size, &error);
    }
    renderer.Shutdown();
}

void MainMenuFrame(benchmark::State& state) {
    if (!OpenWindow()) return state.SkipWithError("no GL context");
    auto e = MakeEngine();
    engine::app::Options options;
    game::MakeGame().install(*e, options);
    e->scenes().LoadScene("MainMenu");
    Measure(state, "main_menu", *e);
}
BENCHMARK(MainMenuFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// 500 models on a grid in front of a camera, a sun and a ground: boxes, spheres, capsules and
// cylinders in eight materials.
void BuildModels(engine::Engine& e, bool materialPerModel) {
    engine::GameObject* cam = e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->set_position({0, 30, -40});
    cam->transform()->set_eulerAngles({35, 0, 0});
    cam->AddComponent<engine::Camera>()->clearFlags = engine::CameraClearFlags::Skybox;
    e.service<engine::RenderWorld>().skybox = std::make_shared<engine::Material>("Sky", "Skybox/Procedural");
    engine::GameObject* sun = e.CreateGameObject("Sun");
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();

    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<engine::Material>("M" + std::to_string(i));
        m->color = {0.3f + 0.09f * float(i), 0.8f - 0.07f * float(i), 0.4f + 0.05f * float(i % 3), 1.0f};
        materials.push_back(m);
    }
    auto add = [&](engine::MeshShape shape, glm::vec3 at, glm::vec3 size, int material) {
        engine::GameObject* g = e.CreateGameObject("Model");
        g->transform()->set_position(at);
        auto* f = g->AddComponent<engine::MeshFilter>();
        f->shape = shape;
        f->size = size;
        auto* r = g->AddComponent<engine::MeshRenderer>();
        r->set_sharedMaterial(materials[size_t(material)]);
        if (materialPerModel) r->material();  // its own copy: nothing to batch with
    };
    add(engine::MeshShape::Plane, {0, 0, 20}, {120, 1, 120}, 0);
    const engine::MeshShape shapes[] = {engine::MeshShape::Box, engine::MeshShape::Sphere, engine::MeshShape::Capsule,
                                        engine::MeshShape::Cylinder};
    for (int i = 0; i < 500; ++i) {
        const int col = i % 25, row = i / 25;
        add(shapes[i % 4], {float(col - 12) * 2.5f, 1.0f, float(row) * 2.5f - 5.0f}, {1, 2, 1}, i % 8);
    }
}

void Models500Frame(benchmark::State& state) {
    if (!OpenWindow()) return state.SkipWithError("no GL context");
    auto e = MakeEngine();
    BuildModels(*e, false);
    Measure(state, "models_500", *e);
}
BENCHMARK(Models500Frame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void Models500OneDrawEach(benchmark::State& state) {
    if (!OpenWindow()) return state.SkipWithError("no GL context");
    auto e = MakeEngine();
    BuildModels(*e, true);
    Measure(state, "models_500_unbatched", *e);
}
BENCHMARK(Models500OneDrawEach)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The 500 models under a clouded, starry sky in fog, in the thick of a fight: four explosions
// going off in turn, six burning wrecks and a stream of bullet impacts, every frame.
class Barrage : public engine::Behaviour {
    ENGINE_TYPE(Barrage)
public:
    void Update() override {
        auto& fx = effects::Effects::For(engine());
        const int f = engine().time().frameCount();
        if (f % 20 == 0) fx.Explosion({float((f / 20) % 5 - 2) * 8.0f, 1.0f, 15.0f}, 1.0f, false);
        for (int i = 0; i < 3; ++i) fx.Impact({float((f * 3 + i) % 25 - 12) * 2.5f, 1.5f, 10.0f}, {0, 0, -1}, 1.0f, false);
        fx.MuzzleFlash({float(f % 25 - 12) * 2.5f, 1.5f, -4.0f}, {0, 0, 1}, 1.0f, false);
    }
};

void EffectsFrame(benchmark::State& state) {
    if (!OpenWindow()) return state.SkipWithError("no GL context");
    auto e = MakeEngine();
    BuildModels(*e, false);
    auto& world = e->service<engine::RenderWorld>();
    engine::SkyLook look;
    look.clouds = 0.5f;
    look.stars = 0.5f;
    world.skybox = engine::MakeSkyMaterial(look);
    world.fog = engine::Fog::Linear({0.6f, 0.62f, 0.66f}, 20.0f, 120.0f);
    auto& fx = effects::Effects::For(*e);
    fx.Prewarm();
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* wreck = e->CreateGameObject("Wreck");
        wreck->transform()->set_position({float(i - 3) * 6.0f, 0.5f, 25.0f});
        fx.Smoke(wreck);
    }
    e->CreateGameObject("Barrage")->AddComponent<Barrage>();
    Measure(state, "effects_fight", *e);
}
BENCHMARK(EffectsFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The busiest level in play: the autopilot skips the briefing and heads into the fight; the
// frames measured are those after its first five seconds. IRONFOLD_BENCH_LEVEL=N measures level
// N instead (to compare what other levels draw).
void BusiestLevelFrame(benchmark::State& state) {
    if (!OpenWindow()) return state.SkipWithError("no GL context");
    auto e = MakeEngine();
    engine::app::Options options;
    options.autopilot = true;
    options.level = 14;
    if (const char* n = std::getenv("IRONFOLD_BENCH_LEVEL")) options.level = std::clamp(std::atoi(n), 1, 15);
    options.robot = 1 + (options.level - 1) % 3;
    game::MakeGame().install(*e, options);
    e->scenes().LoadScene("GamePlay");
    Measure(state, "level_" + std::to_string(options.level), *e, 300);
}
BENCHMARK(BusiestLevelFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const auto dir = std::filesystem::temp_directory_path() / "ironfold-render-bench";
    std::filesystem::create_directories(dir);
    g_dataDir = dir.string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [name, r] : g_results) {
        std::printf("figure %s_frame_median %.2f ms\n", name.c_str(), r.median);
        std::printf("figure %s_frame_worst %.2f ms\n", name.c_str(), r.worst);
        std::printf("figure %s_draw_calls %d calls\n", name.c_str(), r.drawCalls);
        std::printf("figure %s_frame_cpu_median %.2f ms\n", name.c_str(), r.cpuMedian);
        std::printf("figure %s_triangles %.0f triangles\n", name.c_str(), r.triangles);
        if (r.overdraw > 0) {
            std::printf("figure %s_pixels_shaded %.2f per_screen_pixel\n", name.c_str(), r.overdraw);
            std::vector<std::pair<double, std::string>> by;
            for (const auto& [what, n] : r.overdrawBy) by.push_back({n, what});
            std::sort(by.rbegin(), by.rend());
            for (const auto& [n, what] : by)
                std::printf("# %s pixels shaded by %s: %.3f per screen pixel, %.0f triangles\n", name.c_str(), what.c_str(), n,
                            r.trianglesBy[what]);
        }
    }
    if (g_results.count("models_500") && g_results.count("models_500_unbatched"))
        std::printf("figure models_500_batching_ratio %.3f x\n",
                    g_results["models_500"].median / g_results["models_500_unbatched"].median);
    g_window.reset();
    std::filesystem::remove_all(dir);
    return 0;
}

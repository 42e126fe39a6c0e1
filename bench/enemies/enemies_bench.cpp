// A big fight on the headless engine: 40 enemies built by their level prefabs (30 robots on the
// navigation mesh, 6 cars, 4 flying cars) all attacking a player who cannot die, with 300
// projectiles kept in flight (the enemies' own shots and stray fire past them). Reports how many
// game seconds the headless game runs per wall second and what a frame costs, split by phase:
// behaviours (FixedUpdate, Update, LateUpdate hooks), navigation, physics, animation and
// particles, each timed between probes placed just before and after it in the frame. The main
// thread's CPU time a frame stands beside the wall time: on a shared machine it does not count
// the time spent waiting for a core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Service.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSources.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "game/actors/ActorInfo.h"
#include "game/actors/EnemyPrefabs.h"
#include "game/actors/ScenePrefabs.h"
#include "game/session/Session.h"
#include "plugins/character/Health.h"
#include "plugins/weapons/ProjectilePool.h"

namespace {

using Clock = std::chrono::steady_clock;
using glm::vec3;

enum Bucket { kBehaviours, kNavigation, kPhysics, kAnimation, kParticles, kBuckets };
const char* const kBucketNames[kBuckets] = {"behaviours", "navigation", "physics", "animation", "particles"};
double g_spent[kBuckets] = {};
Clock::time_point g_opened[kBuckets];

void Open(Bucket b) { g_opened[b] = Clock::now(); }
void Close(Bucket b) { g_spent[b] += std::chrono::duration<double>(Clock::now() - g_opened[b]).count(); }

// Services run by rank: one just below and one just above the service being timed.
template <int Rank, Bucket B, bool Opens>
struct Probe : engine::Service {
    static constexpr int kRank = Rank;
    using Service::Service;
    void Mark() { Opens ? Open(B) : Close(B); }
    void OnFixedStep(double) override {
        if (B == kPhysics) Mark();
    }
    void OnAnimate(double) override {
        if (B == kNavigation || B == kAnimation) Mark();
    }
    void OnRender() override {
        if (B == kParticles) Mark();
    }
};

// Behaviours run in creation order: one made before everything and one after it frame each hook.
class HooksFrom : public engine::Behaviour {
    ENGINE_TYPE(HooksFrom)
protected:
    void FixedUpdate() override { Open(kBehaviours); }
    void Update() override { Open(kBehaviours); }
    void LateUpdate() override { Open(kBehaviours); }
};
class HooksUntil : public engine::Behaviour {
    ENGINE_TYPE(HooksUntil)
protected:
    void FixedUpdate() override { Close(kBehaviours); }
    void Update() override { Close(kBehaviours); }
    void LateUpdate() override { Close(kBehaviours); }
};

// Keeps the sky busy: shots into the air whenever fewer than `inFlight` projectiles fly.
class StrayFire : public engine::Behaviour {
    ENGINE_TYPE(StrayFire)
public:
    int inFlight = 300;
    std::shared_ptr<weapons::ProjectileTemplate> round = std::make_shared<weapons::ProjectileTemplate>();
    int n = 0;

protected:
    void Update() override {
        auto& pool = weapons::ProjectilePool::For(engine());
        for (int i = pool.liveCount(); i < inFlight; ++i, ++n) {
            const float a = 0.37f * static_cast<float>(n);
            pool.Spawn(round, vec3(std::cos(a) * 20.0f, 1.5f, std::sin(a) * 20.0f),
                       vec3(std::cos(a * 1.3f) * 0.3f, 1.0f, std::sin(a * 1.3f) * 0.3f));
        }
    }
};

struct Battle {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    int placed = 0;

    void Place(const std::string& prefab, vec3 at, nlohmann::json values) {
        game::LevelCatalogue::PrefabPlacement p;
        p.prefab = prefab;
        p.position = at;
        p.values = std::move(values);
        p.path = "bench: placements[" + std::to_string(placed++) + "]";
        if (!game::prefabs::Build(*e, nullptr, p)) std::fprintf(stderr, "could not place %s\n", prefab.c_str());
    }

    Battle() {
        e->log().set_echo(false);
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        game::session::ResetSession();
        game::session::BindEngine(*e);
        game::prefabs::RegisterEnemies();
        e->service<Probe<399, kPhysics, true>>();
        e->service<Probe<401, kPhysics, false>>();
        e->service<Probe<499, kNavigation, true>>();
        e->service<Probe<501, kNavigation, false>>();
        e->service<Probe<599, kAnimation, true>>();
        e->service<Probe<601, kAnimation, false>>();
        e->service<Probe<699, kParticles, true>>();
        e->service<Probe<701, kParticles, false>>();

        engine::Engine::BuildScope build(*e);
        e->CreateGameObject("HooksFrom")->AddComponent<HooksFrom>();
        weapons::ProjectilePool::For(*e).Prewarm(400);
        engine::GameObject* ground = e->CreateGameObject("Ground");
        ground->transform()->set_position({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->set_size({200, 1, 200});
        engine::NavMeshSources sources;
        sources.AddBox({0, -0.5f, 0}, {200, 1, 200});
        std::string error;
        auto mesh = engine::NavMesh::Build(sources, {}, &error);
        if (mesh) e->service<engine::Navigation>().SetNavMesh(mesh);
        else std::fprintf(stderr, "navigation mesh: %s\n", error.c_str());

        engine::GameObject* player = e->CreateGameObject("PlayerRobot");
        player->tag = "Player";
        player->layer = engine::layers::Player;
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->set_height(1.8f);
        capsule->set_center({0, 0.9f, 0});
        player->AddComponent<plugins::Health>()->maxHealth = 1000000000;

        // Rings round the player, all within range: each robot heads for a point across the ring,
        // so it is off its waypoint and attacks.
        for (int i = 0; i < 30; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 30.0f;
            const vec3 at(std::cos(a) * 25.0f, 0, std::sin(a) * 25.0f);
            Place("EnemyRobot", at, {{"route", {{-at.x, 0, -at.z}}}});
        }
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 6.0f;
            const vec3 at(std::cos(a) * 35.0f, 0, std::sin(a) * 35.0f);
            Place("EnemyCar", at, {{"route", {{-at.x, 0, -at.z}, {at.z, 0, -at.x}}}});
        }
        for (int i = 0; i < 4; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 4.0f;
            Place("FlyingCar", vec3(std::cos(a) * 20.0f, 0, std::sin(a) * 20.0f),
                  {{"route", {{std::cos(a) * 20.0f, 0, std::sin(a) * 20.0f}, {std::cos(a) * 30.0f, 0, std::sin(a) * 30.0f}}}});
        }
        // The camera is built after the level, as the game's scene builds it.
        engine::GameObject* cam = e->CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->set_position({0, 3, -8});
        cam->AddComponent<engine::Camera>();
        auto* stray = e->CreateGameObject("StrayFire")->AddComponent<StrayFire>();
        stray->round->speed = 25.0f;
        stray->round->lifeTime = 3.0f;
        e->CreateGameObject("HooksUntil")->AddComponent<HooksUntil>();
    }

    int Attacking() {
        int n = 0;
        for (auto& a : game::ActorsState(*e)) n += a["state"] == "attack";
        return n;
    }
};

struct Totals {
    double wall = 0, cpu = 0;
    long frames = 0, live = 0;
    int attacking = 0;
    double spent[kBuckets] = {};
};
Totals g_totals;

void BM_EnemiesFrame(benchmark::State& state) {
    Battle battle;
    battle.e->Advance(3.0);  // every pool and list at its size, everyone fighting
    auto& pool = weapons::ProjectilePool::For(*battle.e);
    for (double& s : g_spent) s = 0;
    long frames = 0, live = 0;
    const auto start = Clock::now();
    const double cpuStart = bench::ThreadCpuSeconds();
    for (auto _ : state) {
        battle.e->Step(1.0 / 60.0);
        live += pool.liveCount();
        ++frames;
    }
    g_totals.cpu += bench::ThreadCpuSeconds() - cpuStart;
    g_totals.wall += std::chrono::duration<double>(Clock::now() - start).count();
    g_totals.frames += frames;
    g_totals.live += live;
    g_totals.attacking = battle.Attacking();
    for (int b = 0; b < kBuckets; ++b) g_totals.spent[b] += g_spent[b];
    state.counters["live"] = frames ? double(live) / double(frames) : 0.0;
    state.counters["attacking"] = g_totals.attacking;
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_totals.frames == 0) return 0;
    const double frames = static_cast<double>(g_totals.frames);
    std::printf("# %d of 40 enemies attacking, %.0f projectiles in flight on average, %ld frames\n",
                g_totals.attacking, double(g_totals.live) / frames, g_totals.frames);
    std::printf("figure enemies_game_seconds_per_wall_second %.0f x\n", frames / 60.0 / g_totals.wall);
    std::printf("figure enemies_frame %.1f us\n", g_totals.wall / frames * 1e6);
    std::printf("figure enemies_frame_cpu %.1f us\n", g_totals.cpu / frames * 1e6);
    std::printf("figure enemies_game_seconds_per_cpu_second %.0f x\n", frames / 60.0 / g_totals.cpu);
    double timed = 0;
    for (int b = 0; b < kBuckets; ++b) {
        timed += g_totals.spent[b];
        std::printf("figure enemies_frame_%s %.1f us\n", kBucketNames[b], g_totals.spent[b] / frames * 1e6);
    }
    std::printf("figure enemies_frame_other %.1f us\n", (g_totals.wall - timed) / frames * 1e6);
    return 0;
}

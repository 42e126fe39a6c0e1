// A fire fight: 60 launchers firing into about 300 live pooled projectiles against 60 rigid
// bodies that take the damage messages, on the headless engine. Reports the cost of a frame and
// how many heap allocations each shot costs once the pool is warm: allocations are counted
// while the frame runs the game's hooks (FixedUpdate and Update, where launching, flight and
// hits happen), not inside the physics step or the renderer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "plugins/weapons/ProjectilePool.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kLaunchers = 60;
constexpr int kBodies = 60;

// Counting starts with the first behaviour of a phase and ends with the last.
class CountFrom : public engine::Behaviour {
    ENGINE_TYPE(CountFrom)
protected:
    void FixedUpdate() override { g_counting = true; }
    void Update() override { g_counting = true; }
};
class CountUntil : public engine::Behaviour {
    ENGINE_TYPE(CountUntil)
protected:
    void FixedUpdate() override { g_counting = false; }
    void Update() override { g_counting = false; }
};

// A target that takes both damage messages.
class Crate : public engine::Behaviour {
    ENGINE_TYPE(Crate)
    ENGINE_OPERATIONS(Crate, DamageGot, ApplyDamage)
public:
    float health = 1e9f;
    void DamageGot(float amount) { health -= amount; }
    void ApplyDamage(int amount) { health -= static_cast<float>(amount); }
};

class Trigger : public engine::Behaviour {
    ENGINE_TYPE(Trigger)
public:
    std::vector<engine::Ref<weapons::Weapon>> weapons;

protected:
    void Update() override {
        for (auto& w : weapons)
            if (w) w->Launch();
    }
};

struct Fight {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    weapons::ProjectilePool* pool = nullptr;

    Fight() {
        e->log().set_echo(false);
        e->CreateGameObject("CountFrom")->AddComponent<CountFrom>();
        pool = &weapons::ProjectilePool::For(*e);
        engine::GameObject* ground = e->CreateGameObject("Ground");
        ground->transform()->set_position({0, -0.5f, 20});
        ground->AddComponent<engine::BoxCollider>()->set_size({120, 1, 80});
        // The crates stand in two rows 30 m down range, one behind each pair of launchers.
        for (int i = 0; i < kBodies; ++i) {
            engine::GameObject* g = e->CreateGameObject("Crate" + std::to_string(i));
            g->transform()->set_position({float(i % 30) * 2.0f - 29.0f, 0.6f, 30.0f + float(i / 30) * 3.0f});
            g->AddComponent<engine::BoxCollider>()->set_size({1.2f, 1.2f, 1.2f});
            g->AddComponent<engine::Rigidbody>()->set_mass(500.0f);
            g->AddComponent<Crate>();
        }
        auto* trigger = e->CreateGameObject("Trigger")->AddComponent<Trigger>();
        auto bullet = std::make_shared<weapons::ProjectileTemplate>();
        bullet->speed = 20.0f;
        bullet->lifeTime = 1.8f;  // a miss goes soon after the crates' rows
        auto shell = std::make_shared<weapons::ProjectileTemplate>(*bullet);
        shell->explosive = true;
        shell->explosionRadius = 2.5f;
        shell->explosionForce = 300.0f;
        for (int i = 0; i < kLaunchers; ++i) {
            engine::GameObject* g = e->CreateGameObject("Gunner" + std::to_string(i));
            g->transform()->set_position({float(i % 30) * 2.0f - 29.0f, 0.6f + float(i / 30) * 0.3f, 0.0f});
            auto* weapon = g->AddComponent<weapons::Weapon>();
            auto* launcher = g->AddComponent<weapons::WeaponLauncher>();
            launcher->infiniteAmmo = true;
            // 1.5 s of flight at one shot per 0.3 s: about five in the air per launcher.
            launcher->fireInterval = 0.3f;
            launcher->spread = 2.0f;
            launcher->seed = static_cast<unsigned>(i + 1);
            launcher->projectile = i % 10 == 9 ? shell : bullet;
            launcher->prewarm = 0;
            trigger->weapons.emplace_back(weapon);
        }
        pool->Prewarm(400);
        e->CreateGameObject("CountUntil")->AddComponent<CountUntil>();
    }
};

struct Totals {
    double frameSeconds = 0;
    long allocations = 0, shots = 0, frames = 0, live = 0;
};
Totals g_totals;

void BM_CombatFrame(benchmark::State& state) {
    Fight fight;
    fight.e->Advance(10.0);  // warm-up: the pool, the effects and every list reach their size
    g_allocations = 0;
    const int shots0 = fight.pool->shotsFired();
    long frames = 0, live = 0;
    for (auto _ : state) {
        fight.e->Step(1.0 / 60.0);
        live += fight.pool->liveCount();
        ++frames;
    }
    g_totals.allocations += g_allocations.load();
    g_totals.shots += fight.pool->shotsFired() - shots0;
    g_totals.frames += frames;
    g_totals.live += live;
    state.counters["live"] = frames ? double(live) / double(frames) : 0.0;
    state.counters["created"] = fight.pool->createdCount();
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& s = reporter.seconds;
    if (s.count("BM_CombatFrame") && g_totals.frames > 0) {
        std::printf("# %.0f live projectiles on average, %ld shots over %ld frames\n",
                    double(g_totals.live) / double(g_totals.frames), g_totals.shots, g_totals.frames);
        std::printf("figure combat_frame %.1f us\n", s["BM_CombatFrame"] * 1e6);
        std::printf("figure projectiles_alloc_per_shot %.3f allocs\n",
                    g_totals.shots ? double(g_totals.allocations) / double(g_totals.shots) : 0.0);
    }
    return 0;
}

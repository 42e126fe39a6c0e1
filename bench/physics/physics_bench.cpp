// Physics and navigation costs: engine ray casts against Bullet's own on one world, the
// navigation-mesh bake of every level as the game bakes it (the largest one as a benchmark),
// and a frame of 50 agents walking waypoint loops on the largest level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/actors/LevelLayout.h"
#include "game/session/LevelCatalogue.h"

using namespace engine;

namespace {

// The figure names printed in main say 10k in their text, so they hold only while this stays at
// 10000.
constexpr int kRays = 10000;
// Serves both sides of the comparison: the engine takes it as the maximum distance, while the
// Bullet loop scales the direction by it to get an end point.
constexpr float kRayLength = 100.0f;

// ---------------------------------------------------------------- rays

struct RayWorld {
    // One engine holding a ground slab, 2000 boxes and a fixed list of rays. The generator has a
    // constant seed, so repeated runs of one build cast the same rays at the same boxes.
    Engine e;
    Physics* physics;
    std::vector<glm::vec3> origins, directions;

    RayWorld() {
        e.log().set_echo(false);
        physics = &e.service<Physics>();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-100.0f, 100.0f), size(0.5f, 6.0f), unit(-1.0f, 1.0f);
        auto box = [&](glm::vec3 p, glm::vec3 s, int layer) {
            GameObject* g = e.CreateGameObject("Box");
            g->layer = layer;
            g->transform()->set_position(p);
            g->AddComponent<BoxCollider>()->set_size(s);
        };
        // Centred at -0.5 with a height of 1, the slab has its top at y = 0. Its 220 m reach 110 m
        // each way, past the outermost box centres at 100 m.
        box({0, -0.5f, 0}, {220, 1, 220}, layers::Default);
        // Each tenth box, 200 in all, goes on the layer that the rays must skip, so the filter's
        // cost and effect are part of the measurement. The centre's height and the box's size are
        // separate draws, so a box may float or sink into the slab.
        for (int i = 0; i < 2000; ++i)
            box({pos(rng), size(rng) * 0.5f, pos(rng)}, {size(rng), size(rng), size(rng)},
                i % 10 == 0 ? layers::IgnoreRaycast : layers::Default);
        // Origins lie within 80 m of the centre on x and z and between 1 and 3 m up: a draw of 0
        // gives y = 2. The vertical part of the direction is cut to 0.3, which keeps the rays
        // fairly flat. Normalising matters because the Bullet side multiplies the direction by the
        // ray length.
        for (int i = 0; i < kRays; ++i) {
            origins.emplace_back(pos(rng) * 0.8f, 1.0f + (unit(rng) + 1.0f), pos(rng) * 0.8f);
            glm::vec3 d(unit(rng), unit(rng) * 0.3f, unit(rng));
            directions.push_back(glm::normalize(d));
        }
        // This world is not stepped by either ray benchmark, so the boxes' transforms are handed
        // to physics here, once, before timing starts.
        physics->SyncTransforms();
    }
    // Built at the first call and then kept, so both benchmarks share one world and the library's
    // repeated calls of a benchmark function don't rebuild it. The calls stand before the timed
    // loops, which keeps the set-up out of the figures.
    static RayWorld& Get() {
        static RayWorld w;
        return w;
    }
};

void BM_RaycastEngine(benchmark::State& state) {
    RayWorld& w = RayWorld::Get();
    for (auto _ : state) {
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < kRays; ++i)
            hits += w.physics->Raycast(w.origins[i], w.directions[i], hit, kRayLength, layers::DefaultRaycastLayers);
        // Keeps the count observable, so the compiler can't drop the casts as unused work.
        benchmark::DoNotOptimize(hits);
    }
}

// Bullet's closest-hit ray with the same layer rule (every layer but Ignore Raycast), so both
// sides do the same work.
void BM_RaycastBullet(benchmark::State& state) {
    RayWorld& w = RayWorld::Get();
    btDiscreteDynamicsWorld* world = w.physics->bulletWorld();
    // Replaces the base callback's group and mask test with the layer test, applied before the ray
    // is tested against the object's shape. The user pointer comes back from a void pointer, so it
    // must have been stored as a Component pointer; an object with none counts as hittable.
    struct LayerClosest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* c = static_cast<const Component*>(o->getUserPointer());
            return !(c && c->gameObject()->layer == layers::IgnoreRaycast);
        }
    };
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            // Bullet takes two end points instead of a direction and a length: from (0, 2, 0)
            // along (1, 0, 0) the ray ends at (100, 2, 0).
            glm::vec3 o = w.origins[i], t = o + w.directions[i] * kRayLength;
            btVector3 from(o.x, o.y, o.z), to(t.x, t.y, t.z);
            // A new callback for each ray, because it carries the closest hit found so far, and a
            // reused one would bring the last ray's hit into the next.
            LayerClosest cb(from, to);
            world->rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
}

// ---------------------------------------------------------------- levels

// Every level of the catalogue as the game bakes it: the static boxes its ground, edge and
// placements collide with, its own navigation settings and its ground as the walkable bounds.
struct BakedLevel {
    std::string name;
    NavMeshSources sources;
    NavMeshBuildSettings settings;
    std::vector<game::prefabs::Solid> solids;
    glm::vec3 lo{0.0f}, hi{0.0f};  // its ground

    // Loaded once, at first use, and shared by the bake benchmark, the agent world and the loop at
    // the end of main.
    static std::vector<BakedLevel>& All() {
        static std::vector<BakedLevel> all = Load();
        return all;
    }
    // The level with the largest ground.
    static BakedLevel& Largest() {
        // Dereferencing the result needs a list that isn't empty, which Load ensures with its test
        // yard. Of levels with equal areas the first wins.
        auto& all = All();
        auto area = [](const BakedLevel& l) { return (l.hi.x - l.lo.x) * (l.hi.z - l.lo.z); };
        return *std::max_element(all.begin(), all.end(),
                                 [&](const BakedLevel& a, const BakedLevel& b) { return area(a) < area(b); });
    }
    static std::vector<BakedLevel> Load() {
        Engine e;
        e.log().set_echo(false);
        e.resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        const game::LevelCatalogue catalogue = game::LevelCatalogue::Load(e);
        std::vector<BakedLevel> out;
        for (const auto& level : catalogue.levels) {
            BakedLevel b;
            b.name = level.name;
            b.sources = game::layout::NavSources(level);
            b.settings = game::layout::NavSettings(level, {});
            b.solids = game::layout::Solids(level);
            const game::layout::Ground g = game::layout::GroundOf(level);
            // The ground is two-dimensional, so its y is the world's z. A centre of (10, 20) and a
            // size of (100, 60) give lo (-40, 0, -10) and hi (60, 0, 50).
            b.lo = glm::vec3(g.centre.x - g.size.x * 0.5f, 0, g.centre.y - g.size.y * 0.5f);
            b.hi = glm::vec3(g.centre.x + g.size.x * 0.5f, 0, g.centre.y + g.size.y * 0.5f);
            out.push_back(std::move(b));
        }
        if (out.empty()) {
            std::fprintf(stderr, "physics_bench: no levels in %s; using a 200 m test yard\n", IRONFOLD_ASSETS_DIR);
            // The yard is a slab with its top at y = 0 and a 10 x 4 x 10 block standing on it. Its
            // build settings stay at their defaults.
            BakedLevel b;
            b.name = "test yard";
            b.solids = {{{0, -0.5f, 0}, {200, 1, 200}}, {{0, 2, 0}, {10, 4, 10}}};
            for (const auto& s : b.solids) b.sources.AddBox(s.centre, s.size);
            b.lo = glm::vec3(-100, 0, -100), b.hi = glm::vec3(100, 0, 100);
            out.push_back(std::move(b));
        }
        return out;
    }
};

void BM_NavMeshBuildLargestLevel(benchmark::State& state) {
    BakedLevel& level = BakedLevel::Largest();
    int polys = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(level.sources, level.settings);
        if (!mesh) {
            // SkipWithError doesn't leave the loop by itself, hence the return.
            state.SkipWithError("navigation mesh build failed");
            return;
        }
        polys = mesh->polygonCount();
    }
    state.SetLabel(level.name + ", " + std::to_string(polys) + " polygons");
}

// ---------------------------------------------------------------- agents

// Walks a square loop of four waypoints, taking the next when close, as the enemy movers do.
class Patrol : public Behaviour {
    ENGINE_TYPE(Patrol)
public:
    // Must be filled before Start runs: Start reads the first point, and Update takes the index
    // modulo the size, which can't be zero.
    std::vector<glm::vec3> points;
    size_t index = 0;
    void Start() override { GetComponent<NavMeshAgent>()->SetDestination(points[index]); }
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        // The distance includes height. After the last of four points the index wraps: (3 + 1) % 4
        // = 0.
        if (glm::length(transform()->position() - points[index]) < 1.0f) index = (index + 1) % points.size();
        // Sent on each update even when the point hasn't changed, so the measured frame includes
        // these repeated requests.
        agent->SetDestination(points[index]);
    }
};

struct AgentWorld {
    Engine e;
    AgentWorld() {
        e.log().set_echo(false);
        BakedLevel& level = BakedLevel::Largest();
        for (const auto& s : level.solids) {
            GameObject* g = e.CreateGameObject("Static");
            g->transform()->set_position(s.centre);
            g->transform()->set_rotation(s.rotation);
            g->AddComponent<BoxCollider>()->set_size(s.size);
        }
        e.service<Navigation>().SetNavMesh(NavMesh::Build(level.sources, level.settings));  // as the level bakes it
        std::mt19937 rng(11);
        // Starting points keep 5 m from the ground's edges, so the ground must be more than 10 m
        // long both ways for the ranges to be valid.
        std::uniform_real_distribution<float> ux(level.lo.x + 5, level.hi.x - 5), uz(level.lo.z + 5, level.hi.z - 5);
        Engine::BuildScope build(e);
        for (int i = 0; i < 50; ++i) {
            GameObject* g = e.CreateGameObject("Enemy" + std::to_string(i));
            g->transform()->set_position({ux(rng), 0, uz(rng)});
            auto* agent = g->AddComponent<NavMeshAgent>();
            // Speeds run from 3.5 to 4.45 and repeat after twenty agents: agent 25 gets 3.5 + 0.05
            // * 5 = 3.75.
            agent->speed = 3.5f + 0.05f * static_cast<float>(i % 20);
            auto* p = g->AddComponent<Patrol>();
            glm::vec3 s = g->transform()->position();
            // A 12 m square that ends where the agent starts, so the first leg leads away along x.
            p->points = {s + glm::vec3(12, 0, 0), s + glm::vec3(12, 0, 12), s + glm::vec3(0, 0, 12), s};
        }
    }
    static AgentWorld& Get() {
        static AgentWorld w;
        return w;
    }
};

void BM_Agents50Frame(benchmark::State& state) {
    AgentWorld& w = AgentWorld::Get();
    // Runs at each call of this function, and the agents carry on from where the previous call
    // left them, since the world is shared.
    w.e.StepFrames(30);  // paths planned, everyone walking
    // The fixed step makes each iteration simulate the same slice of game time, however long it
    // takes to compute.
    for (auto _ : state) w.e.Step(1.0 / 60.0);
}

// main looks the results up by these function names, so a renamed benchmark loses its figure line.
// The unit affects just the console table.
BENCHMARK(BM_RaycastEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshBuildLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Agents50Frame)->Unit(benchmark::kMicrosecond);

// Counts the time of all the process's threads, so the difference between two calls can exceed the
// wall time between them.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Keeps each benchmark's seconds per iteration for the figure lines.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Plain text, so the figure lines that follow start clean.
    FigureReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregate rows and runs without iterations are left out. The accumulated time covers the
        // whole run: 0.5 s over 100 iterations is stored as 0.005 s. A later run of the same name
        // replaces the earlier one.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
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
    // Asks with count because operator[] would insert a zero for a benchmark that a filter left
    // out.
    auto has = [&](const char* n) { return s.count(n) > 0; };
    if (has("BM_RaycastEngine")) std::printf("figure raycast_10k_engine %.3f ms\n", s["BM_RaycastEngine"] * 1e3);
    if (has("BM_RaycastBullet")) std::printf("figure raycast_10k_bullet %.3f ms\n", s["BM_RaycastBullet"] * 1e3);
    // Above 1 the engine is the slower side: 6 ms against 4 ms prints 1.500.
    if (has("BM_RaycastEngine") && has("BM_RaycastBullet"))
        std::printf("figure raycast_10k_ratio %.3f x\n", s["BM_RaycastEngine"] / s["BM_RaycastBullet"]);
    if (has("BM_NavMeshBuildLargestLevel"))
        std::printf("figure navmesh_build_largest_level %.2f ms\n", s["BM_NavMeshBuildLargestLevel"] * 1e3);
    if (has("BM_Agents50Frame"))
        std::printf("figure agents_50_frame %.1f us\n", s["BM_Agents50Frame"] * 1e6);
    // Every level's bake as the game makes it, seven times each (the machine is shared): the
    // median and the worst of each, then of all levels the slowest median and the worst bake.
    constexpr int kRuns = 7;
    double slowestMedian = 0, worstOfAll = 0;
    int index = 0;
    for (BakedLevel& level : BakedLevel::All()) {
        // Advanced before the failure check, so a level whose bake failed still uses up its
        // number.
        ++index;
        std::vector<double> times, cpu;
        int polys = 0, tiles = 0;
        for (int r = 0; r < kRuns; ++r) {
            const double c0 = ProcessCpuMs();
            auto t0 = std::chrono::steady_clock::now();
            auto mesh = NavMesh::Build(level.sources, level.settings);
            auto t1 = std::chrono::steady_clock::now();
            const double c1 = ProcessCpuMs();
            // Ends this level's runs; the samples taken before the failure are still reported.
            if (!mesh) break;
            polys = mesh->polygonCount(), tiles = mesh->tileCount();
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            cpu.push_back(c1 - c0);
        }
        glm::vec3 ext = level.hi - level.lo;
        std::printf("# level %d %s: %.0f x %.0f m, %zu triangles, %d tiles, %d polygons\n", index, level.name.c_str(),
                    ext.x, ext.z, level.sources.triangleCount(), tiles, polys);
        if (times.empty()) {
            std::printf("# level %d: the bake failed\n", index);
            continue;
        }
        std::sort(times.begin(), times.end());
        // Times are sorted upwards, so with seven samples the median is element 3 and the worst is
        // the last.
        const double median = times[times.size() / 2], worst = times.back();
        std::printf("figure navmesh_build_level_%d_median %.2f ms\n", index, median);
        std::printf("figure navmesh_build_level_%d_worst %.2f ms\n", index, worst);
        // The processor time of all its threads: what the bake costs whatever else the machine runs.
        std::sort(cpu.begin(), cpu.end());
        // Holds as many samples as times, as the two are filled together, but is sorted on its
        // own: this median may come from a different run than the wall-clock one.
        std::printf("figure navmesh_build_level_%d_cpu_median %.2f ms\n", index, cpu[cpu.size() / 2]);
        slowestMedian = std::max(slowestMedian, median);
        worstOfAll = std::max(worstOfAll, worst);
    }
    // Both totals stay at 0 when no level could be baked.
    std::printf("figure navmesh_build_slowest_level_median %.2f ms\n", slowestMedian);
    std::printf("figure navmesh_build_worst %.2f ms\n", worstOfAll);
    benchmark::Shutdown();
    return 0;
}

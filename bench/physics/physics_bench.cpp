// Physics and navigation costs: engine ray casts against Bullet's own on one world, the
// navigation-mesh bake of the largest level, and a frame of 50 agents walking waypoint loops.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr int kRays = 10000;
constexpr float kRayLength = 100.0f;

// ---------------------------------------------------------------- rays

struct RayWorld {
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
        box({0, -0.5f, 0}, {220, 1, 220}, layers::Default);
        for (int i = 0; i < 2000; ++i)
            box({pos(rng), size(rng) * 0.5f, pos(rng)}, {size(rng), size(rng), size(rng)},
                i % 10 == 0 ? layers::IgnoreRaycast : layers::Default);
        for (int i = 0; i < kRays; ++i) {
            origins.emplace_back(pos(rng) * 0.8f, 1.0f + (unit(rng) + 1.0f), pos(rng) * 0.8f);
            glm::vec3 d(unit(rng), unit(rng) * 0.3f, unit(rng));
            directions.push_back(glm::normalize(d));
        }
        physics->SyncTransforms();
    }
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
        benchmark::DoNotOptimize(hits);
    }
}

// Bullet's closest-hit ray with the same layer rule (every layer but Ignore Raycast), so both
// sides do the same work.
void BM_RaycastBullet(benchmark::State& state) {
    RayWorld& w = RayWorld::Get();
    btDiscreteDynamicsWorld* world = w.physics->bulletWorld();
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
            glm::vec3 o = w.origins[i], t = o + w.directions[i] * kRayLength;
            btVector3 from(o.x, o.y, o.z), to(t.x, t.y, t.z);
            LayerClosest cb(from, to);
            world->rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
}

// ---------------------------------------------------------------- levels

// The level with the largest footprint in the catalogue, as navigation geometry: a floor
// reaching 30 m past everything the level places, with its objects standing on it.
struct LargestLevel {
    std::string name;
    NavMeshSources sources;
    glm::vec3 lo{0.0f}, hi{0.0f};
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // centre, size

    static LargestLevel& Get() {
        static LargestLevel l = Load();
        return l;
    }
    // Every level of the catalogue the same way, for a figure each.
    static std::vector<LargestLevel>& All() {
        static std::vector<LargestLevel> all = [] {
            std::vector<LargestLevel> out;
            Load(&out);
            return out;
        }();
        return all;
    }
    static LargestLevel Load(std::vector<LargestLevel>* every = nullptr) {
        LargestLevel best;
        float bestArea = -1.0f;
        const std::string folder = std::string(IRONFOLD_ASSETS_DIR) + "/levels/";
        auto read = [](const std::string& path) {
            std::ifstream in(path);
            return nlohmann::json::parse(in, nullptr, false);
        };
        nlohmann::json j = read(folder + "index.json");
        if (!j.is_discarded() && j.contains("levels") && j["levels"].is_array())
            for (auto& entry : j["levels"])
                if (entry.is_string()) entry = read(folder + entry.get<std::string>());
        if (j.is_discarded() || !j.contains("levels")) {
            std::fprintf(stderr, "physics_bench: cannot read levels/index.json; using a 200 m test yard\n");
            best.name = "test yard";
            best.boxes.push_back({{0, 2, 0}, {10, 4, 10}});
            best.lo = glm::vec3(-100, 0, -100), best.hi = glm::vec3(100, 0, 100);
        } else {
            for (auto& lv : j["levels"]) {
                if (!lv.is_object() || !lv.contains("spawn")) continue;
                auto vec = [](const nlohmann::json& a) { return glm::vec3(a[0], a[1], a[2]); };
                glm::vec3 s = vec(lv["spawn"]["position"]);
                glm::vec3 lo = s, hi = s;
                std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
                for (auto& o : lv.value("objects", nlohmann::json::array())) {
                    glm::vec3 p = vec(o["position"]), sz = vec(o["size"]);
                    boxes.push_back({p, sz});
                    lo = glm::min(lo, p - sz * 0.5f), hi = glm::max(hi, p + sz * 0.5f);
                }
                for (auto& ob : lv.value("objectives", nlohmann::json::array()))
                    if (ob.contains("finishPoint")) {
                        glm::vec3 p = vec(ob["finishPoint"]["position"]);
                        lo = glm::min(lo, p), hi = glm::max(hi, p);
                    }
                float area = (hi.x - lo.x + 60) * (hi.z - lo.z + 60);
                if (every) {
                    LargestLevel one;
                    one.name = lv.value("name", std::string("?"));
                    one.boxes = boxes;
                    one.lo = lo, one.hi = hi;
                    one.Finish();
                    every->push_back(std::move(one));
                }
                if (area > bestArea) {
                    bestArea = area;
                    best.name = lv.value("name", std::string("?"));
                    best.boxes = boxes;
                    best.lo = lo, best.hi = hi;
                }
            }
        }
        best.Finish();
        return best;
    }
    void Finish() {
        lo -= glm::vec3(30, 0, 30);
        hi += glm::vec3(30, 0, 30);
        glm::vec3 c = (lo + hi) * 0.5f, ext = hi - lo;
        sources.AddBox({c.x, -0.5f, c.z}, {ext.x, 1, ext.z});
        for (auto& [p, sz] : boxes) sources.AddBox(p, sz);
    }
};

void BM_NavMeshBuildLargestLevel(benchmark::State& state) {
    LargestLevel& level = LargestLevel::Get();
    int polys = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(level.sources, {});
        if (!mesh) {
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
    std::vector<glm::vec3> points;
    size_t index = 0;
    void Start() override { GetComponent<NavMeshAgent>()->SetDestination(points[index]); }
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        if (glm::length(transform()->position() - points[index]) < 1.0f) index = (index + 1) % points.size();
        agent->SetDestination(points[index]);
    }
};

struct AgentWorld {
    Engine e;
    AgentWorld() {
        e.log().set_echo(false);
        LargestLevel& level = LargestLevel::Get();
        glm::vec3 c = (level.lo + level.hi) * 0.5f, ext = level.hi - level.lo;
        auto box = [&](glm::vec3 p, glm::vec3 s) {
            GameObject* g = e.CreateGameObject("Static");
            g->transform()->set_position(p);
            g->AddComponent<BoxCollider>()->set_size(s);
        };
        box({c.x, -0.5f, c.z}, {ext.x, 1, ext.z});
        for (auto& [p, sz] : level.boxes) box(p, sz);
        e.service<Navigation>().BuildFromScene();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> ux(level.lo.x + 5, level.hi.x - 5), uz(level.lo.z + 5, level.hi.z - 5);
        Engine::BuildScope build(e);
        for (int i = 0; i < 50; ++i) {
            GameObject* g = e.CreateGameObject("Enemy" + std::to_string(i));
            g->transform()->set_position({ux(rng), 0, uz(rng)});
            auto* agent = g->AddComponent<NavMeshAgent>();
            agent->speed = 3.5f + 0.05f * static_cast<float>(i % 20);
            auto* p = g->AddComponent<Patrol>();
            glm::vec3 s = g->transform()->position();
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
    w.e.StepFrames(30);  // paths planned, everyone walking
    for (auto _ : state) w.e.Step(1.0 / 60.0);
}

BENCHMARK(BM_RaycastEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshBuildLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Agents50Frame)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's seconds per iteration for the figure lines.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Plain text, so the figure lines that follow start clean.
    FigureReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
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
    auto has = [&](const char* n) { return s.count(n) > 0; };
    if (has("BM_RaycastEngine")) std::printf("figure raycast_10k_engine %.3f ms\n", s["BM_RaycastEngine"] * 1e3);
    if (has("BM_RaycastBullet")) std::printf("figure raycast_10k_bullet %.3f ms\n", s["BM_RaycastBullet"] * 1e3);
    if (has("BM_RaycastEngine") && has("BM_RaycastBullet"))
        std::printf("figure raycast_10k_ratio %.3f x\n", s["BM_RaycastEngine"] / s["BM_RaycastBullet"]);
    if (has("BM_NavMeshBuildLargestLevel"))
        std::printf("figure navmesh_build_largest_level %.2f ms\n", s["BM_NavMeshBuildLargestLevel"] * 1e3);
    if (has("BM_Agents50Frame"))
        std::printf("figure agents_50_frame %.1f us\n", s["BM_Agents50Frame"] * 1e6);
    // One bake per level, the best of three (the machine is shared).
    int index = 0;
    for (LargestLevel& level : LargestLevel::All()) {
        ++index;
        double best = INFINITY;
        int polys = 0, tiles = 0;
        for (int r = 0; r < 3; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            auto mesh = NavMesh::Build(level.sources, {});
            auto t1 = std::chrono::steady_clock::now();
            if (!mesh) break;
            polys = mesh->polygonCount(), tiles = mesh->tileCount();
            best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        glm::vec3 ext = level.hi - level.lo;
        std::printf("# level %d %s: %.0f x %.0f m, %d tiles, %d polygons\n", index, level.name.c_str(), ext.x, ext.z,
                    tiles, polys);
        std::printf("figure navmesh_build_level_%d %.2f ms\n", index, best);
    }
    benchmark::Shutdown();
    return 0;
}

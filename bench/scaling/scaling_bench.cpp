// How a headless frame's cost grows with what a level holds: behaviours, rigid bodies, static
// colliders, navigation agents and UI widgets, each alone at 1x, 10x and 100x a base count, so a
// cost that grows faster than the count stands out. Then a frame like a busy gameplay one:
// 1,000 static colliders, 200 rigid bodies and 50 agents together. Frame costs are the main
// thread's CPU time (see FrameClock.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/FrameClock.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class Busy : public Behaviour {
    ENGINE_TYPE(Busy)
public:
    float t = 0;
    void Update() override { t += engine().time().deltaTime(); }
};

// Walks a square loop of four waypoints, as the enemy movers do.
class Patrol : public Behaviour {
    ENGINE_TYPE(Patrol)
public:
    std::vector<glm::vec3> points;
    size_t index = 0;
    void Start() override { GetComponent<NavMeshAgent>()->SetDestination(points[index]); }
    void Update() override {
        if (glm::length(transform()->position() - points[index]) < 1.0f) {
            index = (index + 1) % points.size();
            GetComponent<NavMeshAgent>()->SetDestination(points[index]);
        }
    }
};

constexpr float kYard = 200.0f;  // metres across

std::unique_ptr<Engine> NewEngine() {
    auto e = std::make_unique<Engine>();
    e->log().set_echo(false);
    e->log().set_capture(false);
    return e;
}

void Ground(Engine& e) {
    GameObject* g = e.CreateGameObject("Ground");
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->set_size({kYard, 1, kYard});
}

void AddStatics(Engine& e, int n, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-kYard * 0.45f, kYard * 0.45f), size(0.5f, 3.0f);
    for (int i = 0; i < n; ++i) {
        GameObject* g = e.CreateGameObject("Static");
        float h = size(rng);
        g->transform()->set_position({pos(rng), h * 0.5f, pos(rng)});
        g->AddComponent<BoxCollider>()->set_size({size(rng), h, size(rng)});
    }
}

void AddBodies(Engine& e, int n, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-kYard * 0.4f, kYard * 0.4f), height(1.0f, 8.0f);
    for (int i = 0; i < n; ++i) {
        GameObject* g = e.CreateGameObject("Body");
        g->transform()->set_position({pos(rng), height(rng), pos(rng)});
        if (i % 2)
            g->AddComponent<BoxCollider>()->set_size({0.6f, 0.6f, 0.6f});
        else
            g->AddComponent<SphereCollider>()->set_radius(0.3f);
        g->AddComponent<Rigidbody>()->set_mass(2.0f);
    }
}

void AddAgents(Engine& e, int n, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-kYard * 0.4f, kYard * 0.4f);
    Engine::BuildScope build(e);
    for (int i = 0; i < n; ++i) {
        GameObject* g = e.CreateGameObject("Agent");
        g->transform()->set_position({pos(rng), 0, pos(rng)});
        g->AddComponent<NavMeshAgent>()->speed = 3.5f;
        auto* p = g->AddComponent<Patrol>();
        glm::vec3 s = g->transform()->position();
        p->points = {s + glm::vec3(10, 0, 0), s + glm::vec3(10, 0, 10), s + glm::vec3(0, 0, 10), s};
    }
}

void AddBehaviours(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.CreateGameObject("Busy")->AddComponent<Busy>();
}

// A canvas of rows of buttons with an image each, like a level list.
void AddWidgets(Engine& e, int n) {
    GameObject* canvas = e.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = e.CreateGameObject("Panel", canvas);
    RectTransform::Ensure(*panel)->Stretch(40, 40, 40, 40);
    for (int i = 0; i < n; ++i) {
        GameObject* b = e.CreateGameObject("Button", panel);
        RectTransform::Ensure(*b)->Place(Anchor::TopLeft, {20.0f + float(i % 20) * 90, -20.0f - float(i / 20) * 60},
                                         {80, 50});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        GameObject* icon = e.CreateGameObject("Icon", b);
        RectTransform::Ensure(*icon)->Place(Anchor::Center, {0, 0}, {30, 30});
        icon->AddComponent<Image>()->raycastTarget = false;
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per frame, once the world has settled for a second: the medians of nine batches,
// by the thread's CPU time and by the wall clock.
bench::FrameTiming FrameMicros(Engine& e) {
    e.StepFrames(60);
    std::vector<double> cpu, wall;
    for (int r = 0; r < 9; ++r) {
        const bench::FrameTiming t = bench::TimeFrames(30, [&] { e.Step(1.0 / 60); });
        cpu.push_back(t.cpu * 1e6);
        wall.push_back(t.wall * 1e6);
    }
    return {Median(wall), Median(cpu)};
}

struct Row {
    const char* name;
    int base;
    std::function<void(Engine&, int)> fill;
    bool needsNav;
};

std::unique_ptr<Engine> GameplayLike() {
    auto e = NewEngine();
    std::mt19937 rng(5);
    Ground(*e);
    AddStatics(*e, 1000, rng);
    e->service<Navigation>().BuildFromScene();
    AddBodies(*e, 200, rng);
    AddAgents(*e, 50, rng);
    return e;
}

void GameplayLikeFrame(benchmark::State& state) {
    auto e = GameplayLike();
    e->StepFrames(60);
    for (auto _ : state) e->Step(1.0 / 60);
}
BENCHMARK(GameplayLikeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<Row> rows = {
        {"behaviours", 100, [](Engine& e, int n) { AddBehaviours(e, n); }, false},
        {"rigid_bodies", 10,
         [](Engine& e, int n) {
             std::mt19937 rng(1);
             AddBodies(e, n, rng);
         },
         false},
        {"statics", 100,
         [](Engine& e, int n) {
             std::mt19937 rng(2);
             AddStatics(e, n, rng);
         },
         false},
        {"agents", 5,
         [](Engine& e, int n) {
             std::mt19937 rng(3);
             AddAgents(e, n, rng);
         },
         true},
        {"ui_widgets", 10, [](Engine& e, int n) { AddWidgets(e, n); }, false},
    };
    std::printf("%-14s %8s %12s %12s %12s\n", "what", "base", "1x us", "10x us", "100x us");
    for (const Row& r : rows) {
        double us[3];
        int k = 0;
        for (int scale : {1, 10, 100}) {
            auto e = NewEngine();
            Ground(*e);
            if (r.needsNav) e->service<Navigation>().BuildFromScene();
            r.fill(*e, r.base * scale);
            us[k++] = FrameMicros(*e).cpu;
        }
        std::printf("%-14s %8d %12.1f %12.1f %12.1f\n", r.name, r.base, us[0], us[1], us[2]);
        for (int i = 0, scale = 1; i < 3; ++i, scale *= 10)
            std::printf("figure scale_%s_%dx %.1f us\n", r.name, scale, us[i]);
    }
    // Several fresh worlds: the figure is their median, so one burst of load on a shared machine
    // moves it little; the spread is printed beside it. The figure is CPU time, the wall clock's
    // median follows it.
    std::vector<double> cpu, wall;
    for (int run = 0; run < 5; ++run) {
        auto e = GameplayLike();
        const bench::FrameTiming t = FrameMicros(*e);
        cpu.push_back(t.cpu);
        wall.push_back(t.wall);
    }
    const auto [fastest, slowest] = std::minmax_element(cpu.begin(), cpu.end());
    std::printf("figure gameplay_like_frame_1000_statics_200_bodies_50_agents %.1f us\n", Median(cpu));
    std::printf("figure gameplay_like_frame_wall %.1f us\n", Median(wall));
    std::printf("# gameplay-like frame: %zu worlds from %.1f to %.1f us of CPU time\n", cpu.size(), *fastest, *slowest);
    return 0;
}

// Per-frame cost of the engine for N behaviours of a small class mix, beside two references:
// a plain loop of virtual calls over the very same behaviours (the engine's bookkeeping alone),
// and a packed loop over objects of the same mix laid side by side in memory (what a frame would
// cost if the objects were packed, so the scattered layout's cost shows). Also component lookups
// and world transform reads, and the cost of freeing objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Engine.h"

namespace {

// Four behaviour classes with small, different bodies, as real scripts would have.
class Spinner : public engine::Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 1.5f; }
};
class Counter : public engine::Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
class Timer : public engine::Behaviour {
public:
    double left = 1e9;
    void Update() override { left -= 1.0 / 60; }
};
class Flag : public engine::Behaviour {
public:
    bool on = false;
    void Update() override { on = !on; }
};

struct Packed {
    virtual ~Packed() = default;
    virtual void Update() = 0;
};
struct PSpinner : Packed {
    float angle = 0;
    void Update() override { angle += 1.5f; }
};
struct PCounter : Packed {
    int ticks = 0;
    void Update() override { ++ticks; }
};
struct PTimer : Packed {
    double left = 1e9;
    void Update() override { left -= 1.0 / 60; }
};
struct PFlag : Packed {
    bool on = false;
    void Update() override { on = !on; }
};

void AddMix(engine::GameObject* g, int i) {
    switch (i % 4) {
        case 0: g->AddComponent<Spinner>(); break;
        case 1: g->AddComponent<Counter>(); break;
        case 2: g->AddComponent<Timer>(); break;
        default: g->AddComponent<Flag>(); break;
    }
}

std::unique_ptr<engine::Engine> MakeWorld(int n) {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    for (int i = 0; i < n; ++i) AddMix(e->CreateGameObject("b"), i);
    e->Step(1.0 / 60);  // Start everything
    return e;
}

// The same mix and order, each object in a fixed 32-byte slot of one buffer.
struct PackedWorld {
    static constexpr size_t kSlot = 32;
    std::unique_ptr<std::byte[]> buffer;
    std::vector<Packed*> objects;
    explicit PackedWorld(int n) : buffer(new std::byte[kSlot * static_cast<size_t>(n)]) {
        static_assert(sizeof(PTimer) <= kSlot && sizeof(PSpinner) <= kSlot);
        for (int i = 0; i < n; ++i) {
            void* at = buffer.get() + kSlot * static_cast<size_t>(i);
            switch (i % 4) {
                case 0: objects.push_back(new (at) PSpinner); break;
                case 1: objects.push_back(new (at) PCounter); break;
                case 2: objects.push_back(new (at) PTimer); break;
                default: objects.push_back(new (at) PFlag); break;
            }
        }
    }
    ~PackedWorld() {
        for (Packed* p : objects) p->~Packed();
    }
    void Frame() {
        for (Packed* p : objects) p->Update();
        benchmark::ClobberMemory();
    }
};

void EngineFrame(benchmark::State& state) {
    auto e = MakeWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) e->Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EngineFrame)->Arg(1000)->Arg(10000)->Arg(100000);

void PackedLoop(benchmark::State& state) {
    PackedWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PackedLoop)->Arg(1000)->Arg(10000)->Arg(100000);

// ---------------------------------------------------------------- component lookups

template <int K>
class Part : public engine::Component {};
class Absent : public engine::Component {};

engine::GameObject* EightComponents(engine::Engine& e) {
    engine::GameObject* g = e.CreateGameObject("eight");  // the Transform is the first
    g->AddComponent<Part<1>>();
    g->AddComponent<Part<2>>();
    g->AddComponent<Part<3>>();
    g->AddComponent<Part<4>>();
    g->AddComponent<Part<5>>();
    g->AddComponent<Part<6>>();
    g->AddComponent<Spinner>();
    return g;
}

void GetComponentHit(benchmark::State& state) {
    engine::Engine e;
    engine::GameObject* g = EightComponents(e);
    for (auto _ : state) benchmark::DoNotOptimize(g->GetComponent<Spinner>());
}
BENCHMARK(GetComponentHit);

void GetComponentMiss(benchmark::State& state) {
    engine::Engine e;
    engine::GameObject* g = EightComponents(e);
    for (auto _ : state) benchmark::DoNotOptimize(g->GetComponent<Absent>());
}
BENCHMARK(GetComponentMiss);

// ---------------------------------------------------------------- world transforms

engine::Transform* Chain(engine::Engine& e, int depth) {
    engine::GameObject* g = nullptr;
    for (int i = 0; i < depth; ++i) {
        g = e.CreateGameObject("link", g);
        g->transform()->set_localPosition({0.1f, 0.2f, 0.3f});
        g->transform()->set_localEulerAngles({0, 5, 0});
    }
    return g->transform();
}

// Reading the deepest link of a chain that does not move.
void WorldPositionRead(benchmark::State& state) {
    engine::Engine e;
    engine::Transform* t = Chain(e, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(t->position());
}
BENCHMARK(WorldPositionRead)->Arg(1)->Arg(10)->Arg(30);

// The root moves every time, then the deepest link is read: propagation plus recomputation.
void WorldPositionAfterRootMove(benchmark::State& state) {
    engine::Engine e;
    engine::Transform* t = Chain(e, static_cast<int>(state.range(0)));
    engine::Transform* root = t->root();
    float x = 0;
    for (auto _ : state) {
        root->set_localPosition({x += 0.001f, 0, 0});
        benchmark::DoNotOptimize(t->position());
    }
}
BENCHMARK(WorldPositionAfterRootMove)->Arg(1)->Arg(10)->Arg(30);

// ---------------------------------------------------------------- figures

// Nanoseconds per item for one batch of calls.
template <class Fn>
double TimeBatch(int n, int reps, Fn&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) fn();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(reps) * n);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Batches alternate between the engine and its references so a busy machine slows all alike.
void FrameFigures(int n) {
    auto e = MakeWorld(n);
    std::vector<engine::Behaviour*> same = e->FindObjectsOfType<engine::Behaviour>();
    PackedWorld packed(n);
    const int reps = std::max(2, 1000000 / n);
    std::vector<double> ours, plain, pack;
    for (int r = 0; r < 21; ++r) {
        ours.push_back(TimeBatch(n, reps, [&] { e->Step(1.0 / 60); }));
        plain.push_back(TimeBatch(n, reps, [&] {
            for (engine::Behaviour* b : same) b->Update();
            benchmark::ClobberMemory();
        }));
        pack.push_back(TimeBatch(n, reps, [&] { packed.Frame(); }));
    }
    double o = Median(ours), p = Median(plain), k = Median(pack);
    std::printf("figure engine_frame_per_behaviour_%d %.3f ns\n", n, o);
    std::printf("figure same_objects_virtual_call_%d %.3f ns\n", n, p);
    std::printf("figure packed_loop_%d %.3f ns\n", n, k);
    std::printf("figure engine_frame_vs_same_objects_%d_ratio %.3f x\n", n, o / p);
    std::printf("figure engine_frame_vs_packed_%d_ratio %.3f x\n", n, o / k);
}

void LookupFigures() {
    engine::Engine e;
    engine::GameObject* g = EightComponents(e);
    std::vector<double> hit, miss;
    for (int r = 0; r < 21; ++r) {
        hit.push_back(TimeBatch(1, 200000, [&] { benchmark::DoNotOptimize(g->GetComponent<Spinner>()); }));
        miss.push_back(TimeBatch(1, 200000, [&] { benchmark::DoNotOptimize(g->GetComponent<Absent>()); }));
    }
    std::printf("figure get_component_hit_8 %.2f ns\n", Median(hit));
    std::printf("figure get_component_miss_8 %.2f ns\n", Median(miss));
    for (int depth : {1, 10, 30}) {
        engine::Transform* t = Chain(e, depth);
        std::vector<double> read;
        for (int r = 0; r < 21; ++r)
            read.push_back(TimeBatch(1, 100000, [&] { benchmark::DoNotOptimize(t->position()); }));
        std::printf("figure world_position_read_depth_%d %.2f ns\n", depth, Median(read));
    }
}

// Freeing objects: one subtree of 2000 out of a scene of N objects in subtrees of 2000 (its
// frame's destructions), and the whole scene going at once (as a scene change or shutdown frees
// every root), in milliseconds.
void FreeFigures() {
    constexpr int kSubtree = 2000;
    for (int n : {20000, 100000}) {
        std::vector<double> one, all;
        for (int r = 0; r < 5; ++r) {
            auto e = std::make_unique<engine::Engine>();
            e->log().set_echo(false);
            std::vector<engine::GameObject*> roots;
            for (int i = 0; i < n / kSubtree; ++i) {
                engine::GameObject* root = e->CreateGameObject("root");
                roots.push_back(root);
                for (int k = 1; k < kSubtree; ++k) AddMix(e->CreateGameObject("child", root), k);
            }
            e->Step(1.0 / 60);
            e->Destroy(roots[roots.size() / 2]);
            auto t0 = std::chrono::steady_clock::now();
            e->Step(1.0 / 60);
            auto t1 = std::chrono::steady_clock::now();
            e.reset();
            auto t2 = std::chrono::steady_clock::now();
            one.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            all.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        std::printf("figure free_subtree_%d_of_%d %.2f ms\n", kSubtree, n, Median(one));
        std::printf("figure free_all_%d %.2f ms\n", n, Median(all));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : {1000, 10000, 100000}) FrameFigures(n);
    LookupFigures();
    FreeFigures();
    return 0;
}

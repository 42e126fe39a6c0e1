// Per-frame cost of the engine for N behaviours with an empty Update, beside a plain loop of
// virtual calls over the same count (PlainVirtualLoop: small objects packed together, for scale).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace {

class Empty : public engine::Behaviour {
public:
    void Update() override { benchmark::ClobberMemory(); }
};

struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
struct PlainEmpty : Plain {
    void Update() override { benchmark::ClobberMemory(); }
};

std::unique_ptr<engine::Engine> MakeWorld(int n) {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    for (int i = 0; i < n; ++i) e->CreateGameObject("b")->AddComponent<Empty>();
    e->Step(1.0 / 60);  // Start everything
    return e;
}

void EngineFrame(benchmark::State& state) {
    auto e = MakeWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) e->Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EngineFrame)->Arg(1)->Arg(100)->Arg(10000);

void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objs;
    for (int i = 0; i < state.range(0); ++i) objs.push_back(std::make_unique<PlainEmpty>());
    for (auto _ : state)
        for (auto& o : objs) o->Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainVirtualLoop)->Arg(1)->Arg(100)->Arg(10000);

// Nanoseconds per behaviour for one batch of frames.
template <class Fn>
double TimeBatch(int n, Fn&& frame) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) frame();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (100.0 * n);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The reference calls Update on the very same behaviours through a plain vector, so the ratio is
// the engine's bookkeeping, not where the objects sit in memory. Batches alternate between the
// two so a busy machine slows both alike.
void PrintFigures() {
    const int n = 10000;
    auto e = MakeWorld(n);
    std::vector<engine::Behaviour*> same = e->FindObjectsOfType<engine::Behaviour>();
    std::vector<double> ours, plain;
    for (int r = 0; r < 41; ++r) {
        ours.push_back(TimeBatch(n, [&] { e->Step(1.0 / 60); }));
        plain.push_back(TimeBatch(n, [&] {
            for (engine::Behaviour* b : same) b->Update();
        }));
    }
    double o = Median(ours), p = Median(plain);
    std::printf("figure engine_frame_per_behaviour_10000 %.3f ns\n", o);
    std::printf("figure plain_virtual_call_10000 %.3f ns\n", p);
    std::printf("figure engine_frame_per_behaviour_ratio %.3f x\n", o / p);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures();
    return 0;
}

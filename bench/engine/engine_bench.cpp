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

// Median of several timed runs, nanoseconds per behaviour.
template <class Fn>
double NsPerItem(int n, Fn&& frame) {
    std::vector<double> runs;
    for (int r = 0; r < 15; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) frame();
        auto t1 = std::chrono::steady_clock::now();
        runs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / (200.0 * n));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The reference calls Update on the very same behaviours through a plain vector, so the ratio is
// the engine's bookkeeping, not where the objects sit in memory.
void PrintFigures() {
    const int n = 10000;
    auto e = MakeWorld(n);
    std::vector<engine::Behaviour*> same = e->FindObjectsOfType<engine::Behaviour>();
    double ours = NsPerItem(n, [&] { e->Step(1.0 / 60); });
    double plain = NsPerItem(n, [&] {
        for (engine::Behaviour* b : same) b->Update();
    });
    std::printf("figure engine_frame_per_behaviour_10000 %.3f ns\n", ours);
    std::printf("figure plain_virtual_call_10000 %.3f ns\n", plain);
    std::printf("figure engine_frame_per_behaviour_ratio %.3f x\n", ours / plain);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures();
    return 0;
}

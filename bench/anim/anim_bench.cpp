// Frame cost of animating the game's models: N enemy robots playing their walk on the clip
// player, and N player robots whose state machine cross-fades between walk and run, as a level
// full of actors does every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Models.h"

namespace {

// Builds an engine holding n walking robots and steps it once, so the work of the first frame
// falls outside the callers' timed loops.
std::unique_ptr<engine::Engine> Enemies(int n) {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    // The assets folder has to be set before the model is loaded by name below.
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    auto& models = e->service<engine::Models>();
    // This handle supplies the clips; the robots themselves are instantiated by name in the loop.
    engine::ModelPtr model = models.Load("enemy_robot");
    {
        // The inner braces end this scope before the first Step.
        engine::Engine::BuildScope b(*e);
        for (int i = 0; i < n; ++i) {
            auto* anim = models.Instantiate("enemy_robot")->AddComponent<engine::Animation>();
            model->AddClipsTo(*anim);
            anim->clip = model->FindClip("Walk");
        }
    }
    e->Step(1.0 / 60);
    return e;
}

std::unique_ptr<engine::Engine> Players(int n) {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    auto& models = e->service<engine::Models>();
    engine::ModelPtr model = models.Load("robot_1");
    // One controller is built here and shared by all n animators, while the parameter's value is
    // set on each animator.
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddFloat("Forward");
    auto tree = std::make_shared<engine::BlendTree>();
    tree->parameterX = "Forward";
    // The thresholds are 0, 0.5 and 1, so the 0.75 set below lies halfway between the last two
    // clips and Idle is out of range.
    tree->Add1D(model->FindClip("Idle"), 0).Add1D(model->FindClip("Walk"), 0.5f).Add1D(model->FindClip("Run"), 1);
    c->AddLayer().AddState("Grounded", tree);
    {
        engine::Engine::BuildScope b(*e);
        for (int i = 0; i < n; ++i) {
            auto* animator = models.Instantiate("robot_1")->AddComponent<engine::Animator>();
            animator->set_controller(c);
            animator->SetFloat("Forward", 0.75f);  // between walk and run: two clips blended
        }
    }
    e->Step(1.0 / 60);
    return e;
}

void EnemyWalk(benchmark::State& state) {
    auto e = Enemies(int(state.range(0)));
    for (auto _ : state) e->Step(1.0 / 60);
    // Items are actor-frames: 100 iterations with 30 robots count as 3000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EnemyWalk)->Arg(1)->Arg(30);

void PlayerBlend(benchmark::State& state) {
    auto e = Players(int(state.range(0)));
    for (auto _ : state) e->Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlayerBlend)->Arg(1)->Arg(3);

// Averages 200 timed frames after 20 untimed ones. The result covers the whole frame, not one
// actor: 10 ms in total gives 50 us.
double MicrosPerFrame(engine::Engine& e) {
    for (int i = 0; i < 20; ++i) e.Step(1.0 / 60);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) e.Step(1.0 / 60);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / 200.0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary engine lives until the end of this statement, so the reference stays valid
    // while it is timed, and it is freed before the next one is built.
    std::printf("figure anim_enemy_robot_walk_30_frame %.1f us\n", MicrosPerFrame(*Enemies(30)));
    std::printf("figure anim_player_robot_blend_3_frame %.1f us\n", MicrosPerFrame(*Players(3)));
    return 0;
}

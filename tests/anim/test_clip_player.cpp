/*
 * Drives the Animation component by clip name and checks what plays, where its time stands and
 * what reaches the transform. The fixture gives each test a fresh engine and an object whose
 * default clip, Walk, starts by itself, so tests begin with Walk playing. Play and CrossFade act
 * at once on the clip states; time, weights and events advance only when the engine steps.
 */
#include <gtest/gtest.h>

#include "AnimTestKit.h"

using namespace engine;
using animtest::Clip;

namespace {

struct ClipPlayer : ::testing::Test {
    std::unique_ptr<Engine> e = animtest::QuietEngine();
    GameObject* g = nullptr;
    Animation* anim = nullptr;
    void SetUp() override {
        auto walk = Clip("Walk", 1.0f);
        walk->SetCurve("", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 1));
        auto death = Clip("Death", 0.5f, WrapMode::Once);
        death->SetCurve("", "localEulerAngles.x", AnimationCurve::Linear(0, 0, 0.5f, 90));
        auto shoot = Clip("Shoot", 0.5f, WrapMode::ClampForever);
        Engine::BuildScope b(*e);
        g = e->CreateGameObject("Enemy");
        anim = g->AddComponent<Animation>();
        anim->clip = walk;
        anim->AddClip(death);
        anim->AddClip(shoot);
        anim->AddClip(Clip("Idle", 1.0f));
    }
};

TEST_F(ClipPlayer, DefaultClipPlaysAutomaticallyAndAnimatesTheTransform) {
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    e->StepFrames(5, 0.1);
    EXPECT_NEAR(g->transform()->localPosition().y, 0.5f, 1e-4f);
    // Three clips were added by AddClip; the default clip counts as the fourth.
    EXPECT_EQ(anim->GetClipCount(), 4);
}

TEST_F(ClipPlayer, PlayingTheSameClipEveryFrameDoesNotRestartIt) {
    for (int i = 0; i < 5; ++i) {
        anim->Play("Walk");
        e->Step(0.1);
    }
    // Five steps of 0.1 s add up; a restart on each call would leave the time at 0.1.
    EXPECT_NEAR(anim->GetState("Walk")->time, 0.5f, 1e-4f);
}

TEST_F(ClipPlayer, OnceClipStopsAtItsEndHoldingTheLastFrame) {
    ASSERT_TRUE(anim->Play("Death"));
    EXPECT_FALSE(anim->IsPlaying("Walk"));
    // 0.4 s is still short of the clip's 0.5 s; the two steps after it go past the end.
    e->StepFrames(4, 0.1);
    EXPECT_TRUE(anim->isPlaying());
    e->StepFrames(2, 0.1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(g->transform()->localEulerAngles().x, 90.0f, 0.01f);
    anim->Play("Death");  // finished: plays again from the start
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->GetState("Death")->time, 0.0f);
}

TEST_F(ClipPlayer, ClampForeverKeepsPlaying) {
    anim->Play("Shoot");
    e->StepFrames(10, 0.1);
    EXPECT_TRUE(anim->IsPlaying("Shoot"));
}

TEST_F(ClipPlayer, UnknownClipIsLoggedOnceAndPlaysNothingNew) {
    EXPECT_FALSE(anim->Play("Dance"));
    EXPECT_FALSE(anim->Play("Dance"));
    EXPECT_EQ(e->log().Count("no clip named 'Dance'"), 1);
    // A failed Play must leave the current clip running.
    EXPECT_TRUE(anim->IsPlaying("Walk"));
}

TEST_F(ClipPlayer, CrossFadeHandsOverWeightAndStopsTheOldClip) {
    anim->CrossFade("Idle", 0.5f);
    // Half of the 0.5 s fade, so both weights are 0.5.
    e->Step(0.25);
    EXPECT_NEAR(anim->GetState("Idle")->weight, 0.5f, 1e-4f);
    EXPECT_NEAR(anim->GetState("Walk")->weight, 0.5f, 1e-4f);
    e->Step(0.25);
    // A small step past the fade's exact end, so the check doesn't hang on the boundary frame.
    e->Step(0.01);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_FALSE(anim->IsPlaying("Walk"));
}

struct Hits : Behaviour {
    ENGINE_TYPE(Hits)
    ENGINE_OPERATIONS(Hits, Hit)
public:
    int n = 0;
    void Hit() { ++n; }
};

TEST_F(ClipPlayer, EventsFireOncePerLoopAndOnceForAOnceClip) {
    auto* h = g->AddComponent<Hits>();
    auto swing = Clip("Swing", 1.0f);
    swing->AddEvent(0.5f, "Hit");
    auto last = Clip("Last", 1.0f, WrapMode::Once);
    last->AddEvent(1.0f, "Hit");
    anim->AddClip(swing);
    anim->AddClip(last);
    anim->Play("Swing");
    // Hits come at 0.5, 1.5 and 2.5 s.
    e->StepFrames(30, 0.1);  // three loops
    EXPECT_EQ(h->n, 3);
    // Play also stops Swing, which would otherwise add three more hits. Last fires at its very end
    // and then stays silent for the remaining two seconds.
    anim->Play("Last");
    e->StepFrames(30, 0.1);
    EXPECT_EQ(h->n, 4);
}

TEST_F(ClipPlayer, StopStopsEverything) {
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    // Stepping on shows that automatic play doesn't bring Walk back.
    e->Step(0.1);
    EXPECT_FALSE(anim->isPlaying());
}

}  // namespace

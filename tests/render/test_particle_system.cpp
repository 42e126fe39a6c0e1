/*
 * Checks how a particle system emits, ages and stops by stepping a real engine at 60 frames a
 * second and counting live particles. The expected counts follow from rate times lifetime. Systems
 * are made with playOnAwake off, so nothing is emitted before a test sets its fields and calls
 * Play or Emit. Parent and child systems are used to show which calls pass down the tree.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60.0;

struct ParticleFixture : ::testing::Test {
    Engine engine;
    ParticleSystem* Make(const std::string& name, GameObject* parent = nullptr) {
        auto* p = engine.CreateGameObject(name, parent)->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        return p;
    }
    void Frames(int n) { engine.StepFrames(n, kDt); }
};

TEST_F(ParticleFixture, OneBurstOfEmissionThenTheParticlesDieOut) {
    ParticleSystem* muzzle = Make("muzzle");
    muzzle->loop = false;
    muzzle->duration = 1.0f;
    muzzle->rateOverTime = 10;
    muzzle->startLifetime = 0.5f;
    muzzle->Play();
    EXPECT_TRUE(muzzle->isPlaying());
    Frames(60);
    // After 60 frames the 1 s duration is over. Of the 10 particles emitted, those from the last
    // 0.5 s are still alive, which makes 5.
    EXPECT_FALSE(muzzle->isEmitting());
    EXPECT_TRUE(muzzle->isPlaying());  // the last particles still fly
    EXPECT_EQ(muzzle->particleCount(), 5);
    Frames(30);
    EXPECT_EQ(muzzle->particleCount(), 0);
    EXPECT_FALSE(muzzle->isPlaying());
    EXPECT_TRUE(muzzle->isStopped());
}

TEST_F(ParticleFixture, LoopingGoesOnUntilStoppedAndStopLetsParticlesLive) {
    ParticleSystem* bullets = Make("bullets");
    bullets->duration = 0.5f;
    bullets->rateOverTime = 60;
    bullets->startLifetime = 0.25f;
    bullets->Play();
    Frames(120);
    EXPECT_TRUE(bullets->isEmitting());
    // 60 per second living 0.25 s settle at 15 alive.
    EXPECT_EQ(bullets->particleCount(), 15);
    EXPECT_NEAR(bullets->time(), 0.0, 1e-6);  // 2 s: the start of the fifth cycle
    bullets->Stop();
    EXPECT_FALSE(bullets->isPlaying());
    EXPECT_EQ(bullets->particleCount(), 15);
    // 15 frames are 0.25 s, one full lifetime, so even the newest particle has died.
    Frames(15);
    EXPECT_EQ(bullets->particleCount(), 0);
    bullets->Play();
    bullets->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(bullets->particleCount(), 0);
}

TEST_F(ParticleFixture, ScaledTimeFreezesUnlessUnscaled) {
    ParticleSystem* smoke = Make("smoke");
    ParticleSystem* ui = Make("uiSparkle");
    ui->useUnscaledTime = true;
    smoke->Play();
    ui->Play();
    engine.time().set_timeScale(0);
    Frames(60);
    EXPECT_EQ(smoke->particleCount(), 0);
    // One second of unscaled time at the default rate.
    EXPECT_EQ(ui->particleCount(), 10);
}

TEST_F(ParticleFixture, ChildrenFollowPlayStopAndPlayOnAwake) {
    ParticleSystem* parent = Make("Explosion");
    ParticleSystem* child = Make("Sparks", parent->gameObject());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // Passing false stops the parent alone; the plain Stop below takes the child with it.
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());

    // Far above the limit on purpose: the surplus is dropped.
    child->Emit(5000);
    EXPECT_EQ(child->particleCount(), child->maxParticles);

    // Deactivating clears; playOnAwake plays again on the next activation.
    child->playOnAwake = true;
    child->gameObject()->SetActive(false);
    EXPECT_EQ(child->particleCount(), 0);
    child->gameObject()->SetActive(true);
    EXPECT_TRUE(child->isPlaying());

    parent->Play();
    parent->Pause();
    EXPECT_TRUE(parent->isPaused());
    Frames(10);
    EXPECT_EQ(parent->particleCount(), 0);
    parent->Play();
    EXPECT_TRUE(parent->isPlaying());
}

}  // namespace
}  // namespace engine

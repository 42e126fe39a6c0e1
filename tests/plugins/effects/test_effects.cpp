// Combat effects on the virtual clock: each shows, lasts its time and goes back to its pool; the
// pools stop growing at their ceilings; plumes follow and end; explosions shake, light and throw
// debris that lands; sounds fall off and do not stack.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "plugins/camerafx/CameraShake.h"
#include "plugins/effects/Effects.h"

namespace {

using effects::EffectKind;
using effects::Effects;

constexpr double kFrame = 1.0 / 60.0;

// A plain struct and not a fixture, so that one test can build several: the first test makes a new
// one for each row, and the pool test makes a second to start with empty pools.
struct World {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    World() {
        e->log().set_echo(false);
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    }
    Effects& fx() { return Effects::For(*e); }
    // Adds up the live particles of the systems under the effects object. Passing true takes in
    // inactive children too, so particles left behind in a pooled effect would be noticed.
    int Particles() {
        int n = 0;
        for (auto* ps : fx().gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
            n += ps->particleCount();
        return n;
    }
    // Used by the sound test. The explosion test builds its own camera because there it has to be
    // a child of the shaking rig.
    engine::GameObject* Camera(glm::vec3 at) {
        engine::GameObject* g = e->CreateGameObject("Main Camera");
        g->tag = "MainCamera";
        g->transform()->set_position(at);
        g->AddComponent<engine::Camera>();
        return g;
    }
};

TEST(Effects, EachKindShowsForItsTimeOnTheGameClockThenGoesBackToItsPool) {
    // The durations come from the Effects constants, so the checks follow when those are changed.
    struct Case {
        const char* name;
        EffectKind kind;
        double seconds;
    };
    const Case cases[] = {
        {"muzzle flash", EffectKind::MuzzleFlash, Effects::kMuzzleFlashSeconds},
        {"impact", EffectKind::Impact, Effects::kImpactSeconds},
        {"explosion", EffectKind::Explosion, Effects::kExplosionSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.e->Step(kFrame);
        switch (c.kind) {
            case EffectKind::MuzzleFlash:
                w.fx().MuzzleFlash({0, 1, 0}, {0, 0, 1});
                break;
            case EffectKind::Impact:
                w.fx().Impact({0, 1, 0}, {0, 1, 0});
                break;
            default:
                w.fx().Explosion({0, 1, 0});
        }
        EXPECT_EQ(w.fx().activeCount(c.kind), 1);
        // pooledCount includes the effect now showing; it is not the number of idle ones.
        EXPECT_EQ(w.fx().pooledCount(c.kind), 1);
        w.e->Step(kFrame);
        EXPECT_GT(w.Particles(), 0);
        // Paused, nothing runs out.
        w.e->time().set_timeScale(0);
        w.e->Advance(10.0);
        EXPECT_EQ(w.fx().activeCount(c.kind), 1);
        w.e->time().set_timeScale(1);
        // Shown one frame in; its time counts from then.
        w.e->Advance(c.seconds - 2 * kFrame);
        // One frame ran before the pause, so the effect has now had its time less one frame. The
        // next advance takes it one frame past the end, which pins the end to within a frame on
        // either side.
        EXPECT_EQ(w.fx().activeCount(c.kind), 1);
        w.e->Advance(2 * kFrame);
        EXPECT_EQ(w.fx().activeCount(c.kind), 0);
        EXPECT_EQ(w.fx().pooledCount(c.kind), 1);
        EXPECT_EQ(w.Particles(), 0);
        // The pooled object stays in the scene after its effect ends, so a mesh left enabled or a
        // light left burning would still be seen.
        for (auto* r : w.fx().gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) EXPECT_FALSE(r->enabled());
        for (auto* l : w.fx().gameObject()->GetComponentsInChildren<engine::Light>()) EXPECT_EQ(l->intensity, 0.0f);
    }
}

TEST(Effects, PoolsAreReusedAndStopGrowingAtTheirCeilingWhateverIsFired) {
    World w;
    w.e->Step(kFrame);
    for (int i = 0; i < 3; ++i) w.fx().Impact({float(i), 1, 0}, {0, 1, 0});
    w.e->Advance(1.0);
    // The first three impacts have ended by now, and these take their places. A pool of 6 would
    // mean that nothing was reused.
    for (int i = 0; i < 3; ++i) w.fx().Impact({float(i), 1, 0}, {0, 1, 0});
    EXPECT_EQ(w.fx().pooledCount(EffectKind::Impact), 3);
    EXPECT_EQ(w.fx().activeCount(EffectKind::Impact), 3);

    // A storm: 300 bullets strike at once, and muzzles flash beside them.
    for (int i = 0; i < 300; ++i) {
        // Spreads the hits over a grid of 20 columns and 15 rows.
        w.fx().Impact({float(i % 20), 1, float(i / 20)}, {0, 0, -1});
        w.fx().MuzzleFlash({0, 1, float(i)}, {0, 0, 1}, 1.0f, false);
    }
    EXPECT_EQ(w.fx().pooledCount(EffectKind::Impact), Effects::kMaxImpacts);
    // At the ceiling the pool stays full and in use: further impacts are accepted without adding
    // to it.
    EXPECT_EQ(w.fx().activeCount(EffectKind::Impact), Effects::kMaxImpacts);
    EXPECT_EQ(w.fx().pooledCount(EffectKind::MuzzleFlash), Effects::kMaxMuzzleFlashes);
    // Taken once both pools have reached their ceilings, so the next 300 impacts must leave this
    // number as it is.
    const size_t objects = w.fx().gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true).size();
    w.e->Step(kFrame);
    for (int i = 0; i < 300; ++i) w.fx().Impact({0, 1, 0}, {0, 1, 0});
    EXPECT_EQ(w.fx().gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true).size(), objects);
    w.e->Advance(1.0);
    EXPECT_EQ(w.fx().activeCount(EffectKind::Impact), 0);
    EXPECT_EQ(w.Particles(), 0);

    // Made ahead, nothing more is made later.
    World ready;
    ready.e->Step(kFrame);
    ready.fx().Prewarm();
    // Counts transforms and not particle systems, so that the other objects an explosion is made
    // of are included.
    const size_t made = ready.fx().gameObject()->GetComponentsInChildren<engine::Transform>(true).size();
    for (int i = 0; i < 100; ++i) ready.fx().Explosion({0, 0, float(i)});
    EXPECT_EQ(ready.fx().gameObject()->GetComponentsInChildren<engine::Transform>(true).size(), made);
}

TEST(Effects, APlumeFollowsItsWreckUntilStoppedTimedOutOrTheWreckGoes) {
    World w;
    engine::GameObject* wreck = w.e->CreateGameObject("Wreck");
    wreck->transform()->set_position({5, 0, 5});
    w.e->Step(kFrame);
    effects::Plume plume = w.fx().Smoke(wreck, {0, 1, 0});
    EXPECT_TRUE(plume.alive());
    w.e->Advance(2.0);
    EXPECT_GT(w.Particles(), 10);  // still pouring out
    wreck->transform()->set_position({9, 0, 5});
    w.e->Step(kFrame);
    // The smoke is the first effect made in this world, so its object is the first child.
    engine::GameObject* smoke = w.fx().gameObject()->transform()->GetChild(0)->gameObject();
    // The wreck's new position (9, 0, 5) plus the offset (0, 1, 0) given to Smoke.
    EXPECT_EQ(smoke->transform()->position(), glm::vec3(9, 1, 5));
    EXPECT_TRUE(plume.alive());

    plume.Stop();
    // The handle goes dead at once, while the pooled effect stays active until the fade is over.
    // The two are checked separately for that reason.
    EXPECT_FALSE(plume.alive());
    w.e->Advance(Effects::kSmokeFadeSeconds - 0.1);
    EXPECT_EQ(w.fx().activeCount(EffectKind::Smoke), 1);  // the last smoke drifts off
    w.e->Advance(0.2);
    EXPECT_EQ(w.fx().activeCount(EffectKind::Smoke), 0);
    plume.Stop();  // ended: nothing happens

    // Timed: ends by itself; the wreck going ends it too.
    effects::Plume timed = w.fx().Smoke(wreck, {}, 1.0f, 3.0f);
    // The plume was given 3 s: it is alive at 2.9 and ended at 3.1.
    w.e->Advance(2.9);
    EXPECT_TRUE(timed.alive());
    w.e->Advance(0.2);
    EXPECT_FALSE(timed.alive());
    effects::Plume onWreck = w.fx().Smoke(wreck);
    w.e->Destroy(wreck);
    // Gives the destruction time to take effect and the plume time to notice it.
    w.e->Advance(0.1);
    EXPECT_FALSE(onWreck.alive());
    w.e->Advance(Effects::kSmokeFadeSeconds);
    // Covers both the timed plume and the one on the wreck, which have had their fade by now.
    EXPECT_EQ(w.fx().activeCount(EffectKind::Smoke), 0);

    // A plume taken over for another, once the pool is full, no longer answers to the old handle.
    engine::GameObject* pole = w.e->CreateGameObject("Pole");
    std::vector<effects::Plume> plumes;
    for (int i = 0; i < Effects::kMaxSmoke; ++i) {
        plumes.push_back(w.fx().Smoke(pole));
        // A frame between starts gives the plumes different ages, so the first is clearly the
        // oldest when one has to be taken over.
        w.e->Step(kFrame);
    }
    effects::Plume newest = w.fx().Smoke(pole);
    EXPECT_FALSE(plumes.front().alive());
    EXPECT_TRUE(plumes.back().alive());
    // The old handle's effect now serves another plume, so stopping through it must leave the
    // newest one running.
    plumes.front().Stop();
    EXPECT_TRUE(newest.alive());
}

TEST(Effects, AnExplosionShakesTheCameraNearItLightsUpAndItsDebrisLandsOnTheGround) {
    World w;
    engine::GameObject* ground = w.e->CreateGameObject("Ground");
    // Half the box's height below 0, which puts the top of the ground at y = 0.
    ground->transform()->set_position({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->set_size({100, 1, 100});
    // The shake sits on the rig that carries the main camera.
    engine::GameObject* rig = w.e->CreateGameObject("Rig");
    rig->transform()->set_position({0, 2, -10});
    auto* shake = rig->AddComponent<plugins::CameraShake>();
    engine::GameObject* eye = w.e->CreateGameObject("Main Camera", rig);
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>();
    w.e->Step(kFrame);

    w.fx().Explosion({0, 1, 200});  // far off: heard faintly, not felt
    EXPECT_FALSE(shake->shaking());
    w.e->Step(kFrame);
    w.fx().Explosion({0, 1, 0});
    EXPECT_TRUE(shake->shaking());
    // The far explosion started a frame earlier and still holds the first child, so this one is
    // the second. Firing them in another order changes the index.
    engine::GameObject* blast = w.fx().gameObject()->transform()->GetChild(1)->gameObject();
    auto* light = blast->GetComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_GT(light->intensity, 1.0f);
    w.e->Advance(0.5);
    EXPECT_EQ(light->intensity, 0.0f);

    // Thrown up and out, then lying on the ground.
    w.e->Advance(2.0);
    int pieces = 0;
    for (auto* t : blast->GetComponentsInChildren<engine::Transform>(true)) {
        // rfind from position 0 can match only at the start of the name, so this keeps names
        // beginning with "Debris".
        if (t->gameObject()->name.rfind("Debris", 0) != 0) continue;
        ++pieces;
        const glm::vec3 p = t->position();
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LT(p.y, 0.3f);
        // The blast was at x = 0, z = 0, so this length is how far the piece was thrown along the
        // ground.
        EXPECT_GT(glm::length(glm::vec2(p.x, p.z)), 0.5f);
    }
    // Without this count the loop would also pass if it had found no debris at all.
    EXPECT_EQ(pieces, Effects::kDebrisPieces);
}

TEST(Effects, SoundsFallOffWithDistanceAndABurstOfOneSoundPlaysOnce) {
    World w;
    w.Camera({0, 1, 0});
    w.e->Step(kFrame);
    w.fx().Explosion({0, 0, 10});
    // soundsPlayed is a running total, so each expectation below adds to the one before.
    EXPECT_EQ(w.fx().soundsPlayed(), 1);
    w.fx().Impact({0, 0, 5}, {0, 1, 0});
    w.fx().Impact({0, 0, 6}, {0, 1, 0});  // the same instant: heard once
    EXPECT_EQ(w.fx().soundsPlayed(), 2);
    // A gap of 0.1 s is enough for the same sound to be played again.
    w.e->Advance(0.1);
    w.fx().Impact({0, 0, 5}, {0, 1, 0});
    EXPECT_EQ(w.fx().soundsPlayed(), 3);
    w.e->Advance(0.1);
    w.fx().Impact({0, 0, w.fx().soundRange + 1}, {0, 1, 0});  // too far to hear
    w.fx().MuzzleFlash({0, 1, 0}, {0, 0, 1}, 1.0f, false);    // the launcher plays its own
    EXPECT_EQ(w.fx().soundsPlayed(), 3);
    w.e->Advance(0.1);
    w.fx().Smoke(nullptr, {3, 0, 3});
    EXPECT_EQ(w.fx().soundsPlayed(), 4);
    w.e->Step(kFrame);
    bool crackling = false;
    for (auto* s : w.fx().gameObject()->GetComponentsInChildren<engine::AudioSource>())
        crackling = crackling || (s->isPlaying() && s->loop);
    EXPECT_TRUE(crackling);
}

}  // namespace

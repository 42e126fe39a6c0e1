// Projectiles in flight: what they hit, what they pass, what they deliver, and the pool.
#include <gtest/gtest.h>

#include "WeaponsTestKit.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "plugins/effects/Effects.h"
#include "plugins/effects/TracerStreak.h"

namespace {

using weapons::WeaponLauncher;
using weaponstest::DamageLog;

int ParticlesUnder(engine::GameObject* g) {
    int n = 0;
    for (auto* ps : g->GetComponentsInChildren<engine::ParticleSystem>(true)) n += ps->particleCount();
    return n;
}

TEST(Projectile, DeliversTheLaunchersDamageToWhatItHitsThenGoesBackToThePool) {
    weaponstest::World w;
    DamageLog* target = w.Target("Target", {0, 1, 20});
    WeaponLauncher* gun = w.Launcher("Gun", {0, 1, 0});
    gun->damage = 17;
    gun->projectile->impactEffect.count = 8;
    gun->muzzleFlash.count = 0;
    w.Frames(1);
    ASSERT_TRUE(gun->Shoot());
    EXPECT_EQ(w.pool().liveCount(), 1);
    // 19.5 m at 60 m/s: the 17th fixed step (0.34 s) reaches it; none before.
    w.e->Advance(0.3);
    EXPECT_TRUE(target->got.empty());
    w.e->Advance(0.1);
    EXPECT_EQ(target->got, (std::vector<float>{17.0f}));
    EXPECT_TRUE(target->applied.empty());
    EXPECT_EQ(w.pool().liveCount(), 0);
    EXPECT_EQ(w.pool().pooledCount(), w.pool().createdCount());
    EXPECT_EQ(ParticlesUnder(w.pool().gameObject()), 8);  // the impact burst
    w.e->Advance(2.0);
    EXPECT_EQ(target->got.size(), 1u);
}

TEST(Projectile, PassesItsOwnTagIgnoredTagsAndEverythingWhenHitsAreOff) {
    struct Case {
        std::string nearTag;
        bool hitActive;
        bool nearHit, farHit;
    };
    const Case cases[] = {
        {"Untagged", true, true, false},
        {"Projectile", true, false, true},  // own tag
        {"Enemy", true, false, true},       // ignored
        {"Player", true, true, false},
        {"Untagged", false, false, false},  // hit activation off
    };
    for (const Case& c : cases) {
        weaponstest::World w;
        DamageLog* nearT = w.Target("Near", {0, 1, 5}, c.nearTag);
        DamageLog* farT = w.Target("Far", {0, 1, 10});
        WeaponLauncher* gun = w.Launcher("Gun", {0, 1, 0});
        gun->projectile->ignoreTags = {"Enemy", "Ally"};
        gun->projectile->hitActive = c.hitActive;
        gun->projectile->lifeTime = 1.0f;
        w.Frames(1);
        gun->Shoot();
        w.e->Advance(0.5);
        EXPECT_EQ(!nearT->got.empty(), c.nearHit) << c.nearTag << c.hitActive;
        EXPECT_EQ(!farT->got.empty(), c.farHit) << c.nearTag << c.hitActive;
        EXPECT_EQ(w.pool().liveCount(), c.hitActive ? 0 : 1);
        w.e->Advance(0.6);
        EXPECT_EQ(w.pool().liveCount(), 0);  // its life time ended it
    }
}

TEST(Projectile, LivesExactlyItsLifeTimeWhenItHitsNothing) {
    weaponstest::World w;
    WeaponLauncher* gun = w.Launcher("Gun", {0, 1, 0});
    gun->projectile->lifeTime = 0.5f;
    gun->projectile->speed = 10.0f;
    w.Frames(1);
    gun->Shoot();
    engine::Transform* t = w.pool().live().front()->transform();
    const double launched = w.e->time().fixedTime();
    int frames = 0;
    while (w.pool().liveCount() == 1 && frames++ < 100) {
        const double before = w.e->time().fixedTime();
        const float z = t->position().z;
        w.Frames(1);
        if (w.pool().liveCount() == 1) {
            // 0.2 m a step, straight on.
            EXPECT_NEAR(t->position().z - z, float((w.e->time().fixedTime() - before) / 0.02 * 0.2), 1e-4f);
        }
    }
    // Gone at the 25th step after the shot: 0.5 s of flight.
    EXPECT_NEAR(w.e->time().fixedTime() - launched, 0.5, 1e-9);
    EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST(Projectile, FallsUnderGravityOnlyWhenAsked) {
    for (bool gravity : {false, true}) {
        weaponstest::World w;
        DamageLog* ground = w.Target("Ground", {0, -0.5f, 0}, "Untagged", 0.0f, {100, 1, 100});
        DamageLog* wall = w.Target("Wall", {0, 1, 30}, "Untagged", 0.0f, {10, 4, 1});
        WeaponLauncher* gun = w.Launcher("Mortar", {0, 1, 0});
        gun->projectile->useGravity = gravity;
        gun->projectile->speed = 10.0f;
        w.Frames(1);
        gun->Shoot();
        w.e->Advance(4.0);
        // Falling 1 m takes about 0.45 s, long before it flies 30 m.
        EXPECT_EQ(ground->got.size(), gravity ? 1u : 0u);
        EXPECT_EQ(wall->got.size(), gravity ? 0u : 1u);
    }
}

TEST(Projectile, ExplosiveSendsFiveAndThirtyToEveryColliderInRangeExceptIgnoredPushesBodiesAndGoes) {
    weaponstest::World w;
    DamageLog* wall = w.Target("Wall", {0, 1, 10}, "Untagged", 0.0f, {6, 2, 1});
    DamageLog* crate = w.Target("Crate", {2, 1, 8}, "Untagged", 10.0f);
    crate->GetComponent<engine::Rigidbody>()->set_useGravity(false);
    DamageLog* player = w.Target("Player", {-2, 1, 7}, "Player");
    DamageLog* ally = w.Target("Ally", {0, 1, 8}, "Ally");
    DamageLog* far = w.Target("Far", {8, 1, 9});
    WeaponLauncher* gun = w.Launcher("Launcher", {0, 1, 0});
    gun->damage = 50;
    gun->projectile->explosive = true;
    gun->projectile->explosionRadius = 4.0f;
    gun->projectile->explosionForce = 2000.0f;
    gun->projectile->ignoreTags = {"Ally"};
    // The ally stands in the line of fire; ignored tags are passed on the way too.
    w.Frames(1);
    gun->Shoot();
    w.e->Advance(0.3);

    for (DamageLog* hit : {wall, crate, player}) {
        EXPECT_EQ(hit->got, (std::vector<float>{5.0f})) << hit->name();
        EXPECT_EQ(hit->applied, (std::vector<int>{30})) << hit->name();
    }
    for (DamageLog* spared : {ally, far}) {
        EXPECT_TRUE(spared->got.empty()) << spared->name();
        EXPECT_TRUE(spared->applied.empty()) << spared->name();
    }
    EXPECT_EQ(w.pool().liveCount(), 0);
    // The crate was thrown away from the blast (it hit at the wall's face, z = 9.5) and up.
    w.e->Advance(0.02);
    const glm::vec3 v = crate->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0.5f);
    EXPECT_GT(v.y, 0.5f);
    EXPECT_GT(ParticlesUnder(w.pool().gameObject()), 30);  // impact and explosion bursts
}

TEST(ProjectilePool, ReusesItsProjectilesOnceWarm) {
    weaponstest::World w;
    w.Target("Backstop", {0, 1, 6}, "Untagged", 0.0f, {20, 20, 1});
    WeaponLauncher* gun = w.Launcher("Gun", {0, 1, 0});
    gun->prewarm = 4;
    gun->fireInterval = 0.1f;
    gun->projectile->speed = 100.0f;
    w.Frames(1);
    EXPECT_EQ(w.pool().createdCount(), 4);
    for (int i = 0; i < 120; ++i) {
        gun->Shoot();
        w.Frames(1);
    }
    // A shot every 0.1 s, each gone within a step or two: four were always enough.
    EXPECT_EQ(gun->shotsFired(), 20);
    EXPECT_EQ(w.pool().createdCount(), 4);
    EXPECT_EQ(w.pool().shotsFired(), 20);
}

TEST(ProjectilePool, ShotsShowTheScenesFlashImpactAndBlastAndFlyAsStreaks) {
    struct Case {
        const char* name;
        bool explosive;
        bool effectsOn;
        int flashes, impacts, explosions;
    };
    const Case cases[] = {
        {"bullet", false, true, 1, 1, 0},
        {"shell", true, true, 1, 0, 1},
        {"effects switched off", true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weaponstest::World w;
        w.Target("Wall", {0, 1, 12}, "Untagged", 0.0f, {20, 20, 1});
        WeaponLauncher* gun = w.Launcher("Gun", {0, 1, 0});
        gun->projectile->explosive = c.explosive;
        gun->muzzleFlash.enabled = gun->projectile->impactEffect.enabled = gun->projectile->explosionEffect.enabled =
            c.effectsOn;
        w.Frames(1);
        ASSERT_TRUE(gun->Shoot());
        auto& fx = effects::Effects::For(*w.e);
        EXPECT_EQ(fx.activeCount(effects::EffectKind::MuzzleFlash), c.flashes);
        // In flight at 60 m/s the bullet is drawn 2.4 m long, as wide as it was made.
        w.Frames(3);
        ASSERT_EQ(w.pool().liveCount(), 1);
        engine::GameObject* bullet = w.pool().live().front()->gameObject();
        auto* streak = bullet->GetComponent<effects::TracerStreak>();
        ASSERT_NE(streak, nullptr);
        EXPECT_NEAR(streak->length(), 2.4f, 1e-3f);
        EXPECT_NEAR(bullet->GetComponent<engine::MeshFilter>()->size.x, 2 * gun->projectile->radius, 1e-6f);
        w.e->Advance(0.2);
        EXPECT_EQ(w.pool().liveCount(), 0);
        EXPECT_EQ(fx.activeCount(effects::EffectKind::Impact), c.impacts);
        EXPECT_EQ(fx.activeCount(effects::EffectKind::Explosion), c.explosions);
    }
}

}  // namespace

namespace {

// Shoots back at once from where it stands when hit.
class ShootsBack : public engine::Behaviour {
    ENGINE_TYPE(ShootsBack)
    ENGINE_OPERATIONS(ShootsBack, DamageGot)
public:
    std::shared_ptr<weapons::ProjectileTemplate> round = std::make_shared<weapons::ProjectileTemplate>();

private:
    void DamageGot(float) {
        weapons::ProjectilePool::For(engine()).Spawn(round, transform()->position() + glm::vec3(0, 3, 0), {0, 1, 0});
    }
};

// A shot fired by a hit's handler may reuse a projectile that finished earlier in the same step:
// it flies once a step, as any other, and is listed once.
TEST(Projectile, AShotFiredByAHitReusingOneDoneThatStepFliesOnce) {
    weaponstest::World w;
    w.Target("Wall", {0, 1, 1.4f});
    engine::GameObject* back = w.e->CreateGameObject("Back");
    back->transform()->set_position({5, 1, 1.4f});
    back->AddComponent<engine::BoxCollider>();
    auto* shooter = back->AddComponent<ShootsBack>();
    shooter->round->speed = 10.0f;
    w.Frames(1);
    auto round = std::make_shared<weapons::ProjectileTemplate>();
    round->speed = 60.0f;
    auto& pool = w.pool();
    pool.Prewarm(4);
    pool.Spawn(round, {0, 1, 0}, {0, 0, 1});  // meets the wall in its first step
    pool.Spawn(round, {5, 1, 0}, {0, 0, 1});  // meets the one that shoots back, just after
    w.e->Step(0.02);  // one physics step
    ASSERT_EQ(pool.liveCount(), 1);
    const weapons::Projectile* answer = pool.live().front().get();
    const float y0 = answer->transform()->position().y;
    for (int i = 0; i < 5; ++i) w.e->Step(0.02);  // five steps at 10 m/s
    EXPECT_EQ(pool.liveCount(), 1);
    EXPECT_NEAR(answer->transform()->position().y - y0, 1.0f, 1e-4f);
}

}  // namespace

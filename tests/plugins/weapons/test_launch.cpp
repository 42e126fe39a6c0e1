// Launchers and the weapon's launch: fire interval, ammunition, bullets, spread, order.
#include <gtest/gtest.h>

#include "WeaponsTestKit.h"

namespace {

using weapons::Weapon;
using weapons::WeaponLauncher;

// Pulls the trigger every frame and notes the game time of each shot.
class Trigger : public engine::Behaviour {
    ENGINE_TYPE(Trigger)
public:
    engine::Ref<WeaponLauncher> launcher;
    std::vector<double> shots;

protected:
    void Update() override {
        // The launcher is empty until the test assigns it. Shoot returns whether a shot left, so
        // refused pulls add no time.
        if (launcher && launcher->Shoot()) shots.push_back(engine().time().time());
    }
};

TEST(WeaponLauncher, HonoursFireIntervalAndAmmunition) {
    struct Case {
        float interval;
        int ammo;
        bool infinite;
        int frames;
        std::vector<int> shotFrames;  // frames (1-based) on which a shot left
        int ammoLeft;
    };
    // At 60 frames a second an interval of 0.5 s is 30 frames: shots leave on frames 1, 31 and 61
    // of 70, and 10 rounds drop to 7. With two rounds the third shot never comes. Unlimited
    // launchers leave the count as it was, even at 0.
    const Case cases[] = {
        {0.5f, 10, false, 70, {1, 31, 61}, 7},
        {0.5f, 2, false, 120, {1, 31}, 0},
        {0.1f, 0, false, 30, {}, 0},
        {0.0f, 0, true, 4, {1, 2, 3, 4}, 0},
        {0.25f, 5, true, 40, {1, 16, 31}, 5},
    };
    for (const Case& c : cases) {
        weaponstest::World w;
        WeaponLauncher* l = w.Launcher("Gun", {0, 1, 0});
        l->fireInterval = c.interval;
        l->ammo = c.ammo;
        l->infiniteAmmo = c.infinite;
        auto* t = w.e->CreateGameObject("Finger")->AddComponent<Trigger>();
        t->launcher = l;
        w.Frames(c.frames);
        std::vector<double> expected;
        // The clock has already moved on when Update runs, so a shot on frame 1 is noted at 1/60
        // s, not 0.
        for (int f : c.shotFrames) expected.push_back(f / 60.0);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(t->shots.size(), expected.size()) << c.interval << " " << c.ammo;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(t->shots[i], expected[i], 1e-9) << i;
        EXPECT_EQ(l->ammo, c.ammoLeft);
        EXPECT_EQ(l->shotsFired(), static_cast<int>(expected.size()));
    }
}

TEST(WeaponLauncher, WritesItsDamageIntoTheTemplateWhenItStarts) {
    weaponstest::World w;
    WeaponLauncher* a = w.Launcher("A", {0, 1, 0});
    a->damage = 17;
    a->projectile->damage = 3;
    // A second launcher sharing the template overwrites it when it starts, as a shared
    // template would.
    WeaponLauncher* b = w.Launcher("B", {0, 1, 0});
    b->projectile = a->projectile;
    b->damage = 25;
    // Setting damage on a launcher leaves the template alone: it still holds 3 until the first
    // frame starts them both.
    EXPECT_EQ(a->projectile->damage, 3);
    w.Frames(1);
    EXPECT_EQ(a->projectile->damage, 25);
    a->damage = 99;  // after start the template keeps what was written
    w.Frames(1);
    EXPECT_EQ(a->projectile->damage, 25);
}

TEST(WeaponLauncher, EveryBulletOfAShotLeavesWithinTheSpread) {
    weaponstest::World w;
    // Turned 90 degrees, the launcher faces +X, the axis the angles below are measured from.
    WeaponLauncher* l = w.Launcher("Shotgun", {0, 1, 0}, 90.0f);
    l->infiniteAmmo = false;
    l->ammo = 4;
    l->bulletsPerShot = 6;
    l->spread = 10.0f;
    w.Frames(1);
    ASSERT_TRUE(l->Shoot());
    EXPECT_EQ(l->ammo, 3);  // one round per shot
    // Read before another frame runs, so the bullets have neither flown nor hit anything.
    const auto& live = w.pool().live();
    ASSERT_EQ(live.size(), 6u);
    float widest = 0.0f;
    for (const auto& p : live) {
        const glm::vec3 dir = glm::normalize(p->velocity());
        // Rounding can push the dot product just past 1, where acos would give NaN; the clamp
        // prevents that.
        const float angle = glm::degrees(std::acos(std::clamp(glm::dot(dir, glm::vec3(1, 0, 0)), -1.0f, 1.0f)));
        EXPECT_LE(angle, 10.0f + 1e-3f);
        widest = std::max(widest, angle);
        EXPECT_NEAR(glm::length(p->velocity()), l->projectile->speed, 1e-3f);
        EXPECT_EQ(p->gameObject()->tag, "Projectile");
    }
    EXPECT_GT(widest, 1.0f);  // spread, not a single line
}

// The index only decides whether anything fires, not which one: 0 and 2 both fire all three
// launchers, while 3 and -1 are out of range and fire none.
TEST(Weapon, LaunchFiresEveryLauncherOnceInOrderOnlyWhenTheIndexHoldsALauncher) {
    struct Case {
        int index;
        bool destroyCurrent;
        int fired;
    };
    for (Case c : {Case{0, false, 3}, Case{2, false, 3}, Case{3, false, 0}, Case{-1, false, 0}, Case{1, true, 0}}) {
        weaponstest::World w;
        engine::GameObject* rig = w.e->CreateGameObject("Rig");
        auto* weapon = rig->AddComponent<Weapon>();
        std::vector<WeaponLauncher*> guns;
        for (int i = 0; i < 3; ++i) guns.push_back(w.Launcher("Gun" + std::to_string(i), {float(i), 1, 0}, 0, rig));
        w.Frames(1);
        ASSERT_EQ(weapon->launchers.size(), 3u);  // found below it, in order
        weapon->currentWeapon = c.index;
        if (c.destroyCurrent) {
            // Index 1 is still within the original three, but its launcher is gone, so the two
            // that remain must stay silent as well.
            w.e->Destroy(guns[1]->gameObject());
            w.Frames(1);
        }
        weapon->Launch();
        EXPECT_EQ(weapon->lastFired(), c.fired) << c.index;
        const auto& live = w.pool().live();
        ASSERT_EQ(live.size(), static_cast<size_t>(c.fired));
        // Gun i stands at x = i, so the position of each live projectile tells which launcher
        // fired it and in what order.
        for (int i = 0; i < c.fired; ++i) EXPECT_FLOAT_EQ(live[size_t(i)]->transform()->position().x, float(i));
    }
}

TEST(Weapon, LaunchByNameSkipsMissingLaunchersAndKeepsEachOnesInterval) {
    weaponstest::World w;
    engine::GameObject* rig = w.e->CreateGameObject("Rig");
    auto* weapon = rig->AddComponent<Weapon>();
    WeaponLauncher* fast = w.Launcher("Fast", {0, 1, 0});
    WeaponLauncher* slow = w.Launcher("Slow", {0, 1, 0});
    slow->fireInterval = 1.0f;
    // The empty slot sits between the two, so slow fires only if Launch carries on past it.
    weapon->launchers = {fast, nullptr, slow};
    w.Frames(1);
    // Thirty frames are half a second: fast, with the kit's zero interval, fires on each, while
    // slow is still waiting out its 1 s after the first shot.
    for (int i = 0; i < 30; ++i) {
        w.e->SendMessage(rig, "Launch");
        w.Frames(1);
    }
    EXPECT_EQ(fast->shotsFired(), 30);
    EXPECT_EQ(slow->shotsFired(), 1);
}

}  // namespace

// Enemies that move and shoot on their own: the shuttling mover and the flying car.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/MovetoWayPoint.h"
#include "game/actors/UpDownMovement.h"
#include "plugins/weapons/ProjectilePool.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace {

struct World {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    World() { e->log().set_echo(false); }
    engine::GameObject* At(const std::string& name, glm::vec3 p, engine::GameObject* parent = nullptr) {
        engine::GameObject* g = e->CreateGameObject(name, parent);
        g->transform()->set_position(p);
        return g;
    }
};

TEST(UpDownMovement, FiveSecondsALegAndTheFirstLegRunsBackwards) {
    for (bool reverse : {false, true}) {
        World w;
        engine::GameObject* a = w.At("A", {0, 0, 0});
        engine::GameObject* b = w.At("B", {0, 10, 0});
        engine::GameObject* lift = w.At("Lift", {3, 3, 3});
        auto* m = lift->AddComponent<game::UpDownMovement>();
        m->moveSpeed = 2.0f;
        m->pointA = a;
        m->pointB = b;
        m->reverseMove = reverse;
        w.e->StepFrames(1);
        // The first frame puts it on its start point, which flips the direction at once.
        EXPECT_EQ(lift->transform()->position(), reverse ? glm::vec3(0, 10, 0) : glm::vec3(0, 0, 0));
        EXPECT_EQ(m->reverseMove, !reverse);
        EXPECT_FLOAT_EQ(m->journeyLength, 10.0f);
        // Then it travels from the other end back: 2 units a second.
        const float startY = reverse ? 0.0f : 10.0f, dir = reverse ? 1.0f : -1.0f;
        w.e->StepFrames(150);  // 2.5 s into the leg
        EXPECT_NEAR(lift->transform()->position().y, startY + dir * 5.0f, 1e-3f);
        w.e->StepFrames(150);  // at the far end after 5 s, and turning
        EXPECT_NEAR(lift->transform()->position().y, startY + dir * 10.0f, 1e-3f);
        EXPECT_EQ(m->reverseMove, reverse);
        w.e->StepFrames(150);
        EXPECT_NEAR(lift->transform()->position().y, startY + dir * 5.0f, 1e-3f);
    }
}

struct FlyingCar : World {
    engine::GameObject* car;
    engine::GameObject* turret;
    engine::GameObject* player;
    weapons::WeaponLauncher* gun;
    game::FlyingCarMovementController* ctl;
    explicit FlyingCar(glm::vec3 playerAt) {
        car = At("FlyingCar", {0, 10, 0});
        turret = At("Turret", {0, 10, 0}, car);
        turret->AddComponent<weapons::Weapon>();
        gun = turret->AddComponent<weapons::WeaponLauncher>();
        gun->fireInterval = 0.5f;
        gun->infiniteAmmo = true;
        player = At("Robot", playerAt);
        player->tag = "Player";
        ctl = car->AddComponent<game::FlyingCarMovementController>();
    }
    float TurretYaw() const {
        const glm::vec3 f = turret->transform()->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST(FlyingCarMovementController, InRangeTurnsTheTurretFlatAFrameShareAndFires) {
    FlyingCar w({30, 0, 0});  // 90 degrees to the right, far below
    w.e->StepFrames(1);
    EXPECT_EQ(w.e->prefs().GetInt("EnemyShoot", -1), 10);
    EXPECT_EQ(w.gun->shotsFired(), 1);
    // The first frame covers 1/60 of the turn (a normalised blend, close to it at this angle).
    EXPECT_NEAR(w.TurretYaw(), 90.0f / 60.0f, 0.6f);
    w.e->Advance(6.0);
    EXPECT_NEAR(w.TurretYaw(), 90.0f, 1.0f);
    EXPECT_NEAR(w.turret->transform()->forward().y, 0.0f, 1e-5f);  // never tips down at the player
    EXPECT_EQ(w.gun->shotsFired(), 13);  // one every half second, interval kept by the launcher
    EXPECT_NEAR(w.ctl->PlayerDistance, glm::length(glm::vec3(30, -10, 0)), 1e-3f);
}

TEST(FlyingCarMovementController, OutOfRangeItHoldsFireAndLeavesThePreference) {
    FlyingCar w({60, 0, 0});
    w.e->prefs().SetInt("EnemyShoot", 10);
    w.e->Advance(1.0);
    EXPECT_EQ(w.gun->shotsFired(), 0);
    EXPECT_EQ(w.e->prefs().GetInt("EnemyShoot", -1), 10);
    EXPECT_NEAR(w.TurretYaw(), 0.0f, 1e-4f);
    // Without a player it keeps its last reading.
    w.player->SetActive(false);
    w.e->Advance(0.5);
    EXPECT_NEAR(w.ctl->PlayerDistance, glm::length(glm::vec3(60, -10, 0)), 1e-3f);
}

TEST(MovetoWayPoint, LoopsItsWaypointsAndChasesThePlayerOnlyWithinRange) {
    World w;
    std::vector<engine::Ref<engine::GameObject>> points;
    for (int i = 0; i < 3; ++i) points.emplace_back(w.At("WP" + std::to_string(i), {float(i) * 20.0f, 0, 100}));
    engine::GameObject* player = w.At("Robot", {0, 0, 0});
    engine::GameObject* g = w.At("Drone", {0, 0, 100});  // standing on the first waypoint
    auto* agent = g->AddComponent<engine::NavMeshAgent>();
    auto* m = g->AddComponent<game::MovetoWayPoint>();
    m->wayPoints = points;
    m->PlayerTransform = {player->transform()};
    m->Stop = 1.0f;
    m->wayPointIndex = 2;  // only the first destination
    game::MovetoWayPoint::playerindex = 5;
    w.e->StepFrames(1);
    EXPECT_EQ(game::MovetoWayPoint::playerindex, 0);
    // On waypoint 0 already: on to waypoint 1.
    EXPECT_EQ(m->wayPointIndex, 1);
    EXPECT_EQ(agent->destination(), glm::vec3(20, 0, 100));
    // The player comes within 50: chased; at 50 or more: back to the waypoint.
    struct Step {
        glm::vec3 playerAt;
        glm::vec3 destination;
    };
    for (Step s : {Step{{0, 0, 60}, {0, 0, 60}}, Step{{0, 0, 50.5f}, {0, 0, 50.5f}}, Step{{0, 0, 50}, {20, 0, 100}},
                   Step{{0, 0, 10}, {20, 0, 100}}}) {
        player->transform()->set_position(s.playerAt);
        w.e->StepFrames(1);
        EXPECT_EQ(agent->destination(), s.destination) << s.playerAt.z;
    }
    // From the last waypoint it wraps to the first.
    m->wayPointIndex = 2;
    g->transform()->set_position({40, 0, 100.5f});
    w.e->StepFrames(1);
    EXPECT_EQ(m->wayPointIndex, 0);
    EXPECT_EQ(agent->destination(), glm::vec3(0, 0, 100));
}

}  // namespace

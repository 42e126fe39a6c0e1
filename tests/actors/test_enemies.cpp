// Enemies that move and shoot on their own: the shuttling mover and the flying car.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/MovetoWayPoint.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/RobotMovementController.h"
#include "game/actors/CollisionController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "game/session/Session.h"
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

struct Robot : World {
    engine::GameObject* robot;
    engine::GameObject* player;
    engine::Animation* anim;
    engine::NavMeshAgent* agent;
    weapons::WeaponLauncher* gun;
    game::RobotMovementController* ctl;
    explicit Robot(std::vector<glm::vec3> route, glm::vec3 at = {0, 0, 0}) {
        player = At("Robot", {0, 0, -200});
        player->tag = "Player";
        robot = At("Enemy", at);
        anim = robot->AddComponent<engine::Animation>();
        for (const char* c : {"Idle", "Walk", "Shoot", "Death"})
            anim->AddClip(std::make_shared<engine::AnimationClip>(c, 1.0f), c);
        agent = robot->AddComponent<engine::NavMeshAgent>();
        engine::GameObject* hand = At("Gun", at + glm::vec3(0, 1.5f, 0), robot);
        hand->AddComponent<weapons::Weapon>();
        gun = hand->AddComponent<weapons::WeaponLauncher>();
        gun->infiniteAmmo = true;
        gun->fireInterval = 0.0f;
        ctl = robot->AddComponent<game::RobotMovementController>();
        for (size_t i = 0; i < route.size(); ++i) ctl->wayPoints.emplace_back(At("WP" + std::to_string(i), route[i]));
        ctl->Stop = 1.0f;
    }
    int Pref() { return e->prefs().GetInt("EnemyShoot", -1); }
};

TEST(RobotMovementController, AttacksBelowItsRangeAndPatrolsFromItOn) {
    struct Case {
        float distance;
        bool attacks;
    };
    for (Case c : {Case{49.9f, true}, Case{50.0f, false}}) {
        Robot w({{0, 0, 100}});
        w.player->transform()->set_position({c.distance, 0, 0});
        w.e->StepFrames(2);
        EXPECT_EQ(w.anim->IsPlaying("Shoot"), c.attacks) << c.distance;
        EXPECT_EQ(w.anim->IsPlaying("Walk"), !c.attacks) << c.distance;
        EXPECT_EQ(w.Pref(), c.attacks ? 10 : 0);
        EXPECT_EQ(w.agent->enabled(), !c.attacks);
        EXPECT_EQ(w.gun->shotsFired() > 0, c.attacks);
        if (c.attacks) EXPECT_NEAR(w.robot->transform()->forward().x, 1.0f, 1e-4f);  // facing the player
        else EXPECT_EQ(w.agent->destination(), glm::vec3(0, 0, 100));
        // The player leaving the range puts it back on its way.
        w.player->transform()->set_position({80, 0, 0});
        w.e->StepFrames(1);
        EXPECT_EQ(w.Pref(), 0);
        EXPECT_TRUE(w.agent->enabled());
        EXPECT_TRUE(w.anim->IsPlaying("Walk"));
    }
}

TEST(RobotMovementController, OnItsWaypointItMovesOnInsteadOfAttacking) {
    Robot w({{0, 0, 0}, {0, 0, 40}, {40, 0, 40}});
    w.player->transform()->set_position({10, 0, 0});
    w.e->StepFrames(1);
    EXPECT_EQ(w.ctl->wayPointIndex, 1);
    EXPECT_EQ(w.gun->shotsFired(), 0);
    EXPECT_EQ(w.agent->destination(), glm::vec3(0, 0, 40));
    w.e->StepFrames(1);  // off the waypoint now: the player in range is attacked
    EXPECT_EQ(w.gun->shotsFired(), 1);
}

TEST(RobotMovementController, RestsTenSecondsAtTheEndOfItsRouteThenWalksUnlessDead) {
    for (bool dead : {false, true}) {
        Robot w({{0, 0, 50}, {0, 0, 0}});
        w.e->StepFrames(1);  // on its way to the first waypoint
        EXPECT_TRUE(w.anim->IsPlaying("Walk"));
        w.ctl->wayPointIndex = 1;  // as if it had walked the route: it stands on the last one
        w.e->StepFrames(1);
        EXPECT_TRUE(w.ctl->RoboStop);
        EXPECT_EQ(w.ctl->wayPointIndex, 0);
        EXPECT_TRUE(w.anim->IsPlaying("Idle"));
        EXPECT_FALSE(w.agent->enabled());
        w.ctl->Dead = dead;
        w.e->Advance(9.9);
        EXPECT_TRUE(w.ctl->RoboStop);
        EXPECT_TRUE(w.anim->IsPlaying("Idle"));
        w.e->Advance(0.2);
        EXPECT_FALSE(w.ctl->RoboStop);
        EXPECT_TRUE(w.agent->enabled());
        EXPECT_EQ(w.agent->destination(), glm::vec3(0, 0, 50));
        EXPECT_EQ(w.anim->IsPlaying("Walk"), !dead) << dead;
    }
    // A route of one waypoint: it rests, and standing there still, rests again at once.
    Robot w({{0, 0, 0}});
    w.e->StepFrames(1);
    EXPECT_TRUE(w.ctl->RoboStop);
    w.e->Advance(10.1);
    EXPECT_TRUE(w.ctl->RoboStop);
    EXPECT_TRUE(w.anim->IsPlaying("Idle"));
}

TEST(RobotMovementController, DestroyedItStopsAndPlaysItsDeath) {
    game::session::ResetSession();
    Robot w({{0, 0, 100}});
    game::session::BindEngine(*w.e);
    auto* hp = w.robot->AddComponent<game::CollisionController>();
    hp->TimeToDestroy = 5.0f;
    w.player->transform()->set_position({10, 0, 0});
    w.e->StepFrames(2);
    ASSERT_TRUE(w.anim->IsPlaying("Shoot"));
    w.e->SendMessage(w.robot, "ApplyDamage", engine::Value(100));
    EXPECT_FALSE(w.ctl->enabled());
    EXPECT_TRUE(w.ctl->Dead);
    EXPECT_TRUE(w.anim->IsPlaying("Death"));
    const int shots = w.gun->shotsFired();
    w.e->StepFrames(10);
    EXPECT_EQ(w.gun->shotsFired(), shots);
    game::session::ResetSession();
}

TEST(CarMovementController, LoopsWithoutRestAttacksOffItsWaypointAndParks) {
    World w;
    engine::GameObject* player = w.At("Robot", {0, 0, -300});
    player->tag = "Player";
    engine::GameObject* car = w.At("EnemyCar", {0, 0, 0});
    auto* agent = car->AddComponent<engine::NavMeshAgent>();
    engine::GameObject* turret = w.At("Turret", {0, 1, 0}, car);
    turret->AddComponent<weapons::Weapon>();
    auto* gun = turret->AddComponent<weapons::WeaponLauncher>();
    gun->infiniteAmmo = true;
    gun->fireInterval = 0.0f;
    auto* ctl = car->AddComponent<game::CarMovementController>();
    for (glm::vec3 p : {glm::vec3(0, 0, 80), glm::vec3(80, 0, 80), glm::vec3(0, 0, 0)})
        ctl->wayPoints.emplace_back(w.At("WP", p));
    ctl->wayPointIndex = 2;  // only the first destination
    w.e->StepFrames(1);
    EXPECT_EQ(agent->destination(), glm::vec3(0, 0, 80));
    EXPECT_EQ(w.e->prefs().GetInt("EnemyShoot", -1), 0);
    // At the last of three waypoints: straight on to the first, at its speed, from a standstill.
    ctl->wayPointIndex = 2;
    player->transform()->set_position({10, 0, 0});  // in range, but it stands on its waypoint
    w.e->StepFrames(1);
    EXPECT_EQ(ctl->wayPointIndex, 0);
    EXPECT_EQ(agent->destination(), glm::vec3(0, 0, 80));
    EXPECT_FLOAT_EQ(agent->speed, 6.5f);
    EXPECT_EQ(gun->shotsFired(), 0);
    // Off the waypoint: the turret turns flat towards the player and it fires.
    w.e->StepFrames(1);
    EXPECT_EQ(gun->shotsFired(), 1);
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(w.e->prefs().GetInt("EnemyShoot", -1), 10);
    EXPECT_GT(turret->transform()->forward().x, 0.0f);
    EXPECT_NEAR(turret->transform()->forward().y, 0.0f, 1e-5f);
    // Parked: patrolling keeps the last destination.
    ctl->CarStop = true;
    ctl->wayPointIndex = 1;
    player->transform()->set_position({0, 0, -300});
    w.e->StepFrames(1);
    EXPECT_TRUE(agent->enabled());
    EXPECT_EQ(agent->destination(), glm::vec3(0, 0, 80));
    EXPECT_EQ(w.e->prefs().GetInt("EnemyShoot", -1), 0);
}

}  // namespace

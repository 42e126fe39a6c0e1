// The level's enemies and targets as a level file places them: what each prefab is made of, what
// it reads from its placement, and the fight it makes: shots that wear the player down, the
// stomp's rounded blast, destruction that is seen and counted once, and the fight report.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/actors/ActorInfo.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/CollisionController.h"
#include "game/actors/EnemyPrefabs.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/RobotMovementController.h"
#include "game/actors/ScenePrefabs.h"
#include "game/actors/UpDownMovement.h"
#include "game/actors/WorldHealthBar.h"
#include "game/actors/Wreck.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"
#include "plugins/character/Health.h"
#include "plugins/effects/Effects.h"
#include "plugins/minimap/Minimap.h"
#include "plugins/weapons/ProjectilePool.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"
#include "tests/support/TempDir.h"

namespace {

using engine::GameObject;
using glm::vec3;
using json = nlohmann::json;

// Builds enemies and targets from placement records and runs the fights that follow. Place() turns
// a prefab name, a position and JSON values into a placement under `level`, while Player() and
// Camera() add what a fight or a health bar needs. The tests then step the engine, send
// "ApplyDamage" and read the outcome from components, the log, the preferences or
// game::ActorsState. The session outlives the engine, so it is reset before the engine is bound
// and once more after the engine is destroyed.
struct Enemies : ::testing::Test {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    GameObject* level = nullptr;
    Enemies() {
        e->log().set_echo(false);
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        game::session::ResetSession();
        game::session::BindEngine(*e);
        // The destruction tests count down from this five: 4 after one destroyed actor, 3 after
        // two.
        game::GameManager::Instance().Objectives = 5;
        // Has to come before the first Place(), which looks prefabs up by name.
        game::prefabs::RegisterEnemies();
        level = e->CreateGameObject("Level_1");
    }
    ~Enemies() override {
        e.reset();
        game::session::ResetSession();
    }
    // Returns what Build returns, which is null when a value is rejected. The placement's path
    // carries a running index, so a test can tell which call a log message belongs to.
    GameObject* Place(const std::string& prefab, vec3 at, json values = json::object(), const std::string& name = "",
                      float heading = 0.0f) {
        game::LevelCatalogue::PrefabPlacement p;
        p.prefab = prefab;
        p.name = name;
        p.position = at;
        p.heading = heading;
        p.values = std::move(values);
        p.path = "levels/test.json: placements[" + std::to_string(placed_++) + "]";
        // The scope stays open until Build has returned, so the whole prefab is put together
        // inside it.
        engine::Engine::BuildScope build(*e);
        return game::prefabs::Build(*e, level, p);
    }
    // A stand-in for the player's body: a capsule with health, tagged "Player".
    GameObject* Player(vec3 at) {
        engine::Engine::BuildScope build(*e);
        GameObject* g = e->CreateGameObject("PlayerRobot");
        g->tag = "Player";
        g->layer = engine::layers::Player;
        g->transform()->set_position(at);
        auto* capsule = g->AddComponent<engine::CapsuleCollider>();
        capsule->set_radius(0.4f);
        capsule->set_height(1.8f);
        // A centre at half the height puts the capsule's feet at the object's position: it spans y
        // from 0 to 1.8.
        capsule->set_center({0.0f, 0.9f, 0.0f});
        g->AddComponent<plugins::Health>();
        return g;
    }
    GameObject* Camera(vec3 at, vec3 lookAt) {
        GameObject* g = e->CreateGameObject("Main Camera");
        g->tag = "MainCamera";
        g->transform()->set_position(at);
        // The direction depends on where the camera stands, so the position is set first.
        g->transform()->LookAt(lookAt);
        g->AddComponent<engine::Camera>();
        return g;
    }
    // Searches everything logged since the engine was made, so a message from an earlier step also
    // matches. Include the placement index in the text to pin down a single case.
    bool Logged(const std::string& text) const {
        for (auto& entry : e->log().entries())
            if (entry.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Rises on every Place() call, rejected ones included, so the first call in a test is
    // placements[0], the next placements[1].
    int placed_ = 0;
};

TEST_F(Enemies, EachPrefabIsBuiltWithItsPartsAndThePlacementsValues) {
    struct Case {
        const char* prefab;
        json values;
        const char* objectName;
        game::ActorKind kind;
        bool isRobot;
        int hp;
        // Compared for the robot and the car only; the flyer's route is checked through the two
        // end points of its mover.
        size_t waypoints;
        plugins::MinimapItemKind icon;
    };
    const Case cases[] = {
        {"EnemyRobot", {{"route", {{0, 0, 10}, {10, 0, 10}}}, {"AttackRange", 30}, {"HP", 60}, {"Stop", 1.5}}, "Robot",
         game::ActorKind::Robot, true, 60, 2, plugins::MinimapItemKind::Enemy},
        {"EnemyCar", {{"route", {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}}}, {"CarStop", true}}, "Patrol", game::ActorKind::Car,
         false, 100, 3, plugins::MinimapItemKind::Enemy},
        {"FlyingCar", {{"route", {{0, 0, 0}, {0, 0, 20}}}, {"height", 8}, {"HP", 150}}, "Patrol",
         game::ActorKind::FlyingCar, false, 150, 0, plugins::MinimapItemKind::Enemy},
        {"Target", json::object(), "Patrol", game::ActorKind::Target, false, 100, 0, plugins::MinimapItemKind::Objective},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        GameObject* g = Place(c.prefab, {5, 0, 5}, c.values, "Patrol", 90.0f);
        ASSERT_NE(g, nullptr);
        // The placement is called "Patrol" in each case, yet the robot's object is named "Robot".
        // The given name always reaches the ActorInfo label, so the label is what identifies a
        // robot.
        EXPECT_EQ(g->name, c.objectName);
        EXPECT_EQ(g->tag, "Enemy");
        EXPECT_EQ(g->layer, engine::layers::Enemy);
        EXPECT_EQ(g->transform()->parent(), level->transform());
        auto* hp = g->GetComponent<game::CollisionController>();
        ASSERT_NE(hp, nullptr);
        EXPECT_EQ(hp->HP, c.hp);
        EXPECT_EQ(hp->IsRobot, c.isRobot);
        ASSERT_NE(hp->HealthBar.get(), nullptr);
        EXPECT_NE(g->GetComponent<game::WorldHealthBar>(), nullptr);
        ASSERT_NE(g->GetComponent<plugins::MinimapIcon>(), nullptr);
        EXPECT_EQ(g->GetComponent<plugins::MinimapIcon>()->kind, c.icon);
        auto* info = g->GetComponent<game::ActorInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, c.kind);
        EXPECT_EQ(info->label, "Patrol");
        EXPECT_NE(g->GetComponent<engine::Collider>(), nullptr);
        // Only the target goes without a weapon and launcher.
        const bool armed = c.kind != game::ActorKind::Target;
        EXPECT_EQ(g->GetComponentInChildren<weapons::Weapon>() != nullptr, armed);
        EXPECT_EQ(g->GetComponentInChildren<weapons::WeaponLauncher>() != nullptr, armed);
        // The flyer is moved by UpDownMovement between two points, so it has no navigation agent,
        // and neither has the target.
        const bool walks = c.kind == game::ActorKind::Robot || c.kind == game::ActorKind::Car;
        EXPECT_EQ(g->GetComponent<engine::NavMeshAgent>() != nullptr, walks);
        if (c.kind == game::ActorKind::Robot) {
            auto* ctl = g->GetComponent<game::RobotMovementController>();
            ASSERT_NE(ctl, nullptr);
            EXPECT_EQ(ctl->wayPoints.size(), c.waypoints);
            // The second route entry must come second here too: the controller walks its waypoints
            // in list order.
            EXPECT_EQ(ctl->wayPoints[1]->transform()->position(), vec3(10, 0, 10));
            EXPECT_FLOAT_EQ(ctl->AttackRange, 30.0f);
            EXPECT_FLOAT_EQ(ctl->Stop, 1.5f);
            ASSERT_NE(g->GetComponent<engine::Rigidbody>(), nullptr);  // the stomp pushes bodies
            EXPECT_NE(g->GetComponent<engine::CapsuleCollider>(), nullptr);
            EXPECT_NE(g->GetComponent<engine::Animation>()->GetState("Death"), nullptr);
            // Its walk's footfall events have a receiver (each plays a step).
            EXPECT_EQ(e->SendMessage(g, "LeftFoot"), 1);
            EXPECT_EQ(e->SendMessage(g, "RightFoot"), 1);
        }
        if (c.kind == game::ActorKind::Car) {
            auto* ctl = g->GetComponent<game::CarMovementController>();
            ASSERT_NE(ctl, nullptr);
            EXPECT_EQ(ctl->wayPoints.size(), c.waypoints);
            EXPECT_TRUE(ctl->CarStop);
            // The car's values give no AttackRange, so this is the default, while the robot's 30
            // above comes from its placement.
            EXPECT_FLOAT_EQ(ctl->AttackRange, 50.0f);
            // The turret is the weapon's object.
            EXPECT_EQ(g->GetComponentInChildren<weapons::Weapon>()->gameObject()->name, "Turret");
            EXPECT_TRUE(g->GetComponentInChildren<weapons::WeaponLauncher>()->projectile->explosive);
        }
        if (c.kind == game::ActorKind::FlyingCar) {
            EXPECT_NE(g->GetComponent<game::FlyingCarMovementController>(), nullptr);
            auto* mover = g->GetComponent<game::UpDownMovement>();
            ASSERT_NE(mover, nullptr);
            // The route's first point goes into pointB and its second into pointA, and the height
            // of 8 lifts both from y = 0. The flyer starts at pointB, not at the (5, 0, 5) it was
            // placed at.
            EXPECT_EQ(mover->pointB->transform()->position(), vec3(0, 8, 0)) << "it flies from the first point";
            EXPECT_EQ(mover->pointA->transform()->position(), vec3(0, 8, 20));
            EXPECT_EQ(g->transform()->position(), vec3(0, 8, 0));
        }
    }
}

TEST_F(Enemies, ABadValueIsLoggedWithItsPathAndNothingIsPlaced) {
    struct Case {
        const char* prefab;
        json values;
        const char* says;
    };
    // The order matters, because each expected text holds the index of its own Place() call. The
    // cases are a point with two numbers, a route that is no list, a health of zero, a negative
    // height and a health that is not a number.
    const Case cases[] = {
        {"EnemyRobot", {{"route", {{0, 0}}}}, "placements[0].values.route must be a list of [x, y, z] points"},
        {"EnemyRobot", {{"route", "north"}}, "placements[1].values.route must be a list"},
        {"EnemyCar", {{"HP", 0}}, "placements[2].values.HP must be"},
        {"FlyingCar", {{"height", -3}}, "placements[3].values.height must be"},
        {"Target", {{"HP", "lots"}}, "placements[4].values.HP must be"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Place(c.prefab, {0, 0, 0}, c.values), nullptr) << c.says;
        EXPECT_TRUE(Logged(c.says)) << c.says;
    }
    EXPECT_TRUE(Logged("levels/test.json: placements[0]"));
    // Checked after all five failures, so one enemy left behind by any of them would show up here.
    EXPECT_EQ(e->FindObjectOfType<game::CollisionController>(true), nullptr) << "no half-built enemy is left";
    // A misspelt value is only a warning: the defaults stand.
    GameObject* target = Place("Target", {0, 0, 0}, {{"AttackRange", 5}});
    ASSERT_NE(target, nullptr);
    // The index is 5 because the five rejected placements used up 0 to 4.
    EXPECT_TRUE(Logged("placements[5].values.AttackRange is not a known member"));
}

TEST_F(Enemies, AStandingPlayerInRangeIsShotUntilItsHealthRunsOut) {
    GameObject* player = Player({0, 0, 20});
    // The only waypoint lies behind the robot and the player in front of it, so a forward z of +1
    // shows that it faces the player and not its route.
    GameObject* robot = Place("EnemyRobot", {0, 0, 0}, {{"route", {{0, 0, -40}}}});
    auto* health = player->GetComponent<plugins::Health>();
    auto* info = robot->GetComponent<game::ActorInfo>();
    e->Advance(1.0);
    EXPECT_EQ(info->State(), "attack");
    EXPECT_EQ(e->prefs().GetInt("EnemyShoot", -1), 10);
    EXPECT_NEAR(robot->transform()->forward().z, 1.0f, 1e-3f);
    auto* gun = robot->GetComponentInChildren<weapons::WeaponLauncher>();
    EXPECT_GE(gun->shotsFired(), 2);
    e->Advance(4.0);
    const float after5 = health->currentHealth();
    EXPECT_LT(after5, 100.0f) << "shots reached the player";
    // The check above has already ruled out a loss of zero, which would pass this one as well.
    EXPECT_EQ(std::fmod(100.0f - after5, 3.0f), 0.0f) << "whole hits of the rifle's 3";
    // At 3 a hit, 100 health lasts for 34 hits, since 33 leave 1, so the fight is given 80 more
    // seconds.
    e->Advance(80.0);
    EXPECT_TRUE(health->dead());
    // Its own shots pass through itself: it never hurt itself.
    EXPECT_EQ(robot->GetComponent<game::CollisionController>()->HP, 100);
}

TEST_F(Enemies, TheStompsFloatingBlastIsRoundedHalfAwayFromZero) {
    struct Case {
        float blast;
        int left;
    };
    // 12.5 counts as 13 and leaves 87, 12.4 as 12 and leaves 88, 0.5 as 1 and leaves 99, 99.5 as
    // 100 and leaves 0. Rounding halves to even would turn 12.5 into 12 and 0.5 into 0, and
    // cutting off the fraction would fail on all three halves.
    for (Case c : {Case{12.5f, 87}, Case{12.4f, 88}, Case{0.5f, 99}, Case{99.5f, 0}}) {
        GameObject* robot = Place("EnemyRobot", {0, 0, 0});
        e->StepFrames(1);
        // The returned 1 means that a single receiver took the message, although its argument is a
        // float and not an int.
        EXPECT_EQ(e->SendMessage(robot, "ApplyDamage", engine::Value(c.blast)), 1);
        EXPECT_EQ(robot->GetComponent<game::CollisionController>()->HP, c.left) << c.blast;
    }
}

TEST_F(Enemies, FiveHitsDestroyATargetOnceAndItTopplesAndGoes) {
    GameObject* target = Place("Target", {0, 0, 0}, json::object(), "Dummy");
    e->StepFrames(1);
    // The fifth hit brings 100 down to 0 and destroys the target; the sixth reaches it while it is
    // still in the scene and must not count a second objective.
    for (int i = 0; i < 6; ++i) e->SendMessage(target, "ApplyDamage", engine::Value(20));
    EXPECT_EQ(game::GameManager::Instance().Objectives, 4) << "one objective, however many hits follow";
    auto* wreck = target->GetComponent<game::Wreck>();
    ASSERT_TRUE(wreck->begun());
    e->Advance(0.5);
    EXPECT_TRUE(wreck->landed());
    // The up vector has no vertical part left once the target has tipped a quarter turn.
    EXPECT_NEAR(target->transform()->up().y, 0.0f, 1e-3f) << "lying flat";
    auto& fx = effects::Effects::For(*e);
    EXPECT_EQ(fx.activeCount(effects::EffectKind::Explosion), 1) << "the blast is out at once";
    EXPECT_EQ(fx.activeCount(effects::EffectKind::Smoke), 1) << "and the wreck smokes";
    e->Advance(3.0);
    // From here on `target` and `wreck` point to a removed object, so the remaining checks go by
    // name and through the report.
    EXPECT_EQ(e->Find("Dummy"), nullptr);
    // Removed, it is still reported, as it was last seen.
    json actors = game::ActorsState(*e);
    ASSERT_EQ(actors.size(), 1u);
    EXPECT_EQ(actors[0]["name"], "Dummy");
    EXPECT_EQ(actors[0]["kind"], "target");
    EXPECT_EQ(actors[0]["hp"], 0);
    EXPECT_EQ(actors[0]["state"], "dead");
}

TEST_F(Enemies, ADestroyedCarStopsDrivingAndFiringAndItsFlyerFallsToTheGround) {
    {
        // The braces close this build scope before Player() and Place() open their own.
        engine::Engine::BuildScope build(*e);
        GameObject* ground = e->CreateGameObject("Ground");
        ground->transform()->set_position({0, -0.5f, 0});
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, which is where the
        // flyer has to come down.
        ground->AddComponent<engine::BoxCollider>()->set_size({200, 1, 200});
    }
    Player({0, 0, 20});
    GameObject* car = Place("EnemyCar", {0, 0, 0}, {{"route", {{0, 0, -30}, {30, 0, -30}}}});
    // The player is 20 from the car and about 23 from the flyer (10 across, 6 up, 20 along), so
    // both open fire during the next two seconds.
    GameObject* flyer = Place("FlyingCar", {-10, 0, 0}, {{"height", 6}});
    e->Advance(2.0);
    auto* carGun = car->GetComponentInChildren<weapons::WeaponLauncher>();
    auto* flyerGun = flyer->GetComponentInChildren<weapons::WeaponLauncher>();
    ASSERT_GT(carGun->shotsFired(), 0);
    ASSERT_GT(flyerGun->shotsFired(), 0);
    EXPECT_EQ(car->GetComponent<game::ActorInfo>()->State(), "attack");
    for (GameObject* g : {car, flyer}) e->SendMessage(g, "ApplyDamage", engine::Value(100));
    // Counted after the destroying hits, so any later shot by either gun makes the comparisons
    // below fail.
    const int carShots = carGun->shotsFired(), flyerShots = flyerGun->shotsFired();
    e->Advance(3.0);
    EXPECT_EQ(carGun->shotsFired(), carShots);
    EXPECT_EQ(flyerGun->shotsFired(), flyerShots);
    // Both objects are still in the scene three seconds after their destruction; the checks from
    // here on use their pointers and rely on that.
    EXPECT_FALSE(car->GetComponent<engine::NavMeshAgent>()->enabled());
    EXPECT_NE(car->GetComponent<engine::BoxCollider>()->enabled(), false) << "a car keeps its collider";
    EXPECT_TRUE(flyer->GetComponent<game::Wreck>()->landed());
    // The flyer has come down from a height of 6 and rests with its origin 0.45 above the ground.
    EXPECT_NEAR(flyer->transform()->position().y, 0.45f, 0.05f);
    EXPECT_EQ(game::GameManager::Instance().Objectives, 3);
    json actors = game::ActorsState(*e);
    // The report lists the actors in the order they were placed, so index 0 is the car and index 1
    // the flyer.
    ASSERT_EQ(actors.size(), 2u);
    EXPECT_EQ(actors[0]["kind"], "car");
    EXPECT_EQ(actors[0]["state"], "dead");
    EXPECT_EQ(actors[1]["kind"], "flyingCar");
    EXPECT_EQ(actors[1]["hp"], 0);
}

TEST_F(Enemies, TheReportGivesEveryActorsStateAsTheFightGoes) {
    // Even the nearest actor is out of reach at first: the flyer is 50 across and 6 up from the
    // player, about 50.4 away.
    GameObject* player = Player({200, 0, 0});
    Place("EnemyRobot", {0, 0, 0}, {{"route", {{0, 0, 30}}}}, "Walker");
    Place("EnemyRobot", {50, 0, 0}, json::object(), "Guard");
    Place("EnemyCar", {100, 0, 0}, {{"CarStop", true}});
    Place("FlyingCar", {150, 0, 0});
    Place("Target", {-50, 0, 0});
    e->Advance(0.5);
    // Each call takes a new report, so the same lambda shows the states before and after the
    // player moves.
    auto states = [&] {
        std::vector<std::string> out;
        for (auto& a : game::ActorsState(*e)) out.push_back(a["state"]);
        return out;
    };
    EXPECT_EQ(states(), (std::vector<std::string>{"patrol", "rest", "rest", "rest", "rest"}));
    json actors = game::ActorsState(*e);
    EXPECT_EQ(actors[0]["name"], "Walker");
    EXPECT_EQ(actors[2]["name"], "EnemyCar") << "the object's name when the level gives none";
    // Without a route the flyer hovers above its placement, and 6 is the height it gets when the
    // level names none.
    EXPECT_EQ(actors[3]["position"], json({150.0, 6.0, 0.0}));
    // The player walks up to the flyer: it and the parked car attack; the guard, 100 away, rests.
    player->transform()->set_position({130, 0, 0});
    // With the player at x = 130 the flyer is about 21 away and the parked car 30, while the guard
    // is 80 away and the walker further still.
    e->Advance(0.5);
    EXPECT_EQ(states(), (std::vector<std::string>{"patrol", "rest", "attack", "attack", "rest"}));
    // A guard without a route fights like any robot (it never stands on a waypoint).
    player->transform()->set_position({60, 0, 0});
    e->Advance(0.5);
    EXPECT_EQ(states()[1], "attack");
    // If no robot is found the left side is 0 and the check fails. The guard is entry 1, the
    // second one placed.
    EXPECT_GT(e->Find("Robot") ? game::ActorsState(*e)[1]["hp"].get<int>() : 0, 0);
}

TEST_F(Enemies, EnemiesThatDisagreeDoNotRewriteThePreferencesEveryFrame) {
    enginetest::TempDir dir;
    const std::string file = dir.file("prefs.json");
    // From here on the preferences have a file behind them, and its modification time shows
    // whether anything was saved.
    e->prefs().Open(file);
    Player({0, 0, 0});
    Place("EnemyRobot", {0, 0, 20}, {{"route", {{0, 0, 60}}}});      // fights: 10
    Place("EnemyRobot", {0, 0, 200}, {{"route", {{0, 0, 260}}}});    // patrols, and writes last: 0
    // In each frame the fighter sets 10 and then the patroller sets 0. If every set were saved at
    // once, the file would be rewritten twice a frame although each frame ends on the same value.
    e->StepFrames(2);
    EXPECT_EQ(e->prefs().GetInt("EnemyShoot", -1), 0) << "the frame's last writer wins";
    const auto written = std::filesystem::last_write_time(file);
    // Sixty more frames repeat the same 10 and 0, and the file's time must not move.
    e->StepFrames(60);
    EXPECT_EQ(std::filesystem::last_write_time(file), written) << "nothing changed, nothing rewritten";
    // The patroller comes into range: now both fight, and the file says so once.
    e->FindObjectsOfType<game::RobotMovementController>()[1]->transform()->set_position({0, 0, 40});
    // At z = 40 the second robot is within 50 of the player, so both now write 10, and that must
    // be on disk after a single frame.
    e->StepFrames(1);
    // A second Prefs object reads the file itself; asking the engine's own would only show the
    // value in memory.
    engine::Prefs reread(e->log());
    reread.Open(file);
    EXPECT_EQ(reread.GetInt("EnemyShoot", -1), 10);
}

TEST_F(Enemies, TheHealthBarHangsOverItsEnemyOnlyWhileTheCameraSeesIt) {
    GameObject* robot = Place("EnemyRobot", {0, 0, 0});
    auto* bar = robot->GetComponent<game::WorldHealthBar>();
    GameObject* cam = Camera({0, 2, -10}, {0, 2, 0});
    e->StepFrames(1);
    EXPECT_TRUE(bar->shown());
    // Behind the camera, then too far: hidden.
    cam->transform()->LookAt({0, 2, -20});
    e->StepFrames(1);
    EXPECT_FALSE(bar->shown());
    // The camera also turns back towards the robot here, so distance alone is left to hide the
    // bar.
    cam->transform()->set_position({0, 2, -200});
    cam->transform()->LookAt({0, 2, 0});
    e->StepFrames(1);
    EXPECT_FALSE(bar->shown());
    // No new LookAt is needed: from z = -200 the camera already faces along +z, and it keeps that
    // direction when it moves closer.
    cam->transform()->set_position({0, 2, -10});
    e->StepFrames(1);
    EXPECT_TRUE(bar->shown());
    e->SendMessage(robot, "ApplyDamage", engine::Value(30));
    // 100 - 30 leaves 70 of 100. The fill is already correct when the message returns, without a
    // frame in between.
    EXPECT_NEAR(robot->GetComponent<game::CollisionController>()->HealthBar->fillAmount(), 0.7f, 1e-6f);
    // Takes the remaining 70, which destroys the robot.
    e->SendMessage(robot, "ApplyDamage", engine::Value(70));
    e->StepFrames(1);
    EXPECT_FALSE(bar->shown()) << "gone with the robot's destruction";
    EXPECT_TRUE(robot->GetComponent<engine::Animation>()->IsPlaying("Death"));
    // Taken while the robot still exists. Afterwards `bar` dangles, and only this Ref can tell
    // that the frame object is gone.
    engine::Ref<GameObject> frame = bar->frame;
    e->Advance(6.5);
    EXPECT_EQ(e->Find("Robot"), nullptr);
    EXPECT_EQ(frame.get(), nullptr) << "the bar goes with its owner";
}

// A bar is not seen through scenery: a wall between the camera and the robot hides it at once,
// bodies (the player's) do not, and once the wall is gone the bars come back as their sight is
// asked again, a few a frame rather than every bar every frame.
TEST_F(Enemies, TheHealthBarHidesBehindSceneryAndItsSightIsAskedAFewBarsAFrame) {
    // Four more than one frame may check, so that a round of checks needs two frames. The last
    // count of that round relies on the allowance being at least 4, or the rest would not fit into
    // the second frame.
    constexpr int kRobots = game::WorldHealthBar::kSightChecksPerFrame + 4;
    std::vector<game::WorldHealthBar*> bars;
    for (int i = 0; i < kRobots; ++i)
        bars.push_back(Place("EnemyRobot", {i * 1.5f - 8.0f, 0, 0})->GetComponent<game::WorldHealthBar>());
    Player({0, 0, -15});  // a body on the sight line hides nothing
    Camera({0, 2, -20}, {0, 2, 0});
    GameObject* wall = e->CreateGameObject("Wall");
    // The wall stands halfway between the camera and the robots, so a sight line to a robot at x
    // crosses it at x / 2. Reaching 15 to each side, it covers robots out to 30 from the middle;
    // with its centre at 4 and a height of 8 it stands on the ground.
    wall->transform()->set_position({0, 4, -10});
    wall->AddComponent<engine::BoxCollider>()->set_size({30, 8, 1});
    auto shownCount = [&] {
        int n = 0;
        for (auto* bar : bars) n += bar->shown();
        return n;
    };
    e->StepFrames(1);
    EXPECT_EQ(shownCount(), 0) << "a bar first on screen behind the wall is never shown";
    // This must hold for all of them after one frame, even though there are more bars than the
    // allowance: no bar may show while it waits for its check.
    for (auto* bar : bars) EXPECT_TRUE(bar->hiddenByScenery());

    e->Destroy(wall);
    // The wall is gone, but each bar keeps its last answer until its next check is due.
    e->StepFrames(1);
    EXPECT_EQ(shownCount(), 0) << "not asked again before its time";
    // Due together, they are asked again over two frames: the frame's allowance, then the rest.
    while (shownCount() == 0) e->StepFrames(1);
    EXPECT_GE(e->time().time(), game::WorldHealthBar::kSightSeconds);
    // The loop stopped at the first frame with any bar showing, and in that frame exactly the
    // allowance has been asked.
    EXPECT_EQ(shownCount(), game::WorldHealthBar::kSightChecksPerFrame);
    e->StepFrames(1);
    // The four left over get their check one frame later.
    EXPECT_EQ(shownCount(), kRobots);

    // Back behind a wall: hidden within one round of sight checks.
    GameObject* again = e->CreateGameObject("Wall");
    again->transform()->set_position({0, 4, -10});
    again->AddComponent<engine::BoxCollider>()->set_size({30, 8, 1});
    // The answers are at most kSightSeconds old, and checks that fall due together spread over two
    // frames, hence the extra 2 / 60 s.
    e->Advance(game::WorldHealthBar::kSightSeconds + 2.0 / 60.0);
    EXPECT_EQ(shownCount(), 0);
}

}  // namespace

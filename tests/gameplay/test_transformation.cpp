// The robot folding into its car and back, the health it carries, the refill and the car's guns,
// in the gameplay scene on a flat test level.
#include <cmath>
#include <vector>

#include "GameplayFixture.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/PlayerState.h"
#include "game/actors/TransformationSpider.h"
#include "plugins/character/Health.h"
#include "plugins/minimap/Minimap.h"
#include "plugins/vehicle/CarController.h"
#include "plugins/vehicle/EngineSound.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"

using gameplaytest::GameplayTest;
using gameplaytest::kFrame;

namespace {

using game::GameManager;
using game::TransformationSpider;

// Drives one level through the shared gameplay fixture and checks what folding does to the scene:
// which object is active, which controls and camera are up, and what health, position and heading
// pass across. Each test calls Start first, since that sets the spider pointer which Bar, Fold and
// Unfold dereference. Fold and Unfold go through the same entry points a test can call directly,
// then advance game time past the fold, so a test that needs to look at the middle of a fold calls
// RebotToCar or CarToRobot itself.
struct TransformTest : GameplayTest {
    TransformationSpider* spider = nullptr;

    // A flat level with nobody else on it, robot k at the origin, the briefing closed.
    void Start(int k) {
        // The level list is replaced before Play, so that level 1 is the flat test level and
        // positions can be compared with plain numbers.
        UseLevels({gameplaytest::Level()});
        Play(1, k);
        Any("StartingPanel")->SetActive(false);
        e->Advance(0.5);
        // Looked up on every Start, because the looping tests start the level several times and
        // must work with the current run's object.
        spider = e->FindObjectOfType<TransformationSpider>();
        // A fatal assertion in a helper returns from the helper only, not from the test that
        // called it; the same goes for Fold and Unfold.
        ASSERT_NE(spider, nullptr);
    }
    engine::GameObject* Robot(int k) const { return Any("PlayerRobot" + std::to_string(k)); }
    // One car object serves all the robots; the bodies Car1 to Car3 are switched to match the
    // robot that folded.
    engine::GameObject* Car() const { return Any("PlayerCars"); }
    plugins::Health* HealthOf(engine::GameObject* g) const { return g->GetComponent<plugins::Health>(); }
    float Bar() const { return spider->PlayerSlider->fillAmount(); }
    // All three properties must agree, so a group that is visible but not clickable does not count
    // as open.
    bool Open(const std::string& group) const {
        auto* g = Widget<engine::CanvasGroup>(group);
        return g->alpha() == 1.0f && g->interactable && g->blocksRaycasts;
    }
    // Not the negation of Open: a half-faded group, or an invisible one that still blocks
    // raycasts, is neither open nor closed.
    bool Closed(const std::string& group) const {
        auto* g = Widget<engine::CanvasGroup>(group);
        return g->alpha() == 0.0f && !g->interactable && !g->blocksRaycasts;
    }
    // Folds and waits the fold out.
    void Fold() {
        spider->RebotToCar();
        // The extra tenth of a second carries the clock past the end of the fold, so the result
        // does not hang on how the frames add up.
        e->Advance(TransformationSpider::kFoldSeconds + 0.1);
        ASSERT_TRUE(spider->inCar());
    }
    void Unfold() {
        spider->CarToRobot();
        e->Advance(TransformationSpider::kFoldSeconds + 0.1);
        ASSERT_FALSE(spider->inCar());
    }
};

TEST_F(TransformTest, TheSecondRobotFoldsThroughItsModelForTwoSecondsIntoTheSecondCar) {
    Start(2);
    engine::GameObject* robot = Robot(2);
    engine::GameObject* model = Any("Transform2");
    ASSERT_TRUE(robot->activeInHierarchy());
    EXPECT_FALSE(Car()->activeSelf());
    EXPECT_FALSE(Shown("RobotBtn"));
    EXPECT_TRUE(Shown("TransformBtn"));
    EXPECT_TRUE(Closed("CarControls"));
    EXPECT_FALSE(GameManager::Instance().Jet);
    // Away from the origin and turned, so that a car left at its default place and heading could
    // not pass the checks after the fold.
    robot->transform()->set_position({4.0f, 0.0f, 7.0f});
    robot->transform()->set_rotation(engine::math::Euler(0.0f, 30.0f, 0.0f));

    e->Step(kFrame);
    // Taken right before the request, with no step in between, so the loop below measures from the
    // moment the fold begins.
    const double start = e->time().time();
    spider->RebotToCar();
    // Jet flips with the request itself, not when the fold ends; on the way back it likewise drops
    // as soon as CarToRobot is called.
    EXPECT_TRUE(GameManager::Instance().Jet);
    EXPECT_FALSE(robot->activeSelf());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(model->transform()->position(), robot->transform()->position());
    EXPECT_FALSE(Shown("TransformBtn"));
    EXPECT_FALSE(Shown("RobotBtn"));
    EXPECT_TRUE(Closed("RoboControls"));
    EXPECT_TRUE(Closed("CarControls"));
    // The animator is read only after a frame has run. Folding into the car plays "Reverse" and
    // unfolding plays "Frwd".
    e->Step(kFrame);
    EXPECT_EQ(model->GetComponent<engine::Animator>()->currentStateName(), "Reverse");

    // The model stands in for two seconds of game time, not a frame less.
    while (e->time().time() - start < TransformationSpider::kFoldSeconds - 1e-6) {
        ASSERT_TRUE(model->activeSelf()) << e->time().time() - start;
        ASSERT_FALSE(Car()->activeSelf());
        e->Step(kFrame);
    }
    e->Step(kFrame);
    EXPECT_FALSE(model->activeSelf());
    engine::GameObject* car = Car();
    ASSERT_TRUE(car->activeInHierarchy());
    EXPECT_TRUE(Any("Car2")->activeSelf());
    EXPECT_FALSE(Any("Car1")->activeSelf());
    EXPECT_FALSE(Any("Car3")->activeSelf());
    // Compared with a tolerance, unlike the model's exact match above, because the car has been
    // through a frame of the running scene by now.
    EXPECT_LT(glm::distance(car->transform()->position(), glm::vec3(4.0f, 0.0f, 7.0f)), 0.1f);
    EXPECT_NEAR(car->transform()->eulerAngles().y, 30.0f, 0.5f);
    EXPECT_TRUE(Shown("RobotBtn"));
    EXPECT_FALSE(Shown("TransformBtn"));
    EXPECT_TRUE(Open("CarControls"));
    EXPECT_TRUE(Closed("RoboControls"));
    EXPECT_TRUE(Shown("CarCamera"));
    EXPECT_FALSE(Shown("RoboCamera"));
    EXPECT_EQ(Widget<plugins::Minimap>("Minimap")->target(), car);
    EXPECT_EQ(spider->MyCurrentPlayer.get(), car);
    EXPECT_EQ(spider->MyWeapon.get(), car->GetComponent<weapons::Weapon>());
    EXPECT_EQ(game::PlayerState(*e)["player"]["form"], "car");

    // Back: the model unfolds where the car stands, and the robot stands up where the model was.
    car->transform()->set_position({-10.0f, 0.0f, 20.0f});
    e->Step(kFrame);
    spider->CarToRobot();
    EXPECT_FALSE(GameManager::Instance().Jet);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(model->activeSelf());
    // Kept now because the robot is later compared with where the model stood, not with where the
    // car was put.
    const glm::vec3 unfolding = model->transform()->position();
    EXPECT_LT(glm::distance(unfolding, glm::vec3(-10.0f, 0.0f, 20.0f)), 0.2f);
    EXPECT_TRUE(Closed("CarControls"));
    e->Step(kFrame);
    EXPECT_EQ(model->GetComponent<engine::Animator>()->currentStateName(), "Frwd");
    e->Advance(TransformationSpider::kFoldSeconds + 0.05);
    EXPECT_TRUE(robot->activeSelf());
    EXPECT_FALSE(model->activeSelf());
    // Multiplying by (1, 0, 1) drops the height, so only the place on the ground is compared.
    EXPECT_LT(glm::distance(robot->transform()->position() * glm::vec3(1, 0, 1), unfolding * glm::vec3(1, 0, 1)),
              0.1f);
    EXPECT_TRUE(Shown("TransformBtn"));
    EXPECT_FALSE(Shown("RobotBtn"));
    EXPECT_TRUE(Open("RoboControls"));
    EXPECT_TRUE(Shown("RoboCamera"));
    EXPECT_FALSE(Shown("CarCamera"));
    EXPECT_EQ(Widget<plugins::Minimap>("Minimap")->target(), robot);
    // The weapon belongs to the car form: it is the car's own after a fold and null once the robot
    // is back.
    EXPECT_EQ(spider->MyWeapon.get(), nullptr);
    EXPECT_EQ(game::PlayerState(*e)["player"]["form"], "robot");
}

TEST_F(TransformTest, OnlyRobotsOneToThreeFold) {
    Start(1);
    // The values just outside the valid range 1 to 3. Only CurrentPlayer changes, so robot 1 is
    // still the one standing in the scene and must stay untouched.
    for (int k : {0, 4}) {
        GameManager::Instance().CurrentPlayer = k;
        spider->RebotToCar();
        e->Advance(TransformationSpider::kFoldSeconds + 0.1);
        EXPECT_FALSE(GameManager::Instance().Jet) << k;
        EXPECT_TRUE(Robot(1)->activeSelf()) << k;
        EXPECT_FALSE(Car()->activeSelf()) << k;
        EXPECT_TRUE(Shown("TransformBtn")) << k;
    }
}

TEST_F(TransformTest, ARequestDuringAFoldOrFromTheWrongFormIsIgnored) {
    Start(1);
    spider->CarToRobot();  // already a robot
    EXPECT_FALSE(spider->transforming());
    spider->RebotToCar();
    e->Advance(1.0);
    spider->RebotToCar();  // a second press half-way
    spider->CarToRobot();
    // Brings the total to 2.1 seconds since the first press. The fold ends on that press's
    // schedule; had the second press restarted it, it would run until 3.0 and the checks below
    // would fail.
    e->Advance(1.1);
    EXPECT_TRUE(spider->inCar());
    EXPECT_TRUE(Car()->activeSelf());
    EXPECT_FALSE(Any("Transform1")->activeSelf());
    EXPECT_TRUE(Shown("RobotBtn"));
    spider->RebotToCar();  // already a car
    EXPECT_FALSE(spider->transforming());
}

TEST_F(TransformTest, HealthCarriesOverThroughTheBarBothWays) {
    Start(1);
    // Full health is 100, so 60 damage leaves 40 and a bar of 0.4. The car takes over those 40,
    // loses 15, and the robot gets back 25.
    HealthOf(Robot(1))->DamageGot(60.0f);
    EXPECT_FLOAT_EQ(Bar(), 0.4f);
    Fold();
    EXPECT_FLOAT_EQ(HealthOf(Car())->currentHealth(), 40.0f);
    EXPECT_FLOAT_EQ(spider->healthAmount, 40.0f);
    HealthOf(Car())->DamageGot(15.0f);
    EXPECT_FLOAT_EQ(Bar(), 0.25f);
    Unfold();
    EXPECT_FLOAT_EQ(HealthOf(Robot(1))->currentHealth(), 25.0f);
}

TEST_F(TransformTest, TheRefillCostsAThousandCoinsAndOtherwiseSaysWhy) {
    struct Case {
        const char* name;
        bool inCar;
        int coins;
        float damage;
        int coinsAfter;
        float healthAfter;
        const char* dialogue;
    };
    // 999 and 1000 coins sit on either side of the price. The last row shows which check wins:
    // with full health and too few coins, the answer is "HealthFull".
    const Case cases[] = {
        {"short of coins", false, 999, 50.0f, 999, 50.0f, "NotEnoughCash"},
        {"paid", false, 1000, 50.0f, 0, 100.0f, nullptr},
        {"paid in the car", true, 2500, 70.0f, 1500, 100.0f, nullptr},
        {"already full", false, 1000, 0.0f, 1000, 100.0f, "HealthFull"},
        {"full and poor", false, 10, 0.0f, 10, 100.0f, "HealthFull"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before Start so that the level begins with these coins.
        SaveProgress([&](game::SaveData& s) { s.Coins = c.coins; });
        Start(1);
        if (c.inCar) Fold();
        // The body being played, robot or car, so the same checks serve both forms.
        engine::GameObject* body = spider->MyCurrentPlayer.get();
        if (c.damage > 0.0f) HealthOf(body)->DamageGot(c.damage);

        spider->Recover();
        // The new balance must show in three places: the live save data, the stored progress and
        // the coin text on screen.
        EXPECT_EQ(game::SaveData::Instance->Coins, c.coinsAfter);
        EXPECT_EQ(Progress()["Coins"], c.coinsAfter);
        EXPECT_EQ(spider->TotalCashAmount->text, std::to_string(c.coinsAfter));
        EXPECT_FLOAT_EQ(HealthOf(body)->currentHealth(), c.healthAfter);
        EXPECT_FLOAT_EQ(Bar(), c.healthAfter / 100.0f);
        // A paid refill has a null dialogue, which means neither message may show; the null test
        // also keeps the string comparison from reading a null pointer.
        for (const char* d : {"NotEnoughCash", "HealthFull"})
            EXPECT_EQ(Shown(d), c.dialogue && std::string(d) == c.dialogue) << d;
        // Shown for two seconds of game time, then both are gone.
        e->Advance(TransformationSpider::kDialogueSeconds - 0.1);
        // Paid rows have no name to look up, so they skip this check.
        if (c.dialogue) {
            EXPECT_TRUE(Shown(c.dialogue));
        }
        e->Advance(0.2);
        EXPECT_FALSE(Shown("NotEnoughCash"));
        EXPECT_FALSE(Shown("HealthFull"));
    }
}

TEST_F(TransformTest, DeathLosesTheLevelOnceInEitherForm) {
    for (bool inCar : {false, true}) {
        SCOPED_TRACE(inCar ? "car" : "robot");
        // Enough for a refill, so when Recover leaves the 5000 untouched below, it is because the
        // player is dead and not for want of coins.
        SaveProgress([](game::SaveData& s) { s.Coins = 5000; });
        Start(1);
        if (inCar) Fold();
        engine::GameObject* body = spider->MyCurrentPlayer.get();
        plugins::Health* health = HealthOf(body);
        health->DamageGot(80.0f);
        ASSERT_FLOAT_EQ(health->currentHealth(), 20.0f);
        // Takes 20 down to -10: health is not clamped at zero, but the bar is.
        health->DamageGot(30.0f);
        EXPECT_FLOAT_EQ(health->currentHealth(), -10.0f);
        EXPECT_TRUE(health->dead());
        EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
        EXPECT_FLOAT_EQ(Bar(), 0.0f);
        // Nothing after it loses the level again: more damage, a fold, a refill.
        e->SendMessage(body, "DamageGot", engine::Value(30));
        spider->RebotToCar();
        spider->CarToRobot();
        spider->Recover();
        e->Advance(TransformationSpider::kFoldSeconds + 0.5);
        // The form at death is kept: a dead robot does not fold and a dead car does not unfold.
        EXPECT_EQ(spider->inCar(), inCar);
        EXPECT_EQ(game::SaveData::Instance->Coins, 5000);
        // This warning would be the trace of a second loss.
        EXPECT_FALSE(Logged(engine::LogLevel::Warning, "Game loose being called multiple times !"));
        e->Advance(3.0);
        EXPECT_TRUE(Shown("LevelFailed"));
        EXPECT_EQ(Widget<engine::Text>("ReasonText")->text, "Mission failed!");
    }
}

TEST_F(TransformTest, TheCarDrivesAwayAndTheRobotStandsUpWhereAndHowItStopped) {
    Start(3);
    Fold();
    engine::GameObject* car = Car();
    const glm::vec3 start = car->transform()->position();
    auto& input = e->service<engine::Input>();
    input.SetAxis("Vertical", 1.0f);
    input.SetAxis("Horizontal", 0.4f);
    e->Advance(3.0);
    input.SetAxis("Horizontal", 0.0f);
    e->Advance(1.0);
    auto* engineNote = car->GetComponent<vehicle::EngineSound>();
    // Sampled at speed, to be compared with the pitch once the car has stopped.
    const float fastPitch = engineNote->pitch();
    // Full reverse serves as the brake and is released once the speed is down to 0.3, before the
    // car can back away.
    input.SetAxis("Vertical", -1.0f);
    while (car->GetComponent<vehicle::CarController>()->speed() > 0.3f) e->Step(kFrame);
    input.SetAxis("Vertical", 0.0f);
    e->Advance(1.5);
    EXPECT_LT(engineNote->pitch(), fastPitch - 0.3f);

    // Read after the car has had time to settle, since this is the pose the robot must take over.
    const glm::vec3 stopped = car->transform()->position();
    const float heading = car->transform()->eulerAngles().y;
    EXPECT_GT(glm::distance(stopped, start), 20.0f);
    // DeltaAngle gives the shortest signed turn, so a heading of 350 counts as 10 degrees off and
    // not 350.
    EXPECT_GT(std::abs(engine::math::DeltaAngle(0.0f, heading)), 20.0f);  // it turned on the way
    Unfold();
    engine::GameObject* robot = Robot(3);
    EXPECT_LT(glm::distance(robot->transform()->position() * glm::vec3(1, 0, 1), stopped * glm::vec3(1, 0, 1)), 0.3f);
    EXPECT_NEAR(engine::math::DeltaAngle(robot->transform()->eulerAngles().y, heading), 0.0f, 1.0f);
    e->Advance(1.0);
    EXPECT_NEAR(robot->transform()->position().y, 0.0f, 0.1f);  // on its feet on the ground
}

// RESET in car form brings back the car the player drives, not the robot hidden inside it.
TEST_F(TransformTest, ResetInTheCarReturnsTheCarToTheStartAtRest) {
    Start(2);
    Fold();
    engine::GameObject* car = Car();
    auto& input = e->service<engine::Input>();
    input.SetAxis("Vertical", 1.0f);
    input.SetAxis("Horizontal", 0.5f);
    e->Advance(3.0);
    input.SetAxis("Vertical", 0.0f);
    input.SetAxis("Horizontal", 0.0f);
    // The car must really have left the start, or the reset would prove nothing.
    ASSERT_GT(glm::length(car->transform()->position() * glm::vec3(1, 0, 1)), 8.0f);
    const glm::vec3 hidden = Robot(2)->transform()->position();
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "RepositionPlayer"));
    EXPECT_LT(glm::length(car->transform()->position() * glm::vec3(1, 0, 1)), 0.01f);
    EXPECT_NEAR(engine::math::DeltaAngle(car->transform()->eulerAngles().y, 0.0f), 0.0f, 0.01f);
    // Both velocities must be cleared too; moving the car alone would let it roll or spin away
    // from the start.
    EXPECT_LT(glm::length(car->GetComponent<engine::Rigidbody>()->velocity()), 0.01f);
    EXPECT_LT(glm::length(car->GetComponent<engine::Rigidbody>()->angularVelocity()), 0.01f);
    EXPECT_LT(glm::distance(Robot(2)->transform()->position(), hidden), 0.01f) << "the hidden robot stays put";
    e->Advance(1.0);
    EXPECT_LT(glm::length(car->transform()->position() * glm::vec3(1, 0, 1)), 0.1f) << "and the car stays there";
    // The robot was hidden elsewhere or at the start, but it must come up where the car now
    // stands.
    Unfold();
    EXPECT_LT(glm::length(Robot(2)->transform()->position() * glm::vec3(1, 0, 1)), 0.1f);
}

// Standing on level ground the car rides at the height its model was drawn at: the wheels sit
// where the model has them, not sunk into the body by the springs' load.
TEST_F(TransformTest, TheCarStandsAtItsModelsRideHeight) {
    Start(1);
    engine::GameObject* car = Car();
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    std::vector<glm::vec3> drawn;
    // Read before the first fold, while the car is still inactive and its suspension has not moved
    // the wheels.
    for (const char* n : names) drawn.push_back(car->transform()->Find(n)->localPosition());
    Fold();
    // Gives the springs time to settle under the car's weight.
    e->Advance(2.0);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NEAR(car->transform()->Find(names[i])->localPosition().y, drawn[i].y, 0.01f);
    }
}

TEST_F(TransformTest, TheCarFiresItsRocketsOnlyInCarForm) {
    Start(1);
    spider->Fire();
    // The argument includes inactive objects, which is needed because the car is switched off
    // while the robot is out.
    auto* launcher = Car()->GetComponentInChildren<weapons::WeaponLauncher>(true);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->shotsFired(), 0);
    Fold();
    spider->Fire();
    EXPECT_EQ(launcher->shotsFired(), 1);
    // Holding the fire button keeps firing at the launcher's own rate.
    auto& input = e->service<engine::Input>();
    input.QueueButton("FireBullets", true);
    e->Advance(1.0);
    input.QueueButton("FireBullets", false);
    e->Step(kFrame);
    // The leading 1 is the single shot fired above; the held second adds one shot per full
    // interval. An interval of 0.4, for instance, would give 1 + 2 = 3.
    EXPECT_EQ(launcher->shotsFired(), 1 + static_cast<int>(1.0 / launcher->fireInterval));
    Unfold();
    // The count is compared with itself from here on, so neither a direct Fire nor a held button
    // may add a shot in robot form.
    const int before = launcher->shotsFired();
    spider->Fire();
    input.QueueButton("FireBullets", true);
    e->Advance(0.5);
    input.QueueButton("FireBullets", false);
    EXPECT_EQ(launcher->shotsFired(), before);
}

}  // namespace

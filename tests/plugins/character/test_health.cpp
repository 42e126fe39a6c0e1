/*
 * Drives Health through an engine stepped by hand and checks the value, the bar's fill and what
 * the listeners were told. The fixture wires a filled bar, two death listeners and a damage
 * listener to one body, then runs a frame, so a test starts at full health with all of them
 * attached. Damage goes in by direct call or by message, and refills go through ChangeHealth. The
 * last test builds its own engine because its object has to be inactive when Health is added.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "plugins/character/Health.h"

namespace plugins {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct HealthTest : ::testing::Test {
    engine::Engine e;
    engine::GameObject* body = e.CreateGameObject("Robot");
    engine::Image* bar = nullptr;
    Health* health = nullptr;
    int deaths = 0;
    int losses = 0;  // what a level would count when its player dies
    std::vector<float> damage;

    HealthTest() {
        engine::GameObject* canvas = e.CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        bar = e.CreateGameObject("HealthBar", canvas)->AddComponent<engine::Image>();
        bar->type = engine::ImageType::Filled;
        health = body->AddComponent<Health>();
        health->healthBar = bar;
        health->AddDeadListener([this](engine::GameObject& g) {
            EXPECT_EQ(&g, body);
            ++deaths;
        });
        health->AddDeadListener([this](engine::GameObject&) { ++losses; });
        health->onDamageReceived.AddListener([this](float amount) { damage.push_back(amount); });
        e.Step(kFrame);
    }
};

TEST_F(HealthTest, StartsFullAndDiesOnceWhateverFollows) {
    EXPECT_EQ(health->currentHealth(), 100.0f);
    health->SetCurrentHealth(20.0f);
    health->DamageGot(30.0f);
    // 20 - 30 is kept as -10: damage does not stop at 0, though the bar does.
    EXPECT_EQ(health->currentHealth(), -10.0f);
    EXPECT_TRUE(health->dead());
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(damage, std::vector<float>{30.0f});

    // More damage to the dead body, from a message and from a refill that leaves it at 0.
    e.SendMessage(body, "DamageGot", engine::Value(5));
    health->ChangeHealth(-50);
    health->SetCurrentHealth(-3.0f);
    // One long step gives anything still waiting on the clock a chance to run before the deaths
    // are counted again.
    e.Step(10.0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(damage.size(), 1u);  // damage to a body at 0 or below is not received
}

TEST_F(HealthTest, DamageShowsOnTheBarAndArrivesByMessage) {
    // The rows share one body and run in order: 100 - 20 = 80, then 80 - 12.5 = 67.5, then no
    // change. Reordering them breaks the expected values.
    struct Case {
        engine::Value sent;
        float health;
        float fill;
    } cases[] = {
        {engine::Value(20), 80.0f, 0.8f},
        {engine::Value(12.5f), 67.5f, 0.675f},
        {engine::Value(0), 67.5f, 0.675f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.SendMessage(body, "DamageGot", c.sent), 1);
        EXPECT_FLOAT_EQ(health->currentHealth(), c.health);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
    }
    EXPECT_FALSE(health->dead());
}

TEST_F(HealthTest, ChangeHealthClampsAtTheMaximumAndShowsAFullBar) {
    // Each row sets its own starting health, so the order is free. The expected fill goes with the
    // refill and not with the resulting health: adding 0 at 40 expects an empty bar.
    struct Case {
        float before;
        int value;
        float after;
        float fill;
    } cases[] = {
        {50.0f, 100, 100.0f, 1.0f},
        {99.0f, 100, 100.0f, 1.0f},
        {40.0f, 1, 41.0f, 1.0f},  // any refill of 1 or more shows a full bar
        {40.0f, 0, 40.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.value);
        health->SetCurrentHealth(c.before);
        health->ChangeHealth(c.value);
        EXPECT_FLOAT_EQ(health->currentHealth(), c.after);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
    }
    health->SetCurrentHealth(10.0f);
    // 10 - 25 would be -15. Unlike DamageGot, ChangeHealth stops at 0, and that still counts as a
    // death.
    health->ChangeHealth(-25);
    EXPECT_EQ(health->currentHealth(), 0.0f);  // clamped at 0, and dead
    EXPECT_TRUE(health->dead());
    EXPECT_EQ(deaths, 1);
}

TEST_F(HealthTest, RecoveryWaitsForTheDelayRestartedByDamageThenRegeneratesSlowly) {
    health->recoveryDelay = 2.0f;
    health->regenerationRate = 3.0f;
    health->DamageGot(40.0f);  // 60 left
    e.Advance(1.5);
    EXPECT_FLOAT_EQ(health->currentHealth(), 60.0f);
    health->DamageGot(10.0f);  // the delay starts again
    // 3.4 s after the first hit but 1.9 s after the second. Without the restart, health would
    // already be rising.
    e.Advance(1.9);
    EXPECT_FLOAT_EQ(health->currentHealth(), 50.0f);
    // The first 0.1 s completes the 2 s delay. The tolerance below is a little over one frame of
    // regeneration, 3 / 60 = 0.05.
    e.Advance(0.1 + 2.0);
    EXPECT_NEAR(health->currentHealth(), 56.0f, 0.06f);  // 3 per second for 2 s
    EXPECT_NEAR(bar->fillAmount(), 0.56f, 0.001f);
    e.Advance(60.0);
    EXPECT_EQ(health->currentHealth(), 100.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);

    // Paused, nothing regenerates.
    health->DamageGot(30.0f);
    e.time().set_timeScale(0.0);
    // Long enough for the 2 s delay and the 10 s needed to regain 30, if the clock were running.
    e.Advance(30.0);
    EXPECT_EQ(health->currentHealth(), 70.0f);
}

TEST(HealthStart, AValueWrittenRightAfterSwitchingTheBodyOnIsKept) {
    engine::Engine e;
    engine::GameObject* car = e.CreateGameObject("Car");
    car->SetActive(false);  // the car waits hidden until the robot folds into it
    auto* health = car->AddComponent<Health>();
    e.Step(kFrame);
    car->SetActive(true);
    // Written before the next step, so start-up work that filled the health on that step would
    // replace 40 with the maximum.
    health->SetCurrentHealth(40.0f);  // the health carried over from the robot
    e.Step(kFrame);
    e.Step(kFrame);
    EXPECT_EQ(health->currentHealth(), 40.0f);
}

}  // namespace
}  // namespace plugins

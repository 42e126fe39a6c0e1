// The car on the raycast vehicle, driven by the virtual axes and pedal buttons.
#include <gtest/gtest.h>

#include "CarTestKit.h"

namespace {

TEST(CarController, AcceleratesStraightAndHoldsItsTopSpeed) {
    cartest::World w;
    w.Ground();
    w.Car();
    w.e->Advance(1.0);
    EXPECT_NEAR(w.Speed(), 0.0f, 0.05f);
    w.Axes(0.0f, 1.0f);
    w.e->Advance(3.0);
    const float after3 = w.Speed();
    EXPECT_GT(after3, 12.0f);
    EXPECT_GT(w.t()->position().z, 10.0f);
    EXPECT_NEAR(w.t()->position().x, 0.0f, 0.3f);
    EXPECT_NEAR(w.Heading(), 0.0f, 1.0f);
    w.e->Advance(4.0);  // top speed comes at about 5.5 s, 90 m on
    EXPECT_GT(w.Speed(), after3);
    EXPECT_LE(w.Speed(), w.controller->topSpeed + 0.5f);
    EXPECT_GT(w.Speed(), w.controller->topSpeed - 2.0f);
    EXPECT_EQ(w.car->GetComponent<engine::RaycastVehicle>()->wheelsOnGround(), 4);
}

TEST(CarController, SteersBothWaysAndNarrowsTheLockWithSpeed) {
    for (float h : {1.0f, -1.0f}) {
        cartest::World w;
        w.Ground();
        w.Car();
        w.e->Advance(0.5);
        w.Axes(h, 0.0f);
        w.e->Advance(0.5);
        // At rest the wheels turn to the full lock.
        EXPECT_NEAR(w.controller->steering(), h * w.controller->maxSteerAngle, 0.01f);
        w.Axes(h, 0.6f);
        w.e->Advance(3.0);
        EXPECT_GT(w.Heading() * h, 30.0f) << h;       // turned towards the stick
        EXPECT_GT(w.t()->position().x * h, 1.0f) << h;
        EXPECT_GT(glm::dot(w.t()->up(), glm::vec3(0, 1, 0)), 0.95f);
    }
    // Fast, the lock narrows towards its high-speed angle.
    cartest::World w;
    w.Ground();
    w.Car();
    w.Axes(0.0f, 1.0f);
    w.e->Advance(12.0);
    const float limit = w.controller->steerLimit();
    EXPECT_LT(limit, 0.5f * w.controller->maxSteerAngle);
    EXPECT_GE(limit, w.controller->highSpeedSteerAngle);
    w.Axes(1.0f, 1.0f);
    w.e->Advance(1.0);
    EXPECT_LE(std::abs(w.controller->steering()), w.controller->steerLimit() + 0.01f);
}

TEST(CarController, BrakesToAStopThenReversesAndPedalButtonsDriveLikeTheAxis) {
    cartest::World w;
    w.Ground();
    w.Car();
    w.Axes(0.0f, 1.0f);
    w.e->Advance(4.0);
    ASSERT_GT(w.Speed(), 8.0f);
    w.Axes(0.0f, -1.0f);
    // Braking from speed: it slows every step and stops within a few seconds.
    float last = w.Speed();
    double stopped = -1;
    for (int i = 0; i < 300 && stopped < 0; ++i) {
        w.e->StepFrames(1);
        EXPECT_LE(w.Speed(), last + 0.05f);
        last = w.Speed();
        if (w.Speed() < 0.5f) stopped = i / 60.0;
    }
    EXPECT_GT(stopped, 0.0);
    EXPECT_LT(stopped, 4.0);
    // Held back, it reverses, no faster than its reverse top speed.
    w.e->Advance(6.0);
    EXPECT_LT(w.Speed(), -3.0f);
    EXPECT_GE(w.Speed(), -w.controller->reverseTopSpeed - 0.5f);

    // The on-screen pedals.
    w.Axes(0.0f, 0.0f);
    auto& input = w.e->service<engine::Input>();
    input.SetButtonDown("Accelerate");
    w.e->Advance(5.0);
    EXPECT_GT(w.Speed(), 3.0f);
    input.SetButtonUp("Accelerate");
    input.SetButtonDown("Brake");
    w.e->Advance(4.0);
    EXPECT_LT(w.Speed(), 0.5f);
}

TEST(CarController, StaysUprightClimbingARamp) {
    cartest::World w;
    w.Ground();
    // A 12 degree ramp, 60 m long, rising along +Z from the ground at z = 10.
    w.Box("Ramp", {0, 5.75f, 39.44f}, {12, 1, 60}, {-12.0f, 0, 0});
    w.Car();
    w.Axes(0.0f, 1.0f);
    float highest = 0.0f, leastUp = 1.0f;
    for (int i = 0; i < 6 * 60; ++i) {
        w.e->StepFrames(1);
        highest = std::max(highest, w.t()->position().y);
        leastUp = std::min(leastUp, glm::dot(w.t()->up(), glm::vec3(0, 1, 0)));
    }
    EXPECT_GT(highest, 4.0f);  // it drove up, not through
    EXPECT_GT(leastUp, 0.9f);  // and never leaned more than about 25 degrees
}

TEST(CarController, ComesBackOnItsWheelsAfterLyingOverOrWhenAskedTo) {
    struct Case {
        glm::vec3 euler;
        bool byButton;
    };
    for (Case c : {Case{{0, 40, 180}, false}, Case{{0, -70, 165}, false}, Case{{0, 10, 180}, true}}) {
        cartest::World w;
        w.Ground();
        w.Car({0, 2.0f, 0});
        w.t()->set_rotation(engine::math::Euler(c.euler));
        if (c.byButton) w.controller->autoFlip = false;
        w.e->Advance(1.5);
        ASSERT_TRUE(w.controller->upsideDown());
        w.e->Advance(c.byButton ? 3.0 : 2.0);
        EXPECT_EQ(w.controller->upsideDown(), c.byButton);  // the automatic one waits 2 s still
        if (c.byButton) w.e->SendMessage(w.car, "Flip");
        w.e->Advance(2.0);
        EXPECT_FALSE(w.controller->upsideDown());
        EXPECT_GT(glm::dot(w.t()->up(), glm::vec3(0, 1, 0)), 0.99f);
        EXPECT_NEAR(w.Heading(), c.euler.y, 2.0f);  // facing where it faced
        EXPECT_EQ(w.car->GetComponent<engine::RaycastVehicle>()->wheelsOnGround(), 4);
        // And it drives again.
        w.Axes(0.0f, 1.0f);
        w.e->Advance(2.0);
        EXPECT_GT(w.Speed(), 3.0f);
    }
}

TEST(CarController, WheelVisualsSitOnTheSimulatedWheels) {
    cartest::World w;
    w.Ground();
    w.Car();
    w.Axes(0.7f, 0.8f);
    w.e->Advance(2.0);
    auto* v = w.car->GetComponent<engine::RaycastVehicle>();
    ASSERT_EQ(w.controller->wheelVisuals.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        engine::Transform* visual = w.controller->wheelVisuals[size_t(i)].get();
        EXPECT_LT(glm::distance(visual->position(), v->WheelPosition(i)), 1e-3f) << i;
        EXPECT_NEAR(visual->position().y, 0.38f, 0.06f) << i;  // on the ground, one radius up
        // Front wheels are steered against the body, rear ones are not.
        const float yawAgainstBody =
            glm::degrees(std::asin(glm::clamp(glm::dot(glm::cross(w.t()->right(), visual->right()), w.t()->up()), -1.0f, 1.0f)));
        if (i < 2)
            EXPECT_GT(std::abs(yawAgainstBody), 3.0f) << i;
        else
            EXPECT_LT(std::abs(yawAgainstBody), 0.5f) << i;
    }
}

}  // namespace

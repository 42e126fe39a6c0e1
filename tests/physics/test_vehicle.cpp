// The raycast vehicle wrapper: a box body on four sprung wheels.
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/math/Euler.h"
#include "engine/physics/RaycastVehicle.h"

namespace {

using engine::RaycastVehicle;

struct Car {
    engine::Rigidbody* body;
    RaycastVehicle* vehicle;
};

Car MakeCar(phystest::World& w, glm::vec3 at, float yaw = 0.0f) {
    engine::GameObject* g = w.e->CreateGameObject("Car");
    g->transform()->set_position(at);
    g->transform()->set_rotation(engine::math::Euler(0.0f, yaw, 0.0f));
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->set_size({1.8f, 0.6f, 4.0f});
    box->set_center({0.0f, 0.5f, 0.0f});
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->set_mass(1200.0f);
    auto* v = g->AddComponent<RaycastVehicle>();
    for (float z : {1.4f, -1.4f})
        for (float x : {-0.85f, 0.85f}) {
            engine::WheelSettings s;
            s.connection = {x, 0.3f, z};
            s.front = z > 0;
            v->AddWheel(s);
        }
    return {rb, v};
}

void Drive(RaycastVehicle* v, float force, float brake, float steer) {
    for (int i = 0; i < v->wheelCount(); ++i) {
        v->SetEngineForce(i, v->wheel(i).front ? 0.0f : force);
        v->SetBrake(i, brake);
        v->SetSteering(i, v->wheel(i).front ? steer : 0.0f);
    }
}

TEST(RaycastVehicle, RestsLevelOnItsFourSprings) {
    phystest::World w;
    w.Ground();
    Car car = MakeCar(w, {0.0f, 1.0f, 0.0f});
    w.e->Advance(3.0);
    EXPECT_EQ(car.vehicle->wheelsOnGround(), 4);
    const glm::vec3 p = car.body->transform()->position();
    // Wheels hang 0.3 + 0.35 + 0.4 below the mount at most; the springs carry the weight.
    EXPECT_GT(p.y, 0.05f);
    EXPECT_LT(p.y, 0.75f);
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    EXPECT_GT(glm::dot(car.body->transform()->up(), glm::vec3(0, 1, 0)), 0.999f);
    // At rest: the springs' push and gravity take turns within a step, so compare places.
    w.e->Advance(0.5);
    EXPECT_NEAR(glm::distance(car.body->transform()->position(), p), 0.0f, 0.01f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(car.vehicle->SuspensionLength(i), 0.0f) << i;
        EXPECT_LT(car.vehicle->SuspensionLength(i), 0.35f) << i;
        // The wheel sits one radius above the ground.
        EXPECT_NEAR(car.vehicle->WheelPosition(i).y, 0.4f, 0.05f) << i;
    }
}

TEST(RaycastVehicle, EngineForceDrivesAlongForwardAndBrakesStopIt) {
    struct Case {
        float yaw;
        float force;
    };
    for (Case c : {Case{0.0f, 3000.0f}, Case{0.0f, -3000.0f}, Case{90.0f, 3000.0f}}) {
        phystest::World w;
        w.Ground();
        Car car = MakeCar(w, {0.0f, 0.8f, 0.0f}, c.yaw);
        w.e->Advance(1.0);
        const glm::vec3 start = car.body->transform()->position();
        const glm::vec3 forward = car.body->transform()->forward();
        Drive(car.vehicle, c.force, 0.0f, 0.0f);
        w.e->Advance(3.0);
        const float along = glm::dot(car.body->transform()->position() - start, forward);
        const float speed = car.vehicle->forwardSpeed();
        EXPECT_GT(std::abs(along), 3.0f) << c.yaw << " " << c.force;
        EXPECT_EQ(along > 0, c.force > 0) << c.yaw;
        EXPECT_EQ(speed > 0, c.force > 0) << c.yaw;
        EXPECT_GT(std::abs(speed), 2.0f);
        // It went straight.
        const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), forward);
        EXPECT_NEAR(glm::dot(car.body->transform()->position() - start, side), 0.0f, 0.2f);

        Drive(car.vehicle, 0.0f, 200.0f, 0.0f);
        w.e->Advance(3.0);
        EXPECT_NEAR(car.vehicle->forwardSpeed(), 0.0f, 0.05f);
    }
}

TEST(RaycastVehicle, PositiveSteeringTurnsRight) {
    for (float steer : {20.0f, -20.0f}) {
        phystest::World w;
        w.Ground();
        Car car = MakeCar(w, {0.0f, 0.8f, 0.0f});
        w.e->Advance(1.0);
        Drive(car.vehicle, 2500.0f, 0.0f, steer);
        w.e->Advance(3.0);
        const glm::vec3 f = car.body->transform()->forward();
        // Heading swung towards +X for a right turn, towards -X for a left one.
        EXPECT_GT(f.x * steer, 0.2f * std::abs(steer)) << steer;
        EXPECT_GT(car.body->transform()->position().x * steer, 0.0f) << steer;
        EXPECT_FLOAT_EQ(car.vehicle->steering(0), steer);
    }
}

TEST(RaycastVehicle, WheelRaysSkipTriggersMaskedLayersAndTheCarItself) {
    struct Case {
        bool trigger;
        int layer;
        bool carried;  // the car stands on the slab rather than falling through to the ground
    };
    for (Case c : {Case{false, 0, true}, Case{true, 0, false}, Case{false, 9, false}}) {
        phystest::World w;
        w.Ground();
        // A thin slab the car's box falls through when the wheels do not stand on it.
        auto* slab = w.Box("Slab", {0.0f, 2.0f, 0.0f}, {10.0f, 0.05f, 10.0f}, c.layer);
        slab->set_isTrigger(c.trigger);
        w.physics->IgnoreLayerCollision(9, 0);  // the box body passes layer 9 as well
        Car car = MakeCar(w, {0.0f, 3.0f, 0.0f});
        car.vehicle->raycastMask = engine::layers::DefaultRaycastLayers & ~(1u << 9);
        w.e->Advance(2.0);
        EXPECT_EQ(car.body->transform()->position().y > 1.5f, c.carried) << c.trigger << " " << c.layer;
        EXPECT_EQ(car.vehicle->wheelsOnGround(), 4);
    }
}

TEST(RaycastVehicle, FollowsItsBodyThroughDisableAndEnable) {
    phystest::World w;
    w.Ground();
    Car car = MakeCar(w, {0.0f, 0.8f, 0.0f});
    w.e->Advance(1.0);
    car.body->set_enabled(false);
    w.e->Advance(0.2);
    EXPECT_FALSE(car.vehicle->inWorld());
    car.body->set_enabled(true);
    Drive(car.vehicle, 3000.0f, 0.0f, 0.0f);
    w.e->Advance(2.0);
    EXPECT_TRUE(car.vehicle->inWorld());
    EXPECT_GT(car.vehicle->forwardSpeed(), 1.5f);
    EXPECT_EQ(car.vehicle->wheelsOnGround(), 4);

    car.vehicle->set_enabled(false);
    EXPECT_FALSE(car.vehicle->inWorld());
    w.e->Advance(2.0);  // a body without wheels drops onto its box
    EXPECT_LT(car.body->transform()->position().y, 0.05f);
}

}  // namespace

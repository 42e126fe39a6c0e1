/*
 * Checks how rigid bodies move and how they stay tied to their transforms and colliders. Tests
 * build a small scene with the kit, step the engine and compare velocities and positions with
 * values worked out by hand. Many take a single 0.02 s step, so that the effect of one force or
 * move can be calculated exactly. Raycasts show where the physics world itself has a body, apart
 * from what the transform says.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/math/Euler.h"

using namespace engine;

namespace {

struct Bodies : ::testing::Test, phystest::World {};

TEST_F(Bodies, ABodyFallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    Rigidbody* rb = Body(Box("Crate", {0, 5, 0}, {1, 1, 1}));
    e->Step(0.02);
    // One step of gravity gives 9.81 x 0.02 = 0.196 m/s downwards.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_LT(rb->transform()->position().y, 5.0f);
    e->Advance(3.0);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

TEST_F(Bodies, ASleepingBodyFallsWhenItsSupportGoes) {
    BoxCollider* ground = Ground();
    Rigidbody* rb = Body(Box("Crate", {0, 0.5f, 0}, {1, 1, 1}));
    e->Advance(4.0);
    // The case only means something if the body is asleep: it has to be woken by the loss of its
    // support.
    ASSERT_TRUE(rb->IsSleeping());
    ground->set_enabled(false);
    e->Advance(0.5);
    // Free fall for 0.5 s covers about 1.2 m, from 0.5 down to about -0.7.
    EXPECT_LT(rb->transform()->position().y, -0.5f);
}

TEST_F(Bodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    // The expected speeds are 1, 2, 5 and 10 m/s. Force and Acceleration are multiplied by the
    // step's 0.02 s, the other two are not; Force and Impulse are divided by the mass of 2.
    struct Case {
        ForceMode mode;
        glm::vec3 in;
        float expectedVx;  // after one 0.02 s step, mass 2, no gravity
    } cases[] = {
        {ForceMode::Force, {100, 0, 0}, 100.0f / 2 * 0.02f},
        {ForceMode::Acceleration, {100, 0, 0}, 100.0f * 0.02f},
        {ForceMode::Impulse, {10, 0, 0}, 10.0f / 2},
        {ForceMode::VelocityChange, {10, 0, 0}, 10.0f},
    };
    for (const Case& c : cases) {
        // Each case has its own world, as the balls all start at the origin and would otherwise
        // collide.
        phystest::World w;
        Rigidbody* rb = w.Body(w.Sphere("Ball", {0, 0, 0}, 0.5f), 2.0f);
        rb->set_useGravity(false);
        rb->AddForce(c.in, c.mode);
        w.e->Step(0.02);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f) << "mode " << static_cast<int>(c.mode);
        w.e->Step(0.02);  // a force lasts one step only
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(Bodies, ExplosionPushesAwayFromTheCentreAndFallsOffWithDistance) {
    Rigidbody* near = Body(Sphere("Near", {1, 0, 0}, 0.25f));
    Rigidbody* far = Body(Sphere("Far", {0, 0, -3}, 0.25f));
    Rigidbody* outside = Body(Sphere("Outside", {0, 0, 6}, 0.25f));
    // Without gravity any velocity comes from the blast alone, which lets the body out of range be
    // compared with exact zero.
    for (Rigidbody* r : {near, far, outside}) r->set_useGravity(false);
    for (Rigidbody* r : {near, far, outside}) r->AddExplosionForce(1000.0f, {0, 0, 0}, 5.0f);
    e->Step(0.02);
    EXPECT_GT(near->velocity().x, 0.0f);
    EXPECT_NEAR(near->velocity().y, 0.0f, 1e-5f);
    EXPECT_LT(far->velocity().z, 0.0f);
    EXPECT_GT(glm::length(near->velocity()), glm::length(far->velocity()));
    // The force falls off linearly: at 1 m of a 5 m radius 0.8 of it is left, so 1000 x 0.8 x 0.02
    // s gives 16 m/s for a mass of 1. The distance is taken to the sphere's centre; its near side
    // would give 17.
    EXPECT_NEAR(glm::length(near->velocity()), 1000.0f * (1 - 1.0f / 5) * 0.02f, 1e-2f);
    EXPECT_EQ(outside->velocity(), glm::vec3(0));
    // An upwards modifier lifts as it pushes.
    Rigidbody* lifted = Body(Sphere("Lifted", {10, 0, 10}, 0.25f));
    lifted->set_useGravity(false);
    // The blast is centred 1 m to the -X side of the body, so the push goes along +X.
    lifted->AddExplosionForce(1000.0f, {9, 0, 10}, 5.0f, 3.0f);
    e->Step(0.02);
    EXPECT_GT(lifted->velocity().y, 0.0f);
    EXPECT_GT(lifted->velocity().x, 0.0f);
}

TEST_F(Bodies, RotationLocksKeepATallBodyUpright) {
    Ground();
    auto make = [&](const char* name, float x, bool locked) {
        GameObject* g = e->CreateGameObject(name);
        g->transform()->set_position({x, 1.0f, 0});
        auto* cap = g->AddComponent<CapsuleCollider>();
        cap->set_height(2.0f);
        cap->set_radius(0.3f);
        auto* rb = g->AddComponent<Rigidbody>();
        if (locked) rb->set_constraints(RigidbodyConstraints::FreezeRotation);
        // The push lands 0.9 m above the capsule's centre, so it turns the body as well as moving
        // it, unless rotation is locked.
        rb->AddForceAtPosition({0, 0, 8}, {x, 1.9f, 0}, ForceMode::Impulse);  // a shove at the head
        return rb;
    };
    Rigidbody* locked = make("Locked", 0, true);
    Rigidbody* free = make("Free", 5, false);
    e->Advance(2.0);
    EXPECT_LT(math::Angle(locked->transform()->rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
    // A toppled capsule lies at about 90 degrees; 45 is well past any slight lean.
    EXPECT_GT(math::Angle(free->transform()->rotation(), glm::quat(1, 0, 0, 0)), 45.0f);
    EXPECT_GT(locked->transform()->position().z, 0.5f);  // it still slides
}

TEST_F(Bodies, TransformsAndBodiesStayInSyncBothWays) {
    Rigidbody* rb = Body(Sphere("Ball", {0, 10, 0}, 0.5f));
    rb->set_velocity({1, 0, 0});
    e->Step(0.02);
    EXPECT_NEAR(rb->transform()->position().x, 0.02f, 1e-4f);
    // Code moves the transform: the body is teleported and keeps its velocity.
    rb->transform()->set_position({50, 10, 0});
    e->Step(0.02);
    EXPECT_NEAR(rb->transform()->position().x, 50.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    RaycastHit hit;
    // The ray goes down at the new place, so a hit shows that the body moved in the physics world
    // too, not only its transform.
    ASSERT_TRUE(physics->Raycast({50, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(Bodies, KinematicAndGravityFreeBodiesStayPut) {
    Rigidbody* kin = Body(Sphere("Kin", {0, 5, 0}, 0.5f));
    kin->set_isKinematic(true);
    Rigidbody* floating = Body(Sphere("Float", {3, 5, 0}, 0.5f));
    floating->set_useGravity(false);
    e->Advance(1.0);
    EXPECT_EQ(kin->transform()->position(), glm::vec3(0, 5, 0));
    EXPECT_NEAR(floating->transform()->position().y, 5.0f, 1e-5f);
    kin->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored
    kin->set_isKinematic(false);
    e->Step(0.02);
    // One step of gravity gives about -0.2 m/s. Had the impulse been kept while the body was
    // kinematic, it would now be rising at about 100 m/s.
    EXPECT_LT(kin->velocity().y, 0.0f);
}

TEST_F(Bodies, ChildCollidersJoinTheirParentsBody) {
    GameObject* car = e->CreateGameObject("Car");
    car->transform()->set_position({0, 10, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    GameObject* bumper = e->CreateGameObject("Bumper", car);
    bumper->transform()->set_localPosition({0, 0, 2});
    auto* box = bumper->AddComponent<BoxCollider>();
    // The body is found on the parent as soon as the collider is added, before any step.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    rb->set_velocity({0, 0, 1});
    e->Step(0.02);
    RaycastHit hit;
    // The bumper's offset of 2 plus one step at 1 m/s puts it at z = 2.02, so the child has moved
    // with its parent's body.
    ASSERT_TRUE(physics->Raycast({0, 20, 2.02f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), box);
    EXPECT_EQ(hit.rigidbody(), rb);
    // The hit names the child as the collider but gives the transform of the body's object, the
    // car.
    EXPECT_EQ(hit.transform(), car->transform());
    // Without the body the collider stays in the world as a static one.
    e->Destroy(rb);
    e->Step(0.02);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_TRUE(physics->Raycast({0, 20, 2.02f}, {0, -1, 0}, hit));
}

}  // namespace

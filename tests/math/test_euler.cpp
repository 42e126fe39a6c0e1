/*
 * Pins down the rotation convention that the rest of the engine builds on, then the code that
 * relies on it. Angles are in degrees and forward is +z. The first tests turn known vectors and
 * convert angles to quaternions and back; the transform test uses the same rotations through a
 * parent and child; the last one covers smoothing and angle differences. Changing a sign or the
 * order of the axes breaks the early tests first, which helps to find the cause.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"

using namespace engine;
using namespace engine::math;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, ConventionChecks) {
    // Positive yaw turns forward to the right, and in the next check positive pitch tips it down.
    ExpectNear(Euler(0, 90, 0) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Euler(90, 0, 0) * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectNear(Euler(0, 0, 90) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Roll, then pitch, then yaw about world axes.
    glm::quat q = Euler(30, 40, 50);
    glm::vec3 v(0.3f, -0.2f, 0.9f);
    ExpectNear(q * v, AngleAxis(40, {0, 1, 0}) * (AngleAxis(30, {1, 0, 0}) * (AngleAxis(50, {0, 0, 1}) * v)));
    // Up cross forward gives right, the order needed to build a right vector with these axes.
    EXPECT_FLOAT_EQ(glm::cross(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)).x, 1.0f);
}

TEST(Euler, AnglesReadBackInRange) {
    const glm::vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 0, 0}, {45, 180, 270}};
    for (auto c : cases) {
        // The triple itself may differ from the input, as several triples describe one rotation,
        // so the range and the rotation are compared instead.
        glm::vec3 back = ToEuler(Euler(c));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, whichever triple represents it.
        EXPECT_LT(Angle(Euler(back), Euler(c)), 1e-2f) << c.x << " " << c.y << " " << c.z;
    }
    // Negative angles come back with 360 added: -10 reads as 350.
    ExpectNear(ToEuler(Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
    // Straight down: the pitch survives.
    EXPECT_NEAR(ToEuler(Euler(90, 30, 0)).x, 90.0f, 1e-2f);
}

TEST(TransformTest, HierarchyLookAtAndConversions) {
    Engine e;
    e.log().set_echo(false);
    GameObject* parent = e.CreateGameObject("parent");
    GameObject* child = e.CreateGameObject("child", parent);
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_eulerAngles({0, 90, 0});
    child->transform()->set_localPosition({0, 0, 1});
    // The parent's yaw of 90 turns the local offset (0, 0, 1) into (1, 0, 0), which is added to
    // its position (10, 0, 0).
    ExpectNear(child->transform()->position(), {11, 0, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(parent->transform()->InverseTransformPoint({11, 0, 0}), {0, 0, 1});
    ExpectNear(parent->transform()->InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // With true the world pose is kept, so the local values must be worked out again; the next two
    // checks repeat the earlier ones.
    child->transform()->SetParent(nullptr, true);
    ExpectNear(child->transform()->position(), {11, 0, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});

    GameObject* eye = e.CreateGameObject("eye");
    // Straight down is the hard case, because a vertical up vector gives no sideways axis there.
    eye->transform()->LookAt(glm::vec3(0, -1, 0));
    ExpectNear(eye->transform()->forward(), {0, -1, 0});
    eye->transform()->LookAt(glm::vec3(5, 0, 5));
    ExpectNear(eye->transform()->forward(), glm::normalize(glm::vec3(1, 0, 1)));
    ExpectNear(eye->transform()->right(), glm::normalize(glm::vec3(1, 0, -1)));
    EXPECT_EQ(parent->transform()->Find("child"), nullptr);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float v = 0, x = 0;
    float maxSeen = 0;
    for (int i = 0; i < 300; ++i) {
        // The velocity v is updated by the call and must be carried from step to step. 300 steps
        // of 1/60 make five seconds, many times the smoothing time of 0.3.
        x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60);
        maxSeen = std::max(maxSeen, x);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_LE(maxSeen, 10.0f);
    // The short way round is taken, through 360: 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20.0f);
}

}  // namespace

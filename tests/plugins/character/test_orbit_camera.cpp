/*
 * Checks where OrbitCamera puts its rig by setting input, stepping one frame and reading the
 * transform back. The fixture sets the target and the defaults first, steps once and then calls
 * Init, which places the camera from them. The tests then move the target, feed look axes, scroll
 * and touches, or put a wall in the way. Several of them also check that the rig still faces the
 * pivot.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "plugins/character/OrbitCamera.h"

namespace plugins {
namespace {

using glm::vec3;
constexpr double kFrame = 1.0 / 60.0;

struct OrbitTest : ::testing::Test {
    // Declared first because the members below are initialised from it in declaration order.
    engine::Engine e;
    engine::Input& input = e.service<engine::Input>();
    engine::GameObject* robot = e.CreateGameObject("Robot");
    engine::GameObject* rig = e.CreateGameObject("Camera");
    OrbitCamera* cam = nullptr;

    OrbitTest() {
        e.service<engine::Physics>();
        robot->transform()->set_position({10, 0, 5});
        robot->transform()->set_rotation(engine::math::Euler(0, 90, 0));  // facing +x
        cam = rig->AddComponent<OrbitCamera>();
        cam->target = robot->transform();
        cam->defaultDistance = 6.0f;
        cam->defaultPitch = 0.0f;
        cam->targetHeight = 1.5f;
        e.Step(kFrame);
        cam->Init();
    }
    void Frame() { e.Step(kFrame); }
    // The camera looks at the pivot: the target stays in the middle of the view.
    void ExpectLooksAtPivot() {
        // Both vectors have length 1, so their dot product is 1 just when they point the same way.
        const vec3 to = glm::normalize(cam->pivot() - rig->transform()->position());
        EXPECT_NEAR(glm::dot(to, rig->transform()->forward()), 1.0f, 1e-4f);
    }
};

TEST_F(OrbitTest, InitPlacesItStraightBehindTheTarget) {
    const vec3 p = rig->transform()->position();
    // The target at x = 10 faces +x, so 6 units behind it is x = 4. The height is the target's 0
    // plus targetHeight.
    EXPECT_NEAR(p.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.5f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    ExpectLooksAtPivot();

    // It follows the target as it walks.
    robot->transform()->set_position({20, 0, 5});
    Frame();
    EXPECT_NEAR(rig->transform()->position().x, 14.0f, 1e-4f);
    ExpectLooksAtPivot();
}

TEST_F(OrbitTest, OrbitsFromTheLookAxesAndZoomsWithinItsLimits) {
    cam->orbitSpeed = 3.0f;
    input.SetAxis("Mouse X", 10.0f);  // 30 degrees a frame
    Frame();
    input.SetAxis("Mouse X", 0.0f);
    // The yaw starts at the target's 90 degrees, and 10 * 3 adds 30.
    EXPECT_NEAR(cam->yaw(), 120.0f, 1e-3f);
    ExpectLooksAtPivot();
    EXPECT_NEAR(glm::distance(rig->transform()->position(), cam->pivot()), 6.0f, 1e-4f);

    input.SetAxis("Mouse Y", -100.0f);
    Frame();
    input.SetAxis("Mouse Y", 0.0f);
    // A negative Mouse Y raises the pitch, and a pull this large ends exactly on the limit.
    EXPECT_EQ(cam->pitch(), cam->maximumPitch);

    // The rows continue from each other, one unit a notch: 6 - 2 = 4, 4 - 5 stops at 2, 2 + 3 = 5,
    // and 5 + 20 stops at 14.
    struct Case {
        float notches;
        float distance;
    } cases[] = {{2, 4.0f}, {5, 2.0f}, {-3, 5.0f}, {-20, 14.0f}};
    for (const Case& c : cases) {
        input.QueueScroll(c.notches);
        Frame();
        EXPECT_NEAR(cam->distance(), c.distance, 1e-4f) << c.notches;
    }

    // Pinch on the free screen: spreading the fingers by 100 pixels comes 2 units closer.
    input.QueueTouch(1, {800, 500}, engine::TouchPhase::Began);
    input.QueueTouch(2, {1000, 500}, engine::TouchPhase::Began);
    Frame();
    // The gap between the fingers grows from 200 to 300 pixels, taking the distance from 14 to 12.
    // The frame before this gives the starting gap.
    input.QueueTouch(1, {750, 500}, engine::TouchPhase::Moved);
    input.QueueTouch(2, {1050, 500}, engine::TouchPhase::Moved);
    Frame();
    EXPECT_NEAR(cam->distance(), 12.0f, 1e-4f);
}

TEST_F(OrbitTest, PullsInAtAWallAndGoesBackOut) {
    // A wall 3 units behind the pivot (the camera stands at x = 4 looking along +x).
    engine::GameObject* wall = e.CreateGameObject("Wall");
    wall->transform()->set_position({6.5f, 1.5f, 5.0f});
    // One unit thick around x = 6.5, so the near face is at x = 7, 3 units from the pivot at x =
    // 10.
    wall->AddComponent<engine::BoxCollider>()->set_size({1.0f, 10.0f, 10.0f});
    Frame();
    EXPECT_NEAR(cam->shownDistance(), 3.0f - cam->collisionRadius, 1e-3f);
    EXPECT_NEAR(rig->transform()->position().x, 10.0f - 3.0f + cam->collisionRadius, 1e-3f);
    ExpectLooksAtPivot();

    wall->layer = 9;  // an actor's layer does not block the view
    Frame();
    // The full distance is back after a single frame, with no easing out.
    EXPECT_NEAR(cam->shownDistance(), 6.0f, 1e-4f);
    wall->layer = 0;
    // Back on layer 0 the wall would block again, so here it is being inactive that clears the
    // view.
    wall->SetActive(false);
    Frame();
    EXPECT_NEAR(cam->shownDistance(), 6.0f, 1e-4f);
}

}  // namespace
}  // namespace plugins

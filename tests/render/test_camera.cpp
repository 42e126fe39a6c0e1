/*
 * Checks that a camera's conversions between world, viewport and screen agree with one another and
 * with its matrices, in perspective and in orthographic mode, and which camera counts as the main
 * one. The fixture holds the engine, and MakeCamera puts a camera with a given pose and tag on an
 * object of its own. Expected pixels start from a 1920 by 1080 screen with its origin at the
 * bottom left, so the centre is (960, 540). A screen point's z is its depth along forward, which
 * is what lets it be turned back into a world point.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraFixture : ::testing::Test {
    Engine engine;
    Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler, const std::string& tag = "MainCamera") {
        GameObject* g = engine.CreateGameObject("Camera");
        g->tag = tag;
        g->transform()->set_position(pos);
        g->transform()->set_eulerAngles(euler);
        return g->AddComponent<Camera>();
    }
};

TEST_F(CameraFixture, PerspectiveAndOrthographicRoundTrips) {
    Camera* cam = MakeCamera({1, 2, -10}, {10, 30, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {3, -1, 5}, {-4, 6, 20}, {1, 2.5f, -9}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 7.5f;
        for (glm::vec3 p : points) {
            SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << p.x << "," << p.y << "," << p.z);
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
            // The screen z is the depth along the camera's forward.
            EXPECT_NEAR(s.z, glm::dot(p - cam->transform()->position(), cam->transform()->forward()), 1e-3);
            // The ray through the point's screen position passes through the point.
            const Ray ray = cam->ScreenPointToRay(glm::vec2(s));
            const glm::vec3 toPoint = p - ray.origin;
            // Takes away the part of toPoint that runs along the ray; the length of what is left
            // is the point's distance from the ray. This holds for a unit direction, which is
            // checked below.
            const glm::vec3 off = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
            EXPECT_NEAR(glm::length(off), 0.0f, 1e-3);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
        }
    }
}

TEST_F(CameraFixture, TheScreenCentreLooksAlongForward) {
    Camera* cam = MakeCamera({5, 3, 2}, {20, 135, 0});
    const glm::vec3 fwd = cam->transform()->forward();
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        ExpectNear(cam->WorldToScreenPoint(cam->transform()->position() + fwd * 7.0f), {960, 540, 7});
        ExpectNear(cam->ScreenToWorldPoint({960, 540, 12}), cam->transform()->position() + fwd * 12.0f);
        ExpectNear(cam->ScreenPointToRay({960, 540}).direction, fwd, 1e-5f);
    }
}

TEST_F(CameraFixture, EdgesOfTheViewLandOnTheScreenEdges) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;  // tan 45 = 1: the top edge is as high as it is far
    const float aspect = 1920.0f / 1080.0f;
    ExpectNear(cam->WorldToScreenPoint({0, 2, 2}), {960, 1080, 2});
    // At depth 4 the view reaches 4 down and 4 * aspect to the left, so this is the bottom left
    // corner.
    ExpectNear(cam->WorldToScreenPoint({-aspect * 4, -4, 4}), {0, 0, 4});
    cam->orthographic = true;
    // The size is half the view's height: y = 5 is the top edge at whatever depth.
    cam->orthographicSize = 5;
    ExpectNear(cam->WorldToScreenPoint({5 * aspect, 5, 30}), {1920, 1080, 30});
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 0}), {-5 * aspect, -5, 0});

    // A camera on the right half of a 4:3 screen.
    engine.service<Screen>().SetResolution(1440, 1080);
    // Fractions of the screen as x, y, width, height: 0.5 * 1440 = 720 pixels from the left and
    // 720 wide, so the centre is at 720 + 360 = 1080.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam->pixelRect(), glm::vec4(720, 0, 720, 1080));
    EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1080.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 3}), {1080, 540, 3});
}

TEST_F(CameraFixture, MatricesAgreeWithThePointConversions) {
    Camera* cam = MakeCamera({-2, 4, 1}, {15, -40, 5});
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200.0f;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        const glm::mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        const glm::vec3 p = cam->ViewportToWorldPoint({0.3f, 0.8f, 25.0f});
        glm::vec4 clip = vp * glm::vec4(p, 1.0f);
        // The divide turns clip space into -1..1: viewport x 0.3 is -0.4 there and y 0.8 is 0.6.
        // Depth 25 lies between the clip planes at 0.5 and 200, so z must fall strictly inside
        // too.
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, 0.3f, 1e-4);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, 0.8f, 1e-4);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
}

TEST_F(CameraFixture, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera* untagged = MakeCamera({}, {}, "Untagged");
    Camera* off = MakeCamera({}, {});
    off->set_enabled(false);
    Camera* hidden = MakeCamera({}, {});
    hidden->gameObject()->SetActive(false);
    Camera* good = MakeCamera({}, {});
    Camera* later = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(engine), good);
    good->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(engine), later);
    untagged->depth = 5;
    later->depth = -1;
    // Inactive and disabled cameras are left out and the tag does not matter; the order is by
    // rising depth, here the reverse of creation.
    auto all = Camera::allCameras(engine);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], later);
    EXPECT_EQ(all[1], untagged);
}

TEST_F(CameraFixture, DegenerateSettingsGiveFiniteAnswers) {
    Camera* cam = MakeCamera({}, {});
    // Both zeros give a view of no height, and a depth of 0 leaves nothing to divide by. Finite
    // numbers are asked for, not particular ones.
    cam->fieldOfView = 0;
    cam->orthographicSize = 0;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        const glm::vec3 s = cam->WorldToScreenPoint({1, 1, 0});  // in the camera's own plane
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
        const Ray r = cam->ScreenPointToRay({100, 100});
        EXPECT_TRUE(std::isfinite(r.direction.x));
    }
}

}  // namespace
}  // namespace engine

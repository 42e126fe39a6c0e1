// The chase camera: behind and above, smooth, pulled in by walls.
#include <gtest/gtest.h>

#include "CarTestKit.h"

namespace {

TEST(ChaseCamera, SitsBehindAndAboveAndFollowsSmoothly) {
    cartest::World w;
    w.Ground();
    w.Car({0, 0.6f, 0}, 90.0f);
    vehicle::ChaseCamera* cam = vehicle::BuildChaseCamera(*w.e, w.car);
    w.e->Advance(1.0);
    engine::Transform* c = cam->transform();
    const glm::vec3 behind = w.t()->position() - w.t()->forward() * cam->distance;
    EXPECT_LT(glm::distance(glm::vec2(c->position().x, c->position().z), glm::vec2(behind.x, behind.z)), 0.05f);
    EXPECT_NEAR(c->position().y - w.t()->position().y, cam->height, 0.05f);
    // Looking at the car.
    const glm::vec3 toCar = glm::normalize(w.t()->position() + glm::vec3(0, cam->lookHeight, 0) - c->position());
    EXPECT_GT(glm::dot(c->forward(), toCar), 0.999f);

    // Driving off, the camera trails: it lags a little each frame, never jumps, and stays behind.
    w.Axes(0.0f, 1.0f);
    float worstStep = 0.0f;
    glm::vec3 last = c->position();
    for (int i = 0; i < 240; ++i) {
        w.e->StepFrames(1);
        worstStep = std::max(worstStep, glm::distance(c->position(), last));
        last = c->position();
    }
    const float speed = w.Speed();
    EXPECT_LT(worstStep, speed / 60.0f * 1.5f + 0.01f);
    const glm::vec3 rel = c->position() - w.t()->position();
    EXPECT_LT(glm::dot(rel, w.t()->forward()), -cam->distance * 0.9f);
    EXPECT_FALSE(cam->pulledIn());
}

TEST(ChaseCamera, PullsInAtAWallBehindTheCarAndEasesBackOut) {
    cartest::World w;
    w.Ground();
    w.Car({0, 0.6f, 0});
    w.Box("Wall", {0, 3, -4}, {20, 6, 0.5f});  // 4 m behind: inside the camera's 7 m
    vehicle::ChaseCamera* cam = vehicle::BuildChaseCamera(*w.e, w.car);
    w.e->Advance(0.5);
    engine::Transform* c = cam->transform();
    EXPECT_TRUE(cam->pulledIn());
    EXPECT_GT(c->position().z, -3.75f);  // on the car's side of the wall
    EXPECT_LT(cam->currentDistance(), 4.0f);
    // Driving away, it goes back out to its full distance.
    w.Axes(0.0f, 1.0f);
    w.e->Advance(4.0);
    EXPECT_FALSE(cam->pulledIn());
    EXPECT_NEAR(cam->currentDistance(), glm::length(glm::vec2(cam->distance, cam->height - cam->lookHeight)), 0.05f);
}

}  // namespace

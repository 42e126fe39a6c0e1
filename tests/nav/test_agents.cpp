/*
 * Runs navigation agents in a real engine on the walled level and checks where they go, how fast
 * they move and what they report. The fixture bakes a mesh before each test; the test then adds an
 * agent, gives it a destination and steps simulated time. Results are read from the agent's
 * transform, velocity and remaining distance and compared with values worked out from the level's
 * measurements.
 */
#include <gtest/gtest.h>

#include "NavTestKit.h"
#include "engine/math/Euler.h"

using namespace engine;

namespace {

// A new fixture is made for each test, so no engine or agent carries over. The level's colliders
// exist before SetUp bakes them, and a failed bake ends the test before its body runs.
struct Agents : ::testing::Test, navtest::Level {
    void SetUp() override { ASSERT_TRUE(nav->BuildFromScene()); }
};

TEST_F(Agents, WalksAroundTheWallAtItsSpeedAndStopsAtTheDestination) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, 0});
    a->speed = 4.0f;
    a->acceleration = 8.0f;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    float top = 0.0f;
    int frames = 0;
    glm::vec3 prev = a->transform()->position();
    // The limit of 1200 frames, 20 simulated seconds, ends the loop for an agent that never
    // arrives; the time check below then fails.
    while (frames < 60 * 20 && glm::length(a->transform()->position() - glm::vec3(10, 0, 0)) > 0.05f) {
        e->Step(1.0 / 60);
        ++frames;
        glm::vec3 p = a->transform()->position();
        // Speed is measured from the distance moved in a frame, so it tests the real motion and
        // not what velocity() reports.
        top = std::max(top, glm::length(glm::vec2(p.x - prev.x, p.z - prev.z)) * 60.0f);
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);  // on the floor, not on the mesh floating above it
        EXPECT_TRUE(navtest::ClearOfWall(prev, p, 0.5f)) << "frame " << frames;
        prev = p;
    }
    EXPECT_LE(top, 4.0f * 1.02f);
    EXPECT_GE(top, 4.0f * 0.95f);
    // The path at full speed, plus speeding up and braking at 8 m/s².
    float ideal = path.Length() / 4.0f + 4.0f / 8.0f;
    // Going from 0 to 4 m/s at 8 m/s² takes 0.5 s and covers 1 m, which costs 0.25 s more than at
    // full speed. Braking costs the same, hence the 4/8 = 0.5 s. A 26 m path should take about 7
    // s.
    EXPECT_NEAR(frames / 60.0f, ideal, 0.6f);
    e->Advance(1.0);
    EXPECT_NEAR(glm::length(a->transform()->position() - glm::vec3(10, 0, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(glm::length(a->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(a->remainingDistance(), 0.0f, 1e-4f);
    EXPECT_TRUE(a->hasPath());
}

TEST_F(Agents, RemainingDistanceFollowsThePath) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, 0});
    a->SetDestination({10, 0, 0});
    e->StepFrames(2);
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath(a->transform()->position(), {10, 0, 0}, path));
    EXPECT_NEAR(a->remainingDistance(), path.Length(), 0.3f);
    // The way round the wall's end is about 25.6 m, the straight line only 20 m.
    EXPECT_GT(a->remainingDistance(), 20.5f);  // longer than the straight line
}

TEST_F(Agents, SwitchedOffItStaysWhereItIsAndCarriesOnWhenSwitchedOn) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, 0});
    a->SetDestination({-10, 0, 10});
    e->Advance(1.0);
    a->set_enabled(false);
    glm::vec3 frozen = a->transform()->position();
    e->Advance(2.0);
    EXPECT_EQ(a->transform()->position(), frozen);
    EXPECT_EQ(a->velocity(), glm::vec3(0));
    a->set_enabled(true);
    e->Advance(5.0);
    EXPECT_NEAR(glm::length(a->transform()->position() - glm::vec3(-10, 0, 10)), 0.0f, 0.05f);
}

TEST_F(Agents, StoppedAgentsBrakeAndResume) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, -15});
    a->SetDestination({-10, 0, 15});
    e->Advance(2.0);
    a->set_isStopped(true);
    e->Advance(1.0);
    // The agent has had a second to brake, so only drift after that counts.
    glm::vec3 held = a->transform()->position();
    e->Advance(1.0);
    EXPECT_NEAR(glm::length(a->transform()->position() - held), 0.0f, 1e-3f);
    a->set_isStopped(false);
    e->Advance(10.0);
    EXPECT_NEAR(a->transform()->position().z, 15.0f, 0.05f);
}

TEST_F(Agents, ANewDestinationMidwayReplans) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, 0});
    a->SetDestination({10, 0, 0});
    e->Advance(2.0);
    ASSERT_LT(a->transform()->position().x, -1.0f);
    a->SetDestination({-15, 0, 15});
    e->Advance(10.0);
    EXPECT_NEAR(glm::length(a->transform()->position() - glm::vec3(-15, 0, 15)), 0.0f, 0.05f);
}

TEST_F(Agents, TurnsTowardsItsMotionAtItsAngularSpeed) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, -10});
    a->angularSpeed = 90.0f;
    a->acceleration = 100.0f;
    a->SetDestination({-18, 0, -10});  // straight along -X: a 90 degree turn from +Z
    e->Step(1.0 / 60);
    e->Advance(0.5);
    // Half a second at 90 degrees per second is 45 degrees; the tolerance of 3 leaves room for the
    // 1.5 degrees of the extra frame.
    float turned = math::Angle(a->transform()->rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(turned, 45.0f, 3.0f);
    e->Advance(1.0);
    EXPECT_GT(glm::dot(a->transform()->forward(), glm::vec3(-1, 0, 0)), 0.99f);
}

TEST_F(Agents, SpeedAndVelocityCanBeChangedOnTheWay) {
    NavMeshAgent* a = Agent("Car", {-15, 0, -15});
    a->speed = 6.5f;
    a->SetDestination({-15, 0, 15});
    e->Advance(2.0);
    EXPECT_NEAR(glm::length(a->velocity()), 6.5f, 0.1f);
    a->set_velocity(glm::vec3(0));
    EXPECT_EQ(a->velocity(), glm::vec3(0));
    a->speed = 2.0f;
    e->Advance(1.0);
    EXPECT_NEAR(glm::length(a->velocity()), 2.0f, 0.05f);
}

TEST_F(Agents, CodeMovingTheTransformMovesTheAgent) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, -10});
    // The agent gets one update at its old place, so the jump that follows has to be noticed.
    e->Step(1.0 / 60);
    a->transform()->set_position({10, 0, 10});
    a->SetDestination({10, 0, 15});
    e->Advance(3.0);
    EXPECT_NEAR(glm::length(a->transform()->position() - glm::vec3(10, 0, 15)), 0.0f, 0.05f);
}

TEST_F(Agents, AnAgentOffTheMeshWarnsOnceAndStaysPut) {
    NavMeshAgent* a = Agent("Lost", {200, 50, 200});
    a->SetDestination({0, 0, 0});
    e->Advance(1.0);
    EXPECT_EQ(a->transform()->position(), glm::vec3(200, 50, 200));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(e->log().Count("not close enough to the navigation mesh"), 1);
}

TEST_F(Agents, StoppingDistanceStopsShort) {
    NavMeshAgent* a = Agent("Robot", {-10, 0, -10});
    a->stoppingDistance = 2.0f;
    a->SetDestination({-10, 0, 5});
    e->Advance(8.0);
    // The destination at z = 5 less the stopping distance of 2 gives 3.
    EXPECT_NEAR(a->transform()->position().z, 3.0f, 0.05f);
    EXPECT_NEAR(glm::length(a->velocity()), 0.0f, 1e-4f);
}

}  // namespace

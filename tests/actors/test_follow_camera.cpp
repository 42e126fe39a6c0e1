// The follow camera: distance, line of sight, fixed pitch, short-way yaw, target choice.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"

namespace game {
namespace {

using glm::vec3;
constexpr double kFrame = 1.0 / 60.0;

// Session state is reached through global functions and GameManager::Instance(), so it would
// outlive a test; resetting it at both ends keeps one test's player choice out of the next.
struct FollowTest : ::testing::Test {
    engine::Engine e;
    engine::GameObject* robots[3] = {};
    engine::GameObject* rig = nullptr;
    FollowCameraZupo* follow = nullptr;

    FollowTest() {
        e.log().set_echo(false);
        session::ResetSession();
        session::BindEngine(e);
        e.service<engine::Physics>();
    }
    ~FollowTest() override { session::ResetSession(); }
    // Robots stand at x = 0, 10 and 20 and the scene target far off at -50, so no two candidates
    // share a position. After a second call the members point at the newest objects.
    void Build(int currentPlayer, float robotYaw = 0.0f) {
        GameManager::Instance().CurrentPlayer = currentPlayer;
        engine::Engine::BuildScope scope(e);
        engine::GameObject* sceneTarget = e.CreateGameObject("SceneTarget");
        sceneTarget->transform()->set_position({-50, 0, 0});
        for (int i = 0; i < 3; ++i) {
            robots[i] = e.CreateGameObject("Robot" + std::to_string(i + 1));
            robots[i]->transform()->set_position({10.0f * i, 0, 0});
            robots[i]->transform()->set_rotation(engine::math::Euler(0, robotYaw, 0));
        }
        rig = e.CreateGameObject("Rig");
        follow = rig->AddComponent<FollowCameraZupo>();
        follow->Target = sceneTarget;
        for (auto* r : robots) follow->Players.push_back(r);
        engine::GameObject* pivot = e.CreateGameObject("Pivot", rig);
        // Starts at 40, so the 60 expected after a step can't be the value set here.
        e.CreateGameObject("Camera", pivot)->AddComponent<engine::Camera>()->fieldOfView = 40.0f;
    }
    // Uses the target the component has picked, so call it only after a step.
    vec3 Pivot() const { return follow->target()->position() + vec3(0, follow->height, 0); }
};

TEST_F(FollowTest, StandsBehindThePivotUnlessAMaskedWallIsCloser) {
    Build(2);
    rig->transform()->set_eulerAngles({20, 0, 0});
    e.Step(kFrame);
    EXPECT_EQ(follow->target(), robots[1]->transform());
    EXPECT_NEAR(glm::distance(rig->transform()->position(), Pivot()), 5.0f, 1e-4f);
    EXPECT_EQ(rig->GetComponentInChildren<engine::Camera>()->fieldOfView, 60.0f);

    // A wall 2 units behind: ignored with no layer in the mask, stood on with its layer in it.
    engine::GameObject* wall = e.CreateGameObject("Wall");
    const vec3 back = rig->transform()->rotation() * vec3(0, 0, -1);
    // The box is 1 deep and centred 2.5 behind the pivot, so its near face is at 2.5 - 0.5 = 2.0,
    // the distance expected once the mask holds its layer.
    wall->transform()->set_position(Pivot() + back * 2.5f);
    wall->transform()->set_rotation(rig->transform()->rotation());
    wall->AddComponent<engine::BoxCollider>()->set_size({10, 10, 1});
    e.Step(kFrame);
    EXPECT_NEAR(glm::distance(rig->transform()->position(), Pivot()), 5.0f, 1e-4f);
    follow->lineOfSightMask = 1u << engine::layers::Default;
    e.Step(kFrame);
    EXPECT_NEAR(glm::distance(rig->transform()->position(), Pivot()), 2.0f, 1e-3f);
}

TEST_F(FollowTest, PitchStaysFixedAndYawTurnsTheShortWay) {
    Build(1, 10.0f);
    // From 350 to the robot's 10 the short way is 20 degrees up through zero, the long way 340
    // degrees down.
    rig->transform()->set_eulerAngles({20, 350, 0});
    robots[0]->transform()->set_eulerAngles({-30, 10, 0});  // the robot pitches up
    bool passedZero = false;
    float last = 350.0f;
    for (int i = 0; i < 120; ++i) {
        e.Step(kFrame);
        const vec3 euler = rig->transform()->eulerAngles();
        EXPECT_NEAR(euler.x, 20.0f, 1e-3f);
        // Falling through 180 on the long way would set this flag too; the check below then fails,
        // because the yaw would go on sinking.
        if (euler.y < 180.0f && last > 180.0f) passedZero = true;
        if (last < 180.0f) {
            EXPECT_GE(euler.y + 1e-3f, last);  // never back the long way
        }
        last = euler.y;
    }
    EXPECT_TRUE(passedZero);
    EXPECT_NEAR(last, 10.0f, 0.01f);
}

TEST_F(FollowTest, AnyOtherCharacterKeepsTheSceneTarget) {
    // With three robots the valid players are 1 to 3, so 0 and 4 lie just outside at either end.
    for (int k : {0, 4}) {
        SCOPED_TRACE(k);
        Build(k);
        e.Step(kFrame);
        ASSERT_NE(follow->target(), nullptr);
        EXPECT_EQ(follow->target()->gameObject()->name, "SceneTarget");
    }
}

}  // namespace
}  // namespace game

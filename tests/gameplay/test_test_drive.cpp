// The training yard's parked car: anyone can get in, drive it with the same axes, and get out.
#include "GameplayFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/actors/TestDrive.h"
#include "plugins/vehicle/CarController.h"

using gameplaytest::GameplayTest;
using gameplaytest::kFrame;

namespace {

TEST_F(GameplayTest, TheTrainingYardCarDrivesWhileSomeoneIsInItOnly) {
    Play(1);
    // Past the briefing and the tutorial, as a player would be.
    Any("StartingPanel")->SetActive(false);
    if (engine::GameObject* tutorial = Any("TutorialCanvas")) tutorial->SetActive(false);
    e->Step(kFrame);
    engine::GameObject* car = Any("TestCar");
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->activeInHierarchy());
    auto* drive = car->GetComponent<game::TestDrive>();
    auto* camera = Any("TestCarCamera")->GetComponent<engine::Camera>();
    e->Advance(1.0);
    const glm::vec3 parked = car->transform()->position();
    EXPECT_FALSE(camera->enabled());

    // Parked: the driving axes leave it where it is.
    auto& input = e->service<engine::Input>();
    input.SetAxis("Vertical", 1.0f);
    e->Advance(1.0);
    EXPECT_LT(glm::distance(car->transform()->position(), parked), 0.05f);

    // In with the key: the robot steps aside, the car's camera takes the screen and it drives.
    engine::GameObject* robot = e->FindWithTag("Player");
    ASSERT_NE(robot, nullptr);
    input.QueueKey("V", true);
    e->Step(kFrame);
    input.QueueKey("V", false);
    EXPECT_TRUE(drive->driving());
    EXPECT_TRUE(camera->enabled());
    EXPECT_FALSE(robot->activeSelf());
    e->Advance(2.0);
    EXPECT_GT(car->transform()->position().z - parked.z, 3.0f);

    // Out again: the robot stands beside the car, and the car brakes to a stand and answers no more.
    input.SetAxis("Vertical", 0.0f);
    e->SendMessage(car, "Toggle");
    EXPECT_FALSE(drive->driving());
    EXPECT_FALSE(camera->enabled());
    EXPECT_TRUE(robot->activeSelf());
    EXPECT_LT(glm::distance(robot->transform()->position(), car->transform()->position()), 4.0f);
    e->Advance(3.0);
    input.SetAxis("Vertical", 1.0f);
    const glm::vec3 left = car->transform()->position();
    e->Advance(1.0);
    EXPECT_LT(glm::distance(car->transform()->position(), left), 0.3f);
}

TEST_F(GameplayTest, OnlyLevelsThatAskForATestCarHaveOne) {
    Play(2);
    EXPECT_EQ(Any("TestCar"), nullptr);
}

}  // namespace

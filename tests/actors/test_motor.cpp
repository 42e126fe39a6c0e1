// The walking robot's motor and input reader on a flat floor.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/PlayerPrefabs.h"
#include "game/actors/ThirdPersonCharacterZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"
#include "plugins/character/Health.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct MotorTest : ::testing::Test {
    engine::Engine e;
    // Declared after the engine because members are initialised in order and this reference comes
    // from it.
    engine::Input& input = e.service<engine::Input>();
    engine::GameObject* robot = nullptr;
    ThirdPersonCharacterZupo* motor = nullptr;
    ThirdPersonUserControlZupo* reader = nullptr;

    MotorTest() {
        e.log().set_echo(false);
        session::ResetSession();
        session::BindEngine(e);
        engine::GameObject* floor = e.CreateGameObject("Floor");
        // The floor is 1 thick and centred at -0.5, so its top is at y = 0 and At().y reads
        // directly as height above it.
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->set_size({200, 1, 200});
        robot = BuildWalkingRobot(e, "Robot", std::make_shared<engine::Material>("Paint"));
        robot->SetActive(true);
        motor = robot->GetComponent<ThirdPersonCharacterZupo>();
        reader = robot->GetComponent<ThirdPersonUserControlZupo>();
        e.Advance(0.5);  // settle on the floor
    }
    // The body of a destructor runs before the members are destroyed, so the session lets go while
    // the engine still exists.
    ~MotorTest() override { session::ResetSession(); }
    glm::vec3 At() const { return robot->transform()->position(); }
};

TEST_F(MotorTest, StandsOnTheFloorAndWalksWhereTheStickPoints) {
    EXPECT_TRUE(motor->isGrounded());
    EXPECT_NEAR(At().y, 0.0f, 0.05f);
    input.SetAxis("Vertical", 1.0f);
    e.Advance(2.0);
    EXPECT_TRUE(motor->isGrounded());
    // At 4.5 m/s two seconds would give 9 m at the very most; asking for 5 leaves room for the
    // slow start.
    EXPECT_GT(At().z, 5.0f);  // running at up to 4.5 m/s once the blend has caught up
    EXPECT_NEAR(At().x, 0.0f, 0.05f);
    input.SetAxis("Vertical", 0.0f);
    e.Advance(1.0);
    // One second is allowed for coming to rest; the robot must then hold its place for another.
    const glm::vec3 stopped = At();
    e.Advance(1.0);
    EXPECT_NEAR(glm::distance(At(), stopped), 0.0f, 0.02f);
}

TEST_F(MotorTest, ADiagonalStickIsNoFasterThanAStraightOne) {
    input.SetAxis("Vertical", 1.0f);
    e.Advance(3.0);
    const float straight = glm::length(glm::vec2(At().x, At().z));
    robot->transform()->set_position({0, 0, 0});
    // Turned to 45 degrees beforehand, so the diagonal run loses no distance to a turn. The
    // vertical axis is still 1 from the first run, which makes the stick (1, 1).
    robot->transform()->set_rotation(engine::math::Euler(0, 45, 0));
    input.SetAxis("Horizontal", 1.0f);
    e.Advance(3.0);
    // The reader passes on the raw length, the square root of 2, so the speed limit has to come
    // after it; the distance check below shows that it does.
    EXPECT_NEAR(glm::length(reader->lastMove()), 1.41421f, 1e-3f);
    EXPECT_LT(glm::length(glm::vec2(At().x, At().z)), straight * 1.05f);
}

TEST_F(MotorTest, JumpsOnlyFromTheGroundAndNotWhileCrouching) {
    input.QueueButton("Jump", true);
    e.Advance(0.1);
    EXPECT_FALSE(motor->isGrounded());
    // At 12 m/s against 2g the robot is about 12 x 0.1 - 9.81 x 0.1^2 = 1.1 m up after 0.1 s, well
    // over the limit.
    EXPECT_GT(At().y, 0.5f);
    input.QueueButton("Jump", false);
    e.Advance(3.0);
    EXPECT_TRUE(motor->isGrounded());

    input.QueueKey("C", true);
    e.Advance(0.2);
    EXPECT_TRUE(motor->isCrouching());
    const float y = At().y;
    input.QueueButton("Jump", true);
    e.Advance(0.3);
    EXPECT_NEAR(At().y, y, 0.05f);  // no rise, only the forward push
    // Jump is released before C, so the robot doesn't stand up with the jump button still down.
    input.QueueButton("Jump", false);
    input.QueueKey("C", false);
    e.Advance(0.2);
    EXPECT_FALSE(motor->isCrouching());
}

// The extra pull in the air doubles gravity whatever the body weighs: a 12 m/s jump peaks at
// 12^2 / (2 x 2g) = 3.67 m and is down again after 2 x 12 / 2g = 1.22 s.
TEST_F(MotorTest, AJumpRisesAndFallsUnderDoubleGravityWhateverTheBodyWeighs) {
    auto* rb = robot->GetComponent<engine::Rigidbody>();
    // A pull of fixed force would accelerate the 1 kg body 400 times as much as the 400 kg one, so
    // peak and flight time would differ between rounds.
    for (float mass : {80.0f, 1.0f, 400.0f}) {
        SCOPED_TRACE(mass);
        rb->set_mass(mass);
        robot->transform()->set_position({0, 0, 0});
        // Clears what speed the last round left, so that each jump starts from rest.
        rb->set_velocity(glm::vec3(0.0f));
        e.Advance(0.5);
        ASSERT_TRUE(motor->isGrounded());
        input.QueueButton("Jump", true);
        float top = 0.0f, airborne = 0.0f;
        // 180 frames are 3 s, enough for the 1.22 s flight and the landing, so the robot must be
        // grounded again at the end.
        for (int i = 0; i < 180; ++i) {
            e.Advance(kFrame);
            top = std::max(top, At().y);
            if (!motor->isGrounded()) airborne += static_cast<float>(kFrame);
            // The press lasts two frames, long enough to be read and over well before the landing,
            // so it can't start a second jump.
            if (i == 1) input.QueueButton("Jump", false);
        }
        EXPECT_NEAR(top, 3.67f, 0.25f);
        EXPECT_NEAR(airborne, 1.22f, 0.15f);
        EXPECT_TRUE(motor->isGrounded());
    }
}

// Crouched, the stick still walks, low and slower than upright; the animator goes along.
TEST_F(MotorTest, CrouchWalksSlowerThanItWalks) {
    auto* animator = robot->GetComponent<engine::Animator>();
    // Returns the distance walked along z in two seconds of full stick. Each run starts at the
    // origin and waits 0.3 s for the stance to change before measuring, so the two results can be
    // compared.
    auto walked = [&](bool crouched) {
        robot->transform()->set_position({0, 0, 0});
        input.QueueKey("C", crouched);
        e.Advance(0.3);
        EXPECT_EQ(motor->isCrouching(), crouched);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).IsName("Crouching"), crouched);
        const float from = At().z;
        input.SetAxis("Vertical", 1.0f);
        e.Advance(2.0);
        EXPECT_EQ(motor->isCrouching(), crouched);
        EXPECT_TRUE(motor->isGrounded());
        input.SetAxis("Vertical", 0.0f);
        // Read before the half second of slowing down, so the distance covers just the time the
        // stick was held.
        const float distance = At().z - from;
        e.Advance(0.5);
        return distance;
    };
    const float upright = walked(false);
    const float low = walked(true);
    EXPECT_GT(low, 1.0f) << "crouched, it moves";
    EXPECT_LT(low, upright * 0.5f) << "and slower";
    input.QueueKey("C", false);
    e.Advance(0.3);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Crouching"));
}

TEST_F(MotorTest, StandingUpUnderALowCeilingStaysSmallUntilThereIsHeadRoom) {
    auto* capsule = robot->GetComponent<engine::CapsuleCollider>();
    // Taken before crouching, since the capsule's height is halved while the robot is low.
    const float standing = capsule->height();
    input.QueueKey("C", true);
    e.Advance(0.2);
    ASSERT_TRUE(motor->isCrouching());
    EXPECT_FLOAT_EQ(capsule->height(), standing * 0.5f);
    // A ceiling over the crouched robot, lower than it stands.
    engine::GameObject* ceiling = e.CreateGameObject("Ceiling");
    // The slab is 0.2 thick, so its underside is 0.3 above the crouched height. For a 2 m capsule
    // that is 1.3 m: room for the crouched 1 m, not for the full 2 m.
    ceiling->transform()->set_position(At() + glm::vec3(0, standing * 0.5f + 0.4f, 0));
    ceiling->AddComponent<engine::BoxCollider>()->set_size({4, 0.2f, 4});
    input.QueueKey("C", false);
    e.Advance(0.5);
    // The key is already up, so it is the lack of head room that keeps the robot low.
    EXPECT_TRUE(motor->isCrouching());
    EXPECT_FLOAT_EQ(capsule->height(), standing * 0.5f);
    ceiling->SetActive(false);
    // No further key press is sent: the motor has to keep trying and stand up by itself once the
    // ceiling is gone.
    e.Advance(0.1);
    EXPECT_FALSE(motor->isCrouching());
    EXPECT_FLOAT_EQ(capsule->height(), standing);
}

TEST_F(MotorTest, AimModeIgnoresSidewaysInputAndWalksBackwards) {
    engine::GameObject* cam = e.CreateGameObject("Camera");  // looking the way the robot faces
    reader->m_Cam = cam->transform();
    reader->takeHorizontalInput = false;
    input.SetAxis("Horizontal", 1.0f);
    e.Advance(1.0);
    // A full sideways stick must not move the robot at all while horizontal input is off.
    EXPECT_NEAR(glm::length(glm::vec2(At().x, At().z)), 0.0f, 0.05f);
    input.SetAxis("Horizontal", 0.0f);
    input.SetAxis("Vertical", -1.0f);
    e.Advance(1.0);
    EXPECT_LT(At().z, -0.3f);  // backwards, facing the same way
    // The yaw is still near 0, which tells walking backwards from turning round and walking off.
    EXPECT_NEAR(robot->transform()->eulerAngles().y, 0.0f, 1.0f);
}

TEST_F(MotorTest, DeathLosesTheLevelOnce) {
    auto* health = robot->GetComponent<plugins::Health>();
    // Emptied first, so the status found at the end was set by this death.
    GameManager::Instance().GameStatus.reset();
    health->SetCurrentHealth(20.0f);
    // 30 damage against 20 health, so one message is enough to kill.
    e.SendMessage(robot, "DamageGot", engine::Value(30));
    EXPECT_TRUE(health->dead());
    EXPECT_EQ(GameManager::Instance().GameStatus, std::optional<std::string>("Loose"));
}

}  // namespace
}  // namespace game

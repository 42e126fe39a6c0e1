// The robot's combat layer: the aim mode switch and the fire button's once-per-press damage.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/actors/PlayerController.h"
#include "game/actors/PlayerPrefabs.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"
#include "plugins/camerafx/SmoothLook.h"

namespace game {
namespace {

// Keeps the amount of every call in order, so a second hit within one press would show up as an
// extra entry.
class DamageTaker : public engine::Behaviour {
    ENGINE_TYPE(DamageTaker)
    ENGINE_OPERATIONS(DamageTaker, ApplyDamage)
public:
    std::vector<int> got;
    void ApplyDamage(int amount) { got.push_back(amount); }
};

// Player 1 is chosen before the robot and its camera rig are built, and the robot is switched on
// after the rig exists. The tests start 0.3 s later and call the combat methods directly or press
// the fire button.
struct CombatTest : ::testing::Test {
    engine::Engine e;
    engine::Input& input = e.service<engine::Input>();
    engine::GameObject* robot = nullptr;
    engine::GameObject* rig = nullptr;
    PlayerController* combat = nullptr;

    CombatTest() {
        e.log().set_echo(false);
        session::ResetSession();
        session::BindEngine(e);
        GameManager::Instance().CurrentPlayer = 1;
        engine::GameObject* floor = e.CreateGameObject("Floor");
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->set_size({200, 1, 200});
        robot = BuildWalkingRobot(e, "Robot", std::make_shared<engine::Material>("Paint"));
        rig = BuildRobotCameraRig(e, {robot});
        robot->SetActive(true);
        combat = robot->GetComponent<PlayerController>();
        e.Advance(0.3);
    }
    ~CombatTest() override { session::ResetSession(); }
};

TEST_F(CombatTest, AimModeRidesTheShoulderAnchorAndGroundModeGivesTheRigBack) {
    // GroundShootingMode is a toggle: the first call enters aim mode, the second leaves it. The
    // follow camera and SmoothLook trade places each time, so just one of them steers the rig.
    combat->GroundShootingMode();
    EXPECT_TRUE(combat->shootingMode);
    EXPECT_FALSE(robot->GetComponent<ThirdPersonUserControlZupo>()->takeHorizontalInput);
    EXPECT_FALSE(rig->GetComponent<FollowCameraZupo>()->enabled());
    EXPECT_TRUE(rig->GetComponent<plugins::SmoothLook>()->enabled());
    EXPECT_EQ(rig->transform()->parent(), combat->camTargetObject[1].get());
    // A zero local position puts the rig exactly on the anchor it now hangs from.
    EXPECT_EQ(rig->transform()->localPosition(), glm::vec3(0.0f));

    combat->GroundShootingMode();
    EXPECT_FALSE(combat->shootingMode);
    EXPECT_TRUE(robot->GetComponent<ThirdPersonUserControlZupo>()->takeHorizontalInput);
    EXPECT_TRUE(rig->GetComponent<FollowCameraZupo>()->enabled());
    EXPECT_FALSE(rig->GetComponent<plugins::SmoothLook>()->enabled());
    // The rig must be let go again, or it would go on moving with the anchor while the follow
    // camera places it.
    EXPECT_EQ(rig->transform()->parent(), nullptr);

    // During a stomp the mode stays; after it the switch works again.
    combat->Stomping();
    combat->GroundShootingMode();
    EXPECT_FALSE(combat->shootingMode);
    combat->UnStomp();
    combat->GroundShootingMode();
    EXPECT_TRUE(combat->shootingMode);
}

TEST_F(CombatTest, HoldingFireDealsTwentyOncePerPressToWhatTheCrosshairIsOn) {
    combat->GroundShootingMode();
    // One step in aim mode before the rig's position and direction are read, since the target is
    // placed from them.
    e.Step(1.0 / 60.0);
    // A target straight ahead of the camera.
    const glm::vec3 ahead = rig->transform()->position() + rig->transform()->forward() * 20.0f;
    engine::GameObject* target = e.CreateGameObject("Robot");
    target->transform()->set_position(ahead);
    // The box reaches 3 units to each side of the aim line, so a small shift of the view doesn't
    // cause a miss.
    target->AddComponent<engine::BoxCollider>()->set_size({6, 6, 6});
    auto* taker = target->AddComponent<DamageTaker>();
    e.Advance(0.1);

    input.QueueButton("FireBullets", true);
    e.Advance(1.0);
    // The button has been down for a full second, yet there is a single entry: damage goes by the
    // press, not by frame or time.
    EXPECT_EQ(taker->got, std::vector<int>{20});
    EXPECT_TRUE(combat->groundShooting);
    // The release ends the shooting state; the next press then counts as a new one and adds the
    // second 20.
    input.QueueButton("FireBullets", false);
    e.Advance(0.1);
    EXPECT_FALSE(combat->groundShooting);
    input.QueueButton("FireBullets", true);
    e.Advance(0.1);
    EXPECT_EQ(taker->got, (std::vector<int>{20, 20}));
    input.QueueButton("FireBullets", false);
    e.Advance(0.1);

    // On nothing: the stream runs, nobody is hurt.
    target->SetActive(false);
    e.Advance(0.1);
    input.QueueButton("FireBullets", true);
    e.Advance(0.2);
    EXPECT_TRUE(combat->groundShooting);
    // The list still holds the two hits from before, so a count of 2 means this press added none.
    EXPECT_EQ(taker->got.size(), 2u);
}

}  // namespace
}  // namespace game

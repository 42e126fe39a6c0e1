// The player robots as the level builds them from their model files: body, walk, footsteps,
// stomps with their blast and timing, and the aim pose, crosshair and gun.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/actors/PlayerController.h"
#include "game/actors/PlayerPrefabs.h"
#include "game/actors/ThirdPersonCharacterZupo.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"

namespace game {
namespace {

// Records the amounts it is hit with and the engine time of the latest hit. The stomp tests
// measure the robot's release from that time, not from the button press.
class Victim : public engine::Behaviour {
    ENGINE_TYPE(Victim)
    ENGINE_OPERATIONS(Victim, ApplyDamage)
public:
    std::vector<int> got;
    // Negative until the first hit, so it can't be taken for a real time.
    double at = -1.0;
    void ApplyDamage(int amount) {
        got.push_back(amount);
        at = engine().time().time();
    }
};

// Set up by Build and not by the constructor, so that each test can pick its model. A repeated
// call builds a new floor, robot and rig, and the members then point at those.
struct RobotBody : ::testing::Test {
    engine::Engine e;
    engine::Input& input = e.service<engine::Input>();
    engine::GameObject* robot = nullptr;
    engine::GameObject* rig = nullptr;
    PlayerController* combat = nullptr;

    void Build(const std::string& model = "robot_1") {
        e.log().set_echo(false);
        // Has to come before BuildWalkingRobot, which needs the folder to find the model by name.
        e.resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        session::ResetSession();
        session::BindEngine(e);
        GameManager::Instance().CurrentPlayer = 1;
        engine::GameObject* floor = e.CreateGameObject("Floor");
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->set_size({200, 1, 200});
        robot = BuildWalkingRobot(e, "PlayerRobot", std::make_shared<engine::Material>("Paint"), model);
        rig = BuildRobotCameraRig(e, {robot});
        robot->SetActive(true);
        combat = robot->GetComponent<PlayerController>();
        e.Advance(0.5);
    }
    ~RobotBody() override { session::ResetSession(); }

    // Counts the starts of one clip in the silent backend's event list. The list grows until it is
    // cleared, so the count covers everything since the last Clear.
    int OneShots(const std::string& clip) {
        const auto& events = e.service<engine::Audio>().silentBackend()->events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const engine::AudioEvent& ev) {
            return ev.kind == engine::AudioEventKind::OneShot && ev.clip == clip;
        }));
    }
    // Name and rigid body can be chosen separately because the stomp goes by both: a victim
    // lacking either one must stay unhurt.
    Victim* Target(const std::string& name, glm::vec3 at, bool withBody) {
        engine::GameObject* g = e.CreateGameObject(name);
        g->transform()->set_position(at);
        g->AddComponent<engine::BoxCollider>()->set_size({1, 2, 1});
        if (withBody) g->AddComponent<engine::Rigidbody>()->set_mass(80.0f);
        return g->AddComponent<Victim>();
    }
    engine::Animator* Anim() { return robot->GetComponent<engine::Animator>(); }
};

TEST_F(RobotBody, EachRobotIsItsModelWithAFittedCapsuleAndWalksOnItsClips) {
    for (const char* model : {"robot_1", "robot_2", "robot_3"}) {
        SCOPED_TRACE(model);
        Build(model);
        ASSERT_NE(robot->transform()->Find("Hips"), nullptr);  // the model, not the stand-in
        EXPECT_EQ(robot->transform()->GetChild(0)->gameObject()->name, "CarSpot");
        auto* capsule = robot->GetComponent<engine::CapsuleCollider>();
        EXPECT_GT(capsule->height(), 1.8f);
        EXPECT_LT(capsule->height(), 2.5f);
        // A centre at half the height puts the capsule's lower end at the robot's origin: 2 m tall
        // means a centre at 1 m. Otherwise the robot would sink in or float.
        EXPECT_NEAR(capsule->center().y, capsule->height() * 0.5f, 1e-4f);
        EXPECT_FALSE(combat->gunMesh->activeSelf());  // the gun comes out in aim mode only

        // Three seconds of full stick: walk into the run, on the ground, with footsteps.
        input.SetAxis("Vertical", 1.0f);
        e.Advance(3.0);
        input.SetAxis("Vertical", 0.0f);
        const glm::vec3 p = robot->transform()->position();
        EXPECT_GT(p.z, 8.0f);
        // 3 s at 4.6 m/s is 13.8 m, a little more than a steady run at 4.5 m/s could cover.
        EXPECT_LT(p.z, 3.0f * 4.6f);
        EXPECT_NEAR(p.y, 0.0f, 0.05f);
        EXPECT_TRUE(robot->GetComponent<ThirdPersonCharacterZupo>()->isGrounded());
        EXPECT_EQ(Anim()->currentStateName(0), "Grounded");
        EXPECT_GE(OneShots("footstep_left"), 3);
        EXPECT_GE(OneShots("footstep_right"), 3);
        // Drops this model's footsteps, so the next round can't pass on them.
        e.service<engine::Audio>().silentBackend()->Clear();
    }
}

TEST_F(RobotBody, StompHitsOnTheClipsBeatAndFreesTheRobotTwoSecondsLater) {
    Build();
    // The box is 2 tall, so centred at 1.5 it hangs 0.5 clear of the floor.
    Victim* near = Target("Robot", {0, 1.5f, 3}, true);
    near->GetComponent<engine::Rigidbody>()->set_useGravity(false);  // floats, so nothing rubs the push away
    // Right name and a rigid body, so distance alone must spare it.
    Victim* far = Target("Robot", {0, 1, 20}, true);
    // Close by and with a rigid body, so its name alone must spare it.
    Victim* crate = Target("Crate", {2, 1, 0}, true);
    Victim* wall = Target("Robot", {-2, 1, 0}, false);  // named so, but no rigid body
    e.Advance(0.1);

    const double pressed = e.time().time();
    combat->StompHit();
    EXPECT_TRUE(combat->transforming);
    EXPECT_TRUE(combat->stompObj->activeSelf());
    // The second stomp during the first sounds and shows but starts nothing.
    combat->StompHit2();
    EXPECT_TRUE(combat->stompObj2->activeSelf());
    EXPECT_EQ(OneShots("stomp"), 2);
    e.Advance(0.2);
    EXPECT_EQ(Anim()->currentStateName(0), "Stomp");
    // A trigger left set would stay pending and could start the second stomp once the first is
    // over.
    EXPECT_FALSE(Anim()->IsTriggerSet("Stomp2"));

    e.Advance(0.6);  // the foot lands 0.6 s into the clip
    // An assertion that ends the test, because the timing below is worked out from the time of
    // this hit.
    ASSERT_EQ(near->got, std::vector<int>{40});
    EXPECT_NEAR(near->at - pressed, 0.6, 0.1);
    EXPECT_TRUE(far->got.empty());
    EXPECT_TRUE(crate->got.empty());
    EXPECT_TRUE(wall->got.empty());
    // The robot stands at the origin and the victim at positive z, so away means a positive z
    // speed.
    EXPECT_GT(near->GetComponent<engine::Rigidbody>()->velocity().z, 0.0f);  // pushed away

    // Goes to 0.02 s before the release, which comes 2 s after the hit. With a hit at 0.6 and the
    // clock at 0.8 that is 0.6 + 2.0 - 0.8 - 0.02 = 1.78 s. The 0.04 s step below then crosses the
    // moment, so both a late and an early release fail.
    e.Advance(near->at + 2.0 - e.time().time() - 0.02);
    EXPECT_TRUE(combat->transforming);
    e.Advance(0.04);
    EXPECT_FALSE(combat->transforming);
    EXPECT_FALSE(combat->stompObj->activeSelf());
    EXPECT_EQ(Anim()->currentStateName(0), "Grounded");
}

TEST_F(RobotBody, StompTwoFreesAfterOneAndAHalfSecondsAndItsAmountIsRounded) {
    Build();
    Victim* near = Target("Robot", {0, 1, 2}, true);
    e.Advance(0.1);
    combat->StompHit2();
    e.Advance(1.0);
    ASSERT_EQ(near->got, std::vector<int>{60});
    // The same bracket as for the first stomp, with 1.5 s after the hit instead of 2.
    e.Advance(near->at + 1.5 - e.time().time() - 0.02);
    EXPECT_TRUE(combat->transforming);
    e.Advance(0.04);
    EXPECT_FALSE(combat->transforming);
    EXPECT_FALSE(combat->stompObj2->activeSelf());

    // The blast's amount is a float; the enemies take whole numbers, rounded half away from zero.
    struct Case {
        float amount;
        // The row with 0.5 settles the rule: cutting off the fraction or rounding half to even
        // would both give 0. The row with 37.4 rules out rounding up throughout.
        int got;
    } cases[] = {{37.5f, 38}, {37.4f, 37}, {0.5f, 1}};
    for (const Case& c : cases) {
        // The victim keeps all its hits, so the stomp's 60 or the previous row would otherwise
        // still be in the list.
        near->got.clear();
        combat->Damage(c.amount);
        EXPECT_EQ(near->got, std::vector<int>{c.got}) << c.amount;
    }
}

TEST_F(RobotBody, SwitchingTheRobotOffAndOnDuringAStompFreesItAndShowsItsControls) {
    Build();
    engine::GameObject* control = e.CreateGameObject("SomeControl");
    // Hidden before the stomp begins, so finding it shown at the end means that freeing the robot
    // switched it on.
    control->SetActive(false);
    combat->disableControlles = {control};
    combat->StompHit();
    // Stops halfway to the blast at 0.6 s, while the stomp is still waiting for its beat.
    e.Advance(0.3);
    robot->SetActive(false);
    robot->SetActive(true);
    // No step runs after the switch, so the clean-up has to happen within the SetActive calls
    // themselves.
    EXPECT_FALSE(combat->transforming);
    EXPECT_TRUE(control->activeSelf());
}

TEST_F(RobotBody, AimModeTurnsTheRobotWithTheViewAndBendsTheTorsoToItsPitch) {
    Build();
    combat->GroundShootingMode();
    EXPECT_TRUE(combat->gunMesh->activeSelf());
    EXPECT_EQ(rig->transform()->parent(), combat->camTargetObject[1].get());
    input.SetAxis("Mouse X", 1.0f);
    input.SetAxis("Mouse Y", -0.5f);  // look down a little
    // Half a second of turning, then 0.3 s with the mouse at rest so that robot and torso can
    // catch up with the view.
    e.Advance(0.5);
    input.SetAxis("Mouse X", 0.0f);
    input.SetAxis("Mouse Y", 0.0f);
    e.Advance(0.3);
    const glm::vec3 view = rig->transform()->eulerAngles();
    // DeltaAngle gives the signed short way between two angles, so a view turned to 350 counts as
    // -10 and does not pass as a large turn to the right.
    EXPECT_GT(engine::math::DeltaAngle(0.0f, view.y), 20.0f);
    EXPECT_NEAR(engine::math::DeltaAngle(robot->transform()->eulerAngles().y, view.y), 0.0f, 0.5f);
    EXPECT_GT(engine::math::DeltaAngle(0.0f, view.x), 3.0f);
    // The view is split in two: the whole robot takes its yaw, the upper body alone its pitch, so
    // the legs stay upright.
    EXPECT_NEAR(engine::math::DeltaAngle(combat->playerUperBody->localEulerAngles().x, view.x), 0.0f, 0.5f);
    EXPECT_EQ(combat->playerUperArm->localEulerAngles(), combat->uperArmRotation);

    combat->GroundShootingMode();
    EXPECT_FALSE(combat->gunMesh->activeSelf());
    // The bend has to be cleared on leaving, or the torso would keep its aiming pitch in the walk.
    EXPECT_EQ(combat->dumyUperRotation->localEulerAngles(), glm::vec3(0.0f));
}

// Aim mode looks over the right shoulder: the view starts level, the robot stands in the left of
// the screen, and the line of the crosshair (the screen's centre) passes clear of the body.
TEST_F(RobotBody, AimModeFramesTheRobotOnTheLeftWithTheCrosshairClear) {
    for (const char* model : {"robot_1", "robot_2", "robot_3"}) {
        SCOPED_TRACE(model);
        Build(model);
        e.Advance(1.0);  // the follow camera settles behind, looking down at the robot
        combat->GroundShootingMode();
        e.Advance(0.2);
        engine::Transform* cam = rig->transform();
        EXPECT_NEAR(cam->forward().y, 0.0f, 0.01f) << "level, not the follow camera's tilt";
        auto* camera = rig->GetComponentInChildren<engine::Camera>();
        const auto& screen = e.service<engine::Screen>();
        const glm::vec3 torso = camera->WorldToScreenPoint(combat->playerUperBody->position());
        // z is the depth in front of the camera. It is checked because a point behind the camera
        // can have screen coordinates that look valid.
        EXPECT_GT(torso.z, 0.0f);
        EXPECT_GT(torso.x, 0.05f * static_cast<float>(screen.width()));
        // On a screen 1000 wide the torso must lie between 50 and 420, left of the crosshair at
        // 500.
        EXPECT_LT(torso.x, 0.42f * static_cast<float>(screen.width()));
        EXPECT_GT(torso.y, 0.0f);
        EXPECT_LT(torso.y, 0.6f * static_cast<float>(screen.height()));
        // The crosshair's ray misses the robot's capsule.
        const auto* capsule = robot->GetComponent<engine::CapsuleCollider>();
        const glm::vec3 axis = robot->transform()->position();
        const glm::vec3 toAxis = axis - cam->position();
        const glm::vec3 f = cam->forward();
        // The point of the aim line closest to the robot, found by projecting onto the unit vector
        // f. With the robot 3 ahead and 1 to the left the dot product is 3, and the line passes 1
        // away. Height is left out below because the capsule is upright.
        const glm::vec3 nearest = cam->position() + f * glm::dot(toAxis, f);
        EXPECT_GT(glm::length(glm::vec2(nearest.x - axis.x, nearest.z - axis.z)), capsule->radius() + 0.1f);
        // Leaves aim mode first, so the rig no longer hangs from the robot's anchor when the two
        // are destroyed one after the other.
        combat->GroundShootingMode();
        e.Advance(0.2);
        e.Destroy(robot);
        e.Destroy(rig);
        e.Advance(0.1);
    }
}

TEST_F(RobotBody, CrosshairGoesWhereTheCameraSeesTheHitAndTheGunRestsWhenItIsBehind) {
    Build();
    engine::GameObject* mark = e.CreateGameObject("CrossHair");
    combat->crossHair = mark;
    combat->GroundShootingMode();
    e.Step(1.0 / 60.0);
    engine::Transform* cam = rig->transform();
    const glm::vec3 ahead = cam->position() + cam->forward() * 30.0f;
    engine::GameObject* wall = e.CreateGameObject("Wall");
    wall->transform()->set_position(ahead);
    // Turned to face the camera, so the aim line meets the 20 by 20 face squarely.
    wall->transform()->set_rotation(cam->rotation());
    wall->AddComponent<engine::BoxCollider>()->set_size({20, 20, 1});
    e.Advance(0.1);
    // Without a collider the hit point below would mean nothing, so the test ends here.
    ASSERT_NE(combat->hit().collider.get(), nullptr);
    auto* camera = rig->GetComponentInChildren<engine::Camera>();
    const glm::vec3 screen = camera->WorldToScreenPoint(combat->hit().point);
    // The crosshair object is placed in screen coordinates, so it is compared with the projected
    // hit and not with the hit itself.
    EXPECT_NEAR(mark->transform()->position().x, screen.x, 0.5f);
    EXPECT_NEAR(mark->transform()->position().y, screen.y, 0.5f);
    // The gun points at the aim point.
    const glm::vec3 toHit = glm::normalize(combat->hit().point - combat->gunMesh->transform()->position());
    // A dot product of 0.999 allows about 2.6 degrees between the gun and the line to the hit.
    EXPECT_GT(glm::dot(combat->gunMesh->transform()->forward(), toHit), 0.999f);

    // Something right in front of the lens lies behind the gun: the gun rests instead of turning round.
    wall->transform()->set_position(cam->position() + cam->forward() * 0.3f);
    // The scale makes the wall 20 x 0.02 = 0.4 wide and 1 x 0.1 = 0.1 deep. Centred 0.3 from the
    // camera, its near face is at 0.3 - 0.05 = 0.25, the distance expected below.
    wall->transform()->set_localScale({0.02f, 0.02f, 0.1f});
    e.Advance(0.1);
    EXPECT_NEAR(combat->hit().distance, 0.25f, 0.05f);
    EXPECT_LT(glm::distance(combat->bulletSpawnPoint->localEulerAngles(), glm::vec3(0.0f)), 1e-3f);
    const glm::quat rest = engine::math::Euler(combat->gunRestAngles);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(combat->gunMesh->transform()->localRotation(), rest)), 1.0f, 1e-4f);
}

TEST_F(RobotBody, TheMissileButtonShowsInAimModeOnlyWhenTheBazookaIsGranted) {
    Build();
    engine::GameObject* missile = e.CreateGameObject("MissileBtn");
    combat->missileButton = missile;
    struct Case {
        int pref;
        // The 2 shows that the value must be exactly 1; being non-zero is not enough.
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        // Written before aim mode is entered, since that call decides whether the button shows.
        e.prefs().SetInt("bazokaActivated", c.pref);
        combat->GroundShootingMode();
        EXPECT_EQ(missile->activeSelf(), c.shown) << c.pref;
        // The second call leaves aim mode, which hides the button whatever the stored value, and
        // readies the next row to enter it again.
        combat->GroundShootingMode();
        EXPECT_FALSE(missile->activeSelf());
    }
}

}  // namespace
}  // namespace game

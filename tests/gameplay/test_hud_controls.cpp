// The on-screen controls and the minimap of the gameplay HUD: where they sit on a phone held in
// landscape, and that a pointer can use them.
#include <cmath>
#include <map>
#include <string>

#include "GameplayFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/MapView.h"
#include "engine/ui/RectTransform.h"
#include "plugins/controls/HoldButton.h"
#include "plugins/controls/Joystick.h"
#include "plugins/minimap/Minimap.h"
#include "game/actors/AimCameraState.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/actors/PlayerController.h"
#include "game/actors/ThirdPersonCharacterZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"

using gameplaytest::GameplayTest;
using gameplaytest::kFrame;

namespace {

struct HudControlsTest : GameplayTest {
    engine::Rect RectOf(const std::string& name) {
        engine::GameObject* g = Any(name);
        EXPECT_NE(g, nullptr) << name;
        return g ? g->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    }
    // Past the briefing and the first tutorial message, as a player would be.
    void StartPlaying() {
        Play(1);
        Any("StartingPanel")->SetActive(false);
        if (engine::GameObject* tutorial = Any("TutorialCanvas")) tutorial->SetActive(false);
        e->Step(kFrame);
    }
};

// Where the controls sit for the thumbs; that nothing covers anything is the layout test's.
TEST_F(HudControlsTest, ThumbControlsSitInReach) {
    Play(1);
    const float width = 1920.0f;
    // Thumbs' reach: the sticks within 450 units of the lower-left corner, the action buttons of
    // every form and mode within 600 of the lower-right one; every one big enough for a thumb.
    for (const char* n : {"MoveStick", "SteerStick"}) EXPECT_LE(glm::length(RectOf(n).center()), 450.0f) << n;
    for (const char* n : {"JumpBtn", "FireBtn", "FireModeBtn", "Stomp1Btn", "Stomp2Btn", "MissileBtn", "AccelBtn",
                          "BrakeBtn", "CarFireBtn"}) {
        const engine::Rect r = RectOf(n);
        EXPECT_LE(glm::length(r.center() - glm::vec2(width, 0.0f)), 600.0f) << n;
        EXPECT_GE(std::min(r.width, r.height), 150.0f) << n;
    }
    for (const char* n : {"TransformBtn", "RobotBtn", "AimCamBtn"}) EXPECT_GE(RectOf(n).width, 140.0f) << n;

    // The look area lies under everything else and leaves the stick's side free.
    const engine::Rect look = RectOf("TouchPannal");
    EXPECT_GT(look.x, RectOf("MoveStick").center().x + 170.0f);
}

TEST_F(HudControlsTest, TheMouseAndFingersPressTheControlsInTheLevel) {
    StartPlaying();
    engine::Input& input = e->service<engine::Input>();
    const glm::vec2 jump = RectOf("JumpBtn").center();
    input.QueuePointer(jump);
    input.QueueMouseButton(0, true);
    e->Step(kFrame);
    EXPECT_TRUE(input.GetButton("Jump"));
    input.QueueMouseButton(0, false);
    e->Step(kFrame);
    EXPECT_FALSE(input.GetButton("Jump"));

    // In aim mode: steering with one thumb while the other fires.
    const glm::vec2 mode = RectOf("FireModeBtn").center();
    input.QueueTouch(3, mode, engine::TouchPhase::Began);
    e->Step(kFrame);
    input.QueueTouch(3, mode, engine::TouchPhase::Ended);
    e->Step(kFrame);
    ASSERT_TRUE(Shown("FireBtn"));
    EXPECT_FALSE(Shown("JumpBtn"));
    const glm::vec2 stick = RectOf("MoveStick").center();
    input.QueueTouch(1, stick, engine::TouchPhase::Began);
    input.QueueTouch(2, RectOf("FireBtn").center(), engine::TouchPhase::Began);
    e->Step(kFrame);
    input.QueueTouch(1, stick + glm::vec2(0.0f, 300.0f), engine::TouchPhase::Moved);
    e->Step(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(input.GetButton("FireBullets"));
    input.QueueTouch(2, RectOf("FireBtn").center(), engine::TouchPhase::Ended);
    e->Step(kFrame);
    EXPECT_FALSE(input.GetButton("FireBullets"));
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(HudControlsTest, TheMapCentresOnThePlayerAndShowsTheFinishPoint) {
    StartPlaying();
    auto* map = Widget<plugins::Minimap>("Minimap");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->target(), nullptr);
    EXPECT_EQ(map->target()->tag, "Player");
    auto* view = Widget<engine::MapView>("Minimap");
    int finishPoints = 0;
    for (const engine::MapMark& m : view->marks)
        if (m.shape == engine::MapMarkShape::Square) ++finishPoints;
    EXPECT_EQ(finishPoints, 1);  // only the level's live finish point
    EXPECT_NE(view->FindMark(plugins::Minimap::kTargetMark), nullptr);
}

TEST_F(HudControlsTest, TheStickWalksTheRobotAndTheCameraFollows) {
    StartPlaying();
    engine::GameObject* body = Controller()->MyPlayerIs.get();
    ASSERT_NE(body, nullptr);
    auto* motor = body->GetComponent<game::ThirdPersonCharacterZupo>();
    e->Advance(0.5);
    EXPECT_TRUE(motor->isGrounded());
    const glm::vec3 start = body->transform()->position();

    engine::Input& input = e->service<engine::Input>();
    const glm::vec2 stick = RectOf("MoveStick").center();
    input.QueueTouch(1, stick, engine::TouchPhase::Began);
    e->Step(kFrame);
    input.QueueTouch(1, stick + glm::vec2(0.0f, 300.0f), engine::TouchPhase::Moved);
    e->Advance(2.0);
    const glm::vec3 moved = body->transform()->position() - start;
    EXPECT_GT(glm::dot(moved, glm::vec3(0, 0, 1)), 4.0f);  // level 1 starts facing +z
    EXPECT_TRUE(motor->isGrounded());

    // The rig trails the robot 6 m from the pivot above it, looking down at it.
    engine::GameObject* rig = Any("RoboCamera");
    ASSERT_NE(rig, nullptr);
    const glm::vec3 pivot = body->transform()->position() + glm::vec3(0, 1.6f, 0);
    EXPECT_NEAR(glm::distance(rig->transform()->position(), pivot), 6.0f, 0.2f);
    EXPECT_LT(rig->transform()->position().z, pivot.z);
    input.QueueTouch(1, stick, engine::TouchPhase::Ended);
    e->Step(kFrame);
}

}  // namespace

namespace {

TEST_F(HudControlsTest, TheAimSwitchChoosesTheFreeCameraAndARestartKeepsIt) {
    StartPlaying();
    engine::Input& input = e->service<engine::Input>();
    auto* cameras = Widget<game::AimCameraState>("RoboCamera");
    ASSERT_NE(cameras, nullptr);
    auto tapAim = [&] {
        const glm::vec2 at = RectOf("AimCamBtn").center();
        input.QueueTouch(3, at, engine::TouchPhase::Began);
        e->Step(kFrame);
        input.QueueTouch(3, at, engine::TouchPhase::Ended);
        e->Step(kFrame);
    };
    ASSERT_TRUE(cameras->Follow()->enabled());
    tapAim();
    EXPECT_TRUE(cameras->FreeCam()->enabled());
    EXPECT_FALSE(cameras->Follow()->enabled());
    EXPECT_TRUE(game::GameManager::Instance().FollowCameraStart);
    EXPECT_TRUE(Shown("AimCamBtnInUse"));
    // The free camera starts behind the robot and orbits it.
    engine::GameObject* body = Controller()->MyPlayerIs.get();
    EXPECT_EQ(cameras->FreeCam()->target.get(), body->transform());
    EXPECT_NEAR(cameras->FreeCam()->yaw(), body->transform()->eulerAngles().y, 1e-3f);

    tapAim();
    EXPECT_FALSE(cameras->FreeCam()->enabled());
    EXPECT_TRUE(cameras->Follow()->enabled());
    EXPECT_FALSE(game::GameManager::Instance().FollowCameraStart);
    EXPECT_FALSE(Shown("AimCamBtnInUse"));

    // Left with the free camera on, the next start of the level comes back with it, marked.
    tapAim();
    Play(1);
    e->Step(kFrame);
    cameras = Widget<game::AimCameraState>("RoboCamera");
    EXPECT_TRUE(cameras->konSa());
    EXPECT_TRUE(cameras->FreeCam()->enabled());
    EXPECT_FALSE(cameras->Follow()->enabled());
    EXPECT_TRUE(Shown("AimCamBtnInUse"));
    EXPECT_FALSE(game::GameManager::Instance().FollowCameraStart);
}

}  // namespace

namespace {

// The desktop's keys and mouse reach the same widgets a finger does, and only those on screen.
TEST_F(HudControlsTest, KeysAndTheMousePressTheControlsOfTheFormOnScreen) {
    StartPlaying();
    engine::Input& input = e->service<engine::Input>();
    auto* combat = Controller()->MyPlayerIs->GetComponent<game::PlayerController>();
    std::map<std::string, int> presses;
    for (const char* name : {"Stomp1Btn", "Stomp2Btn", "MissileBtn", "CarFireBtn"})
        Widget<plugins::HoldButton>(name)->onPressed.AddListener([&presses, n = std::string(name)] { ++presses[n]; });
    for (const char* name : {"TransformBtn", "RobotBtn", "RefillBtn"})
        Widget<engine::Button>(name)->onClick.AddListener([&presses, n = std::string(name)] { ++presses[n]; });
    auto key = [&](const char* k, bool down) {
        input.QueueKey(k, down);
        e->Step(kFrame);
    };

    // A held key is one press, held as long as the key is.
    key("Q", true);
    e->StepFrames(10);
    EXPECT_EQ(presses["Stomp1Btn"], 1);
    EXPECT_TRUE(Widget<plugins::HoldButton>("Stomp1Btn")->held());
    key("Q", false);
    EXPECT_FALSE(Widget<plugins::HoldButton>("Stomp1Btn")->held());
    key("E", true);
    key("E", false);
    EXPECT_EQ(presses["Stomp2Btn"], 1);
    key("T", true);
    key("T", false);
    EXPECT_EQ(presses["TransformBtn"], 1);
    EXPECT_EQ(presses["RobotBtn"], 0) << "the car's own button is not on screen";
    key("F", true);
    key("F", false);
    EXPECT_EQ(presses["CarFireBtn"], 0);
    // T folds the robot: in the car the same key is the way back, and the robot's keys rest.
    e->Advance(2.1);
    key("T", true);
    key("T", false);
    EXPECT_EQ(presses["RobotBtn"], 1);
    EXPECT_EQ(presses["TransformBtn"], 1);
    e->Advance(2.1);

    // Aim mode by key (once the stomps are over: a stomping robot keeps its mode): the stomps
    // go, the missile stays away without the grant.
    e->Advance(3.0);
    key("R", true);
    key("R", false);
    ASSERT_TRUE(combat->shootingMode);
    key("Q", true);
    key("Q", false);
    key("G", true);
    key("G", false);
    EXPECT_EQ(presses["Stomp1Btn"], 1);
    EXPECT_EQ(presses["MissileBtn"], 0);

    // The left mouse fires on the look area, not through a control.
    input.QueuePointer(RectOf("TouchPannal").center());
    input.QueueMouseButton(0, true);
    e->Step(kFrame);
    EXPECT_TRUE(input.GetButton("FireBullets"));
    input.QueueMouseButton(0, false);
    e->Step(kFrame);
    EXPECT_FALSE(input.GetButton("FireBullets"));
    input.QueuePointer(RectOf("RefillBtn").center());
    input.QueueMouseButton(0, true);
    e->Step(kFrame);
    EXPECT_FALSE(input.GetButton("FireBullets")) << "a press on the refill button is the button's";
    input.QueueMouseButton(0, false);
    e->Step(kFrame);
    EXPECT_EQ(presses["RefillBtn"], 1) << "the mouse's click went to the refill button";
    key("R", true);
    key("R", false);
    EXPECT_FALSE(combat->shootingMode);
    key("H", true);
    key("H", false);
    EXPECT_EQ(presses["RefillBtn"], 2);
}

// A scripted `click` taps a round button as a finger does.
TEST_F(HudControlsTest, TheRobotsButtonsReachItsStompsMissileAndCrosshair) {
    StartPlaying();
    auto* combat = Controller()->MyPlayerIs->GetComponent<game::PlayerController>();
    auto& ui = e->service<engine::UISystem>();
    ASSERT_TRUE(ui.Click("Stomp1Btn"));
    EXPECT_TRUE(combat->transforming);
    EXPECT_TRUE(combat->stompObj->activeSelf());
    e->Advance(3.0);
    EXPECT_FALSE(combat->transforming);
    ASSERT_TRUE(ui.Click("Stomp2Btn"));
    EXPECT_TRUE(combat->stompObj2->activeSelf());
    e->Advance(3.0);
    EXPECT_FALSE(combat->transforming);

    // Aim mode shows the crosshair; with the bazooka granted the missile button fires.
    e->prefs().SetInt("bazokaActivated", 1);
    ASSERT_TRUE(ui.Click("FireModeBtn"));
    e->Step(kFrame);
    EXPECT_TRUE(combat->shootingMode);
    EXPECT_TRUE(Any("CrossHair")->activeSelf());
    ASSERT_TRUE(Any("MissileBtn")->activeSelf());
    ASSERT_TRUE(ui.Click("MissileBtn"));
    ASSERT_NE(combat->missileLauncher.get(), nullptr);
    EXPECT_EQ(combat->missileLauncher->shotsFired(), 1);
    ASSERT_TRUE(ui.Click("FireModeBtn"));
    e->Step(kFrame);
    EXPECT_FALSE(Any("CrossHair")->activeSelf());
    e->prefs().SetInt("bazokaActivated", 0);
}

TEST_F(HudControlsTest, AClickTapsARoundButton) {
    StartPlaying();
    int presses = 0;
    Widget<plugins::HoldButton>("Stomp2Btn")->onPressed.AddListener([&presses] { ++presses; });
    ASSERT_TRUE(e->service<engine::UISystem>().Click("Stomp2Btn"));
    EXPECT_EQ(presses, 1);
    e->Step(kFrame);
    EXPECT_FALSE(Widget<plugins::HoldButton>("Stomp2Btn")->held());
    EXPECT_FALSE(e->service<engine::UISystem>().Click("MoveStick")) << "a stick takes no taps";
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "plugins/controls/ControlWidgets.h"
#include "plugins/controls/DragArea.h"
#include "plugins/controls/HoldButton.h"
#include "plugins/controls/Joystick.h"
#include "plugins/controls/SwitchButton.h"

namespace plugins {
namespace {

using engine::Anchor;
using engine::TouchPhase;
using glm::vec2;

// What the behaviours of a frame read of the look axes.
class LookProbe : public engine::Behaviour {
    ENGINE_TYPE(LookProbe)
public:
    glm::vec2 seen{0.0f};
    void Update() override {
        auto& input = engine().service<engine::Input>();
        seen = {input.GetAxis("Mouse X"), input.GetAxis("Mouse Y")};
    }
};

// A 1920x1080 canvas (one canvas unit per pixel) with a stick whose centre is at (300, 300) and
// a radius of 100, a fire button centred at (1600, 300) and a look area over the top right.
struct ControlsTest : ::testing::Test {
    engine::Engine e;
    engine::Input& input = e.service<engine::Input>();
    engine::UISystem& ui = e.service<engine::UISystem>();
    engine::GameObject* canvas = nullptr;
    engine::GameObject* controls = nullptr;
    Joystick* stick = nullptr;
    HoldButton* fire = nullptr;
    HoldButton* jump = nullptr;
    DragArea* look = nullptr;
    LookProbe* probe = nullptr;

    ControlsTest() {
        probe = e.CreateGameObject("Probe")->AddComponent<LookProbe>();
        canvas = e.CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        look = MakeDragArea(canvas, "Look", 1000, 0, 600, 0);
        controls = e.CreateGameObject("Controls", canvas);
        engine::RectTransform::Ensure(*controls)->Stretch();
        controls->AddComponent<engine::CanvasGroup>();
        stick = MakeJoystick(controls, "Stick", Anchor::BottomLeft, {150, 150}, 300);
        stick->radius = 100;
        stick->deadZone = 0.1f;
        fire = MakeHoldButton(controls, "Fire", "FireBullets", "FIRE", Anchor::BottomLeft, {1500, 200}, 200);
        jump = MakeHoldButton(controls, "Jump", "Jump", "JUMP", Anchor::BottomLeft, {1200, 200}, 200);
        Frame();
    }
    void Frame() { e.Step(1.0 / 60.0); }
    void Finger(int id, vec2 at, TouchPhase phase) { input.QueueTouch(id, at, phase); }
    vec2 Axes() const { return {input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")}; }
};

TEST_F(ControlsTest, TwoFingersOnTwoControlsEachDriveTheirOwn) {
    Finger(1, {300, 300}, TouchPhase::Began);
    Finger(2, {1600, 300}, TouchPhase::Began);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("FireBullets"));
    EXPECT_EQ(Axes(), vec2(0, 0));

    Finger(1, {400, 300}, TouchPhase::Moved);
    Frame();
    EXPECT_FLOAT_EQ(Axes().x, 1.0f);
    EXPECT_TRUE(input.GetButton("FireBullets"));

    // Lifting the fire finger keeps the stick; the stick finger moving meanwhile steers on.
    Finger(2, {1600, 300}, TouchPhase::Ended);
    Finger(1, {300, 400}, TouchPhase::Moved);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("FireBullets"));
    EXPECT_FALSE(input.GetButton("FireBullets"));
    EXPECT_FLOAT_EQ(Axes().x, 0.0f);
    EXPECT_FLOAT_EQ(Axes().y, 1.0f);

    // The stick finger sliding over the fire button does not press it: it belongs to the stick.
    Finger(1, {1600, 300}, TouchPhase::Moved);
    Frame();
    EXPECT_FALSE(input.GetButton("FireBullets"));
    EXPECT_FLOAT_EQ(glm::length(Axes()), 1.0f);

    // A second finger landing on the held stick does not take it over.
    Finger(3, {250, 300}, TouchPhase::Began);
    Frame();
    EXPECT_FLOAT_EQ(Axes().x, 1.0f);
    EXPECT_EQ(stick->pointerId(), 1);

    Finger(1, {1600, 300}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Axes(), vec2(0, 0));
    EXPECT_FALSE(stick->held());
}

TEST_F(ControlsTest, StickValueHasADeadZoneAndStaysInTheUnitCircle) {
    struct Case {
        vec2 offset;
        vec2 value;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{9, 0}, {0, 0}},          // inside the dead zone
        {{0, -10}, {0, 0}},        // on its edge
        {{55, 0}, {0.5f, 0}},      // (0.55 - 0.1) / 0.9
        {{100, 0}, {1, 0}},        // full deflection
        {{0, -250}, {0, -1}},      // beyond the radius: clamped
        {{100, 100}, {0.70710678f, 0.70710678f}},  // a diagonal keeps its length 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
        const vec2 v = stick->ValueFor(c.offset);
        EXPECT_NEAR(v.x, c.value.x, 1e-5f);
        EXPECT_NEAR(v.y, c.value.y, 1e-5f);
        Finger(7, vec2(300, 300) + c.offset * 0.0f, TouchPhase::Began);
        Frame();
        Finger(7, vec2(300, 300) + c.offset, TouchPhase::Moved);
        Frame();
        EXPECT_NEAR(Axes().x, c.value.x, 1e-5f);
        EXPECT_NEAR(Axes().y, c.value.y, 1e-5f);
        Finger(7, vec2(300, 300) + c.offset, TouchPhase::Ended);
        Frame();
        EXPECT_EQ(Axes(), vec2(0, 0));
    }
}

TEST_F(ControlsTest, TheKnobFollowsTheFingerUpToTheRimAndSnapsBack) {
    auto* knob = stick->knob->GetComponent<engine::RectTransform>();
    Finger(1, {300, 300}, TouchPhase::Began);
    Frame();
    Finger(1, {300, 600}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(knob->anchoredPosition(), vec2(0, 100));
    Finger(1, {300, 600}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(knob->anchoredPosition(), vec2(0, 0));
}

TEST_F(ControlsTest, HoldButtonHoldsWhileAnyFingerPressesAndKeysStillWork) {
    Finger(1, {1600, 300}, TouchPhase::Began);
    Frame();
    Finger(2, {1620, 320}, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(input.GetButtonDown("FireBullets"));  // one press, however many fingers
    Finger(1, {1600, 300}, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(input.GetButton("FireBullets"));
    Finger(2, {1620, 320}, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("FireBullets"));

    // The keyboard beside the screen: the key holds the button on its own.
    input.QueueKey("Space", true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Finger(3, {1300, 300}, TouchPhase::Began);
    Frame();
    Finger(3, {1300, 300}, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(input.GetButton("Jump"));
    input.QueueKey("Space", false);
    Frame();
    EXPECT_FALSE(input.GetButton("Jump"));

    // With the mouse, as on desktop.
    input.QueuePointer({1300, 300});
    input.QueueMouseButton(0, true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    input.QueueMouseButton(0, false);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

TEST_F(ControlsTest, HidingOrLockingTheControlsReleasesAndRefusesThem) {
    Finger(1, {300, 300}, TouchPhase::Began);
    Finger(2, {1600, 300}, TouchPhase::Began);
    Frame();
    Finger(1, {400, 300}, TouchPhase::Moved);
    Frame();
    ASSERT_TRUE(input.GetButton("FireBullets"));
    controls->SetActive(false);
    Frame();
    EXPECT_FALSE(input.GetButton("FireBullets"));
    EXPECT_EQ(Axes(), vec2(0, 0));
    Finger(1, {400, 300}, TouchPhase::Ended);
    Finger(2, {1600, 300}, TouchPhase::Ended);
    controls->SetActive(true);
    Frame();

    controls->GetComponent<engine::CanvasGroup>()->interactable = false;
    Finger(4, {1600, 300}, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(input.GetButton("FireBullets"));
}

TEST_F(ControlsTest, DragAreaGivesTheFingersMovementForOneFrame) {
    Finger(1, {1500, 900}, TouchPhase::Began);
    Frame();
    EXPECT_EQ(probe->seen.x, 0.0f);
    Finger(1, {1530, 880}, TouchPhase::Moved);
    Frame();
    EXPECT_FLOAT_EQ(probe->seen.x, 3.0f);
    EXPECT_FLOAT_EQ(probe->seen.y, -2.0f);
    EXPECT_TRUE(look->dragging());
    Frame();  // held still
    EXPECT_EQ(probe->seen.x, 0.0f);
    EXPECT_EQ(probe->seen.y, 0.0f);

    // A stick finger moving at the same time steers and does not look.
    Finger(2, {300, 300}, TouchPhase::Began);
    Frame();
    Finger(2, {400, 300}, TouchPhase::Moved);
    Finger(1, {1540, 880}, TouchPhase::Moved);
    Frame();
    EXPECT_FLOAT_EQ(probe->seen.x, 1.0f);
    EXPECT_FLOAT_EQ(Axes().x, 1.0f);

    // A drag that began on the stick never reaches the look axes, even over the area.
    Finger(2, {1500, 900}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(probe->seen.x, 0.0f);
}

TEST_F(ControlsTest, MouseDragOnTheAreaIsCountedOnce) {
    input.QueuePointer({1500, 900});
    input.QueueMouseButton(0, true);
    Frame();
    input.QueuePointer({1520, 900});
    Frame();
    EXPECT_FLOAT_EQ(probe->seen.x, 2.0f);  // the device's 0.1 per pixel, nothing added
}

TEST_F(ControlsTest, SwitchButtonFlipsOnEachTapAndShowsItsMark) {
    SwitchButton* aim = MakeSwitchButton(controls, "Aim", "AIM", Anchor::BottomLeft, {900, 200}, 150);
    aim->buttonName = "Aim";
    int on = 0, off = 0;
    aim->onTurnedOn.AddListener([&] { ++on; });
    aim->onTurnedOff.AddListener([&] { ++off; });
    Frame();
    engine::GameObject* mark = aim->inUseMark.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());

    auto tap = [&] {
        Finger(5, {975, 275}, TouchPhase::Began);
        Frame();
        Finger(5, {975, 275}, TouchPhase::Ended);
        Frame();
    };
    tap();
    EXPECT_TRUE(aim->inUse());
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_TRUE(input.GetButton("Aim"));
    tap();
    EXPECT_FALSE(aim->inUse());
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_FALSE(input.GetButton("Aim"));
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);

    // Restoring a kept state marks the switch without running its events.
    aim->SetInUse(true);
    Frame();
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(on, 1);
    tap();
    EXPECT_EQ(off, 2);
}

}  // namespace
}  // namespace plugins

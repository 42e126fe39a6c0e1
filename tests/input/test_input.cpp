/*
 * Checks how the engine's input service turns key, button, axis and mouse events into state that
 * game code polls once per frame. The tests queue events, step a private engine by a sixtieth of a
 * second, then read the result, so an event queued between frames shows only after the next step.
 * Down and up edges last one frame, while held state and scripted axis values stay until something
 * changes them. A small behaviour covers the other path, where a control is pressed from inside an
 * update and read back in the same frame. The last test covers the screen size service on its own
 * engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60.0;

// gtest builds a new fixture for each test, so held keys and logged warnings don't carry over. The
// engine must stay declared before the reference, because members are initialised in declaration
// order and the reference is taken from the engine.
struct InputFixture : ::testing::Test {
    Engine engine;
    Input& input = engine.service<Input>();
    void Frame() { engine.Step(kDt); }
};

TEST_F(InputFixture, KeyDownAndUpLastExactlyOneFrame) {
    input.QueueKey("Escape", true);
    EXPECT_FALSE(input.GetKey("Escape"));  // not before the next frame
    Frame();
    EXPECT_TRUE(input.GetKey("Escape"));
    EXPECT_TRUE(input.GetKeyDown("Escape"));
    EXPECT_TRUE(input.GetKeyDown("escape"));  // names ignore case
    Frame();
    EXPECT_TRUE(input.GetKey("Escape"));
    EXPECT_FALSE(input.GetKeyDown("Escape"));
    input.QueueKey("Escape", false);
    Frame();
    EXPECT_FALSE(input.GetKey("Escape"));
    EXPECT_TRUE(input.GetKeyUp("Escape"));
    Frame();
    EXPECT_FALSE(input.GetKeyUp("Escape"));
}

// Both Space events arrive before one step, yet the press shows in the first frame and the release
// in the second. Applied together they would cancel out, and a quick tap would be missed by
// polling code.
TEST_F(InputFixture, PressAndReleaseQueuedTogetherAreNotLost) {
    input.QueueKey("Space", true);
    input.QueueKey("Space", false);
    input.QueueKey("W", true);  // other controls are not held back
    Frame();
    EXPECT_TRUE(input.GetKeyDown("Space"));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetKeyDown("W"));
    Frame();
    EXPECT_TRUE(input.GetKeyUp("Space"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));
}

TEST_F(InputFixture, VirtualButtonsFromScriptAndOnScreenControls) {
    input.QueueButton("FireBullets", true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("FireBullets"));
    EXPECT_TRUE(input.GetButton("FireBullets"));
    // With no further events the button stays held, but its down edge is long gone.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(input.GetButton("FireBullets"));
    EXPECT_FALSE(input.GetButtonDown("FireBullets"));
    input.QueueButton("FireBullets", false);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("FireBullets"));

    // Between frames an on-screen button call waits for the next frame like a queued one.
    input.SetButtonDown("Jump");
    EXPECT_FALSE(input.GetButton("Jump"));
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    input.SetButtonUp("Jump");
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

// Presses its on-screen button during Update and records what it reads back in the same frame.
struct OnScreenButton : Behaviour {
    bool press = false, release = false, sawDown = false, sawHeld = false, sawUp = false;
    void Update() override {
        Input& in = engine().service<Input>();
        if (press) in.SetButtonDown("Jump");
        if (release) in.SetButtonUp("Jump");
        // Cleared after use, so each request from the test acts in one update only. The reads
        // below come after the calls on purpose, to see their effect within the same frame.
        press = release = false;
        sawDown = in.GetButtonDown("Jump");
        sawHeld = in.GetButton("Jump");
        sawUp = in.GetButtonUp("Jump");
    }
};

TEST_F(InputFixture, OnScreenButtonsActAtOnceInsideAFrame) {
    auto* b = engine.CreateGameObject("Stick")->AddComponent<OnScreenButton>();
    b->press = true;
    Frame();
    EXPECT_TRUE(b->sawDown);
    Frame();
    EXPECT_FALSE(b->sawDown);
    EXPECT_TRUE(b->sawHeld);
    // A key bound to the same button keeps it held after the virtual release.
    input.QueueKey("Space", true);
    // The key press is taken in at the start of the step, before the update lets go of the virtual
    // press, so the button never passes through a released state and no up edge appears.
    b->release = true;
    Frame();
    EXPECT_TRUE(b->sawHeld);
    EXPECT_FALSE(b->sawUp);
    input.QueueKey("Space", false);
    Frame();
    // The up edge comes only now, when the last of the two sources has let go.
    EXPECT_TRUE(b->sawUp);
}

TEST_F(InputFixture, ScriptedAxesHoldTheirValue) {
    input.QueueAxis("Horizontal", 0.5f);
    input.QueueAxis("Vertical", -1.0f);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
    // Unlike a key, a scripted value neither eases in nor decays: it reads 0.5 from the first
    // frame on.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
    input.SetAxis("Mouse X", 2.5f);  // a touch pad: unbounded, immediate
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.5f);
    input.QueueAxis("Horizontal", 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, KeyAxesEaseOnRealTimeAndClampWithTheVirtualValue) {
    input.QueueKey("D", true);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // The eased value moves 3 units a second, so one step gives 3 / 60 = 0.05, while the raw value
    // is already 1.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 3.0f * kDt, 1e-5);
    engine.time().set_timeScale(0);  // a paused game still eases its menus' input
    // Full deflection takes 20 steps of 0.05, so 30 are enough, and the value stops at 1.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    input.SetAxis("Horizontal", 1.0f);
    // The key and the virtual value each give 1, and together they still read 1, not 2.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    input.SetAxis("Horizontal", 0.0f);
    input.QueueKey("D", false);
    input.QueueKey("A", true);  // reversing snaps through 0
    Frame();
    // Coming from +1, the value restarts at 0 and takes one step to -0.05. Without the snap it
    // would read 0.95.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -3.0f * kDt, 1e-5);
}

TEST_F(InputFixture, MouseAxesFollowThisFramesMovementAndWheel) {
    // The first frame sets a known starting position, so the next one measures a movement of
    // exactly (30, -10). At a tenth per pixel that reads as 3 and -1, and the scroll of 2 likewise
    // reads as 0.2.
    input.QueuePointer({100, 100});
    Frame();
    input.QueuePointer({130, 90});
    input.QueueScroll(2.0f);
    Frame();
    EXPECT_EQ(input.mousePosition(), glm::vec2(130, 90));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
    // No new movement is queued, so the mouse axes drop back to zero instead of holding their
    // value as scripted axes do.
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputFixture, BlocksOfSeveralCoversHoldUntilTheLastLetsGo) {
    input.QueueKey("W", true);
    input.QueueAxis("Vertical", 1.0f);
    Frame();
    input.Block("briefing", true);
    // A full-screen ad's state is written every frame; its "not covered" must not end the briefing's.
    input.set_blocked(true);
    input.set_blocked(false);
    EXPECT_TRUE(input.blocked());
    EXPECT_TRUE(input.BlockedBy("briefing"));
    EXPECT_FALSE(input.BlockedBy("cover"));
    EXPECT_FALSE(input.GetKey("W"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    input.Block("briefing", false);
    EXPECT_FALSE(input.blocked());
    // The key held through the cover waits for its release; the scripted axis value is back.
    Frame();
    EXPECT_FALSE(input.GetKey("W"));
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    input.QueueKey("W", false);
    Frame();
    // Only a fresh press after the release counts, so a key held since before the block cannot act
    // once it ends.
    input.QueueKey("W", true);
    Frame();
    EXPECT_TRUE(input.GetKeyDown("W"));
}

TEST_F(InputFixture, MouseButtons) {
    input.QueueMouseButton(1, true);
    input.QueueMouseButton(7, true);  // refused with a warning
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "Mouse button 7"));
    input.QueueMouseButton(1, false);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(1));
}

TEST_F(InputFixture, UnknownNamesAreReportedOnceAndReadAsZero) {
    EXPECT_FLOAT_EQ(input.GetAxis("Throttle"), 0.0f);
    EXPECT_FALSE(input.GetButton("Throttle"));
    // Asked again on purpose: the log must still hold a single report, or polling each frame would
    // flood it.
    EXPECT_FLOAT_EQ(input.GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(engine.log().Count("Input axis Throttle is not set up"), 1);
    // Registering makes the name live; queueing an unknown name registers it with a warning.
    input.RegisterAxis({"Throttle", AxisSource::Keys, {"E"}, {"Q"}});
    input.QueueKey("E", true);
    input.QueueButton("Boost", true);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Throttle"), 1.0f);
    EXPECT_TRUE(input.GetButtonDown("Boost"));
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "Input button Boost was not set up"));
    EXPECT_TRUE(Input::IsKnownKey("escape"));
    EXPECT_FALSE(Input::IsKnownKey("Escpae"));
}

TEST(Screen, DefaultsToFullHdAndRefusesEmptySizes) {
    Engine engine;
    Screen& screen = engine.service<Screen>();
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_EQ(screen.height(), 1080);
    EXPECT_FALSE(screen.SetResolution(0, 600));
    // A refused size leaves the previous one in place.
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_TRUE(screen.SetResolution(1440, 1080));
    EXPECT_FLOAT_EQ(screen.aspect(), 1440.0f / 1080.0f);
}

}  // namespace
}  // namespace engine

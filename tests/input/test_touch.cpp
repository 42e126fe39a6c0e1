/*
 * Feeds finger events to the engine's input service and checks what a game would read back. A test
 * queues events, steps one frame through Frame() and then reads the touches, because queued events
 * show up only once the engine has stepped. Touches are read in two ways: GetTouch takes a
 * position in the current list, while Finger searches by finger id. The engine and its input live
 * in the fixture, so each test starts with no fingers down.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct TouchFixture : ::testing::Test {
    Engine engine;
    // Taken from the engine, so it must stay declared after it: members are initialised in
    // declaration order.
    Input& input = engine.service<Input>();
    void Frame() { engine.Step(1.0 / 60.0); }
    // Searches by id because a finger's position in the list shifts when another one leaves. The
    // result is null when that finger is not in the current frame, and the tests look it up anew
    // after each Frame().
    const Touch* Finger(int id) {
        for (auto& t : input.touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST_F(TouchFixture, TwoFingersEachWithTheirOwnPhaseAndDelta) {
    input.QueueTouch(0, {100, 100}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0));

    input.QueueTouch(1, {500, 300}, TouchPhase::Began);
    input.QueueTouch(0, {110, 95}, TouchPhase::Moved);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Moved);
    // From (100, 100) to (110, 95): the delta is the movement since the previous frame.
    EXPECT_EQ(Finger(0)->deltaPosition, glm::vec2(10, -5));
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Began);

    // Two moves in one frame add up; an untouched finger stands still.
    input.QueueTouch(1, {520, 300}, TouchPhase::Moved);
    input.QueueTouch(1, {540, 310}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Finger(0)->deltaPosition, glm::vec2(0));
    // 20 pixels from the first move and 20 from the second in x, 0 and 10 in y.
    EXPECT_EQ(Finger(1)->deltaPosition, glm::vec2(40, 10));
    EXPECT_EQ(Finger(1)->position - Finger(1)->deltaPosition, glm::vec2(500, 300));  // pinch maths

    input.QueueTouch(0, {110, 95}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);
    // A lifted finger stays listed for the frame that reports Ended and leaves on the next, which
    // moves finger 1 to position 0.
    Frame();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}

TEST_F(TouchFixture, ATapWithinOneFrameIsSeenDownThenUp) {
    input.QueueTouch(3, {50, 60}, TouchPhase::Began);
    input.QueueTouch(3, {70, 60}, TouchPhase::Moved);
    input.QueueTouch(3, {70, 60}, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    // A frame shows one phase per finger, so the press is reported alone and the later events
    // wait; otherwise a quick tap would be missed by code looking for Began.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The move and the lift share the next frame: the finger ends where it moved to.
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(20, 0));
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchFixture, FirstFingerActsAsMouseButtonZero) {
    input.QueueTouch(4, {200, 150}, TouchPhase::Began);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(200, 150));
    input.QueueTouch(5, {900, 900}, TouchPhase::Began);  // a second finger does not move the pointer
    input.QueueTouch(4, {250, 150}, TouchPhase::Moved);
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(250, 150));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);  // touch drags feed the look axes through the UI only
    input.QueueTouch(4, {250, 150}, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(TouchFixture, FaultyFingerStreamsAreRepairedAndReported) {
    input.QueueTouch(9, {10, 10}, TouchPhase::Ended);  // never went down
    input.QueueTouch(8, {10, 10}, TouchPhase::Moved);  // taken as down
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 8);
    // The lift of finger 9 makes no touch at all, while the move of finger 8 becomes its press, so
    // one touch remains.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "Touch 9 lifted without going down"));
    EXPECT_EQ(input.GetTouch(5).fingerId, 0);  // out of range: an error, no crash
    EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "GetTouch(5) out of range"));
}

TEST_F(TouchFixture, SingleTouchModeIgnoresExtraFingers) {
    // Set before the events are queued, so the second finger is dropped from the start.
    input.multiTouchEnabled = false;
    input.QueueTouch(0, {1, 1}, TouchPhase::Began);
    input.QueueTouch(1, {2, 2}, TouchPhase::Began);
    Frame();
    EXPECT_EQ(input.touchCount(), 1);
}

}  // namespace
}  // namespace engine

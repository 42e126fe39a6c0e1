/*
 * Runs the camera shake and the mouse look inside a real engine, stepped by hand in frames of 1/60
 * s, and checks the rig's transform after each step. The shake tests turn durations into frame
 * counts and compare the rig with its resting place while shaking, paused and finished. The look
 * test feeds axis values to the input service, where a value stays set until it is changed, and
 * compares the rotation with angles worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "plugins/camerafx/CameraShake.h"
#include "plugins/camerafx/SmoothLook.h"

namespace plugins {
namespace {

using glm::vec3;

constexpr double kFrame = 1.0 / 60.0;

// Moves its object to a fixed place every frame, as a follow camera would, before the shake.
class Placer : public engine::Behaviour {
    ENGINE_TYPE(Placer)
public:
    vec3 at{0.0f};
    void LateUpdate() override { transform()->set_position(at); }
};

// The engine is declared first because the rig's initializer uses it.
struct ShakeTest : ::testing::Test {
    engine::Engine e;
    engine::GameObject* rig = e.CreateGameObject("Rig");
    CameraShake* shake = nullptr;
    void Frame() { e.Step(kFrame); }
};

TEST_F(ShakeTest, StaysInTheWorldXYPlaneWithinThePowerAndEndsAfterItsDuration) {
    struct Case {
        float power;
        float duration;
        // Duration times 60: 0.2 s gives 12 frames, 0.25 s gives 15.
        int frames;  // frames of 1/60 s that shake
        bool followed;
    } cases[] = {
        {0.08f, 0.2f, 12, false},
        {1.5f, 0.5f, 30, false},
        {0.5f, 1.0f / 60.0f, 1, false},
        {0.3f, 0.25f, 15, true},  // a camera another behaviour places every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " duration " << c.duration);
        // A fresh engine for each case, so no shake or placed rig carries over; the fixture's own
        // engine is not used here.
        engine::Engine eng;
        engine::GameObject* g = eng.CreateGameObject("Rig");
        const vec3 rest(2.0f, 3.0f, -4.0f);
        g->transform()->set_position(rest);
        if (c.followed) g->AddComponent<Placer>()->at = rest;
        auto* s = g->AddComponent<CameraShake>();
        eng.Step(kFrame);
        s->Shake(c.power, c.duration);

        float farthest = 0.0f;
        int moved = 0;
        for (int i = 0; i < c.frames; ++i) {
            eng.Step(kFrame);
            const vec3 p = g->transform()->position();
            EXPECT_FLOAT_EQ(p.z, rest.z);
            const float d = glm::length(glm::vec2(p - rest));
            // The small margin absorbs float rounding from adding the offset to the resting place
            // and subtracting it again.
            EXPECT_LE(d, c.power * 1.0001f);
            farthest = std::max(farthest, d);
            if (d > 0.0f) ++moved;
        }
        // With a single frame this asks for 0 moves, so that case cannot fail by chance.
        EXPECT_GE(moved, c.frames - 1);  // a random point may land on the centre, but not every time
        // Guards against a shake far weaker than asked: power 0.08 must pass 0.024 at least once
        // in 12 frames. One frame is too few to expect that.
        if (c.frames >= 10) {
            EXPECT_GT(farthest, c.power * 0.3f);
        }
        // Still shaking after the last counted frame; the rig is put back on the step after it.
        EXPECT_TRUE(s->shaking());

        eng.Step(kFrame);
        EXPECT_FALSE(s->shaking());
        // Compared exactly, so even a rounding residue left by the shake would fail.
        EXPECT_EQ(g->transform()->position(), rest);
        for (int i = 0; i < 10; ++i) eng.Step(kFrame);
        EXPECT_EQ(g->transform()->position(), rest);
    }
}

TEST_F(ShakeTest, PausedFramesHoldStillAndANewShakeReplacesTheOld) {
    rig->transform()->set_position({1, 1, 1});
    shake = rig->AddComponent<CameraShake>();
    Frame();
    shake->Shake(0.5f, 0.1f);
    Frame();
    const vec3 shaken = rig->transform()->position();
    e.time().set_timeScale(0.0);
    for (int i = 0; i < 5; ++i) Frame();
    // At time scale 0 the rig keeps the offset it had; it neither picks a new one nor returns to
    // rest.
    EXPECT_EQ(rig->transform()->position(), shaken);
    e.time().set_timeScale(1.0);

    // The first shake lasts 6 frames and has used one, so it is still running when this one
    // starts.
    shake->Shake(0.2f, 0.05f);  // three frames from now
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_LE(glm::length(rig->transform()->position() - vec3(1, 1, 1)), 0.2f * 1.0001f);
    }
    Frame();
    // The resting place is still (1, 1, 1), not the displaced position the rig had when the second
    // shake began.
    EXPECT_EQ(rig->transform()->position(), vec3(1, 1, 1));
}

TEST(SmoothLook, TurnsFromTheLookAxesWithinThePitchLimitsAndResetRebases) {
    engine::Engine e;
    auto& input = e.service<engine::Input>();
    engine::GameObject* rig = e.CreateGameObject("Rig");
    rig->transform()->set_rotation(engine::math::Euler(0, 90, 0));
    auto* look = rig->AddComponent<SmoothLook>();
    // No smoothing, so each frame's turn shows in full and the angles can be worked out exactly.
    look->smoothTime = 0.0f;
    look->sensitivityX = look->sensitivityY = 2.0f;
    look->minimumPitch = -30.0f;
    look->maximumPitch = 40.0f;
    e.Step(kFrame);

    input.SetAxis("Mouse X", 5.0f);  // 10 degrees a frame to the right
    e.Step(kFrame);
    e.Step(kFrame);
    // Two frames of 5 * 2 degrees on top of the starting 90.
    EXPECT_NEAR(rig->transform()->eulerAngles().y, 110.0f, 1e-3f);
    input.SetAxis("Mouse X", 0.0f);
    input.SetAxis("Mouse Y", 50.0f);  // far up: held at the limit
    e.Step(kFrame);
    // Looking up is negative pitch: 50 * 2 asks for 100 degrees up, and the minimum stops it at
    // -30.
    EXPECT_FLOAT_EQ(look->pitch(), -30.0f);
    EXPECT_NEAR(engine::math::Angle(rig->transform()->rotation(), engine::math::Euler(-30, 110, 0)), 0.0f, 1e-2f);
    input.SetAxis("Mouse Y", -100.0f);
    e.Step(kFrame);
    // From -30, 200 degrees down would give 170; the maximum holds it at 40.
    EXPECT_FLOAT_EQ(look->pitch(), 40.0f);
    input.SetAxis("Mouse Y", 0.0f);

    // Re-based on where the rig looks now: no jump, and the angles start again from 0.
    rig->transform()->set_rotation(engine::math::Euler(20, 200, 0));
    look->Reset();
    EXPECT_EQ(look->yaw(), 0.0f);
    EXPECT_EQ(look->pitch(), 0.0f);
    // Both axes are 0 by now, so any turn in this step could only come from the re-basing.
    e.Step(kFrame);
    EXPECT_NEAR(engine::math::Angle(rig->transform()->rotation(), engine::math::Euler(20, 200, 0)), 0.0f, 1e-2f);

    // Disabled, it leaves the rig alone.
    look->set_enabled(false);
    input.SetAxis("Mouse X", 5.0f);
    e.Step(kFrame);
    EXPECT_NEAR(engine::math::Angle(rig->transform()->rotation(), engine::math::Euler(20, 200, 0)), 0.0f, 1e-2f);
}

}  // namespace
}  // namespace plugins

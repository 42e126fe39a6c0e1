// The scene decorations: fans, sky, scrolling textures, flashing colours, rotators, markers.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/ChangeColor.h"
#include "game/actors/Drawgismoz.h"
#include "game/actors/LombFans.h"
#include "game/actors/ObjectRotator.h"
#include "game/actors/RotateSkyBox.h"
#include "game/actors/TextureRotation.h"

namespace {

// Runs scene decorations for a set time and compares the transform or material they change with a
// value worked out from the elapsed seconds. Scene owns an engine and creates named objects in it.
// The fixture inherits a Scene, which the single-run tests use directly, while the tests that loop
// over cases build a new Scene per case so that time and objects start afresh.
struct Scene {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    Scene() { e->log().set_echo(false); }
    engine::GameObject* Thing(const std::string& name) { return e->CreateGameObject(name); }
    // The angle the object has turned about its own z axis since it stood at `start`, degrees.
    static float Roll(engine::Transform* t, const glm::quat& start) {
        // Undoing `start` first leaves only the turn made since, and the turned x axis then gives
        // its angle through atan2. The result lies between -180 and 180, so a turn of 200 degrees
        // would read as -160.
        const glm::vec3 right = glm::inverse(start) * t->localRotation() * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(right.y, right.x));
    }
};

struct Decorations : ::testing::Test, Scene {};

TEST_F(Decorations, FanTurnsAboutItsOwnZAtItsSpeedWhateverTheFrameRate) {
    // Four seconds are 240, 96 and 40 frames at these steps, and each must end at 4 * 5 = 20
    // degrees.
    for (double dt : {1.0 / 60.0, 1.0 / 24.0, 0.1}) {
        Scene d;
        engine::GameObject* fan = d.Thing("Fan");
        // With the fan facing +X its own z differs from the world's, so a turn about the world's z
        // would swing the forward vector and fail the check below.
        fan->transform()->set_localRotation(engine::math::Euler(0, 90, 0));  // facing +X
        fan->AddComponent<game::LombFans>();
        d.e->Advance(4.0, dt);
        const glm::vec3 f = fan->transform()->forward();
        EXPECT_NEAR(f.x, 1.0f, 1e-5f);  // still facing where it did: it only spins
        EXPECT_NEAR(Scene::Roll(fan->transform(), engine::math::Euler(0, 90, 0)), 20.0f, 0.05f) << dt;  // 5 degrees a second
    }
}

TEST_F(Decorations, SkyRotationIsSecondsTimesSpeedAndKeepsGrowing) {
    auto sky = std::make_shared<engine::Material>("Sky", "Skybox");
    auto* r = Thing("Sky")->AddComponent<game::RotateSkyBox>();
    r->myMatSky = sky;
    e->Advance(90.0);
    EXPECT_NEAR(sky->GetFloat("_Rotation"), 90.0f, 0.05f);
    e->Advance(300.0);
    // 390 and not 30: the angle is not wrapped at 360.
    EXPECT_NEAR(sky->GetFloat("_Rotation"), 390.0f, 0.05f);
    // Paused, the sky stands still.
    e->time().set_timeScale(0.0);
    e->Advance(10.0);
    EXPECT_NEAR(sky->GetFloat("_Rotation"), 390.0f, 0.05f);
    // A new speed applies to all the time so far, not just from now on: at about 390 s the angle
    // jumps to about 780.
    r->speed = 2.0f;  // the speed scales the whole time
    e->time().set_timeScale(1.0);
    e->StepFrames(1);
    EXPECT_NEAR(sky->GetFloat("_Rotation"), 2.0f * float(e->time().time()), 0.05f);
}

TEST_F(Decorations, TextureScrollsItsOwnMaterialOnly) {
    auto shared = std::make_shared<engine::Material>("Water");
    engine::GameObject* a = Thing("Scroller");
    a->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(shared);
    auto* scroll = a->AddComponent<game::TextureRotation>();
    engine::GameObject* b = Thing("Still");
    b->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(shared);
    e->Advance(4.0);
    EXPECT_NEAR(scroll->offsetX, 2.0f, 0.01f);
    EXPECT_NEAR(scroll->offsetY, 2.0f, 0.01f);
    // material() gives this renderer's own copy, where the scroll of half a unit a second shows.
    // The shared material, which the second object still uses, has to stay at zero.
    const glm::vec2 own = a->GetComponent<engine::MeshRenderer>()->material()->mainTextureOffset;
    EXPECT_NEAR(own.x, 2.0f, 0.01f);
    EXPECT_NEAR(own.y, 2.0f, 0.01f);
    EXPECT_EQ(shared->mainTextureOffset, glm::vec2(0.0f));
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTextureOffset, glm::vec2(0.0f));
}

TEST_F(Decorations, ColourChangesEveryPhysicsStepOpaque) {
    engine::GameObject* lamp = Thing("Lamp");
    lamp->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(std::make_shared<engine::Material>("Lamp"));
    lamp->AddComponent<game::ChangeColor>();
    std::vector<glm::vec4> seen;
    for (int i = 0; i < 10; ++i) {
        e->Advance(0.02);
        seen.push_back(lamp->GetComponent<engine::MeshRenderer>()->material()->color);
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].a, 1.0f);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(seen[i][c], 0.0f);
            EXPECT_LE(seen[i][c], 1.0f);
        }
        if (i > 0) {
            // Equal neighbours would mean that 0.02 s had passed without a new colour.
            EXPECT_NE(seen[i], seen[i - 1]) << i;
        }
    }
}

TEST_F(Decorations, RotatorKeepsTheOtherAnglesAndWrapsAtAWholeTurn) {
    struct Case {
        game::Axis axis;
        float speed;
        double seconds;
        glm::vec3 expected;  // local Euler angles read back, 0..360
        float degree;        // its own count
    };
    // Speed times seconds gives the count: 90 * 3 = 270, and 90 * 4 = 360 wraps to 0. A negative
    // speed keeps a negative count, -270, though the angle reads back as 90. The 10 degrees about
    // x must survive in each case.
    const Case cases[] = {
        {game::Axis::Y, 90.0f, 3.0, {10, 270, 0}, 270.0f},
        {game::Axis::Y, 90.0f, 4.0, {10, 0, 0}, 0.0f},
        {game::Axis::Y, -90.0f, 3.0, {10, 90, 0}, -270.0f},
        {game::Axis::Z, 45.0f, 2.0, {10, 0, 90}, 90.0f},
    };
    for (const Case& c : cases) {
        Scene d;
        engine::GameObject* g = d.Thing("Sign");
        g->transform()->set_localEulerAngles({10, 0, 0});
        auto* rot = g->AddComponent<game::ObjectRotator>();
        rot->RotateAxis = c.axis;
        rot->RotarSpeed = c.speed;
        d.e->Advance(c.seconds);
        EXPECT_LT(glm::distance(rot->OriginalRotate, glm::vec3(10, 0, 0)), 1e-4f);
        // 240 steps of 1.5 degrees in 32-bit floats land a hair either side of a whole turn.
        const float wrapped = std::fmod(rot->rotateDegree + 360.0f, 360.0f);
        // A count of 359.999 is as good as 0 but fails the plain comparison, so the case that
        // expects 0 also accepts a wrapped value within 0.01 of 360.
        EXPECT_TRUE(std::abs(rot->rotateDegree - c.degree) < 0.01f ||
                    (c.degree == 0.0f && std::abs(wrapped - 360.0f) < 0.01f))
            << rot->rotateDegree;
        const glm::quat want = engine::math::Euler(c.expected);
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product above 0.99999 allows about half a degree of error.
        EXPECT_GT(std::abs(glm::dot(g->transform()->localRotation(), want)), 0.99999f) << c.seconds;
    }
}

TEST_F(Decorations, MarkerDoesNothingAtRunTime) {
    engine::GameObject* g = Thing("Waypoint");
    g->transform()->set_position({1, 2, 3});
    g->AddComponent<game::Drawgismoz>();
    e->Advance(1.0);
    EXPECT_EQ(g->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(game::Drawgismoz::kRadius, 0.25f);
}

}  // namespace

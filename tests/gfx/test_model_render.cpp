// The game's models drawn by the windowed renderer, from three sides and in some of their
// clips: each loads without a complaint, fills a good part of the view and is lit.
// With IRONFOLD_MODEL_SHOTS=DIR set, every view is also saved there as a PNG to look at.
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "GfxFixture.h"
#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Models.h"
#include "engine/render/RenderWorld.h"

namespace gfxtest {
namespace {

using engine::GameObject;

// One row of the table below: what to show and how to frame it. When clip is null, seconds is
// never read and no time is stepped before the picture.
struct View {
    const char* model;
    const char* clip;  // played for `seconds` before the picture, or none
    float seconds;
    float distance;
    float height;  // of the point looked at
};

class ModelRender : public GfxTest {
protected:
    // The camera stands on a circle round the origin, where the model is expected, and looks at
    // the point height above it. The sun's heading is offset from the same yaw, so the angle
    // between light and view is equal in each picture.
    GameObject* Stage(float yaw, float distance, float height) {
        GameObject* cam = engine->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        const float r = glm::radians(yaw);
        // For yaw 270, distance 4 and height 1 this gives about (-4, 2.4, 0): the camera is 1.4
        // above the point it looks at.
        cam->transform()->set_position({std::sin(r) * distance, height + distance * 0.35f, std::cos(r) * distance});
        cam->transform()->LookAt({0, height, 0});
        auto* c = cam->AddComponent<engine::Camera>();
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        // Background below matches this colour as bytes (0.2 * 255 = 51, 0.22 * 255 is about 56,
        // 0.26 * 255 about 66), so change both together.
        c->backgroundColor = {0.2f, 0.22f, 0.26f, 1};
        c->fieldOfView = 40;
        engine->service<engine::RenderWorld>().ambientLight = {0.45f, 0.45f, 0.5f, 1};
        GameObject* sun = engine->CreateGameObject("Sun");
        sun->transform()->set_eulerAngles({45, yaw + 30, 0});
        sun->AddComponent<engine::Light>();
        return cam;
    }
};

bool Background(glm::ivec3 c) { return std::abs(c.r - 51) < 3 && std::abs(c.g - 56) < 3 && std::abs(c.b - 66) < 3; }
// The backdrop's channels add up to 173, well over 60, so it has to be excluded by name or an
// empty view would count as lit.
bool Lit(glm::ivec3 c) { return !Background(c) && c.r + c.g + c.b > 60; }

TEST_F(ModelRender, EveryModelShowsLitFacesFromEverySide) {
    const View views[] = {
        {"robot_1", "Idle", 0.5f, 4, 1.0f},       {"robot_2", "Walk", 0.3f, 4, 1.0f},
        {"robot_3", "Aim", 0.2f, 4, 1.0f},        {"transform_1", "Reverse", 1.0f, 6, 0.7f},
        {"transform_2", "Car", 0.1f, 6, 0.6f},    {"car_3", nullptr, 0, 6, 0.6f},
        {"car_body", nullptr, 0, 6, 0.4f},        {"enemy_robot", "Shoot", 0.2f, 4, 1.0f},
        {"enemy_robot", "Death", 1.6f, 4, 0.4f},  {"enemy_car", nullptr, 0, 7, 0.8f},
        {"flying_car", "Hover", 0.5f, 6, 0.2f},
    };
    const char* shots = std::getenv("IRONFOLD_MODEL_SHOTS");
    for (const View& v : views) {
        for (float yaw : {20.0f, 160.0f, 270.0f}) {
            SCOPED_TRACE(std::string(v.model) + " from " + std::to_string(int(yaw)));
            // The fixture has already set up once, so tear down first. A fresh engine keeps the
            // last view's camera, sun, model and log entries out of this one.
            TearDown();
            SetUp();
            Stage(yaw, v.distance, v.height);
            GameObject* model = engine->service<engine::Models>().Instantiate(v.model);
            ASSERT_TRUE(model);
            if (v.clip) {
                auto* anim = model->AddComponent<engine::Animation>();
                engine->service<engine::Models>().Load(v.model)->AddClipsTo(*anim);
                ASSERT_TRUE(anim->Play(v.clip));
                // The clip advances in steps of 0.05 s, so 1.6 s takes about 32 of them.
                for (float t = 0; t < v.seconds; t += 0.05f) engine->Step(0.05);
            }
            const Picture p = Frame();
            int lit = 0, background = 0;
            p.Centroid(&Lit, &lit);
            p.Centroid(&Background, &background);
            const int total = p.size.x * p.size.y;
            // Pixels that are neither backdrop nor brighter than the limit count towards neither
            // total.
            EXPECT_GT(lit, total / 20);
            EXPECT_GT(background, total / 5) << "the whole model is in view";
            EXPECT_FALSE(engine->log().Contains(engine::LogLevel::Error, ""));
            for (auto& line : engine->log().entries())
                // Footstep events have no listener here; the robot's controller takes them in the game.
                EXPECT_TRUE(line.level == engine::LogLevel::Info || line.text.find("has no receiver") != std::string::npos)
                    << line.text;
            // The expectations above don't end the test when they fail, so a failing view is still
            // saved.
            if (shots) {
                std::filesystem::create_directories(shots);
                // Gives robot_1-Idle-20.png, or car_3-20.png without a clip; the clip keeps the
                // two enemy_robot rows apart.
                const std::string path = std::string(shots) + "/" + v.model + (v.clip ? std::string("-") + v.clip : "") +
                                         "-" + std::to_string(int(yaw)) + ".png";
                stbi_write_png(path.c_str(), p.size.x, p.size.y, 3, p.rgb.data(), p.size.x * 3);
            }
        }
    }
}

}  // namespace
}  // namespace gfxtest

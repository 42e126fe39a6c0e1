// Combat effects and the scene's look in the window: a dusk street with fog, a turning sky, a
// model, an explosion and a burning wreck. The blast glows and then is gone; the smoke covers
// what is behind it; the fog takes the far end of the street.
// With IRONFOLD_EFFECT_SHOTS=DIR set, each picture is also saved there as a PNG to look at.
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "GfxFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/RenderWorld.h"
#include "plugins/effects/Effects.h"

namespace gfxtest {
namespace {

using engine::GameObject;

class EffectsRender : public GfxTest {
protected:
    GameObject* Block(glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
        GameObject* g = engine->CreateGameObject("Block");
        g->transform()->set_position(at);
        auto* f = g->AddComponent<engine::MeshFilter>();
        f->shape = engine::MeshShape::Box;
        f->size = size;
        auto m = std::make_shared<engine::Material>("m");
        m->color = colour;
        g->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
        return g;
    }
    void Street() {
        auto& world = engine->service<engine::RenderWorld>();
        engine::SkyLook dusk;
        dusk.top = {0.16f, 0.2f, 0.42f};
        dusk.horizon = {0.92f, 0.55f, 0.38f};
        dusk.clouds = 0.45f;
        dusk.cloudColor = {1.0f, 0.75f, 0.65f};
        world.skybox = engine::MakeSkyMaterial(dusk);
        world.ambientLight = {0.32f, 0.28f, 0.34f, 1.0f};
        world.fog = engine::Fog::Linear({0.8f, 0.55f, 0.45f}, 25.0f, 140.0f);
        GameObject* sun = engine->CreateGameObject("Sun");
        sun->transform()->set_eulerAngles({25, 20, 0});  // low, behind the camera
        auto* light = sun->AddComponent<engine::Light>();
        light->color = {1.0f, 0.8f, 0.6f, 1.0f};

        GameObject* cam = engine->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform()->set_position({0, 4, -16});
        cam->transform()->LookAt({0, 2.5f, 10});
        cam->AddComponent<engine::Camera>()->farClipPlane = 500;

        Block({0, -0.5f, 60}, {40, 1, 200}, {0.3f, 0.3f, 0.32f, 1});
        for (int i = 0; i < 8; ++i) {
            const float z = 5.0f + i * 18.0f;
            Block({-11, 5, z}, {8, 10 + 2.0f * (i % 3), 12}, {0.55f, 0.5f, 0.46f, 1});
            Block({11, 6, z + 6}, {8, 12 - 2.0f * (i % 2), 12}, {0.45f, 0.5f, 0.55f, 1});
        }
        GameObject* robot = engine->service<engine::Models>().Instantiate("enemy_robot");
        if (robot) robot->transform()->set_position({-3.5f, 0, 2});
    }
    void Save(const Picture& p, const char* name) {
        if (const char* dir = std::getenv("IRONFOLD_EFFECT_SHOTS")) {
            std::filesystem::create_directories(dir);
            const std::string path = std::string(dir) + "/" + name + ".png";
            stbi_write_png(path.c_str(), p.size.x, p.size.y, 3, p.rgb.data(), p.size.x * 3);
        }
    }
};

bool Blazing(glm::ivec3 c) { return c.r > 235 && c.g > 150 && c.b < 200; }

TEST_F(EffectsRender, TheBlastGlowsThenGoesAndTheWrecksSmokeCoversWhatIsBehindIt) {
    Street();
    Picture before = Frame();
    Save(before, "street");
    int blazing = 0;
    before.Centroid(&Blazing, &blazing);
    EXPECT_EQ(blazing, 0);
    // The far end of the street lies in the fog: its colour is the fog's, whatever the walls are.
    const glm::ivec3 far = before.At(kWidth / 2, kHeight / 2 + 6);
    EXPECT_NEAR(far.r, 204, 30);
    EXPECT_NEAR(far.g, 140, 30);

    auto& fx = effects::Effects::For(*engine);
    fx.Explosion({1, 1, 6});
    for (int i = 0; i < 6; ++i) Frame();
    Picture blast = Frame();
    Save(blast, "explosion");
    blast.Centroid(&Blazing, &blazing);
    EXPECT_GT(blazing, kWidth * kHeight / 400);  // a blast some 5 m across, 22 m away

    engine->Advance(effects::Effects::kExplosionSeconds);
    Picture after = Frame();
    after.Centroid(&Blazing, &blazing);
    EXPECT_EQ(blazing, 0);

    GameObject* wreck = Block({4, 0.6f, 4}, {2, 1.2f, 4}, {0.12f, 0.1f, 0.1f, 1});
    fx.Smoke(wreck, {0, 1, 0}, 1.2f);
    fx.Impact({-7, 2, 1}, {1, 0, 0});
    engine->Advance(2.5);
    Picture smoke = Frame();
    Save(smoke, "smoke");
    // Above the wreck, against the buildings and sky, the smoke darkens the picture.
    int darker = 0, pixels = 0;
    for (int y = kHeight / 2; y < kHeight - 10; ++y)
        for (int x = kWidth / 2 + 5; x < kWidth / 2 + 60; ++x) {
            ++pixels;
            const glm::ivec3 a = after.At(x, y), b = smoke.At(x, y);
            if (b.r + b.g + b.b + 30 < a.r + a.g + a.b) ++darker;
        }
    EXPECT_GT(darker, pixels / 20);
}

}  // namespace
}  // namespace gfxtest

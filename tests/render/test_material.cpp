/*
 * Checks materials, renderers and the world's render settings as plain data; nothing is drawn.
 * Materials are held by shared pointers, so the renderer test looks at which object a change lands
 * on. The scene test follows the engine's one RenderWorld, which a scene's builder fills in and
 * the next load sets back. The fog cases compare visibility with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine {
namespace {

TEST(Material, NamedPropertiesAndTheMainAliases) {
    Material sky("Sky", "Skybox/Cubemap");
    EXPECT_FALSE(sky.HasProperty("_Rotation"));
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 0.0f);
    sky.SetFloat("_Rotation", 42.5f);
    EXPECT_TRUE(sky.HasProperty("_Rotation"));
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 42.5f);

    // _Color and the color field are one value, while _Tint is kept under its own name. A missing
    // colour is zero in alpha as well.
    sky.SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(sky.color, glm::vec4(1, 0, 0, 1));
    sky.SetColor("_Tint", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(sky.GetColor("_Tint"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(sky.GetColor("_Missing"), glm::vec4(0));

    sky.SetTexture("_MainTex", "road");
    EXPECT_EQ(sky.mainTexture, "road");
    sky.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    EXPECT_EQ(sky.mainTextureOffset, glm::vec2(0.25f, 0.5f));
    EXPECT_TRUE(sky.HasProperty("_MainTex"));
}

TEST(Renderer, OwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
    Engine engine;
    auto road = std::make_shared<Material>("Road");
    auto* a = engine.CreateGameObject("RoadA")->AddComponent<MeshRenderer>();
    auto* b = engine.CreateGameObject("RoadB")->AddComponent<MeshRenderer>();
    a->set_sharedMaterial(road);
    b->set_sharedMaterial(road);

    // The first call copies the shared material for this renderer. Moving the texture on the copy
    // must not show on road, which RoadB still uses.
    std::shared_ptr<Material> own = a->material();
    own->mainTextureOffset = {0.5f, 0.5f};  // a scrolling texture
    EXPECT_EQ(a->material(), own);          // the same copy every time
    EXPECT_EQ(road->mainTextureOffset, glm::vec2(0));
    EXPECT_EQ(b->sharedMaterial(), road);
    EXPECT_EQ(own->name, "Road");

    // Assigning an own material keeps it unshared; a renderer without one gets an empty one.
    auto mine = std::make_shared<Material>("Mine");
    b->set_material(mine);
    EXPECT_EQ(b->material(), mine);
    auto* bare = engine.CreateGameObject("Bare")->AddComponent<MeshRenderer>();
    EXPECT_NE(bare->material(), nullptr);
    EXPECT_EQ(bare->materials().size(), 1u);
}

TEST(RenderWorld, KeepsTheSkyMaterialAndLightsAreData) {
    Engine engine;
    auto& world = engine.service<RenderWorld>();
    world.skybox = std::make_shared<Material>("Sky");
    world.skybox->SetFloat("_Rotation", 10);
    EXPECT_FLOAT_EQ(engine.service<RenderWorld>().skybox->GetFloat("_Rotation"), 10);
    GameObject* sun = engine.CreateGameObject("Sun");
    // A pitch of 90 turns forward from (0, 0, 1) to (0, -1, 0).
    sun->transform()->set_eulerAngles({90, 0, 0});
    auto* light = sun->AddComponent<Light>();
    EXPECT_EQ(light->type, LightType::Directional);
    EXPECT_NEAR(light->transform()->forward().y, -1.0f, 1e-5);  // shining straight down
}

TEST(RenderWorld, FogLeavesTheSurfaceColourByDistance) {
    struct Case {
        const char* name;
        Fog fog;
        float distance, visibility;
    };
    const glm::vec3 grey(0.5f);
    // Visibility 1 leaves the surface as it is, 0 is fog alone. Linear falls from start to end:
    // (120 - 70) / (120 - 20) = 0.5, held to 0..1. Exponential is exp(-0.02 * 50) = exp(-1), and
    // squared exp(-(0.02 * 100)^2) = exp(-4). A distance of -5 taken as it is would give exp(0.1),
    // above 1. Equal start and end leave no span to divide by and must still give a number.
    const Case cases[] = {
        {"off", Fog{}, 1000.0f, 1.0f},
        {"linear, before start", Fog::Linear(grey, 20, 120), 10.0f, 1.0f},
        {"linear, half way", Fog::Linear(grey, 20, 120), 70.0f, 0.5f},
        {"linear, past end", Fog::Linear(grey, 20, 120), 500.0f, 0.0f},
        {"linear, start and end equal", Fog::Linear(grey, 50, 50), 60.0f, 0.0f},
        {"exponential", Fog::Exponential(grey, 0.02f), 50.0f, std::exp(-1.0f)},
        {"exponential squared", Fog::Exponential(grey, 0.02f, true), 100.0f, std::exp(-4.0f)},
        {"behind the camera counts as at it", Fog::Exponential(grey, 0.02f), -5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.fog.Visibility(c.distance), c.visibility, 1e-5f);
    }
}

TEST(RenderWorld, ASceneLooksAsItsOwnBuilderSetsItAndTheNextStartsFromTheDefaults) {
    Engine engine;
    engine.log().set_echo(false);
    // This builder sets nothing, so what the world holds after its load are the defaults.
    engine.scenes().Register("MainMenu", [](Engine&) {});
    engine.scenes().Register("GamePlay", [](Engine& e) {
        auto& w = e.service<RenderWorld>();
        SkyLook night;
        night.stars = 0.8f;
        night.clouds = 2.0f;  // more than overcast is overcast
        w.skybox = MakeSkyMaterial(night);
        w.fog = Fog::Exponential({0.1f, 0.1f, 0.2f}, 0.01f);
        w.ambientLight = {0.1f, 0.1f, 0.2f, 1.0f};
    });
    // Held across both loads, so the reset has to happen in this object and not in a new one.
    auto& world = engine.service<RenderWorld>();
    engine.scenes().LoadScene("GamePlay");
    engine.Step(1.0 / 60);
    ASSERT_NE(world.skybox, nullptr);
    EXPECT_EQ(world.skybox->shader, "Skybox/Procedural");
    EXPECT_FLOAT_EQ(world.skybox->GetFloat("_Stars"), 0.8f);
    EXPECT_FLOAT_EQ(world.skybox->GetFloat("_CloudCover"), 1.0f);
    // Present though the builder did not set it: MakeSkyMaterial adds it.
    EXPECT_TRUE(world.skybox->HasProperty("_Rotation"));
    EXPECT_EQ(world.fog.mode, FogMode::Exponential);

    engine.scenes().LoadScene("MainMenu");
    engine.Step(1.0 / 60);
    EXPECT_EQ(world.skybox, nullptr);
    EXPECT_EQ(world.fog.mode, FogMode::Off);
    EXPECT_EQ(world.ambientLight, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
}

}  // namespace
}  // namespace engine

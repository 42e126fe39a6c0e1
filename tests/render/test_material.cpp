#include <gtest/gtest.h>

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
    sun->transform()->set_eulerAngles({90, 0, 0});
    auto* light = sun->AddComponent<Light>();
    EXPECT_EQ(light->type, LightType::Directional);
    EXPECT_NEAR(light->transform()->forward().y, -1.0f, 1e-5);  // shining straight down
}

}  // namespace
}  // namespace engine

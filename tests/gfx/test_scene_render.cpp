// The 3D renderer against the camera model: where a point is drawn is where the camera says it
// is on the screen; faces, lights, culling, the sky and particles draw as the scene describes.
#include <stb_image_write.h>

#include <cmath>
#include <filesystem>

#include "GfxFixture.h"
#include "engine/app/windowed/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "tests/support/TempDir.h"

namespace gfxtest {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::MeshShape;

bool IsRed(glm::ivec3 c) { return c.r > 150 && c.g < 80 && c.b < 80; }

class SceneRender : public GfxTest {
protected:
    Camera* MakeCamera(glm::vec3 position, glm::vec3 euler) {
        GameObject* g = engine->CreateGameObject("Camera");
        g->tag = "MainCamera";
        g->transform()->set_position(position);
        g->transform()->set_eulerAngles(euler);
        auto* c = g->AddComponent<Camera>();
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        return c;
    }
    GameObject* Shape(MeshShape shape, glm::vec3 position, glm::vec3 size, glm::vec4 color,
                      const char* shader = "Unlit/Color") {
        GameObject* g = engine->CreateGameObject("Shape");
        g->transform()->set_position(position);
        auto* f = g->AddComponent<engine::MeshFilter>();
        f->shape = shape;
        f->size = size;
        auto* r = g->AddComponent<engine::MeshRenderer>();
        auto m = std::make_shared<engine::Material>("m", shader);
        m->color = color;
        r->set_sharedMaterial(m);
        return g;
    }
};

TEST_F(SceneRender, PointsAreDrawnWhereTheCameraModelPutsThemOnTheScreen) {
    struct Case {
        const char* name;
        bool orthographic;
        glm::vec4 rect;
        glm::vec3 position, euler;
        glm::vec3 point;
    };
    const Case cases[] = {
        {"perspective, straight ahead", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {1.5f, -0.8f, 0}},
        {"perspective, turned and pitched", false, {0, 0, 1, 1}, {3, 4, -6}, {25, -20, 0}, {0.5f, 0.2f, 2}},
        {"perspective, rolled, in a sub-rectangle",
         false,
         {0.25f, 0.1f, 0.6f, 0.7f},
         {0, 1, -8},
         {5, 10, 30},
         {1, 1.5f, 1}},
        {"orthographic", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 15, 0}, {2, -1.5f, 3}},
        {"orthographic, in a sub-rectangle", true, {0.5f, 0.5f, 0.5f, 0.5f}, {2, 2, -10}, {10, 0, 0}, {3.5f, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 4;
        cam->rect = c.rect;
        Shape(MeshShape::Sphere, c.point, glm::vec3(0.12f), {1, 0, 0, 1});
        Picture p = Frame();
        int n = 0;
        const glm::vec2 drawn = p.Centroid(IsRed, &n);
        const glm::vec3 model = cam->WorldToScreenPoint(c.point);
        ASSERT_GT(n, 0);
        EXPECT_NEAR(drawn.x, model.x, 1.0f);
        EXPECT_NEAR(drawn.y, model.y, 1.0f);
        // And back: the ray through the drawn point passes by the point.
        const engine::Ray ray = cam->ScreenPointToRay(drawn);
        const glm::vec3 toPoint = c.point - ray.origin;
        const float miss = glm::length(toPoint - ray.direction * glm::dot(toPoint, ray.direction));
        EXPECT_LT(miss, 0.05f);
    }
}

TEST_F(SceneRender, OnlyTheCamerasRectangleIsClearedAndTheRestIsBlack) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->rect = {0.5f, 0, 0.5f, 1};
    cam->backgroundColor = {0, 0, 1, 1};
    Picture p = Frame();
    EXPECT_EQ(p.At(10, 100), glm::ivec3(0, 0, 0));
    EXPECT_EQ(p.At(kWidth - 10, 100), glm::ivec3(0, 0, 255));
}

TEST_F(SceneRender, LitFacesFaceTheirNormalsAndTakeTheLightFromItsDirection) {
    MakeCamera({0, 5, 0}, {90, 0, 0});  // looking straight down
    auto* sun = engine->CreateGameObject("Sun");
    sun->transform()->set_eulerAngles({90, 0, 0});  // shining down
    auto* light = sun->AddComponent<engine::Light>();
    engine->service<engine::RenderWorld>().ambientLight = {0.1f, 0.1f, 0.1f, 1};
    // A plane faces up: seen from above it is drawn, lit by the sun.
    GameObject* plane = Shape(MeshShape::Plane, {0, 0, 0}, {20, 1, 20}, {1, 1, 1, 1}, "Standard");
    plane->GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetFloat("_Glossiness", 0);
    Picture lit = Frame();
    const glm::ivec3 centre = lit.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200);

    // The same light from below leaves only the ambient light.
    sun->transform()->set_eulerAngles({-90, 0, 0});
    const glm::ivec3 dark = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(dark.r, 26, 3);

    // Mirrored by a negative scale it still faces up.
    sun->transform()->set_eulerAngles({90, 0, 0});
    plane->transform()->set_localScale({-1, 1, 1});
    EXPECT_GT(Frame().At(kWidth / 2, kHeight / 2).r, 200);

    // Turned over, the plane shows its back to the camera and is not drawn.
    plane->transform()->set_localScale({1, 1, 1});
    plane->transform()->set_eulerAngles({180, 0, 0});
    EXPECT_EQ(Frame().At(kWidth / 2, kHeight / 2), glm::ivec3(0, 0, 0));
    light->intensity = 0;
}

TEST_F(SceneRender, ObjectsOutsideTheViewOrLayersAreSkippedAndLikeObjectsShareADrawCall) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    for (int i = 0; i < 10; ++i) Shape(MeshShape::Box, {float(i) - 4.5f, 0, 0}, glm::vec3(0.5f), {1, 0, 0, 1});
    // Same material object: the boxes above each have their own material, so share one here.
    auto shared = std::make_shared<engine::Material>("shared", "Unlit/Color");
    for (int i = 0; i < 10; ++i) {
        GameObject* g =
            Shape(MeshShape::Box, {float(i) - 4.5f, 2, 0}, glm::vec3(0.3f + 0.05f * float(i)), {0, 1, 0, 1});
        g->GetComponent<engine::MeshRenderer>()->set_sharedMaterial(shared);
    }
    GameObject* behind = Shape(MeshShape::Box, {0, 0, -20}, glm::vec3(1), {1, 1, 1, 1});
    GameObject* hidden = Shape(MeshShape::Box, {0, -2, 0}, glm::vec3(1), {0, 0, 1, 1});
    hidden->layer = 9;
    cam->cullingMask = ~(1u << 9);
    Frame();
    const engine::gfx::SceneStats& s = renderer->sceneStats();
    EXPECT_EQ(s.objects, 20);
    EXPECT_EQ(s.culled, 1);          // the box behind the camera
    EXPECT_EQ(s.drawCalls, 10 + 1);  // ten materials, and the shared one once for ten boxes of any size
    (void)behind;
}

TEST_F(SceneRender, GroundDrawnAfterWhatStandsOnItIsShadedOnlyWhereItShows) {
    if (window->gles()) GTEST_SKIP() << "pixel counting needs desktop GL";
    // From a little above a wide ground, a wall ahead: the ground's nearest point is under the
    // camera, so nearest first it goes before the wall, and the wall is shaded over it.
    MakeCamera({0, 2, -10}, {12, 0, 0});
    GameObject* ground = Shape(MeshShape::Plane, {0, 0, 0}, {200, 1, 200}, {0, 1, 0, 1});
    Shape(MeshShape::Box, {0, 2, 0}, {8, 4, 1}, {1, 0, 0, 1});
    auto& paint = *ground->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    renderer->set_countPixels(true);
    for (int order : {0, 1}) {
        SCOPED_TRACE(order);
        paint.drawOrder = order;
        const Picture frame = Frame();
        long covered = 0, red = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                covered += frame.At(x, y) != glm::ivec3(0, 0, 0);
                red += IsRed(frame.At(x, y));
            }
        const engine::gfx::SceneStats& s = renderer->sceneStats();
        ASSERT_GT(red, 2000);
        EXPECT_EQ(s.pixelsBy.at("m"), s.pixels) << "both are named m";
        EXPECT_EQ(s.triangles, 2 + 12);
        if (order == 0) {
            EXPECT_GT(s.pixels, covered + red / 4) << "the ground under the wall was shaded too";
        } else {
            EXPECT_EQ(s.pixels, covered) << "each pixel shaded once";
        }
    }
    renderer->set_countPixels(false);
    Frame();
    EXPECT_EQ(renderer->sceneStats().pixels, 0);
}

TEST_F(SceneRender, EveryObjectTakesThePointLightsThatReachItHoweverManyTheSceneHas) {
    // Ten boxes sharing a material (one bucket) in a row, each with its own small light in front
    // of it, no sun and no ambient light: lit, each shows; unlit, it stays black.
    MakeCamera({0, 0, -14}, {0, 0, 0});
    engine->service<engine::RenderWorld>().ambientLight = {0, 0, 0, 1};
    auto shared = std::make_shared<engine::Material>("shared", "Standard");
    shared->SetFloat("_Glossiness", 0);
    constexpr int kBoxes = 10;
    for (int i = 0; i < kBoxes; ++i) {
        const float x = (float(i) - 4.5f) * 2.0f;
        Shape(MeshShape::Box, {x, 0, 0}, glm::vec3(1), {1, 1, 1, 1})
            ->GetComponent<engine::MeshRenderer>()
            ->set_sharedMaterial(shared);
        GameObject* g = engine->CreateGameObject("Lamp");
        g->transform()->set_position({x, 0, -0.9f});
        auto* lamp = g->AddComponent<engine::Light>();
        lamp->type = engine::LightType::Point;
        lamp->range = 1.5f;
        lamp->intensity = 2;
        lamp->color = {1, 0, 0, 1};
    }
    const Picture p = Frame();
    const Camera* cam = engine->FindObjectOfType<Camera>();
    for (int i = 0; i < kBoxes; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 front((float(i) - 4.5f) * 2.0f, 0, -0.5f);
        const glm::vec3 at = cam->WorldToScreenPoint(front);
        EXPECT_GT(p.At(int(at.x), int(at.y)).r, 60);
    }
    // The lights reach no further than their range: between the boxes there is nothing lit.
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), glm::ivec3(0, 0, 0));
}

TEST_F(SceneRender, PointLightFormsAreReadyBeforeTheFirstLampAndGettingThemReadyShowsNothing) {
    // A glossy box and a matte sphere in the sun: two lit forms. Each is drawn once with point
    // lights out of sight, one a frame, leaving the picture as it was; the first lamp then needs
    // no program that is not built yet.
    MakeCamera({0, 0, -6}, {0, 0, 0});
    GameObject* sun = engine->CreateGameObject("Sun");
    sun->transform()->set_eulerAngles({40, 30, 0});
    sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
    GameObject* box = Shape(MeshShape::Box, {-1.2f, 0, 0}, glm::vec3(1), {0.6f, 0.6f, 0.6f, 1}, "Standard");
    box->GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetFloat("_Glossiness", 0.6f);
    Shape(MeshShape::Sphere, {1.2f, 0, 0}, glm::vec3(1), {0.6f, 0.6f, 0.6f, 1}, "Standard")
        ->GetComponent<engine::MeshRenderer>()
        ->sharedMaterial()
        ->SetFloat("_Glossiness", 0);
    const Picture first = Frame();
    const int draws = renderer->sceneStats().drawCalls;
    EXPECT_EQ(renderer->sceneStats().pointFormsReady, 1);
    Frame();
    EXPECT_EQ(renderer->sceneStats().pointFormsReady, 2);
    const Picture third = Frame();
    const engine::gfx::SceneStats ready = renderer->sceneStats();
    EXPECT_EQ(ready.pointFormsReady, 2);
    EXPECT_EQ(ready.drawCalls, draws);
    EXPECT_EQ(third.rgb, first.rgb);

    GameObject* g = engine->CreateGameObject("Lamp");
    g->transform()->set_position({-1.2f, 0, -1.0f});
    auto* lamp = g->AddComponent<engine::Light>();
    lamp->type = engine::LightType::Point;
    lamp->range = 3;
    lamp->intensity = 3;
    lamp->color = {1, 0, 0, 1};
    const Picture lit = Frame();
    EXPECT_EQ(renderer->sceneStats().litPrograms, ready.litPrograms);
    const glm::vec3 at = engine->FindObjectOfType<Camera>()->WorldToScreenPoint({-1.2f, 0, -0.5f});
    EXPECT_GT(lit.At(int(at.x), int(at.y)).r, first.At(int(at.x), int(at.y)).r + 40);
}

TEST_F(SceneRender, ASkyWhoseColoursChangeShowsTheNewColoursAFewFramesLater) {
    Camera* cam = MakeCamera({0, 0, 0}, {-80, 0, 0});  // looking up
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    engine::SkyLook look;
    look.clouds = 0;
    auto sky = engine::MakeSkyMaterial(look);
    engine->service<engine::RenderWorld>().skybox = sky;
    const glm::ivec3 blue = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(blue.b, blue.r + 40);
    sky->SetColor("_SkyTint", {0.9f, 0.1f, 0.1f, 1});
    for (int i = 0; i < 6; ++i) Frame();
    const glm::ivec3 red = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(red.r, red.b + 40);
}

// Four vertical bands, red, green, blue, white, left to right: which band shows tells where a
// texture was sampled.
std::string WriteBands(const enginetest::TempDir& dir, const std::string& name) {
    std::filesystem::create_directories(dir.file("Resources"));
    unsigned char px[8 * 2 * 3];
    const unsigned char bands[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k) px[(y * 8 + x) * 3 + k] = bands[x / 2][k];
    const std::string path = dir.file("Resources/" + name + ".png");
    stbi_write_png(path.c_str(), 8, 2, 3, px, 8 * 3);
    return path;
}

int Band(glm::ivec3 c) {
    if (c.r > 200 && c.g > 200 && c.b > 200) return 3;
    if (c.r > 200) return 0;
    if (c.g > 200) return 1;
    if (c.b > 200) return 2;
    return -1;
}

TEST_F(SceneRender, TheSkyCoversWhatNothingElseDoesAndTurnsWithItsRotation) {
    enginetest::TempDir dir;
    WriteBands(dir, "Bands");
    engine->resources().set_assetsDir(dir.path());
    Camera* cam = MakeCamera({0, 0, 0}, {0, 45, 0});
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    auto sky = std::make_shared<engine::Material>("sky", "Skybox/Panoramic");
    sky->mainTexture = "Bands";
    engine->service<engine::RenderWorld>().skybox = sky;
    EXPECT_EQ(Band(Frame().At(kWidth / 2, kHeight / 2)), 2);
    sky->SetFloat("_Rotation", 90);
    EXPECT_EQ(Band(Frame().At(kWidth / 2, kHeight / 2)), 1);
    sky->SetFloat("_Rotation", 450);
    EXPECT_EQ(Band(Frame().At(kWidth / 2, kHeight / 2)), 1);

    // An object in front hides the sky.
    Shape(MeshShape::Box, {3.5f, 0, 3.5f}, glm::vec3(1), {1, 0, 1, 1});
    const glm::ivec3 c = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(c, glm::ivec3(255, 0, 255));

    // Without a texture the sky is drawn from its colours: blue overhead, darker ground.
    sky->mainTexture.clear();
    cam->transform()->set_eulerAngles({0, 0, 0});
    cam->fieldOfView = 120;
    Picture p = Frame();
    const glm::ivec3 above = p.At(kWidth / 2, kHeight - 3), below = p.At(kWidth / 2, 3);
    EXPECT_GT(above.b, above.r + 40);
    EXPECT_LT(below.b, above.b);
}

TEST_F(SceneRender, FogCoversMeshesByTheirDistanceAsTheSceneSetsIt) {
    struct Case {
        const char* name;
        engine::Fog fog;
        const char* shader;
    };
    const glm::vec3 blue(0, 0, 1);
    const Case cases[] = {
        {"no fog", engine::Fog{}, "Unlit/Color"},
        {"linear, unlit", engine::Fog::Linear(blue, 4, 16), "Unlit/Color"},
        {"linear, lit", engine::Fog::Linear(blue, 4, 16), "Standard"},
        {"linear, all fog", engine::Fog::Linear(blue, 1, 5), "Standard"},
        {"exponential", engine::Fog::Exponential(blue, 0.08f), "Standard"},
        {"exponential squared", engine::Fog::Exponential(blue, 0.08f, true), "Unlit/Color"},
    };
    constexpr float kDistance = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& world = engine->service<engine::RenderWorld>();
        world.ambientLight = {1, 1, 1, 1};  // no directional light: a lit surface shows its own colour
        world.fog = c.fog;
        MakeCamera({0, 0, -kDistance}, {0, 0, 0});
        Shape(MeshShape::Box, {0, 0, 0.005f}, {6, 6, 0.01f}, {1, 0, 0, 1}, c.shader);
        const glm::ivec3 got = Frame().At(kWidth / 2, kHeight / 2);
        // The middle of the screen looks straight at the wall, kDistance away.
        const float v = c.fog.Visibility(kDistance);
        const glm::vec3 want = glm::mix(blue, glm::vec3(1, 0, 0), v) * 255.0f;
        EXPECT_NEAR(got.r, want.r, 3);
        EXPECT_NEAR(got.g, want.g, 3);
        EXPECT_NEAR(got.b, want.b, 3);
    }
}

TEST_F(SceneRender, TheSkysCloudsTurnWithItsRotationAndItsHorizonMeltsIntoTheFog) {
    Camera* cam = MakeCamera({0, 0, 0}, {-30, 0, 0});  // looking up into the clouds
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    engine::SkyLook look;
    look.clouds = 0.6f;
    look.stars = 1.0f;
    auto sky = engine::MakeSkyMaterial(look);
    auto& world = engine->service<engine::RenderWorld>();
    world.skybox = sky;
    auto difference = [](const Picture& a, const Picture& b) {
        double sum = 0;
        for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        return sum / double(a.rgb.size());
    };
    const Picture still = Frame();
    sky->SetFloat("_Rotation", 40);
    const Picture turned = Frame();
    EXPECT_GT(difference(still, turned), 4.0);
    // Turning the sky by 40 degrees shows what turning the camera the other way shows.
    sky->SetFloat("_Rotation", 0);
    cam->transform()->set_eulerAngles({-30, -40, 0});
    EXPECT_LT(difference(turned, Frame()), 1.0);

    // Fog hazes the horizon in its colour and leaves the sky overhead.
    world.fog = engine::Fog::Linear({1, 0, 0}, 10, 100);
    cam->transform()->set_eulerAngles({0, 0, 0});
    Picture p = Frame();
    const glm::ivec3 horizon = p.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(horizon.r, 200);
    EXPECT_LT(horizon.b, 60);
    cam->transform()->set_eulerAngles({-80, 0, 0});
    p = Frame();
    const glm::ivec3 overhead = p.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(overhead.b, overhead.r + 10);
}

TEST_F(SceneRender, MaterialTexturesTakeTheirOffsetAndScale) {
    enginetest::TempDir dir;
    WriteBands(dir, "Bands");
    engine->resources().set_assetsDir(dir.path());
    MakeCamera({0, 0, -1.2f}, {0, 0, 0});
    GameObject* wall = Shape(MeshShape::Box, {0, 0, 0}, {4, 4, 0.1f}, {1, 1, 1, 1});
    auto m = wall->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    m->mainTexture = "Bands";
    // The box's front face spans the texture once; its middle is where two bands meet, so look
    // a little to the right, where the texture's third band (or, with an offset, another) shows.
    const int x = kWidth / 2 + kWidth / 8, y = kHeight / 2;
    const int plain = Band(Frame().At(x, y));
    ASSERT_GE(plain, 0);
    m->mainTextureOffset = {0.25f, 0};
    const int shifted = Band(Frame().At(x, y));
    EXPECT_EQ(shifted, (plain + 1) % 4);
    m->mainTextureOffset = {0, 0};
    m->mainTextureScale = {2, 1};
    EXPECT_NE(Band(Frame().At(x, y)), plain);
}

TEST_F(SceneRender, ParticlesAppearWhileTheSystemHasLiveParticlesAndGoWithThem) {
    MakeCamera({0, 0, -6}, {0, 0, 0});
    GameObject* g = engine->CreateGameObject("Flash");
    auto* ps = g->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0.5f;
    ps->startSize = 0.8f;
    ps->startLifetime = 0.5f;
    ps->startColor = {1, 0.6f, 0.1f, 1};
    ps->loop = false;
    ps->duration = 0.1f;
    Frame();
    ps->Emit(20);
    Picture p = Frame();
    int lit = 0;
    p.Centroid([](glm::ivec3 c) { return c.r > 40; }, &lit);
    EXPECT_GT(lit, 50);
    EXPECT_GT(renderer->sceneStats().particles, 0);
    for (int i = 0; i < 60; ++i) Frame();  // a second: all have died
    EXPECT_EQ(renderer->sceneStats().particles, 0);
    p = Frame();
    p.Centroid([](glm::ivec3 c) { return c.r > 40; }, &lit);
    EXPECT_EQ(lit, 0);
}

TEST_F(SceneRender, AFrameDrawnAgainShowsTheParticlesWhereTheyWere) {
    MakeCamera({0, 0, -6}, {0, 0, 0});
    auto* ps = engine->CreateGameObject("Sparks")->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 30.0f;  // half a metre a frame: a step shows
    ps->startSize = 0.4f;
    ps->startLifetime = 2.0f;
    ps->startColor = {1, 0.6f, 0.1f, 1};
    ps->loop = false;
    Frame();
    ps->Emit(20);
    Frame();
    const Picture once = Frame();
    // As a screenshot frame is drawn a second time when something was left out of it.
    renderer->Render();
    Picture again;
    again.rgb = renderer->ReadPixels(&again.size);
    EXPECT_GT(renderer->sceneStats().particles, 0);
    EXPECT_EQ(again.rgb, once.rgb);
    EXPECT_NE(Frame().rgb, once.rgb);  // the next frame does move them
}

}  // namespace
}  // namespace gfxtest

namespace gfxtest {
namespace {

// Phones have GL ES 3.0 only: the same shaders must build and draw there.
TEST(GlesContext, TheSceneAndTheUiDrawInAnEs3Context) {
    engine::gfx::WindowConfig config;
    config.offscreen = true;
    config.width = 160;
    config.height = 120;
    config.preferGles = true;
    std::string error;
    auto window = engine::gfx::Window::Open(config, &error);
    if (!window) GTEST_SKIP() << error;
    if (!window->gles()) GTEST_SKIP() << "this driver offers no GL ES 3.0 context";
    engine::Engine e;
    e.log().set_echo(false);
    e.resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    e.service<engine::Screen>().SetResolution(160, 120);
    auto& renderer = e.service<engine::gfx::GlRenderer>();
    ASSERT_TRUE(renderer.Start(true, &error)) << error;

    GameObject* cam = e.CreateGameObject("Camera");
    cam->transform()->set_position({0, 0, -5});
    cam->AddComponent<Camera>()->clearFlags = engine::CameraClearFlags::Skybox;
    e.service<engine::RenderWorld>().skybox = std::make_shared<engine::Material>("sky", "Skybox/Procedural");
    GameObject* ball = e.CreateGameObject("Ball");
    ball->AddComponent<engine::MeshFilter>()->shape = MeshShape::Sphere;
    auto m = std::make_shared<engine::Material>("red", "Unlit/Color");
    m->color = {1, 0, 0, 1};
    ball->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
    e.Step(1.0 / 60);
    glm::ivec2 size;
    auto rgb = renderer.ReadPixels(&size);
    const size_t centre = (size_t(size.y / 2) * size_t(size.x) + size_t(size.x / 2)) * 3;
    EXPECT_EQ(glm::ivec3(rgb[centre], rgb[centre + 1], rgb[centre + 2]), glm::ivec3(255, 0, 0));
    EXPECT_FALSE(e.log().Contains(engine::LogLevel::Error, "OpenGL"));
    renderer.Shutdown();
}

}  // namespace
}  // namespace gfxtest

// Shader forms compiled off the frame: a draw of a form not compiled yet waits (is held back) and
// shows once the workers have compiled it, one new form a frame; a frame drawn whole shows
// everything at once; a form that cannot be compiled ahead is let through with a warning. The
// procedural sky comes in a face of its cube a frame, and a frame drawn whole has all of it.
#include <algorithm>
#include <set>

#include "GfxFixture.h"
#include "engine/app/windowed/ShaderWarmer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace gfxtest {
namespace {

using engine::gfx::DrawState;
using engine::gfx::ShaderFamily;
using engine::gfx::ShaderForm;
using engine::gfx::ShaderWarmer;
using engine::gfx::TextureKind;
using engine::gfx::VertexLayout;

TEST(ShaderFormKey, EveryPartOfAFormTellsItApart) {
    const ShaderForm base{ShaderFamily::Lit, "#define FOG 0\n", DrawState::Opaque, VertexLayout::Mesh, {}};
    std::vector<ShaderForm> forms(8, base);
    forms[1].family = ShaderFamily::Particles;
    forms[2].defines = "#define FOG 1\n";
    forms[3].state = DrawState::Blend;
    forms[4].layout = VertexLayout::Particle;
    forms[5].textures[0] = TextureKind::Of(GL_TEXTURE_2D, GL_RGBA8, {64, 64}, true, true);
    forms[6].textures[0] = TextureKind::Of(GL_TEXTURE_2D, GL_RGBA8, {64, 48}, true, true);  // not a power of two
    forms[7].textures[1] = forms[5].textures[0];                                            // another unit
    std::set<std::string> keys;
    for (const ShaderForm& f : forms) keys.insert(f.Key());
    EXPECT_EQ(keys.size(), forms.size());
    EXPECT_EQ(ShaderForm(base).Key(), base.Key());

    struct Case {
        glm::ivec2 size;
        bool x, y;
    } cases[] = {{{1, 1}, true, true}, {{512, 256}, true, true}, {{3, 4}, false, true}, {{640, 360}, false, false}};
    for (const Case& c : cases) {
        const TextureKind k = TextureKind::Of(GL_TEXTURE_2D, GL_RGBA8, c.size, false, false);
        EXPECT_EQ(k.powerOfTwoX, c.x) << c.size.x;
        EXPECT_EQ(k.powerOfTwoY, c.y) << c.size.y;
    }
}

class Warmer : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (!window) return;
        renderer->Shutdown();
        warmer = ShaderWarmer::Start(*window, 1, engine->log());
        if (!warmer) GTEST_SKIP() << "no second GL context";
        std::string error;
        ASSERT_TRUE(renderer->Start(window->gles(), &error, warmer.get())) << error;
    }
    void TearDown() override {
        if (renderer) renderer->Shutdown();
        warmer.reset();
        GfxTest::TearDown();
    }
    // A red box in front of the camera, in an unlit material.
    void RedBox() {
        GameObject* cam = engine->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform()->set_position({0, 0, -5});
        auto* c = cam->AddComponent<engine::Camera>();
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        GameObject* box = engine->CreateGameObject("Box");
        auto* filter = box->AddComponent<engine::MeshFilter>();
        filter->shape = engine::MeshShape::Box;
        filter->size = glm::vec3(2.0f);
        auto m = std::make_shared<engine::Material>("Red", "Unlit/Color");
        m->color = {1, 0, 0, 1};
        box->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
    }
    // A camera looking up into a procedural blue sky, black until the sky is drawn.
    void BlueSky() {
        GameObject* cam = engine->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform()->set_eulerAngles({-80, 0, 0});
        auto* c = cam->AddComponent<engine::Camera>();
        c->clearFlags = engine::CameraClearFlags::Skybox;
        c->backgroundColor = {0, 0, 0, 1};
        engine::SkyLook look;
        look.clouds = 0;
        engine->service<engine::RenderWorld>().skybox = engine::MakeSkyMaterial(look);
    }
    using GameObject = engine::GameObject;
    std::unique_ptr<ShaderWarmer> warmer;
};

bool IsRed(glm::ivec3 c) { return c.r > 150 && c.g < 80 && c.b < 80; }
bool IsBlue(glm::ivec3 c) { return c.b > c.r + 40; }

TEST_F(Warmer, ADrawWaitsForItsShaderAndShowsOnceItIsCompiled) {
    RedBox();
    Picture first = Frame();
    EXPECT_FALSE(IsRed(first.At(kWidth / 2, kHeight / 2))) << "drawn before its shader was compiled";
    EXPECT_GT(renderer->heldBack(), 0);
    // Compiled, its forms come in a few a frame.
    int frames = 0;
    Picture p;
    do {
        warmer->Finish();
        p = Frame();
    } while (renderer->heldBack() > 0 && ++frames < 20);
    EXPECT_EQ(renderer->heldBack(), 0);
    EXPECT_TRUE(IsRed(p.At(kWidth / 2, kHeight / 2)));
    EXPECT_EQ(warmer->compiling(), 0u);
}

TEST_F(Warmer, AFrameDrawnWholeShowsWhatWasHeldBack) {
    RedBox();
    Frame();
    ASSERT_GT(renderer->heldBack(), 0);
    renderer->RenderWhole();
    Picture p;
    p.rgb = renderer->ReadPixels(&p.size);
    EXPECT_TRUE(IsRed(p.At(kWidth / 2, kHeight / 2)));
    EXPECT_EQ(renderer->heldBack(), 0);
}

TEST_F(Warmer, TheSkyComesInAFaceAFrameAndAFrameDrawnWholeHasItAtOnce) {
    BlueSky();
    // Its shaders compiled, the cube's six faces are drawn a frame each; until all are, the sky
    // is left out and the frame counts as held back.
    int frames = 0;
    Picture p;
    for (;;) {
        warmer->Finish();
        p = Frame();
        if (renderer->heldBack() == 0 || ++frames >= 30) break;
        EXPECT_FALSE(IsBlue(p.At(kWidth / 2, kHeight / 2))) << frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_TRUE(IsBlue(p.At(kWidth / 2, kHeight / 2)));

    TearDown();
    SetUp();
    BlueSky();
    Frame();
    renderer->RenderWhole();
    p.rgb = renderer->ReadPixels(&p.size);
    EXPECT_TRUE(IsBlue(p.At(kWidth / 2, kHeight / 2)));
}

TEST_F(Warmer, CompiledFormsAreLetThroughOnlyAsFastAsTheBudgetAllows) {
    std::vector<ShaderForm> forms;
    for (int fog = 0; fog < 4; ++fog)
        forms.push_back({ShaderFamily::Particles, "#define ADDITIVE 0\n#define FOG " + std::to_string(fog) + "\n",
                         DrawState::ParticleCover, VertexLayout::Particle, {}});
    warmer->BeginFrame();
    for (const ShaderForm& f : forms) EXPECT_FALSE(warmer->MayDraw(f));
    EXPECT_EQ(warmer->heldBack(), int(forms.size()));
    warmer->Finish();
    // Compiled, they come in the budget's worth a frame, and once in they stay in.
    int in = 0;
    for (int frame = 0; in < int(forms.size()) && frame < 10; ++frame) {
        warmer->BeginFrame();
        int through = 0;
        for (const ShaderForm& f : forms) through += warmer->MayDraw(f);
        EXPECT_EQ(through - in, std::min(ShaderWarmer::kFirstDrawsPerFrame, int(forms.size()) - in)) << frame;
        in = through;
    }
    EXPECT_EQ(in, int(forms.size()));
    // A fallback draw (drawn another way meanwhile) is asked for but not counted as held back.
    warmer->BeginFrame();
    EXPECT_FALSE(warmer->MayDraw({ShaderFamily::Particles, "#define ADDITIVE 1\n#define FOG 0\n",
                                  DrawState::ParticleGlow, VertexLayout::Particle, {}},
                                 true));
    EXPECT_EQ(warmer->heldBack(), 0);
}

TEST_F(Warmer, AFormThatCannotBeCompiledAheadIsLetThroughWithAWarning) {
    // Its source does not compile (the lit shader needs its other #define lines).
    const ShaderForm broken{ShaderFamily::Lit, "#define LIT 1\n", DrawState::Opaque, VertexLayout::Mesh, {}};
    warmer->BeginFrame();
    EXPECT_FALSE(warmer->MayDraw(broken));
    warmer->Finish();
    warmer->BeginFrame();
    EXPECT_TRUE(warmer->MayDraw(broken));
    bool warned = false;
    for (const auto& line : engine->log().entries())
        warned |= line.text.find("A shader was not compiled ahead") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace gfxtest

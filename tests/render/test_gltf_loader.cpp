/*
 * Loads small models built in memory and checks what comes out: axes, winding, node tree,
 * materials, clips, root motion and events, and the single error logged for a bad file. Most tests
 * fill a Glb, pass its bytes to the loader and instantiate the model in the fixture's engine. glTF
 * is right-handed and the engine left-handed, so x changes sign on the way in, and the expected
 * poses rest on that. The log is shared state within a test: errors are counted from its entries,
 * so it is cleared before each bad input.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "GlbBuilder.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

using gltftest::Glb;
using nlohmann::json;

struct Loader : ::testing::Test {
    std::unique_ptr<Engine> e = std::make_unique<Engine>();
    // Errors are provoked on purpose here; they stay in the entries for Errors() to count without
    // being echoed.
    void SetUp() override { e->log().set_echo(false); }
    // The bytes are gone when this returns, so a model must not point into them. The name given
    // here comes back in error lines as the prefix "Model test: ".
    ModelPtr Load(const Glb& g) {
        const auto bytes = g.Bytes();
        return LoadGltf(bytes.data(), bytes.size(), "test", e->log());
    }
    int Errors() const {
        int n = 0;
        for (auto& l : e->log().entries()) n += l.level == LogLevel::Error;
        return n;
    }
};

// A glTF quaternion (x, y, z, w) for `degrees` about an axis.
std::vector<float> Turn(float degrees, glm::vec3 axis) {
    // angleAxis needs a unit axis. A turn of 90 about +Y gives (0, 0.707, 0, 0.707): the sine of
    // half the angle on the axis, its cosine in w.
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    return {q.x, q.y, q.z, q.w};
}

TEST_F(Loader, BoxSeenFromOutsideWindsCounterClockwiseOnScreenWithOutwardNormals) {
    Glb g;
    gltftest::AddBox(g, 1.0f);
    g.json["nodes"] = {{{"name", "Box"}, {"mesh", 0}}};
    g.json["scenes"] = {{{"nodes", {0}}}};
    ModelPtr model = Load(g);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nodes.size(), 1u);
    const Mesh& m = *model->nodes[0].parts.at(0).mesh;
    ASSERT_EQ(m.triangleCount(), 12u);

    // Look at the box from each side with a camera; the faces towards it must be the ones that
    // wind counter-clockwise on the screen, and their normals must face the camera.
    Engine::BuildScope b(*e);
    Camera* cam = e->CreateGameObject("Cam")->AddComponent<Camera>();
    // The last two are a little off the vertical: looking exactly along the up axis would leave
    // LookAt without a defined right.
    const glm::vec3 sides[] = {{0, 0, -4}, {0, 0, 4}, {4, 0, 0}, {-4, 0, 0}, {0, 4, 0.01f}, {0, -4, 0.01f}};
    for (glm::vec3 eye : sides) {
        cam->transform()->set_position(eye);
        cam->transform()->LookAt(glm::vec3(0.0f));
        int front = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices[m.indices[t]], bb = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
            const glm::vec3 sa = cam->WorldToScreenPoint(a), sb = cam->WorldToScreenPoint(bb), sc = cam->WorldToScreenPoint(c);
            // Twice the signed area on the screen. With y up it is positive for counter-clockwise
            // corners: (0,0), (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1.
            const float area = (sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y);
            const glm::vec3 n = m.normals[m.indices[t]];
            // Decided by the stored normal and not by the winding, so the two are tested against
            // each other.
            const bool facing = glm::dot(n, eye - (a + bb + c) / 3.0f) > 0.0f;
            EXPECT_EQ(area > 0.0f, facing) << "eye " << eye.x << "," << eye.y << "," << eye.z << " triangle " << t / 3;
            front += area > 0.0f;
            // Normals point away from the centre.
            EXPECT_GT(glm::dot(n, (a + bb + c) / 3.0f), 0.0f);
        }
        // From these eyes the camera lies outside one face's plane and inside the other five, so
        // two of the twelve triangles show their front.
        EXPECT_EQ(front, 2) << "one face (two triangles) faces each side";
    }
    EXPECT_EQ(m.boundsMin, glm::vec3(-0.5f));
    EXPECT_EQ(m.boundsMax, glm::vec3(0.5f));
}

// A child node's pose as the file gives it and the world pose it must have once loaded. The two
// differ by a mirrored x: a translation of (0.5, 1, 0) becomes (-0.5, 1, 0).
struct PoseCase {
    const char* what;
    std::vector<float> translation;  // glTF
    std::vector<float> rotation;     // glTF (x, y, z, w)
    glm::vec3 position;              // ours, world
    glm::vec3 forward;               // ours, world
    glm::vec3 right;
};

TEST_F(Loader, ModelAxesBecomeOursLeftStaysLeftFrontStaysFront) {
    // A model faces +Z in both systems; its own left hand is at +X in glTF and at -X here.
    const PoseCase cases[] = {
        {"rest", {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"left hand", {0.5f, 1, 0}, {0, 0, 0, 1}, {-0.5f, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"ahead", {0, 0, 2}, {0, 0, 0, 1}, {0, 0, 2}, {0, 0, 1}, {1, 0, 0}},
        // +90 about +Y in glTF turns the front towards +X, the model's left: -X here.
        {"turned left", {0, 0, 0}, Turn(90, {0, 1, 0}), {0, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
        // +90 about +X in glTF tips the front down to -Y, as in ours.
        {"nose down", {0, 0, 0}, Turn(90, {1, 0, 0}), {0, 0, 0}, {0, -1, 0}, {1, 0, 0}},
        // +90 about +Z (front axis) in glTF rolls its left side (+X) up: our right goes down.
        {"rolled", {0, 0, 0}, Turn(90, {0, 0, 1}), {0, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const PoseCase& c : cases) {
        Glb g;
        g.json["nodes"] = {{{"name", "Root"}, {"children", {1}}},
                           {{"name", "Part"}, {"translation", c.translation}, {"rotation", c.rotation}}};
        g.json["scenes"] = {{{"nodes", {0}}}};
        ModelPtr model = Load(g);
        ASSERT_TRUE(model) << c.what;
        Engine::BuildScope b(*e);
        GameObject* root = model->Instantiate(*e);
        ASSERT_TRUE(root);
        Transform* part = root->transform()->Find("Part");
        ASSERT_TRUE(part) << c.what;
        // Forward and right together fix the rotation. In the "rolled" case forward stays at (0,
        // 0, 1) and the turn shows in right alone.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(part->position()[i], c.position[i], 1e-5f) << c.what << " position " << i;
            EXPECT_NEAR(part->forward()[i], c.forward[i], 1e-5f) << c.what << " forward " << i;
            EXPECT_NEAR(part->right()[i], c.right[i], 1e-5f) << c.what << " right " << i;
        }
    }
}

TEST_F(Loader, BuildsTheNodeTreeWithMeshesMaterialsAndExtraParts) {
    Glb g;
    g.json["materials"] = {
        {{"name", "Paint"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.1, 0.1, 1}}, {"roughnessFactor", 0.25}}}},
        {{"name", "Lamp"}, {"emissiveFactor", {1, 0.9, 0.5}}}};
    gltftest::AddBox(g, 1.0f, 0);
    gltftest::AddBox(g, 0.5f, 1);
    // A mesh of two primitives: the second is drawn by an extra child.
    g.json["meshes"].push_back({{"primitives", {g.json["meshes"][0]["primitives"][0], g.json["meshes"][1]["primitives"][0]}}});
    // Children are indices into this array: Robot (0) holds Hips (1) and Light (3), and Hips holds
    // Head (2).
    g.json["nodes"] = {{{"name", "Robot"}, {"children", {1, 3}}},
                       {{"name", "Hips"}, {"mesh", 0}, {"translation", {0, 1, 0}}, {"children", {2}}},
                       {{"name", "Head"}, {"mesh", 2}, {"translation", {0, 0.8, 0}}, {"scale", {2, 2, 2}}},
                       {{"name", "Light"}, {"mesh", 1}}};
    g.json["scenes"] = {{{"nodes", {0}}}};
    ModelPtr model = Load(g);
    ASSERT_TRUE(model);
    EXPECT_EQ(Errors(), 0);
    Engine::BuildScope b(*e);
    GameObject* robot = model->Instantiate(*e);
    ASSERT_TRUE(robot);
    EXPECT_EQ(robot->name, "Robot");
    EXPECT_EQ(robot->transform()->childCount(), 2);
    Transform* head = robot->transform()->Find("Hips/Head");
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->position().y, 1.8f, 1e-5f);
    EXPECT_EQ(head->localScale(), glm::vec3(2.0f));
    auto* paint = robot->transform()->Find("Hips")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->sharedMaterial()->name, "Paint");
    EXPECT_NEAR(paint->sharedMaterial()->color.r, 0.8f, 1e-6f);
    // Glossiness is the opposite of glTF's roughness: 1 - 0.25 = 0.75.
    EXPECT_NEAR(paint->sharedMaterial()->GetFloat("_Glossiness"), 0.75f, 1e-6f);
    auto* lamp = robot->transform()->Find("Light")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(lamp->sharedMaterial()->GetColor("_EmissionColor"), glm::vec4(1, 0.9f, 0.5f, 1));
    // The first primitive is drawn by Head itself; the second gets a child named after the node
    // with the primitive's index.
    Transform* extra = head->Find("Head.1");
    ASSERT_TRUE(extra) << "second primitive";
    EXPECT_EQ(extra->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->name, "Lamp");
    // These are the mesh's own units: half of the 0.5 box, without Head's scale of 2.
    EXPECT_EQ(extra->gameObject()->GetComponent<MeshFilter>()->mesh().boundsMax, glm::vec3(0.25f));
    // A second copy shares meshes and materials.
    GameObject* twin = model->Instantiate(*e);
    EXPECT_EQ(twin->transform()->Find("Hips")->gameObject()->GetComponent<MeshFilter>()->sharedMesh,
              robot->transform()->Find("Hips")->gameObject()->GetComponent<MeshFilter>()->sharedMesh);
}

// A model with a root, a moving arm and the given animation on it.
Glb Animated(const std::vector<float>& times, const std::vector<float>& armRotations,
             const std::vector<float>& rootTranslations, const json& extras, const char* interpolation = "LINEAR") {
    Glb g;
    g.json["nodes"] = {{{"name", "Robot"}, {"children", {1}}}, {{"name", "Arm"}, {"translation", {0.5, 1.5, 0}}}};
    g.json["scenes"] = {{{"nodes", {0}}}};
    const int n = int(times.size());
    // Both samplers take their times from this one accessor, so armRotations needs four floats per
    // time and rootTranslations three.
    const int t = g.AddFloats(times, "SCALAR", n);
    json samplers = json::array(), channels = json::array();
    if (!armRotations.empty()) {
        const int r = g.AddFloats(armRotations, "VEC4", int(armRotations.size() / 4));
        samplers.push_back({{"input", t}, {"output", r}, {"interpolation", interpolation}});
        // The sampler index counts within this animation and means the one just pushed. Node 1 is
        // the arm; the translation below goes to node 0, the root, and so becomes root motion.
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", 1}, {"path", "rotation"}}}});
    }
    if (!rootTranslations.empty()) {
        const int p = g.AddFloats(rootTranslations, "VEC3", n);
        samplers.push_back({{"input", t}, {"output", p}});
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", 0}, {"path", "translation"}}}});
    }
    g.json["animations"] = {{{"name", "Walk"}, {"samplers", samplers}, {"channels", channels}, {"extras", extras}}};
    return g;
}

TEST_F(Loader, RotationKeysPlayAsQuaternionsInOurAxes) {
    // 0 -> 90 -> 180 degrees about glTF +Y over 2 s; the middle key is on the far side of the first
    // in sign, which must not make the arm swing back the long way.
    std::vector<float> rot = Turn(0, {0, 1, 0});
    // q and -q are the same turn. Key 0 is (0, 0, 0, 1) and this one (0, -0.707, 0, -0.707), so
    // their dot product is -0.707, and blending them as they stand would go the long way round.
    // The last key keeps its sign, so the second interval poses the same problem.
    for (float v : Turn(90, {0, 1, 0})) rot.push_back(-v);
    for (float v : Turn(180, {0, 1, 0})) rot.push_back(v);
    ModelPtr model = Load(Animated({0, 1, 2}, rot, {}, {{"loop", true}}));
    ASSERT_TRUE(model);
    ClipPtr walk = model->FindClip("Walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(walk->length, 2.0f);
    GameObject* robot = nullptr;
    Animation* anim = nullptr;
    {
        Engine::BuildScope b(*e);
        robot = model->Instantiate(*e);
        anim = robot->AddComponent<Animation>();
        model->AddClipsTo(*anim);
    }
    ASSERT_TRUE(anim->Play("Walk"));
    Transform* arm = robot->transform()->Find("Arm");
    // glTF +Y turns the front towards the model's left: our -X, i.e. a turn to the left here.
    const struct {
        double time;
        glm::vec3 forward;
    } expect[] = {{0.5, glm::normalize(glm::vec3(-1, 0, 1))}, {0.5, {-1, 0, 0}}, {0.5, glm::normalize(glm::vec3(-1, 0, -1))}};
    // The times are steps, not moments: five frames of 0.1 s bring the clip to 0.5, 1.0 and 1.5 s,
    // which is 45, 90 and 135 degrees.
    for (auto& x : expect) {
        e->StepFrames(5, x.time / 5);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(arm->forward()[i], x.forward[i], 1e-3f) << i;
    }
    EXPECT_EQ(arm->localPosition(), glm::vec3(-0.5f, 1.5f, 0)) << "untouched by a rotation clip";
}

TEST_F(Loader, RootTranslationBecomesRootMotionAndExtrasGiveEvents) {
    // glTF leaves the contents of extras to the application; the loader reads the loop flag and
    // the events from there.
    const json extras = {{"loop", true},
                         {"events", {{{"time", 0.25}, {"function", "LeftFoot"}},
                                     {{"time", 0.75}, {"function", "RightFoot"}, {"parameter", 2}}}}};
    // Even pace: 1.5 m forward in 1 s. Uneven: 0.5 m, then 1.5 m.
    struct Case {
        std::vector<float> times, root;
        glm::vec3 whole;
    } cases[] = {{{0, 0.5f, 1}, {0, 0, 0, 0, 0, 0.75f, 0, 0, 1.5f}, {0, 0, 1.5f}},
                 {{0, 0.5f, 1}, {0, 0, 0, 0.2f, 0, 0.5f, 0.4f, 0, 2.0f}, {-0.4f, 0, 2.0f}}};
    for (const Case& c : cases) {
        ModelPtr model = Load(Animated(c.times, {}, c.root, extras));
        ASSERT_TRUE(model);
        ClipPtr walk = model->FindClip("Walk");
        ASSERT_TRUE(walk && walk->hasRootMotion());
        EXPECT_TRUE(walk->curves.empty()) << "the root itself is not posed";
        glm::vec3 d;
        float yaw;
        // Over a whole cycle the motion is the last key less the first; in the second case x = 0.4
        // in the file comes out as -0.4.
        walk->RootMotion(0, 1, d, yaw);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.whole[i], 1e-4f) << i;
        walk->RootMotion(0, 3, d, yaw);
        EXPECT_NEAR(d.z, 3 * c.whole.z, 1e-3f) << "loops keep walking";
        ASSERT_EQ(walk->events.size(), 2u);
        EXPECT_EQ(walk->events[0].function, "LeftFoot");
        EXPECT_FLOAT_EQ(walk->events[1].time, 0.75f);
        EXPECT_EQ(walk->events[1].parameter, Value(2));
    }
}

TEST_F(Loader, StepKeysHoldUntilTheNextKey) {
    std::vector<float> rot = Turn(0, {0, 1, 0});
    for (float v : Turn(90, {0, 1, 0})) rot.push_back(v);
    ModelPtr model = Load(Animated({0, 1}, rot, {}, json::object(), "STEP"));
    ASSERT_TRUE(model);
    ClipPtr walk = model->FindClip("Walk");
    EXPECT_EQ(walk->wrapMode, WrapMode::Once);
    for (auto& pc : walk->curves) {
        if (pc.property != "localRotation.w") continue;
        // w is the cosine of half the angle: 1 at 0 degrees, 0.7071 at 90. Linear keys would
        // already be close to 0.71 at 0.99 s.
        EXPECT_NEAR(pc.curve.Evaluate(0.99f), 1.0f, 1e-3f);
        EXPECT_NEAR(pc.curve.Evaluate(1.0f), std::cos(glm::radians(45.0f)), 1e-5f);
    }
}

// Faults a file may have, each as a change to a good model.
struct Fault {
    const char* what;
    void (*spoil)(json&);
    const char* message;  // part of the one error line
};

TEST_F(Loader, BadFilesGiveOneErrorAndNoModel) {
    // AddBox adds positions, normals and indices in that order, as accessors and views 0, 1 and 2;
    // node 0 is the root and node 1 the box. The index fault reads the position floats as 32-bit
    // integers: 36 of them take 144 bytes and fit the 288-byte view, but 0.5f read that way is far
    // above 24, so the vertex check itself has to catch it. The huge translation is valid JSON but
    // above the largest float, about 3.4e38.
    const Fault faults[] = {
        {"accessor past its view", [](json& j) { j["accessors"][0]["count"] = 1000; }, "past the end"},
        {"view past its buffer", [](json& j) { j["bufferViews"][0]["byteLength"] = 100000; }, ""},
        {"missing accessor", [](json& j) { j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; }, "accessor 99"},
        {"index beyond the vertices", [](json& j) { j["accessors"][2]["bufferView"] = 0; j["accessors"][2]["componentType"] = 5125; }, "name vertex"},
        {"missing mesh", [](json& j) { j["nodes"][1]["mesh"] = 7; }, "mesh 7"},
        {"cycle", [](json& j) { j["nodes"][1]["children"] = {0}; }, ""},
        {"shared child", [](json& j) { j["nodes"].push_back({{"children", {1}}}); j["scenes"][0]["nodes"].push_back(2); }, "more than one parent"},
        {"own child", [](json& j) { j["nodes"][1]["children"] = {1}; }, "own child"},
        {"sparse", [](json& j) { j["accessors"][0]["sparse"] = {{"count", 1}, {"indices", {{"bufferView", 0}, {"componentType", 5125}}}, {"values", {{"bufferView", 0}}}}; }, ""},
        {"huge translation", [](json& j) { j["nodes"][1]["translation"] = {1e300, 0, 0}; }, "out of range"},
        {"external buffer", [](json& j) { j["buffers"] = {{{"uri", "/etc/hostname"}, {"byteLength", 4}}}; }, ""},
        {"wrong component count", [](json& j) { j["accessors"][1]["type"] = "VEC2"; }, "components"},
        {"not whole triangles", [](json& j) { j["accessors"][2]["count"] = 35; }, "whole triangles"},
    };
    for (const Fault& f : faults) {
        Glb g;
        gltftest::AddBox(g);
        g.json["nodes"] = {{{"name", "Root"}, {"children", {1}}}, {{"name", "Box"}, {"mesh", 0}}};
        g.json["scenes"] = {{{"nodes", {0}}}};
        // Loaded before spoiling, so a failure afterwards is due to the fault alone.
        ASSERT_TRUE(Load(g)) << "the good model loads";
        f.spoil(g.json);
        e->log().Clear();
        std::vector<uint8_t> bytes = g.Bytes();
        // Bytes() writes its own buffers entry whenever bin is not empty, which would replace the
        // uri set by this fault.
        if (std::string(f.what) == "external buffer") {
            // The buffer is named by the JSON only; drop the binary chunk.
            bytes = gltftest::Glb{g.json, {}}.Bytes();
        }
        EXPECT_FALSE(LoadGltf(bytes.data(), bytes.size(), "test", e->log())) << f.what;
        EXPECT_EQ(Errors(), 1) << f.what;
        EXPECT_TRUE(e->log().Contains(LogLevel::Error, "Model test: ")) << f.what;
        EXPECT_TRUE(e->log().Contains(LogLevel::Error, f.message)) << f.what;
    }
}

TEST_F(Loader, TruncatedOrGarbledBytesGiveOneErrorEach) {
    Glb g;
    gltftest::AddBox(g);
    g.json["nodes"] = {{{"name", "Box"}, {"mesh", 0}}};
    g.json["scenes"] = {{{"nodes", {0}}}};
    const std::vector<uint8_t> good = g.Bytes();
    ASSERT_TRUE(LoadGltf(good.data(), good.size(), "test", e->log()));
    // n stays below the full size, so each prefix is really cut short. Steps of 3 also stop inside
    // the 4-byte fields and at lengths that are not a multiple of 4.
    for (size_t n = 0; n < good.size(); n += 3) {
        e->log().Clear();
        EXPECT_FALSE(LoadGltf(good.data(), n, "test", e->log())) << n << " bytes";
        EXPECT_EQ(Errors(), 1) << n << " bytes";
    }
    const std::string texts[] = {"", "not a model", "{\"asset\": {\"version\": \"1.0\"}}", "glTF\x02\0\0\0\xff\xff\xff\xff",
                                 "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"children\":[0]}]}"};
    for (const std::string& t : texts) {
        e->log().Clear();
        EXPECT_FALSE(LoadGltf(reinterpret_cast<const uint8_t*>(t.data()), t.size(), "test", e->log())) << t;
        EXPECT_EQ(Errors(), 1) << t;
    }
    // A missing file is one error too.
    e->log().Clear();
    EXPECT_FALSE(LoadGltfAsset(*platform::FileAssets(""), "/nonexistent/robot.glb", "test", e->log()));
    EXPECT_EQ(Errors(), 1);
}

}  // namespace
}  // namespace engine

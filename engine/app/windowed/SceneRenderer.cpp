/*
 * Draws the 3D scene through each camera and keeps the GL objects it needs. A frame steps the
 * particles, gathers the lights, refreshes the baked sky, then for each camera culls and sorts the
 * objects and draws opaque buckets, sky, transparent objects and particles in that order. Programs
 * are picked by #define text, and a shader warmer, if present, may veto a draw whose program is
 * not ready. Init must come before Draw, and Release needs the context still current. The bound
 * program, the pass serial and the shared instance buffer are state that the helpers rely on
 * between draws.
 */
#include "engine/app/windowed/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/app/windowed/ShaderWarmer.h"
#include "engine/app/windowed/TextureCache.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace engine::gfx {

namespace {

// Point and spot lights a draw takes at most (the ones lighting its objects most).
constexpr int kMaxLightsPerDraw = 8;
// The procedural sky's cube, pixels along a face.
constexpr int kSkyFace = 512;
// A particle as the particle shader takes it: centre, size, colour, turn (radians).
// Round shapes drawn at least this many pixels across get the finest (medium) detail.
constexpr float kFineDetailPixels = 120.0f;
constexpr float kMediumDetailPixels = 40.0f;

// Glowing surfaces (a tracer's streak) add their light to what is behind them.
bool IsAdditive(const Material& m) { return m.shader.find("Additive") != std::string::npos; }

// An alpha below 0.999 is enough whatever the shader is called, so 0.998 takes the sorted, blended
// path while 1.0 stays opaque unless the name says otherwise. DrawCamera uses this to choose
// between instanced buckets and one draw per object.
bool IsTransparent(const Material& m) {
    const std::string& s = m.shader;
    return m.color.a < 0.999f || s.find("Transparent") != std::string::npos || s.find("Fade") != std::string::npos ||
           IsAdditive(m);
}

// How glossy a lit material is, 0..1 (0.3 unless it says).
float GlossOf(const Material& m) {
    return m.HasProperty("_Glossiness") ? std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.3f;
}

bool IsUnlit(const Material& m) {
    // rfind with position 0 is a prefix test: "Unlit/Color" matches, "Custom/Unlit" does not.
    // Unlit materials get no point lights and no highlight.
    return m.shader.rfind("Unlit", 0) == 0 || m.shader.rfind("Sprites", 0) == 0 || m.shader.rfind("Particles", 0) == 0;
}

// Planes as (normal, distance) with the normal pointing into the view.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // glm stores columns, so the transpose makes t[i] the rows of the matrix. The clip rule -w <=
    // x <= w then reads as row 3 plus or minus row 0, and likewise for y and z. Dividing by the
    // normal's length turns the fourth component into a distance in world units, which the box
    // test needs.
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

// An object's box in the world: its middle and half its size along the world's axes.
struct WorldBox {
    glm::vec3 centre, extent;
};

WorldBox BoundsInWorld(const glm::mat4& model, glm::vec3 bmin, glm::vec3 bmax) {
    const glm::vec3 centre = glm::vec3(model * glm::vec4((bmin + bmax) * 0.5f, 1.0f));
    const glm::vec3 half = (bmax - bmin) * 0.5f;
    // Absolute values make each local half size add to the reach along a world axis, whatever its
    // sign. A unit cube turned 45 degrees about y has an x reach of 0.5 * 0.707 + 0.5 * 0.707 =
    // 0.707, so the box grows to hold the turned corners.
    const glm::mat3 a(glm::abs(glm::vec3(model[0])), glm::abs(glm::vec3(model[1])), glm::abs(glm::vec3(model[2])));
    return {centre, a * half};
}

bool OutsideFrustum(const std::array<glm::vec4, 6>& planes, const WorldBox& box) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // The right side is how far the box reaches along the normal. With a plane (1, 0, 0, 5)
        // and extent 1, a centre at x = -7 gives -2 < -1 and is outside; x = -5.5 gives -0.5 and
        // is kept. A box beyond a corner of the view but not wholly behind one plane is also kept,
        // which costs a draw but never loses a visible object.
        if (glm::dot(n, box.centre) + p.w < -glm::dot(box.extent, glm::abs(n))) return true;
    }
    return false;
}

// How far `p` is from the box (0 inside it).
float DistanceToBox(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    // On each axis at most one of the two differences is positive, and inside the box none is. For
    // a box from 0 to 1 and p = (4, 5, 0.5) the result is the length of (3, 4, 0), which is 5.
    return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f)));
}

}  // namespace

// The scene's lights as the lit shader takes them: the sun and every point and spot light.
struct SceneLights {
    struct Point {
        glm::vec4 position;  // xyz, range
        glm::vec4 color;     // rgb, cos of the spot's half angle (or -2 for a point light)
        glm::vec3 direction;
        float power;
    };
    glm::vec3 ambient{0.2f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{0.0f};
    std::vector<Point> points;
};

namespace {

// Keeps one directional light, the brightest by summed colour times intensity; on a tie the first
// one found stays. Point and spot lights are all collected here and narrowed down per draw by
// PickLights. Without a directional light the sun's colour stays black.
SceneLights GatherLights(Engine& engine) {
    SceneLights l;
    l.ambient = glm::vec3(engine.service<RenderWorld>().ambientLight);
    float brightest = -1;
    for (Light* light : engine.FindObjectsOfType<Light>()) {
        if (!light->enabled() || light->intensity <= 0) continue;
        const glm::vec3 color = glm::vec3(light->color) * light->intensity;
        const float power = color.r + color.g + color.b;
        if (light->type == LightType::Directional) {
            if (power > brightest) {
                brightest = power;
                l.color = color;
                l.direction = glm::normalize(light->transform()->forward());
            }
        } else if (light->range > 0) {
            // A spot angle of 60 gives cos 30 = 0.866. No cosine is below -1, so -2 cannot be
            // mistaken for a spot's cone.
            const float cosHalf = light->type == LightType::Spot
                                      ? std::cos(glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f))
                                      : -2.0f;
            l.points.push_back({glm::vec4(light->transform()->position(), light->range), glm::vec4(color, cosHalf),
                                glm::normalize(light->transform()->forward()), power});
        }
    }
    return l;
}

// The point lights one draw takes: of those whose reach meets the box of its objects, the ones
// lighting it most (brightest and nearest), at most kMaxLightsPerDraw.
struct DrawLights {
    int count = 0;
    int reaching = 0;  // how many reach the box, taken or not
    glm::vec4 position[kMaxLightsPerDraw];
    glm::vec4 color[kMaxLightsPerDraw];
    glm::vec3 direction[kMaxLightsPerDraw];
};

// Scores each light by its power times the square of how deep its range reaches into the box, and
// keeps the best eight. Power 3 and range 10 at distance 5 give reach 0.5 and score 0.75. The kept
// lights are in no particular order. `reaching` counts those dropped as well, which is how
// DrawCamera learns that a bucket should be split.
DrawLights PickLights(const SceneLights& lights, glm::vec3 lo, glm::vec3 hi) {
    DrawLights d;
    if (lights.points.empty()) return d;
    std::array<std::pair<float, size_t>, kMaxLightsPerDraw> best;
    int n = 0;
    for (size_t i = 0; i < lights.points.size(); ++i) {
        const auto& p = lights.points[i];
        const float reach = 1.0f - DistanceToBox(glm::vec3(p.position), lo, hi) / p.position.w;
        // A light whose range ends exactly at the box adds nothing and is left out here, so it
        // does not use up a slot.
        if (reach <= 0.0f) continue;
        const float score = p.power * reach * reach;
        ++d.reaching;
        if (n < kMaxLightsPerDraw) {
            best[size_t(n++)] = {score, i};
        } else {
            // The table is full: the newcomer replaces the lowest score only if it beats it. The
            // scan covers all eight entries, which are filled by now.
            auto weakest = std::min_element(best.begin(), best.end());
            if (score > weakest->first) *weakest = {score, i};
        }
    }
    for (int k = 0; k < n; ++k) {
        const auto& p = lights.points[best[size_t(k)].second];
        d.position[k] = p.position;
        d.color[k] = p.color;
        d.direction[k] = p.direction;
    }
    d.count = n;
    return d;
}

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine, TextureCache& textures, ShaderWarmer* warmer)
    : engine_(engine), textures_(textures), warmer_(warmer) {}

SceneRenderer::~SceneRenderer() = default;

// Hands each shader family its sources, then creates the shared buffers and vertex arrays. Meshes
// are not uploaded here but when first drawn. On a false return no buffers have been made yet.
bool SceneRenderer::Init(bool gles, std::string* error) {
    gles_ = gles;
    auto set = [gles](ProgramVariants& v, ShaderFamily f) {
        const ShaderSource& s = SourceOf(f);
        v.Set(s.vertex, s.fragment, s.prelude, gles);
    };
    set(lit_, ShaderFamily::Lit);
    set(sky_, ShaderFamily::Sky);
    set(bake_, ShaderFamily::SkyBake);
    set(particles_, ShaderFamily::Particles);
    // The plainest variant of each, so a broken source shows at once rather than in play. With a
    // warmer the workers build them off the frame and report what fails.
    const char* plain[] = {
        "#define LIT 1\n#define SPECULAR 1\n#define TEXTURED 0\n#define POINTS 0\n#define ADDITIVE 0\n"
        "#define FOG 0\n#define MAX_POINTS 8\n"};
    // The define text must match what the draw code writes, character for character, or these
    // programs are never reused: they are looked up by that text. LitDefines produces the same
    // seven lines in the same order.
    if (!warmer_ && (!bake_.Get("", error) || !lit_.Get(plain[0], error) || !sky_.Get("#define TEXTURED 0\n#define STARS 0\n", error) ||
        !particles_.Get("#define ADDITIVE 0\n#define FOG 0\n", error)))
        return false;
    // Must exist before a mesh is uploaded, because Upload sets the per-instance attributes of the
    // mesh's vertex array while this buffer is bound.
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);

    // Corners in triangle strip order: bottom left, bottom right, top left, top right.
    // DrawParticles draws these four vertices once per particle.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    SetParticleCorners();
    // A vertex attribute takes its data from the buffer bound when it is set up, so the corner
    // buffer and the particle buffer must each be bound just before their own setup call.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    SetParticleData();
    glBindVertexArray(0);
    return true;
}

// Into the buffer's storage as it is, grown (to twice what is asked) only when too small: new
// storage for every draw would cost the driver an allocation and its pages a draw.
void SceneRenderer::WriteAtStart(GLuint buffer, size_t* capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The first write of 100 bytes makes 4096; a later one of 5000 makes 10000, and smaller ones
    // then reuse it. The buffer keeps its name when it grows, so vertex arrays that refer to it
    // stay valid. Whatever lies beyond `bytes` is left over from earlier runs and must not be
    // drawn.
    if (bytes > *capacity) {
        *capacity = std::max<size_t>(bytes * 2, 4096);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(*capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

void SceneRenderer::FreeGpu(const GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
}

// Drops uploaded copies of loaded meshes whose last owner has gone, found through the weak
// pointer. Built-in shapes in meshes_ have no owner and stay until Release. Draw calls this before
// any camera collects mesh pointers, since those would dangle.
void SceneRenderer::FreeUnusedMeshes() {
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        if (it->second.source.expired()) {
            FreeGpu(it->second.gpu);
            it = loaded_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Release() {
    for (auto& [key, m] : loaded_) FreeGpu(m.gpu);
    loaded_.clear();
    lit_.Release();
    sky_.Release();
    particles_.Release();
    bake_.Release();
    // Keyed by program address, so it must go with the programs: a new program at an old address
    // could otherwise look as if its camera uniforms were already set.
    passOf_.clear();
    pointsWarmed_.clear();
    current_ = nullptr;
    for (auto& [key, m] : meshes_) FreeGpu(m);
    meshes_.clear();
    for (GLuint* b : {&instanceVbo_, &quadVbo_, &particleVbo_})
        if (*b) glDeleteBuffers(1, b);
    for (GLuint* a : {&skyVao_, &particleVao_})
        if (*a) glDeleteVertexArrays(1, a);
    // Names and capacities go back to zero together. If a capacity survived, the next WriteAtStart
    // would write into a new buffer that has no storage yet.
    instanceVbo_ = quadVbo_ = particleVbo_ = skyVao_ = particleVao_ = 0;
    instanceBytes_ = particleBytes_ = 0;
    if (skyCube_) glDeleteTextures(1, &skyCube_);
    if (skyFbo_) glDeleteFramebuffers(1, &skyFbo_);
    skyCube_ = skyFbo_ = 0;
    // Moves queries still waiting for a result into freeQueries_, so the delete below covers those
    // too.
    ReadCounts();
    if (!freeQueries_.empty()) glDeleteQueries(GLsizei(freeQueries_.size()), freeQueries_.data());
    freeQueries_.clear();
    // An empty key matches no sky, so the next BakeSky draws all six faces into its new cube.
    skyKey_.clear();
    skyWhole_ = false;
}

// Packs a mesh into one vertex buffer of eight floats per vertex (position, normal, texture
// coordinates), with 32-bit indices. The caller owns the returned GL names and frees them through
// FreeGpu. The bounds are kept for culling.
SceneRenderer::GpuMesh SceneRenderer::Upload(const Mesh& mesh) {
    GpuMesh g;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 8);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Normal and texture coordinate lists may be shorter than the vertex list: a missing
        // normal points up and a missing coordinate is (0, 0).
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 t = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f);
        data.insert(data.end(), {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    SetMeshVertices();
    // The index buffer binding belongs to the vertex array, so this comes after the array is
    // bound, and the array is unbound before anything else binds an index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Per-instance model and normal matrices come from the shared instance buffer, from its start.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    SetMeshInstances();
    glBindVertexArray(0);
    g.indexCount = GLsizei(mesh.indices.size());
    g.boundsMin = mesh.boundsMin;
    g.boundsMax = mesh.boundsMax;
    return g;
}

// Finds or uploads the GPU mesh for a filter and reports the scale still to be applied to it. A
// shared mesh is drawn as it is; a built-in shape is chosen by its kind and detail. Null means
// there is nothing to draw. DrawCamera keeps the pointer until the camera is finished, so the
// caches must not move their entries when they grow.
const SceneRenderer::GpuMesh* SceneRenderer::MeshFor(MeshFilter& filter, float pixels, glm::vec3* scale) {
    *scale = glm::vec3(1.0f);
    if (filter.sharedMesh) {
        const Mesh* key = filter.sharedMesh.get();
        auto it = loaded_.find(key);
        // A mesh may be freed and another allocated at the same address. The weak pointer tells
        // them apart: if it no longer leads to this very mesh, the old upload is freed and a new
        // one made.
        if (it != loaded_.end() && it->second.source.lock() != filter.sharedMesh) {
            FreeGpu(it->second.gpu);
            loaded_.erase(it);
            it = loaded_.end();
        }
        if (it == loaded_.end()) it = loaded_.emplace(key, LoadedMesh{filter.sharedMesh, Upload(*filter.sharedMesh)}).first;
        return &it->second.gpu;
    }
    if (filter.shape == MeshShape::None) {
        const std::string what = filter.meshName.empty() ? filter.gameObject()->name : filter.meshName;
        // One warning per name, since this runs for each camera and frame. The list is shared with
        // Variant, which stores define texts in it.
        if (std::find(warned_.begin(), warned_.end(), what) == warned_.end()) {
            warned_.push_back(what);
            engine_.log().Warning("Mesh " + what + " has no built-in shape; it is not drawn");
        }
        return nullptr;
    }
    // Round caps must stay round, so capsules are built at their size; the rest scale from unit size.
    const bool round =
        filter.shape == MeshShape::Sphere || filter.shape == MeshShape::Capsule || filter.shape == MeshShape::Cylinder;
    // A sphere 150 pixels across gets 24 segments, one of 50 gets 16 and one of 20 gets 10. Shapes
    // that are not round use 0, so their key, and with it their bucket, does not change with
    // distance.
    const int segments = !round ? 0 : pixels >= kFineDetailPixels ? 24 : pixels >= kMediumDetailPixels ? 16 : 10;
    MeshKey key{filter.shape, filter.shape == MeshShape::Capsule ? filter.size : glm::vec3(1.0f), segments};
    // With the size moved into the scale, cubes of different sizes share one mesh and can be drawn
    // as instances of one bucket.
    if (filter.shape != MeshShape::Capsule) *scale = filter.size;
    auto it = meshes_.find(key);
    if (it == meshes_.end())
        it = meshes_.emplace(key, Upload(Mesh::Create(key.shape, key.size, std::max(3, segments)))).first;
    return &it->second;
}

// Resolves a texture name to a file path and remembers the answer. A name that was not found is
// stored as empty too, so it is looked up once instead of for each object and frame.
std::optional<std::string> SceneRenderer::TexturePath(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto it = texturePaths_.find(name);
    if (it != texturePaths_.end()) return it->second;
    std::optional<std::string> path;
    if (auto sprite = engine_.resources().LoadSprite(name)) path = sprite->path;
    return texturePaths_[name] = path;
}

void SceneRenderer::SetFog(GlProgram& program, const Fog& fog) {
    glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(fog.color));
    glUniform3f(program.Uniform("uFogParams"), fog.start, fog.end, std::max(fog.density, 0.0f));
}

// Fetches a program and binds it if it is not the one bound last. Null means it could not be
// built; that is logged once per define text and the caller skips its draw. All program changes in
// this class must go through here, or current_ no longer tells the truth.
GlProgram* SceneRenderer::Variant(ProgramVariants& variants, const std::string& defines) {
    std::string error;
    GlProgram* p = variants.Get(defines, &error);
    if (!p) {
        if (std::find(warned_.begin(), warned_.end(), defines) == warned_.end()) {
            warned_.push_back(defines);
            engine_.log().Error("A shader could not be built (" + error + "); what needs it is not drawn");
        }
        return nullptr;
    }
    if (p != current_) {
        p->Use();
        current_ = p;
    }
    return p;
}

// Writes the options of a lit draw as #define lines, which are also the program's cache key. An
// unlit, textured, opaque material without point lights gives LIT 0, SPECULAR 0, TEXTURED 1,
// POINTS 0, ADDITIVE 0. A highlight is compiled in only for a lit material with gloss above zero.
std::string SceneRenderer::LitDefines(const Material& m, bool transparent, bool points) {
    const Fog& fog = engine_.service<RenderWorld>().fog;
    const bool lit = !IsUnlit(m);
    // The text is 123 characters with one-digit values. snprintf cuts off what does not fit
    // without a word, so new lines need a larger buffer.
    char defines[192];
    std::snprintf(defines, sizeof defines,
                  "#define LIT %d\n#define SPECULAR %d\n#define TEXTURED %d\n#define POINTS %d\n#define ADDITIVE %d\n"
                  "#define FOG %d\n#define MAX_POINTS %d\n",
                  lit ? 1 : 0, lit && GlossOf(m) > 0.0f ? 1 : 0, TexturePath(m.mainTexture) ? 1 : 0, points ? 1 : 0,
                  transparent && IsAdditive(m) ? 1 : 0, static_cast<int>(fog.mode), kMaxLightsPerDraw);
    return defines;
}

// Describes the whole draw to the warmer: defines, blend state, vertex layout and kind of texture.
// It has to agree with what the draw really sets up, since a form that differs would have the
// warmer prepare something that is not used.
ShaderForm SceneRenderer::LitForm(const Material& m, bool transparent, bool points) {
    ShaderForm form{ShaderFamily::Lit, LitDefines(m, transparent, points),
                    !transparent ? DrawState::Opaque : IsAdditive(m) ? DrawState::Additive : DrawState::Blend,
                    VertexLayout::Mesh, {}};
    if (auto path = TexturePath(m.mainTexture)) form.textures[0] = textures_.Get(*path, true).kind();
    return form;
}

GlProgram* SceneRenderer::LitProgram(const Material& m, bool transparent, bool points) {
    const Fog& fog = engine_.service<RenderWorld>().fog;
    const std::string defines = LitDefines(m, transparent, points);
    GlProgram* p = Variant(lit_, defines);
    if (!p) return nullptr;
    // Uniform values stay in a program after another is bound, so the camera, sun and fog are sent
    // once per program and camera pass. The stored serial says for which pass that was last done;
    // material values are sent for each draw by SetMaterial.
    long& pass = passOf_[p];
    if (pass != pass_.serial) {
        pass = pass_.serial;
        const SceneLights& lights = *pass_.lights;
        glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(pass_.viewProj));
        glUniform3fv(p->Uniform("uCameraPos"), 1, glm::value_ptr(pass_.eye));
        glUniform3fv(p->Uniform("uAmbient"), 1, glm::value_ptr(lights.ambient));
        glUniform3fv(p->Uniform("uLightDir"), 1, glm::value_ptr(lights.direction));
        glUniform3fv(p->Uniform("uLightColor"), 1, glm::value_ptr(lights.color));
        glUniform1i(p->Uniform("uTexture"), 0);
        SetFog(*p, fog);
    }
    return p;
}

void SceneRenderer::SetMaterial(GlProgram& p, const Material& m, bool transparent) {
    // Opaque draws send alpha 1 whatever the material holds.
    glUniform4f(p.Uniform("uColor"), m.color.r, m.color.g, m.color.b, transparent ? m.color.a : 1.0f);
    const glm::vec4 emission = m.HasProperty("_EmissionColor") ? m.GetColor("_EmissionColor") : glm::vec4(0.0f);
    glUniform3f(p.Uniform("uEmission"), emission.r, emission.g, emission.b);
    // A highlight of cos^(8 + 56 gloss), gloss / 2 strong.
    const float gloss = GlossOf(m);
    // Gloss 0.3 gives an exponent of 8 + 16.8 = 24.8, sent as 24.8 / 8 = 3.1, and a strength of
    // 0.15.
    glUniform2f(p.Uniform("uShine"), (8.0f + 56.0f * gloss) / 8.0f, gloss * 0.5f);
    glUniform4f(p.Uniform("uUvTransform"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    // Binds to the active texture unit, which must be unit 0 here: DrawCamera selects it and
    // DrawSky puts it back.
    if (auto path = TexturePath(m.mainTexture)) glBindTexture(GL_TEXTURE_2D, textures_.Get(*path, true).id);
}

// Draws one frame through all cameras into the bound framebuffer. Work shared by the cameras comes
// first: particles step once, however many cameras there are, and the sky is baked before the
// viewport is set, because baking changes the viewport.
void SceneRenderer::Draw(glm::ivec2 screen) {
    ++frame_;
    stats_ = {};
    // Code outside this class may have bound another program since the last frame. Forgetting ours
    // makes Variant bind the first one anew.
    current_ = nullptr;
    warmedThisFrame_ = false;
    UpdateParticles();
    if (frame_ % 600 == 0) FreeUnusedMeshes();
    const SceneLights lights = GatherLights(engine_);
    const std::vector<Camera*> cameras = Camera::allCameras(engine_);
    const auto& sky = engine_.service<RenderWorld>().skybox;
    if (sky && std::any_of(cameras.begin(), cameras.end(),
                           [](Camera* c) { return c->clearFlags == CameraClearFlags::Skybox; }))
        BakeSky(*sky, lights);
    glViewport(0, 0, screen.x, screen.y);
    // glClear obeys both the scissor box and the depth mask, so both are opened up before it or
    // part of the old frame would remain.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras) DrawCamera(*camera, screen, lights);
    glDisable(GL_SCISSOR_TEST);
    stats_.litPrograms = int(lit_.size());
    stats_.pointFormsReady = int(pointsWarmed_.size());
    // Reading waits for the GPU, so it is left until all cameras have been drawn.
    ReadCounts();
}

// Starts counting the samples that the next draw puts on the screen; 0 means counting is off, and
// EndCount ignores it. GL allows one such query at a time, so these pairs must not be nested.
// Queries are reused from freeQueries_.
GLuint SceneRenderer::BeginCount() {
    if (!countPixels_) return 0;
    GLuint q = 0;
    if (freeQueries_.empty()) {
        glGenQueries(1, &q);
    } else {
        q = freeQueries_.back();
        freeQueries_.pop_back();
    }
    glBeginQuery(GL_SAMPLES_PASSED, q);
    return q;
}

void SceneRenderer::EndCount(GLuint query, const std::string& what) {
    if (!query) return;
    glEndQuery(GL_SAMPLES_PASSED);
    counting_.push_back({query, what});
}

// Asking for GL_QUERY_RESULT blocks until the draw has finished, so measuring slows the frame.
// Counts are summed in total and by label, and the queries return to the free list.
void SceneRenderer::ReadCounts() {
    for (const auto& [query, what] : counting_) {
        GLuint n = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &n);
        stats_.pixels += long(n);
        stats_.pixelsBy[what] += long(n);
        freeQueries_.push_back(query);
    }
    counting_.clear();
}

// Draws one camera's view in four steps: collect the visible objects, sort them, lay out their
// instances in `all`, then issue the draws. Opaque objects with the same mesh, material and
// handedness share a draw; transparent ones are drawn singly because their order matters. The
// lambdas below share `all`, `lights` and the pass, and run only within this call.
void SceneRenderer::DrawCamera(Camera& camera, glm::ivec2 screen, const SceneLights& lights) {
    const glm::vec4 r = camera.pixelRect();
    const int x = int(std::lround(r.x)), y = int(std::lround(r.y));
    // Cut to the screen: a camera at x = 600 and 400 wide on an 800 pixel screen gets w = 200. One
    // that starts beyond the edge comes out at zero or less and is not drawn.
    const int w = std::min(int(std::lround(r.z)), screen.x - x), h = std::min(int(std::lround(r.w)), screen.y - y);
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);

    RenderWorld& world = engine_.service<RenderWorld>();
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 proj = camera.projectionMatrix();
    const glm::mat4 viewProj = proj * view;
    const glm::vec3 eye = camera.transform()->position();
    // A new serial makes the camera uniforms of all programs stale. The pass keeps a pointer to
    // Draw's local lights, so it is good only while Draw runs.
    pass_ = {++passSerial_, viewProj, eye, &lights};

    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        // A skybox camera clears to its colour as well, because the sky may not be ready and
        // DrawSky may then draw nothing. The scissor box limits the clear to this camera's
        // rectangle.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            const glm::vec4 c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Opaque buckets by (mesh, material, mirrored); transparent objects one by one.
    struct Bucket {
        const GpuMesh* mesh;
        const Material* material;
        bool mirrored;
        std::vector<Instance> instances;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // each object's
        glm::vec3 lo{1e30f}, hi{-1e30f};  // the box round its objects
        float nearest = 1e30f;            // distance from the camera to the nearest of them
        size_t first = 0;                 // where its instances start in the instance buffer
    };
    struct Loose {
        const GpuMesh* mesh;
        const Material* material;
        bool mirrored;
        Instance instance;
        float distance;
        glm::vec3 lo, hi;
    };
    std::map<std::tuple<const GpuMesh*, const Material*, bool>, Bucket> buckets;
    std::vector<Loose> transparent;
    const auto planes = FrustumPlanes(viewProj);
    // One static object, so all renderers without a material have the same material address and
    // can share buckets.
    static const Material kDefault("Default-Material");
    const glm::vec3 forward = camera.transform()->forward();
    // The clamp keeps the tangent above zero and finite, since it is used as a divisor below.
    const float tanHalfFov = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1e-3f, 179.0f)) * 0.5f);

    for (MeshRenderer* mr : engine_.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        GameObject* g = mr->gameObject();
        // Layer 5 tests bit 32 of the mask; a layer outside 0 to 31 is clamped, which keeps the
        // shift defined.
        if (!(camera.cullingMask & (1u << unsigned(std::clamp(g->layer, 0, 31))))) continue;
        MeshFilter* filter = g->GetComponent<MeshFilter>();
        if (!filter) continue;
        const glm::mat4 world = g->transform()->localToWorldMatrix();
        const glm::vec3 lossy(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                              glm::length(glm::vec3(world[2])));
        // Half the diagonal of the scaled size. Over half the view's height at that depth, times
        // h, it gives the object's width in pixels: a unit sphere has 0.866, and at depth 10 with
        // a 60 degree view and h = 1080 that is 0.866 / 5.774 * 1080 = 162, so the finest detail.
        // At or behind the eye 1e9 stands in for the division.
        const float radius = 0.5f * glm::length(lossy * glm::abs(filter->size));
        const float depth = glm::dot(glm::vec3(world[3]) - eye, forward);
        const float pixels = camera.orthographic
                                 ? radius / std::max(std::abs(camera.orthographicSize), 1e-6f) * float(h)
                             : depth > 1e-3f ? radius / (depth * tanHalfFov) * float(h)
                                             : 1e9f;
        glm::vec3 scale;
        const GpuMesh* mesh = MeshFor(*filter, pixels, &scale);
        if (!mesh || mesh->indexCount == 0) continue;
        // The scale is multiplied on the right, so it acts on the mesh before the object's own
        // transform.
        const glm::mat4 model = glm::scale(world, scale);
        const WorldBox box = BoundsInWorld(model, mesh->boundsMin, mesh->boundsMax);
        if (OutsideFrustum(planes, box)) {
            ++stats_.culled;
            continue;
        }
        const glm::vec3 lo = box.centre - box.extent, hi = box.centre + box.extent;
        const auto shared = mr->sharedMaterial();
        const Material* material = shared ? shared.get() : &kDefault;
        Instance inst;
        std::copy_n(glm::value_ptr(model), 16, inst.model);
        // The inverse transpose keeps normals at right angles to a surface that is scaled
        // unevenly: scaling x by 2 scales the normal's x by 0.5. Columns are padded to four floats
        // to fill the instance's layout.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        for (int c = 0; c < 3; ++c) {
            inst.normal[c * 4 + 0] = nm[c].x;
            inst.normal[c * 4 + 1] = nm[c].y;
            inst.normal[c * 4 + 2] = nm[c].z;
            inst.normal[c * 4 + 3] = 0.0f;
        }
        // A negative determinant means the scale mirrors the object and reverses the winding of
        // its triangles. drawRun then flips the front face, and since that is one setting per
        // draw, mirrored objects need their own buckets.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        if (IsTransparent(*material)) {
            transparent.push_back({mesh, material, mirrored, inst, glm::length(glm::vec3(model[3]) - eye), lo, hi});
        } else {
            // A new bucket starts with an inverted box (lo huge, hi hugely negative), so the first
            // object's box replaces it whole.
            Bucket& b = buckets[{mesh, material, mirrored}];
            b.mesh = mesh;
            b.material = material;
            b.mirrored = mirrored;
            b.instances.push_back(inst);
            b.boxes.push_back({lo, hi});
            b.lo = glm::min(b.lo, lo);
            b.hi = glm::max(b.hi, hi);
            b.nearest = std::min(b.nearest, DistanceToBox(eye, lo, hi));
        }
    }
    // Farthest first, because blending a near surface before the one behind it gives the wrong
    // mix.
    std::sort(transparent.begin(), transparent.end(),
              [](const Loose& a, const Loose& b) { return a.distance > b.distance; });

    std::vector<Instance> all;
    std::vector<Bucket*> opaque;
    for (auto& [key, b] : buckets) {
        // Buckets are laid end to end: with 3 and 2 objects they start at 0 and 3, and the
        // transparent instances start at 5. The map is not changed after this, so the pointers in
        // `opaque` stay good.
        b.first = all.size();
        all.insert(all.end(), b.instances.begin(), b.instances.end());
        opaque.push_back(&b);
    }
    // Nearest first (within a material's draw order): what they hide then fails the depth test
    // before it is shaded.
    std::sort(opaque.begin(), opaque.end(), [](const Bucket* a, const Bucket* b) {
        if (a->material->drawOrder != b->material->drawOrder) return a->material->drawOrder < b->material->drawOrder;
        return a->nearest < b->nearest;
    });
    const size_t firstLoose = all.size();
    for (auto& t : transparent) all.push_back(t.instance);

    glActiveTexture(GL_TEXTURE0);
    ApplyDrawState(DrawState::Opaque);

    // The mesh with `count` instances from `first` on. Each run's instances go to the start of the
    // instance buffer, so that no vertex array ever changes: the software renderer compiles a
    // vertex array's code anew once its pointers have changed a few times, in the middle of play.
    auto bindInstances = [&](const GpuMesh* mesh, size_t first, size_t count) {
        glBindVertexArray(mesh->vao);
        WriteAtStart(instanceVbo_, &instanceBytes_, &all[first], count * sizeof(Instance));
    };
    auto drawRun = [&](const GpuMesh* mesh, const Material& material, bool mirrored, size_t first, size_t count) {
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        bindInstances(mesh, first, count);
        const GLuint counting = BeginCount();
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        EndCount(counting, material.name);
        ++stats_.drawCalls;
        stats_.objects += int(count);
        stats_.triangles += long(mesh->indexCount / 3) * long(count);
        if (countPixels_) stats_.trianglesBy[material.name] += long(mesh->indexCount / 3) * long(count);
    };
    // The program for a draw with its material and point lights.
    auto setUp = [&](const Material& m, bool isTransparent, DrawLights points) {
        // `points` is a copy, so emptying it here does not touch the caller's count: a draw that
        // lost its lights this way is not sent on to warmPoints. False tells the caller to skip
        // the draw, either because its plain form is not compiled yet or because the program
        // failed to build.
        if (warmer_) {
            // Until their form is compiled, point lights are left out rather than the draw.
            if (points.count > 0 && !warmer_->MayDraw(LitForm(m, isTransparent, true), true)) points = {};
            if (points.count == 0 && !warmer_->MayDraw(LitForm(m, isTransparent, false))) return false;
        }
        GlProgram* p = LitProgram(m, isTransparent, points.count > 0);
        if (!p) return false;
        SetMaterial(*p, m, isTransparent);
        if (points.count > 0) {
            glUniform1i(p->Uniform("uPointCount"), points.count);
            glUniform4fv(p->Uniform("uPointPos"), points.count, glm::value_ptr(points.position[0]));
            glUniform4fv(p->Uniform("uPointColor"), points.count, glm::value_ptr(points.color[0]));
            glUniform3fv(p->Uniform("uPointDir"), points.count, glm::value_ptr(points.direction[0]));
        }
        return true;
    };

    // A lit program's point-light form is compiled by the software renderer the first time a draw
    // uses it: in the middle of play, at the first explosion, for a few hundred milliseconds a
    // form (more on a busy machine or a cold shader cache). So every form a draw uses without
    // point lights is also drawn once with them, right after it in the same state and out of
    // sight, one a frame, and is ready before it is needed (with a warmer, once its workers have
    // compiled it: the draw here then only loads it).
    auto warmPoints = [&](const Material& m, bool isTransparent, const GpuMesh* mesh, size_t first) {
        if (warmedThisFrame_ || IsUnlit(m)) return;
        const auto path = TexturePath(m.mainTexture);
        // The key holds the texture's path and the blend mode besides the defines, so the same
        // program is warmed again for another texture or state.
        const std::string key = LitDefines(m, isTransparent, true) + (path ? *path : std::string()) + "|" +
                                (isTransparent ? "blend" : "opaque");
        if (pointsWarmed_.count(key)) return;
        if (warmer_ && !warmer_->MayDraw(LitForm(m, isTransparent, true), true)) return;
        // Marked before the program is fetched, so a form that fails to build is not tried again
        // in later frames.
        pointsWarmed_.insert(key);
        warmedThisFrame_ = true;
        GlProgram* p = LitProgram(m, isTransparent, true);
        if (!p) return;
        SetMaterial(*p, m, isTransparent);
        glUniform1i(p->Uniform("uPointCount"), 0);
        // Every vertex beyond the far plane: nothing reaches the screen.
        static const glm::mat4 kBeyond(glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0, 0, 2, 1));
        // The first three columns are zero, so any position (x, y, z, 1) lands on (0, 0, 2, 1). A
        // z of 2 exceeds w = 1 and the triangle is clipped away.
        glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(kBeyond));
        passOf_[p] = 0;  // the camera's view goes back in at the program's next use
        bindInstances(mesh, first, 1);
        // A single triangle of one instance is enough to make the driver use the program.
        glDrawElementsInstanced(GL_TRIANGLES, std::min<GLsizei>(mesh->indexCount, 3), GL_UNSIGNED_INT, nullptr, 1);
    };

    auto lightsFor = [&](const Material& m, glm::vec3 lo, glm::vec3 hi) {
        return IsUnlit(m) ? DrawLights{} : PickLights(lights, lo, hi);
    };
    for (Bucket* b : opaque) {
        const DrawLights points = lightsFor(*b->material, b->lo, b->hi);
        // The bucket's box covers all its objects, so in a long row the eight lights picked for
        // the whole may miss some of them. With 20 crates and 12 lights in reach, this makes 20
        // draws with up to eight lights each. A lone object gains nothing from splitting.
        if (points.reaching > kMaxLightsPerDraw && b->instances.size() > 1) {
            // More lights reach these objects than one draw takes: each takes its own.
            for (size_t i = 0; i < b->instances.size(); ++i)
                if (setUp(*b->material, false, lightsFor(*b->material, b->boxes[i].first, b->boxes[i].second)))
                    drawRun(b->mesh, *b->material, b->mirrored, b->first + i, 1);
        } else if (setUp(*b->material, false, points)) {
            drawRun(b->mesh, *b->material, b->mirrored, b->first, b->instances.size());
            if (points.count == 0) warmPoints(*b->material, false, b->mesh, b->first);
        }
    }

    // The sky where nothing was drawn.
    if (camera.clearFlags == CameraClearFlags::Skybox && world.skybox) {
        glm::mat4 rotationOnly = view;
        // Without the camera's translation the inverse maps screen positions to directions, so the
        // sky does not shift as the camera moves.
        rotationOnly[3] = glm::vec4(0, 0, 0, 1);
        DrawSky(glm::inverse(proj * rotationOnly), *world.skybox, lights);
        glEnable(GL_CULL_FACE);
    }

    if (!transparent.empty()) {
        size_t offset = firstLoose;
        for (auto& t : transparent) {
            // Set for each object, since glowing and covering ones may alternate in distance
            // order.
            ApplyDrawState(IsAdditive(*t.material) ? DrawState::Additive : DrawState::Blend);
            const DrawLights points = lightsFor(*t.material, t.lo, t.hi);
            if (setUp(*t.material, true, points)) {
                drawRun(t.mesh, *t.material, t.mirrored, offset, 1);
                if (points.count == 0) warmPoints(*t.material, true, t.mesh, offset);
            }
            // Moves on even if the draw was skipped, to stay in step with the order in which the
            // instances were added to `all`.
            ++offset;
        }
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    DrawParticles(camera, viewProj);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

namespace {

struct SkyColours {
    glm::vec3 top, horizon, ground, clouds;
};

SkyColours ColoursOf(const Material& sky) {
    SkyColours c;
    c.top = sky.HasProperty("_SkyTint") ? glm::vec3(sky.GetColor("_SkyTint")) : glm::vec3(0.32f, 0.52f, 0.86f);
    // The default horizon is the top colour moved 55 percent towards white: (0.32, 0.52, 0.86)
    // becomes about (0.69, 0.78, 0.94).
    c.horizon = sky.HasProperty("_HorizonColor") ? glm::vec3(sky.GetColor("_HorizonColor"))
                                                 : glm::mix(c.top, glm::vec3(1.0f), 0.55f);
    c.ground = sky.HasProperty("_GroundColor") ? glm::vec3(sky.GetColor("_GroundColor")) : glm::vec3(0.36f, 0.34f, 0.32f);
    c.clouds = sky.HasProperty("_CloudColor") ? glm::vec3(sky.GetColor("_CloudColor")) : glm::vec3(1.0f);
    return c;
}

// Each cube face's axes: the direction across it, the direction up it (as its pixels lie in the
// texture) and its middle.
const glm::mat3 kCubeFaces[6] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},   // +x
    {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},   // -x
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},     // +y
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},   // -y
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // +z
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  // -z
};

}  // namespace

// Renders the procedural sky into a cube map, so that drawing it each frame is a texture lookup.
// It compares the sky's settings with those last baked, counts the faces still to do and draws one
// or all of them. It binds its own framebuffer and viewport; the framebuffer is restored here, the
// viewport by Draw.
bool SceneRenderer::BakeSky(const Material& sky, const SceneLights& lights) {
    std::string textureName = sky.mainTexture;
    if (textureName.empty()) textureName = sky.GetTexture("_Tex");
    if (TexturePath(textureName)) return false;  // a panorama: nothing to bake
    if (warmer_ && !warmer_->MayDraw({ShaderFamily::SkyBake, "", DrawState::Bake, VertexLayout::None, {}}))
        return false;  // baked once its shader is in; the camera's colour meanwhile
    const SkyColours colours = ColoursOf(sky);
    const float cover = std::clamp(sky.GetFloat("_CloudCover"), 0.0f, 1.0f);
    const float sunLight = std::clamp(glm::length(lights.color), 0.0f, 1.0f);
    // Only values that end up in the baked pixels belong here. Sun direction, rotation, tint and
    // stars are sent by DrawSky each frame, so changing those costs no bake.
    const std::vector<float> key = {colours.top.r,     colours.top.g,     colours.top.b,    colours.horizon.r,
                                    colours.horizon.g, colours.horizon.b, colours.ground.r, colours.ground.g,
                                    colours.ground.b,  colours.clouds.r,  colours.clouds.g, colours.clouds.b,
                                    cover,             sunLight};
    if (!skyCube_) {
        glGenTextures(1, &skyCube_);
        glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_);
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(f), 0, GL_RGBA8, kSkyFace, kSkyFace, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (GLenum a : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_CUBE_MAP, a, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glGenFramebuffers(1, &skyFbo_);
        // A new cube holds no picture yet: clearing the key makes the test below ask for all six
        // faces, even if the settings are the same as before.
        skyKey_.clear();
        skyWhole_ = false;
    }
    if (key != skyKey_) {
        // A change in the middle of a bake starts the count at six again, since the faces already
        // done show the old settings.
        skyKey_ = key;
        skyFacesLeft_ = 6;
    }
    if (skyFacesLeft_ == 0) return true;
    // A face a frame, the old faces (or, the first time, the camera's colour) showing meanwhile: a
    // software renderer spends a long frame on all six. A first cube not smoothed in frames (no
    // warm-up, or a frame drawn whole) is drawn at once.
    const bool spread = skyWhole_ || (warmer_ && warmer_->holdingBack());
    // One at a time, a change takes six frames. When RenderWhole stops the warmer from holding
    // back and no full sky exists yet, the faces that are left are drawn together.
    const int faces = spread ? 1 : skyFacesLeft_;

    GLint previous = 0;
    // The frame may be going to a framebuffer other than 0, so the current one is noted and bound
    // again on both ways out.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, skyFbo_);
    glViewport(0, 0, kSkyFace, kSkyFace);
    glDisable(GL_SCISSOR_TEST);
    ApplyDrawState(DrawState::Bake);
    GlProgram* bake = Variant(bake_, "");
    if (!bake) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        return false;
    }
    glUniform3fv(bake->Uniform("uSkyColor"), 1, glm::value_ptr(colours.top));
    glUniform3fv(bake->Uniform("uHorizonColor"), 1, glm::value_ptr(colours.horizon));
    glUniform3fv(bake->Uniform("uGroundColor"), 1, glm::value_ptr(colours.ground));
    glUniform3fv(bake->Uniform("uCloudColor"), 1, glm::value_ptr(colours.clouds));
    glUniform1f(bake->Uniform("uClouds"), cover);
    glUniform1f(bake->Uniform("uSunLight"), sunLight);
    glBindVertexArray(skyVao_);
    bool complete = true;
    for (int k = 0; k < faces; ++k) {
        const int f = skyNextFace_;
        // Goes on round the cube instead of starting at face 0. After a change with two faces
        // done, the order is 2, 3, 4, 5, 0, 1; settings that change each frame therefore still
        // refresh all the faces in turn.
        skyNextFace_ = (f + 1) % 6;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(f),
                               skyCube_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            complete = false;
            break;
        }
        glUniformMatrix3fv(bake->Uniform("uFace"), 1, GL_FALSE, glm::value_ptr(kCubeFaces[f]));
        // No vertex data is involved: the array is empty and the shader has only the vertex number
        // to work from. GL still wants a vertex array bound.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        --skyFacesLeft_;
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // Stays true through later bakes, so DrawSky goes on showing the cube while it is refreshed
    // face by face.
    if (skyFacesLeft_ == 0) skyWhole_ = true;
    // Counting the sky as held back makes RenderWhole see an incomplete frame and draw it again.
    if (!skyWhole_ && warmer_) warmer_->CountHeld();  // the sky is not in this frame yet
    if (!complete && !skyBroken_) {
        skyBroken_ = true;
        engine_.log().Error("The sky cannot be drawn: this driver cannot render into a cube map");
    }
    return complete;
}

// Draws the sky from a panorama texture if the material names one that exists, otherwise from the
// baked cube. Sun, stars, tint and rotation are added here as uniforms. It returns without drawing
// while the cube has never been filled, or while the program is not ready.
void SceneRenderer::DrawSky(const glm::mat4& inverseViewProj, const Material& sky, const SceneLights& lights) {
    std::string textureName = sky.mainTexture;
    if (textureName.empty()) textureName = sky.GetTexture("_Tex");
    const auto path = TexturePath(textureName);
    if (!path && (!skyCube_ || skyBroken_ || !skyWhole_)) return;
    // Stars are part of the program only when asked for, so a sky without them uses a cheaper
    // variant.
    const bool stars = !path && sky.GetFloat("_Stars") > 0.0f;
    ShaderForm form{ShaderFamily::Sky,
                    std::string("#define TEXTURED ") + (path ? "1" : "0") + "\n#define STARS " + (stars ? "1" : "0") + "\n",
                    DrawState::Sky, VertexLayout::None, {}};
    const GlTexture* panorama = path ? &textures_.Get(*path, true) : nullptr;
    if (panorama)
        form.textures[0] = panorama->kind();
    else
        form.textures[1] = TextureKind::Of(GL_TEXTURE_CUBE_MAP, GL_RGBA8, {kSkyFace, kSkyFace}, false, false);
    if (warmer_ && !warmer_->MayDraw(form)) return;
    GlProgram* p = Variant(sky_, form.defines);
    if (!p) return;
    glUniformMatrix4fv(p->Uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverseViewProj));
    glUniform3fv(p->Uniform("uSunDir"), 1, glm::value_ptr(lights.direction));
    glUniform3fv(p->Uniform("uSunColor"), 1, glm::value_ptr(lights.color));
    const float turn = glm::radians(sky.GetFloat("_Rotation"));
    const float c = std::cos(turn), s = std::sin(turn);
    // A turn about the vertical axis: at 90 degrees the direction (1, 0, 0) becomes (0, 0, 1).
    const glm::mat3 turnMatrix(glm::vec3(c, 0, s), glm::vec3(0, 1, 0), glm::vec3(-s, 0, c));  // columns
    glUniformMatrix3fv(p->Uniform("uTurn"), 1, GL_FALSE, glm::value_ptr(turnMatrix));
    const glm::vec4 tint = sky.HasProperty("_Tint") ? sky.GetColor("_Tint") : sky.color;
    glUniform4fv(p->Uniform("uTint"), 1, glm::value_ptr(tint));
    const float sunSize = sky.HasProperty("_SunSize") ? std::max(sky.GetFloat("_SunSize"), 0.0f) : 1.0f;
    glUniform1f(p->Uniform("uSunSize"), sunSize);
    const float radius = 0.012f * sunSize;
    // Size 1 gives cosines of 0.015 and 0.012 radians, the wider angle first, and 300; size 2
    // doubles the angles and halves the last value to 150. The lower bound avoids dividing by zero
    // for a sun of size 0.
    glUniform3f(p->Uniform("uSunShape"), std::cos(radius * 1.25f), std::cos(radius), 300.0f / std::max(sunSize, 1e-3f));
    glUniform1f(p->Uniform("uStars"), std::clamp(sky.GetFloat("_Stars"), 0.0f, 1.0f));
    const Fog& fog = engine_.service<RenderWorld>().fog;
    glUniform1i(p->Uniform("uFogMode"), static_cast<int>(fog.mode));
    glUniform3fv(p->Uniform("uFogColor"), 1, glm::value_ptr(fog.color));
    // Both samplers get a unit of their own even if one goes unused: GL rejects a draw in which
    // samplers of different types point at the same unit.
    glUniform1i(p->Uniform("uTexture"), 0);
    glUniform1i(p->Uniform("uCube"), 1);
    if (panorama) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, panorama->id);
    } else {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_);
        // Back to unit 0, because SetMaterial binds textures to whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
    }
    ApplyDrawState(DrawState::Sky);
    glBindVertexArray(skyVao_);
    const GLuint counting = BeginCount();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EndCount(counting, "Sky");
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// Simulates the visible particles. The ParticleSystem supplies only counts of emitted and living
// particles; positions, speeds and spins are made up and moved here. For each system the existing
// particles are stepped, the dead ones dropped, and new ones added until the counts agree.
void SceneRenderer::UpdateParticles() {
    const Time& time = engine_.time();
    const auto* physics = engine_.findService<Physics>();
    const glm::vec3 gravity = physics ? physics->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
    // A frame drawn a second time (a screenshot drawn whole) does not move the particles again.
    const bool again = time.frameCount() == particlesStepped_;
    particlesStepped_ = time.frameCount();
    for (ParticleSystem* ps : engine_.FindObjectsOfType<ParticleSystem>()) {
        ParticleVisual& v = visuals_[ps];
        // visuals_ is keyed by address, and a new system may reuse that of a destroyed one. The
        // reference shows whether it is still the same system; if not, its particles start afresh.
        if (!v.system || v.system.get() != ps) {
            v = ParticleVisual{};
            v.system = Ref<ParticleSystem>(ps);
            v.rng.seed(static_cast<unsigned>(reinterpret_cast<uintptr_t>(ps) >> 4));
            // Treats the particles already living as not yet seen: with 50 emitted and 10 alive,
            // `seen` is 40 and the step below creates those 10.
            v.seen = ps->emittedCount() - ps->particleCount();
        }
        v.frame = frame_;
        const float dt = again ? 0.0f : float(ps->useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
        const glm::vec3 pull = gravity * ps->gravityModifier * dt;
        // Exponential drag does not depend on the frame rate: two steps of half the time slow a
        // particle as much as one full step.
        const float slow = ps->drag > 0.0f ? std::exp(-ps->drag * dt) : 1.0f;
        for (Particle& p : v.particles) {
            p.velocity = p.velocity * slow + pull;
            p.position += p.velocity * dt;
            p.age += dt;
        }
        const size_t live = size_t(std::max(0, ps->particleCount()));
        // If 20 were alive, 5 were emitted since and 22 live now, then fresh is 5 and keep is 17:
        // the 3 oldest go and 5 are added. The clamp covers a count that went backwards and
        // particles that were emitted and died between two frames.
        const size_t fresh = size_t(std::clamp<long long>(ps->emittedCount() - v.seen, 0, (long long)live));
        v.seen = ps->emittedCount();
        // Every particle lives as long, so the ones the model let die are the oldest.
        const size_t keep = live - fresh;
        // New particles are added at the back, so the front holds the oldest.
        if (v.particles.size() > keep) v.particles.erase(v.particles.begin(), v.particles.end() - long(keep));
        const glm::vec3 origin = ps->transform()->position();
        const glm::quat rotation = ps->transform()->rotation();
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        while (v.particles.size() < live) {
            // Directions lie in a cone about the local z axis. Without the square root they would
            // crowd round the middle: a draw of 0.25 gives half the cone's angle instead of a
            // quarter.
            const float cone = glm::radians(std::clamp(ps->shapeAngle, 0.0f, 180.0f)) * std::sqrt(unit(v.rng));
            const float around = 6.2831853f * unit(v.rng);
            const glm::vec3 local(std::sin(cone) * std::cos(around), std::sin(cone) * std::sin(around), std::cos(cone));
            // Randomness only slows: a start speed of 10 with 0.4 gives between 6 and 10. Size is
            // treated the same way.
            const float speed = ps->startSpeed * (1.0f - std::clamp(ps->startSpeedRandomness, 0.0f, 1.0f) * unit(v.rng));
            const float size = 1.0f - std::clamp(ps->startSizeRandomness, 0.0f, 1.0f) * unit(v.rng);
            glm::vec3 at = origin;
            if (ps->shapeRadius > 0.0f) {
                const glm::vec3 d(unit(v.rng) * 2 - 1, unit(v.rng) * 2 - 1, unit(v.rng) * 2 - 1);
                // The cube root spreads the points evenly through the ball: a draw of 0.125 lands
                // at half the radius. The bound on the length avoids dividing by zero for a
                // direction near the centre.
                at += d * ps->shapeRadius * std::cbrt(unit(v.rng)) / std::max(glm::length(d), 1e-3f);
            }
            const float angle = 6.2831853f * unit(v.rng);
            const float spin = (unit(v.rng) - 0.5f) * 1.2f;  // radians a second, either way
            v.particles.push_back({at, rotation * local * speed, 0.0f, size, angle, spin});
        }
    }
    // Entries not stamped in this frame belong to systems that FindObjectsOfType no longer
    // returns.
    std::erase_if(visuals_, [&](auto& kv) { return kv.second.frame != frame_; });
}

// Builds one array of camera-facing squares from all systems this camera sees and draws it in two
// runs. Covering particles from different systems are sorted together, so overlapping clouds blend
// in the right order. It comes after the scene's objects, whose depth is in the buffer by then.
void SceneRenderer::DrawParticles(Camera& camera, const glm::mat4& viewProj) {
    const glm::vec3 eye = camera.transform()->position();
    const glm::vec3 forward = camera.transform()->forward();
    // Covering particles back to front, then glowing ones (their order does not matter).
    std::vector<float> glow;
    struct Puff {
        float depth;
        std::array<float, kParticleFloats> data;
    };
    std::vector<Puff> cover;
    for (auto& [key, v] : visuals_) {
        ParticleSystem* ps = v.system.get();
        if (!ps || !ps->isActiveAndEnabled() || v.particles.empty()) continue;
        if (!(camera.cullingMask & (1u << unsigned(std::clamp(ps->gameObject()->layer, 0, 31))))) continue;
        const float life = std::max(ps->startLifetime, 1e-3f);
        const bool additive = ps->blend == ParticleBlend::Additive;
        for (const Particle& p : v.particles) {
            // Age as a share of the lifetime, which blends size and colour from their start to
            // their end values. The lower bound on the lifetime avoids dividing by zero.
            const float t = std::clamp(p.age / life, 0.0f, 1.0f);
            const float size =
                ps->startSize * p.size * glm::mix(ps->sizeOverLifetime.x, ps->sizeOverLifetime.y, t);
            const glm::vec4 c = ps->startColor * glm::mix(ps->colorOverLifetimeStart, ps->colorOverLifetimeEnd, t);
            if (c.a <= 0.0f || size <= 0.0f) continue;
            const float angle = p.angle + p.spin * p.age;
            const std::array<float, kParticleFloats> d = {p.position.x, p.position.y, p.position.z, size, c.r,
                                                          c.g,          c.b,          c.a,          angle};
            if (additive)
                glow.insert(glow.end(), d.begin(), d.end());
            else
                cover.push_back({glm::dot(p.position - eye, forward), d});
        }
    }
    if (glow.empty() && cover.empty()) return;
    std::sort(cover.begin(), cover.end(), [](const Puff& a, const Puff& b) { return a.depth > b.depth; });
    std::vector<float> data;
    data.reserve(cover.size() * kParticleFloats + glow.size());
    for (const Puff& p : cover) data.insert(data.end(), p.data.begin(), p.data.end());
    const size_t covering = cover.size();
    data.insert(data.end(), glow.begin(), glow.end());
    // With 30 covering and 20 glowing particles the array holds 50: the runs below are 0 to 29 and
    // 30 to 49.
    const size_t count = data.size() / kParticleFloats;
    stats_.particles += int(count);
    const glm::quat q = camera.transform()->rotation();
    // The camera's own right and up, along which the shader spreads each square.
    const glm::vec3 right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
    const Fog& fog = engine_.service<RenderWorld>().fog;
    glBindVertexArray(particleVao_);
    auto drawRun = [&](size_t first, size_t n, bool additive) {
        if (n == 0) return;
        const ShaderForm form{ShaderFamily::Particles,
                              std::string("#define ADDITIVE ") + (additive ? "1" : "0") + "\n#define FOG " +
                                  std::to_string(static_cast<int>(fog.mode)) + "\n",
                              additive ? DrawState::ParticleGlow : DrawState::ParticleCover, VertexLayout::Particle, {}};
        // Leaves only this lambda, so one run can wait for its program while the other is drawn.
        if (warmer_ && !warmer_->MayDraw(form)) return;
        GlProgram* p = Variant(particles_, form.defines);
        if (!p) return;
        glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p->Uniform("uRight"), 1, glm::value_ptr(right));
        glUniform3fv(p->Uniform("uUp"), 1, glm::value_ptr(up));
        glUniform3fv(p->Uniform("uCameraPos"), 1, glm::value_ptr(eye));
        SetFog(*p, fog);
        ApplyDrawState(form.state);
        // Each run at the buffer's start: the vertex array stays as it is (see bindInstances).
        WriteAtStart(particleVbo_, &particleBytes_, &data[first * kParticleFloats], n * kParticleFloats * sizeof(float));
        const GLuint counting = BeginCount();
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(n));
        EndCount(counting, "Particles");
        ++stats_.drawCalls;
    };
    drawRun(0, covering, false);
    drawRun(covering, count - covering, true);
    glBindVertexArray(0);
    // Depth writing must be on again, or the next camera's depth clear would have no effect.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gfx

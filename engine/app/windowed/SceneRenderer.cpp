#include "engine/app/windowed/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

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

constexpr int kMaxPointLights = 4;
// A particle as the particle shader takes it: centre, size, colour, turn (radians).
constexpr size_t kParticleFloats = 9;
// Round shapes drawn at least this many pixels across get the finest (medium) detail.
constexpr float kFineDetailPixels = 120.0f;
constexpr float kMediumDetailPixels = 40.0f;

// Distance fog as Fog::Visibility computes it, shared by the fragment shaders that take it.
const char* kFogFunctions = R"(
uniform int uFogMode;      // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // start, end, density
float FogVisibility(float d) {
    if (uFogMode == 1) return uFogParams.y > uFogParams.x ? clamp((uFogParams.y - d) / (uFogParams.y - uFogParams.x), 0.0, 1.0) : (d < uFogParams.x ? 1.0 : 0.0);
    if (uFogMode == 2) return exp(-uFogParams.z * d);
    if (uFogMode == 3) { float x = uFogParams.z * d; return exp(-x * x); }
    return 1.0;
}
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform int uLit;
uniform float uGloss;
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec4 uPointColor[4];  // rgb, cos of the spot's half angle (or -2 for a point light)
uniform vec3 uPointDir[4];
layout(location = 0) out vec4 oColor;
uniform int uAdditive;
vec4 Fogged(vec4 c) {
    float v = FogVisibility(length(vWorld - uCameraPos));
    // What adds light fades to nothing in fog; what covers takes the fog's colour.
    return uAdditive != 0 ? vec4(c.rgb * v, c.a) : vec4(mix(uFogColor, c.rgb, v), c.a);
}
void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    if (uLit == 0) {
        oColor = Fogged(vec4(base.rgb + uEmission, base.a));
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDir;
    vec3 light = uAmbient + uLightColor * max(dot(n, toLight), 0.0);
    vec3 view = normalize(uCameraPos - vWorld);
    float shine = pow(max(dot(n, normalize(toLight + view)), 0.0), 8.0 + 56.0 * uGloss) * uGloss * 0.5;
    vec3 specular = uLightColor * shine;
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 l = uPointPos[i].xyz - vWorld;
        float d = length(l);
        l /= max(d, 1e-4);
        float fall = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
        fall *= fall;
        if (uPointColor[i].w > -1.5) fall *= smoothstep(uPointColor[i].w, uPointColor[i].w + 0.05, dot(-l, uPointDir[i]));
        light += uPointColor[i].rgb * fall * max(dot(n, l), 0.0);
    }
    oColor = Fogged(vec4(base.rgb * light + specular + uEmission, base.a));
}
)";

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform float uRotation;  // radians
uniform int uHasTexture;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uClouds;
uniform vec3 uCloudColor;
uniform float uStars;
uniform int uFogMode;
uniform vec3 uFogColor;
layout(location = 0) out vec4 oColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec4 p = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(p.xyz / p.w);
    float c = cos(uRotation), s = sin(uRotation);
    vec3 r = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    vec3 color;
    if (uHasTexture != 0) {
        float u = atan(r.x, r.z) / 6.2831853 + 0.5;
        float v = acos(clamp(r.y, -1.0, 1.0)) / 3.1415927;
        color = texture(uTexture, vec2(u, v)).rgb;
    } else {
        color = d.y >= 0.0 ? mix(uHorizonColor, uSkyColor, pow(d.y, 0.5)) : mix(uHorizonColor * 0.8, uGroundColor, pow(-d.y, 0.4));
        if (uStars > 0.0 && r.y > 0.0) {
            // One possible star per small cell of directions, a round dot near the cell's middle.
            vec3 cell = floor(r * 160.0);
            float h = Hash(cell.xy + cell.z * 17.31);
            vec3 f = fract(r * 160.0) - 0.5;
            float star = step(1.0 - 0.05 * uStars, h) * smoothstep(0.35, 0.05, length(f));
            color += vec3(star * (0.6 + 0.4 * fract(h * 91.7))) * smoothstep(0.0, 0.25, r.y);
        }
        if (uClouds > 0.0 && r.y > 0.0) {
            vec2 q = r.xz / (r.y + 0.15) * 1.7;
            float n = Noise(q) * 0.6 + Noise(q * 2.3 + 7.1) * 0.3 + Noise(q * 5.7 + 3.3) * 0.1;
            float cover = smoothstep(1.0 - uClouds, 1.25 - uClouds, n) * smoothstep(0.0, 0.15, r.y);
            vec3 lit = uCloudColor * (0.55 + 0.45 * clamp(length(uSunColor), 0.0, 1.0));
            color = mix(color, lit, cover * 0.85);
        }
        float sun = max(dot(d, -uSunDir), 0.0);
        if (uSunSize > 0.0) {
            float radius = 0.012 * uSunSize;
            float disc = smoothstep(cos(radius * 1.25), cos(radius), sun);
            color += uSunColor * (disc * 3.0 + pow(sun, 300.0 / uSunSize) * 0.6);
        }
        color += uSunColor * pow(sun, 12.0) * 0.15;
    }
    color *= uTint.rgb;
    if (uFogMode != 0) {
        // Far off, the fog hides the horizon as it hides far objects.
        float haze = d.y <= 0.0 ? 1.0 : 1.0 - smoothstep(0.0, 0.3, d.y);
        color = mix(color, uFogColor, haze * 0.9);
    }
    oColor = vec4(color, 1.0);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAngle;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vDistance = length(aCentreSize.xyz - uCameraPos);
    float c = cos(aAngle), s = sin(aAngle);
    vec2 k = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aCentreSize.xyz + (uRight * k.x + uUp * k.y) * (aCentreSize.w * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
uniform int uAdditive;
layout(location = 0) out vec4 oColor;
void main() {
    float r = length(vCorner);
    // Glowing particles have a hot core; covering ones are soft, lumpy puffs (each turned its
    // own way, so a column of smoke does not repeat one shape).
    float a;
    if (uAdditive != 0) {
        a = smoothstep(1.0, 0.0, r) * (0.6 + 0.4 * smoothstep(0.5, 0.0, r));
    } else {
        float ang = atan(vCorner.y, vCorner.x);
        float lump = 1.0 + 0.14 * sin(ang * 3.0) + 0.09 * sin(ang * 5.0 + 1.7);
        a = smoothstep(1.0, 0.3, r * lump);
    }
    float v = FogVisibility(vDistance);
    if (uAdditive != 0) oColor = vec4(vColor.rgb * v, vColor.a * a);
    else oColor = vec4(mix(uFogColor, vColor.rgb, v), vColor.a * a);
}
)";

// Glowing surfaces (a tracer's streak) add their light to what is behind them.
bool IsAdditive(const Material& m) { return m.shader.find("Additive") != std::string::npos; }

bool IsTransparent(const Material& m) {
    const std::string& s = m.shader;
    return m.color.a < 0.999f || s.find("Transparent") != std::string::npos || s.find("Fade") != std::string::npos ||
           IsAdditive(m);
}

bool IsUnlit(const Material& m) {
    return m.shader.rfind("Unlit", 0) == 0 || m.shader.rfind("Sprites", 0) == 0 || m.shader.rfind("Particles", 0) == 0;
}

// Planes as (normal, distance) with the normal pointing into the view.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool OutsideFrustum(const std::array<glm::vec4, 6>& planes, const glm::mat4& model, glm::vec3 bmin, glm::vec3 bmax) {
    const glm::vec3 centre = glm::vec3(model * glm::vec4((bmin + bmax) * 0.5f, 1.0f));
    const glm::vec3 half = (bmax - bmin) * 0.5f;
    const glm::mat3 a(glm::abs(glm::vec3(model[0])), glm::abs(glm::vec3(model[1])), glm::abs(glm::vec3(model[2])));
    const glm::vec3 extent = a * half;
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        if (glm::dot(n, centre) + p.w < -glm::dot(extent, glm::abs(n))) return true;
    }
    return false;
}

// The scene's lights as the lit shader takes them.
struct Lights {
    glm::vec3 ambient{0.2f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{0.0f};
    int points = 0;
    glm::vec4 pointPos[kMaxPointLights];
    glm::vec4 pointColor[kMaxPointLights];
    glm::vec3 pointDir[kMaxPointLights];
};

Lights GatherLights(Engine& engine) {
    Lights l;
    l.ambient = glm::vec3(engine.service<RenderWorld>().ambientLight);
    float brightest = -1;
    for (Light* light : engine.FindObjectsOfType<Light>()) {
        if (!light->enabled() || light->intensity <= 0) continue;
        const glm::vec3 color = glm::vec3(light->color) * light->intensity;
        if (light->type == LightType::Directional) {
            const float power = color.r + color.g + color.b;
            if (power > brightest) {
                brightest = power;
                l.color = color;
                l.direction = glm::normalize(light->transform()->forward());
            }
        } else if (l.points < kMaxPointLights) {
            l.pointPos[l.points] = glm::vec4(light->transform()->position(), std::max(light->range, 1e-3f));
            const float cosHalf = light->type == LightType::Spot
                                      ? std::cos(glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f))
                                      : -2.0f;
            l.pointColor[l.points] = glm::vec4(color, cosHalf);
            l.pointDir[l.points] = glm::normalize(light->transform()->forward());
            ++l.points;
        }
    }
    return l;
}

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine, TextureCache& textures) : engine_(engine), textures_(textures) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(bool gles, std::string* error) {
    const std::string fog = kFogFunctions;
    if (!lit_.Build(kLitVertex, (fog + kLitFragment).c_str(), gles, error)) return false;
    if (!sky_.Build(kSkyVertex, kSkyFragment, gles, error)) return false;
    if (!particles_.Build(kParticleVertex, (fog + kParticleFragment).c_str(), gles, error)) return false;
    lit_.Use();
    glUniform1i(lit_.Uniform("uTexture"), 0);
    sky_.Use();
    glUniform1i(sky_.Uniform("uTexture"), 0);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);

    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (GLuint a : {1u, 2u, 3u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::FreeGpu(const GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
}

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
    for (auto& [key, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    meshes_.clear();
    for (GLuint* b : {&instanceVbo_, &quadVbo_, &particleVbo_})
        if (*b) glDeleteBuffers(1, b);
    for (GLuint* a : {&skyVao_, &particleVao_})
        if (*a) glDeleteVertexArrays(1, a);
    instanceVbo_ = quadVbo_ = particleVbo_ = skyVao_ = particleVao_ = 0;
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const Mesh& mesh) {
    GpuMesh g;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 8);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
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
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Per-instance model and normal matrices come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = GLsizei(mesh.indices.size());
    g.boundsMin = mesh.boundsMin;
    g.boundsMax = mesh.boundsMax;
    return g;
}

const SceneRenderer::GpuMesh* SceneRenderer::MeshFor(MeshFilter& filter, float pixels, glm::vec3* scale) {
    *scale = glm::vec3(1.0f);
    if (filter.sharedMesh) {
        const Mesh* key = filter.sharedMesh.get();
        auto it = loaded_.find(key);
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
        if (std::find(warned_.begin(), warned_.end(), what) == warned_.end()) {
            warned_.push_back(what);
            engine_.log().Warning("Mesh " + what + " has no built-in shape; it is not drawn");
        }
        return nullptr;
    }
    // Round caps must stay round, so capsules are built at their size; the rest scale from unit size.
    const bool round =
        filter.shape == MeshShape::Sphere || filter.shape == MeshShape::Capsule || filter.shape == MeshShape::Cylinder;
    const int segments = !round ? 0 : pixels >= kFineDetailPixels ? 24 : pixels >= kMediumDetailPixels ? 16 : 10;
    MeshKey key{filter.shape, filter.shape == MeshShape::Capsule ? filter.size : glm::vec3(1.0f), segments};
    if (filter.shape != MeshShape::Capsule) *scale = filter.size;
    auto it = meshes_.find(key);
    if (it == meshes_.end())
        it = meshes_.emplace(key, Upload(Mesh::Create(key.shape, key.size, std::max(3, segments)))).first;
    return &it->second;
}

std::optional<std::string> SceneRenderer::TexturePath(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto it = texturePaths_.find(name);
    if (it != texturePaths_.end()) return it->second;
    std::optional<std::string> path;
    if (auto sprite = engine_.resources().LoadSprite(name)) path = sprite->path;
    return texturePaths_[name] = path;
}

void SceneRenderer::SetFog(GlProgram& program, const Fog& fog) {
    glUniform1i(program.Uniform("uFogMode"), static_cast<int>(fog.mode));
    glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(fog.color));
    glUniform3f(program.Uniform("uFogParams"), fog.start, fog.end, std::max(fog.density, 0.0f));
}

void SceneRenderer::SetMaterial(const Material& m, bool transparent) {
    glUniform4f(lit_.Uniform("uColor"), m.color.r, m.color.g, m.color.b, transparent ? m.color.a : 1.0f);
    const glm::vec4 emission = m.HasProperty("_EmissionColor") ? m.GetColor("_EmissionColor") : glm::vec4(0.0f);
    glUniform3f(lit_.Uniform("uEmission"), emission.r, emission.g, emission.b);
    glUniform1i(lit_.Uniform("uLit"), IsUnlit(m) ? 0 : 1);
    glUniform1i(lit_.Uniform("uAdditive"), transparent && IsAdditive(m) ? 1 : 0);
    glUniform1f(lit_.Uniform("uGloss"),
                m.HasProperty("_Glossiness") ? std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.3f);
    glUniform4f(lit_.Uniform("uUvTransform"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    auto path = TexturePath(m.mainTexture);
    glBindTexture(GL_TEXTURE_2D, path ? textures_.Get(*path, true).id : textures_.white().id);
}

void SceneRenderer::Draw(glm::ivec2 screen) {
    ++frame_;
    stats_ = {};
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UpdateParticles();
    if (frame_ % 600 == 0) FreeUnusedMeshes();
    for (Camera* camera : Camera::allCameras(engine_)) DrawCamera(*camera, screen);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::DrawCamera(Camera& camera, glm::ivec2 screen) {
    const glm::vec4 r = camera.pixelRect();
    const int x = int(std::lround(r.x)), y = int(std::lround(r.y));
    const int w = std::min(int(std::lround(r.z)), screen.x - x), h = std::min(int(std::lround(r.w)), screen.y - y);
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);

    RenderWorld& world = engine_.service<RenderWorld>();
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 proj = camera.projectionMatrix();
    const glm::mat4 viewProj = proj * view;
    const Lights lights = GatherLights(engine_);

    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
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
    if (camera.clearFlags == CameraClearFlags::Skybox && world.skybox) {
        sky_.Use();
        glm::mat4 rotationOnly = view;
        rotationOnly[3] = glm::vec4(0, 0, 0, 1);
        glUniformMatrix4fv(sky_.Uniform("uInverseViewProj"), 1, GL_FALSE,
                           glm::value_ptr(glm::inverse(proj * rotationOnly)));
        glUniform3fv(sky_.Uniform("uSunDir"), 1, glm::value_ptr(lights.direction));
        glUniform3fv(sky_.Uniform("uSunColor"), 1, glm::value_ptr(lights.color));
        DrawSky(camera, *world.skybox);
    }

    // Opaque buckets by (mesh, material, mirrored); transparent objects one by one.
    struct Bucket {
        const GpuMesh* mesh;
        const Material* material;
        bool mirrored;
        std::vector<Instance> instances;
    };
    struct Loose {
        const GpuMesh* mesh;
        const Material* material;
        bool mirrored;
        Instance instance;
        float distance;
    };
    std::map<std::tuple<const GpuMesh*, const Material*, bool>, Bucket> buckets;
    std::vector<Loose> transparent;
    const auto planes = FrustumPlanes(viewProj);
    static const Material kDefault("Default-Material");
    const glm::vec3 eye = camera.transform()->position();
    const glm::vec3 forward = camera.transform()->forward();
    const float tanHalfFov = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1e-3f, 179.0f)) * 0.5f);

    for (MeshRenderer* mr : engine_.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        GameObject* g = mr->gameObject();
        if (!(camera.cullingMask & (1u << unsigned(std::clamp(g->layer, 0, 31))))) continue;
        MeshFilter* filter = g->GetComponent<MeshFilter>();
        if (!filter) continue;
        const glm::mat4 world = g->transform()->localToWorldMatrix();
        const glm::vec3 lossy(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                              glm::length(glm::vec3(world[2])));
        const float radius = 0.5f * glm::length(lossy * glm::abs(filter->size));
        const float depth = glm::dot(glm::vec3(world[3]) - eye, forward);
        const float pixels = camera.orthographic
                                 ? radius / std::max(std::abs(camera.orthographicSize), 1e-6f) * float(h)
                             : depth > 1e-3f ? radius / (depth * tanHalfFov) * float(h)
                                             : 1e9f;
        glm::vec3 scale;
        const GpuMesh* mesh = MeshFor(*filter, pixels, &scale);
        if (!mesh || mesh->indexCount == 0) continue;
        const glm::mat4 model = glm::scale(world, scale);
        if (OutsideFrustum(planes, model, mesh->boundsMin, mesh->boundsMax)) {
            ++stats_.culled;
            continue;
        }
        const auto shared = mr->sharedMaterial();
        const Material* material = shared ? shared.get() : &kDefault;
        Instance inst;
        std::copy_n(glm::value_ptr(model), 16, inst.model);
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        for (int c = 0; c < 3; ++c) {
            inst.normal[c * 4 + 0] = nm[c].x;
            inst.normal[c * 4 + 1] = nm[c].y;
            inst.normal[c * 4 + 2] = nm[c].z;
            inst.normal[c * 4 + 3] = 0.0f;
        }
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        if (IsTransparent(*material)) {
            transparent.push_back({mesh, material, mirrored, inst, glm::length(glm::vec3(model[3]) - eye)});
        } else {
            Bucket& b = buckets[{mesh, material, mirrored}];
            b.mesh = mesh;
            b.material = material;
            b.mirrored = mirrored;
            b.instances.push_back(inst);
        }
    }
    std::sort(transparent.begin(), transparent.end(),
              [](const Loose& a, const Loose& b) { return a.distance > b.distance; });

    std::vector<Instance> all;
    for (auto& [key, b] : buckets) all.insert(all.end(), b.instances.begin(), b.instances.end());
    for (auto& t : transparent) all.push_back(t.instance);
    if (!all.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
    }

    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(lit_.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
    glUniform3fv(lit_.Uniform("uAmbient"), 1, glm::value_ptr(lights.ambient));
    glUniform3fv(lit_.Uniform("uLightDir"), 1, glm::value_ptr(lights.direction));
    glUniform3fv(lit_.Uniform("uLightColor"), 1, glm::value_ptr(lights.color));
    SetFog(lit_, world.fog);
    glUniform1i(lit_.Uniform("uPointCount"), lights.points);
    if (lights.points > 0) {
        glUniform4fv(lit_.Uniform("uPointPos"), lights.points, glm::value_ptr(lights.pointPos[0]));
        glUniform4fv(lit_.Uniform("uPointColor"), lights.points, glm::value_ptr(lights.pointColor[0]));
        glUniform3fv(lit_.Uniform("uPointDir"), lights.points, glm::value_ptr(lights.pointDir[0]));
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    auto drawRun = [&](const GpuMesh* mesh, bool mirrored, size_t first, size_t count) {
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        glBindVertexArray(mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t base = first * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        ++stats_.drawCalls;
        stats_.objects += int(count);
    };

    size_t offset = 0;
    for (auto& [key, b] : buckets) {
        SetMaterial(*b.material, false);
        drawRun(b.mesh, b.mirrored, offset, b.instances.size());
        offset += b.instances.size();
    }
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& t : transparent) {
            if (IsAdditive(*t.material))
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            SetMaterial(*t.material, true);
            drawRun(t.mesh, t.mirrored, offset++, 1);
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

void SceneRenderer::DrawSky(Camera&, const Material& sky) {
    glUniform1f(sky_.Uniform("uRotation"), glm::radians(sky.GetFloat("_Rotation")));
    const glm::vec4 tint = sky.HasProperty("_Tint") ? sky.GetColor("_Tint") : sky.color;
    glUniform4fv(sky_.Uniform("uTint"), 1, glm::value_ptr(tint));
    const glm::vec3 top =
        sky.HasProperty("_SkyTint") ? glm::vec3(sky.GetColor("_SkyTint")) : glm::vec3(0.32f, 0.52f, 0.86f);
    const glm::vec3 horizon =
        sky.HasProperty("_HorizonColor") ? glm::vec3(sky.GetColor("_HorizonColor")) : glm::mix(top, glm::vec3(1.0f), 0.55f);
    const glm::vec3 ground =
        sky.HasProperty("_GroundColor") ? glm::vec3(sky.GetColor("_GroundColor")) : glm::vec3(0.36f, 0.34f, 0.32f);
    const glm::vec3 clouds = sky.HasProperty("_CloudColor") ? glm::vec3(sky.GetColor("_CloudColor")) : glm::vec3(1.0f);
    glUniform3fv(sky_.Uniform("uSkyColor"), 1, glm::value_ptr(top));
    glUniform3fv(sky_.Uniform("uHorizonColor"), 1, glm::value_ptr(horizon));
    glUniform3fv(sky_.Uniform("uGroundColor"), 1, glm::value_ptr(ground));
    glUniform3fv(sky_.Uniform("uCloudColor"), 1, glm::value_ptr(clouds));
    glUniform1f(sky_.Uniform("uSunSize"), sky.HasProperty("_SunSize") ? std::max(sky.GetFloat("_SunSize"), 0.0f) : 1.0f);
    glUniform1f(sky_.Uniform("uClouds"), std::clamp(sky.GetFloat("_CloudCover"), 0.0f, 1.0f));
    glUniform1f(sky_.Uniform("uStars"), std::clamp(sky.GetFloat("_Stars"), 0.0f, 1.0f));
    const Fog& fog = engine_.service<RenderWorld>().fog;
    glUniform1i(sky_.Uniform("uFogMode"), static_cast<int>(fog.mode));
    glUniform3fv(sky_.Uniform("uFogColor"), 1, glm::value_ptr(fog.color));
    std::string textureName = sky.mainTexture;
    if (textureName.empty()) textureName = sky.GetTexture("_Tex");
    auto path = TexturePath(textureName);
    glUniform1i(sky_.Uniform("uHasTexture"), path ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, path ? textures_.Get(*path, true).id : textures_.white().id);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void SceneRenderer::UpdateParticles() {
    const Time& time = engine_.time();
    const auto* physics = engine_.findService<Physics>();
    const glm::vec3 gravity = physics ? physics->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
    for (ParticleSystem* ps : engine_.FindObjectsOfType<ParticleSystem>()) {
        ParticleVisual& v = visuals_[ps];
        if (!v.system || v.system.get() != ps) {
            v = ParticleVisual{};
            v.system = Ref<ParticleSystem>(ps);
            v.rng.seed(static_cast<unsigned>(reinterpret_cast<uintptr_t>(ps) >> 4));
            v.seen = ps->emittedCount() - ps->particleCount();
        }
        v.frame = frame_;
        const float dt = float(ps->useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
        const glm::vec3 pull = gravity * ps->gravityModifier * dt;
        const float slow = ps->drag > 0.0f ? std::exp(-ps->drag * dt) : 1.0f;
        for (Particle& p : v.particles) {
            p.velocity = p.velocity * slow + pull;
            p.position += p.velocity * dt;
            p.age += dt;
        }
        const size_t live = size_t(std::max(0, ps->particleCount()));
        const size_t fresh = size_t(std::clamp<long long>(ps->emittedCount() - v.seen, 0, (long long)live));
        v.seen = ps->emittedCount();
        // Every particle lives as long, so the ones the model let die are the oldest.
        const size_t keep = live - fresh;
        if (v.particles.size() > keep) v.particles.erase(v.particles.begin(), v.particles.end() - long(keep));
        const glm::vec3 origin = ps->transform()->position();
        const glm::quat rotation = ps->transform()->rotation();
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        while (v.particles.size() < live) {
            const float cone = glm::radians(std::clamp(ps->shapeAngle, 0.0f, 180.0f)) * std::sqrt(unit(v.rng));
            const float around = 6.2831853f * unit(v.rng);
            const glm::vec3 local(std::sin(cone) * std::cos(around), std::sin(cone) * std::sin(around), std::cos(cone));
            const float speed = ps->startSpeed * (1.0f - std::clamp(ps->startSpeedRandomness, 0.0f, 1.0f) * unit(v.rng));
            const float size = 1.0f - std::clamp(ps->startSizeRandomness, 0.0f, 1.0f) * unit(v.rng);
            glm::vec3 at = origin;
            if (ps->shapeRadius > 0.0f) {
                const glm::vec3 d(unit(v.rng) * 2 - 1, unit(v.rng) * 2 - 1, unit(v.rng) * 2 - 1);
                at += d * ps->shapeRadius * std::cbrt(unit(v.rng)) / std::max(glm::length(d), 1e-3f);
            }
            const float angle = 6.2831853f * unit(v.rng);
            const float spin = (unit(v.rng) - 0.5f) * 1.2f;  // radians a second, either way
            v.particles.push_back({at, rotation * local * speed, 0.0f, size, angle, spin});
        }
    }
    std::erase_if(visuals_, [&](auto& kv) { return kv.second.frame != frame_; });
}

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
    const size_t count = data.size() / kParticleFloats;
    stats_.particles += int(count);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    particles_.Use();
    glUniformMatrix4fv(particles_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::quat q = camera.transform()->rotation();
    const glm::vec3 right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
    glUniform3fv(particles_.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(particles_.Uniform("uUp"), 1, glm::value_ptr(up));
    glUniform3fv(particles_.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
    SetFog(particles_, engine_.service<RenderWorld>().fog);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBindVertexArray(particleVao_);
    auto drawRun = [&](size_t first, size_t n, bool additive) {
        if (n == 0) return;
        glUniform1i(particles_.Uniform("uAdditive"), additive ? 1 : 0);
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        for (GLuint a : {1u, 2u})
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                                  reinterpret_cast<void*>((first * kParticleFloats + size_t(a - 1) * 4) * sizeof(float)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<void*>((first * kParticleFloats + 8) * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(n));
        ++stats_.drawCalls;
    };
    drawRun(0, covering, false);
    drawRun(covering, count - covering, true);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gfx

#pragma once
// Draws the 3D scene for every enabled camera, lowest depth first, into its pixel rectangle:
// the camera's clear (sky, colour, depth only or nothing), then opaque meshes, then transparent
// ones back to front, then particles.
//
// Meshes that share a mesh and a material are one instanced draw call; the built-in shapes are
// made once at unit size and scaled per object (capsules, whose caps must stay round, per size);
// loaded meshes (models) are uploaded once and shared by every copy of the model.
// Round shapes come in three levels of detail, chosen by how large they appear, so a crowd of
// distant objects costs few triangles (which matters most on a software renderer).
// Objects whose bounds lie outside the camera's frustum, or whose layer the camera does not see,
// are skipped. Opaque draws go nearest first, so what they hide fails the depth test before it is
// shaded, and the sky goes after them, only where nothing was drawn. Lighting: the brightest
// directional light with the scene's ambient light, and of the point and spot lights the eight
// that light each draw's objects the most. The scene's fog (RenderWorld::fog) covers every mesh
// and particle by its distance from the camera, and hazes the sky's horizon in its colour.
// The procedural sky's gradient and clouds are drawn into a cube map when its look changes, so a
// frame only looks the sky up (the software renderer otherwise spends most of a frame on them).
// Shaders come in variants (ProgramVariants) that leave out what a draw does not use; the
// point-light form of each one in use is drawn once out of sight, a form a frame, so the software
// renderer has compiled it before the first explosion needs it.
//
// Particle systems are modelled by their counts and lifetimes; here each live particle gets a
// place and a velocity (leaving the emitter along its forward within a cone), moves on the
// system's clock under its gravity and drag, and changes size and colour over its life, drawn as
// soft camera-facing sprites: covering (smoke) ones back to front, then glowing ones added on.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/windowed/GlProgram.h"
#include "engine/app/windowed/ProgramVariants.h"
#include "engine/app/windowed/ShaderForm.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace engine {
class Engine;
class Camera;
class Material;
class MeshFilter;
struct Fog;
class ParticleSystem;
}  // namespace engine

namespace engine::gfx {

class ShaderWarmer;
class TextureCache;
struct GlTexture;
struct SceneLights;

struct SceneStats {
    int drawCalls = 0;
    int objects = 0;  // meshes drawn (instances)
    int culled = 0;
    int particles = 0;
    int litPrograms = 0;      // lit program forms built so far
    int pointFormsReady = 0;  // lit forms drawn once with point lights ahead of need
    long triangles = 0;  // of the meshes drawn, every instance's
    // With pixel counting on (desktop GL only): the pixels each draw shaded, those that passed
    // the depth test, in all and by material name ("Sky" and "Particles" for those); their sum
    // over the screen's pixels is how many times a pixel is shaded, the overdraw.
    long pixels = 0;
    std::map<std::string, long> pixelsBy;
    std::map<std::string, long> trianglesBy;  // with pixel counting on, by material name
};

class SceneRenderer {
public:
    // With a warmer, draws wait for their shaders to be compiled off the frame (ShaderWarmer).
    SceneRenderer(Engine& engine, TextureCache& textures, ShaderWarmer* warmer = nullptr);
    ~SceneRenderer();
    bool Init(bool gles, std::string* error);
    void Release();
    // Every camera; the parts of the screen no camera covers are black.
    void Draw(glm::ivec2 screen);
    const SceneStats& stats() const { return stats_; }
    // Counts the pixels each draw shades (a query round each draw: for measuring, not for play).
    void set_countPixels(bool on) { countPixels_ = on && !gles_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    };
    struct MeshKey {
        MeshShape shape;
        glm::vec3 size;
        int segments;
        bool operator<(const MeshKey& o) const {
            return std::tie(shape, size.x, size.y, size.z, segments) <
                   std::tie(o.shape, o.size.x, o.size.y, o.size.z, o.segments);
        }
    };
    struct Instance {
        float model[16];
        float normal[12];
    };
    static_assert(sizeof(Instance) == kInstanceBytes, "the layout SetMeshInstances sets");
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float size;  // this particle's share of the system's size
        float angle, spin;  // its turn on the screen, radians, and how fast that changes
    };
    struct ParticleVisual {
        Ref<ParticleSystem> system;
        std::vector<Particle> particles;
        std::minstd_rand rng;
        long long seen = 0;  // the system's emitted count when last looked at
        long frame = 0;
    };

    // The shape at the detail its size on the screen needs (`pixels` across); `scale` is what the
    // object's matrix must add.
    const GpuMesh* MeshFor(MeshFilter& filter, float pixels, glm::vec3* scale);
    GpuMesh Upload(const Mesh& mesh);
    void DrawCamera(Camera& camera, glm::ivec2 screen, const SceneLights& lights);
    void DrawSky(const glm::mat4& inverseViewProj, const Material& sky, const SceneLights& lights);
    // Draws the procedural sky's cube anew when its look changed, a face a frame while the shader
    // warm-up smooths the frames; false when there is none.
    bool BakeSky(const Material& sky, const SceneLights& lights);
    // The lit program for this material (unlit, textured, additive...) and point lights, set up
    // for the camera being drawn; null when it cannot be built (reported once).
    GlProgram* LitProgram(const Material& m, bool transparent, bool points);
    std::string LitDefines(const Material& m, bool transparent, bool points);
    ShaderForm LitForm(const Material& m, bool transparent, bool points);
    void SetMaterial(GlProgram& program, const Material& m, bool transparent);
    static void SetFog(GlProgram& program, const Fog& fog);
    GlProgram* Variant(ProgramVariants& variants, const std::string& defines);
    std::optional<std::string> TexturePath(const std::string& name);
    void UpdateParticles();
    void DrawParticles(Camera& camera, const glm::mat4& viewProj);
    long passSerial_ = 0;

    Engine& engine_;
    TextureCache& textures_;
    ShaderWarmer* warmer_;
    ProgramVariants lit_, sky_, bake_, particles_;
    // The camera being drawn, for the lit programs' shared uniforms.
    struct CameraPass {
        long serial = 0;
        glm::mat4 viewProj{1.0f};
        glm::vec3 eye{0.0f};
        const SceneLights* lights = nullptr;
    } pass_;
    std::map<const GlProgram*, long> passOf_;  // the pass each program was last set up for
    const GlProgram* current_ = nullptr;
    std::set<std::string> pointsWarmed_;  // the forms (with their texture and blend) drawn with point lights
    bool warmedThisFrame_ = false;
    GLuint skyCube_ = 0, skyFbo_ = 0;
    std::vector<float> skyKey_;  // the look the cube shows
    int skyFacesLeft_ = 0;       // faces still to draw for skyKey_, a face a frame
    bool skyWhole_ = false;      // every face has been drawn at least once
    int skyNextFace_ = 0;
    bool skyBroken_ = false;
    bool gles_ = false;
    GLuint instanceVbo_ = 0, skyVao_ = 0, quadVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    size_t instanceBytes_ = 0, particleBytes_ = 0;  // the storage each has
    static void WriteAtStart(GLuint buffer, size_t* capacity, const void* data, size_t bytes);
    std::map<MeshKey, GpuMesh> meshes_;
    // Loaded meshes by address; the weak pointer tells a freed mesh from a new one at its address.
    struct LoadedMesh {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    std::map<const Mesh*, LoadedMesh> loaded_;
    void FreeUnusedMeshes();
    static void FreeGpu(const GpuMesh& m);
    std::map<std::string, std::optional<std::string>> texturePaths_;
    std::map<const ParticleSystem*, ParticleVisual> visuals_;
    std::vector<std::string> warned_;
    long frame_ = 0;
    long particlesStepped_ = -1;  // the engine frame the particles last moved in
    SceneStats stats_;
    // Pixel counting: a query begun before a draw and ended after it, read at the frame's end.
    GLuint BeginCount();
    void EndCount(GLuint query, const std::string& what);
    void ReadCounts();
    bool countPixels_ = false;
    std::vector<std::pair<GLuint, std::string>> counting_;
    std::vector<GLuint> freeQueries_;
};

}  // namespace engine::gfx

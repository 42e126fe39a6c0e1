#pragma once
// What a software renderer compiles a draw's shaders for: the program (its source and #define
// lines), the fixed state around it (blending, depth), the layout of its vertices and the kind of
// each texture it samples. Draws of one form share the compiled code; the first draw of a new
// form compiles it, which costs a few hundred milliseconds when the driver's shader cache does not
// have it yet. The renderers describe each draw as a form, so that forms can be compiled ahead, on
// another thread and context (ShaderWarmer), and the state a form names is set by one function
// here for the real draw and for the early one alike: the two must match for the early one to help.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace engine::gfx {

// The shader sources the renderers draw with.
enum class ShaderFamily : uint8_t { Lit, Sky, SkyBake, Particles, Ui };

struct ShaderSource {
    const char* vertex;
    const char* fragment;
    const char* prelude;  // after the #define lines, before each body (shared functions)
};
const ShaderSource& SourceOf(ShaderFamily family);

// Blending and depth, each as one renderer sets them for a kind of draw.
enum class DrawState : uint8_t {
    Opaque,          // depth tested and written, back faces culled
    Blend,           // a transparent mesh: alpha blended, depth tested, not written
    Additive,        // a glowing mesh: added on
    Sky,             // where nothing was drawn: depth tested, not written, both faces
    ParticleCover,   // smoke: alpha blended over what is there, the destination alpha kept
    ParticleGlow,    // sparks: added on
    Ui,              // screen-space, alpha blended, no depth
    Bake,            // into a texture: nothing but the colour
};
void ApplyDrawState(DrawState state);

// How the vertices come in: a mesh with per-instance matrices, a particle quad with per-particle
// data, the UI's 2D vertices, or none (the shader makes its triangle from gl_VertexID).
enum class VertexLayout : uint8_t { Mesh, Particle, Ui, None };

// What the compiled code knows of a texture: its format and target, whether each side is a power
// of two, whether it has smaller levels, and how it wraps. Its pixels and exact size do not matter.
struct TextureKind {
    GLenum target = 0;  // 0: no texture on this unit
    GLenum format = GL_RGBA8;
    bool powerOfTwoX = true, powerOfTwoY = true;
    bool mipmapped = false;
    bool repeat = false;
    static TextureKind Of(GLenum target, GLenum format, glm::ivec2 size, bool mipmapped, bool repeat);
    std::string Key() const;
};

// The attribute layouts, set on the bound vertex array from the bound array buffer: the real
// draws and the early ones use these, so their layouts cannot drift apart.
constexpr size_t kMeshVertexFloats = 8;  // position, normal, uv
constexpr size_t kInstanceBytes = 112;   // a model matrix and a normal matrix (three vec4 columns)
constexpr size_t kParticleFloats = 9;    // centre, size, colour, turn
// Per-vertex attributes 0-2; attributes 3-9 switched on per instance (SetMeshInstances, from the
// start of the bound buffer: pointers that change from draw to draw make the driver compile a
// vertex array's code anew).
void SetMeshVertices();
void SetMeshInstances();
// The quad's corners (attribute 0) from the bound buffer; attributes 1-3 per particle.
void SetParticleCorners();
void SetParticleData();
void SetUiVertices();

struct ShaderForm {
    ShaderFamily family = ShaderFamily::Lit;
    std::string defines;  // "#define X 1\n..."
    DrawState state = DrawState::Opaque;
    VertexLayout layout = VertexLayout::Mesh;
    std::array<TextureKind, 2> textures{};  // by texture unit
    // Whole and unique: two forms with one key compile to the same code.
    std::string Key() const;
};

}  // namespace engine::gfx

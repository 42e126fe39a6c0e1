#pragma once
// Screen-space triangles in as few draw calls as the textures allow: a run of images with the
// same sprite, of plain colour, or of text in the same font atlas is one draw call. Each of the
// three has its own small shader (the font atlas sits on its own texture unit). Pixels, origin
// bottom left.
#include <epoxy/gl.h>

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/app/windowed/GlProgram.h"
#include "engine/app/windowed/ProgramVariants.h"
#include "engine/app/windowed/ShaderForm.h"

namespace engine::gfx {

class ShaderWarmer;

// Solid: the vertex colour alone (no sprite to sample).
enum class Paint : int { Image = 0, Text = 1, BoldText = 2, Solid = 3 };

struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    float paint;
};

class Batch2D {
public:
    enum class Kind { Image = 0, Text = 1, Solid = 2 };

    // With a warmer, runs wait for their shaders to be compiled off the frame (ShaderWarmer).
    bool Init(bool gles, std::string* error, ShaderWarmer* warmer = nullptr);
    void Release();

    void Begin(glm::ivec2 viewport);
    void End() { Flush(); }
    // Changing the texture a queued run samples ends that run's draw call; so does a vertex of
    // another kind.
    void SetImage(GLuint texture, const TextureKind& kind);
    void SetFontAtlas(GLuint texture, const TextureKind& kind);
    // A convex polygon as a fan around its first vertex.
    void Fan(const Vertex2D* v, size_t count);
    void Quad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d) {
        const Vertex2D q[4] = {a, b, c, d};
        Fan(q, 4);
    }
    // Draws what is queued now.
    void Flush();
    int drawCalls() const { return drawCalls_; }

private:
    GlProgram* Program(Kind kind, std::string* error);  // built the first time asked for
    ShaderWarmer* warmer_ = nullptr;
    ProgramVariants variants_;
    std::array<GlProgram*, 3> programs_{};  // by Kind
    std::array<bool, 3> failed_{};
    GlProgram* used_ = nullptr;
    Kind kind_ = Kind::Image;  // of the queued run
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex2D> vertices_;
    GLuint image_ = 0, font_ = 0;
    GLuint boundImage_ = 0, boundFont_ = 0;
    TextureKind imageKind_, fontKind_, boundImageKind_, boundFontKind_;
    glm::ivec2 viewport_{1};
    int drawCalls_ = 0;
};

}  // namespace engine::gfx

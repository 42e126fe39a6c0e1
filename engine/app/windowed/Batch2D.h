#pragma once
// Screen-space triangles in as few draw calls as the textures allow: images and distance-field
// text share one shader (the font atlas sits on its own texture unit), so a run of widgets that
// use the same sprite, or none, and the same font is one draw call. Pixels, origin bottom left.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/app/windowed/GlProgram.h"

namespace engine::gfx {

enum class Paint : int { Image = 0, Text = 1, BoldText = 2 };

struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    float paint;
};

class Batch2D {
public:
    bool Init(bool gles, std::string* error);
    void Release();

    void Begin(glm::ivec2 viewport);
    void End() { Flush(); }
    // Changing either texture ends the current draw call.
    void SetImage(GLuint texture);
    void SetFontAtlas(GLuint texture);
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
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex2D> vertices_;
    GLuint image_ = 0, font_ = 0;
    GLuint boundImage_ = 0, boundFont_ = 0;
    glm::ivec2 viewport_{1};
    int drawCalls_ = 0;
};

}  // namespace engine::gfx

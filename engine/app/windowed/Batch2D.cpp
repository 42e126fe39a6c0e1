#include "engine/app/windowed/Batch2D.h"

#include <cstddef>

namespace engine::gfx {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPaint;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out float vPaint;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPaint = aPaint;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// PAINT 0: an image, 1: distance-field text (vPaint 2 is faux bold), 2: a plain colour. Each
// kind is its own program: a software renderer would otherwise sample both textures for every
// pixel, whichever kind it is.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vPaint;
uniform sampler2D uImage;
uniform sampler2D uFont;
layout(location = 0) out vec4 oColor;
void main() {
#if PAINT == 0
    oColor = texture(uImage, vUv) * vColor;
#elif PAINT == 1
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.75, 1.0 / 255.0);
    float edge = vPaint > 1.5 ? 0.40 : 0.50;
    oColor = vec4(vColor.rgb, vColor.a * smoothstep(edge - w, edge + w, d));
#else
    oColor = vColor;
#endif
}
)";

const char* kDefines[3] = {"#define PAINT 0\n", "#define PAINT 1\n", "#define PAINT 2\n"};

Batch2D::Kind KindOf(float paint) {
    if (paint > 2.5f) return Batch2D::Kind::Solid;
    return paint > 0.5f ? Batch2D::Kind::Text : Batch2D::Kind::Image;
}

}  // namespace

bool Batch2D::Init(bool gles, std::string* error) {
    variants_.Set(kVertex, kFragment, "", gles);
    for (int k = 0; k < 3; ++k) {
        programs_[k] = variants_.Get(kDefines[k], error);
        if (!programs_[k]) return false;
        programs_[k]->Use();
        glUniform1i(programs_[k]->Uniform("uImage"), 0);
        glUniform1i(programs_[k]->Uniform("uFont"), 1);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, paint)));
    glBindVertexArray(0);
    return true;
}

void Batch2D::Release() {
    variants_.Release();
    programs_ = {};
    used_ = nullptr;
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = 0;
}

void Batch2D::Begin(glm::ivec2 viewport) {
    viewport_ = glm::max(viewport, glm::ivec2(1));
    vertices_.clear();
    drawCalls_ = 0;
    boundImage_ = boundFont_ = 0;
    glViewport(0, 0, viewport_.x, viewport_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlProgram* p : programs_) {
        if (!p) continue;
        p->Use();
        glUniform2f(p->Uniform("uViewport"), float(viewport_.x), float(viewport_.y));
    }
    used_ = nullptr;
}

// A run of another kind ends at the next Fan anyway; a run of this kind ends now.
void Batch2D::SetImage(GLuint texture) {
    if (texture == image_) return;
    if (!vertices_.empty() && kind_ == Kind::Image && boundImage_ != texture) Flush();
    image_ = texture;
}

void Batch2D::SetFontAtlas(GLuint texture) {
    if (texture == font_) return;
    if (!vertices_.empty() && kind_ == Kind::Text && boundFont_ != texture) Flush();
    font_ = texture;
}

void Batch2D::Fan(const Vertex2D* v, size_t count) {
    if (count < 3) return;
    const Kind kind = KindOf(v[0].paint);
    if (!vertices_.empty() && kind != kind_) Flush();
    if (vertices_.empty()) {
        kind_ = kind;
        boundImage_ = image_;
        boundFont_ = font_;
    }
    for (size_t i = 1; i + 1 < count; ++i) {
        vertices_.push_back(v[0]);
        vertices_.push_back(v[i]);
        vertices_.push_back(v[i + 1]);
    }
}

void Batch2D::Flush() {
    if (vertices_.empty()) return;
    GlProgram* program = programs_[static_cast<size_t>(kind_)];
    if (!program) {
        vertices_.clear();
        return;
    }
    if (program != used_) {
        program->Use();
        used_ = program;
    }
    if (kind_ == Kind::Image) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, boundImage_);
    } else if (kind_ == Kind::Text) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, boundFont_);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex2D)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine::gfx

/*
 * Gathers 2D polygons as triangles and draws them in runs, each with one shader and at most one
 * texture. Begin starts a frame, SetImage and SetFontAtlas choose textures, Fan appends vertices,
 * and Flush uploads and draws the run when its kind or texture changes or the caller asks. The
 * textures chosen last are kept apart from those of the queued run, which Fan records when a run
 * starts. Init needs a current GL context and must come before any drawing.
 */
#include "engine/app/windowed/Batch2D.h"

#include <cstddef>

#include "engine/app/windowed/ShaderWarmer.h"

namespace engine::gfx {

namespace {

// Indexed by Batch2D::Kind, so the order must match that enum and not Paint.
const char* kDefines[3] = {"#define PAINT 0\n", "#define PAINT 1\n", "#define PAINT 2\n"};

// Paint arrives as a float, so the limits lie halfway between its values: 0 is Image, 1 and 2 are
// both Text and can share a run, 3 is Solid.
Batch2D::Kind KindOf(float paint) {
    if (paint > 2.5f) return Batch2D::Kind::Solid;
    return paint > 0.5f ? Batch2D::Kind::Text : Batch2D::Kind::Image;
}

}  // namespace

bool Batch2D::Init(bool gles, std::string* error, ShaderWarmer* warmer) {
    warmer_ = warmer;
    const ShaderSource& source = SourceOf(ShaderFamily::Ui);
    variants_.Set(source.vertex, source.fragment, source.prelude, gles);
    // Built now, so a broken source shows at once; with a warmer, off the frame when first drawn.
    if (!warmer_)
        for (int k = 0; k < 3; ++k)
            if (!Program(Kind(k), error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    SetUiVertices();
    glBindVertexArray(0);
    return true;
}

GlProgram* Batch2D::Program(Kind kind, std::string* error) {
    const size_t k = static_cast<size_t>(kind);
    // A failure is remembered too, so a broken shader is not built again at every Flush.
    if (programs_[k] || failed_[k]) return programs_[k];
    GlProgram* p = variants_.Get(kDefines[k], error);
    if (!p) {
        failed_[k] = true;
        return nullptr;
    }
    p->Use();
    used_ = p;
    glUniform1i(p->Uniform("uImage"), 0);
    glUniform1i(p->Uniform("uFont"), 1);
    // Begin updates only the programs that exist by then, so one built in mid-frame takes its
    // viewport here.
    glUniform2f(p->Uniform("uViewport"), float(viewport_.x), float(viewport_.y));
    return programs_[k] = p;
}

void Batch2D::Release() {
    variants_.Release();
    programs_ = {};
    failed_ = {};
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
    ApplyDrawState(DrawState::Ui);
    for (GlProgram* p : programs_) {
        if (!p) continue;
        p->Use();
        glUniform2f(p->Uniform("uViewport"), float(viewport_.x), float(viewport_.y));
    }
    // The loop may leave a program in use without noting it; clearing this makes the next Flush
    // call Use.
    used_ = nullptr;
}

// A run of another kind ends at the next Fan anyway; a run of this kind ends now.
void Batch2D::SetImage(GLuint texture, const TextureKind& kind) {
    if (texture == image_) return;
    if (!vertices_.empty() && kind_ == Kind::Image && boundImage_ != texture) Flush();
    image_ = texture;
    imageKind_ = kind;
}

void Batch2D::SetFontAtlas(GLuint texture, const TextureKind& kind) {
    if (texture == font_) return;
    if (!vertices_.empty() && kind_ == Kind::Text && boundFont_ != texture) Flush();
    font_ = texture;
    fontKind_ = kind;
}

void Batch2D::Fan(const Vertex2D* v, size_t count) {
    if (count < 3) return;
    const Kind kind = KindOf(v[0].paint);
    if (!vertices_.empty() && kind != kind_) Flush();
    if (vertices_.empty()) {
        kind_ = kind;
        boundImage_ = image_;
        boundFont_ = font_;
        boundImageKind_ = imageKind_;
        boundFontKind_ = fontKind_;
    }
    // A polygon of n corners gives n - 2 triangles: a quad a, b, c, d becomes a b c and a c d, six
    // vertices.
    for (size_t i = 1; i + 1 < count; ++i) {
        vertices_.push_back(v[0]);
        vertices_.push_back(v[i]);
        vertices_.push_back(v[i + 1]);
    }
}

void Batch2D::Flush() {
    if (vertices_.empty()) return;
    if (warmer_) {
        ShaderForm form{ShaderFamily::Ui, kDefines[static_cast<size_t>(kind_)], DrawState::Ui, VertexLayout::Ui, {}};
        if (kind_ == Kind::Image) form.textures[0] = boundImageKind_;
        if (kind_ == Kind::Text) form.textures[1] = boundFontKind_;
        // A refused run is dropped, not kept for later, and does not count as a draw call.
        if (!warmer_->MayDraw(form)) {
            vertices_.clear();
            return;
        }
    }
    GlProgram* program = Program(kind_, nullptr);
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
        // Program points uFont at unit 1. Unit 0 is made active again so that later binds do not
        // land on the font's unit.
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

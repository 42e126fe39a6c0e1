#pragma once
// A linked GL shader program. Sources are written once to the GLSL subset that GL ES 3.00 and
// desktop GLSL 3.30 share; Build() puts the right version line (and default precision) on top.
#include <epoxy/gl.h>

#include <map>
#include <string>

namespace engine::gfx {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram() { Release(); }
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's message in `error` when the program cannot be built.
    bool Build(const char* vertexBody, const char* fragmentBody, bool gles, std::string* error);
    void Release();
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // -1 when the program has no such (active) uniform.
    GLint Uniform(const char* name);

private:
    GLuint id_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace engine::gfx

#pragma once
// One shader source built as several programs, each with its own #define lines in front, built
// the first time it is asked for. A software renderer runs both sides of every branch in a
// shader, so a feature switched off per draw (a texture, fog, point lights) costs as much as one
// switched on unless it is compiled out; variants leave out what a draw does not use.
#include <map>
#include <memory>
#include <string>

#include "engine/app/windowed/GlProgram.h"

namespace engine::gfx {

class ProgramVariants {
public:
    // `prelude` goes after the defines and before each body (shared functions).
    void Set(std::string vertex, std::string fragment, std::string prelude, bool gles);
    // The program for these #define lines ("#define FOG 1\n..."); null, with the compiler's
    // message in `error`, when it cannot be built (asked again, it fails again without building).
    GlProgram* Get(const std::string& defines, std::string* error);
    // A program of its own for these lines, not kept; null, with the message, when it fails.
    std::unique_ptr<GlProgram> Build(const std::string& defines, std::string* error) const;
    void Release();
    size_t size() const { return programs_.size(); }  // built or tried

private:
    std::string vertex_, fragment_, prelude_;
    bool gles_ = false;
    std::map<std::string, std::unique_ptr<GlProgram>> programs_;  // null: failed to build
};

}  // namespace engine::gfx

/*
 * Keeps shader programs keyed by the exact text of their #define lines, so the same options in
 * another order make another program. Set drops what was built from the previous sources before
 * storing new ones.
 */
#include "engine/app/windowed/ProgramVariants.h"

namespace engine::gfx {

void ProgramVariants::Set(std::string vertex, std::string fragment, std::string prelude, bool gles) {
    Release();
    vertex_ = std::move(vertex);
    fragment_ = std::move(fragment);
    prelude_ = std::move(prelude);
    gles_ = gles;
}

GlProgram* ProgramVariants::Get(const std::string& defines, std::string* error) {
    auto it = programs_.find(defines);
    // A failed build is stored as null, so a broken variant is compiled once rather than at each
    // draw.
    if (it == programs_.end()) it = programs_.emplace(defines, Build(defines, error)).first; else if (!it->second && error) {
        *error = "the program did not build before";
    }
    return it->second.get();
}

std::unique_ptr<GlProgram> ProgramVariants::Build(const std::string& defines, std::string* error) const {
    auto program = std::make_unique<GlProgram>();
    std::string why;
    if (!program->Build((defines + prelude_ + vertex_).c_str(), (defines + prelude_ + fragment_).c_str(), gles_, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    return program;
}

// Pointers returned by Get dangle after this.
void ProgramVariants::Release() { programs_.clear(); }

}  // namespace engine::gfx

/*
 * Turns a draw's form into GL state, vertex attribute layouts and a text key. ApplyDrawState sets
 * depth, culling and blending, while the key functions join the program variant, state, layout and
 * texture kinds into one string. The Set functions write into the bound vertex array and take
 * their data from the array buffer bound at the call, so the matching buffer must be bound before
 * each one. Mesh and particle layouts come in two halves, per vertex and per instance, and a draw
 * needs both.
 */
#include "engine/app/windowed/ShaderForm.h"

#include <cstddef>
#include <cstdio>

#include "engine/app/windowed/Batch2D.h"

namespace engine::gfx {

void ApplyDrawState(DrawState state) {
    const bool depth = state != DrawState::Ui && state != DrawState::Bake;
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        // LEQUAL, not LESS: the sky's vertices lie at depth 1.0, equal to a depth buffer cleared
        // to 1.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // With the depth test off GL writes no depth, whatever this mask says; for Bake it only leaves
    // depth clears working.
    glDepthMask(state == DrawState::Opaque || state == DrawState::Bake ? GL_TRUE : GL_FALSE);
    if (state == DrawState::Opaque || state == DrawState::Blend || state == DrawState::Additive) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    switch (state) {
        case DrawState::Opaque:
        case DrawState::Sky:
        case DrawState::Bake:
            glDisable(GL_BLEND);
            break;
        case DrawState::Blend:
        case DrawState::Ui:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case DrawState::Additive:
        case DrawState::ParticleGlow:
            glEnable(GL_BLEND);
            // Source colour 0.8 at alpha 0.5 over 0.4 gives 0.4 + 0.4 = 0.8; the ZERO, ONE pair
            // keeps the destination alpha.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case DrawState::ParticleCover:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
    }
}

TextureKind TextureKind::Of(GLenum target, GLenum format, glm::ivec2 size, bool mipmapped, bool repeat) {
    // A power of two has a single bit set: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass the bit
    // test, hence n > 0.
    auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    TextureKind k;
    k.target = target;
    k.format = format;
    k.powerOfTwoX = pot(size.x);
    k.powerOfTwoY = pot(size.y);
    k.mipmapped = mipmapped;
    k.repeat = repeat;
    return k;
}

std::string TextureKind::Key() const {
    // An empty unit still adds its mark, so a texture on unit 0 and the same one on unit 1 give
    // different keys.
    if (!target) return "|-";
    char key[48];
    std::snprintf(key, sizeof key, "|%x:%x:%d%d%d%d", target, format, powerOfTwoX, powerOfTwoY, mipmapped, repeat);
    return key;
}

// A default form gives "|0|0|0|-|-".
std::string ShaderForm::Key() const {
    std::string key = defines;
    char tail[32];
    std::snprintf(tail, sizeof tail, "|%d|%d|%d", int(family), int(state), int(layout));
    key += tail;
    for (const TextureKind& t : textures) key += t.Key();
    return key;
}

void SetMeshVertices() {
    const GLsizei stride = kMeshVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Only enabled and stepped once per instance here; their pointers come from SetMeshInstances.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

void SetMeshInstances() {
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceBytes,
                              reinterpret_cast<void*>(c * 4 * sizeof(float)));
    // Each normal column is read as three floats but takes four, so they start at bytes 64, 80 and
    // 96 of the 112.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, kInstanceBytes,
                              reinterpret_cast<void*>((16 + c * 4) * sizeof(float)));
}

void SetParticleCorners() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint a : {1u, 2u, 3u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

void SetParticleData() {
    const GLsizei stride = kParticleFloats * sizeof(float);
    // Attribute 1 starts at byte 0 and attribute 2 at 16, leaving the last float, at 32, for
    // attribute 3.
    for (GLuint a : {1u, 2u})
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(size_t(a - 1) * 4 * sizeof(float)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

void SetUiVertices() {
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, paint)));
}

}  // namespace engine::gfx

/*
 * Runs the frame for the engine's render phase: a capped batch of texture uploads, then the scene,
 * then the UI over it. Start builds a texture cache and two renderers that borrow it, and running_
 * turns true only once both have initialised; until then the render and scene-load callbacks do
 * nothing. Shutdown takes the same objects down in reverse. The shader warmer is optional and
 * borrowed: it is told when a frame begins and asked how many draws it kept back.
 */
#include "engine/app/windowed/GlRenderer.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/app/windowed/SceneRenderer.h"
#include "engine/app/windowed/ShaderWarmer.h"
#include "engine/app/windowed/TextureCache.h"
#include "engine/app/windowed/UiRenderer.h"
#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UISystem.h"

namespace engine::gfx {

namespace {
// Preloaded images sent to the GPU a frame: a few milliseconds of copying on a software driver.
constexpr size_t kUploadBytesPerFrame = size_t(4) << 20;
}  // namespace

GlRenderer::GlRenderer(Engine& engine) : Service(engine) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Start(bool gles, std::string* error, ShaderWarmer* warmer) {
    warmer_ = warmer;
    textures_ = std::make_unique<TextureCache>(engine().log(), engine().resources());
    scene_ = std::make_unique<SceneRenderer>(engine(), *textures_, warmer);
    ui_ = std::make_unique<UiRenderer>(engine(), *textures_, warmer);
    // The || stops at the first failure, so `error` keeps that renderer's message. Shutdown then
    // calls Release on both, even on a UI renderer whose Init never ran.
    if (!scene_->Init(gles, error) || !ui_->Init(gles, error)) {
        Shutdown();
        return false;
    }
    running_ = true;
    return true;
}

void GlRenderer::Shutdown() {
    // GL objects are freed while all three owners still exist; the renderers then go before the
    // cache they hold by reference.
    if (ui_) ui_->Release();
    if (scene_) scene_->Release();
    if (textures_) textures_->Release();
    ui_.reset();
    scene_.reset();
    textures_.reset();
    warmer_ = nullptr;
    running_ = false;
}

void GlRenderer::OnRender() { Render(); }

void GlRenderer::OnSceneLoaded() {
    if (running_) ui_->Prepare();
}

void GlRenderer::Render() {
    if (!running_) return;
    const Screen& screen = engine().service<Screen>();
    const glm::ivec2 size{screen.width(), screen.height()};
    if (warmer_) warmer_->BeginFrame();
    // Before any draw of the frame, so that no queued draw samples a texture being changed.
    textures_->UploadSome(kUploadBytesPerFrame);
    scene_->Draw(size);
    ui_->Draw(size);
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !reportedGlError_) {
        reportedGlError_ = true;  // once: a broken driver state would otherwise flood the log
        engine().log().Error("OpenGL error " + std::to_string(e) + " while drawing");
    }
}

std::vector<unsigned char> GlRenderer::ReadPixels(glm::ivec2* size) const {
    const Screen& screen = engine().service<Screen>();
    const int w = screen.width(), h = screen.height();
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        // With h = 2, output row 0 is copied from source row 1 and output row 1 from source row 0.
        const unsigned char* src = &rgba[size_t(h - 1 - y) * size_t(w) * 4];  // GL reads bottom row first
        unsigned char* dst = &rgb[size_t(y) * size_t(w) * 3];
        // Three of each four bytes are copied, which drops alpha.
        for (int x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
    }
    *size = {w, h};
    return rgb;
}

const SceneStats& GlRenderer::sceneStats() const {
    // A static, so the returned reference stays valid when there is no scene renderer.
    static const SceneStats none;
    return scene_ ? scene_->stats() : none;
}

void GlRenderer::set_countPixels(bool on) {
    if (scene_) scene_->set_countPixels(on);
}

int GlRenderer::heldBack() const { return warmer_ ? warmer_->heldBack() : 0; }

void GlRenderer::RenderWhole() {
    // With nothing held back the last frame is already complete, so the second draw is skipped.
    if (!warmer_ || warmer_->heldBack() == 0) return;
    warmer_->set_holdingBack(false);
    Render();
    warmer_->set_holdingBack(true);
}

int GlRenderer::uiDrawCalls() const { return ui_ ? ui_->drawCalls() : 0; }

long GlRenderer::uiLayoutsMade() const { return ui_ ? ui_->layoutsMade() : 0; }

}  // namespace engine::gfx

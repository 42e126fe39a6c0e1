#pragma once
// The engine's renderer service in a windowed run: in the render phase it draws the 3D scene
// through every camera, then the UI on top, into the current GL drawable at the Screen's size.
// It is created by the windowed runner once a GL context exists, and must be stopped (Shutdown)
// before that context goes away; an engine without it (headless) draws nothing.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace engine::gfx {

class SceneRenderer;
class ShaderWarmer;
class TextureCache;
class UiRenderer;
struct SceneStats;

class GlRenderer : public Service {
public:
    static constexpr int kRank = service_rank::Renderer;
    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;

    // Builds shaders and buffers on the current context; false with the reason. With a warmer
    // (which must outlive Shutdown), draws wait for their shaders to be compiled off the frame.
    bool Start(bool gles, std::string* error, ShaderWarmer* warmer = nullptr);
    // Frees every GL object while the context is still current.
    void Shutdown();
    bool running() const { return running_; }

    void OnRender() override;
    void OnSceneLoaded() override;
    // Draws a frame now (benchmarks; the frame loop draws through OnRender).
    void Render();

    // The frame last drawn, top row first, 3 bytes per pixel.
    std::vector<unsigned char> ReadPixels(glm::ivec2* size) const;
    const SceneStats& sceneStats() const;
    // Pixel counting in the scene's stats (SceneStats::pixels), for measuring; off by default.
    void set_countPixels(bool on);
    int uiDrawCalls() const;
    // Draws of the last frame held back waiting for their shaders (ShaderWarmer).
    int heldBack() const;
    // Draws the last frame again whole, compiling what it must now (before a screenshot).
    void RenderWhole();
    long uiLayoutsMade() const;

private:
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    ShaderWarmer* warmer_ = nullptr;
    bool running_ = false;
    bool reportedGlError_ = false;
};

}  // namespace engine::gfx

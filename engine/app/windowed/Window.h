#pragma once
// The game's window and its GL context (SDL2). Desktop gets a GL 3.3 core context; where only
// GL ES exists (phones) an ES 3.0 one. Everything we draw is written to the subset the two share,
// so one renderer serves both.
//
// Without a display Open() fails with one line of explanation, unless `offscreen` asks for SDL's
// offscreen driver (no display needed; on Linux it renders through EGL, e.g. Mesa's software
// renderer), which tests and benchmarks use.
#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine::gfx {

// A second GL context of the window's kind, on a hidden window of its own, for another thread
// to draw with (ShaderWarmer). Made and destroyed on the window's thread.
class GlHelperContext {
public:
    ~GlHelperContext();
    GlHelperContext(const GlHelperContext&) = delete;
    GlHelperContext& operator=(const GlHelperContext&) = delete;
    // On the thread that draws with it, before its first GL call; false when the driver refuses.
    bool MakeCurrent();
    // That thread lets go of it (before it is destroyed).
    void Release();

private:
    friend class Window;
    GlHelperContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

struct WindowConfig {
    std::string title = "Ironfold";
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool preferGles = false;  // ask for GL ES 3.0 first, as a phone would have it (tests the shared subset)
};

class Window {
public:
    // Null on failure, with the reason in `error` (one line).
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    // In pixels (larger than the window on high-DPI screens).
    glm::ivec2 drawableSize() const;
    // In the window system's units, which mouse events use.
    glm::ivec2 windowSize() const;
    // Pixels per window unit, per axis.
    glm::vec2 pixelScale() const;
    bool gles() const { return gles_; }
    // Whether swaps wait for the display; when not, the runner paces frames itself.
    bool vsync() const { return vsync_; }
    bool offscreen() const { return offscreen_; }
    float dpi() const;
    const std::string& driver() const { return driver_; }
    void Swap();
    // Null, with the reason, where the platform offers no second window or context. The
    // window's own context stays current on this thread.
    std::unique_ptr<GlHelperContext> OpenHelperContext(std::string* error);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool vsync_ = false;
    bool offscreen_ = false;
    std::string driver_;
};

}  // namespace engine::gfx

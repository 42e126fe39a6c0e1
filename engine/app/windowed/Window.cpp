#include "engine/app/windowed/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace engine::gfx {

namespace {

// Drivers that open no visible window: choosing one must be asked for.
bool IsHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool AskedForDriver(const char* name) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return env && name && std::strcmp(env, name) == 0;
}

void RequestContext(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    constexpr const char* kNoDisplay =
        "no display available (DISPLAY is not set or cannot be opened); run with --offscreen to render without one, "
        "or --headless";
#if defined(__linux__) && !defined(__ANDROID__)
    // Asked for nothing and offered nothing: say so before the window system libraries try and
    // print their own complaints.
    if (!config.offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
        return fail(kNoDisplay);
    // Only X is offered: trying the others would only add their complaints to ours.
    if (!config.offscreen && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    if (config.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Touches stay touches and the mouse stays the mouse: the input layer does its own emulation.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display available (") + SDL_GetError() +
                    "); run with --offscreen to render without one, or --headless");

    std::unique_ptr<Window> w(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    w->offscreen_ = IsHeadlessDriver(driver);
    if (w->offscreen_ && !config.offscreen && !AskedForDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(kNoDisplay);
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::string lastError;
    const bool order[2] = {config.preferGles, !config.preferGles};
    for (bool es : order) {
        RequestContext(es);
        w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      config.width, config.height, flags);
        if (!w->window_) {
            lastError = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = es;
            break;
        }
        lastError = SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: " + lastError);
    }
    // The offscreen driver accepts a swap interval but has no display to wait for.
    w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0 && !w->offscreen_;
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    // Black from the start rather than whatever the window's memory held; the first present also
    // sets up the driver's buffers (tens of milliseconds), which then stay out of the first frame.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    w->Swap();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::vec2 Window::pixelScale() const {
    const glm::ivec2 d = drawableSize(), s = windowSize();
    return {s.x > 0 ? float(d.x) / float(s.x) : 1.0f, s.y > 0 ? float(d.y) / float(s.y) : 1.0f};
}

float Window::dpi() const {
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 96.0f * pixelScale().y;
}

std::unique_ptr<GlHelperContext> Window::OpenHelperContext(std::string* error) {
    std::unique_ptr<GlHelperContext> h(new GlHelperContext());
    // The same attributes as the window's, so that both draw into the same pixel formats.
    RequestContext(gles_);
    h->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (h->window_) h->context_ = SDL_GL_CreateContext(h->window_);
    if (!h->context_ && error) *error = SDL_GetError();
    // Creating a context makes it current: the window's goes back.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    return h->context_ ? std::move(h) : nullptr;
}

GlHelperContext::~GlHelperContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

bool GlHelperContext::MakeCurrent() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }

void GlHelperContext::Release() { SDL_GL_MakeCurrent(window_, nullptr); }

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    // With no display nothing waits for the frame to be shown: without this the software
    // renderer queues frame after frame, and memory and the next frame's time pile up.
    if (offscreen_) glFinish();
}

}  // namespace engine::gfx

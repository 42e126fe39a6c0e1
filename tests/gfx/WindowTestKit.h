#pragma once
// What the tests that drive a real window under Xvfb share: a fixture that starts the display
// and a fresh game process, and clicks pushed into SDL's queue as the window system would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Xvfb.h"
#include "engine/app/Runner.h"
#include "engine/app/windowed/Window.h"
#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/NewProcess.h"
#include "tests/support/TempDir.h"

namespace gfxtest {

// Pushes a press or release of the left button at a screen point (pixels, origin bottom left).
inline void PushLeftButton(engine::Engine& e, engine::gfx::Window& w, glm::vec2 screen, bool down) {
    const glm::vec2 scale = w.pixelScale();
    const int x = int(screen.x / scale.x), y = int((float(e.service<engine::Screen>().height()) - screen.y) / scale.y);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(w.handle());
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    SDL_Event b{};
    b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    b.button.windowID = SDL_GetWindowID(w.handle());
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
}

inline glm::vec2 CentreOf(engine::GameObject* g) {
    return g->GetComponent<engine::RectTransform>()->screenRect().center();
}

// A display, then a game process on a fresh data folder; skipped where no display can start.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        x_ = Xvfb::Start(&why);
        if (!x_) GTEST_SKIP() << why;
        ::setenv("DISPLAY", x_->display().c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        enginetest::NewProcess(e, dir.path());
    }
    void TearDown() override { enginetest::EndProcess(e); }

    std::unique_ptr<Xvfb> x_;
    enginetest::TempDir dir;
    std::unique_ptr<engine::Engine> e;
    engine::app::Options options;
};

}  // namespace gfxtest

#pragma once
// An engine drawing into a real GL context: a hidden window on SDL's offscreen driver (Mesa's
// software renderer), so these tests need no display. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/windowed/GlRenderer.h"
#include "engine/app/windowed/Window.h"
#include "engine/core/Engine.h"
#include "engine/input/Screen.h"

namespace gfxtest {

struct Picture {
    glm::ivec2 size{0};
    std::vector<unsigned char> rgb;  // top row first

    // Pixel at screen coordinates (origin bottom left, as the engine counts).
    glm::ivec3 At(int x, int y) const {
        const size_t i = (size_t(size.y - 1 - y) * size_t(size.x) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Centre of the pixels that match, in screen coordinates (pixel centres at +0.5); -1 when none.
    glm::vec2 Centroid(bool (*match)(glm::ivec3), int* count = nullptr) const {
        glm::dvec2 sum{0.0};
        int n = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (match(At(x, y))) {
                    sum += glm::dvec2(x + 0.5, y + 0.5);
                    ++n;
                }
        if (count) *count = n;
        return n ? glm::vec2(sum / double(n)) : glm::vec2(-1.0f);
    }
};

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::gfx::WindowConfig config;
        config.offscreen = true;
        config.width = kWidth;
        config.height = kHeight;
        config.vsync = false;
        std::string error;
        window = engine::gfx::Window::Open(config, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        engine = std::make_unique<engine::Engine>();
        engine->log().set_echo(false);
        engine->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        const glm::ivec2 d = window->drawableSize();
        engine->service<engine::Screen>().SetResolution(d.x, d.y);
        renderer = &engine->service<engine::gfx::GlRenderer>();
        ASSERT_TRUE(renderer->Start(window->gles(), &error)) << error;
    }
    void TearDown() override {
        if (renderer) renderer->Shutdown();
        engine.reset();
        window.reset();
    }

    // Runs one frame (which draws) and reads it back.
    Picture Frame(double dt = 1.0 / 60.0) {
        engine->Step(dt);
        Picture p;
        p.rgb = renderer->ReadPixels(&p.size);
        return p;
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    std::unique_ptr<engine::gfx::Window> window;
    std::unique_ptr<engine::Engine> engine;
    engine::gfx::GlRenderer* renderer = nullptr;
};

}  // namespace gfxtest

#pragma once
// Turns the window's SDL events into the engine's input: keys by name (physical positions, so
// WASD stays WASD on every keyboard layout; Android's back key arrives as "Escape"), the mouse as
// the pointer (pixels, origin bottom left) with buttons 0 left, 1 right, 2 middle and the wheel,
// and fingers as touches with their own movement.
//
// Gameplay bindings that only devices can make: the left mouse button fires ("FireBullets")
// unless the press lands on a UI widget; mouse movement feeds "Mouse X" / "Mouse Y" only while
// the right button is held, so pointing at the menu does not turn the camera; F also fires and
// C is "Crouch". Losing the window's focus releases everything held, so no key sticks.
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

union SDL_Event;

namespace engine {
class Engine;
}

namespace engine::gfx {

class Window;

class DeviceInput {
public:
    static constexpr float kMouseAxisPerPixel = 0.1f;

    DeviceInput(Engine& engine, const Window& window);

    void Handle(const SDL_Event& e);
    // After the frame's events: hands over what was gathered over them (the look axes).
    void EndOfEvents();

    // Engine key name of an SDL scancode; empty for keys the game has no name for.
    static std::string KeyName(int scancode, int keycode);

private:
    glm::vec2 ToScreen(float windowX, float windowY) const;
    int FingerId(long long sdlFinger, bool allocate);
    void ReleaseAll();

    Engine& engine_;
    const Window& window_;
    std::set<std::string> keysDown_;
    bool buttons_[3] = {false, false, false};
    bool firing_ = false;  // "FireBullets" held by the left mouse button
    glm::vec2 look_{0.0f};
    glm::vec2 lastLook_{0.0f};
    std::map<long long, int> fingers_;
};

}  // namespace engine::gfx

/*
 * Translates SDL events into calls on the engine's Input service. Handle takes one event at a time
 * and queues keys, buttons, pointer, scroll and touches at once, while mouse look is summed up and
 * handed over by EndOfEvents. The object remembers which keys, mouse buttons and fingers are down,
 * so that repeated events are filtered, touch ids stay steady and ReleaseAll knows what to let go.
 * Call Handle for the frame's events first, then EndOfEvents once.
 */
#include "engine/app/windowed/DeviceInput.h"

#include <SDL.h>

#include "engine/app/windowed/Window.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/UISystem.h"

namespace engine::gfx {

DeviceInput::DeviceInput(Engine& engine, const Window& window) : engine_(engine), window_(window) {
    Input& input = engine.service<Input>();
    for (const char* axis : {"Mouse X", "Mouse Y"}) {
        AxisDefinition look;
        look.name = axis;
        look.source = AxisSource::Virtual;  // fed in EndOfEvents
        input.RegisterAxis(look);
    }
    // Key names here must be spelled as KeyName returns them, or the binding would not answer to
    // the keyboard.
    input.RegisterButton("FireBullets", {"F", "LeftControl"});
    if (!input.HasButton("Crouch")) input.RegisterButton("Crouch", {"C"});
}

std::string DeviceInput::KeyName(int scancode, int keycode) {
    // The keycode is looked at first, so Android's back key counts as Escape whatever scancode
    // comes with it.
    if (keycode == SDLK_AC_BACK) return "Escape";
    const auto sc = static_cast<SDL_Scancode>(scancode);
    // SDL numbers the letters, the digits 1 to 9 and F1 to F12 in unbroken runs, so an offset
    // gives the name: two past SDL_SCANCODE_1 is "3". There 0 comes after 9, so it needs its own
    // test.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return std::string(1, char('A' + (sc - SDL_SCANCODE_A)));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return std::string(1, char('1' + (sc - SDL_SCANCODE_1)));
    if (sc == SDL_SCANCODE_0) return "0";
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        std::string name = "F";
        name += std::to_string(1 + (sc - SDL_SCANCODE_F1));
        return name;
    }
    switch (sc) {
        case SDL_SCANCODE_SPACE:
            return "Space";
        case SDL_SCANCODE_ESCAPE:
            return "Escape";
        case SDL_SCANCODE_AC_BACK:
            return "Escape";
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return "Return";
        case SDL_SCANCODE_TAB:
            return "Tab";
        case SDL_SCANCODE_BACKSPACE:
            return "Backspace";
        case SDL_SCANCODE_DELETE:
            return "Delete";
        case SDL_SCANCODE_UP:
            return "Up";
        case SDL_SCANCODE_DOWN:
            return "Down";
        case SDL_SCANCODE_LEFT:
            return "Left";
        case SDL_SCANCODE_RIGHT:
            return "Right";
        case SDL_SCANCODE_LSHIFT:
            return "LeftShift";
        case SDL_SCANCODE_RSHIFT:
            return "RightShift";
        case SDL_SCANCODE_LCTRL:
            return "LeftControl";
        case SDL_SCANCODE_RCTRL:
            return "RightControl";
        case SDL_SCANCODE_LALT:
            return "LeftAlt";
        case SDL_SCANCODE_RALT:
            return "RightAlt";
        default:
            return {};
    }
}

// Scales window units to pixels and turns y round, as SDL counts it down from the top: with scale
// 2 and a height of 1440, (100, 50) becomes (200, 1340).
glm::vec2 DeviceInput::ToScreen(float x, float y) const {
    const glm::vec2 scale = window_.pixelScale();
    const float height = float(engine_.service<Screen>().height());
    return {x * scale.x, height - y * scale.y};
}

// Gives -1 for a finger not on record unless `allocate` is set, which Handle does only for a
// finger going down. With ids 0 and 1 in use and 0 lifted, the next finger gets 0 again.
int DeviceInput::FingerId(long long sdlFinger, bool allocate) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // Like a phone: the lowest id no finger on the screen uses.
    auto taken = [&](int n) {
        for (auto& [finger, used] : fingers_)
            if (used == n) return true;
        return false;
    };
    int id = 0;
    while (taken(id)) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

// Clears the records as it queues the releases, so a key-up or button-up that still arrives
// afterwards finds nothing held and queues no second release.
void DeviceInput::ReleaseAll() {
    Input& input = engine_.service<Input>();
    for (const std::string& k : keysDown_) input.QueueKey(k, false);
    keysDown_.clear();
    for (int b = 0; b < 3; ++b)
        if (buttons_[b]) {
            input.QueueMouseButton(b, false);
            buttons_[b] = false;
        }
    if (firing_) input.QueueButton("FireBullets", false);
    firing_ = false;
}

void DeviceInput::Handle(const SDL_Event& e) {
    Input& input = engine_.service<Input>();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const std::string name = KeyName(e.key.keysym.scancode, e.key.keysym.sym);
            if (name.empty()) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down == (keysDown_.count(name) > 0)) break;
            down ? (void)keysDown_.insert(name) : (void)keysDown_.erase(name);
            input.QueueKey(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL can make mouse events out of touches. Fingers come in by their own events below,
            // so these copies would count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.QueuePointer(ToScreen(float(e.motion.x), float(e.motion.y)));
            if (e.motion.state & SDL_BUTTON_RMASK) {
                const glm::vec2 scale = window_.pixelScale();
                // Summed over the frame's events; y is negated because SDL's grows downward.
                look_ += glm::vec2(float(e.motion.xrel) * scale.x, -float(e.motion.yrel) * scale.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            if (b < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 p = ToScreen(float(e.button.x), float(e.button.y));
            input.QueuePointer(p);
            if (buttons_[b] != down) input.QueueMouseButton(b, down);
            buttons_[b] = down;
            if (b == 0) {
                UISystem* ui = engine_.findService<UISystem>();
                // A press that hits a widget leaves firing_ as it was, normally false, so its
                // release queues no "FireBullets". A shot begun off the UI ends on release
                // wherever the pointer is by then.
                if (down && !(ui && ui->Raycast(p))) {
                    input.QueueButton("FireBullets", true);
                    firing_ = true;
                } else if (!down && firing_) {
                    input.QueueButton("FireBullets", false);
                    firing_ = false;
                }
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports opposite signs, so they are turned back here.
            const float dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
            const float dx = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseX : e.wheel.preciseX;
            input.QueueScroll(glm::vec2(dx, dy));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Screen& s = engine_.service<Screen>();
            // Finger positions run from 0 to 1 with y downward: (0.25, 0.2) on an 800 by 600
            // screen is (200, 480).
            const glm::vec2 p{e.tfinger.x * float(s.width()), (1.0f - e.tfinger.y) * float(s.height())};
            const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            input.QueueTouch(id, p, phase);
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default:
            break;
    }
}

void DeviceInput::EndOfEvents() {
    // A move of 30 pixels gives 3.0. If the next frame has no movement, the value is 0, differs
    // from lastLook_ and is queued once. So this must run every frame, even one without events, or
    // the axis would keep its last value.
    const glm::vec2 value = look_ * kMouseAxisPerPixel;
    look_ = glm::vec2(0.0f);
    // Only changes are handed over, so a value a script set holds while the mouse rests.
    Input& input = engine_.service<Input>();
    if (value.x != lastLook_.x) input.QueueAxis("Mouse X", value.x);
    if (value.y != lastLook_.y) input.QueueAxis("Mouse Y", value.y);
    lastLook_ = value;
}

}  // namespace engine::gfx

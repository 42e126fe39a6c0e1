#pragma once
// A behaviour on a UI object that wants the pointer: the UI sends it the press that lands on its
// object (or a child without a handler of its own), the drags of that pointer and its release,
// and a click when the release is over the same handler. On-screen sticks and buttons build on it.
#include <glm/glm.hpp>

namespace engine {

struct PointerEvent {
    int pointerId = 0;         // Input::kMousePointer, a finger id, or kScriptedPointer
    glm::vec2 position{0.0f};  // screen pixels
    glm::vec2 delta{0.0f};     // movement since the previous frame
    glm::vec2 pressPosition{0.0f};
};

class PointerHandler {
public:
    static constexpr int kScriptedPointer = -2;

    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace engine

#pragma once
// An on-screen stick. The finger (or mouse) that goes down on it owns it until it lifts; other
// pointers that land on it meanwhile are ignored, so a second thumb never steals the stick.
//
// Value: the pointer's offset from the centre of the stick's rectangle, in canvas units, divided
// by `radius` and kept within the unit circle. Inside the dead zone (a fraction of the radius)
// it reads 0; beyond it the length is rescaled from deadZone..1 to 0..1 so the stick starts
// gently instead of jumping. The x part goes to `horizontalAxis`, the y part to `verticalAxis`
// (set through Input::SetAxis, added to the keyboard's value; an empty name is left alone), at
// once on every press and drag, and back to 0 when the pointer lifts, the stick is disabled or it
// stops being interactable (its group switched off).
//
// `knob`, when set, follows the pointer (clamped to the radius) and snaps back on release.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace plugins {

class Joystick : public engine::Selectable {
    ENGINE_TYPE(Joystick)
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 130.0f;   // canvas units of travel for a full deflection
    float deadZone = 0.12f;  // fraction of the radius that reads 0
    engine::Ref<engine::GameObject> knob;

    glm::vec2 value() const { return value_; }
    bool held() const { return pointer_ != kNone; }
    int pointerId() const { return pointer_; }

    // The value a pointer offset (canvas units from the centre) gives.
    glm::vec2 ValueFor(glm::vec2 offset) const;

    // A tap has nothing to steer.
    bool Press() override { return false; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    static constexpr int kNone = 1 << 30;
    void Follow(glm::vec2 screenPoint);
    void Release();
    void Write(glm::vec2 v);

    int pointer_ = kNone;
    glm::vec2 value_{0.0f};
};

}  // namespace plugins

/*
 * Turns the offset of one owning pointer into a 2D value and writes it to two input axes. Press
 * and drag both go through Follow, which moves the knob and then writes the value; lifting,
 * disabling and loss of interactability all end in Release, which undoes both.
 */
#include "plugins/controls/Joystick.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace plugins {

// With radius 130 and dead zone 0.12, an offset of 65 has length 0.5 and gives (0.5 - 0.12) /
// 0.88, about 0.43, in the same direction. Offsets past the radius are capped at 1.
glm::vec2 Joystick::ValueFor(glm::vec2 offset) const {
    if (radius <= 0.0f) return glm::vec2(0.0f);
    glm::vec2 v = offset / radius;
    const float len = glm::length(v);
    // The second test matters when the dead zone is 0: a centred pointer would otherwise divide by
    // zero below.
    if (len <= deadZone || len <= 0.0f) return glm::vec2(0.0f);
    const float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
    return v / len * scaled;
}

void Joystick::OnPointerDown(const engine::PointerEvent& e) {
    if (held()) return;
    Selectable::OnPointerDown(e);
    pointer_ = e.pointerId;
    Follow(e.position);
}

void Joystick::OnDrag(const engine::PointerEvent& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void Joystick::OnPointerUp(const engine::PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    Selectable::OnPointerUp(e);
    Release();
}

void Joystick::Update() {
    // A group that stops taking input (the controls of a form being left) lets go of the stick,
    // even while the finger stays down: nothing may keep steering behind it.
    if (held() && !IsInteractable()) Release();
}

void Joystick::OnDisable() {
    Selectable::OnDisable();
    if (held()) Release();
}

void Joystick::Follow(glm::vec2 screenPoint) {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    // Relative to the rectangle's centre, whatever its pivot.
    const engine::Rect r = rt->rect();
    const glm::vec2 offset = rt->ScreenToLocal(screenPoint) - r.center();
    if (engine::GameObject* k = knob.get()) {
        const float len = glm::length(offset);
        // Only the knob's picture is clamped here; ValueFor gets the raw offset and does its own
        // limiting. At radius 130 an offset of 260 shows the knob at 130.
        const glm::vec2 shown = len > radius && len > 0.0f ? offset / len * radius : offset;
        if (auto* krt = k->GetComponent<engine::RectTransform>()) krt->set_anchoredPosition(shown);
    }
    Write(ValueFor(offset));
}

void Joystick::Release() {
    // Giving up ownership first also ends the drag for a finger that is still down: its later
    // events no longer match and are ignored until it presses again.
    pointer_ = kNone;
    if (engine::GameObject* k = knob.get())
        if (auto* krt = k->GetComponent<engine::RectTransform>()) krt->set_anchoredPosition(glm::vec2(0.0f));
    Write(glm::vec2(0.0f));
}

void Joystick::Write(glm::vec2 v) {
    value_ = v;
    auto& input = engine().service<engine::Input>();
    if (!horizontalAxis.empty()) input.SetAxis(horizontalAxis, v.x);
    if (!verticalAxis.empty()) input.SetAxis(verticalAxis, v.y);
}

}  // namespace plugins

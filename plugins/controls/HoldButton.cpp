/*
 * Counts the pointers on the button and turns the first press and the last release into one Down
 * and one Up, each of which sets the virtual button before raising its event.
 */
#include "plugins/controls/HoldButton.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace plugins {

bool HoldButton::Press() {
    if (!IsInteractable()) return false;
    if (held()) return true;
    Down();
    if (!buttonName.empty()) engine().service<engine::Input>().QueueButton(buttonName, false);
    onReleased.Invoke(*this);
    return true;
}

void HoldButton::OnPointerDown(const engine::PointerEvent& e) {
    // Must be read before the insert, which makes the set non-empty.
    const bool first = pointers_.empty();
    pointers_.insert(e.pointerId);
    if (first) {
        Selectable::OnPointerDown(e);
        Down();
    }
}

void HoldButton::OnPointerUp(const engine::PointerEvent& e) {
    // A pointer that is not in the set, such as one cleared by OnDisable, causes no second
    // release.
    if (!pointers_.erase(e.pointerId) || !pointers_.empty()) return;
    Selectable::OnPointerUp(e);
    Up();
}

void HoldButton::OnDisable() {
    Selectable::OnDisable();
    // An idle button must not raise onReleased when it is hidden.
    if (pointers_.empty()) return;
    pointers_.clear();
    Up();
}

void HoldButton::Down() {
    if (!buttonName.empty()) engine().service<engine::Input>().SetButtonDown(buttonName);
    onPressed.Invoke(*this);
}

void HoldButton::Up() {
    if (!buttonName.empty()) engine().service<engine::Input>().SetButtonUp(buttonName);
    onReleased.Invoke(*this);
}

}  // namespace plugins

/*
 * Keeps the on/off state apart from the held virtual button, so hiding the switch releases the
 * button and showing it again restores both button and mark.
 */
#include "plugins/controls/SwitchButton.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace plugins {

void SwitchButton::SetInUse(bool on) {
    inUse_ = on;
    ShowMark();
    Hold(on);
}

bool SwitchButton::Press() {
    if (!IsInteractable()) return false;
    // State, mark and button change before the event runs, so a listener already reads the new
    // inUse().
    SetInUse(!inUse_);
    if (inUse_)
        onTurnedOn.Invoke(*this);
    else
        onTurnedOff.Invoke(*this);
    return true;
}

void SwitchButton::OnEnable() {
    ShowMark();
    if (inUse_) Hold(true);
}

void SwitchButton::OnDisable() {
    Selectable::OnDisable();
    // A hidden switch keeps its state, but nothing may stay held behind it.
    Hold(false);
}

void SwitchButton::ShowMark() {
    if (engine::GameObject* m = inUseMark.get()) m->SetActive(inUse_);
}

void SwitchButton::Hold(bool on) {
    if (buttonName.empty() || destroyed()) return;
    auto& input = engine().service<engine::Input>();
    // Turning on a hidden switch only records the state; OnEnable presses the button later.
    if (on && enabled() && gameObject()->activeInHierarchy())
        input.SetButtonDown(buttonName);
    else
        input.SetButtonUp(buttonName);
}

}  // namespace plugins

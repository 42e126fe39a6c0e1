/*
 * Holds the on/off state and keeps the checkmark in step with it.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::set_isOn(bool on) {
    // Setting the same state again notifies nobody.
    if (on == isOn_) return;
    isOn_ = on;
    // Updated before the handlers run, so they see the new look.
    ShowGraphic();
    onValueChanged.Invoke(*this, on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

bool Toggle::Press() {
    if (!IsInteractable()) return false;
    set_isOn(!isOn_);
    return true;
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->set_enabled(isOn_);
}

}  // namespace engine

/*
 * Runs the click handlers if interactable; Press returns whether it did.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke(*this);
    return true;
}

}  // namespace engine

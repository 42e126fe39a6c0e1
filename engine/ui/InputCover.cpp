#include "engine/ui/InputCover.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {

void InputCover::OnEnable() { engine().service<Input>().Block(reason, true); }

void InputCover::OnDisable() {
    // Scene teardown may have taken the input service down first.
    if (Input* input = engine().findService<Input>()) input->Block(reason, false);
}

}  // namespace engine

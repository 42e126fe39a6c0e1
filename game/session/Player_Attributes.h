#pragma once
// A playable body and its on-screen controls, switched as one group.
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

struct Player_Attributes {
    engine::Ref<engine::GameObject> PlayerObject;
    engine::Ref<engine::CanvasGroup> PlayerControls;
};

}  // namespace game

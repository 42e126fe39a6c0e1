#pragma once
// One object that a level moves into place when it is set up.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

struct ItemSpawner {
    engine::Ref<engine::GameObject> Item;
    engine::Ref<engine::Transform> SpawnPoint;  // the position and rotation Item takes
};

}  // namespace game

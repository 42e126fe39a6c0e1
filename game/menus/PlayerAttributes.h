#pragma once
// One playable robot of the character screen's catalogue. Its saved form is
// PlayerSaveableAttributes, matched by position in the catalogue.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

struct PlayerAttributes {
    std::string Name;
    engine::Ref<engine::GameObject> PlayerObject;  // the display model on the character screen
    // Shown as bars, 0 to 100.
    int Speed = 0;
    int Handling = 0;
    int Acceleration = 0;
    int Aiming = 0;
    int Power = 0;
    int cashPrice = 0;           // coins to unlock
    int rewardedVideoPrice = 0;  // rewarded videos still to watch before it unlocks
    bool Locked = false;
};

}  // namespace game

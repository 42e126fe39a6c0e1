#pragma once
// The saved unlock state of one playable character, kept in SaveData::players in catalogue order.
#include <string>

namespace game {

struct PlayerSaveableAttributes {
    std::string Name;            // the catalogue name, for a reader of the file only
    int rewardedVideoPrice = 0;  // rewarded videos still to watch before it unlocks
    bool Locked = false;

    bool operator==(const PlayerSaveableAttributes&) const = default;
};

}  // namespace game

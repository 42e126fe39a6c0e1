#pragma once
// One level of the gameplay scene's catalogue; the controller's Levels[n - 1] is level n.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/session/ItemSpawner.h"
#include "game/session/Objectives_Info.h"
#include "game/session/Reward_Data.h"

namespace game {

struct Level_Data {
    engine::Ref<engine::GameObject> LevelObject;  // everything that belongs only to this level
    std::vector<ItemSpawner> Items;
    std::vector<Objectives_Info> Objectives;      // in the order they must be completed
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;  // added to Minutes * 60; also the reference for the reward percentage
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
    std::string LevelDetails;  // the briefing typed out on the starting panel
};

}  // namespace game

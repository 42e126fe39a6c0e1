/*
 * Defines the shared record and the digest constructor, which delegates to the default one so
 * unnamed fields keep their defaults.
 */
#include "game/session/SaveData.h"

namespace game {

std::unique_ptr<SaveData> SaveData::Instance = std::make_unique<SaveData>();

SaveData::SaveData(int levels, int coins, bool sound, int leaderpoints, bool gdpr) : SaveData() {
    Level = levels;
    Coins = coins;
    Sound = sound;
    LeaderPoints = leaderpoints;
    GDPR = gdpr;
}

}  // namespace game

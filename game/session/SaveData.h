#pragma once
// The player's lasting progress, one plain record shared by every scene through Instance.
// Field order is the member order of the progress file. Change a field, then call
// Kiv_SaveLoad::SaveProgress().
//
// `players` read back from a file is present even when the file held an empty list (an absent
// list is written as []), so a reader that rebuilds it treats "absent or empty" alike.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/session/PlayerSaveableAttributes.h"

namespace game {

class SaveData {
public:
    // The live record. The start-up replaces it with a fresh one and loads the file into it; it
    // holds a default record from process start so that nothing that reads it early finds nothing.
    static std::unique_ptr<SaveData> Instance;

    int Level = 1;
    int Coins = 0;
    int LeaderPoints = 0;
    bool Sound = true;
    bool GDPR = false;
    int RateUsNumber = 0;
    bool RateOkay = false;
    std::optional<std::string> hashOfSaveData;
    std::vector<int> LevelPlayed;
    std::optional<std::vector<PlayerSaveableAttributes>> players;

    SaveData() = default;
    // Builds the digest copy: defaults, then the five fields the digest covers.
    SaveData(int levels, int coins, bool sound, int leaderpoints, bool gdpr);

    bool operator==(const SaveData&) const = default;
};

}  // namespace game

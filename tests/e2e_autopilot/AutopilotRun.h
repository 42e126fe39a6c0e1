#pragma once
// Helpers of the autopilot's end-to-end tests: a progress file to start from, and what the
// autopilot said in a run's output.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"

namespace e2e {

// A progress file in which `level` is the highest unlocked one and `coins` are banked, stamped
// as the game stamps it.
inline void WriteProgress(const std::string& dataDir, int level, int coins = 0) {
    game::SaveData d;
    d.Level = level;
    d.Coins = coins;
    game::SaveData copy(d.Level, d.Coins, d.Sound, d.LeaderPoints, d.GDPR);
    d.hashOfSaveData = game::Kiv_SaveLoad::HashGenerator(game::WriteSaveDataJson(copy));
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/SavedGame.json") << game::WriteSaveDataJson(d);
}

// What the autopilot said (and any error), for assertions and failure messages.
inline std::string AutopilotLines(const std::string& out) {
    std::istringstream in(out);
    std::string line, said;
    while (std::getline(in, line))
        if (line.find("autopilot") != std::string::npos || line.rfind("error:", 0) == 0) said += line + "\n";
    return said;
}

}  // namespace e2e

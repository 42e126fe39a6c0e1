#pragma once
// The session singleton: what the player chose for this run (level, robot) and the running
// level's status. A plain object created on first use that outlives every scene load. The four
// operations that reach the gameplay controller find it through the object tagged
// "GameController" in the bound engine (see Session.h); outside the gameplay scene they log an
// error and do nothing.
#include <memory>
#include <optional>
#include <string>

namespace game {

class LevelController;

class GameManager {
public:
    static GameManager& Instance();
    // A fresh instance, as in a new process; for tests.
    static void ResetInstance();

    bool Initialized = false;
    int CurrentLevel = 1;   // 1-based
    int CurrentPlayer = 1;  // 1-based: catalogue index plus 1
    std::optional<std::string> GameStatus;  // absent while undecided, "Loose" when lost
    int Objectives = 0;
    bool SessionAd = false;
    int SessionStatus = 0;
    int MyStars = 3;
    bool Jet = false;
    bool FollowCameraStart = false;

    // One objective done (never below 0), then the level check.
    void TaskComplete();
    // The level is lost for `reasonIndex`; a second call in the same run only warns.
    void GameLoose(int reasonIndex);
    void PauseTimer();
    void ResumeTimer();
    void UpdateInventory();

private:
    static std::unique_ptr<GameManager> instance;
    // The gameplay controller, or null with an error naming `operation` logged.
    static LevelController* FindController(const char* operation);
};

}  // namespace game

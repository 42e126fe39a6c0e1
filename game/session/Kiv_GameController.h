#pragma once
// The gameplay scene's controller, on the object tagged "GameController". When the scene starts it
// builds the chosen level from the catalogue (Levels), places the chosen robot at the level's spawn
// point, hides the panels, prepares the effects sound, applies the sound setting, switches on the
// first finish point and starts the countdown of a time-based level. While the level runs it
// counts down, moves from finish point to finish point as objectives are completed
// (GameManager.TaskComplete / GameLoose end in OnLevelCheck), decides the outcome, pays the reward
// and advances the saved progress, shows the outcome panel and freezes the game behind it. It also
// handles the scene's buttons and the sound toggle.
//
// Choices beyond the level rules:
//   * A won level's Coins rewards are paid into SaveData.Coins at once (UpDateCoins, saved) and the
//     amount is shown in LevelCoins on LevelRewardPnl with the win panel. Coin sums saturate at
//     the 32-bit limits instead of wrapping.
//   * The failed panel shows the States entry's icon and reason (ReasonIcon, ReasonText).
//   * Once a run is decided, later objective checks are ignored: no second win sound or outcome.
//     An undecided run whose status is "Loose" is lost, even in a level without objectives.
//   * A level that allows no time (Minutes and Seconds 0) pays no reward.
//   * lastSpawnPoint is the level's spawn point; RepositionPlayer does nothing while it is unset.
//     In car form RepositionPlayer brings back the car (PlayerCars), not the robot hidden in it.
//     A body that falls kFallenDepth below the start (out of the level) is brought back the same way.
//   * A time-based level's countdown starts when the briefing (StartingPanel) closes, with its
//     first tick then: the briefing holds the player's input, so its time is not taken off the
//     clock. Until then the timer shows the level's full time.
//   * The progress file is read and the sound setting applied in Awake, as the scene's objects come
//     alive: the music starts playing then, before any Start, and must not be heard with sound off.
//   * RetryLevel, NextLevel and MainMenu load their scene in the background, behind LoadingScreen
//     with its bar: the old scene stands still under it (time scale 0) until the new one takes
//     over, so a level's build, models and navigation mesh never fall into a single frame. While
//     such a load is on its way, another of the three does nothing (a second tap on the panel).
//   * A CurrentLevel outside the catalogue (or CurrentPlayer outside PlayerBody) is logged as an
//     error and level 1 (robot 1) is played instead; GameManager is corrected to match, so the
//     label, the briefing and the next level agree with what is played.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/session/GameOver.h"
#include "game/session/Game_Dialogues.h"
#include "game/session/LevelController.h"
#include "game/session/Level_Data.h"
#include "game/session/SFX_Objects.h"
#include "game/session/Scenes.h"

namespace game {

class Kiv_GameController : public LevelController {
    ENGINE_TYPE(Kiv_GameController)
    ENGINE_OPERATIONS(Kiv_GameController, OnLevelCheck, GameTimer, PauseGame, StorePlay, ResumeGame, RetryLevel,
                      NextLevel, MainMenu, BandBaja, RepositionPlayer, ShowInstruction, UpDateCoins)
public:
    // --- editor values ---
    Scenes PreviousScene = Scenes::MainMenu;  // the main-menu button
    Scenes NextScene = Scenes::GamePlay;      // the next-level button
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    int PlayableLevels = 20;  // number of the last playable level
    std::vector<Level_Data> Levels;
    bool ReasonBased = false;
    std::vector<GameOver> States;
    float GameWinDelay = 0;                                    // seconds between the win and the win panel
    float GameLooseDelay = 0;                                  // seconds between the loss and the failed panel
    std::vector<engine::Ref<engine::GameObject>> SpawnPoints;  // per level
    std::vector<engine::Ref<engine::GameObject>> PlayerBody;   // per robot, inactive until chosen
    engine::Ref<engine::GameObject> PlayerCars;
    std::vector<engine::Ref<engine::GameObject>> PlayerCarsObjz;
    engine::Ref<engine::GameObject> StartingPanel;
    // Where the failed panel shows the reason of the loss.
    engine::Ref<engine::Image> ReasonIcon;
    engine::Ref<engine::Text> ReasonText;

    // --- the run ---
    engine::Ref<engine::GameObject> AudioSource_Parent;  // "SFXController"
    engine::Ref<engine::GameObject> FX_AudioSource;      // plays the win and loss sounds
    int minutes = 0;
    int seconds = 0;
    std::string time;  // last displayed time
    int reward = 0;    // amount of the last reward entry evaluated
    float TimePerct = 0;
    int currentLevel = 0;  // 1-based
    int FinishCount = 0;   // finish points activated so far
    bool isTimerEnabled = false;
    int ObjectivesLeft = 0;
    float LevelTime = 0;  // seconds left
    engine::Ref<engine::GameObject> MyPlayerIs;
    static engine::Ref<engine::Transform> lastSpawnPoint;

    // Declared for the scene's authors; nothing reads them.
    int SequenceID = 0;
    engine::Ref<engine::GameObject> PlayerMain;
    int currentPlayer = 0;
    int Rewardamount = 0;
    int StartLevel = 1;
    engine::Ref<engine::GameObject> MyPlayer;
    engine::Ref<engine::Transform> MyCamera;
    int getcoins = 0;
    bool calNow = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- called from outside (GameManager) ---
    void OnLevelCheck(int reasonIndex) override;

    // --- buttons and scene events ---
    void PauseGame();
    void StorePlay();
    void ResumeGame();
    void RetryLevel();
    void NextLevel();
    void MainMenu();
    void BandBaja();
    void RepositionPlayer();
    void ShowInstruction();
    // Adds `value` coins to the balance, saturating, saves and shows the new balance.
    void UpDateCoins(int value);

    // The catalogue entry of a 1-based level number, or of level 1 when the number is outside
    // the catalogue; null only when the catalogue is empty.
    const Level_Data* LevelFor(int level) const;
    bool decided() const { return decided_; }
    int coinsPaid() const { return coinsPaid_; }

private:
    void CheckSessionNumbers();
    void Init();
    void InitializeGame();
    void SpecifyCurrentLevel();
    void SpawnPlayer();
    void InitializeLevel();
    void InitializeAudio(engine::GameObject* obj, const std::string& name);
    void SetItemPosition(engine::GameObject* Item, engine::Transform* Position);
    void ActivateLevel();
    void Kangerkhana();
    void LevelSpecificDecisions();

    void GameTimer();
    // minutes, seconds and time from LevelTime, shown in Timer_txt.
    void ShowLevelTime();
    bool BriefingUp() const;
    void ReturnAFallenPlayer();
    static constexpr float kFallenDepth = 60.0f;  // metres below the start that no level reaches
    void ActivateFinishPoint();
    void GiveRewards();
    void CalculateRewardAmount(int index);
    void DisableAudio();
    void SetGameOverReason(int reasonIndex);
    engine::Routine OnLevelStatus(bool won);
    void UpdateLevel();

    Level_Data* CurrentLevelData();
    void SetTrigger(engine::GameObject* finishPoint, bool on);
    void PlayEffect(const std::shared_ptr<engine::AudioClip>& clip);
    void ShowAds(int sequence);
    static void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown);
    // Shows LoadingScreen and loads the scene in the background; false when a load is on its way.
    bool LoadBehindLoadingScreen(const std::string& scene);
    void ShowLoadProgress();

    bool decided_ = false;
    bool countdownHeld_ = false;  // a timed level's countdown waits for the briefing to close
    long long levelCoins_ = 0;  // Coins entries evaluated for this win
    int coinsPaid_ = 0;
    std::shared_ptr<engine::AsyncOperation> sceneLoad_;
};

}  // namespace game

/*
 * Runs one gameplay level from set-up to its win or loss and on to the next scene. Start takes the
 * chosen level and robot from the GameManager singleton, builds the level and arms the first
 * finish point; the countdown waits for the briefing to close. Objective and loss reports reach
 * GameManager first, which updates its counter or status and calls OnLevelCheck, where those
 * values decide the level. decided_ closes the run after the first verdict, and OnLevelStatus then
 * shows the result over time. Scene changes share one loading path, during which Update only moves
 * the bar.
 */
#include "game/session/Kiv_GameController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "game/session/AdEvents.h"
#include "game/session/CoinEvents.h"
#include "game/session/CoinMath.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"

namespace game {

engine::Ref<engine::Transform> Kiv_GameController::lastSpawnPoint;

namespace {

constexpr const char* kLoose = "Loose";

// An absent GameStatus compares unequal to the text, so an undecided level counts as not lost.
bool IsLoose() { return GameManager::Instance().GameStatus == kLoose; }

// "00" format: at least two digits, the sign in front ("-01").
std::string TwoDigits(int v) {
    // Widened before the sign is turned, since negating the smallest int would overflow. 5 gives
    // "05" and 123 stays "123".
    std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

const char* RewardTypeName(RewardTypes t) {
    switch (t) {
        case RewardTypes::Coins: return "Coins";
        case RewardTypes::Other: return "Other";
    }
    return "";
}

}  // namespace


// ---------------------------------------------------------------- set-up

void Kiv_GameController::Awake() {
    session::EnsureInitialized(engine());
    // The HUD's balance follows every payment (the store's video, an ad's reward).
    engine().events().Subscribe<CoinBalanceChanged>(*this, [this](const CoinBalanceChanged& e) {
        if (engine::Text* coins = Game_Elements.TotalCoins.get()) coins->text = std::to_string(e.coins);
    });
    // Without saved data the sound counts as on, the same default that Kangerkhana uses.
    const bool sound = SaveData::Instance ? SaveData::Instance->Sound : true;
    engine().service<engine::Audio>().set_paused(!sound);
}

void Kiv_GameController::Start() {
    // GameManager finds this controller through the bound engine, so the binding comes before
    // anything in the level can report to it.
    session::BindEngine(engine());
    // The singleton survives scene loads. A "Loose" left from the previous run would make
    // GameLoose merely warn and the first objective check count as a loss.
    GameManager::Instance().GameStatus.reset();
    // Must run before Init, which uses both numbers to pick the level, the body and the spawn
    // point.
    CheckSessionNumbers();
    if (engine::Text* label = Game_Elements.CurrentLevelTxt.get())
        label->text = std::to_string(GameManager::Instance().CurrentLevel) + "/15";
    SetShown(StartingPanel, true);
    SetShown(PlayerCars, false);
    for (auto& car : PlayerCarsObjz) SetShown(car, false);
    Init();
}

// Brings the 1-based level and robot numbers into range in the singleton itself, so later readers
// see the corrected value. With 15 levels, 0 or 16 becomes 1. An empty list leaves its number
// alone, as there is nothing to fall back to.
void Kiv_GameController::CheckSessionNumbers() {
    GameManager& gm = GameManager::Instance();
    if (Levels.empty()) {
        engine().log().Error("The level catalogue is empty; level " + std::to_string(gm.CurrentLevel) +
                             " cannot be built");
    } else if (gm.CurrentLevel < 1 || gm.CurrentLevel > static_cast<int>(Levels.size())) {
        engine().log().Error("Level " + std::to_string(gm.CurrentLevel) + " is not in the catalogue of " +
                             std::to_string(Levels.size()) + " levels; level 1 is played instead");
        gm.CurrentLevel = 1;
    }
    if (!PlayerBody.empty() && (gm.CurrentPlayer < 1 || gm.CurrentPlayer > static_cast<int>(PlayerBody.size()))) {
        engine().log().Error("Robot " + std::to_string(gm.CurrentPlayer) + " is not one of the " +
                             std::to_string(PlayerBody.size()) + " robots; robot 1 plays instead");
        gm.CurrentPlayer = 1;
    }
}

// The order matters: currentLevel is set before the steps that look up level data, InitializeLevel
// switches all finish triggers off before LevelSpecificDecisions arms the first, and ActivateLevel
// fills LevelTime before the timer can show or count it.
void Kiv_GameController::Init() {
    calNow = true;
    if (!GameManager::Instance().Initialized) InitializeGame();
    SpecifyCurrentLevel();
    SpawnPlayer();
    InitializeLevel();
    ActivateLevel();
    Kangerkhana();
    if (engine::Text* coins = Game_Elements.TotalCoins.get())
        coins->text = std::to_string(SaveData::Instance ? SaveData::Instance->Coins : 0);
    LevelSpecificDecisions();
}

void Kiv_GameController::InitializeGame() { session::InitializeGame(engine()); }

void Kiv_GameController::SpecifyCurrentLevel() { currentLevel = GameManager::Instance().CurrentLevel; }

// Puts the chosen robot at the level's spawn point and switches it on. Without a body nothing is
// placed and MyPlayerIs is not set; without a point the robot starts where it stands.
void Kiv_GameController::SpawnPlayer() {
    const GameManager& gm = GameManager::Instance();
    const int bodyIndex = gm.CurrentPlayer - 1;
    const int pointIndex = gm.CurrentLevel - 1;
    engine::GameObject* body =
        bodyIndex >= 0 && bodyIndex < static_cast<int>(PlayerBody.size()) ? PlayerBody[bodyIndex].get() : nullptr;
    engine::GameObject* point =
        pointIndex >= 0 && pointIndex < static_cast<int>(SpawnPoints.size()) ? SpawnPoints[pointIndex].get() : nullptr;
    if (!body) {
        engine().log().Error("No body for robot " + std::to_string(gm.CurrentPlayer) + "; nobody is spawned");
        return;
    }
    if (point) {
        // Placed while still waiting for SetActive below, so the robot is already at the start
        // when it is switched on.
        body->transform()->set_position(point->transform()->position());
        body->transform()->set_rotation(point->transform()->rotation());
        lastSpawnPoint = point->transform();
    } else {
        engine().log().Error("No spawn point for level " + std::to_string(gm.CurrentLevel) +
                             "; the robot starts where it stands");
        // With no start point, the fall check in Update is off and RepositionPlayer only warns.
        lastSpawnPoint = nullptr;
    }
    body->SetActive(true);
    MyPlayerIs = body;
}

void Kiv_GameController::InitializeLevel() {
    // The end of a level and a scene load both leave the time scale at 0, so a new level has to
    // start the clock again.
    engine().time().set_timeScale(1);
    SetShown(Game_Elements.LevelComplete, false);
    SetShown(Game_Elements.FinalComplete, false);
    SetShown(Game_Elements.InstantBlackScreen, false);
    SetShown(Game_Elements.LevelFailed, false);
    SetShown(Game_Elements.GameExit, false);
    SetShown(Game_Elements.LoadingScreen, false);
    SetShown(Game_Elements.PauseMenu, false);
    SetShown(Game_Elements.HelpScreen, false);
    SetShown(Game_Elements.LevelRewardPnl, false);

    if (Level_Data* level = CurrentLevelData()) {
        if (!level->Objectives.empty()) {
            // All triggers start off, so finish points can be reached only in list order as
            // ActivateFinishPoint arms them one at a time.
            for (auto& objective : level->Objectives) SetTrigger(objective.FinishPoint.get(), false);
        } else {
            engine().log().Error("No Objectives have been defined in the inspector !");
        }
        for (auto& item : level->Items) SetItemPosition(item.Item.get(), item.SpawnPoint.get());
        if (level->GiveReward && level->RewardLevels.empty())
            engine().log().Error("No Rewards have been defined in the inspector !");
    }
    InitializeAudio(nullptr, "FX_AudioSource");
    FX_AudioSource = engine().Find("FX_AudioSource");
}

// Creates the object that plays the win and loss sounds, placed under SFXController when there is
// one. The caller finds it again by the same name, so the two names must match.
void Kiv_GameController::InitializeAudio(engine::GameObject* /*obj*/, const std::string& name) {
    engine::GameObject* parent = engine().Find("SFXController");
    AudioSource_Parent = parent;
    if (!parent) engine().log().Error("No object named \"SFXController\"; the level's sounds play from the origin");
    engine::GameObject* fx = engine().CreateGameObject(name);
    if (parent) {
        fx->transform()->set_position(parent->transform()->position());
        fx->transform()->set_rotation(parent->transform()->rotation());
        fx->transform()->SetParent(parent->transform(), true);
    }
    auto* source = fx->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->set_priority(128);
}

void Kiv_GameController::SetItemPosition(engine::GameObject* Item, engine::Transform* Position) {
    // An incomplete entry is skipped with a warning, and the level's remaining items are still
    // placed.
    if (!Item || !Position) {
        engine().log().Warning("An item of level " + std::to_string(currentLevel) + " has no object or no spawn point");
        return;
    }
    Item->transform()->set_position(Position->position());
    Item->transform()->set_rotation(Position->rotation());
}

// Keeps the chosen level's object and destroys the others, then loads the objective count and the
// time. The Levels entries themselves stay, so level numbers keep matching their indexes.
void Kiv_GameController::ActivateLevel() {
    for (size_t i = 0; i < Levels.size(); ++i) {
        engine::GameObject* obj = Levels[i].LevelObject.get();
        if (!obj) continue;
        if (static_cast<int>(i) + 1 == currentLevel)
            obj->SetActive(true);
        else
            engine().Destroy(obj);
    }
    const Level_Data* level = CurrentLevelData();
    const int count = level ? static_cast<int>(level->Objectives.size()) : 0;
    // OnLevelCheck wins the level when this count reaches 0, so it is set anew here and not
    // carried over from the last level.
    GameManager::Instance().Objectives = count;
    ObjectivesLeft = count;
    // Filled for levels without a timer too: 1 minute 30 seconds gives 90, which the reward
    // calculation uses later.
    LevelTime = level ? static_cast<float>(level->Minutes * 60 + level->Seconds) : 0.0f;
}

// Applies the saved sound setting to both the toggle and the audio. ResumeGame goes through here
// instead of simply unpausing, so a player who switched sound off does not hear it after a pause.
void Kiv_GameController::Kangerkhana() {
    const bool sound = SaveData::Instance ? SaveData::Instance->Sound : true;
    // Mirrors the setting without calling BandBaja back.
    if (engine::Toggle* toggle = Game_Elements.DhumDhum.get()) toggle->SetIsOnWithoutNotify(sound);
    engine().service<engine::Audio>().set_paused(!sound);
}

void Kiv_GameController::LevelSpecificDecisions() {
    const Level_Data* level = CurrentLevelData();
    // The first call arms finish point 0; later calls come from OnLevelCheck as objectives are
    // completed.
    if (level && !level->Objectives.empty()) ActivateFinishPoint();
    isTimerEnabled = level && level->isTimeBased;
    SetShown(Game_Elements.Timer, isTimerEnabled);
    if (!isTimerEnabled) return;
    // The briefing holds the player's input until OKAY or SKIP, so the clock waits for it too:
    // the level's full time shows meanwhile and the countdown starts as the briefing closes.
    if (BriefingUp()) {
        // Update watches this flag and starts the countdown in the first frame that finds the
        // briefing closed.
        countdownHeld_ = true;
        ShowLevelTime();
        return;
    }
    InvokeRepeating("GameTimer", 0.0f, 1.0f);
}

// True only while the panel is really visible: a missing panel, or one under an inactive parent,
// does not hold the countdown.
bool Kiv_GameController::BriefingUp() const {
    const engine::GameObject* panel = StartingPanel.get();
    return panel && panel->activeInHierarchy();
}

void Kiv_GameController::Update() {
    if (sceneLoad_) {
        ShowLoadProgress();
        return;  // the level stands still under the loading screen
    }
    ReturnAFallenPlayer();
    if (!countdownHeld_ || BriefingUp()) return;
    // Cleared before the decided_ test, so the countdown is started at most once for this hold.
    countdownHeld_ = false;
    if (decided_) return;  // lost while the briefing was up: nothing left to count
    // The first tick at once, as when a level starts without a briefing, then every second.
    GameTimer();
    InvokeRepeating("GameTimer", 1.0f, 1.0f);
}

// A body that has left the level (through a gap, over its edge) would fall for ever: well
// below the start it is brought back there, as RESET would.
void Kiv_GameController::ReturnAFallenPlayer() {
    const engine::Transform* start = lastSpawnPoint.get();
    // After the verdict the player is left where it fell, and without a start point there is
    // nowhere to return it to.
    if (!start || decided_) return;
    engine::GameObject* body = MyPlayerIs.get();
    // While the car is showing it is the body being driven, so its height is the one that counts.
    if (engine::GameObject* car = PlayerCars.get(); car && car->activeInHierarchy()) body = car;
    if (!body || !body->activeInHierarchy()) return;
    // The limit is relative to the start: with the start at height 10, the body is fetched back
    // once it is at or below 10 minus kFallenDepth.
    if (body->transform()->position().y > start->position().y - kFallenDepth) return;
    engine().log().Warning(body->name + " fell out of the level; back to the start");
    RepositionPlayer();
}

// Splits the remaining seconds for the display: 75 becomes 1 and 15, shown as "01:15".
void Kiv_GameController::ShowLevelTime() {
    const int whole = static_cast<int>(LevelTime);
    minutes = whole / 60;
    seconds = whole % 60;
    time = TwoDigits(minutes) + ":" + TwoDigits(seconds);
    if (engine::Text* text = Game_Elements.Timer_txt.get()) text->text = time;
}

// ---------------------------------------------------------------- the run

void Kiv_GameController::GameTimer() {
    if (TimerPaused) return;
    const GameManager& gm = GameManager::Instance();
    // The time stands still once the level is lost or no objective is left, which keeps the
    // remaining time intact for the reward.
    if (LevelTime >= 0 && !IsLoose() && gm.Objectives >= 1) LevelTime -= 1;
    ShowLevelTime();
    engine::Text* text = Game_Elements.Timer_txt.get();
    if (LevelTime > 0 && LevelTime <= 15) {
        if (text) text->color = {1.0f, 0.0f, 0.0f, 1.0f};
        SetShown(SFX_Elements.CountDown, true);
        if (gm.Objectives <= 0) SetShown(SFX_Elements.CountDown, false);
    } else if (LevelTime == 0 && !IsLoose() && gm.Objectives >= 1) {
        SetShown(SFX_Elements.CountDown, false);
        // Goes through GameManager so that the status is set first; that call comes back to
        // OnLevelCheck with reason 0.
        GameManager::Instance().GameLoose(0);
    }
}

// FinishCount is the number of points armed so far, and so also the index of the next one. With
// two objectives, set-up arms point 0 and makes it 1; the first completion hides point 0, arms
// point 1 and makes it 2; the second hides point 1 and stops.
void Kiv_GameController::ActivateFinishPoint() {
    Level_Data* level = CurrentLevelData();
    if (!level) return;
    auto& objectives = level->Objectives;
    const int count = static_cast<int>(objectives.size());
    if (count == 0) return;
    if (FinishCount != 0) {
        if (FinishCount - 1 < count)
            if (engine::GameObject* done = objectives[FinishCount - 1].FinishPoint.get()) done->SetActive(false);
        if (FinishCount >= count) return;  // the last one was just completed
    }
    SetTrigger(objectives[FinishCount].FinishPoint.get(), true);
    ++FinishCount;
}

// Reads the singleton's counter and status and picks one of three results: objectives left arms
// the next finish point, none left wins, and a lost status loses however many objectives remain.
// reasonIndex matters only for a loss.
void Kiv_GameController::OnLevelCheck(int reasonIndex) {
    if (decided_) {
        engine().log().Info("The level is already decided; a late objective check is ignored");
        return;
    }
    const GameManager& gm = GameManager::Instance();
    ObjectivesLeft = gm.Objectives;
    const Level_Data* level = CurrentLevelData();
    const bool hasObjectives = level && !level->Objectives.empty();
    if (gm.Objectives >= 1 && !IsLoose()) {
        if (hasObjectives)
            ActivateFinishPoint();
        else
            engine().log().Warning("No Objectives have been defined in the inspector !");
        return;
    }
    if (gm.Objectives <= 0 && !IsLoose()) {
        // Set before anything else happens, so a further report cannot pay the rewards or start
        // the result sequence a second time.
        decided_ = true;
        if (hasObjectives)
            ActivateFinishPoint();
        else
            engine().log().Warning("No Objectives have been defined in the inspector !");
        // Paid before OnLevelStatus starts, because that routine shows the reward panel only if
        // coinsPaid_ is above 0.
        if (level && level->GiveReward) GiveRewards();
        DisableAudio();
        PlayEffect(SFX_Elements.LevelCompleteSFX);
        StartRoutine(OnLevelStatus(true));
    } else if (IsLoose()) {
        decided_ = true;
        DisableAudio();
        if (ReasonBased) SetGameOverReason(reasonIndex);
        PlayEffect(SFX_Elements.LevelFailedSFX);
        StartRoutine(OnLevelStatus(false));
    }
}

// Adds up the coins of the brackets that match the remaining time, shows the total and pays it.
// The sum is limited to the int range first, so the amount shown and the amount paid are the same.
void Kiv_GameController::GiveRewards() {
    const Level_Data* level = CurrentLevelData();
    if (!level) return;
    if (level->RewardLevels.empty()) {
        engine().log().Error("No rewards have been defined in the inspector !");
        return;
    }
    // The reward depends on a percentage of the allowed time, which does not exist when that time
    // is zero.
    if (level->Minutes * 60 + level->Seconds <= 0) {
        engine().log().Warning("Level " + std::to_string(currentLevel) + " allows no time, so it pays no reward");
        return;
    }
    // CalculateRewardAmount adds to this total, so it has to start from zero.
    levelCoins_ = 0;
    for (size_t i = 0; i < level->RewardLevels.size(); ++i) CalculateRewardAmount(static_cast<int>(i));
    coinsPaid_ = SaturatingAdd(0, levelCoins_);
    if (engine::Text* text = Game_Elements.LevelCoins.get()) text->text = std::to_string(coinsPaid_);
    if (coinsPaid_ > 0) UpDateCoins(coinsPaid_);
}

// Adds one bracket's coins if the share of time left falls inside it. With 120 seconds allowed and
// 45 left the share is 37.5, cut to 37. A level without a countdown still has its full time and so
// scores 100.
void Kiv_GameController::CalculateRewardAmount(int index) {
    const Level_Data* level = CurrentLevelData();
    if (!level || index < 0 || index >= static_cast<int>(level->RewardLevels.size())) return;
    const int allowed = level->Seconds + level->Minutes * 60;
    if (allowed <= 0) return;  // no percentage of nothing
    TimePerct = LevelTime / static_cast<float>(allowed) * 100.0f;
    const int p = static_cast<int>(TimePerct);
    const Reward_Data& bracket = level->RewardLevels[index];
    // Both ends are inclusive, so brackets of 0 to 50 and 50 to 100 would both pay at exactly 50.
    if (p < bracket.MinTime || p > bracket.MaxTime) return;
    for (size_t i = 0; i < bracket.RewardInfo.size(); ++i) {
        const Reward_Info& info = bracket.RewardInfo[i];
        reward = info.RewardAmount;
        if (info.RewardType == RewardTypes::Coins || info.RewardType == RewardTypes::Other)
            engine().log().Info("Reward # " + std::to_string(i) + "-> " + std::to_string(reward) + " " +
                                RewardTypeName(info.RewardType));
        // Other rewards are logged but add nothing to the coins.
        if (info.RewardType == RewardTypes::Coins) levelCoins_ += info.RewardAmount;
    }
}

void Kiv_GameController::DisableAudio() {
    for (auto& music : SFX_Elements.BGMusicLoops) SetShown(music, false);
}

// Fills in the reason on the failure panel. With three States, index 3 logs an error, empties the
// text and hides the icon; a valid reason without an icon shows its text alone.
void Kiv_GameController::SetGameOverReason(int reasonIndex) {
    const bool valid = reasonIndex >= 0 && reasonIndex < static_cast<int>(States.size());
    if (!valid)
        engine().log().Error("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
    if (engine::Text* text = ReasonText.get()) text->text = valid ? States[reasonIndex].Reason : std::string();
    if (engine::Image* icon = ReasonIcon.get()) {
        icon->sprite = valid ? States[reasonIndex].Icon : std::nullopt;
        icon->gameObject()->SetActive(valid && icon->sprite.has_value());
    }
}

// Plays out the result: stops the countdown, waits, shows the matching panel, requests the ads and
// finally freezes the game.
engine::Routine Kiv_GameController::OnLevelStatus(bool won) {
    CancelInvoke();
    GameManager::Instance().PauseTimer();
    SetShown(SFX_Elements.CountDown, false);
    if (won) {
        // Progress is saved before the delay, so leaving during the wait does not lose the
        // unlocked level.
        UpdateLevel();
        SetShown(Game_Elements.InstantBlackScreen, true);
        co_await engine::WaitForSeconds{GameWinDelay};
        SetShown(PlayerCars, false);
        SetShown(currentLevel == PlayableLevels ? Game_Elements.FinalComplete : Game_Elements.LevelComplete, true);
        if (coinsPaid_ > 0) SetShown(Game_Elements.LevelRewardPnl, true);
    } else {
        co_await engine::WaitForSeconds{GameLooseDelay};
        SetShown(PlayerCars, false);
        SetShown(Game_Elements.LevelFailed, true);
    }
    ShowAds(3);
    co_await engine::WaitForSeconds{1.0};
    // Comes last because the waits above run on game time and would not finish with the scale at
    // 0.
    engine().time().set_timeScale(0);
}

// Unlocks the next level only when the newest unlocked one was won. With a saved Level of 5,
// winning level 3 changes nothing and winning level 5 stores 6.
void Kiv_GameController::UpdateLevel() {
    if (!SaveData::Instance || currentLevel != SaveData::Instance->Level) return;
    if (SaveData::Instance->Level == std::numeric_limits<int>::max()) return;
    SaveData::Instance->Level += 1;
    Kiv_SaveLoad::SaveProgress();
}

// Adds to the saved balance, writes it out and refreshes the label directly, since no
// CoinBalanceChanged is sent here. The addition stops at the int limits.
void Kiv_GameController::UpDateCoins(int value) {
    if (!SaveData::Instance || value == 0) return;
    SaveData::Instance->Coins = SaturatingAdd(SaveData::Instance->Coins, value);
    Kiv_SaveLoad::SaveProgress();
    if (engine::Text* coins = Game_Elements.TotalCoins.get()) coins->text = std::to_string(SaveData::Instance->Coins);
}

// ---------------------------------------------------------------- buttons

void Kiv_GameController::PauseGame() {
    ShowAds(2);
    engine().time().set_timeScale(0);
    engine().service<engine::Audio>().set_paused(true);
}

// Freezes game and sound as PauseGame does, but without requesting an ad sequence; ResumeGame ends
// either state.
void Kiv_GameController::StorePlay() {
    engine().time().set_timeScale(0);
    engine().service<engine::Audio>().set_paused(true);
}

void Kiv_GameController::ResumeGame() {
    engine().time().set_timeScale(1);
    Kangerkhana();
}

// Loads the active scene again. GameManager keeps CurrentLevel and CurrentPlayer, so the same
// level is built with the same robot.
void Kiv_GameController::RetryLevel() {
    const int index = engine().scenes().activeSceneIndex();
    if (index < 0) {
        engine().log().Error("RetryLevel: the active scene '" + engine().scenes().activeSceneName() +
                             "' is not in the build list");
        return;
    }
    LoadBehindLoadingScreen(engine::SceneManager::BuildList()[static_cast<size_t>(index)]);
}

void Kiv_GameController::NextLevel() {
    // Past the last playable level there is no next one.
    if (currentLevel >= PlayableLevels || sceneLoad_) return;
    // Set before the load starts: its first step builds the level this names.
    GameManager::Instance().CurrentLevel += 1;
    // If the load is refused, the number is put back so that it still names the level on screen.
    if (!LoadBehindLoadingScreen(SceneName(NextScene))) GameManager::Instance().CurrentLevel -= 1;
}

void Kiv_GameController::MainMenu() { LoadBehindLoadingScreen(SceneName(PreviousScene)); }

// Starts a scene change and returns whether it was accepted. A second request during a load is
// turned down, so two quick button presses cannot start two loads.
bool Kiv_GameController::LoadBehindLoadingScreen(const std::string& scene) {
    if (sceneLoad_) return false;
    auto load = engine().scenes().LoadSceneAsync(scene);
    if (load->isDone) return false;  // refused, and logged: the level carries on as it was
    // From here on Update stops the level's own work and just refreshes the bar.
    sceneLoad_ = std::move(load);
    SetShown(Game_Elements.LoadingScreen, true);
    engine().time().set_timeScale(0);
    ShowLoadProgress();
    return true;
}

void Kiv_GameController::ShowLoadProgress() {
    // Full once the scene is prepared: it takes over at the next frame.
    if (engine::Image* bar = Game_Elements.LoadingBar.get())
        bar->set_fillAmount(sceneLoad_ && sceneLoad_->progress < 0.9f ? sceneLoad_->progress : 1.0f);
}

// Copies the toggle into the saved setting, applies it, then saves. The setting must be stored
// first, because Kangerkhana reads it from SaveData.
void Kiv_GameController::BandBaja() {
    if (!SaveData::Instance) return;
    if (engine::Toggle* toggle = Game_Elements.DhumDhum.get()) SaveData::Instance->Sound = toggle->isOn();
    Kangerkhana();
    Kiv_SaveLoad::SaveProgress();
}

void Kiv_GameController::RepositionPlayer() {
    engine().log().Info("in RepositionPlayer => CP = " + std::to_string(GameManager::Instance().CurrentPlayer));
    engine::GameObject* player = MyPlayerIs.get();
    // In car form the robot is hidden and the car is what the player drives: the car goes back.
    if (engine::GameObject* car = PlayerCars.get(); car && car->activeInHierarchy()) player = car;
    engine::Transform* point = lastSpawnPoint.get();
    if (!player || !point) {
        engine().log().Warning("RepositionPlayer: no robot or no spawn point to return to");
        return;
    }
    if (auto* body = player->GetComponent<engine::Rigidbody>()) {
        // Without this the player would keep its falling or driving speed after being put back at
        // the start.
        body->set_velocity(glm::vec3(0.0f));
        body->set_angularVelocity(glm::vec3(0.0f));
    }
    player->transform()->set_position(point->position());
    player->transform()->set_rotation(point->rotation());
    // Done after the move, so the suspension starts over at the new position.
    if (auto* vehicle = player->GetComponent<engine::RaycastVehicle>()) vehicle->ResetSuspension();
}

void Kiv_GameController::ShowInstruction() { ++FinishCount; }

// ---------------------------------------------------------------- helpers

const Level_Data* Kiv_GameController::LevelFor(int level) const {
    if (Levels.empty()) return nullptr;
    if (level < 1 || level > static_cast<int>(Levels.size())) return &Levels.front();
    return &Levels[level - 1];
}

// Returns null for a number outside the catalogue, which callers must check. The pointer refers
// into Levels, so it holds only while that list is not resized.
Level_Data* Kiv_GameController::CurrentLevelData() {
    if (currentLevel < 1 || currentLevel > static_cast<int>(Levels.size())) return nullptr;
    return &Levels[currentLevel - 1];
}

// Switches only the box collider; the finish point's object stays as active as it was. A null
// point is ignored, while one without a box is logged, since the player could not trigger it.
void Kiv_GameController::SetTrigger(engine::GameObject* finishPoint, bool on) {
    if (!finishPoint) return;
    if (auto* box = finishPoint->GetComponent<engine::BoxCollider>())
        box->set_enabled(on);
    else
        engine().log().Warning("Finish point " + finishPoint->name + " has no box trigger");
}

// Plays nothing if the source object, its component or the clip is missing, so a level without
// sounds can still be decided.
void Kiv_GameController::PlayEffect(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::GameObject* fx = FX_AudioSource.get();
    auto* source = fx ? fx->GetComponent<engine::AudioSource>() : nullptr;
    if (source && clip) source->PlayOneShot(clip);
}

void Kiv_GameController::ShowAds(int sequence) {
    // Without an ad manager in the game (a scene started directly in tests) nobody listens.
    engine().events().Send(AdSequenceRequested{sequence});
}

// Unset references are skipped, so a scene may leave out panels it does not use.
void Kiv_GameController::SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* g = obj.get()) g->SetActive(shown);
}

}  // namespace game

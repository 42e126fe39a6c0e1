#pragma once
// The character screen: browse the robots of the catalogue (model, five bars, coin price), unlock
// a locked one with coins, ask for a rewarded video, and start the game with the shown robot.
//
// Lock states and video counters live twice, in the catalogue (Players) and in
// SaveData::players, matched by position; every change to the catalogue rewrites the saved array
// from it. A saved array shorter than the catalogue is rebuilt from the catalogue; one longer than
// it gives only the entries that have a catalogue partner (the rest belong to no robot and go
// with the next save).
//
// Rewarded videos: the ad manager pays 1000 coins for a finished one and then runs the character
// screen hook, which the screen installs and which calls OnRewardedVideoFinished on Instance(); a video asked for here
// with MyRewardedVideo also counts towards the shown robot's video unlock (RewardedVideoCompleted).
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "game/menus/PlayerAttributes.h"
#include "game/menus/Selection_Elements.h"
#include "game/session/Scenes.h"

namespace game {

class Kiv_PlayerSelection : public engine::Behaviour {
    ENGINE_TYPE(Kiv_PlayerSelection)
    ENGINE_OPERATIONS(Kiv_PlayerSelection, Previous, Next, BuyCurrentPlayerWithCashPrice, MyRewardedVideo, PlayLevel,
                      BackBtn, Exit, UpdateCoins, ReInitializeObject, RewardedVideoCompleted)
public:
    // The character screen of the bound engine's loaded scene, or null when none is loaded.
    static Kiv_PlayerSelection* Instance();

    // --- editor values ---
    Scenes PreviousScene = Scenes::LevelSelection;
    Scenes NextScene = Scenes::GamePlay;
    Selection_Elements Selection_UI;
    engine::Ref<engine::GameObject> ExitDialogue;
    std::vector<PlayerAttributes> Players;
    bool LoadingSequence = false;  // wait 0.5 seconds before loading on play

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- bound to the screen's buttons ---
    void Previous();
    void Next();
    void BuyCurrentPlayerWithCashPrice();
    void MyRewardedVideo();
    void PlayLevel();
    void BackBtn();
    void Exit();

    // --- for other parts of the game ---
    void UpdateCoins();
    void ReInitializeObject();
    // For the shown robot: one video fewer to watch, unlocked at 0.
    void RewardedVideoCompleted();
    // The ad manager's report of a finished rewarded video, after it has paid the coins.
    void OnRewardedVideoFinished();

    // --- state, for tests ---
    int currentIndex() const { return current; }
    bool videoRequested() const { return videoRequested_; }
    const std::shared_ptr<engine::AsyncOperation>& backgroundLoad() const { return async; }

private:
    void InitializeGame();
    void Kangerkhana();
    void LocalSavePlayersData();
    void LocalLoadSavedPlayersData();
    void UpdateUI();
    // What UpdateUI and UpdateCoins show, without writing the file.
    void ShowState();
    void ShowCoins();
    engine::Routine WaitforDialogs();
    engine::Routine LevelStart();
    void StartSequence();
    PlayerAttributes* Shown();

    static engine::Ref<Kiv_PlayerSelection> instance;

    int current = 0;
    std::shared_ptr<engine::AsyncOperation> async;
    bool videoRequested_ = false;
    bool levelChosen = false;
};

}  // namespace game

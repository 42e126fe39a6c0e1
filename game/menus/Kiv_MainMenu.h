#pragma once
// The main menu: sets the game running (time, audio), makes sure the session is initialised,
// shows the privacy consent until it is accepted, offers the rate prompt until it has been dealt
// with, and carries out the menu's buttons. On Android the back key, held, opens the quit
// dialog and asks for ad sequence 1 on every frame it is down.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/session/Scenes.h"

namespace game {

class Kiv_MainMenu : public engine::Behaviour {
    ENGINE_TYPE(Kiv_MainMenu)
    ENGINE_OPERATIONS(Kiv_MainMenu, PlayBtn, Exit, ResetSaveData, MoreFunBtn, Privacy, Terms, Accept, ShowRateUs)
public:

    // --- editor values ---
    Scenes NextScene = Scenes::LevelSelection;
    engine::Ref<engine::GameObject> HelpScreen;
    engine::Ref<engine::GameObject> ExitDialogue;
    engine::Ref<engine::GameObject> gdprBtn;
    engine::Ref<engine::GameObject> RateBtn;
    // Outside links (from links.json, see StudioLinks); the rate link goes to the rate prompt.
    std::string MoreGamesLink;
    std::string PrivacyLink;
    std::string TermsLink;
    std::string RateLink;

    void Start() override;
    void Update() override;

    // --- bound to the menu's buttons ---
    void PlayBtn();
    void Exit();
    void ResetSaveData();
    void MoreFunBtn();
    void Privacy();
    void Terms();
    void Accept();
    void ShowRateUs();

private:
    void InitializeGame();
    void InitializeUI();
    void CheckGDPR();
    void RateWalaKam();
    void PrepareRatePrompt();
    void OpenLink(const std::string& link, const char* what);
};

}  // namespace game

#pragma once
// The first scene's controller: runs the start-up (and counts the game start), applies the sound
// setting, then plays the splash: fade "Out", the logo after a second, fade "In" a second later,
// and NextScene after WaitTime more seconds of scaled time.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/session/Scenes.h"

namespace game {

class Kiv_SplashScreen : public engine::Behaviour {
    ENGINE_TYPE(Kiv_SplashScreen)
public:
    // --- editor values ---
    engine::Ref<engine::GameObject> GameLogo;  // hidden until the fade has begun
    engine::Ref<engine::GameObject> Fadded;    // carries the fade's animator (booleans "In", "Out")
    Scenes NextScene = Scenes::MainMenu;
    float WaitTime = 1.5f;  // seconds

    void Start() override;

private:
    void InitializeGame();
    void Kangerkhana();
    void rateWalaKam();
    engine::Routine StartGame();
    void MyAds();

    engine::Ref<engine::Animator> fafed;
};

}  // namespace game

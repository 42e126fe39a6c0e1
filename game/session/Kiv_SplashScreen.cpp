/*
 * Brings the session up and then plays the splash. Start first binds the engine, prepares the
 * saved record and counts the game start if the session is not initialized yet, and only then
 * applies the saved sound setting. The fade, the logo and the scene change follow in the StartGame
 * routine, which waits between its steps.
 */
#include "game/session/Kiv_SplashScreen.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "game/session/GameManager.h"
#include "game/session/CoinMath.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"

namespace game {

void Kiv_SplashScreen::Start() {
    engine::Engine& e = engine();
    fafed = Fadded ? Fadded->GetComponent<engine::Animator>() : nullptr;
    if (!fafed) e.log().Error("Kiv_SplashScreen: the fade object has no animator; the splash plays without a fade");
    e.application().set_sleepTimeout(engine::Application::kNeverSleep);
    // The splash waits on scaled time, so a time scale of 0 left by an earlier scene would hold it
    // up.
    e.time().set_timeScale(1);
    // Bound before the progress file is touched, because Kiv_SaveLoad finds its folder through the
    // bound engine.
    session::BindEngine(e);
    if (!GameManager::Instance().Initialized) InitializeGame();
    Kangerkhana();
    e.log().Info("Rate us is:      " + std::to_string(e.prefs().GetInt("firstShowFile", 0)));
    StartRoutine(StartGame());
}

void Kiv_SplashScreen::InitializeGame() {
    session::InitializeGame(engine());
    rateWalaKam();
}

void Kiv_SplashScreen::Kangerkhana() {
    bool sound = SaveData::Instance ? SaveData::Instance->Sound : true;
    engine().service<engine::Audio>().set_paused(!sound);
}

void Kiv_SplashScreen::rateWalaKam() {
    if (!SaveData::Instance) return;
    // A counter of starts stops at the largest 32-bit value rather than turning negative.
    SaveData::Instance->RateUsNumber = SaturatingAdd(SaveData::Instance->RateUsNumber, 1);
    Kiv_SaveLoad::SaveProgress();
}

engine::Routine Kiv_SplashScreen::StartGame() {
    if (engine::Animator* a = fafed.get()) {
        a->SetBool("Out", true);
        a->SetBool("In", false);
    }
    co_await engine::WaitForSeconds{1.0};
    if (engine::GameObject* logo = GameLogo.get()) logo->SetActive(true);
    co_await engine::WaitForSeconds{1.0};
    // Fetched again after the waits, since the animator may have gone in the meantime.
    if (engine::Animator* a = fafed.get()) {
        a->SetBool("Out", false);
        a->SetBool("In", true);
    }
    co_await engine::WaitForSeconds{WaitTime};
    engine().scenes().LoadScene(SceneName(NextScene));
}

void Kiv_SplashScreen::MyAds() {}

}  // namespace game

/*
 * Prepares the menu when its scene starts and carries out its buttons. What is shown depends on
 * two flags in SaveData: GDPR hides the consent object and RateOkay hides the rate button. Both
 * are read in Start, after the session has been initialised, and both are written straight to the
 * save when they change, through Accept and through the hooks given to the rate prompt. Missing
 * save data is treated as neither consented nor rated.
 */
#include "game/menus/Kiv_MainMenu.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/ads/AdRequests.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"
#include "plugins/rateprompt/RatePrompt.h"

namespace game {

namespace {

// What the rate prompt records for the game whenever it is shown, rated or declined for good.
void MarkRateDealtWith() {
    // Without save data there is nowhere to record the answer, so the prompt may be offered again
    // on the next Start.
    if (!SaveData::Instance) return;
    SaveData::Instance->RateOkay = true;
    Kiv_SaveLoad::SaveProgress();
}

}  // namespace


void Kiv_MainMenu::Start() {
    engine::Engine& e = engine();
    e.time().set_timeScale(1);
    // The menu always plays its audio; the next scene applies the sound setting again.
    e.service<engine::Audio>().set_paused(false);
    session::BindEngine(e);
    if (!GameManager::Instance().Initialized) InitializeGame();
    InitializeUI();
    CheckGDPR();
    // The hooks must be in place before RateWalaKam, which may show the prompt at once; otherwise
    // that showing would not be recorded.
    PrepareRatePrompt();
    RateWalaKam();
    // A back press that left the scene before must not open the quit dialog here.
    e.service<engine::Input>().IgnoreUntilReleased("Escape");
}

void Kiv_MainMenu::Update() {
    engine::Engine& e = engine();
    if (e.application().platform() != engine::RuntimePlatform::Android) return;
    if (!e.service<engine::Input>().GetKey("Escape")) return;
    RequestAdSequence(1);
    if (engine::GameObject* d = ExitDialogue.get()) d->SetActive(true);
}

void Kiv_MainMenu::InitializeGame() { session::InitializeGame(engine()); }

void Kiv_MainMenu::InitializeUI() {
    if (engine::GameObject* h = HelpScreen.get()) h->SetActive(false);
    if (engine::GameObject* d = ExitDialogue.get()) d->SetActive(false);
}

void Kiv_MainMenu::CheckGDPR() {
    const bool consented = SaveData::Instance && SaveData::Instance->GDPR;
    if (engine::GameObject* g = gdprBtn.get()) g->SetActive(!consented);
}

void Kiv_MainMenu::PrepareRatePrompt() {
    auto& prompt = engine().service<plugins::RatePrompt>();
    prompt.onShown = &MarkRateDealtWith;
    prompt.onSettled = &MarkRateDealtWith;
    // An empty RateLink leaves the link already in the prompt's settings untouched.
    if (!RateLink.empty()) prompt.settings.storeLink = RateLink;
}

void Kiv_MainMenu::RateWalaKam() {
    engine::GameObject* rate = RateBtn.get();
    // RateOkay is tested before the prompt gets its chance to appear. If it is shown now, the hook
    // sets the flag, but the button stays for this visit and is hidden on the next Start.
    if (!(SaveData::Instance && SaveData::Instance->RateOkay)) {
        engine().service<plugins::RatePrompt>().ShowIfConditionsAllow();
        if (rate) rate->SetActive(true);
    } else if (rate) {
        rate->SetActive(false);
    }
}

void Kiv_MainMenu::PlayBtn() {
    RequestAdSequence(0);
    engine().scenes().LoadScene(SceneName(NextScene));
}

void Kiv_MainMenu::Exit() { engine().application().Quit(); }

void Kiv_MainMenu::ResetSaveData() {
    // The save file is deleted before LoadProgress so that the old progress is not read back into
    // the new object. Instance is null between the reset and the new SaveData, and a reference
    // taken to the old one must not be used afterwards.
    SaveData::Instance.reset();
    Kiv_SaveLoad::DeleteProgress();
    SaveData::Instance = std::make_unique<SaveData>();
    Kiv_SaveLoad::LoadProgress();
}

void Kiv_MainMenu::MoreFunBtn() { OpenLink(MoreGamesLink, "more games"); }
void Kiv_MainMenu::Privacy() { OpenLink(PrivacyLink, "privacy policy"); }
void Kiv_MainMenu::Terms() { OpenLink(TermsLink, "terms of use"); }

void Kiv_MainMenu::OpenLink(const std::string& link, const char* what) {
    // The second argument only names the link in the error, for example "no privacy policy link is
    // set".
    if (link.empty()) {
        engine().log().Error(std::string("Kiv_MainMenu: no ") + what + " link is set");
        return;
    }
    engine().application().OpenURL(link);
}

void Kiv_MainMenu::Accept() {
    if (!SaveData::Instance) return;
    // CheckGDPR reads this on the next Start and then keeps the consent object hidden.
    SaveData::Instance->GDPR = true;
    Kiv_SaveLoad::SaveProgress();
}

void Kiv_MainMenu::ShowRateUs() {
    // Repeating the setup only assigns the same hooks and link again.
    PrepareRatePrompt();
    engine().service<plugins::RatePrompt>().ShowNow();
}

}  // namespace game

/*
 * Runs the character screen around one index, current, into the catalogue Players. Start and
 * ReInitializeObject share StartSequence, which brings catalogue and save into step before
 * anything is drawn. After that each unlock or video count is changed in Players first and copied
 * to the save by LocalSavePlayersData, never the other way round. UpdateUI redraws and writes the
 * save, while ShowState and ShowCoins only draw. Coin changes arrive as CoinBalanceChanged events,
 * and PlayLevel passes the chosen robot to GameManager before the LevelStart routine loads the
 * next scene.
 */
#include "game/menus/Kiv_PlayerSelection.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/session/CoinEvents.h"
#include "game/session/CoinMath.h"
#include "game/ads/AdRequests.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"

namespace game {

namespace {

void SetShown(engine::GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
// For references to components such as buttons and images: it is the game object they sit on that
// is switched.
template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    if (T* t = ref.get()) t->gameObject()->SetActive(shown);
}
// A plain overload wins over the template for an equal match, so a reference to a game object
// comes here and is switched directly.
void SetShown(const engine::Ref<engine::GameObject>& ref, bool shown) { SetShown(ref.get(), shown); }

void SetFill(const engine::Ref<engine::Image>& bar, int attribute) {
    // The cast must come before the division: 75 gives 0.75, whereas dividing integers would give
    // 0 for every value below 100.
    if (engine::Image* img = bar.get()) img->set_fillAmount(static_cast<float>(attribute) / 100.0f);
}

void SetText(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* t = text.get()) t->text = std::to_string(value);
}

}  // namespace

engine::Ref<Kiv_PlayerSelection> Kiv_PlayerSelection::instance;


Kiv_PlayerSelection* Kiv_PlayerSelection::Instance() {
    engine::Engine* e = session::BoundEngine();
    // Searched again on every call, so the result follows the engine bound now and the scene it
    // has loaded instead of an earlier screen.
    instance = e ? e->FindObjectOfType<Kiv_PlayerSelection>() : nullptr;
    return instance.get();
}

void Kiv_PlayerSelection::Awake() {
    // A balance change from a rewarded video may also count towards an unlock; any other change
    // just saves and redraws the coins.
    engine().events().Subscribe<CoinBalanceChanged>(*this, [this](const CoinBalanceChanged& e) {
        if (e.fromRewardedVideo)
            OnRewardedVideoFinished();
        else
            UpdateCoins();
    });
}

void Kiv_PlayerSelection::Start() {
    StartSequence();
    // A back press that left the scene before must not open the quit dialog here.
    engine().service<engine::Input>().IgnoreUntilReleased("Escape");
}

void Kiv_PlayerSelection::ReInitializeObject() { StartSequence(); }

void Kiv_PlayerSelection::StartSequence() {
    engine::Engine& e = engine();
    e.time().set_timeScale(1);
    if (engine::Image* bar = Selection_UI.FillBar.get()) bar->set_fillAmount(0);
    SetShown(Selection_UI.LoadingScreen, false);
    session::BindEngine(e);
    if (!GameManager::Instance().Initialized) InitializeGame();
    // The two branches have different types, so the result is a temporary optional that the const
    // reference keeps alive. It is a copy of the saved array, not a view into SaveData.
    const auto& saved = SaveData::Instance ? SaveData::Instance->players : std::nullopt;
    // With 3 robots, 3 or more saved entries are loaded; with only 2, all three robots keep their
    // catalogue states and the save is rewritten from them.
    if (saved && saved->size() >= Players.size())
        LocalLoadSavedPlayersData();
    else
        LocalSavePlayersData();
    Kangerkhana();
    // Clamping needs at least one robot: for an empty list the upper bound would be -1, below the
    // lower one.
    if (Players.empty())
        engine().log().Error("Kiv_PlayerSelection: the robot catalogue is empty");
    else
        current = std::clamp(current, 0, static_cast<int>(Players.size()) - 1);
    UpdateUI();
}

void Kiv_PlayerSelection::Update() {
    if (async) {
        if (engine::Image* bar = Selection_UI.FillBar.get())
            bar->set_fillAmount(async->progress >= 0.9f ? 1.0f : async->progress);
    }
    engine::Engine& e = engine();
    if (e.application().platform() == engine::RuntimePlatform::Android && e.service<engine::Input>().GetKey("Escape"))
        SetShown(ExitDialogue, true);
}

void Kiv_PlayerSelection::InitializeGame() { session::InitializeGame(engine()); }

void Kiv_PlayerSelection::Kangerkhana() {
    const bool sound = !SaveData::Instance || SaveData::Instance->Sound;
    engine().service<engine::Audio>().set_paused(!sound);
}

// Null when current points at no robot, as with an empty catalogue, so callers test it first. The
// pointer leads into Players and is only good until that vector is resized.
PlayerAttributes* Kiv_PlayerSelection::Shown() {
    if (current < 0 || current >= static_cast<int>(Players.size())) return nullptr;
    return &Players[static_cast<size_t>(current)];
}

void Kiv_PlayerSelection::LocalSavePlayersData() {
    if (!SaveData::Instance) return;
    std::vector<PlayerSaveableAttributes> entries;
    entries.reserve(Players.size());
    for (const PlayerAttributes& p : Players) entries.push_back({p.Name, p.rewardedVideoPrice, p.Locked});
    // Replaces the whole array, which is how saved entries beyond the catalogue's length
    // disappear.
    SaveData::Instance->players = std::move(entries);
    Kiv_SaveLoad::SaveProgress();
}

void Kiv_PlayerSelection::LocalLoadSavedPlayersData() {
    if (!SaveData::Instance || !SaveData::Instance->players) return;
    const auto& saved = *SaveData::Instance->players;
    // Only entries with a catalogue partner: extra saved entries belong to no robot.
    const size_t n = std::min(saved.size(), Players.size());
    // Only the video price and the lock are taken over, and Name is not compared. Reordering the
    // catalogue would therefore hand one robot's state to another.
    for (size_t i = 0; i < n; ++i) {
        Players[i].rewardedVideoPrice = saved[i].rewardedVideoPrice;
        Players[i].Locked = saved[i].Locked;
    }
}

void Kiv_PlayerSelection::UpdateUI() {
    if (!Shown()) return;
    // UpdateCoins also writes the save, so each step through the robots saves too.
    ShowState();
    UpdateCoins();
}

void Kiv_PlayerSelection::ShowState() {
    PlayerAttributes* p = Shown();
    if (!p) return;
    const int c = current;
    const int last = static_cast<int>(Players.size()) - 1;
    for (size_t i = 0; i < Players.size(); ++i) SetShown(Players[i].PlayerObject, static_cast<int>(i) == c);

    SetFill(Selection_UI.Speed_Bar, p->Speed);
    SetFill(Selection_UI.Handling_Bar, p->Handling);
    SetFill(Selection_UI.Acceleration_Bar, p->Acceleration);
    SetFill(Selection_UI.Aiming_Bar, p->Aiming);
    SetFill(Selection_UI.Power_Bar, p->Power);
    SetText(Selection_UI.CarPriceCoins, p->cashPrice);
    if (engine::Text* t = Selection_UI.VideosToUnlock.get()) {
        // A locked robot at 2 reads "or watch 2 videos to unlock"; an unlocked one, or one at 0 or
        // less, shows no text.
        const int videos = std::max(0, p->rewardedVideoPrice);
        t->text = !p->Locked || videos == 0 ? ""
                  : videos == 1         ? "or watch 1 video to unlock"
                                        : "or watch " + std::to_string(videos) + " videos to unlock";
    }

    // With 3 robots the first hides PrevBtn and the last hides NextBtn; with a single robot both
    // are hidden.
    SetShown(Selection_UI.PrevBtn, c != 0);
    SetShown(Selection_UI.NextBtn, c != last);

    SetShown(Selection_UI.buyWithCashBtn, p->Locked);
    SetShown(Selection_UI.PlayBtn, !p->Locked);
    SetShown(Selection_UI.lockedIndicator, p->Locked);
}

void Kiv_PlayerSelection::UpdateCoins() {
    Kiv_SaveLoad::SaveProgress();
    ShowCoins();
}

void Kiv_PlayerSelection::ShowCoins() {
    const int coins = SaveData::Instance ? SaveData::Instance->Coins : 0;
    SetText(Selection_UI.TotalcashText, coins);
    SetText(Selection_UI.TotalCashTxtStore, coins);
}

void Kiv_PlayerSelection::Previous() {
    // The hidden button keeps the index in range; a call by name must not leave it either.
    if (current <= 0) return;
    --current;
    UpdateUI();
}

void Kiv_PlayerSelection::Next() {
    // The size is made an int before 1 is taken off, so an empty list gives -1 and the call
    // returns instead of wrapping round to a huge number.
    if (current >= static_cast<int>(Players.size()) - 1) return;
    ++current;
    UpdateUI();
}

void Kiv_PlayerSelection::BuyCurrentPlayerWithCashPrice() {
    PlayerAttributes* p = Shown();
    if (!p || !SaveData::Instance) return;
    SaveData& save = *SaveData::Instance;
    // Having exactly the price is enough: 800 coins buy a robot costing 800 and leave 0.
    if (save.Coins < p->cashPrice) {
        SetShown(Selection_UI.NotEnoughCoinsPnl, true);
        StartRoutine(WaitforDialogs());
        return;
    }
    engine().log().Info("Current player index: " + std::to_string(current));
    // The lock is changed in Players and the coins in the save before LocalSavePlayersData runs,
    // since that call copies the locks across and writes the file.
    p->Locked = false;
    save.Coins = SaturatingSub(save.Coins, p->cashPrice);
    // The unlock and its payment reach the file in one write: a game closed at any moment after
    // the press keeps both or, before it, neither.
    LocalSavePlayersData();
    SetShown(Selection_UI.CarUnlockPnl, true);
    StartRoutine(WaitforDialogs());
}

engine::Routine Kiv_PlayerSelection::WaitforDialogs() {
    // Serves both panels, so after the wait it hides whichever one was opened.
    co_await engine::WaitForSeconds{2.3};
    // Everything is saved already; this only brings the screen up to date.
    if (engine::GameObject* unlock = Selection_UI.CarUnlockPnl.get()) {
        unlock->SetActive(false);
        ShowState();
        ShowCoins();
    }
    SetShown(Selection_UI.NotEnoughCoinsPnl, false);
}

void Kiv_PlayerSelection::MyRewardedVideo() {
    // Set before the request so that a report arriving during the call itself is still counted.
    videoRequested_ = true;
    RequestAdSequence(4);
}

void Kiv_PlayerSelection::OnRewardedVideoFinished() {
    UpdateCoins();
    if (!videoRequested_) return;
    // Cleared before the video is credited, so one request counts once. Videos asked for elsewhere
    // leave the flag unset and only refresh the coins.
    videoRequested_ = false;
    RewardedVideoCompleted();
}

void Kiv_PlayerSelection::RewardedVideoCompleted() {
    PlayerAttributes* p = Shown();
    if (!p) return;
    engine().time().set_timeScale(1);
    p->rewardedVideoPrice = SaturatingSub(p->rewardedVideoPrice, 1);
    // A price of 2 drops to 1 and the robot stays locked; the next video brings it to 0 and opens
    // it.
    if (p->rewardedVideoPrice <= 0) p->Locked = false;
    LocalSavePlayersData();
    UpdateUI();
}

void Kiv_PlayerSelection::PlayLevel() {
    // Once play is pressed the overlay is up; a second press must not start a second load.
    if (levelChosen) return;
    levelChosen = true;
    GameManager& gm = GameManager::Instance();
    gm.SessionStatus = 1;
    // GameManager counts players from 1, so index 0 is stored as player 1.
    gm.CurrentPlayer = current + 1;
    for (size_t i = 0; i < std::min<size_t>(3, Players.size()); ++i) SetShown(Players[i].PlayerObject, false);
    SetShown(Selection_UI.LoadingScreen, true);
    StartRoutine(LevelStart());
}

engine::Routine Kiv_PlayerSelection::LevelStart() {
    if (LoadingSequence) co_await engine::WaitForSeconds{0.5};
    // Update fills the bar from this member, which stays null until the optional wait is over.
    async = engine().scenes().LoadSceneAsync(SceneName(NextScene));
    // A named awaiter: a temporary one holding a copied pointer is destroyed twice by some
    // compilers when the routine is torn down while it waits.
    engine::WaitForLoad loaded{async};
    co_await loaded;
}

void Kiv_PlayerSelection::BackBtn() {
    RequestAdSequence(0);
    engine().scenes().LoadScene(SceneName(PreviousScene));
}

void Kiv_PlayerSelection::Exit() { engine().application().Quit(); }

}  // namespace game

/*
 * Initializes the video network, shows the coin balance and carries a rewarded video from request
 * to payout. RewardedVideo starts one only when the placement is ready; the network's report then
 * passes through a one-shot flag and the main-thread queue to HandleShowResult. Only a Finished
 * result adds coins, and it then saves, refreshes the texts and sends CoinBalanceChanged.
 */
#include "game/menus/StoreGamePlay.h"

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/ads/AdsConfig.h"
#include "game/session/CoinEvents.h"
#include "game/session/CoinMath.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {


// The game's clients, configured from its ad settings.
plugins::VideoAdNetwork* StoreGamePlay::Network() { return &ads::Networks(engine()).video(); }

void StoreGamePlay::Start() {
    // The identifier is the game's ad setting unless the scene gave one.
    if (gameId.empty()) gameId = ads::Settings(engine()).aSVideoAdsID;
    if (gameId.empty()) engine().log().Warning("StoreGamePlay: the video network has no game identifier");
    if (plugins::VideoAdNetwork* video = Network()) video->Initialize(gameId, testMode);
    UpdateCoins();
}

void StoreGamePlay::UpdateCoins() {
    // Progress is saved before the balance is read, so a call does more than refresh the display.
    Kiv_SaveLoad::SaveProgress();
    const std::string coins = std::to_string(SaveData::Instance ? SaveData::Instance->Coins : 0);
    if (engine::Text* t = TotalcashText.get()) t->text = coins;
    if (engine::Text* t = TotalCashTxtGamePlay.get()) t->text = coins;
}

void StoreGamePlay::RewardedVideo() {
    plugins::VideoAdNetwork* video = Network();
    if (!video || !video->IsReady(kPlacement)) {
        engine().log().Info("Not Ready");
        return;
    }
    // The network reports on its own thread and may report more than once: the first report is
    // carried to the main thread, later ones are dropped.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    engine::MainThreadQueue* queue = &engine().mainThread();
    // The callback keeps a Ref instead of a bare pointer, and it is resolved only inside the
    // posted task: if the component is gone by then, the result is dropped.
    engine::Ref<StoreGamePlay> self(this);
    plugins::ShowOptions options;
    options.resultCallback = [reported, queue, self](plugins::ShowResult result) {
        // exchange sets the flag and returns its old value in one atomic step, so of two reports
        // arriving together just one sees false and goes on.
        if (reported->exchange(true)) return;
        queue->Post([self, result] {
            if (StoreGamePlay* s = self.get()) s->HandleShowResult(result);
        });
    };
    video->Show(kPlacement, std::move(options));
}

void StoreGamePlay::HandleShowResult(plugins::ShowResult result) {
    switch (result) {
        case plugins::ShowResult::Failed:
            engine().log().Info("Failed");
            return;
        case plugins::ShowResult::Skipped:
            engine().log().Info("Skipped");
            return;
        case plugins::ShowResult::Finished:
            if (!SaveData::Instance) return;
            // A balance of 500 becomes 1500. This comes before the save, the texts and the event
            // so that all three work from the new balance.
            SaveData::Instance->Coins = SaturatingAdd(SaveData::Instance->Coins, kVideoReward);
            Kiv_SaveLoad::SaveProgress();
            UpdateCoins();
            engine().events().Send(CoinBalanceChanged{SaveData::Instance->Coins, true});
            return;
    }
    engine().log().Info("Default");
}

}  // namespace game

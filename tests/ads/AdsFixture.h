#pragma once
// A fresh "process" per test with the ad subsystem on fast sandbox networks: loads take 0.5 s and
// fill, shown ads stay up 1 s, the video network finishes its videos. The engine's log is
// captured, progress lives in a temporary data folder, and the session is started so that a
// reward is saved. Everything runs on the virtual clock: Run(seconds) steps frames of 1/60 s, and
// the sandbox delivers its callbacks at the start of the frame in which they fall due.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "game/session/CoinEvents.h"
#include "tests/support/NewProcess.h"
#include "tests/support/TempDir.h"
#include "engine/core/Files.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/Kiv_CrossPromotion.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace adstest {

using game::AdNetwork;

inline game::AdSequence Seq(std::vector<AdNetwork> rotation, AdNetwork failOver = AdNetwork::EMPTY,
                            bool skipFirst = false) {
    game::AdSequence s;
    s.adSequence = std::move(rotation);
    s.failOver = failOver;
    s.skipFirst = skipFirst;
    return s;
}

inline plugins::SandboxSettings FastSandbox() {
    plugins::SandboxSettings s;
    s.seed = 3;
    for (plugins::SandboxFormat* f : {&s.banner, &s.interstitial, &s.placementInterstitial, &s.rewardedVideo, &s.native,
                                      static_cast<plugins::SandboxFormat*>(&s.video)}) {
        f->loadSeconds = 0.5;
        f->fillRate = 1.0;
        f->failMessage = "No fill";
        f->showSeconds = 1.0;
    }
    return s;
}

// Counts the coin balance changes it hears and the thread they arrive on.
struct CoinListener : engine::Behaviour {
    int heard = 0;
    std::thread::id thread;
    void Awake() override {
        engine().events().Subscribe<game::CoinBalanceChanged>(*this, [this](const game::CoinBalanceChanged&) {
            ++heard;
            thread = std::this_thread::get_id();
        });
    }
};

struct AdsTest : ::testing::Test {
    enginetest::TempDir data;
    std::string dir = data.path();
    std::string assetsDir = IRONFOLD_ASSETS_DIR;
    std::unique_ptr<engine::Engine> e;
    game::AdSettings settings;

    AdsTest() {
        settings.sandbox = FastSandbox();
        settings.aSAdmobBannerID = "test-banner";
        settings.aSAdmobInterstitialID = "test-interstitial";
        settings.aSVideoAdsID = "test-game";
        settings.FbInterstitialID = "test-fb-interstitial";
        settings.FbRewardedID = "test-fb-rewarded";
        settings.FbNativeID = "test-fb-native";
        settings.FbNativeBannerID = "test-fb-native-banner";
    }
    ~AdsTest() override {
        enginetest::EndProcess(e);
        game::Kiv_CrossPromotion::ResetList();
    }

    // The engine, started as the game would start it: session initialised, progress file present.
    engine::Engine& Start() {
        game::Kiv_CrossPromotion::ResetList();
        enginetest::NewProcess(e, dir, assetsDir);
        game::session::InitializeGame(*e);
        return *e;
    }

    // A manager from `settings` (with these sequences), created and started.
    game::AdManager* Manager(std::vector<game::AdSequence> sequences) {
        settings.sequences = std::move(sequences);
        if (!e) Start();
        e->service<game::ads::AdsConfig>().Use(settings);
        game::AdManager* m = game::ads::CreateAdManager(*e);
        e->Step(1.0 / 60);  // Start
        return m;
    }

    plugins::AdNetworks& Nets() { return e->service<plugins::AdNetworks>(); }
    void Run(double seconds) { e->Advance(seconds); }
    // The video network ready for both placements, as after the coin store's start.
    void WarmVideo() {
        Nets().video().Initialize("test-game", true);
        Run(0.6);
    }

    int Count(const std::string& text) const { return e->log().Count(text); }
    bool Logged(const std::string& text) const { return e->log().Contains(text); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (auto& l : e->log().entries()) out.push_back(l.text);
        return out;
    }
    // The rotation positions ShowSequence logged, in order.
    std::vector<std::string> Positions() const {
        std::vector<std::string> out;
        for (auto& l : Lines())
            if (!l.empty() && std::all_of(l.begin(), l.end(), [](char c) { return c >= '0' && c <= '9'; }))
                out.push_back(l);
        return out;
    }

    // The network names ShowSequence logged, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& l : Lines())
            if (game::AdNetworkFromName(l)) out.push_back(l);
        return out;
    }

    // What the sandbox has put on the screen so far, by the name of the network value that shows it.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (auto& ad : Nets().screen().history()) {
            if (ad.network == "display")
                out.push_back("ADMOBINTERSTITIAL");
            else if (ad.network == "placement" && ad.format == "interstitial")
                out.push_back("FACEBOOKINTERSTITIAL");
            else if (ad.network == "placement")
                out.push_back("FACEBOOKREWARDEDVIDEO");
            else if (ad.unit == "rewardedVideo")
                out.push_back("VIDEOADSREWARDEDVIDEO");
            else
                out.push_back("VIDEOADS");
        }
        return out;
    }

    int Coins() const { return game::SaveData::Instance->Coins; }
    // The balance in the progress file, as a new process would read it.
    int SavedCoins() {
        auto live = std::move(game::SaveData::Instance);
        game::SaveData::Instance = std::make_unique<game::SaveData>();
        game::Kiv_SaveLoad::LoadProgress();
        const int coins = game::SaveData::Instance->Coins;
        game::SaveData::Instance = std::move(live);
        return coins;
    }
};

}  // namespace adstest

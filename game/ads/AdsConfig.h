#pragma once
// The ad settings of one engine, read from assets/ads.json the first time anything asks, and the
// engine's ad network clients configured from them. A missing or bad file is reported once, as
// errors naming each problem, and leaves the game without ads (no sequences, no banner, networks
// that never fill); nothing throws.
//
// CreateAdManager builds the persistent AdManager object from these settings; the first scene's
// builder calls it so that the manager exists before the first request.
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "game/ads/AdSettings.h"

namespace plugins {
class AdNetworks;
}

namespace game {
class AdManager;
}

namespace game::ads {

class AdsConfig : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Game;
    explicit AdsConfig(engine::Engine& engine);

    const AdSettings& settings() const { return settings_; }
    bool usable() const { return usable_; }
    // Replaces the settings (tests, tools) and reconfigures the networks.
    void Use(AdSettings settings);

    static constexpr const char* kFileName = "ads.json";

private:
    void Load();
    AdSettings settings_;
    bool usable_ = false;
};

const AdSettings& Settings(engine::Engine& engine);
// The engine's clients, configured from Settings(engine) before first use.
plugins::AdNetworks& Networks(engine::Engine& engine);

// Creates the root object "AdManager" with its component filled from Settings(engine). Inside a
// scene builder its Awake runs when the build ends; outside one, at once (it builds in a scope of
// its own, so the values are in place either way). A manager that already lives makes this one a
// copy that removes itself.
AdManager* CreateAdManager(engine::Engine& engine);

}  // namespace game::ads

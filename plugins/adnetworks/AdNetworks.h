#pragma once
// The engine's ad network clients: the banner and interstitial network, the placement network and
// the video network, one of each per engine (engine.service<AdNetworks>()), here the local sandbox
// clients with their shared clock, delivery thread and screen. The sandbox clock follows the
// engine's real time (the virtual clock when headless): at the start of every frame it is moved on
// and due callbacks are delivered from the delivery thread before the frame drains the main-thread
// queue, so a callback handed over with engine.mainThread().Post arrives in that same frame.
//
// While a full-screen ad is up it has the screen to itself: the game's input is blocked and its
// sound interrupted (Input::set_blocked, Audio::set_interrupted) from the next frame until the ad
// has gone. What is on the sandbox screen is drawn by SandboxScreenView, made the first time there
// is something to show.
#include <memory>

#include "engine/core/Service.h"
#include "plugins/adnetworks/SandboxDisplayAdNetwork.h"
#include "plugins/adnetworks/SandboxPlacementAdNetwork.h"
#include "plugins/adnetworks/SandboxScreen.h"
#include "plugins/adnetworks/SandboxSettings.h"
#include "plugins/adnetworks/SandboxTimeline.h"
#include "plugins/adnetworks/SandboxVideoAdNetwork.h"

namespace plugins {

class AdNetworks : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Plugin;
    explicit AdNetworks(engine::Engine& engine);
    ~AdNetworks() override;

    // Takes effect for loads and shows from now on.
    void Configure(const SandboxSettings& settings);
    const SandboxSettings& settings() const { return settings_; }

    DisplayAdNetwork& display() { return *display_; }
    PlacementAdNetwork& placement() { return *placement_; }
    VideoAdNetwork& video() { return *video_; }

    SandboxDisplayAdNetwork& sandboxDisplay() { return *display_; }
    SandboxPlacementAdNetwork& sandboxPlacement() { return *placement_; }
    SandboxVideoAdNetwork& sandboxVideo() { return *video_; }
    SandboxScreen& screen() { return *screen_; }
    SandboxTimeline& timeline() { return *timeline_; }

    void OnFrameBegin() override;

private:
    SandboxSettings settings_;
    std::shared_ptr<SandboxTimeline> timeline_;
    std::shared_ptr<SandboxScreen> screen_;
    std::unique_ptr<SandboxDisplayAdNetwork> display_;
    std::unique_ptr<SandboxPlacementAdNetwork> placement_;
    std::unique_ptr<SandboxVideoAdNetwork> video_;
    bool viewMade_ = false;
};

}  // namespace plugins

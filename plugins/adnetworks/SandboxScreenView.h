#pragma once
// Puts what the sandbox networks have on the screen in front of the player, as UI widgets on a
// canvas above every other: the top full-screen test ad as a panel that covers the game (network,
// kind, ad unit, a countdown for videos, a skip control once the video may be skipped, a close
// control), and the banner as a marked strip where the banner is pinned. The panel catches every
// press, so nothing under it can be pressed; closing or skipping it goes through
// SandboxScreen::CloseTop, so the networks end the ad exactly as a player's close does (a video
// closed early is skipped); a tap on the strip reaches the banner's tap. AdNetworks creates the view
// on a persistent object the first time anything is on the sandbox screen.
//
// Object names, for scripts and tests: "TestAdPanel", "SkipAdBtn", "CloseAdBtn", "TestBanner".
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "plugins/adnetworks/AdSize.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace plugins {

class AdNetworks;

class SandboxScreenView : public engine::Behaviour {
    ENGINE_TYPE(SandboxScreenView)
public:
    static constexpr int kPanelSortingOrder = 32000;
    static constexpr int kBannerSortingOrder = 31000;
    // Banner sizes are in dp; the 1080-unit canvas stands for a screen 540 dp high.
    static constexpr float kUnitsPerDp = 2.0f;

    // The view object of this engine, created persistent when missing.
    static SandboxScreenView* Ensure(engine::Engine& engine);

    void Awake() override;
    void LateUpdate() override;

    // Brings the widgets in line with the sandbox screen now (LateUpdate does it every frame).
    void Sync();

private:
    void BuildPanel();
    void BuildBanner();
    void SyncPanel(AdNetworks& networks);
    void SyncBanner(AdNetworks& networks);

    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Text> kind_;
    engine::Ref<engine::Text> network_;
    engine::Ref<engine::Text> unit_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Image> played_;
    engine::Ref<engine::GameObject> skip_;
    engine::Ref<engine::GameObject> bannerCanvas_;
    engine::Ref<engine::GameObject> banner_;
    engine::Ref<engine::Text> bannerLabel_;
    uint64_t shownId_ = 0;
};

// The banner's rectangle on a canvas of `canvasSize` units: anchor, offset and size.
struct BannerPlacement {
    glm::vec2 anchor{0.5f};  // also the pivot
    glm::vec2 size{0.0f};
};
BannerPlacement PlaceBanner(const AdSize& size, AdPosition position, glm::vec2 canvasSize);

}  // namespace plugins

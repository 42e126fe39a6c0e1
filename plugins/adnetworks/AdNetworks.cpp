/*
 * Builds the three ad clients around one shared timeline and one shared screen, then drives them
 * once per frame. Configure hands each client its part of the settings. OnFrameBegin first
 * advances the timeline, then reads the screen and passes its state on to the view, the input and
 * the audio.
 */
#include "plugins/adnetworks/AdNetworks.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "plugins/adnetworks/SandboxScreenView.h"

namespace plugins {

AdNetworks::AdNetworks(engine::Engine& engine)
    : Service(engine),
      timeline_(std::make_shared<SandboxTimeline>()),
      screen_(std::make_shared<SandboxScreen>()),
      display_(std::make_unique<SandboxDisplayAdNetwork>(timeline_, screen_)),
      placement_(std::make_unique<SandboxPlacementAdNetwork>(timeline_, screen_)),
      video_(std::make_unique<SandboxVideoAdNetwork>(timeline_, screen_)) {
    engine::Log* log = &engine.log();  // the log is safe from any thread
    timeline_->set_errorReporter([log](const std::string& text) { log->Error(text); });
    std::weak_ptr<SandboxTimeline> weak = timeline_;
    // An ad's ending is queued on the timeline with zero delay rather than run inside the screen's
    // own call. The weak pointer keeps the screen from owning the timeline; once that is gone,
    // endings are dropped.
    screen_->set_dispatcher([weak](SandboxScreen::Ender end, SandboxEnding how) {
        if (auto t = weak.lock()) t->After(0, [end = std::move(end), how] { end(how); });
    });
    timeline_->AdvanceTo(engine.time().realtimeSinceStartup());
    Configure(settings_);
}

AdNetworks::~AdNetworks() {
    // No callback may reach the engine once it is going.
    timeline_->Stop();
}

void AdNetworks::Configure(const SandboxSettings& settings) {
    settings_ = settings;
    display_->Configure(settings.banner, settings.interstitial, settings.seed);
    placement_->Configure(settings);
    video_->Configure(settings.video, settings.seed);
}

void AdNetworks::OnFrameBegin() {
    if (!timeline_->AdvanceTo(engine().time().realtimeSinceStartup()))
        engine().log().Warning("Sandbox ad network callbacks are late: the delivery thread is still busy");
    const bool covered = screen_->top().has_value();
    const std::optional<TestBanner> banner = screen_->banner();
    if ((covered || (banner && banner->visible)) && !viewMade_) {
        viewMade_ = true;
        SandboxScreenView::Ensure(engine());
    }
    // A full-screen ad has the screen and the sound to itself, as another app's activity would.
    if (covered || engine().findService<engine::Input>()) engine().service<engine::Input>().set_blocked(covered);
    // The cleared state goes out on uncovered frames too, so input and sound return once the ad
    // has gone.
    if (covered || engine().findService<engine::Audio>()) engine().service<engine::Audio>().set_interrupted(covered);
}

}  // namespace plugins

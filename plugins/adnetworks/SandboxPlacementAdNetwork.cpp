/*
 * Simulates an ad network locally: each load is logged, drawn against a fill rate and answered
 * after a delay through the timeline. The network object and its ads share one Core, which holds
 * the settings, the random generator and the load log. Interstitials and rewarded videos leave
 * their life cycle to SandboxFullScreenAd and turn its steps into events, while native ads keep
 * their own small state here. Events are raised by tasks queued on the timeline, not by LoadAd or
 * Show themselves.
 */
#include "plugins/adnetworks/SandboxPlacementAdNetwork.h"

#include <mutex>
#include <random>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "plugins/adnetworks/AdChoicesControl.h"
#include "plugins/adnetworks/SandboxFullScreenAd.h"
#include "plugins/adnetworks/SandboxScreen.h"
#include "plugins/adnetworks/SandboxTimeline.h"

namespace plugins {

// Shared by the network and its ads. The mutex guards settings, rng and loads; timeline and screen
// are read without it, which holds because they are assigned only in the network's constructor,
// before it can create an ad.
struct SandboxPlacementAdNetwork::Core {
    std::mutex mutex;
    std::weak_ptr<SandboxTimeline> timeline;
    std::shared_ptr<SandboxScreen> screen;
    SandboxSettings settings;
    std::mt19937 rng{1};
    std::vector<std::string> loads;

    // Records the load and draws its outcome.
    bool Load(const char* format, const std::string& placement, const SandboxFormat SandboxSettings::*which,
              SandboxFormat& out, bool* validated = nullptr) {
        // Logging and drawing under one lock keeps the random draws in the same order as the
        // entries in loads, so a given seed and load order give the same outcomes.
        std::lock_guard lock(mutex);
        loads.push_back(std::string(format) + " " + placement);
        out = settings.*which;
        if (validated) *validated = settings.rewardValidated;
        return SandboxFills(rng, out.fillRate);
    }
    void After(double delay, SandboxTimeline::Task task) {
        if (auto t = timeline.lock()) t->After(delay, std::move(task));
    }
};

namespace {

using Core = SandboxPlacementAdNetwork::Core;

// Interstitial and rewarded video: load once, show once, then close (or lose the screen).
template <class Base>
class SandboxFullScreen : public Base,
                          public SandboxFullScreenAd,
                          public std::enable_shared_from_this<SandboxFullScreen<Base>> {
    // Also true when Base is RewardedPlacementAd itself, since is_base_of counts a class as its
    // own base. It picks the format name, the settings and the reward events below.
    static constexpr bool kRewarded = std::is_base_of_v<RewardedPlacementAd, Base>;
    static constexpr const char* kFormat = kRewarded ? "rewardedVideo" : "interstitial";

public:
    // Bases are built before members, so core is still intact when its timeline and screen are
    // read; it is moved only into core_, last.
    SandboxFullScreen(std::shared_ptr<Core> core, std::string placement)
        : Base(std::move(placement)),
          SandboxFullScreenAd(core->timeline, core->screen),
          core_(std::move(core)) {}

    void Register(engine::GameObject& owner) override {
        std::lock_guard lock(ownerMutex_);
        owner_ = owner.name;
    }
    void LoadAd() override {
        SandboxFormat settings;
        bool validated = true;
        const auto which = kRewarded ? &SandboxSettings::rewardedVideo : &SandboxSettings::placementInterstitial;
        // The draw comes before StartLoad checks the state, so a load ignored because the ad is
        // showing, used or disposed still appears in loads. The settings are copied out, so a
        // later Configure does not alter a load under way.
        const bool fills = core_->Load(kFormat, this->placementId(), which, settings, &validated);
        StartLoad(settings, fills, validated);
    }
    bool IsValid() const override { return Live(); }
    void Dispose() override { Discard(); }
    bool IsLoaded() const override { return Loaded(); }
    // The id is 0 only until the screen's Open assigns one; StartShow fills in the times.
    bool Show() override { return StartShow({0, "placement", kFormat, this->placementId()}); }

private:
    // Needs the ad to be owned by a shared_ptr, which the network's Create methods ensure with
    // make_shared.
    std::shared_ptr<SandboxFullScreenAd> Self() override { return this->shared_from_this(); }
    void Filled() override { this->onLoaded.Raise(); }
    void FailedToFill(const std::string& message) override { this->onFailed.Raise(message); }
    void Opened() override { this->onImpression.Raise(); }
    // A rewarded video watched to its end raises the reward result, then onClosed, then
    // onActivityDestroyed. One closed early skips the reward, and a lost screen raises
    // onActivityDestroyed alone.
    void Ended(SandboxEnding how, bool validated) override {
        if (how == SandboxEnding::ActivityLost) {
            this->onActivityDestroyed.Raise();
            return;
        }
        if constexpr (kRewarded) {
            // Only a video watched to its end earns a reward for the server to confirm.
            if (how == SandboxEnding::TimedOut) {
                if (validated)
                    this->onRewardValidated.Raise();
                else
                    this->onRewardNotValidated.Raise();
            }
        }
        this->onClosed.Raise();
        // The ad's screen goes after its close; handlers may have disposed the ad meanwhile.
        this->onActivityDestroyed.Raise();
    }

    std::shared_ptr<Core> core_;
    std::mutex ownerMutex_;
    std::string owner_;
};

// A native ad has no place on the sandbox screen, so it keeps only loaded, disposed and impression
// flags under its own mutex. Unlike a full-screen ad it can be loaded again and again.
class SandboxNative : public NativePlacementAd, public std::enable_shared_from_this<SandboxNative> {
public:
    SandboxNative(std::shared_ptr<Core> core, std::string placement, bool banner)
        : NativePlacementAd(std::move(placement), banner), core_(std::move(core)) {}

    void Register(engine::GameObject& owner) override {
        std::lock_guard lock(mutex_);
        owner_ = owner.name;
    }
    void LoadAd() override {
        SandboxFormat settings;
        // Native and native banner ads differ in the logged name but share the same settings.
        // Core's lock is released before this ad's own is taken, so the two are not nested.
        const bool fills =
            core_->Load(isBanner() ? "nativeBanner" : "native", placementId(), &SandboxSettings::native, settings);
        uint64_t generation;
        {
            std::lock_guard lock(mutex_);
            if (disposed_) return;
            // A reload empties the texts until its result arrives and allows a new impression to
            // be logged.
            loaded_ = false;
            impressionLogged_ = false;
            generation = ++generation_;
        }
        core_->After(settings.loadSeconds, [self = shared_from_this(), generation, fills, settings] {
            self->FinishLoad(generation, fills, settings.failMessage);
        });
    }
    bool IsValid() const override {
        std::lock_guard lock(mutex_);
        return !disposed_;
    }
    void Dispose() override {
        std::lock_guard lock(mutex_);
        disposed_ = true;
    }

    std::string advertiserName() const override { return Text(SandboxPlacementAdNetwork::kAdvertiser); }
    std::string socialContext() const override {
        return isBanner() ? std::string() : Text(SandboxPlacementAdNetwork::kSocialContext);
    }
    std::string body() const override { return isBanner() ? std::string() : Text(SandboxPlacementAdNetwork::kBody); }
    std::string sponsoredTranslation() const override { return Text(SandboxPlacementAdNetwork::kSponsored); }
    std::string callToAction() const override { return Text(SandboxPlacementAdNetwork::kCallToAction); }

    void RegisterForInteraction(const std::vector<engine::GameObject*>& objects) override {
        // The listeners hold the ad weakly, so a button that outlives it does not keep it alive; a
        // press then does nothing.
        std::weak_ptr<SandboxNative> weak = shared_from_this();
        for (engine::GameObject* g : objects) {
            if (!g) continue;
            if (auto* button = g->GetComponent<engine::Button>())
                button->onClick.AddListener([weak] {
                    if (auto self = weak.lock()) self->Clicked();
                });
        }
        {
            std::lock_guard lock(mutex_);
            // One impression per load. Objects registered before the load has finished get their
            // click listeners but log no impression; that takes another call once the ad is
            // loaded.
            if (disposed_ || !loaded_ || impressionLogged_) return;
            impressionLogged_ = true;
        }
        core_->After(0, [self = shared_from_this()] {
            // Checked again at delivery, because the ad may have been disposed while the task was
            // queued.
            if (self->IsValid()) self->onImpression.Raise();
        });
    }
    void AttachAdChoices(AdChoicesControl& control) override {
        // Only disposal matters here: the label and link are set even when no ad is loaded yet.
        if (!IsValid()) return;
        control.label = SandboxPlacementAdNetwork::kAdChoicesLabel;
        control.linkURL = SandboxPlacementAdNetwork::kAdChoicesLink;
    }

private:
    // The texts exist only while a loaded ad is held.
    std::string Text(const char* text) const {
        std::lock_guard lock(mutex_);
        return loaded_ && !disposed_ ? std::string(text) : std::string();
    }
    void FinishLoad(uint64_t generation, bool fills, const std::string& message) {
        {
            std::lock_guard lock(mutex_);
            // With two loads under way, the one carrying generation 1 is dropped once generation_
            // is 2, so only the newest sets loaded_ and raises events.
            if (disposed_ || generation != generation_) return;
            loaded_ = fills;
        }
        if (!fills) {
            onFailed.Raise(message);
            return;
        }
        onLoaded.Raise();
        // A handler of onLoaded may have disposed the ad, so validity is read again before the
        // second event.
        if (IsValid()) onMediaDownloaded.Raise();
    }
    // Called by the button's listener; queueing moves onClick from the caller's thread to the
    // timeline.
    void Clicked() {
        core_->After(0, [self = shared_from_this()] {
            if (self->IsValid()) self->onClick.Raise();
        });
    }

    std::shared_ptr<Core> core_;
    mutable std::mutex mutex_;
    uint64_t generation_ = 0;
    bool loaded_ = false;
    bool impressionLogged_ = false;
    bool disposed_ = false;
    std::string owner_;
};

}  // namespace

SandboxPlacementAdNetwork::SandboxPlacementAdNetwork(std::weak_ptr<SandboxTimeline> timeline,
                                                     std::shared_ptr<SandboxScreen> screen)
    : core_(std::make_shared<Core>()) {
    core_->timeline = std::move(timeline);
    core_->screen = std::move(screen);
}

SandboxPlacementAdNetwork::~SandboxPlacementAdNetwork() = default;

void SandboxPlacementAdNetwork::Configure(const SandboxSettings& settings) {
    // Reseeding restarts the draws, so configuring again with the same seed repeats the same
    // sequence. The log in loads is kept.
    std::lock_guard lock(core_->mutex);
    core_->settings = settings;
    // Each network draws from its own generator, so adding loads on one leaves the others alone.
    core_->rng.seed(settings.seed ^ 0x9E3779B9u);
}

std::shared_ptr<FullScreenPlacementAd> SandboxPlacementAdNetwork::CreateInterstitial(const std::string& placementId) {
    // The ad holds core_ too, so it can still load and show after the network object is destroyed.
    return std::make_shared<SandboxFullScreen<FullScreenPlacementAd>>(core_, placementId);
}

std::shared_ptr<RewardedPlacementAd> SandboxPlacementAdNetwork::CreateRewardedVideo(const std::string& placementId) {
    return std::make_shared<SandboxFullScreen<RewardedPlacementAd>>(core_, placementId);
}

std::shared_ptr<NativePlacementAd> SandboxPlacementAdNetwork::CreateNativeAd(const std::string& placementId) {
    return std::make_shared<SandboxNative>(core_, placementId, false);
}

std::shared_ptr<NativePlacementAd> SandboxPlacementAdNetwork::CreateNativeBannerAd(const std::string& placementId) {
    return std::make_shared<SandboxNative>(core_, placementId, true);
}

std::vector<std::string> SandboxPlacementAdNetwork::loads() const {
    // Returns a copy made under the lock, so the caller can walk it while other loads are being
    // added.
    std::lock_guard lock(core_->mutex);
    return core_->loads;
}

}  // namespace plugins

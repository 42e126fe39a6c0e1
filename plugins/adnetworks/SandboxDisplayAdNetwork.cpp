/*
 * Imitates a banner and interstitial network locally. A load is recorded and its outcome drawn at
 * once in Core, but the result reaches the ad later as a timeline task. Banners handle their own
 * loading, taps and visibility and publish their state to the screen; interstitials leave loading
 * and showing to SandboxFullScreenAd and turn its hooks into events. The network and its ads share
 * one Core, so an ad can outlive the network object. Where both locks are needed, a banner's
 * mutex_ is taken before Core's mutex.
 */
#include "plugins/adnetworks/SandboxDisplayAdNetwork.h"

#include <mutex>
#include <random>

#include "plugins/adnetworks/SandboxFullScreenAd.h"
#include "plugins/adnetworks/SandboxScreen.h"
#include "plugins/adnetworks/SandboxTimeline.h"

namespace plugins {

class SandboxBanner;

struct SandboxDisplayAdNetwork::Core {
    // Guards the formats, generator, request list and live banner; timeline and screen are set
    // once, in the network's constructor, and read without it.
    std::mutex mutex;
    std::weak_ptr<SandboxTimeline> timeline;
    std::shared_ptr<SandboxScreen> screen;
    SandboxFormat banner, interstitial;
    std::mt19937 rng{1};
    std::vector<Request> requests;
    std::weak_ptr<SandboxBanner> liveBanner;

    // Records the load and draws its outcome.
    bool Load(const char* format, const std::string& unit, const AdRequest& request, SandboxFormat& settings) {
        std::lock_guard lock(mutex);
        requests.push_back({format, unit, request.extras()});
        // The caller gets a copy, so a later Configure leaves a load already begun with its old
        // delay and message.
        settings = std::string(format) == "banner" ? banner : interstitial;
        return SandboxFills(rng, settings.fillRate);
    }
    void After(double delay, SandboxTimeline::Task task) {
        // Once the timeline is gone the task is dropped, and its event never comes.
        if (auto t = timeline.lock()) t->After(delay, std::move(task));
    }
};

namespace {

using Core = SandboxDisplayAdNetwork::Core;

}  // namespace

class SandboxBanner : public BannerView, public std::enable_shared_from_this<SandboxBanner> {
public:
    SandboxBanner(std::shared_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
        : BannerView(std::move(unit), size, position), core_(std::move(core)) {}

    void LoadAd(const AdRequest& request) override {
        SandboxFormat settings;
        const bool fills = core_->Load("banner", adUnitId(), request, settings);
        uint64_t generation;
        {
            std::lock_guard lock(mutex_);
            if (destroyed_) return;
            // Each load takes a new number, and FinishLoad ignores all but the newest: after two
            // quick loads numbered 1 and 2, the result of 1 is discarded even if it arrives last.
            generation = ++generation_;
        }
        // The task owns the banner through self, so it survives until the result is delivered even
        // if the game lets go.
        core_->After(settings.loadSeconds, [self = shared_from_this(), generation, fills, settings] {
            self->FinishLoad(generation, fills, settings.failMessage);
        });
    }
    void Show() override {
        std::lock_guard lock(mutex_);
        hiddenByGame_ = false;
        Publish();
    }
    void Hide() override {
        std::lock_guard lock(mutex_);
        // Remembered even before loading: after an early Hide, a filled load publishes loaded but
        // not visible, and Show then makes it visible.
        hiddenByGame_ = true;
        Publish();
    }
    void Destroy() override {
        std::lock_guard lock(mutex_);
        destroyed_ = true;
        Publish();
    }

    bool Tap() {
        double away;
        {
            std::lock_guard lock(mutex_);
            if (destroyed_ || !loaded_ || hiddenByGame_) return false;
            // Taken inside mutex_, the same order as in Publish; reversing it in one place could
            // deadlock.
            std::lock_guard coreLock(core_->mutex);
            away = core_->banner.showSeconds;
        }
        core_->After(0, [self = shared_from_this()] {
            if (!self->live()) return;
            self->OnAdOpening.Raise(*self, AdEventArgs{});
            self->OnAdLeavingApplication.Raise(*self, AdEventArgs{});
        });
        // Both delays count from the tap: with showSeconds at 5, opening is queued for now and
        // closing for five seconds on. A banner destroyed in between skips the close.
        core_->After(away, [self = shared_from_this()] {
            if (self->live()) self->OnAdClosed.Raise(*self, AdEventArgs{});
        });
        return true;
    }

private:
    bool live() const {
        std::lock_guard lock(mutex_);
        return !destroyed_;
    }
    void FinishLoad(uint64_t generation, bool fills, const std::string& message) {
        {
            std::lock_guard lock(mutex_);
            if (destroyed_ || generation != generation_) return;
            // A failed reload also clears an earlier success, taking the banner out of view.
            loaded_ = fills;
            Publish();
        }
        // Raised after mutex_ is released, because a handler may call Show, Hide or Destroy, which
        // lock it.
        if (fills)
            OnAdLoaded.Raise(*this, AdEventArgs{});
        else
            OnAdFailedToLoad.Raise(*this, AdFailedToLoadEventArgs{message});
    }
    // Tells the screen what this banner looks like now; a banner that is no longer the newest
    // one leaves the screen alone. Called under mutex_.
    void Publish() {
        std::shared_ptr<SandboxBanner> live;
        {
            std::lock_guard lock(core_->mutex);
            live = core_->liveBanner.lock();
        }
        if (live.get() != this) return;
        if (destroyed_) {
            core_->screen->SetBanner(std::nullopt);
            return;
        }
        core_->screen->SetBanner(TestBanner{adUnitId(), size(), position(), loaded_, loaded_ && !hiddenByGame_});
    }

    std::shared_ptr<Core> core_;
    mutable std::mutex mutex_;
    uint64_t generation_ = 0;
    bool loaded_ = false;
    bool hiddenByGame_ = false;
    bool destroyed_ = false;
};

class SandboxDisplayInterstitial : public DisplayInterstitial,
                                   public SandboxFullScreenAd,
                                   public std::enable_shared_from_this<SandboxDisplayInterstitial> {
public:
    // Bases are initialised before members, so core is still intact when the full-screen base
    // reads it and is moved only afterwards.
    SandboxDisplayInterstitial(std::shared_ptr<Core> core, std::string unit)
        : DisplayInterstitial(std::move(unit)),
          SandboxFullScreenAd(core->timeline, core->screen),
          core_(std::move(core)) {}

    void LoadAd(const AdRequest& request) override {
        SandboxFormat settings;
        const bool fills = core_->Load("interstitial", adUnitId(), request, settings);
        StartLoad(settings, fills);
    }
    bool IsLoaded() const override { return Loaded(); }
    void Show() override { StartShow({0, "display", "interstitial", adUnitId()}); }
    void Destroy() override { Discard(); }

private:
    std::shared_ptr<SandboxFullScreenAd> Self() override { return shared_from_this(); }
    void Filled() override { OnAdLoaded.Raise(*this, AdEventArgs{}); }
    void FailedToFill(const std::string& message) override {
        OnAdFailedToLoad.Raise(*this, AdFailedToLoadEventArgs{message});
    }
    void Opened() override { OnAdOpening.Raise(*this, AdEventArgs{}); }
    // However the ad goes, this network only knows "closed".
    void Ended(SandboxEnding, bool) override { OnAdClosed.Raise(*this, AdEventArgs{}); }

    std::shared_ptr<Core> core_;
};

SandboxDisplayAdNetwork::SandboxDisplayAdNetwork(std::weak_ptr<SandboxTimeline> timeline,
                                                 std::shared_ptr<SandboxScreen> screen)
    : core_(std::make_shared<Core>()) {
    core_->timeline = std::move(timeline);
    core_->screen = std::move(screen);
}

SandboxDisplayAdNetwork::~SandboxDisplayAdNetwork() = default;

void SandboxDisplayAdNetwork::Configure(const SandboxFormat& banner, const SandboxFormat& interstitial, uint32_t seed) {
    std::lock_guard lock(core_->mutex);
    core_->banner = banner;
    core_->interstitial = interstitial;
    // Reseeding restarts the generator that loads draw from, even when the seed is unchanged.
    core_->rng.seed(seed);
}

std::shared_ptr<BannerView> SandboxDisplayAdNetwork::CreateBanner(const std::string& adUnitId, AdSize size,
                                                                  AdPosition position) {
    auto banner = std::make_shared<SandboxBanner>(core_, adUnitId, size, position);
    {
        std::lock_guard lock(core_->mutex);
        // From here an older banner's Publish finds itself replaced and leaves the screen alone.
        core_->liveBanner = banner;
    }
    core_->screen->SetBanner(TestBanner{adUnitId, size, position, false, false});
    return banner;
}

std::shared_ptr<DisplayInterstitial> SandboxDisplayAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<SandboxDisplayInterstitial>(core_, adUnitId);
}

std::vector<SandboxDisplayAdNetwork::Request> SandboxDisplayAdNetwork::requests() const {
    std::lock_guard lock(core_->mutex);
    return core_->requests;
}

bool SandboxDisplayAdNetwork::TapBanner() {
    std::shared_ptr<SandboxBanner> banner;
    {
        std::lock_guard lock(core_->mutex);
        // The shared pointer keeps the banner alive through the tap, and the lock ends first
        // because Tap locks the same mutex.
        banner = core_->liveBanner.lock();
    }
    return banner && banner->Tap();
}

}  // namespace plugins

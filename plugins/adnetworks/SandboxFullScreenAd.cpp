/*
 * Runs the lock-guarded state machine behind a full-screen test ad. StartLoad queues FinishLoad on
 * the timeline, StartShow opens the ad and queues its timeout, and End is reached from that
 * timeout or from the screen's callback. Under mutex_ the first End moves Showing to Used, so a
 * later one does nothing. The virtual events are called after the lock is released, because a
 * handler may call back into the ad.
 */
#include "plugins/adnetworks/SandboxFullScreenAd.h"

namespace plugins {

SandboxFullScreenAd::SandboxFullScreenAd(std::weak_ptr<SandboxTimeline> timeline, std::shared_ptr<SandboxScreen> screen)
    : timeline_(std::move(timeline)), screen_(std::move(screen)) {}

void SandboxFullScreenAd::StartLoad(const SandboxFormat& settings, bool fills, bool rewardValidated) {
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        if (gone_ || state_ == State::Showing || state_ == State::Used) return;
        state_ = State::Loading;
        // A second load makes this 2, so the first one's FinishLoad, still carrying 1, returns
        // without touching the state.
        generation = ++generation_;
        showSeconds_ = settings.showSeconds;
        skipAfterSeconds_ = settings.skipAfterSeconds;
        rewardValidated_ = rewardValidated;
    }
    After(settings.loadSeconds,
          [self = Self(), generation, fills, settings] { self->FinishLoad(generation, fills, settings.failMessage); });
}

bool SandboxFullScreenAd::Loaded() const {
    std::lock_guard lock(mutex_);
    return !gone_ && state_ == State::Loaded;
}

bool SandboxFullScreenAd::StartShow(ShownTestAd ad) {
    double showFor;
    {
        std::lock_guard lock(mutex_);
        if (gone_ || state_ != State::Loaded) return false;
        state_ = State::Showing;
        showFor = showSeconds_;
        ad.showSeconds = showSeconds_;
        ad.skipAfterSeconds = skipAfterSeconds_;
        if (auto t = timeline_.lock()) ad.openedAt = t->now();
        // Weak, because the screen holds this callback while the ad holds the screen; a strong
        // pointer would close a cycle.
        std::weak_ptr<SandboxFullScreenAd> weak = Self();
        shownId_ = screen_->Open(std::move(ad), [weak](SandboxEnding how) {
            if (auto self = weak.lock()) self->End(how);
        });
    }
    After(0, [self = Self()] {
        if (self->Live()) self->Opened();
    });
    After(showFor, [self = Self()] { self->End(SandboxEnding::TimedOut); });
    return true;
}

void SandboxFullScreenAd::Discard() {
    std::lock_guard lock(mutex_);
    // An End still queued after this finds Showing, moves it to Used and stops at gone_ without
    // calling Ended.
    gone_ = true;
    if (state_ == State::Showing) screen_->Remove(shownId_);
}

bool SandboxFullScreenAd::Live() const {
    std::lock_guard lock(mutex_);
    return !gone_;
}

void SandboxFullScreenAd::After(double delay, SandboxTimeline::Task task) {
    if (auto t = timeline_.lock()) t->After(delay, std::move(task));
}

void SandboxFullScreenAd::FinishLoad(uint64_t generation, bool fills, const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        if (gone_ || generation != generation_ || state_ != State::Loading) return;
        state_ = fills ? State::Loaded : State::Failed;
    }
    if (fills)
        Filled();
    else
        FailedToFill(message);
}

void SandboxFullScreenAd::End(SandboxEnding how) {
    bool rewardValidated;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Showing) return;
        state_ = State::Used;
        screen_->Remove(shownId_);
        if (gone_) return;
        rewardValidated = rewardValidated_;
    }
    Ended(how, rewardValidated);
}

}  // namespace plugins

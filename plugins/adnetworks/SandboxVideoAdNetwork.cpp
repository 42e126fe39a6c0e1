/*
 * Plays the part of a video ad client using timed tasks instead of a real service. Initialize
 * starts one fetch per placement, a successful fetch marks the placement ready, and Show uses that
 * readiness up and opens the ad on the sandbox screen. The timeline and the screen can both end a
 * shown ad; either way control reaches Core::End, which reports the result and starts the next
 * fetch. The state sits in a shared Core under one mutex, which is released before a result
 * callback runs.
 */
#include "plugins/adnetworks/SandboxVideoAdNetwork.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <random>

#include "plugins/adnetworks/SandboxScreen.h"
#include "plugins/adnetworks/SandboxTimeline.h"

namespace plugins {

namespace {
// A placement whose fetch failed tries again after this long at the least, so a client that never
// fills does not spin.
constexpr double kMinRetrySeconds = 1.0;
}  // namespace

// Held by shared_ptr so that scheduled tasks can outlive the network object. The mutex guards what
// changes after construction; `timeline` and `screen` are set once by the constructor.
struct SandboxVideoAdNetwork::Core : std::enable_shared_from_this<Core> {
    mutable std::mutex mutex;
    std::weak_ptr<SandboxTimeline> timeline;
    std::shared_ptr<SandboxScreen> screen;
    SandboxVideo settings;
    std::mt19937 rng{1};
    bool initialized = false;
    std::string gameId;
    std::map<std::string, bool> ready;  // known placements
    // Number of the latest fetch per placement; a completion carrying an older number is ignored.
    std::map<std::string, uint64_t> fetchGeneration;
    std::vector<std::string> shows;

    void After(double delay, SandboxTimeline::Task task) {
        // Once the timeline is gone the task is simply dropped. Calling this under `mutex` only
        // queues the task, so a task that locks `mutex` itself does not run inside the call.
        if (auto t = timeline.lock()) t->After(delay, std::move(task));
    }
    // Under mutex.
    std::string Resolve(const std::string& placement) const {
        return placement.empty() ? settings.defaultPlacement : placement;
    }
    // Under mutex.
    void Fetch(const std::string& placement, double delay) {
        // The outcome is drawn when the fetch is scheduled, not when it completes, so the random
        // sequence follows the order of requests.
        const bool fills = SandboxFills(rng, settings.fillRate);
        const uint64_t generation = ++fetchGeneration[placement];
        // With loadSeconds 0.2 a failed fetch is repeated after 1 second, with loadSeconds 3 after
        // 3 seconds. Each retry draws its outcome anew.
        const double retry = std::max(settings.loadSeconds, kMinRetrySeconds);
        After(delay, [self = shared_from_this(), placement, generation, fills, retry] {
            std::lock_guard lock(self->mutex);
            if (self->fetchGeneration[placement] != generation) return;
            if (fills)
                self->ready[placement] = true;
            else
                self->Fetch(placement, retry);
        });
    }
    // `ended` is shared by the closures that can end the same showing, and the first to arrive
    // wins. With showSeconds 5, a close at 2 seconds reports Skipped, and the timed task at 5
    // seconds finds the flag set and does nothing.
    void End(const std::string& placement, uint64_t shownId, const ShowOptions& options, SandboxEnding how,
             std::shared_ptr<bool> ended) {
        ShowResult result;
        bool twice;
        {
            std::lock_guard lock(mutex);
            if (*ended) return;
            *ended = true;
            screen->Remove(shownId);
            result = how == SandboxEnding::TimedOut ? settings.result
                     : how == SandboxEnding::Closed ? ShowResult::Skipped
                                                    : ShowResult::Failed;
            twice = settings.repeatResult;
            Fetch(placement, settings.loadSeconds);
        }
        // The mutex is free from here on, so the callback may call Show or IsReady; under the lock
        // that would deadlock. The next fetch has already been scheduled.
        if (!options.resultCallback) return;
        options.resultCallback(result);
        if (twice) options.resultCallback(result);
    }
};

SandboxVideoAdNetwork::SandboxVideoAdNetwork(std::weak_ptr<SandboxTimeline> timeline,
                                             std::shared_ptr<SandboxScreen> screen)
    : core_(std::make_shared<Core>()) {
    core_->timeline = std::move(timeline);
    core_->screen = std::move(screen);
}

SandboxVideoAdNetwork::~SandboxVideoAdNetwork() = default;

void SandboxVideoAdNetwork::Configure(const SandboxVideo& settings, uint32_t seed) {
    std::lock_guard lock(core_->mutex);
    core_->settings = settings;
    // Restarts the sequence, so configuring again with the same seed repeats its draws. Fetches
    // already scheduled keep the outcome drawn for them.
    core_->rng.seed(seed ^ 0x85EBCA6Bu);
}

bool SandboxVideoAdNetwork::IsSupported() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings.supported;
}

bool SandboxVideoAdNetwork::IsInitialized() const {
    std::lock_guard lock(core_->mutex);
    return core_->initialized;
}

void SandboxVideoAdNetwork::Initialize(const std::string& gameId, bool) {
    std::lock_guard lock(core_->mutex);
    // A repeated call changes nothing, and an unsupported client stays uninitialised, so its shows
    // fail.
    if (core_->initialized || !core_->settings.supported) return;
    core_->initialized = true;
    core_->gameId = gameId;
    for (const std::string& p : core_->settings.placements) {
        // The entry makes the placement known before its video is in. A name listed twice is
        // fetched twice, but only the later fetch counts.
        core_->ready[p] = false;
        core_->Fetch(p, core_->settings.loadSeconds);
    }
}

bool SandboxVideoAdNetwork::IsReady(const std::string& placementId) const {
    std::lock_guard lock(core_->mutex);
    if (!core_->initialized) return false;
    auto it = core_->ready.find(core_->Resolve(placementId));
    return it != core_->ready.end() && it->second;
}

void SandboxVideoAdNetwork::Show(const std::string& placementId, ShowOptions options) {
    std::unique_lock lock(core_->mutex);
    core_->shows.push_back(placementId);
    const std::string placement = core_->Resolve(placementId);
    auto it = core_->ready.find(placement);
    if (!core_->initialized || it == core_->ready.end() || !it->second) {
        lock.unlock();
        // Even an immediate failure goes through the timeline, so the callback is not run inside
        // Show on the caller's thread.
        if (options.resultCallback) core_->After(0, [cb = options.resultCallback] { cb(ShowResult::Failed); });
        return;
    }
    // One fetch pays for one showing: another Show of this placement fails until End has started a
    // new fetch and it has filled.
    it->second = false;
    auto ended = std::make_shared<bool>(false);
    // Shared because the id is known only after Open returns, when the closure passed to it
    // already exists.
    auto shownId = std::make_shared<uint64_t>(0);
    // Core owns the screen, so a strong pointer in the closure given to the screen could form an
    // ownership cycle.
    std::weak_ptr<Core> weak = core_;
    ShownTestAd shown{0, "video", "video", placement};
    shown.showSeconds = core_->settings.showSeconds;
    shown.skipAfterSeconds = core_->settings.skipAfterSeconds;
    if (auto t = core_->timeline.lock()) shown.openedAt = t->now();
    *shownId = core_->screen->Open(std::move(shown),
                                   [weak, placement, shownId, options, ended](SandboxEnding how) {
                                       if (auto core = weak.lock()) core->End(placement, *shownId, options, how, ended);
                                   });
    const double showFor = core_->settings.showSeconds;
    lock.unlock();
    // This task holds Core strongly, so the showing can still end and report after the network
    // object is destroyed.
    core_->After(showFor, [core = core_, placement, shownId, options, ended] {
        core->End(placement, *shownId, options, SandboxEnding::TimedOut, ended);
    });
}

std::string SandboxVideoAdNetwork::gameId() const {
    std::lock_guard lock(core_->mutex);
    return core_->gameId;
}

std::vector<std::string> SandboxVideoAdNetwork::shows() const {
    std::lock_guard lock(core_->mutex);
    return core_->shows;
}

}  // namespace plugins

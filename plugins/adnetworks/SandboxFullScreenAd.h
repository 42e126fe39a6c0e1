#pragma once
// The life of one sandbox full-screen ad, whichever network serves it: loads once (a newer load
// replaces an older one still on its way), shows once on the sandbox screen for its show time
// or until the player or the system ends it, then is used up. The network's ad class derives from
// this beside its own interface and turns each step into its own events, which are raised
// outside the lock, on the sandbox delivery thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plugins/adnetworks/SandboxScreen.h"
#include "plugins/adnetworks/SandboxSettings.h"
#include "plugins/adnetworks/SandboxTimeline.h"

namespace plugins {

class SandboxFullScreenAd {
public:
    SandboxFullScreenAd(std::weak_ptr<SandboxTimeline> timeline, std::shared_ptr<SandboxScreen> screen);
    virtual ~SandboxFullScreenAd() = default;
    SandboxFullScreenAd(const SandboxFullScreenAd&) = delete;
    SandboxFullScreenAd& operator=(const SandboxFullScreenAd&) = delete;

protected:
    // Starts a load the network has already drawn: `fills` and, for a rewarded ad, whether the
    // server will confirm the reward. Ignored once the ad is gone, showing or used.
    void StartLoad(const SandboxFormat& settings, bool fills, bool rewardValidated = true);
    bool Loaded() const;
    // Puts the loaded ad on the screen; false when it has not loaded, was shown or is gone.
    bool StartShow(ShownTestAd ad);
    // The ad is gone: it calls back no more and leaves the screen if it is up.
    void Discard();
    bool Live() const;

    // The ad itself, keeping it alive while its work is queued on the delivery thread.
    virtual std::shared_ptr<SandboxFullScreenAd> Self() = 0;
    virtual void Filled() = 0;
    virtual void FailedToFill(const std::string& message) = 0;
    // The ad is on the screen (only while live).
    virtual void Opened() = 0;
    // The ad went off the screen and is used; not called once it is gone.
    virtual void Ended(SandboxEnding how, bool rewardValidated) = 0;

private:
    enum class State { Created, Loading, Loaded, Failed, Showing, Used };

    void After(double delay, SandboxTimeline::Task task);
    void FinishLoad(uint64_t generation, bool fills, const std::string& message);
    void End(SandboxEnding how);

    std::weak_ptr<SandboxTimeline> timeline_;
    std::shared_ptr<SandboxScreen> screen_;
    mutable std::mutex mutex_;
    State state_ = State::Created;
    uint64_t generation_ = 0;
    uint64_t shownId_ = 0;
    double showSeconds_ = 0;
    double skipAfterSeconds_ = 0;
    bool rewardValidated_ = true;
    bool gone_ = false;
};

}  // namespace plugins

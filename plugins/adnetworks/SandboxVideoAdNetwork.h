#pragma once
// The video network as this build ships it: a local test-mode client. Initialising it starts
// fetching a video for every configured placement (each fetch takes the load time and fills at
// the fill rate; a failed fetch is tried again); a placement is ready once its video is in. A shown
// video stays up for its show time and then ends as configured (the player closing it early
// skips it; losing its screen fails it), after which the placement fetches its next video. Results
// come from the sandbox delivery thread.
#include <memory>
#include <string>
#include <vector>

#include "plugins/adnetworks/SandboxSettings.h"
#include "plugins/adnetworks/VideoAdNetwork.h"

namespace plugins {

class SandboxScreen;
class SandboxTimeline;

class SandboxVideoAdNetwork : public VideoAdNetwork {
public:
    SandboxVideoAdNetwork(std::weak_ptr<SandboxTimeline> timeline, std::shared_ptr<SandboxScreen> screen);
    ~SandboxVideoAdNetwork() override;

    void Configure(const SandboxVideo& settings, uint32_t seed);

    bool IsSupported() const override;
    bool IsInitialized() const override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId = "") const override;
    void Show(const std::string& placementId = "", ShowOptions options = {}) override;

    std::string gameId() const;
    // Every show asked for, by placement name as given ("" for the default).
    std::vector<std::string> shows() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace plugins

#pragma once
// The client of the video network: skippable and rewarded videos by placement (an empty
// placement name stands for the default placement). Videos are fetched in the background once the
// client is initialised; IsReady tells whether one can be shown now. A show with a result
// callback reports how the video ended, on the client's own delivery thread.
#include <functional>
#include <string>

namespace plugins {

enum class ShowResult { Failed, Skipped, Finished };

const char* ShowResultName(ShowResult r);

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class VideoAdNetwork {
public:
    virtual ~VideoAdNetwork() = default;

    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId = "") const = 0;
    virtual void Show(const std::string& placementId = "", ShowOptions options = {}) = 0;
};

}  // namespace plugins

#pragma once
// How the sandbox networks behave: per ad format, how long a load takes, how often it fills (the
// rest fail with failMessage) and how long a shown ad stays up before it closes by itself; for the
// video network also how a shown video ends. Draws come from one seeded generator per network, in
// the order of the loads, so a run with the same seed and the same requests behaves the same.
//
// ReadSandboxSettings reads the JSON form (every member optional; see assets/ads.json):
//   { "seed": 7,
//     "banner": { "loadSeconds": 1, "fillRate": 1, "failMessage": "No fill", "showSeconds": 5,
//                 "skipAfterSeconds": 2 },
//     "interstitial": {...}, "placementInterstitial": {...}, "rewardedVideo": {...}, "native": {...},
//     "rewardValidated": true,
//     "video": { "supported": true, "defaultPlacement": "video", "placements": ["video", "rewardedVideo"],
//                "result": "Finished", "repeatResult": false, ...format members... } }
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/DataReader.h"
#include "plugins/adnetworks/VideoAdNetwork.h"

namespace plugins {

struct SandboxFormat {
    double loadSeconds = 1.0;
    double fillRate = 1.0;  // 0..1
    std::string failMessage = "No fill";
    double showSeconds = 5.0;
    // A shown video offers its skip control this long after it opened.
    double skipAfterSeconds = 2.0;
};

struct SandboxVideo : SandboxFormat {
    // A longer list is a broken settings file; it is refused.
    static constexpr size_t kMaxPlacements = 256;
    bool supported = true;
    std::string defaultPlacement = "video";
    std::vector<std::string> placements{"video", "rewardedVideo"};
    ShowResult result = ShowResult::Finished;
    // Reports every result twice, as a faulty client might; the game must still pay only once.
    bool repeatResult = false;
};

struct SandboxSettings {
    uint32_t seed = 1;
    SandboxFormat banner;
    SandboxFormat interstitial;
    SandboxFormat placementInterstitial;
    SandboxFormat rewardedVideo;
    SandboxFormat native;
    bool rewardValidated = true;
    SandboxVideo video;
};

// Fills `out` from the object `r` reads; the first bad value throws engine::data::BadValue and
// leaves `out` as it was.
void ReadSandboxSettings(const engine::data::Reader& r, SandboxSettings& out);

// One draw of the generator: true with probability `rate` (0 never, 1 always).
bool SandboxFills(std::mt19937& rng, double rate);

}  // namespace plugins

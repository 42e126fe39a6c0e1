#pragma once
// What the sandbox networks have on the screen: the full-screen test ads now showing (the last
// opened on top) and the banner. The windowed runtime draws a full-screen panel marked as a test
// ad for the top one, with a close control that calls CloseTop, and the banner strip when visible.
// Tests read it as well. Safe from any thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plugins/adnetworks/AdSize.h"

namespace plugins {

// How a full-screen sandbox ad goes away.
enum class SandboxEnding {
    TimedOut,      // its show time ran out: the player watched it to the end and closed it
    Closed,        // the player pressed the close control early
    ActivityLost,  // its screen went without being closed (the system took it)
};

struct ShownTestAd {
    uint64_t id = 0;
    std::string network;  // "display", "placement" or "video"
    std::string format;   // "interstitial", "rewardedVideo", "video"
    std::string unit;     // ad unit, placement id or video placement
    double openedAt = 0;  // on the sandbox clock (the engine's real time)
    double showSeconds = 0;
    double skipAfterSeconds = 0;

    // A video (counts down, skippable after a while) rather than a still interstitial.
    bool isVideo() const { return network == "video" || format == "rewardedVideo"; }
    bool isRewarded() const { return format == "rewardedVideo" || unit == "rewardedVideo"; }
};

struct TestBanner {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool visible = false;
};

class SandboxScreen {
public:
    using Ender = std::function<void(SandboxEnding)>;

    // `end` runs (once) on the delivery thread when the ad goes; it calls Remove.
    uint64_t Open(ShownTestAd ad, Ender end);
    void Remove(uint64_t id);
    std::vector<ShownTestAd> shown() const;
    std::optional<ShownTestAd> top() const;
    // Every full-screen ad opened since the start, in order.
    std::vector<ShownTestAd> history() const;

    // The player's close control, or the system taking the ad's screen away; false when nothing
    // is shown. The ending is delivered at the next advance of the clock.
    bool CloseTop();
    bool LoseTopActivity();

    void SetBanner(std::optional<TestBanner> banner);
    std::optional<TestBanner> banner() const;

    // Set by the owner: hands an ending to the delivery thread.
    void set_dispatcher(std::function<void(Ender, SandboxEnding)> dispatch);

private:
    bool EndTop(SandboxEnding how);

    mutable std::mutex mutex_;
    struct Entry {
        ShownTestAd ad;
        Ender end;
    };
    std::vector<Entry> shown_;
    std::vector<ShownTestAd> history_;
    std::optional<TestBanner> banner_;
    uint64_t nextId_ = 1;
    std::function<void(Ender, SandboxEnding)> dispatch_;
};

}  // namespace plugins

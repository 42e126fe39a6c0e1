/*
 * Turns the JSON settings of the sandbox networks into a SandboxSettings and decides by seeded
 * draws whether a load fills. Values are read into a copy, which replaces the caller's settings
 * only after the last one has been accepted. The video entry is read twice: first for the members
 * it shares with the other formats, then for its own.
 */
#include "plugins/adnetworks/SandboxSettings.h"

#include <utility>

namespace plugins {

namespace {

using engine::data::Reader;

// A day is far longer than any ad; larger values are typing mistakes.
constexpr double kMaxSeconds = 86400;

void ReadFormat(const Reader& parent, const char* key, SandboxFormat& out) {
    if (!parent.Has(key)) return;
    Reader f = parent.Object(key);
    // The video-only names are listed too, because the video entry passes through here before its
    // own members are read and would otherwise be refused.
    f.AllowOnly({"loadSeconds", "fillRate", "failMessage", "showSeconds", "skipAfterSeconds", "supported",
                 "defaultPlacement", "placements", "result", "repeatResult"});
    // The value already in `out` is the default, so an absent member keeps it.
    out.loadSeconds = f.Number("loadSeconds", out.loadSeconds, 0, kMaxSeconds);
    out.fillRate = f.Number("fillRate", out.fillRate, 0, 1);
    out.failMessage = f.Text("failMessage", out.failMessage);
    out.showSeconds = f.Number("showSeconds", out.showSeconds, 0, kMaxSeconds);
    out.skipAfterSeconds = f.Number("skipAfterSeconds", out.skipAfterSeconds, 0, kMaxSeconds);
}

}  // namespace

void ReadSandboxSettings(const Reader& r, SandboxSettings& out) {
    SandboxSettings read = out;
    r.AllowOnly({"seed", "banner", "interstitial", "placementInterstitial", "rewardedVideo", "native",
                 "rewardValidated", "video"});
    read.seed = static_cast<uint32_t>(r.Integer("seed", read.seed, 0, 0xFFFFFFFFll));
    ReadFormat(r, "banner", read.banner);
    ReadFormat(r, "interstitial", read.interstitial);
    ReadFormat(r, "placementInterstitial", read.placementInterstitial);
    ReadFormat(r, "rewardedVideo", read.rewardedVideo);
    ReadFormat(r, "native", read.native);
    read.rewardValidated = r.Bool("rewardValidated", read.rewardValidated);
    ReadFormat(r, "video", read.video);
    if (r.Has("video")) {
        Reader v = r.Object("video");
        read.video.supported = v.Bool("supported", read.video.supported);
        read.video.defaultPlacement = v.Text("defaultPlacement", read.video.defaultPlacement);
        read.video.repeatResult = v.Bool("repeatResult", read.video.repeatResult);
        // A given list replaces the old one as a whole; it is not merged with it.
        if (v.Has("placements")) read.video.placements = v.TextList("placements", SandboxVideo::kMaxPlacements);
        read.video.result = v.Choice(
            "result", read.video.result,
            {{"Finished", ShowResult::Finished}, {"Skipped", ShowResult::Skipped}, {"Failed", ShowResult::Failed}});
    }
    out = std::move(read);
}

bool SandboxFills(std::mt19937& rng, double rate) {
    // Certain outcomes take no number from the generator, so they do not shift the draws of later
    // loads.
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // 24 bits of the draw, so the result does not depend on the library's distributions.
    const double u = static_cast<double>(rng() >> 8) / static_cast<double>(1u << 24);
    // u lies in [0, 1). At rate 0.25 a shifted draw of 4194303 fills, while 4194304 gives exactly
    // 0.25 and does not.
    return u < rate;
}

}  // namespace plugins

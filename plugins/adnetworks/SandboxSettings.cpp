#include "plugins/adnetworks/SandboxSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace plugins {

namespace {

using json = nlohmann::json;

void ReadNumber(const json& j, const char* key, double& out, double min, double max, const std::string& where,
                std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
        errors.push_back(where + "." + key + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max));
        return;
    }
    out = v.get<double>();
}

void ReadBool(const json& j, const char* key, bool& out, const std::string& where, std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_boolean()) {
        errors.push_back(where + "." + key + " must be true or false");
        return;
    }
    out = j.at(key).get<bool>();
}

void ReadString(const json& j, const char* key, std::string& out, const std::string& where,
                std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_string()) {
        errors.push_back(where + "." + key + " must be a text");
        return;
    }
    out = j.at(key).get<std::string>();
}

// A day is far longer than any ad; larger values are typing mistakes.
constexpr double kMaxSeconds = 86400;

void ReadFormat(const json& j, const char* key, SandboxFormat& out, std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    const json& f = j.at(key);
    const std::string where = std::string("sandbox.") + key;
    if (!f.is_object()) {
        errors.push_back(where + " must be an object");
        return;
    }
    ReadNumber(f, "loadSeconds", out.loadSeconds, 0, kMaxSeconds, where, errors);
    ReadNumber(f, "fillRate", out.fillRate, 0, 1, where, errors);
    ReadString(f, "failMessage", out.failMessage, where, errors);
    ReadNumber(f, "showSeconds", out.showSeconds, 0, kMaxSeconds, where, errors);
    ReadNumber(f, "skipAfterSeconds", out.skipAfterSeconds, 0, kMaxSeconds, where, errors);
}

}  // namespace

bool ReadSandboxSettings(const json& j, SandboxSettings& out, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    if (!j.is_object()) {
        errors.push_back("sandbox must be an object");
        return false;
    }
    if (j.contains("seed")) {
        const json& s = j.at("seed");
        if (!s.is_number_integer() || s.get<long long>() < 0 || s.get<long long>() > 0xFFFFFFFFll)
            errors.push_back("sandbox.seed must be a whole number from 0 to 4294967295");
        else
            out.seed = static_cast<uint32_t>(s.get<long long>());
    }
    ReadFormat(j, "banner", out.banner, errors);
    ReadFormat(j, "interstitial", out.interstitial, errors);
    ReadFormat(j, "placementInterstitial", out.placementInterstitial, errors);
    ReadFormat(j, "rewardedVideo", out.rewardedVideo, errors);
    ReadFormat(j, "native", out.native, errors);
    ReadBool(j, "rewardValidated", out.rewardValidated, "sandbox", errors);
    ReadFormat(j, "video", out.video, errors);
    if (j.contains("video") && j.at("video").is_object()) {
        const json& v = j.at("video");
        ReadBool(v, "supported", out.video.supported, "sandbox.video", errors);
        ReadString(v, "defaultPlacement", out.video.defaultPlacement, "sandbox.video", errors);
        ReadBool(v, "repeatResult", out.video.repeatResult, "sandbox.video", errors);
        if (v.contains("placements")) {
            const json& p = v.at("placements");
            bool ok = p.is_array();
            if (ok && p.size() > SandboxVideo::kMaxPlacements) {
                errors.push_back("sandbox.video.placements lists " + std::to_string(p.size()) +
                                 " placements, more than " + std::to_string(SandboxVideo::kMaxPlacements));
            } else {
                if (ok)
                    for (const json& e : p) ok = ok && e.is_string() && !e.get<std::string>().empty();
                if (!ok)
                    errors.push_back("sandbox.video.placements must be a list of placement names");
                else
                    out.video.placements = p.get<std::vector<std::string>>();
            }
        }
        if (v.contains("result")) {
            const json& r = v.at("result");
            std::string name = r.is_string() ? r.get<std::string>() : "";
            if (name == "Finished")
                out.video.result = ShowResult::Finished;
            else if (name == "Skipped")
                out.video.result = ShowResult::Skipped;
            else if (name == "Failed")
                out.video.result = ShowResult::Failed;
            else
                errors.push_back("sandbox.video.result must be \"Finished\", \"Skipped\" or \"Failed\"");
        }
    }
    return errors.size() == before;
}

bool SandboxFills(std::mt19937& rng, double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // 24 bits of the draw, so the result does not depend on the library's distributions.
    const double u = static_cast<double>(rng() >> 8) / static_cast<double>(1u << 24);
    return u < rate;
}

}  // namespace plugins

#include "game/ads/AdSettings.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using json = nlohmann::json;

void CheckMembers(const json& j, const std::string& where, std::initializer_list<const char*> known,
                  std::vector<std::string>& warnings) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = it.key() == "comment";
        for (const char* k : known) found = found || it.key() == k;
        if (!found) warnings.push_back(where + it.key() + ": unknown member, ignored");
    }
}

void ReadText(const json& j, const char* key, std::string& out, const std::string& where,
              std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_string()) {
        errors.push_back(where + key + ": must be a text");
        return;
    }
    out = j.at(key).get<std::string>();
}

void ReadFlag(const json& j, const char* key, bool& out, const std::string& where, std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_boolean()) {
        errors.push_back(where + key + ": must be true or false");
        return;
    }
    out = j.at(key).get<bool>();
}

bool ReadNetwork(const json& v, AdNetwork& out, const std::string& where, std::vector<std::string>& errors) {
    if (!v.is_string()) {
        errors.push_back(where + ": must be a network name such as \"ADMOBINTERSTITIAL\"");
        return false;
    }
    auto n = AdNetworkFromName(v.get<std::string>());
    if (!n) {
        errors.push_back(where + ": unknown network \"" + v.get<std::string>() + "\"");
        return false;
    }
    out = *n;
    return true;
}

void ReadSequences(const json& j, AdSettings& out, std::vector<std::string>& errors,
                   std::vector<std::string>& warnings) {
    if (!j.is_array()) {
        errors.push_back("sequences: must be a list");
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const json& s = j[i];
        const std::string where = "sequences[" + std::to_string(i) + "].";
        if (!s.is_object()) {
            errors.push_back("sequences[" + std::to_string(i) + "]: must be an object");
            continue;
        }
        CheckMembers(s, where, {"id", "adSequence", "failOver", "skipFirst"}, warnings);
        if (s.contains("id") &&
            (!s.at("id").is_number_integer() || s.at("id").get<long long>() != static_cast<long long>(i)))
            errors.push_back(where + "id: must be " + std::to_string(i) + ", the entry's position");
        AdSequence seq;
        if (!s.contains("adSequence") || !s.at("adSequence").is_array()) {
            errors.push_back(where + "adSequence: must be a list of network names");
        } else {
            const json& rotation = s.at("adSequence");
            for (size_t k = 0; k < rotation.size(); ++k) {
                AdNetwork n;
                if (ReadNetwork(rotation[k], n, where + "adSequence[" + std::to_string(k) + "]", errors))
                    seq.adSequence.push_back(n);
            }
        }
        if (s.contains("failOver")) ReadNetwork(s.at("failOver"), seq.failOver, where + "failOver", errors);
        ReadFlag(s, "skipFirst", seq.skipFirst, where, errors);
        out.sequences.push_back(std::move(seq));
    }
}

void ReadBanner(const json& j, AdSettings& out, std::vector<std::string>& errors, std::vector<std::string>& warnings) {
    if (!j.is_object()) {
        errors.push_back("banner: must be an object");
        return;
    }
    CheckMembers(j, "banner.", {"enabled", "size", "position"}, warnings);
    ReadFlag(j, "enabled", out.banner, "banner.", errors);
    if (j.contains("size")) {
        const json& v = j.at("size");
        auto size = v.is_string() ? BannerSizeFromName(v.get<std::string>()) : std::nullopt;
        if (!size)
            errors.push_back(
                "banner.size: must be one of \"Banner\", \"MediumRectangle\", \"IABBanner\", "
                "\"Leaderboard\", \"SmartBanner\"");
        else
            out.bannerSize = *size;
    }
    if (j.contains("position")) {
        const json& v = j.at("position");
        bool found = false;
        for (auto p : {plugins::AdPosition::Top, plugins::AdPosition::Bottom, plugins::AdPosition::TopLeft,
                       plugins::AdPosition::TopRight, plugins::AdPosition::BottomLeft, plugins::AdPosition::BottomRight,
                       plugins::AdPosition::Center})
            if (v.is_string() && v.get<std::string>() == plugins::AdPositionName(p)) {
                out.bannerPosition = p;
                found = true;
            }
        if (!found)
            errors.push_back(
                "banner.position: must be one of \"Top\", \"Bottom\", \"TopLeft\", \"TopRight\", "
                "\"BottomLeft\", \"BottomRight\", \"Center\"");
    }
}

void ReadAccounts(const json& j, AdSettings& out, std::vector<std::string>& errors,
                  std::vector<std::string>& warnings) {
    if (!j.is_object()) {
        errors.push_back("accounts: must be an object");
        return;
    }
    struct Field {
        const char* name;
        std::string AdSettings::*member;
    };
    const Field fields[] = {
        {"aSAdmobBannerID", &AdSettings::aSAdmobBannerID},
        {"aSAdmobInterstitialID", &AdSettings::aSAdmobInterstitialID},
        {"aSChartboostID", &AdSettings::aSChartboostID},
        {"aSChartboostSignature", &AdSettings::aSChartboostSignature},
        {"aSVideoAdsID", &AdSettings::aSVideoAdsID},
        {"FbBannerID", &AdSettings::FbBannerID},
        {"FbInterstitialID", &AdSettings::FbInterstitialID},
        {"FbNativeID", &AdSettings::FbNativeID},
        {"FbNativeBannerID", &AdSettings::FbNativeBannerID},
        {"FbRewardedID", &AdSettings::FbRewardedID},
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = it.key() == "comment";
        for (const Field& f : fields) known = known || it.key() == f.name;
        if (!known) warnings.push_back("accounts." + it.key() + ": unknown member, ignored");
    }
    for (const Field& f : fields) ReadText(j, f.name, out.*f.member, "accounts.", errors);
}

}  // namespace

AdSettings AdSettings::WithoutAds() {
    AdSettings s;
    for (plugins::SandboxFormat* f :
         {&s.sandbox.banner, &s.sandbox.interstitial, &s.sandbox.placementInterstitial, &s.sandbox.rewardedVideo,
          &s.sandbox.native, static_cast<plugins::SandboxFormat*>(&s.sandbox.video)})
        f->fillRate = 0;
    s.sandbox.video.supported = false;
    return s;
}

bool AdSettings::Read(std::string_view text, AdSettings& out, std::vector<std::string>& errors,
                      std::vector<std::string>& warnings) {
    const size_t before = errors.size();
    AdSettings read;
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        errors.push_back("not valid JSON");
    } else if (!j.is_object()) {
        errors.push_back("must hold one JSON object");
    } else {
        CheckMembers(j, "",
                     {"sequences", "banner", "accounts", "isRewardedUsed", "videoRewardedPlacement", "crossPromotion",
                      "sandbox"},
                     warnings);
        if (!j.contains("sequences"))
            errors.push_back("sequences: missing");
        else
            ReadSequences(j.at("sequences"), read, errors, warnings);
        if (j.contains("banner")) ReadBanner(j.at("banner"), read, errors, warnings);
        if (j.contains("accounts")) ReadAccounts(j.at("accounts"), read, errors, warnings);
        ReadFlag(j, "isRewardedUsed", read.isRewardedUsed, "", errors);
        ReadText(j, "videoRewardedPlacement", read.videoRewardedPlacement, "", errors);
        if (j.contains("crossPromotion")) {
            const json& c = j.at("crossPromotion");
            if (!c.is_object()) {
                errors.push_back("crossPromotion: must be an object");
            } else {
                CheckMembers(c, "crossPromotion.", {"storePagePrefix"}, warnings);
                ReadText(c, "storePagePrefix", read.storePagePrefix, "crossPromotion.", errors);
            }
        }
        if (j.contains("sandbox")) plugins::ReadSandboxSettings(j.at("sandbox"), read.sandbox, errors);
    }
    if (errors.size() != before) {
        out = WithoutAds();
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace game

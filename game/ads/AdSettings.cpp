/*
 * Turns the settings text into an AdSettings, one helper per nested section. Each helper writes
 * into a scratch object and passes the present value as the default, so a member left out keeps
 * it. A bad value is thrown as BadValue and caught in Read, which then hands out WithoutAds()
 * instead of the partly filled object.
 */
#include "game/ads/AdSettings.h"

#include "engine/core/DataReader.h"

namespace game {

namespace {

using engine::data::BadValue;
using engine::data::Json;
using engine::data::Reader;

// Converts one list entry or failover to its value; path only serves the error text. "EMPTY" is in
// the name table and so is accepted here too.
AdNetwork ReadNetwork(const Json& v, const std::string& path) {
    if (!v.is_string()) throw BadValue(path + " must be a network name such as \"ADMOBINTERSTITIAL\"");
    auto n = AdNetworkFromName(v.get<std::string>());
    if (!n) throw BadValue(path + " names an unknown network \"" + v.get<std::string>() + "\"");
    return *n;
}

void ReadSequences(const Reader& r, AdSettings& out) {
    if (!r.At("sequences").is_array()) r.Fail("sequences", "must be a list");
    size_t index = 0;
    r.EachObject("sequences", [&](const Reader& s) {
        s.AllowOnly({"id", "adSequence", "failOver", "skipFirst"});
        // The position counts every entry, whether or not it carries an "id". The id is only a
        // check against misplaced entries: in the second entry position is 1, so "id": 1 passes
        // and "id": 2 is refused.
        const long long position = static_cast<long long>(index++);
        if (s.Has("id") && s.Integer("id", 0, 0, 1ll << 31) != position)
            s.Fail("id", "must be " + std::to_string(position) + ", the entry's position");
        AdSequence seq;
        if (!s.At("adSequence").is_array()) s.Fail("adSequence", "must be a list of network names");
        s.Each("adSequence",
               [&](const Json& v, const std::string& path) { seq.adSequence.push_back(ReadNetwork(v, path)); });
        // Without the member, the value set by AdSequence itself stays, as it does for skipFirst
        // below.
        if (s.Has("failOver")) seq.failOver = ReadNetwork(s.At("failOver"), s.Path("failOver"));
        seq.skipFirst = s.Bool("skipFirst", seq.skipFirst);
        out.sequences.push_back(std::move(seq));
    });
}

void ReadBanner(const Reader& b, AdSettings& out) {
    b.AllowOnly({"enabled", "size", "position"});
    out.banner = b.Bool("enabled", out.banner);
    // Maps the spelled names to enumerators; a new size needs a row here before the file can use
    // it.
    out.bannerSize = b.Choice("size", out.bannerSize,
                              {{"Banner", BannerSize::Banner},
                               {"MediumRectangle", BannerSize::MediumRectangle},
                               {"IABBanner", BannerSize::IABBanner},
                               {"Leaderboard", BannerSize::Leaderboard},
                               {"SmartBanner", BannerSize::SmartBanner}});
    using plugins::AdPosition;
    out.bannerPosition = b.Choice("position", out.bannerPosition,
                                  {{"Top", AdPosition::Top},
                                   {"Bottom", AdPosition::Bottom},
                                   {"TopLeft", AdPosition::TopLeft},
                                   {"TopRight", AdPosition::TopRight},
                                   {"BottomLeft", AdPosition::BottomLeft},
                                   {"BottomRight", AdPosition::BottomRight},
                                   {"Center", AdPosition::Center}});
}

void ReadAccounts(const Reader& a, AdSettings& out) {
    struct Field {
        const char* name;
        std::string AdSettings::*member;
    };
    // Pairs each JSON name with a pointer to the member it fills. Both loops below use the table,
    // so a new account identifier needs just one row to be recognised and read.
    static const Field fields[] = {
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
    for (auto it = a.json().begin(); it != a.json().end(); ++it) {
        // "comment" is let through without a warning. Any other name missing from the table is
        // reported, if a warning callback is set, and does not make the file unusable.
        bool known = it.key() == "comment";
        for (const Field& f : fields) known = known || it.key() == f.name;
        if (!known && a.warn()) a.warn()(a.Path(it.key().c_str()) + " is not a known member; ignored");
    }
    for (const Field& f : fields) out.*f.member = a.Text(f.name, out.*f.member);
}

}  // namespace

// Sets the fill rate of each listed format to zero and also marks video as unsupported. The
// remaining members keep their defaults, which include an empty sequence list and no banner.
AdSettings AdSettings::WithoutAds() {
    AdSettings s;
    // The cast gives the list a single pointer type; without it the element type could not be
    // deduced, as video has a type of its own.
    for (plugins::SandboxFormat* f :
         {&s.sandbox.banner, &s.sandbox.interstitial, &s.sandbox.placementInterstitial, &s.sandbox.rewardedVideo,
          &s.sandbox.native, static_cast<plugins::SandboxFormat*>(&s.sandbox.video)})
        f->fillRate = 0;
    s.sandbox.video.supported = false;
    return s;
}

bool AdSettings::Read(std::string_view text, AdSettings& out, std::vector<std::string>& errors,
                      std::vector<std::string>& warnings) {
    // Filled separately and moved to out only at the end, so a failure halfway never leaves a mix
    // of old and new values there.
    AdSettings read;
    try {
        const Json j = engine::data::Parse(text);
        Reader r(j, "", [&](const std::string& w) { warnings.push_back(w); });
        r.AllowOnly({"sequences", "banner", "accounts", "isRewardedUsed", "videoRewardedPlacement", "crossPromotion",
                     "nativeAds", "testButtons", "sandbox"});
        ReadSequences(r, read);
        if (r.Has("banner")) ReadBanner(r.Object("banner"), read);
        if (r.Has("accounts")) ReadAccounts(r.Object("accounts"), read);
        read.isRewardedUsed = r.Bool("isRewardedUsed", read.isRewardedUsed);
        read.videoRewardedPlacement = r.Text("videoRewardedPlacement", read.videoRewardedPlacement);
        if (r.Has("crossPromotion")) {
            Reader c = r.Object("crossPromotion");
            c.AllowOnly({"storePagePrefix"});
            read.storePagePrefix = c.Text("storePagePrefix", read.storePagePrefix);
        }
        if (r.Has("nativeAds")) {
            Reader n = r.Object("nativeAds");
            // The keys are scene names and therefore free, so AllowOnly cannot check them; the
            // values are checked instead. Choice maps each permitted panel name to itself, so {
            // "MainMenu": "NativeBannerAdScene" } is stored unchanged. "comment" is skipped and
            // cannot serve as a scene name.
            for (auto it = n.json().begin(); it != n.json().end(); ++it) {
                if (it.key() == "comment") continue;
                read.nativeAds[it.key()] = n.Choice<std::string>(
                    it.key().c_str(), "", {{"NativeAdScene", "NativeAdScene"}, {"NativeBannerAdScene", "NativeBannerAdScene"}});
            }
        }
        read.testButtons = r.Bool("testButtons", read.testButtons);
        if (r.Has("sandbox")) plugins::ReadSandboxSettings(r.Object("sandbox"), read.sandbox);
    } catch (const BadValue& e) {
        // The first bad value ends the reading, so a failed call adds one error; warnings gathered
        // before it stay in the list.
        errors.push_back(e.what());
        out = WithoutAds();
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace game

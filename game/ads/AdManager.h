#pragma once
// The one component through which the game shows ads. It lives on an object of the first scene
// that survives every later load; callers reach it through Instance() (which never creates one)
// and ask for a numbered sequence with ShowSequence(id). Each sequence walks its rotation of
// networks, one entry per request, and tries its failover network once when the entry cannot show.
// The manager also owns the banner and pays for a finished rewarded video of the video network:
// 1000 coins, saved at once, then CoinBalanceChanged is sent so the screens showing coins refresh.
// No ad result goes back to the scene that asked.
//
// Network clients call back on their own threads; every callback is handed to the engine's main
// thread and dropped if the manager is gone by then. A rewarded video's result is taken once per
// show, so a client that reports twice still pays once; the balance stops at the 32-bit limit.
// A copy placed in a later scene destroys its object in Awake and stays out of the way until it
// is gone (it neither starts nor becomes the instance).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/ads/AdMob.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/AdSequence.h"
#include "game/ads/BannerSize.h"
#include "plugins/adnetworks/AdSize.h"
#include "plugins/adnetworks/FullScreenPlacementAd.h"
#include "plugins/adnetworks/PlacementAd.h"
#include "plugins/adnetworks/RewardedPlacementAd.h"
#include "plugins/adnetworks/VideoAdNetwork.h"

namespace game {

class AdManager : public engine::Behaviour {
    ENGINE_TYPE(AdManager)
    ENGINE_OPERATIONS(AdManager, ShowSequence, ShowDefaultFailover, ShowBanner, HideBanner, initializeAdmobBanner,
                      LoadFbRewardedVideo, LoadFbInterstitial)
public:
    AdManager();
    ~AdManager() override;

    // The live manager, found in the loaded scenes when none is recorded; null when there is none.
    static AdManager* Instance();

    // --- editor values ---
    std::vector<AdSequence> adSequences;  // index = sequence id
    bool admobBanner = false;
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    plugins::AdPosition admobBannerPosition = plugins::AdPosition::Top;
    std::string aSAdmobBannerID;
    std::string aSAdmobInterstitialID;
    std::string aSChartboostID;
    std::string aSChartboostSignature;
    std::string aSVideoAdsID;
    std::string FbBannerID;
    std::string FbInterstitialID;
    std::string FbNativeID;
    std::string FbNativeBannerID;
    std::string FbRewardedID;
    bool isRewardedUsed = false;
    // The video network's rewarded placement; empty for its default placement.
    std::string videoAdsRewardedPlacement = "rewardedVideo";

    static constexpr int kRewardCoins = 1000;
    static constexpr float kFbInterstitialFirstLoadDelay = 2.0f;
    static constexpr float kFbInterstitialReloadDelay = 5.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- public operations (also callable by name) ---
    void ShowSequence(int sequenceId);
    bool showAdNetwork(AdNetwork currNetwork);
    void ShowDefaultFailover(AdNetwork current);
    void ShowBanner();
    void HideBanner();
    void initializeAdmobBanner();
    void LoadFbRewardedVideo();

    // --- state, for tests ---
    int currentSequence() const { return currentSeqNum; }
    bool isInitialized() const { return initialized; }
    AdMob& admob() { return *adMob; }

protected:
    void OnAttached() override;

private:
    void initialize();
    void initAdNetwork(AdNetwork adNetwork);
    void ShowFailover(AdNetwork current, AdNetwork failOver);
    void AdCallbackhandler(plugins::ShowResult result);

    // --- adapters ---
    void initializeAdmobInterstitial();
    bool ShowAdmobInterstitial();
    void initializeVideoAds();
    bool ShowVideoAds();
    bool ShowVideoAdsRewardedVideo(const std::string& zone);
    void LoadFbInterstitial();
    bool ShowFbInterstitial();
    bool ShowFbRewardedVideo();
    void initializeChartboost();
    void cacheChartboost();

    // A client callback that runs `work` on the main thread, while this manager lives.
    template <class... Args, class Work>
    std::function<void(Args...)> OnMainThread(Work work);
    void Say(const std::string& text) const;

    int currentSeqNum = 0;
    bool initialized = false;
    std::shared_ptr<plugins::PlacementAd> adView;  // the placement network's banner: never created
    std::shared_ptr<plugins::FullScreenPlacementAd> interstitialAd;
    bool isLoaded = false;
    bool didClose = false;
    std::shared_ptr<plugins::RewardedPlacementAd> rewardedVideoAd;
    bool isLoadedRewarded = false;
    bool didCloseRewarded = false;
    std::string admobBannerID;
    std::string admobInterstitialID;
    std::string chartboostID;
    std::string chartboostSignature;
    std::string videoAdsID;
    std::string supersonicAppKey;  // never set or read
    bool initAdmobBanner = false;
    bool initAdmobInterstitial = false;
    [[maybe_unused]] bool initSuperSonic = false;  // never set or read
    static engine::Ref<AdManager> _instance;
    std::unique_ptr<AdMob> adMob;

    bool isCopy_ = false;  // a later duplicate on its way out
};

}  // namespace game

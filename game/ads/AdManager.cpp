/*
 * Chooses and shows ads from configured rotations across several networks, and pays coins when a
 * rewarded video finishes. One live manager is kept across scene loads. ShowSequence picks the
 * rotation's next entry, hands it to showAdNetwork and tries the sequence's failover when that
 * reports false. The networks answer later, so the callbacks set here go through OnMainThread
 * before they touch the manager. Flags such as isLoaded connect a finished load with the next
 * attempt to show.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/AdRequests.h"
#include "game/session/AdEvents.h"
#include "game/session/CoinEvents.h"
#include "game/session/CoinMath.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

engine::Ref<AdManager> AdManager::_instance;

AdManager::AdManager() : adMob(std::make_unique<AdMob>()) {}

AdManager::~AdManager() = default;

void AdManager::OnAttached() { adMob->Bind(engine()); }

void AdManager::Say(const std::string& text) const { engine().log().Info(text); }

template <class... Args, class Work>
std::function<void(Args...)> AdManager::OnMainThread(Work work) {
    // Wraps `work` so that a network may call it from its own thread: the call only posts a task,
    // and the manager is touched when the main thread runs it. The manager is held by Ref and
    // checked there, so a callback arriving after its destruction does nothing. The arguments are
    // captured by value, which keeps an error text alive after the network's call has returned.
    // The engine is held by plain pointer and must outlive the callbacks.
    engine::Engine* e = &engine();
    engine::Ref<AdManager> self(this);
    return [e, self, work](Args... args) {
        e->mainThread().Post([self, work, args...] {
            if (AdManager* m = self.get()) work(*m, args...);
        });
    };
}

// ------------------------------------------------------------------ the instance

AdManager* AdManager::Instance() {
    // Finds a manager in the scene when none has registered yet, passing over copies already
    // marked for removal. The result is null when no engine is bound or no manager exists, so
    // callers must check it.
    if (!_instance) {
        if (engine::Engine* e = session::BoundEngine()) {
            for (AdManager* m : e->FindObjectsOfType<AdManager>())
                if (!m->isCopy_) {
                    _instance = m;
                    break;
                }
            if (AdManager* m = _instance.get()) e->DontDestroyOnLoad(m->gameObject());
        }
    }
    if (AdManager* m = _instance.get()) m->initialize();
    return _instance.get();
}

void AdManager::Awake() {
    AdManager* live = _instance.get();
    if (!live) {
        _instance = this;
        engine().events().Subscribe<AdSequenceRequested>(
            *this, [](const AdSequenceRequested& request) { RequestAdSequence(request.id); });
        initialize();
        engine().DontDestroyOnLoad(gameObject());
        return;
    }
    if (live == this) return;
    // Marked before the removal is requested, so that Start and the search in Instance pass over
    // this copy for as long as it still exists.
    isCopy_ = true;
    // A copy on its own object takes that object with it. One sharing the live manager's object
    // removes only itself, since destroying the object would destroy the live manager too.
    if (live->gameObject() != gameObject())
        engine().Destroy(gameObject());
    else
        engine().Destroy(this);
}

void AdManager::Start() {
    if (isCopy_) return;
    _instance = this;
    initialize();
    engine().DontDestroyOnLoad(gameObject());
    // The method is looked up by this string, so renaming LoadFbInterstitial means changing it
    // here and in ShowFbInterstitial as well.
    Invoke("LoadFbInterstitial", kFbInterstitialFirstLoadDelay);
}

void AdManager::OnDestroy() {
    if (interstitialAd) interstitialAd->Dispose();
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
}

void AdManager::initialize() {
    Say("initialize called...");
    // Instance, Awake and Start all come through here, so the setup has to be harmless to repeat;
    // only the log line above runs each time.
    if (initialized) return;
    admobBannerID = aSAdmobBannerID;
    admobInterstitialID = aSAdmobInterstitialID;
    chartboostID = aSChartboostID;
    chartboostSignature = aSChartboostSignature;
    videoAdsID = aSVideoAdsID;
    // The ids must be copied first, because the banner request reads admobBannerID.
    if (admobBanner) initializeAdmobBanner();
    initialized = true;
}

// ------------------------------------------------------------------ sequences

void AdManager::ShowSequence(int sequenceId) {
    if (sequenceId < 0 || sequenceId > static_cast<int>(adSequences.size()) - 1) return;
    currentSeqNum = sequenceId;
    AdSequence& S = adSequences[static_cast<size_t>(sequenceId)];
    // An empty rotation has nothing to show and nothing to move on.
    const int entries = static_cast<int>(S.adSequence.size());
    if (entries == 0) return;
    // The position is the run's own state, but keep it inside the rotation whatever it was set to.
    const int at = ((S.Count() % entries) + entries) % entries;
    // The remainder of a negative number is negative in C++, hence the added length above: with 3
    // entries a count of -1 gives 2, and a count of 4 gives 1.
    const AdNetwork N = S.adSequence[static_cast<size_t>(at)];
    // Returns before set_Count, so a skipped request does not use up an entry here. IsFirst is
    // asked only when skipFirst is set.
    if (S.skipFirst && S.IsFirst()) return;
    // The position moves on before the ad is tried, so a network that fails does not hold up the
    // rotation. With 3 entries, position 2 is followed by 0.
    S.set_Count((at + 1) % entries);
    Say(std::to_string(S.Count()));
    Say(AdNetworkName(N));
    // The failover is tried once and its own result is ignored, so failures never chain from one
    // network to another.
    if (!showAdNetwork(N)) ShowFailover(N, S.failOver);
}

bool AdManager::showAdNetwork(AdNetwork currNetwork) {
    switch (currNetwork) {
        case AdNetwork::ADMOBINTERSTITIAL:
            return ShowAdmobInterstitial();
        case AdNetwork::VIDEOADS:
            return ShowVideoAds();
        case AdNetwork::FACEBOOKINTERSTITIAL:
            return ShowFbInterstitial();
        case AdNetwork::VIDEOADSREWARDEDVIDEO:
            return ShowVideoAdsRewardedVideo(videoAdsRewardedPlacement);
        case AdNetwork::FACEBOOKREWARDEDVIDEO:
            return ShowFbRewardedVideo();
        default:
            // Reports true although nothing appears, which keeps ShowSequence from going to the
            // failover: an EMPTY entry is a deliberate pause in the rotation.
            return true;  // EMPTY, CHARTBOOST, CHARTBOOSTREWARDEDVIDEO: nothing to show
    }
}

void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
    // Trying the network that has just failed again would gain nothing, so an equal failover means
    // none.
    if (failOver != current) showAdNetwork(failOver);
}

void AdManager::ShowDefaultFailover(AdNetwork current) {
    // Relies on the sequence ShowSequence last remembered, for callers that know only which
    // network failed. An index that names no sequence is ignored.
    if (currentSeqNum < 0 || currentSeqNum >= static_cast<int>(adSequences.size())) return;
    const AdNetwork failOver = adSequences[static_cast<size_t>(currentSeqNum)].failOver;
    if (failOver != current) showAdNetwork(failOver);
}

void AdManager::initAdNetwork(AdNetwork adNetwork) {
    switch (adNetwork) {
        case AdNetwork::ADMOBINTERSTITIAL:
            initializeAdmobInterstitial();
            break;
        case AdNetwork::VIDEOADS:
        // Plain and rewarded videos share one client, so either kind starts the same one.
        case AdNetwork::VIDEOADSREWARDEDVIDEO:
            initializeVideoAds();
            break;
        case AdNetwork::FACEBOOKINTERSTITIAL:
            LoadFbInterstitial();
            break;
        case AdNetwork::FACEBOOKREWARDEDVIDEO:
            LoadFbRewardedVideo();
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------ the reward

void AdManager::AdCallbackhandler(plugins::ShowResult result) {
    switch (result) {
        case plugins::ShowResult::Finished:
            // Only a finished video pays. The coins are added before the save and the event, so
            // that the stored progress and the listeners both get the new balance.
            if (SaveData::Instance) SaveData::Instance->Coins = SaturatingAdd(SaveData::Instance->Coins, kRewardCoins);
            Kiv_SaveLoad::SaveProgress();
            engine().events().Send(CoinBalanceChanged{SaveData::Instance ? SaveData::Instance->Coins : 0, true});
            Say("Ad Finished. Rewarding player...");
            break;
        case plugins::ShowResult::Skipped:
            Say("Ad skipped. Son, I am dissapointed in you");
            break;
        case plugins::ShowResult::Failed:
            Say("I swear this has never happened to me before");
            break;
    }
}

// ------------------------------------------------------------------ banner

void AdManager::initializeAdmobBanner() {
    // One banner request per manager: the size and position are read at that moment, and changing
    // them later has no effect through this method.
    if (initAdmobBanner) return;
    switch (admobBannerSize) {
        case BannerSize::Banner:
            adMob->RequestBanner(admobBannerID, plugins::AdSize::Banner(), admobBannerPosition);
            break;
        case BannerSize::MediumRectangle:
            adMob->RequestBanner(admobBannerID, plugins::AdSize::MediumRectangle(), admobBannerPosition);
            break;
        case BannerSize::IABBanner:
            adMob->RequestBanner(admobBannerID, plugins::AdSize::IABBanner(), admobBannerPosition);
            break;
        case BannerSize::Leaderboard:
            adMob->RequestBanner(admobBannerID, plugins::AdSize::Leaderboard(), admobBannerPosition);
            break;
        case BannerSize::SmartBanner:
            adMob->RequestBanner(admobBannerID, plugins::AdSize::SmartBanner(), admobBannerPosition);
            break;
    }
    initAdmobBanner = true;
}

void AdManager::ShowBanner() {
    if (!admobBanner) return;
    if (!adMob->bannerView) return;
    initializeAdmobBanner();
    adMob->bannerView->Show();
}

void AdManager::HideBanner() {
    // Does not look at admobBanner, so a banner already on screen can still be hidden after the
    // option is switched off.
    if (adMob->bannerView) adMob->bannerView->Hide();
}

// ------------------------------------------------------------------ banner and interstitial network

void AdManager::initializeAdmobInterstitial() {
    if (initAdmobInterstitial) return;
    adMob->RequestInterstitial(admobInterstitialID);
    initAdmobInterstitial = true;
}

bool AdManager::ShowAdmobInterstitial() {
    // Makes sure an ad has been requested before the first attempt to show one. The result goes
    // back to ShowSequence, where false leads to the failover.
    initializeAdmobInterstitial();
    return adMob->ShowInterstitial();
}

// ------------------------------------------------------------------ video network

void AdManager::initializeVideoAds() {
    plugins::VideoAdNetwork& video = ads::Networks(engine()).video();
    // The client is asked for its own state instead of a flag here, so calling this before each
    // show is harmless.
    if (video.IsSupported() && !video.IsInitialized()) video.Initialize(videoAdsID, true);
}

bool AdManager::ShowVideoAds() {
    initializeVideoAds();
    plugins::VideoAdNetwork& video = ads::Networks(engine()).video();
    // False here means nothing was shown, and lets the sequence's failover take the turn.
    if (!video.IsSupported() || !video.IsReady()) return false;
    video.Show();
    return true;
}

bool AdManager::ShowVideoAdsRewardedVideo(const std::string& zone) {
    plugins::VideoAdNetwork& video = ads::Networks(engine()).video();
    // Only the first result of a show counts, however often the client reports it.
    auto taken = std::make_shared<bool>(false);  // read and written on the main thread only
    plugins::ShowOptions options;
    // std::function may copy its closure, so the flag sits behind a shared pointer and all copies
    // see the same one. Each show creates its own flag, so a late repeat from one show cannot use
    // up the reward of the next.
    options.resultCallback = OnMainThread<plugins::ShowResult>([taken](AdManager& m, plugins::ShowResult result) {
        if (*taken) {
            m.engine().log().Warning(std::string("Ignored a repeated rewarded video result: ") +
                                     plugins::ShowResultName(result));
            return;
        }
        *taken = true;
        m.AdCallbackhandler(result);
    });
    // This path does not start the client itself; initAdNetwork does that for this kind of ad.
    if (!video.IsReady(zone)) return false;
    video.Show(zone, std::move(options));
    return true;
}

// ------------------------------------------------------------------ placement network

void AdManager::LoadFbInterstitial() {
    // Each load works on a new ad object. The handlers are attached before LoadAd at the end, so
    // that a quick answer finds them in place.
    interstitialAd = ads::Networks(engine()).placement().CreateInterstitial(FbInterstitialID);
    interstitialAd->Register(*gameObject());
    interstitialAd->onLoaded.Set(OnMainThread<>([](AdManager& m) {
        m.Say("Interstitial ad loaded.");
        // This flag, not the mere existence of the ad object, is what lets ShowFbInterstitial go
        // ahead.
        m.isLoaded = true;
        m.didClose = false;
    }));
    interstitialAd->onFailed.Set(OnMainThread<const std::string&>([](AdManager& m, const std::string& error) {
        m.engine().log().Warning("Interstitial ad failed to load with error: " + error);
    }));
    interstitialAd->onImpression.Set(OnMainThread<>([](AdManager& m) { m.Say("Interstitial ad logged impression."); }));
    interstitialAd->onClick.Set(OnMainThread<>([](AdManager& m) { m.Say("Interstitial ad clicked."); }));
    interstitialAd->onClosed.Set(OnMainThread<>([](AdManager& m) {
        m.Say("Interstitial ad did close.");
        m.didClose = true;
        if (m.interstitialAd) m.interstitialAd->Dispose();
    }));
    interstitialAd->onActivityDestroyed.Set(OnMainThread<>([](AdManager& m) {
        // After a normal close the destruction is expected, so only an ad that vanished without
        // closing is logged.
        if (m.didClose) return;
        m.Say("Interstitial activity destroyed without being closed first.");
        m.Say("Game should resume.");
    }));
    interstitialAd->LoadAd();
}

bool AdManager::ShowFbInterstitial() {
    if (!isLoaded) {
        // Nothing is ready, so this attempt only starts a load for a later one and returns false,
        // leaving the turn to the failover.
        LoadFbInterstitial();
        return false;
    }
    const bool shown = interstitialAd && interstitialAd->Show();
    // Cleared whether or not Show succeeded: a load is good for one attempt, and the delayed call
    // below fetches the next ad.
    isLoaded = false;
    Invoke("LoadFbInterstitial", kFbInterstitialReloadDelay);
    return shown;
}

void AdManager::LoadFbRewardedVideo() {
    // With rewarded ads switched off no ad object is ever created here, which is why
    // ShowFbRewardedVideo also checks the pointer.
    if (!isRewardedUsed) return;
    rewardedVideoAd = ads::Networks(engine()).placement().CreateRewardedVideo(FbRewardedID);
    rewardedVideoAd->Register(*gameObject());
    rewardedVideoAd->onLoaded.Set(OnMainThread<>([](AdManager& m) {
        m.Say("RewardedVideo ad loaded.");
        m.isLoadedRewarded = true;
        m.didCloseRewarded = false;
    }));
    rewardedVideoAd->onFailed.Set(OnMainThread<const std::string&>([](AdManager& m, const std::string& error) {
        m.engine().log().Warning("RewardedVideo ad failed to load with error: " + error);
        // Takes back readiness left from an earlier load, so that a failed ad is not offered.
        m.isLoadedRewarded = false;
    }));
    rewardedVideoAd->onImpression.Set(
        OnMainThread<>([](AdManager& m) { m.Say("RewardedVideo ad logged impression."); }));
    rewardedVideoAd->onClick.Set(OnMainThread<>([](AdManager& m) { m.Say("RewardedVideo ad clicked."); }));
    // The server's verdict is only logged by this handler; it adds no coins.
    rewardedVideoAd->onRewardValidated.Set(
        OnMainThread<>([](AdManager& m) { m.Say("Rewarded video ad validated by server"); }));
    rewardedVideoAd->onRewardNotValidated.Set(
        OnMainThread<>([](AdManager& m) { m.Say("Rewarded video ad not validated, or no response from server"); }));
    rewardedVideoAd->onClosed.Set(OnMainThread<>([](AdManager& m) {
        m.Say("Rewarded video ad did close.");
        m.didCloseRewarded = true;
        if (m.rewardedVideoAd) m.rewardedVideoAd->Dispose();
    }));
    rewardedVideoAd->onActivityDestroyed.Set(OnMainThread<>([](AdManager& m) {
        if (m.didCloseRewarded) return;
        m.Say("Rewarded video activity destroyed without being closed first.");
        m.Say("Game should resume. User should not get a reward.");
    }));
    rewardedVideoAd->LoadAd();
}

bool AdManager::ShowFbRewardedVideo() {
    // Unlike the interstitial, a missing ad starts no load here, and none is scheduled after a
    // show. Another rewarded ad needs a new call to LoadFbRewardedVideo, for example through
    // initAdNetwork.
    if (!isLoadedRewarded || !isRewardedUsed || !rewardedVideoAd) return false;
    const bool shown = rewardedVideoAd->Show();
    isLoadedRewarded = false;
    return shown;
}

// ------------------------------------------------------------------ no adapter

void AdManager::initializeChartboost() {}
void AdManager::cacheChartboost() {}

}  // namespace game

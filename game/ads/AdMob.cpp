/*
 * Drives the display network's client for one banner and an interstitial that renews itself. A
 * request creates the ad, connects its events through Attach and then starts the load; the events
 * come back as handlers on the main thread. Banner handlers only log, while the failure or close
 * of the live interstitial leads through ReinitializeIterstitial to a new request. Bind has to
 * come first, since both requests return with an error while no engine is set.
 */
#include "game/ads/AdMob.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsConfig.h"
#include "game/session/Session.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

// Only the lifetime of this pointer matters, not its value: posted handlers hold weak copies,
// which expire with the wrapper.
AdMob::AdMob() : alive_(std::make_shared<int>(0)) {}

AdMob::~AdMob() {
    // The client would otherwise keep the banner on the screen and the interstitial loading.
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
}

void AdMob::Bind(engine::Engine& engine) { engine_ = &engine; }

void AdMob::Info(const std::string& text) const {
    if (engine_)
        engine_->log().Info(text);
    else
        session::LogInfo(text);
}

void AdMob::Warning(const std::string& text) const {
    if (engine_)
        engine_->log().Warning(text);
    else
        session::LogWarning(text);
}

// Connects one client event to a member handler. The outer lambda runs wherever the client raises
// the event, so it only posts; args is copied because the reference need not outlast the event.
// The captured engine is used unchecked, which is why both requests test engine_ before they get
// here.
template <class Ad, class Args>
void AdMob::Attach(plugins::AdEvent<plugins::DisplayAd&, const Args&>& event, const std::shared_ptr<Ad>& ad,
                   void (AdMob::*handler)(plugins::DisplayAd*, const Args&)) {
    engine::Engine* engine = engine_;
    std::weak_ptr<int> alive = alive_;
    // Held weakly, so the ad's own event list does not keep the ad alive; once it is freed, the
    // handler receives a null sender.
    std::weak_ptr<Ad> sender = ad;
    event.Add([engine, alive, sender, handler, self = this](plugins::DisplayAd&, const Args& args) {
        engine->mainThread().Post([alive, sender, handler, self, args] {
            // Has to come before any use of self, which dangles once the wrapper is destroyed.
            if (alive.expired()) return;
            std::shared_ptr<Ad> s = sender.lock();
            (self->*handler)(s.get(), args);
        });
    });
}

plugins::AdRequest AdMob::createAdRequest() {
    return plugins::AdRequest::Builder().AddExtra("color_bg", "9B30FF").Build();
}

void AdMob::RequestBanner(const std::string& adID, plugins::AdSize size, plugins::AdPosition position) {
    if (!engine_) {
        session::LogError("AdMob: no engine bound; banner not requested");
        return;
    }
    bannerView = ads::Networks(*engine_).display().CreateBanner(adID, size, position);
    // The handlers go on before LoadAd so that an early result is not missed. OnAdClosed gets two
    // of them, one for closing and one for closed.
    Attach(bannerView->OnAdLoaded, bannerView, &AdMob::HandleAdLoaded);
    Attach(bannerView->OnAdFailedToLoad, bannerView, &AdMob::HandleAdFailedToLoad);
    Attach(bannerView->OnAdOpening, bannerView, &AdMob::HandleAdOpened);
    Attach(bannerView->OnAdClosed, bannerView, &AdMob::HandleAdClosing);
    Attach(bannerView->OnAdClosed, bannerView, &AdMob::HandleAdClosed);
    Attach(bannerView->OnAdLeavingApplication, bannerView, &AdMob::HandleAdLeftApplication);
    bannerView->LoadAd(createAdRequest());
}

void AdMob::RequestInterstitial(const std::string& adID) {
    if (!engine_) {
        session::LogError("AdMob: no engine bound; interstitial not requested");
        return;
    }
    // Remembered for later renewals. ReinitializeIterstitial passes this very member as adID, so
    // the line is then a harmless self-assignment.
    interstitialID = adID;
    interstitial = ads::Networks(*engine_).display().CreateInterstitial(adID);
    Attach(interstitial->OnAdLoaded, interstitial, &AdMob::HandleInterstitialLoaded);
    Attach(interstitial->OnAdFailedToLoad, interstitial, &AdMob::HandleInterstitialFailedToLoad);
    Attach(interstitial->OnAdOpening, interstitial, &AdMob::HandleInterstitialOpened);
    Attach(interstitial->OnAdClosed, interstitial, &AdMob::HandleInterstitialClosing);
    Attach(interstitial->OnAdClosed, interstitial, &AdMob::HandleInterstitialClosed);
    Attach(interstitial->OnAdLeavingApplication, interstitial, &AdMob::HandleInterstitialLeftApplication);
    interstitial->LoadAd(createAdRequest());
    interstitialShowed = false;
}

// Destroys the current interstitial before its pointer is overwritten, then requests another with
// the remembered identifier; RequestInterstitial must therefore have run once before.
void AdMob::ReinitializeIterstitial() {
    if (interstitial) interstitial->Destroy();
    RequestInterstitial(interstitialID);
    interstitialShowed = false;
}

bool AdMob::ShowInterstitial() {
    // interstitialShowed holds from Show until the next request, so one ad is not shown twice.
    // interstitialStopped is never cleared: after the last retry every call ends here, with the
    // same log text.
    if (interstitialShowed || interstitialStopped) {
        Info("Interstitial already showed");
        return false;
    }
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        interstitialShowed = true;
        return true;
    }
    Info("Interstitial is not ready yet.");
    return false;
}

// ---- banner events: logged only

void AdMob::HandleAdLoaded(plugins::DisplayAd*, const plugins::AdEventArgs&) { Info("HandleAdLoaded event received."); }

void AdMob::HandleAdFailedToLoad(plugins::DisplayAd*, const plugins::AdFailedToLoadEventArgs& args) {
    Warning("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void AdMob::HandleAdOpened(plugins::DisplayAd*, const plugins::AdEventArgs&) { Info("HandleAdOpened event received"); }

void AdMob::HandleAdClosing(plugins::DisplayAd*, const plugins::AdEventArgs&) {
    Info("HandleAdClosing event received");
}

void AdMob::HandleAdClosed(plugins::DisplayAd*, const plugins::AdEventArgs&) { Info("HandleAdClosed event received"); }

void AdMob::HandleAdLeftApplication(plugins::DisplayAd*, const plugins::AdEventArgs&) {
    Info("HandleAdLeftApplication event received");
}

// ---- interstitial events

void AdMob::HandleInterstitialLoaded(plugins::DisplayAd*, const plugins::AdEventArgs&) {
    Info("HandleInterstitialLoaded event received.");
}

void AdMob::HandleInterstitialFailedToLoad(plugins::DisplayAd* sender, const plugins::AdFailedToLoadEventArgs& args) {
    Warning("HandleInterstitialFailedToLoad event received with message: " + args.Message);
    Warning(args.ToString());
    // A failure of an interstitial that has since been replaced is stale: it must neither count
    // nor start a second chain of requests next to the live one.
    if (sender != interstitial.get()) return;
    // A successful load does not reset the counter, so it covers the wrapper's whole life. Failure
    // 20 sees before = 19 and is still retried; failure 21 sees 20, which is above 19, and ends
    // the requests for good.
    const int before = interstitialFailedCounter++;
    if (before <= kMaxInterstitialRetries - 1)
        ReinitializeIterstitial();
    else
        interstitialStopped = true;
}

void AdMob::HandleInterstitialOpened(plugins::DisplayAd*, const plugins::AdEventArgs&) {
    Info("HandleInterstitialOpened event received");
}

void AdMob::HandleInterstitialClosing(plugins::DisplayAd*, const plugins::AdEventArgs&) {
    Info("HandleInterstitialClosing event received");
}

void AdMob::HandleInterstitialClosed(plugins::DisplayAd* sender, const plugins::AdEventArgs&) {
    Info("HandleInterstitialClosed event received");
    // As above: only the live interstitial's close asks for the next one.
    if (sender != interstitial.get()) return;
    ReinitializeIterstitial();
}

void AdMob::HandleInterstitialLeftApplication(plugins::DisplayAd*, const plugins::AdEventArgs&) {
    Info("HandleInterstitialLeftApplication event received");
}

}  // namespace game

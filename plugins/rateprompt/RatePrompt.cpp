/*
 * Decides whether a rating request may appear, builds its panel and records the answer in the
 * preference store. Both ways of asking count the run first and meet in Display, which notes the
 * showing, runs the onShown hook and then builds the panel. The buttons lead to Rate, Later or
 * Never, which store their answer before Close removes the panel and calls the close handler.
 * ConditionsAllow reads the stored values again in later runs.
 */
#include "plugins/rateprompt/RatePrompt.h"

#include <charconv>
#include <chrono>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace plugins {

namespace {

namespace widgets = engine::widgets;

std::int64_t SystemSeconds() {
    using namespace std::chrono;
    // Wall-clock time is needed because the values are stored and compared in later runs; a steady
    // clock has no fixed start to compare against.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

RatePrompt::RatePrompt(engine::Engine& engine) : Service(engine), clock(&SystemSeconds) {}

// Adds one per run however often it is called, so several entry points can call it first. An
// existing first-launch time is kept, or the waiting period would restart with each run.
void RatePrompt::CountLaunch() {
    if (launchCounted_) return;
    launchCounted_ = true;
    engine::Prefs& prefs = engine().prefs();
    prefs.SetInt(kLaunchesKey, prefs.GetInt(kLaunchesKey, 0) + 1);
    if (!prefs.HasKey(kFirstLaunchKey)) WriteTime(kFirstLaunchKey, clock());
}

int RatePrompt::launches() {
    CountLaunch();
    return engine().prefs().GetInt(kLaunchesKey, 0);
}

int RatePrompt::timesShown() const { return engine().prefs().GetInt(kShownKey, 0); }

// Times are kept as decimal text: the store's integers are 32 bits wide.
std::int64_t RatePrompt::ReadTime(const char* key) const {
    std::string text = engine().prefs().GetString(key, "");
    std::int64_t t = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), t);
    // Empty text, a number out of range or trailing characters, as in "12x", give 0.
    // ConditionsAllow then takes the time as long past, so an unreadable value does not hold the
    // prompt back.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return t;
}

void RatePrompt::WriteTime(const char* key, std::int64_t t) { engine().prefs().SetString(key, std::to_string(t)); }

bool RatePrompt::ConditionsAllow() {
    CountLaunch();
    const engine::Prefs& prefs = engine().prefs();
    if (shownThisRun_ || visible()) return false;
    if (prefs.GetInt(kRatedKey, 0) != 0 || prefs.GetInt(kNeverKey, 0) != 0) return false;
    if (prefs.GetInt(kLaunchesKey, 0) < settings.minLaunches) return false;
    const std::int64_t now = clock();
    if (static_cast<double>(now - ReadTime(kFirstLaunchKey)) < settings.minSecondsSinceFirstLaunch) return false;
    if (prefs.HasKey(kRemindAtKey) && now < ReadTime(kRemindAtKey)) return false;
    return true;
}

bool RatePrompt::ShowIfConditionsAllow(CloseHandler onClose) {
    if (!ConditionsAllow()) return false;
    Display(std::move(onClose));
    return true;
}

void RatePrompt::ShowNow(CloseHandler onClose) {
    CountLaunch();
    if (visible()) {
        engine().log().Info("Rate prompt is already shown");
        return;
    }
    Display(std::move(onClose));
}

bool RatePrompt::visible() const {
    engine::GameObject* p = panel_.get();
    return p && !p->destroyed() && p->activeInHierarchy();
}

void RatePrompt::Display(CloseHandler onClose) {
    // Set before the hook runs, so a ShowIfConditionsAllow call made from inside onShown is
    // refused instead of opening a second panel.
    shownThisRun_ = true;
    engine().prefs().SetInt(kShownKey, timesShown() + 1);
    RunHook(onShown, "shown");
    onClose_ = std::move(onClose);
    BuildPanel();
}

void RatePrompt::BuildPanel() {
    engine::Engine& e = engine();
    engine::Engine::BuildScope build(e);
    engine::GameObject* root = widgets::MakeCanvas(e, "RatePrompt", 1000);
    widgets::Cover(e, "RatePromptShade", root, {0.0f, 0.0f, 0.0f, 0.6f});
    engine::GameObject* window = widgets::Panel(e, "RatePromptWindow", root, engine::Anchor::Center, {0, 0}, {900, 560},
                                                {0.12f, 0.14f, 0.18f, 1.0f})
                                     ->gameObject();
    widgets::Label(e, "Title", window, settings.title, 56, engine::Anchor::Top, {0, -80}, {820, 90});
    widgets::Label(e, "Message", window, settings.message, 34, engine::Anchor::Center, {0, 30}, {820, 200});

    struct Answer {
        const char* name;
        const std::string& label;
        void (RatePrompt::*fn)();
        float x;
    };
    const Answer answers[] = {{"RateNowBtn", settings.rateLabel, &RatePrompt::Rate, -290},
                              {"RateLaterBtn", settings.laterLabel, &RatePrompt::Later, 0},
                              {"RateNeverBtn", settings.neverLabel, &RatePrompt::Never, 290}};
    for (const Answer& a : answers) {
        engine::Button* b =
            widgets::MakeButton(e, a.name, window, "", engine::Anchor::Bottom, {a.x, 90}, {260, 110}, widgets::kAccent);
        // The service outlives every scene object, so the panel may call back into it.
        b->onClick.AddListener([this, fn = a.fn] { (this->*fn)(); });
        widgets::Label(e, "Label", b->gameObject(), a.label, 36, engine::Anchor::Stretch, {}, {});
    }
    panel_ = root;
}

void RatePrompt::Rate() {
    // Close resets panel_, so a second click on a closed prompt stops here and no answer is
    // recorded twice.
    if (!visible()) return;
    engine().prefs().SetInt(kRatedKey, 1);
    if (settings.storeLink.empty())
        engine().log().Error("Rate prompt: no store link is set, the rating page cannot be opened");
    else
        engine().application().OpenURL(settings.storeLink);
    RunHook(onSettled, "settled");
    Close(RatePromptResult::Rated);
}

void RatePrompt::Later() {
    if (!visible()) return;
    const double wait = settings.remindLaterSeconds > 0 ? settings.remindLaterSeconds : 0;
    // With the clock at 1000 and a delay of 60 this stores 1060: ConditionsAllow still refuses at
    // 1059, and at 1060 the reminder no longer blocks. A negative delay counts as zero.
    WriteTime(kRemindAtKey, clock() + static_cast<std::int64_t>(wait));
    Close(RatePromptResult::Later);
}

void RatePrompt::Never() {
    if (!visible()) return;
    engine().prefs().SetInt(kNeverKey, 1);
    RunHook(onSettled, "settled");
    Close(RatePromptResult::Never);
}

void RatePrompt::RunHook(const std::function<void()>& hook, const char* which) {
    if (!hook) return;
    // A throwing hook is logged and swallowed so that the steps after it still run: the panel in
    // Display, Close in Rate and Never.
    try {
        hook();
    } catch (...) {
        engine().log().Error(std::string("Rate prompt: the game's ") + which + " hook failed");
    }
}

void RatePrompt::Close(RatePromptResult result) {
    if (engine::GameObject* p = panel_.get()) engine().Destroy(p);
    panel_.reset();
    // The handler is moved out and panel_ reset before the call, so it may itself call ShowNow:
    // visible() is already false and the newly stored handler is not lost.
    CloseHandler handler = std::exchange(onClose_, nullptr);
    if (handler) handler(result);
}

void RatePrompt::OnSceneUnloaded() {
    // After an ordinary answer Close has already emptied onClose_, so only a handler still waiting
    // for a panel that is gone hears Dismissed.
    if (onClose_ && !panel_) Close(RatePromptResult::Dismissed);
}

}  // namespace plugins

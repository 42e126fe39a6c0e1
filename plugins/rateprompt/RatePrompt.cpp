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

namespace plugins {

namespace {

std::int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

engine::GameObject* Widget(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* g = e.CreateGameObject(name, parent);
    g->layer = engine::layers::UI;
    engine::RectTransform::Ensure(*g);
    return g;
}

engine::Text* Label(engine::Engine& e, const std::string& name, engine::GameObject* parent, const std::string& text,
                    int size) {
    engine::GameObject* g = Widget(e, name, parent);
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

}  // namespace

RatePrompt::RatePrompt(engine::Engine& engine) : Service(engine), clock(&SystemSeconds) {}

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
    shownThisRun_ = true;
    engine().prefs().SetInt(kShownKey, timesShown() + 1);
    RunHook(onShown, "shown");
    onClose_ = std::move(onClose);
    BuildPanel();
}

void RatePrompt::BuildPanel() {
    engine::Engine& e = engine();
    engine::Engine::BuildScope build(e);
    engine::GameObject* root = Widget(e, "RatePrompt", nullptr);
    root->AddComponent<engine::Canvas>()->sortingOrder = 1000;

    engine::GameObject* shade = Widget(e, "RatePromptShade", root);
    shade->GetComponent<engine::RectTransform>()->Stretch();
    shade->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};

    engine::GameObject* window = Widget(e, "RatePromptWindow", root);
    window->GetComponent<engine::RectTransform>()->Place(engine::Anchor::Center, {0, 0}, {900, 560});
    window->AddComponent<engine::Image>()->color = {0.12f, 0.14f, 0.18f, 1.0f};

    Label(e, "Title", window, settings.title, 56)->rectTransform()->Place(engine::Anchor::Top, {0, -80}, {820, 90});
    Label(e, "Message", window, settings.message, 34)
        ->rectTransform()
        ->Place(engine::Anchor::Center, {0, 30}, {820, 200});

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
        engine::GameObject* b = Widget(e, a.name, window);
        b->GetComponent<engine::RectTransform>()->Place(engine::Anchor::Bottom, {a.x, 90}, {260, 110});
        b->AddComponent<engine::Image>()->color = {0.95f, 0.62f, 0.10f, 1.0f};
        // The service outlives every scene object, so the panel may call back into it.
        b->AddComponent<engine::Button>()->onClick.AddListener([this, fn = a.fn] { (this->*fn)(); });
        Label(e, "Label", b, a.label, 36)->rectTransform()->Stretch();
    }
    panel_ = root;
}

void RatePrompt::Rate() {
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
    try {
        hook();
    } catch (...) {
        engine().log().Error(std::string("Rate prompt: the game's ") + which + " hook failed");
    }
}

void RatePrompt::Close(RatePromptResult result) {
    if (engine::GameObject* p = panel_.get()) engine().Destroy(p);
    panel_.reset();
    CloseHandler handler = std::exchange(onClose_, nullptr);
    if (handler) handler(result);
}

void RatePrompt::OnSceneUnloaded() {
    if (onClose_ && !panel_) Close(RatePromptResult::Dismissed);
}

}  // namespace plugins

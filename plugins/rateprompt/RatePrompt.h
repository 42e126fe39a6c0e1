#pragma once
// The "rate this app" prompt: a panel asking the player to rate the game in the store, with
// three answers (rate now, later, never).
//
// Two ways to ask for it: ShowIfConditionsAllow (the prompt decides) and ShowNow (always).
// Its own display conditions, all remembered in the preference store so they hold across runs:
//   * the player has neither rated nor chosen "never";
//   * at least minLaunches runs of the game have consulted the prompt (the first consultation in
//     a run counts that run), and at least minSecondsSinceFirstLaunch have passed since the first;
//   * after "later", remindLaterSeconds have passed;
//   * it has not already been shown in this run.
//
// The game records what it needs through two hooks: onShown runs every time the panel is about
// to be displayed (by either operation), before it appears; onSettled runs when the player rates
// or chooses "never". A close handler given with a request hears how the prompt was closed,
// once; a prompt swept away by a scene load closes as Dismissed.
//
// The panel is built on demand on its own canvas in the active scene (buttons "RateNowBtn",
// "RateLaterBtn", "RateNeverBtn"), drawn over everything else and blocking what lies under it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace plugins {

enum class RatePromptResult { Rated, Later, Never, Dismissed };

struct RatePromptSettings {
    std::string storeLink;  // the game's rating page (market or https link)
    int minLaunches = 3;
    double minSecondsSinceFirstLaunch = 24 * 60 * 60;
    double remindLaterSeconds = 24 * 60 * 60;
    std::string title = "Enjoying the game?";
    std::string message = "If you have fun playing, please take a moment to rate it. Thanks for your support!";
    std::string rateLabel = "Rate now";
    std::string laterLabel = "Later";
    std::string neverLabel = "No, thanks";
};

class RatePrompt : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Plugin + 10;
    using CloseHandler = std::function<void(RatePromptResult)>;

    // Preference keys.
    static constexpr const char* kLaunchesKey = "RatePrompt.launches";
    static constexpr const char* kFirstLaunchKey = "RatePrompt.firstLaunch";  // seconds since the epoch
    static constexpr const char* kRemindAtKey = "RatePrompt.remindAt";        // seconds since the epoch
    static constexpr const char* kShownKey = "RatePrompt.shown";              // times displayed
    static constexpr const char* kRatedKey = "RatePrompt.rated";
    static constexpr const char* kNeverKey = "RatePrompt.never";

    explicit RatePrompt(engine::Engine& engine);

    RatePromptSettings settings;
    std::function<void()> onShown;
    std::function<void()> onSettled;
    // Wall-clock seconds since the epoch; tests replace it.
    std::function<std::int64_t()> clock;

    // Displays the prompt when its conditions allow; returns whether it did.
    bool ShowIfConditionsAllow(CloseHandler onClose = {});
    // Displays the prompt whatever the conditions say (the rate button of a menu).
    void ShowNow(CloseHandler onClose = {});
    bool ConditionsAllow();
    bool visible() const;

    // The panel's answers.
    void Rate();
    void Later();
    void Never();

    int launches();
    int timesShown() const;
    bool shownThisRun() const { return shownThisRun_; }
    engine::GameObject* panel() const { return panel_.get(); }

    void OnSceneUnloaded() override;

private:
    void CountLaunch();
    std::int64_t ReadTime(const char* key) const;
    void WriteTime(const char* key, std::int64_t t);
    void Display(CloseHandler onClose);
    void BuildPanel();
    void Close(RatePromptResult result);
    void RunHook(const std::function<void()>& hook, const char* which);

    engine::Ref<engine::GameObject> panel_;
    CloseHandler onClose_;
    bool launchCounted_ = false;
    bool shownThisRun_ = false;
};

}  // namespace plugins

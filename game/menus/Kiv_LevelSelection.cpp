/*
 * Builds the list of level buttons when the scene starts, locks or opens each from the saved
 * progress, and turns a press into a scene load. CacheButtons fills LevelButtons in level order,
 * and from then on a button's position in that list decides both its lock and the level it plays.
 * A press reaches PlayLevel through the binding made there; PlayLevel hands over to the LevelStart
 * routine, which stores the load in async, where Update reads it to move the bar.
 */
#include "game/menus/Kiv_LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/ads/AdRequests.h"
#include "game/session/GameManager.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"

namespace game {

namespace {

// The level number a button's name stands for: a whole decimal number, nothing else.
std::optional<int> LevelNumberOf(const std::string& name) {
    // The end pointer has to be reached, so "12" gives 12 while "12a" and "Level 3" give nothing.
    // A number too large for int sets ec and is refused as well; a leading minus is accepted, so
    // "-3" gives -3.
    int n = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, n);
    if (name.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

}  // namespace


void Kiv_LevelSelection::Start() {
    engine::Engine& e = engine();
    session::BindEngine(e);  // the ad request below looks for the manager through the session
    RequestAdSequence(1);
    if (engine::Image* bar = FillBar.get()) bar->set_fillAmount(0);
    e.time().set_timeScale(1);
    e.service<engine::Audio>().set_paused(false);
    if (engine::GameObject* l = LoadingScreen.get()) l->SetActive(false);
    if (!GameManager::Instance().Initialized) InitializeGame();
    // Replaces the unpausing above with the saved sound setting, so it has to follow it.
    Kangerkhana();
    // Has to come before LevelsInit, which only walks the list that is filled here.
    CacheButtons();
    LevelsInit();
    // A back press that left the scene before must not leave this one too.
    e.service<engine::Input>().IgnoreUntilReleased("Escape");
}

void Kiv_LevelSelection::Update() {
    engine::Engine& e = engine();
    if (e.application().platform() == engine::RuntimePlatform::Android && e.service<engine::Input>().GetKey("Escape")) {
        RequestAdSequence(0);
        e.scenes().LoadScene(SceneName(PreviousScene));
    }
    // Null until LevelStart begins the load, so the bar stays at the 0 set in Start during any
    // wait before it.
    if (async) {
        if (engine::Image* bar = FillBar.get()) bar->set_fillAmount(async->progress >= 0.9f ? 1.0f : async->progress);
    }
}

void Kiv_LevelSelection::CacheButtons() {
    engine::GameObject* panel = LevelsPanel.get();
    if (!panel) {
        engine().log().Error("Kiv_LevelSelection: LevelsPanel is not set; there are no level buttons");
        return;
    }
    struct Numbered {
        int number;
        engine::Button* button;
    };
    std::vector<Numbered> found;
    for (engine::Button* b : panel->GetComponentsInChildren<engine::Button>(false)) {
        if (auto n = LevelNumberOf(b->gameObject()->name)) {
            found.push_back({*n, b});
        } else {
            engine().log().Warning("Level button \"" + b->gameObject()->name +
                                   "\" has no level number for a name; it is left out of the levels");
        }
    }
    // Sorting by number rather than by name puts 10 after 9 instead of after 1.
    std::stable_sort(found.begin(), found.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    for (const Numbered& n : found) LevelButtons.emplace_back(n.button);

    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        engine::Button* b = LevelButtons[i].get();
        // The level is the position in the sorted list plus one, not the number in the name:
        // buttons named 1, 2 and 5 play levels 1, 2 and 3.
        b->onClick.AddBinding(this, "PlayLevel", engine::Value(static_cast<int>(i) + 1));
        // The listener keeps its own copy of the reference and resolves it at each press, so a
        // missing sound source only means silence.
        b->onClick.AddListener([click = ButtonClick] {
            if (engine::AudioSource* s = click.get()) s->Play();
        });
    }
}

engine::GameObject* Kiv_LevelSelection::LockIcon(engine::Button& button) {
    engine::Transform* t = button.transform();
    // The lock icon is found by position, so it must stay the button's first child; another child
    // placed before it would be switched on and off instead.
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void Kiv_LevelSelection::LevelsInit() {
    // Without save data only the first level counts as reached.
    const int progress = SaveData::Instance ? SaveData::Instance->Level : 1;
    auto set = [&](engine::Button& b, bool open) {
        if (engine::GameObject* icon = LockIcon(b))
            icon->SetActive(!open);
        else
            engine().log().Warning("Level button \"" + b.gameObject()->name + "\" has no lock icon");
        b.interactable = open;
    };
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        engine::Button* b = LevelButtons[i].get();
        if (!b) continue;
        const int index = static_cast<int>(i);
        // With 15 playable levels and a progress of 3, indices 0 to 2 are open, which are levels 1
        // to 3. PlayableLevels caps the list even when Locked is false.
        const bool open = index < PlayableLevels && (!Locked || index < progress);
        set(*b, open);
    }
}

void Kiv_LevelSelection::Kangerkhana() {
    // Missing save data counts as sound switched on.
    const bool sound = !SaveData::Instance || SaveData::Instance->Sound;
    engine().service<engine::Audio>().set_paused(!sound);
}

void Kiv_LevelSelection::InitializeGame() { session::InitializeGame(engine()); }

void Kiv_LevelSelection::PlayLevel(int level) {
    // The overlay covers the buttons once a level is chosen; a second choice (a double tap
    // before it shows) must not start a second load.
    if (levelChosen) return;
    levelChosen = true;
    GameManager::Instance().CurrentLevel = level;
    if (engine::GameObject* l = LoadingScreen.get()) l->SetActive(true);
    StartRoutine(LevelStart());
}

engine::Routine Kiv_LevelSelection::LevelStart() {
    if (LoadingSequence) co_await engine::WaitForSeconds{3.0};
    // Kept in the member as well as in the awaiter below, because Update reads the progress from
    // it while this routine waits.
    async = engine().scenes().LoadSceneAsync(SceneName(NextScene));
    // A named awaiter: a temporary one holding a copied pointer is destroyed twice by some
    // compilers when the routine is torn down while it waits.
    engine::WaitForLoad loaded{async};
    co_await loaded;
}

void Kiv_LevelSelection::BackBtn() { engine().scenes().LoadScene(SceneName(PreviousScene)); }

}  // namespace game

// The player in a real level on the headless engine: what the player's robot and car cost a
// frame, and how many game seconds the gameplay scene runs per wall second while the player moves.
//
// A run loads the gameplay scene of a shipped level with robot 1, presses SKIP on the briefing
// and then drives the body as the stick would (forward with a steady turn, so it walks or drives
// circles over open ground), first on foot, then in aim mode, then folded into the car.
//
// Figures:
//   player_gameplay_x_LEVEL       game seconds per wall second over the whole moving run
//   player_frame_us_LEVEL         wall microseconds per 1/60 s frame of that run
//   player_FORM_motor_us          one motor step: the input reader and the walking motor's physics
//                                 step for the robot, the car controller's step for the car
//   player_FORM_animator_us       one evaluation of the robot's animator (state machine, blend,
//                                 sampling, root motion); the car has none
//   player_FORM_camera_us         one camera update: the follow camera on foot, the aim rig's
//                                 look and the combat controller's aim in aim mode, the chase camera
// The part figures come from calling each piece once more between frames, on the live body, and
// timing that call alone; the speed figures come from runs without those extra calls.
// The progress file goes to a fresh folder beside this program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/Game.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/actors/PlayerController.h"
#include "game/actors/ThirdPersonCharacterZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "game/actors/TransformationSpider.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/Session.h"
#include "plugins/camerafx/SmoothLook.h"
#include "plugins/character/Health.h"
#include "plugins/vehicle/CarController.h"
#include "plugins/vehicle/ChaseCamera.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

std::string dataDir;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void Figure(const std::string& name, double value, const char* unit) {
    std::printf("figure %s %.3f %s\n", name.c_str(), value, unit);
}

struct Level {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    game::Kiv_GameController* controller = nullptr;
    game::TransformationSpider* fold = nullptr;
    engine::GameObject* robot = nullptr;
    engine::GameObject* car = nullptr;

    explicit Level(int level) {
        e->log().set_echo(false);
        e->log().set_capture(false);
        e->application().set_persistentDataPath(dataDir);
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        game::session::ResetSession();
        engine::app::Options o;
        game::MakeGame().install(*e, o);
        game::GameManager::Instance().CurrentLevel = level;
        game::GameManager::Instance().CurrentPlayer = 1;
        e->scenes().LoadScene("GamePlay");
        // Loaded, then the briefing's SKIP (it shows after four seconds of play).
        for (int i = 0; i < 600 && !e->service<engine::UISystem>().Click("SkipBtn"); ++i) e->Step(kFrame);
        Run(2.0);
        controller = e->FindObjectOfType<game::Kiv_GameController>();
        fold = e->FindObjectOfType<game::TransformationSpider>();
        robot = controller ? controller->MyPlayerIs.get() : nullptr;
        car = controller ? controller->PlayerCars.get() : nullptr;
        // The run measures the player, not a lost level: foes may hit it, never fell it.
        for (engine::GameObject* body : {robot, car})
            if (auto* h = body ? body->GetComponent<plugins::Health>() : nullptr) h->maxHealth = 1000000000, h->SetCurrentHealth(1e9f);
    }
    ~Level() {
        e.reset();
        game::session::ResetSession();
    }
    void Steer(float forward, float turn) {
        auto& input = e->service<engine::Input>();
        input.SetAxis("Vertical", forward);
        input.SetAxis("Horizontal", turn);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) e->Step(kFrame);
    }
    bool InCar() const { return game::GameManager::Instance().Jet && car && car->activeInHierarchy(); }
};

// Game seconds per wall second while the robot walks circles and the car drives them.
void GameplaySpeed(int level, double seconds) {
    Level w(level);
    if (!w.robot || w.robot->transform()->position().y < -1.0f) {
        std::fprintf(stderr, "level %d: no player robot standing on a level\n", level);
        return;
    }
    w.Steer(1.0f, 0.3f);
    const double t0 = w.e->time().time();
    const glm::vec3 from = w.robot->transform()->position();
    const auto start = Clock::now();
    w.Run(seconds * 0.5);
    const float walked = glm::distance(from, w.robot->transform()->position());
    if (w.fold) w.fold->RebotToCar();
    w.Run(seconds * 0.5);
    const double wall = Seconds(start, Clock::now());
    const double game = w.e->time().time() - t0;
    const bool dead = w.robot->GetComponent<plugins::Health>() && w.robot->GetComponent<plugins::Health>()->dead();
    std::printf("level %d: %.1f game s in %.3f wall s; walked %.0f m from the start, %s at the end%s\n", level, game,
                wall, walked, w.InCar() ? "in the car" : "on foot", dead ? " (dead)" : "");
    Figure("player_gameplay_x_" + std::to_string(level), game / wall, "x");
    Figure("player_frame_us_" + std::to_string(level), wall / (game / kFrame) * 1e6, "us");
}

// Median over frames of one extra call's wall time.
struct Timer {
    std::vector<double> samples;
    void Time(const std::function<void()>& f) {
        const auto a = Clock::now();
        f();
        samples.push_back(Seconds(a, Clock::now()) * 1e6);
    }
    double Median() {
        if (samples.empty()) return 0.0;
        std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
        return samples[samples.size() / 2];
    }
};

void Split(Level& w, const std::string& form, double seconds, const std::function<void(Timer&, Timer&, Timer&)>& call) {
    Timer motor, animator, camera;
    for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
        w.e->Step(kFrame);
        call(motor, animator, camera);
    }
    Figure("player_" + form + "_motor_us", motor.Median(), "us");
    if (!animator.samples.empty()) Figure("player_" + form + "_animator_us", animator.Median(), "us");
    Figure("player_" + form + "_camera_us", camera.Median(), "us");
}

void PartCosts(int level, double seconds) {
    Level w(level);
    if (!w.robot || !w.fold || !w.car || w.robot->transform()->position().y < -1.0f) {
        std::fprintf(stderr, "level %d: the robot, its fold or its car is missing\n", level);
        return;
    }
    engine::Behaviour* input = w.robot->GetComponent<game::ThirdPersonUserControlZupo>();
    auto* animator = w.robot->GetComponent<engine::Animator>();
    auto* combat = w.robot->GetComponent<game::PlayerController>();
    engine::GameObject* rig = combat && combat->mainCam.get() ? combat->mainCam->gameObject() : nullptr;
    engine::Behaviour* follow = rig ? rig->GetComponent<game::FollowCameraZupo>() : nullptr;
    engine::Behaviour* look = rig ? rig->GetComponent<plugins::SmoothLook>() : nullptr;
    if (!input || !animator || !combat || !follow || !look) {
        std::fprintf(stderr, "level %d: the robot's parts are not all there\n", level);
        return;
    }
    w.Steer(1.0f, 0.3f);
    w.Run(1.0);
    Split(w, "robot", seconds, [&](Timer& m, Timer& a, Timer& c) {
        m.Time([&] { input->FixedUpdate(); });
        a.Time([&] { animator->Evaluate(static_cast<float>(kFrame)); });
        c.Time([&] { follow->LateUpdate(); });
    });

    combat->GroundShootingMode();
    w.Steer(0.5f, 0.0f);
    w.e->service<engine::Input>().SetAxis("Mouse X", 0.3f);
    w.Run(0.5);
    Split(w, "aim", seconds, [&](Timer& m, Timer& a, Timer& c) {
        m.Time([&] { input->FixedUpdate(); });
        a.Time([&] { animator->Evaluate(static_cast<float>(kFrame)); });
        c.Time([&] {
            look->Update();
            combat->FixedUpdate();  // the aim ray, crosshair and gun
            combat->LateUpdate();   // the aim pose
        });
    });
    w.e->service<engine::Input>().SetAxis("Mouse X", 0.0f);
    combat->GroundShootingMode();

    w.fold->RebotToCar();
    w.Steer(1.0f, 0.3f);
    w.Run(3.0);
    if (!w.InCar()) {
        std::fprintf(stderr, "level %d: the robot did not fold into its car\n", level);
        return;
    }
    engine::Behaviour* drive = w.car->GetComponent<vehicle::CarController>();
    engine::Behaviour* chase = nullptr;
    for (auto* c : w.e->FindObjectsOfType<vehicle::ChaseCamera>())
        if (c->target.get() == w.car->transform()) chase = c;
    if (!drive || !chase) {
        std::fprintf(stderr, "level %d: the car's controller or camera is missing\n", level);
        return;
    }
    Split(w, "car", seconds, [&](Timer& m, Timer&, Timer& c) {
        m.Time([&] {
            drive->FixedUpdate();
            drive->LateUpdate();  // the wheels drawn where the simulation has them
        });
        c.Time([&] { chase->LateUpdate(); });
    });
}

}  // namespace

int main(int argc, char** argv) {
    dataDir = (fs::absolute(fs::path(argv[0])).parent_path() / "player_bench_data").string();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    const double seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 60.0;
    PartCosts(1, 10.0);
    for (int level : {1, 15}) GameplaySpeed(level, seconds);
    fs::remove_all(dataDir);
    return 0;
}

// The game's models as the actors use them: every file loads cleanly, robots are about 2 m tall
// and look different, clips carry the names and the root motion the controllers bind to, the
// fold lands exactly on the car (and back on the robot), and enemies die on the ground.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"

namespace engine {
namespace {

// Each test builds its own engine, so models, objects and log entries never carry over from one
// test to the next. Echo is turned off but entries are still kept, which is what lets the tests
// count and search complaints.
struct ModelAssets : ::testing::Test {
    std::unique_ptr<Engine> e = std::make_unique<Engine>();
    void SetUp() override {
        e->log().set_echo(false);
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    }
    ModelPtr Load(const std::string& name) { return e->service<Models>().Load(name); }
    GameObject* Make(const std::string& name) {
        Engine::BuildScope b(*e);
        return e->service<Models>().Instantiate(name);
    }
    // Plays a clip on a fresh copy for `seconds` and returns the copy.
    GameObject* Played(const std::string& name, const std::string& clip, double seconds) {
        // The copy and its clips are made inside the build scope, and the scope closes before Play
        // and the stepping. Step advances the whole engine, so copies made by earlier calls in the
        // same test move on as well; compare a copy before playing the next one if its age
        // matters. An unknown model gives null, which callers must not dereference.
        GameObject* g = nullptr;
        Animation* anim = nullptr;
        {
            Engine::BuildScope b(*e);
            g = e->service<Models>().Instantiate(name);
            if (!g) return nullptr;
            anim = g->AddComponent<Animation>();
            Load(name)->AddClipsTo(*anim);
        }
        // This is an EXPECT because gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(anim->Play(clip)) << name << " " << clip;
        // Steps are 0.02 s, so 2.0 s becomes 100 steps and 0.5 s becomes 25. Adding 0.5 before the
        // cast rounds to the nearest count, so a product just under a whole number does not lose
        // its last step.
        for (int i = 0; i < int(seconds * 50 + 0.5); ++i) e->Step(0.02);
        return g;
    }
};

// World-space bounds of everything an object tree draws.
void Bounds(Transform* t, glm::vec3& lo, glm::vec3& hi) {
    // Only grows the box, so callers seed lo with a huge value and hi with a hugely negative one.
    // A tree without meshes leaves the seeds as they were.
    if (auto* f = t->gameObject()->GetComponent<MeshFilter>(); f && f->sharedMesh) {
        const glm::mat4 m = t->localToWorldMatrix();
        // Transforming every vertex, rather than the corners of a local box, keeps the bounds
        // tight for parts that are rotated.
        for (const glm::vec3& v : f->sharedMesh->vertices) {
            const glm::vec3 w = glm::vec3(m * glm::vec4(v, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    for (int i = 0; i < t->childCount(); ++i) Bounds(t->GetChild(i), lo, hi);
}

// Indexes a tree by object name, the root included. If two objects share a name, the one visited
// later in this depth-first walk replaces the earlier one, so parts that are to be compared need
// unique names.
void Collect(Transform* t, std::map<std::string, Transform*>& out) {
    out[t->gameObject()->name] = t;
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

const char* const kFiles[] = {"robot_1", "robot_2", "robot_3", "transform_1", "transform_2", "transform_3",
                              "car_1", "car_2", "car_3", "car_body", "enemy_robot", "enemy_car", "flying_car"};

TEST_F(ModelAssets, EveryModelLoadsWithoutAComplaint) {
    for (const char* name : kFiles) {
        ModelPtr m = Load(name);
        ASSERT_TRUE(m) << name;
        // A file that yields nothing but a single root node would pass the null check, so more
        // than one node is required.
        EXPECT_GT(m->nodes.size(), 1u) << name;
    }
    // The message after << is evaluated only when the expectation fails, so front() is not reached
    // on an empty log.
    EXPECT_TRUE(e->log().entries().empty()) << e->log().entries().front().text;
}

TEST_F(ModelAssets, MissingOrRefusedNamesAreOneErrorAndNoModel) {
    auto& models = e->service<Models>();
    EXPECT_TRUE(models.Exists("robot_1"));
    // Covers an unknown name, a path that climbs out of the folder, an absolute path and an empty
    // name.
    for (const char* bad : {"nope", "../characters", "/etc/hostname", ""}) EXPECT_FALSE(models.Exists(bad)) << bad;
    EXPECT_TRUE(e->log().entries().empty()) << "asking is quiet";
    const struct {
        const char* name;
        // The part of the log text expected for each name: climbing out with .. is refused
        // outright, while the absolute path is reported like a file that does not exist.
        const char* message;
    } cases[] = {{"nope", "cannot open"}, {"../characters", "Refused"}, {"/etc/hostname", "cannot open"}};
    for (auto& c : cases) {
        // Cleared for each name because the count below must be exactly one after both Load and
        // Instantiate have failed on it.
        e->log().Clear();
        EXPECT_FALSE(models.Load(c.name)) << c.name;
        EXPECT_FALSE(models.Instantiate(c.name)) << c.name;
        ASSERT_EQ(e->log().entries().size(), 1u) << c.name << ": logged once, however often asked";
        EXPECT_TRUE(e->log().Contains(LogLevel::Error, c.message)) << e->log().entries().front().text;
    }
}

// Models named ahead are read in the background from the end of the frame on, and each Load
// gives what it would have read itself, with its complaints logged then, not before.
TEST_F(ModelAssets, PreloadedModelsAreTheModelsLoadReadsAndComplainOnlyWhenLoaded) {
    auto& models = e->service<Models>();
    models.Preload({"robot_1", "car_1", "enemy_car", "nope", "../characters", "robot_1"});
    // Six names were given but robot_1 appears twice, so five are pending. Names that cannot load
    // count too, since nothing has been tried yet.
    EXPECT_EQ(models.preloading(), 5u);
    ModelPtr early = models.Load("enemy_car");  // before the preload begins: read here
    ASSERT_TRUE(early);
    // Ending a frame starts the background reading. Two of the names are bound to fail, yet the
    // log has to stay empty until someone loads them.
    e->Step(1.0 / 60.0);
    EXPECT_TRUE(e->log().entries().empty()) << e->log().entries().front().text;

    // A second engine that never preloads serves as the reference: its Load reads the files
    // directly.
    Engine direct;
    direct.log().set_echo(false);
    direct.resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    for (const char* name : {"robot_1", "car_1", "enemy_car"}) {
        ModelPtr a = models.Load(name), b = direct.service<Models>().Load(name);
        ASSERT_TRUE(a && b) << name;
        // Comparing the pointers themselves shows that repeated loads hand out one shared model,
        // not equal copies.
        EXPECT_EQ(a, models.Load(name)) << name << ": shared";
        ASSERT_EQ(a->nodes.size(), b->nodes.size()) << name;
        for (size_t i = 0; i < a->nodes.size(); ++i) EXPECT_EQ(a->nodes[i].name, b->nodes[i].name) << name;
    }
    EXPECT_TRUE(e->log().entries().empty());
    EXPECT_FALSE(models.Load("nope"));
    EXPECT_EQ(e->log().Count("cannot open"), 1);
    EXPECT_FALSE(models.Load("../characters"));
    EXPECT_EQ(e->log().Count("Refused"), 1);
    // Asking again for a name that already failed adds no entry, so the total stays at two: one
    // for the missing file and one for the refused path.
    EXPECT_FALSE(models.Load("nope"));
    EXPECT_EQ(e->log().entries().size(), 2u);
    EXPECT_EQ(models.preloading(), 0u);
}

TEST_F(ModelAssets, RobotsStandAboutTwoMetresAndLookDifferent) {
    // Sets drop duplicates, so a size of three after three insertions proves that no two robots
    // share a torso colour or a width step.
    std::set<std::vector<float>> paints;
    std::set<int> widths;
    for (const char* name : {"robot_1", "robot_2", "robot_3"}) {
        GameObject* robot = Make(name);
        ASSERT_TRUE(robot);
        glm::vec3 lo(1e9f), hi(-1e9f);
        Bounds(robot->transform(), lo, hi);
        EXPECT_NEAR(lo.y, 0.0f, 0.03f) << name << " stands on the ground";
        EXPECT_GT(hi.y, 1.8f) << name;
        EXPECT_LT(hi.y, 2.3f) << name;
        // The cast cuts down to whole steps: a width of 1.04 m gives 20 and 1.06 m gives 21.
        widths.insert(int((hi.x - lo.x) * 20));  // 5 cm steps
        auto* torso = robot->transform()->Find("Hips/Waist/Torso");
        ASSERT_TRUE(torso) << name;
        const glm::vec4 c = torso->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
        paints.insert({c.r, c.g, c.b});
        // The gun and its muzzle are where the controllers look for them.
        EXPECT_TRUE(robot->transform()->Find("Hips/Waist/Torso/ShoulderR/ArmR/ForearmR/HandR/Gun/Muzzle")) << name;
        // The position among the children is part of the contract here, not just the name.
        EXPECT_EQ(robot->transform()->GetChild(0)->gameObject()->name, "CarSpot");
    }
    EXPECT_EQ(paints.size(), 3u);
    EXPECT_EQ(widths.size(), 3u) << "three silhouettes";
}

TEST_F(ModelAssets, RobotClipsCarryTheirNamesRootMotionAndFootsteps) {
    struct ClipCase {
        const char* name;
        bool loop;
        float speed;  // metres per second of root motion, forward
    };
    // The table must list every clip of a robot, because its length is compared with the model's
    // clip count. A new clip in the files needs a row here.
    const ClipCase clips[] = {{"Idle", true, 0},    {"Walk", true, 1.7f}, {"Run", true, 4.6f},  {"Jump", false, 0},
                              {"Fall", true, 0},    {"Crouch", true, 0},  {"CrouchWalk", true, 0.9f},
                              {"Aim", true, 0},     {"Shoot", true, 0},   {"Stomp", false, 0},  {"Stomp2", false, 0}};
    for (const char* name : {"robot_1", "robot_2", "robot_3"}) {
        ModelPtr m = Load(name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->clips.size(), std::size(clips)) << name;
        for (const ClipCase& c : clips) {
            ClipPtr clip = m->FindClip(c.name);
            ASSERT_TRUE(clip) << name << " " << c.name;
            EXPECT_EQ(clip->looping(), c.loop) << c.name;
            // A speed of 0 means that the clip has no root motion at all, not merely that it ends
            // where it began.
            EXPECT_EQ(clip->hasRootMotion(), c.speed > 0) << c.name;
            glm::vec3 d;
            float yaw;
            // Asking for three whole lengths makes a looping clip cross its seam, so motion lost
            // or doubled at the wrap would show. Dividing the distance by the same time gives the
            // speed back, 4.6 for Run.
            clip->RootMotion(0, clip->length * 3, d, yaw);
            EXPECT_NEAR(d.z / (clip->length * 3), c.speed, 1e-3f) << c.name;
            EXPECT_NEAR(d.x, 0.0f, 1e-4f);
            EXPECT_EQ(yaw, 0.0f);
            // Every clip poses every joint, so a change of state never leaves a limb behind.
            EXPECT_EQ(clip->curves.size(), m->clips.front()->curves.size()) << c.name;
        }
        for (const char* moving : {"Walk", "Run", "CrouchWalk"}) {
            std::vector<std::string> events;
            // The comparison is exact and ordered: one left step, then one right step, and no
            // other event in the clip.
            for (auto& ev : m->FindClip(moving)->events) events.push_back(ev.function);
            EXPECT_EQ(events, (std::vector<std::string>{"LeftFoot", "RightFoot"})) << moving;
        }
    }
}

// Every part of the fold's end pose stands where the same part of the finished form stands.
void ExpectSamePlaces(Transform* expected, Transform* actual, const std::string& what) {
    std::map<std::string, Transform*> want, got;
    Collect(expected, want);
    Collect(actual, got);
    int compared = 0;
    for (auto& [name, t] : want) {
        // Only parts that draw something are compared; joints and empty helpers may differ between
        // the two files.
        if (!t->gameObject()->GetComponent<MeshFilter>()) continue;
        auto it = got.find(name);
        // ASSERT leaves only this helper, so the calling test goes on with its next comparison.
        ASSERT_NE(it, got.end()) << what << ": no part " << name;
        Transform* u = it->second;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(u->position()[i], t->position()[i], 2e-3f) << what << " " << name;
            // Forward and up together fix the orientation, and unlike quaternion components they
            // do not differ between q and -q.
            EXPECT_NEAR(u->forward()[i], t->forward()[i], 2e-3f) << what << " " << name;
            EXPECT_NEAR(u->up()[i], t->up()[i], 2e-3f) << what << " " << name;
            EXPECT_NEAR(u->lossyScale()[i], t->lossyScale()[i], 2e-3f) << what << " " << name;
        }
        ++compared;
    }
    // Without this floor, a tree with no meshes would pass by comparing nothing.
    EXPECT_GT(compared, 15) << what;
}

TEST_F(ModelAssets, TheFoldEndsOnTheCarAndTheUnfoldOnTheRobot) {
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        ModelPtr fold = Load("transform_" + n);
        ASSERT_TRUE(fold);
        for (const char* clip : {"Robot", "Car", "Reverse", "Frwd"}) EXPECT_TRUE(fold->FindClip(clip)) << clip;
        EXPECT_NEAR(fold->FindClip("Reverse")->length, 2.0f, 1e-6f);
        EXPECT_NEAR(fold->FindClip("Frwd")->length, 2.0f, 1e-6f);
        GameObject* car = Make("car_" + n);
        // Reverse lasts 2 s, so 100 steps bring it to its end, where the pose has to hold on the
        // car.
        ExpectSamePlaces(car->transform(), Played("transform_" + n, "Reverse", 2.0)->transform(), "car " + n);
        // The separate Car clip has to show the same finished form as the end of the fold.
        ExpectSamePlaces(car->transform(), Played("transform_" + n, "Car", 0.5)->transform(), "car pose " + n);
        GameObject* robot = Make("robot_" + n);
        ExpectSamePlaces(robot->transform(), Played("transform_" + n, "Frwd", 2.0)->transform(), "robot " + n);
        // Half way the parts are on their way: the fold is not a cut.
        GameObject* half = Played("transform_" + n, "Reverse", 1.0);
        glm::vec3 lo(1e9f), hi(-1e9f), carLo(1e9f), carHi(-1e9f);
        Bounds(half->transform(), lo, hi);
        Bounds(car->transform(), carLo, carHi);
        EXPECT_GT(hi.y, carHi.y + 0.2f) << "still taller than the car at 1 s";
    }
}

TEST_F(ModelAssets, TheCarBodyHoldsTheCarModelsAndTurnsFourWheels) {
    GameObject* body = Make("car_body");
    ASSERT_TRUE(body);
    // Fixed as the first child, like CarSpot on the robots.
    EXPECT_EQ(body->transform()->GetChild(0)->gameObject()->name, "Models");
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR", "Muzzle"}) EXPECT_TRUE(body->transform()->Find(w)) << w;
    // Front wheels ahead, left wheels on the left (-X in our axes).
    EXPECT_GT(body->transform()->Find("WheelFL")->position().z, 1.0f);
    EXPECT_LT(body->transform()->Find("WheelFL")->position().x, -0.5f);
    EXPECT_TRUE(Load("car_body")->FindClip("Drive"));
    for (int k = 1; k <= 3; ++k) {
        // Each car model sits on the body: it covers the wheels from above and fits between them.
        glm::vec3 lo(1e9f), hi(-1e9f);
        Bounds(Make("car_" + std::to_string(k))->transform(), lo, hi);
        // Together with the next check, this makes each car more than 3 m long and has it reach
        // past both ends of the wheelbase.
        EXPECT_GT(hi.z, 1.5f);
        EXPECT_LT(lo.z, -1.5f);
        EXPECT_GT(hi.y, 1.0f);
        EXPECT_LT(hi.x - lo.x, 2.2f);
    }
}

TEST_F(ModelAssets, EnemiesHaveTheirClipsTurretAndADeathOnTheGround) {
    ModelPtr robot = Load("enemy_robot");
    ASSERT_TRUE(robot);
    for (const char* clip : {"Idle", "Walk", "Shoot", "Death"}) EXPECT_TRUE(robot->FindClip(clip)) << clip;
    EXPECT_FALSE(robot->FindClip("Walk")->hasRootMotion()) << "its agent moves it";
    EXPECT_FALSE(robot->FindClip("Death")->looping());
    GameObject* standing = Make("enemy_robot");
    EXPECT_EQ(standing->name, "Robot");
    GameObject* dead = Played("enemy_robot", "Death", 2.0);
    glm::vec3 lo(1e9f), hi(-1e9f);
    Bounds(dead->transform(), lo, hi);
    EXPECT_LT(hi.y, 1.0f) << "collapsed";
    // The margin of 0.1 m allows limbs to dip slightly below the ground.
    EXPECT_GT(lo.y, -0.1f) << "not sunk into the ground";

    GameObject* car = Make("enemy_car");
    Transform* turret = car->transform()->Find("Turret");
    ASSERT_TRUE(turret);
    EXPECT_TRUE(turret->Find("Barrel/Muzzle"));
    EXPECT_GT(turret->Find("Barrel/Muzzle")->position().z, turret->position().z + 0.5f) << "the barrel points ahead";
    // glm takes w first, so this is the identity rotation, and it is compared exactly.
    EXPECT_EQ(turret->localRotation(), glm::quat(1, 0, 0, 0)) << "turning it about its up turns it about the vertical";

    ModelPtr flyer = Load("flying_car");
    ASSERT_TRUE(flyer && flyer->FindClip("Hover") && flyer->FindClip("Hover")->looping());
    GameObject* a = Played("flying_car", "Hover", 0.5);
    // Playing b steps the engine that also holds a. When the heights are compared, a has run 25 +
    // 75 = 100 steps (2.0 s) and b 75 steps (1.5 s).
    GameObject* b = Played("flying_car", "Hover", 1.5);
    EXPECT_GT(std::abs(a->transform()->Find("Body")->position().y - b->transform()->Find("Body")->position().y), 0.1f);
    EXPECT_TRUE(a->transform()->Find("Body/Turret/Barrel/Muzzle"));
}

}  // namespace
}  // namespace engine

/*
 * Turns level placements into finished enemies and targets. Each maker reads and checks its
 * values, makes the object, adds movement and a gun if the kind has them, and ends with
 * Destructible and Wrecks. The object must carry ActorInfo before Destructible, which fills it in.
 * Once the game runs, CollisionController ties the parts together: its Effect callback sets off
 * the blast and its OnDestroyed callback starts the wreck.
 */
#include "game/actors/EnemyPrefabs.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Models.h"
#include "engine/ui/Image.h"
#include "game/actors/ActorInfo.h"
#include "game/actors/BarrelAim.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/CollisionController.h"
#include "game/actors/EnemyFootsteps.h"
#include "game/actors/EnemySounds.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/RobotMovementController.h"
#include "game/actors/ScenePrefabs.h"
#include "game/actors/UpDownMovement.h"
#include "game/actors/WorldHealthBar.h"
#include "game/actors/Wreck.h"
#include "plugins/effects/Effects.h"
#include "plugins/minimap/Minimap.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace game::prefabs {

namespace {

using engine::GameObject;
using engine::data::Json;
using engine::data::Reader;
using glm::vec3;
using glm::vec4;

constexpr size_t kMostWaypoints = 64;
// The route error message spells this limit out as 5000, so the two have to change together.
constexpr float kFarthest = 5000.0f;
const char* const kEnemyTag = "Enemy";
const vec4 kEnemyBar{0.9f, 0.15f, 0.1f, 1.0f};
const vec4 kTargetBar{1.0f, 0.7f, 0.1f, 1.0f};

// Returns an empty route when the key is absent, which the makers accept. The code after each Fail
// counts on that call not returning: a malformed point would otherwise be added to the route.
std::vector<vec3> ReadRoute(const Reader& r) {
    std::vector<vec3> route;
    if (!r.Has("route")) return route;
    const Json& list = r.At("route");
    if (!list.is_array()) r.Fail("route", "must be a list of [x, y, z] points");
    if (list.size() > kMostWaypoints) r.Fail("route", "has more than " + std::to_string(kMostWaypoints) + " points");
    for (const Json& p : list) {
        bool ok = p.is_array() && p.size() == 3;
        vec3 v(0.0f);
        for (int i = 0; ok && i < 3; ++i) {
            // The loop stops at the first bad value, and `ok` starts false for anything but a list
            // of three, so p[i] is never read from a wrong shape. A coordinate of exactly 5000
            // passes, 5000.5 does not.
            ok = p[i].is_number() && std::abs(p[i].get<double>()) <= kFarthest;
            if (ok) v[i] = p[i].get<float>();
        }
        if (!ok) r.Fail("route", "must be a list of [x, y, z] points within 5000 of the origin");
        route.push_back(v);
    }
    return route;
}

// The route's points as marker objects beside the enemy (a child would move with it).
std::vector<engine::Ref<GameObject>> Waypoints(const Context& c, const std::string& owner,
                                               const std::vector<vec3>& route, vec3 lift = vec3(0.0f)) {
    std::vector<engine::Ref<GameObject>> out;
    for (size_t i = 0; i < route.size(); ++i) {
        // Numbered from 1: the first marker of "Car" is "CarWayPoint1".
        GameObject* w = c.engine.CreateGameObject(owner + "WayPoint" + std::to_string(i + 1), c.parent);
        // `lift` raises the whole route; a point at y 2 with a lift of 6 puts its marker at y 8.
        w->transform()->set_position(route[i] + lift);
        out.emplace_back(w);
    }
    return out;
}

// Hash of the placement's path, so every enemy fires its own spread pattern, the same each run.
unsigned SeedOf(const Context& c) {
    // The mask clears the top bit and the last step makes the number odd, so the seed is never
    // zero. A hash of 0x10 becomes 0x11.
    return static_cast<unsigned>(std::hash<std::string>{}(c.at.path) & 0x7fffffffu) | 1u;
}

// The model, or a plain painted shape of about its size when the file is missing.
GameObject* Body(const Context& c, const char* model, const std::string& name, engine::MeshShape shape, vec3 size,
                 vec4 colour) {
    GameObject* g = c.engine.service<engine::Models>().Instantiate(model, c.parent);
    if (!g) {
        g = c.engine.CreateGameObject(name, c.parent);
        GameObject* look = c.engine.CreateGameObject("Body", g);
        // The shape is centred on its own origin, so it is raised by half its height to stand on
        // the object's origin: a 2.0 tall capsule sits at 1.0.
        look->transform()->set_localPosition({0.0f, size.y * 0.5f, 0.0f});
        auto paint = std::make_shared<engine::Material>(name);
        paint->color = colour;
        engine::AddShapeMesh(*look, shape, size, paint);
    }
    // Replaces whatever name the model came with, so both ways of making the body end up the same
    // from here on.
    g->name = name;
    // First of its components, so the report still reads the others when the object goes.
    g->AddComponent<ActorInfo>();
    g->tag = kEnemyTag;
    g->layer = engine::layers::Enemy;
    g->transform()->set_position(c.at.position);
    g->transform()->set_rotation(engine::math::Euler(vec3(0.0f, c.at.heading, 0.0f)));
    return g;
}

// Without the model there is no Animation component at all. CollisionController::Dead allows for
// that and simply plays no "Death".
void Clips(const Context& c, GameObject* g, const char* model, const char* first) {
    engine::ModelPtr m = c.engine.service<engine::Models>().Load(model);
    if (!m) return;
    auto* anim = g->AddComponent<engine::Animation>();
    m->AddClipsTo(*anim);
    anim->Play(first);
}

GameObject* Child(GameObject* g, const std::string& path) {
    engine::Transform* t = g->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// A few enemies at once should wear the player down in seconds, not one alone: a rifle deals
// about 4 a second to a standing player, a flyer's guns 4, a car's shells 2.5.
struct Gun {
    float interval = 0.8f;
    float spread = 2.5f;
    int damage = 3;
    float speed = 50.0f;
    float range = 60.0f;
    bool explosive = false;
    vec4 colour{1.0f, 0.25f, 0.15f, 1.0f};
    float radius = 0.12f;
};

// A weapon with one launcher at `muzzle` (the weapon's object, the turret, is `mount`).
weapons::WeaponLauncher* Arm(const Context& c, GameObject* mount, GameObject* muzzle, const Gun& gun) {
    // The weapon and its launcher may sit on one object, as on the robot, or the muzzle may hang
    // below the mount, as on the cars.
    mount->AddComponent<weapons::Weapon>();
    auto* l = muzzle->AddComponent<weapons::WeaponLauncher>();
    l->fireInterval = gun.interval;
    l->infiniteAmmo = true;
    l->spread = gun.spread;
    l->damage = gun.damage;
    l->seed = SeedOf(c);
    l->prewarm = 8;
    auto& p = *l->projectile;
    p.speed = gun.speed;
    // Speed and lifetime together set the reach: the rifle's 60 / 50 gives 1.2 s of flight. The
    // reach does not follow AttackRange, so a larger AttackRange makes an enemy open fire sooner
    // but its shots still end at 60.
    p.lifeTime = gun.range / gun.speed;
    p.tag = "EnemyShot";
    // Targets carry the same tag, so enemy shots ignore them as well.
    p.ignoreTags = {kEnemyTag};  // through its own side, the shooter first
    p.color = gun.colour;
    p.radius = gun.radius;
    p.explosive = gun.explosive;
    // Filled in for every gun, though the car's cannon is the one that sets `explosive`.
    p.explosionRadius = 3.5f;
    p.explosionForce = 600.0f;
    p.impactEffect = {true, 12, {1.0f, 0.8f, 0.35f, 1.0f}, 0.14f, 5.0f, 0.25f, 75.0f};
    auto* sound = muzzle->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    sound->spatialBlend = 1.0f;
    sound->set_volume(0.7f);
    l->sound = sound;
    l->shotClip = enemies::Sound(c.engine, "enemy_shot", 0.3);
    return l;
}

// Hit points, the bar over it, the icon, the report entry and the way it ends.
CollisionController* Destructible(const Context& c, GameObject* g, int points, ActorKind kind, bool isRobot,
                                  float barHeight, vec4 barColour, float blast) {
    auto* hp = g->AddComponent<CollisionController>();
    hp->HP = points;
    // Awake copies HP into TotalHealth and may run before `points` is assigned, so both are set
    // here. With 250 points against a total left at 100 the bar would start at 2.5.
    hp->TotalHealth = static_cast<float>(hp->HP);
    hp->IsRobot = isRobot;
    hp->HealthBar = WorldHealthBar::Attach(c.engine, g, vec3(0.0f, barHeight, 0.0f), barColour);
    // The blast goes off where the target is when its time comes; the scene's effects own it.
    hp->Effect = [self = engine::Ref<GameObject>(g), blast](engine::Engine& e) -> GameObject* {
        // The lambda holds a Ref, not a plain pointer, so a target that is already gone gives no
        // blast. The null return tells Effectsss that there is nothing to move into place.
        if (GameObject* target = self.get()) effects::Effects::For(e).Explosion(target->transform()->position(), blast);
        return nullptr;
    };
    g->AddComponent<plugins::MinimapIcon>()->kind =
        kind == ActorKind::Target ? plugins::MinimapItemKind::Objective : plugins::MinimapItemKind::Enemy;
    // Used without a null check: Body or MakeTarget must have added the component already.
    auto* info = g->GetComponent<ActorInfo>();
    info->kind = kind;
    info->label = c.at.name;
    return hp;
}

// Every value is read before anything is built, so a bad one leaves nothing behind.
// What is left when it is destroyed: charred, smoking, dropped or toppled.
Wreck* Wrecks(GameObject* g, CollisionController* hp, bool fall, bool topple) {
    // Call after Destructible, whose result it needs. It takes the single OnDestroyed slot, so
    // another handler set later would replace the wreck's. The component is returned for further
    // settings, such as the flyer's groundClearance.
    auto* wreck = g->AddComponent<Wreck>();
    wreck->fall = fall;
    wreck->topple = topple;
    hp->OnDestroyed = [w = engine::Ref<Wreck>(wreck)](CollisionController&) {
        if (Wreck* r = w.get()) r->Begin();
    };
    return wreck;
}

// 50 when the level gives nothing, otherwise within 0..1000.
float Range(const Context& c) { return static_cast<float>(c.values.Number("AttackRange", 50.0, 0.0, 1000.0)); }
int Points(const Context& c) { return c.values.Int("HP", 100, 1, 1000000); }

GameObject* MakeEnemyRobot(const Context& c) {
    // Has to name each key read below; a new setting must be added here too, or levels that use it
    // are refused.
    c.values.AllowOnly({"route", "AttackRange", "HP", "Stop"});
    const std::vector<vec3> route = ReadRoute(c.values);
    const float range = Range(c);
    const int points = Points(c);
    const float stop = static_cast<float>(c.values.Number("Stop", 1.0, 0.05, 100.0));
    // The stomp finds robots by this name; the level's name goes to the report.
    GameObject* g = Body(c, "enemy_robot", "Robot", engine::MeshShape::Capsule, {0.8f, 2.0f, 0.8f},
                         {0.45f, 0.47f, 0.5f, 1.0f});
    auto* capsule = g->AddComponent<engine::CapsuleCollider>();
    capsule->set_radius(0.45f);
    capsule->set_height(2.0f);
    // With a height of 2 and the centre at 1, the capsule reaches from the feet at 0 to 2.0.
    capsule->set_center({0.0f, 1.0f, 0.0f});
    // Moved by its agent; the body is there for the stomp's push and for contacts.
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->set_mass(120.0f);
    rb->set_isKinematic(true);
    Clips(c, g, "enemy_robot", "Idle");
    auto* steps = g->AddComponent<EnemyFootsteps>();
    auto* feet = g->AddComponent<engine::AudioSource>();
    // The source is there for the steps that EnemyFootsteps plays, so it must not start by itself.
    feet->playOnAwake = false;
    feet->spatialBlend = 1.0f;
    steps->source = feet;
    steps->left = enemies::Sound(c.engine, "footstep_left", 0.2);
    steps->right = enemies::Sound(c.engine, "footstep_right", 0.2);

    auto* agent = g->AddComponent<engine::NavMeshAgent>();
    agent->speed = 2.4f;
    agent->angularSpeed = 360.0f;
    agent->acceleration = 10.0f;
    agent->radius = 0.45f;
    agent->height = 2.0f;

    // The rifle fires from where the gun's muzzle is in the shooting pose (in the right hand,
    // raised ahead), turned at the player's chest: the pose alone would shoot over its head.
    GameObject* muzzle = c.engine.CreateGameObject("GunPoint", g);
    muzzle->transform()->set_localPosition({0.58f, 1.95f, 1.85f});
    // The muzzle is aimed in its parent's frame, so it has to be a child of the robot. At turnRate
    // 12 a 0.02 s frame closes 0.24 of the remaining angle.
    auto* aim = muzzle->AddComponent<BarrelAim>();
    aim->range = range;
    aim->sideways = true;
    aim->turnRate = 12.0f;
    Gun rifle;
    // Mount and muzzle are the same object, so the weapon's transform is the one BarrelAim turns.
    Arm(c, muzzle, muzzle, rifle);

    auto* ctl = g->AddComponent<RobotMovementController>();
    // The markers take the level's name where there is one, as the object itself is called "Robot"
    // each time.
    ctl->wayPoints = Waypoints(c, c.at.name.empty() ? "Robot" : c.at.name, route);
    ctl->Stop = stop;
    ctl->AttackRange = range;

    auto* hp = Destructible(c, g, points, ActorKind::Robot, true, 2.5f, kEnemyBar, 0.8f);
    // CollisionController counts both delays from the moment of destruction, so the wreck stays
    // for 5 seconds after the blast.
    hp->TimeToEffect = 1.0f;  // as it hits the ground
    hp->TimeToDestroy = 6.0f;
    Wrecks(g, hp, false, false);
    return g;
}

GameObject* MakeEnemyCar(const Context& c) {
    c.values.AllowOnly({"route", "AttackRange", "HP", "CarStop", "Stop"});
    const std::vector<vec3> route = ReadRoute(c.values);
    const float range = Range(c);
    const int points = Points(c);
    const bool parked = c.values.Bool("CarStop", false);
    // Overwrites the 2.0 set in the controller's constructor, so this default is the one that
    // counts for cars built here.
    const float stop = static_cast<float>(c.values.Number("Stop", 2.0, 0.05, 100.0));
    const std::string name = c.at.name.empty() ? "EnemyCar" : c.at.name;
    GameObject* g = Body(c, "enemy_car", name, engine::MeshShape::Box, {2.0f, 1.5f, 4.0f}, {0.32f, 0.36f, 0.22f, 1.0f});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->set_size({2.0f, 1.5f, 4.0f});
    // A height of 1.5 around 0.8 spans 0.05 to 1.55, which keeps the box just clear of the ground.
    box->set_center({0.0f, 0.8f, 0.0f});
    Clips(c, g, "enemy_car", "Drive");

    auto* agent = g->AddComponent<engine::NavMeshAgent>();
    // The same as the controller's MoveSpeed, which is written to the agent again while the car
    // patrols; changing only this number does not last.
    agent->speed = 6.5f;
    agent->angularSpeed = 140.0f;
    agent->acceleration = 6.0f;
    agent->radius = 1.4f;
    agent->height = 1.8f;

    GameObject* turret = Child(g, "Turret");
    // The turret comes first because a missing muzzle is created under it.
    if (!turret) {
        turret = c.engine.CreateGameObject("Turret", g);
        turret->transform()->set_localPosition({0.0f, 1.5f, -0.4f});
    }
    GameObject* muzzle = Child(g, "Turret/Barrel/Muzzle");
    if (!muzzle) {
        muzzle = c.engine.CreateGameObject("Muzzle", turret);
        muzzle->transform()->set_localPosition({0.0f, 0.38f, 1.4f});
    }
    // Pitch needs a barrel from the model. Without one the muzzle hangs on the turret and follows
    // only the turret's own turning.
    if (GameObject* barrel = Child(g, "Turret/Barrel")) barrel->AddComponent<BarrelAim>()->range = range;
    Gun cannon;
    cannon.interval = 2.0f;
    cannon.spread = 1.0f;
    // Slower than the rifle's shots, so they fly longer for the same reach: 60 / 32 is about 1.9
    // s.
    cannon.speed = 32.0f;
    cannon.explosive = true;
    cannon.colour = {1.0f, 0.6f, 0.1f, 1.0f};
    cannon.radius = 0.2f;
    Arm(c, turret, muzzle, cannon);

    auto* ctl = g->AddComponent<CarMovementController>();
    ctl->wayPoints = Waypoints(c, name, route);
    ctl->Stop = stop;
    ctl->AttackRange = range;
    // Affects patrolling only: a parked car still turns its turret and fires when the player is in
    // range.
    ctl->CarStop = parked;

    auto* hp = Destructible(c, g, points, ActorKind::Car, false, 2.6f, kEnemyBar, 1.0f);
    hp->TimeToEffect = 0.1f;
    hp->TimeToDestroy = 8.0f;
    Wrecks(g, hp, false, false);
    return g;
}

GameObject* MakeFlyingCar(const Context& c) {
    c.values.AllowOnly({"route", "height", "AttackRange", "HP"});
    const std::vector<vec3> route = ReadRoute(c.values);
    const float height = static_cast<float>(c.values.Number("height", 6.0, 0.0, 500.0));
    const float range = Range(c);
    const int points = Points(c);
    const std::string name = c.at.name.empty() ? "FlyingCar" : c.at.name;
    GameObject* g = Body(c, "flying_car", name, engine::MeshShape::Box, {1.8f, 0.8f, 3.4f}, {0.55f, 0.1f, 0.55f, 1.0f});
    // Body has put the flyer at the placement itself, so the height is added here. This place
    // holds only when there is no route.
    g->transform()->set_position(c.at.position + vec3(0.0f, height, 0.0f));
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->set_size({2.3f, 0.8f, 3.4f});
    Clips(c, g, "flying_car", "Hover");

    GameObject* turret = Child(g, "Body/Turret");
    if (!turret) {
        turret = c.engine.CreateGameObject("Turret", g);
        turret->transform()->set_localPosition({0.0f, -0.3f, 1.2f});
    }
    GameObject* muzzle = Child(g, "Body/Turret/Barrel/Muzzle");
    GameObject* barrel = Child(g, "Body/Turret/Barrel");
    if (!muzzle) {
        // Unlike the car, a flyer without a muzzle gets a new barrel as well, replacing any barrel
        // found above, so that the muzzle always hangs on the part that pitches.
        barrel = c.engine.CreateGameObject("Barrel", turret);
        muzzle = c.engine.CreateGameObject("Muzzle", barrel);
        muzzle->transform()->set_localPosition({0.0f, 0.0f, 0.8f});
    }
    if (barrel) barrel->AddComponent<BarrelAim>()->range = range;
    Gun guns;
    guns.interval = 0.5f;
    guns.spread = 3.0f;
    guns.damage = 2;
    guns.speed = 55.0f;
    guns.colour = {0.35f, 0.9f, 1.0f, 1.0f};
    guns.radius = 0.1f;
    Arm(c, turret, muzzle, guns);

    auto* ctl = g->AddComponent<FlyingCarMovementController>();
    ctl->AttackRange = range;
    // Two or more points make it shuttle, one point is where it hovers, and none leaves it above
    // its placement.
    if (route.size() >= 2) {
        if (route.size() > 2)
            c.engine.log().Warning(c.at.path + ": a flying car shuttles between its first two route points; the other " +
                                   std::to_string(route.size() - 2) + " are not flown");
        // The mover's first frame flips its direction: it then flies from pointB, the route's first point.
        auto points = Waypoints(c, name, route, vec3(0.0f, height, 0.0f));
        // Inside this block `points` is the list of markers and hides the hit points of the same
        // name, which Destructible takes further down.
        auto* mover = g->AddComponent<UpDownMovement>();
        mover->pointA = points[1].get();
        mover->pointB = points[0].get();
        mover->moveThisObject = true;
        mover->moveSpeed = 5.0f;
        // Starts the flyer on pointB's marker, so its first leg is a full one instead of a jump or
        // a detour from the placement.
        g->transform()->set_position(route[0] + vec3(0.0f, height, 0.0f));
    } else if (route.size() == 1) {
        g->transform()->set_position(route[0] + vec3(0.0f, height, 0.0f));
    }

    auto* hp = Destructible(c, g, points, ActorKind::FlyingCar, false, 1.4f, kEnemyBar, 1.0f);
    hp->TimeToEffect = 0.1f;
    hp->TimeToDestroy = 8.0f;
    // Of the makers here, this one alone asks for a falling wreck, since its body starts in the
    // air.
    Wrecks(g, hp, true, false)->groundClearance = 0.45f;
    return g;
}

// `at` and `euler` (in degrees) are relative to the parent, so the parts turn with the target's
// heading.
GameObject* TargetPart(const Context& c, GameObject* parent, const char* name, engine::MeshShape shape, vec3 at,
                       vec3 size, vec4 colour, vec3 euler = vec3(0.0f)) {
    GameObject* g = c.engine.CreateGameObject(name, parent);
    g->transform()->set_localPosition(at);
    g->transform()->set_localRotation(engine::math::Euler(euler));
    auto paint = std::make_shared<engine::Material>(std::string("Target") + name);
    paint->color = colour;
    engine::AddShapeMesh(*g, shape, size, paint);
    return g;
}

// A round board of rings on a post with a foot, facing along its heading.
GameObject* MakeTarget(const Context& c) {
    c.values.AllowOnly({"HP"});
    const int points = Points(c);
    GameObject* g = c.engine.CreateGameObject(c.at.name.empty() ? "Target" : c.at.name, c.parent);
    // With no model to load, Body is not used; the report entry, tag, layer and pose it would set
    // are repeated here and must stay in step with it.
    g->AddComponent<ActorInfo>();
    g->tag = kEnemyTag;
    g->layer = engine::layers::Enemy;
    g->transform()->set_position(c.at.position);
    g->transform()->set_rotation(engine::math::Euler(vec3(0.0f, c.at.heading, 0.0f)));
    const vec4 steel{0.3f, 0.3f, 0.33f, 1.0f}, red{0.85f, 0.1f, 0.08f, 1.0f}, white{0.95f, 0.95f, 0.92f, 1.0f};
    TargetPart(c, g, "Foot", engine::MeshShape::Box, {0.0f, 0.05f, 0.0f}, {1.2f, 0.1f, 0.8f}, steel);
    TargetPart(c, g, "Post", engine::MeshShape::Box, {0.0f, 0.8f, 0.0f}, {0.16f, 1.5f, 0.16f}, steel);
    // Cylinders stand along y: turned 90 degrees about x they face +z. Smaller rings sit in front.
    const float rings[] = {0.8f, 0.6f, 0.4f, 0.2f};
    // Ring 0 is red, 1.6 across and at z 0.10; ring 3 is white, 0.4 across and at z 0.13. The step
    // of 0.01 keeps the front faces out of one plane, where they would flicker.
    for (int i = 0; i < 4; ++i)
        TargetPart(c, g, "Ring", engine::MeshShape::Cylinder, {0.0f, 1.9f, 0.1f + 0.01f * i},
                   {rings[i] * 2.0f, 0.06f, rings[i] * 2.0f}, i % 2 ? white : red, {90.0f, 0.0f, 0.0f});
    auto* box = g->AddComponent<engine::BoxCollider>();
    // One box covers foot, post and board: it reaches from 0 to 2.8, and the largest ring ends at
    // 1.9 + 0.8 = 2.7.
    box->set_size({1.7f, 2.8f, 0.5f});
    box->set_center({0.0f, 1.4f, 0.05f});
    auto* hp = Destructible(c, g, points, ActorKind::Target, false, 3.0f, kTargetBar, 0.5f);
    // No delay: the blast is due at once, and the board then has 3 seconds to topple before it is
    // removed.
    hp->TimeToEffect = 0.0f;
    hp->TimeToDestroy = 3.0f;
    Wrecks(g, hp, false, true);
    return g;
}

}  // namespace

// The one way in from outside, as the makers are local to this source. It has to run before a
// placement of these four kinds can be built, and the strings are the kind names the makers are
// found by.
void RegisterEnemies() {
    Register("EnemyRobot", MakeEnemyRobot);
    Register("EnemyCar", MakeEnemyCar);
    Register("FlyingCar", MakeFlyingCar);
    Register("Target", MakeTarget);
}

}  // namespace game::prefabs

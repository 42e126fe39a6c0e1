#pragma once
// One Engine owns every service of a running game: objects, time, scenes, the scheduler, the
// log, preferences, application services, resources and the services created on first use
// (physics, audio, UI, input, ...). Nothing is global, so tests may run engines side by side.
//
// One frame, Step(realDt), in this fixed order (within a phase, creation order):
//   1. input is sampled (services' OnFrameBegin), then work posted to the main thread runs
//   2. a scene load requested earlier happens: old objects get OnDisable/OnDestroy, the new
//      scene is built, then Awake/OnEnable run in build order
//   3. Start for behaviours that have not started
//   4. fixed steps while the scaled-time accumulator holds 0.02 s: FixedUpdate, physics step,
//      contacts (none while the time scale is 0)
//   5. Update
//   6. timed calls that are due, then routines that are due
//   7. animation (services' OnAnimate)
//   8. LateUpdate
//   9. background scene loads advance; rendering (services' OnRender)
//  10. deferred destructions
//
// Services take part in phases 1, 4, 7 and 9 (and OnFrameEnd, OnSceneUnloaded, OnSceneLoaded) in rank order,
// lowest first (Service.h), never in the order they were first used:
//   Input 100, Screen 110, Audio 200, UISystem 300, Physics 400, Navigation 500,
//   AnimationSystem 600, RenderWorld 700, add-ons from 1000 (AdNetworks 1000, RatePrompt 1010),
//   the game from 2000 (AdsConfig 2000, the session binding 2010), the window's renderer 9000.
// So in phase 7 agents move before animators advance, in every scene. A service created during
// a phase takes its place at once; if it ranks after the one running, it still gets its turn.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeId.h"

namespace engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- services ---
    Time& time() { return time_; }
    Log& log() { return log_; }
    Prefs& prefs() { return prefs_; }
    Application& application() { return application_; }
    Resources& resources() { return resources_; }
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Events& events() { return events_; }

    template <class T>
    T& service() {
        static_assert(std::is_base_of_v<Service, T>);
        if (T* s = findService<T>()) return *s;
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        AddService(TypeIdOf<T>(), T::kRank, std::move(owned));
        return *raw;
    }
    // One indexed read: services are looked up in every frame's hot paths.
    template <class T>
    T* findService() const {
        const TypeId id = TypeIdOf<T>();
        return id < serviceByType_.size() ? static_cast<T*>(serviceByType_[id]) : nullptr;
    }
    // The services in the order they run their phases (tests, diagnostics).
    std::vector<const Service*> serviceOrder() const;

    // --- objects ---
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame (or `delay` seconds of scaled time later).
    void Destroy(GameObject* obj, double delay = 0);
    void Destroy(Component* c, double delay = 0);
    void DontDestroyOnLoad(GameObject* obj);
    // Goes up each time objects are destroyed (between frames), so a cache of objects found
    // earlier can tell it is still good without checking each one.
    std::uint64_t destructions() const { return destructions_; }

    // First active match in load order, persistent objects first; destroyed ones are skipped.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject(includeInactive, [&](GameObject& g) {
            if (!found) found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject(includeInactive, [&](GameObject& g) {
            for (T* t : g.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Every object, persistent ones first, in load order; fn returns false to stop.
    void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) const;
    // The same walk over the objects with this tag only: tags are indexed as they are set.
    void ForEachWithTag(std::string_view tag, bool includeInactive, const std::function<bool(GameObject&)>& fn) const;
    size_t objectCount() const { return objects_.size() - freedSlots_; }

    // --- messages and operations by name ---
    // Reaches every behaviour of an active object that has an operation of that name, enabled or
    // not, in component order; returns how many received it. No receiver is not an error.
    int SendMessage(GameObject* target, std::string_view name, const Value& arg = {});
    // Calls Class.Operation on the first active behaviour of that class; false when none.
    bool InvokeOperation(std::string_view className, std::string_view op, const Value& arg = {});

    // --- the frame ---
    void Step(double realDeltaTime);
    // Runs frames of `dt` until `seconds` of real time have passed (tests).
    void Advance(double seconds, double dt = 1.0 / 60.0);
    void StepFrames(int frames, double dt = 1.0 / 60.0);

    // While building, Awake/OnEnable wait until the build ends, so a builder can set a
    // component's editor values right after adding it.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();

    private:
        Engine& e_;
    };

    // Failures never leave a hook: they are logged with the behaviour's name.
    void ReportException(const char* where, const Component* c);

private:
    friend class GameObject;
    friend class Tag;
    friend class Behaviour;
    friend class Scheduler;
    friend class SceneManager;

    void Register(GameObject* obj);
    void OnComponentAttached(Component* c);
    void ActivateBehaviour(Behaviour* b);
    void DeactivateBehaviour(Behaviour* b, bool stopRoutines);
    void EndBuild();
    void RunStarts();
    void RunFixedSteps();
    void LoadPendingScene();
    void ProcessDestructions(bool all);
    // Frees an object and its subtree at once, leaving their places in the list of objects
    // empty until CompactObjects closes them up (once for a whole batch of frees).
    void FreeObject(GameObject* obj);
    void CompactObjects();
    void FreeComponent(Component* c);
    void MarkDestroyed(GameObject* obj);
    void Retag(GameObject& g, std::string_view old);
    void Unlist(GameObject& g, std::string_view tag);
    void ListHooks(Behaviour* b);
    void UnlistHooks(Behaviour* b);
    template <class Fn>
    void RunHook(HookList& list, Fn fn, const char* where);
    void AddService(TypeId type, int rank, std::unique_ptr<Service> service);
    template <class Fn>
    void ForEachService(Fn fn);

    Time time_;
    Log log_;
    Prefs prefs_;
    Application application_;
    Resources resources_;
    SceneManager scenes_;
    Scheduler scheduler_;
    MainThreadQueue mainThread_;
    Events events_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // in creation order; null where one was freed
    size_t freedSlots_ = 0;
    std::uint64_t nextSerial_ = 0;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Tagged objects by tag, in creation order; untagged ones are not listed.
    std::unordered_map<std::string, std::vector<GameObject*>, TextHash, std::equal_to<>> tagged_;
    HookList fixedUpdates_{Hook::FixedUpdate};
    HookList updates_{Hook::Update};
    HookList lateUpdates_{Hook::LateUpdate};
    uint64_t nextOrder_ = 0;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Behaviour>> deferredActivation_;
    int buildDepth_ = 0;
    struct PendingDestroy {
        std::shared_ptr<ObjectLife> life;
        bool isObject;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    struct ServiceEntry {
        TypeId type;
        int rank;
        std::unique_ptr<Service> service;
    };
    std::vector<ServiceEntry> services_;  // sorted by rank
    std::vector<Service*> serviceByType_;  // indexed by TypeId; null where none
    uint64_t servicesAdded_ = 0;
    std::uint64_t destructions_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace engine

#pragma once
// A behaviour is a component with hooks the frame calls (see Engine.h for the frame order) and its
// class's table of operations callable by name (Operations.h): messages, timed calls, UI bindings
// and scripts all go through it. Routines (coroutines) and timed calls started here belong to this behaviour.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace engine {

class Collider;
struct Collision;

// The per-frame hooks the engine keeps lists for (HookList.h).
enum class Hook : int { FixedUpdate, Update, LateUpdate };

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool isActiveAndEnabled() const { return runnable_; }

    // --- hooks (all optional) ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame skips a behaviour whose class leaves one of these three hooks alone: the base
    // versions note that they were reached. An override must not call them, or the behaviour
    // drops out of that hook after one call (a test over every scene guards this).
    virtual void Update() { hooks_[Hook::Update].has = false; }
    virtual void FixedUpdate() { hooks_[Hook::FixedUpdate].has = false; }
    virtual void LateUpdate() { hooks_[Hook::LateUpdate].has = false; }
    // Return true when the behaviour applies its animator's root motion itself.
    virtual bool OnAnimatorMove() { return false; }
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // --- operations by name (Operations.h) ---
    virtual const OperationTable& operations() const;
    bool HasOperation(std::string_view name) const { return operations().Find(name) != nullptr; }
    // Calls the named operation; false (and an error logged) when it is missing or the argument
    // cannot be converted.
    bool CallOperation(std::string_view name, const Value& arg = {});

    // --- timed calls ---
    void Invoke(const std::string& op, float delay);
    void InvokeRepeating(const std::string& op, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(const std::string& op);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& op) const;

    // --- routines ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopAllRoutines();

private:
    void ReportBadArgument(const std::string& op, const Value& v) const;

    friend class Engine;
    friend class GameObject;
    friend class HookList;
    // Place in the per-frame hook lists (see HookList.h), indexed by Hook.
    // Kept first, next to the object's vtable pointer, so a frame's call touches one cache line.
    struct HookSlot {
        int32_t slot = -1;
        bool pending = false;
        bool has = true;
    };
    struct HookSlots {
        HookSlot slots[3];
        HookSlot& operator[](Hook h) { return slots[static_cast<int>(h)]; }
        const HookSlot& operator[](Hook h) const { return slots[static_cast<int>(h)]; }
    };
    const HookSlot& hook(Hook h) const { return hooks_[h]; }
    HookSlots hooks_;
    uint64_t order_ = 0;  // creation order
    bool enabled_ = true;
    bool runnable_ = false;  // enabled and its object active in hierarchy
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace engine

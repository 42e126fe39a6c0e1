#pragma once
// A component belongs to exactly one GameObject and reaches every engine service through it.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// Gives a component class its registered name: `invoke Class.Operation` in scripts and
// `TypeName()` in logs use it.
#define ENGINE_TYPE(Name)                                  \
public:                                                    \
    static constexpr const char* StaticTypeName() { return #Name; } \
    const char* TypeName() const override { return #Name; } \
                                                           \
private:

class Component : public Object {
public:
    ~Component() override = default;

    virtual const char* TypeName() const { return "Component"; }

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    Engine& engine() const;

    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

protected:
    // Called when the component is attached (constructor has run, gameObject is set), before Awake.
    virtual void OnAttached() {}
    // Called when the component is about to be freed.
    virtual void OnDetached() {}
    // Called once its scene has finished building: a component holding bindings to operations
    // by name (a button's onClick) logs an error for each that names an operation its target
    // lacks, so a misspelt binding shows when the scene loads rather than when it is used.
    virtual void CheckBindings() const {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool destroyed_ = false;
};

}  // namespace engine

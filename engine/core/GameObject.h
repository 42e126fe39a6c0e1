#pragma once
// A scene object: name, tag, layer, active flag, a Transform (always its first component) and
// further components in the order they were added. Created through Engine::CreateGameObject,
// freed by the engine at the end of the frame it is destroyed in.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeId.h"

namespace engine {

class Transform;
class Behaviour;

namespace layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int UI = 5;
constexpr int Player = 8;
constexpr int Enemy = 9;
constexpr unsigned DefaultRaycastLayers = ~(1u << IgnoreRaycast);
}  // namespace layers

class GameObject;

// An object's tag. It reads and compares as a text; setting it keeps the engine's index of
// tags current, so finding objects by tag looks only at the objects that carry it.
class Tag {
public:
    explicit Tag(GameObject& owner) : owner_(&owner) {}
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag& other) { return *this = std::string_view(other.value_); }
    Tag& operator=(std::string_view value);
    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    friend bool operator==(const Tag& a, std::string_view b) { return a.value_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const Tag& t);

    static constexpr std::string_view kUntagged = "Untagged";

private:
    GameObject* owner_;
    std::string value_{kUntagged};
};

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform* transform() const { return transform_; }

    std::string name;
    Tag tag{*this};
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }
    bool persistent() const { return persistent_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    // First component of type T (or derived), skipping ones already destroyed. The answer (found
    // or not) is remembered per type until the object's components change, so repeated lookups
    // cost a short scan of small integers.
    template <class T>
    T* GetComponent() const {
        const TypeId id = TypeIdOf<std::remove_cv_t<T>>();
        for (const Lookup& l : lookups_)
            if (l.type == id) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if (!c->destroyed_)
                if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups_.push_back({id, const_cast<void*>(static_cast<const void*>(found))});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first in hierarchy order, starting with this object.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](GameObject& g) {
            if (!found) found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](GameObject& g) {
            for (T* t : g.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Tag;
    friend class Transform;
    friend class Behaviour;
    void Attach(std::unique_ptr<Component> c);
    // Every change to the component list (added, marked destroyed, freed) calls this.
    void ForgetLookups() { lookups_.clear(); }
    void VisitHierarchy(bool includeInactive, const std::function<bool(GameObject&)>& fn) const;
    // Recomputes activeInHierarchy for this subtree after a change.
    void RefreshActive();
    // Parents first, whatever their state.
    void CollectSubtree(std::vector<GameObject*>& out);

    Engine* engine_;
    std::uint64_t serial_ = 0;  // creation order, which the tag index keeps
    size_t slot_ = 0;           // where the engine's list of objects holds it
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        TypeId type;
        void* found;  // already converted to the looked-up type, or null for "none"
    };
    mutable std::vector<Lookup> lookups_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the engine registers the object
    bool destroyed_ = false;
    bool persistent_ = false;
    bool registered_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
